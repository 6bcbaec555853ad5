// The small files the program reads whole (a text for a window, the colour and enzyme tables,
// a query, a database's sequences): one that another program cuts short during the read is
// not taken in part, nor called missing, but said to have changed, and leaves no window; one
// that is no text (gigabytes of zero bytes) is refused at once with the reason; a missing one
// is still "not found" in each caller's words.
#include "aligneditor/TColorTable.h"
#include "app/textwindow.h"
#include "blast/TLBForm.h"
#include "blast/localblast.h"
#include "harness/wait.h"
#include "mainframe_fixture.h"
#include "maps/enzymes.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/stringlist.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::writeText;

struct WholeFileReadsTest : MainFrameTest {
  void SetUp() override {
    start();
    plat::createFolders(frame->databaseDir);
    writeText(frame->databaseDir + "/ests.nin", "");
    writeText(programDir() + "/apps/makeblastdb", "#!/bin/sh\nexit 0\n");
    chmod((programDir() + "/apps/makeblastdb").c_str(), 0755);
  }
  void TearDown() override { plat::setWholeFileReadStep(nullptr); }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  int textWindows() const {
    int n = 0;
    for (QWidget* w : frame->childWindows()) n += dynamic_cast<TMainForm*>(w) != nullptr;
    return n;
  }
  // The messages the read gave, shown or handed back; the shown ones are taken.
  std::string said(const std::string& returned) {
    std::string out = returned;
    for (const std::string& m : dialogs->messageTexts()) out += (out.empty() ? "" : " | ") + m;
    dialogs->messages.clear();
    return out;
  }

  // Each caller reads the file at its path and gives what the user is told.
  struct Caller {
    const char* name;
    std::function<std::string(WholeFileReadsTest&)> path;  // where the caller reads
    std::function<std::string(WholeFileReadsTest&, const std::string&)> read;
    std::function<std::string(const std::string&)> missing;  // the caller's "not found"
    std::function<std::string(const std::string&)> noText;   // for 2 GB of zero bytes
  };
  static std::string zeroBytes(const std::string& p) { return p + "\nis not a text file: it holds binary data."; }

  std::vector<Caller> callers() {
    const auto inDocuments = [](WholeFileReadsTest& t) { return t.folders.root() + "/reads/input.txt"; };
    return {
        {"Open As Text", inDocuments,
         [](WholeFileReadsTest& t, const std::string& p) {
           t.dialogs->answerOpen({p});
           plat::guard([&] { t.frame->item("OpenAs1")->trigger(); });
           settle();
           // Nothing is left whose Save would write over what remains of the file.
           EXPECT_EQ(t.textWindows(), 0);
           return t.said("");
         },
         [](const std::string&) { return std::string("File not found"); },
         [](const std::string& p) { return p + "\nis not a text file: it has no line end in its first megabyte."; }},
        {"the colour table", [](WholeFileReadsTest& t) { return t.programDir() + "/tables/color.tab"; },
         [](WholeFileReadsTest& t, const std::string&) {
           t.frame->colorTable->LoadColorTable();
           // Every colour 0, as with no table.
           EXPECT_EQ(t.frame->colorTable->colour(1, 'A'), 0u);
           return t.said("");
         },
         [](const std::string&) { return std::string("color table file not found"); }, zeroBytes},
        {"the enzyme table", inDocuments,
         [](WholeFileReadsTest& t, const std::string& p) {
           const maps::LoadResult r = maps::loadEnzymeFile(p, maps::LoadKind::Filtered);
           EXPECT_TRUE(r.enzymes.empty());
           return t.said(r.error);
         },
         [](const std::string& p) { return "Cannot read " + p; }, zeroBytes},
        {"Local BLAST's Load From File", inDocuments,
         [](WholeFileReadsTest& t, const std::string& p) {
           std::string error;
           t.forms->expect("blast::TLBForm", [&](QDialog& d) {
             auto& f = static_cast<blast::TLBForm&>(d);
             f.setQuery(">q\nACGT\n");
             const QString before = f.queryBox->toPlainText();
             t.dialogs->answerOpen({p});
             try {
               f.loadFFClick();
             } catch (const plat::Error& e) {
               error = e.what();
             }
             EXPECT_EQ(f.queryBox->toPlainText(), before);
             return 0;
           });
           t.frame->item("LocalBlast1")->trigger();
           settle();
           return t.said(error);
         },
         [](const std::string& p) { return "Cannot open file " + p; }, zeroBytes},
        {"a database's sequences", inDocuments,
         [](WholeFileReadsTest& t, const std::string& p) {
           blast::CreateOutcome out;
           bool done = false;
           blast::createDatabase(false, p, t.folders.root() + "/db", t.folders.root(), t.programDir(),
                                 [&](const blast::CreateOutcome& o) {
                                   out = o;
                                   done = true;
                                 });
           EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
           EXPECT_TRUE(t.processes.runs.empty());
           EXPECT_FALSE(out.ok);
           return t.said(out.message);
         },
         [](const std::string&) { return std::string("File not found"); }, zeroBytes},
    };
  }
};

// Lines of text, three megabytes: read in several steps.
std::string text() {
  std::string t;
  for (int i = 0; t.size() < (3u << 20); ++i) t += ">s" + std::to_string(i) + "\nACGTACGTACGTACGTACGTACGT\n";
  return t;
}

TEST_F(WholeFileReadsTest, AFileCutShortDuringTheReadIsSaidToHaveChanged) {
  for (const Caller& c : callers()) {
    SCOPED_TRACE(c.name);
    for (const off_t cutTo : {off_t(0), off_t(1) << 20}) {
      SCOPED_TRACE(cutTo);
      const std::string p = c.path(*this);
      writeText(p, text());
      bool cut = false;
      plat::setWholeFileReadStep([&](const std::string& at) {
        if (cut || at != p) return;
        cut = true;
        ASSERT_EQ(::truncate(p.c_str(), cutTo), 0);
      });
      EXPECT_EQ(c.read(*this, p), "The file " + p + " changed or ended while it was read. Nothing was read.");
      EXPECT_TRUE(cut);
      plat::setWholeFileReadStep(nullptr);
    }
  }
}

TEST_F(WholeFileReadsTest, GigabytesOfZeroBytesAreRefusedAtOnceAndAMissingFileIsNotFound) {
  for (const Caller& c : callers()) {
    SCOPED_TRACE(c.name);
    const std::string p = c.path(*this);
    writeText(p, "");
    ASSERT_EQ(::truncate(p.c_str(), off_t(2) << 30), 0);  // sparse: no disk, no time unless read
    EXPECT_EQ(c.read(*this, p), c.noText(p));
    plat::removeFile(p);
    EXPECT_EQ(c.read(*this, p), c.missing(p));
  }
}

}  // namespace
