// Mouse handling of the contig window: the dispatch of the row area's and the names
// panel's messages, residue and title selection, the readout under the pointer, marker
// flags, slides, gap clicks and grab-and-drag. The decisions are the alignment window's
// (aledit); the edits go through the contig model, with one undo record per gesture.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contigedits.h"
#include "contigwin/contigshading.h"

#include "aligneditor/TNames.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/model/gapedit.h"
#include "aligneditor/model/mouseroute.h"
#include "aligneditor/model/reorder.h"
#include "aligneditor/model/selection.h"
#include "aligneditor/inputevents.h"
#include "aligneditor/outlinelayer.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Turns mouse events of the row area, the names panel and the ruler into selections, edits and
// repaints. Events enter through the callbacks set in wireEditing; those of the rows and names go
// through MouseDispatch, those of the ruler straight to the tickLabel methods. State kept in
// gesture, namesGesture and ruler joins press, move and release: the press picks the kind of
// gesture, moves draw outlines or, in grab-and-drag, already edit, and the release finishes it.
// View columns count from 0 at the left edge of the rows and selStart and selEnd from 1 in the
// sequence, with hpos() and vpos() linking screen and document.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Side of a flag's square label in pixels. SeqMouseUp subtracts half of it, 6, from the pointer
// position so that the flag is centred on the click.
constexpr int kFlagSize = 12;

}  // namespace

// ---- Wiring ------------------------------------------------------------------------------------

void TcontigAlignForm::cancelPendingTitleClick() { namesGesture.pendingClick = false; }

void TcontigAlignForm::wireEditing() {
  // Runs before rowArea, Names and rulerArea are used, since they are dereferenced below without a
  // null test.
  ensureDisplayHosts();
  wireKeys();
  wireEditMenu();
  rowArea->mouse = [this](QMouseEvent* e, int kind) {
    const int msg = aledit::messageOf(e, kind);
    if (!msg) return;
    // The row handlers subtract namesWidth and rowsTop themselves, so they need positions measured
    // from body and not from the row area.
    const QPoint p = rowArea->mapTo(body, e->position().toPoint());
    plat::guard([&] { MouseDispatch(msg, aledit::keyState(e), p.x(), p.y()); });
  };
  // Points from the names panel are passed on unmapped. The Names handlers count y from the
  // panel's own top edge, unlike the Seq handlers, which count from body.
  Names->forward = [this](TNames::Message m, int k, QPoint p) {
    const int msg = TNames::windowMessage(m);
    if (!msg) return;
    plat::guard([&] { MouseDispatch(msg, k, p.x(), p.y()); });
  };
  // The kinds 0, 1 and 2 are press, move and release. x stays relative to the ruler, which is why
  // the tickLabel methods do not subtract namesWidth.
  rulerArea->mouse = [this](QMouseEvent* e, int kind) {
    const int x = int(e->position().x());
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    plat::guard([&] {
      if (kind == 0) tickLabelMouseDown(x);
      else if (kind == 1) tickLabelMouseMove(x, shift);
      else if (kind == 2) tickLabelMouseUp(x, shift);
    });
  };
  // The label is entered in controls_ so that control() finds it, both in SeqMouseMove and here,
  // where a second call then creates no duplicate.
  if (!control("pos2Label") && SpeedBar) {
    auto* l = new QLabel(SpeedBar);
    l->setObjectName("pos2Label");
    controls_["pos2Label"] = l;
    if (auto* box = qobject_cast<QBoxLayout*>(SpeedBar->layout())) {
      // indexOf gives -1 when posLabel does not sit directly in this layout; the new label then
      // goes to the end.
      const int at = box->indexOf(posLabel);
      box->insertWidget(at >= 0 ? at + 1 : box->count(), l);
    }
  }
  // The mark is a child of body, so PlaceCursor can give its geometry in body coordinates. It
  // stays hidden until a cursor is placed.
  if (!cursorMark) {
    cursorMark = new QWidget(body);
    cursorMark->setObjectName("cursor");
    cursorMark->setAutoFillBackground(true);
    cursorMark->hide();
  }
  if (!Timer1) {
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The mark changes between shown and hidden every half second, which makes a full blink one
    // second. PlaceCursor starts the timer, not this method.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
      // While cursor.shown is false a tick leaves the mark alone, so a cursor that was removed
      // does not blink back into view.
      if (cursorMark && cursor.shown) cursorMark->setVisible(!cursorMark->isVisible());
    });
  }
}

// Routes one message to its handler and returns whether default processing should follow. The
// callbacks in wireEditing ignore that result.
bool TcontigAlignForm::MouseDispatch(int message, int keys, int x, int y) {
  x = aledit::signed16(x);
  y = aledit::signed16(y);
  const aledit::MouseRoute route = aledit::routeMouse(message, keys, modes.reversedButtons, true);
  using H = aledit::MouseHandler;
  // The flags a and b change meaning with the handler: a is ctrl for SeqMouseDown but shift for
  // SeqMouseMove, SeqMouseUp and SeqRightClick, and b is ctrl on the releases. Their order has to
  // agree with each handler's parameters.
  switch (route.handler) {
    case H::SeqMouseDown: SeqMouseDown(x, y, route.a); break;
    case H::SeqMouseMove: SeqMouseMove(route.a, x, y); break;
    case H::SeqMouseUp: SeqMouseUp(x, y, route.a, route.b); break;
    case H::SeqRightClick: SeqRightClick(x, y, route.a); break;
    case H::SeqDblClick: SeqDblClick(x, y); break;
    case H::NamesMouseDown: NamesMouseDown(x, y, route.a); break;
    case H::NamesMouseMove: NamesMouseMove(x, y); break;
    case H::NamesMouseUp: NamesMouseUp(x, y, route.a, route.b); break;
    case H::NamesRightClick: NamesRightClick(x, y); break;
    case H::NamesDblClick: NamesDblClick(x, y); break;
    case H::None: break;
  }
  // This has to follow the switch, because SeqMouseUp still reads markerFlagMode to decide whether
  // the release sets or removes a flag.
  if (route.leftRelease) {
    // One flag per press of the flag button.
    modes.markerFlagMode = false;
    if (QToolButton* b = button("addRemoveFlagsButton")) b->setChecked(false);
  }
  return route.defaultProcessing;
}

