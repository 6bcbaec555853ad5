#include "analysis/TsixFrameForm.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>
#include <optional>

namespace {

// A box's text as a whole number from 0 to INT_MAX; nullopt for anything else ('.', too long).
std::optional<int> wholeNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > INT_MAX) return std::nullopt;
  }
  return int(v);
}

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
  setFixedSize(402, 186);
  auto label = [this](const char* name, const char* text, QRect r) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    return l;
  };
  Label1 = label("Label1", "Minimum ORF size:", QRect(16, 14, 110, 16));
  minORFBox = new QLineEdit(QStringLiteral("50"), this);
  minORFBox->setObjectName(QStringLiteral("minORFBox"));
  minORFBox->setGeometry(130, 10, 60, 22);
  Label2 = label("Label2", "Maximum ORF size:", QRect(16, 44, 110, 16));
  maxORFBox = new QLineEdit(this);
  maxORFBox->setObjectName(QStringLiteral("maxORFBox"));
  maxORFBox->setGeometry(130, 40, 60, 22);
  Label3 = label("Label3", "Leave blank for unlimited ORF size", QRect(200, 44, 196, 16));
  Label4 = label("Label4", "Start Codon:", QRect(16, 74, 110, 16));
  startCodonBox = new QComboBox(this);
  startCodonBox->setObjectName(QStringLiteral("startCodonBox"));
  startCodonBox->setEditable(true);
  startCodonBox->addItems({QStringLiteral("ATG"), QStringLiteral("Any")});
  startCodonBox->setCurrentIndex(1);
  startCodonBox->setGeometry(130, 70, 60, 22);
  Label5 = label("Label5", "Note: All selected sequences will be translated in all six  frames", QRect(16, 104, 380, 16));
  Label6 = label("Label6", "If you don't want this, cancel and select only the sequence(s) to translate",
                 QRect(16, 122, 380, 16));
  for (QLabel* l : {Label5, Label6}) l->setWordWrap(false);
  Button1 = new QPushButton(QStringLiteral("Translate"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(110, 150, 80, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(212, 150, 80, 25);
  connect(Button1, &QPushButton::clicked, this, &TsixFrameForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TsixFrameForm::Button2Click);
  cancelled = false;
  programDir.clear();
}

bool TsixFrameForm::LoadCodonTable(const analysis::LocatePrompt& ask) {
  std::optional<analysis::CodonTable> t = analysis::LoadCodonTable(programDir, ask);
  if (!t) return false;
  CodonTable = std::move(*t);
  return true;
}

void TsixFrameForm::Button1Click() {
  // The sizes go on to be whole numbers: a '.' or an overlong number is refused here rather
  // than failing after the dialog has closed.
  const std::optional<int> min = wholeNumber(plat::toDocText(minORFBox->text()));
  if (!min) {
    plat::showMessage("Minimum ORF size must contain a value");
    return;
  }
  std::string maxText = plat::toDocText(maxORFBox->text());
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
  if (start < -1) {
    plat::showMessage("Must have a valid start codon");
    return;
  }
  startCodonIndex = start;
  minimum_ = *min;
  maximum_ = *max;
  cancelled = false;
  done(plat::mrOk);
}

void TsixFrameForm::Button2Click() {
  cancelled = true;
  done(plat::mrCancel);
}

void TsixFrameForm::reject() {
  cancelled = true;
  plat::ModalForm::reject();
}

void TsixFrameForm::TranslateSorted(const std::string& sequence, const std::string& title, int startCodon,
                                    int maximum, int minimum) {
  lines.clear();
  orfStarts.clear();
  std::unique_ptr<analysis::SixFrameProgress> progress = progressWindow ? progressWindow(true, title) : nullptr;
  analysis::SortedSixFrames r =
      analysis::sortedSixFrames(CodonTable, sequence, title, startCodon, maximum, minimum, progress.get());
  lines = std::move(r.lines);
  orfStarts = std::move(r.orfStarts);
  if (r.end == analysis::SixFrameEnd::CancelledBeforeScan)
    plat::showMessage(
        "Too many ORFs to hold in memory and sort\nor the process was cancelled\nTry doing an unsorted translation");
}

std::string TsixFrameForm::TranslateUnsorted(const std::string& sequence, int startCodon, int maximum, int minimum) {
  std::unique_ptr<analysis::SixFrameProgress> progress = progressWindow ? progressWindow(false, {}) : nullptr;
  analysis::SixFrameEnd end = analysis::SixFrameEnd::Done;
  std::string text = analysis::unsortedSixFrames(CodonTable, sequence, startCodon, maximum, minimum, &end, progress.get());
  if (end == analysis::SixFrameEnd::CancelledBeforeScan) plat::showMessage("Error in translation\nor the process was cancelled");
  return text;
}
