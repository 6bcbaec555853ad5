// Two contig rows compared: identity and similarity as they stand, the pairwise alignment
// opened as a new alignment window with its summary, and the dot-identity copy of the rows.
// The work is the alignment window's (analysis/pairwise); the contig window keeps its own
// similarity-matrix setting.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/simshading.h"
#include "analysis/pairwise.h"
#include "contigwin/contiganalysis.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

namespace {

// Two title-selected rows are checked by twoSelectedRows, then either compared column by column or
// stripped of gaps and aligned afresh. Both routes end in ShowPairwiseSummary, where a similarity
// of -1 marks a nucleotide pair that has none. New alignments and the dot copy reach the main
// window through a temporary FASTA file that lasts no longer than the command.
constexpr const char* kIni = "Velmora.ini";

// Rows carry the gaps of the contig alignment, and the pairwise aligner is to place its own. A row
// of 10 columns with 3 gap characters gives 7 residues.
std::string stripGaps(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!contig::isGapChar(c)) out += c;
  return out;
}

}  // namespace

// Returns the two row indexes in ascending order, or -1 for both after telling the user why, so
// callers need to test just the first. Both rows have the same seqType on success, which lets
// callers look at one row to choose between nucleotide and protein handling.
std::pair<int, int> TcontigAlignForm::twoSelectedRows() {
  // Three slots, because the search goes on to a third selected row to detect too many and then
  // stops. With rows 2, 5, 9 and 40 selected it ends at row 9.
  int found[3] = {-1, -1, -1};
  int n = 0;
  for (int i = 0; i < doc.rowCount() && n < 3; ++i)
    if (doc.row(i).titleSelected) found[n++] = i;
  if (n < 2) {
    plat::showMessage("Less than two sequences are selected");
    return {-1, -1};
  }
  if (n > 2) {
    plat::showMessage("More than two sequences are selected");
    return {-1, -1};
  }
  if (doc.row(found[0]).seqType != doc.row(found[1]).seqType) {
    plat::showMessage("The two sequences are not indicated to be of the same type (nucleic acids / protein)");
    return {-1, -1};
  }
  return {found[0], found[1]};
}

namespace {

// The protein scores of the contig window's matrix setting, read from the tables folder.
analysis::PairScores proteinScores(const std::string& programDir, std::string& name) {
  // name is an output as well: the caller prints it in the summary, so it must be the matrix that
  // was really loaded.
  name = settings::readString(plat::IniFile(kIni), settings::keys::ContigSimilarityMatrix);
  alignview::SimMatrix m;
  // The name is checked first, so a refused one does not reach the loader. Either failure throws,
  // which ends the calling command before it opens any window.
  if (!settings::matrixNameAllowed(name) || !alignview::loadSimMatrix(programDir + "/tables", name, m))
    throw plat::Error("Cannot read the similarity matrix " + name);
  return analysis::matrixScores(m.score, m.index);
}

}  // namespace

// Mind the argument order: similarity comes before identity, and name2 before name1. The score and
// the global flag are used for a pairwise alignment alone.
void TcontigAlignForm::ShowPairwiseSummary(bool pairwise, bool global, const std::string& matrixName,
                                           double similarity, double identity, const std::string& name2,
                                           const std::string& name1, int score) {
  std::string text = " \n";
  std::string caption;
  if (pairwise) {
    caption = "Pairwise Alignment summary";
    text += "Pairwise Alignment\nSequence 1: " + name1 + "\nSequence 2: " + name2 + "\n" +
            (global ? "Optimal Global alignment" : "Sequence ends allowed to slide over each other") +
            "\nAlignment score: " + std::to_string(score) + "\n";
  } else {
    caption = "Sequence ID/Sim";
    text += "Sequence 1: " + name1 + "\nSequence 2: " + name2 + "\n";
  }
  text += " \nIdentities:   " + plat::formatFloat("0.00", identity, decimalSeparator) + "\n";
  // An exact comparison is enough, since callers pass the literal -1 when there is no similarity.
  // The matrix name is then left out too.
  if (similarity != -1) {
    text += "Similarities: " + plat::formatFloat("0.00", similarity, decimalSeparator) + "\n";
    text += "Similarity Matrix: " + matrixName + "\n";
  }
  // The alignment window's summary window: 400 x 350, normal state, no word wrap.
  if (const auto& show = TAlignForm::compareHooks().showSummary) {
    std::vector<std::string> lines;
    // Lines are cut at each newline and whatever follows the last one is dropped, so text added
    // above must end with a newline. For example, " \nA\n" gives the two lines " " and "A".
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from))
      lines.push_back(text.substr(from, at - from));
    show(caption, lines);
  } else if (mainWindow) {
    mainWindow->showTextReport(caption, text);
  }
}

