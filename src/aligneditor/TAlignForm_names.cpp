// Selecting sequences: the names panel's band, Ctrl and Shift gestures, dragging titles
// to reorder, the reference row, and the selection commands with Select Positions.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"
#include "aligneditor/model/reorder.h"
#include "aligneditor/model/selection.h"
#include "aligneditor/sharedcommands.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {
// Rows above the list have negative positions: round towards minus infinity.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

TAlignForm* otherPane(TAlignForm& w) {
  return w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
}
}  // namespace

// ---- Title selection ---------------------------------------------------------------

namespace {

void applyTitleColours(TAlignForm& w, int index);
void nMoveUp(TAlignForm& w);
void nMoveDown(TAlignForm& w);

void applyTitleColours(TAlignForm& w, int index) {
  const int k = index - w.vpos();
  if (k < 0 || k >= w.rowPairCount || k >= w.visibleRows || index >= w.doc.seqCount()) return;
  const auto& rec = w.doc[index];
  TitleLabel* t = w.titleRows[size_t(k)];
  if (rec.selected) {
    t->color = w.titleColor;
    t->fontColor = w.namesColor;
  } else {
    const int g = rec.groupIndex;
    t->color = g >= 0 && g < int(w.doc.groups.size()) ? plat::WinColor(w.doc.groups[size_t(g)].color) : w.namesColor;
    t->fontColor = w.titleColor;
  }
  t->Repaint();
}

void nMoveUp(TAlignForm& w) {
  if (!w.VerticalBar) return;
  const int before = w.vpos();
  w.VerticalBar->setValue(before - 5);
  w.namesPressY += (before - w.vpos()) * w.rowHeight;
  w.RepaintSequences();
}

void nMoveDown(TAlignForm& w) {
  if (!w.VerticalBar) return;
  const int before = w.vpos();
  w.VerticalBar->setValue(before + 5);
  w.namesPressY -= (w.vpos() - before) * w.rowHeight;
  w.RepaintSequences();
}

}  // namespace

void TAlignForm::SelectSequence(int i, TAlignForm* origin) {
  if (i < 0 || i >= doc.seqCount()) return;
  doc[i].selected = true;
  applyTitleColours(*this, i);
  if (origin == this)
    if (TAlignForm* o = otherPane(*this)) o->SelectSequence(i, this);
}

void TAlignForm::UnselectSequence(int i, TAlignForm* origin) {
  if (i < 0 || i >= doc.seqCount()) return;
  doc[i].selected = false;
  applyTitleColours(*this, i);
  if (origin == this)
    if (TAlignForm* o = otherPane(*this)) o->UnselectSequence(i, this);
}

void TAlignForm::UnselectAllSequences(TAlignForm* origin) {
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) {
      doc[i].selected = false;
      applyTitleColours(*this, i);
    }
  if (origin == this)
    if (TAlignForm* o = otherPane(*this)) o->UnselectAllSequences(this);
}

// ---- Names panel gestures ----------------------------------------------------------

void TAlignForm::NamesMouseDown(int x, int y, bool extend) {
  pointer.namesPressX = x;
  namesPressY = y;
  const int rh = std::max(1, rowHeight);
  const int row = floorDiv(y, rh) + vpos();
  if (row < 0 || row >= doc.seqCount()) {
    if (!extend) UnselectAllSequences(this);
    nameEditExit(this);
    namesGesture = NamesGesture::None;
    return;
  }
  if (!doc[row].selected || extend) {
    namesGesture = NamesGesture::Band;
    if (!extend) UnselectAllSequences(this);
  } else {
    namesGesture = NamesGesture::Drag;
  }
}

