// Comparing sequences in the alignment window: identity and similarity of two sequences
// with the summary window, the identity-dot copy, pairwise alignment, the identity matrix
// and the consensus row. The work is done by analysis/pairwise, identitymatrix, consensus.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "aligneditor/analysislaunch.h"
#include "aligneditor/model/seqcommands.h"
#include "aligneditor/sharedcommands.h"

#include "analysis/consensus.h"
#include "analysis/identitymatrix.h"
#include "analysis/pairwise.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>

#include <cstdio>
#include <fstream>

namespace {

// Compares rows of the alignment document and shows the outcome in a summary, a report, a new
// window or an added row. The commands on two sequences first go through selectedPair, then
// compute their figures and end in ShowPairSummary. Aligned pairs and the dot plot are written as
// FASTA to a temporary file that the main window opens by content. Penalties and the matrix name
// come from the preference file, while the matrix scores and the residue sets come from the
// window. The summary and the identity report appear only if their hooks are installed.
constexpr const char* kIni = "Velmora.ini";

// The handler is moved into the menu item, which then owns it, and each click runs it through
// plat::guard.
plat::MenuDecl compareItem(const char* caption, const char* name, std::function<void()> handler) {
  return plat::menuItem(caption, name, [handler = std::move(handler)] { plat::guard(handler); });
}

// Keeps the residues in order and drops whatever seqcmd::isGap accepts; a row of nothing but gaps
// gives an empty string. The full length is reserved first, so the copy never has to grow.
std::string stripGaps(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!seqcmd::isGap(c)) out += c;
  return out;
}

}  // namespace

// Shared by all windows. Callers test a hook before using it, so an empty one just means that
// nothing is shown.
alignform::CompareCommands::CompareHooks& alignform::CompareCommands::compareHooks() {
  static CompareHooks hooks;
  return hooks;
}

// The items keep the bare window pointer, so the window has to outlive the menu. It is also passed
// to the handlers as their sender.
plat::MenuDecl alignform::CompareCommands::pairwiseMenuDecl(TAlignForm* w) {
  return plat::subMenu(
      "Pairwise alignment", "Pairwisealignment1", 0,
      {compareItem("Align two sequences (optimal GLOBAL alignment)", "AligntwosequencesoptimalGLOBALalignment1",
                   [w] { w->AligntwosequencesoptimalGLOBALalignment1Click(w); }),
       compareItem("Align two sequences (allow ends to slide)", "Aligntwosequenceallowendstoslide1",
                   [w] { w->Aligntwosequenceallowendstoslide1Click(w); }),
       compareItem("Calculate identity/similarity for two sequences ", "Calculateidentitysimilarityfortwosequences1",
                   [w] { w->Calculateidentitysimilarityfortwosequences1Click(w); })});
}

std::vector<plat::MenuDecl> alignform::CompareCommands::alignmentCompareItems(TAlignForm* w) {
  return {compareItem("&Sequence Identity Matrix", "SequenceSimilarityMatrix1", [w] { w->SequenceSimilarityMatrix1Click(w); }),
          compareItem("Create &Consensus Sequence", "CreateConsensusSequence1", [w] { w->CreateConsensusSequence1Click(w); }),
          compareItem("Plot identities to first sequence with a dot", "Plotidentitiestofirstsequencewithadot1",
               [w] { w->Plotidentitiestofirstsequencewithadot1Click(w); })};
}

// ---- Identity and similarity of two sequences -----------------------------------------------

double alignform::CompareCommands::PairIdentity(std::string_view a, std::string_view b) const {
  return analysis::pairIdentity(a, b);
}

// Scores with the matrix and index the window holds at the time of the call, so the same two texts
// can give another value after the matrix has changed.
double alignform::CompareCommands::PairSimilarity(std::string_view a, std::string_view b) const {
  auto& w = alignform::formOf(this);
  return analysis::pairSimilarity(a, b, analysis::matrixScores(w.similarityMatrix, w.similarityIndex));
}

