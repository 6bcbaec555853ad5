#pragma once
// Features from a GenBank FEATURES text: the entries of chosen keys with their locations
// (ranges and single positions, "complement", "join", "order" and other site lists nested to
// any depth, each piece with its own strand; pieces in other entries are passed over) and
// their qualifier lines as description. The GenBank writer reads the same way which entries
// of a stored table the features came from.
#include "documents/aligndocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gbfeat {

struct Options {
  std::vector<std::string> includeKeys;  // as listed in the dialog's include list
  int32_t shape = 0;                     // 0 rectangle, 1 oval, 2 diamond, 3 arrow
  bool useDefaultColour = false;
  int32_t defaultColour = 0xC0C0C0;
  size_t maxFeatures = 20000;
  // The residues of the sequence the locations count along (0: unknown); a range whose
  // start lies past its end then runs across the origin.
  int32_t sequenceLength = 0;
};

// The colour of the k-th included key when no default colour is asked for.
int32_t paletteColour(size_t k);

// An entry of a FEATURES text that made features: its text runs from the start of its key
// line to the start of the line the scan went on at (its location and qualifier lines, and
// lines the scan passed over); it made features [first, first + count) of the result.
struct Entry {
  size_t begin = 0, end = 0;
  size_t first = 0, count = 0;
  std::string key;  // as the text writes it
};

// The features of one FEATURES text in the order made; keyNumber gives each feature's
// key number from its key as listed. Columns are left at 0. An entry whose location holds a
// negative position makes no feature; its key and location are added to refused. A feature
// is named by its key and a running number, or by its /label qualifier when it has one.
// Keys stand first on a line indented by fewer than 21 blanks that begins with neither '/'
// nor '"'; qualifier lines follow their entry, the first indented by more than 10 blanks,
// the others by 10 or more. entries, when given, gets the entries that made features.
std::vector<docs::annotationStruct> parseFeatures(std::string_view features, const Options& options,
                                                  int (*keyNumber)(std::string_view),
                                                  std::vector<std::string>* refused = nullptr,
                                                  std::vector<Entry>* entries = nullptr);

// The value of the first /label qualifier of a feature's qualifier lines, quotes taken off.
std::optional<std::string> labelQualifier(std::string_view qualifiers);
// Where that qualifier stands: from its '/' to the end of its value (past a closing quote).
std::optional<std::pair<size_t, size_t>> labelQualifierSpan(std::string_view qualifiers);

// The alignment window's import into one record: for the options' keys, the record's
// features become those its FEATURES text gives (at most 30000), placed in its columns,
// and the keys are kept with the record (seqStruct::importedFeatureKeys). Nothing changes
// when no feature is made. Entries refused for a negative position are added to refused.
// True when features were made.
bool importIntoRecord(docs::seqStruct& s, const Options& options, std::vector<std::string>* refused = nullptr);
// The options of that import for these keys: with them parseFeatures (keys numbered by
// docs::featureKeyIndex) makes of a FEATURES text what the import makes, named as it names
// them.
Options recordOptions(const docs::seqStruct& s, std::vector<std::string> keys);

// The message that names the entries parseFeatures refused ("" when there are none).
std::string refusedMessage(const std::vector<std::string>& refused);

// The residues of a gapped text (gaps '-', '~' and '.').
int32_t residueCount(std::string_view text);

// Column start and end of every feature from its residue numbers in a gapped row; a
// number beyond the last residue takes the last residue's column, one below 1 the first's.
void placeInColumns(std::vector<docs::annotationStruct>& features, std::string_view residues);

}  // namespace gbfeat
