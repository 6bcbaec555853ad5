/*
 * Builds a small fixed-size modal dialog in code: two captioned pairs of radio buttons above a row
 * with OK and Cancel. The constructor does all the work. Two local helpers make a heading or a
 * button pair and append it to the one vertical layout, so the order of their calls is the order
 * on screen. The radio buttons hold the answers, while the modal result tells only which of the
 * two buttons was clicked.
 */
#include "aligneditor/TcdnTypeForm.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TcdnTypeForm::TcdnTypeForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("cdnTypeForm");
  setWindowTitle("Feature to use for exons");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(266, 233);
  QFont heading("Times New Roman");
  heading.setPixelSize(16);
  heading.setBold(true);
  QFont bold = font();
  bold.setBold(true);

  auto* lay = new QVBoxLayout(this);
  auto label = [&](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(name);
    l->setFont(heading);
    lay->addWidget(l);
    return l;
  };
  auto group = [&](const char* name, QRadioButton*& first, const char* firstName, const char* firstText,
                   QRadioButton*& second, const char* secondName, const char* secondText) {
    // Each pair gets its own group box as parent because radio buttons exclude their siblings:
    // with the form as shared parent, all four would act as one choice.
    auto* g = new QGroupBox(this);
    g->setObjectName(name);
    auto* gl = new QHBoxLayout(g);
    first = new QRadioButton(QString::fromUtf8(firstText), g);
    first->setObjectName(firstName);
    second = new QRadioButton(QString::fromUtf8(secondText), g);
    second->setObjectName(secondName);
    for (QRadioButton* b : {first, second}) {
      b->setFont(bold);
      gl->addWidget(b);
    }
    // Checking the first button means a pair is never unanswered: "CDS" and "Alignment Positions"
    // are preselected.
    first->setChecked(true);
    lay->addWidget(g);
    return g;
  };
  Label1 = label("Label1", "Feature to use as \"exon\" or \"coding\"");
  GroupBox1 = group("GroupBox1", cdsCheck, "cdsCheck", "\"CDS\"", exonsCheck, "exonsCheck", "\"exon\"");
  Label2 = label("Label2", "Coding region positions");
  GroupBox2 = group("GroupBox2", alignPosCheck, "alignPosCheck", "Alignment Positions", absolutePosCheck,
                    "absolutePosCheck", "Absolute Positions");
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  lay->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  connect(Button2, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
}
