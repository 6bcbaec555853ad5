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
#define READING_FRAME_HAND_OVER(handler) \
  if (isSplitPartner && splitMain) {     \
    splitMain->handler(splitMain);       \
    return;                              \
  }

void TAlignForm::Sixframetranslation1Click(QObject*) {
  READING_FRAME_HAND_OVER(Sixframetranslation1Click);
  sixFrameTranslation(true);
}

void TAlignForm::UnsortedSixFrameTranslation1Click(QObject*) {
  READING_FRAME_HAND_OVER(UnsortedSixFrameTranslation1Click);
  sixFrameTranslation(false);
}

void TAlignForm::sixFrameTranslation(bool sorted) {
  std::vector<int> rows;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected && doc[i].data.residueClass < 2) rows.push_back(i);
  if (rows.empty()) {
    plat::showMessage("No sequence selected");
    return;
  }
  if (!sorted && rows.size() > 1) {
    plat::showMessage("More than one sequence selected");
    return;
  }
  std::vector<sharedcmd::NamedText> texts;
  for (int i : rows) texts.push_back({doc[i].data.residues.view(), doc[i].title});
  sharedcmd::sixFrameTranslation(this, mainWindow, programDir, texts, sorted, doc.fileName);
}

// ---- Find next ORF --------------------------------------------------------------------------

void TAlignForm::FindnextORF1Click(QObject*) { FindNextORF(); }

void TAlignForm::FindNextORF() {
  const orfsearch::Settings s = analysislaunch::orfSettings();
  std::vector<orfsearch::Row> rows(size_t(doc.seqCount()));
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& r = doc[i];
    rows[size_t(i)] = {r.data.residues.view(), r.selected, r.data.residueClass, r.data.hasSelection, r.data.selStart};
  }
  const orfsearch::Result found = orfsearch::findNextOrf(rows, s);
  if (!analysislaunch::orfFound(found, s)) return;
  showOrf(found.row, found.first, found.last);
}

void TAlignForm::showOrf(int row, int first, int last) {
  ClearResidueSelection(this);
  // Numbered as the ruler numbers the columns.
  const std::string range = std::to_string(rulerStart + first - 1) + " to " + std::to_string(rulerStart + last - 1);
  auto select = [&](TAlignForm& w) {
    if (row >= w.doc.seqCount()) return;
    auto& d = w.doc[row].data;
    d.hasSelection = true;
    d.selStart = first;
    d.selEnd = last;
    if (auto* pos = qobject_cast<QLabel*>(w.control("posLabel"))) pos->setText(QString::fromStdString(range));
  };
  select(*this);
  // Column `first` becomes the first one shown.
  if (HorizontalBar) {
    const int was = HorizontalBar->value();
    HorizontalBar->setValue(std::min(first - 1, HorizontalBar->maximum()));
    if (HorizontalBar->value() == was) HorizontalBarChange();
  }
  ShiftSelectionToScroll(row, hpos());
  const int v = vpos();
  if (VerticalBar && (row < v || row > v + visibleRows - 2)) VerticalBar->setValue(std::max(0, row - 1));
  RefreshRow(row);
  if (TAlignForm* o = partnerPane()) {
    select(*o);
    o->HorizontalBarChange();
    o->ShiftSelectionToScroll(row, o->hpos());
    o->RefreshRow(row);
  }
}
