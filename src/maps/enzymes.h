#pragma once
// The restriction enzyme table: enzyme.tab in REBASE's GCG-style layout, its supplier block,
// the filtered load of the restriction map window and the unfiltered one of the plasmid map,
// and the two character tables that site matching uses.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maps {

inline constexpr int kMaxPositions = 500;  // cut positions kept per enzyme

// One restriction enzyme (TrestMapForm::enzStruct and TvecMapForm::enzStruct).
struct enzStruct {
  std::string name;         // without ';'
  std::string site;         // as written, cut marks included
  std::string recognition;  // the letters of site, upper-cased
  int32_t siteLength = 0;
  int32_t cut = 0;
  int32_t overhang = 0;
  std::string isoschizomers;  // "none" when the line names none
  std::vector<int32_t> positions;  // filled by a site search, at most kMaxPositions
  std::string suppliers;
  int32_t positionCount() const { return static_cast<int32_t>(positions.size()); }
};

// The supplier block: one name per code letter '@'..'Z' ('@' is "All Enzymes") and the code
// letters in the order of the manufacturer box, '@' first.
struct SupplierBlock {
  std::array<std::string, 27> names;
  std::string codes;
  const std::string& nameOf(char code) const;  // empty for a letter outside '@'..'Z'
};

// The restriction map window's check boxes and manufacturer box.
struct EnzymeFilter {
  char supplier = '@';
  bool isoschizomers = false;  // "All Isoschizomers (not recommended)"
  bool degenerate = false;     // "Enzymes with degenerate recognition"
  bool fourBase = false;       // "4-base cutters"
  bool fiveBase = false;       // "5-base cutters"
  bool large = false;          // "large recognition sites (>6)"
  bool listAll = false;        // lifts the degeneracy and size checks while the browser is open
};

enum class LoadKind {
  Filtered,  // the restriction map window: filters and suppliers
  Plasmid,   // the plasmid map window: no supplier block, ';' lines skipped, nothing filtered
};

struct LoadResult {
  std::vector<enzStruct> enzymes;  // complete records only; empty when error is set
  std::string error;               // names the file, the line and the field
  bool ok() const { return error.empty(); }
};

// Parses one enzyme line (fields 1 to 5, and 6 when withSuppliers). On failure returns the
// name of the field that is missing or not a number.
std::optional<std::string> parseEnzymeLine(std::string_view line, bool withSuppliers, enzStruct& out);

// Reads the supplier block of the table text. An error names the line when a supplier line
// has no code letter or no name.
struct SupplierResult {
  SupplierBlock block;
  std::string error;
};
SupplierResult readSupplierBlock(std::string_view text, const std::string& fileName);

// Loads the enzymes of the table text; fileName only names the file in messages.
LoadResult loadEnzymes(std::string_view text, const std::string& fileName, LoadKind kind,
                       const EnzymeFilter& filter = {});
// Reads the file first; a file that cannot be read is an error naming it.
LoadResult loadEnzymeFile(const std::string& path, LoadKind kind, const EnzymeFilter& filter = {});
SupplierResult readSupplierFile(const std::string& path);

// The IUPAC match table: whether a recognition character accepts a sequence character.
// Codes of 92 and above match only themselves.
bool accepts(unsigned char recognition, unsigned char base);
// The base complement: A/T, C/G and R/Y swapped, every other code itself.
unsigned char complementOf(unsigned char base);

// Where enzyme.tab is looked for: the settings folder, then the program's tables folder.
// Empty when neither holds one.
std::string findEnzymeTable(const std::string& settingsFolder, const std::string& programFolder);
// The one message of a missing table: the file, both folders searched, and how to make one.
std::string missingEnzymeTableMessage(const std::string& settingsFolder, const std::string& programFolder);
// Whether a table's text reaches its ".." header line, after which the enzymes follow.
bool hasEnzymeHeader(std::string_view text);
// The one message of a table that gives no enzymes, for every window that reads one: none
// found (`found` empty), or the one found cannot be read or ends before its header line.
// Empty when the table is usable.
std::string enzymeTableMessage(const std::string& found, const std::string& settingsFolder,
                               const std::string& programFolder);

}  // namespace maps
