/*
 * Asks where gaps go and how many, and leaves the answers in its controls. The two radio buttons
 * decide whether the At box is usable, and cancelled tells whether Insert was pressed: it starts
 * at 1 and only Button1Click sets it to 0. The numbers stay as text; nothing here parses them.
 */
#include "app/TinsertGapsForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TinsertGapsForm::TinsertGapsForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("insertGapsForm"));
  setWindowTitle(QStringLiteral("Insert Gaps"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* g = new QGridLayout(this);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* gv = new QVBoxLayout(GroupBox1);
  resCheck = new QRadioButton(QStringLiteral("At selected residue(s)"), GroupBox1);
  resCheck->setObjectName(QStringLiteral("resCheck"));
  // Must agree with the At label and box, which are disabled below: the handlers run on clicked,
  // which setChecked does not emit, so nothing would correct a mismatch at the start.
  resCheck->setChecked(true);
  seqCheck = new QRadioButton(QStringLiteral("In selected sequence(s)"), GroupBox1);
  seqCheck->setObjectName(QStringLiteral("seqCheck"));
  gv->addWidget(resCheck);
  gv->addWidget(seqCheck);
  Label1 = new QLabel(QStringLiteral("At"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setEnabled(false);
  fromBox = new QLineEdit(this);
  fromBox->setObjectName(QStringLiteral("fromBox"));
  fromBox->setEnabled(false);
  Label3 = new QLabel(QStringLiteral("Number of gaps"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  gapsBox = new QLineEdit(this);
  gapsBox->setObjectName(QStringLiteral("gapsBox"));
  Button1 = new QPushButton(QStringLiteral("Insert"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  g->addWidget(GroupBox1, 0, 0, 1, 2);
  g->addWidget(Label1, 1, 0);
  g->addWidget(fromBox, 1, 1);
  g->addWidget(Label3, 2, 0);
  g->addWidget(gapsBox, 2, 1);
  g->addWidget(Button1, 3, 0);
  g->addWidget(Button2, 3, 1);
  connect(Button1, &QPushButton::clicked, this, &TinsertGapsForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TinsertGapsForm::Button2Click);
  connect(seqCheck, &QRadioButton::clicked, this, &TinsertGapsForm::seqCheckClick);
  connect(resCheck, &QRadioButton::clicked, this, &TinsertGapsForm::resCheckClick);
  cancelled = 1;
}

// Closes without looking at the boxes, so whoever reads fromBox and gapsBox has to expect empty or
// non-numeric text.
void TinsertGapsForm::Button1Click() {
  cancelled = 0;
  done(plat::mrOk);
}

void TinsertGapsForm::Button2Click() {
  cancelled = 1;
  done(plat::mrCancel);
}

void TinsertGapsForm::seqCheckClick() {
  Label1->setEnabled(true);
  fromBox->setEnabled(true);
}

// Disabling fromBox does not empty it: a column typed under the other choice stays there, so look
// at seqCheck before using the text.
void TinsertGapsForm::resCheckClick() {
  Label1->setEnabled(false);
  fromBox->setEnabled(false);
}
