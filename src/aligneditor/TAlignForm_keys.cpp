// Edit modes, the cursor and keyboard editing of the alignment window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_keys.h"
#include "aligneditor/inputevents.h"
#include "aligneditor/model/residueedit.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <utility>

namespace {

using namespace alignedit;

// The window sees every key of its controls first, as a form with key preview does.
class KeyPreview : public QObject {
 public:
  // The window owns the filter as its QObject parent, so both go together and w_ cannot outlive
  // the window it points to.
  explicit KeyPreview(TAlignForm* w) : QObject(w), w_(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* target = qobject_cast<QWidget*>(o);
    // isAncestorOf answers true only within one top-level window, so a key typed in a dialog
    // opened over this form is left alone even when the form is the dialog's parent.
    if (!target || (target != w_ && !w_->isAncestorOf(target))) return false;
    // A pane standing beside the rows inside this window takes its own keys.
    for (QWidget* up = target; up && up != w_; up = up->parentWidget())
      if (qobject_cast<TAlignForm*>(up)) return false;
    // Qt offers an unhandled key to the parent widgets in turn, and an application-wide filter
    // meets it at each of them. Without this test one keystroke could be typed several times.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != target) return false;  // seen once, where it arrives
    // The title box keeps its keys to itself: they edit the title, never the rows.
    if (!w_->keyPreview || (w_->nameEdit && target == w_->nameEdit)) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // The invisible focus box must not take the window's menu shortcuts.
    if (e->type() == QEvent::ShortcutOverride) return target == w_->Edit1;
    int key = aledit::virtualKey(*ke, true);
    if (!key) return false;
    const auto m = ke->modifiers();
    const bool shift = m & Qt::ShiftModifier;
    const QString text = ke->text();
    // Caps Lock is inferred from the text: "A" without Shift means it is on. "A" with Shift gives
    // caps false, and so does Shift with Caps Lock on, where shift alone is reported.
    const bool caps = !shift && text.size() == 1 && text[0].isLetter() && text[0].isUpper();
    bool consumed = false;
    // Set only around the call: FormKeyDown falls back on it when Qt names no focus widget, and a
    // stale pointer could outlast its control.
    w_->keyTarget = target;
    plat::guard([&] { consumed = w_->FormKeyDown(key, shift, m & Qt::AltModifier, m & Qt::ControlModifier, caps); });
    w_->keyTarget = nullptr;
    return consumed;
  }

 private:
  TAlignForm* w_;
};

}  // namespace

namespace alignform {

// The readout is found by name, so a window without a posLabel is skipped. A split partner also
// writes to the main pane's label; repaint draws at once instead of waiting for the event loop.
void showPosition(TAlignForm& w, const QString& text) {
  if (auto* pos = qobject_cast<QLabel*>(w.control("posLabel"))) {
    pos->setText(text);
    pos->repaint();
  }
  if (w.isSplitPartner && w.splitMain)
    if (auto* pos = qobject_cast<QLabel*>(w.splitMain->control("posLabel"))) pos->setText(text);
}

// Call this after the residues have changed. Rows are clipped to the view: with vpos 10 and 20
// visible rows, a change to rows 3..40 refreshes 10..29, while 0..2 gives a = 10 and b = 2, so the
// loop does not run.
void refreshChanged(TAlignForm& w, int firstRow, int lastRow, bool lengthChanged) {
  w.ResiduesChanged();
  if (lengthChanged) w.UpdateAlignmentLength();
  const int vp = w.vpos();
  const int a = std::max(firstRow, vp), b = std::min(lastRow, vp + w.visibleRows - 1);
  // Column shading reads every row: a changed column repaints them all.
  if (w.strengthShading || w.strengthInverseShading || w.idSimShading) w.RepaintSequences();
  else
    for (int i = a; i <= b; ++i) w.RefreshRow(i);
}

}  // namespace alignform

