/*
 * Asks for two numbers in a modal dialog and hands them back through ask. The boxes come from
 * addLayoutBoxes, which makes each number follow its bar. OKClick parses the box texts into the
 * result fields, CancelClick marks the result with -1, and ask turns that mark into false.
 */
#include "app/TtextExpoForm.h"

#include "app/textcontrols.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TtextExpoForm::TtextExpoForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("textExpoForm"));
  setWindowTitle(QStringLiteral("Text Export of Alignment"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Starting at 60 residues puts the bar at 220 - 60 = 160. The false makes the title box
  // read-only, so the user changes both numbers through the bars alone.
  const LayoutBoxes boxes =
      addLayoutBoxes(this, grid, {"Number of residues per row", "Number of characters in titles", 60, false, 40});
  resScroll = boxes.resScroll;
  resRead = boxes.resRead;
  titleScroll = boxes.titleScroll;
  titleRead = boxes.titleRead;
  root->addLayout(grid);
  root->addWidget(new QLabel(QStringLiteral("Note: Text export is raw text"), this));
  root->addWidget(new QLabel(QStringLiteral("Character formatting must be done in a word processor"), this));
  auto* buttons = new QHBoxLayout;
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setDefault(true);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  buttons->addStretch(1);
  buttons->addWidget(OK);
  buttons->addWidget(Cancel);
  root->addLayout(buttons);

  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TtextExpoForm::OKClick() {
  // Text that is no number falls back to 60 and 10, the numbers the boxes start with.
  residuesPerRow = plat::strToIntDef(plat::toDocText(resRead->text()), 60);
  titleCharacters = plat::strToIntDef(plat::toDocText(titleRead->text()), 10);
  setModalResult(plat::mrOk);
}

void TtextExpoForm::CancelClick() {
  // No count from the bar can equal -1, since it gives 20..200.
  residuesPerRow = -1;
  setModalResult(plat::mrCancel);
}

bool TtextExpoForm::ask(QWidget* owner, int& residuesPerRowOut, int& titleCharactersOut) {
  TtextExpoForm f(owner);
  // Any way out but OK counts as Cancel.
  if (f.showModal() != plat::mrOk) f.residuesPerRow = -1;
  // Returning here leaves the caller's two variables as they were.
  if (f.residuesPerRow == -1) return false;
  residuesPerRowOut = f.residuesPerRow;
  titleCharactersOut = f.titleCharacters;
  return true;
}
