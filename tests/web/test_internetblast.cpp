// Internet BLAST end to end: the options dialog, the stand-in client (found on PATH or in
// apps/) posting its query to a server of this test on 127.0.0.1, the notice, and the
// result in the recorded browser start or a text window.
#include "app/mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "contigwin/TcontigAlignForm.h"
#include "platform/folders.h"
#include "platform/richtext.h"
#include "platform/stringlist.h"
#include "web/TinterBlastForm.h"
#include "web/blastclient.h"
#include "web/webform.h"
#include "webtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using testing_support::readText;
using testing_support::writeText;

namespace {

// Runs whole searches from the menu item to the opened result, with a small client on PATH that
// posts its query to a local server and logs each run. A test queues the dialog's answers with
// searchWith, triggers the menu item, waits in finished until no search is running, and then
// compares server requests, client log, recorded starts and messages. SetUp points the environment
// and PATH at the test's own folder and TearDown puts them back. StuckSearchTest reuses this with
// real processes and shell scripts that wait, and the last tests drive the dialog alone.
struct InternetBlastTest : MainFrameTest {
  // Read when the fixture is built, before SetUp narrows PATH. The test for null is needed because
  // a std::string must not be made from a null pointer.
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string bin, log;
  std::unique_ptr<webtest::LocalServer> server;
  std::unique_ptr<webtest::RecordingRunner> runner;
  bool noticeSeen = false;
  std::string scriptSeen;  // the search's script, read while the search ran

  void SetUp() override {
    bin = folders.root() + "/bin";
    log = folders.root() + "/client.log";
    writeText(bin + "/xdg-open", "#!/bin/sh\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    // copy_file makes no folders, so it relies on bin being there already from the xdg-open script
    // written above.
    std::filesystem::copy_file(testing_support::fixture("web/blastcl3"), bin + "/blastcl3");
    server = std::make_unique<webtest::LocalServer>();
    ASSERT_TRUE(server->listening());
    // While the client waits for the server, the notice stands on screen.
    server->onRequest = [this](const webtest::LocalServer::Request&) {
      // The search's folder is removed once the search ends, so the script can only be read while
      // the client waits for its reply. The runner is null until the end of SetUp, and stays null
      // in the tests that run real processes.
      if (runner && !runner->scripts().empty()) scriptSeen = readText(runner->scripts().back().args[0]);
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == "Notice") {
          auto labels = t->findChildren<QLabel*>();
          // Once true it stays true, so a later request that arrives with the notice closed does
          // not wipe out an earlier sighting.
          noticeSeen = noticeSeen || std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
                         return l->isVisible() && l->text() == "Your query is being sent";
                       });
          // Every line shows whole in the window's font.
          for (QLabel* l : labels)
            if (l->isVisible()) {
              EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
              EXPECT_LE(l->geometry().right(), t->width()) << l->text().toStdString();
            }
        }
    };
    // The client is a separate process and learns the server's address, its log file and its way
    // of behaving from the environment it inherits, so these must be set before a search starts.
    setenv("VELMORA_TEST_BLAST_SERVER", server->url().c_str(), 1);
    setenv("VELMORA_TEST_BLAST_LOG", log.c_str(), 1);
    setenv("VELMORA_TEST_BLAST_MODE", "", 1);
    start();
    // With only this folder on PATH, a BLAST program installed on the machine cannot be found in
    // place of the test's own. It also means that client scripts written by the tests must call
    // tools such as sleep by their full path.
    setenv("PATH", bin.c_str(), 1);
    runner = std::make_unique<webtest::RecordingRunner>();
  }
  void TearDown() override {
    // A search still running would use the environment and folders that are about to go, so the
    // end of every search is awaited before anything is restored.
    EXPECT_TRUE(finished());
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* a = frame->alignWindow(k)) a->doc.modified = false;
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("VELMORA_TEST_BLAST_SERVER");
    unsetenv("VELMORA_TEST_BLAST_LOG");
    unsetenv("VELMORA_TEST_BLAST_MODE");
  }
  // A search goes on after the menu item's handler has returned. Tests therefore wait here before
  // they read the log, the result or the recorded starts; false means that a search was still
  // running when the time was up.
  bool finished() { return webtest::waitFor([] { return web::runningSearchCount() == 0; }, webtest::kTotalMs); }

  // The dialog's part: checks the presets, then sets what the user chooses and searches.
  void searchWith(std::string wantQuery, std::string wantProgram, std::function<void(TinterBlastForm&)> choose = {}) {
    // This only queues the function, which runs when the menu item opens the dialog, so searchWith
    // must be called before the trigger. The captures are copies because searchWith has returned
    // by then and its parameters are gone.
    forms->expect("TinterBlastForm", [=](QDialog& d) {
      auto& f = static_cast<TinterBlastForm&>(d);
      EXPECT_EQ(f.windowTitle().toStdString(), "NCBI BLAST over the Internet (BLAST+ remote search)");
      EXPECT_EQ(f.queryText(), wantQuery);
      EXPECT_EQ(f.progBox->currentText().toStdString(), wantProgram);
      EXPECT_EQ(f.outputBox->currentText().toStdString(), "HTML");
      if (choose) choose(f);
      // Button5 is the search button. Its click settles the dialog's result, which is handed back
      // as if the user had closed the dialog.
      f.Button5->click();
      return f.result();
    });
  }
  std::vector<QJsonObject> clientRuns() {
    // The client writes one JSON object per line, so the runs come out in the order of the log. A
    // log that was never written gives an empty list, which the tests without a client run rely
    // on.
    std::vector<QJsonObject> out;
    for (const auto& line : plat::splitLines(readText(log)))
      if (!line.empty()) out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return out;
  }
  static std::string word(const QJsonObject& run, const char* flag) {
    QJsonArray a = run["argv"].toArray();
    // Stops one short of the end, so a flag that stands last without a value gives an empty string
    // instead of a read past the array. For the words -i q -T F, asking for -T gives F.
    for (int i = 0; i + 1 < a.size(); ++i)
      if (a[i].toString() == flag) return a[i + 1].toString().toStdString();
    return std::string();
  }
};

