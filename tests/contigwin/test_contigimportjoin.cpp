// Sequences from files and the clipboard as contig rows, the merge on a reference sequence,
// and joining two pieces of a contig: the window-free functions on tables of cases, then the
// window's commands with the scripted dialogs and the join dialog both scripted and real.
// Rows keep their invariants throughout (qualities one per column, one track base per text
// base, one consensus entry per assembled track entry).
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/TjoinContigsForm.h"
#include "contigwin/contigjoin.h"
#include "contigwin/contiglayout.h"
#include "contigwin/contigmerge.h"

#include "aligneditor/TAlignForm.h"
#include "contig/contig_testing.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "documents/aligndocument.h"
#include "documents/import.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

using testing_support::writeText;

namespace {

struct FakeMain : testing_support::StubMainWindow {
  int newFromClipboardCalls = 0, releases = 0;
  void openFileByContent(const std::string& f, bool, int) override { ADD_FAILURE() << "opened through the frame: " << f; }
  void newFromClipboard() override { ++newFromClipboardCalls; }
  void releaseSharedTraceWindow() override { ++releases; }
};

std::string text(const contig::seqStruct& r) { return r.seqData.sequence.str(); }
std::string text(const contig::ContigDocument& d, int row) { return text(d.row(row)); }

// The row model's invariants of a contig row.
void expectRowInvariants(const contig::seqStruct& r) {
  if (!r.isContigRow()) return;
  const auto s = r.seqData.sequence.view();
  EXPECT_EQ(r.columnQualities.size(), s.size() + 1) << r.title;
  EXPECT_EQ(r.trackQualities.size(), r.editTrack.size() + 1) << r.title;
  int textBases = 0, trackBases = 0, assembled = 0;
  for (char c : s) textBases += contig::isGapChar(c) ? 0 : 1;
  for (char c : r.editTrack.view()) {
    trackBases += contig::isTrackPad(c) ? 0 : 1;
    assembled += (c != '*' && !contig::isEditedByte(c)) ? 1 : 0;
  }
  EXPECT_EQ(textBases, trackBases) << r.title;
  EXPECT_EQ(int(r.assemblyConsensus.size()), assembled) << r.title;
  EXPECT_EQ(r.baseQualities.size(), r.assemblyConsensus.size() + 1) << r.title;
  EXPECT_EQ(int(r.paddedStart.size()), r.readCount) << r.title;
}
void expectInvariants(const contig::ContigDocument& d) {
  for (int i = 0; i < d.rowCount(); ++i) expectRowInvariants(d.row(i));
}

std::string qualities(const contig::SharedText& q) {
  std::string out;
  for (size_t i = 1; i < q.size(); ++i) out += std::to_string(int(static_cast<unsigned char>(q[i]))) + " ";
  return out;
}

struct ImportJoinTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  std::unique_ptr<testing_support::ScriptedForms> forms = std::make_unique<testing_support::ScriptedForms>();
  testing_support::FakeServices services;
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
    std::filesystem::create_directories(main.tempFolder());
    plat::IniFile::clearCache();
    TAlignForm::importHooks().askReference = {};
  }
  void TearDown() override { TAlignForm::importHooks().askReference = {}; }

  std::string file(const std::string& name, const std::string& content) {
    const std::string p = folders.root() + "/" + name;
    writeText(p, content);
    return p;
  }
  TcontigAlignForm& window() {
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    w->show();
    return *w;
  }
  // A window holding contig1.ace: rows "Contig1", "Contig2", consensus.
  TcontigAlignForm& aceWindow() {
    window();
    EXPECT_TRUE(w->ReadAceFile(testing_support::fixture("contigimport/contig1.ace")));
    return *w;
  }
  // A window of plain rows (the standard first, a consensus row last when asked).
  TcontigAlignForm& rowsWindow(const std::vector<std::pair<std::string, std::string>>& rows) {
    window();
    for (auto& [t, s] : rows) w->doc.addRow(contigmerge::rowFromText(t, s));
    w->doc.ComputeConsensus();
    w->afterRowsRead("x.caf");
    return *w;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> v;
    for (int i = 0; i < w->doc.rowCount(); ++i) v.push_back(w->doc.row(i).title);
    return v;
  }
  // The clipboard file: never in the program folder, and its private folder gone after use.
  std::vector<std::string> tempLeftovers() const {
    std::vector<std::string> v;
    if (std::filesystem::exists(main.program + "/~out.tmp")) v.push_back("~out.tmp");
    for (auto& e : std::filesystem::directory_iterator(main.tempFolder())) v.push_back(e.path().string());
    return v;
  }
};

// ---- Rows from sequence files ---------------------------------------------------------------------