namespace {

void editModeExit(TAlignForm& w, QObject* sender = nullptr);
void scrollForCursorKey(TAlignForm& w, int key);

void editModeExit(TAlignForm& w, QObject*) {
  if (w.Edit1 && w.Edit1->isVisible() && !w.initializing) w.Edit1->setFocus();
}

// Reads the cursor from the document, so the new position must be stored before the call. It
// scrolls just far enough: with 20 visible rows and vpos 0, moving Down to row 20 sets the bar to
// 1, and the row becomes the last one in view.
void scrollForCursorKey(TAlignForm& w, int key) {
  const int row = w.doc.cursorSeq, col = w.doc.cursorColumn;
  if (key == vk::Left && col < w.hpos()) w.HorizontalBar->setValue(col);
  // The caret stands at the left edge of its column, so an offset equal to visibleColumns is the
  // right edge of the view. With hpos 0 and 80 visible columns, column 80 leaves the bar at 0 and
  // column 81 moves it to 1.
  if (key == vk::Right && col >= w.hpos() + w.visibleColumns) w.HorizontalBar->setValue(col - w.visibleColumns);
  if ((key == vk::Up || key == vk::Prior) && row < w.vpos()) w.VerticalBar->setValue(row);
  if ((key == vk::Down || key == vk::Next) && row >= w.vpos() + w.visibleRows)
    w.VerticalBar->setValue(row - w.visibleRows + 1);
}

}  // namespace

// One set of hooks serves all windows; it is created on the first call and lives until the program
// ends.
TAlignForm::KeyEditHooks& alignform::KeyCommands::keyEditHooks() {
  static KeyEditHooks hooks;
  return hooks;
}

// Stores the cursor in the document and fits the caret widget to the current scroll position. A
// row outside the document removes the cursor and returns before the stored row and column are
// touched.
void alignform::KeyCommands::PlaceCursor(int i, int c) {
  auto& w = alignform::formOf(this);
  if (i < 0 || i >= w.doc.seqCount()) {
    w.doc.cursorPlaced = false;
    if (Timer1) Timer1->stop();
    if (w.cursor) w.cursor->hide();
    return;
  }
  const int vp = w.vpos();
  // A row scrolled out of view only hides the caret. The position is still stored below and
  // cursorPlaced keeps its value, so the scroll bar handlers can call again and bring the caret
  // back.
  if (i < vp || i >= vp + w.visibleRows) {
    if (w.cursor) w.cursor->hide();
  } else if (w.cursor) {
    const int top = (w.gridHost ? w.gridHost->y() : w.rulerHeight) + (i - vp) * w.rowHeight;
    // With hpos 10, cellWidth 9 and namesWidth 120, column 15 stands at 5 * 9 + 120 = 165. Column
    // 8 comes to 102, which is left of the rows, so the caret is hidden.
    const int left = (c - w.hpos()) * w.cellWidth + w.namesWidth;
    w.cursor->setGeometry(left, top, 2, w.rowHeight);
    QPalette pal = w.cursor->palette();
    pal.setColor(QPalette::Window, plat::toQColor(w.sequenceColor));
    w.cursor->setPalette(pal);
    // A caret left of the rows would stand over the names.
    w.cursor->setVisible(left >= w.namesWidth);
    w.cursor->raise();
    w.doc.cursorPlaced = true;
    if (Timer1 && !Timer1->isActive()) Timer1->start();
    w.RefreshRow(i);
  }
  w.doc.cursorSeq = i;
  w.doc.cursorColumn = c;
  // Columns count from 0 here: with rulerStart 1, a cursor before the first residue reads 1.
  alignform::showPosition(w, QString::number(c + w.rulerStart));
}

void alignform::KeyCommands::Timer1Timer(QObject*) {
  auto& w = alignform::formOf(this);
  if (!w.doc.cursorPlaced || !w.cursor) return;
  // A caret scrolled out of this view stays hidden (the other pane of a split may show it).
  const int left = (w.doc.cursorColumn - w.hpos()) * w.cellWidth + w.namesWidth;
  const bool inView = w.doc.cursorSeq >= w.vpos() && w.doc.cursorSeq < w.vpos() + w.visibleRows && left >= w.namesWidth;
  // Each tick flips the caret while it is in view; out of view the result is false whatever the
  // present state.
  w.cursor->setVisible(inView && !w.cursor->isVisible());
}

