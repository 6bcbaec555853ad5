// Mouse dispatch of the alignment window, residue band selection, the edge scrolling of
// a drag and the pointer readout.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_gapedit.h"
#include "aligneditor/TAlignForm_displayparts.h"
#include "aligneditor/outlinelayer.h"
#include "aligneditor/model/mouseroute.h"
#include "aligneditor/inputevents.h"
#include "aligneditor/model/selection.h"

#include "platform/app.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Mouse events from the rows, the ruler, the names and the window frame all end in MouseDispatch,
// which asks routeMouse for a handler and reports whether default processing should go on. A press
// on the rows stores its place in pixels and in cells relative to the scroll position, then picks
// a band or a slide; moves follow that choice, and the release turns the band into selections or a
// cursor position. Scroll offset plus cell offset names a document column, so edge scrolling
// shifts the stored press cell to keep that sum constant. Selections are copied to the other pane
// of a split with this pane's scroll value, so both mark the same columns.
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

// Takes the caption double click of the window's frame and lets a split partner follow moves.
class FrameWatch : public QObject {
 public:
  // The form is the filter's QObject parent, so it deletes the filter along with itself.
  explicit FrameWatch(TAlignForm* w) : QObject(w), w_(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // The form may be put into an MDI frame after the wiring ran, so the filter attaches itself to
    // whichever frame becomes the new parent.
    if (e->type() == QEvent::ParentChange && o == w_) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w_->parentWidget())) sub->installEventFilter(this);
      return false;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(o);
    if (!sub) return false;
    // MouseDispatch returns false for a caption double click, so the filter returns true and Qt
    // never sees the event; otherwise Qt would also maximise or restore the frame. Clicks below
    // the caption height pass through untouched.
    if (e->type() == QEvent::MouseButtonDblClick) {
      auto* me = static_cast<QMouseEvent*>(e);
      const int captionHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
      if (me->button() == Qt::LeftButton && me->position().y() < captionHeight)
        return !w_->MouseDispatch(TAlignForm::MsgCaptionDouble, 0, 0, 0);
    } else if (e->type() == QEvent::Move) {
      w_->MouseDispatch(TAlignForm::MsgMoved, 0, 0, 0);
    }
    return false;
  }

 private:
  TAlignForm* w_;
};

}  // namespace

// ---- Wiring ------------------------------------------------------------------------

namespace {
QPoint pointerIn(QWidget* client);  // the pointer in client coordinates
}  // namespace

namespace alignform {

// One layer is created on first use and kept for later drags. It is fitted to the client area on
// each call, because the window may have been resized since, and raised so that the row widgets do
// not cover it.
void showOutlines(TAlignForm& w, const std::vector<QRect>& frames, plat::WinColor colour) {
  if (!w.pointer.band.outlineLayer) {
    w.pointer.band.outlineLayer = new OutlineLayer(w.body ? w.body : &w);
    w.pointer.band.outlineLayer->setObjectName("outlineLayer");
  }
  QWidget* client = w.body ? w.body : &w;
  if (w.pointer.band.outlineLayer->geometry() != client->rect())
    w.pointer.band.outlineLayer->setGeometry(client->rect());
  w.pointer.band.outlineLayer->show();
  w.pointer.band.outlineLayer->raise();
  static_cast<OutlineLayer*>(w.pointer.band.outlineLayer)->setFrames(frames, plat::toQColor(colour));
}

// The layer stays in place with an empty frame list, ready for the next drag. Before the first
// outline there is no layer and nothing happens.
void clearOutlines(TAlignForm& w) {
  if (w.pointer.band.outlineLayer) static_cast<OutlineLayer*>(w.pointer.band.outlineLayer)->setFrames({}, Qt::black);
}

// In a split, the partner pane writes the text to its own label, if it has one, and to the main
// pane's label as well.
void setPosLabel(TAlignForm& win, const QString& text) {
  TAlignForm* w = win.isSplitPartner && win.splitMain ? win.splitMain : (&win);
  if (auto* pos = qobject_cast<QLabel*>(win.control("posLabel"))) {
    pos->setText(text);
    pos->repaint();
  }
  if (w != (&win))
    if (auto* pos = qobject_cast<QLabel*>(w->control("posLabel"))) pos->setText(text);
}

// Blocks in a loop until the pointer leaves the right edge or the bar reaches its end. Each step
// takes from pressCol what it adds to the scroll position, so the anchor keeps its document
// column: scroll 10 with pressCol 5 becomes 11 with 4, still 15.
void AutoScrollRight(TAlignForm& win) {
  if (!win.HorizontalBar) return;
  QWidget* client = win.body ? win.body : (&win);
  for (;;) {
    const int last = win.HorizontalBar->maximum();
    if (win.hpos() >= last) return;
    auto step = [&](int n) {
      win.HorizontalBar->setValue(win.hpos() + n);  // runs HorizontalBarChange
      win.pressCol -= n;
      win.pointer.scrollShift -= n;
    };
    step(1);
    // The loop does not return to the event loop, so a queued update would not be painted until
    // the scrolling ended; repaint draws at once.
    if (win.rowArea) win.rowArea->repaint();
    if (win.rulerArea) win.rulerArea->repaint();
    // No move events arrive while the loop runs, so the pointer is polled on each pass.
    const QPoint p = pointerIn(client);
    const int w = win.clientWidth();
    if (p.x() < w - 2) return;
    // Distance sets the speed: one column per pass near the edge, 6 when more than 20 pixels past
    // it, and 16 (1 + 5 + 10) when more than 30 past. The checks on the remaining range keep the
    // bar from clamping a step, which would move pressCol further than the view.
    if (p.x() > w + 20 && last - win.hpos() > 5) step(5);
    if (p.x() > w + 30 && last - win.hpos() > 10) step(10);
  }
}

// Mirror of AutoScrollRight: pressCol grows as the scroll position falls. The edge is the right
// side of the names column, and the same 20 and 30 pixel distances speed it up, as long as more
// than 5 or 10 columns remain.
void AutoScrollLeft(TAlignForm& w) {
  if (!w.HorizontalBar) return;
  QWidget* client = w.body ? w.body : &w;
  for (;;) {
    if (w.hpos() <= 0) return;
    auto step = [&](int n) {
      w.HorizontalBar->setValue(w.hpos() - n);
      w.pressCol += n;
      w.pointer.scrollShift += n;
    };
    step(1);
    if (w.rowArea) w.rowArea->repaint();
    if (w.rulerArea) w.rulerArea->repaint();
    const QPoint p = pointerIn(client);
    if (p.x() > w.namesWidth) return;
    if (p.x() < w.namesWidth - 20 && w.hpos() > 5) step(5);
    if (p.x() < w.namesWidth - 30 && w.hpos() > 10) step(10);
  }
}

// Turns the stored 1-based columns back into offsets from this pane's scroll position, e.g.
// selStart 21 at scroll 10 gives offset 10. That same scroll value goes along, so the other pane's
// own position does not matter. k must be a valid index in w.
void mirrorSelection(TAlignForm& w, int k) {
  TAlignForm* other = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
  if (!other || k >= other->doc.seqCount()) return;
  const auto& d = w.doc[k].data;
  const int hp = w.hpos();
  other->SetResidueSelection(k, d.selStart - hp - 1, d.selEnd - hp - 1, hp, false);
}

}  // namespace alignform

