// Scrolling the alignment window and keeping residue selections in step with the view.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"

#include <QLabel>
#include <QScrollBar>

void TAlignForm::ShiftSelectionToScroll(int index, int position) {
  auto& d = doc[index].data;
  d.selViewStart = d.selStart - position;
  d.selViewEnd = d.selEnd - position;
  d.hitViewStart = d.selViewStart;
  d.hitViewEnd = d.selViewEnd;
  d.selScroll = position;
}

void TAlignForm::ClearResidueSelection(TAlignForm* origin) {
  const int vp = vpos();
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& d = doc[i].data;
    if (!d.hasSelection) continue;
    d.hasSelection = false;
    d.selStart = d.selEnd = d.selViewStart = d.selViewEnd = 0;
    int k = i - vp;
    if (i >= vp && i < vp + visibleRows && k < rowPairCount) seqRows[size_t(k)]->UnselectCells();
  }
  QString text = editModeIndex == 1 ? QString::number(rulerStart + doc.cursorColumn - 1) : QStringLiteral("null");
  if (auto* pos = qobject_cast<QLabel*>(control("posLabel"))) pos->setText(text);
  if (isSplitPartner && splitMain)
    if (auto* pos = qobject_cast<QLabel*>(splitMain->control("posLabel"))) pos->setText(text);
  if (origin == this) {
    if (hasSplitPartner && splitPartnerPane) splitPartnerPane->ClearResidueSelection(this);
    else if (isSplitPartner && splitMain) splitMain->ClearResidueSelection(this);
  }
}

void TAlignForm::VerticalBarChange(QObject*) {
  if (inDisplayLayout_) return;
  if (splitSideBySide) {
    TAlignForm* other = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
    if (other && other->VerticalBar && other->VerticalBar->value() != vpos()) {
      QSignalBlocker block(other->VerticalBar);
      other->VerticalBar->setValue(vpos());
      other->RepaintSequences();
    }
  }
  RepaintSequences();
}

void TAlignForm::HorizontalBarChange(QObject*) {
  if (inDisplayLayout_) return;
  const int hp = hpos();
  // Only records that hold a selection carry cells to move; walking the others would
  // make scrolling cost grow with the document.
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.hasSelection) ShiftSelectionToScroll(i, hp);
  if (strengthShading || strengthInverseShading || idSimShading) {
    RepaintSequences();
  } else {
    const int vp = vpos();
    for (int i = vp; i < vp + visibleRows && i < doc.seqCount(); ++i) RefreshRow(i);
    rebuildRuler(200);
  }
  // With the strength or similarity shading the full refresh rebuilt the ruler already.
  if (strengthShading || strengthInverseShading || idSimShading) rebuildRuler(200);
}

void TAlignForm::NamesBarChange(QObject*) {
  if (!Names || !NamesBar) return;
  int left = -NamesBar->value();
  Names->setGeometry(left, Names->y(), namesWidth - left, Names->height());
}

void TAlignForm::speedScrollChange(int speed) {
  if (initializing || !HorizontalBar) return;
  auto steps = alignview::speedScrollSteps(speed);
  HorizontalBar->setSingleStep(steps.small);
  HorizontalBar->setPageStep(steps.large);
  if (hasSplitPartner && splitPartnerPane && splitPartnerPane->HorizontalBar)
    splitPartnerPane->HorizontalBar->setSingleStep(steps.small);
}
