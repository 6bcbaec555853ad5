// The contig window's analyses. Each table runs the alignment window's core with its own
// settings (the twin) and the contig adapter on the same texts; where the two differ, the
// case names the contig rule that makes the difference. Then a real contig window offscreen:
// toggles, undo, Find next ORF, the consensus row, the reports and the save path.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contiganalysis.h"

#include "aligneditor/model/seqclipboard.h"
#include "analysis/composition.h"
#include "analysis/identitymatrix.h"
#include "analysis/pairwise.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <memory>

using testing_support::readText;
using testing_support::writeText;

namespace {

// The shipped table: every codon counted alike, so the first listed codon is the preferred one.
const analysis::CodonTable& shippedTable() {
  // The lambda runs on the first call and its result is kept in a function-local static, so the
  // file is read and parsed once per test program and callers share one const table.
  static const analysis::CodonTable t = [] {
    std::ifstream in(std::string(VELMORA_SOURCE_DATA) + "/tables/codon.tab", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return analysis::parseCodonTable(text);
  }();
  return t;
}

// One row per text; kind 1 nucleotide, 0 protein (saved: the nucleotides of a toggled row).
struct Rows {
  // The row's name is its index before the append, so the first row is "r0"; the report tests
  // below rely on these names. The title is selected because the analyses pass over rows whose
  // title is not, as the composition and ORF tests show.
  contig::ContigDocument doc;
  void add(const std::string& text, int kind = 1, const std::string& saved = {}) {
    doc.addSequence("r" + std::to_string(doc.rowCount()), docs::SharedText(text), kind == 1 ? "DNA" : "Protein", kind);
    contig::seqStruct& r = doc.row(doc.rowCount() - 1);
    r.seqData.savedNucleotides = saved;
    r.titleSelected = true;
  }
  std::string text(int i) const { return doc.row(i).seqData.sequence.str(); }
};

// The alignment window's engine on the same texts, with its own settings.
std::string alignmentTwin(const std::string& text, int kind, const std::string& saved, bool toggle) {
  // The input is built by position and mirrors what contigRun passes through a document: the text,
  // the saved nucleotides and the kind.
  analysis::TranslationInput in{text, saved, kind, true, false, 0, 0, false};
  analysis::TranslationArgs a;
  a.toggle = toggle;
  std::vector<analysis::TranslationChange> c = analysis::runTranslation(shippedTable(), {in}, a);
  // A row the engine leaves alone may come back as no change at all or as one with textChanged
  // unset. Both mean the input text, so a "stays" case compares like the others.
  return c.empty() || !c[0].textChanged ? text : c[0].residues.str();
}

// Translation on the contig side takes two steps: translateRows works out the changes, and
// applyTranslation writes them into the document. The text is read from the row afterwards, so
// both steps are under test.
std::string contigRun(const std::string& text, int kind, const std::string& saved, bool toggle) {
  Rows rows;
  rows.add(text, kind, saved);
  auto changes = contiganalysis::translateRows(shippedTable(), rows.doc, true, 1, toggle, false);
  std::vector<int> changed;
  contiganalysis::applyTranslation(rows.doc, changes, toggle, changed);
  return rows.text(0);
}

}  // namespace

TEST(ContigTranslation, SameTextsAsTheAlignmentWindowExceptWhereTheContigPartSaysOtherwise) {
  // The expected codon is looked up from the table (amino letter to index, index to preferred
  // codon, codon to its text) and not typed in, so the reverse-translation cases hold for whatever
  // codon the table lists first.
  const std::string met = shippedTable().codonText[size_t(shippedTable().preferredCodon[size_t(
      shippedTable().aminoIndex['M'])])];
  const std::string lys = shippedTable().codonText[size_t(shippedTable().preferredCodon[size_t(
      shippedTable().aminoIndex['K'])])];
  // Each case carries two expected texts, one per engine. They are equal except for '~' in a
  // toggled-back protein: "M~K" with "ATGAAA" saved gives "ATG~~~AAA" here and "ATG---AAA" in the
  // alignment window. For "M-K" both spend ATG on M, write three gaps without using up a saved
  // base, then spend AAA on K.
  struct Case {
    const char* why;
    std::string text, saved;
    int kind;
    bool toggle;
    std::string contig, alignment;
  } cases[] = {
      {"the trailing base is not translated", "ATGAAAT", "", 1, false, "MK", "MK"},
      {"toggling keeps the nucleotides", "ATGAAAT", "", 1, true, "MK", "MK"},
      {"toggling back restores all seven", "MK", "ATGAAAT", 0, true, "ATGAAAT", "ATGAAAT"},
      {"all-gap codons give their gap", "---~~~", "", 1, false, "-~", "-~"},
      {"'.' is not a gap here: A.G is an invalid codon", "A-GANGA.G", "", 1, false, "XXX", "XXX"},
      {"a gap typed in the protein view comes back as a triplet", "M-K", "ATGAAA", 0, true, "ATG---AAA", "ATG---AAA"},
      {"a gap deleted in the protein view goes", "MK", "ATG---AAA", 0, true, "ATGAAA", "ATGAAA"},
      {"a protein row never translated stays", "MK", "", 0, true, "MK", "MK"},
      {"lower-case amino acids reverse-translate", "mk", "", 0, false, met + lys, met + lys},
      {"the contig window restores '~' as \"~~~\"", "M~K", "ATGAAA", 0, true, "ATG~~~AAA", "ATG---AAA"},
      {"permanent reverse translation of M-K~X", "M-K~X", "", 0, false, met + "---" + lys + "~~~NNN",
       met + "---" + lys + "~~~NNN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(contigRun(c.text, c.kind, c.saved, c.toggle), c.contig);
    EXPECT_EQ(alignmentTwin(c.text, c.kind, c.saved, c.toggle), c.alignment);
  }
}

TEST(ContigTranslation, AnAminoAcidWithoutACountedCodonBecomesNNN) {
  // It used to write an empty codon, shortening the row and shifting its frame.
  analysis::CodonTable t = shippedTable();
  // The change is made to a copy; shippedTable() hands out a shared object that the other tests go
  // on using. A count of zero for W leaves it with no codon to prefer.
  t.preferredCount[size_t(t.aminoIndex['W'])] = 0;
  Rows rows;
  rows.add("MWK", 0);
  auto changes = contiganalysis::translateRows(t, rows.doc, true, 1, false, false);
  std::vector<int> changed;
  contiganalysis::applyTranslation(rows.doc, changes, false, changed);
  // Three amino acids must give 3 x 3 = 9 letters. The W's codon is at offsets 3 to 5, so NNN
  // there keeps K's codon in frame at offset 6.
  EXPECT_EQ(rows.text(0).size(), 9u);
  EXPECT_EQ(rows.text(0).substr(3, 3), "NNN");
}

TEST(ContigTranslation, TypedBasesTranslateAsTheirLettersAndComeBackAsTyped) {
  Rows rows;
  std::string text = "ATGAAA";
  // Offset 4 is the middle base of the AAA codon. The stored form of a typed base is a different
  // character from the plain letter, so the translation has to map it back to A before it can read
  // the codon as K.
  text[4] = contig::storedForm('A');  // typed by the user
  rows.add(text);
  auto changes = contiganalysis::translateRows(shippedTable(), rows.doc, true, 1, true, false);
  std::vector<int> changed;
  contiganalysis::applyTranslation(rows.doc, changes, true, changed);
  EXPECT_EQ(rows.text(0), "MK");
  changes = contiganalysis::translateRows(shippedTable(), rows.doc, true, 1, true, false);
  contiganalysis::applyTranslation(rows.doc, changes, true, changed);
  // The comparison is with the text holding the stored form, not with "ATGAAA": the toggle must
  // save the row's characters as they were, or the mark of a typed base would be lost on the way
  // back.
  EXPECT_EQ(rows.text(0), text);
}

// Quality arrays have one entry more than the row has columns: entry 0 is a filler and column k's
// quality is at index k. Nine bases therefore need ten entries, and three amino acids need four.
TEST(ContigTranslation, QualitiesFollowTheBasesThroughAToggleAndUndoPutsEverythingBack) {
  Rows rows;
  rows.add("ATGAAACCC");
  contig::seqStruct& r = rows.doc.row(0);
  r.columnQualities = docs::SharedText(std::string{0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
  // Toggle: an amino acid shows the lowest quality of its codon.
  auto changes = contiganalysis::translateRows(shippedTable(), rows.doc, true, 1, true, false);
  std::vector<int> changed;
  // applyTranslation returns the undo step for what it replaced, and the caller has to push it.
  // Without PushUndo the rows would change with no way back.
  rows.doc.PushUndo(contiganalysis::applyTranslation(rows.doc, changes, true, changed));
  EXPECT_EQ(rows.text(0), "MKP");
  // The codon qualities are 10,20,30, then 40,50,60, then 70,80,90. Their lowest values are 10, 40
  // and 70, after the filler at index 0.
  EXPECT_EQ(r.columnQualities.str(), (std::string{0, 10, 40, 70}));
  EXPECT_EQ(r.seqType, 0);
  EXPECT_EQ(r.typeName, "Protein");
  // A gap typed in the protein view; back to nucleotides: each base has its own quality.
  r.seqData.sequence = docs::SharedText("M-KP");
  // The gap is put in by hand in both the text and the qualities, since the two must stay the same
  // length apart from the filler. No undo step is pushed for it, which is why the first Undo below
  // stops at "M-KP" and not at "MKP".
  r.columnQualities = docs::SharedText(std::string{0, 10, char(contig::kNoQuality), 40, 70});
  changes = contiganalysis::translateRows(shippedTable(), rows.doc, true, 1, true, false);
  rows.doc.PushUndo(contiganalysis::applyTranslation(rows.doc, changes, true, changed));
  EXPECT_EQ(rows.text(0), "ATG---AAACCC");
  const char n = char(contig::kNoQuality);
  // Twelve columns give thirteen entries. The three gap columns made from the one typed gap have
  // no quality, and the bases after them get back 40 to 90, not the codon minimum that the protein
  // view showed.
  EXPECT_EQ(r.columnQualities.str(), (std::string{0, 10, 20, 30, n, n, n, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(r.seqType, 1);
  EXPECT_EQ(r.typeName, "DNA");
  // Undo: the protein view with its nucleotides kept, then the row as it was.
  rows.doc.Undo();
  EXPECT_EQ(rows.text(0), "M-KP");
  EXPECT_EQ(r.seqType, 0);
  EXPECT_EQ(r.seqData.savedNucleotides, "ATGAAACCC");
  rows.doc.Undo();
  EXPECT_EQ(rows.text(0), "ATGAAACCC");
  EXPECT_EQ(r.columnQualities.str(), (std::string{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(r.seqType, 1);
  EXPECT_EQ(r.typeName, "DNA");
  // Saved nucleotides are what marks a row as toggled, so after the last undo they must be gone;
  // left behind, they would make a plain DNA row look like a protein view.
  EXPECT_TRUE(r.seqData.savedNucleotides.empty());
}

// Frames 1 and 3 are run in report mode, where the third argument of translateRows is false. The
// protein row still gets an entry in the changes, so the two results stay in step with the two
// rows.
TEST(ContigTranslation, ReportsMatchTheAlignmentWindowsAndAProteinRowGivesOnlyItsTitle) {
  Rows rows;
  rows.add("ATGGCCAAAT");
  rows.add("MK", 0);
  analysis::ReportOptions o;
  for (int frame : {1, 3}) {
    SCOPED_TRACE(frame);
    auto changes = contiganalysis::translateRows(shippedTable(), rows.doc, false, frame, false, false);
    ASSERT_EQ(changes.size(), 2u);
    analysis::TranslationInput in{"ATGGCCAAAT", "", 1, true, false, 0, 0, false};
    analysis::TranslationArgs a;
    // The twin has to be in report mode as well, so that its result carries what translationReport
    // prints and not a replacement text.
    a.modify = false;
    a.frame = frame;
    auto twin = analysis::runTranslation(shippedTable(), {in}, a);
    const std::string report = contiganalysis::translationReport(shippedTable(), rows.doc, changes, o);
    const std::string first = analysis::translationReport(shippedTable(), "r0", "ATGGCCAAAT", twin[0], o);
    // The alignment window's report covers one row, so it is compared with the start of the contig
    // report. What follows it must be the second row's title and two empty lines: ">r1" and three
    // newlines make the six characters taken.
    EXPECT_EQ(report.substr(0, first.size()), first);
    EXPECT_EQ(report.substr(first.size(), 6), ">r1\n\n\n");
  }
  EXPECT_EQ(rows.text(0), "ATGGCCAAAT");  // a report changes no row
}

TEST(ContigComposition, SameBlocksAsTheAlignmentWindowAndAnEmptyRowPrintsZero) {
  Rows rows;
  rows.add("AC-GT");
  rows.add("acgu");
  // The molecule is chosen by the type name. The row's kind is 1 like that of the DNA rows, yet
  // its block must report A+U instead of A+T.
  rows.doc.row(1).typeName = "RNA";
  rows.add("---");
  rows.add("ACGTN");
  rows.doc.row(3).titleSelected = false;
  const std::string report = contiganalysis::compositionReport(rows.doc, ',');
  std::string twin;
  // The twin holds the blocks of rows 0 to 2 in document order. Row 3 is left out because its
  // title is not selected, so equality also proves that the report skips it.
  for (auto [text, rna] : {std::pair{"AC-GT", false}, std::pair{"acgu", true}, std::pair{"---", false}}) {
    std::string title = "r" + std::to_string(rna ? 1 : std::string(text) == "---" ? 2 : 0);
    for (const std::string& l : comp::nucleotideBlock(title, comp::nucleotideComposition(text, rna), ','))
      twin += l + "\n";
  }
  EXPECT_EQ(report, twin);
  // The comma comes from the decimal separator passed to the report. In "AC-GT" the gap is not a
  // residue, so C and G are 2 of 4, which prints as 50,00%.
  EXPECT_NE(report.find("Molecular Weight = 1250 Daltons, single stranded\n"
                        "Molecular Weight = 2500 Daltons, double stranded\n"
                        "G+C content = 50,00%\n"),
            std::string::npos);
  EXPECT_NE(report.find("A+U content = 50,00%"), std::string::npos);
  // A row with no residues: 0.00, never a division by zero.
  EXPECT_NE(report.find("DNA molecule: r2\nLength = 0 base pairs\nMolecular Weight = 18 Daltons, single stranded\n"
                        "Molecular Weight = 36 Daltons, double stranded\nG+C content = 0,00%\n"),
            std::string::npos);
  EXPECT_EQ(report.find("r3"), std::string::npos);
}

// The basic ORF is ATG and 49 GCC codons, 150 bases or exactly the 50 residues asked for, followed
// by TAA at 151 to 153. Positions are counted from 1 and include gaps. The engines part in two
// cases: with the stop as the last codon the contig search ends at 150 and the other at 153; with
// no stop the contig search still finds 1 to 150 and the other finds nothing.
TEST(ContigOrf, WalksTheSameOrfsAsTheAlignmentWindowExceptAtTheRowsEnd) {
  std::string orf = "ATG";
  for (int i = 0; i < 49; ++i) orf += "GCC";
  const std::string open = orf;  // no stop: runs to the row's end
  orf += "TAA";
  // The gap goes in after 30 bases, on a codon border. The last residue moves from column 150 to
  // 153 while the ORF still counts 50 residues.
  std::string gapped = orf.substr(0, 30) + "---" + orf.substr(30);
  std::string rnaLower = orf;
  // T has to be tested before the lowering, so that it becomes 'u'; the other letters are just
  // made lower case.
  for (char& c : rnaLower) c = c == 'T' ? 'u' : char(std::tolower(c));
  const orfsearch::Settings s = orfsearch::settingsFrom("ATG", "UGA;UAA;UAG", 50);
  struct Range {
    int row, first, last;  // row -1: not found
  };
  struct Case {
    const char* why;
    std::vector<std::string> texts;
    std::vector<bool> selected;
    int selRow, selStart;  // a residue selection, -1 none
    Range contig, alignment;
  } cases[] = {
      {"a stop in the row's last codon ends the ORF before it", {orf}, {true}, -1, 0, {0, 1, 150}, {0, 1, 153}},
      {"a stop before the row's end", {orf + "CCC"}, {true}, -1, 0, {0, 1, 150}, {0, 1, 150}},
      {"49 residues are too few", {"ATG" + orf.substr(6) + "C"}, {true}, -1, 0, {-1, 0, 0}, {-1, 0, 0}},
      {"gaps widen the range, not the length", {gapped + "CCC"}, {true}, -1, 0, {0, 1, 153}, {0, 1, 153}},
      {"lower-case RNA reads as DNA", {rnaLower + "ccc"}, {true}, -1, 0, {0, 1, 150}, {0, 1, 150}},
      {"an ORF that runs to the row's end counts its last codon", {open}, {true}, -1, 0, {0, 1, 150}, {-1, 0, 0}},
      {"the next search starts after the found start", {orf + orf + "CCC"}, {true}, 0, 1, {0, 154, 303}, {0, 154, 303}},
      {"rows whose title is not selected are passed over", {orf, "CC" + orf + "CCC"}, {false, true}, -1, 0, {1, 3, 152},
       {1, 3, 152}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Rows rows;
    std::vector<orfsearch::Row> twin;
    for (size_t k = 0; k < c.texts.size(); ++k) {
      rows.add(c.texts[k]);
      contig::seqStruct& r = rows.doc.row(int(k));
      r.titleSelected = c.selected[k];
      // The selection is a single column. In the case that uses it, column 1 of a doubled ORF is
      // selected, so the search must go on to the second copy, which starts at 154 and ends at 153
      // + 150 = 303.
      if (c.selRow == int(k)) {
        r.seqData.hasSelection = true;
        r.seqData.selStart = c.selStart;
        r.seqData.selEnd = c.selStart;
      }
      // The twin row repeats the contig row's flags and selection after they are set, so both
      // searches start from the same state.
      twin.push_back({c.texts[k], r.titleSelected, 1, r.seqData.hasSelection, r.seqData.selStart});
    }
    // Both engines return the same result type, so one check serves both. For an expected miss it
    // returns early, because row and positions are not compared when nothing was found.
    auto check = [](const orfsearch::Result& got, const Range& want) {
      if (want.row < 0) {
        EXPECT_EQ(got.kind, orfsearch::Result::NotFound);
        return;
      }
      EXPECT_EQ(got.kind, orfsearch::Result::Found);
      EXPECT_EQ(got.row, want.row);
      EXPECT_EQ(got.first, want.first);
      EXPECT_EQ(got.last, want.last);
    };
    check(contiganalysis::findNextOrf(rows.doc, s), c.contig);
    check(orfsearch::findNextOrf(twin, s), c.alignment);
  }
}

// The threshold is the share that may disagree: 40 asks for 60% agreement, 60 for 40%. Two of
// three (67%) pass at 40 and one of three does not, which gives a space. In "A","A","-","-" both
// characters have 50%, and '-' (45) wins over 'A' (65) by its lower code.
TEST(ContigConsensus, MajorityRuleAndWhereItDiffersFromTheAlignmentWindows) {
  struct Case {
    const char* why;
    std::vector<std::string> texts;
    int threshold;
    bool includeGaps;
    std::string contig, alignment;
  } cases[] = {
      {"two of three reach 60%", {"A", "A", "C"}, 40, true, "A", "A"},
      {"one of three does not", {"A", "C", "G"}, 40, true, " ", " "},
      {"'-' counts and wins the tie by its code", {"A", "A", "-", "-"}, 60, true, "-", "A"},
      {"a '-' consensus without gaps is none", {"A", "A", "-", "-"}, 60, false, " ", "A"},
      {"every character counts: N is not left out", {"N", "N", "A"}, 40, true, "N", "A"},
      {"a share is taken of all the rows, also shorter ones", {"AA", "AA", "A", "A", "A"}, 40, true, "A ", "AA"},
      {"'~' and '.' are ordinary characters", {"~", "~", "A"}, 40, true, "~", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Rows rows;
    std::vector<analysis::ConsensusRow> twin;
    for (const std::string& t : c.texts) {
      rows.add(t);
      twin.push_back({t, 1});
    }
    analysis::ConsensusSettings s;
    s.threshold = c.threshold;
    s.includeGaps = c.includeGaps;
    // The alignment window counts just the letters in these sets, so "N","N","A" gives it A. The
    // contig rule counts N as well, two of three, though N is in neither set.
    s.nucleotideSet = "ACGTacgt";
    s.aminoSet = "ACDEFGHIKLMNPQRSTVWY";
    std::vector<int> all;
    for (int i = 0; i < rows.doc.rowCount(); ++i) all.push_back(i);
    // The length is that of the expected contig text. For five rows with two reaching column 2,
    // that column has 2 of 5 (40%) here, below 60%, while the alignment window takes 2 of 2.
    const int length = int(c.contig.size());
    EXPECT_EQ(contiganalysis::majorityConsensus(rows.doc, all, length, s), c.contig);
    EXPECT_EQ(analysis::consensusText(twin, length, s), c.alignment);
  }
}

// Row zero is printed unchanged. In the second row 'a' matches 'A' but the last 'a' differs from T
// and is kept in its own case. A gap stays a gap even under a gap of row zero, and letters past
// row zero's end stay, hence "....-TT".
TEST(ContigCompare, DotIdentityCopyMarksRowZerosLettersInEitherCase) {
  Rows rows;
  rows.add("ACgT-");
  rows.add("aCGa");
  rows.add("ACGT-TT");
  EXPECT_EQ(contiganalysis::dotIdentityFasta(rows.doc), ">r0\nACgT-\n>r1\n...a\n>r2\n....-TT\n");
}

// ---- The window -------------------------------------------------------------------------------

namespace {

// The stub main window records what the contig window sends it. Files are read when they are
// handed over, so the tests compare contents and do not depend on the file still being there
// later.
struct AnalysisMain : testing_support::StubMainWindow {
  std::vector<seqclip::copyStruct> buffer;
  std::vector<std::pair<std::string, std::string>> reports;
  std::vector<std::pair<std::string, std::string>> reportFiles;
  std::vector<std::string> opened;
  void openFileByContent(const std::string& f, bool, int) override { opened.push_back(readText(f)); }
  void showTextReport(const std::string& caption, const std::string& text) override {
    reports.emplace_back(caption, text);
  }
  void showReportFile(const std::string& caption, const std::string& path) override {
    reportFiles.emplace_back(caption, readText(path));
  }
  std::vector<seqclip::copyStruct>* sequenceBuffer() override { return &buffer; }
};

// The window holds a pointer to main, so w is declared after it and would be destroyed first even
// without TearDown.
struct AnalysisWindow : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  AnalysisMain main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
    // The settings file is empty and the cache is dropped, so each test starts from default
    // settings and not from values an earlier test had read.
    plat::IniFile::clearCache();
  }
  void TearDown() override {
    if (w) w->doc.modified = false;
    w.reset();
    // Objects given to deleteLater wait for a DeferredDelete event. Sending those events here
    // destroys them while main and the folders still exist, and keeps them out of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The standard, one contig row per text (quality 30 on every column), the consensus.
  void make(const std::string& standard, const std::vector<std::string>& rows) {
    // The rows are built in the order the tests count on: the standard is row 0, the contig rows
    // are 1 to n, and the consensus is row n + 1. For two texts the consensus is row 3.
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(700, 400);
    w->show();
    w->doc.addSequence("standard", docs::SharedText(standard));
    w->doc.row(0).isStandard = true;
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::string& text = rows[k];
      w->doc.addSequence("contig " + std::to_string(k + 1), docs::SharedText(text));
      contig::seqStruct& r = w->doc.row(w->doc.rowCount() - 1);
      // The read track is the text without its gaps, and its qualities are counted along the
      // track, whereas columnQualities follows the gapped text. "ATG---AAACCC" has a track of 9
      // and 12 columns.
      std::string track;
      for (char c : text)
        if (!contig::isGapChar(c)) track += c;
      r.editTrack = docs::SharedText(track);
      r.assemblyConsensus = docs::SharedText(track);
      r.trackQualities = contig::qualityArray(track.size(), 30);
      r.columnQualities = contig::qualityArray(text.size(), 30);
      r.baseQualities = contig::qualityArray(track.size(), 30);
    }
    w->doc.addSequence("consensus", docs::SharedText(standard));
    w->doc.row(w->doc.rowCount() - 1).isConsensus = true;
    w->fileName = "x.caf";
    // This comes after the last row and the file name are in place, since it works on the finished
    // document. The repaint and the event round after it bring the painters up to date for
    // painted().
    w->afterRowsRead("x.caf");
    w->RepaintSequences();
    QApplication::processEvents();
  }
  std::string text(int row) const { return w->doc.row(row).seqData.sequence.str(); }
  // The flags are cleared first, so the listed rows are the whole selection and an empty list
  // means that no title is selected.
  void selectOnly(std::initializer_list<int> rows) {
    for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).titleSelected = false;
    for (int r : rows) w->doc.row(r).titleSelected = true;
  }
  // QAction::trigger does nothing on a disabled action, so the enabled state is asserted first;
  // otherwise a test would go on as if the command had run. A failed ASSERT leaves this helper,
  // not the test that called it.
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_TRUE(a) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    QApplication::processEvents();
  }
  // What the row's painter shows, when the row is on screen.
  std::string painted(int row) {
    // A painter is matched by the row it currently shows and not by its place in the list, and
    // empty places are skipped. The fallback text keeps "row not on screen" apart from a row
    // painted empty.
    for (TSeqLabel2* p : w->painters())
      if (p && p->rowIndex == row) return p->text;
    return "<not shown>";
  }
};

TEST_F(AnalysisWindow, MenuItemsStandWhereTheUserLooks) {
  make("ACGT", {"ACGT"});
  struct Item {
    const char* name;
    const char* caption;
    const char* parent;
  } items[] = {
      {"Simple1", "&Translate or Reverse-Translate (permanent)", "Sequence1"},
      {"ViewTranslation2", "To&ggle Translation", "Sequence1"},
      {"Frame11", "Frame &1", "Translate1"},
      {"Frame21", "Frame &2", "Translate1"},
      {"Frame31", "Frame &3", "Translate1"},
      {"Selection1", "Selection", "Translate1"},
      {"Sixframetranslation1", "Sorted Six-Frame Translation", "NucleicAcid1"},
      {"UnsortedSixFrameTranslation1", "Unsorted Six-Frame Translation", "NucleicAcid1"},
      {"FindnextORF1", "Find next &ORF", "NucleicAcid1"},
      {"NucleotideComposition1", "N&ucleotide Composition", "NucleicAcid1"},
      {"FindNextORF1", "Find Next ORF", "EditMenu"},
      {"ViewTranslation1", "&Toggle Translation", "Alignment1"},
      {"SequenceSimilarityMatrix1", "&Sequence Identity Matrix", "Alignment1"},
      {"CreateConsensusSequence1", "Create &Consensus Sequence", "Alignment1"},
      {"Plotidentitiestofirstsequencewithadot1", "Plot identities to first sequence with a dot", "Alignment1"},
      {"Calculateidentitysimilarityfortwosequences1", "Calculate identity/similarity for two sequences ",
       "Sequence1"},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.name);
    QAction* a = w->item(i.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(plat::declaredCaption(a), QString(i.caption));
    // The first object associated with the action is taken as its menu, and front() needs a list
    // that is not empty, hence the assertion before it. The cast gives null when that object is no
    // QMenu.
    ASSERT_FALSE(a->associatedObjects().isEmpty());
    auto* m = qobject_cast<QMenu*>(a->associatedObjects().front());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->objectName(), QString(i.parent));
  }
}

TEST_F(AnalysisWindow, ToggleShowsTheProteinUndoAndSaveBringTheNucleotidesBack) {
  make("ATGAAACCC", {"ATGAAACCC", "ATG---AAACCC"});
  selectOnly({1, 2});
  // Building the document may leave the flag set; clearing it makes the check below prove that the
  // toggle itself marked the document as modified.
  w->doc.modified = false;
  trigger("ViewTranslation2");
  EXPECT_EQ(text(1), "MKP");
  EXPECT_EQ(text(2), "M-KP");
  EXPECT_EQ(painted(1), "MKP");
  EXPECT_EQ(text(0), "ATGAAACCC");  // not selected
  EXPECT_TRUE(w->doc.modified);
  EXPECT_TRUE(w->item("EditUndo")->isEnabled());
  // One undo step covers the whole command, so both toggled rows come back together.
  w->EditUndoClick();
  EXPECT_EQ(text(1), "ATGAAACCC");
  EXPECT_EQ(text(2), "ATG---AAACCC");
  EXPECT_EQ(painted(2), "ATG---AAACCC");
  // Toggled again, then saved: the file gets the nucleotides.
  selectOnly({2});
  trigger("ViewTranslation2");
  EXPECT_EQ(text(2), "M-KP");
  // This is the step of the save path that restores toggled rows. It is called directly, so the
  // test needs no file.
  w->UntoggleTranslations();
  EXPECT_EQ(text(2), "ATG---AAACCC");
  EXPECT_EQ(w->doc.row(2).seqType, 1);
  // Thirteen entries for twelve columns: the filler and three bases from the array, three gap
  // columns without a quality, then six bases at 30.
  EXPECT_EQ(w->doc.row(2).columnQualities.str(), contig::qualityArray(9, 30).str().substr(0, 4) +
                                                     std::string(3, char(contig::kNoQuality)) + std::string(6, char(30)));
  EXPECT_TRUE(dialogs->messageTexts().empty());
}

TEST_F(AnalysisWindow, PermanentTranslationUndoesToTheReadsAndQualities) {
  make("ATGAAACCC", {"ATGAAACCC"});
  selectOnly({1, 2});  // 2: the document's own consensus row, computed from the rows
  // The reference is read again after the translation and after the undo, so both have to change
  // the row in place. The qualities are copied to a string for the same reason: the row's own
  // array is replaced.
  const contig::seqStruct& r = w->doc.row(1);
  const std::string before = r.columnQualities.str();
  trigger("Simple1");
  // The contig row becomes protein, but the document's consensus row stays nucleotide although its
  // title is selected too. It must not hold saved nucleotides either, or it would count as
  // toggled.
  EXPECT_EQ(text(1), "MKP");
  EXPECT_TRUE(w->doc.row(2).isConsensus);
  EXPECT_EQ(w->doc.row(2).seqType, 1);
  EXPECT_TRUE(w->doc.row(2).seqData.savedNucleotides.empty());
  EXPECT_EQ(r.typeName, "Protein");
  EXPECT_EQ(r.columnQualities.size(), 4u);
  EXPECT_EQ(r.editTrack.str(), "ATGAAACCC");  // the reads' track is left alone
  w->EditUndoClick();
  EXPECT_EQ(text(1), "ATGAAACCC");
  EXPECT_EQ(r.columnQualities.str(), before);
  EXPECT_EQ(r.seqType, 1);
  EXPECT_EQ(r.typeName, "DNA");
}

TEST_F(AnalysisWindow, FrameAndSelectionReportsAndTheirMessages) {
  make("ATGAAACCC", {"ATGAAACCCG"});
  selectOnly({});
  trigger("Frame31");
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"No sequence selected"});
  selectOnly({1});
  trigger("Frame31");
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Translation from x.caf: Frame 3");
  // The prefix is the title line, an empty line and the first position label. Frame 3 starts at
  // base 3, so the label is 3.
  EXPECT_EQ(main.reports[0].second.substr(0, 15), ">contig 1\n\n3   ");
  // Selection: rows selected but none with selected residues: nothing at all.
  trigger("Selection1");
  EXPECT_EQ(main.reports.size(), 1u);
  const int hp = w->hpos();
  // The columns are passed relative to the scrolled view and from 0, so columns 5 to 9 become 4
  // and 8 when nothing is scrolled. The frame follows from the first selected column: (5 - 1) % 3
  // + 1 = 2, as the caption below says.
  w->SetResidueSelection(1, 5 - hp - 1, 9 - hp - 1, hp, true);
  trigger("Selection1");
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_EQ(main.reports[1].first, "Translation from x.caf: Frame 2");
  EXPECT_EQ(text(1), "ATGAAACCCG");
}

TEST_F(AnalysisWindow, FindNextOrfSelectsAndScrollsToIt) {
  std::string orf = "ATG";
  for (int i = 0; i < 49; ++i) orf += "GCC";
  orf += "TAA";
  // Forty leading C's put the ATG at column 41. The ORF's 150 bases end at 40 + 150 = 190, and the
  // TAA after them is not part of the selection.
  const std::string row = std::string(40, 'C') + orf;
  make(row, {row});
  selectOnly({1});
  trigger("FindnextORF1");
  const contig::seqData& d = w->doc.row(1).seqData;
  EXPECT_TRUE(d.hasSelection);
  EXPECT_EQ(d.selStart, 41);
  EXPECT_EQ(d.selEnd, 190);
  EXPECT_EQ(w->posLabel->text(), "41 to 190");  // as the ruler counts
  // The view scrolls until the ORF's first column, 40 when counted from 0, is at the left edge, or
  // as far as the bar allows if the window shows too much of the row.
  EXPECT_EQ(w->hpos(), std::min(40, w->HorizontalBar->maximum()));
  // The Edit menu's item runs the same search. It starts after the selection at 41, finds no
  // second ORF and must report that in a message.
  trigger("FindNextORF1");
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"No ORFs of at least 50 found beyond current selection\nin currently selected "
                                     "sequences\nCheck ORF parameters under Preferences in the Options menu"});
  EXPECT_EQ(d.selStart, 41);  // the selection stays
}

TEST_F(AnalysisWindow, ConsensusRowIsAddedAndShown) {
  make("ACGTACGT", {"ACGTACGT", "ACGTTCGT", "ACCTAC"});
  selectOnly({1, 2, 3});
  const int before = w->doc.rowCount();
  // Column 3 has G, G, C and column 5 has A, T, A, so the majority is 2 of 3 in both. The third
  // row ends at column 6 but still counts in the share for the last two columns.
  trigger("CreateConsensusSequence1");
  // The new row is appended, so its index is the old row count. The assertion guards the access
  // that follows.
  ASSERT_EQ(w->doc.rowCount(), before + 1);
  const contig::seqStruct& c = w->doc.row(before);
  EXPECT_EQ(c.title, "Consensus");
  EXPECT_EQ(c.seqData.sequence.str(), "ACGTACGT");  // columns 7, 8: 2 of 3 rows
  EXPECT_FALSE(c.isConsensus);  // the document's own consensus row stays the one
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(AnalysisWindow, CompositionAndIdentityMatrixReports) {
  make("ACGT", {"ACGT", "ACG-"});
  selectOnly({});
  trigger("NucleotideComposition1");
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"No Sequence is selected"});
  selectOnly({1});
  trigger("NucleotideComposition1");
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Nucleotide Composition: x.caf");
  // rfind with position 0 can match at the very start alone, so this is a "starts with" test that
  // leaves the rest of the report open.
  EXPECT_EQ(main.reports[0].second.rfind("DNA molecule: contig 1\nLength = 4 base pairs\n", 0), 0u);

  selectOnly({1, 2});
  const std::string path = folders.root() + "/m.txt";
  // The answer for the save dialog is queued before the command runs, since the dialog opens
  // inside the trigger.
  dialogs->answerSave(path, 1);
  trigger("SequenceSimilarityMatrix1");
  ASSERT_EQ(main.reportFiles.size(), 1u);
  EXPECT_EQ(main.reportFiles[0].first, "Identity Matrix: x.caf");
  // Titles are cut to five characters, so both rows read "conti". "ACGT" against "ACG-" is equal
  // in 3 of 4 columns, 0.750; the gap column counts as a difference.
  EXPECT_EQ(readText(path), "Sequence Identity Matrix\nInput Alignment File: x.caf\n\nSeq->\tconti\tconti\n"
                            "conti\t1.000\t0.750\nconti\t --- \t1.000\n");
}

TEST_F(AnalysisWindow, TwoRowsComparedAndTheDotCopy) {
  make("ACGT", {"ACGT", "ACGA"});
  // The command runs with one, then three, then two selected rows. The first two runs give a
  // message and no report, so a single report is expected after all three.
  selectOnly({1});
  trigger("Calculateidentitysimilarityfortwosequences1");
  selectOnly({0, 1, 2});
  trigger("Calculateidentitysimilarityfortwosequences1");
  selectOnly({1, 2});
  trigger("Calculateidentitysimilarityfortwosequences1");
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"Less than two sequences are selected", "More than two sequences are selected"}));
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Sequence ID/Sim");
  EXPECT_EQ(main.reports[0].second, " \nSequence 1: contig 1\nSequence 2: contig 2\n \nIdentities:   0.75\n");
  trigger("AligntwosequencesoptimalGLOBALalignment1");
  ASSERT_EQ(main.opened.size(), 1u);
  EXPECT_EQ(main.opened[0], ">contig 1\nACGT\n>contig 2\nACGA\n");
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_NE(main.reports[1].second.find("Optimal Global alignment\nAlignment score: 5\n"), std::string::npos);
  trigger("Plotidentitiestofirstsequencewithadot1");
  ASSERT_EQ(main.opened.size(), 2u);
  // Rows 1 and 2 are still selected, yet the copy also has the standard, as the row compared
  // against, and the consensus. The check stops after the consensus title and leaves that row's
  // text open.
  EXPECT_EQ(main.opened[1].rfind(">standard\nACGT\n>contig 1\n....\n>contig 2\n...A\n>consensus\n", 0), 0u);
}

}  // namespace

