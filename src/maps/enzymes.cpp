/*
 * Turns the text of an enzyme table into supplier names and enzyme records, and answers whether a
 * recognition letter matches a sequence letter. A table is read in two independent passes over the
 * same lines: one collects the supplier block up to the ".." line, the other parses and filters
 * the enzyme lines after it. The file-based entry points read the bytes first and then hand them
 * to the text-based ones, so parsing is the same for both. Errors come back as strings in the
 * result instead of being thrown, and each pass stops at its first bad line. The remaining
 * functions locate the table and word the message shown when it gives nothing to load.
 */
#include "maps/enzymes.h"

#include "platform/folders.h"
#include "platform/stringlist.h"
#include "platform/text.h"

namespace maps {

namespace {

// Large enough to index every upper-case letter ('Z' is 90); lower-case letters lie beyond it.
constexpr int kTableCodes = 92;

// Rows are recognition codes and columns are sequence characters, so the relation is one-way: row
// R accepts A and G, but row A does not accept R. The diagonal lets each code match itself.
struct MatchTable {
  bool m[kTableCodes][kTableCodes] = {};
  constexpr MatchTable() {
    for (int i = 0; i < kTableCodes; ++i) m[i][i] = true;
    const char* pairs[][2] = {{"R", "AG"},  {"K", "GT"},  {"Y", "CT"},  {"S", "GC"},
                              {"M", "AC"},  {"W", "AT"},  {"B", "CGT"}, {"V", "ACG"},
                              {"D", "AGT"}, {"H", "ACT"}, {"N", "ACGT"}};
    for (auto& p : pairs)
      for (const char* s = p[1]; *s; ++s) m[static_cast<int>(p[0][0])][static_cast<int>(*s)] = true;
  }
};
constexpr MatchTable kMatch;

bool isBlank(char c) { return c == ' '; }

// Lines are taken whole, whatever their length.
std::vector<std::string_view> linesOf(std::string_view text) {
  // Holds views, not copies, so the text passed in has to outlive the result.
  std::vector<std::string_view> out;
  plat::LineReader r(text);
  std::string_view l;
  while (r.next(l)) out.push_back(l);
  return out;
}

bool isSupplierStart(std::string_view line) {
  return line.size() >= 12 && plat::equalsNoCase(line.substr(0, 12), "REBASE codes");
}

// Takes a zero-based index and reports it one-based.
std::string where(const std::string& file, size_t lineIndex) {
  return file + ", line " + std::to_string(lineIndex + 1);
}

}  // namespace

// The equality test comes first so that codes outside the table still match themselves; the range
// test then keeps both indexes inside the array.
bool accepts(unsigned char recognition, unsigned char base) {
  if (recognition == base) return true;
  if (recognition >= kTableCodes || base >= kTableCodes) return false;
  return kMatch.m[recognition][base];
}

unsigned char complementOf(unsigned char base) {
  switch (base) {
    case 'A': return 'T';
    case 'T': return 'A';
    case 'C': return 'G';
    case 'G': return 'C';
    case 'R': return 'Y';
    case 'Y': return 'R';
    default: return base;
  }
}

const std::string& SupplierBlock::nameOf(char code) const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string none;
  if (code < '@' || code > 'Z') return none;
  return names[static_cast<size_t>(code - '@')];
}

