// Comparing sequences in the alignment window: the two-sequence summary, the identity-dot
// copy, pairwise alignment opened as a new document, the identity matrix file and its
// report, and the consensus row (once, flagged, in both panes of a split).
#include "aligneditor/TSeqLabel.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QScrollBar>

namespace {

using testing_support::readText;

struct OpenRecorder : MainStandIn {
  std::vector<std::string> contents;  // what each opened file held when it was opened
  void openFileByContent(const std::string& name, bool intoExisting, int slot) override {
    MainStandIn::openFileByContent(name, intoExisting, slot);
    contents.push_back(readText(name));
  }
};

struct CompareWindowTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  OpenRecorder main;
  TAlignForm* w = nullptr;
  struct Summary {
    std::string caption;
    std::vector<std::string> lines;
  };
  std::vector<Summary> summaries;
  std::vector<std::pair<std::string, std::string>> reports;  // caption, file text

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    plat::createFolders(main.temp);
    plat::createFolders(folders.root() + "/files");
    w = new TAlignForm(nullptr, 0, &main);
    w->programDir = VELMORA_SOURCE_DATA;
    w->LoadSimilarityMatrix();
    w->resize(900, 500);
    w->show();
    auto& h = TAlignForm::compareHooks();
    h.showSummary = [this](const std::string& c, const std::vector<std::string>& l) { summaries.push_back({c, l}); };
    h.showReport = [this](const std::string& c, const std::string& p) { reports.emplace_back(c, readText(p)); };
  }
  void TearDown() override {
    TAlignForm::compareHooks() = {};
    if (w->hasSplitPartner) w->RemoveSplitPane();
    w->doc.modified = false;
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void rows(const std::vector<std::tuple<std::string, std::string, int>>& recs) {
    for (const auto& [title, text, cls] : recs) w->doc.addSequence(title, text, cls == 0 ? "PROTEIN" : "DNA", cls);
    w->doc.fileName = "/data/demo.fas";
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  void select(std::initializer_list<int> which) {
    for (int i : which) w->doc[i].selected = true;
  }
  std::string path(const std::string& name) const { return folders.root() + "/files/" + name; }
};

TEST_F(CompareWindowTest, TwoSequenceCommandsRefuseOtherSelections) {
  rows({{"a", "ACGT", 1}, {"b", "ACGT", 1}, {"c", "ACGT", 1}, {"p", "MKV", 0}, {"mask", "xx", 3}});
  struct Case {
    std::vector<int> selected;
    const char* message;
  };
  const Case cases[] = {{{}, "Less than two sequences are selected"},
                        {{0, 4}, "Less than two sequences are selected"},  // a mask row is no sequence
                        {{0, 1, 2}, "More than two sequences are selected"},
                        {{0, 3}, "The two sequences are not indicated to be of the same type (nucleic acids / protein)"}};
  for (const Case& c : cases) {
    for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].selected = false;
    for (int i : c.selected) w->doc[i].selected = true;
    for (const char* name : {"Calculateidentitysimilarityfortwosequences1", "AligntwosequencesoptimalGLOBALalignment1",
                             "Aligntwosequenceallowendstoslide1"}) {
      dialogs->messages.clear();
      w->item(name)->trigger();
      EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{c.message}) << name;
    }
  }
  EXPECT_TRUE(summaries.empty());
  EXPECT_TRUE(main.opened.empty());
}

TEST_F(CompareWindowTest, IdentitySummaryOfTwoProteinsNamesTheMatrix) {
  // I/V similar (3), A/W not (-3); the gap column opposite a residue counts.
  rows({{"first", "IAK-", 0}, {"skip", "AAAA", 0}, {"second", "VWK~", 0}});
  select({0, 2});
  w->item("Calculateidentitysimilarityfortwosequences1")->trigger();
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].caption, "Sequence ID/Sim");
  EXPECT_EQ(summaries[0].lines, (std::vector<std::string>{" ", "Sequence 1: first", "Sequence 2: second", " ",
                                                          "Identities:   0.33", "Similarities: 0.67",
                                                          "Similarity Matrix: Blosum62"}));
  // Nucleotides have no similarity lines.
  summaries.clear();
  for (auto& s : w->doc.seqs) s->selected = false;
  rows({{"n1", "ACGT", 1}, {"n2", "AC-T", 1}});
  select({3, 4});
  w->item("Calculateidentitysimilarityfortwosequences1")->trigger();
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].lines.back(), "Identities:   0.75");
}

