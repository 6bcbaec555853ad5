// The local BLAST dialog as a real widget (offscreen), and the alignment and contig
// windows' Local BLAST commands that fill it.
#include "aligneditor/TAlignForm.h"
#include "blast/TLBForm.h"
#include "blast/localblast.h"
#include "harness/stubmain.h"
#include "contigwin/TcontigAlignForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using blast::TLBForm;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

// Tests of the local BLAST dialog work a TLBForm through its own widgets and read the outcome from
// a Host, which stands in for the main window and records the windows, addresses and files it is
// asked to show. BlastFormTest points host and form at one temporary folder tree, so the databases
// and programs a test needs must be in place before it shows the form or starts a search. Some
// tests record runs through ScriptedProcesses, others start real processes and wait for them.
// WindowCommandTest comes from the other side: it runs the alignment and contig windows' commands
// and notes what the dialog was filled with.
struct Host : testing_support::StubMainWindow, blast::BlastHost {
  std::string temp, db;
  // One widget serves as every search window, so setSearchWindow can tell by its address that it
  // got back what openSearchWindow returned.
  QWidget results;
  // Opening a window appends an entry and a later update overwrites the last one, so the size
  // counts windows opened, not texts set.
  std::vector<std::pair<std::string, std::string>> windows;  // caption, text as last set
  std::vector<std::string> urls;
  std::vector<std::pair<std::string, std::string>> files;
  std::string tempFolder() const override { return temp; }
  std::string databaseFolder() const override { return db; }

  std::string blastDatabaseFolder() const override { return db; }
  // Kept apart from windows, because the result overwrites the caption there and the one shown
  // during the search would be lost.
  std::vector<std::string> opened;  // captions of the waiting windows
  // The returned widget is a member of the host, so the caller must not delete it.
  QWidget* openSearchWindow(const std::string& caption, const std::string& text) override {
    opened.push_back(caption);
    windows.emplace_back(caption, text);
    return &results;
  }
  // Needs an earlier openSearchWindow, since back() has no meaning on an empty list.
  void setSearchWindow(QWidget* w, const std::string& caption, const std::string& text, bool) override {
    EXPECT_EQ(w, &results);
    windows.back() = {caption, text};
  }
  void openBlastUrl(const std::string& address) override { urls.push_back(address); }
  void showTextFile(const std::string& caption, const std::string& path) override { files.emplace_back(caption, path); }
};

// Holds what the tests share. Forms keep a plain pointer to host, which works because a form local
// to a test body is destroyed before the fixture's members.
struct BlastFormTest : ::testing::Test {
  TempFolders tf;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  testing_support::FakeServices services;
  Host host;
  void SetUp() override {
    host.program = tf.programDir();
    host.temp = tf.root() + "/temp";
    // The space in the folder name puts a path that needs careful quoting under every test that
    // reads or makes a database.
    host.db = tf.root() + "/data base";
    plat::createFolders(host.temp);
    plat::createFolders(host.db);
    // An empty settings file, followed by a cleared cache, makes each test start from defaults
    // instead of from values an earlier test left in memory.
    writeText(tf.program("apps/accApp.ini"), "");
    plat::IniFile::clearCache();
  }
  // Makes a fresh dialog wired to the temporary folders but does not show it, so a test can still
  // set the title, the document and the query first.
  std::unique_ptr<TLBForm> form() {
    auto f = std::make_unique<TLBForm>();
    f->programDir = tf.programDir();
    f->tempDir = host.temp;
    f->mainWindow = &host;
    return f;
  }
  static QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
};

