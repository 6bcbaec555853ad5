/*
 * Builds a dialog of nine exclusive ratios and turns the chosen one into a resolution in dpi. The
 * constructor creates the buttons with 1:1 checked, Button1Click works out resolution from
 * screenDpi_, and each way of cancelling sets cancelled and leaves resolution as it was.
 */
#include "plasmid/TimageExportForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TimageExportForm::TimageExportForm(QWidget* owner, double screenDpi) : plat::ModalForm(owner), screenDpi_(screenDpi) {
  setObjectName("imageExportForm");
  setWindowTitle("Image Export");
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel("Export Bitmap:", this));
  auto* group = new QGroupBox("Resolution (dpi)", this);
  auto* rows = new QVBoxLayout(group);
  // The shared parent group makes the radio buttons exclusive, which Button1Click relies on.
  auto radio = [&](const char* name, const QString& caption) {
    auto* b = new QRadioButton(caption, group);
    b->setObjectName(name);
    rows->addWidget(b);
    return b;
  };
  dpi1to2 = radio("dpi1to2", "1:2");
  dpi1to1 = radio("dpi1to1", "1:1");
  static const char* names[] = {"dpi2to1", "dpi3to1", "dpi4to1", "dpi5to1", "dpi6to1", "dpi7to1", "dpi8to1"};
  // Index i stands for the ratio i + 2 to 1, the same rule Button1Click uses to read it back.
  for (int i = 0; i < 7; ++i) dpiNto1[size_t(i)] = radio(names[i], QString("%1:1").arg(i + 2));
  dpi1to1->setChecked(true);
  root->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("Export", this);
  ok->setObjectName("Button1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Button2");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TimageExportForm::Button1Click() {
  cancelled = false;
  if (dpi1to2->isChecked()) {
    // Half the screen's dpi is cut to a whole number: 97 gives 48.
    resolution = double(int(screenDpi_ / 2));
  } else {
    // Stays 1 when none of the seven is checked, which is the 1:1 case. With 3:1 checked, i is 1
    // and 96 dpi becomes 288.
    int ratio = 1;
    for (int i = 0; i < 7; ++i)
      if (dpiNto1[size_t(i)]->isChecked()) ratio = i + 2;
    resolution = screenDpi_ * ratio;
  }
  setModalResult(plat::mrOk);
}

void TimageExportForm::Button2Click() {
  cancelled = true;
  setModalResult(plat::mrCancel);
}

void TimageExportForm::reject() {
  cancelled = true;
  plat::ModalForm::reject();
}
