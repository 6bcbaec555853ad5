// The builders' steps that need no window: a batch through the work document with a cancel,
// turning a row, overhang compaction and the failure report.
#include "contig/contigrow.h"
#include "contigimport/workdocument.h"
#include "contigimport/contigbuild.h"
#include "contigimport/contigtexts.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include <gtest/gtest.h>

#include <new>
#include <random>

using namespace cbuild;

namespace {

struct NoMain : WorkMainWindow {
  std::string folder;
  std::vector<SequenceClipEntry> clip;
  std::string programFolder() const override { return folder; }
  std::vector<SequenceClipEntry>& sequenceClipboard() override { return clip; }
};

// Records progress in whole percent and lets a derived struct raise cancelled from a callback; the
// batch learns of it at its next cancelRequested call.
struct CancelAt : BatchProgress {
  bool cancelled = false;
  std::vector<int> done;
  bool cancelRequested() override { return cancelled; }
  uint64_t availableBytes() override { return uint64_t(1) << 40; }
  void contigDone(int k, int total) override { done.push_back(k * 100 / total); }
};

// Slot 0 is filler, so entry k sits at index k, counted from 1: qualities({10, 20, 30}) is four
// characters long.
std::string qualities(std::initializer_list<int> q) {
  std::string s(1, char(contig::kNoQuality));
  for (int v : q) s += char(v);
  return s;
}

}  // namespace

TEST(ContigBuild, BatchStopsAtTheCancelledContigWithItsReport) {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  NoMain main;
  main.folder = folders.programDir();
  TAlignForm2 work(&main);
  std::mt19937 rng(3);
  std::string standard;
  // Taking the raw generator output modulo 4 gives the same text under any standard library, since
  // the C++ standard fixes the sequence of mt19937.
  for (int i = 0; i < 600; ++i) standard += "ACGT"[rng() % 4];
  work.AddSequence("standard", standard, "DNA", 1);
  // Contigs of one file share its title.
  std::vector<ContigInput> contigs = {{"fileA", standard.substr(0, 200), false},
                                      {"fileA", ReverseComplementSequence(standard.substr(150, 250)), false},
                                      {"fileA", standard.substr(300, 200), false},
                                      {"fileA", standard.substr(400, 150), false},
                                      {"fileB", standard.substr(50, 100), false}};
  // Cancel once the third contig starts.
  struct Third : CancelAt {
    // rfind with position 0 is a starts-with test. The third such caption comes when two contigs
    // are already merged, so the flag stops the third.
    int tests = 0;
    void stepCaption(const std::string& c) override {
      if (c.rfind("Testing forward", 0) == 0 && ++tests == 3) cancelled = true;
    }
  } third;
  const BatchResult r = AlignContigs(work, contigs, true, 150, third, {});
  EXPECT_EQ(r.failCode, calign::kCancelled);
  // failedAt counts from 0, so 2 is the third contig and also the number merged before it. With
  // the standard in row 0, those two take rows 1 and 2, and progress ends at 2 * 100 / 5 = 40.
  EXPECT_EQ(r.failedAt, 2);
  ASSERT_EQ(r.contigs.size(), 2u);
  EXPECT_FALSE(r.contigs[0].textTurned);
  EXPECT_TRUE(r.contigs[1].textTurned);
  EXPECT_EQ(r.contigs[1].workRow, 2);
  EXPECT_EQ(third.done, (std::vector<int>{20, 40}));
  EXPECT_EQ(work.rowCount(), 3);
  EXPECT_EQ(RestoreMarksAndStripGaps(work.row(2).data.residues.view()), standard.substr(150, 250));
  // The first contig's row took the second merge's columns too.
  for (int i = 0; i < work.rowCount(); ++i) EXPECT_EQ(work.row(i).data.residues.size(), size_t(work.alignmentLength()));
  EXPECT_EQ(RestoreMarksAndStripGaps(work.row(1).data.residues.view()), standard.substr(0, 200));

  std::vector<std::string> unfinished;
  // The contig that failed counts as unfinished: indexes 2 to 4 give fileA, fileA and fileB, so
  // three remain and two share the name of the last one added. The lookup at failedAt - 1 needs at
  // least one merged contig.
  for (size_t k = size_t(r.failedAt); k < contigs.size(); ++k) unfinished.push_back(contigs[k].title);
  EXPECT_EQ(FailureReport(r.failCode, false, contigs[size_t(r.failedAt) - 1].title, unfinished),
            "User cancellation midstream.\nThe last contig to be added was fileA\nHowever, there are 2 unfinished "
            "contigs with the same name,\nso you probably want to re-run that one.\nI'm going to try to exit now, "
            "clean up remaining memory, and finish what was successfully aligned.\nThere were 3 remaining contigs "
            "that were not added");
}