// The three fractions must follow the locale's decimal mark, 0.001 against 0,001, while 1 to 1000
// read the same in both. The other defaults must not change with the locale.
TEST_F(BlastFormTest, DefaultsAndExpectationItemsInTheLocalesFormat) {
  for (auto [locale, small] : {std::pair{QLocale(QLocale::English, QLocale::UnitedStates), QStringList{"0.001", "0.01", "0.1"}},
                               std::pair{QLocale(QLocale::German, QLocale::Germany), QStringList{"0,001", "0,01", "0,1"}}}) {
    // Set before the form is made, so that its items are written under this locale.
    QLocale::setDefault(locale);
    auto f = form();
    EXPECT_EQ(items(f->EVal), (small + QStringList{"1", "10", "100", "1000"}));
    EXPECT_EQ(f->EVal->currentText(), "10");
    EXPECT_EQ(f->matBox->currentText(), "BLOSUM62");
    EXPECT_EQ(f->progName->currentText(), "blastn");
    EXPECT_EQ(items(f->progName), (QStringList{"blastn", "blastp", "tblastn", "blastx", "tblastx"}));
    EXPECT_TRUE(f->openOutputCheck->isChecked());
    EXPECT_FALSE(f->filtered->isChecked());
    EXPECT_TRUE(f->gapped->isChecked());
    EXPECT_EQ(f->hitReport->text(), "500");
    EXPECT_EQ(f->alignReport->text(), "250");
    EXPECT_EQ(f->extension->text(), "0");
    EXPECT_EQ(f->windowTitle(), "NCBI Local BLAST");
  }
  // The default locale belongs to the whole process, so it is put back for later tests. The EXPECT
  // checks above do not return early, so a failed one still leads here.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A database is known by its index file, .nin for nucleotide and .pin for protein. So ests appears
// once despite its two files, kinases is listed without a .psq, and notes.txt is left out.
TEST_F(BlastFormTest, ShownListsEachKindOfDatabase) {
  for (const char* n : {"ests.nin", "ests.nsq", "prots.pin", "prots.psq", "kinases.pin", "notes.txt"})
    writeText(host.db + "/" + n, "");
  auto f = form();
  f->show();
  EXPECT_EQ(items(f->nucDBase), QStringList{"ests"});
  EXPECT_EQ(items(f->protDBase), (QStringList{"kinases", "prots"}));
  // The first name of each list is preselected, so a search can start without a choice.
  EXPECT_EQ(f->nucDBase->currentText(), "ests");
  EXPECT_EQ(f->protDBase->currentText(), "kinases");
}

// The link between matrix and gapped search works one way: leaving BLOSUM62 both clears and
// disables the box, while coming back just enables it.
TEST_F(BlastFormTest, MatrixOtherThanBlosum62TurnsGappedOff) {
  auto f = form();
  f->matBox->setCurrentText("PAM250");
  EXPECT_FALSE(f->gapped->isChecked());
  EXPECT_FALSE(f->gapped->isEnabled());
  f->matBox->setCurrentText("BLOSUM62");
  EXPECT_TRUE(f->gapped->isEnabled());
  // The earlier tick is not restored; the user has to set it again.
  EXPECT_FALSE(f->gapped->isChecked());
}

TEST_F(BlastFormTest, QueryFromClipboardOrFileAndTheOutputName) {
  auto f = form();
  // An old query is put in first, to show that pasting replaces the text and does not add to it.
  f->setQuery(">old\nAAA\n");
  services.clipboard = ">clip\nMKV\n";
  f->pasteFC->click();
  EXPECT_EQ(f->query(), ">clip\nMKV\n");
  // Windows line ends and a missing last line end, both evened out on loading: the query comes
  // back with plain \n and one after TT.
  writeText(tf.root() + "/q.fa", ">file\r\nACGT\r\nTT");
  // The answer must be queued before the click, because the click itself asks for the file.
  dialogs->answerOpen({tf.root() + "/q.fa"});
  f->loadFF->click();
  EXPECT_EQ(f->query(), ">file\nACGT\nTT\n");
  dialogs->answerSave(tf.root() + "/my out.txt");
  f->Button3->click();
  EXPECT_EQ(f->outputFileBox->text().toStdString(), tf.root() + "/my out.txt");
  // Request 0 came from loading the query, request 1 from choosing the output file.
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[1].filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
}

// The notes button looks for apps/blast.txt at each click. Without it an address is opened; once
// the file exists, the same form shows the file instead.
TEST_F(BlastFormTest, HelpAndReleaseNotes) {
  auto f = form();
  f->Button1->click();
  f->Button2->click();  // no notes file of its own: BLAST+'s published notes
  ASSERT_EQ(host.urls.size(), 2u);
  // rfind with position 0 can match at the start alone, so this is a test for the prefix.
  EXPECT_EQ(host.urls[0].rfind("https://", 0), 0u);
  writeText(tf.program("apps/blast.txt"), "notes\n");
  f->Button2->click();
  ASSERT_EQ(host.files.size(), 1u);
  EXPECT_EQ(host.files[0], std::make_pair(std::string("NCBI BLAST 2.0 release notes"), tf.program("apps/blast.txt")));
}

// Just a protein database exists, so blastp gets as far as the bad number while tblastx fails for
// want of a nucleotide one. The second click relies on the first refusal having left the dialog
// open.
TEST_F(BlastFormTest, RefusalsFromDoSearch) {
  testing_support::ScriptedProcesses procs;
  writeText(host.db + "/prots.pin", "");
  auto f = form();
  f->show();
  // A field that is no integer: named, nothing runs, the dialog stays for the correction.
  f->selectProgram("blastp");
  f->hitReport->setText("many");
  f->DoSearch->click();
  EXPECT_TRUE(f->isVisible());
  // No nucleotide database: the dialog closes.
  f->hitReport->setText("500");
  f->selectProgram("tblastx");
  f->DoSearch->click();
  EXPECT_FALSE(f->isVisible());
  // Exactly these two messages in this order, so neither refusal brings up a second complaint.
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"'many' is not a valid integer value for \"Max number of hits to report\"",
                                      "No nucleotide database specified"}));
  EXPECT_TRUE(procs.runs.empty());
  EXPECT_TRUE(host.windows.empty());
}

