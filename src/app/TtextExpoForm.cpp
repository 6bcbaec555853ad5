#include "app/TtextExpoForm.h"

#include "platform/text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QScrollBar* verticalBar(QWidget* parent, const char* name, int min, int max, int step, int position) {
  auto* s = new QScrollBar(Qt::Vertical, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setPageStep(step);
  s->setValue(position);
  s->setFixedSize(16, 40);
  return s;
}

QLineEdit* readOnlyEdit(QWidget* parent, const char* name, const char* text) {
  auto* e = new QLineEdit(QString::fromLatin1(text), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFixedWidth(40);
  return e;
}

}  // namespace

TtextExpoForm::TtextExpoForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("textExpoForm"));
  setWindowTitle(QStringLiteral("Text Export of Alignment"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  resScroll = verticalBar(this, "resScroll", 20, 200, 10, 160);
  resRead = readOnlyEdit(this, "resRead", "60");
  titleScroll = verticalBar(this, "titleScroll", 5, 30, 1, 25);
  titleRead = readOnlyEdit(this, "titleRead", "10");
  grid->addWidget(new QLabel(QStringLiteral("Number of residues per row"), this), 0, 0);
  grid->addWidget(resRead, 0, 1);
  grid->addWidget(resScroll, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Number of characters in titles"), this), 1, 0);
  grid->addWidget(titleRead, 1, 1);
  grid->addWidget(titleScroll, 1, 2);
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
  connect(resScroll, &QScrollBar::valueChanged, this, [this] { resScrollChange(); });
  connect(titleScroll, &QScrollBar::valueChanged, this, [this] { titleScrollChange(); });
}

void TtextExpoForm::resScrollChange() { resRead->setText(QString::number(220 - resScroll->value())); }
void TtextExpoForm::titleScrollChange() { titleRead->setText(QString::number(35 - titleScroll->value())); }

void TtextExpoForm::OKClick() {
  residuesPerRow = plat::strToIntDef(plat::toDocText(resRead->text()), 60);
  titleCharacters = plat::strToIntDef(plat::toDocText(titleRead->text()), 10);
  setModalResult(plat::mrOk);
}

void TtextExpoForm::CancelClick() {
  residuesPerRow = -1;
  setModalResult(plat::mrCancel);
}

bool TtextExpoForm::ask(QWidget* owner, int& residuesPerRowOut, int& titleCharactersOut) {
  TtextExpoForm f(owner);
  // Any way out but OK counts as Cancel.
  if (f.showModal() != plat::mrOk) f.residuesPerRow = -1;
  if (f.residuesPerRow == -1) return false;
  residuesPerRowOut = f.residuesPerRow;
  titleCharactersOut = f.titleCharacters;
  return true;
}
