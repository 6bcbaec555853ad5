#include "blast/TLBForm.h"

#include "blast/localblast.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace blast {

namespace {
const char* const kHelpAddress = "https://www.ncbi.nlm.nih.gov/books/NBK279690/";
const char* const kReleaseNotesAddress = "https://www.ncbi.nlm.nih.gov/books/NBK131777/";
const char* const kCitation =
    "BLAST is government software obtained from the NCBI.  For reference see:\n"
    "Altschul, Stephen F., Thomas L. Madden, Alejandro A. Schaffer, Jinghui Zhang, Zheng Zhang, "
    "Webb Miller, and David J. Lipman (1997), \"Gapped BLAST and PSI-BLAST: a new generation of "
    "protein database search programs\", Nucleic Acids Res. 25:3389-3402.";

char localeSeparator() { return QLocale().decimalPoint().at(0).toLatin1() == ',' ? ',' : '.'; }
}  // namespace

TLBForm::TLBForm(QWidget* owner) : plat::ModalForm(owner) {
  setWindowTitle("NCBI Local BLAST");
  setFixedSize(620, 426);
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  auto label = [this](const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->move(x, y);
    l->adjustSize();
    return l;
  };
  auto button = [&](const char* caption, const char* name, int x, int y, int w) {
    auto* b = static_cast<QPushButton*>(named(new QPushButton(QString::fromLatin1(caption), this), name));
    b->setGeometry(x, y, std::max(w, b->sizeHint().width()), 25);
    return b;
  };
  auto combo = [&](const char* name, bool editable, int x, int y, int w) {
    auto* c = static_cast<QComboBox*>(named(new QComboBox(this), name));
    c->setEditable(editable);
    c->setGeometry(x, y, w, 24);
    return c;
  };
  auto edit = [&](const char* name, const char* text, int x, int y, int w) {
    auto* e = static_cast<QLineEdit*>(named(new QLineEdit(QString::fromLatin1(text), this), name));
    e->setGeometry(x, y, w, 22);
    return e;
  };
  auto check = [&](const char* caption, const char* name, bool on, int x, int y) {
    auto* c = static_cast<QCheckBox*>(named(new QCheckBox(QString::fromLatin1(caption), this), name));
    c->setChecked(on);
    c->move(x, y);
    c->adjustSize();
    return c;
  };

  Memo1 = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(QString::fromLatin1(kCitation), this), "Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setGeometry(8, 4, 604, 54);

  label("Program:", 8, 66);
  progName = combo("progName", false, 8, 84, 110);
  progName->addItems({"blastn", "blastp", "tblastn", "blastx", "tblastx"});
  label("Nucleotide Database", 130, 66);
  nucDBase = combo("nucDBase", false, 130, 84, 230);
  label("Protein Database:", 372, 66);
  protDBase = combo("protDBase", true, 372, 84, 240);

  label("Query:", 8, 114);
  queryBox = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(this), "queryBox"));
  queryBox->setFont(QFont("Courier New", 9));
  queryBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  queryBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  queryBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  queryBox->setGeometry(8, 132, 440, 130);
  pasteFC = button("Paste From Clipboard", "pasteFC", 456, 132, 156);
  loadFF = button("Load From File", "loadFF", 456, 164, 156);

  label("Output file name", 8, 270);
  outputFileBox = edit("outputFileBox", "", 8, 288, 360);
  Button3 = button("Specify", "Button3", 374, 286, 74);
  label("(default = file opened but not saved)", 8, 312);
  openOutputCheck = check("Open output", "openOutputCheck", true, 456, 290);

  filtered = check("Filter sequences for low-complexity regions", "filtered", false, 8, 334);
  gapped = check("Do Gapped BLAST (not available for tblastx)", "gapped", true, 8, 356);

  label("Expectation Value (E):", 330, 334);
  EVal = combo("EVal", false, 480, 330, 80);
  EVal->addItems({"0.001", "0.01", "0.1", "1", "10", "100", "1000"});
  label("Matrix:", 330, 362);
  matBox = combo("matBox", false, 480, 358, 132);
  matBox->addItems({"BLOSUM62", "PAM40", "PAM80", "PAM120", "PAM250", "DAYHOFF", "MATCH", "GONNET", "IDENTIFY"});

  // The number boxes stand past the wider of their captions in this font.
  QLabel* hitsLabel = label("Max number of hits to report", 8, 382);
  QLabel* alignsLabel = label("Max number of alignments to show", 8, 404);
  const int boxLeft = 8 + std::max(hitsLabel->width(), alignsLabel->width()) + 6;
  hitReport = edit("hitReport", "500", boxLeft, 380, 50);
  alignReport = edit("alignReport", "250", boxLeft, 402, 50);
  QLabel* extLabel = label("Threshold for extending hit", boxLeft + 58, 392);
  extension = edit("extension", "0", extLabel->x() + extLabel->width() + 4, 390, 36);

  DoSearch = button("Do Search", "DoSearch", 456, 196, 156);
  Dismiss = button("Dismiss", "Dismiss", 456, 228, 156);
  Button1 = button("NCBI BLAST help", "Button1", 490, 390, 122);
  Button1->setGeometry(Button1->x(), 388, Button1->width(), 17);
  Button2 = button("BLAST release notes", "Button2", 490, 406, 122);
  Button2->setGeometry(Button2->x(), 407, Button2->width(), 17);
  // A font wider than designed must not push the buttons past the right edge.
  for (QPushButton* b : {Button1, Button2})
    if (b->x() + b->width() > width() - 4) b->move(width() - 4 - b->width(), b->y());

  progName->setCurrentText("blastn");
  matBox->setCurrentText("BLOSUM62");
  EVal->setCurrentText("10");
  const char sep = localeSeparator();
  const char* small[3] = {"0.001", "0.01", "0.1"};
  for (int i = 0; i < 3; ++i) {
    std::string t = small[i];
    if (sep != '.') t[1] = sep;
    EVal->setItemText(i, QString::fromLatin1(t.c_str()));
  }

  auto guarded = [this](void (TLBForm::*fn)()) { return [this, fn] { plat::guard([&] { (this->*fn)(); }); }; };
  connect(DoSearch, &QPushButton::clicked, this, guarded(&TLBForm::DoSearchClick));
  connect(Dismiss, &QPushButton::clicked, this, guarded(&TLBForm::DismissClick));
  connect(pasteFC, &QPushButton::clicked, this, guarded(&TLBForm::pasteFCClick));
  connect(loadFF, &QPushButton::clicked, this, guarded(&TLBForm::loadFFClick));
  connect(Button1, &QPushButton::clicked, this, guarded(&TLBForm::Button1Click));
  connect(Button2, &QPushButton::clicked, this, guarded(&TLBForm::Button2Click));
  connect(Button3, &QPushButton::clicked, this, guarded(&TLBForm::Button3Click));
  connect(matBox, &QComboBox::currentIndexChanged, this, guarded(&TLBForm::matBoxChange));
}

