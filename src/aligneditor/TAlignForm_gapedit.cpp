// Gap editing with the mouse: gap clicks, the option buttons, column anchors and marker
// flags, slides and grab-and-drag. The edits themselves are document functions
// (model/gapedit.h); here the window reads its modes, takes the undo snapshot, asks for
// the edit and repaints what changed.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/markerpictures.h"

#include "aligneditor/model/annotations.h"
#include "aligneditor/model/gapedit.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPictureSize = 12;

const char* const kGapButtons[4] = {"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton"};
const char* const kGapItems[4] = {"Insertgapwithrightmouseclick1", "Deletegapwithrightmouseclick1",
                                  "Insertgapinallothersequenceswithrightmouseclick1",
                                  "Deletegapinallothersequenceswithrightmouseclick1"};

std::string anchorRefusal(int anchor, int column, bool insert) {
  return "You have an anchor at column " + std::to_string(anchor) + ".\nYou cannot " +
         (insert ? "insert at position " : "delete from position ") + std::to_string(column) + ".\n" +
         (insert ? "This would move residues across the anchor position.\n"
                 : "This could move residues across the anchor position.\n") +
         "Try grab and drag alignment or remove the anchor.";
}

}  // namespace

// ---- Shared steps ---------------------------------------------------------------------

TAlignForm* TAlignForm::gapPartner() const {
  if (hasSplitPartner && splitPartnerPane) return splitPartnerPane;
  if (isSplitPartner && splitMain) return splitMain;
  return nullptr;
}

bool TAlignForm::ignoringAnchors() const { return buttonDown("ignoreAnchors"); }

bool TAlignForm::columnShadingOn() const { return strengthShading || strengthInverseShading || idSimShading; }

void TAlignForm::gapBeep() { QApplication::beep(); }

// The panes of a split share the document, features included: the other pane repaints.
void TAlignForm::MirrorFeaturesToPartner(int index) {
  if (TAlignForm* o = gapPartner(); o && index >= 0 && index < doc.seqCount()) o->RefreshRow(index);
}

void TAlignForm::mirrorRowsToPartner(const std::vector<int>& rows, bool selections) {
  TAlignForm* o = gapPartner();
  if (!o || rows.empty()) return;
  o->ResiduesChanged();
  o->RepaintSequences();
}

void TAlignForm::afterTextEdit(const aledit::Changed& ch, bool repaintAll) {
  ResiduesChanged();
  // The document stays marked even when no undo snapshot could be taken.
  doc.modified = true;
  int longest = 0;
  for (int i = 0; i < doc.seqCount(); ++i) longest = std::max(longest, int(doc[i].data.residues.size()));
  if (longest > doc.alignLength && HorizontalBar && !HorizontalBar->isHidden() && !hasSplitPartner &&
      !isSplitPartner && !buttonDown("featOnlyButton")) {
    // A longer alignment that already scrolls only lengthens the bar's range: a drag step
    // does not lay the window out again.
    doc.alignLength = longest;
    const QSignalBlocker quiet(HorizontalBar);
    HorizontalBar->setMaximum(longest - visibleColumns);
  } else if (longest != doc.alignLength) {
    UpdateAlignmentLength();
  }
  if (repaintAll || columnShadingOn())
    RepaintSequences();
  else
    for (int i : ch.rows) RefreshRow(i);
  mirrorRowsToPartner(ch.rows, false);
}

// ---- Gap clicks -----------------------------------------------------------------------

