/*
 * Builds the search dialog, reads its limits and runs the conserved region search on "Start".
 * Button1Click checks the input first, then computes the column entropies, finds the regions and
 * hands the reports to the callbacks in source, which the caller fills beforehand. The residues
 * there are views, so their text must outlive the search. Refused input or an empty result leaves
 * without a modal result, so the user can change the limits and start again.
 */
#include "analysis/TconservedForm.h"

#include "analysis/entropy.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Blanks around the number are accepted, and the error quotes the text as typed. The exception
// ends Button1Click at once, before the search has started.
int intOf(const QLineEdit* box) {
  const std::string t = plat::toDocText(box->text());
  const auto v = plat::parseInt(plat::trim(t));
  if (!v) throw plat::Error("'" + t + "' is not a valid integer value");
  return *v;
}

// dec must be the sign the dialog writes its own defaults with, or those defaults would not read
// back.
double doubleOf(const QLineEdit* box, char dec) {
  const std::string t = plat::toDocText(box->text());
  const auto v = plat::parseDouble(plat::trim(t), dec);
  if (!v) throw plat::Error("'" + t + "' is not a valid floating point value");
  return *v;
}

}  // namespace

TconservedForm::TconservedForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("conservedForm");
  setWindowTitle("Find conserved regions of an alignment");
  // The object outlives its window, so regions can still be read after the dialog closes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* g = new QGridLayout(this);
  auto check = [this](const char* caption, const char* name, bool on) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
  };
  auto box = [this](const char* name, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setMaximumWidth(60);
    return e;
  };
  const QString point = QString::fromStdString(plat::formatFloat("0.0", 0.2, decimal_));
  noGapsCheck = check("Don't Allow any gaps", "noGapsCheck", false);
  limitGapsCheck = check("Limit gaps in any segment to:", "limitGapsCheck", true);
  limitGapsBox = box("limitGapsBox", "2");
  limitGapStretchCheck = check("Limit max contiguous gaps to", "limitGapStretchCheck", true);
  limitGapStretchBox = box("limitGapStretchBox", "1");
  minLengthBox = box("minLengthBox", "15");
  maxAverageBox = box("maxAverageBox", point);
  maxEntropyCheck = check("Max entropy per position", "maxEntropyCheck", true);
  maxEntropyBox = box("maxEntropyBox", point);
  allowExceptionsCheck = check("Allow ", "allowExceptionsCheck", false);
  allowExceptionsBox = box("allowExceptionsBox", "2");
  textReportCheck = check("Alignment Positions (Text file)", "textReportCheck", true);
  fastaReportCheck = check("Fasta Alignment(s) of conserved region(s)", "fastaReportCheck", false);
  Button1 = new QPushButton("Start", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");

  // row goes up only with the last widget of a grid line; a plain row keeps the next widget beside
  // it.
  int row = 0;
  g->addWidget(new QLabel("Find conserved segments:", this), row++, 0, 1, 3);
  g->addWidget(noGapsCheck, row++, 0, 1, 3);
  g->addWidget(limitGapsCheck, row, 0);
  g->addWidget(limitGapsBox, row++, 1);
  g->addWidget(limitGapStretchCheck, row, 0);
  g->addWidget(limitGapStretchBox, row++, 1);
  g->addWidget(new QLabel("Minimum Length", this), row, 0);
  g->addWidget(minLengthBox, row, 1);
  g->addWidget(new QLabel("residues for all sequence", this), row++, 2);
  g->addWidget(new QLabel("Max ave entropy", this), row, 0);
  g->addWidget(maxAverageBox, row++, 1);
  g->addWidget(maxEntropyCheck, row, 0);
  g->addWidget(maxEntropyBox, row++, 1);
  g->addWidget(allowExceptionsCheck, row, 0);
  g->addWidget(allowExceptionsBox, row, 1);
  g->addWidget(new QLabel("exceptions", this), row++, 2);
  g->addWidget(new QLabel("Report:", this), row++, 0, 1, 3);
  g->addWidget(textReportCheck, row++, 0, 1, 3);
  g->addWidget(fastaReportCheck, row++, 0, 1, 3);
  g->addWidget(new QLabel("Caution: You might want to run 1st with only a text report", this), row++, 0, 1, 3);
  g->addWidget(new QLabel("Only generate fasta files if there will be less than 20", this), row++, 0, 1, 3);
  g->addWidget(new QLabel("total alignment documents afterwards", this), row++, 0, 1, 3);
  g->addWidget(Button1, row, 0);
  g->addWidget(Button2, row, 1, 1, 2);
  // intOf and doubleOf throw on bad text, and the guard keeps that from passing through Qt's event
  // handling.
  connect(Button1, &QPushButton::clicked, this, [this] { plat::guard([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TconservedForm::Button2Click() { setModalResult(plat::mrCancel); }

void TconservedForm::Button1Click() {
  conserved::Params p;
  // Forbidding gaps makes both gap limits pointless. Unticking them also means their boxes are not
  // read, so bad text there cannot stop the search.
  if (noGapsCheck->isChecked()) {
    limitGapsCheck->setChecked(false);
    limitGapStretchCheck->setChecked(false);
  }
  p.noGaps = noGapsCheck->isChecked();
  p.limitGaps = limitGapsCheck->isChecked();
  if (p.limitGaps) p.gapLimit = intOf(limitGapsBox);
  p.limitGapStretch = limitGapStretchCheck->isChecked();
  if (p.limitGapStretch) p.gapStretchLimit = intOf(limitGapStretchBox);
  // An empty box counts as 0 and so gets the minimum length message below instead of a number
  // error.
  p.minLength = minLengthBox->text().trimmed().isEmpty() ? 0 : intOf(minLengthBox);
  if (p.minLength < 3) {
    // The box is corrected but the search does not go on; the user has to press "Start" again.
    minLengthBox->setText("3");
    plat::showMessage("Minimum length must be at least 3 residues long");
    return;
  }
  // -1 stands for an empty box. A typed negative value is refused the same way, while 0 passes.
  p.maxAverage = maxAverageBox->text().trimmed().isEmpty() ? -1 : doubleOf(maxAverageBox, decimal_);
  if (p.maxAverage < 0) {
    maxAverageBox->setText(QString::fromStdString(plat::formatFloat("0.0", 0.2, decimal_)));
    plat::showMessage("The maximum average entropy must be set");
    return;
  }
  p.maxEntropyOn = maxEntropyCheck->isChecked();
  if (p.maxEntropyOn) {
    // An empty limit per position takes over the average's text, which has already been parsed:
    // 0.2 there means 0.2 here. The average must therefore be checked first.
    if (maxEntropyBox->text().trimmed().isEmpty()) maxEntropyBox->setText(maxAverageBox->text());
    p.maxEntropy = doubleOf(maxEntropyBox, decimal_);
  }
  p.exceptionsOn = allowExceptionsCheck->isChecked();
  p.exceptions = 0;
  if (p.exceptionsOn) {
    if (allowExceptionsBox->text().trimmed().isEmpty()) allowExceptionsBox->setText("0");
    p.exceptions = intOf(allowExceptionsBox);
  }
  // Checked before the search, so no time is spent on regions that would not be reported.
  if (!textReportCheck->isChecked() && !fastaReportCheck->isChecked()) {
    plat::showMessage("You must choose at least one report");
    return;
  }

  std::vector<std::string> rows;
  std::vector<double> hx;
  {
    // The busy cursor ends with this block, before a message box can open.
    plat::BusyCursor busy;
    rows = conserved::workingRows(source.residues, source.length);
    // The views point into rows, which must not change while columnEntropy reads them.
    std::vector<std::string_view> views(rows.begin(), rows.end());
    hx = entropy::columnEntropy(views, source.length);
    // Replaces the regions of an earlier search, even when nothing is found this time.
    regions = conserved::findRegions(rows, hx, p);
  }
  if (regions.empty()) {
    plat::showMessage("No regions were found that conformed to the given parameters");
    return;
  }
  // Both report callbacks and dateTime are optional: an unset report callback skips that report,
  // and an unset dateTime leaves the date empty.
  if (textReportCheck->isChecked() && source.showReport) {
    const conserved::ReportHeader h{source.versionText, source.fileName,
                                    source.dateTime ? source.dateTime() : std::string()};
    std::string text;
    for (const std::string& line : conserved::report(h, p, regions, rows, hx, decimal_)) text += line + "\n";
    source.showReport("Conserved Region Search: " + source.fileName, text);
  }
  if (fastaReportCheck->isChecked() && source.openFasta) {
    // A refused document does not end the loop, so if 3 of 5 regions open, the message appears
    // twice. The Fasta text is cut from the source residues, not from the working rows used for
    // the search.
    for (const conserved::Region& r : regions)
      if (!source.openFasta(conserved::fastaText(source.titles, source.residues, r)))
        plat::showMessage(
            "Oops!  Too many documents open.  You'll need to close at least one alignment document");
  }
  // Reached also when some Fasta documents could not be opened.
  setModalResult(plat::mrOk);
}