// ---- Selection primitives ------------------------------------------------------------------

void TcontigAlignForm::SetResidueSelection(int row, int first, int last, int scroll, bool invert) {
  // Rows outside the document are ignored, so callers may pass a row without checking it first.
  if (row < 0 || row >= doc.rowCount()) return;
  contig::seqData& d = doc.row(row).seqData;
  const int len = int(d.sequence.size());
  d.selScroll = d.selScrollCopy = scroll;
  // first and last are view columns from 0, while the stored ends are sequence columns from 1,
  // capped at the row's length. With scroll 100 and first 4, selStart is 105; in a row of 90
  // residues it becomes 90.
  d.selStart = std::min(scroll + first + 1, len);
  d.selEnd = std::min(scroll + last + 1, len);
  // The view columns are kept from 1 as well, but without the cap. SeqMouseDown compares a press
  // with the Copy pair to tell whether it falls inside the selection.
  d.selFirstColumn = d.selFirstColumnCopy = first + 1;
  d.selLastColumn = d.selLastColumnCopy = last + 1;
  d.hasSelection = true;
  (void)invert;  // the painter paints the selection with the row
  RefreshRow(row);
}

void TcontigAlignForm::PlaceCursor(int row, int column) {
  if (life.busy) return;
  const int vp = vpos();
  if (cursorMark) {
    if (row >= vp && row < vp + layout.visibleRows) {
      // The mark stands on the left edge of the cell. With hpos() 10, column 14, cells 9 wide and
      // a names panel of 100, it goes to x = 4 * 9 + 100 = 136.
      cursorMark->setGeometry((column - hpos()) * layout.cellWidth + layout.namesWidth,
                              layout.rowsTop + (row - vp) * layout.rowHeight, 2, layout.rowHeight);
      QPalette pal = cursorMark->palette();
      pal.setColor(QPalette::Window, plat::toQColor(view.sequenceColor));
      cursorMark->setPalette(pal);
      cursorMark->show();
      cursorMark->raise();
      cursor.shown = true;
      if (Timer1) Timer1->start();
      RefreshRow(row);
    } else {
      cursorMark->hide();
    }
  }
  // Row and column are stored even when the row is scrolled out of view and the mark is hidden.
  // The column counts from 0, so the label shows one more.
  cursor.row = row;
  cursor.col = column;
  posLabel->setText(QString::number(column + 1));
  posLabel->repaint();
}

// row has to be valid, as it is not checked here. readoutTexts tests it first and passes a column
// counted from 1.
int TcontigAlignForm::ColumnToTruePos(int row, int column) const {
  return aledit::columnToTruePos(doc.row(row).seqData.sequence.view(), column);
}

void TcontigAlignForm::SelectSequence(int row) {
  if (row < 0 || row >= doc.rowCount()) return;
  doc.row(row).titleSelected = true;
  if (life.busy) return;
  // k is the row's slot among the title labels on screen. The selected flag was set before this
  // point, so a row that is scrolled away or has no label is still selected, just not drawn now.
  const int k = row - vpos();
  if (k < 0 || k >= rowPairCount || k >= layout.visibleRows) return;
  TitleLabel* t = titleRows[size_t(k)];
  // A selected title swaps the two colours of a plain one: titleColor becomes the background and
  // namesColor the text. UnselectSequence swaps them back.
  t->color = view.titleColor;
  t->fontColor = view.namesColor;
  t->width = 800;
  t->Repaint();
}

void TcontigAlignForm::UnselectSequence(int row) {
  if (row < 0 || row >= doc.rowCount()) return;
  doc.row(row).titleSelected = false;
  if (life.busy) return;
  const int k = row - vpos();
  if (k < 0 || k >= rowPairCount || k >= layout.visibleRows) return;
  TitleLabel* t = titleRows[size_t(k)];
  t->color = view.namesColor;
  t->fontColor = view.titleColor;
  t->Repaint();
}

void TcontigAlignForm::UnselectAllSequences() {
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).titleSelected) UnselectSequence(i);
}

// Shift reverses whatever mode is set. With shiftDownMode off, a plain drag moves freely and a
// shift drag does not; with it on, the two change places.
bool TcontigAlignForm::freeMove(bool shift) const { return modes.shiftDownMode == shift; }

void TcontigAlignForm::refreshAfterEdit(int row) {
  // Strength and identity shading compare rows with one another, so an edit in one row can
  // recolour others. The cached shading is dropped first, and the single-row redraw is kept for
  // views without such shading.
  contigview::invalidateShading(paint);
  if (paint.strengthView || paint.strengthInverseView || paint.idSimShading)
    RepaintSequences();
  else
    RefreshRow(row);
}

// ---- Outlines ----------------------------------------------------------------------------------

namespace {
// Gives the one outline layer of body, created at first use and found again by its object name.
// Each call fits it to the present size of body and raises it, so that resizing or newly raised
// widgets do not leave the outlines cut off or covered.
OutlineLayer* outlines(QWidget* body) {
  auto* l = body->findChild<OutlineLayer*>("outlineLayer", Qt::FindDirectChildrenOnly);
  if (!l) {
    l = new OutlineLayer(body);
    l->setObjectName("outlineLayer");
  }
  if (l->geometry() != body->rect()) l->setGeometry(body->rect());
  l->show();
  l->raise();
  return l;
}
}  // namespace

// ---- Press ---------------------------------------------------------------------------------------

