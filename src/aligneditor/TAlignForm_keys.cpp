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
  explicit KeyPreview(TAlignForm* w) : QObject(w), w_(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* target = qobject_cast<QWidget*>(o);
    if (!target || (target != w_ && !w_->isAncestorOf(target))) return false;
    // A pane standing beside the rows inside this window takes its own keys.
    for (QWidget* up = target; up && up != w_; up = up->parentWidget())
      if (qobject_cast<TAlignForm*>(up)) return false;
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
    const bool caps = !shift && text.size() == 1 && text[0].isLetter() && text[0].isUpper();
    bool consumed = false;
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

void showPosition(TAlignForm& w, const QString& text) {
  if (auto* pos = qobject_cast<QLabel*>(w.control("posLabel"))) {
    pos->setText(text);
    pos->repaint();
  }
  if (w.isSplitPartner && w.splitMain)
    if (auto* pos = qobject_cast<QLabel*>(w.splitMain->control("posLabel"))) pos->setText(text);
}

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

void scrollForCursorKey(TAlignForm& w, int key) {
  const int row = w.doc.cursorSeq, col = w.doc.cursorColumn;
  if (key == vk::Left && col < w.hpos()) w.HorizontalBar->setValue(col);
  if (key == vk::Right && col >= w.hpos() + w.visibleColumns) w.HorizontalBar->setValue(col - w.visibleColumns);
  if ((key == vk::Up || key == vk::Prior) && row < w.vpos()) w.VerticalBar->setValue(row);
  if ((key == vk::Down || key == vk::Next) && row >= w.vpos() + w.visibleRows) w.VerticalBar->setValue(row - w.visibleRows + 1);
}

}  // namespace

TAlignForm::KeyEditHooks& TAlignForm::keyEditHooks() {
  static KeyEditHooks hooks;
  return hooks;
}

void TAlignForm::PlaceCursor(int i, int c) {
  if (i < 0 || i >= doc.seqCount()) {
    doc.cursorPlaced = false;
    if (Timer1) Timer1->stop();
    if (cursor) cursor->hide();
    return;
  }
  const int vp = vpos();
  if (i < vp || i >= vp + visibleRows) {
    if (cursor) cursor->hide();
  } else if (cursor) {
    const int top = (gridHost ? gridHost->y() : rulerHeight) + (i - vp) * rowHeight;
    const int left = (c - hpos()) * cellWidth + namesWidth;
    cursor->setGeometry(left, top, 2, rowHeight);
    QPalette pal = cursor->palette();
    pal.setColor(QPalette::Window, plat::toQColor(sequenceColor));
    cursor->setPalette(pal);
    // A caret left of the rows would stand over the names.
    cursor->setVisible(left >= namesWidth);
    cursor->raise();
    doc.cursorPlaced = true;
    if (Timer1 && !Timer1->isActive()) Timer1->start();
    RefreshRow(i);
  }
  doc.cursorSeq = i;
  doc.cursorColumn = c;
  alignform::showPosition(*this, QString::number(c + rulerStart));
}

void TAlignForm::Timer1Timer(QObject*) {
  if (!doc.cursorPlaced || !cursor) return;
  // A caret scrolled out of this view stays hidden (the other pane of a split may show it).
  const int left = (doc.cursorColumn - hpos()) * cellWidth + namesWidth;
  const bool inView = doc.cursorSeq >= vpos() && doc.cursorSeq < vpos() + visibleRows && left >= namesWidth;
  cursor->setVisible(inView && !cursor->isVisible());
}

void TAlignForm::editModeChange(QObject*) {
  if (initializing || !editMode) return;
  const int mode = editMode->currentIndex();
  editModeIndex = mode;
  if (mode != 1) {
    if (cursor) cursor->hide();
    doc.cursorPlaced = false;
    if (Timer1) Timer1->stop();
    if (editModeMode) editModeMode->hide();
    setFocus();
  } else if (!isSplitPartner) {
    if (editModeMode) editModeMode->show();
    if (Edit1 && Edit1->isVisible()) Edit1->setFocus();
  }
  grabDrag = mode == 2;
  setButtonDown("GandD", grabDrag);
  autoSaveOptions();
  setItemChecked("SlideResidues1", mode == 0);
  setItemChecked("EditResidues1", mode == 1);
  setItemChecked("GrabDrag1", mode == 2);
  if (mode == 1) {
    for (int i = 0; i < doc.seqCount(); ++i)
      if (doc[i].data.hasSelection) {
        PlaceCursor(i, std::max(0, doc[i].data.selStart - 1));
        break;
      }
  }
  if (hasSplitPartner && splitPartnerPane && splitPartnerPane->editMode) {
    QSignalBlocker block(splitPartnerPane->editMode);
    splitPartnerPane->editMode->setCurrentIndex(mode);
    splitPartnerPane->editModeChange(splitPartnerPane);
  }
  if (Edit1 && Edit1->isVisible() && !initializing && mode == 1) Edit1->setFocus();
}