// Finds the two rows a pair command works on, in document order, so first is always the smaller
// index. On failure the user has been told why, both outputs are untouched and the caller just
// returns.
bool alignform::CompareCommands::selectedPair(int& first, int& second) {
  auto& w = alignform::formOf(this);
  // Three places are enough to tell "too many" from "two": with rows 1, 4, 6 and 9 selected the
  // search stops at 6 with n at 3. Selected rows that analysisTakes turns down are not counted.
  int found[3] = {-1, -1, -1};
  int n = 0;
  for (int i = 0; i < w.doc.seqCount() && n < 3; ++i)
    if (w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Sequences)) found[n++] = i;
  if (n < 2) {
    plat::showMessage("Less than two sequences are selected");
    return false;
  }
  if (n > 2) {
    plat::showMessage("More than two sequences are selected");
    return false;
  }
  if (w.doc[found[0]].data.residueClass != w.doc[found[1]].data.residueClass) {
    plat::showMessage("The two sequences are not indicated to be of the same type (nucleic acids / protein)");
    return false;
  }
  first = found[0];
  second = found[1];
  return true;
}

// Builds the lines of the summary and leaves showing them to the hook. Mind the order of the
// arguments: the title of the second sequence comes before that of the first. The global flag and
// the score matter only when pairwise is true.
void alignform::CompareCommands::ShowPairSummary(bool pairwise, bool global, const std::string& matrixName,
                                                 double similarity, double identity, const std::string& title2,
                                                 const std::string& title1, int64_t score) {
  auto& w = alignform::formOf(this);
  std::vector<std::string> lines{" "};
  std::string caption;
  if (pairwise) {
    caption = "Pairwise Alignment summary";
    lines.insert(lines.end(), {"Pairwise Alignment", "Sequence 1: " + title1, "Sequence 2: " + title2,
                               global ? "Optimal Global alignment" : "Sequence ends allowed to slide over each other",
                               "Alignment score: " + std::to_string(score)});
  } else {
    caption = "Sequence ID/Sim";
    lines.insert(lines.end(), {"Sequence 1: " + title1, "Sequence 2: " + title2});
  }
  lines.push_back(" ");
  lines.push_back("Identities:   " + plat::formatFloat("0.00", identity, w.decimalSeparator));
  // A similarity of -1 means there is none, as for nucleotides, and leaves out both the value and
  // the matrix name. Comparing for equality works because callers pass -1 itself, which a double
  // holds exactly.
  if (similarity != -1) {
    lines.push_back("Similarities: " + plat::formatFloat("0.00", similarity, w.decimalSeparator));
    lines.push_back("Similarity Matrix: " + matrixName);
  }
  if (const auto& show = compareHooks().showSummary) show(caption, lines);
}

void alignform::CompareCommands::Calculateidentitysimilarityfortwosequences1Click(QObject*) {
  auto& w = alignform::formOf(this);
  int a = 0, b = 0;
  if (!selectedPair(a, b)) return;
  // The rows are compared as they stand in the alignment, gaps included, unlike in
  // AlignSelectedPair, which strips them first.
  const std::string ta = w.doc[a].data.residues.str(), tb = w.doc[b].data.residues.str();
  const double identity = PairIdentity(ta, tb);
  const double similarity = w.doc[a].data.residueClass == docs::ClassNucleotide ? -1 : PairSimilarity(ta, tb);
  const std::string matrix = settings::readSimilarityMatrixName(plat::IniFile(kIni));
  ShowPairSummary(false, false, matrix, similarity, identity, w.doc[b].title, w.doc[a].title, 0);
}

void alignform::CompareCommands::Plotidentitiestofirstsequencewithadot1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.doc.seqCount() == 0) {
    plat::showMessage("Empty document");
    return;
  }
  // The first row is the reference and is written unchanged; each later row goes through
  // identityDotLine against it. The selection plays no part, so all rows of the document are in
  // the copy.
  const std::string first = w.doc[0].data.residues.str();
  std::string text = ">" + w.doc[0].title + "\n" + first + "\n";
  for (int i = 1; i < w.doc.seqCount(); ++i) {
    text += ">" + w.doc[i].title + "\n";
    text += analysis::identityDotLine(first, w.doc[i].data.residues.str());
    text += '\n';
  }
  // A private folder: nothing else can read, replace or race for the file; gone afterwards.
  plat::PrivateTempFile tmp(w.tempDir, "~out.tmp");
  if (!tmp.write(text)) throw plat::Error("Cannot create a temporary file for the identity plot");
  // The temporary file goes when tmp leaves scope, so the main window has to have read it by the
  // time this call returns.
  if (w.mainWindow) w.mainWindow->openFileByContent(tmp.path(), false, -1);
}

// ---- Pairwise alignment -----------------------------------------------------------------------

void alignform::CompareCommands::AligntwosequencesoptimalGLOBALalignment1Click(QObject*) { AlignSelectedPair(true); }