void TcontigAlignForm::SeqMouseDown(int x, int y, bool ctrl) {
  if (life.busy) return;
  gesture.scrollShift = 0;
  // Presses over the names or above the rows start no gesture here.
  if (x < layout.namesWidth || y < layout.rowsTop) return;
  // Focus leaves the control that holds it; keys then reach the window's key preview.
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f) && f != Edit1) f->clearFocus();
  if (Edit1 && Edit1->isVisible())
    Edit1->setFocus();
  else
    setFocus();
  gesture.source = 1;
  // The lower limit of 1 protects the divisions below from a cell width or row height of zero.
  const int cw = std::max(1, layout.cellWidth), rh = std::max(1, layout.rowHeight);
  gesture.pressX = x - layout.namesWidth;
  gesture.pressY = y - layout.rowsTop;
  lastPress = {gesture.pressX, gesture.pressY};
  // The result is a view column from 0: with cells 9 wide, a press 47 pixels into the rows gives
  // column 5.
  gesture.pressCol = gesture.pressX / cw;
  gesture.pressRow = gesture.pressY / rh;
  gesture.curX = gesture.pressX;
  gesture.curY = gesture.pressY;
  // In flag mode the press only clears the gesture; the flag is set or removed at the release.
  if (modes.markerFlagMode) {
    gesture.bandSelecting = gesture.sliding = false;
    return;
  }
  const int row = vpos() + gesture.pressRow;
  const bool onRow = row >= 0 && row < doc.rowCount();
  const int hp = hpos();
  // Grabbing needs a column inside the row. With hp 40 and a row of 50, view column 9 is the last
  // that can be grabbed; column 10 falls through to an ordinary selection.
  if (buttonDown("GandD") && onRow && int(doc.row(row).seqData.sequence.size()) >= hp + gesture.pressCol + 1) {
    // Grab-and-drag: the pressed column becomes the grabbed block; nothing is recorded yet.
    gesture.sliding = true;
    ClearResidueSelection();
    gesture.grabbedRow = row;
    SetResidueSelection(row, gesture.pressCol, gesture.pressCol, hp, true);
    const QString c = QString::number(hp + gesture.pressCol + 1);
    posLabel->setText(c + " to " + c);
    gesture.bandSelecting = false;
    // SeqDragMove takes the undo record at its first step, so a press without movement leaves
    // nothing to undo.
    gesture.dragUndoTaken = false;
    return;
  }
  layout.cellWidth = std::max(1, alignview::CellMetrics::of(view.seqFont).cellWidth);
  const contig::seqData empty;
  const contig::seqData& d = onRow ? doc.row(row).seqData : empty;
  const int viewCol = gesture.pressCol + 1;
  const bool inside = onRow && d.hasSelection && viewCol >= d.selFirstColumnCopy && viewCol <= d.selLastColumnCopy;
  gesture.newSelection = onRow && !inside;
  // A press outside the selection starts a band and one inside it starts a slide. With ctrl, a
  // press inside also starts a band, which lets the release take the selection away.
  gesture.bandSelecting = !inside || ctrl;
  gesture.sliding = inside && !ctrl;
  // In this mode a press draws a band even inside a selection, so blocks are not slid.
  if (modes.editMode == 1) {
    gesture.bandSelecting = true;
    gesture.sliding = false;
  }
}

// ---- Edge scrolling --------------------------------------------------------------------------------

void TcontigAlignForm::DragScrollRight() {
  // Scrolls within a single move event until the pointer leaves the edge zone or the bar reaches
  // its end.
  for (;;) {
    if (hpos() >= HorizontalBar->maximum()) return;
    auto step = [&](int n) {
      HorizontalBar->setValue(hpos() + n);
      // The content moves left by n columns, so the pressed column moves with it and the band
      // stays tied to the same residue. scrollShift adds up the same amount for slides, which work
      // from pressX.
      gesture.pressCol -= n;
      gesture.scrollShift -= n;
    };
    step(1);
    // Without a pointerPos source x is 0, which counts as away from the edge, so one column is
    // scrolled per call.
    const int x = pointerPos ? pointerPos().x() : 0;
    const int w = body->width();
    if (x < w - 2 || hpos() >= HorizontalBar->maximum()) return;
    // The further the pointer is outside, the faster it goes: more than 20 pixels past the edge
    // makes 1 + 5 = 6 columns a pass, more than 30 makes 16. The bigger steps are left out when
    // too few columns remain.
    if (x > w + 20 && hpos() < HorizontalBar->maximum() - 5) step(5);
    if (x > w + 30 && hpos() < HorizontalBar->maximum() - 10) step(10);
  }
}

void TcontigAlignForm::DragScrollLeft() {
  for (;;) {
    if (hpos() <= 0) return;
    auto step = [&](int n) {
      HorizontalBar->setValue(hpos() - n);
      gesture.pressCol += n;
      gesture.scrollShift += n;
    };
    step(1);
    // The fallback lies just inside the rows, so without a pointerPos source this too stops after
    // one column.
    const int x = pointerPos ? pointerPos().x() : layout.namesWidth + 1;
    if (x > layout.namesWidth || hpos() <= 0) return;
    if (x < layout.namesWidth - 20 && hpos() > 5) step(5);
    if (x < layout.namesWidth - 30 && hpos() > 10) step(10);
  }
}

void TcontigAlignForm::DragScrollDown() {
  if (vpos() >= VerticalBar->maximum()) return;
  VerticalBar->setValue(vpos() + 1);
  // One row is scrolled per move event. pressRow follows the content, so the band still starts at
  // the pressed row and may become negative once that row has left the view.
  --gesture.pressRow;
}

void TcontigAlignForm::DragScrollUp() {
  if (vpos() <= 0) return;
  VerticalBar->setValue(vpos() - 1);
  ++gesture.pressRow;
}

// ---- Move --------------------------------------------------------------------------------------------