void TAlignForm::SlideResidues1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->SlideResidues1Click(nullptr);
  if (editMode) editMode->setCurrentIndex(0);
  editModeChange(sender);
}

void TAlignForm::EditResidues1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->EditResidues1Click(nullptr);
  if (editMode) editMode->setCurrentIndex(1);
  editModeChange(sender);
}

void TAlignForm::GrabDrag1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->GrabDrag1Click(nullptr);
  if (editMode) editMode->setCurrentIndex(2);
  editModeChange(sender);
}

void TAlignForm::editModeModeChange(QObject*) {
  if (initializing || !editModeMode) return;
  overwriteMode = editModeMode->currentIndex() == 1;
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->overwriteMode = overwriteMode;
  if (Edit1 && Edit1->isVisible() && !initializing) Edit1->setFocus();
}

bool TAlignForm::FormKeyDown(int& key, bool shift, bool alt, bool ctrl, bool caps) {
  // Without an active window Qt names no focus widget; the key's own target stands for it.
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : keyTarget;
  const bool noControl = !focus || focus == this || focus == Edit1 || focus == body || focus == gridHost ||
                         focus == rowArea;
  if (!inEditMode() && noControl) {
    QScrollBar* h = HorizontalBar;
    QScrollBar* v = VerticalBar;
    auto step = [&](QScrollBar* bar, int delta) { bar->setValue(bar->value() + delta); };
    bool done = true;
    switch (key) {
      case vk::Right:
        if (h->value() < h->maximum()) step(h, ctrl ? visibleColumns : h->singleStep());
        else done = false;
        break;
      case vk::Left: step(h, -(ctrl ? visibleColumns : h->singleStep())); break;
      case vk::Down:
        if (v->value() < v->maximum()) step(v, ctrl ? visibleRows : 1);
        else done = false;
        break;
      case vk::Up: step(v, -(ctrl ? visibleRows : 1)); break;
      case vk::Prior: step(v, -visibleRows); break;
      case vk::Next:
        if (v->value() < v->maximum()) step(v, visibleRows);
        else done = false;
        break;
      default: done = false;
    }
    if (done) key = 0;
    return done;
  }
  KeyEdit(key, shift, alt, ctrl, this, caps);
  // In Edit mode the invisible focus box never receives what was typed.
  return inEditMode() && noControl && !alt && !ctrl;
}