// Parses left to right and assigns out only at the end, so a failure leaves it untouched. For
// example ";AbcI 3 AGG'CCT 0 ! XyzI >AB" gives name AbcI, cut 3, recognition AGGCCT, siteLength 6,
// isoschizomers XyzI and, with suppliers wanted, AB.
std::optional<std::string> parseEnzymeLine(std::string_view line, bool withSuppliers, enzStruct& out) {
  size_t i = 0;
  // A field runs to the next blank, and that blank must be there.
  auto field = [&](std::string_view& f) {
    // Leading blanks are not skipped for the first field, so a line that starts with a blank fails
    // with "name".
    if (i > 0)
      while (i < line.size() && isBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    f = line.substr(start, i - start);
    return i < line.size() && !f.empty();
  };
  std::string_view name, cut, site, overhang;
  if (!field(name)) return "name";
  if (!field(cut)) return "cut";
  const auto cutValue = plat::parseInt(cut);
  if (!cutValue) return "cut";
  if (!field(site)) return "site";
  if (!field(overhang)) return "overhang";
  const auto overhangValue = plat::parseInt(overhang);
  if (!overhangValue) return "overhang";
  while (i < line.size() && (isBlank(line[i]) || line[i] == '!')) ++i;
  // Something must follow the overhang, but unlike the earlier fields this one may run to the end
  // of the line.
  if (i >= line.size()) return "isoschizomers";
  const size_t isoStart = i;
  while (i < line.size() && !isBlank(line[i])) ++i;
  const std::string_view iso = line.substr(isoStart, i - isoStart);

  enzStruct e;
  for (char c : name)
    if (c != ';') e.name += c;
  e.cut = *cutValue;
  e.site = std::string(site);
  // Cut marks and digits drop out here, so siteLength counts letters only.
  for (char c : site) {
    if (c >= 'A' && c <= 'Z') e.recognition += c;
    else if (c >= 'a' && c <= 'z') e.recognition += static_cast<char>(c - 'a' + 'A');
  }
  e.siteLength = static_cast<int32_t>(e.recognition.size());
  e.overhang = *overhangValue;
  // A '>' at this point already opens the supplier letters, which means the isoschizomer field was
  // left blank.
  e.isoschizomers = iso.empty() || iso[0] == '>' ? std::string("none") : std::string(iso);
  if (withSuppliers) {
    const size_t gt = line.find('>');
    if (gt != std::string_view::npos)
      for (char c : line.substr(gt + 1))
        if (c >= 'A' && c <= 'Z') e.suppliers += c;
  }
  out = std::move(e);
  return std::nullopt;
}

SupplierResult readSupplierBlock(std::string_view text, const std::string& fileName) {
  SupplierResult r;
  r.block.names[0] = "All Enzymes";
  r.block.codes = "@";
  const auto lines = linesOf(text);
  size_t k = 0;
  while (k < lines.size() && !isSupplierStart(lines[k])) ++k;
  // Without a start line k is already past the end, and the result is just "@" with no error.
  for (++k; k < lines.size() && lines[k] != ".."; ++k) {
    const std::string_view line = lines[k];
    if (line.size() < 3) continue;
    size_t i = 0;
    // The code is the first character from 'A' upward within ASCII; blanks, digits and most
    // punctuation before it are passed over.
    while (i < line.size() && !(static_cast<unsigned char>(line[i]) >= 'A' &&
                                static_cast<unsigned char>(line[i]) <= 127))
      ++i;
    if (i == line.size()) {
      r.error = where(fileName, k) + ": a supplier line without a code letter";
      return r;
    }
    const char code = line[i];
    size_t n = i + 1;
    while (n < line.size() && isBlank(line[n])) ++n;
    if (n == line.size()) {
      r.error = where(fileName, k) + ": a supplier line without a name";
      return r;
    }
    // Only 'A'..'Z' have a place in the name table, and the box holds 26 suppliers.
    if (code < 'A' || code > 'Z' || r.block.codes.size() >= 27) continue;
    // '@' owns slot 0, so 'A' goes to 1, 'K' to 11 and 'Z' to 26.
    r.block.names[static_cast<size_t>(code - '@')] = std::string(line.substr(n));
    r.block.codes += code;
  }
  return r;
}

// Without a ".." line this returns no enzymes and no error, which is why hasEnzymeHeader exists as
// a separate check.
LoadResult loadEnzymes(std::string_view text, const std::string& fileName, LoadKind kind,
                       const EnzymeFilter& filter) {
  LoadResult r;
  const auto lines = linesOf(text);
  size_t k = 0;
  while (k < lines.size() && lines[k] != "..") ++k;
  const bool filtered = kind == LoadKind::Filtered;
  for (++k; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    if (line.size() <= 5) continue;
    // Skipped before parsing, so a malformed line of this kind cannot fail the load.
    if (line[0] == ';' && (!filtered || !filter.isoschizomers)) continue;
    enzStruct e;
    if (auto bad = parseEnzymeLine(line, filtered, e)) {
      // One bad line discards the whole table, so callers never see a partial list.
      r.enzymes.clear();
      r.error = where(fileName, k) + ": the field \"" + *bad + "\" is missing or not a number";
      return r;
    }
    if (filtered) {
      bool kept = true;
      // The checks add up: GANTC needs both degenerate, for its N, and fiveBase, for its length of
      // 5.
      if (!filter.degenerate && e.recognition.find_first_not_of("ACGT") != std::string::npos) kept = false;
      if (!filter.fourBase && e.siteLength == 4) kept = false;
      if (!filter.fiveBase && e.siteLength == 5) kept = false;
      if (!filter.large && e.siteLength > 6) kept = false;
      // Placed before the supplier test on purpose: listAll overrides the degeneracy and size
      // checks, while the chosen supplier still applies.
      if (filter.listAll) kept = true;
      if (kept && filter.supplier != '@' && e.suppliers.find(filter.supplier) == std::string::npos) kept = false;
      if (!kept) continue;
    }
    r.enzymes.push_back(std::move(e));
  }
  return r;
}

namespace {

// A table that is no text, or too large for one, is refused at once.
plat::FileRead readTable(const std::string& path, std::string& bytes) {
  return plat::readWholeFile(path, bytes, plat::smallTextFile("read as an enzyme table", "an enzyme table"));
}

std::string readFailure(const plat::FileRead& r, const std::string& path) {
  return r.status == plat::FileRead::Unreadable ? "Cannot read " + path : r.message;
}

}  // namespace

LoadResult loadEnzymeFile(const std::string& path, LoadKind kind, const EnzymeFilter& filter) {
  std::string bytes;
  if (const plat::FileRead read = readTable(path, bytes); !read.ok()) {
    LoadResult r;
    r.error = readFailure(read, path);
    return r;
  }
  return loadEnzymes(bytes, path, kind, filter);
}

SupplierResult readSupplierFile(const std::string& path) {
  std::string bytes;
  if (const plat::FileRead read = readTable(path, bytes); !read.ok()) {
    SupplierResult r;
    // Even on failure the block keeps its "All Enzymes" entry, as readSupplierBlock would give.
    r.block.names[0] = "All Enzymes";
    r.block.codes = "@";
    r.error = readFailure(read, path);
    return r;
  }
  return readSupplierBlock(bytes, path);
}

// A table that exists but cannot be opened does not end the search; the next folder is tried.
std::string findEnzymeTable(const std::string& settingsFolder, const std::string& programFolder) {
  for (const std::string& folder : {settingsFolder, plat::joinPath(programFolder, "tables")}) {
    if (folder.empty()) continue;
    const std::string found = plat::findFileNoCase(plat::joinPath(folder, "enzyme.tab"));
    if (!found.empty() && plat::canOpenForReading(found)) return found;
  }
  return {};
}

namespace {

std::string tableMessage(const std::string& what, const std::string& settingsFolder, const std::string& programFolder) {
  return what + "\nSearched:\n  " + settingsFolder + "\n  " + plat::joinPath(programFolder, "tables") +
         "\nscripts/enzyme-table makes one from a REBASE withrefm file; place it in the first folder.";
}

}  // namespace

std::string missingEnzymeTableMessage(const std::string& settingsFolder, const std::string& programFolder) {
  return tableMessage("No restriction enzyme table (enzyme.tab) was found.", settingsFolder, programFolder);
}

bool hasEnzymeHeader(std::string_view text) {
  plat::LineReader r(text);
  std::string_view l;
  while (r.next(l))
    if (l == "..") return true;
  return false;
}

// Checks run from coarse to fine: found, readable, header present. Enzyme lines are not parsed
// here, so a malformed one surfaces only as the error of loadEnzymes.
std::string enzymeTableMessage(const std::string& found, const std::string& settingsFolder,
                               const std::string& programFolder) {
  if (found.empty()) return missingEnzymeTableMessage(settingsFolder, programFolder);
  std::string bytes;
  if (const plat::FileRead read = readTable(found, bytes); !read.ok())
    return tableMessage(read.status == plat::FileRead::Unreadable
                            ? "The restriction enzyme table " + found + " cannot be read."
                            : read.message,
                        settingsFolder, programFolder);
  if (!hasEnzymeHeader(bytes))
    return tableMessage("The restriction enzyme table " + found +
                            " is damaged: it ends before its \"..\" header line.",
                        settingsFolder, programFolder);
  return {};
}

}  // namespace maps
