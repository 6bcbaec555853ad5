// The main frame's phred and phrap commands: the run dialog, batch trace conversion and export
// through the open and folder dialogs, and the .ace file made from a singlets report.
#include "mainframe_fixture.h"
#include "phredphrap/TrunPhredPhrapForm.h"
#include "traces/trace_testing.h"

#include <QAction>
#include <filesystem>

using testing_support::readText;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {

// Runs the main frame's phred and phrap menu items with scripted answers in place of the file and
// folder dialogs, then checks the requests made, the messages shown and the files left on disk.
// Answers are queued before a command is triggered, because the command takes them while it runs.
// The good trace and the plain text file made by Inputs go through one batch together, so a single
// log shows a success and a failure. Messages pile up within a test, so a step either clears them
// or looks at the last one.
struct Inputs {
  std::string abi, other;
  // The inputs lie in their own "in" folder, so the paths in the logs prove that outputs went to
  // the chosen folder and not beside the sources.
  explicit Inputs(const std::string& dir) : abi(dir + "/in/read1.ab1"), other(dir + "/in/notes.txt") {
    writeText(abi, tracetest::thirtyBaseAbi([](int c, int j) { return c + j; }, [](int c, int j) { return c * j; }));
    writeText(other, "not a trace\n");
  }
};

}  // namespace

TEST_F(MainFrameTest, BatchConversionAsksForFilesAndFolderThenLogsBesideTheOutputs) {
  start();
  for (const char* n : {"Runphredphrap1", "BatchABItoSCFtracefileconversion1", "BatchExportofRawSequenceTraceData1",
                        "CreateanAcefilefromasingletsreport1"})
    EXPECT_TRUE(frame->item(n)->isEnabled()) << n;
  Inputs in(folders.root());
  const std::string out = folders.root() + "/out";
  fs::create_directories(out);

  dialogs->answerOpen({});  // cancelled: nothing more is asked
  frame->item("BatchABItoSCFtracefileconversion1")->trigger();
  // A file is chosen but the folder dialog is cancelled. No message may appear yet, since the log
  // is announced after both answers are in.
  dialogs->answerOpen({in.abi});
  dialogs->answerFolder(std::nullopt);
  frame->item("BatchABItoSCFtracefileconversion1")->trigger();
  EXPECT_TRUE(dialogs->messages.empty());

  dialogs->answerOpen({in.abi, in.other});
  dialogs->answerFolder(out);
  frame->item("BatchABItoSCFtracefileconversion1")->trigger();
  // The cancelled request, the one whose folder was refused and this one make three, so index 2 is
  // the run that completes.
  ASSERT_EQ(dialogs->fileRequests.size(), 3u);
  EXPECT_EQ(dialogs->fileRequests[2].filter, "ABI Files (*.abi)|*.abi|All Files (*.*)|*.*");
  EXPECT_TRUE(dialogs->fileRequests[2].multiSelect);
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"A log file called \"ABItoSCF.log\" will be saved with the converted files\n"
                                     "Files will be renamed to the original file name with a .scf extension"});
  // Lines follow the order of selection. The bad file gets an error line and does not undo the
  // output of the good one.
  EXPECT_EQ(readText(out + "/ABItoSCF.log"), in.abi + " to " + out + "/read1.scf: O.K.\nError: " + in.other +
                                                 " Does not appear to be an ABI trace file\n");
  // SCF files begin with these four bytes, so a copied or empty file would fail here.
  EXPECT_EQ(readText(out + "/read1.scf").substr(0, 4), ".scf");

  dialogs->answerOpen({in.abi, in.other});
  dialogs->answerFolder(out);
  frame->item("BatchExportofRawSequenceTraceData1")->trigger();
  // The conversion's message is still in the list, so only the last entry belongs to the export.
  EXPECT_EQ(dialogs->messageTexts().back(),
            "A log file called \"TraceData.log\" will be saved with the exported files\n"
            "Files will be named according to the original file name with a .txt extension");
  EXPECT_EQ(readText(out + "/TraceData.log"), in.abi + " to " + out + "/read1.txt: O.K.\nError: " + in.other +
                                                  " Does not appear to be a sequence trace file\n");
  EXPECT_FALSE(readText(out + "/read1.txt").empty());
}

TEST_F(MainFrameTest, SingletsBecomeAnAceFileBesideThem) {
  // The folder is relative to the singlets file, and its name holds a blank.
  ini("[phrap contig editor]\nrelative phd file directory=my phd\n");
  start();
  const std::string dir = folders.root() + "/run";
  const std::string singlets = dir + "/run.fasta.singlets";
  writeText(dir + "/my phd/r1.phd.1", "BEGIN_SEQUENCE r1\n\nBEGIN_DNA\na 20 1\nc 30 9\nEND_DNA\nEND_SEQUENCE\n");
  // The text for r1 differs from its phd file, so the output shows which source was used. No phd
  // file is written for r2.
  writeText(singlets, ">r1 PHD_FILE: r1.phd.1\nNNNN\n>r2 PHD_FILE: r2.phd.1\nGGT\n");
  writeText(dir + "/empty.singlets", "no entries\n");

  dialogs->answerOpen({singlets});
  frame->item("CreateanAcefilefromasingletsreport1")->trigger();
  EXPECT_EQ(dialogs->fileRequests.back().filter, "Singlets (*.singlets)|*.singlets|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"The file will be called " + singlets + ".ace."});
  const std::string ace = readText(singlets + ".ace");
  EXPECT_EQ(ace.substr(0, 8), "AS 2 2\n\n");
  // The bases AC and qualities 20 30 come from r1.phd.1, upper-cased, and replace NNNN.
  EXPECT_NE(ace.find("CO Contig1 2 1 1 U\nAC\n\nBQ\n 20 30\n\n"), std::string::npos);
  // Without a phd file, r2 keeps its own GGT and gets quality 5 for its three bases.
  EXPECT_NE(ace.find("CO Contig2 3 1 1 U\nGGT\n\nBQ\n 5 5 5\n\n"), std::string::npos);

  dialogs->messages.clear();
  dialogs->answerOpen({dir + "/empty.singlets"});
  frame->CreateanAcefilefromasingletsreport1Click();
  // The name is announced before the entries are counted, so an empty report gives both messages,
  // in this order.
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"The file will be called " + dir + "/empty.singlets.ace.",
                                      "There are no contigs in " + dir + "/empty.singlets."}));
  EXPECT_FALSE(fs::exists(dir + "/empty.singlets.ace"));

  dialogs->messages.clear();
  dialogs->answerOpen({dir + "/gone.singlets"});
  frame->CreateanAcefilefromasingletsreport1Click();
  // A missing file is noticed before the announcement, so that message does not appear.
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"File " + dir + "/gone.singlets not found"});
}

TEST_F(MainFrameTest, RunPhredPhrapShowsTheDialogModally) {
  start();
  std::string seenProgramDir;
  forms->expect("TrunPhredPhrapForm", [&](QDialog& d) {
    // The cast is unchecked and relies on the form name given to expect.
    auto& f = static_cast<TrunPhredPhrapForm&>(d);
    seenProgramDir = f.programDir;
    EXPECT_EQ(f.windowTitle().toStdString(), "Run Phred and Phrap");
    return int(plat::mrCancel);
  });
  frame->item("Runphredphrap1")->trigger();
  // Had no dialog been shown, the checks inside the script would not have run, so the showing is
  // checked here.
  EXPECT_EQ(forms->shown, std::vector<std::string>{"TrunPhredPhrapForm"});
  EXPECT_EQ(seenProgramDir, frame->programDir);
}