TEST_F(InternetBlastTest, MainFrameSearchOpensTheHtmlResultInTheBrowser) {
  searchWith("", "blastn", [](TinterBlastForm& f) {
    f.setQueryText(">typed\nACGTAC");
    f.databaseBox->setCurrentText("mouse ests");
  });
  // The name has to be asked for before the trigger: the search reserves it on starting, and from
  // then on the same call would answer with the next longer name.
  const std::string expected = web::nextOutputName(frame->tempDir, true);
  frame->item("NCBIBLASTovertheInternet1")->trigger();
  ASSERT_TRUE(finished());

  ASSERT_EQ(server->requests.size(), 1u);
  EXPECT_EQ(server->requests[0].body, ">typed\nACGTAC");
  EXPECT_TRUE(noticeSeen);
  for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_NE(t->windowTitle().toStdString(), "Notice");

  auto runs = clientRuns();
  ASSERT_EQ(runs.size(), 1u);
  const std::string out = word(runs[0], "-o"), query = word(runs[0], "-i");
  EXPECT_EQ(out, expected);
  EXPECT_EQ(word(runs[0], "-d"), "mouse ests");
  EXPECT_EQ(word(runs[0], "-T"), "T");
  EXPECT_EQ(word(runs[0], "-m"), "0");
  EXPECT_EQ(runs[0]["cwd"].toString().toStdString(), plat::folderOf(query));
  // Going up twice from the query file reaches the temp folder, which shows that the search made a
  // folder of its own directly inside it. The result lies outside that folder and so outlives it.
  EXPECT_EQ(plat::folderOf(plat::folderOf(query)), frame->tempDir);
  EXPECT_EQ(readText(out), server->reply);

  // The script sits beside the query and names the client by its located path; the
  // search's folder went once the result was shown.
  auto scripts = runner->scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].args[0], plat::folderOf(query) + "/blastcli.bat");
  // The quoted client path must be followed at once by -i and the query file, so this checks the
  // order of the words as well as their quoting.
  EXPECT_NE(scriptSeen.find("'" + bin + "/blastcl3' '-i' '" + query + "'"), std::string::npos) << scriptSeen;
  EXPECT_FALSE(plat::folderExists(plat::folderOf(query)));

  auto starts = runner->starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, bin + "/xdg-open");
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"file://" + out});
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(InternetBlastTest, TextResultOpensInATextWindow) {
  // The reply has to be in place before the search starts, since the client writes whatever the
  // server sends into the result file.
  server->reply = "BLASTN 2.2\nQuery= typed\n";
  searchWith("", "blastn", [](TinterBlastForm& f) {
    f.setQueryText(">t\nAC");
    f.outputBox->setCurrentIndex(0);
  });
  const std::string expected = web::nextOutputName(frame->tempDir, false);
  frame->NCBIBLASTovertheInternet1Click();
  ASSERT_TRUE(finished());
  auto runs = clientRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(word(runs[0], "-T"), "F");
  const std::string out = word(runs[0], "-o");
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(runner->starts().empty());
  TMainForm* text = nullptr;
  for (QWidget* c : frame->childWindows())
    if (auto* m = dynamic_cast<TMainForm*>(c)) text = m;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->windowTitle().toStdString(), "Text: " + out);
  EXPECT_EQ(text->RichEdit1->text(), server->reply);
  // A result kept only in the temp folder: File > Close and Exit ask first, Cancel keeps it.
  QPointer<TMainForm> kept(text);
  // Kept only in the temp folder: named by its caption.
  const std::string question = "Save Changes to Text: " + out + "?";
  // Both ways of closing must ask the same question. The pointer kept above turns null if the
  // window is deleted, so it can be tested after each try without touching a dead object.
  for (const char* way : {"Close1", "FileExit"}) {
    SCOPED_TRACE(way);
    dialogs->messages.clear();
    // The answer is queued before the trigger because the question is put and answered while the
    // trigger is still running.
    dialogs->answerMessage(plat::Cancel);
    (std::string(way) == "Close1" ? kept->item(way) : frame->item(way))->trigger();
    // A condition that is never true makes the wait last its full 50 ms, so a window deleted a
    // moment after the Cancel would be noticed by the checks below.
    webtest::waitFor([] { return false; }, 50);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{question});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->RichEdit1->text(), server->reply);
  }
  // No gives up the text and lets the window close. The window is deleted some time after the
  // trigger returns, so its end is waited for.
  dialogs->answerMessage(plat::No);
  text->item("Close1")->trigger();
  EXPECT_TRUE(webtest::waitFor([&] { return kept.isNull(); }, webtest::kRequestMs));
}