void TAlignForm::SeqRightClick(int x, int y, bool shift) {
  if (y < rowsTop() || x < namesWidth) return;
  const int cw = std::max(1, cellWidth), rh = std::max(1, rowHeight);
  const int s = vpos() + (y - rowsTop()) / rh;
  // The column right of the cell border nearest the pointer: a new gap becomes that column.
  const double v = double(x - namesWidth) / cw + hpos();
  int c = int(std::trunc(v)) + (v - std::trunc(v) < 0.5 ? 1 : 2);
  if (s < 0 || s >= doc.seqCount() || int(doc[s].data.residues.size()) < c) return;
  const bool featOnly = buttonDown("featOnlyButton");

  if ((insertGapMode || insertOthersMode) && !featOnly) {
    if (!ignoringAnchors())
      if (int a = aledit::anchorAtOrAfter(doc, c)) {
        gapBeep();
        plat::showMessage(anchorRefusal(a, c, true));
        return;
      }
    const bool self = (insertGapMode && !shift) || (insertOthersMode && shift);
    doc.saveUndo();
    const aledit::Changed ch = self ? aledit::insertGap(doc, s, c) : aledit::insertGapInOthers(doc, s, c);
    afterTextEdit(ch, false);
    return;
  }
  if ((deleteGapMode || deleteOthersMode) && !featOnly) {
    c = (x - namesWidth) / cw + hpos() + 1;  // the cell under the pointer
    if (!ignoringAnchors())
      if (int a = aledit::anchorAtOrAfter(doc, c)) {
        gapBeep();
        plat::showMessage(anchorRefusal(a, c, false));
        return;
      }
    const bool self = (deleteGapMode && !shift) || (deleteOthersMode && shift);
    doc.saveUndo();
    const aledit::Changed ch = self ? aledit::deleteGap(doc, s, c) : aledit::deleteGapInOthers(doc, s, c);
    afterTextEdit(ch, !self);
    return;
  }
  if (auto* popup = findChild<QMenu*>("basePopUp")) popup->popup(QCursor::pos());
  popupCol = c;
  popupSeq = s;
}

// ---- Option buttons -------------------------------------------------------------------

bool TAlignForm::optionHandlerStarts(void (TAlignForm::*handler)(QObject*), QObject* sender) {
  if (initializing) return false;
  if (isSplitPartner && splitMain && sender != this) {
    (splitMain->*handler)(splitMain);
    return false;
  }
  return true;
}

void TAlignForm::optionHandlerEnds(void (TAlignForm::*handler)(QObject*)) {
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) (splitPartnerPane->*handler)(splitPartnerPane);
}

void TAlignForm::toggleGapMode(int which) {
  bool* modes[4] = {&insertGapMode, &deleteGapMode, &insertOthersMode, &deleteOthersMode};
  const bool on = !*modes[which];
  for (int k = 0; k < 4; ++k) {
    if (k == which)
      *modes[k] = on;
    else if (on)
      *modes[k] = false;
    setButtonDown(kGapButtons[k], *modes[k]);
    setItemChecked(kGapItems[k], *modes[k]);
  }
}

void TAlignForm::insertButtonClick(QObject* sender) {
  if (!optionHandlerStarts(&TAlignForm::insertButtonClick, sender)) return;
  toggleGapMode(0);
  optionHandlerEnds(&TAlignForm::insertButtonClick);
}

void TAlignForm::deleteButtonClick(QObject* sender) {
  if (!optionHandlerStarts(&TAlignForm::deleteButtonClick, sender)) return;
  toggleGapMode(1);
  optionHandlerEnds(&TAlignForm::deleteButtonClick);
}

void TAlignForm::insertOtherButtonClick(QObject* sender) {
  if (!optionHandlerStarts(&TAlignForm::insertOtherButtonClick, sender)) return;
  toggleGapMode(2);
  optionHandlerEnds(&TAlignForm::insertOtherButtonClick);
}

void TAlignForm::deleteOtherButtonClick(QObject* sender) {
  if (!optionHandlerStarts(&TAlignForm::deleteOtherButtonClick, sender)) return;
  toggleGapMode(3);
  optionHandlerEnds(&TAlignForm::deleteOtherButtonClick);
}

void TAlignForm::setLockedBlock(bool on) {
  lockedBlockMove = on;
  setButtonDown("shiftDownButton", on);
  setButtonDown("shiftUpButton", !on);
  setItemChecked("Movedownstreamsequenceasalockedblock1", on);
  setItemChecked("Slideselectedresiduesfreely1", !on);
}