void TcontigAlignForm::SeqMouseMove(bool shift, int x, int y) {
  if (life.busy) return;
  // Positions far out of range are treated as a pointer left of the rows, which keeps them from
  // producing huge bands or columns.
  if (x < -50 || x > 10000) x = -50;
  const int cw = std::max(1, layout.cellWidth), rh = std::max(1, layout.rowHeight);
  const int nw = layout.namesWidth, top = layout.rowsTop;
  const bool atLastColumn = hpos() >= HorizontalBar->maximum();
  if (gesture.bandSelecting) {
    // Scrolling comes before the band is worked out, because the scroll methods change pressCol
    // and pressRow, from which the fixed corner is taken.
    if (x >= summarySplitter->x() && x < 20000 && !atLastColumn) DragScrollRight();
    if (x <= nw && hpos() > 0) DragScrollLeft();
    if (y >= body->height() - 8 && vpos() < VerticalBar->maximum()) DragScrollDown();
    if (y <= top && vpos() > 0) DragScrollUp();
    // The fixed corner is the upper left of the pressed cell, held at the edge of the rows once
    // that cell has been scrolled out of view.
    const int fixedX = std::max(nw, nw + gesture.pressCol * cw);
    const int fixedY = std::max(top, top + gesture.pressRow * rh);
    const int pressAbsX = nw + gesture.pressX, pressAbsY = top + gesture.pressY;
    const QRect band(QPoint(std::min(x < pressAbsX ? x : fixedX, x < pressAbsX ? fixedX : x),
                            std::min(y < pressAbsY ? y : fixedY, y < pressAbsY ? fixedY : y)),
                     QPoint(std::max(x < pressAbsX ? x : fixedX, x < pressAbsX ? fixedX : x),
                            std::max(y < pressAbsY ? y : fixedY, y < pressAbsY ? fixedY : y)));
    gesture.curX = x - nw;
    gesture.curY = y - top;
    outlines(body)->setFrames({band}, plat::toQColor(view.sequenceColor == 0xFFFFFF ? 0 : view.sequenceColor));
    return;
  }
  if (gesture.sliding && !buttonDown("GandD")) {
    if (x >= body->width() - 2 && !atLastColumn)
      DragScrollRight();
    else if (x <= nw && hpos() > 0)
      DragScrollLeft();
    // Pointer travel plus the columns scrolled meanwhile. With cells 9 wide, a pointer 18 pixels
    // to the right and 3 columns scrolled right (scrollShift -3), the outline is moved 18 + 27 =
    // 45 pixels, or 5 columns.
    const int shiftPx = (x - nw) - gesture.pressX - gesture.scrollShift * cw;
    std::vector<QRect> frames;
    const int vp = vpos(), hp = hpos();
    for (int i = vp; i < doc.rowCount() && i < vp + layout.visibleRows; ++i) {
      const auto& d = doc.row(i).seqData;
      if (!d.hasSelection) continue;
      // Just the frames move during a slide. The rows stay as they are until the release, so
      // selStart and selEnd still give the block's old place.
      frames.emplace_back(nw + (d.selStart - hp - 1) * cw + shiftPx, top + (i - vp) * rh,
                          (d.selEnd - d.selStart + 1) * cw, rh);
    }
    gesture.curX = x - nw;
    outlines(body)->setFrames(frames, plat::toQColor(view.sequenceColor));
    return;
  }
  if (gesture.sliding) {
    if (x >= summarySplitter->x() && !atLastColumn)
      DragScrollRight();
    else if (x <= nw && hpos() > 0)
      DragScrollLeft();
    gesture.curCol = (std::max(x, nw) - nw) / cw;
    // Movement within one cell makes no edit; a step is taken when the pointer reaches another
    // column.
    if (gesture.curCol != gesture.pressCol) {
      SeqDragMove(gesture.grabbedRow, x, y, shift);
      // SeqDragMove may set curCol back to where the block really stopped. Taking it over here
      // measures the next step from the block and not from the pointer.
      gesture.pressCol = gesture.curCol;
      gesture.pressX = gesture.pressCol * cw;
    }
    return;
  }
  // The readout under the pointer.
  const int row = vpos() + floorDiv(y - top, rh);
  const bool above = y < top;
  const int c = hpos() + (x - nw) / cw + 1;
  auto* pos2 = qobject_cast<QLabel*>(control("pos2Label"));
  if (x < nw) return;
  // Above the rows there is no sequence to describe, but the column number is still shown.
  if (!above && (row < 0 || row >= doc.rowCount())) return;
  const auto [label, hint] = readoutTexts(above ? -1 : row, c, above);
  if (pos2) {
    pos2->setText(plat::fromDocText(label));
    pos2->repaint();
  }
  // The hint and the annotation are brought up to date when the pointer enters another cell, not
  // at each pixel of movement.
  if (!above && (row != gesture.lastReadRow || c != gesture.lastReadCol)) {
    if (view.showPositionHint) rowArea->setToolTip(plat::fromDocText(hint));
    ShowUpdateAnnotationItem(row, c);
    gesture.lastReadRow = row;
    gesture.lastReadCol = c;
  }
}

std::pair<std::string, std::string> TcontigAlignForm::readoutTexts(int row, int c, bool above) const {
  // c counts from 1. A position above the rows or outside the document gives the bare column
  // number and an empty hint.
  if (above || row < 0 || row >= doc.rowCount()) return {std::to_string(c), ""};
  const seqStruct& r = doc.row(row);
  const auto text = r.seqData.sequence.view();
  std::string s = "seq " + std::to_string(row + 1) + " (" + r.title.substr(0, 20) + ") pos ";
  // On a gap, or past the end of the row, no number follows "pos", since such a column has no
  // position of its own in the sequence.
  if (c >= 1 && c <= int(text.size()) && !contig::isGapChar(text[size_t(c) - 1]))
    s += c >= 200000 ? ">200001" : std::to_string(ColumnToTruePos(row, c));
  // The quality goes in front of the text, and kNoQuality is shown as a dash so that it is not
  // read as a score.
  if (r.isContigRow() && c >= 1 && c <= int(text.size())) {
    const unsigned char q = contig::qualityAt(r.columnQualities, size_t(c));
    s = (q == contig::kNoQuality ? std::string("Quality: -") : "Quality: " + std::to_string(q)) + ", " + s;
  }
  std::string hint = s;
  int matched = 0;
  for (const auto& f : r.annotations) {
    // A feature may run backwards, with alignStart greater than alignEnd. Sorting the two ends
    // first lets one from 90 to 40 still match column 55.
    const int lo = std::min(f.alignStart, f.alignEnd), hi = std::max(f.alignStart, f.alignEnd);
    if (c < lo || c > hi) continue;
    ++matched;
    // A key index outside the table leaves the type empty instead of reading past featureKeyNames.
    const std::string key =
        f.keyIndex >= 0 && f.keyIndex < kFeatureKeys ? featureKeyNames[size_t(f.keyIndex)] : std::string();
    hint += "\n" + f.name + "\n" + f.description + "\nstart: " + std::to_string(f.alignStart) +
            ", end: " + std::to_string(f.alignEnd) + "\ntrue start: " + std::to_string(f.trueStart) +
            ", true end: " + std::to_string(f.trueEnd) + "\nFeature type: " + key;
  }
  (void)matched;
  return {s, hint};
}

