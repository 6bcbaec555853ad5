#pragma once
// Joining two pieces of one contig (two contig rows of one assembly, each with a residue
// selection over the columns where they overlap) into a new row below the second: the
// decisions and the joined row, without the dialog. Columns and bases count from 1.
#include "contig/contigdocument.h"

#include <vector>

namespace contigjoin {

using contig::ContigDocument;

enum class Found { Rows, TooFew, TooMany, DifferentAssemblies };
// The first two rows with a residue selection; the refusals as StartJoin words them.
Found findJoinRows(const ContigDocument& doc, int& first, int& second);
// Whether two rows are pieces of one assembly: read from .ace files of one name (their
// sourceFile); rows without a source file, by equal titles.
bool sameAssembly(const contig::seqStruct& a, const contig::seqStruct& b);
// The message of a refusal ("" for Rows).
const char* refusalText(Found f);

struct JoinPlan {
  int firstRow = -1, secondRow = -1;
  int firstLeadBases = 0, firstTailBases = 0, secondLeadBases = 0, secondTailBases = 0;
  int firstStartCol = 0, firstEndCol = 0, secondStartCol = 0, secondEndCol = 0;
  int joinOrder = -1;  // 0 not decided, 1 the first row begins, 2 the second row begins
  bool includeOverlap = true;
  // base number -> column and column -> base number; entries from 1.
  std::vector<int32_t> firstBaseColumns, firstColumnBases, secondBaseColumns, secondColumnBases;
  int firstLength = 0, secondLength = 0;
};

// Counts, the guessed order and the position maps.
void prepareJoin(const ContigDocument& doc, JoinPlan& plan);

// The beginning and end rows and the cut columns of the current order and overlap mode.
struct Geometry {
  int begin = -1, end = -1;  // row indexes
  int bEnd = 0, eStart = 0, lo = 0, hi = 0;
};
Geometry geometry(const ContigDocument& doc, const JoinPlan& plan);

// The columns each row contributes (ShowJoinPositions' numbers), into the plan.
void joinPositions(const ContigDocument& doc, JoinPlan& plan);

// The four boxes: alignment and true positions of sequence 1 and 2.
struct Positions {
  int seq1Align = 0, seq1True = 0, seq2Align = 0, seq2True = 0;
};
Positions shownPositions(const JoinPlan& plan);

enum class Outcome { Joined, Declined, TooShort, RowLimit };
// Builds the joined row and inserts it after the second row. Asks about an undecided order
// (No: Declined), tells about features, refuses a joined track shorter than the sources and
// a full row table. Sources and joined row are marked; the undo stack is emptied (the
// inserted row moves the rows its records name). newRow: the joined row's index.
Outcome joinContigs(ContigDocument& doc, JoinPlan& plan, int* newRow = nullptr);

// The rows whose title is selected and that were joined into another (mark 2).
std::vector<int> selectedJoinedOriginals(const ContigDocument& doc);

}  // namespace contigjoin