// An error that ends the batch (out of memory outside the aligner) still leaves every row
// merged before with the columns opened after it: the caller copies older rows back.
TEST(ContigBuild, RowsMergedBeforeAnErrorTakeTheirColumns) {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  NoMain main;
  main.folder = folders.programDir();
  TAlignForm2 work(&main);
  std::mt19937 rng(4);
  std::string standard;
  for (int i = 0; i < 400; ++i) standard += "ACGT"[rng() % 4];
  work.AddSequence("standard", standard, "DNA", 1);
  work.AddSequence("old", standard, "DNA", 1);  // an older row, as the add form carries them
  std::string inserted = standard.substr(100, 200);
  // The next insert counts the GG already put in, so the T lands after 118 characters of the
  // original piece. These extras are what makes the alignment grow past 400.
  inserted.insert(50, "GG");
  inserted.insert(120, "T");
  const std::vector<ContigInput> contigs = {{"a", inserted, false}, {"b", standard.substr(0, 150), false},
                                            {"c", standard.substr(200, 150), false}};
  struct Throws : CancelAt {
    void contigDone(int k, int) override {
      // contigDone(2) arrives when the second contig is already in, so the throw leaves four rows:
      // the standard, the old row, a and b.
      if (k == 2) throw std::bad_alloc();
    }
  } throws;
  EXPECT_THROW(AlignContigs(work, contigs, true, 150, throws, {}), std::bad_alloc);
  ASSERT_EQ(work.rowCount(), 4);
  EXPECT_GT(work.alignmentLength(), 400);
  for (int i = 0; i < work.rowCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(work.row(i).data.residues.size(), size_t(work.alignmentLength()));
  }
  // The old row began as a copy of the standard, so after equal treatment the two are still
  // identical; a column opened in one alone would show here.
  EXPECT_EQ(work.row(1).data.residues.str(), work.row(0).data.residues.str());
  EXPECT_EQ(RestoreMarksAndStripGaps(work.row(2).data.residues.view()), inserted);
}

TEST(ContigBuild, FailureReportTexts) {
  const std::string tail = "\nI'm going to try to exit now, clean up remaining memory, and finish what was successfully aligned.";
  const std::string memory =
      "I had to shut down the current alignment midstream.\nTo continue would risk crashing memory and losing the "
      "already completed data.";
  struct Case {
    int code;
    // True when the run ended before any contig was added; the title passed as the last one is
    // then not named.
    bool first;
    std::vector<std::string> unfinished;
    std::string want;
  } cases[] = {
      {-10, true, {"a", "b"}, "User cancellation midstream.No contigs were added." + tail +
                                  "\nThere were 2 remaining contigs that were not added"},
      {-5, true, {"a"}, memory + "\nThe memory ran out before finishing the first contig." + tail +
                            "\nThere were 1 remaining contigs that were not successfully added"},
      {-5, false, {"x", "x", "y"}, memory + "\nThe last contig to be successfully added was x\nHowever, there are 2 "
                                            "unfinished contigs with the same name,\nso you probably want to re-run "
                                            "that one too." + tail +
                                       "\nThere were 3 remaining contigs that were not successfully added"},
      {-10, false, {"x", "y"}, "User cancellation midstream.\nThe last contig to be added was x\nHowever, there is 1 "
                               "unfinished contig with the same name,\nso you probably want to re-run that one." +
                                   tail + "\nThere were 2 remaining contigs that were not added"},
      {-10, false, {"y"}, "User cancellation midstream.\nThe last contig to be added was x" + tail +
                              "\nThere were 1 remaining contigs that were not added"},
  };
  // The unfinished titles are matched against x: two, one and none of that name give the plural
  // wording, the singular wording and no such sentence.
  for (const auto& c : cases) EXPECT_EQ(FailureReport(c.code, c.first, "x", c.unfinished), c.want);
}