void TAlignForm::shiftUpButtonClick(QObject* sender) {
  if (!optionHandlerStarts(&TAlignForm::shiftUpButtonClick, sender)) {
    setButtonDown("shiftUpButton", !lockedBlockMove);  // a click never raises the button
    return;
  }
  setLockedBlock(false);
  optionHandlerEnds(&TAlignForm::shiftUpButtonClick);
}

void TAlignForm::shiftDownButtonClick(QObject* sender) {
  if (!optionHandlerStarts(&TAlignForm::shiftDownButtonClick, sender)) {
    setButtonDown("shiftDownButton", lockedBlockMove);
    return;
  }
  setLockedBlock(true);
  optionHandlerEnds(&TAlignForm::shiftDownButtonClick);
}

void TAlignForm::ignoreAnchorsClick(QObject* sender) {
  // The button keeps its own down state in each pane.
  if (!optionHandlerStarts(&TAlignForm::ignoreAnchorsClick, sender)) return;
  optionHandlerEnds(&TAlignForm::ignoreAnchorsClick);
}

void TAlignForm::GandDClick(QObject* sender) {
  if (initializing) return;
  grabDrag = !grabDrag;
  setButtonDown("GandD", grabDrag);
  if (editMode) {
    const QSignalBlocker quiet(editMode);
    editMode->setCurrentIndex(grabDrag ? 2 : 0);
  }
  editModeIndex = grabDrag ? 2 : 0;
  if (grabDrag) {
    // Grab & Drag has no caret: it goes from the screen and no longer counts as placed.
    if (Timer1) Timer1->stop();
    if (cursor) cursor->hide();
    doc.cursorPlaced = false;
    setFocus();
  }
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->GandDClick(splitPartnerPane);
}

void TAlignForm::addRemoveFlagsButtonClick(QObject* sender) {
  markerFlagMode = !markerFlagMode;
  setButtonDown("addRemoveFlagsButton", markerFlagMode);
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->markerFlagMode = markerFlagMode;
}

void TAlignForm::anchorButtonClick(QObject* sender) {
  columnAnchorMode = !columnAnchorMode;
  setButtonDown("anchorButton", columnAnchorMode);
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->columnAnchorMode = columnAnchorMode;
}

void TAlignForm::wireGapEditCommands() {
  // The two one-shot buttons stand after the gap buttons.
  if (Panel3 && !button("addRemoveFlagsButton")) {
    auto* row = qobject_cast<QHBoxLayout*>(Panel3->layout());
    struct Btn { const char* name; const char* text; const char* hint; };
    const Btn extra[] = {{"addRemoveFlagsButton", "Flag", "Add / Remove a marker flag"},
                         {"anchorButton", "Anch", "Add / Remove a column anchor"}};
    int at = row ? row->indexOf(button("ignoreAnchors")) + 1 : -1;
    for (const Btn& b : extra) {
      auto* t = new QToolButton(Panel3);
      t->setObjectName(b.name);
      t->setText(b.text);
      t->setToolTip(b.hint);
      t->setCheckable(true);
      controls_[b.name] = t;
      if (row) row->insertWidget(at++, t);
    }
  }
  struct Command {
    const char* button;
    const char* item;
    void (TAlignForm::*handler)(QObject*);
  };
  static const Command commands[] = {
      {"insertButton", kGapItems[0], &TAlignForm::insertButtonClick},
      {"deleteButton", kGapItems[1], &TAlignForm::deleteButtonClick},
      {"insertOtherButton", kGapItems[2], &TAlignForm::insertOtherButtonClick},
      {"deleteOtherButton", kGapItems[3], &TAlignForm::deleteOtherButtonClick},
      {"shiftUpButton", "Slideselectedresiduesfreely1", &TAlignForm::shiftUpButtonClick},
      {"shiftDownButton", "Movedownstreamsequenceasalockedblock1", &TAlignForm::shiftDownButtonClick},
      {"ignoreAnchors", nullptr, &TAlignForm::ignoreAnchorsClick},
      {"GandD", nullptr, &TAlignForm::GandDClick},
      {"addRemoveFlagsButton", nullptr, &TAlignForm::addRemoveFlagsButtonClick},
      {"anchorButton", nullptr, &TAlignForm::anchorButtonClick},
  };
  for (const Command& c : commands) {
    if (QToolButton* b = button(c.button)) {
      b->setEnabled(true);
      connect(b, &QToolButton::clicked, this, [this, h = c.handler] { plat::guard([this, h] { (this->*h)(nullptr); }); });
    }
    if (c.item)
      if (QAction* a = item(c.item)) plat::setHandler(a, [this, h = c.handler] { (this->*h)(nullptr); });
  }
}