// ---- Release -------------------------------------------------------------------------------------

void TcontigAlignForm::SeqMouseUp(int x, int y, bool shift, bool ctrl) {
  if (life.busy) return;
  const int cw = std::max(1, layout.cellWidth), rh = std::max(1, layout.rowHeight);
  const int nw = layout.namesWidth, top = layout.rowsTop;
  if (modes.markerFlagMode) {
    gesture.bandSelecting = gesture.sliding = false;
    bool removed = false;
    for (size_t i = 0; i < markerFlags.size(); ++i) {
      const QRect g = markerFlags[i].picture->geometry();
      if (x >= g.left() && x <= g.left() + g.width() && y >= g.top() && y <= g.top() + g.height()) {
        // The label is deleted by hand because erasing the MarkerFlag does not do it. The loop
        // then ends, as the erase has moved the later flags down and one click removes one flag.
        delete markerFlags[i].picture;
        markerFlags.erase(markerFlags.begin() + std::ptrdiff_t(i));
        removed = true;
        break;
      }
    }
    if (removed) {
      // A flag's number is its place in the list plus one, so the flags after the removed one need
      // new tool tips.
      for (size_t i = 0; i < markerFlags.size(); ++i)
        markerFlags[i].picture->setToolTip("Positional marker #" + QString::number(i + 1));
    } else if (int(markerFlags.size()) < kMaxMarkerFlags) {
      MarkerFlag f;
      f.picture = new QLabel(body);
      f.picture->setObjectName("markerFlag");
      f.picture->setText(QStringLiteral("\u2691"));
      f.picture->setAlignment(Qt::AlignCenter);
      f.picture->setToolTip("Positional marker #" + QString::number(markerFlags.size() + 1));
      f.picture->setGeometry(x - kFlagSize / 2, y - kFlagSize / 2, kFlagSize, kFlagSize);
      // Column and row are stored as fractions of the document, not as pixels, so they do not
      // depend on the scroll position. With x 160, a names panel of 100, cells 9 wide and hpos()
      // 20, the column is 54 / 9 + 20 = 26.
      f.column = double(x - kFlagSize / 2 - nw) / cw + hpos();
      f.row = double(y - kFlagSize / 2 - top) / rh + vpos();
      f.aboveRows = y < top;
      f.picture->show();
      f.picture->raise();
      markerFlags.push_back(f);
    }
    return;
  }
  // A release outside the rows is pulled back to their edge, so the column and row below are not
  // negative.
  if (x < nw || x > 10000) x = nw;
  if (y < top) y = top;
  const int bottom = HorizontalBar->isHidden() ? body->height() : HorizontalBar->y();
  if (y > bottom) y = bottom - 1;
  gesture.curX = x - nw;
  gesture.curY = y - top;
  gesture.curCol = gesture.curX / cw;
  gesture.curRow = gesture.curY / rh;
  if (auto* l = body->findChild<OutlineLayer*>("outlineLayer")) l->setFrames({}, Qt::black);
  const int hp = hpos(), vp = vpos();

  if (gesture.bandSelecting) {
    // Without shift or ctrl the new band replaces the old selection; with either, the older
    // selections stay for the code below to extend or remove.
    if (!shift && !ctrl) ClearResidueSelection();
    int pressCol = gesture.pressCol, curCol = gesture.curCol, pressRow = gesture.pressRow, curRow = gesture.curRow;
    const int bandLeft = std::min(gesture.pressX, gesture.curX), bandRight = std::max(gesture.pressX, gesture.curX);
    // The local copies are put in order so that pressCol and pressRow are the left and upper ends,
    // whichever way the pointer was dragged. The values in gesture keep the real direction.
    if (gesture.curX < gesture.pressX) std::swap(pressCol, curCol);
    if (gesture.curY < gesture.pressY) std::swap(pressRow, curRow);
    const int lastColumn = std::max(1, doc.longestRow);
    // The limits are the first and last document columns seen from the present scroll position.
    // With 200 columns and hp 150, pressCol may run from -150 to 49.
    pressCol = std::clamp(pressCol, -hp, lastColumn - hp - 1);
    curCol = std::clamp(curCol, pressCol, std::max(pressCol, lastColumn - hp - 1));
    // A band wholly below the last row gives first greater than last, so the loop over the rows
    // does not run.
    int first = std::max(0, vp + pressRow), last = std::min(vp + curRow, doc.rowCount() - 1);
    if (shift) {
      if (modes.editMode == 1 && cursor.shown && cursor.row >= 0 && cursor.row < doc.rowCount() &&
          !doc.row(cursor.row).seqData.hasSelection) {
        // A one-column selection is set at the cursor as the start of the extension, and
        // growBandToSelections can then take it in. With the cursor at column 10, a click to its
        // left starts from residue 10, just before the cursor, and one to its right from residue
        // 11, just after it.
        const int col = hp + curCol < cursor.col ? cursor.col : cursor.col + 1;
        SetResidueSelection(cursor.row, col - hp - 1, col - hp - 1, hp, true);
      }
      // The band works in document columns from 1, the code around it in view columns from 0. That
      // is why hp + 1 is added here and taken off again below.
      aledit::Band b{first, last, hp + pressCol + 1, hp + curCol + 1};
      b = aledit::growBandToSelections(b, doc.rowCount(), [this](int i) {
        const auto& d = doc.row(i).seqData;
        return aledit::RowSelection{d.hasSelection, d.selStart, d.selEnd};
      });
      first = b.firstSeq;
      last = std::min(b.lastSeq, doc.rowCount() - 1);
      pressCol = b.firstCol - hp - 1;
      curCol = b.lastCol - hp - 1;
    }
    gesture.selectionMade = false;
    const bool several = last > first;
    auto label = [&] { posLabel->setText(QString::number(hp + pressCol + 1) + " to " + QString::number(hp + curCol + 1)); };
    for (int k = first; k <= last; ++k) {
      auto& d = doc.row(k).seqData;
      auto ctrlRemoval = [&] {
        // A ctrl band that lies wholly within a row's selection removes that entire selection, not
        // just the columns of the band. The true result tells the caller not to select the row
        // again.
        if (!(ctrl && d.hasSelection && hp + pressCol + 1 >= d.selStart && hp + curCol + 1 <= d.selEnd)) return false;
        d.hasSelection = false;
        RefreshRow(k);
        return true;
      };
      // With several rows the cursor goes to the top one, at the left end of the band.
      if (several && k == first && modes.editMode == 1) PlaceCursor(k, hp + pressCol);
      gesture.selectionMade = true;
      if (several) {
        if (!ctrlRemoval()) SetResidueSelection(k, pressCol, curCol, hp, true);
        label();
        continue;
      }
      // A drag shorter than half a cell counts as a click: with cells 9 wide, 9 / 2 is 4, so up to
      // 3 pixels.
      const bool click = modes.editMode == 1 && bandRight - bandLeft < cw / 2;
      if (click) {
        // The cursor may also stand directly after the last residue, but no further to the right.
        if (int(d.sequence.size()) >= hp + bandRight / cw) {
          PlaceCursor(k, hp + pressCol);
          if (shift) {
            SetResidueSelection(k, pressCol, curCol, hp, true);
            label();
          }
        }
        ctrlRemoval();
        RefreshRow(k);
        continue;
      }
      if (modes.editMode == 1) PlaceCursor(k, hp + pressCol);
      if (!ctrlRemoval()) SetResidueSelection(k, pressCol, curCol, hp, true);
      label();
    }
    // This applies when the band met no row and the press did not begin a new selection, as with a
    // click below the last row. It drops the cursor as well, and the timer is stopped so that the
    // mark stays hidden.
    if (!gesture.selectionMade && !gesture.newSelection && !shift && !ctrl) {
      ClearResidueSelection();
      cursor.shown = false;
      if (Timer1) Timer1->stop();
      if (cursorMark) cursorMark->hide();
    }
    jumpRow = std::max(0, last);
    jumpColumn = hp + curCol;
  } else if (gesture.sliding && buttonDown("GandD")) {
    const int r = gesture.grabbedRow;
    doc.updateAlignmentLength();
    // From the first column: the steps changed columns left of the last step's press
    // column (every step to the right inserts at the grabbed block's start).
    doc.UpdateConsensusRange(1, doc.longestRow);
    contigview::invalidateShading(paint);
    UpdateSummaryRows(r, r);
    jumpRow = std::max(0, r);
    jumpColumn = std::max(hp + gesture.curCol, hp + gesture.pressCol);
    RepaintSequences();
  } else if (gesture.sliding) {
    // A slide: every selected block moves at the release, in one record.
    const bool free = freeMove(shift);
    const int P = gesture.pressX + gesture.scrollShift * cw, C = gesture.curX;
    // Cells are subtracted, not pixels: with cells 9 wide, moving from pixel 8 to pixel 10 crosses
    // a cell edge and counts as one column. scrollShift turns the press into its place under the
    // present scroll position.
    const int d = C / cw - P / cw;
    std::vector<int> changed;
    contig::UndoRecord rec = contigedit::slideSelection(doc, d, free, hp + C / cw - 1, changed);
    // An empty record means that there is nothing to take back, so no Undo step is added.
    if (rec) doc.PushUndo(std::move(rec));
    for (int i : changed) {
      const auto& s = doc.row(i).seqData;
      // The slide has changed selStart and selEnd, so the view columns are set again from them.
      // SetResidueSelection adds hp + 1, which is why it is subtracted here.
      SetResidueSelection(i, s.selStart - hp - 1, s.selEnd - hp - 1, hp, true);
      posLabel->setText(QString::number(s.selStart) + " to " + QString::number(s.selEnd));
    }
    doc.modified = true;
    doc.updateAlignmentLength();
    doc.UpdateConsensusRange(1, doc.longestRow);
    contigview::invalidateShading(paint);
    for (int i : changed) UpdateSummaryRows(i, i);
    RepaintSequences();
  }
  gesture.bandSelecting = gesture.sliding = false;
  gesture.scrollShift = 0;
}

