/*
 * Shows two lists side by side, the current alignment on the left and the imported one on the
 * right, for choosing a reference sequence in each. Both lists start empty and have to be filled
 * from outside; the choice stays in them after the dialog closes.
 */
#include "app/TmergeForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TmergeForm::TmergeForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("mergeForm"));
  setWindowTitle(QStringLiteral("Merge Alignment"));
  // CustomizeWindowHint switches off the default title bar parts, so title, system menu and close
  // button are each named here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  Label5 = label("Label5", "Please select the reference sequence from each alignment:");
  Label2 = label("Label2", "Current Alignment");
  Label1 = label("Label1", "Reference Sequence :");
  Label4 = label("Label4", "Imported Alignment");
  Label3 = label("Label3", "Reference Sequence :");
  oldList = new QListWidget(this);
  oldList->setObjectName(QStringLiteral("oldList"));
  newList = new QListWidget(this);
  newList->setObjectName(QStringLiteral("newList"));
  okBtn = new QPushButton(QStringLiteral("OK"), this);
  okBtn->setObjectName(QStringLiteral("okBtn"));
  cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
  auto* g = new QGridLayout(this);
  g->addWidget(Label5, 0, 0, 1, 2);
  g->addWidget(Label2, 1, 0);
  g->addWidget(Label4, 1, 1);
  g->addWidget(Label1, 2, 0);
  g->addWidget(Label3, 2, 1);
  g->addWidget(oldList, 3, 0);
  g->addWidget(newList, 3, 1);
  g->addWidget(okBtn, 4, 0);
  g->addWidget(cancelBtn, 4, 1);
  // OK does not check for a selection, so either list may have no current row afterwards.
  connect(okBtn, &QPushButton::clicked, this, [this] { done(plat::mrOk); });
  connect(cancelBtn, &QPushButton::clicked, this, [this] { done(plat::mrCancel); });
}

// Esc comes here too; QDialog's own reject() would end with Rejected, which is 0, instead of
// mrCancel.
void TmergeForm::reject() { done(plat::mrCancel); }