void TAlignForm::NamesMouseMove(int x, int y) {
  if (!Names) return;
  x = std::clamp(x, 0, Names->width());
  if (namesGesture == NamesGesture::None) return;
  if (VerticalBar) {
    if (y < 0 && vpos() > 4) nMoveUp(*this);
    else if (y > Names->height() && vpos() < VerticalBar->maximum() - 4) nMoveDown(*this);
  }
  QWidget* client = body ? body : this;
  const QPoint origin = Names->mapTo(client, QPoint(0, 0));
  const int top0 = origin.y();
  std::vector<QRect> frames;
  if (namesGesture == NamesGesture::Band) {
    const int left = std::min(pointer.namesPressX, x) + origin.x(), right = std::max(pointer.namesPressX, x) + origin.x();
    const int top = std::max(top0, std::min(namesPressY, y) + top0), bottom = std::max(namesPressY, y) + top0;
    frames.push_back(QRect(QPoint(left, top), QPoint(right, std::max(top, bottom))));
  } else {
    const int vp = vpos();
    for (int i = vp; i < vp + visibleRows && i < doc.seqCount(); ++i) {
      if (!doc[i].selected) continue;
      const int top = std::max(top0, (y - namesPressY) + (i - vp) * rowHeight + top0);
      frames.push_back(QRect(origin.x(), top, Names->width(), rowHeight));
    }
  }
  alignform::showOutlines(*this, frames, 0);
}

void TAlignForm::NamesMouseUp(int x, int y, bool shift, bool ctrl) {
  pointer.namesReleaseX = x;
  pointer.namesReleaseY = y;
  alignform::clearOutlines(*this);
  const int rh = std::max(1, rowHeight);
  searchFromTop = true;
  const NamesGesture gesture = namesGesture;
  namesGesture = NamesGesture::None;
  const int vp = vpos(), count = doc.seqCount();
  if (gesture == NamesGesture::Band) {
    // A release above the list stays above it (its row is negative).
    int first = floorDiv(std::min(namesPressY, y), rh) + vp;
    int last = std::min(floorDiv(std::max(namesPressY, y), rh) + vp, count - 1);
    first = std::max(first, 0);
    if (shift)
      for (int i = 0; i < count; ++i)
        if (doc[i].selected) {
          first = std::min(first, i);
          last = std::max(last, i);
        }
    for (int i = first; i <= last; ++i) {
      if (ctrl && doc[i].selected) UnselectSequence(i, this);
      else SelectSequence(i, this);
    }
    if (first == last && !shift && !ctrl) pointer.lastTitleClick = plat::services().millisecondsSinceEpoch();
  } else if (gesture == NamesGesture::Drag) {
    const int pressRowOffset = floorDiv(namesPressY, rh), releaseRowOffset = floorDiv(y, rh);
    const int delta = releaseRowOffset - pressRowOffset;
    doc.saveUndo();
    const int64_t now = plat::services().millisecondsSinceEpoch();
    if (delta == 0 && now - pointer.lastTitleClick > 1000 && changeTitlesByClick) {
      StartTitleEdit(pressRowOffset + vp, false);
      tag = now;
    } else {
      tag = -2;
    }
    std::vector<int> order = aledit::moveSelectedSequences(doc, delta);
    (void)order;
    if (TAlignForm* o = otherPane(*this)) o->RepaintSequences();  // the same records, moved once
    doc.modified = true;
    RepaintSequences();
  }
}

void TAlignForm::NamesRightClick(int, int y) {
  if (!conservationPlot) return;
  const int row = floorDiv(y, std::max(1, rowHeight)) + vpos();
  if (row < 0 || row >= doc.seqCount()) return;
  referenceSeq = row;
  RepaintSequences();
}

void TAlignForm::NamesDblClick(int, int y) {
  const int row = floorDiv(y, std::max(1, rowHeight)) + vpos();
  if (row < 0 || row >= doc.seqCount() || !doc[row].selected) return;
  if (doc[row].consensusRow) {
    plat::showMessage(
        "This is a 'consensus' sequence\nand cannot be edited this way.\nYou may make edits on the screen, however.");
    return;
  }
  if (mainWindow) mainWindow->openSequenceEditor(*this, row, false);
}

void TAlignForm::NewSequence1Click(QObject*) {
  if (mainWindow) mainWindow->openSequenceEditor(*this, -1, false);
}

void TAlignForm::EditSequence1Click(QObject*) {
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    if (doc[i].consensusRow) {
      plat::showMessage(
          "This is a 'consensus' sequence\nand cannot be edited this way.\nYou may make edits on the screen, however.");
      return;
    }
    if (mainWindow) mainWindow->openSequenceEditor(*this, i, false);
    return;
  }
  plat::showMessage("There is no sequence selected.");
}