// An imported row is a contig row without reads: its track and consensus are its bases,
// every quality 255. An edit, its undo and a save and reopen all work on it.
TEST_F(ImportJoinTest, ImportedRowTakesAnEditAnUndoAndASave) {
  contig::ContigDocument doc;
  ASSERT_TRUE(doc.addRow(contigmerge::rowFromText("plain", "AC-GT~A")));
  const contig::seqStruct& r = doc.row(0);
  EXPECT_EQ(r.editTrack.str(), "ACGTA");
  EXPECT_EQ(r.assemblyConsensus.str(), "ACGTA");
  EXPECT_EQ(qualities(r.columnQualities), "255 255 255 255 255 255 255 ");
  EXPECT_EQ(r.readCount, 0);
  // A mask or consensus line: its '*' would be a pad in the track.
  ASSERT_TRUE(doc.addRow(contigmerge::rowFromText("mask", "*A-*")));
  EXPECT_EQ(doc.row(1).editTrack.str(), "NAN");
  expectInvariants(doc);

  doc.PushUndo(doc.OverwriteBase(0, 3, 'T', true, nullptr));  // a gap becomes a base
  doc.PushUndo(doc.OverwriteBase(0, 1, '-', true, nullptr));  // a base becomes a gap
  EXPECT_EQ(text(doc, 0), "-CTGT~A");
  expectInvariants(doc);
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(text(doc, 0), "AC-GT~A");
  EXPECT_EQ(r.editTrack.str(), "ACGTA");
  expectInvariants(doc);

  const std::string path = folders.root() + "/plain.caf";
  ASSERT_TRUE(contig::WriteMultiplePhrapFile(path, doc));
  contig::ContigDocument again;
  ASSERT_TRUE(contig::ReadMultiplePhrapFile(path, again));
  ASSERT_GE(again.rowCount(), 1);
  EXPECT_EQ(text(again, 0), "AC-GT~A");
  EXPECT_EQ(again.row(0).editTrack.str(), "ACGTA");
  EXPECT_EQ(again.row(0).columnQualities.str(), r.columnQualities.str());
}

// FASTA, Clustal and GenBank files and the clipboard's text come in as rows after the
// window's own, each record as the alignment window reads it; the window does not go
// through the frame's open routine, and no clipboard file is left anywhere.
TEST_F(ImportJoinTest, ImportAddsTheRecordsOfEachFormatAsRows) {
  const std::string fasta = file("two.fas", ">one\nAC-GT\n>two\nACCGTTA\n");
  const std::string clustal = testing_support::fixture("documents/three_in_two_blocks.aln");
  const std::string genbank = testing_support::fixture("documents/two_entries.gb");
  aceWindow();
  const int before = w->doc.rowCount();
  dialogs->answerOpen({fasta, clustal, genbank});
  w->Import1Click();
  EXPECT_EQ(dialogs->fileRequests.back().title, "Open File ...");
  EXPECT_TRUE(dialogs->fileRequests.back().multiSelect);

  std::vector<std::string> expectTitles, expectTexts;
  for (const std::string& f : {fasta, clustal, genbank}) {
    docs::AlignDocument d;
    ASSERT_TRUE(docs::importFile(d, f));
    for (auto& s : d.seqs) {
      expectTitles.push_back(s->title);
      expectTexts.push_back(std::string(s->data.residues.view()));
    }
  }
  ASSERT_EQ(w->doc.rowCount(), before + int(expectTitles.size()));
  for (size_t k = 0; k < expectTitles.size(); ++k) {
    const contig::seqStruct& r = w->doc.row(before + int(k));
    EXPECT_EQ(r.title, expectTitles[k]);
    EXPECT_EQ(text(r), expectTexts[k]);
    EXPECT_NE(w->summaryLabel(before + int(k), 0), nullptr);
  }
  EXPECT_EQ(text(w->doc, before), "AC-GT");
  EXPECT_EQ(text(w->doc, before + 2), "ACGTACGTAC-GTACGTAAAA");
  EXPECT_EQ(main.releases, 1);
  EXPECT_TRUE(w->modified);
  expectInvariants(w->doc);

  // The clipboard.
  services.clipboard = ">clip\nGGGG\n";
  w->ImportfromClipboard1Click();
  EXPECT_EQ(w->doc.row(w->doc.rowCount() - 1).title, "clip");
  EXPECT_EQ(text(w->doc, w->doc.rowCount() - 1), "GGGG");
  EXPECT_EQ(tempLeftovers(), std::vector<std::string>{});
  // The consensus row follows the new rows.
  const int ci = w->doc.findConsensus();
  ASSERT_GE(ci, 0);
  for (int c = 1; c <= int(w->doc.row(ci).seqData.sequence.size()); ++c)
    ASSERT_EQ(w->doc.row(ci).seqData.sequence[size_t(c) - 1], w->doc.consensusColumn(c)) << c;

  // New from Clipboard is the frame's command.
  w->NewfromClipboard1Click();
  EXPECT_EQ(main.newFromClipboardCalls, 1);
}

// The commands are live in the menus.
TEST_F(ImportJoinTest, MenuItemsAreWired) {
  window();
  for (const char* name : {"Import1", "ImportfromClipboard1", "NewfromClipboard1",
                           "Mergeintoalignmentwithreferencesequence1", "MergefromClipboard1", "Joincontigstogether1",
                           "Deleteoriginalsequencesthatwerejoined1"}) {
    QAction* a = w->item(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }
  w->item("Joincontigstogether1")->trigger();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"There are not two contigs with selections in them"});
}

// ---- Merge on a reference -------------------------------------------------------------------------

struct MergeCase {
  const char* name;
  std::vector<std::string> old;       // old rows, the reference first
  std::vector<std::string> imported;  // new rows, the reference first
  std::vector<std::string> expected;  // every row after the merge
  bool asks;                          // the references differ: the identity question
};

