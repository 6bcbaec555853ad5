#pragma once
// Binding a map's shown restriction sites to a new enzyme table: the names come from the
// old table the map was saved against, the indexes from the new one.
#include "plasmid/mapdoc.h"

#include <string>
#include <vector>

namespace maps {
struct enzStruct;
}

namespace plasmid {

// The message for a site whose enzyme the new table lacks (or has commented out).
std::string missingEnzymeMessage(const std::string& name);

struct UpdateResult {
  std::vector<std::string> messages;  // one per removed site, in order
  bool changed = false;               // a name or index changed, or a site went
};

// Each shown site takes the name at its index in oldTable, then the index of the first
// enzyme of that name in newTable; a site whose name is missing there, or whose index lies
// outside oldTable, is removed with a message.
UpdateResult updateShownSites(MapDocument& doc, const std::vector<maps::enzStruct>& oldTable,
                              const std::vector<maps::enzStruct>& newTable);

}  // namespace plasmid
