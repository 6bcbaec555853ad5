#pragma once
// The graphic view's layout as rich text: every block from the view's page origin to the end
// of the alignment as one run of paragraphs in Courier New, with the view's colours, shading,
// letter styles, numbers, ruler and translation lines. Written row by row, never held whole.
#include "aligneditor/TColorTable.h"
#include "graphicview/viewcolors.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graphicview {

class ViewModel;
struct ViewSettings;

// What the export takes from the window besides the model.
struct RtfExportOptions {
  int offset = 0;          // numbering: start number - 1
  bool showTitle = false;  // "Show main title"
  std::string mainTitle;   // document text
  int pageStartBlock = 0;  // the view's page origin
  int pageStartLine = 0;
};

// The offset the numbers start from: the box's whole number less one; nothing when the box
// holds no whole number.
std::optional<int> numberingOffset(std::string_view startAtBox);

// Colour slots merged into RTF colour numbers: equal colours share one number, in slot order,
// so black is 1 and white 2 whatever the settings.
struct RtfColors {
  std::vector<WinColor> table;            // colour of number i + 1
  std::array<int, 11> slot{};             // number of slot 1 to 10
  std::array<std::array<int, colortab::kCodes>, 2> character{};  // by residue class 0/1 and code
  // Number of a residue's own colour; classes other than 0 and 1 have none and write black.
  int characterNumber(int residueClass, unsigned char c) const {
    if (residueClass < 0 || residueClass > 1 || c >= colortab::kCodes) return 1;
    return character[size_t(residueClass)][c];
  }
};
RtfColors rtfColors(const ViewSettings& s, const colortab::Rows& colours);

// Gives the file's text piece by piece: each call writes at most `room` bytes and returns how
// many, 0 at the end. The model must stay unchanged while it runs.
class RtfExportWriter {
 public:
  RtfExportWriter(const ViewModel& model, const colortab::Rows& colours, const RtfExportOptions& options);
  size_t fill(char* to, size_t room);

 private:
  void head();
  void nextPiece();
  void blockHead(int block, int firstColumn, int cells);
  void row(int r, int block, int cells);
  void translationLine(int r, int block, int cells);
  void numberLine(int block, int cells);
  void number(int n);
  void reset();
  void cellTexts(const colortab::Rows& colours);

  const ViewModel& m_;
  const ViewSettings& s_;
  RtfExportOptions o_;
  RtfColors colors_;
  std::string resetText_;
  std::vector<std::string> titleLeft_;   // escaped and padded to W
  std::vector<std::string> titleRight_;  // escaped and padded to the title characters
  // Cell text up to the residue, by class (0, 1, other) x mark (1 to 3) x character.
  std::vector<std::string> cells_;
  std::vector<long long> counted_;  // residues of each row before the block being written
  int W_ = 0, D_ = 0, R_ = 60;
  int lastBlock_ = 0;
  int block_ = 0, nextRow_ = 0, firstRow_ = 0, f_ = 0;
  bool started_ = false, done_ = false, translations_ = false;
  std::string out_;
  size_t at_ = 0;
};

// The whole text at once, for small views and tests.
std::string rtfExportText(const ViewModel& model, const colortab::Rows& colours, const RtfExportOptions& options);

// Writes the export atomically: a failed write leaves no partial file and keeps what was there.
bool writeRtfExport(const std::string& path, const ViewModel& model, const colortab::Rows& colours,
                    const RtfExportOptions& options, std::string& reason);

}  // namespace graphicview
