/*
 * Asks a yes/no question before closing, and can also serve as a notice with a single OK button.
 * The constructor builds six labels and three buttons but shows only the first label with Yes and
 * No; code using it otherwise changes texts and visibility, then calls fitWidthToLabels before
 * showing it. Yes and OK end in OKBtnClick, No and reject in CancelBtnClick; both record the
 * answer in accepted and close with the matching modal result.
 */
#include "app/TBottomDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

TBottomDlg::TBottomDlg(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("BottomDlg"));
  setWindowTitle(QStringLiteral("Update First?"));
  // Title bar with only the minimise button: no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(408, 81);

  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(15);
  const QString design = QStringLiteral("Update Sequence Before Closing?");
  // The lower rows and the OK button at 109 lie outside the initial height of 81, so a caller that
  // shows them must also make the window taller.
  const int tops[6] = {23, 20, 37, 53, 69, 85};
  QLabel** labels[6] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
  for (int i = 0; i < 6; ++i) {
    auto* l = new QLabel(design, this);
    l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setGeometry(0, tops[i], 416, 16);
    l->setVisible(i == 0);
    *labels[i] = l;
  }
  OKBtn = new QPushButton(QStringLiteral("Yes"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(121, 51, 75, 25);
  CancelBtn = new QPushButton(QStringLiteral("No"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(217, 51, 75, 25);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(167, 109, 75, 25);
  Button1->hide();
  OKBtn->setDefault(true);

  connect(OKBtn, &QPushButton::clicked, this, &TBottomDlg::OKBtnClick);
  connect(Button1, &QPushButton::clicked, this, &TBottomDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TBottomDlg::CancelBtnClick);

  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
  FormCreate();
}

// Starting at 0 means that no answer counts as No.
void TBottomDlg::FormCreate() { accepted = 0; }

// Widens the window when a shown line needs more room, and never narrows it. At the initial width
// of 408, a 380 pixel text needs 404 and fits; a 400 pixel text needs 424, so the window grows by
// 16 and each button moves right by 8 to stay centred.
void TBottomDlg::fitWidthToLabels() {
  const QLabel* labels[6] = {Label1, Label2, Label3, Label4, Label5, Label6};
  int need = 0;
  // isVisibleTo ignores whether the dialog itself is on screen, so measuring also works before it
  // is shown.
  for (const QLabel* l : labels)
    if (l->isVisibleTo(this)) need = std::max(need, l->fontMetrics().horizontalAdvance(l->text()) + 24);
  const int old = width();
  const bool fits = need <= std::min(old, Label1->width());
  const int wide = fits ? old : std::max(need, old);
  if (wide > old) setFixedSize(wide, height());
  // Each line also gets its font's full height, so the last keeps its descenders.
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6})
    l->setGeometry(0, l->y(), fits ? l->width() : wide, std::max(l->height(), l->fontMetrics().height()));
  if (wide > old)
    for (QPushButton* b : {OKBtn, CancelBtn, Button1}) b->move(b->x() + (wide - old) / 2, b->y());
}

void TBottomDlg::OKBtnClick() {
  accepted = 1;
  done(plat::mrOk);
}

void TBottomDlg::CancelBtnClick() {
  accepted = 0;
  done(plat::mrCancel);
}

// Escape arrives here in a Qt dialog, so it counts as No.
void TBottomDlg::reject() { CancelBtnClick(); }

void TBottomDlg::showEvent(QShowEvent* e) {
  // As a notice the "OK" button takes Enter.
  if (Button1->isVisibleTo(this) && !OKBtn->isVisibleTo(this)) Button1->setDefault(true);
  plat::ModalForm::showEvent(e);
}