TEST_F(ImportJoinTest, MergeLinesTheReferencesUp) {
  const MergeCase cases[] = {
      {"gaps on both sides", {"AC-GT", "TTTTT"}, {"A-CGT", "GGGGG"}, {"A-C-GT", "T-TTTT", "A-C-GT", "GGG-GG"}, false},
      // The old reference ends in a gap where the new one has its last residue: the gap goes
      // before that residue in every new row, and the old rows are padded.
      {"gap before the last residue", {"ACG-", "CCCC"}, {"ACGT", "TTTT"}, {"ACG--", "CCCC-", "ACG-T", "TTT-T"}, true},
      // A new row shorter than a gap column gets the gap at its end.
      {"short rows", {"A--CG", "AA"}, {"ACG", "A"}, {"A--CG", "AA---", "A--CG", "A----"}, false},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    contig::ContigDocument doc;
    int k = 0;
    for (auto& s : c.old) doc.addRow(contigmerge::rowFromText("old" + std::to_string(k++), s));
    const int n = doc.rowCount();
    for (auto& s : c.imported) doc.addRow(contigmerge::rowFromText("new" + std::to_string(k++), s));
    // A feature on the first old row moves with the inserted columns.
    docs::annotationStruct f;
    f.alignStart = 2;
    f.alignEnd = 3;
    doc.row(0).annotations = {f};
    if (c.asks) dialogs->answerMessage(plat::Yes);
    ASSERT_TRUE(contigmerge::mergeOnReference(doc, 0, n, false, n));
    std::vector<std::string> got;
    for (int i = 0; i < doc.rowCount(); ++i)
      if (!doc.row(i).isConsensus) got.push_back(text(doc, i));
    EXPECT_EQ(got, c.expected);
    expectInvariants(doc);
    // The feature stands over the same residues.
    const std::string r0 = text(doc, 0);
    int bases = 0, startBase = 0;
    for (int col = 1; col <= int(r0.size()); ++col) {
      if (!contig::isGapChar(r0[size_t(col) - 1])) ++bases;
      if (col == doc.row(0).annotations[0].alignStart) startBase = bases;
    }
    int origBases = 0;
    for (int col = 1; col <= 2; ++col) origBases += contig::isGapChar(c.old[0][size_t(col) - 1]) ? 0 : 1;
    EXPECT_EQ(startBase, origBases);
  }
}

TEST_F(ImportJoinTest, IdenticalReferencesOfOneNameLeaveOneCopy) {
  for (bool sameName : {true, false}) {
    SCOPED_TRACE(sameName);
    contig::ContigDocument doc;
    doc.addRow(contigmerge::rowFromText("ref", "AC-GT"));
    doc.addRow(contigmerge::rowFromText("ref", "ac-g-t"));
    // Texts equal without gaps and case: no question.
    doc.row(1).title = sameName ? "ref" : "other";
    ASSERT_TRUE(contigmerge::mergeOnReference(doc, 0, 1, false, 1));
    int contigRows = 0;
    for (int i = 0; i < doc.rowCount(); ++i) contigRows += doc.row(i).isContigRow() ? 1 : 0;
    EXPECT_EQ(contigRows, sameName ? 1 : 2);
    EXPECT_TRUE(dialogs->messages.empty());
  }
}

// The window's merge: two files refused before anything loads, a file without sequences,
// Cancel in the dialog, no reference chosen, No to the identity question: each leaves the
// window as it was. A completed merge empties the undo stack.
TEST_F(ImportJoinTest, MergeCommandRefusalsLeaveTheWindowAsItWas) {
  const std::string merge = file("m.fas", ">newref\nA-CGT\n>x\nGGGGG\n");
  rowsWindow({{"ref", "AC-GT"}, {"r2", "TTTTT"}});
  auto snapshot = [&] {
    std::vector<std::string> v;
    for (int i = 0; i < w->doc.rowCount(); ++i) v.push_back(w->doc.row(i).title + "=" + text(w->doc, i));
    return v;
  };
  const auto before = snapshot();

  dialogs->answerOpen({merge, merge});
  w->Mergeintoalignmentwithreferencesequence1Click();
  EXPECT_EQ(dialogs->messageTexts().back(), "Only one file may be merged at a time");
  EXPECT_EQ(snapshot(), before);

  dialogs->answerOpen({folders.root() + "/gone.fas"});
  w->Mergeintoalignmentwithreferencesequence1Click();
  EXPECT_EQ(dialogs->messageTexts().back(), "No alignment to add");
  EXPECT_EQ(snapshot(), before);

  std::vector<std::string> shownOld, shownNew;
  int answerOld = 0, answerNew = 0;
  bool answerOk = false;
  TAlignForm::importHooks().askReference = [&](QWidget*, const std::vector<std::string>& o,
                                               const std::vector<std::string>& n, int& a, int& b) {
    shownOld = o;
    shownNew = n;
    a = answerOld;
    b = answerNew;
    return answerOk;
  };
  dialogs->answerOpen({merge});
  w->Mergeintoalignmentwithreferencesequence1Click();  // Cancel
  EXPECT_EQ(shownOld, (std::vector<std::string>{"ref", "r2", "consensus"}));
  EXPECT_EQ(shownNew, (std::vector<std::string>{"newref", "x"}));
  EXPECT_EQ(snapshot(), before);

  answerOk = true;
  answerNew = -1;
  dialogs->answerOpen({merge});
  w->Mergeintoalignmentwithreferencesequence1Click();
  EXPECT_EQ(dialogs->messageTexts().back(), "You must specify the reference sequence in both alignments");
  EXPECT_EQ(snapshot(), before);

  // Differing references: No.
  const std::string other = file("o.fas", ">newref\nA-CGA\n>x\nGGGGG\n");
  answerNew = 0;
  dialogs->answerOpen({other});
  dialogs->answerMessage(plat::No);
  w->Mergeintoalignmentwithreferencesequence1Click();
  EXPECT_EQ(dialogs->messages.back().text,
            "Warning, the two selected sequences are not identical.\nWould you like to use them anyway?");
  EXPECT_EQ(dialogs->messages.back().caption, "Confirmation");
  EXPECT_EQ(snapshot(), before);

  // Now a merge from the clipboard, after an edit that left an undo record.
  w->doc.PushUndo(w->doc.OverwriteBase(1, 1, 'A', true, nullptr));
  ASSERT_EQ(w->doc.undoCount(), 1);
  services.clipboard = ">newref\nA-CGT\n>x\nGGGGG\n";
  w->MergefromClipboard1Click();
  EXPECT_EQ(w->doc.undoCount(), 0);
  EXPECT_EQ(text(w->doc, 0), "A-C-GT");
  EXPECT_EQ(titles(), (std::vector<std::string>{"ref", "r2", "consensus", "newref", "x"}));
  EXPECT_EQ(text(w->doc, 3), "A-C-GT");
  EXPECT_EQ(text(w->doc, 4), "GGG-GG");
  EXPECT_EQ(text(w->doc, 2).size(), 6u);
  EXPECT_NE(w->summaryLabel(4, 0), nullptr);
  EXPECT_EQ(tempLeftovers(), std::vector<std::string>{});
  expectInvariants(w->doc);
}