void TLBForm::setQuery(const std::string& text) { queryBox->setPlainText(plat::fromDocText(text)); }

std::string TLBForm::query() const { return plat::toDocText(queryBox->toPlainText()); }

void TLBForm::selectProgram(const std::string& name) { progName->setCurrentText(QString::fromStdString(name)); }

void TLBForm::showEvent(QShowEvent* e) {
  plat::ModalForm::showEvent(e);
  plat::guard([this] { FormShow(); });
}

void TLBForm::FormShow() {
  nucDBase->clear();
  protDBase->clear();
  if (!mainWindow) return;
  const DatabaseLists lists = listDatabaseFolder(mainWindow->blastDatabaseFolder());
  for (const auto& n : lists.nucleotide) nucDBase->addItem(plat::fromDocText(n));
  for (const auto& n : lists.protein) protDBase->addItem(plat::fromDocText(n));
  if (nucDBase->count()) nucDBase->setCurrentIndex(0);
  if (protDBase->count()) protDBase->setCurrentIndex(0);
}

void TLBForm::DismissClick() { close(); }

void TLBForm::DoSearchClick() {
  // Off before anything else: the second click of a double click finds it off. One search a
  // dialog; the other windows stay usable.
  DoSearch->setEnabled(false);
  SearchRequest r;
  SearchInput& in = r.input;
  in.program = progName->currentText().toStdString();
  in.nucDatabase = plat::toDocText(nucDBase->currentText());
  in.protDatabase = plat::trim(plat::toDocText(protDBase->currentText()));
  matrixName = matBox->currentText().toStdString();
  in.matrix = matrixName;
  in.outputFile = plat::toDocText(outputFileBox->text());
  in.evalue = EVal->currentText().toStdString();
  in.filtered = filtered->isChecked();
  in.gapped = gapped->isChecked();
  in.hits = hitReport->text().toStdString();
  in.alignments = alignReport->text().toStdString();
  in.threshold = extension->text().toStdString();
  in.programDir = programDir;
  in.databaseDir = mainWindow ? mainWindow->blastDatabaseFolder() : std::string();
  in.decimalSeparator = localeSeparator();
  r.queryText = query();
  r.queryTitle = queryTitle;
  r.document = queryDocument.empty() ? queryName(r.queryTitle, r.queryText) : queryDocument;
  r.tempDir = tempDir;
  r.openOutput = openOutputCheck->isChecked();

  // The results window is the main frame's: it outlives this dialog, which the user may
  // close while the search runs.
  auto results = std::make_shared<QPointer<QWidget>>();
  BlastHost* host = mainWindow;
  r.onStart = [results, host, caption = resultsCaption(r.queryTitle, r.queryText)] {
    if (host) *results = host->openSearchWindow(caption, "Searching ... Please be patient");
  };
  std::string refusal;
  QPointer<TLBForm> self(this);
  const bool started = startSearch(
      r, refusal,
      [self, results, host](const SearchOutcome& res) {
        // A result whose waiting window the user closed still comes, in a window of its own;
        // a search the user cancelled has nothing more to say there.
        if (host && (*results || !res.cancelled))
          host->setSearchWindow(results->data(), res.caption, res.text, res.unsaved);
        if (!res.notWritten.empty()) plat::showMessage(res.notWritten);
        if (self) self->close();
      },
      this);
  if (!started) {
    plat::showMessage(refusal);
    if (!self) return;
    // Without a database of the needed kind the dialog closes; other refusals leave it
    // open so the user can correct the field.
    if (refusal == "No nucleotide database specified" || refusal == "No protein database specified")
      close();
    else
      DoSearch->setEnabled(true);
  }
}