// Runs the real programs: it builds a protein database, then searches it with a matrix BLAST+
// turns down. The refusal has to reach the results window as text and not come up as a message
// box.
TEST_F(BlastFormTest, Pam40ShowsBlastPlusRefusalInTheResultsWindow) {
  if (plat::locateProgram("makeblastdb", tf.programDir()).empty()) GTEST_SKIP() << "ncbi-blast+ is not installed";
  std::filesystem::copy_file(testing_support::fixture("blast/prots3.fasta"), tf.root() + "/p.fasta");
  bool made = false;
  blast::createDatabase(true, tf.root() + "/p.fasta", host.db, host.temp, tf.programDir(),
                        [&](const blast::CreateOutcome& o) { made = o.ok; });
  // The outcome arrives later through the callback, which sets made only on success. A failed
  // build therefore ends in the timeout, and the test stops here because a search without a
  // database would prove nothing.
  ASSERT_TRUE(testing_support::waitUntil([&] { return made; }));
  auto f = form();
  f->queryTitle = "kinase";
  f->show();
  f->selectProgram("blastp");
  f->setQuery(">kinase\nLLWFKISRMCDGFPCIAQGFLYFTYVWCYWELFAWILIVKDIFKHHWETMSNPDTECAVD\n");
  f->matBox->setCurrentText("PAM40");
  f->DoSearch->click();
  ASSERT_TRUE(testing_support::waitForRuns());
  EXPECT_FALSE(f->isVisible());
  ASSERT_EQ(host.windows.size(), 1u);
  EXPECT_EQ(host.windows[0].first, "Search Results: kinase");
  // Looks for a part of the text, since the rest of the wording belongs to BLAST+.
  EXPECT_NE(host.windows[0].second.find("PAM40 is not a supported matrix"), std::string::npos) << host.windows[0].second;
  EXPECT_TRUE(dialogs->messages.empty());
}