namespace {

void EndOneShotModes(TAlignForm& win);
void reverseButtonClick(TAlignForm& w, QObject* sender = nullptr);
void drawBand(TAlignForm& w, const QRect& r);
void AutoScrollDown(TAlignForm& w);
void AutoScrollUp(TAlignForm& w);
void seqBandRelease(TAlignForm& w, bool shift, bool ctrl);
void bandOneSequence(TAlignForm& w, int k, bool ctrl, bool severalRows, int bandLeft, int bandRight, bool shift);

// Ends the one-shot marker-flag and anchor modes in this window and its partner pane.
void EndOneShotModes(TAlignForm& win) {
  auto end = [](TAlignForm& w) {
    w.markerFlagMode = false;
    w.columnAnchorMode = false;
    w.setButtonDown("addRemoveFlagsButton", false);
    w.setButtonDown("anchorButton", false);
  };
  end(win);
  if (win.hasSplitPartner && win.splitPartnerPane) end(*win.splitPartnerPane);
  if (win.isSplitPartner && win.splitMain) end(*win.splitMain);
}

// A click in the partner pane is passed to the main pane, which flips itself and then calls the
// partner with the partner as sender. That sender value stops the call from bouncing back. Each
// pane flips its own flag instead of copying the other's, so they agree afterwards only if they
// agreed before.
void reverseButtonClick(TAlignForm& w, QObject* sender) {
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    reverseButtonClick(*w.splitMain, w.splitMain);
    return;
  }
  w.reverseButtons = !w.reverseButtons;
  w.setButtonDown("reverseButton", w.reverseButtons);
  w.setItemChecked("ReverseMouseButtonsforSequenceManipulation1", w.reverseButtons);
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) reverseButtonClick(*w.splitPartnerPane, w.splitPartnerPane);
}

// A white sequence colour is replaced by black for the outline.
void drawBand(TAlignForm& w, const QRect& r) {
  plat::WinColor pen = w.sequenceColor == 0xFFFFFF ? 0 : w.sequenceColor;
  alignform::showOutlines(w, {r}, pen);
}

// Scrolls one row per call, unlike the horizontal loops, so going further takes another move
// event. pressRow drops by one to keep the anchor on the same sequence.
void AutoScrollDown(TAlignForm& w) {
  if (!w.VerticalBar || w.vpos() >= w.VerticalBar->maximum()) return;
  w.VerticalBar->setValue(w.vpos() + 1);
  --w.pressRow;
}

void AutoScrollUp(TAlignForm& w) {
  if (!w.VerticalBar || w.vpos() <= 0) return;
  w.VerticalBar->setValue(w.vpos() - 1);
  ++w.pressRow;
}