// ---- Grab-and-drag steps -------------------------------------------------------------------------

void TcontigAlignForm::SeqDragMove(int s, int x, int y, bool shift) {
  if (s < 0 || s >= doc.rowCount()) return;
  if (!gesture.dragUndoTaken) {
    // One record before the first step: one Undo puts the row back as before the drag.
    doc.PushUndo(doc.AddRowToUndo(nullptr, s, contig::ContigUndoRecord::RowState, -1, -1, -1, -1));
    gesture.dragUndoTaken = true;
  }
  const bool free = freeMove(shift);
  const int cw = std::max(1, layout.cellWidth);
  // A pointer over the names or above the rows counts as being at their edge, so curCol does not
  // become negative.
  x = std::max(x, layout.namesWidth);
  y = std::max(y, layout.rowsTop);
  gesture.curX = x - layout.namesWidth;
  gesture.curCol = gesture.curX / cw;
  const int hp = hpos();
  auto& d = doc.row(s).seqData;
  if (gesture.curCol > gesture.pressCol) {
    contigedit::moveRowRight(doc, s, gesture.curCol - gesture.pressCol, free, true);
  } else if (gesture.curCol < gesture.pressCol) {
    const int e = gesture.pressCol - gesture.curCol;
    contigedit::moveRowLeft(doc, s, aledit::allowanceFor(e, int(d.sequence.size()), hp + gesture.curCol - 1), free);
    // A move to the left may stop before it reaches the pointer. The column is therefore read back
    // from the selection, and SeqMouseMove uses it as the start of the next step.
    gesture.curCol = d.selStart - hp - 1;
  }
  SetResidueSelection(s, d.selStart - hp - 1, d.selEnd - hp - 1, hp, true);
  posLabel->setText(QString::number(d.selStart) + " to " + QString::number(d.selEnd));
  doc.row(s).changed = true;
  refreshAfterEdit(s);
  doc.modified = true;
  // The consensus is not recalculated at each step; SeqMouseUp does that once for the whole drag.
  doc.updateAlignmentLength();
}