// The results window names the query: by the title of the row it was taken from, else by
// the first words of what was typed or pasted, never by nothing. The run (its progress
// window, the exit question) names the query's document, else the query the same way.
TEST_F(BlastFormTest, TheResultsWindowNamesTheQuery) {
  testing_support::ScriptedProcesses procs;
  writeText(host.db + "/ests.nin", "");
  writeText(tf.program("apps/blastn"), "#!/bin/sh\nexit 0\n");
  // Without the execute bit the script could not be started as a program.
  chmod(tf.program("apps/blastn").c_str(), 0755);
  // The first three fields go into the form, the last two are expected back. The long header is
  // cut after five words: "my probe from clone 7 of the" has 28 characters, so a limit of 30 would
  // not have stopped it there. The bare sequence is one word of 36 letters, cut to 30 and three
  // dots. A lone ">" leaves no words, which gives "typed query".
  struct Row {
    const char* title;
    const char* document;
    const char* query;
    std::string caption, run;
  } rows[] = {
      {"seqA", "", ">seqA\nACGT\n", "Search Results: seqA", "blastn for \"seqA\""},
      {"seqA", "/home/lab/deep/run7/pair.fasta", ">seqA\nACGT\n", "Search Results: seqA",
       "blastn for \"pair.fasta\""},
      {"", "", ">my probe from clone 7 of the second plate\nACGT\n", "Search Results: my probe from clone 7",
       "blastn for \"my probe from clone 7\""},
      {"", "", "\n  ACGTTGCAAGGTTCCAACGTTGCAAGGTTCCAACGT\n", "Search Results: ACGTTGCAAGGTTCCAACGTTGCAAGGTTC...",
       "blastn for \"ACGTTGCAAGGTTCCAACGTTGCAAGGTTC...\""},
      {"", "", ">\n", "Search Results: typed query", "blastn for \"typed query\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.query);
    // Host and process records outlive a row, so they are emptied to let the counts of one below
    // hold for this row.
    host.windows.clear();
    host.opened.clear();
    procs.runs.clear();
    auto f = form();
    f->queryTitle = r.title;
    f->queryDocument = r.document;
    f->setQuery(r.query);
    f->show();
    f->selectProgram("blastn");
    f->DoSearch->click();
    ASSERT_TRUE(testing_support::waitForRuns());
    QApplication::processEvents();
    // One window per search: the result must go into the window opened at the start, not into a
    // second one.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], r.caption);  // while it searches
    ASSERT_EQ(host.windows.size(), 1u);
    EXPECT_EQ(host.windows[0].first, r.caption);  // and with the result
    ASSERT_EQ(procs.runs.size(), 1u);
    EXPECT_EQ(procs.runs[0].title, r.run);
  }
}

// A double click on Do Search starts one search: the second click finds the button off.
TEST_F(BlastFormTest, ADoubleClickOnDoSearchStartsOneSearch) {
  testing_support::ScriptedProcesses procs;
  writeText(host.db + "/ests.nin", "");
  writeText(tf.program("apps/blastn"), "#!/bin/sh\nexit 0\n");
  chmod(tf.program("apps/blastn").c_str(), 0755);
  auto f = form();
  f->queryTitle = "q";
  f->setQuery(">q\nACGT\n");
  f->show();
  // The user's double click, queued as the window system delivers it: press, release, the
  // second press as a double click, release.
  const QPointF at = QRectF(f->DoSearch->rect()).center();
  // All four events are queued before any is delivered, so the second press is already waiting
  // when the first click starts the search.
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                         QEvent::MouseButtonRelease}) {
    // Qt gives the buttons held after the event, so a release of the left button reports none
    // while both presses report it.
    const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // postEvent takes ownership of the event, which is why it is made with new and not deleted
    // here.
    QCoreApplication::postEvent(f->DoSearch, new QMouseEvent(t, at, f->DoSearch->mapToGlobal(at), Qt::LeftButton,
                                                             held, Qt::NoModifier));
  }
  // Delivers the events queued for this button, in order, without waiting for the event loop.
  QCoreApplication::sendPostedEvents(f->DoSearch);
  ASSERT_TRUE(testing_support::waitForRuns());
  QApplication::processEvents();
  EXPECT_EQ(procs.runs.size(), 1u);
  EXPECT_EQ(host.windows.size(), 1u);
}

