#pragma once
// Folder src/contig: the contig document, its rows and the contig file.
// The contig document behind a contig window: the row store (at most 2000 rows), the
// base edits that keep the edit track, qualities, reads and features of a row in step,
// the bounded undo stack, the consensus row and the nine summary figures of each row.
// Plain C++: the window implements ContigHost and passes its message boxes in through
// the platform's dialog interface.
#include "contig/contigrow.h"

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {
class Dialogs;
}

namespace contig {

// What the document needs from the window that shows it. Every call has a no-op default.
class ContigHost {
 public:
  virtual ~ContigHost() = default;
  virtual void showSequenceCount(const std::string& caption) {}  // numSeqsLabel
  virtual void updateLayout() {}
  virtual void refreshRow(int row) {}
  virtual void repaintSequences() {}
  virtual void layoutSummaryPanel() {}
  virtual void setUndoEnabled(bool enabled) {}  // EditUndo and every trace window's Undo
  // The row's open trace review windows repaint their panels.
  virtual void refreshTraceWindowsOfRow(const seqStruct* row) {}
  // These rows are leaving the document (into an undo record, which may free them at any
  // later edit): whatever shows them lets go of them now.
  virtual void rowsLeaving(const std::vector<const seqStruct*>& rows) {}
  // The one notice of a change: an edit went onto the undo stack, or Undo put rows back.
  // `rows` changed (indexes at the time of the call); with `all`, rows came, went or moved
  // and every row may read differently. Whatever shows the rows' figures or reads follows;
  // the command may still be finishing, so a host brings its views up to date afterwards.
  virtual void rowsChanged(const std::vector<int>& rows, bool all) {}
};

// One undo level.
struct ContigUndoRecord {
  enum Kind : int32_t { RowState = 0, DeletedRows = 1, RowMoves = 3 };
  int32_t entryCount = 0;
  int32_t kind = RowState;
  // Row state, one element per entry. Qualities are kept as their bytes, shared with the
  // row until either side changes.
  std::vector<int32_t> rowIndex;
  std::vector<SharedText> savedSequence;
  std::vector<SharedText> savedColumnQualities;
  std::vector<SharedText> savedEditTrack;
  std::vector<SharedText> savedTrackQualities;
  std::vector<int32_t> savedAnnotationCounts;
  std::vector<std::vector<annotationStruct>> savedAnnotations;
  // Kind and the nucleotides kept by a translation, which a translation's undo puts back.
  std::vector<int32_t> savedKind;
  std::vector<std::string> savedTypeName;
  std::vector<std::string> savedNucleotides;
  std::vector<SharedText> savedNucleotideQualities;
  std::vector<int32_t> shiftPosition;  // -1: the reads are left alone
  std::vector<int32_t> shiftAmount;
  // Bytes that a deleted track position took out of the reads covering it (read index,
  // byte), so undo puts back what was there rather than a pad.
  std::vector<std::vector<std::pair<int32_t, char>>> removedReadBytes;
  // Deleted rows.
  std::vector<std::unique_ptr<seqStruct>> deletedRows;
  std::vector<int32_t> deletedIndexes;
  // Row moves.
  std::vector<int32_t> movedFrom;
  std::vector<int32_t> movedTo;
};
using UndoRecord = std::unique_ptr<ContigUndoRecord>;

// Delete codes of a trace-window edit besides the gap characters.
constexpr int kTraceDeleteCode = 2;

// A figure that cannot be computed for the row (standard, consensus, missing reference).
constexpr int kNoFigure = -1;

class ContigDocument {
 public:
  explicit ContigDocument(plat::Dialogs* dialogs = nullptr, ContigHost* host = nullptr);
  ~ContigDocument();
  ContigDocument(const ContigDocument&) = delete;
  ContigDocument& operator=(const ContigDocument&) = delete;

  void setDialogs(plat::Dialogs* d) { dialogs_ = d; }
  void setHost(ContigHost* h) { host_ = h; }
  // An information box with OK (nothing when no dialogs were given).
  void message(const std::string& text);

  // Settings the window reads from "phrap contig editor".
  bool autoConvertEdits = true;
  int32_t editQuality = 99;           // its low byte is the quality of an edited base
  double consensusThreshold = 0.60;   // fraction
  char nonConsensusChar = ' ';
  bool countGapsForConsensus = false;
  bool includeGapsInConsensus = false;
  bool sequencesInColor = true;       // a new row's inColor
  bool modified = false;
  void setUndoCapacity(int levels);   // clamped to 1..500
  int undoCapacity() const { return undoCapacity_; }

  // ---- Row store ----
  int rowCount() const { return int(rows_.size()); }
  seqStruct& row(int i) { return *rows_[size_t(i)]; }
  const seqStruct& row(int i) const { return *rows_[size_t(i)]; }
  int indexOf(const seqStruct* r) const;
  int32_t longestRow = 0;
  // Appends a row; at 2000 rows shows the limit message, refreshes the count and returns
  // false with nothing added.
  bool addSequence(const std::string& title, SharedText sequence, const std::string& typeName = "DNA",
                   int32_t typeCode = 1, bool addAsNew = false);
  // Appends a complete row record (a file reader's); false at the limit, as addSequence.
  bool addRow(std::unique_ptr<seqStruct> r, bool addAsNew = false);
  int findStandard() const;
  int findConsensus() const;
  void showSequenceCount();
  std::string sequenceCountText() const;
  void updateAlignmentLength();
  // Takes the rows out (descending indexes) into a deleted-rows record.
  UndoRecord deleteRows(const std::vector<int>& descendingIndexes);
  // Moves one row, as a title drag does, and returns the move for the record.
  void moveRow(int from, int to);