// Turns the finished drag into a rectangle of rows and columns and applies it row by row through
// bandOneSequence. SeqMouseUp must have set curX, curY, curCol and curRow first.
void seqBandRelease(TAlignForm& w, bool shift, bool ctrl) {
  alignform::clearOutlines(w);
  // Shift extends and Ctrl removes or adds, so both need the existing selections; a plain release
  // starts afresh.
  if (!shift && !ctrl) w.ClearResidueSelection();
  const int hp = w.hpos(), vp = w.vpos();
  const int bandLeft = std::min(w.pointer.pressX, w.pointer.curX),
            bandRight = std::max(w.pointer.pressX, w.pointer.curX);
  if (w.pointer.curX < w.pointer.pressX) std::swap(w.pressCol, w.pointer.curCol);
  if (w.pointer.curY < w.pointer.pressY) std::swap(w.pressRow, w.pointer.curRow);
  // Columns and rows that a drag scrolled past stay within the document.
  const int lastColumn = std::max(1, w.doc.alignLength);
  // The limits correspond to document columns 1 to lastColumn: at scroll 40 with 100 columns,
  // pressCol may run from -40 to 59. Taking at least 1 for lastColumn keeps the lower limit from
  // passing the upper one in an empty alignment, as std::clamp requires.
  w.pressCol = std::clamp(w.pressCol, -hp, lastColumn - hp - 1);
  w.pointer.curCol = std::clamp(w.pointer.curCol, w.pressCol, std::max(w.pressCol, lastColumn - hp - 1));
  int first = std::max(0, vp + w.pressRow), last = vp + w.pointer.curRow;

  if (shift) {
    // With a cursor but no selection in its row, a one-column selection is planted beside the
    // cursor so that the band has something to grow from. For cursor column 10, a band ending to
    // the left plants column 10, any other plants column 11.
    if (w.editModeIndex == 1 && w.doc.cursorPlaced && w.doc.cursorSeq >= 0 && w.doc.cursorSeq < w.doc.seqCount() &&
        !w.doc[w.doc.cursorSeq].data.hasSelection) {
      const int col = hp + w.pointer.curCol < w.doc.cursorColumn ? w.doc.cursorColumn : w.doc.cursorColumn + 1;
      w.SetResidueSelection(w.doc.cursorSeq, col - hp - 1, col - hp - 1, hp, true);
      alignform::mirrorSelection(w, w.doc.cursorSeq);
    }
    // The band is grown in 1-based document columns and then converted back to scroll offsets; at
    // scroll 10, offset 4 is column 15.
    aledit::Band b{first, last, hp + w.pressCol + 1, hp + w.pointer.curCol + 1};
    b = aledit::growBandToSelections(w.doc, b);
    first = b.firstSeq;
    last = b.lastSeq;
    w.pressCol = b.firstCol - hp - 1;
    w.pointer.curCol = b.lastCol - hp - 1;
  }
  // Stays false when the band covers no sequence, which SeqMouseUp uses to decide whether to drop
  // the old selection.
  w.pointer.selectionMade = false;
  const bool several = last > first;
  for (int k = first; k <= last && k < w.doc.seqCount(); ++k) {
    // bandOneSequence does not place a cursor for bands of several rows, so it is set here once,
    // on the first row, in both panes.
    if (several && k == first && w.editModeIndex == 1) {
      w.PlaceCursor(k, hp + w.pressCol);
      if (TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr)
        o->PlaceCursor(k, hp + w.pressCol);
    }
    bandOneSequence(w, k, ctrl, several, bandLeft, bandRight, shift);
    w.pointer.selectionMade = true;
  }
}