// A search that does not answer: the dialog holds no window while it runs, Do Search is off
// for its own search, its progress window stands above it, and Cancel ends the search.
TEST_F(BlastFormTest, AStuckSearchHoldsNoWindowAndCancelEndsIt) {
  writeText(host.db + "/ests.nin", "");
  // An ignored signal stays ignored across exec, so the sleep is as deaf to SIGTERM as the shell
  // was. Its 30 seconds are well beyond the time limit checked below.
  writeText(tf.program("apps/blastn"), "#!/bin/sh\ntrap '' TERM\nexec /bin/sleep 30\n");  // deaf to SIGTERM
  chmod(tf.program("apps/blastn").c_str(), 0755);
  auto w = std::make_unique<TAlignForm>(nullptr, 0, &host);
  w->programDir = tf.programDir();
  w->tempDir = host.temp;
  w->doc.addSequence("query", docs::SharedText("ACGTACGTAC"), "DNA", 1);
  // One selected sequence, so the command goes to the dialog without the batch question.
  w->doc[0].selected = true;
  w->setWindowTitle("/home/lab/deep/run7/pair.fasta");
  QLineEdit other;  // another window, in use meanwhile
  other.show();
  other.setFocus();
  // Kept so that the scripted driver can be put back once the dialog has gone.
  plat::ModalDriver* scripted = plat::modalDriver();
  plat::setModalDriver(nullptr);  // the dialog as the user sees it
  // Turns null by itself when the dialog is deleted, which is how the wait below sees that it has
  // gone.
  QPointer<TLBForm> form;
  // Each flag starts at the value that fails its check, so a timer that returns early cannot let
  // the test pass.
  bool searching = false, modal = true, doSearchOff = false, progressAbove = false;
  std::string progressTitle;
  // Both timers are set before the command that opens the dialog, and they run from whichever
  // event loop is active then.
  QTimer::singleShot(300, [&] {
    // The command hands out no pointer to its dialog, so it is looked up by type among the visible
    // top-level windows.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TLBForm*>(t); f && f->isVisible()) form = f;
    if (!form) return;
    form->DoSearch->click();
    searching = true;
  });
  // About a second after the click at 300 ms, when the search is under way and its progress window
  // should be up.
  QTimer::singleShot(1300, [&] {
    if (!form) return;
    // Asks at both levels, since a window can be modal for the window system without an active
    // modal widget.
    modal = QApplication::activeModalWidget() != nullptr || QGuiApplication::modalWindow() != nullptr;
    doSearchOff = !form->DoSearch->isEnabled();
    QWidget* progress = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "runProgress" && t->isVisible()) progress = t;
    if (!progress) return;
    // The transient parent is what tells the window system to keep the progress window above the
    // dialog.
    progressAbove = progress->windowHandle()->transientParent() == form->windowHandle();
    progressTitle = progress->windowTitle().toStdString();  // the query's document, not the dialog
    // The other window takes a key as the window system hands it over.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(other.windowHandle(), &press);
    QCoreApplication::sendEvent(other.windowHandle(), &release);
    progress->findChild<QPushButton*>("cancelRun")->click();
  });
  QElapsedTimer t;
  t.start();
  w->LocalBLAST1Click();
  // The form pointer is also null before the first timer has found the dialog, so searching is
  // needed to tell "closed" from "not yet seen".
  EXPECT_TRUE(testing_support::waitUntil([&] { return searching && !form; }, 15000));
  plat::setModalDriver(scripted);
  // Far below the script's 30 seconds, so the search was ended by Cancel and did not run out.
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_TRUE(searching);
  EXPECT_FALSE(modal);
  EXPECT_TRUE(doSearchOff);
  EXPECT_TRUE(progressAbove);
  EXPECT_EQ(progressTitle, "blastn for \"pair.fasta\"");
  EXPECT_EQ(other.text().toStdString(), "x");
  ASSERT_EQ(host.windows.size(), 1u);
  EXPECT_EQ(host.windows[0].second, "blastn was cancelled.");
  EXPECT_TRUE(dialogs->messages.empty());
  // The dialog can close before the stubborn process is gone. Waiting for zero runs keeps it from
  // reaching into the next test or the removal of the temporary folders.
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 5000));
  w->doc.modified = false;
}

// ---- The windows' commands ------------------------------------------------------------------

struct WindowCommandTest : BlastFormTest {
  testing_support::ScriptedForms forms;
  // Copies taken while the dialog is open, because the window's command may have destroyed it by
  // the time the test looks.
  struct Seen {
    std::string program, title, query;
  };
  std::vector<Seen> seen;
  // Prepares for one dialog, so it must be called again before every command expected to open one.
  // The handler notes the fields and returns a result without pressing Do Search, so no search
  // starts.
  void expectForm() {
    forms.expect("blast::TLBForm", [this](QDialog& d) {
      auto& f = static_cast<TLBForm&>(d);
      seen.push_back({f.progName->currentText().toStdString(), f.queryTitle, f.query()});
      EXPECT_EQ(f.programDir, tf.programDir());
      EXPECT_EQ(f.tempDir, host.temp);
      EXPECT_EQ(f.mainWindow, &host);
      return 2;
    });
  }
};

