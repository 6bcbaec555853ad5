#pragma once
// The contig window's review commands on the document, window-free: the difference jumps,
// moving and marking the bases of selected blocks, minimizing including '?', the
// low-quality scan and its report, gap locks, the searches of contig rows and the
// sequence manipulations. The window reads its selection and settings, calls these,
// pushes the records they return and repaints.
#include "aligneditor/model/motif.h"
#include "contig/contigdocument.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contigreview {

using contig::ContigDocument;
using contig::UndoRecord;

// A quality byte read as signed: 255 is never low, 128..254 always are.
inline bool lowQuality(unsigned char q, int threshold) {
  return q != contig::kNoQuality && int(static_cast<int8_t>(q)) < threshold;
}

// ---- Difference jumps --------------------------------------------------------------------
// Kinds: 1 standard, 2 consensus, 3 standard (low warning), 4 consensus (low warning),
// 5 any highlighted base, 6 any low warning base.
int jumpThreshold(const std::array<int32_t, 10>& levels, int kind);
enum class JumpRefusal { None, NoStandard, NoConsensus };
struct JumpResult {
  JumpRefusal refusal = JumpRefusal::None;
  int threshold = 0;
  bool found = false;
  int row = 0, column = 0;  // column from 1
};
// Searches from row fromRow after column fromColumn, then later rows from column 1.
JumpResult findDifference(const ContigDocument& doc, int kind, const std::array<int32_t, 10>& levels, int fromRow,
                          int fromColumn);
std::string jumpRefusalText(JumpRefusal r);
std::string noMoreDifferencesText(int kind, int threshold);

// ---- Base moves and marks -----------------------------------------------------------------
// The columns a command changed (first..last, from 1), over every row it touched.
struct ColumnSpan {
  int first = 0, last = 0;
  void add(int a, int b);
  bool empty() const { return first == 0; }
};
// Moves the bases of every residue selection (consensus row excepted) to its left
// (direction 1) or right (2) edge; qualities go with the bases. One record for all rows.
UndoRecord moveSelectedBases(ContigDocument& doc, int direction, std::vector<int>& changedRows, ColumnSpan& span);
// Marks the selected columns of every contig row with ch: base columns only, or (fill)
// bases and gaps, each run of them in a record of its own. Records in push order.
std::vector<UndoRecord> markSelectedBases(ContigDocument& doc, bool fill, char ch, std::vector<int>& changedRows,
                                          ColumnSpan& span);

// ---- Minimizing and gap columns ---------------------------------------------------------
// Removable columns (from 1, ascending): every row reaching the column (consensus row
// ignored) holds a gap there, or also a plain '?' when withQuestion.
std::vector<int> emptyColumns(const ContigDocument& doc, bool withQuestion);
// Columns in which some row (of any kind) holds a gap or has ended.
std::vector<int> gapColumns(const ContigDocument& doc);
// Removes the columns from every row that reaches them (track, qualities, reads and
// features follow); with a record, each changed row is recorded first. Returns the rows changed.
std::vector<int> removeColumns(ContigDocument& doc, const std::vector<int>& columns, UndoRecord* rec);

// ---- Gap locks ---------------------------------------------------------------------------
// '-' (lock) or '~' (unlock) for the gaps of selected rows and inside residue selections.
UndoRecord lockGaps(ContigDocument& doc, bool lock, std::vector<int>& changedRows, bool& titleRowChanged);
// Every gap of every row, no record.
std::vector<int> convertAllGaps(ContigDocument& doc, bool lock);

// ---- Low-quality scan ---------------------------------------------------------------------
struct ScanSettings {
  bool lowQuality = true, nonConsensus = true;
  int window1 = 10, threshold1 = 20, count1 = 7;  // W1, Q1, N1
  int window2 = 10, threshold2 = 20, count2 = 7;  // W2, Q2, N2
};
struct ReportHeader {
  std::string versionText, fileName, dateTime;
};
// The report text; selectedOnly: the rows whose title is selected. Settings are used as
// given (the window corrects them first). Lines end with LF.
std::string lowQualityReport(const ContigDocument& doc, const ScanSettings& s, bool selectedOnly,
                             const ReportHeader& h);

// ---- Searches of contig rows (rows' aligned texts as stored) -------------------------------
struct RowHit {
  int row = 0, first = 0, last = 0;
};
// The literal text in the rows whose title is selected, from row at column pos.
std::optional<RowHit> findInSelectedRows(const ContigDocument& doc, std::string_view what, int row, int pos,
                                         bool matchCase);
std::optional<RowHit> findMotifInSelectedRows(const ContigDocument& doc, const motif::Compiled& m, int row, int pos);

// ---- Sequence manipulations ------------------------------------------------------------------
std::vector<int> changeCase(ContigDocument& doc, bool upper);
// Reverse turns text and column qualities; reverseComplement turns the whole contig.
std::vector<int> reverseRows(ContigDocument& doc);
std::vector<int> complementRows(ContigDocument& doc, bool reverse);
std::vector<int> convertNucleicAcid(ContigDocument& doc, bool toRna);
UndoRecord degap(ContigDocument& doc, std::vector<int>& changedRows, int& firstColumn);

}  // namespace contigreview