// ---- Marker flags and column anchors --------------------------------------------------

QRect TAlignForm::markerFlagRect(const docs::Marker& m) const {
  const int cw = std::max(1, cellWidth), rh = std::max(1, rowHeight);
  const int left = int(std::trunc(cw * m.column - hpos() * cw + namesWidth));
  const int top = int(std::trunc(rh * m.row - vpos() * rh + rowsTop()));
  if (m.inRuler)
    if (const auto kept = markerpics::rulerFlagTop(body ? body : this, m))
      return QRect(left, *kept, kPictureSize, kPictureSize);
  return QRect(left, top, kPictureSize, kPictureSize);
}

int TAlignForm::anchorPictureLeft(const docs::Anchor& a) const {
  const int cw = std::max(1, cellWidth);
  return namesWidth + (a.placementColumn - 1 - hpos()) * cw + cw / 2 - kPictureSize / 2 + 1;
}

bool TAlignForm::MarkerAnchorRelease(int x, int y) {
  if (!markerFlagMode && !columnAnchorMode) return false;
  TAlignForm* other = gapPartner();
  const int cw = std::max(1, cellWidth), rh = std::max(1, rowHeight);
  if (markerFlagMode) {
    bool removed = false;
    for (size_t i = 0; i < doc.markers.size(); ++i) {
      const QRect r = markerFlagRect(doc.markers[i]);
      if (x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height()) {
        doc.markers.erase(doc.markers.begin() + std::ptrdiff_t(i));
        removed = true;
        break;
      }
    }
    if (!removed) {
      docs::Marker m;
      const int left = x - kPictureSize / 2, top = y - kPictureSize / 2;
      m.hint = "Positional marker #" + std::to_string(doc.markers.size() + 1);
      m.column = double(left - namesWidth) / cw + hpos();
      m.inRuler = y < rowsTop();
      // Counted in rows of the document, also on the ruler, where the picture keeps its
      // place whatever the rows' scroll.
      m.row = double(top - rowsTop()) / rh + vpos();
      doc.markers.push_back(m);
    }
  } else {
    bool removed = false;
    for (size_t i = 0; i < doc.anchors.size(); ++i) {
      const int left = anchorPictureLeft(doc.anchors[i]);
      if (x >= left && x <= left + kPictureSize) {
        doc.anchors.erase(doc.anchors.begin() + std::ptrdiff_t(i));
        removed = true;
        break;
      }
    }
    // Left of the rows there is no column to anchor.
    if (!removed && x >= namesWidth) {
      docs::Anchor a;
      const int c = (x - namesWidth) / cw;
      a.hint = "Column Anchor #" + std::to_string(doc.anchors.size() + 1);
      a.anchoredColumn = hpos() + c + 1;
      a.placementColumn = a.anchoredColumn;  // the picture stands over the column it holds
      doc.anchors.push_back(a);
    }
  }
  placeMarkers();
  if (other) other->placeMarkers();  // the flags and anchors are the shared document's
  bandSelecting = sliding = false;
  return true;
}

// ---- Slides ---------------------------------------------------------------------------

bool TAlignForm::freeMove(bool shift) const { return lockedBlockMove == shift; }

