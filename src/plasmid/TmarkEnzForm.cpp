/*
 * Builds a dialog with two lists of restriction sites, shown and not shown, and moves entries
 * between them. setLists fills both, the arrow buttons or Enter move the selection through
 * moveChosen, and shown() reads the result back from the left list. The list widgets are the only
 * store, so moves take effect in them at once and Cancel does not undo them; the caller must look
 * at applied before using shown().
 */
#include "plasmid/TmarkEnzForm.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
QPushButton* button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}
}  // namespace

// ---- Restriction sites ----------------------------------------------------------------

TmarkEnzForm::TmarkEnzForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("markEnzForm");
  setWindowTitle("Mark Restriction Enzymes");
  auto* grid = new QGridLayout(this);
  // A fixed-pitch font keeps the position column straight, and the heading labels use it too so
  // that they line up with the entries. The style hint asks for another typewriter font where
  // Courier New is missing.
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  auto list = [&](const char* name) {
    auto* l = new QListWidget(this);
    l->setObjectName(name);
    l->setFont(courier);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumSize(190, 260);
    // Lets eventFilter see the list's keys before the list does.
    l->installEventFilter(this);
    return l;
  };
  showEnz = list("showEnz");
  dontShowEnz = list("dontShowEnz");
  grid->addWidget(new QLabel("Show", this), 0, 0);
  grid->addWidget(new QLabel("Don't Show", this), 0, 2);
  auto columns = [&](int col) {
    auto* l = new QLabel("Enzyme   Position", this);
    l->setFont(courier);
    grid->addWidget(l, 1, col);
  };
  columns(0);
  columns(2);
  grid->addWidget(showEnz, 2, 0, 3, 1);
  grid->addWidget(dontShowEnz, 2, 2, 3, 1);
  Button3 = button(this, "<<", "Button3");
  Button4 = button(this, ">>", "Button4");
  grid->addWidget(Button3, 2, 1);
  grid->addWidget(Button4, 3, 1);
  grid->addWidget(new QLabel("A \"U\" Next to the position indicates it is unique", this), 5, 0, 1, 3);
  grid->addWidget(new QLabel("Otherwise, the site occurs between 2 and 5 times", this), 6, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  Button1 = button(this, "Apply && Close", "Button1");
  Button2 = button(this, "Cancel", "Button2");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  grid->addLayout(buttons, 7, 0, 1, 3);

  auto on = [this](QPushButton* b, void (TmarkEnzForm::*f)()) {
    connect(b, &QPushButton::clicked, this, [this, f] { plat::guard([&] { (this->*f)(); }); });
  };
  on(Button1, &TmarkEnzForm::Button1Click);
  on(Button2, &TmarkEnzForm::Button2Click);
  on(Button3, &TmarkEnzForm::Button3Click);
  on(Button4, &TmarkEnzForm::Button4Click);
}

namespace {

// Replaces the whole content, so repeated calls do not pile up entries.
void fill(QListWidget* l, const std::vector<std::string>& entries) {
  l->clear();
  for (const auto& e : entries) l->addItem(plat::fromDocText(e));
}

// Moves the chosen entries, last first, to the end of the other list.
void moveChosen(QListWidget* from, QListWidget* to) {
  // Going backwards keeps the rows still to visit in place when one is removed; going forwards,
  // the row after a removed one would be skipped. From A, B, C, D with B and D chosen, the other
  // list gains D, then B.
  for (int i = from->count() - 1; i >= 0; --i) {
    if (!from->item(i)->isSelected()) continue;
    to->addItem(from->item(i)->text());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete from->takeItem(i);
  }
}

}  // namespace

void TmarkEnzForm::setLists(const std::vector<std::string>& show, const std::vector<std::string>& dontShow) {
  fill(showEnz, show);
  fill(dontShowEnz, dontShow);
}

// Answers the entries in their present list order, so moved ones come after those that were there
// from the start.
std::vector<std::string> TmarkEnzForm::shown() const {
  std::vector<std::string> r;
  for (int i = 0; i < showEnz->count(); ++i) r.push_back(plat::toDocText(showEnz->item(i)->text()));
  return r;
}

void TmarkEnzForm::Button3Click() { moveChosen(dontShowEnz, showEnz); }
void TmarkEnzForm::Button4Click() { moveChosen(showEnz, dontShowEnz); }

// Enter moves the selection out of the list that has the key: from "Don't Show" to "Show" and the
// other way round. Returning true ends the event there, so it does not also reach the list. Other
// keys and events go on to the base class.
bool TmarkEnzForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == dontShowEnz) {
        Button3Click();
        return true;
      }
      if (o == showEnz) {
        Button4Click();
        return true;
      }
    }
  }
  return plat::ModalForm::eventFilter(o, e);
}

void TmarkEnzForm::Button1Click() {
  applied = true;
  setModalResult(plat::mrOk);
}

void TmarkEnzForm::Button2Click() {
  applied = false;
  setModalResult(plat::mrCancel);
}

// A close by this route must clear applied as Cancel does, or a value from an earlier Apply would
// remain.
void TmarkEnzForm::reject() {
  applied = false;
  plat::ModalForm::reject();
}
