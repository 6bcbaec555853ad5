// Accessories fed the selected sequences of an alignment window and the selected rows of a
// contig window, in the run's own folder.
#include "aligneditor/TAlignForm.h"
#include "app/mainframe_fixture.h"
#include "contigwin/TcontigAlignForm.h"
#include "external/accessory.h"
#include "external/feed.h"
#include "platform/folders.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testing_support::readText;
using testing_support::writeText;

namespace {

// Runs go the whole way here, from the accessory's ini section to the file its program receives. A
// test defines the accessory, starts it, waits, then compares the file at copy and the dialogs
// that were shown.
struct FeedRunTest : MainFrameTest {
  std::string copy;
  void SetUp() override {
    copy = folders.root() + "/fed copy";
    // The path reaches the feedcopy program through the environment, which child processes
    // inherit. It is removed again in TearDown so that it does not leak into other tests of the
    // same process.
    setenv("FEED_COPY", copy.c_str(), 1);
  }
  void TearDown() override { unsetenv("FEED_COPY"); }
  // The extra keys are appended to the end of the [Feeder] section, so they must be whole lines
  // and must not open a section of their own. The ini file is written anew by each call.
  void define(const std::string& keys) {
    std::filesystem::copy_file(testing_support::fixture("external/feedcopy"), programDir() + "/apps/feedcopy",
                               std::filesystem::copy_options::overwrite_existing);
    writeText(programDir() + "/apps/accApp.ini",
              "[Feeder]\nProgram=feedcopy\nDon't use interface=1\nAuto-Feed=1\nInput File Name=in put.txt\n"
              "Add output file to command line=0\n" + keys);
  }
  // Runs finish through the event loop, so it has to be turned here; sleeping would leave them
  // pending. After 20 seconds the wait just returns, and a run that hangs shows up in the checks
  // that follow.
  static void waitForRuns() {
    QElapsedTimer t;
    t.start();
    while (external::runningAccessoryCount() > 0 && t.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The first two titles share their first ten characters, "Homo sapie", so truncation makes them
  // equal. The rows have 10, 10 and 4 residues, and the second contains a gap.
  TAlignForm* source() {
    const int slot = frame->NewAlignmentWindow(">Homo sapiens one\nACGTACGTAC\n>Homo sapiens two\nAC-TTCGTAC\n>mouse\nACGA\n",
                                               "Fasta", 4, "three.fas");
    TAlignForm* w = frame->alignWindow(slot);
    w->doc.addSequence("mask", docs::SharedText(std::string("1111100000")), "", docs::ClassSequenceMask);
    // The mask is selected as well, so its absence from a feed comes from its class and not from
    // the selection.
    for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].selected = true;
    return w;
  }
};

TEST_F(FeedRunTest, GenBankFeedWithRenamedTitlesAndItsReport) {
  define("Auto-Feed File Format=2\nTruncate titles=1\nChange spaces in titles=1\nRemove redundancies=1\n"
         "Additional Output 0 Name=out1.txt\nAdditional Output 0 Open as Text=1\n");
  start();
  // The accessory has to run for real, because the checks read the file it writes.
  plat::setProcessRunner(nullptr);
  TAlignForm* src = source();
  dialogs->answerSave("");  // the report question: cancelled, so it stays in the run folder
  external::startAccessoryApplication(programDir(), src, "Feeder", frame.get());
  waitForRuns();
  // One question was asked, the one about the report; the feed itself asks for no file name.
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Save Report file as ...");
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  // The mask row is not fed; "Homo_sapie" twice becomes Homo_sapi1 and Homo_sapi2.
  EXPECT_EQ(readText(copy),
            "LOCUS       Homo_sapi1       10 bases\nDEFINITION  Homo_sapi1     10 bases\nORIGIN\n\n\t1\tACGTA CGTAC \n//\n"
            "LOCUS       Homo_sapi2       10 bases\nDEFINITION  Homo_sapi2     10 bases\nORIGIN\n\n\t1\tAC-TT CGTAC \n//\n"
            "LOCUS       mouse       4 bases\nDEFINITION  mouse     4 bases\nORIGIN\n\n\t1\tACGA\n//\n");
  // The report opened as text beside the output.
  bool report = false;
  // The report window is found by its title, which starts with the accessory's name.
  for (QWidget* w : frame->childWindows())
    report = report || w->windowTitle().toStdString() == "Feeder title change report";
  EXPECT_TRUE(report);
}

TEST_F(FeedRunTest, MsfThroughReadseq) {
  start();
  if (plat::locateProgram("readseq.exe", programDir()).empty())
    GTEST_SKIP() << "readseq is not installed (Debian package readseq)";
  define("Auto-Feed File Format=6\n");
  plat::setProcessRunner(nullptr);
  TAlignForm* src = source();
  external::startAccessoryApplication(programDir(), src, "Feeder", frame.get());
  waitForRuns();
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  // Just two marks of the format are looked for, as the rest of the header is readseq's own and
  // may differ between its releases.
  const std::string msf = readText(copy);
  EXPECT_NE(msf.find("MSF:"), std::string::npos) << msf;
  EXPECT_NE(msf.find("Name: mouse"), std::string::npos) << msf;
}

// A feed through readseq into the user's own file (an absolute "Specific File Name"):
// readseq converts inside the run folder, and only a conversion that worked replaces the
// file; a failed one leaves it whole and says what failed.
TEST_F(FeedRunTest, ReadseqReplacesANamedFileOnlyWhenItWorked) {
  // The blanks in both names also test the quoting on the way to readseq and to the accessory.
  const std::string mine = folders.root() + "/my file.msf", seen = folders.root() + "/readseq saw";
  define("Auto-Feed File Format=6\nAuto-Feed File Name Required=1\nSpecific File Name=" + mine + "\n");
  writeText(programDir() + "/apps/readseq",
            "#!/bin/sh\n"
            "for a; do case $a in -o=*) out=${a#-o=} ;; esac; done\n"
            "cat '" + mine + "' > '" + seen + "'\n"
            "if [ -n \"$READSEQ_FAIL\" ]; then echo 'readseq: reading' >&2; echo 'readseq: bad input' >&2; exit 1; fi\n"
            "printf 'converted\\n' > \"$out\"\n");
  chmod((programDir() + "/apps/readseq").c_str(), 0755);
  start();
  plat::setProcessRunner(nullptr);
  TAlignForm* src = source();
  // The file has contents before the first run, so that a loss or an early truncation can be seen.
  writeText(mine, "precious\n");
  setenv("READSEQ_FAIL", "1", 1);
  external::startAccessoryApplication(programDir(), src, "Feeder", frame.get());
  waitForRuns();
  unsetenv("READSEQ_FAIL");
  EXPECT_EQ(readText(seen), "precious\n");  // still there while readseq ran
  EXPECT_EQ(readText(mine), "precious\n");
  EXPECT_FALSE(plat::fileExists(copy));      // the accessory never ran
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"Error: readseq could not convert the fed sequences to MSF.\n"
                                     "readseq ended with exit code 1.\nreadseq: bad input"});
  // Cleared so that the check after the second run sees that run's messages alone.
  dialogs->messages.clear();
  external::startAccessoryApplication(programDir(), src, "Feeder", frame.get());
  waitForRuns();
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  // The successful run also found the old contents, so the replacement happens after readseq has
  // ended. The accessory then received the new contents, as the last check shows.
  EXPECT_EQ(readText(seen), "precious\n");
  EXPECT_EQ(readText(mine), "converted\n");
  EXPECT_EQ(readText(copy), "converted\n");
}

