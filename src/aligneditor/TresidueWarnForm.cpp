/*
 * Builds a warning dialog whose fixed texts are set once in the constructor, while the third label
 * stays empty until setIgnored fills it. OK ends the dialog with mrOk. The form does not act on
 * the check box itself; its state stays in notifyCheck for the caller to read.
 */
#include "aligneditor/TresidueWarnForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TresidueWarnForm::TresidueWarnForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("residueWarnForm");
  setWindowTitle("Possible missing residue character");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* lay = new QVBoxLayout(this);
  auto label = [&](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignHCenter);
    lay->addWidget(l);
    return l;
  };
  Label1 = label("Label1");
  Label2 = label("Label2");
  Label3 = label("Label3");
  Label4 = label("Label4");
  Label5 = label("Label5");
  Label1->setText("Warning: There are potential residue (and/or gap) characters currently being ignored");
  Label2->setText("The following characters were found that are currently being ignored:");
  Label4->setText("You may need to check your preferences (\"Options->Preferences->General\")");
  Label5->setText("Also check your setting for \"Count non-included characters as a position\"");
  notifyCheck = new QCheckBox("Don't Notify me again of this in this session", this);
  notifyCheck->setObjectName("notifyCheck");
  lay->addWidget(notifyCheck, 0, Qt::AlignHCenter);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  lay->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Each call replaces the earlier list: "BJ" shows as "B, J", and an empty string clears the label.
// Duplicates are not removed here.
void TresidueWarnForm::setIgnored(const std::string& chars) {
  QString list;
  for (char c : chars) {
    if (!list.isEmpty()) list += ", ";
    // Each byte is taken as one Latin-1 character, so the list has one entry per byte.
    list += QChar::fromLatin1(c);
  }
  Label3->setText(list);
}

void TresidueWarnForm::Button1Click() { setModalResult(plat::mrOk); }
