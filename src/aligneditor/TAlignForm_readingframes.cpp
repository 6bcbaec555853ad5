// Reading frames in the alignment window: the sorted and unsorted six-frame listings, shown
// in a text report window, and Find next ORF, shown as the found ORF's residue selection.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "aligneditor/analysislaunch.h"
#include "aligneditor/model/orfsearch.h"
#include "aligneditor/sharedcommands.h"

#include "analysis/TsixFrameForm.h"
#include "platform/app.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QScrollBar>

// A second pane hands the command to the primary pane.
#define READING_FRAME_HAND_OVER(handler)                                    \
  if (auto& f = alignform::formOf(this); f.isSplitPartner && f.splitMain) { \
    f.splitMain->handler(f.splitMain);                                      \
    return;                                                                 \
  }

// Runs the six-frame listings and the search for the next ORF on the window's document. Both
// listing commands move to the first pane of a split view and share one routine that gathers the
// selected rows. The ORF search passes all rows with their selection state to the search code and
// shows a hit as a residue selection, scrolled into view and repeated in the partner pane. That
// selection's start is part of the input of the next search.
void alignform::ReadingFrameCommands::Sixframetranslation1Click(QObject*) {
  READING_FRAME_HAND_OVER(Sixframetranslation1Click);
  sixFrameTranslation(true);
}

void alignform::ReadingFrameCommands::UnsortedSixFrameTranslation1Click(QObject*) {
  READING_FRAME_HAND_OVER(UnsortedSixFrameTranslation1Click);
  sixFrameTranslation(false);
}

void alignform::ReadingFrameCommands::sixFrameTranslation(bool sorted) {
  auto& w = alignform::formOf(this);
  std::vector<int> rows;
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Sequences)) rows.push_back(i);
  if (rows.empty()) {
    plat::showMessage("No sequence selected");
    return;
  }
  // The sorted listing accepts several sequences, the unsorted one a single sequence.
  if (!sorted && rows.size() > 1) {
    plat::showMessage("More than one sequence selected");
    return;
  }
  std::vector<sharedcmd::NamedText> texts;
  for (int i : rows) texts.push_back({w.doc[i].data.residues.view(), w.doc[i].title});
  sharedcmd::sixFrameTranslation(&w, w.mainWindow, w.programDir, texts, sorted, w.doc.fileName);
}

// ---- Find next ORF --------------------------------------------------------------------------

void alignform::ReadingFrameCommands::FindnextORF1Click(QObject*) { FindNextORF(); }

void alignform::ReadingFrameCommands::FindNextORF() {
  auto& w = alignform::formOf(this);
  const orfsearch::Settings s = analysislaunch::orfSettings();
  std::vector<orfsearch::Row> rows(size_t(w.doc.seqCount()));
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    const docs::seqStruct& r = w.doc[i];
    rows[size_t(i)] = {r.data.residues.view(), r.selected, r.data.residueClass, r.data.hasSelection, r.data.selStart};
  }
  const orfsearch::Result found = orfsearch::findNextOrf(rows, s);
  // Without a hit the command ends here, and the present residue selection stays as it was.
  if (!analysislaunch::orfFound(found, s)) return;
  showOrf(found.row, found.first, found.last);
}

// Columns count from 1, and the label adds the ruler's offset: with rulerStart 101, an ORF from 4
// to 30 reads "104 to 130". The old selection is cleared before the new one is set, as the other
// order could wipe out the new one.
void alignform::ReadingFrameCommands::showOrf(int row, int first, int last) {
  auto& w = alignform::formOf(this);
  w.ClearResidueSelection(&w);
  // Numbered as the ruler numbers the columns.
  const std::string range = std::to_string(w.rulerStart + first - 1) + " to " + std::to_string(w.rulerStart + last - 1);
  auto select = [&](TAlignForm& w) {
    if (row >= w.doc.seqCount()) return;
    auto& d = w.doc[row].data;
    d.hasSelection = true;
    d.selStart = first;
    d.selEnd = last;
    if (auto* pos = qobject_cast<QLabel*>(w.control("posLabel"))) pos->setText(QString::fromStdString(range));
  };
  select(w);
  // Column `first` becomes the first one shown.
  if (w.HorizontalBar) {
    const int was = w.HorizontalBar->value();
    // Scroll value 0 shows column 1 first, so an ORF at column 41 needs value 40, or the bar's
    // maximum if that is lower.
    w.HorizontalBar->setValue(std::min(first - 1, w.HorizontalBar->maximum()));
    // A scroll bar sends no change signal when its value stays the same, so the update is then
    // called directly.
    if (w.HorizontalBar->value() == was) w.HorizontalBarChange();
  }
  w.ShiftSelectionToScroll(row, w.hpos());
  const int v = w.vpos();
  // Scrolls just when the row is out of view. With v at 10 and 20 visible rows, rows 10 to 28 stay
  // put; row 29 sets the bar to 28, which leaves one row above it.
  if (w.VerticalBar && (row < v || row > v + w.visibleRows - 2)) w.VerticalBar->setValue(std::max(0, row - 1));
  w.RefreshRow(row);
  if (TAlignForm* o = w.partnerPane()) {
    select(*o);
    o->HorizontalBarChange();
    o->ShiftSelectionToScroll(row, o->hpos());
    o->RefreshRow(row);
  }
}