TEST_F(FeedRunTest, ReadseqMissingStopsTheRun) {
  define("Auto-Feed File Format=8\n");
  start();
  plat::setProcessRunner(nullptr);
  TAlignForm* src = source();
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  // PATH now names a folder without readseq, so an installed copy cannot be found and the test
  // gives the same result on any machine. It is put back after the run has ended, before the
  // checks.
  setenv("PATH", folders.root().c_str(), 1);
  external::startAccessoryApplication(programDir(), src, "Feeder", frame.get());
  waitForRuns();
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  // Only the start of the message is compared, which leaves its remaining text free to change.
  EXPECT_EQ(dialogs->messages[0].text.rfind("Error: readseq could not be found", 0), 0u);
  EXPECT_FALSE(plat::fileExists(copy));  // the program never ran
}

TEST_F(FeedRunTest, ContigRowsAreFedFromTheirMenu) {
  define("Auto-Feed File Format=1\n");
  start();
  plat::setProcessRunner(nullptr);
  // The window is built directly and not opened through the frame, so its program folder has to be
  // set by hand before the run.
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, frame.get());
  w->programDir = programDir();
  w->doc.addSequence("row one", docs::SharedText(std::string("ACGT")));
  w->doc.addSequence("row two", docs::SharedText(std::string("AC-T")));
  // None selected: every row goes.
  w->startAccessoryRun("Feeder");
  waitForRuns();
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  // With no title keys in the ini section the blanks in the titles stay, and the gap is written
  // and counted: AC-T has 4 bases.
  EXPECT_EQ(readText(copy), ">row one       4 bases\nACGT\n>row two       4 bases\nAC-T\n");
  // A run chained or started without a window is refused.
  external::startAccessoryApplication(programDir(), nullptr, "Feeder", frame.get());
  waitForRuns();
  // The list was empty after the first run, so this one message belongs to the refused start.
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "This accessory must be run from within an alignment doc");
  w->doc.modified = false;
}

}  // namespace