TEST_F(CompareWindowTest, PairwiseAlignmentOpensANewDocumentAndReportsTheScore) {
  testing_support::writeText(folders.settings("Velmora.ini"), "");
  plat::IniFile::clearCache();
  rows({{"longer", "GG-GACGT", 1}, {"mask", "........", 3}, {"short", "A.CGT", 1}});
  select({0, 2});
  w->item("Aligntwosequenceallowendstoslide1")->trigger();
  ASSERT_EQ(main.contents.size(), 1u);
  EXPECT_EQ(main.contents[0], ">longer\nGGGACGT\n>short\n---ACGT\n");
  // The file was private and is gone.
  EXPECT_FALSE(plat::fileExists(main.opened[0]));
  EXPECT_NE(main.opened[0], main.temp + "/~out.tmp");
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].caption, "Pairwise Alignment summary");
  EXPECT_EQ(summaries[0].lines,
            (std::vector<std::string>{" ", "Pairwise Alignment", "Sequence 1: longer", "Sequence 2: short",
                                      "Sequence ends allowed to slide over each other", "Alignment score: 8", " ",
                                      "Identities:   0.57"}));
  // The global form names its method.
  w->item("AligntwosequencesoptimalGLOBALalignment1")->trigger();
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[1].lines[4], "Optimal Global alignment");
}

TEST_F(CompareWindowTest, APairTooBigForTheMemoryIsRefusedBeforeAnythingIsAllocated) {
  // A million residues each: half a terabyte of traceback moves.
  const std::string a(1000000, 'A'), b(1000000, 'C');
  std::string ta, tb;
  int64_t score = 0;
  EXPECT_FALSE(w->ComputePairAlignment(a, b, docs::ClassNucleotide, 2, 1, 3, 1, true, ta, tb, score));
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{
                "The two sequences (1000000 and 1000000 residues) are too long to be aligned in the memory available."});
  EXPECT_TRUE(ta.empty());
}

TEST_F(CompareWindowTest, IdentityDotCopyOpensAsANewDocument) {
  rows({{"ref", "AcG-T", 1}, {"two", "aCGATTT", 1}, {"three", "A-", 1}});
  w->item("Plotidentitiestofirstsequencewithadot1")->trigger();
  ASSERT_EQ(main.contents.size(), 1u);
  EXPECT_EQ(main.contents[0], ">ref\nAcG-T\n>two\n...A.TT\n>three\n.-\n");
  EXPECT_FALSE(plat::fileExists(main.opened[0]));
}

TEST_F(CompareWindowTest, IdentityDotCopyOfAnEmptyDocumentSaysSo) {
  w->item("Plotidentitiestofirstsequencewithadot1")->trigger();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Empty document"});
}