// Handles one row of the band. A band over several rows only selects or removes; a single row in
// edit mode 1 may instead be a click that places the cursor. pressCol and curCol must already be
// ordered and clamped by seqBandRelease.
void bandOneSequence(TAlignForm& w, int k, bool ctrl, bool several, int bandLeft, int bandRight, bool shift) {
  const int hp = w.hpos();
  auto& d = w.doc[k].data;
  // With Ctrl, a band lying wholly inside the row's selection removes that whole selection, not
  // just the part covered: 8 to 10 inside 5 to 20 clears all of it, while 8 to 25 does not count
  // as removal. True tells the caller to skip select().
  auto ctrlRemoval = [&] {
    if (!(ctrl && d.hasSelection && hp + w.pressCol + 1 >= d.selStart && hp + w.pointer.curCol + 1 <= d.selEnd))
      return false;
    d.hasSelection = false;
    d.selStart = d.selEnd = d.selViewStart = d.selViewEnd = 0;
    w.RefreshRow(k);
    if (TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr)
      if (k < o->doc.seqCount()) {
        o->doc[k].data.hasSelection = false;
        o->RefreshRow(k);
      }
    return true;
  };
  auto select = [&] {
    w.SetResidueSelection(k, w.pressCol, w.pointer.curCol, hp, true);
    const int g = w.doc[k].groupIndex;
    const bool locked = g >= 0 && g < int(w.doc.groups.size()) && w.doc.groups[size_t(g)].lockAlignment;
    // In a group with locked alignment the other members get the same columns. The record-only
    // call does not paint, hence the full repaint after the loop.
    if (locked) {
      for (docs::seqStruct* m : w.doc.groups[size_t(g)].members)
        if (m != &w.doc[k]) TAlignForm::SetResidueSelectionForRecord(*m, w.pressCol, w.pointer.curCol, hp);
      w.RepaintSequences();
    }
    if (TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr) {
      if (k < o->doc.seqCount()) {
        o->SetResidueSelection(k, w.pressCol, w.pointer.curCol, hp, false);
        // The other pane has its own document, so its group index and member pointers are looked
        // up there; only the locked flag comes from this pane.
        const int og = o->doc[k].groupIndex;
        if (locked && og >= 0 && og < int(o->doc.groups.size()))
          for (docs::seqStruct* m : o->doc.groups[size_t(og)].members)
            if (m != &o->doc[k]) TAlignForm::SetResidueSelectionForRecord(*m, w.pressCol, w.pointer.curCol, hp);
        o->RepaintSequences();
      }
    }
  };
  // rulerStart takes the place of the usual +1: at scroll 10 with rulerStart 1, offsets 4 and 9
  // read "15 to 20".
  auto label = [&] {
    alignform::setPosLabel(w, QString::number(hp + w.pressCol + w.rulerStart) + " to " +
                                  QString::number(hp + w.pointer.curCol + w.rulerStart));
  };
  auto placeCursor = [&] {
    w.PlaceCursor(k, hp + w.pressCol);
    if (TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr)
      o->PlaceCursor(k, hp + w.pressCol);
  };
  if (several) {
    if (!ctrlRemoval()) select();
    label();
    return;
  }
  // In edit mode 1 a band narrower than half a cell counts as a click: with 12 pixel cells, up to
  // 5 pixels of movement.
  const bool click = w.editModeIndex == 1 && bandRight - bandLeft < std::max(1, w.cellWidth) / 2;
  if (click) {
    const int slot = k - w.vpos();
    // A row that is not on screen counts as having no text. The cursor may go one cell past the
    // text but no further: with 80 characters and 10 pixel cells, a click at 805 is accepted and
    // one at 815 is ignored.
    const int shown = slot >= 0 && slot < w.rowPairCount ? int(w.seqRows[size_t(slot)]->text.size()) : 0;
    if (shown >= bandRight / std::max(1, w.cellWidth)) {
      placeCursor();
      // By now seqBandRelease has grown the columns to the existing selection, so a Shift click
      // extends it up to the clicked cell.
      if (shift) {
        select();
        label();
      }
    }
    ctrlRemoval();
    w.RefreshRow(k);
    return;
  }
  if (w.editModeIndex == 1) placeCursor();
  if (!ctrlRemoval()) select();
  label();
}

}  // namespace

int alignform::MouseCommands::clientWidth() const {
  auto& w = alignform::formOf(this);
  return w.body ? w.body->width() : w.width();
}
int alignform::MouseCommands::clientHeight() const {
  auto& w = alignform::formOf(this);
  return w.body ? w.body->height() : w.height();
}

// A function-local static, so all windows share one set of hooks and a change through the
// reference affects every one of them.
TAlignForm::SelectHooks& alignform::MouseCommands::selectHooks() {
  static SelectHooks hooks;
  return hooks;
}