TEST_F(InternetBlastTest, AFailingClientIsReportedAndNothingOpens) {
  struct Case {
    const char* mode;
    std::vector<std::string> parts;
  } cases[] = {{"fail", {"exit status 1", "blastcl3: connection to the server failed"}},
               {"nothing", {"It wrote no result to "}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The client reads the mode when it starts, so it must be set before the click; each case
    // overwrites the one before.
    setenv("VELMORA_TEST_BLAST_MODE", c.mode, 1);
    dialogs->messages.clear();
    // The listing is taken before the name is reserved. An equal listing afterwards shows that the
    // reserved file, with its placeholder text, was removed along with the search.
    const std::vector<std::string> before = plat::listFiles(frame->tempDir);
    searchWith("", "blastn", [](TinterBlastForm& f) { f.setQueryText(">t\nAC"); });
    frame->NCBIBLASTovertheInternet1Click();
    ASSERT_TRUE(finished());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    for (const auto& p : c.parts) EXPECT_NE(dialogs->messages[0].text.find(p), std::string::npos) << dialogs->messages[0].text;
    // The result's reserved name goes with the failed search.
    EXPECT_EQ(plat::listFiles(frame->tempDir), before);
  }
  // Checked once after both cases, because the runner gathers its starts over the whole test.
  EXPECT_TRUE(runner->starts().empty());
}

TEST_F(InternetBlastTest, MissingClientIsNamedWithWhereItWasLookedFor) {
  // Takes the client off PATH, and the next line makes sure that none is in apps/ either, so every
  // place named in the message is empty.
  std::filesystem::remove(bin + "/blastcl3");
  ASSERT_FALSE(plat::fileExists(folders.program("apps/blastcl3")));
  searchWith("", "blastn");
  frame->NCBIBLASTovertheInternet1Click();
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"Neither blastn of BLAST+ (Debian package ncbi-blast+) nor the blastcl3 client was "
                                     "found.\nLooked for " + folders.program("apps/blastn") +
                                     " and blastn on the PATH, then " + folders.program("apps/blastcl3.exe") + ", " +
                                     folders.program("apps/blastcl3") + " and blastcl3 on the PATH."});
  // Nothing is waited for here: the message has already been shown when the click returns, and
  // neither a search nor a script was begun.
  EXPECT_EQ(web::runningSearchCount(), 0);
  EXPECT_TRUE(runner->scripts().empty());

  // In apps/ it is found without PATH.
  std::filesystem::copy_file(testing_support::fixture("web/blastcl3"), folders.program("apps/blastcl3"));
  // Messages pile up over a test, so the one about the client is cleared before the second search
  // is checked for silence.
  dialogs->messages.clear();
  searchWith("", "blastn", [](TinterBlastForm& f) { f.setQueryText(">t\nAC"); });
  frame->NCBIBLASTovertheInternet1Click();
  ASSERT_TRUE(finished());
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(runner->starts().size(), 1u);
}