void alignform::CompareCommands::Aligntwosequenceallowendstoslide1Click(QObject*) { AlignSelectedPair(false); }

// Aligns two texts and fills the aligned pair and the score. If the pair is too large it shows a
// message and returns false, with the outputs untouched.
bool alignform::CompareCommands::ComputePairAlignment(std::string_view a, std::string_view b, int residueClass,
                                                      int match, int mismatch, int gapInitiate, int gapExtend,
                                                      bool global, std::string& alignedA, std::string& alignedB,
                                                      int64_t& score) {
  auto& w = alignform::formOf(this);
  // The moves take four bits a cell; a pair that would not fit is refused before anything
  // is allocated, with half the memory left to everything else.
  const uint64_t need = analysis::pairAlignBytes(a.size(), b.size());
  const plat::MemoryStatus mem = plat::memoryStatus();
  // Half of the free memory, worked out in whole numbers. With 8,000,000,000 bytes at 60 percent
  // load this is 80,000,000 * 40 / 2 = 1,600,000,000. Dividing by 100 first keeps the product from
  // exceeding the total, so it cannot overflow, and loses only a few bytes to rounding.
  const uint64_t room = mem.totalPhysicalBytes / 100 * uint64_t(100 - mem.memoryLoadPercent) / 2;
  if (need > room) {
    plat::showMessage("The two sequences (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
                      " residues) are too long to be aligned in the memory available.");
    return false;
  }
  // Match and mismatch count for nucleotides only; for other classes the window's matrix is used
  // and the two numbers are ignored.
  const analysis::PairScores scores = residueClass == docs::ClassNucleotide
                                          ? analysis::nucleotideScores(match, mismatch)
                                          : analysis::matrixScores(w.similarityMatrix, w.similarityIndex);
  analysis::PairAlignment r = analysis::alignPair(a, b, scores, gapInitiate, gapExtend, global);
  alignedA = std::move(r.a);
  alignedB = std::move(r.b);
  score = r.score;
  return true;
}

// The common path of both alignment commands, which differ only in the global flag. It reads the
// penalties, aligns the two texts, opens the result as a new document and then shows the summary.
// The selected rows themselves are not changed.
void alignform::CompareCommands::AlignSelectedPair(bool global) {
  auto& w = alignform::formOf(this);
  int a = 0, b = 0;
  if (!selectedPair(a, b)) return;
  const int cls = w.doc[a].data.residueClass;
  plat::IniFile ini(kIni);
  namespace k = settings::keys;
  const bool nuc = cls == docs::ClassNucleotide;
  // Proteins are scored by the matrix, so zeros stand in for the two scores that will not be used.
  // The gap penalties exist for both classes, under separate keys.
  const int match = nuc ? settings::readInt(ini, k::NucleotideMatchScore) : 0;
  const int mismatch = nuc ? settings::readInt(ini, k::NucleotideMismatchPenalty) : 0;
  const int gi = settings::readInt(ini, nuc ? k::NucleotideGapInitiatePenalty : k::AminoGapInitiatePenalty);
  const int gx = settings::readInt(ini, nuc ? k::NucleotideGapExtendPenalty : k::AminoGapExtendPenalty);
  // Gaps from the present alignment are taken out, since the new alignment places its own.
  const std::string ta = stripGaps(w.doc[a].data.residues.str()), tb = stripGaps(w.doc[b].data.residues.str());
  std::string alignedA, alignedB;
  int64_t score = 0;
  {
    plat::BusyCursor busy;
    if (!ComputePairAlignment(ta, tb, cls, match, mismatch, gi, gx, global, alignedA, alignedB, score)) return;
  }
  const std::string titleA = w.doc[a].title, titleB = w.doc[b].title;
  {
    plat::PrivateTempFile tmp(w.tempDir, "~out.tmp");
    if (!tmp.write(">" + titleA + "\n" + alignedA + "\n>" + titleB + "\n" + alignedB + "\n"))
      throw plat::Error("Cannot create a temporary file for the pairwise alignment");
    if (w.mainWindow) w.mainWindow->openFileByContent(tmp.path(), false, -1);
  }
  // Both figures are taken from the newly aligned texts and not from the rows in the window, so
  // they describe the alignment just opened.
  const double identity = PairIdentity(alignedA, alignedB);
  const double similarity = nuc ? -1 : PairSimilarity(alignedA, alignedB);
  ShowPairSummary(true, global, settings::readSimilarityMatrixName(ini), similarity, identity, titleB, titleA, score);
}