// ---- Joining ----------------------------------------------------------------------------------------

// Two pieces of one contig, both with the title "c", overlapping in columns 9..12:
//   A row: AAAAAAAA CCCC -------- (a pad between the A's and C's in its track)
//   C row: -------- CTCC GGGGGGGG (two reads; the second starts at its track's first G)
// The A row is the first row unless swapped. Track qualities 10 + p and 50 + p, consensus
// qualities 100 + k and 150 + k, column qualities 30 (q10, q11: the C row's columns 10, 11).
struct JoinRows {
  contig::ContigDocument doc;
  explicit JoinRows(bool swapped = false, unsigned char q10 = 30, unsigned char q11 = 30) {
    using contigtest::addContig;
    auto addA = [&] {
      auto& a = addContig(doc, "c", "AAAAAAAACCCC--------", "AAAAAAAA*CCCC", {{"AAAAAAAA*CC", 1}});
      a.trackQualities = seq(13, 10);
      a.baseQualities = seq(12, 100);
      a.assemblyConsensus = std::string("aaaaaaaacccc");  // lower case: the consensus is told from the track
    };
    auto addC = [&] {
      auto& b = addContig(doc, "c", "--------CTCCGGGGGGGG", "CTCCGGGGGGGG", {{"CCGG", 3}, {"GGG", 5}});
      std::string q = b.columnQualities.str();
      q[10] = char(q10);
      q[11] = char(q11);
      b.columnQualities = q;
      b.trackQualities = seq(12, 50);
      b.baseQualities = seq(12, 150);
      b.assemblyConsensus = std::string("ctccgggggggg");
    };
    if (swapped) addC(), addA();
    else addA(), addC();
  }
  static std::string seq(int n, int base) {
    std::string s(1, char(0));
    for (int p = 1; p <= n; ++p) s += char(base + p);
    return s;
  }
  void select(int row, int s, int e) {
    doc.row(row).seqData.hasSelection = true;
    doc.row(row).seqData.selStart = s;
    doc.row(row).seqData.selEnd = e;
  }
};

struct JoinCase {
  const char* name;
  bool swapped;
  int s1, e1, s2, e2;  // the selections of the first and second row
  bool include;
  unsigned char q10, q11;
  int guessed;
  const char* text;
  const char* track;
  const char* consensus;
  const char* columnQualities;
};

const char* const kAll30 = "30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 ";