TEST(ContigBuild, TurningARowTurnsEverythingWithIt) {
  // Positions are mirrored by two different lengths: the row's 1000 for where the read lies, the
  // read's own 300 for its clip ranges.
  contig::seqStruct row;
  row.editTrack = std::string(990, 'A') + "CCCCCGGGG*";
  row.assemblyConsensus = std::string("AACG");
  row.readCount = 1;
  row.resizeReads(1);
  row.readSeqs[0] = std::string(296, 'A') + "CG*T";
  row.paddedStart[0] = 1;
  row.paddedEnd[0] = 300;
  row.alignClipStart[0] = 10;
  row.alignClipEnd[0] = 290;
  row.qualClipStart[0] = 1;
  row.qualClipEnd[0] = 300;
  row.readComplemented[0] = 0;
  // Fewer qualities than the length noted: never past the array.
  row.baseQualities = qualities({10, 20, 30});
  TurnContigRow(row, 1000);
  EXPECT_TRUE(row.complemented);
  EXPECT_EQ(row.editTrack.str(), "*CCCCGGGGG" + std::string(990, 'T'));
  EXPECT_EQ(row.assemblyConsensus.str(), "CGTT");
  // A position p becomes 1000 + 1 - p and the ends trade places: 1 to 300 turns into 701 to 1000.
  EXPECT_EQ(row.paddedStart[0], 701);
  EXPECT_EQ(row.paddedEnd[0], 1000);
  // Clip ranges count within the read, so 10 to 290 becomes 301 - 290 = 11 to 301 - 10 = 291, and
  // the full range of 1 to 300 maps onto itself.
  EXPECT_EQ(row.alignClipStart[0], 11);
  EXPECT_EQ(row.alignClipEnd[0], 291);
  EXPECT_EQ(row.qualClipStart[0], 1);
  EXPECT_EQ(row.qualClipEnd[0], 300);
  EXPECT_EQ(row.readSeqs[0].view().substr(0, 4), "A*CG");
  EXPECT_EQ(row.readComplemented[0], 1);
  EXPECT_EQ(row.baseQualities.str(), qualities({30, 20, 10}));
  row.baseQualities = qualities({1, 2, 3, 4});
  TurnContigRow(row, 2);  // only entries 1..2
  EXPECT_EQ(row.baseQualities.str(), qualities({2, 1, 3, 4}));
  EXPECT_FALSE(row.complemented);
}

TEST(ContigBuild, OverhangCompactionTable) {
  // Inside an overhang the row's characters are pushed towards the standard's nearest base and the
  // dashes outwards, with order and length kept. In the first case, A-C ahead of the standard's
  // first base becomes -AC, and its qualities a!c become !ac.
  struct Case {
    const char* what;
    std::string standard, text;
    std::string quals;  // one letter a column, '!' for none
    // Chooses which characters of the standard count as leading gaps. For ~.-ACGT the add form
    // sees three columns and turns A-- into --A; the other form stops at ~, sees none and changes
    // nothing.
    bool addForm;
    std::string wantText, wantQuals;
  } cases[] = {
      {"leading characters packed against the first base", "---ACGT--", "A-CACGTG-", "a!cdefgh!", false, "-ACACGTG-",
       "!acdefgh!"},
      {"trailing characters packed against the last base", "ACGT---", "ACGTA-G", "abcde!g", false, "ACGTAG-",
       "abcdeg!"},
      {"a row shorter than the standard's first base", "----ACGT", "A-C", "a!c", false, "-AC", "!ac"},
      {"a row that ends before the trailing columns", "ACGT----", "ACG", "abc", false, "ACG", "abc"},
      {"the add form skips '~' and '.' at the start", "~.-ACGT", "A--ACGT", "a!!defg", true, "--AACGT", "!!adefg"},
      {"the new form counts only '-' at the start", "~.-ACGT", "A--ACGT", "a!!defg", false, "A--ACGT", "a!!defg"},
  };
  // Adds the filler slot 0, so the quality of column k, counted from 1, is at index k.
  auto toQual = [](const std::string& s) {
    std::string q(1, char(contig::kNoQuality));
    for (char c : s) q += c == '!' ? char(contig::kNoQuality) : c;
    return q;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    contig::seqStruct row;
    row.seqData.sequence = c.text;
    row.columnQualities = toQual(c.quals);
    CompactOverhangs(c.standard, row, c.addForm);
    EXPECT_EQ(row.seqData.sequence.str(), c.wantText);
    EXPECT_EQ(row.columnQualities.str(), toQual(c.wantQuals));
  }
}