// ---- The contig window's recurrence ----------------------------------------------

namespace {

// H and move have one row and one column more than the texts, for the borders. move is filled from
// cell 1,1 on; its border cells stay 0 and are not compared.
struct ContigNaive {
  std::vector<std::vector<long long>> H;
  std::vector<std::vector<int>> move;  // 0 diagonal, 1 a[k] against a gap, 2 b[l] against a gap
  long long score = 0;
};

// The contig window's recurrence written plainly: borders, F and V, the tie order F, V, D,
// and the best cells from -100000 with later ones winning ties.
ContigNaive contigNaive(const std::string& a, const std::string& b, const analysis::PairScores& s, int gi, int ge,
                        bool global) {
  const int n = int(a.size()), m = int(b.size());
  ContigNaive r;
  r.H.assign(size_t(n + 1), std::vector<long long>(size_t(m + 1), 0));
  r.move.assign(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
  // V keeps, for each column of b, the best score that ends with a[k] against a gap, and carries
  // it from row to row. F does the same along one row for b[l] against a gap.
  std::vector<long long> V(size_t(m + 1), 0);
  for (int j = 1; j <= m; ++j) {
    // A global border of j columns costs gi + j * ge: with gi 2 and ge 1, three columns give -5.
    // Without global the borders are 0. V then starts at 0 and not at -gi, so a gap that leaves
    // the top border pays ge but no opening, while F from the left border does pay gi.
    r.H[0][size_t(j)] = global ? -(gi + j * ge) : 0;
    V[size_t(j)] = global ? r.H[0][size_t(j)] - gi : 0;
  }
  for (int k = 1; k <= n; ++k) r.H[size_t(k)][0] = global ? -(gi + k * ge) : 0;
  long long bestRow = -100000, bestCol = -100000;
  for (int k = 1; k <= n; ++k) {
    long long F = r.H[size_t(k)][0] - gi;
    for (int l = 1; l <= m; ++l) {
      // ge is taken off whether the gap is opened or extended, so the first gap column costs gi +
      // ge and each further one ge. V works alike and must be read here before it is overwritten,
      // as it still holds the previous row's value.
      F = std::max(F, r.H[size_t(k)][size_t(l - 1)] - gi) - ge;
      V[size_t(l)] = std::max(V[size_t(l)], r.H[size_t(k - 1)][size_t(l)] - gi) - ge;
      const long long D = r.H[size_t(k - 1)][size_t(l - 1)] + s.at((unsigned char)a[size_t(k - 1)], (unsigned char)b[size_t(l - 1)]);
      const long long best = std::max({D, V[size_t(l)], F});
      long long& h = r.H[size_t(k)][size_t(l)];
      // The tests run in the tie order F, V, D. A diagonal step is recorded when it beats both
      // gaps, and it needs no write because move starts at 0.
      if (F == best) {
        h = F;
        r.move[size_t(k)][size_t(l)] = 2;
      } else if (V[size_t(l)] == best) {
        h = V[size_t(l)];
        r.move[size_t(k)][size_t(l)] = 1;
      } else {
        h = D;
      }
      // The last row and the last column are followed separately for the slide score. The column
      // check is skipped for an empty b, whose column m would be the border itself.
      if (k == n && h >= bestRow) bestRow = h;
    }
    if (m > 0 && r.H[size_t(k)][size_t(m)] >= bestCol) bestCol = r.H[size_t(k)][size_t(m)];
  }
  // A global alignment must end in the bottom right corner. A slide may end anywhere in the last
  // row or column, so the better of the two counts and the overhang is free.
  r.score = global ? r.H[size_t(n)][size_t(m)] : bestRow > bestCol ? bestRow : bestCol;
  return r;
}

// Affine cost of a printed global alignment: each gap run gi + length * ge.
long long affineScore(const std::string& x, const std::string& y, const analysis::PairScores& s, int gi, int ge) {
  long long score = 0;
  char run = 0;
  for (size_t k = 0; k < x.size(); ++k) {
    // 'x' means a gap in the first text and 'y' one in the second. The opening cost is charged
    // when the kind differs from the previous column's, so a gap in x directly followed by one in
    // y pays gi twice. A letter pair resets the run to 0.
    const char kind = x[k] == '-' ? 'x' : y[k] == '-' ? 'y' : 0;
    if (kind) {
      score -= ge + (kind != run ? gi : 0);
    } else {
      score += s.at((unsigned char)x[k], (unsigned char)y[k]);
    }
    run = kind;
  }
  return score;
}

std::string degapped(const std::string& t) {
  std::string out;
  for (char c : t)
    if (c != '-') out += c;
  return out;
}

}  // namespace

TEST(ContigPairwise, TheSharedRecurrenceWithContigBordersAndTieOrderMatchesItCellForCell) {
  // The seed is fixed and the raw generator output is reduced with %, so the same 1500 rounds come
  // up on each run.
  std::mt19937 rng(99);
  const analysis::PairRules contig{true, true};
  for (int round = 0; round < 1500; ++round) {
    // Match is 1 to 4, mismatch 0 to 3, gi 0 to 7 and ge 1 to 3. A gi of 0 and texts of 1 to 12
    // letters from five characters bring up many ties, which is where the move order matters.
    const int match = 1 + int(rng() % 4), mismatch = int(rng() % 4), gi = int(rng() % 8), ge = 1 + int(rng() % 3);
    const analysis::PairScores s = analysis::nucleotideScores(match, mismatch);
    auto randomText = [&] {
      std::string t(1 + rng() % 12, ' ');
      for (char& c : t) c = "ACGTN"[rng() % 5];
      return t;
    };
    const std::string a = randomText(), b = randomText();
    for (bool global : {true, false}) {
      SCOPED_TRACE((global ? "global " : "slide ") + a + " / " + b);
      const ContigNaive want = contigNaive(a, b, s, gi, ge, global);
      analysis::PairTables t;
      const analysis::PairAlignment got = analysis::alignPair(a, b, s, gi, ge, global, &t, contig);
      const size_t m = b.size();
      for (size_t k = 0; k <= a.size(); ++k)
        for (size_t l = 0; l <= m; ++l) {
          // The engine's tables are flat with m + 1 cells per row, borders included. ASSERT stops
          // at the first differing cell, since later cells are computed from it.
          ASSERT_EQ(t.score[k * (m + 1) + l], want.H[k][l]) << "cell " << k << "," << l;
          if (k && l) {
            // The direction is in the two low bits; the mask drops whatever else the engine keeps
            // in the cell.
            ASSERT_EQ(t.move[k * (m + 1) + l] & 3, want.move[k][l]) << "cell " << k << "," << l;
          }
        }
      ASSERT_EQ(got.score, want.score);
      // Without its gaps each printed line must be the whole input, in slide mode too, so no
      // overhanging letters may be dropped. The random texts have no '-' of their own.
      EXPECT_EQ(degapped(got.a), a);
      EXPECT_EQ(degapped(got.b), b);
      // The printed alignment scores the reported score.
      if (global) {
        // This is limited to global mode because affineScore charges for every gap, while a
        // slide's overhanging ends are free.
        EXPECT_EQ(affineScore(got.a, got.b, s, gi, ge), got.score) << got.a << " / " << got.b;
      }
    }
  }
}
