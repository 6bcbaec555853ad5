#include "app/TresidueWarnForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TresidueWarnForm* residueWarnForm = nullptr;

TresidueWarnForm::TresidueWarnForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("residueWarnForm"));
  setWindowTitle(QStringLiteral("Possible missing residue character"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* v = new QVBoxLayout(this);
  QLabel** labels[5] = {&Label1, &Label2, &Label3, &Label4, &Label5};
  for (int i = 0; i < 5; ++i) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    l->setAlignment(Qt::AlignHCenter);
    v->addWidget(l);
    *labels[i] = l;
  }
  notifyCheck = new QCheckBox(QStringLiteral("Don't Notify me again of this in this session"), this);
  notifyCheck->setObjectName(QStringLiteral("notifyCheck"));
  v->addWidget(notifyCheck, 0, Qt::AlignHCenter);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  v->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &TresidueWarnForm::Button1Click);
}

void TresidueWarnForm::Button1Click() { done(plat::mrOk); }