  // ---- Base edits (columns and track positions from 1) ----
  UndoRecord OverwriteBase(int row, int column, char ch, bool convert, UndoRecord rec);
  void OverwriteBaseNoUndo(int row, int column, char ch, bool convert);
  UndoRecord InsertBase(int row, int column, char ch, bool convert, UndoRecord rec);
  UndoRecord DeleteColumns(int row, int first, int count, UndoRecord rec);
  void DeleteColumnsNoUndo(int row, int first, int count);
  // As DeleteColumns, but every step goes into `rec` and nothing is pushed, so a command that
  // cuts many columns undoes as one record, reads included.
  UndoRecord DeleteColumnsIntoRecord(int row, int first, int count, UndoRecord rec);
  // ch: a base letter (isBaseLetter), or a delete code (2, '-', '.', '~'); any other code
  // changes nothing.
  UndoRecord EditBaseFromTrace(const seqStruct* record, int trackPos, int ch, bool convert, UndoRecord rec);
  int ReadPosToColumn(const seqStruct* record, int row, int trackPos) const;
  int ColumnToTrackPos(int row, int column) const;
  int ColumnToConsensusPos(int row, int column) const;
  int ColumnToReadPos(int row, int column) const;
  void ShiftQualities(int row, int first, int newLength, int oldLength, int count, int mode);
  // Gap columns of the mouse gestures: the text, column qualities and features change
  // together; the edit track and the reads stay. `count` '~' go before `column`, at the
  // end of a row shorter than that.
  void InsertGapColumns(int row, int column, int count);
  // Cuts `count` columns from `first` out of the text, qualities and features alone.
  void CutGapColumns(int row, int first, int count);
  void RefreshTraceWindowsOfRow(int row);

  // ---- Undo ----
  UndoRecord AddRowToUndo(UndoRecord rec, int rowIndex, int kind, int shiftPosition, int shiftAmount,
                          int movedFrom, int movedTo);
  void PushUndo(UndoRecord rec);
  void Undo();
  // The restore part of Undo: takes the top record off the stack and puts its rows back,
  // without the consensus, figures and repaint that Undo then runs. Returns its kind.
  int restoreTopRecord(std::vector<int>& restoredRows);
  void resetUndo();
  int undoCount() const { return int(undoStack_.size()); }
  const ContigUndoRecord& undoRecord(int i) const { return *undoStack_[size_t(i)]; }

  // ---- Consensus ----
  char consensusColumn(int column);  // the column rule
  void ComputeConsensus();
  void UpdateConsensusRange(int first, int last);

  // ---- Summary figures (kNoFigure for standard, consensus or a missing reference;
  //      the real figures are NaN when nothing counts) ----
  int SummaryLength(int row) const;
  double AverageQuality(int row) const;
  double IdentityToStandard(int row) const;
  double IdentityToConsensus(int row) const;
  int SummaryChanges(int row) const;
  int SummaryInsertions(int row) const;
  int SummaryDeletions(int row) const;
  int ApparentInsertions(int row) const;
  int ApparentDeletions(int row) const;
  void UpdateSummaryRows(int first, int last);

  // ---- Feature positions ----
  void AlignPosFromTruePos(int row);
  void ShiftAnnotations(int row, int kind, int count, int column);
  void TruePosFromAlignPos(int row);

 private:
  struct Counts;
  struct TrackFigures {
    int length = 0, insertions = 0, deletions = 0;
    double averageQuality = 0;
  };
  TrackFigures trackFigures(int row) const;
  bool validRow(int row) const { return row >= 0 && row < rowCount(); }
  bool askStandardChange();
  // Track and column upkeep of a contig row.
  void insertTrackPos(seqStruct& r, int t, char ch, unsigned char quality);
  void deleteTrackPos(seqStruct& r, int t, std::vector<std::pair<int32_t, char>>* removed);
  void insertColumn(int row, int column, char ch);
  void cutColumns(int row, int first, int count);
  void setEditedQuality(seqStruct& r, int t, int column, bool convert);
  UndoRecord entry(UndoRecord rec, int row, int shiftPosition = -1, int shiftAmount = -1);
  std::vector<std::pair<int32_t, char>>* removedLog(ContigUndoRecord* rec, int row);
  UndoRecord overwrite(int row, int column, char ch, bool convert, UndoRecord rec, bool withUndo);
  enum class DeleteUndo { None, Push, Into };
  UndoRecord deleteColumns(int row, int first, int count, UndoRecord rec, DeleteUndo mode);
  void restoreReads(seqStruct& r, int b, int c, const std::vector<std::pair<int32_t, char>>& removed);
  double identityTo(int row, int reference) const;
  char consensusAt(int column, const SharedText* standard) const;
  void consensusInto(char* out, int first, int last, const SharedText* standard) const;
  int32_t leastWinningCount(int32_t total) const;
  // Per-column base counts of the contig rows, kept in step from the rows that changed.
  void syncCounts();
  void uncount(seqStruct& r);
  void notifyChanged(const std::vector<int>& rows, bool all);

  std::vector<std::unique_ptr<seqStruct>> rows_;
  std::deque<UndoRecord> undoStack_;
  int undoCapacity_ = 4;
  plat::Dialogs* dialogs_ = nullptr;
  ContigHost* host_ = nullptr;
  std::unique_ptr<Counts> counts_;
  int firstFlagged(bool seqStruct::*flag, int& hint) const;
  mutable int standardHint_ = -1;
  mutable int consensusHint_ = -1;
  mutable std::vector<int32_t> leastWinning_;  // by column total, for consensusThreshold
  mutable double leastThreshold_ = -1;
};

// The nine figures as the summary cells show them ("" when nothing counts).
std::string formatFigure(double value);

}  // namespace contig