void TLBForm::pasteFCClick() {
  queryBox->clear();
  queryBox->insertPlainText(plat::fromDocText(plat::services().clipboardText()));
  queryDocument.clear();
}

void TLBForm::loadFFClick() {
  plat::FileRequest fr;
  fr.title = "Open";
  const plat::FileAnswer a = plat::dialogs().openFile(fr);
  if (a.files.empty()) return;
  std::string bytes;
  if (!plat::loadFile(a.files.front(), bytes)) throw plat::Error("Cannot open file " + a.files.front());
  setQuery(plat::joinLines(plat::splitLines(bytes)));
  queryDocument = a.files.front();
}

void TLBForm::matBoxChange() {
  if (matBox->currentText() != "BLOSUM62") {
    gapped->setChecked(false);
    gapped->setEnabled(false);
  } else {
    gapped->setEnabled(true);
  }
}

void TLBForm::Button1Click() {
  if (mainWindow) mainWindow->openBlastUrl(kHelpAddress);
}

void TLBForm::Button2Click() {
  if (!mainWindow) return;
  const std::string notes = plat::joinPath(programDir, "apps/blast.txt");
  // Without a notes file of its own the program points at BLAST+'s published notes.
  if (plat::fileExists(notes))
    mainWindow->showTextFile("NCBI BLAST 2.0 release notes", notes);
  else
    mainWindow->openBlastUrl(kReleaseNotesAddress);
}

void TLBForm::Button3Click() {
  plat::FileRequest fr;
  fr.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(fr);
  if (!a.files.empty()) outputFileBox->setText(plat::fromDocText(a.files.front()));
}

}  // namespace blast
