/*
 * Builds a modal dialog with two text boxes, a check box and OK and Cancel buttons. Its ending is
 * reported twice, as the modal result and in the cancelled flag, and each button's handler sets
 * the flag before it ends the dialog. The caller fills the boxes before showing the form and reads
 * them afterwards, while the form object still exists.
 */
#include "app/TselForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TselForm::TselForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("selForm"));
  setWindowTitle(QStringLiteral("selForm"));
  auto* g = new QGridLayout(this);
  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  Label1 = label("Label1", "Select:");
  Label2 = label("Label2", "From:");
  Label3 = label("Label3", "To:");
  sStartBox = new QLineEdit(QStringLiteral("sStartBox"), this);
  sStartBox->setObjectName(QStringLiteral("sStartBox"));
  sEndBox = new QLineEdit(QStringLiteral("sEndBox"), this);
  sEndBox->setObjectName(QStringLiteral("sEndBox"));
  truePosCheck = new QCheckBox(QStringLiteral("True Positions"), this);
  truePosCheck->setObjectName(QStringLiteral("truePosCheck"));
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  g->addWidget(Label1, 0, 0, 1, 4);
  g->addWidget(Label2, 1, 0);
  g->addWidget(sStartBox, 1, 1);
  g->addWidget(Label3, 1, 2);
  g->addWidget(sEndBox, 1, 3);
  g->addWidget(truePosCheck, 2, 0, 1, 4);
  g->addWidget(Button1, 3, 1);
  g->addWidget(Button2, 3, 2);
  connect(Button1, &QPushButton::clicked, this, &TselForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TselForm::Button2Click);
  // A dialog closed without either button keeps this 0, and askSelectPositions then takes the
  // boxes as it does after OK.
  cancelled = 0;
}

void TselForm::Button1Click() {
  cancelled = 0;
  done(plat::mrOk);
}

// Raises the flag that askSelectPositions tests; the modal result is not looked at there.
void TselForm::Button2Click() {
  cancelled = 1;
  done(plat::mrCancel);
}
