/*
 * Shows the ClustalW options dialog and turns its controls into a ClustalOptions value. The
 * constructor stacks the controls by hand with a running top coordinate, then widens the form if
 * the text needs more room. Showing the form puts dialogResult back to 0, and Run or Cancel sets
 * it to 1 or 2 while ending the dialog; the documentation button leaves it open. options() only
 * reads the controls, so it can be called after the dialog has closed.
 */
#include "external/TclustalForm.h"

#include "external/accessory.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

namespace external {

// Help text for the read-only memo; nothing in this form parses it, and the user types the wanted
// switches into optionsBox. The adjacent literals join into one string, so each line but the last
// needs its own newline.
const char* const kClustalParameterLines =
    "Additional Parameters for ClustalW:\n"
    "\n"
    "***General settings:****\n"
    "/QUICKTREE   :use FAST algorithm for the alignment guide tree\n"
    "/NEWTREE=    :file for new guide tree\n"
    "/USETREE=    :file for old guide tree\n"
    "/NEGATIVE    :protein alignment with negative values in matrix\n"
    "\n"
    "***Fast Pairwise Alignments:***\n"
    "/KTUP=n      :word size                  /TOPDIAGS=n  :number of best diags.\n"
    "/WINDOW=n    :window around best diags.  /PAIRGAP=n   :gap penalty\n"
    "/SCORE       :PERCENT or ABSOLUTE\n"
    "\n"
    "***Slow Pairwise Alignments:***\n"
    "/PWMATRIX=   :BLOSUM, PAM, ID or filename\n"
    "/PWGAPOPEN=f :gap opening penalty        /PWGAPEXT=f  :gap opening penalty\n"
    "\n"
    "***Multiple Alignments:***\n"
    "/MATRIX=     :BLOSUM, PAM, ID or filename\n"
    "/GAPOPEN=f   :gap opening penalty        /GAPEXT=f    :gap extension penalty\n"
    "/ENDGAPS     :no end gap separation pen. /GAPDIST=n   :gap separation pen. range\n"
    "/NORGAP      :Residue specific gaps off  /NOHGAP      :hydrophilic gaps off\n"
    "/HGAPRESIDUES= :list hydrophilic res.    /MAXDIV=n    :% ident. for delay\n"
    "/TYPE=       :PROTEIN or DNA             /TRANSITIONS :transitions NOT weighted.\n"
    "\n"
    "***Trees:***                             /SEED=n    :seed number for bootstraps.\n"
    "/KIMURA      :use Kimura's correction.   /TOSSGAPS  :ignore positions with gaps.";

TclustalForm::TclustalForm(QWidget* owner, std::string programFolder, AccessoryHost* main)
    : plat::ModalForm(owner), programDir(std::move(programFolder)), mainWindow(main) {
  setWindowTitle("ClustalW Options");
  setFixedSize(404, 454);
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  auto* title = new QLabel("ClustalW Multiple alignment", this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignHCenter);
  title->setGeometry(8, 6, 388, 18);
  auto* ref = new QLabel(
      "Reference:\nThompson, J.D., Higgins, D.G. and Gibson, T.J.\n"
      "CLUSTAL W: improving the sensitivity of progressive multiple\n"
      "sequence alignment through sequence weighting, position specific\n"
      "gap penalties and weight matrix choice.\nNucleic Acids Research, submitted, June 1994.",
      this);
  ref->setGeometry(12, 26, 384, 92);
  // Top edge of the next row. The first four check boxes take 22 each and stand at 122, 144, 166
  // and 188, which leaves y at 210 for the bootstrap row.
  int y = 122;
  // Captures y by reference and advances it, so the order of the calls is the order on screen.
  auto check = [&](const char* caption, const char* name, bool on) {
    auto* c = static_cast<QCheckBox*>(named(new QCheckBox(caption, this), name));
    c->setChecked(on);
    c->setGeometry(12, y, 380, 20);
    y += 22;
    return c;
  };
  fullAlignment = check("Full Multiple alignment", "fullAlignment", true);
  NJTree = check("Calculate NJ Tree", "NJTree", false);
  fastAlgorithm = check("FAST algorithm for guide tree", "fastAlgorithm", false);
  bootStrap = check("Bootstrap NJ Tree", "bootStrap", true);
  auto* bsLabel = new QLabel("Number of bootstraps:", this);
  bsLabel->setGeometry(32, y, bsLabel->sizeHint().width(), 21);
  BSBox = static_cast<QLineEdit*>(named(new QLineEdit("1000", this), "BSBox"));
  BSBox->setGeometry(40 + bsLabel->sizeHint().width(), y, 80, 21);
  y += 26;
  doClustalFormatCheck = check("Output Clustal format with Clustal consensus sequence generation",
                               "doClustalFormatCheck", false);
  auto* otherLabel = new QLabel("Other Parameters:", this);
  otherLabel->setGeometry(12, y, otherLabel->sizeHint().width(), 21);
  optionsBox = static_cast<QLineEdit*>(named(new QLineEdit(this), "optionsBox"));
  // The label's width cancels out: the box starts at 20 plus that width and is 364 minus it wide,
  // so its right edge is at 384 in any font.
  optionsBox->setGeometry(20 + otherLabel->sizeHint().width(), y, 372 - 8 - otherLabel->sizeHint().width(), 21);
  y += 24;
  auto* note = new QLabel("Note:  enter additional parameters as a single line.", this);
  note->setGeometry(12, y, 380, 18);
  y += 20;
  paramsMemo = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(kClustalParameterLines, this), "paramsMemo"));
  paramsMemo->setReadOnly(true);
  paramsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  paramsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  paramsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The buttons sit 8 above the bottom edge: 454 - 8 - 25 = 421. With y at 302 the memo gets the
  // rest, 421 - 6 - 302 = 113 high.
  const int buttonTop = 454 - 8 - 25;
  paramsMemo->setGeometry(12, y, 380, buttonTop - 6 - y);
  Button1 = static_cast<QPushButton*>(named(new QPushButton("Run ClustalW", this), "Button1"));
  Button2 = static_cast<QPushButton*>(named(new QPushButton("Cancel", this), "Button2"));
  Button3 = static_cast<QPushButton*>(named(new QPushButton("View ClustalW Doc", this), "Button3"));
  Button1->setDefault(true);
  int x = 12;
  for (QPushButton* b : {Button1, Button2, Button3}) {
    const int w = std::max(110, b->sizeHint().width());
    b->setGeometry(x, buttonTop, w, 25);
    x += w + 8;
  }
  // The designed width cuts the reference lines and the long check box in the system's font:
  // the form grows to its widest line.
  const int inner = std::max({380, ref->sizeHint().width(), doClustalFormatCheck->sizeHint().width(), x - 8 - 12});
  // Three buttons 130 wide, for example, end with x at 426; if no text is wider, inner is 406,
  // grow is 26 and the form becomes 430 wide. Only widths change, so the rows computed above still
  // hold. The buttons are left out because they were already sized to their captions.
  if (inner > 380) {
    const int grow = inner - 380;
    for (QWidget* w : std::initializer_list<QWidget*>{title, ref, fullAlignment, NJTree, fastAlgorithm, bootStrap,
                                                      doClustalFormatCheck, optionsBox, note, paramsMemo})
      w->resize(w->width() + grow, w->height());
    // The fixed size set at the start would hold the form at 404, so it has to be raised here.
    setFixedSize(404 + grow, 454);
  }
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TclustalForm::showEvent(QShowEvent* e) {
  FormShow();
  plat::ModalForm::showEvent(e);
}