// Takes the mode from the editMode box (0 slide, 1 edit, 2 grab and drag) and brings the caret,
// focus, GandD button, menu checks and the split partner into line with it. Setting the box from
// code does not run this, so such callers must call it themselves.
void alignform::KeyCommands::editModeChange(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.initializing || !w.editMode) return;
  const int mode = w.editMode->currentIndex();
  w.editModeIndex = mode;
  // Clearing cursorPlaced is what ends keyboard editing, since KeyEdit and the blink both test it;
  // hiding the caret alone would not.
  if (mode != 1) {
    if (w.cursor) w.cursor->hide();
    w.doc.cursorPlaced = false;
    if (Timer1) Timer1->stop();
    if (w.editModeMode) w.editModeMode->hide();
    w.setFocus();
  } else if (!w.isSplitPartner) {
    if (w.editModeMode) w.editModeMode->show();
    if (w.Edit1 && w.Edit1->isVisible()) w.Edit1->setFocus();
  }
  w.grabDrag = mode == 2;
  w.setButtonDown("GandD", w.grabDrag);
  w.autoSaveOptions();
  w.setItemChecked("SlideResidues1", mode == 0);
  w.setItemChecked("EditResidues1", mode == 1);
  w.setItemChecked("GrabDrag1", mode == 2);
  // The first row with a selection gets the cursor in front of its selection. selStart counts from
  // 1, so 5 becomes column 4, and the max keeps a 0 from becoming -1.
  if (mode == 1) {
    for (int i = 0; i < w.doc.seqCount(); ++i)
      if (w.doc[i].data.hasSelection) {
        PlaceCursor(i, std::max(0, w.doc[i].data.selStart - 1));
        break;
      }
  }
  if (w.hasSplitPartner && w.splitPartnerPane && w.splitPartnerPane->editMode) {
    // The partner's box changes silently, and the direct call below then does the work once.
    QSignalBlocker block(w.splitPartnerPane->editMode);
    w.splitPartnerPane->editMode->setCurrentIndex(mode);
    w.splitPartnerPane->editModeChange(w.splitPartnerPane);
  }
  if (w.Edit1 && w.Edit1->isVisible() && !w.initializing && mode == 1) w.Edit1->setFocus();
}

// In a split, the partner hands the mode commands to the main pane, and editModeChange there sets
// both panes. A call whose sender is the main pane is carried out here instead of being sent back.
void alignform::KeyCommands::SlideResidues1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->SlideResidues1Click(nullptr);
  if (w.editMode) w.editMode->setCurrentIndex(0);
  editModeChange(sender);
}

void alignform::KeyCommands::EditResidues1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->EditResidues1Click(nullptr);
  if (w.editMode) w.editMode->setCurrentIndex(1);
  editModeChange(sender);
}

void alignform::KeyCommands::GrabDrag1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->GrabDrag1Click(nullptr);
  if (w.editMode) w.editMode->setCurrentIndex(2);
  editModeChange(sender);
}

void alignform::KeyCommands::editModeModeChange(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.initializing || !w.editModeMode) return;
  w.overwriteMode = w.editModeMode->currentIndex() == 1;
  w.autoSaveOptions();
  // KeyEdit reads the flag of the pane it runs in, so the partner needs its own copy.
  if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->overwriteMode = w.overwriteMode;
  if (w.Edit1 && w.Edit1->isVisible() && !w.initializing) w.Edit1->setFocus();
}

// Outside Edit mode the arrow and page keys scroll, provided no other control has the focus; the
// remaining keys go to KeyEdit. True tells the key preview to withhold the key from its target.
bool alignform::KeyCommands::FormKeyDown(int& key, bool shift, bool alt, bool ctrl, bool caps) {
  auto& w = alignform::formOf(this);
  // Without an active window Qt names no focus widget; the key's own target stands for it.
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : keyTarget;
  const bool noControl = !focus || focus == &w || focus == w.Edit1 || focus == w.body || focus == w.gridHost ||
                         focus == w.rowArea;
  if (!w.inEditMode() && noControl) {
    QScrollBar* h = w.HorizontalBar;
    QScrollBar* v = w.VerticalBar;
    auto step = [&](QScrollBar* bar, int delta) { bar->setValue(bar->value() + delta); };
    bool done = true;
    switch (key) {
      case vk::Right:
        // At the end of the range the key is reported as not handled and passes on. Left and Up
        // have no such test; setValue clamps them at the bar's minimum.
        if (h->value() < h->maximum()) step(h, ctrl ? w.visibleColumns : h->singleStep());
        else done = false;
        break;
      case vk::Left: step(h, -(ctrl ? w.visibleColumns : h->singleStep())); break;
      case vk::Down:
        if (v->value() < v->maximum()) step(v, ctrl ? w.visibleRows : 1);
        else done = false;
        break;
      case vk::Up: step(v, -(ctrl ? w.visibleRows : 1)); break;
      case vk::Prior: step(v, -w.visibleRows); break;
      case vk::Next:
        if (v->value() < v->maximum()) step(v, w.visibleRows);
        else done = false;
        break;
      default: done = false;
    }
    if (done) key = 0;
    return done;
  }
  KeyEdit(key, shift, alt, ctrl, &w, caps);
  // In Edit mode the invisible focus box never receives what was typed.
  return w.inEditMode() && noControl && !alt && !ctrl;
}