void TAlignForm::SlideMove(bool shift, int x, int y) {
  const int cw = std::max(1, cellWidth);
  const bool atLastColumn = !HorizontalBar || hpos() >= HorizontalBar->maximum();
  if (!grabDrag) {
    if (x >= clientWidth() - 2 && !atLastColumn)
      AutoScrollRight();
    else if (x <= namesWidth && hpos() > 0)
      AutoScrollLeft();
    // One outline per visible selected block, moved with the pointer; columns scrolled
    // since the press count too.
    const int shiftPx = (x - namesWidth) - pressX - scrollShift * cw;
    std::vector<QRect> frames;
    const int vp = vpos(), hp = hpos();
    for (int i = vp; i < doc.seqCount() && i < vp + visibleRows; ++i) {
      const auto& d = doc[i].data;
      if (!d.hasSelection) continue;
      const int left = namesWidth + (d.selStart - hp - 1) * cw + shiftPx;
      frames.emplace_back(left, rowsTop() + (i - vp) * rowHeight, (d.selEnd - d.selStart + 1) * cw, rowHeight);
    }
    showOutlines(frames, sequenceColor);
    return;
  }
  const int barWidth = VerticalBar ? VerticalBar->width() : 0;
  if (x >= clientWidth() - barWidth && !atLastColumn)
    AutoScrollRight();
  else if (x <= namesWidth && hpos() > 0)
    AutoScrollLeft();
  curCol = (std::max(x, namesWidth) - namesWidth) / cw;
  if (curCol > pressCol || (curCol < pressCol && !buttonDown("featOnlyButton"))) {
    if (grabbedSeq >= 0 && grabbedSeq < doc.seqCount() && !doc[grabbedSeq].gapsLocked) SeqDragMove(grabbedSeq, x, y, shift);
    pressCol = curCol;
    pressX = pressCol * cw;
  }
}

void TAlignForm::SlideRelease(int x, int y, bool shift, bool ctrl) {
  if (grabDrag) return;  // a drag changed the rows step by step
  const int cw = std::max(1, cellWidth);
  const bool locked = !freeMove(shift);
  clearOutlines();
  pressX += scrollShift * cw;
  const int d = curX / cw - pressX / cw;
  if (d != 0 && !doc.anchors.empty() && !ignoringAnchors()) {
    const aledit::SlideRefusal r = aledit::checkSlide(doc, d, locked);
    if (r.kind != aledit::SlideRefusal::None) {
      std::string text;
      const auto& rec = doc[r.row];
      const std::string who = "In sequence #" + std::to_string(r.row + 1) + " (" + rec.title + "):\n";
      const int asked = std::abs(d);
      if (r.kind == aledit::SlideRefusal::SpansAnchor) {
        text = "Oops!  Your selection spans over a column anchor.\nEither select a different region or press the "
               "\"ignore anchors\" toggle";
      } else if (r.kind == aledit::SlideRefusal::LockedBlockAnchor) {
        text = "This manipulation could move sequence across the next anchor to the right.\nPlease either take the "
               "editor out of \"locked block\" mode\nor depress the \"ignore anchors\" toggle button.";
      } else if (d > 0) {
        text = "You have an anchor at position " + std::to_string(r.anchor) + ".\n" + who + "There are " +
               std::to_string(r.gaps) + " unlocked gaps between positions " + std::to_string(r.edge) + " and " +
               std::to_string(r.anchor) + "\n(The end of the selection and the right column anchor point.)\n" +
               "You are trying to slide the segment " + std::to_string(asked) + " places.\n" +
               "This manipulation would move " + std::to_string(asked - r.gaps) +
               " residues across the next anchor point to the right.\nYou may either remove the anchor to the "
               "right\nor depress the \"ignore anchors\" toggle button.";
      } else {
        text = "You have an anchor at position " + std::to_string(r.anchor) + ".\n" + who + "There are " +
               std::to_string(r.gaps) + " unlocked gaps between positions " + std::to_string(r.edge) + " and " +
               std::to_string(r.anchor) + "\n(The start of the selection and the left column anchor point.)\n" +
               "You are trying to slide the segment " + std::to_string(asked) + " places.\n" +
               "This manipulation would move " + std::to_string(asked - r.gaps) +
               " residues across the next anchor point to the left.\nYou may either remove the anchor to the "
               "left\nor depress the \"ignore anchors\" toggle button.";
      }
      gapBeep();
      plat::showMessage(text);
      bandSelecting = sliding = false;
      scrollShift = 0;
      return;
    }
  }
  const aledit::Changed ch = aledit::slideSelection(doc, d, locked, hpos() + curCol - 1);
  // Every moved block shows at its new place, in both panes.
  std::vector<int> moved;
  int shownFirst = 0, shownLast = 0;
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& rec = doc[i];
    if (!rec.data.hasSelection) continue;
    ShiftSelectionToScroll(i, hpos());
    if (ch.has(i)) {
      rec.changed = true;
      moved.push_back(i);
    }
    shownFirst = rec.data.selStart;
    shownLast = rec.data.selEnd;
    RefreshRow(i);
  }
  if (d != 0 && shownFirst > 0)
    setPosLabel(QString("%1 to %2").arg(shownFirst + rulerStart - 1).arg(shownLast + rulerStart - 1));
  aledit::Changed all = ch;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.hasSelection) all.add(i, doc[i].data.selStart);
  afterTextEdit(aledit::Changed{}, false);
  mirrorRowsToPartner(all.rows, true);
}

