// Keyboard editing of the contig window (Edit mode typing, cursor keys and scrolling),
// deleting rows, and the mode buttons and items that choose what the mouse does.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contigshading.h"

#include "aligneditor/inputevents.h"
#include "aligneditor/model/residueedit.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace vk = alignedit::vk;

namespace {

// Key preview: the window sees the keys of its focus box and of itself first.
class KeyPreview : public QObject {
 public:
  explicit KeyPreview(TcontigAlignForm* w) : QObject(w), w_(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // The typing box would claim Ctrl and Alt keys for its own undo, copy and paste; the
    // editor ignores those keys, so the window's items get their shortcuts in every mode.
    if (e->type() == QEvent::ShortcutOverride && o == w_->Edit1 &&
        (static_cast<QKeyEvent*>(e)->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Left ignored, the override lets Qt go on to match shortcuts; returning true keeps the
      // event from the box, which would accept it.
      e->ignore();
      return true;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const int key = aledit::virtualKey(*ke, false);
    if (!key) return false;
    const auto m = ke->modifiers();
    // Qt keeps no Caps Lock state: a letter's text tells it (upper case without Shift).
    if (key >= 'A' && key <= 'Z' && !ke->text().isEmpty())
      w_->capsFromKey = ke->text().at(0).isUpper() != bool(m & Qt::ShiftModifier);
    bool handled = false;
    // handled changes only when FormKeyDown returns, so a call cut short by an exception does not
    // claim the key.
    plat::guard([&] {
      handled = w_->FormKeyDown(key, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
    });
    // True ends the key here; otherwise the focus box would handle it a second time.
    return handled;
  }

 private:
  TcontigAlignForm* w_;
};

// c counts from 1, so column 1 reads t[0]. Column 0 and columns past the end answer false before
// the text is read.
bool residueAt(std::string_view t, int c) { return c >= 1 && c <= int(t.size()) && !contig::isGapChar(t[size_t(c) - 1]); }

}  // namespace

// ---- Key dispatch ---------------------------------------------------------------------------------

bool TcontigAlignForm::FormKeyDown(int key, bool shift, bool ctrl, bool alt) {
  QWidget* focus = QApplication::focusWidget();
  // No focus, or a focus outside this window, counts as ours as well; only a child widget other
  // than Edit1 makes this false.
  const bool ours = !focus || focus == Edit1 || focus == this || (focus && !isAncestorOf(focus));
  if (modes.editMode != 1 && ours) {
    // The target is clamped to the bar's range: at 95 of 100, a step of 20 ends at 100.
    auto bar = [](QScrollBar* b, int by) { b->setValue(std::clamp(b->value() + by, 0, b->maximum())); };
    switch (key) {
      // Ctrl turns a step into a whole view: with 60 visible columns Ctrl+Right moves 60, plain
      // Right the bar's single step.
      case vk::Right: if (hpos() < HorizontalBar->maximum()) bar(HorizontalBar, ctrl ? layout.visibleCols : HorizontalBar->singleStep()); break;
      case vk::Left: if (hpos() >= 0) bar(HorizontalBar, -(ctrl ? layout.visibleCols : HorizontalBar->singleStep())); break;
      case vk::Down: if (vpos() < VerticalBar->maximum()) bar(VerticalBar, ctrl ? layout.visibleRows : 1); break;
      case vk::Up: if (vpos() >= 0) bar(VerticalBar, -(ctrl ? layout.visibleRows : 1)); break;
      case vk::Prior: if (vpos() >= 0) bar(VerticalBar, -layout.visibleRows); break;
      case vk::Next: if (vpos() < VerticalBar->maximum()) bar(VerticalBar, layout.visibleRows); break;
      default: break;
    }
    // Keys that scroll nothing end here too, so letters do not land in the typing box outside Edit
    // mode.
    return true;
  }
  // A focused child, such as a combo box, keeps its keys outside Edit mode; in Edit mode the key
  // goes on to EditByKey.
  if (focus && focus != Edit1 && focus != this && isAncestorOf(focus) && modes.editMode != 1) return false;
  if (nameEdit && nameEdit->isVisible() && focus == nameEdit) return false;
  EditByKey(key, shift, ctrl, alt);
  return true;
}

// One key makes at most one undo step: each removal, insertion or overwrite passes the same record
// on, and it is pushed once at the end. A selection is removed from its rows first, then the key
// acts at the cursor.
void TcontigAlignForm::EditByKey(int key, bool shift, bool ctrl, bool alt) {
  if (alt || ctrl || (nameEdit && nameEdit->isVisible()) || modes.editMode != 1 || life.busy) return;
  if (doc.rowCount() == 0) return;
  // Rows may have gone or become shorter since the last key, and the row read below must exist.
  clampCursor();
  doc.setDialogs(&plat::dialogs());
  const int row = cursor.row;
  const bool caps = capsLock ? capsLock() : false;
  const alignedit::KeyPlan plan = alignedit::classifyKey(key, shift, caps, doc.row(row).isConsensus);

  // Residues of the standard go only when the user says so.
  const int std = doc.findStandard();
  if (cursor.shown && std >= 0) {
    const contig::seqData& sd = doc.row(std).seqData;
    const auto st = sd.sequence.view();
    bool ask = false;
    // The search stops at the first residue; a selection holding gaps alone raises no question.
    if (sd.hasSelection)
      for (int c = std::max(1, sd.selStart); c <= sd.selEnd && !ask; ++c) ask = residueAt(st, c);
    // Without a selection in the standard only the residue beside the cursor is at stake. With the
    // cursor at 5, Backspace would take column 5 and Delete column 6.
    if (!ask && !(sd.hasSelection) && row == std) {
      if (plan.backspace && cursor.col > 0) ask = residueAt(st, cursor.col);
      if (plan.del && cursor.col < int(st.size())) ask = residueAt(st, cursor.col + 1);
    }
    if (ask && plat::messageBox("This edit will PERMANENTLY DELETE RESIDUES from your STANDARD SEQUENCE.\n"
                                "Are you sure you want to do this?",
                                "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
  }
  // When the mark lies under the names or within 8 pixels of the right edge, the columns scroll to
  // the cursor before the edit. Shift or Ctrl pressed alone scrolls nothing.
  if (key != vk::Shift && key != vk::Control && cursorMark && cursor.shown) {
    if (cursorMark->x() < layout.namesWidth)
      HorizontalBar->setValue(cursor.col);
    else if (cursorMark->x() > body->width() - 8)
      HorizontalBar->setValue(cursor.col - layout.visibleCols + 1);
  }

  contig::UndoRecord rec;
  if (plan.action == alignedit::KeyAction::Edit) {
    doc.modified = true;
    bool removed = false;
    // The row count when the alignment length was last worked out (-1: not yet this key).
    int lengthRows = -1;
    // The starting values lose every comparison, so the first row with a selection sets all three.
    // They are read only when removed is true.
    int firstRow = INT_MAX, lastRow = -1, fromColumn = INT_MAX;
    for (int i = 0; i < doc.rowCount(); ++i) {
      contig::seqData& d = doc.row(i).seqData;
      // A space removes the selection in a consensus row only; other rows keep theirs.
      if (!d.hasSelection || (plan.space && !doc.row(i).isConsensus)) continue;
      const int len = int(d.sequence.size());
      // The selection is cut to the text: with 10 letters, a selection of 8 to 15 becomes 8 to 10,
      // three columns. One that lies wholly past the end gives a > b, so nothing is deleted but
      // the selection is still cleared.
      const int a = std::max(1, d.selStart), b = std::min(d.selEnd, len);
      if (a <= b) rec = doc.DeleteColumns(i, a, b - a + 1, std::move(rec));
      fromColumn = std::min(fromColumn, a);
      d.hasSelection = false;
      d.selStart = d.selEnd = d.selFirstColumn = d.selLastColumn = 0;
      doc.row(i).changed = true;
      contigview::invalidateShading(paint);
      RefreshRow(i);
      removed = true;
      firstRow = std::min(firstRow, i);
      lastRow = std::max(lastRow, i);
    }
    if (removed) {
      doc.updateAlignmentLength();
      lengthRows = doc.rowCount();
      // From the leftmost column any removal touched, not the last row's.
      doc.UpdateConsensusRange(fromColumn, doc.longestRow);
      UpdateSummaryRows(firstRow, lastRow);
    }
    // Read after the removals, which may have shortened the cursor's row.
    int len = int(doc.row(row).seqData.sequence.size());
    if (plan.backspace) {
      if (cursor.col > 0) {
        // When a selection has just been removed the key has done its work, and only the cursor is
        // placed again.
        if (!removed) {
          rec = doc.DeleteColumns(row, cursor.col, 1, std::move(rec));
          // The cursor steps back with the text: at 5, column 5 goes, the cursor becomes 4 and the
          // consensus is worked out again from column 4. At 1 the cursor becomes 0, and the max
          // below keeps the range starting at column 1.
          --cursor.col;
          doc.updateAlignmentLength();
          lengthRows = doc.rowCount();
          doc.UpdateConsensusRange(std::max(1, cursor.col), doc.longestRow);
          UpdateSummaryRows(row, row);
        }
        // A removed selection may have left the row shorter than the cursor's column, so the
        // smaller of the two is used.
        PlaceCursor(row, std::min(cursor.col, int(doc.row(row).seqData.sequence.size())));
      }
    } else if (plan.del) {
      // Delete takes the column after the cursor; at the end of the row there is none.
      if (cursor.col < len) {
        if (!removed) {
          rec = doc.DeleteColumns(row, cursor.col + 1, 1, std::move(rec));
          doc.updateAlignmentLength();
          lengthRows = doc.rowCount();
          doc.UpdateConsensusRange(cursor.col + 1, doc.longestRow);
          UpdateSummaryRows(row, row);
        }
        PlaceCursor(row, std::min(cursor.col, int(doc.row(row).seqData.sequence.size())));
      }
    } else if (plan.enter) {
      cursor.col = std::min(cursor.col, len);
      // Index 1 overwrites the base after the cursor. At the end of the row there is nothing to
      // overwrite, so the base is inserted there in either mode.
      if (editModeMode && editModeMode->currentIndex() == 1 && cursor.col < len)
        rec = doc.OverwriteBase(row, cursor.col + 1, plan.enter, doc.autoConvertEdits, std::move(rec));
      else
        rec = doc.InsertBase(row, cursor.col + 1, plan.enter, doc.autoConvertEdits, std::move(rec));
      doc.updateAlignmentLength();
      lengthRows = doc.rowCount();
      doc.UpdateConsensusRange(cursor.col + 1, doc.longestRow);
      UpdateSummaryRows(row, row);
    }
    // Texts keep their lengths after that; a consensus row made since changes the layout.
    if (lengthRows != doc.rowCount()) doc.updateAlignmentLength();
    doc.row(row).changed = true;
    contigview::invalidateShading(paint);
    // Typing in the last visible column moves the view on by one before the cursor is placed: at
    // position 0 with 60 visible columns this starts at cursor column 59.
    if (cursor.col >= hpos() + layout.visibleCols - 1) HorizontalBar->setValue(hpos() + 1);
    // The edit leaves cursor.col alone; the step past the new base is made here.
    if (plan.enter) PlaceCursor(row, cursor.col + 1);
    // The cursor row alone changed on screen, unless shading, dots or the ruler's standard
    // numbers read the other rows or this one.
    const bool others = paint.strengthView || paint.strengthInverseView || paint.idSimShading ||
                        paint.dotConsensus || (view.standardNumbering && row == std);
    if (others)
      RepaintSequences();
    else
      RefreshRow(row);
  } else if (plan.action == alignedit::KeyAction::Move) {
    // stepCursor works on copies, so a step it refuses leaves the real cursor where it was.
    int r = cursor.row, c = cursor.col;
    auto lengthOf = [this](int i) { return int(doc.row(i).seqData.sequence.size()); };
    if (alignedit::stepCursor(plan.key.code, doc.rowCount(), lengthOf, layout.visibleRows, r, c)) {
      if (c < hpos()) HorizontalBar->setValue(c);
      if (c >= hpos() + layout.visibleCols) HorizontalBar->setValue(c - layout.visibleCols);
      if (r < vpos()) VerticalBar->setValue(r);
      // A row below the view becomes the last one shown: with 20 visible rows, row 25 sets the bar
      // to 6, which shows rows 6 to 25.
      if (r >= vpos() + layout.visibleRows) VerticalBar->setValue(r - layout.visibleRows + 1);
      PlaceCursor(r, c);
    }
  }
  // Cursor moves, and edits with nothing to delete, leave the record empty and add no undo step.
  if (rec) doc.PushUndo(std::move(rec));
}

// cursor.col is the number of columns left of the cursor, so it may equal the length: a row of 10
// allows 0 to 10. The row is clamped first because the length is read from it, and a window
// without rows gets 0, 0 without reading any row.
void TcontigAlignForm::clampCursor() {
  const int n = doc.rowCount();
  cursor.row = n == 0 ? 0 : std::clamp(cursor.row, 0, n - 1);
  cursor.col = n == 0 ? 0 : std::clamp(cursor.col, 0, int(doc.row(cursor.row).seqData.sequence.size()));
}

// ---- Deleting rows -----------------------------------------------------------------------------------

void TcontigAlignForm::DeleteSequences1Click(QObject*) {
  int joined = 0;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).titleSelected && doc.row(i).joinLevel == 2) ++joined;
  if (joined > 0 && plat::messageBox("Your selection contains " + std::to_string(joined) +
                                         " original contigs that were joined.\nAre you sure you want to delete these?",
                                     "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
    return;
  std::vector<int> taken;
  // The walk goes from the last row up, so selected rows 2 and 5 reach deleteRows as 5, 2.
  for (int i = doc.rowCount() - 1; i >= 0; --i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    // The standard and the consensus are only skipped, each with a message; the other selected
    // rows still go.
    if (r.isStandard) {
      plat::showMessage("Please don't delete the standard!\nThat might mess things up.\nThanks.");
      continue;
    }
    if (r.isConsensus) {
      plat::showMessage(
          "Please don't delete the consensus sequence!\nThen I'll have to make another one and I might\nget mixed up "
          "with memory allocation!\nThanks.");
      continue;
    }
    taken.push_back(i);
  }
  // When every selected row was refused, the document is not marked as modified and no undo step
  // arises.
  if (taken.empty()) return;
  contig::UndoRecord rec = doc.deleteRows(taken);
  doc.modified = true;
  // While life.busy is set the rows go without an undo step being pushed.
  if (!life.busy) doc.PushUndo(std::move(rec));
  // The cursor may have stood on a deleted row or below the new last one.
  clampCursor();
  doc.showSequenceCount();
  doc.updateAlignmentLength();
  // A deleted row may have counted in any column, so the consensus is worked out over the full
  // length.
  doc.UpdateConsensusRange(1, doc.longestRow);
  contigview::invalidateShading(paint);
  RepaintSequences();
  LayoutSummaryPanel();
}

// ---- Mode controls -----------------------------------------------------------------------------------

void TcontigAlignForm::setGapMode(int which, bool on) {
  // The three arrays run in step: index i names a button, its menu item and its flag. wireKeys
  // passes the same indexes, so both places must keep one order.
  static const char* const kButtons[] = {"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton"};
  static const char* const kItems[] = {
      "Insertgapwithrightmouseclick1", "Deletegapwithrightmouseclick1",
      "Insertgapinallothersequenceswithrightmouseclick1", "Deletegapinallothersequenceswithrightmouseclick1"};
  bool* flags[] = {&modes.insertGapMode, &modes.deleteGapMode, &modes.insertOthersMode, &modes.deleteOthersMode};
  for (int i = 0; i < 4; ++i) {
    // Switching one mode on clears the other three, while switching it off leaves them as they
    // are: setGapMode(1, true) leaves deleteGapMode as the only flag set.
    const bool down = i == which ? on : (on ? false : *flags[i]);
    *flags[i] = down;
    if (QToolButton* b = button(kButtons[i])) b->setChecked(down);
    setItemChecked(kItems[i], down);
  }
  autoSaveOptions();
}

// One flag stands behind two buttons and two menu items; the items are set as opposites, and the
// button of the new state is pressed.
void TcontigAlignForm::setLockedBlock(bool locked) {
  modes.shiftDownMode = locked;
  setButtonDown(locked ? "shiftDownButton" : "shiftUpButton", true);
  setItemChecked("Movedownstreamsequenceasalockedblock1", locked);
  setItemChecked("Slideselectedresiduesfreely1", !locked);
  autoSaveOptions();
}

void TcontigAlignForm::GandDClick(QObject*) {
  const bool on = buttonDown("GandD");
  modes.grabDragMode = on;
  // Without the block, the new index would also run editModeChange through the combo box's signal;
  // the steps needed from it are done here directly.
  QSignalBlocker block(editMode);
  // Releasing the button goes back to index 0, the slide mode, whichever mode was set before it
  // was pressed.
  editMode->setCurrentIndex(on ? 2 : 0);
  modes.editMode = editMode->currentIndex();
  editModeMode->hide();
  if (on) {
    if (cursorMark) cursorMark->hide();
    cursor.shown = false;
    if (Timer1) Timer1->stop();
    setFocus();
  }
  autoSaveOptions();
}

void TcontigAlignForm::reverseButtonClick(QObject* sender) {
  // A click has already flipped the button, so its state is read. The menu item passes null, and
  // then the flag itself is flipped and the button follows.
  modes.reversedButtons = sender == button("reverseButton") ? buttonDown("reverseButton") : !modes.reversedButtons;
  if (QToolButton* b = button("reverseButton")) b->setChecked(modes.reversedButtons);
  setItemChecked("ReverseMouseButtonsforSequenceManipulation1", modes.reversedButtons);
  autoSaveOptions();
}

void TcontigAlignForm::editModeChange(QObject*) {
  modes.editMode = editMode->currentIndex();
  if (modes.editMode == 1) {
    focusEdit1();
  } else {
    if (cursorMark) cursorMark->hide();
    cursor.shown = false;
    if (Timer1) Timer1->stop();
    editModeMode->hide();
    setFocus();
  }
  // grabDragMode and the GandD button follow the combo box, just as GandDClick sets the combo box
  // from the button.
  modes.grabDragMode = modes.editMode == 2;
  if (QToolButton* b = button("GandD")) b->setChecked(modes.grabDragMode);
  autoSaveOptions();
  setItemChecked("SlideResidues1", modes.editMode == 0);
  setItemChecked("EditResidues1", modes.editMode == 1);
  setItemChecked("GrabDrag1", modes.editMode == 2);
  if (modes.editMode == 1) {
    editModeMode->show();
    for (int i = 0; i < doc.rowCount(); ++i)
      if (doc.row(i).seqData.hasSelection) {
        // selStart counts from 1 and the cursor from 0: a selection starting at column 7 puts the
        // cursor at 6, just before it. Only the first row with a selection is used.
        PlaceCursor(i, std::max(0, doc.row(i).seqData.selStart - 1));
        break;
      }
  }
}

// ---- Wiring --------------------------------------------------------------------------------------------

void TcontigAlignForm::wireKeys() {
  setFocusPolicy(Qt::StrongFocus);
  auto* preview = new KeyPreview(this);
  installEventFilter(preview);
  // A filter on the window does not see keys delivered straight to a child, so the typing box
  // needs it as well.
  if (Edit1) Edit1->installEventFilter(preview);
  // A source set earlier is kept; otherwise the state KeyPreview read from the last typed letter
  // is used.
  if (!capsLock) capsLock = [this] { return capsFromKey; };
  // A name the window does not have is passed over, so the wiring works with the items that exist.
  auto on = [this](const char* name, std::function<void()> fn) {
    if (QAction* a = item(name)) {
      a->setEnabled(true);
      plat::setHandler(a, [fn] { plat::guard(fn); });
    }
  };
  auto btn = [this](const char* name, std::function<void()> fn) {
    if (QToolButton* b = button(name)) {
      b->setEnabled(true);
      connect(b, &QToolButton::clicked, this, [fn] { plat::guard(fn); });
    }
  };
  static const char* const kGapButtons[] = {"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton"};
  static const char* const kGapItems[] = {
      "Insertgapwithrightmouseclick1", "Deletegapwithrightmouseclick1",
      "Insertgapinallothersequenceswithrightmouseclick1", "Deletegapinallothersequenceswithrightmouseclick1"};
  bool* gapFlags[] = {&modes.insertGapMode, &modes.deleteGapMode, &modes.insertOthersMode, &modes.deleteOthersMode};
  for (int i = 0; i < 4; ++i) {
    // The lambda copies the pointer out of the local array, and the flag it points to lives in the
    // window. Reading it at the click makes each click a toggle.
    btn(kGapButtons[i], [this, i, f = gapFlags[i]] { setGapMode(i, !*f); });
    on(kGapItems[i], [this, i, f = gapFlags[i]] { setGapMode(i, !*f); });
  }
  btn("shiftUpButton", [this] { setLockedBlock(false); });
  btn("shiftDownButton", [this] { setLockedBlock(true); });
  on("Slideselectedresiduesfreely1", [this] { setLockedBlock(false); });
  on("Movedownstreamsequenceasalockedblock1", [this] { setLockedBlock(true); });
  btn("GandD", [this] { GandDClick(nullptr); });
  btn("addRemoveFlagsButton", [this] { modes.markerFlagMode = buttonDown("addRemoveFlagsButton"); });
  btn("reverseButton", [this] { reverseButtonClick(button("reverseButton")); });
  on("ReverseMouseButtonsforSequenceManipulation1", [this] { reverseButtonClick(nullptr); });
  const std::pair<const char*, int> modeItems[] = {{"SlideResidues1", 0}, {"EditResidues1", 1}, {"GrabDrag1", 2}};
  // index = index makes a plain copy, because C++17 lambdas cannot capture a structured binding by
  // name.
  for (auto [name, index] : modeItems)
    on(name, [this, index = index] {
      editMode->setCurrentIndex(index);
      // The combo box sends no signal when its index stays the same, so this call also serves
      // picking the mode already set.
      editModeChange(nullptr);
    });
  editMode->setEnabled(true);
  editModeMode->setEnabled(true);
  editModeMode->setVisible(editMode->currentIndex() == 1);
  connect(editMode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    // An index set while the window is being built must not run editModeChange, which moves the
    // focus and saves the options.
    if (!life.constructing) plat::guard([this] { editModeChange(editMode); });
  });
  on("Showsequencepositionbymousearrow1", [this] {
    view.showPositionHint = !view.showPositionHint;
    setItemChecked("Showsequencepositionbymousearrow1", view.showPositionHint);
    // Each painter holds its own copy of the flag; painters made later take it in makeRowPainter.
    for (TSeqLabel2* p : painters()) p->showHint = view.showPositionHint;
    if (!view.showPositionHint) rowArea->setToolTip(QString());
    autoSaveOptions();
  });
  on("ChangeTitlesbyclickingselectedtitles1", [this] {
    modes.titleClickEdit = !modes.titleClickEdit;
    setItemChecked("ChangeTitlesbyclickingselectedtitles1", modes.titleClickEdit);
    autoSaveOptions();
  });
  // The starting mode is read directly, without editModeChange, so setting up neither moves the
  // focus nor saves options.
  modes.editMode = editMode->currentIndex();
  setItemChecked("SlideResidues1", modes.editMode == 0);
  setItemChecked("EditResidues1", modes.editMode == 1);
  setItemChecked("GrabDrag1", modes.editMode == 2);
}