void alignform::KeyCommands::KeyEdit(int key, bool shift, bool alt, bool ctrl, TAlignForm* origin, bool caps) {
  auto& w = alignform::formOf(this);
  // An origin other than this window marks a key replayed from elsewhere: it takes no undo
  // snapshot, does not scroll this view and is not passed on again.
  const bool replayed = origin != &w;
  const bool placed = w.doc.cursorPlaced && w.doc.cursorSeq >= 0 && w.doc.cursorSeq < w.doc.seqCount();
  // While the cursor stands in a row with gapsLocked, cursor keys are dropped along with typed
  // ones.
  if (placed && w.doc[w.doc.cursorSeq].gapsLocked) return;
  if (alt || ctrl) return;
  if (QApplication::focusWidget() && QApplication::focusWidget() == w.rulerStartBox) return;
  // The other pane of a split holds the same document: the key is not typed there again,
  // the pane shows the rows it changed and the cursor where it went.
  int changedFirst = -1, changedLast = -1;
  bool changedLength = false;
  auto replay = [&] {
    if (replayed) return;
    if (changedFirst >= 0) alignform::partnerShowsRows(w, changedFirst, changedLast, changedLength);
    else if (TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr)
      if (o->inEditMode() && w.doc.cursorPlaced) o->PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
  };
  if (!w.inEditMode() || !placed) return replay();

  // A cursor scrolled out of view comes back into view first.
  if (!replayed && key != vk::Shift && key != vk::Control) {
    const int left = (w.doc.cursorColumn - w.hpos()) * w.cellWidth + w.namesWidth;
    // With namesWidth 120, cellWidth 9, a width of 800 and hpos 0, column 100 stands at 1020,
    // beyond 792. With 70 visible columns the bar goes to 31, which makes column 100 the last one
    // in view.
    if (left < w.namesWidth) w.HorizontalBar->setValue(w.doc.cursorColumn);
    else if (left > w.width() - 8) w.HorizontalBar->setValue(w.doc.cursorColumn - w.visibleColumns + 1);
  }

  // planKey settles what the key means before anything changes, so a refused key returns without
  // an undo snapshot or a repaint.
  const KeyPlan plan = planKey(w.doc, key, shift, caps);
  switch (plan.action) {
    case KeyAction::Ignore: break;
    case KeyAction::Refuse: plat::showMessage(kToggledRefusal); return;
    case KeyAction::Edit: {
      // The snapshot must come before applyKeyEdit, or Undo would restore the edited state.
      if (!replayed) w.doc.saveUndo();
      const int row = w.doc.cursorSeq;
      const Changed ch = applyKeyEdit(w.doc, plan, w.overwriteMode);
      changedFirst = ch.empty() ? row : ch.firstRow;
      changedLast = ch.empty() ? row : ch.lastRow;
      changedLength = ch.lengthChanged;
      alignform::refreshChanged(w, changedFirst, changedLast, ch.lengthChanged);
      if (w.doc[row].data.residueClass == docs::ClassStructureMask && w.buttonDown("basePairBtn")) w.RepaintSequences();
      const int col = w.doc.cursorColumn;
      const int before = plan.enter ? col - 1 : col;  // the column before the cursor moved on
      if (!replayed && before >= w.hpos() + w.visibleColumns - 1) w.HorizontalBar->setValue(w.hpos() + 1);
      PlaceCursor(row, col);
      break;
    }
    case KeyAction::Move: {
      int r = 0, c = 0;
      if (!moveCursor(w.doc, plan.key.code, w.visibleRows, r, c)) break;
      // The order matters: scrollForCursorKey reads the stored position, and PlaceCursor computes
      // the caret from the scroll bars as they stand afterwards.
      w.doc.cursorSeq = r;
      w.doc.cursorColumn = c;
      if (!replayed) scrollForCursorKey(w, plan.key.code);
      PlaceCursor(r, c);
      break;
    }
  }
  replay();
}

