/*
 * Tells the user that no default web browser was found and records in locateChosen whether they
 * want to locate one. The flag is cleared at each showing and only Locate sets it.
 */
#include "app/TfindBrowserForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfindBrowserForm::TfindBrowserForm(QWidget* owner) : plat::ModalForm(owner) {
  setWindowTitle("Find Web Browser");
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  Label1 = new QLabel("Error:  Could not find default web browser", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Button1 = new QPushButton("Locate", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfindBrowserForm::showEvent(QShowEvent* e) {
  // A form shown again must not keep the last answer; closing it without pressing either button
  // then counts as not locating.
  locateChosen = false;
  plat::ModalForm::showEvent(e);
}

void TfindBrowserForm::Button1Click() {
  locateChosen = true;
  setModalResult(plat::mrOk);
}

void TfindBrowserForm::Button2Click() {
  locateChosen = false;
  setModalResult(plat::mrCancel);
}
