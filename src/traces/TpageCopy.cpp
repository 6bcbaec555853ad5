/*
 * Runs the small prompt and the arithmetic behind a typed print scaling. One dialog serves two
 * questions: offerPages fills the page list, while askScaling hides the list and shows a text box
 * in its place. Either is called before ask, which shows the dialog and reports whether it was
 * confirmed. askOtherPrintScaling goes through the whole scaling path: it shows the current factor
 * as a percentage, parses the answer, and only then changes the factor and the menu marks.
 */
#include "traces/TpageCopy.h"

#include "platform/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

// Builds the controls for both prompts. The text box lies over the page list and starts hidden, so
// a new dialog is a page prompt until askScaling is called.
TpageCopy::TpageCopy(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("pageCopy"));
  setWindowTitle(QStringLiteral("Copy Trace as a metafile"));
  setFixedSize(270, 91);
  Label1 = new QLabel(QStringLiteral("Copy page"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(16, 18, 80, 16);
  pNumBox = new QComboBox(this);
  pNumBox->setObjectName(QStringLiteral("pNumBox"));
  pNumBox->setGeometry(100, 14, 64, 22);
  pageLabel = new QLabel(QStringLiteral("of"), this);
  pageLabel->setObjectName(QStringLiteral("pageLabel"));
  pageLabel->setGeometry(172, 18, 90, 16);
  scaling = new QLineEdit(this);
  scaling->setObjectName(QStringLiteral("scaling"));
  scaling->setGeometry(100, 14, 100, 22);
  scaling->hide();
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button1->setGeometry(48, 54, 75, 25);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(146, 54, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TpageCopy::Button1Click() {
  accepted = true;
  setModalResult(plat::mrOk);
}

void TpageCopy::Button2Click() {
  accepted = false;
  setModalResult(plat::mrCancel);
}

// The list is cleared first, so pages can be offered again without the old numbers staying in it.
void TpageCopy::offerPages(int pages) {
  pNumBox->clear();
  for (int i = 1; i <= pages; ++i) pNumBox->addItem(QString::number(i));
  pNumBox->setCurrentIndex(0);
  pageLabel->setText(QStringLiteral("of ") + QString::number(pages));
}

// Nothing here brings the page list back, so a dialog switched to scaling stays a scaling prompt.
void TpageCopy::askScaling(char axis, double percent) {
  pageLabel->hide();
  pNumBox->hide();
  scaling->show();
  scaling->setText(QString::fromStdString(traces::scalingPercentText(percent)));
  const QString a(QChar::fromLatin1(axis));
  setWindowTitle(QStringLiteral("New %1 scaling factor (%)").arg(a));
  Label1->setText(QStringLiteral("%1 scale (%):").arg(a));
}

bool TpageCopy::ask() {
  // A script may answer with the result alone; the title-bar close leaves accepted clear.
  if (showModal() == plat::mrOk) accepted = true;
  return accepted;
}

namespace traces {

// Reads the text with the C locale first and then with the user's, so "12.5" works everywhere and
// "12,5" works where the comma is the decimal sign. The reason pointer may be null.
std::optional<double> parseScalingPercent(const std::string& text, std::string* reason) {
  bool ok = false;
  const QString t = QString::fromStdString(text).trimmed();
  double v = QLocale::c().toDouble(t, &ok);
  if (!ok) v = QLocale().toDouble(t, &ok);
  // Texts such as "inf" or "nan" can convert successfully, so the value itself is checked as well.
  if (!ok || !std::isfinite(v)) {
    if (reason) *reason = "'" + text + "' is not a valid floating point value";
    return std::nullopt;
  }
  if (v <= 0) {
    if (reason) *reason = "The scaling factor must be a number above 0";
    return std::nullopt;
  }
  return v;
}

// Fifteen digits hide the rounding left by dividing and multiplying: 33.300000000000004 is shown
// as "33.3".
std::string scalingPercentText(double percent) { return QString::number(percent, 'g', 15).toStdString(); }

// The factor is both the value shown and the result, and it stays untouched unless a valid
// percentage is confirmed. With a base of 0.7, a factor of 1.4 is offered as 200, and typing 150
// sets 150 * 0.01 * 0.7 = 1.05.
void askOtherPrintScaling(QWidget* owner, char axis, double& factor, double base,
                          const std::function<QAction*(const char*)>& item) {
  static const char* const xItems[] = {"N0251", "N051", "N12", "N41", "N4002"};
  static const char* const yItems[] = {"N251", "N501", "N1001", "N2001", "N4003"};
  const bool x = axis == 'X';
  const char* other = x ? "other1" : "other2";
  // The menu toggled "other" already; unless a new factor is taken it stays checked exactly
  // when none of the fixed items is.
  auto keepMarks = [&] {
    bool fixed = false;
    for (const char* n : x ? xItems : yItems) fixed = fixed || item(n)->isChecked();
    item(other)->setChecked(!fixed);
  };
  std::string typed;
  {
    // The prompt lives only in this block, so it is gone before an error message can appear; the
    // typed text is copied out first.
    TpageCopy prompt(owner);
    prompt.askScaling(axis, factor / base * 100);
    if (!prompt.ask()) return keepMarks();
    typed = prompt.scaling->text().toStdString();
  }
  // Zero or a negative factor would leave no samples in a row or no rows on a page.
  std::string reason;
  const auto percent = parseScalingPercent(typed, &reason);
  if (!percent) {
    // The marks are put right before the message box, so the menu already matches the unchanged
    // factor while it is open.
    keepMarks();
    plat::messageBox(reason, "", plat::Ok, plat::Icon::Error);
    return;
  }
  for (const char* n : x ? xItems : yItems) item(n)->setChecked(false);
  factor = *percent * 0.01 * base;
  item(other)->setChecked(true);
}

}  // namespace traces