void TcontigAlignForm::Calculateidentitysimilarityfortwosequences1Click(QObject*) {
  const auto [a, b] = twoSelectedRows();
  if (a < 0) return;
  std::string sa, sb;
  const std::string_view ta = contiganalysis::plainText(doc.row(a), sa), tb = contiganalysis::plainText(doc.row(b), sb);
  // The gaps are left in here, because the rows are compared as they stand in the contig
  // alignment.
  const double identity = analysis::pairIdentity(ta, tb);
  std::string matrix = settings::readString(plat::IniFile(kIni), settings::keys::ContigSimilarityMatrix);
  const double similarity =
      doc.row(a).seqType == 1 ? -1 : analysis::pairSimilarity(ta, tb, proteinScores(programDir, matrix));
  ShowPairwiseSummary(false, false, matrix, similarity, identity, doc.row(b).title, doc.row(a).title, 0);
}

void TcontigAlignForm::AligntwosequencesoptimalGLOBALalignment1Click(QObject*) { PairwiseAlignSelected(true); }
void TcontigAlignForm::Aligntwosequenceallowendstoslide1Click(QObject*) { PairwiseAlignSelected(false); }

// Reads the penalties and scores for the rows' type, checks the memory, aligns the ungapped texts,
// opens the result as a new alignment and then shows the summary. Too little memory ends it with a
// message; an unreadable matrix or a failed write throws.
void TcontigAlignForm::PairwiseAlignSelected(bool global) {
  const auto [a, b] = twoSelectedRows();
  if (a < 0) return;
  const bool nuc = doc.row(a).seqType == 1;
  plat::IniFile ini(kIni);
  namespace k = settings::keys;
  const int gi = settings::readInt(ini, nuc ? k::NucleotideGapInitiatePenalty : k::AminoGapInitiatePenalty);
  const int gx = settings::readInt(ini, nuc ? k::NucleotideGapExtendPenalty : k::AminoGapExtendPenalty);
  std::string matrix = settings::readString(ini, settings::keys::ContigSimilarityMatrix);
  // For nucleotides the matrix name read above plays no part in the scoring, and the summary does
  // not print it.
  const analysis::PairScores scores =
      nuc ? analysis::nucleotideScores(settings::readInt(ini, k::NucleotideMatchScore),
                                       settings::readInt(ini, k::NucleotideMismatchPenalty))
          : proteinScores(programDir, matrix);
  std::string sa, sb;
  const std::string ta = stripGaps(contiganalysis::plainText(doc.row(a), sa));
  const std::string tb = stripGaps(contiganalysis::plainText(doc.row(b), sb));
  // The traceback's tables are checked against the memory free before they are made.
  const uint64_t need = analysis::pairAlignBytes(ta.size(), tb.size());
  const plat::MemoryStatus mem = plat::memoryStatus();
  // Half of the free physical memory. With 8,000,000,000 bytes and a load of 60 percent, this is
  // 80,000,000 * 40 / 2 = 1,600,000,000 bytes.
  const uint64_t room = mem.totalPhysicalBytes / 100 * uint64_t(100 - mem.memoryLoadPercent) / 2;
  if (need > room) {
    plat::showMessage("The two sequences (" + std::to_string(ta.size()) + " and " + std::to_string(tb.size()) +
                      " residues) are too long to be aligned in the memory available.");
    return;
  }
  analysis::PairAlignment r;
  {
    plat::BusyCursor busy;
    // This window's borders and tie order; the traceback keeps a move per gap state, so the
    // printed alignment scores the reported score.
    r = analysis::alignPair(ta, tb, scores, gi, gx, global, nullptr, analysis::PairRules{true, true});
  }
  const std::string name1 = doc.row(a).title, name2 = doc.row(b).title;
  {
    // A private folder: nothing else can read, replace or race for the file; gone afterwards.
    plat::PrivateTempFile tmp(mainWindow ? mainWindow->tempFolder() : programDir, "~out.tmp");
    if (!tmp.write(">" + name1 + "\n" + r.a + "\n>" + name2 + "\n" + r.b + "\n"))
      throw plat::Error("Cannot create a temporary file for the pairwise alignment");
    // The file goes away with tmp at the end of this block, so it has to be read during this call.
    if (mainWindow) mainWindow->openFileByContent(tmp.path(), false, -1);
  }
  // Measured on the new alignment with its gaps, so the figures can differ from those of the
  // command that compares the rows as they stand.
  const double identity = analysis::pairIdentity(r.a, r.b);
  const double similarity = nuc ? -1 : analysis::pairSimilarity(r.a, r.b, scores);
  ShowPairwiseSummary(true, global, matrix, similarity, identity, name2, name1, int(r.score));
}

// Works on the whole document, whatever is selected. The result opens as a separate alignment,
// through a file that lives until this function returns.
void TcontigAlignForm::Plotidentitiestofirstsequencewithadot1Click(QObject*) {
  if (doc.rowCount() == 0) {
    plat::showMessage("Empty document");
    return;
  }
  plat::PrivateTempFile tmp(mainWindow ? mainWindow->tempFolder() : programDir, "~out.tmp");
  if (!tmp.write(contiganalysis::dotIdentityFasta(doc)))
    throw plat::Error("Cannot create a temporary file for the identity plot");
  if (mainWindow) mainWindow->openFileByContent(tmp.path(), false, -1);
}