void alignform::KeyCommands::wireKeyCommands() {
  auto& w = alignform::formOf(this);
  w.cursor = new QWidget(w.body ? w.body : &w);
  w.cursor->setObjectName("cursor");
  w.cursor->setAutoFillBackground(true);
  // Clicks on the caret go through to the rows beneath it.
  w.cursor->setAttribute(Qt::WA_TransparentForMouseEvents);
  w.cursor->hide();
  Timer1 = new QTimer(&w);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(500);
  QObject::connect(Timer1, &QTimer::timeout, &w, [&w = w] { w.Timer1Timer(w.Timer1); });

  for (QComboBox* box : {w.editMode, w.editModeMode})
    if (box) box->setEnabled(true);
  // activated fires for a choice by the user and not for setCurrentIndex, so mode changes made in
  // code do not arrive here a second time.
  QObject::connect(w.editMode, &QComboBox::activated, &w,
                   [&w = w] { plat::guard([&w = w] { w.editModeChange(w.editMode); }); });
  QObject::connect(w.editModeMode, &QComboBox::activated, &w,
          [&w = w] { plat::guard([&w = w] { w.editModeModeChange(w.editModeMode); }); });
  struct Item {
    const char* name;
    void (alignform::KeyCommands::*handler)(QObject*);
  };
  static const Item items[] = {
      {"SlideResidues1", &TAlignForm::SlideResidues1Click},
      {"EditResidues1", &TAlignForm::EditResidues1Click},
      {"GrabDrag1", &TAlignForm::GrabDrag1Click},
      {"EditCut", &TAlignForm::EditCutClick},
      {"EditCopy", &TAlignForm::EditCopyClick},
      {"EditPaste", &TAlignForm::EditPasteClick},
      {"Delete1", &TAlignForm::Delete1Click},
      {"Insertgaps1", &TAlignForm::Insertgaps1Click},
  };
  // The items must already exist: a name that is not found is skipped without a message, and its
  // command stays without a handler.
  for (const Item& i : items)
    if (QAction* a = w.item(i.name)) {
      a->setEnabled(true);
      plat::setHandler(a, [&w = w, h = i.handler] { (w.*h)(nullptr); });
    }
  if (QAction* a = w.item("EditUndo")) {
    plat::setHandler(a, [&w = w] { w.Undo(&w); });
    w.setUndoEnabled(false);  // until the first snapshot
  }

  // The base pop-up's residue commands; the right click in the rows opens it.
  basePopUp = new QMenu(&w);
  basePopUp->setObjectName("basePopUp");
  static const std::pair<const char*, void (alignform::KeyCommands::*)(QObject*)> popup[] = {
      {"Move selected bases to left", &TAlignForm::Movebasestoleft1Click},
      {"Move selected bases to right", &TAlignForm::Movebasestoright1Click},
      {"Mark selected bases as 'N'", &TAlignForm::MarkselectedbasesasN1Click},
      {"Mark ENTIRE selection with '?'", &TAlignForm::MarkENTIREselectionwith1Click},
      {"Mark selected positions as '?'", &TAlignForm::Markseectedbasesas1Click},
  };
  for (const auto& [caption, handler] : popup) {
    QAction* a = basePopUp->addAction(QString::fromLatin1(caption));
    // h copies the handler because C++17 lambdas cannot capture a structured binding. Naming the
    // window as context drops the connection when the window goes.
    QObject::connect(a, &QAction::triggered, &w,
                     [&w = w, h = handler] { plat::guard([&w = w, h] { (w.*h)(nullptr); }); });
  }

  // The caret follows the view; a row scrolled away hides it until it returns.
  for (QScrollBar* bar : {w.HorizontalBar, w.VerticalBar})
    if (bar)
      QObject::connect(bar, &QScrollBar::valueChanged, &w, [&w = w] {
        if (w.doc.cursorPlaced) w.PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
      });
  // Leaving a choice box hands the keys back to the rows.
  for (const char* n : {"fontBox", "fontSize", "shadeBox", "dotCharBox"})
    if (auto* box = qobject_cast<QComboBox*>(w.control(n)))
      QObject::connect(box, &QComboBox::activated, &w, [&w = w] { editModeExit(w, nullptr); });
  w.setFocusPolicy(Qt::StrongFocus);
  // Installed on the application, the filter also meets keys for controls created later. It sees
  // the keys of other windows too, which is why eventFilter first checks that the target belongs
  // to this one.
  qApp->installEventFilter(new KeyPreview(&w));
}
