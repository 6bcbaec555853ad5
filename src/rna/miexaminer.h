#pragma once
// The mutual-information examiner: typed position lists, their map to alignment columns,
// the arithmetic of one column pair and the multi-pair report. Classes here run A, C, G,
// U/T, gap (the order of the examiner's tables), unlike the whole-alignment calculation.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rna {

enum class FieldCheck { Ok, Empty, Illegal };
// Digits, '-', ',' and blanks only; an empty field is Empty.
FieldCheck checkPositionField(std::string_view text);

// Entry p (1..L) is the column, from 1, that typed position p stands for; entry 0 and
// positions past the mask's last numbered character hold -1. Without a mask: identity.
std::vector<int> examinerPositionMap(const std::string_view* mask, int L);

// The typed values of one field that name a column, in list order: numbers and ranges
// mixed with blanks and commas; a range runs upward, or downward for the Y field. Values
// past the map's end or without a column are left out. Digit runs saturate.
std::vector<int> scanPositions(std::string_view text, const std::vector<int>& map, bool downward);

// Class of one residue: 0 A, 1 C, 2 G, 3 U or T, 4 anything else.
int examinerClass(char c);

struct MIExamResult {
  int32_t xTyped = 0, yTyped = 0, xColumn = 0, yColumn = 0, n = 0;
  double px[5] = {}, py[5] = {}, pxy[5][5] = {};  // pxy[X class][Y class]
  double hx = 0, hy = 0, hxy = 0, mxy = 0;
  double r1 = 0, r2 = 0;  // R1 = M / H(y), R2 = M / H(x), as the whole-alignment tables
  bool maskNumbering = false;
  std::string seqMaskTitle, numberingMaskTitle;  // empty: none
};

// One pair of columns (from 1) over the sequences; a column past a sequence's end is gap.
// Fills everything but the typed positions and the mask fields.
void examinePair(const std::vector<std::string_view>& seqs, int xColumn, int yColumn, MIExamResult& r);

// The classes of chosen columns kept column by column, for a report of many pairs: each
// pair then reads two runs of bytes instead of a byte from every sequence twice.
class ExamColumns {
 public:
  // columns: from 1, in any order, repeats allowed; no other column can be examined.
  ExamColumns(const std::vector<std::string_view>& seqs, const std::vector<int>& columns);
  int sequences() const { return n_; }
  // The classes of a column asked for, one per sequence; null for any other.
  const uint8_t* classes(int column) const;

 private:
  int n_ = 0;
  std::vector<int> slot_;  // column -> its place in codes_, or -1
  std::vector<uint8_t> codes_;
};
// examinePair over kept columns; the same result to the last bit.
void examinePair(const ExamColumns& columns, int xColumn, int yColumn, MIExamResult& r);

// [MI Examiner]: which column groups the multi-pair report holds (all on by default).
struct MIExamSettings {
  bool alignmentPositions = true, mxy = true, r1 = true, r2 = true, hx = true, hy = true, hxy = true;
  bool baseFrequencies = true, gapFrequencies = true, basePairFrequencies = true, baseGapFrequencies = true;
};
// From key texts by key name ("1"/"0"); a missing or unreadable key keeps its default.
MIExamSettings examSettingsFromValues(const std::map<std::string, std::string>& values);
extern const char* const kMIExamSection;  // "MI Examiner"

struct MIExamReportHead {
  std::string versionText, xText, yText;
  bool maskNumbering = false;
  std::string seqMaskTitle, numberingMaskTitle;  // empty: none
};
// The report's lines up to and including the empty line after the column header.
std::string examReportHeader(const MIExamSettings& s, const MIExamReportHead& h);
// One pair's line, without its line end.
void appendExamReportLine(std::string& out, const MIExamSettings& s, const MIExamResult& r, char decimalSeparator);

}  // namespace rna