// ---- Gap clicks and the base pop-up ------------------------------------------------------------------

void TcontigAlignForm::SeqRightClick(int x, int y, bool shift) {
  if (life.busy || y < layout.rowsTop || x < layout.namesWidth) return;
  const int cw = std::max(1, layout.cellWidth), rh = std::max(1, layout.rowHeight);
  const int r = vpos() + (y - layout.rowsTop) / rh;
  const double v = double(x - layout.namesWidth) / cw + hpos();
  // Rounds to the nearest edge between two cells. At v = 6.6 b is 7 and c is 8; at 6.4 b is 6 and
  // c is 7.
  const int b = int(std::trunc(v)) + (v - std::trunc(v) >= 0.5 ? 1 : 0);
  int c = b + 1;
  if (r >= doc.rowCount() || int(doc.row(r).seqData.sequence.size()) < c) return;
  const bool insertMode = modes.insertGapMode || modes.insertOthersMode;
  const bool deleteMode = modes.deleteGapMode || modes.deleteOthersMode;
  // With no gap mode on, the click opens the base menu, and the cell is kept in popRow and
  // popColumn because the choice is made after this method has returned.
  if (!insertMode && !deleteMode) {
    gesture.popRow = r;
    gesture.popColumn = c;
    if (QMenu* m = findChild<QMenu*>("basePopUp")) m->popup(rowArea->mapToGlobal(QPoint(x - layout.namesWidth, y - layout.rowsTop)));
    return;
  }
  std::vector<int> changed;
  contig::UndoRecord rec;
  bool one = false;
  if (insertMode) {
    // one limits the edit to the clicked row. Shift swaps the two modes: insertGapMode does so
    // without shift and insertOthersMode with it. The model functions take the opposite flag.
    one = (!shift && modes.insertGapMode) || (shift && modes.insertOthersMode);
    rec = contigedit::insertGap(doc, r, c, !one, changed);
  } else {
    // Deleting needs the cell under the pointer, not the nearest edge, so the column is worked out
    // again without rounding: v = 6.6 gives column 7 here, not 8.
    c = hpos() + (x - layout.namesWidth) / cw + 1;
    one = (!shift && modes.deleteGapMode) || (shift && modes.deleteOthersMode);
    rec = contigedit::deleteGap(doc, r, c, !one, changed);
  }
  doc.modified = true;
  if (rec) doc.PushUndo(std::move(rec));
  doc.updateAlignmentLength();
  // Starts at the clicked column, since the columns to its left lie before the gap.
  doc.UpdateConsensusRange(c, doc.longestRow);
  if (one)
    UpdateSummaryRows(r, r);
  else
    UpdateSummaryRows(0, doc.rowCount() - 1);
  contigview::invalidateShading(paint);
  RepaintSequences();
}

// ---- Names panel -------------------------------------------------------------------------------------

void TcontigAlignForm::NamesMouseDown(int, int y, bool extend) {
  if (life.busy) return;
  gesture.source = 2;
  namesGesture.pressY = namesGesture.lastY = y;
  const int row = floorDiv(y, std::max(1, layout.rowHeight)) + vpos();
  namesGesture.pressRow = row;
  // Mode 0 means that no gesture is running: the moves that follow are ignored and the release
  // changes nothing.
  if (row < 0 || row >= doc.rowCount()) {
    if (!extend) UnselectAllSequences();
    namesGesture.mode = 0;
    return;
  }
  // Mode 1 draws a band that selects titles, mode 2 carries the selected titles to another place.
  // A press on a selected title starts the second, unless extend is set.
  if (!doc.row(row).titleSelected || extend) {
    namesGesture.mode = 1;
    if (!extend) UnselectAllSequences();
  } else {
    namesGesture.mode = 2;
  }
}

void TcontigAlignForm::NamesMouseMove(int, int y) {
  if (life.busy || namesGesture.mode == 0) return;
  if (y > 65000 && vpos() > 4) {
    VerticalBar->setValue(vpos() - 5);
    namesGesture.pressY += 5 * layout.rowHeight;
  } else if (y > Names->height() && y < 65000 && vpos() < VerticalBar->maximum() - 4) {
    VerticalBar->setValue(vpos() + 5);
    // pressY moves with the content, so the band still begins at the same title: with rows 16
    // high, five scrolled rows take off 80 pixels.
    namesGesture.pressY -= 5 * layout.rowHeight;
  }
  namesGesture.lastY = y;
  // The outlines are drawn on a layer over body, while y and pressY count from the panel, so the
  // panel's origin has to be added.
  const QPoint origin = Names->mapTo(body, QPoint(0, 0));
  std::vector<QRect> frames;
  const int rh = layout.rowHeight;
  if (namesGesture.mode == 1) {
    frames.push_back(QRect(QPoint(origin.x(), origin.y() + std::min(namesGesture.pressY, y)),
                           QPoint(origin.x() + Names->width() - 1, origin.y() + std::max(namesGesture.pressY, y))));
  } else {
    const int vp = vpos();
    for (int i = vp; i < vp + layout.visibleRows && i < doc.rowCount(); ++i)
      if (doc.row(i).titleSelected)
        frames.push_back(QRect(origin.x(), origin.y() + (y - namesGesture.pressY) + (i - vp) * rh, Names->width(), rh));
  }
  outlines(body)->setFrames(frames, Qt::black);
}

