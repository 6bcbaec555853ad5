/*
 * Collects the limits for a six-frame translation and runs the scan for one sequence at a time.
 * "Translate" checks the boxes and stores the results only when all are good; the owner then
 * passes them to TranslateSorted or TranslateUnsorted. The codon table is shared by the start
 * codon check and both translations, so programDir must be set and LoadCodonTable must succeed
 * before "Translate" is pressed. The sorted route leaves its listing in lines and orfStarts, the
 * unsorted one returns text.
 */
#include "analysis/TsixFrameForm.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>
#include <optional>

namespace {

// A box's text as a whole number from 0 to INT_MAX; nullopt for anything else ('.', too long).
std::optional<int> wholeNumber(const std::string& s) {
  // An empty text is no number, which is what makes the minimum size compulsory.
  if (s.empty()) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Tested after each digit, so v stays far inside long long however long the text is.
    if (v > INT_MAX) return std::nullopt;
  }
  return int(v);
}

// True for an empty text too, so Button1Click tests for that separately.
bool digitsAndPoints(const std::string& s) {
  for (char c : s)
    if ((c < '0' || c > '9') && c != '.') return false;
  return true;
}

}  // namespace

TsixFrameForm::TsixFrameForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("sixFrameForm"));
  setWindowTitle(QStringLiteral("Six-Frame Translation"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  Label1 = label("Label1", "Minimum ORF size:");
  minORFBox = new QLineEdit(QStringLiteral("50"), this);
  minORFBox->setObjectName(QStringLiteral("minORFBox"));
  Label2 = label("Label2", "Maximum ORF size:");
  maxORFBox = new QLineEdit(this);
  maxORFBox->setObjectName(QStringLiteral("maxORFBox"));
  Label3 = label("Label3", "Leave blank for unlimited ORF size");
  Label4 = label("Label4", "Start Codon:");
  startCodonBox = new QComboBox(this);
  startCodonBox->setObjectName(QStringLiteral("startCodonBox"));
  startCodonBox->setEditable(true);
  startCodonBox->addItems({QStringLiteral("ATG"), QStringLiteral("Any")});
  // Preselects "Any"; the box is editable, so another codon can be typed.
  startCodonBox->setCurrentIndex(1);
  Label5 = label("Label5", "Note: All selected sequences will be translated in all six  frames");
  Label6 = label("Label6", "If you don't want this, cancel and select only the sequence(s) to translate");
  Button1 = new QPushButton(QStringLiteral("Translate"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  for (QWidget* box : {static_cast<QWidget*>(minORFBox), static_cast<QWidget*>(maxORFBox),
                       static_cast<QWidget*>(startCodonBox)})
    box->setFixedWidth(70);
  auto* g = new QGridLayout(this);
  g->addWidget(Label1, 0, 0);
  g->addWidget(minORFBox, 0, 1);
  g->addWidget(Label2, 1, 0);
  g->addWidget(maxORFBox, 1, 1);
  g->addWidget(Label3, 1, 2);
  g->addWidget(Label4, 2, 0);
  g->addWidget(startCodonBox, 2, 1);
  g->addWidget(Label5, 3, 0, 1, 3);
  g->addWidget(Label6, 4, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch();
  g->addLayout(buttons, 5, 0, 1, 3);
  g->setColumnStretch(2, 1);
  // The designed client area, wider where this platform's font needs room for the notes.
  setFixedSize(g->sizeHint().expandedTo(QSize(402, 186)));
  connect(Button1, &QPushButton::clicked, this, &TsixFrameForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TsixFrameForm::Button2Click);
  cancelled = false;
  programDir.clear();
}

// A failed load leaves the current CodonTable untouched.
bool TsixFrameForm::LoadCodonTable(const analysis::LocatePrompt& ask) {
  std::optional<analysis::CodonTable> t = analysis::LoadCodonTable(programDir, ask);
  if (!t) return false;
  CodonTable = std::move(*t);
  return true;
}

// Works in local values and assigns the members at the end, so a refused entry leaves the earlier
// settings in place and the dialog open.
void TsixFrameForm::Button1Click() {
  // The sizes go on to be whole numbers: a '.' or an overlong number is refused here rather
  // than failing after the dialog has closed.
  const std::optional<int> min = wholeNumber(plat::toDocText(minORFBox->text()));
  if (!min) {
    plat::showMessage("Minimum ORF size must contain a value");
    return;
  }
  std::string maxText = plat::toDocText(maxORFBox->text());
  // A blank or a text with other characters means no limit, and the box is changed to show it: ""
  // and "abc" both become -1. "12.5" passes this test but fails wholeNumber and brings the
  // message. A "-1" left from an earlier press contains '-', so it comes out as -1 again.
  if (maxText.empty() || !digitsAndPoints(maxText)) {
    maxText = "-1";
    maxORFBox->setText(QStringLiteral("-1"));
  }
  const std::optional<int> max = maxText == "-1" ? std::optional<int>(-1) : wholeNumber(maxText);
  if (!max) {
    plat::showMessage("Maximum ORF size must be a whole number or blank");
    return;
  }
  const int start = analysis::sixFrameStartCodon(CodonTable, plat::toDocText(startCodonBox->currentText()));
  // -1 is an accepted result; only values below it mean that the codon was refused.
  if (start < -1) {
    plat::showMessage("Must have a valid start codon");
    return;
  }
  startCodonIndex = start;
  minimum_ = *min;
  maximum_ = *max;
  // Clears the flag that an earlier cancelled run of the same dialog may have left set.
  cancelled = false;
  done(plat::mrOk);
}

void TsixFrameForm::Button2Click() {
  cancelled = true;
  done(plat::mrCancel);
}

// The flag is set before the base class closes the dialog, so the owner sees the same state as
// after Button2Click, which ends through done instead.
void TsixFrameForm::reject() {
  cancelled = true;
  plat::ModalForm::reject();
}

// The maximum comes before the minimum. Both are int, so swapped arguments would compile without a
// warning.
void TsixFrameForm::TranslateSorted(const std::string& sequence, const std::string& title, int startCodon,
                                    int maximum, int minimum) {
  lines.clear();
  orfStarts.clear();
  // Without a factory the scan gets a null progress pointer. The window made here lives until the
  // method returns, so it still exists while the message below is shown.
  std::unique_ptr<analysis::SixFrameProgress> progress = progressWindow ? progressWindow(true, title) : nullptr;
  analysis::SortedSixFrames r =
      analysis::sortedSixFrames(CodonTable, sequence, title, startCodon, maximum, minimum, progress.get());
  // Taken over however the scan ended; the end value only decides about the message.
  lines = std::move(r.lines);
  orfStarts = std::move(r.orfStarts);
  if (r.end == analysis::SixFrameEnd::CancelledBeforeScan)
    plat::showMessage(
        "Too many ORFs to hold in memory and sort\nor the process was cancelled\nTry doing an unsorted translation");
}

// Leaves lines and orfStarts as they were, and takes the maximum first like TranslateSorted. The
// text is returned even after a cancelled scan.
std::string TsixFrameForm::TranslateUnsorted(const std::string& sequence, int startCodon, int maximum, int minimum) {
  std::unique_ptr<analysis::SixFrameProgress> progress = progressWindow ? progressWindow(false, {}) : nullptr;
  analysis::SixFrameEnd end = analysis::SixFrameEnd::Done;
  std::string text = analysis::unsortedSixFrames(CodonTable, sequence, startCodon, maximum, minimum, &end, progress.get());
  if (end == analysis::SixFrameEnd::CancelledBeforeScan) plat::showMessage("Error in translation\nor the process was cancelled");
  return text;
}