// With several sequences selected the command asks first, and goes on to the dialog only after
// Yes. One selected sequence goes straight there, and its type picks the program.
TEST_F(WindowCommandTest, AlignmentWindowSendsTheSelectedSequences) {
  auto w = std::make_unique<TAlignForm>(nullptr, 0, &host);
  w->programDir = tf.programDir();
  w->tempDir = host.temp;
  // The gap signs -, ~ and . are dropped from the query, leaving ACGT and 60 A, 64 letters. At 60
  // to a line that gives ACGT with 56 A, then a line of AAAA.
  w->doc.addSequence("nuc one", docs::SharedText(std::string("AC-G~T.") + std::string(60, 'A')), "DNA", 1);
  w->doc.addSequence("prot", docs::SharedText("MKV"), "PROTEIN", 0);
  w->doc.addSequence("nuc two", docs::SharedText("GGG"), "DNA", 1);
  w->doc[0].selected = true;
  w->doc[2].selected = true;

  // No form is expected here: the answer No must end the command before a dialog is made.
  dialogs->answerMessage(plat::No);
  w->LocalBLAST1Click();
  EXPECT_TRUE(seen.empty());
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text,
            "More than one sequence is selected.\nDo you want to do a batch job?\n(Note:  all output will be in one file).");
  EXPECT_EQ(dialogs->messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs->messages[0].icon, plat::Icon::Question);

  dialogs->answerMessage(plat::Yes);
  expectForm();
  w->LocalBLAST1Click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].program, "blastn");
  // A batch has no single row to be named after, so the title stays empty.
  EXPECT_EQ(seen[0].title, "");
  EXPECT_EQ(seen[0].query, ">nuc one\n" + std::string("ACGTAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") +
                               "\nAAAA\n>nuc two\nGGG\n");

  // The selection moves to the protein row alone; no message answer is queued, as no question
  // should come.
  w->doc[0].selected = w->doc[2].selected = false;
  w->doc[1].selected = true;
  expectForm();
  w->LocalBLAST1Click();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].program, "blastp");
  EXPECT_EQ(seen[1].title, "prot");
  EXPECT_EQ(seen[1].query, ">prot\nMKV\n");
  w->doc.modified = false;
}

// Unlike the alignment window, this one refuses several rows outright and offers no batch.
TEST_F(WindowCommandTest, ContigWindowSendsOneRowAsLetters) {
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, &host);
  w->programDir = tf.programDir();
  // The row is long to show that nothing is cut or folded: 4500 A, 4499 c and the typed G come out
  // as 9000 letters on one line. The four gap signs go, and lower case stays.
  std::string row = std::string(4500, 'A') + "--**" + std::string(4499, 'c');
  row.push_back(contig::storedForm('G'));  // a base the user typed
  w->doc.addSequence("read 1", docs::SharedText(row));
  w->doc.addSequence("read 2", docs::SharedText("ACGT"));
  w->doc.row(0).titleSelected = true;
  w->doc.row(1).titleSelected = true;
  w->LocalBLAST1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"More than one sequence selected!"});
  EXPECT_TRUE(seen.empty());

  w->doc.row(1).titleSelected = false;
  expectForm();
  w->LocalBLAST1Click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].program, "blastn");
  EXPECT_EQ(seen[0].title, "read 1");
  // The typed base is kept in the row in its stored form and must be turned back into a plain G
  // here.
  EXPECT_EQ(seen[0].query, ">read 1\n" + std::string(4500, 'A') + std::string(4499, 'c') + "G");

  // No row: an empty query and title, the dialog's own program.
  w->doc.row(0).titleSelected = false;
  expectForm();
  w->LocalBLAST1Click();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].query, "");
  EXPECT_EQ(seen[1].title, "");
  w->doc.modified = false;
}

// Runs the real makeblastdb from the contig window and checks that the database lands in the
// folder the host names.
TEST_F(WindowCommandTest, ContigDatabasesGoToTheConfiguredFolder) {
  if (plat::locateProgram("makeblastdb", tf.programDir()).empty()) GTEST_SKIP() << "ncbi-blast+ is not installed";
  // The space and the extension matter: "reads set.fas" becomes the database name reads_set.
  std::filesystem::copy_file(testing_support::fixture("blast/nucs3.fasta"), tf.root() + "/reads set.fas");
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, &host);
  w->programDir = tf.programDir();
  dialogs->answerOpen({tf.root() + "/reads set.fas"});
  w->Createalocalnucleotidedatabasefile1Click();
  ASSERT_TRUE(testing_support::waitForRuns());
  // Where the database was made is said.
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{blast::databaseMadeMessage("reads_set", false, host.db)});
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Open file to create database from ...");
  // Reads the folder itself, so the message alone is not taken as proof that the database was
  // made.
  EXPECT_EQ(blast::listDatabaseFolder(host.db).nucleotide, std::vector<std::string>{"reads_set"});
}

}  // namespace