TEST_F(CompareWindowTest, IdentityMatrixWritesTheFileAndShowsIt) {
  rows({{"alpha_one", "ACGT", 1}, {"mask", "xxxx", 3}, {"beta", "ACGA", 1}, {"gamma", "ACG", 1}});
  // A file of the user's beside the target, named as a side file might be, stays as it was.
  testing_support::writeText(path("m.txt.part~"), "mine");
  // Nothing selected: all are, and the mask row is not collected.
  dialogs->answerSave(path("m.txt"), 1);
  w->item("SequenceSimilarityMatrix1")->trigger();
  EXPECT_TRUE(w->doc[1].selected);
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Save Identity Matrix As ...");
  EXPECT_EQ(dialogs->fileRequests[0].filter,
            "Text File (*.txt) (tab delimited)|*.txt|Comma Delimited Table (*.csv)|*.csv|All Files (*.*)|*.*");
  const std::string want =
      "Sequence Identity Matrix\nInput Alignment File: /data/demo.fas\n\nSeq->\talpha\tbeta\tgamma\n"
      "alpha\t1.000\t0.750\t0.750\nbeta\t --- \t1.000\t0.750\ngamma\t --- \t --- \t1.000\n";
  EXPECT_EQ(readText(path("m.txt")), want);
  EXPECT_EQ(readText(path("m.txt.part~")), "mine");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "Identity Matrix: /data/demo.fas");
  EXPECT_EQ(reports[0].second, want);
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(CompareWindowTest, IdentityMatrixSeparatorsByFilter) {
  rows({{"a", "AC", 1}, {"b", "AG", 1}});
  struct Case {
    int filter;
    char decimal;
    std::vector<std::string> messages;
    const char* row;  // the first data row, or nullptr when nothing is written
  };
  const Case cases[] = {
      {2, '.', {}, "a,1.000,0.500"},
      {3, '.', {"The file type was not specified.\nthe default of tab-delimited will be used."}, "a\t1.000\t0.500"},
      {1, ',', {}, "a\t1,000\t0,500"},
      {2, ',',
       {"Oops! Your machine is set to use a comma for a decimal separator.\nThis will mess up a comma delimited "
        "file.\nBetter save as a tab-delimted file or change your Windows Regional Settings to use a period for a "
        "decimal separator.\nSorry about that."},
       nullptr},
  };
  int k = 0;
  for (const Case& c : cases) {
    dialogs->messages.clear();
    reports.clear();
    w->decimalSeparator = c.decimal;
    const std::string file = path("m" + std::to_string(k++));
    dialogs->answerSave(file, c.filter);
    w->SequenceSimilarityMatrix1Click();
    EXPECT_EQ(dialogs->messageTexts(), c.messages) << c.filter << c.decimal;
    if (!c.row) {
      EXPECT_FALSE(plat::fileExists(file));
      EXPECT_TRUE(reports.empty());
      continue;
    }
    const std::string text = readText(file);
    EXPECT_NE(text.find(std::string("\n") + c.row + "\n"), std::string::npos) << text;
  }
  // Cancelled: nothing written, nothing shown.
  reports.clear();
  dialogs->answerSave("", 1);
  w->SequenceSimilarityMatrix1Click();
  EXPECT_TRUE(reports.empty());
}

TEST_F(CompareWindowTest, IdentityMatrixNeedsTwoSelectedRows) {
  rows({{"a", "AC", 1}, {"b", "AG", 1}});
  select({0});
  w->SequenceSimilarityMatrix1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Less than two sequences are selected!"});
}

TEST_F(CompareWindowTest, ConsensusRowIsAppendedOnceFlaggedAndShownInBothPanes) {
  testing_support::writeText(folders.settings("Velmora.ini"), "[Consensus Sequence]\nnon consensus character=?\n");
  plat::IniFile::clearCache();
  rows({{"s1", "ACGT", 1}, {"s2", "ACGA", 1}, {"s3", "ACTC", 1}, {"mask", "xxxx", 3}});
  w->SplitWindow1Click();
  ASSERT_TRUE(w->hasSplitPartner);
  TAlignForm& pane = *w->splitPartnerPane;
  pane.item("CreateConsensusSequence1")->trigger();
  ASSERT_EQ(w->doc.seqCount(), 5);
  const auto& rec = w->doc[4];
  EXPECT_EQ(rec.title, "Consensus");
  EXPECT_EQ(rec.data.residues.str(), "ACG?");  // T, A, C: 1 of 3 each, below 60 %
  EXPECT_TRUE(rec.consensusRow);
  EXPECT_EQ(rec.data.residueClass, docs::ClassNucleotide);
  EXPECT_EQ(rec.typeText, "DNA");
  EXPECT_TRUE(w->doc.modified);
  for (TAlignForm* p : {w, &pane}) {
    bool shown = false;
    for (int k = 0; k < p->rowPairCount; ++k)
      if (p->seqRows[size_t(k)] && p->seqRows[size_t(k)]->visible && p->seqRows[size_t(k)]->seqIndex == 4)
        shown = true;
    EXPECT_TRUE(shown) << (p == w ? "first pane" : "second pane");
  }
}

TEST_F(CompareWindowTest, ConsensusOfAnEmptyDocumentDoesNothing) {
  w->CreateConsensusSequence1Click(w);
  EXPECT_EQ(w->doc.seqCount(), 0);
  EXPECT_TRUE(dialogs->messages.empty());
}

}  // namespace
