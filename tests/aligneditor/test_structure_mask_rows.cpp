// The RNA structure mask is never a sequence of an analysis: an alignment read with its
// "RNA Structure Mask" record gives every RNA and sequence analysis the values it gives
// without that record. Mutual information is checked besides against an independent
// computation (numpy) on the same alignment.
#include "aligneditor/TAlignForm_compare.h"
#include "savewindow_fixture.h"

#include <QProcess>

#include <cmath>
#include <sstream>

namespace {

// Eight tRNA-like stems with compensating changes, and the mask over their pairs.
const char* const kSequences =
    ">one\nGCGGAUUUAGCUCAGUUGGGAGAGCGCC\n"
    ">two\nGCCGAUAUAGCUCAGUUGGUAGAGCGGC\n"
    ">three\nACGGAUUUAGCUCGUUUGGGAGAGCCGU\n"
    ">four\nGCGGAUUUCGCUCAGUAGGGAGAGCGCC\n"
    ">five\nUCGGAUUUAGCUCAGUUGCGAGAGCCGA\n"
    ">six\nGCAGAUUUAGCUCAGAUGGGAGAGCUGC\n"
    ">seven\nGCGGAGUUAGCUCAGUUGGGAGAGCGCC\n"
    ">eight\nCCGGAUUUAGCUGAGUUGGGAGAGCCGG\n";
const char* const kMask = ">RNA Structure Mask\n((((....((((....))))..))))..\n";

struct Main : MainStandIn {
  std::vector<std::string> reports;  // the text of each report, file or text
  void showReportFile(const std::string&, const std::string& path) override {
    reports.push_back(testing_support::readText(path));
  }
  void showTextReport(const std::string&, const std::string& text) override { reports.push_back(text); }
  bool openPlotWindow(PlotWindow, const std::string&, QWidget*, const std::string&) override { return false; }
};

struct StructureMaskRows : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  Main main;
  std::string dir;
  TAlignForm* withMask = nullptr;
  TAlignForm* without = nullptr;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    dir = folders.root() + "/files";
    plat::createFolders(main.temp);
    plat::createFolders(dir);
    withMask = open(std::string(kMask) + kSequences);
    without = open(kSequences);
    TAlignForm::compareHooks().showReport = [this](const std::string&, const std::string& path) {
      main.reports.push_back(testing_support::readText(path));
    };
  }
  void TearDown() override {
    TAlignForm::compareHooks() = {};
    for (TAlignForm* w : {withMask, without}) {
      w->doc.modified = false;
      delete w;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TAlignForm* open(const std::string& fasta) {
    auto* w = new TAlignForm(nullptr, 0, &main);
    w->OpenByFormat(fasta.c_str(), "Fasta", docs::FormatFasta);
    w->doc.fileName = dir + "/trna.fas";  // one name, so the reports' headers agree
    return w;
  }
  // The text of what a command wrote or showed, from its first line naming a position or
  // a value on: the headers carry the time of the run.
  static std::string body(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
      if (line.find("Velmora version") == std::string::npos && line.find("/20") == std::string::npos)
        out += line + "\n";
    return out;
  }
  // Runs the command in both windows (each answering the save dialogs with its own files)
  // and gives both results: the files written and the reports shown.
  template <typename Command>
  std::pair<std::string, std::string> both(Command command, const std::vector<std::pair<std::string, int>>& saves) {
    std::string out[2];
    for (int k = 0; k < 2; ++k) {
      TAlignForm* w = k == 0 ? withMask : without;
      const std::string tag = k == 0 ? "masked" : "plain";
      for (const auto& [name, filter] : saves) dialogs->answerSave(dir + "/" + tag + "_" + name, filter);
      main.reports.clear();
      command(*w);
      for (const auto& [name, filter] : saves)
        if (plat::fileExists(dir + "/" + tag + "_" + name))
          out[k] += body(testing_support::readText(dir + "/" + tag + "_" + name));
      for (const std::string& r : main.reports) out[k] += body(r);
      for (auto& s : w->doc.seqs) s->selected = false;
    }
    // Only the word where an Mxy table shown nowhere went.
    for (const auto& m : dialogs->messages) EXPECT_EQ(m.text.rfind("The Mxy table was saved as ", 0), 0u) << m.text;
    dialogs->messages.clear();
    return {out[0], out[1]};
  }
};

TEST_F(StructureMaskRows, TheMaskRecordIsFoundAndKeepsItsRow) {
  ASSERT_EQ(withMask->doc.seqCount(), 9);
  EXPECT_EQ(withMask->doc.structureMask, &withMask->doc[0]);
  EXPECT_EQ(withMask->doc[0].data.residueClass, docs::ClassNucleotide);  // as its reader gave it
  EXPECT_EQ(without->doc.structureMask, nullptr);
}

TEST_F(StructureMaskRows, EveryAnalysisGivesTheValuesOfTheAlignmentWithoutTheMask) {
  plat::IniFile ini("Velmora.ini");
  ini.writeString("Mutual Information", "Save Table", "1");
  ini.writeString("Covariation", "Table", "1");
  ini.writeString("Potential Pairings", "Table", "1");
  struct Case {
    const char* what;
    std::function<void(TAlignForm&)> command;
    std::vector<std::pair<std::string, int>> saves;
  } cases[] = {
      {"mutual information", [](TAlignForm& w) { w.mutualinfoClick(); }, {{"mxy.txt", 1}}},
      {"covariation", [](TAlignForm& w) { w.Covariation1Click(); }, {{"cov.txt", 1}, {"covm.txt", 1}}},
      {"potential pairings", [](TAlignForm& w) { w.PotentialPairings1Click(); }, {{"pp.txt", 1}, {"ppm.txt", 1}}},
      {"nucleotide summary", [](TAlignForm& w) { w.PositionalNucleotideNumericalSummary1Click(); }, {}},
      {"identity matrix", [](TAlignForm& w) { w.SequenceSimilarityMatrix1Click(); }, {{"id.txt", 1}}},
      {"composition", [](TAlignForm& w) { w.NucleotideComposition1Click(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every record selected, the mask too, as Select All leaves them.
    for (TAlignForm* w : {withMask, without})
      for (auto& s : w->doc.seqs) s->selected = true;
    const auto [masked, plain] = both(c.command, c.saves);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(masked, plain);
  }
  // The consensus row made of the selected records.
  for (TAlignForm* w : {withMask, without}) {
    for (auto& s : w->doc.seqs) s->selected = true;
    w->CreateConsensusSequence1Click(w);
  }
  EXPECT_TRUE(withMask->doc[withMask->doc.seqCount() - 1].consensusRow);
  EXPECT_EQ(withMask->doc[withMask->doc.seqCount() - 1].data.residues.str(),
            without->doc[without->doc.seqCount() - 1].data.residues.str());
}

// The Mxy table of the alignment with its mask record against M(x,y) = H(x) + H(y) -
// H(x,y) computed by numpy over the eight sequences (classes A, G, C, U, other; natural
// logarithm).
TEST_F(StructureMaskRows, MutualInformationAgreesWithAnIndependentComputation) {
  QProcess probe;
  probe.start("/usr/bin/python3", {"-c", "import numpy"});
  if (!probe.waitForFinished(30000) || probe.exitCode() != 0) GTEST_SKIP() << "numpy is not installed";
  plat::IniFile("Velmora.ini").writeString("Mutual Information", "Save Table", "1");
  for (auto& s : withMask->doc.seqs) s->selected = true;
  dialogs->answerSave(dir + "/mxy.txt", 1);
  withMask->mutualinfoClick();
  const std::string table = testing_support::readText(dir + "/mxy.txt");

  QProcess p;
  p.start("/usr/bin/python3", {"-c", R"(
import sys
import numpy as np
seqs = [l for l in sys.argv[1].split('\n') if l and not l.startswith('>')]
cls = {'A': 0, 'G': 1, 'C': 2, 'U': 3, 'T': 3}
a = np.array([[cls.get(ch.upper(), 4) for ch in s] for s in seqs])
n, L = a.shape
def h(counts):
    p = counts[counts > 0] / n
    return float(-(p * np.log(p)).sum())
H = [h(np.bincount(a[:, x], minlength=5)) for x in range(L)]
for x in range(L):
    row = []
    for y in range(L):
        joint = np.bincount(a[:, x] * 5 + a[:, y], minlength=25)
        row.append(H[x] if x == y else H[x] + H[y] - h(joint))
    print(' '.join('%.12f' % v for v in row))
)", kSequences});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<std::vector<double>> expected;
  for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    expected.emplace_back();
    for (const auto& v : line.split(' ')) expected.back().push_back(v.toDouble());
  }
  ASSERT_EQ(expected.size(), 28u);

  // The table's rows: the position, then M(x, y) for every y.
  std::istringstream in(table);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream cells(line);
    std::string first;
    if (!std::getline(cells, first, '\t') || first.empty() ||
        first.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const int x = std::stoi(first) - 1;
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 28);
    std::string v;
    int y = 0;
    while (std::getline(cells, v, '\t')) {
      if (v.empty()) continue;
      ASSERT_LT(y, 28);
      // Cells are cut, not rounded, to four decimals.
      const double cell = std::stod(v), want = expected[size_t(x)][size_t(y)];
      EXPECT_LE(cell, want + 1e-12) << "M(" << x + 1 << "," << y + 1 << ")";
      EXPECT_GT(cell, want - 1.0001e-4) << "M(" << x + 1 << "," << y + 1 << ")";
      ++y;
    }
    EXPECT_EQ(y, 28) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 28);
}

}  // namespace
