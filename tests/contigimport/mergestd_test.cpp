// Merging contig pairs through the master standard, and the contig-to-standard step
// (orientation test, alignment, placement) on a work document.
#include "contigimport/workdocument.h"
#include "contigimport/contigtexts.h"
#include "contigimport/mergestd.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <random>

using namespace calign;

namespace {

// Carries what a work document asks of its main window here: a program folder and a sequence
// clipboard. The clipboard is returned by reference, so the object must outlive any document that
// is given its address.
struct NoMain : WorkMainWindow {
  std::string folder;
  std::vector<SequenceClipEntry> clip;
  std::string programFolder() const override { return folder; }
  std::vector<SequenceClipEntry>& sequenceClipboard() override { return clip; }
};

// Records step captions and questions, and replays scripted answers. A report fails the test at
// once, so each test using this also asserts that the aligner and merger had nothing to report.
struct Recorder : AlignProgress {
  std::vector<std::string> captions, questions;
  std::vector<bool> answers;
  bool cancel = false;
  void stepCaption(const std::string& c) override { captions.push_back(c); }
  bool cancelRequested() override { return cancel; }
  // 1 << 40 bytes is 1 TiB; the cast comes first because the shift would overflow a 32-bit int.
  uint64_t availableBytes() override { return uint64_t(1) << 40; }
  void report(const std::string& t) override { ADD_FAILURE() << "unexpected report " << t; }
  // Answers are used up from the front, one per question. An unscripted question fails the test
  // but EXPECT does not stop it, so the early return is needed: front() on an empty vector is
  // undefined.
  bool confirm(const std::string& text, const std::string& caption) override {
    questions.push_back(caption + ": " + text);
    EXPECT_FALSE(answers.empty());
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

// Gives each test its own folders, main window and empty document. Members are destroyed in
// reverse order, so work, which was given the address of main, must stay declared after it.
class WorkFixture : public ::testing::Test {
 protected:
  WorkFixture() {
    main.folder = folders.programDir();
    work = std::make_unique<TAlignForm2>(&main);
  }
  // A failed ASSERT leaves only this helper, not the calling test, which then runs on with a row
  // missing.
  void add(const std::string& title, const std::string& text) {
    ASSERT_EQ(work->AddSequence(title, text, "DNA", 1), TAlignForm2::AddStatus::Added);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> v;
    for (int i = 0; i < work->rowCount(); ++i) v.push_back(work->row(i).title + ":" + work->row(i).data.residues.str());
    return v;
  }
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  NoMain main;
  std::unique_ptr<TAlignForm2> work;
};

using MergeTest = WorkFixture;

// Replaces one residue by its marked form, 256 minus its byte: 'c' is 99 and becomes 157. The same
// step applied again gives 99 back. The index must lie inside the string.
std::string marked(std::string s, size_t at) {
  s[at] = char(256 - static_cast<unsigned char>(s[at]));
  return s;
}

}  // namespace

// Each pair is a gapped copy of the standard and the contig aligned to it. A gap only in the copy
// opens a column in the master and older rows: ACGT with copy ACG-T becomes ACG-T, and contig
// ACGAT stays as it is. A gap only in the master goes into the contig instead: ACCTACGT under
// ACG-TACGT becomes ACC-TACGT.
TEST_F(MergeTest, MergeTable) {
  struct Case {
    const char* what;
    std::vector<std::string> older;  // master first
    std::string copy, contig;
    std::vector<bool> answers;
    MergeReport::Outcome outcome;
    std::vector<std::string> after;  // texts, master first
  } cases[] = {
      {"first contig: the copy's gap opens a master column", {"ACGTACGT"}, "ACG-TACGT", "ACGGTACGT", {},
       MergeReport::Merged, {"ACG-TACGT", "ACGGTACGT"}},
      {"master gap missing in the copy opens a column in the pair", {"ACG-TACGT", "ACGGTACGT"}, "ACGTACGT",
       "ACCTACGT", {}, MergeReport::Merged, {"ACG-TACGT", "ACGGTACGT", "ACC-TACGT"}},
      {"a column at the master's last character goes before it", {"ACGT"}, "ACG-T", "ACGAT", {},
       MergeReport::Merged, {"ACG-T", "ACGAT"}},
      {"an older row shorter than a new column takes its '-' at its end", {"ACGTACGT", "AC"}, "ACGTAC-GT",
       "ACGTACAGT", {}, MergeReport::Merged, {"ACGTAC-GT", "AC-------", "ACGTACAGT"}},
      {"a contig past the standard's end is padded under the master", {"ACGT"}, "ACGT----", "ACGTGGGG", {},
       MergeReport::Merged, {"ACGT----", "ACGTGGGG"}},
      {"'~' and '.' in the master count as gaps", {"AC~GT.A", "ACAGTTA"}, "ACGTA", "ACGTA", {},
       MergeReport::Merged, {"AC~GT.A", "ACAGTTA", "AC-GT-A"}},
      {"case and marks do not matter to the identity test", {marked("acGT", 1)}, "ACGT", "ACTT", {},
       MergeReport::Merged, {marked("acGT", 1), "ACTT"}},
      {"different standards, Yes: merged and the copy stays", {"ACGT", "ACGA"}, "ACCT", "ACCT", {true},
       MergeReport::MergedKeptCopy, {"ACGT", "ACGA", "ACCT", "ACCT"}},
      {"different standards, No: the pair goes, older rows untouched", {"ACG-T", "ACGAT"}, "ACCT", "ACCT", {false},
       MergeReport::Declined, {"ACG-T", "ACGAT"}},
  };
  // Each case with the older rows taking their columns at once, and deferred to a settle.
  for (const bool deferred : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (deferred ? " (deferred)" : ""));
    // A fresh document per case and mode, since a merge changes the older rows as well as the
    // pair.
    work = std::make_unique<TAlignForm2>(&main);
    add("standard", c.older[0]);
    for (size_t k = 1; k < c.older.size(); ++k) add("old" + std::to_string(k), c.older[k]);
    add("standard", c.copy);
    add("contig", c.contig);
    Recorder rec;
    rec.answers = c.answers;
    // The pair was added last, copy then contig, so the copy is second from the end: row 1 with
    // one older text, row 2 with two.
    const int copyRow = work->rowCount() - 2;
    PendingColumns pending;
    const MergeReport r = MergePairThroughStandard(*work, 0, copyRow, copyRow, rec, deferred ? &pending : nullptr);
    // Runs in both modes. Without deferral pending was never handed to the merge, so settling must
    // leave the texts alone.
    pending.settle(*work);
    EXPECT_EQ(r.outcome, c.outcome);
    // The merge eats rec.answers, not c.answers, so the case's own list still tells how many
    // questions were due: none for equal standards, one for different ones.
    EXPECT_EQ(rec.questions.size(), c.answers.size());
    if (!rec.questions.empty()) {
      EXPECT_EQ(rec.questions[0],
                "Confirmation: Warning, the two selected sequences are not identical.\nWould you like to use them "
                "anyway?");
    }
    std::vector<std::string> texts;
    for (int i = 0; i < work->rowCount(); ++i) texts.push_back(work->row(i).data.residues.str());
    EXPECT_EQ(texts, c.after);
  }
}

TEST_F(MergeTest, ManyRowsTakeEachNewColumn) {
  add("standard", "ACGTACGTAC");
  for (int k = 0; k < 5; ++k) add("old", "ACGTACGTAC");
  add("standard", "A-CGTACG-TAC");
  add("contig", "AACGTACGGTAC");
  Recorder rec;
  // Rows 0 to 5 are the master and five older rows; the copy is row 6 and the contig row 7. The
  // copy's two gaps widen the six rows from 10 to 12 columns. The copy then goes, which moves the
  // contig up to row 6.
  const MergeReport r = MergePairThroughStandard(*work, 0, 6, 6, rec);
  EXPECT_EQ(r.columnsOpenedInOlder, 2);
  EXPECT_EQ(r.columnsOpenedInNew, 0);
  EXPECT_EQ(work->rowCount(), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(work->row(i).data.residues.str(), "A-CGTACG-TAC");
  EXPECT_EQ(work->row(6).data.residues.str(), "AACGTACGGTAC");
}

// Many merges in a row, each pair the master's text with random gaps on both sides (some
// pairs declined, some kept, some longer than the master): the rows deferred to one settle
// end as the rows that took every merge's columns at once.
TEST_F(MergeTest, DeferredColumnsEndAsMergingEachTime) {
  // The fixed seed makes every run build the same pairs.
  std::mt19937 rng(11);
  std::string standard;
  for (int i = 0; i < 300; ++i) standard += "ACGT"[rng() % 4];
  NoMain otherMain;
  otherMain.folder = main.folder;
  TAlignForm2 eager(&otherMain);
  add("standard", standard);
  add("short older row", standard.substr(0, 40));
  eager.AddSequence("standard", standard, "DNA", 1);
  eager.AddSequence("short older row", standard.substr(0, 40), "DNA", 1);
  PendingColumns pending;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    // The copy is built from the master's bare residues, so it passes the identity test however
    // many columns earlier merges have opened.
    const std::string master = RestoreMarksAndStripGaps(work->row(0).data.residues.view());
    std::string copy, contig;
    for (char c : master) {
      // One draw decides both rows. For master base G, a draw below 3 gives copy "-G" over contig
      // "A-" (or another base for A), 3 to 5 gives G over a gap, and the rest give G over G.
      const unsigned p = rng() % 100;
      if (p < 3) {  // a base the contig has and the standard lacks
        copy += '-';
        contig += "ACGT"[rng() % 4];
      }
      copy += c;
      contig += p < 6 ? '-' : c;
    }
    // Merges 3, 10, 17, 24, 31 and 38 ask. Even ones are answered Yes and keep the copy as a
    // further row; odd ones are declined and lose the pair.
    if (k % 7 == 3) copy[copy.find_first_not_of('-')] = 'N';  // differs: asked
    if (k % 5 == 1) {                                          // runs past the master's end
      copy += "----";
      contig += "GGGG";
    }
    const bool answer = k % 2 == 0;
    // Both documents get the same pair and the same answer, each through its own Recorder because
    // answers are used up.
    for (TAlignForm2* w : {work.get(), &eager}) {
      w->AddSequence("standard", copy, "DNA", 1);
      w->AddSequence("c" + std::to_string(k), contig, "DNA", 1);
      Recorder rec;
      if (k % 7 == 3) rec.answers = {answer};
      const int row = w->rowCount() - 2;
      MergePairThroughStandard(*w, 0, row, row, rec, w == &eager ? nullptr : &pending);
    }
    // Only the master and the row count can be compared inside the loop: other rows of work may
    // still be waiting for their columns, while the master has to be current for the next pair.
    EXPECT_EQ(work->row(0).data.residues.str(), eager.row(0).data.residues.str());
    ASSERT_EQ(work->rowCount(), eager.rowCount());
  }
  EXPECT_FALSE(pending.empty());
  // Row 1 is the short older row, there since before the first merge, so it must have columns
  // waiting.
  EXPECT_TRUE(pending.deferred(1));
  pending.settle(*work);
  EXPECT_TRUE(pending.empty());
  EXPECT_FALSE(pending.deferred(1));
  EXPECT_EQ(work->alignmentLength(), eager.alignmentLength());
  for (int r = 0; r < eager.rowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(work->row(r).data.residues.str(), eager.row(r).data.residues.str());
  }
}

using PlacementTest = WorkFixture;

TEST_F(PlacementTest, OrientationMergeAndPlacement) {
  std::mt19937 rng(5);
  std::string standard;
  for (int i = 0; i < 400; ++i) standard += "ACGT"[rng() % 4];
  // Residues 100 to 299 of 400, which leaves 100 on either side to be padded.
  const std::string piece = standard.substr(100, 200);
  ContigAlignSettings settings;

  // A contig stored reversed is turned back and aligned where it belongs.
  add("standard", standard);
  Recorder rec;
  // The text handed in is the reverse complement, so the reverse test has to win and turn it back
  // into piece before the alignment.
  ContigPlacement p = AlignContigToStandard(*work, ReverseComplementSequence(piece), "c1", false, true, 150, rec,
                                            true, settings);
  EXPECT_EQ(p.code, 0);
  EXPECT_TRUE(p.reversed);
  EXPECT_TRUE(p.textTurned);
  EXPECT_EQ(p.merge.outcome, MergeReport::Merged);
  ASSERT_EQ(work->rowCount(), 2);
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(work->row(1).title, "c1");
  EXPECT_EQ(work->row(1).data.residues.str(), std::string(100, '-') + piece + std::string(100, '-'));
  EXPECT_EQ(rec.captions, (std::vector<std::string>{"Testing forward alignment for c1",
                                                    "Testing reverse alignment for c1", "Aligning and merging c1"}));

  // Marked complemented: turned before the test, so the forward text wins and nothing is reversed.
  p = AlignContigToStandard(*work, ReverseComplementSequence(piece), "c2", true, true, 150, rec, true, settings);
  EXPECT_FALSE(p.reversed);
  EXPECT_TRUE(p.textTurned);  // the text is turned from the .ace orientation: so must the reads be
  // Both contigs end as the same row: c1 was turned by the test, c2 because of its complemented
  // flag.
  EXPECT_EQ(work->row(p.row).data.residues.str(), work->row(1).data.residues.str());

  // Merge off: only the chosen text, unaligned; the standard stays.
  p = AlignContigToStandard(*work, ReverseComplementSequence(piece), "c3", false, true, 150, rec, false, settings);
  EXPECT_TRUE(p.reversed);
  // Unaligned means 200 residues without the padding to 400 that c1 received.
  EXPECT_EQ(work->row(p.row).data.residues.str(), piece);
  EXPECT_EQ(work->row(0).data.residues.str(), standard);

  // Equal scores choose the reverse complement (ACGT is its own).
  p = AlignContigToStandard(*work, "ACGT", "pal", false, true, 150, rec, false, settings);
  EXPECT_TRUE(p.reversed);

  // Cancel: the code comes back and nothing is added.
  const int before = work->rowCount();
  Recorder cancel;
  cancel.cancel = true;
  p = AlignContigToStandard(*work, piece, "c4", false, true, 150, cancel, true, settings);
  EXPECT_EQ(p.code, kCancelled);
  EXPECT_EQ(work->rowCount(), before);
}

TEST_F(PlacementTest, ScoreSettingsThatAreNotNumbersReadAsTheirDefaults) {
  plat::IniFile ini("Velmora.ini");
  ini.writeString("phrap contig editor", "gap initiation penalty", "twelve");
  ini.writeString("phrap contig editor", "gap extension penalty", "3");
  ini.writeString("phrap contig editor", "match score", "");
  ini.writeString("phrap contig editor", "mismatch penalty", "1.5");
  // Only "3" is a whole number and comes through as written. The 12 is the default and not a
  // reading of the word, and the empty match score gives 1.
  const AlignScores s = AlignScores::fromIni();
  EXPECT_EQ(s.gapOpen, 12);
  EXPECT_EQ(s.gapExtend, 3);
  EXPECT_EQ(s.match, 1);
  EXPECT_EQ(s.mismatch, 1);
}