void TcontigAlignForm::NamesMouseUp(int, int y, bool shift, bool ctrl) {
  if (life.busy) return;
  if (auto* l = body->findChild<OutlineLayer*>("outlineLayer")) l->setFrames({}, Qt::black);
  const int rh = std::max(1, layout.rowHeight);
  const int mode = namesGesture.mode;
  // The mode is cleared before the work begins, so the early returns below cannot leave a gesture
  // running.
  namesGesture.mode = 0;
  const int vp = vpos(), count = doc.rowCount();
  if (mode == 1) {
    int first = std::max(0, floorDiv(std::min(namesGesture.pressY, y), rh) + vp);
    int last = std::min(floorDiv(std::max(namesGesture.pressY, y), rh) + vp, count - 1);
    // Shift widens the band to take in the titles already selected, including those in between.
    // With title 2 selected and a band over 6 and 7, titles 2 to 7 end up selected.
    if (shift)
      for (int i = 0; i < count; ++i)
        if (doc.row(i).titleSelected) {
          first = std::min(first, i);
          last = std::max(last, i);
        }
    for (int i = first; i <= last; ++i) {
      if (ctrl && doc.row(i).titleSelected)
        UnselectSequence(i);
      else
        SelectSequence(i);
    }
    // A plain click on one title prepares for editing it. The time is kept so that the next click
    // on the title can be told from a quick second one.
    if (first == last && !shift && !ctrl) {
      namesGesture.lastClickTime = plat::services().millisecondsSinceEpoch();
      namesGesture.pendingClick = true;
    }
  } else if (mode == 2) {
    int delta = floorDiv(y, rh) - floorDiv(namesGesture.pressY, rh);
    const int64_t now = plat::services().millisecondsSinceEpoch();
    // Nothing has moved, so this was a click on a selected title. It opens the title editor if the
    // first click is still pending and more than a second old; a quicker one does nothing here.
    if (delta == 0) {
      if (namesGesture.pendingClick && now - namesGesture.lastClickTime > 1000 && modes.titleClickEdit)
        startTitleEdit(namesGesture.pressRow);
      return;
    }
    std::vector<bool> selected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) selected[size_t(i)] = doc.row(i).titleSelected;
    // order[k] is the old index of the row that belongs in place k afterwards.
    const std::vector<int> order = aledit::orderForMove(selected, delta);
    // The new order as single moves, each in the record: Undo takes them back in reverse.
    std::vector<int> at(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) at[size_t(i)] = i;  // at[k]: the old index now in place k
    contig::UndoRecord rec;
    for (int k = 0; k < count; ++k) {
      // Places before k are already settled, so p is not less than k. For the order 2, 0, 1 a
      // single move from 2 to 0 is enough, and the remaining places are then found correct.
      const int p = int(std::find(at.begin(), at.end(), order[size_t(k)]) - at.begin());
      if (p == k) continue;
      doc.moveRow(p, k);
      at.insert(at.begin() + k, at[size_t(p)]);
      // The insertion at k has pushed the old entry one place on, hence p + 1. at has to repeat
      // each moveRow exactly, or the later values of p would point at the wrong rows.
      at.erase(at.begin() + p + 1);
      rec = doc.AddRowToUndo(std::move(rec), -1, contig::ContigUndoRecord::RowMoves, -1, -1, p, k);
    }
    // A drag the block's edge stops moves nothing: nothing to undo or save.
    if (!rec) return;
    doc.PushUndo(std::move(rec));
    doc.modified = true;
    RepaintSequences();
    LayoutSummaryPanel();
  }
}

void TcontigAlignForm::NamesRightClick(int, int y) {
  // The reference row is chosen this way only while dotIdentity is on; otherwise a right click on
  // the names does nothing.
  if (life.busy || !dotIdentity) return;
  const int row = floorDiv(y, std::max(1, layout.rowHeight)) + vpos();
  if (row < 0 || row >= doc.rowCount()) return;
  paint.referenceRow = row;
  RepaintSequences();
}

// ---- Ruler drag ------------------------------------------------------------------------------------

void TcontigAlignForm::tickLabelMouseDown(int x) {
  if (life.busy) return;
  ruler.dragging = true;
  // selStart is a document column from 0, so scrolling during the drag does not change it.
  ruler.selStart = x / std::max(1, layout.cellWidth) + hpos();
}

void TcontigAlignForm::tickLabelMouseMove(int x, bool shift) {
  if (!ruler.dragging) return;
  if (x > body->width() - layout.namesWidth)
    AutoScrollRight();
  else if (x < 0)
    AutoScrollLeft();
  const int start = ruler.selStart;
  // Each move runs the release code, so the selection is visible during the drag. That code may
  // swap or widen selStart and ends the drag, so both values are put back afterwards.
  tickLabelMouseUp(x, shift);
  ruler.selStart = start;
  ruler.dragging = true;
}

void TcontigAlignForm::tickLabelMouseUp(int x, bool shift) {
  if (!ruler.dragging) return;
  ruler.dragging = false;
  const int hp = hpos();
  ruler.selEnd = std::min(x / std::max(1, layout.cellWidth) + hp, doc.longestRow);
  // A drag to the left gives the ends in reverse order, and the code below needs them ascending.
  if (ruler.selEnd < ruler.selStart) std::swap(ruler.selStart, ruler.selEnd);
  if (shift) {
    for (int i = 0; i < doc.rowCount(); ++i) {
      const auto& d = doc.row(i).seqData;
      if (!d.hasSelection) continue;
      // The rows store their ends from 1 and the ruler counts from 0, hence the subtraction. With
      // shift the range grows to cover the selections already present in the rows.
      ruler.selStart = std::min(ruler.selStart, d.selStart - 1);
      ruler.selEnd = std::max(ruler.selEnd, d.selEnd - 1);
    }
  } else {
    ClearResidueSelection();
  }
  // SetResidueSelection takes view columns and adds hp + 1 itself. With selStart 10 and hp 4 it
  // gets 6 and stores 11, the same column counted from 1. Shorter rows are capped there.
  for (int i = 0; i < doc.rowCount(); ++i) SetResidueSelection(i, ruler.selStart - hp, ruler.selEnd - hp, hp, true);
  posLabel->setText(QString::number(ruler.selStart + 1) + " to " + QString::number(ruler.selEnd + 1));
  if (modes.editMode == 1 && doc.rowCount() > 0) PlaceCursor(0, ruler.selStart);
}
