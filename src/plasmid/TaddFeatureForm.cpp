/*
 * Builds the dialog that edits one map feature and carries its values in and out as a
 * plasmid::FeatureTexts. A caller fills it with setTexts, runs it, and takes texts() if applied is
 * true. The widgets hold the values themselves, except the two colours, which live in lineColor_
 * and fillColor_ and are mirrored by the swatch labels.
 */
#include "plasmid/TaddFeatureForm.h"

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Changes the Window role, which a label paints only because the constructor turns on
// autoFillBackground for the swatches.
void paintSwatch(QLabel* l, plasmid::Color c) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, plat::toQColor(c));
  l->setPalette(p);
}
}  // namespace

TaddFeatureForm::TaddFeatureForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("addFeatureForm");
  setWindowTitle("Add Vector Feature");
  auto* grid = new QGridLayout(this);
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  featNameBox = edit("featNameBox");
  featStartBox = edit("featStartBox");
  featEndBox = edit("featEndBox");
  grid->addWidget(new QLabel("Feature Name", this), 0, 0);
  grid->addWidget(featNameBox, 0, 1, 1, 3);
  grid->addWidget(new QLabel("Start", this), 1, 0);
  grid->addWidget(featStartBox, 1, 1);
  grid->addWidget(new QLabel("End", this), 1, 2);
  grid->addWidget(featEndBox, 1, 3);
  auto swatch = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setFixedSize(24, 20);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    return l;
  };
  lineColorLabel = swatch("lineColorLabel");
  fillColorLabel = swatch("fillColorLabel");
  SpeedButton2 = new QPushButton("Line Color", this);
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton1 = new QPushButton("Fill Color", this);
  SpeedButton1->setObjectName("SpeedButton1");
  grid->addWidget(SpeedButton2, 2, 0);
  grid->addWidget(lineColorLabel, 2, 1);
  grid->addWidget(SpeedButton1, 2, 2);
  grid->addWidget(fillColorLabel, 2, 3);
  originCheck = new QCheckBox("Crosses the origin", this);
  originCheck->setObjectName("originCheck");
  grid->addWidget(originCheck, 3, 0, 1, 2);
  typeBox = new QComboBox(this);
  typeBox->setObjectName("typeBox");
  typeBox->addItems({"Normal Box", "Wide Box", "Normal Arrow", "Wide Arrow"});
  typeBox->setCurrentIndex(0);
  grid->addWidget(typeBox, 3, 2, 1, 2);
  auto* buttons = new QHBoxLayout;
  // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
  applyButton = new QPushButton("Apply && Close", this);
  applyButton->setObjectName("applyButton");
  cancelButton = new QPushButton("Cancel", this);
  cancelButton->setObjectName("cancelButton");
  buttons->addStretch(1);
  buttons->addWidget(applyButton);
  buttons->addWidget(cancelButton);
  grid->addLayout(buttons, 4, 0, 1, 4);
  // Must follow the creation of both swatch labels, which setColors paints.
  setColors(lineColor_, fillColor_);

  // Ties a button to a member function and runs it inside plat::guard, so that the handlers need
  // no error handling of their own.
  auto on = [this](QPushButton* b, void (TaddFeatureForm::*f)()) {
    connect(b, &QPushButton::clicked, this, [this, f] { plat::guard([&] { (this->*f)(); }); });
  };
  on(applyButton, &TaddFeatureForm::applyButtonClick);
  on(cancelButton, &TaddFeatureForm::cancelButtonClick);
  on(SpeedButton1, &TaddFeatureForm::SpeedButton1Click);
  on(SpeedButton2, &TaddFeatureForm::SpeedButton2Click);
}

// Start and end go out as typed, without a check that they are numbers; that is left to whoever
// uses the result.
plasmid::FeatureTexts TaddFeatureForm::texts() const {
  plasmid::FeatureTexts t;
  t.name = plat::toDocText(featNameBox->text());
  t.start = featStartBox->text().toStdString();
  t.end = featEndBox->text().toStdString();
  t.lineColor = lineColor_;
  t.fillColor = fillColor_;
  t.crossesOrigin = originCheck->isChecked();
  // A combo box with no current entry answers -1, which becomes 0, "Normal Box".
  t.typeEntry = std::max(typeBox->currentIndex(), 0);
  return t;
}

void TaddFeatureForm::setTexts(const plasmid::FeatureTexts& t) {
  featNameBox->setText(plat::fromDocText(t.name));
  featStartBox->setText(QString::fromStdString(t.start));
  featEndBox->setText(QString::fromStdString(t.end));
  setColors(t.lineColor, t.fillColor);
  originCheck->setChecked(t.crossesOrigin);
  typeBox->setCurrentIndex(t.typeEntry);
}

// The one place that changes the colours, so that the stored values and the swatches stay in step.
void TaddFeatureForm::setColors(plasmid::Color line, plasmid::Color fill) {
  lineColor_ = line;
  fillColor_ = fill;
  paintSwatch(lineColorLabel, line);
  paintSwatch(fillColorLabel, fill);
}

// applied is set before the modal result, so it already holds when the form ends.
void TaddFeatureForm::applyButtonClick() {
  applied = true;
  setModalResult(plat::mrOk);
}

void TaddFeatureForm::cancelButtonClick() {
  applied = false;
  setModalResult(plat::mrCancel);
}

// Covers a close that does not come through the Cancel button. Without it, a form used again after
// an Apply would still report applied as true.
void TaddFeatureForm::reject() {
  applied = false;
  plat::ModalForm::reject();
}

// The dialog opens on the present fill colour; an empty answer changes nothing, and the line
// colour is passed through as it is.
void TaddFeatureForm::SpeedButton1Click() {
  if (auto c = plat::dialogs().chooseColor(fillColor_)) setColors(lineColor_, *c);
}

void TaddFeatureForm::SpeedButton2Click() {
  if (auto c = plat::dialogs().chooseColor(lineColor_)) setColors(*c, fillColor_);
}