// ---- Grab-and-drag --------------------------------------------------------------------

void TAlignForm::SlidePress(int index, int x, int y) {
  sliding = true;
  doc.saveUndo();
  ClearResidueSelection(this);
  grabbedSeq = index;
  // The rows that the steps will change get their own text with room to grow now, so that
  // no step pays for copying them out of the undo snapshot or for growing them.
  auto room = [](docs::seqStruct& rec) {
    std::string& t = rec.data.residues.edit();
    t.reserve(t.size() + 4096);
  };
  const int g = doc[index].groupIndex;
  if (g >= 0 && g < int(doc.groups.size()) && doc.groups[size_t(g)].lockAlignment) {
    for (docs::seqStruct* m : doc.groups[size_t(g)].members) room(*m);
  } else {
    room(doc[index]);
  }
  SetResidueSelection(index, pressCol, pressCol, hpos(), true);
  mirrorSelection(index);
  if (TAlignForm* o = gapPartner()) o->HorizontalBarChange(o);
  const int column = hpos() + pressCol + 1 + rulerStart - 1;
  setPosLabel(QString("%1 to %2").arg(column).arg(column));
  bandSelecting = false;
}

void TAlignForm::SeqDragMove(int index, int x, int y, bool shift) {
  if (index < 0 || index >= doc.seqCount()) return;
  const int cw = std::max(1, cellWidth), rh = std::max(1, rowHeight);
  x = std::max(x, namesWidth);
  y = std::max(y, rowsTop());
  curX = x - namesWidth;
  curY = y - rowsTop();
  curCol = curX / cw;
  curRow = curY / rh;
  const int hp = hpos();
  const aledit::DragResult r =
      aledit::dragStep(doc, index, curCol - pressCol, !freeMove(shift), ignoringAnchors(), hp + curCol - 1);
  if (r.beep) gapBeep();
  auto& rec = doc[index];
  if (r.moved < 0 || (r.moved == 0 && curCol < pressCol)) curCol = rec.data.selStart - hp - 1;
  ShiftSelectionToScroll(index, hp);
  if (r.moved != 0) rec.changed = true;
  // The rows of a group are refreshed one by one: only they changed.
  afterTextEdit(r.changed, false);
  if (!r.changed.has(index)) RefreshRow(index);  // the selection moved even where the text did not
  mirrorSelection(index);
  setPosLabel(QString("%1 to %2").arg(rec.data.selStart + rulerStart - 1).arg(rec.data.selEnd + rulerStart - 1));
  if (TAlignForm* o = gapPartner()) o->HorizontalBarChange(o);
}
