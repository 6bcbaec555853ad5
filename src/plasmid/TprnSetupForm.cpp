/*
 * Builds a modal dialog for choosing the printer and typing the page margins. A picked printer
 * goes straight to the device shared through plat::Printer, while the margins stay as unparsed
 * text in their boxes. OK and Cancel differ only in applied and the modal result, so a printer
 * picked before Cancel stays chosen.
 */
#include "plasmid/TprnSetupForm.h"

#include "platform/printer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

TprnSetupForm::TprnSetupForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("prnSetupForm");
  setWindowTitle("Print Setup");
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  printBox = new QComboBox(this);
  printBox->setObjectName("printBox");
  printBox->addItems(QPrinterInfo::availablePrinterNames());
  form->addRow("Printer", printBox);
  auto margin = [&](const char* name, const char* caption) {
    auto* e = new QLineEdit("1.0", this);
    e->setObjectName(name);
    e->setMaximumWidth(60);
    auto* row = new QHBoxLayout;
    row->addWidget(e);
    row->addWidget(new QLabel("Inches", this));
    row->addStretch(1);
    form->addRow(caption, row);
    return e;
  };
  lmBox = margin("lmBox", "Left Margin");
  tmBox = margin("tmBox", "Top Margin");
  root->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* props = button("Button3", "Properties");
  buttons->addStretch(1);
  QPushButton* ok = button("Button2", "OK");
  QPushButton* cancel = button("Button1", "Cancel");
  ok->setDefault(true);
  root->addLayout(buttons);
  chooseCurrentPrinter();
  connect(props, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(ok, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Button1Click(); });
  // activated is emitted only for a choice by the user, so the setCurrentIndex in
  // chooseCurrentPrinter does not write the name back to the device.
  connect(printBox, &QComboBox::activated, this, [this] { printBoxChange(); });
}

void TprnSetupForm::chooseCurrentPrinter() {
  const int i = printBox->findText(plat::Printer::get().device().printerName());
  // findText gives -1 for a printer that is not in the list, and the box then keeps its selection.
  if (i >= 0) printBox->setCurrentIndex(i);
}

void TprnSetupForm::printBoxChange() {
  if (printBox->currentIndex() >= 0) plat::Printer::get().device().setPrinterName(printBox->currentText());
}

void TprnSetupForm::Button3Click() {
  plat::Printer::get().setup(this);
  // The setup may have changed the device's printer, so the list is matched to it again.
  chooseCurrentPrinter();
}

void TprnSetupForm::Button2Click() {
  applied = true;
  setModalResult(plat::mrOk);
}

void TprnSetupForm::Button1Click() {
  applied = false;
  setModalResult(plat::mrCancel);
}

void TprnSetupForm::reject() {
  // A form shown again may still hold true from an earlier OK.
  applied = false;
  plat::ModalForm::reject();
}