// With BLAST+ installed the search runs through its own remote mode, the dialog's choices
// mapped to its options; the result opens as before.
TEST_F(InternetBlastTest, BlastPlusRemoteSearchTakesTheDialogsChoices) {
  const std::string record = folders.root() + "/blastp.args";
  // This blastp first records its words one per line, then walks through them to find the result
  // path and to copy the query. The copy is needed because the query file goes with the search's
  // folder. cat is called by its full path since PATH holds only the test's bin folder.
  writeText(bin + "/blastp",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n"
            "while [ $# -gt 0 ]; do case $1 in -out) out=$2 ;; -query) /bin/cat \"$2\" > '" + record + ".query' ;; esac; shift; done\n"
            "printf '<html>remote</html>' > \"$out\"\n");
  ::chmod((bin + "/blastp").c_str(), 0755);
  searchWith("", "blastn", [](TinterBlastForm& f) {
    f.setQueryText(">p\nMKV");
    // The dialog opens with blastn preset. Only blastp exists in bin, so the BLAST+ program has to
    // be looked for under the name chosen here and not under the preset one.
    f.progBox->setCurrentText("blastp");
    f.databaseBox->setCurrentText("swissprot");
  });
  const std::string expected = web::nextOutputName(frame->tempDir, true);
  frame->NCBIBLASTovertheInternet1Click();
  ASSERT_TRUE(finished());
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  EXPECT_TRUE(clientRuns().empty());  // the old client was not used
  const std::vector<std::string> args = plat::splitLines(readText(record));
  // The first three words are sliced off next, so a short or empty record has to stop the test
  // here.
  ASSERT_GE(args.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 3), (std::vector<std::string>{"-remote", "-db", "swissprot"}));
  auto after = [&](const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    // A flag that is absent or stands last gives a visible marker, so a failed comparison shows
    // the reason instead of reading past the end.
    return it == args.end() || it + 1 == args.end() ? std::string("<none>") : *(it + 1);
  };
  EXPECT_EQ(after("-out"), expected);
  EXPECT_EQ(readText(record + ".query"), ">p\nMKV");  // the query, as the client read it
  EXPECT_FALSE(plat::fileExists(after("-query")));   // gone with the search's folder
  EXPECT_EQ(after("-evalue"), "10");
  EXPECT_EQ(after("-matrix"), "BLOSUM62");
  EXPECT_EQ(after("-gapopen"), "11");
  EXPECT_EQ(after("-gapextend"), "1");
  EXPECT_EQ(after("-outfmt"), "0");
  EXPECT_NE(std::find(args.begin(), args.end(), "-html"), args.end());
  EXPECT_EQ(readText(expected), "<html>remote</html>");
  auto starts = runner->starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"file://" + expected});
}

TEST_F(InternetBlastTest, TwoSearchesTogetherKeepTheirOwnFiles) {
  server->replyDelayMs = 300;  // the first still waits while the second starts
  searchWith("", "blastn", [](TinterBlastForm& f) { f.setQueryText(">one\nAAAA"); });
  frame->NCBIBLASTovertheInternet1Click();
  // The second dialog is queued only after the first click has used up its own, so each click
  // meets the query meant for it.
  searchWith("", "blastn", [](TinterBlastForm& f) { f.setQueryText(">two\nCCCC"); });
  frame->NCBIBLASTovertheInternet1Click();
  ASSERT_TRUE(finished());
  auto runs = clientRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(word(runs[0], "-i"), word(runs[1], "-i"));
  EXPECT_NE(runner->scripts()[0].args[0], runner->scripts()[1].args[0]);
  // Each takes a name of its own: ~outN… then the next longer one.
  std::set<std::string> outs{word(runs[0], "-o"), word(runs[1], "-o")};
  ASSERT_EQ(outs.size(), 2u);
  // The set sorts a shorter name first, because the point before the ending comes before any
  // digit: ~out.html stands before ~out1.html, and ~out1.html before ~out12.html. The last name
  // must therefore be exactly one character longer than the first.
  EXPECT_EQ(outs.begin()->size() + 1, outs.rbegin()->size());
  // rfind with position 0 can match only at the very start, which makes it a test for the prefix.
  for (const auto& o : outs) EXPECT_EQ(o.rfind(frame->tempDir + "/~out", 0), 0u) << o;
  // The two requests may arrive in either order, so the bodies are compared as a set.
  std::set<std::string> bodies;
  for (const auto& r : server->requests) bodies.insert(r.body);
  EXPECT_EQ(bodies, (std::set<std::string>{">one\nAAAA", ">two\nCCCC"}));
  EXPECT_EQ(runner->starts().size(), 2u);
}

