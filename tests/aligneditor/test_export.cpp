// Export through readseq: the real readseq for each format offered, and a scripted one for
// the arguments and the failure paths.
#include "savewindow_fixture.h"

#include "platform/process.h"

#include <QAction>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using testing_support::readText;
using testing_support::writeText;

namespace {

struct ExportTest : SaveWindowTest {
  void SetUp() override {
    SaveWindowTest::SetUp();
    w->doc.addSequence("first", std::string("ACGTACGTACGGTTCA"), "DNA", docs::ClassNucleotide);
    w->doc.addSequence("second", std::string("ACGAACGTACGGTTCT"), "DNA", docs::ClassNucleotide);
    w->doc.addSequence("third", std::string("TCGAACGTACGGATCT"), "DNA", docs::ClassNucleotide);
    w->doc.updateAlignmentLength();
    w->doc.formatCode = docs::FormatGenBank;
    w->doc.fileName = path("own.gb");
    w->doc.modified = true;
  }
  // Each export converts in a folder of its own inside the temporary folder: the input
  // beside readseq's own folder.
  static std::string inputOf(const plat::ProcessRequest& r) { return plat::folderOf(r.workDir) + "/~temp.~~~"; }
  // No export leaves anything in the temporary folder.
  std::vector<std::string> tempLeft() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(main.temp)) out.push_back(e.path().filename().string());
    return out;
  }
  // The sequences of a file as readseq reads it back, as FASTA records.
  std::vector<std::pair<std::string, std::string>> readseqBack(const std::string& p) {
    const std::string out = folders.root() + "/back.fas";
    plat::removeFile(out);
    testing_support::runToEnd({plat::locateProgram("readseq.exe", main.program), {"-a", "-f8", p, "-o" + out}, "", false});
    std::vector<std::pair<std::string, std::string>> recs;
    std::istringstream in(readText(out));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (line[0] == '>') recs.emplace_back(line.substr(1, line.find(',') - 1), "");
      else if (!recs.empty()) recs.back().second += line;
    }
    return recs;
  }
};