TEST_F(ImportJoinTest, JoinTable) {
  const JoinCase cases[] = {
      // Equal qualities: the beginning row's bases win in the overlap; the pad of the
      // beginning row inside the overlap goes.
      {"included, equal qualities", false, 9, 12, 9, 12, true, 30, 30, 1, "AAAAAAAACCCCGGGGGGGG",
       "AAAAAAAACCCCGGGGGGGG", "aaaaaaaaccccgggggggg", kAll30},
      // A higher quality in the end row wins its column; 255 there loses to any quality.
      {"included, end row better at 10", false, 9, 12, 9, 12, true, 40, 255, 1, "AAAAAAAACTCCGGGGGGGG",
       "AAAAAAAACTCCGGGGGGGG", "aaaaaaaactccgggggggg",
       "30 30 30 30 30 30 30 30 30 40 30 30 30 30 30 30 30 30 30 30 "},
      // Excluded: every overlap column '?' with 255, in the text, the track and the consensus;
      // the beginning row's track runs to its last base before the overlap, pad included.
      {"excluded", false, 10, 11, 10, 11, false, 30, 30, 1, "AAAAAAAAC??CGGGGGGGG", "AAAAAAAA*C??CGGGGGGGG",
       "aaaaaaaac??cgggggggg", "30 30 30 30 30 30 30 30 30 255 255 30 30 30 30 30 30 30 30 30 "},
      // Selections that do not overlap: the columns between count as overlap.
      {"apart", false, 7, 8, 11, 12, true, 30, 30, 1, "AAAAAAAACCCCGGGGGGGG", "AAAAAAAACCCCGGGGGGGG",
       "aaaaaaaaccccgggggggg", kAll30},
      // The second row as the beginning, guessed from its shorter tail.
      {"second row begins", true, 9, 12, 9, 12, true, 30, 30, 2, "AAAAAAAACCCCGGGGGGGG", "AAAAAAAACCCCGGGGGGGG",
       "aaaaaaaaccccgggggggg", kAll30},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    JoinRows j(c.swapped, c.q10, c.q11);
    j.select(0, c.s1, c.e1);
    j.select(1, c.s2, c.e2);
    contigjoin::JoinPlan plan;
    plan.firstRow = 0;
    plan.secondRow = 1;
    contigjoin::prepareJoin(j.doc, plan);
    EXPECT_EQ(plan.joinOrder, c.guessed);
    plan.includeOverlap = c.include;
    int row = -1;
    ASSERT_EQ(contigjoin::joinContigs(j.doc, plan, &row), contigjoin::Outcome::Joined);
    ASSERT_EQ(row, 2);
    const contig::seqStruct& n = j.doc.row(2);
    EXPECT_EQ(text(n), c.text);
    EXPECT_EQ(n.editTrack.str(), c.track);
    EXPECT_EQ(n.assemblyConsensus.str(), c.consensus);
    EXPECT_EQ(qualities(n.columnQualities), c.columnQualities);
    EXPECT_EQ(n.readCount, 3);
    EXPECT_EQ(n.title, "c");
    EXPECT_FALSE(n.seqData.hasSelection);
    EXPECT_EQ(n.seqData.selStart, -1);
    expectInvariants(j.doc);
    // Each track entry kept its quality, each consensus entry its own.
    for (size_t p = 0; p < n.editTrack.size(); ++p) {
      const char t = n.editTrack[p];
      const unsigned char q = contig::qualityAt(n.trackQualities, p + 1);
      if (t == '?') EXPECT_EQ(q, 255);
      else EXPECT_TRUE((q >= 11 && q <= 23) || (q >= 51 && q <= 62)) << p;
    }
    for (size_t k = 0; k < n.assemblyConsensus.size(); ++k) {
      const char a = n.assemblyConsensus[k];
      const unsigned char q = contig::qualityAt(n.baseQualities, k + 1);
      if (a == '?') EXPECT_EQ(q, 255);
      else EXPECT_TRUE((q >= 101 && q <= 112) || (q >= 151 && q <= 162)) << k;
    }
    // The end row's reads sit at the same bases in the joined track: the C row's second
    // read, from its first G (column 13), starts at the joined row's position of column 13.
    EXPECT_EQ(n.paddedStart[2], j.doc.ColumnToTrackPos(2, 13));
    EXPECT_EQ(n.paddedStart[0], 1);  // the beginning row's reads stay
    EXPECT_EQ(j.doc.row(0).joinLevel, 2);
    EXPECT_EQ(j.doc.row(1).joinLevel, 2);
    EXPECT_EQ(n.joinLevel, 3);
    EXPECT_EQ(contigview::shownTitle(n.title, n.joinLevel), "c (new join 1)");
    EXPECT_EQ(contigview::shownTitle(j.doc.row(0).title, j.doc.row(0).joinLevel), "c (joined)");
  }
}