// The display hosts must exist before the handlers are attached, as rowArea and rulerArea are used
// without a check. Row and ruler positions are mapped to client coordinates, the frame that the
// dispatch and its handlers work in.
void alignform::MouseCommands::wireMouseCommands() {
  auto& w = alignform::formOf(this);
  w.ensureDisplayHosts();
  QWidget* client = w.body ? w.body : &w;
  w.rowArea->mouse = [&w = w, client](QMouseEvent* e, int kind) {
    const int msg = aledit::messageOf(e, kind);
    if (!msg) return;
    const QPoint p = w.rowArea->mapTo(client, e->position().toPoint());
    w.MouseDispatch(msg, aledit::keyState(e), p.x(), p.y());
  };
  w.rulerArea->mouse = [&w = w, client](QMouseEvent* e, int kind) {
    const int msg = aledit::messageOf(e, kind);
    if (!msg) return;
    const QPoint local = e->position().toPoint();
    const QPoint p = w.rulerArea->mapTo(client, local);
    // The window sees the message first; the ruler line's own handlers follow.
    if (!w.MouseDispatch(msg, aledit::keyState(e), p.x(), p.y())) return;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 0;
    // From the top of Label2 downwards, y is measured from that label: with its top at 14, a local
    // y of 20 becomes 6.
    const int y = w.Label2 && local.y() >= w.Label2->top ? local.y() - w.Label2->top : local.y();
    if (kind == 0 && button) w.tickLabelMouseDown(button, shift, local.x(), y);
    else if (kind == 1) w.tickLabelMouseMove(shift, local.x(), y);
    else if (kind == 2 && button) w.tickLabelMouseUp(button, shift, local.x(), y);
  };
  w.Names->forward = [&w = w](TNames::Message m, int k, QPoint p) {
    const int msg = TNames::windowMessage(m);
    if (!msg) return;
    w.MouseDispatch(msg, k, p.x(), p.y());
  };
  // Filtering the form itself is what lets a later change of parent be noticed.
  w.installEventFilter(new FrameWatch(&w));
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) sub->installEventFilter(w.findChild<FrameWatch*>());

  // The pointer readout beside the position label.
  if (!w.control("pos2Label") && w.SpeedBar) {
    auto* l = new QLabel(w.SpeedBar);
    l->setObjectName("pos2Label");
    w.controls_["pos2Label"] = l;
    if (auto* box = qobject_cast<QBoxLayout*>(w.SpeedBar->layout())) {
      QWidget* pos = w.control("posLabel");
      int at = pos ? box->indexOf(pos) : -1;
      // Goes right after the position label, or at the end of the bar when that label is not in
      // the layout.
      box->insertWidget(at >= 0 ? at + 1 : box->count(), l);
    }
  }

  if (QAction* a = w.item("ReverseMouseButtonsforSequenceManipulation1")) {
    a->setEnabled(true);
    // The action is passed as sender, which is never the form itself, so a click in a partner pane
    // is sent on to the main pane.
    plat::setHandler(a, [&w = w, a] { reverseButtonClick(w, a); });
  }
  if (QToolButton* b = w.button("reverseButton")) {
    b->setEnabled(true);
    QObject::connect(b, &QToolButton::clicked, &w, [&w = w, b] { plat::guard([&] { reverseButtonClick(w, b); }); });
  }
}

// ---- Dispatch ----------------------------------------------------------------------

bool alignform::MouseCommands::MouseDispatch(int message, int keys, int x, int y) {
  auto& w = alignform::formOf(this);
  x = aledit::signed16(x);
  y = aledit::signed16(y);
  // Records the handler's name and arguments just before the call, and costs next to nothing while
  // no trace function is set.
  auto trace = [&](const char* name, std::initializer_list<int> args) {
    if (!w.dispatchTrace) return;
    std::string s = name;
    for (int a : args) {
      s += ' ';
      s += std::to_string(a);
    }
    w.dispatchTrace(s);
  };
  bool defaultProcessing = true;
  const aledit::MouseRoute route = aledit::routeMouse(message, keys, w.reverseButtons, false);
  using H = aledit::MouseHandler;
  switch (route.handler) {
    case H::NamesMouseDown: trace("NamesMouseDown", {x, y, route.a}); NamesMouseDown(x, y, route.a); break;
    case H::SeqMouseDown: trace("SeqMouseDown", {x, y, route.a}); SeqMouseDown(x, y, route.a); break;
    case H::NamesRightClick: trace("NamesRightClick", {x, y}); NamesRightClick(x, y); break;
    case H::SeqRightClick: trace("SeqRightClick", {x, y, route.a}); w.SeqRightClick(x, y, route.a); break;
    case H::SeqMouseUp: trace("SeqMouseUp", {x, y, route.a, route.b}); SeqMouseUp(x, y, route.a, route.b); break;
    case H::NamesMouseUp:
      trace("NamesMouseUp", {x, y, route.a, route.b});
      NamesMouseUp(x, y, route.a, route.b);
      break;
    case H::NamesMouseMove: trace("NamesMouseMove", {x, y}); NamesMouseMove(x, y); break;
    case H::SeqMouseMove: trace("SeqMouseMove", {route.a, x, y}); SeqMouseMove(route.a, x, y); break;
    case H::NamesDblClick: trace("NamesDblClick", {x, y}); NamesDblClick(x, y); break;
    // A double click on the sequences runs no handler here; the route alone decides whether
    // default processing follows.
    case H::SeqDblClick:
    case H::None: break;
  }
  // Comes after the switch so that the release handler still runs with the mode flags as they were
  // during the press.
  if (route.leftRelease) EndOneShotModes(w);
  if (!route.defaultProcessing) defaultProcessing = false;
  switch (message) {
    case MsgCaptionDouble:
      // Rolled up to the caption, or back to the remembered height; never maximised.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) {
        // A frame at most 32 pixels high counts as rolled up even if not marked as shaded. A
        // remembered height of 32 or less is not applied, since the frame would look rolled up
        // again.
        if (sub->isShaded() || sub->height() <= 32) {
          sub->showNormal();
          if (w.rememberedHeight > 32) sub->resize(sub->width(), w.rememberedHeight);
        } else {
          sub->showShaded();
        }
      } else {
        // Without an MDI frame the form shrinks itself, which the layout's size constraint and the
        // minimum height would otherwise prevent.
        if (w.layout()) w.layout()->setSizeConstraint(QLayout::SetNoConstraint);
        w.setMinimumHeight(0);
        if (w.height() > 32) w.resize(w.width(), 32);
        else if (w.rememberedHeight > 0) w.resize(w.width(), w.rememberedHeight);
      }
      defaultProcessing = false;
      break;
    case MsgMoved:
      // Keeps the partner of a stacked split directly below this window at the same width: a
      // window at y 100 and 300 high puts it at y 400. Both must share a parent, because the
      // geometry is given in the parent's coordinates.
      if (w.hasSplitPartner && !w.splitSideBySide && w.splitPartnerPane) {
        QWidget* mine = qobject_cast<QMdiSubWindow*>(w.parentWidget()) ? w.parentWidget() : &w;
        QWidget* other = qobject_cast<QMdiSubWindow*>(w.splitPartnerPane->parentWidget())
                             ? w.splitPartnerPane->parentWidget()
                             : static_cast<QWidget*>(w.splitPartnerPane);
        if (other != mine && other->parentWidget() == mine->parentWidget())
          other->setGeometry(mine->x(), mine->y() + mine->height(), mine->width(), other->height());
      }
      break;
    default: break;
  }
  return defaultProcessing;
}