TEST_F(ExportTest, EveryOfferedFormatIsWrittenByReadseqAndReadsBack) {
  if (plat::locateProgram("readseq.exe", main.program).empty()) GTEST_SKIP() << "readseq is not installed";
  enum Check { All, FirstOnly, Text };
  struct Case {
    int filter;
    const char* target;
    Check check;
  } cases[] = {
      {1, "out.ig", All},    {2, "out.emb", All},  {3, "out.gcg", FirstOnly}, {4, "out.sdr", FirstOnly},
      {5, "out.fch", Text},  {6, "out.txt", Text}, {7, "out.pir", All},       {8, "out.msf", All},
      {9, "out.asn", All},   {10, "out.nex", All},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    dialogs->answerSave(path(c.target), c.filter);
    w->item("ExportReadseq1")->trigger();
    ASSERT_TRUE(testing_support::waitForRuns());
    ASSERT_TRUE(plat::fileExists(path(c.target)));
    const std::string written = readText(path(c.target));
    // Headers that name the file name the target, never a temporary file.
    EXPECT_EQ(written.find("~"), std::string::npos) << written;
    EXPECT_EQ(written.find(main.temp), std::string::npos) << written;
    switch (c.check) {
      case All: {
        auto back = readseqBack(path(c.target));
        ASSERT_EQ(back.size(), 3u);
        for (int i = 0; i < 3; ++i) {
          EXPECT_NE(back[size_t(i)].first.find(w->doc[i].title), std::string::npos);
          EXPECT_EQ(back[size_t(i)].second, w->doc[i].data.residues.str());
        }
        break;
      }
      case FirstOnly: {
        auto back = readseqBack(path(c.target));
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back[0].second, "ACGTACGTACGGTTCA");
        break;
      }
      case Text: {
        std::string letters;
        for (char ch : written)
          if (ch != ' ' && ch != '\r' && ch != '\n') letters += ch;
        EXPECT_NE(letters.find("ACGTACGTACGGTTCA"), std::string::npos) << written;
        break;
      }
    }
    // The export is no save: the document is what it was.
    EXPECT_EQ(w->doc.formatCode, docs::FormatGenBank);
    EXPECT_EQ(w->doc.fileName, path("own.gb"));
    EXPECT_TRUE(w->doc.modified);
  }
  // Formats of one sequence put the others in numbered files beside the target.
  for (const char* f : {"out.gcg_2", "out.gcg_3", "out.txt_2", "out.txt_3"}) EXPECT_TRUE(plat::fileExists(path(f))) << f;
  EXPECT_NE(readText(path("out.gcg_3")).find("TCGAACGTAC"), std::string::npos);
  EXPECT_NE(readText(path("out.msf")).find(" out.msf  MSF: 16"), std::string::npos) << readText(path("out.msf"));
  EXPECT_NE(readText(path("out.nex")).find("[out.nex -- data title]"), std::string::npos);
  // No temporary output is left beside the targets, nor in the temporary folder.
  for (const std::string& f : plat::listFiles(folders.root() + "/files"))
    EXPECT_EQ(f.find(".~"), std::string::npos) << f;
  EXPECT_EQ(tempLeft(), std::vector<std::string>{});
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ExportTest, ReadseqGetsTheFormatNumberAndBothFilesAsSeparateArguments) {
  testing_support::ScriptedProcesses processes;
  std::string input;
  processes.onRun = [&](const plat::ProcessRequest& r) {
    input = readText(inputOf(r));
    writeText(r.workDir + "/" + r.args.back().substr(2), "converted");
    return plat::ProcessResult{true, 0};
  };
  const std::pair<int, const char*> numbers[] = {{1, "-f1"},  {2, "-f4"},  {3, "-f5"},  {4, "-f6"},  {5, "-f7"},
                                                 {6, "-f13"}, {7, "-f14"}, {8, "-f15"}, {9, "-f16"}, {10, "-f17"}};
  for (auto [filter, option] : numbers) {
    SCOPED_TRACE(option);
    writeText(path("with space's name"), "old content");  // an existing target is replaced
    dialogs->answerSave(path("with space's name"), filter);
    w->Export1Click();
    ASSERT_TRUE(testing_support::waitForRuns());
    ASSERT_FALSE(processes.runs.empty());
    const plat::ProcessRequest& r = processes.runs.back();
    EXPECT_EQ(r.program, plat::locateProgram("readseq.exe", main.program));
    ASSERT_EQ(r.args.size(), 4u);
    EXPECT_EQ(r.args[0], "-a");
    EXPECT_EQ(r.args[1], option);
    EXPECT_EQ(r.args[2], inputOf(r));
    // The temporary input is the document as FASTA.
    EXPECT_EQ(input.substr(0, 7), ">first\n");
    // readseq converts under the target's own name, in a folder inside the temporary one.
    EXPECT_EQ(r.args[3], "-owith space's name");
    EXPECT_EQ(plat::folderOf(plat::folderOf(r.workDir)), main.temp);
    EXPECT_TRUE(r.wait);
    EXPECT_EQ(readText(path("with space's name")), "converted");
    EXPECT_EQ(tempLeft(), std::vector<std::string>{});
  }
  EXPECT_EQ(processes.runs.size(), 10u);
  // The dialog: named by its command, the ten types in order.
  ASSERT_FALSE(dialogs->fileRequests.empty());
  EXPECT_EQ(dialogs->fileRequests[0].title, "Export Sequence Alignment");
  EXPECT_EQ(dialogs->fileRequests[0].filter,
            "IG/Stanford (*.stn, *.ig)|*.stn; *.ig|EMBL (*.emb)|*.emb|GCG (single seq only) (*.gcg)|*.gcg|"
            "DNAStrider (*.sdr)|*.sdr|Fitch (*.fch)|*.fch|Plain/Raw (single seq only) (*.txt)|*.txt|"
            "PIR/CODATA (*.pir, *.cod, *.cda)|*.pir; *.cod; *.cda; |MSF (*.msf)|*.msf|ASN.1 (*.asn)|*.asn|"
            "PAUP/NEXUS (*.pau, *.nex)|*.pau; *.nex");
}