// ---- Identity matrix --------------------------------------------------------------------------

void alignform::CompareCommands::SequenceSimilarityMatrix1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->SequenceSimilarityMatrix1Click(w.splitMain);
  ComputeIdentityMatrix();
}

// Collects the selected rows, has the matrix written to a file and hands its path to the report
// hook. With nothing selected it selects all rows, and they stay selected.
void alignform::CompareCommands::ComputeIdentityMatrix() {
  auto& w = alignform::formOf(this);
  int selected = 0;
  // Counting stops at kMaxSequences, the same limit the collecting loop below keeps.
  for (int i = 0; i < w.doc.seqCount() && selected < docs::kMaxSequences; ++i)
    if (w.doc[i].selected) ++selected;
  if (selected == 0) {
    w.SelectAll1Click(&w);
    selected = w.doc.seqCount();
  }
  if (selected < 2) {
    plat::showMessage("Less than two sequences are selected!");
    return;
  }
  plat::BusyCursor busy;
  analysis::IdentityInput in;
  analysis::IdentityReport report;
  for (int i = 0; i < w.doc.seqCount() && int(in.texts.size()) < docs::kMaxSequences; ++i) {
    const TAlignForm::seqStruct& s = w.doc[i];
    if (!s.selected || !w.doc.analysisTakes(s, docs::AlignDocument::Rows::Sequences)) continue;
    // Titles, texts and classes are filled together, so one index means the same row in all three.
    // A row that is left out must be left out of each of them.
    report.titles.push_back(s.title);
    in.texts.push_back(s.data.residues.view());
    in.classes.push_back(s.data.residueClass);
  }
  in.nucleotideSet = w.nucleotideIncluded;
  in.aminoSet = w.aminoIncluded;

  report.fileName = w.doc.fileName;
  report.decimal = w.decimalSeparator;
  const std::string path = sharedcmd::writeIdentityMatrixFile(&w, in, report);
  // An empty path means there is no file to show, and the command ends without a message of its
  // own.
  if (path.empty()) return;
  if (const auto& show = compareHooks().showReport) show("Identity Matrix: " + w.doc.fileName, path);
}

// ---- Consensus --------------------------------------------------------------------------------

void alignform::CompareCommands::CreateConsensusSequence1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // The panes share one document: the row is appended once, flagged, and both panes show it.
  if (w.isSplitPartner && w.splitMain) return w.splitMain->CreateConsensusSequence1Click(w.splitMain);
  if (w.doc.seqCount() == 0) return;
  analysis::ConsensusSettings s = analysislaunch::consensusSettings();
  // The window's own residue sets replace whatever the common consensus settings hold for them.
  s.nucleotideSet = w.nucleotideIncluded;
  s.aminoSet = w.aminoIncluded;
  bool any = false;
  for (int i = 0; i < w.doc.seqCount() && !any; ++i) any = w.doc[i].selected;
  if (!any) w.SelectAll1Click(&w);
  std::vector<analysis::ConsensusRow> rows;
  // Rows::Any is asked for here, where the pair commands and the identity matrix ask for
  // Rows::Sequences.
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Any))
      rows.push_back({w.doc[i].data.residues.view(), w.doc[i].data.residueClass});
  // The length must be brought up to date before the next line, because consensusText is given
  // alignLength.
  w.doc.updateAlignmentLength();
  std::string text = analysis::consensusText(rows, w.doc.alignLength, s);
  // A document already at the limit gets no consensus row, though a selection made above remains.
  if (w.doc.seqCount() >= docs::kMaxSequences) return;
  const TAlignForm::seqStruct& first = w.doc[0];
  // The new row takes its type and residue class from the document's first row, whether or not
  // that row is selected.
  TAlignForm::seqStruct& rec = w.doc.addSequence("Consensus", docs::SharedText(std::move(text)), first.typeText,
                                                 first.data.residueClass, {}, true);
  // The flag sets the row apart from real sequences; the code that gives ClustalW results their
  // titles back, for one, skips such rows.
  rec.consensusRow = true;
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  // The new row is the last one, so the view scrolls to the end to bring it into sight.
  if (w.VerticalBar && w.VerticalBar->isVisible()) w.VerticalBar->setValue(w.VerticalBar->maximum());
  w.partnerRepaints();
}