// ---- Residue selection -------------------------------------------------------------

void alignform::MouseCommands::SetResidueSelectionForRecord(docs::seqStruct& rec, int firstOffset, int lastOffset,
                                                            int scroll) {
  aledit::setResidueSelection(rec, firstOffset, lastOffset, scroll);
}

// The offsets count cells from the given scroll value, not necessarily this pane's current one.
// The record is always updated for a valid index; a row widget is touched only if the sequence is
// on screen. An index out of range is ignored.
void alignform::MouseCommands::SetResidueSelection(int index, int firstOffset, int lastOffset, int scroll,
                                                   bool showNow) {
  auto& w = alignform::formOf(this);
  if (index < 0 || index >= w.doc.seqCount()) return;
  aledit::setResidueSelection(w.doc[index], firstOffset, lastOffset, scroll);
  const int k = index - w.vpos();
  if (k >= 0 && k < w.rowPairCount && k < w.visibleRows)
    w.seqRows[size_t(k)]->SelectCells(firstOffset, lastOffset, scroll, showNow);
}

// The column is 1-based, as in readout; an index outside the document gives 0.
int alignform::MouseCommands::ColumnToTruePos(int index, int column) const {
  auto& w = alignform::formOf(this);
  if (index < 0 || index >= w.doc.seqCount()) return 0;
  return aledit::columnToTruePos(w.doc[index].data.residues.view(), column);
}

// ---- Press -------------------------------------------------------------------------

void alignform::MouseCommands::SeqMouseDown(int x, int y, bool ctrl) {
  // Notes where the drag began and chooses between a band, a slide and neither. Presses on the
  // names or above the rows are ignored.
  auto& w = alignform::formOf(this);
  pointer.scrollShift = 0;
  if (x < w.namesWidth || y < w.rowsTop()) return;
  if (QWidget* f = QApplication::focusWidget(); f && f != &w && w.isAncestorOf(f)) w.setFocus();
  pointer.pressX = x - w.namesWidth;
  pointer.pressY = y - w.rowsTop();
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  // The pixel values stay fixed for the whole drag, while pressCol and pressRow are shifted by
  // edge scrolling. With 12 pixel cells, pressX 75 gives column offset 6.
  pressCol = pointer.pressX / cw;
  pressRow = pointer.pressY / rh;
  pointer.band.rect = QRect(x, y, 0, 0);
  // These modes act on the release, so the press must not start a drag.
  if (markerFlagMode || columnAnchorMode) {
    bandSelecting = sliding = false;
    return;
  }
  const int index = w.vpos() + pressRow;
  const bool onSeq = index >= 0 && index < w.doc.seqCount();
  const bool featOnly = w.buttonDown("featOnlyButton");
  // With GandD down, a press within the sequence's length goes to SlidePress; past its end the
  // ordinary choice below applies.
  if (w.buttonDown("GandD") && onSeq && int(w.doc[index].data.residues.size()) >= w.hpos() + pressCol + 1 &&
      !featOnly) {
    alignform::SlidePress(w, index, x, y);
    return;
  }
  pointer.band.snapshotRect = QRect(w.namesWidth, 0, std::max(0, clientWidth() - w.namesWidth), clientHeight());
  if (w.doc.seqCount() > 0) {
    w.cellWidth = std::max(1, alignview::CellMetrics::of(w.seqFont).cellWidth);
    const auto& d = onSeq ? w.doc[index].data : docs::seqData{};
    // From this pane's scroll position: the other pane of a split may have scrolled last.
    const int hp0 = w.hpos();
    // Compares 1-based positions within the view: a selection of 21 to 30 at scroll 15 covers
    // positions 6 to 15.
    const bool inside =
        onSeq && d.hasSelection && pressCol + 1 >= d.selStart - hp0 && pressCol + 1 <= d.selEnd - hp0;
    if (!onSeq) {
      // A press below the last sequence still opens a band, which can be dragged up over rows.
      // With newSelection false, a plain release that covers nothing clears the selection.
      bandSelecting = true;
      sliding = false;
      pointer.newSelection = false;
    } else if (!inside) {
      bandSelecting = true;
      sliding = false;
      pointer.newSelection = true;
    } else if (ctrl) {
      // Ctrl inside a selection opens a band rather than a slide, so that the release can remove
      // the selection.
      bandSelecting = true;
      sliding = false;
    } else if (featOnly) {
      bandSelecting = sliding = false;
    } else {
      bandSelecting = false;
      sliding = true;
      // Saved before the slide moves anything, so undo returns to the alignment as it was at the
      // press.
      w.doc.saveUndo();
    }
  }
  // Edit mode 1 overrides the choice above: a drag always marks a band there, even when it starts
  // inside a selection.
  if (w.editModeIndex == 1) {
    bandSelecting = true;
    sliding = false;
  }
}