// The 0 stays if the window is closed without either button, which tells that case apart from
// Cancel, where dialogResult is 2.
void TclustalForm::FormShow() { dialogResult = 0; }

void TclustalForm::Button1Click() {
  dialogResult = 1;
  setModalResult(QDialog::Accepted);
}

void TclustalForm::Button2Click() {
  dialogResult = 2;
  setModalResult(QDialog::Rejected);
}

void TclustalForm::Button3Click() {
  const std::string doc = plat::joinPath(plat::joinPath(programDir, "apps"), "clustalw.txt");
  // The file is checked first, so a missing document gives a message even when there is no main
  // window to show it.
  if (!plat::canOpenForReading(doc)) {
    plat::showMessage("The ClustalW documentation " + doc + " could not be found.");
    return;
  }
  if (mainWindow) mainWindow->showDocumentation(doc, "ClustalW Documentation");
}

ClustalOptions TclustalForm::options() const {
  ClustalOptions o;
  o.fullAlignment = fullAlignment->isChecked();
  o.njTree = NJTree->isChecked();
  o.fastAlgorithm = fastAlgorithm->isChecked();
  o.bootstrap = bootStrap->isChecked();
  // Passed on as typed: the box has no validator, and its text is returned even when bootStrap is
  // unticked.
  o.bootstraps = plat::toDocText(BSBox->text());
  o.other = plat::toDocText(optionsBox->text());
  o.clustalFormat = doClustalFormatCheck->isChecked();
  return o;
}

}  // namespace external
