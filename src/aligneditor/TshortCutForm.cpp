/*
 * Shows a window's menu tree as fixed-width text lines and turns a key pressed on a line into a
 * shortcut. walk flattens the menu bar into entries and FormShow prints them. ApplyShortcut walks
 * the menus again and finds the entry by the line's first 60 characters, since no table links
 * lines to actions. Keys reach the form through an event filter on the list. ownerWindow must be
 * set before the form is shown, or the list stays empty.
 */
#include "aligneditor/TshortCutForm.h"

#include "aligneditor/TAlignForm.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <vector>

namespace {

struct Entry {
  int level;
  // For example, {2, 0} is the first item of the third menu. Skipped separators still use up a
  // position, because at() indexes the unfiltered action lists.
  std::vector<int> path;  // positions at each level
  QAction* action;
};

// The listing order: each menu, its items, each item's own items; separators skipped.
std::vector<Entry> walk(QMenuBar* bar) {
  std::vector<Entry> out;
  if (!bar) return out;
  const auto tops = bar->actions();
  for (int i = 0; i < tops.size(); ++i) {
    QAction* t = tops[i];
    if (t->isSeparator()) continue;
    out.push_back({1, {i}, t});
    if (!t->menu()) continue;
    const auto mids = t->menu()->actions();
    for (int j = 0; j < mids.size(); ++j) {
      QAction* m = mids[j];
      if (m->isSeparator()) continue;
      out.push_back({2, {i, j}, m});
      if (!m->menu()) continue;
      const auto lows = m->menu()->actions();
      for (int k = 0; k < lows.size(); ++k)
        if (!lows[k]->isSeparator()) out.push_back({3, {i, j, k}, lows[k]});
    }
  }
  return out;
}

// Follows a path from walk through another window's menu bar. It goes by position alone and
// compares no captions, so both bars must be laid out alike. The result is null when a level is
// too short or has no submenu.
QAction* at(QMenuBar* bar, const std::vector<int>& path) {
  if (!bar) return nullptr;
  QList<QAction*> acts = bar->actions();
  QAction* a = nullptr;
  for (size_t d = 0; d < path.size(); ++d) {
    if (path[d] >= acts.size()) return nullptr;
    a = acts[path[d]];
    if (d + 1 < path.size()) {
      if (!a->menu()) return nullptr;
      acts = a->menu()->actions();
    }
  }
  return a;
}

}  // namespace

TshortCutForm::TshortCutForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("shortCutForm");
  setWindowTitle("Customize Shortcuts");
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* labels = new QVBoxLayout;
  Label1 = new QLabel("To customize a shortcut, select the menu item and press the key(s) ", this);
  Label2 = new QLabel("you would like to invoke the menu option", this);
  Label3 = new QLabel("To remove a shortcut, select the item and press Clear Entry", this);
  for (QLabel* l : {Label1, Label2, Label3}) labels->addWidget(l);
  Button1 = new QPushButton("Clear Entry", this);
  Button1->setObjectName("Button1");
  // Clicking this button must not take the keyboard focus away from the list, where the shortcut
  // keys are read.
  Button1->setFocusPolicy(Qt::NoFocus);
  top->addLayout(labels);
  top->addWidget(Button1, 0, Qt::AlignTop);
  v->addLayout(top);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(11);
  ListBox1->setFont(f);
  ListBox1->setMinimumSize(535, 321);
  ListBox1->installEventFilter(this);
  v->addWidget(ListBox1);
  updateButton = new QPushButton("Close", this);
  updateButton->setObjectName("updateButton");
  v->addWidget(updateButton, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { updateButtonClick(); });
}

// The text doubles as the lookup key in ApplyShortcut, so listing and lookup must both use this
// function. The indent is 1, 4 or 8 blanks.
std::string TshortCutForm::lineHead(int level, const QAction* a) {
  std::string s(level == 1 ? 1 : level == 2 ? 4 : 8, ' ');
  s += plat::plainCaption(plat::toDocText(plat::declaredCaption(a)));
  s.resize(60, ' ');
  return s;
}

void TshortCutForm::showEvent(QShowEvent* e) {
  FormShow();
  plat::ModalForm::showEvent(e);
}

