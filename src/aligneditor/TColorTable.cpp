/*
 * Reads color.tab into one colour per character code for each of the two sections, for both the
 * painter's table and the editor. The parser walks the text line by line, switching between
 * looking for a section header and reading pairs of a colour line and a character line.
 * LoadColorTable clears the colours, reads the file under the shared limits and then parses it.
 */
#include "aligneditor/TColorTable.h"

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/stringlist.h"
#include "platform/text.h"

namespace colortab {

namespace {
constexpr size_t kMaxLine = 1499;

std::string_view cut(std::string_view l) { return l.size() > kMaxLine ? l.substr(0, kMaxLine) : l; }
}  // namespace

LoadResult parse(std::string_view text, Rows& rows, std::string* badLine, Listed* listed) {
  plat::LineReader reader(text);
  bool inSection = false;
  // Points at the section being filled; the headers below switch it, and its address also tells
  // which listing to extend.
  std::array<Colour, kCodes>* row = &rows.amino;
  std::array<std::array<bool, kCodes>, 2> seen{};
  std::string_view line;
  while (!reader.atEnd()) {
    if (inSection) {
      reader.next(line);
      line = cut(line);
      if (line != "/////") {
        auto v = plat::parseInt(plat::trim(line));
        if (!v) {
          if (badLine) *badLine = std::string(line);
          return LoadResult::BadColourLine;
        }
        std::string_view chars;
        if (!reader.next(chars)) chars = std::string_view();
        chars = cut(chars);
        const size_t section = row == &rows.amino ? 0 : 1;
        for (unsigned char c : chars) {
          // Codes from 127 up have no entry in the row, so they are skipped before indexing.
          if (c >= kCodes) continue;
          (*row)[c] = Colour(*v);
          if (listed && !seen[section][c]) listed->order[section] += char(c);
          seen[section][c] = true;
        }
        // The character line also passes the tests below, so an empty one, or one missing at the
        // end of the text, closes the section.
        line = chars;
      } else {
        inSection = false;
      }
    } else {
      reader.next(line);
      line = cut(line);
    }
    if (line == "/amino acids/") {
      row = &rows.amino;
      inSection = true;
    } else if (line == "/nucleotides/") {
      row = &rows.nucleotide;
      inSection = true;
    } else if (line == "/////" || line.empty()) {
      inSection = false;
    }
  }
  return LoadResult::Ok;
}

plat::ReadLimits readLimits() { return plat::smallTextFile("read as a colour table", "a colour table"); }

}  // namespace colortab

TColorTable::TColorTable(QObject*, const std::string& folder) : programFolder(folder) {}

std::string TColorTable::path() const { return plat::joinPath(programFolder, "tables/color.tab"); }

void TColorTable::LoadColorTable() {
  // Cleared before reading, so a reload that fails leaves zeros rather than the old colours.
  rows = colortab::Rows{};
  std::string text;
  // A file that is no table (binary, huge) is refused at once, and the colours stay 0.
  if (const plat::FileRead r = plat::readWholeFile(path(), text, colortab::readLimits()); !r.ok()) {
    plat::showMessage(r.status == plat::FileRead::Unreadable ? std::string("color table file not found") : r.message);
    return;
  }
  std::string bad;
  if (colortab::parse(text, rows, &bad) == colortab::LoadResult::BadColourLine)
    plat::showMessage("color table file: \"" + bad + "\" is not a colour value; the rest of the file was not read");
}
