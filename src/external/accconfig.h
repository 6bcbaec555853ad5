#pragma once
// What the accessory definition dialog needs besides its controls: the summary of a
// definition, the check that a definition can be stored as typed, and the entry lists'
// find, add and delete rules.
#include "external/accdefinition.h"

#include <string>
#include <vector>

namespace external {

// The values the summary shows beyond the definition itself.
struct AccSummaryContext {
  std::string versionText, name, programShown, dateTime;
};

// The summary of the open definition, one line per element.
std::vector<std::string> accSummaryLines(const AccDefinition& def, const AccSummaryContext& ctx);

// Why the definition cannot be written as it stands (a name the file cannot hold, a value
// with a line break), or empty when it can.
std::string accDefinitionProblem(const std::string& name, const AccDefinition& def);

// The auto-feed format names by code 0-8.
const char* autoFeedFormatName(int code);

enum class AccList { Checks, Inputs, Outputs };
int accListLimit(AccList list);
int accListCount(const AccDefinition& def, AccList list);
// The first entry, in index order, whose title (file name for outputs) equals text exactly;
// -1 when none does or text is empty.
int findAccEntry(const AccDefinition& def, AccList list, const std::string& text);
// Removes entry index; the later ones move down with all their fields.
void removeAccEntry(AccDefinition& def, AccList list, int index);
// The message shown when a new entry would go beyond the list's capacity.
std::string accListFullMessage(AccList list);

}  // namespace external