// A typed name takes the type as Save As takes it: an extension another type writes chooses
// that type, one of a format no type writes becomes the chosen type's once the user agrees,
// and a name without a known extension is written as typed. One format is never written
// under another's name without a word.
TEST_F(ExportTest, ATypedExtensionOfAnotherFormatIsAskedAbout) {
  testing_support::ScriptedProcesses processes;
  processes.onRun = [&](const plat::ProcessRequest& r) {
    writeText(r.workDir + "/" + r.args.back().substr(2), "converted");
    return plat::ProcessResult{true, 0};
  };
  auto asked = [&](const std::string& ext, const std::string& other, const std::string& format,
                   const std::string& name) {
    return "Names ending in " + ext + " are for " + other + " files, not " + format +
           " files.\nExport the alignment in " + format + " format as\n" + path(name) + "?";
  };
  const struct {
    const char* typed;
    int filter;
    const char* written;
    const char* option;  // readseq's format
    std::string question;  // answered Yes
  } cases[] = {
      {"exp.aln", 1, "exp.stn", "-f1", asked(".aln", "Clustal", "IG/Stanford", "exp.stn")},
      {"exp.gb", 8, "exp.msf", "-f15", asked(".gb", "GenBank", "MSF", "exp.msf")},
      {"exp.FASTA", 2, "exp.emb", "-f4", asked(".fasta", "Fasta", "EMBL", "exp.emb")},
      {"exp.tvl", 10, "exp.pau", "-f17", asked(".tvl", "Tervala Project", "PAUP/NEXUS", "exp.pau")},
      {"exp.seq", 1, "exp.stn", "-f1", asked(".seq", "GCG", "IG/Stanford", "exp.stn")},
      {"exp.seq", 3, "exp.seq", "-f5"},    // GCG under a GCG name
      {"exp.msf", 1, "exp.msf", "-f15"},   // another type's extension chooses that type
      {"exp.NEX", 1, "exp.NEX", "-f17"},
      {"exp.ig", 1, "exp.ig", "-f1"},
      {"exp", 1, "exp", "-f1"},            // as typed
      {"exp.v2", 1, "exp.v2", "-f1"},      // no format's extension: as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.filter));
    for (const char* f : {c.typed, c.written}) plat::removeFile(path(f));
    dialogs->answerSave(path(c.typed), c.filter);
    if (!c.question.empty()) dialogs->answerMessage(plat::Yes);
    w->Export1Click();
    ASSERT_TRUE(testing_support::waitForRuns());
    ASSERT_FALSE(processes.runs.empty());
    EXPECT_EQ(processes.runs.back().args[1], c.option);
    EXPECT_EQ(processes.runs.back().args[3], std::string("-o") + c.written);
    EXPECT_EQ(readText(path(c.written)), "converted");
    if (std::string(c.typed) != c.written) {
      EXPECT_FALSE(plat::fileExists(path(c.typed)));
    }
    if (c.question.empty()) {
      EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text;
    } else {
      ASSERT_EQ(dialogs->messages.size(), 1u);
      EXPECT_EQ(dialogs->messages[0].text, c.question);
      EXPECT_EQ(dialogs->messages[0].caption, "Confirm Save As");
      EXPECT_EQ(dialogs->messages[0].buttons, plat::Yes | plat::No);
    }
    dialogs->messages.clear();
  }
  const size_t runs = processes.runs.size();
  // No opens the dialog again; cancelling it exports nothing.
  dialogs->answerSave(path("no.aln"), 1);
  dialogs->answerMessage(plat::No);
  dialogs->answerSave("");
  w->Export1Click();
  EXPECT_EQ(processes.runs.size(), runs);
  EXPECT_EQ(dialogs->fileRequests.size(), size_t(std::size(cases)) + 2);
  // Renamed onto a file that exists: asked about replacing it, and No opens the dialog again.
  writeText(path("kept.stn"), "the user's own file");
  dialogs->answerSave(path("kept.aln"), 1);
  dialogs->answerMessage(plat::Yes);
  dialogs->answerMessage(plat::No);
  dialogs->answerSave("");
  w->Export1Click();
  EXPECT_EQ(processes.runs.size(), runs);
  ASSERT_EQ(dialogs->messages.size(), 3u);
  EXPECT_EQ(dialogs->messages[2].text, path("kept.stn") + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(readText(path("kept.stn")), "the user's own file");
}

TEST_F(ExportTest, FailuresKeepTheTargetAndAreReported) {
  struct Case {
    const char* name;
    std::function<plat::ProcessResult(const plat::ProcessRequest&)> readseq;
    std::string why;  // what readseq said, as the message gives it
  } cases[] = {
      {"writes nothing", [](const plat::ProcessRequest&) { return plat::ProcessResult{true, 0}; }},
      {"writes an empty file",
       [](const plat::ProcessRequest& r) {
         writeText(r.workDir + "/" + r.args.back().substr(2), "");
         return plat::ProcessResult{true, 0};
       }},
      {"fails",
       [](const plat::ProcessRequest& r) {
         writeText(r.workDir + "/" + r.args.back().substr(2), "partial");
         return plat::ProcessResult{true, 255, "readseq: reading input\nreadseq: unknown format in line 3\n"};
       },
       "readseq ended with exit code 255.\nreadseq: unknown format in line 3\n"},
      {"cannot start", [](const plat::ProcessRequest&) { return plat::ProcessResult{false, -1}; },
       "readseq could not be started.\n"},
  };
  const std::string target = path("kept.emb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScriptedProcesses processes;
    processes.onRun = c.readseq;
    auto script = std::make_unique<testing_support::ScriptedDialogs>();
    writeText(target, "the user's own file");
    script->answerSave(target, 2);
    w->Export1Click();
    ASSERT_TRUE(testing_support::waitForRuns());
    EXPECT_EQ(readText(target), "the user's own file");
    EXPECT_EQ(script->messageTexts(),
              std::vector<std::string>{"Export failed: readseq could not convert the alignment.\n" + c.why + target +
                                       " was not written."});
    EXPECT_EQ(plat::listFiles(folders.root() + "/files"), std::vector<std::string>{"kept.emb"});
    EXPECT_EQ(tempLeft(), std::vector<std::string>{});
  }
}

TEST_F(ExportTest, DecliningTheConsensusQuestionStopsTheExport) {
  testing_support::ScriptedProcesses processes;
  w->doc[2].consensusRow = true;
  dialogs->answerSave(path("x.msf"), 8);
  dialogs->answerMessage(plat::No);
  w->Export1Click();
  EXPECT_TRUE(processes.runs.empty());
  EXPECT_FALSE(plat::fileExists(path("x.msf")));
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->doc.fileName, path("own.gb"));
}

TEST_F(ExportTest, CancelledDialogAndMissingReadseq) {
  testing_support::ScriptedProcesses processes;
  dialogs->answerSave("");
  w->Export1Click();
  EXPECT_TRUE(processes.runs.empty());

  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  setenv("PATH", folders.root().c_str(), 1);
  dialogs->answerSave(path("x.emb"), 2);
  w->Export1Click();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(processes.runs.empty());
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"Export failed: readseq could not be found.\n" + path("x.emb") + " was not written."});
  EXPECT_FALSE(plat::fileExists(path("x.emb")));
}

}  // namespace