TEST_F(InternetBlastTest, AlignmentWindowSendsTheLettersOfItsSelection) {
  const std::string f = folders.root() + "/in.fas";
  // The first two entries carry gaps, tildes, points and digits that must not be sent: AC-GT~..
  // becomes ACGT and GG12TT becomes GGTT.
  writeText(f, ">n1\nAC-GT~..\n>n2\nGG12TT\n>p\nMKV\n");
  frame->OpenFileByContent(f, false, 0);
  TAlignForm* w = frame->alignWindow(0);
  ASSERT_NE(w, nullptr);
  // The third sequence is marked as protein by hand, so the test does not depend on how the file
  // reader classes so short a text as MKV.
  w->doc[2].data.residueClass = docs::ClassProtein;

  // A protein and a nucleotide sequence: the type message, no dialog.
  w->doc[0].selected = true;
  w->doc[2].selected = true;
  w->NCBIBLASTovertheInternet1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"The sequences are not all of the same type"});
  // The types are compared before the dialog is made, so a mixed selection ends with the message
  // alone.
  EXPECT_TRUE(forms->shown.empty());

  dialogs->messages.clear();
  w->doc[2].selected = false;
  w->doc[1].selected = true;
  searchWith(">n1\nACGT\n>n2\nGGTT", "blastn");
  w->item("NCBIBLASTovertheInternet1")->trigger();
  ASSERT_TRUE(finished());
  ASSERT_EQ(server->requests.size(), 1u);
  EXPECT_EQ(server->requests[0].body, ">n1\nACGT\n>n2\nGGTT");
  ASSERT_EQ(runner->starts().size(), 1u);
  EXPECT_EQ(runner->starts()[0].args[0].rfind("file://" + frame->tempDir + "/~out", 0), 0u);

  // Protein only: blastp.
  for (int i = 0; i < 3; ++i) w->doc[i].selected = i == 2;
  searchWith(">p\nMKV", "blastp", [](TinterBlastForm&) {});
  w->NCBIBLASTovertheInternet1Click();
  ASSERT_TRUE(finished());
  // The log already holds the run of the nucleotide search above, so the newest entry is the one
  // to look at.
  EXPECT_EQ(word(clientRuns().back(), "-p"), "blastp");
}

TEST_F(InternetBlastTest, ContigWindowSendsItsSelectedRows) {
  auto* c = new TcontigAlignForm(nullptr, -1, frame.get());
  std::string typed = "AC-G*T";
  // Position 1, the C, is replaced by the contig's stored form of G, which the query must turn
  // back into a plain letter. With the gap and the star dropped, the row is sent as AGGT.
  typed[1] = contig::storedForm('G');
  c->doc.addSequence("row1", docs::SharedText(typed));
  c->doc.addSequence("row2", docs::SharedText("tt~a1"));
  c->doc.row(0).titleSelected = true;
  c->doc.row(1).titleSelected = true;
  searchWith(">row1\nAGGT\n>row2\ntta", "blastn");
  c->item("NCBIBLASTovertheInternet1")->trigger();
  ASSERT_TRUE(finished());
  ASSERT_EQ(server->requests.size(), 1u);
  EXPECT_EQ(server->requests[0].body, ">row1\nAGGT\n>row2\ntta");

  // Type 0 stands for protein, so the two rows that were sent together a moment ago are now of
  // different types and the search is refused.
  c->doc.row(1).seqType = 0;
  c->NCBIBLASTovertheInternet1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"The sequences are not all of the same type"});
  c->doc.modified = false;
  delete c;
}