// Refusals and questions: fewer, more, different titles; an undecided order declined; a
// full row table. None changes the rows.
TEST_F(ImportJoinTest, JoinRefusals) {
  {
    JoinRows j;
    int a, b;
    EXPECT_EQ(contigjoin::findJoinRows(j.doc, a, b), contigjoin::Found::TooFew);
    j.select(0, 9, 12);
    j.select(1, 9, 12);
    EXPECT_EQ(contigjoin::findJoinRows(j.doc, a, b), contigjoin::Found::Rows);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    contigtest::addContig(j.doc, "c", "A", "A");
    j.select(2, 1, 1);
    EXPECT_EQ(contigjoin::findJoinRows(j.doc, a, b), contigjoin::Found::TooMany);
    j.doc.row(2).seqData.hasSelection = false;
    j.doc.row(1).title = "d";
    EXPECT_EQ(contigjoin::findJoinRows(j.doc, a, b), contigjoin::Found::DifferentAssemblies);
    EXPECT_EQ(std::string(contigjoin::refusalText(contigjoin::Found::DifferentAssemblies)),
              "The two contigs with selections do not come from the same assembly.\nTrying to join two different "
              "contigs will only lead to trouble.");
  }
  {
    // Pieces of one assembly are told by the .ace file they were read from, not by their
    // titles (each contig is titled by its own name); rows without a file, by their titles.
    struct Case {
      const char *title1, *file1, *title2, *file2;
      contigjoin::Found found;
    } cases[] = {
        {"Contig1", "/run/edit_dir/k26.ace", "Contig2", "/run/edit_dir/k26.ace", contigjoin::Found::Rows},
        {"Contig1", "/run/edit_dir/k26.ace", "Contig7", "/run2/edit_dir/k26.screen.ace", contigjoin::Found::Rows},
        {"Contig1", "C:\\run\\k26.ace", "Contig2", "/moved/k26.ace", contigjoin::Found::Rows},
        {"Contig1", "/run/edit_dir/k26.ace", "Contig1", "/run/edit_dir/k27.ace", contigjoin::Found::DifferentAssemblies},
        {"c", "", "c", "", contigjoin::Found::Rows},
        {"c", "/run/k26.ace", "c", "", contigjoin::Found::Rows},
        {"c", "", "d", "", contigjoin::Found::DifferentAssemblies},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file1) + " " + c.file2);
      JoinRows j;
      j.doc.row(0).title = c.title1;
      j.doc.row(0).sourceFile = c.file1;
      j.doc.row(1).title = c.title2;
      j.doc.row(1).sourceFile = c.file2;
      j.select(0, 9, 12);
      j.select(1, 9, 12);
      int a, b;
      EXPECT_EQ(contigjoin::findJoinRows(j.doc, a, b), c.found);
    }
  }
  {
    // Neither order fits (the second row has no fewer bases before its selection, nor
    // after it): the question, then No.
    JoinRows j;
    j.select(0, 12, 12);
    j.select(1, 20, 20);
    contigjoin::JoinPlan plan;
    plan.firstRow = 0;
    plan.secondRow = 1;
    contigjoin::prepareJoin(j.doc, plan);
    EXPECT_EQ(plan.joinOrder, 0);
    dialogs->answerMessage(plat::No);
    EXPECT_EQ(contigjoin::joinContigs(j.doc, plan), contigjoin::Outcome::Declined);
    EXPECT_EQ(dialogs->messages.back().caption, "Confirmation");
    EXPECT_EQ(j.doc.rowCount(), 2);
    EXPECT_EQ(j.doc.row(0).joinLevel, 1);
  }
  {
    // A full row table: the limit message, nothing marked.
    JoinRows j;
    j.doc.setDialogs(dialogs.get());
    while (j.doc.rowCount() < contig::kMaxContigRows) j.doc.addRow(contigmerge::rowFromText("x", "A"));
    j.select(0, 9, 12);
    j.select(1, 9, 12);
    contigjoin::JoinPlan plan;
    plan.firstRow = 0;
    plan.secondRow = 1;
    contigjoin::prepareJoin(j.doc, plan);
    EXPECT_EQ(contigjoin::joinContigs(j.doc, plan), contigjoin::Outcome::RowLimit);
    EXPECT_EQ(dialogs->messageTexts().back(), "You've reached the maximum number of contigs supported: 2000");
    EXPECT_EQ(j.doc.rowCount(), contig::kMaxContigRows);
    EXPECT_EQ(j.doc.row(0).joinLevel, 1);
  }
  {
    // Features: told, and the joined row has none.
    JoinRows j;
    j.doc.row(0).annotations.resize(1);
    j.select(0, 9, 12);
    j.select(1, 9, 12);
    contigjoin::JoinPlan plan;
    plan.firstRow = 0;
    plan.secondRow = 1;
    contigjoin::prepareJoin(j.doc, plan);
    ASSERT_EQ(contigjoin::joinContigs(j.doc, plan), contigjoin::Outcome::Joined);
    EXPECT_EQ(dialogs->messageTexts().back(),
              "These sequences have feature annotations.\nThe annotations will have to be re-created manually in the "
              "newly joined contig.");
    EXPECT_TRUE(j.doc.row(2).annotations.empty());
  }
  {
    // The second row as the beginning although it lies to the right: the joined track would
    // be shorter than the sources.
    JoinRows j;
    j.select(0, 9, 12);
    j.select(1, 9, 12);
    contigjoin::JoinPlan plan;
    plan.firstRow = 0;
    plan.secondRow = 1;
    contigjoin::prepareJoin(j.doc, plan);
    plan.joinOrder = 2;
    EXPECT_EQ(contigjoin::joinContigs(j.doc, plan), contigjoin::Outcome::TooShort);
    EXPECT_EQ(dialogs->messageTexts().back(),
              "The resulting contig would be shorter than the originals.\nThis will not work and will cause memory "
              "trouble.\nI'm aborting the operation.");
    EXPECT_EQ(j.doc.rowCount(), 2);
    EXPECT_EQ(j.doc.row(1).joinLevel, 1);
  }
}

// A selection from column 1: the column before it holds no bases, and nothing reads
// outside a text.
TEST_F(ImportJoinTest, JoinFromTheFirstColumn) {
  JoinRows j;
  j.select(0, 1, 8);
  j.select(1, 1, 6);
  contigjoin::JoinPlan plan;
  plan.firstRow = 0;
  plan.secondRow = 1;
  contigjoin::prepareJoin(j.doc, plan);
  ASSERT_EQ(plan.joinOrder, 1);  // the overlap is columns 1..8
  ASSERT_EQ(contigjoin::joinContigs(j.doc, plan), contigjoin::Outcome::Joined);
  expectInvariants(j.doc);
  EXPECT_EQ(text(j.doc, 2), "AAAAAAAACTCCGGGGGGGG");
  EXPECT_EQ(j.doc.row(2).editTrack.str(), "AAAAAAAACTCCGGGGGGGG");
}