void TAlignForm::Openatcursorposition1Click(QObject*) {
  if (!inEditMode() || !doc.cursorPlaced || doc.cursorSeq < 0 || doc.cursorSeq >= doc.seqCount()) return;
  if (mainWindow) mainWindow->openSequenceEditor(*this, doc.cursorSeq, true);
}

// ---- Selection commands ------------------------------------------------------------

void TAlignForm::SelectAll1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->SelectAll1Click(splitMain);
    return;
  }
  for (int i = 0; i < doc.seqCount(); ++i) SelectSequence(i, this);
}

void TAlignForm::UnselectAll1Click(QObject*) {
  for (int i = 0; i < doc.seqCount(); ++i) UnselectSequence(i, this);
}

void TAlignForm::UnselectAllResidues1Click(QObject*) { ClearResidueSelection(this); }

void TAlignForm::SelecttoEnd1Click(QObject*) {
  const int hp = hpos();
  const int c = doc.cursorSeq;
  if (editModeIndex == 1 && c >= 0 && c < doc.seqCount() && !doc[c].data.hasSelection) {
    const int len = int(doc[c].data.residues.size());
    if (doc.cursorColumn + 1 <= len) {
      SetResidueSelection(c, doc.cursorColumn - hp, len - hp - 1, hp, true);
      alignform::mirrorSelection(*this, c);
    }
    return;
  }
  for (int i = 0; i < doc.seqCount(); ++i) {
    const auto& d = doc[i].data;
    if (!d.hasSelection) continue;
    const int len = int(d.residues.size());
    SetResidueSelection(i, d.selStart - hp - 1, std::max(len, d.selStart) - hp - 1, hp, true);
    alignform::mirrorSelection(*this, i);
  }
}

void TAlignForm::Selecttobeginning1Click(QObject*) {
  const int hp = hpos();
  const int c = doc.cursorSeq;
  if (editModeIndex == 1 && c >= 0 && c < doc.seqCount() && !doc[c].data.hasSelection) {
    if (doc.cursorColumn >= 1) {
      SetResidueSelection(c, -hp, doc.cursorColumn - hp - 1, hp, true);
      alignform::mirrorSelection(*this, c);
    }
    PlaceCursor(c, 0);
    return;
  }
  int firstSelected = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const auto& d = doc[i].data;
    if (!d.hasSelection) continue;
    if (firstSelected < 0) firstSelected = i;
    SetResidueSelection(i, -hp, d.selEnd - hp - 1, hp, true);
    alignform::mirrorSelection(*this, i);
  }
  if (editModeIndex == 1 && firstSelected >= 0) PlaceCursor(firstSelected, 0);
}

void TAlignForm::SelectResiduesofSelectedSequences1Click(QObject*) {
  const int hp = hpos();
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    const int len = int(doc[i].data.residues.size());
    if (len < 1) continue;
    SetResidueSelection(i, -hp, len - hp - 1, hp, true);
    alignform::mirrorSelection(*this, i);
  }
}

void TAlignForm::Select1Click(QObject*) {
  auto selected = aledit::selectedSequences(doc);
  int from = 0, to = 0;
  if (!selected.empty()) {
    const auto& d = doc[selected.front()].data;
    if (d.hasSelection) {
      from = d.selStart;
      to = d.selEnd;
    }
  } else {
    SelectAll1Click(this);
    selected = aledit::selectedSequences(doc);
  }
  const auto [remembered, first, last] = sharedcmd::selectPositions(
      this, from, to, selected, [this](int i) { return doc[i].data.residues.view(); },
      [this](int i, int a, int b) {
        SetResidueSelection(i, a - 1, b - 1, 0, true);
        ShiftSelectionToScroll(i, hpos());
        RefreshRow(i);
        alignform::mirrorSelection(*this, i);
      });
  if (remembered < 0) return;
  alignform::setPosLabel(*this, QString::number(first + rulerStart - 1) + " to " + QString::number(last + rulerStart - 1));
  const auto& d = doc[remembered].data;
  if (HorizontalBar && (d.selStart > hpos() + visibleColumns || d.selEnd < hpos()))
    HorizontalBar->setValue(std::max(0, d.selStart - 2));
  if (VerticalBar && (remembered < vpos() || remembered > vpos() + visibleRows))
    VerticalBar->setValue(std::max(0, remembered - 1));
}
