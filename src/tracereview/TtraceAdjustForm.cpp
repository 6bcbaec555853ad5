/*
 * Builds a modal dialog with two shift boxes, and separately applies start and end shifts to the
 * padded placements of one read or a whole row. The dialog only holds text and a modal result; it
 * neither parses the boxes nor calls the shifting function.
 */
#include "tracereview/TtraceAdjustForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace tracereview {

TtraceAdjustForm::TtraceAdjustForm(QWidget* owner) : plat::ModalForm(owner) {
  setWindowTitle(QStringLiteral("Adjust trace alignment to contig"));
  auto* g = new QGridLayout(this);
  QFont bold = font();
  bold.setBold(true);
  int r = 0;
  for (const char* note : {"Note:  Use this with caution", "It is very ad-hoc"}) {
    auto* l = new QLabel(QString::fromLatin1(note), this);
    l->setFont(bold);
    g->addWidget(l, r++, 0, 1, 2);
  }
  adjustStartBox = new QLineEdit(QStringLiteral("0"), this);
  adjustStartBox->setObjectName(QStringLiteral("adjustStartBox"));
  adjustEndBox = new QLineEdit(QStringLiteral("0"), this);
  adjustEndBox->setObjectName(QStringLiteral("adjustEndBox"));
  g->addWidget(new QLabel(QStringLiteral("Adjust start by:"), this), r, 0);
  g->addWidget(adjustStartBox, r++, 1);
  g->addWidget(new QLabel(QStringLiteral("Adjust end by:"), this), r, 0);
  g->addWidget(adjustEndBox, r++, 1);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  // Enter in a box then acts as OK.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  g->addWidget(OKBtn, r, 0);
  g->addWidget(CancelBtn, r, 1);
  connect(OKBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border
}

// A negative read selects every read; otherwise read is a zero-based index, and one at or past
// readCount returns false. A row without reads succeeds unchanged when all are selected.
bool adjustPlacements(contig::seqStruct& row, int read, int32_t startShift, int32_t endShift) {
  const int first = read < 0 ? 0 : read, last = read < 0 ? row.readCount - 1 : read;
  if (first < 0 || last >= row.readCount) return false;
  auto fits = [](int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  };
  // All sums are checked before anything is written, so a false return leaves the row untouched.
  // The 64-bit addition lets 2147483647 + 1 be seen as out of range instead of overflowing.
  for (int k = first; k <= last; ++k)
    if (!fits(int64_t(row.paddedStart[size_t(k)]) + startShift) || !fits(int64_t(row.paddedEnd[size_t(k)]) + endShift))
      return false;
  for (int k = first; k <= last; ++k) {
    row.paddedStart[size_t(k)] += startShift;
    row.paddedEnd[size_t(k)] += endShift;
  }
  return true;
}

}  // namespace tracereview
