/*
 * Builds a small black dialog with the program title and three memory figures, and refreshes those
 * figures each time it is shown. The constructor lays out the fixed texts and leaves the three
 * value labels empty; showEvent then has FormShow read the current figures and write them in
 * before the base class handles the event.
 */
#include "app/TalignAbout.h"

#include "platform/app.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TalignAbout::TalignAbout(QWidget* owner) : plat::ModalForm(owner) {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);

  auto* lay = new QGridLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName("ProgramIcon");
  picture->setText("<span style='font-size:28pt; color:#3cb371'>&#x2261;</span>");
  auto* title = new QLabel("Velmora alignment and multiple contig editor", this);
  title->setObjectName("ProductName");
  QFont f = title->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  title->setFont(f);
  auto* notice = new QLabel("Free software for sequence alignment and contig editing.", this);
  notice->setObjectName("Copyright");
  lay->addWidget(picture, 0, 0, 2, 1);
  lay->addWidget(title, 0, 1, 1, 2);
  lay->addWidget(notice, 1, 1, 1, 2);

  // Returns the value label, still blank, so that it can be kept for FormShow to fill. Only the
  // text colour is changed, on a copy of the label's palette, so the value turns red while the
  // caption keeps the form's white.
  auto addRow = [&](int row, const char* caption, const char* name) {
    auto* l = new QLabel(caption, this);
    auto* v = new QLabel(this);
    v->setObjectName(name);
    QPalette p = v->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    v->setPalette(p);
    lay->addWidget(l, row, 1);
    lay->addWidget(v, row, 2);
    return v;
  };
  // The figure is the system's total memory (MemTotal), so the caption says so.
  PhysMem = addRow(2, "Total Physical Memory:", "PhysMem");
  FreeRes = addRow(3, "Memory in Use:", "FreeRes");
  stackLabel = addRow(4, "Remaining Stack:", "stackLabel");

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  lay->addWidget(ok, 5, 1, 1, 2, Qt::AlignCenter);
}

void TalignAbout::showEvent(QShowEvent* e) {
  FormShow();
  plat::ModalForm::showEvent(e);
}

void TalignAbout::FormShow() {
  plat::MemoryStatus m = plat::memoryStatus();
  // Bytes are divided down to KB before the conversion to double: 8589934592 bytes give 8388608,
  // shown as 8,388,608 KB.
  PhysMem->setText(QString::fromStdString(plat::formatFloat("#,###' KB'", double(m.totalPhysicalBytes / 1024))));
  FreeRes->setText(QString("%1 %").arg(m.memoryLoadPercent));
  stackLabel->setText(QString::number(qulonglong(plat::remainingStack())));
}