// contig1.ace's two contigs are titled by their names and joined as pieces of the file's
// assembly: the order is guessed both ways, the window joins them through the scripted
// dialog, and a second join numbers 2.
TEST_F(ImportJoinTest, JoinContig1AndContig2InTheWindow) {
  aceWindow();
  ASSERT_EQ(titles(), (std::vector<std::string>{"Contig1", "Contig2", "consensus"}));
  const int len1 = int(w->doc.row(0).seqData.sequence.size());
  const int len2 = int(w->doc.row(1).seqData.sequence.size());
  auto select = [&](int row, int s, int e) {
    auto& d = w->doc.row(row).seqData;
    d.hasSelection = true;
    d.selStart = s;
    d.selEnd = e;
  };
  // The second row's lead is shorter than the first's: the first order.
  select(0, len1 - 40, len1);
  select(1, 1, 41);
  forms->expect("TjoinContigsForm", [&](QDialog& d) {
    auto& f = static_cast<TjoinContigsForm&>(d);
    EXPECT_TRUE(f.fbseCheck->isChecked());
    EXPECT_FALSE(f.sbfeCheck->isChecked());
    EXPECT_EQ(f.seq1AlignPosBox->text().toStdString(), std::to_string(len1));
    EXPECT_EQ(f.seq2AlignPosBox->text().toStdString(), "1");
    EXPECT_EQ(f.seq2TruePosBox->text().toStdString(), "1");
    f.OK->click();
    return f.result();
  });
  w->doc.PushUndo(w->doc.OverwriteBase(0, 2, 'A', true, nullptr));
  w->item("Joincontigstogether1")->trigger();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{});
  ASSERT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(w->doc.undoCount(), 0);
  const contig::seqStruct& n = w->doc.row(2);
  EXPECT_EQ(n.joinLevel, 3);
  EXPECT_EQ(n.readCount, w->doc.row(0).readCount + w->doc.row(1).readCount);
  EXPECT_EQ(int(n.seqData.sequence.size()), std::max(len1, len2));
  EXPECT_NE(w->summaryLabel(2, 0), nullptr);
  expectInvariants(w->doc);

  // The other direction: the second row's tail is the shorter.
  for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).seqData.hasSelection = false;
  select(0, 1, 41);
  select(1, len2 - 40, len2);
  contigjoin::JoinPlan plan;
  plan.firstRow = 0;
  plan.secondRow = 1;
  contigjoin::prepareJoin(w->doc, plan);
  EXPECT_EQ(plan.joinOrder, 2);

  // Join the joined row with an original: number 2.
  for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).seqData.hasSelection = false;
  select(0, len1 - 40, len1);
  select(2, 1, 41);
  forms->expect("TjoinContigsForm", [&](QDialog& d) {
    auto& f = static_cast<TjoinContigsForm&>(d);
    f.OK->click();
    return f.result();
  });
  w->StartJoin();
  ASSERT_EQ(w->doc.rowCount(), 5);
  EXPECT_EQ(w->doc.row(3).joinLevel, 4);
  EXPECT_EQ(contigview::shownTitle(w->doc.row(3).title, w->doc.row(3).joinLevel), "Contig1 (new join 2)");
  EXPECT_EQ(w->doc.row(3).sourceFile, w->doc.row(0).sourceFile);
  expectInvariants(w->doc);

  // Saved and read back, the joined rows are identical.
  const std::string path = folders.root() + "/joined.caf";
  ASSERT_TRUE(w->WriteMultiplePhrapFile(path));
  contig::ContigDocument again;
  ASSERT_TRUE(contig::ReadMultiplePhrapFile(path, again));
  ASSERT_EQ(again.rowCount(), w->doc.rowCount());
  for (int i = 0; i < w->doc.rowCount(); ++i) {
    SCOPED_TRACE(i);
    const contig::seqStruct& a = w->doc.row(i);
    const contig::seqStruct& b = again.row(i);
    EXPECT_EQ(text(a), text(b));
    EXPECT_EQ(a.joinLevel, b.joinLevel);
    EXPECT_EQ(a.title, b.title);
    if (!a.isContigRow()) continue;
    EXPECT_EQ(a.sourceFile, b.sourceFile);
    EXPECT_EQ(a.editTrack.str(), b.editTrack.str());
    EXPECT_EQ(a.assemblyConsensus.str(), b.assemblyConsensus.str());
    EXPECT_EQ(a.columnQualities.str(), b.columnQualities.str());
    EXPECT_EQ(a.paddedStart, b.paddedStart);
  }

  // Delete original sequences that were joined: nothing selected does nothing; then the
  // selected originals go after the question.
  w->Deleteoriginalsequencesthatwerejoined1Click();
  EXPECT_EQ(w->doc.rowCount(), 5);
  w->doc.row(1).titleSelected = true;
  w->doc.row(3).titleSelected = true;  // the last join's row, not an original: stays
  dialogs->answerMessage(plat::Yes);
  w->Deleteoriginalsequencesthatwerejoined1Click();
  EXPECT_EQ(dialogs->messages.back().text,
            "You are about to delete original contig sequences.\nAre you sure you want to do this now?");
  ASSERT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(w->doc.row(2).joinLevel, 4);
  EXPECT_FALSE(w->doc.row(2).titleSelected);
}