void TAlignForm::KeyEdit(int key, bool shift, bool alt, bool ctrl, TAlignForm* origin, bool caps) {
  const bool replayed = origin != this;
  const bool placed = doc.cursorPlaced && doc.cursorSeq >= 0 && doc.cursorSeq < doc.seqCount();
  if (placed && doc[doc.cursorSeq].gapsLocked) return;
  if (alt || ctrl) return;
  if (QApplication::focusWidget() && QApplication::focusWidget() == rulerStartBox) return;
  // The other pane of a split holds the same document: the key is not typed there again,
  // the pane shows the rows it changed and the cursor where it went.
  int changedFirst = -1, changedLast = -1;
  bool changedLength = false;
  auto replay = [&] {
    if (replayed) return;
    if (changedFirst >= 0) alignform::partnerShowsRows(*this, changedFirst, changedLast, changedLength);
    else if (TAlignForm* o = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr)
      if (o->inEditMode() && doc.cursorPlaced) o->PlaceCursor(doc.cursorSeq, doc.cursorColumn);
  };
  if (!inEditMode() || !placed) return replay();

  // A cursor scrolled out of view comes back into view first.
  if (!replayed && key != vk::Shift && key != vk::Control) {
    const int left = (doc.cursorColumn - hpos()) * cellWidth + namesWidth;
    if (left < namesWidth) HorizontalBar->setValue(doc.cursorColumn);
    else if (left > width() - 8) HorizontalBar->setValue(doc.cursorColumn - visibleColumns + 1);
  }

  const KeyPlan plan = planKey(doc, key, shift, caps);
  switch (plan.action) {
    case KeyAction::Ignore: break;
    case KeyAction::Refuse: plat::showMessage(kToggledRefusal); return;
    case KeyAction::Edit: {
      if (!replayed) doc.saveUndo();
      const int row = doc.cursorSeq;
      const Changed ch = applyKeyEdit(doc, plan, overwriteMode);
      changedFirst = ch.empty() ? row : ch.firstRow;
      changedLast = ch.empty() ? row : ch.lastRow;
      changedLength = ch.lengthChanged;
      alignform::refreshChanged(*this, changedFirst, changedLast, ch.lengthChanged);
      if (doc[row].data.residueClass == docs::ClassStructureMask && buttonDown("basePairBtn")) RepaintSequences();
      const int col = doc.cursorColumn;
      const int before = plan.enter ? col - 1 : col;  // the column before the cursor moved on
      if (!replayed && before >= hpos() + visibleColumns - 1) HorizontalBar->setValue(hpos() + 1);
      PlaceCursor(row, col);
      break;
    }
    case KeyAction::Move: {
      int r = 0, c = 0;
      if (!moveCursor(doc, plan.key.code, visibleRows, r, c)) break;
      doc.cursorSeq = r;
      doc.cursorColumn = c;
      if (!replayed) scrollForCursorKey(*this, plan.key.code);
      PlaceCursor(r, c);
      break;
    }
  }
  replay();
}

void TAlignForm::wireKeyCommands() {
  cursor = new QWidget(body ? body : this);
  cursor->setObjectName("cursor");
  cursor->setAutoFillBackground(true);
  cursor->setAttribute(Qt::WA_TransparentForMouseEvents);
  cursor->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });

  for (QComboBox* box : {editMode, editModeMode})
    if (box) box->setEnabled(true);
  connect(editMode, &QComboBox::activated, this, [this] { plat::guard([this] { editModeChange(editMode); }); });
  connect(editModeMode, &QComboBox::activated, this,
          [this] { plat::guard([this] { editModeModeChange(editModeMode); }); });
  struct Item {
    const char* name;
    void (TAlignForm::*handler)(QObject*);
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
  for (const Item& i : items)
    if (QAction* a = item(i.name)) {
      a->setEnabled(true);
      plat::setHandler(a, [this, h = i.handler] { (this->*h)(nullptr); });
    }
  if (QAction* a = item("EditUndo")) {
    plat::setHandler(a, [this] { Undo(this); });
    setUndoEnabled(false);  // until the first snapshot
  }

  // The base pop-up's residue commands; the right click in the rows opens it.
  basePopUp = new QMenu(this);
  basePopUp->setObjectName("basePopUp");
  static const std::pair<const char*, void (TAlignForm::*)(QObject*)> popup[] = {
      {"Move selected bases to left", &TAlignForm::Movebasestoleft1Click},
      {"Move selected bases to right", &TAlignForm::Movebasestoright1Click},
      {"Mark selected bases as 'N'", &TAlignForm::MarkselectedbasesasN1Click},
      {"Mark ENTIRE selection with '?'", &TAlignForm::MarkENTIREselectionwith1Click},
      {"Mark selected positions as '?'", &TAlignForm::Markseectedbasesas1Click},
  };
  for (const auto& [caption, handler] : popup) {
    QAction* a = basePopUp->addAction(QString::fromLatin1(caption));
    connect(a, &QAction::triggered, this, [this, h = handler] { plat::guard([this, h] { (this->*h)(nullptr); }); });
  }

  // The caret follows the view; a row scrolled away hides it until it returns.
  for (QScrollBar* bar : {HorizontalBar, VerticalBar})
    if (bar)
      connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (doc.cursorPlaced) PlaceCursor(doc.cursorSeq, doc.cursorColumn);
      });
  // Leaving a choice box hands the keys back to the rows.
  for (const char* n : {"fontBox", "fontSize", "shadeBox", "dotCharBox"})
    if (auto* box = qobject_cast<QComboBox*>(control(n)))
      connect(box, &QComboBox::activated, this, [this] { editModeExit(*this, nullptr); });
  setFocusPolicy(Qt::StrongFocus);
  qApp->installEventFilter(new KeyPreview(this));
}
