#pragma once
// The banded global aligner of contig import: affine gaps, free end gaps, a band around
// the diagonal sized from an earlier test run. Plain C++; the progress dialog, the memory
// figures and Cancel reach it through AlignProgress, so it runs on any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace calign {

// Result codes of the long contig operations.
constexpr int kOutOfMemory = -5;
constexpr int kCancelled = -10;
constexpr int kAlignmentMode = -1;  // alignment mode's code; also "no test end"
constexpr int kEndsOnLastRow = -2;  // test mode: the best end lies on the last row

// Section "phrap contig editor": the four scores. A value that is not a number reads as
// its default.
struct AlignScores {
  int match = 1;
  int mismatch = 1;
  int gapOpen = 12;
  int gapExtend = 6;
  static AlignScores fromIni();
};

// The band's settings, read in alignment mode.
struct BandSettings {
  int edgePercent = 0;      // "Edge of triangular matrix area to ignore for standard"
  bool autoAdjust = true;   // "auto-adjust alignment speed-up parameter"
  bool autoChoose = true;   // "auto-choose alignment speed-up parameter"
  int windowLength = 150;   // "length of subsequence to test for directional orientation"
  static BandSettings fromIni();
};

struct AlignmentResult {
  std::string alignedText1;  // equal lengths, '-' for a gap; empty unless texts were asked for
  std::string alignedText2;
  int32_t score = 0;         // written only in test mode
};

// The aligner's side of the progress dialog: the second bar, the memory read-outs, Cancel,
// its messages and the step caption. Defaults show nothing and never cancel.
class AlignProgress {
 public:
  virtual ~AlignProgress() = default;
  virtual void stepCaption(const std::string& caption) {}  // pl2
  virtual void rowsStart(int rows) {}                      // pb2 0 of rows, perc2 "0%"
  virtual void rowsDone(int row, int percent) {}           // pb2 := row, perc2 := percent + "%"
  virtual void memoryFigures() {}                          // refresh the four read-outs
  virtual bool cancelRequested() { return false; }
  // Free commit space; the default asks the system.
  virtual uint64_t availableBytes();
  // A message box; the default is the platform's.
  virtual void report(const std::string& text);
  // A Yes/No question with the question icon; the default is the platform's box.
  virtual bool confirm(const std::string& text, const std::string& caption);
};

// The edge percentage P of the band for texts of lengths n (standard) and m (contig).
int bandEdgePercent(int n, int m, int testEnd, const BandSettings& s);

// Columns [first, last] of row i (1..n) of the band for P; empty when last < first.
struct BandRow {
  int first = 1;
  int last = 0;
};
class BandWalker {
 public:
  BandWalker(int n, int m, int edgePercent, bool fullMatrix);
  // Call for i = 1, 2, ... in order.
  BandRow next(int i);

 private:
  int m_;
  bool full_;
  int64_t R_ = 0, C_ = 0;
  double slope_ = 1;
  int64_t start_ = 1, end_ = 0;
};

// The aligner. Both texts first pass through RestoreMarksAndStripGaps. Returns -5 (memory),
// -10 (cancelled), in test mode -2 or the row of the best end on the last column, else -1.
int BandedGlobalAlign(std::string_view text1, std::string_view text2, AlignmentResult& result,
                      const AlignScores& scores, bool wantTexts, AlignProgress& progress, bool testMode,
                      int testEnd, const BandSettings& band);

// The aligner's message when the trace memory is not there.
extern const char* const kMemoryShortMessage;

}  // namespace calign