TEST_F(InternetBlastTest, CancelStartsNothing) {
  forms->expect("TinterBlastForm", [](QDialog& d) {
    // Button6 is the dialog's Cancel. The close box further down must lead to the same end, with
    // no search, no client run and no message.
    static_cast<TinterBlastForm&>(d).Button6->click();
    return d.result();
  });
  frame->NCBIBLASTovertheInternet1Click();
  forms->expect("TinterBlastForm", [](QDialog& d) {
    d.close();  // the close box
    return d.result();
  });
  frame->NCBIBLASTovertheInternet1Click();
  EXPECT_EQ(web::runningSearchCount(), 0);
  EXPECT_TRUE(clientRuns().empty());
  EXPECT_TRUE(dialogs->messages.empty());
}

// A search that does not answer: its notice is its progress window, whose Cancel ends it
// (its whole process group) and leaves nothing behind; quitting ends it with one question
// and no word about a result it never wrote.
struct StuckSearchTest : InternetBlastTest {
  // The client writes its process number here as its first act, so a file with content means that
  // the client is running.
  std::string pidFile;
  void SetUp() override {
    // The base class comes first because it makes the folders, the PATH and the main window that
    // the lines below build on.
    InternetBlastTest::SetUp();
    runner.reset();
    plat::setProcessRunner(nullptr);  // the script and the client run for real
    pidFile = folders.root() + "/client.pid";
  }
  void TearDown() override {
    // The test's own process runner is put back before the base class cleans up, the reverse of
    // the order in SetUp.
    plat::setProcessRunner(&processes);
    InternetBlastTest::TearDown();
  }
  // BLAST+'s blastn as it is found first on PATH.
  void client(const std::string& body) {
    // $$ is the number of the shell that runs the script, not of a sleep it starts. The line
    // stands before the body, so even a body that never returns has reported itself.
    writeText(bin + "/blastn", "#!/bin/sh\necho $$ > '" + pidFile + "'\n" + body);
    ::chmod((bin + "/blastn").c_str(), 0755);
  }
  QWidget* notice() {
    // Only a visible window counts, so null means that the notice is either hidden or gone.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->windowTitle() == "Notice") return t;
    return nullptr;
  }
  std::string startSearch() {
    searchWith("", "blastn", [](TinterBlastForm& f) { f.setQueryText(">q\nACGT"); });
    frame->NCBIBLASTovertheInternet1Click();
    // Returning only once the client has reported itself lets callers cancel or quit in the middle
    // of a search, not before it has begun.
    EXPECT_TRUE(webtest::waitFor([&] { return !readText(pidFile).empty(); }, webtest::kRequestMs));
    std::vector<std::string> made;  // the search's own folder
    for (const auto& e : std::filesystem::directory_iterator(frame->tempDir))
      if (e.is_directory()) made.push_back(e.path().string());
    // The folder is known only by being the single one in the temp folder; with none or several
    // the answer is an empty string.
    return made.size() == 1 ? made[0] : std::string();
  }
  // Call this only once the pid file has content. Empty text would give 0, and kill with process 0
  // addresses the caller's own group, so the test would always find something alive.
  pid_t clientPid() { return pid_t(std::atoi(readText(pidFile).c_str())); }
};

TEST_F(StuckSearchTest, TheNoticesCancelEndsTheSearchAndItsFolder) {
  // An ignored signal stays ignored in programs the shell starts, so the sleep is deaf to SIGTERM
  // too and the search can be ended only by a stronger signal.
  client("trap '' TERM\n/bin/sleep 30\n");  // deaf to SIGTERM
  const std::vector<std::string> before = plat::listFiles(frame->tempDir);
  const std::string folder = startSearch();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(plat::fileExists(folder + "/~infile.tmp"));
  // The search has added a folder as well as the result file, yet the count grows by one, since
  // listFiles does not count folders.
  EXPECT_EQ(plat::listFiles(frame->tempDir).size(), before.size() + 1);  // the result's name, ~out….html
  QWidget* n = notice();
  ASSERT_NE(n, nullptr);
  std::vector<std::string> lines;
  for (QLabel* l : n->findChildren<QLabel*>())
    if (l->isVisible()) lines.push_back(l->text().toStdString());
  // The search runs through blastn here, so no line of the notice may name the older client.
  for (const std::string& l : lines) EXPECT_EQ(l.find("BLASTCL3"), std::string::npos) << l;
  QPushButton* cancel = nullptr;
  for (QPushButton* b : n->findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == "Cancel") cancel = b;
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(finished());
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  EXPECT_EQ(notice(), nullptr);
  EXPECT_FALSE(plat::folderExists(folder));
  // Nothing is left behind: the result's reserved name went too.
  EXPECT_EQ(plat::listFiles(frame->tempDir), before);
  // The client that ignored SIGTERM went with its group.
  EXPECT_TRUE(webtest::waitFor([&] { return ::kill(clientPid(), 0) != 0; }, webtest::kRequestMs));
}

