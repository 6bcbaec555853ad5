/*
 * Builds a fixed-size modal dialog with a single-selection list, which starts empty, and two
 * buttons that report the outcome through the modal result.
 */
#include "treeview/TassociateTreeForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TassociateTreeForm::TassociateTreeForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("associateTreeForm"));
  setWindowTitle(QStringLiteral("Associate Tree with an Alignment"));
  // The children have absolute positions and no layout, so they would not follow a resize; the
  // list ends at 28 + 153 = 181 of 189.
  setFixedSize(409, 189);
  Label1 = new QLabel(QStringLiteral("Available Alignments"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 8, 200, 16);
  alignmentList = new QListWidget(this);
  alignmentList->setObjectName(QStringLiteral("alignmentList"));
  alignmentList->setSelectionMode(QAbstractItemView::SingleSelection);
  alignmentList->setGeometry(8, 28, 297, 153);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(320, 28, 75, 25);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(320, 64, 75, 25);
  // The result says only that OK was pressed, not that a row is selected.
  connect(OKBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
}