void TshortCutForm::FormShow() {
  ListBox1->clear();
  if (!ownerWindow) return;
  const auto entries = walk(ownerWindow->MainMenu);
  for (size_t n = 0; n < entries.size(); ++n) {
    const Entry& e = entries[n];
    ListBox1->addItem(plat::fromDocText(lineHead(e.level, e.action) + plat::shortcutToText(e.action)));
    // A blank line closes each top-level menu, so list rows and entry numbers drift apart: the
    // second menu's entry sits one row lower than its index.
    if (n + 1 == entries.size() || entries[n + 1].level == 1) ListBox1->addItem(QString());
  }
}

void TshortCutForm::ApplyShortcut(int line, int key, Qt::KeyboardModifiers shift) {
  if (!ownerWindow || line < 0 || line >= ListBox1->count()) return;
  // A blank separator line gives an empty head, which matches no entry because each lineHead is 60
  // characters long.
  std::string head = plat::toDocText(ListBox1->item(line)->text()).substr(0, 60);
  const auto entries = walk(ownerWindow->MainMenu);
  const Entry* target = nullptr;
  for (const Entry& e : entries)
    if (lineHead(e.level, e.action) == head) {
      target = &e;
      break;
    }
  // Top-level menus and second-level items that open a submenu take no shortcut.
  if (!target || target->level == 1 || (target->level == 2 && target->action->menu())) return;
  // Left empty when there is neither key nor modifier, and setting an empty sequence removes the
  // shortcut.
  QKeySequence seq;
  if (key != 0 || shift != Qt::NoModifier) {
    int mods = 0;
    if (shift & Qt::ShiftModifier) mods |= Qt::SHIFT;
    if (shift & Qt::ControlModifier) mods |= Qt::CTRL;
    if (shift & Qt::AltModifier) mods |= Qt::ALT;
    seq = QKeySequence(key | mods);
  }
  target->action->setShortcut(seq);
  // The partner may be on either side of the split, so both directions are checked to keep the two
  // menus the same.
  if (ownerWindow->hasSplitPartner && ownerWindow->splitPartnerPane)
    if (QAction* a = at(ownerWindow->splitPartnerPane->MainMenu, target->path)) a->setShortcut(seq);
  if (ownerWindow->isSplitPartner && ownerWindow->splitMain)
    if (QAction* a = at(ownerWindow->splitMain->MainMenu, target->path)) a->setShortcut(seq);
  // Refilling clears the list along with its scroll position and current row, so both are put back
  // afterwards. savedTopIndex must therefore be stored before ApplyShortcut is called.
  FormShow();
  ListBox1->verticalScrollBar()->setValue(savedTopIndex);
  ListBox1->setCurrentRow(line);
}

void TshortCutForm::ListBox1KeyDown(int key, Qt::KeyboardModifiers shift) {
  savedTopIndex = ListBox1->verticalScrollBar()->value();
  const int line = ListBox1->currentRow();
  // A held key repeats its press event; comparing with lastKeyDown applies it only once until the
  // key is released.
  if (line >= 0 && key != lastKeyDown) ApplyShortcut(line, key, shift);
  lastKeyDown = key;
}

void TshortCutForm::ListBox1KeyUp() { lastKeyDown = -1; }

void TshortCutForm::Button1Click() {
  savedTopIndex = ListBox1->verticalScrollBar()->value();
  if (ListBox1->currentRow() >= 0) ApplyShortcut(ListBox1->currentRow(), 0, Qt::NoModifier);
}

void TshortCutForm::updateButtonClick() { setModalResult(plat::mrOk); }

bool TshortCutForm::eventFilter(QObject* o, QEvent* e) {
  if (o == ListBox1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    int key = k->key();
    // A modifier alone makes no shortcut here; the key pressed with it does.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        key == 0 || key == Qt::Key_unknown)
      return false;
    ListBox1KeyDown(key, k->modifiers());
    return false;  // the list still moves its selection for arrow keys
  }
  // Auto-repeat can send releases too. Counting them would reset lastKeyDown and let a held key
  // apply again and again.
  if (o == ListBox1 && e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) ListBox1KeyUp();
  return plat::ModalForm::eventFilter(o, e);
}
