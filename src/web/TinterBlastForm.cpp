/*
 * Builds the dialog for an internet BLAST search and turns its controls into a web::BlastOptions.
 * The constructor creates the controls with their starting choices, lays them out and connects the
 * signals; the handlers then fill the query box or adjust the gap costs. The search itself is not
 * started here: the Search and Cancel buttons only set the modal result, and the caller reads
 * queryText() and options() afterwards, while the form still exists. Several choices travel as the
 * text shown in their box, so changing an item's wording changes what the BLAST client receives.
 */
#include "web/TinterBlastForm.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The index counts from 0 into items. With an empty list there is nothing to select yet, so a
// caller that adds items later, as for gapInitBox, must set the choice again afterwards.
QComboBox* list(QWidget* parent, const char* name, std::initializer_list<const char*> items, int index) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const char* i : items) box->addItem(QString::fromLatin1(i));
  box->setCurrentIndex(index);
  return box;
}

// Auto-default is switched off because Qt otherwise lets Enter press a push button in a dialog,
// and here that could load a file or close the form while the user is still filling it in.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Gives the text of the current choice, or an empty string when the box has no choice.
std::string shown(const QComboBox* box) { return plat::toDocText(box->currentText()); }

}  // namespace

TinterBlastForm::TinterBlastForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("interBlastForm");
  setWindowTitle("NCBI BLAST over the Internet (BLAST+ remote search)");

  progBox = list(this, "progBox", {"blastn", "blastp", "tblastn", "blastx", "tblastx"}, 0);
  // These texts go to the client unchanged as the database name, so an entry with a space, such as
  // "mouse ests", has to stay one argument further on.
  databaseBox = list(this, "databaseBox",
                     {"nr", "month", "swissprot", "dbest", "dbsts", "mouse ests", "human ests", "other ests", "pdb",
                      "patents", "vector", "kabat", "mito", "alu", "epd", "yeast", "E.coli", "gss", "htgs"},
                     0);
  outputBox = list(this, "outputBox", {"Text", "HTML"}, 1);
  // The position in this list, not the text, is what options() hands on. Positions 5 and 6 are the
  // blunt-ended views that remoteArguments maps to other numbers, so new entries or another order
  // would change what is asked for.
  alViewBox = list(this, "alViewBox",
                   {"Pairwise", "master-slave with identities", "master-slave without identities",
                    "flat master-slave with identities", "flat master-slave without identities",
                    "master-slave without identities, blunt ends",
                    "flat master-slave without identities, blunt ends"},
                   0);
  matrixBox = list(this, "matrixBox", {"BLOSUM62", "BLOSUM80", "BLOSUM45", "PAM30", "PAM70"}, 0);
  gapInitBox = list(this, "gapInitBox", {}, 0);
  // Item i holds the penalty 5 + i, so index 6 below is 5 + 6 = 11. Together with extend cost 1
  // that is the pair gapCostsFor gives for BLOSUM62, the matrix selected at the start, so the
  // constructor needs no call to matrixBoxChange().
  for (int i = 5; i <= 19; ++i) gapInitBox->addItem(QString::number(i));
  gapInitBox->setCurrentIndex(6);  // "11"
  gapExtendBox = list(this, "gapExtendBox", {"1", "2", "3"}, 0);
  // The starting indexes here and in the next two boxes select an expect value of "10", 100
  // descriptions and 50 alignments.
  expectBox = list(this, "expectBox", {"0.0001", "0.01", "1", "10", "100", "1000"}, 3);
  descBox = list(this, "descBox", {"0", "10", "50", "100", "250", "500"}, 3);
  alsBox = list(this, "alsBox", {"0", "10", "50", "100", "250", "500"}, 2);

  queryBox = new QPlainTextEdit(this);
  queryBox->setObjectName("queryBox");
  queryBox->setFont(QFont("Courier New", 10));
  queryBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without wrapping, each line on the screen is one line of the query, and long sequence lines
  // scroll sideways.
  queryBox->setLineWrapMode(QPlainTextEdit::NoWrap);

  filterCheck = new QCheckBox("Filter query for low complexity regions", this);
  filterCheck->setObjectName("filterCheck");
  filterCheck->setChecked(true);
  gappedCheck = new QCheckBox("Perform gapped alignment", this);
  gappedCheck->setObjectName("gappedCheck");
  gappedCheck->setChecked(true);

  Button1 = button(this, "Button1", "Load from file");
  Button2 = button(this, "Button2", "Paste from Clipboard");
  Button3 = button(this, "Button3", "Search");
  Button4 = button(this, "Button4", "Cancel");
  Button5 = button(this, "Button5", "Search");
  Button6 = button(this, "Button6", "Cancel");

  auto* root = new QVBoxLayout(this);
  auto* note = new QLabel(
      "BLAST is software of the National Center for Biotechnology Information (NCBI).\n"
      "Altschul, S.F., Gish, W., Miller, W., Myers, E.W. & Lipman, D.J. (1990) "
      "\"Basic local alignment search tool.\" J. Mol. Biol. 215:403-410.",
      this);
  note->setWordWrap(true);
  root->addWidget(note);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel("Program:", this), 0, 0);
  top->addWidget(progBox, 0, 1);
  top->addWidget(new QLabel("Database", this), 0, 2);
  top->addWidget(databaseBox, 0, 3);
  top->addWidget(new QLabel("Output", this), 0, 4);
  top->addWidget(outputBox, 0, 5);
  root->addLayout(top);

  root->addWidget(new QLabel("Query:", this));
  // The stretch factor 1 gives the query box the extra height when the window grows; the other
  // rows have none.
  root->addWidget(queryBox, 1);
  auto* queryButtons = new QHBoxLayout;
  queryButtons->addWidget(Button1);
  queryButtons->addWidget(Button2);
  queryButtons->addStretch(1);
  queryButtons->addWidget(Button3);
  queryButtons->addWidget(Button4);
  root->addLayout(queryButtons);

  auto* advanced = new QGroupBox("Advanced Options", this);
  // The option controls were created as children of the form. Adding them to this grid makes the
  // group box their parent, so they move, hide and are destroyed with it.
  auto* grid = new QGridLayout(advanced);
  grid->addWidget(filterCheck, 0, 0, 1, 2);
  grid->addWidget(gappedCheck, 0, 2, 1, 2);
  grid->addWidget(new QLabel("Alignment view", advanced), 1, 0);
  grid->addWidget(alViewBox, 1, 1, 1, 3);
  grid->addWidget(new QLabel("Matrix", advanced), 2, 0);
  grid->addWidget(matrixBox, 2, 1);
  grid->addWidget(new QLabel("Expect", advanced), 2, 2);
  grid->addWidget(expectBox, 2, 3);
  grid->addWidget(new QLabel("Gap init penalty", advanced), 3, 0);
  grid->addWidget(gapInitBox, 3, 1);
  grid->addWidget(new QLabel("Descriptions", advanced), 3, 2);
  grid->addWidget(descBox, 3, 3);
  grid->addWidget(new QLabel("Gap extend penalty", advanced), 4, 0);
  grid->addWidget(gapExtendBox, 4, 1);
  grid->addWidget(new QLabel("Alignments", advanced), 4, 2);
  grid->addWidget(alsBox, 4, 3);
  root->addWidget(advanced);

  auto* bottom = new QHBoxLayout;
  auto* traffic = new QLabel("Note: Search time varies with NCBI BLAST traffic", this);
  QFont bold = traffic->font();
  bold.setBold(true);
  traffic->setFont(bold);
  bottom->addWidget(traffic);
  bottom->addStretch(1);
  bottom->addWidget(Button5);
  bottom->addWidget(Button6);
  root->addLayout(bottom);
  resize(640, 560);

  connect(Button1, &QPushButton::clicked, this, [this] { plat::guard([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { plat::guard([this] { Button2Click(); }); });
  // Both Search buttons, the one under the query and the one at the bottom, end the dialog in the
  // same way, and so do the two Cancel buttons below. Nothing is validated at this point.
  for (QPushButton* b : {Button3, Button5})
    connect(b, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  for (QPushButton* b : {Button4, Button6})
    connect(b, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
  // The activated signal comes from a choice made by the user, not from setCurrentIndex() in code.
  // Setting the matrix from code therefore leaves the gap costs alone unless matrixBoxChange() is
  // called too.
  connect(matrixBox, &QComboBox::activated, this, [this] { matrixBoxChange(); });
}

// Replaces the query with a file's text. No chosen file, or a failed read, leaves the box as it
// was; an unreadable file gets a message naming it, while other failures show the reader's own
// message.
void TinterBlastForm::Button1Click() {
  plat::FileRequest r;
  r.filter = "All Files (*.*)|*.*";
  auto a = plat::dialogs().openFile(r);
  if (a.files.empty()) return;
  std::string bytes;
  if (const plat::FileRead r =
          plat::readWholeFile(a.files.front(), bytes, plat::smallTextFile("load into the query box", "the query box"));
      !r.ok()) {
    plat::showMessage(r.status == plat::FileRead::Unreadable ? "Can't read " + a.files.front() : r.message);
    return;
  }
  // Splitting and joining brings the file's line ends to one form before the text reaches the box.
  std::string lines = plat::joinLines(plat::splitLines(bytes));
  if (!lines.empty()) lines.pop_back();  // the box holds lines, not a final line end
  setQueryText(lines);
}

void TinterBlastForm::Button2Click() {
  // The old query is dropped before the clipboard is read, so pasting an empty clipboard leaves an
  // empty box. The clipboard bytes are taken as code page 1252.
  queryBox->clear();
  queryBox->insertPlainText(plat::fromCp1252(plat::services().clipboardText()));
}

// Sets both gap costs to the pair that belongs to the chosen matrix: PAM30, for example, selects
// "9" and "1". A matrix without a pair leaves the boxes alone.
void TinterBlastForm::matrixBoxChange() {
  auto [init, extend] = web::gapCostsFor(shown(matrixBox));
  if (init.empty()) return;
  // findText() gives -1 for a missing item, which would clear the box and hand on an empty cost.
  // Each cost in gapCostsFor must therefore also be an item of these two lists.
  gapInitBox->setCurrentIndex(gapInitBox->findText(QString::fromStdString(init)));
  gapExtendBox->setCurrentIndex(gapExtendBox->findText(QString::fromStdString(extend)));
}

std::string TinterBlastForm::queryText() const { return plat::toDocText(queryBox->toPlainText()); }

void TinterBlastForm::setQueryText(const std::string& text) { queryBox->setPlainText(plat::fromDocText(text)); }

web::BlastOptions TinterBlastForm::options() const {
  web::BlastOptions o;
  o.program = shown(progBox);
  o.database = shown(databaseBox);
  // Index 0 is "Text"; the starting index 1 asks for HTML.
  o.html = outputBox->currentIndex() != 0;
  o.expect = shown(expectBox);
  o.filter = filterCheck->isChecked();
  o.gapped = gappedCheck->isChecked();
  o.alignmentView = alViewBox->currentIndex();
  o.matrix = shown(matrixBox);
  o.gapInit = shown(gapInitBox);
  o.gapExtend = shown(gapExtendBox);
  o.descriptions = shown(descBox);
  o.alignments = shown(alsBox);
  return o;
}