// ---- Edge scrolling ----------------------------------------------------------------

namespace {
// Asks the platform for the pointer's present position, since the scrolling loops have no fresh
// event to read it from.
QPoint pointerIn(QWidget* client) {
  const plat::ScreenPoint p = plat::services().pointer();
  return client->mapFromGlobal(QPoint(p.x, p.y));
}
}  // namespace

// ---- Move --------------------------------------------------------------------------

void alignform::MouseCommands::SeqMouseMove(bool shift, int x, int y) {
  auto& w = alignform::formOf(this);
  if (x < -50 || x > 10000) x = -50;
  if (bandSelecting) {
    const int width = clientWidth(), h = clientHeight();
    // Each edge scrolls on its own, so a corner scrolls both ways.
    if (x >= width - 8 && x < 20000 && w.HorizontalBar && w.hpos() < w.HorizontalBar->maximum()) {
      alignform::AutoScrollRight(w);
      if (w.rowArea) w.rowArea->repaint();
    }
    if (x <= w.namesWidth && w.hpos() > 0) {
      alignform::AutoScrollLeft(w);
      if (w.rowArea) w.rowArea->repaint();
    }
    if (y >= h - 8 && w.VerticalBar && w.vpos() < w.VerticalBar->maximum()) {
      AutoScrollDown(w);
      if (w.rowArea) w.rowArea->repaint();
    }
    if (y <= w.rowsTop() && w.vpos() > 0) AutoScrollUp(w);
    // The anchor edge is recomputed after scrolling and held at the border of the row area: with
    // names 100 wide, 10 pixel cells and pressCol -3, it would be at 70 and is drawn at 100.
    const int fixedX = std::max(w.namesWidth, w.namesWidth + pressCol * w.cellWidth);
    const int fixedY = std::max(w.rowsTop(), w.rowsTop() + pressRow * w.rowHeight);
    const int left = x < w.namesWidth + pointer.pressX ? x : fixedX,
              right = x < w.namesWidth + pointer.pressX ? fixedX : x;
    const int top = y < w.rowsTop() + pointer.pressY ? y : fixedY,
              bottom = y < w.rowsTop() + pointer.pressY ? fixedY : y;
    pointer.band.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    pointer.curX = x - w.namesWidth;
    pointer.curY = y - w.rowsTop();
    drawBand(w, pointer.band.rect);
    return;
  }
  if (sliding) {
    alignform::SlideMove(w, shift, x, y);
    return;
  }
  readout(x, y);
}

