/*
 * Holds the motif pattern and match mode and passes Find Next on to the target window. The
 * constructor registers the dialog with plat::setMotifSearch and the destructor withdraws it.
 * Button1Click calls SearchMotif on the target, which can read the pattern, mode and change flag
 * back through the MotifSearch interface. Cancel hides the dialog rather than destroying it, so
 * the text and radio choice are still there at the next showing.
 */
#include "app/TmotifSearchForm.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TmotifSearchForm* motifSearchForm = nullptr;

TmotifSearchForm::TmotifSearchForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("motifSearchForm"));
  setWindowTitle(QStringLiteral("Motif search"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  auto* g = new QGridLayout(this);
  Label1 = new QLabel(QStringLiteral("Pattern to search for:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  motifBox = new QLineEdit(this);
  motifBox->setObjectName(QStringLiteral("motifBox"));
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* gv = new QVBoxLayout(GroupBox1);
  // The four buttons share GroupBox1 as parent, which makes them exclusive: checking one unchecks
  // the others, so mode() finds at most one checked.
  auto radio = [this, gv](const char* name, const char* text) {
    auto* r = new QRadioButton(QString::fromLatin1(text), GroupBox1);
    r->setObjectName(QString::fromLatin1(name));
    gv->addWidget(r);
    return r;
  };
  nucleicCheck = radio("nucleicCheck", "Nucleic Acid");
  aminoCheck = radio("aminoCheck", "Amino Acid");
  exactCheck = radio("exactCheck", "Exact text match");
  exactGapsCheck = radio("exactGapsCheck", "Exact including gaps");
  exactCheck->setChecked(true);
  Button1 = new QPushButton(QStringLiteral("Find Next"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  g->addWidget(Label1, 0, 0, 1, 2);
  g->addWidget(motifBox, 1, 0, 1, 2);
  g->addWidget(GroupBox1, 2, 0, 1, 2);
  g->addWidget(Button1, 3, 0);
  g->addWidget(Button2, 3, 1);
  connect(motifBox, &QLineEdit::textChanged, this, &TmotifSearchForm::motifBoxChange);
  connect(Button1, &QPushButton::clicked, this, [this] { plat::guard([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, &TmotifSearchForm::Button2Click);
  patternChanged_ = 0;
  plat::setMotifSearch(this);
}

TmotifSearchForm::~TmotifSearchForm() {
  // Each pointer is cleared only if it still refers to this dialog, so destroying one instance
  // cannot unregister another that took its place.
  if (plat::motifSearch() == this) plat::setMotifSearch(nullptr);
  if (motifSearchForm == this) motifSearchForm = nullptr;
}

// An edit sets the flag, and it stays set until clearPatternChanged or Cancel resets it; changing
// the radio buttons does not touch it.
void TmotifSearchForm::motifBoxChange() { patternChanged_ = 1; }

// targetWindow is a QPointer, which turns null by itself when the window is destroyed, so the null
// test is enough to detect that.
void TmotifSearchForm::Button1Click() {
  // The window searched last may have been closed since: ask for one to search.
  if (targetWindow.isNull()) {
    plat::showMessage("No window to search.\nChoose \"Search for user-defined motif\" in the window to search.");
    return;
  }
  // A window that does not search motifs leaves the button without effect.
  if (auto* t = dynamic_cast<plat::MotifSearchTarget*>(targetWindow.data())) t->SearchMotif();
}

void TmotifSearchForm::Button2Click() {
  patternChanged_ = 0;
  hide();
}

std::string TmotifSearchForm::pattern() const { return plat::toDocText(motifBox->text()); }

plat::MotifSearch::Mode TmotifSearchForm::mode() const {
  if (nucleicCheck->isChecked()) return Nucleic;
  if (aminoCheck->isChecked()) return Amino;
  if (exactGapsCheck->isChecked()) return ExactWithGaps;
  // Exact is the fallback, so exactCheck itself needs no test.
  return Exact;
}

void TmotifSearchForm::showModeless() {
  // On a dialog already visible show() changes nothing, so raise() and activateWindow() are what
  // bring it forward on a repeated call.
  show();
  raise();
  activateWindow();
}

bool TmotifSearchForm::patternBoxFocused() const { return isActiveWindow() && motifBox->hasFocus(); }
