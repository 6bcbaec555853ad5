/*
 * Two modal dialogs that collect settings for matrix plots: one asks which rows and columns of a
 * data table to plot, the other takes the options of a dot plot. The first needs setCounts before
 * it is shown, checks its boxes when OK is pressed and only then stores the range for its caller.
 * The second checks nothing; its answers are read straight from its controls, and
 * showProteinOptions switches it to a taller layout with more of them. Both report OK or Cancel
 * through the modal result.
 */
#include "matrixplot/TaskPlotForm.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The parent owns the label and deletes it. The name is optional, but a label that is looked up
// with findChild, as the dot plot captions are, must have one.
QLabel* text(QWidget* parent, const char* caption, int x, int y, const char* name = nullptr) {
  auto* l = new QLabel(caption, parent);
  if (name) l->setObjectName(name);
  l->move(x, y);
  return l;
}

QLineEdit* field(QWidget* parent, const char* name, int x, int y) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, 60, 22);
  return e;
}

}  // namespace

TaskPlotForm::TaskPlotForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("askPlotForm");
  setWindowTitle("Plot Matrix");
  setFixedSize(293, 229);
  Label1 = text(this, "Velmora has found a data table of this size:", 12, 4, "Label1");
  Label1->setWordWrap(true);
  Label1->setGeometry(12, 4, 270, 30);
  text(this, "Rows:", 30, 38);
  rowsLabel = text(this, "", 90, 38, "rowsLabel");
  text(this, "Columns:", 30, 58);
  columnsLabel = text(this, "", 90, 58, "columnsLabel");
  text(this, "Plot the following:", 12, 82);
  text(this, "From", 100, 104);
  text(this, "To", 180, 104);
  text(this, "Rows", 30, 126);
  rowsStartBox = field(this, "rowsStartBox", 100, 124);
  rowsEndBox = field(this, "rowsEndBox", 180, 124);
  text(this, "Columns", 30, 154);
  columnsStartBox = field(this, "columnsStartBox", 100, 152);
  columnsEndBox = field(this, "columnsEndBox", 180, 152);
  okButton = new QPushButton("OK", this);
  okButton->setObjectName("okButton");
  okButton->setGeometry(60, 190, 75, 25);
  okButton->setDefault(true);
  cancelButton = new QPushButton("Cancel", this);
  cancelButton->setObjectName("cancelButton");
  cancelButton->setGeometry(158, 190, 75, 25);
  connect(okButton, &QPushButton::clicked, this, [this] { plat::guard([this] { okButtonClick(); }); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
}

// The counts are also the limits OK checks against. The boxes start with the whole table: 12 rows
// and 8 columns give rows 1 to 12 and columns 1 to 8. A count of 0 puts the end below the start,
// which OK refuses.
void TaskPlotForm::setCounts(int rows, int columns) {
  maxRows = rows;
  maxColumns = columns;
  rowsLabel->setText(QString::number(rows));
  columnsLabel->setText(QString::number(columns));
  rowsStartBox->setText("1");
  rowsEndBox->setText(QString::number(rows));
  columnsStartBox->setText("1");
  columnsEndBox->setText(QString::number(columns));
}

// Changed only by an accepted OK; after Cancel it still holds what it held before.
mplot::PlotRange TaskPlotForm::range() const { return range_; }

void TaskPlotForm::okButtonClick() {
  int v[4];
  // The same order in which the values fill the PlotRange below: column start, row start, column
  // end, row end. Changing one without the other would mix up rows and columns. It also decides
  // which of several bad boxes is reported.
  QLineEdit* boxes[4] = {columnsStartBox, rowsStartBox, columnsEndBox, rowsEndBox};
  for (int i = 0; i < 4; ++i) {
    const std::string t = plat::toDocText(boxes[i]->text());
    const auto n = plat::parseInt(plat::trim(t));
    if (!n) {
      // Shows the text as typed, blanks included. Returning without a modal result keeps the form
      // open for a correction.
      plat::showMessage("'" + t + "' is not a valid integer value");
      return;
    }
    v[i] = *n;
  }
  const mplot::PlotRange r{v[0], v[1], v[2], v[3]};
  // Tested before the limits, so a reversed range gets its own message. Equal ends pass: rows 5 to
  // 5 is a single row, 5 to 4 is refused.
  if (r.lastRow < r.firstRow || r.lastColumn < r.firstColumn) {
    plat::showMessage("The end row or column cannot be less than the beginning");
    return;
  }
  if (!mplot::rangeValid(r, maxRows, maxColumns)) {
    plat::showMessage("row and column numbers must be between the 1 and the maximum number detected");
    return;
  }
  // Stored only after every check has passed, so a refused entry never replaces an earlier range.
  range_ = r;
  result = 1;
  setModalResult(plat::mrOk);
}

void TaskPlotForm::cancelButtonClick() {
  result = 2;
  setModalResult(plat::mrCancel);
}

// ---- dot plot options

TdotPlotForm::TdotPlotForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("dotPlotForm");
  setWindowTitle("Dot Plot");
  setFixedSize(292, 155);
  seq1Label = text(this, "", 8, 6, "seq1Label");
  seq2Label = text(this, "", 8, 24, "seq2Label");
  text(this, "Window Size", 8, 50, "windowSizeCaption");
  windowSizeBox = new QComboBox(this);
  windowSizeBox->setObjectName("windowSizeBox");
  for (int i = 1; i <= 100; ++i) windowSizeBox->addItem(QString::number(i));
  // An index, not a size: the list starts at 1, so index 9 selects a window of 10.
  windowSizeBox->setCurrentIndex(9);
  windowSizeBox->setGeometry(90, 46, 60, 22);
  text(this, "Mismatch limit", 8, 78, "mismatchCaption");
  mismatchBox = new QComboBox(this);
  mismatchBox->setObjectName("mismatchBox");
  for (int i = 0; i <= 100; ++i) mismatchBox->addItem(QString::number(i));
  // This list starts at 0, so the index is the limit itself, here 2.
  mismatchBox->setCurrentIndex(2);
  mismatchBox->setGeometry(90, 74, 60, 22);
  noMismatch = new QCheckBox("Do full shaded matrix", this);
  noMismatch->setObjectName("noMismatch");
  noMismatch->move(160, 76);
  simCheck = new QCheckBox("Count similar amino acids as well as identities", this);
  simCheck->setObjectName("simCheck");
  simCheck->move(8, 104);
  // The protein controls are created hidden but still count in the width worked out below, so
  // showing them later needs only more height.
  simCheck->hide();
  Label3 = text(this, "Similarity Matrix", 8, 132, "Label3");
  Label3->hide();
  matBox = new QComboBox(this);
  matBox->setObjectName("matBox");
  for (const char* n : {"BLOSUM62", "PAM40", "PAM80", "PAM120", "PAM250", "IDENTIFY", "DAYHOFF", "MATCH", "GONNET"})
    matBox->addItem(n);
  matBox->setGeometry(110, 128, 100, 22);
  matBox->hide();
  Button3 = new QPushButton("Save Matrix Output As ...", this);
  Button3->setObjectName("Button3");
  Button3->setGeometry(160, 46, 126, 24);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(60, 118, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(158, 118, 75, 25);
  // The fixed places were drawn for a smaller font: move the boxes past the widest caption and
  // widen the form to its widest line, so no caption is cut.
  const int boxX = std::max(90, 16 + std::max(findChild<QLabel*>("windowSizeCaption")->sizeHint().width(),
                                               findChild<QLabel*>("mismatchCaption")->sizeHint().width()));
  // Captions start at x = 8, so the 16 in boxX leaves 8 pixels between caption and box. A caption
  // 100 pixels wide puts the boxes at 116; up to 74 they stay at 90.
  windowSizeBox->move(boxX, 46);
  mismatchBox->move(boxX, 74);
  // 70 is the box's width of 60 and a gap of 10.
  Button3->setGeometry(boxX + 70, 46, std::max(126, Button3->sizeHint().width()), 24);
  noMismatch->move(boxX + 70, 76);
  matBox->move(std::max(110, 16 + Label3->sizeHint().width()), 128);
  int width = 292;
  // Labels size themselves to their text when shown (the two sequence lines get theirs later).
  for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QLabel*>(c)) {
      width = std::max(width, c->x() + c->sizeHint().width() + 8);
      continue;
    }
    // Buttons and check boxes grow to fit their text. Combo boxes keep their set width, since a
    // wider one would run into the control 10 pixels to its right.
    if (!qobject_cast<QComboBox*>(c)) c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
    width = std::max(width, c->x() + c->width() + 8);
  }
  setFixedSize(width, 155);
  connect(noMismatch, &QCheckBox::clicked, this, [this] { noMismatchClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { plat::guard([this] { Button3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  connect(Button2, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
}

// Only greys out the box: mismatchLimit still returns its number, so that number alone does not
// tell whether a limit applies.
void TdotPlotForm::noMismatchClick() { mismatchBox->setEnabled(!noMismatch->isChecked()); }

void TdotPlotForm::Button3Click() {
  plat::FileRequest r;
  r.title = "Save Matrix Output As";
  r.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  // Only the path is remembered here; nothing is written. Cancelling the file dialog keeps an
  // earlier choice.
  if (!a.files.empty()) outputFile = a.files.front();
}

void TdotPlotForm::showProteinOptions() {
  simCheck->show();
  matBox->show();
  Label3->show();
  // At their first height of 118 the buttons would cover the matrix box, which starts at 128.
  // Their x stays as the constructor set it.
  Button1->move(Button1->x(), 162);
  Button2->move(Button2->x(), 162);
  setFixedHeight(220);
  noMismatch->setChecked(true);
  // setChecked does not emit clicked, so the handler is called by hand to disable the mismatch
  // box.
  noMismatchClick();
}

// The + 1 belongs to the constructor's list starting at 1; a different first entry there would
// change the result here.
int TdotPlotForm::windowSize() const { return windowSizeBox->currentIndex() + 1; }
int TdotPlotForm::mismatchLimit() const { return mismatchBox->currentIndex(); }