// Closing the notice (its close box, or Esc) only puts it away: the search goes on and its
// output opens, as the notice promised.
TEST_F(StuckSearchTest, ClosingTheNoticeLetsTheSearchGoOnAndItsOutputOpens) {
  struct Case {
    const char* what;
    std::function<void(QWidget*)> close;
  } cases[] = {
      {"close box", [](QWidget* n) { n->close(); }},
      {"Esc",
       [](QWidget* n) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         // The key goes straight to the window, so the case does not depend on the notice having
         // the keyboard focus.
         QApplication::sendEvent(n, &esc);
       }},
  };
  // The client looks up its -out path and then checks every 0.05 seconds for the go file. Creating
  // that file is how the test decides when the answer comes.
  const std::string go = folders.root() + "/go", reply = "BLASTN 2.12.0+\nQuery= q\n";
  // The search's answer waits until the test lets it come.
  client("while [ $# -gt 0 ]; do [ \"$1\" = -out ] && out=$2; shift; done\nwhile [ ! -f '" + go +
         "' ]; do /bin/sleep 0.05; done\nprintf 'BLASTN 2.12.0+\\nQuery= q\\n' > \"$out\"\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both traces of the previous case have to go before the search starts: an old process number
    // would pass for a started client, and an old go file would let the client finish at once.
    writeText(pidFile, "");
    plat::removeFile(go);
    searchWith("", "blastn", [](TinterBlastForm& f) {
      f.setQueryText(">q\nACGT");
      f.outputBox->setCurrentIndex(0);  // Text
    });
    frame->NCBIBLASTovertheInternet1Click();
    ASSERT_TRUE(webtest::waitFor([&] { return !readText(pidFile).empty(); }, webtest::kRequestMs));
    QWidget* n = notice();
    ASSERT_NE(n, nullptr);
    c.close(n);
    // Waits the full 300 ms, so that a search wrongly ended by closing the notice would have time
    // to die before the checks.
    webtest::waitFor([] { return false; }, 300);
    EXPECT_EQ(notice(), nullptr);
    // Signal 0 sends nothing and only asks whether the process exists; a result of 0 means that it
    // does.
    EXPECT_EQ(::kill(clientPid(), 0), 0);  // still searching
    EXPECT_EQ(web::runningSearchCount(), 1);
    // Only the existence of the file matters to the client, so it can be empty.
    writeText(go, "");
    ASSERT_TRUE(finished());
    EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
    TMainForm* text = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* m = dynamic_cast<TMainForm*>(w); m && m->RichEdit1->text() == reply) text = m;
    ASSERT_NE(text, nullptr);
    QPointer<TMainForm> shown(text);
    // The result is kept only in the temp folder, and closing it would ask about saving. Clearing
    // the mark lets the window close without a question before the next case opens its own.
    text->RichEdit1->setModified(false);
    text->item("Close1")->trigger();
    EXPECT_TRUE(webtest::waitFor([&] { return shown.isNull(); }, webtest::kRequestMs));
  }
}

TEST_F(StuckSearchTest, QuittingAsksOnceAndSaysNothingOfTheEndedSearch) {
  struct Case {
    const char* what;
    std::string client;
    bool endsWhileAsked;
  } cases[] = {
      {"deaf to SIGTERM", "trap '' TERM\n/bin/sleep 30\n", false},
      {"ends by itself, writing nothing, while the question is up", "/bin/sleep 0.3\nexit 2\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied so that startSearch waits for this case's client and does not take the number left
    // by the one before.
    writeText(pidFile, "");
    client(c.client);
    const std::string folder = startSearch();
    dialogs->messages.clear();
    dialogs->answerMessage(plat::Yes);
    // This runs while the question is on screen. In the second case it holds the answer back until
    // the client is gone, so the Yes arrives when there is nothing left to end, and still no
    // failure may be reported for exit status 2.
    dialogs->whileShown = [&](const plat::MessageRequest&) {
      if (!c.endsWhileAsked) return;
      // The client ends, and its script after it, while the user reads the question.
      webtest::waitFor([&] { return ::kill(clientPid(), 0) != 0; }, webtest::kRequestMs);
      // The script ends a little after its client. The extra half second lets that end be noticed
      // while the question is still up.
      webtest::waitFor([] { return false; }, 500);
    };
    // The window must be visible first, because its disappearance is the sign that the close went
    // through. In the second case this also brings back the window that the first one closed.
    frame->show();
    frame->close();
    EXPECT_TRUE(webtest::waitFor([&] { return !frame->isVisible(); }, webtest::kRequestMs));
    // The function refers to the case of this pass, so it is taken away before the pass ends.
    dialogs->whileShown = nullptr;
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"An outside program is still running.\n"
                                                                "NCBI BLAST over the Internet (blastn)\nEnd it and exit?"});
    ASSERT_TRUE(finished());
    EXPECT_EQ(notice(), nullptr);
    EXPECT_FALSE(plat::folderExists(folder));
    EXPECT_TRUE(webtest::waitFor([&] { return ::kill(clientPid(), 0) != 0; }, webtest::kRequestMs));
    // No search counted as running is not enough: the list of outside programs must be empty too,
    // or the next attempt to quit would ask again.
    EXPECT_EQ(plat::runsGoing(), 0);
  }
}