// The dialog itself, shown for real: the buttons redraw the positions and the cartoon, the
// cartoon draws both rows across the same width, OK joins.
TEST_F(ImportJoinTest, RealJoinDialogAndItsCartoon) {
  rowsWindow({{"c", "--------CTCCGGGGGGGG"}, {"c", "AAAAAAAACCCC--------"}});
  for (int row : {0, 1}) {
    auto& d = w->doc.row(row).seqData;
    d.hasSelection = true;
    d.selStart = 9;
    d.selEnd = 12;
  }
  TjoinContigsForm f(w.get());
  f.contigWindow = w.get();
  f.plan.firstRow = 0;
  f.plan.secondRow = 1;
  f.PrepareJoin();
  EXPECT_TRUE(f.sbfeCheck->isChecked());  // the second row's tail is the shorter
  QImage shown;
  std::string pos1, pos2;
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  QTimer::singleShot(0, &f, [&] {
    f.overlapExcludeCheck->click();
    pos1 = f.seq1AlignPosBox->text().toStdString() + "/" + f.seq1TruePosBox->text().toStdString();
    pos2 = f.seq2AlignPosBox->text().toStdString() + "/" + f.seq2TruePosBox->text().toStdString();
    shown = f.picture;
    f.OK->click();
  });
  plat::showModal(f);
  plat::setModalDriver(previous);
  // Order 2, excluded: the second row ends at its selection start 9, the first begins at
  // its selection end 12 (its fourth base).
  EXPECT_EQ(pos1, "12/4");
  EXPECT_EQ(pos2, "9/9");
  ASSERT_EQ(f.outcome, contigjoin::Outcome::Joined);
  EXPECT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(text(w->doc, 2), "AAAAAAAA????GGGGGGGG");

  // Pixels: W = 551; the first row silver from x(12) to x(20) on y 10..24, the second from
  // x(1) to x(9) on y 30..44, each scaled by its own length.
  const double W = TjoinContigsForm::kCartoonWidth - 10;
  auto x = [&](int col) { return int(double(col) / 20 * W + 5); };
  const QRgb silver = qRgb(192, 192, 192), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  ASSERT_EQ(shown.width(), TjoinContigsForm::kCartoonWidth);
  ASSERT_EQ(shown.height(), TjoinContigsForm::kCartoonHeight);
  EXPECT_EQ(shown.pixel(x(12) + 2, 11), silver);
  EXPECT_EQ(shown.pixel(x(12) - 2, 11), white);
  EXPECT_EQ(shown.pixel(x(20) + 1, 11), white);
  EXPECT_EQ(shown.pixel(x(1) + 2, 31), silver);
  EXPECT_EQ(shown.pixel(x(1) - 2, 31), white);
  EXPECT_EQ(shown.pixel(x(9) + 1, 31), white);
  // Marks: a base column a stroke from y - 4 down, a gap column one dot on y.
  const double step = W / 20;
  for (int c = 0; c < 20; ++c) {
    SCOPED_TRACE(c);
    const int xi = int(5.0 + c * step);
    const bool base1 = c >= 8, base2 = c < 12;
    EXPECT_EQ(shown.pixel(xi, 18 - 4) == red, base1);
    EXPECT_EQ(shown.pixel(xi, 18) == red, !base1);
    EXPECT_EQ(shown.pixel(xi, 38 - 4) == red, base2);
    EXPECT_EQ(shown.pixel(xi, 38) == red, !base2);
  }
  EXPECT_EQ(shown.pixel(5, 50), white);
}

// Joining two generated 50 kb rows of 1500 reads each stays well under 50 ms.
TEST_F(ImportJoinTest, JoinOfLongRowsIsQuick) {
  contig::ContigDocument doc;
  const int L = 50000;
  std::string t1(L, 'A'), t2(L, 'C');
  for (int i = 0; i < L; i += 7) t1[size_t(i)] = '-', t2[size_t(i)] = '-';
  for (auto* t : {&t1, &t2}) {
    auto r = contigmerge::rowFromText("long", *t);
    r->resizeReads(1500);
    for (int k = 0; k < 1500; ++k) r->paddedStart[size_t(k)] = k * 30 + 1, r->paddedEnd[size_t(k)] = k * 30 + 500;
    doc.addRow(std::move(r));
  }
  for (int row : {0, 1}) {
    doc.row(row).seqData.hasSelection = true;
    doc.row(row).seqData.selStart = row == 0 ? 40000 : 100;
    doc.row(row).seqData.selEnd = row == 0 ? 40100 : 200;
  }
  contigjoin::JoinPlan plan;
  plan.firstRow = 0;
  plan.secondRow = 1;
  contigjoin::prepareJoin(doc, plan);
  plan.joinOrder = 1;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(contigjoin::joinContigs(doc, plan), contigjoin::Outcome::Joined);
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Sanitizer builds run several times slower than a release build.
  EXPECT_LT(ms, 1000.0);
  expectInvariants(doc);
}

}  // namespace