// Refreshes the label on every move, but rebuilds the tooltip and the annotation lookup only when
// the pointer enters another cell.
void alignform::MouseCommands::readout(int x, int y) {
  auto& w = alignform::formOf(this);
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  const int index = w.vpos() + (y - w.rowsTop()) / rh;
  // Division rounds toward zero, so a y just above the rows would count as the first row; the
  // separate test on y rules that out.
  const bool onSeq = y >= w.rowsTop() && index >= 0 && index < w.doc.seqCount();
  const bool featOnly = w.buttonDown("featOnlyButton");
  const int crunch = std::max(1, w.crunchFactor);
  const int offset = (x - w.namesWidth) / cw;
  int c;
  if (featOnly) {
    // In the feature view one cell stands for crunch columns, and the fraction within the cell
    // counts: 25 pixels into 10 pixel cells at scroll 3 with crunch 10 gives 25 + 30 + 1 = 56.
    c = int(std::trunc(double(x - w.namesWidth) / cw * crunch + double(w.hpos()) * crunch + 1));
    if (c == 0) c = 1;
  } else {
    c = w.hpos() + offset + 1;
  }
  std::string label, hint;
  if (onSeq) {
    const auto& rec = w.doc[index];
    label = std::to_string(index + 1) + ": " + rec.title.substr(0, 20) + " ";
    hint = std::to_string(index + 1) + ": " + rec.title + " ";
    std::string_view t = rec.data.residues.view();
    if (c >= 1 && int(t.size()) >= c && !isGap(t[size_t(c - 1)])) {
      // Past column 199999 a fixed text such as ">200001" (rulerStart 1) saves converting the
      // column. Otherwise the position is shifted by the ruler's start: position 12 with
      // rulerStart 5 reads 16.
      std::string n = c > 199999 ? ">" + std::to_string(200000 + w.rulerStart)
                                 : std::to_string(ColumnToTruePos(index, c) + w.rulerStart - 1);
      label += n;
      hint += n;
    }
  }
  if (y < w.rowsTop()) label += std::to_string(offset * crunch + (w.hpos() + w.rulerStart) * crunch);
  auto kindName = [&](int rc) -> const char* {
    return rc == 2 ? "Comment" : rc == 3 ? "Sequence Mask" : rc == 4 ? "RNA Structure Mask" : nullptr;
  };
  const char* kind = onSeq ? kindName(w.doc[index].data.residueClass) : nullptr;
  if (kind) label = kind;
  TAlignForm* main = w.isSplitPartner && w.splitMain ? w.splitMain : &w;
  if (auto* l = qobject_cast<QLabel*>(main->control("pos2Label"))) {
    l->setText(plat::fromDocText(label));
    l->repaint();
  }
  if (!onSeq || (c == pointer.lastReadCol && index == pointer.lastReadRow)) return;
  const int slot = index - w.vpos();
  if (slot < w.rowPairCount) {
    QAction* update = w.item("Updateannotationpositions1");
    // The menu item is hidden first and shown again only if exactly one annotation covers the
    // column, so its target is unambiguous.
    if (update) update->setVisible(false);
    int matched = 0;
    for (const auto& a : w.doc[index].annotations) {
      // An annotation may run backwards, with its start after its end, so the limits are sorted
      // before the test.
      const int lo = std::min(a.alignStart, a.alignEnd), hi = std::max(a.alignStart, a.alignEnd);
      if (c < lo || c > hi) continue;
      ++matched;
      hint += "\n" + a.name + "\n" + a.description + "\nstart: " + std::to_string(a.alignStart) +
              ", end: " + std::to_string(a.alignEnd) + "\ntrue start: " + std::to_string(a.trueStart) +
              ", true end: " + std::to_string(a.trueEnd) + "\nFeature type: " +
              (a.keyIndex >= 0 && a.keyIndex < TAlignForm::kFeatureKeys ? w.featureKeyNames[size_t(a.keyIndex)]
                                                                        : std::string());
    }
    if (update && matched == 1) update->setVisible(true);
    // For these row kinds the kind name replaces the whole hint, including the annotations
    // gathered above.
    if (kind) hint = kind;
    rowHint = hint;
    if (w.showPositionHint && w.rowArea) {
      const QString text = plat::fromDocText(hint);
      w.rowArea->setToolTip(text);
      // The new hint shows at once, without waiting for another move.
      if (w.rowArea->isVisible() && w.rowArea->underMouse())
        QToolTip::showText(QCursor::pos(), text, w.rowArea);
    }
  }
  pointer.lastReadCol = c;
  pointer.lastReadRow = index;
}

// ---- Release -----------------------------------------------------------------------

void alignform::MouseCommands::SeqMouseUp(int x, int y, bool shift, bool ctrl) {
  // Brings the release point into the row area, lets the band or the slide finish, then resets the
  // drag state. The flags must stay set until both have run, since they select which one does.
  auto& w = alignform::formOf(this);
  if (alignform::MarkerAnchorRelease(w, x, y)) return;
  if (x < w.namesWidth || x > 10000) x = w.namesWidth;
  if (y < w.rowsTop()) y = w.rowsTop();
  // A visible horizontal bar covers the bottom of the client area, so a release over it counts as
  // one just above it.
  const bool hBar = w.HorizontalBar && !w.HorizontalBar->isHidden();
  const int bottom = hBar ? clientHeight() - w.HorizontalBar->height() : clientHeight();
  if (y > bottom) y = bottom - 1;
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  pointer.curX = x - w.namesWidth;
  pointer.curY = y - w.rowsTop();
  pointer.curCol = pointer.curX / cw;
  pointer.curRow = pointer.curY / rh;
  if (bandSelecting) seqBandRelease(w, shift, ctrl);
  // A plain release that neither selected a row nor began as a new selection drops the old
  // selection and the cursor, e.g. a click below the last sequence.
  if (!pointer.selectionMade && !pointer.newSelection && !shift && !ctrl) {
    w.ClearResidueSelection();
    w.doc.cursorPlaced = false;
    if (auto* blink = w.findChild<QTimer*>("Timer1")) blink->stop();  // the cursor's blink
  }
  if (sliding) alignform::SlideRelease(w, x, y, shift, ctrl);
  bandSelecting = sliding = false;
  alignform::clearOutlines(w);
  if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->HorizontalBarChange(w.splitPartnerPane);
  else if (w.isSplitPartner && w.splitMain) w.splitMain->HorizontalBarChange(w.splitMain);
  pointer.scrollShift = 0;
}