// The dialog itself, a real widget offscreen.
struct InterBlastFormTest : ::testing::Test {
  // These members outlive the form, which is a local of each test, so the folder, clipboard and
  // file dialog it uses are still there when it is destroyed.
  testing_support::TempFolders folders;
  testing_support::FakeServices services;
  testing_support::ScriptedDialogs dialogs;
};

TEST_F(InterBlastFormTest, PresetsAndGapCostsFollowTheMatrix) {
  TinterBlastForm f(nullptr);
  EXPECT_EQ(f.options().program, "blastn");
  EXPECT_EQ(f.options().database, "nr");
  EXPECT_TRUE(f.options().html);
  EXPECT_EQ(f.options().matrix, "BLOSUM62");
  EXPECT_EQ(f.options().gapInit, "11");
  EXPECT_EQ(f.options().gapExtend, "1");
  EXPECT_EQ(f.options().expect, "10");
  EXPECT_EQ(f.options().descriptions, "100");
  EXPECT_EQ(f.options().alignments, "50");
  EXPECT_TRUE(f.filterCheck->isChecked());
  EXPECT_TRUE(f.gappedCheck->isChecked());
  EXPECT_EQ(f.gapInitBox->count(), 15);
  EXPECT_EQ(f.alViewBox->count(), 7);
  EXPECT_EQ(f.databaseBox->count(), 19);
  struct Case {
    const char* matrix;
    const char* init;
    const char* extend;
  } cases[] = {{"BLOSUM45", "14", "2"}, {"PAM70", "10", "1"}, {"PAM30", "9", "1"}, {"BLOSUM80", "10", "1"},
               {"BLOSUM62", "11", "1"}};
  // Neighbouring cases differ in the opening cost, running 14, 10, 9, 10, 11 from a preset of 11,
  // so a value left standing from the matrix before would be noticed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matrix);
    f.matrixBox->setCurrentText(c.matrix);
    // Called directly, so the check covers the handler itself and does not depend on which signal
    // of the box leads to it.
    f.matrixBoxChange();
    EXPECT_EQ(f.options().gapInit, c.init);
    EXPECT_EQ(f.options().gapExtend, c.extend);
  }
  f.alViewBox->setCurrentText("flat master-slave without identities, blunt ends");
  // The list has seven views numbered from 0, so 6 is the highest number the dialog can hand on.
  EXPECT_EQ(f.options().alignmentView, 6);
}

TEST_F(InterBlastFormTest, LoadAndPasteReplaceTheQuery) {
  TinterBlastForm f(nullptr);
  f.setQueryText("old");
  const std::string file = folders.root() + "/q.fas";
  // The file has carriage returns and a line end after its last row. The query must come out with
  // single line feeds between the rows and none at the end.
  writeText(file, ">a\r\nACGT\r\n>b\r\nGG\r\n");
  dialogs.answerOpen({file});
  f.Button1->click();
  EXPECT_EQ(f.queryText(), ">a\nACGT\n>b\nGG");
  // An empty list stands for a cancelled file dialog, after which the query loaded before must
  // still be there.
  dialogs.answerOpen({});
  f.Button1Click();  // cancelled: unchanged
  EXPECT_EQ(f.queryText(), ">a\nACGT\n>b\nGG");
  // The pasted text takes the place of the loaded one and is not added to it.
  services.clipboard = ">c\nTTT";
  f.Button2->click();
  EXPECT_EQ(f.queryText(), ">c\nTTT");
}

}  // namespace
