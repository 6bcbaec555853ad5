#include "analysis/codontable.h"
#include "graphicview/translation.h"
#include "graphicview/viewrows.h"
#include "harness/folders_fixture.h"
#include "platform/inifile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace graphicview;

namespace {

const analysis::CodonTable& standardCode() {
  static const analysis::CodonTable t = [] {
    std::ifstream in(VELMORA_SOURCE_DATA "/tables/codon.tab", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return analysis::parseCodonTable(text.str());
  }();
  return t;
}

std::string oneLetterLine(const std::string& codes) {
  std::string out;
  for (char c : codes) out += oneLetter(c);
  return out;
}

TEST(GraphicViewTranslation, RowCases) {
  struct Case {
    const char* row;
    const char* starts;
    const char* line;  // one-letter form, one character per position
  } cases[] = {
      {"ATGGCCTAA", "ATG", " M  A  * "},
      {"ATGG-CC", "ATG", " M   A "},
      {"CCATGAAA", "ATG", "   M  K "},
      {"CCATGAAA", "Any", " P  *   "},
      {"CCATGAAA", "", " P  *   "},  // an empty box is any codon
      {"ATGNNN", "ATG", " M  X "},
      {"ATGAA", "ATG", " M   "},
      {"AT", "ATG", "  "},
      {"AT", "", "  "},
      {"", "ATG", ""},
      {"atggcc", "ATG", " M  A "},
      {"AUGGCC", "ATG", " M  A "},   // U reads as T
      {"ATGGCC", "AUG", " M  A "},   // and in the start codon too
      {"ATGCTTG", "ATGC;TTG", "       "},  // seven letters run together: no start codon
      {"CCTTGAAA", "atg; ttg", "   L  K "},
      {"GGATGAAA", "AT;G", "   M  K "},
      {"ATGGCCATGTTG", "ATG", " M  A  M  L "},  // no stop and no new start: one frame
      {"ATGTAAGCC", "ATG", " M  *  A "},       // a stop does not end the line
      {"ATGGC-", "ATG", " M    "},             // an incomplete last codon before a gap
      {"ATGGC   ", "ATG", " M      "},         // and before the blank padding
      {"ATGGCCT  ", "ATG", " M  A    "},
      {"ATG-GCC--", "ATG", " M   A   "},
      {"ATG??AGCC", "ATG", " M  X  A "},  // a codon with characters that are no bases
  };
  for (const Case& c : cases) {
    const std::string codes = TranslateRow(c.row, c.starts, &standardCode());
    ASSERT_EQ(codes.size(), std::string(c.row).size()) << c.row;
    EXPECT_EQ(oneLetterLine(codes), c.line) << c.row << " / " << c.starts;
  }
}

TEST(GraphicViewTranslation, ThreeLetterFormsAndUnknownCodons) {
  const std::string codes = TranslateRow("ATGNNNTAA", "ATG", &standardCode());
  EXPECT_EQ(threeLetter(codes[1]), "Met");
  EXPECT_EQ(threeLetter(codes[4]), "XXX");
  EXPECT_EQ(oneLetter(codes[4]), 'X');
  EXPECT_EQ(threeLetter(codes[7]), "End");
  EXPECT_EQ(threeLetter(codes[0]), "   ");
  // A codon the table does not list shows as X, not as the first amino acid.
  analysis::CodonTable partial = standardCode();
  partial.codonAmino[size_t(partial.codonNumber('G', 'C', 'C'))] = -1;
  EXPECT_EQ(oneLetterLine(TranslateRow("ATGGCC", "ATG", &partial)), " M  X ");
  partial.codonAmino[size_t(partial.codonNumber('A', 'T', 'G'))] = -1;
  EXPECT_EQ(oneLetterLine(TranslateRow("ATGGCC", "ATG", &partial)), " X  X ");
  // Without a table every codon shows as X.
  EXPECT_EQ(oneLetterLine(TranslateRow("CCATGAAA", "ATG", nullptr)), "   X  X ");
}

TEST(GraphicViewTranslation, StartCodonsOfTheBoxText) {
  using V = std::vector<std::string>;
  struct Case {
    const char* box;
    V starts;
  } cases[] = {
      {"ATG;TTG", {"ATG", "TTG"}},
      {"atg; ttg", {"ATG", "TTG"}},
      {"Any", {"ANY"}},
      {"", {"ANY"}},
      {"AT;G", {"ATG"}},
      {"ATGC;TTG", {}},
      {"AUG;CUG;", {"ATG", "CTG"}},
      {"YTG;NNN", {"YTG", "NNN"}},
      {"A1T2G", {"ATG"}},
      {"ATG;ATG;ATG;ATG;ATG;ATG;ATG;ATG;ATG;ATG;TTG", V(10, "ATG")},  // at most ten
  };
  for (const Case& c : cases) EXPECT_EQ(parseStartCodons(c.box), c.starts) << c.box;
}

TEST(GraphicViewTranslation, TheViewsOwnCodonTableKey) {
  testing_support::TempFolders tf;
  plat::IniFile settings("Tervala.ini");
  const std::string fallback = tf.program("tables/codon.tab");
  EXPECT_EQ(viewCodonTablePath(settings, tf.programDir()), fallback);
  testing_support::writeText(tf.settings("mine.tab"), "x");
  ASSERT_TRUE(rememberCodonTable(settings, tf.settings("mine.tab")));
  EXPECT_EQ(viewCodonTablePath(settings, tf.programDir()), tf.settings("mine.tab"));
  plat::IniFile main("Velmora.ini");
  EXPECT_FALSE(main.valueExists("Codon Table", "Codon Table"));  // the view keeps its own
  ASSERT_TRUE(rememberCodonTable(settings, tf.settings("gone.tab")));
  EXPECT_EQ(viewCodonTablePath(settings, tf.programDir()), fallback);
  std::remove(fallback.c_str());
  EXPECT_EQ(viewCodonTablePath(settings, tf.programDir()), std::nullopt);
}

std::vector<std::pair<std::string, std::string>> readFasta(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '>') out.push_back({line.substr(1), ""});
    else out.back().second += line;
  }
  return out;
}

// The one-letter lines of the gap-free rows of a real alignment (plasmid pPCP1 genes, some
// with bases before them), padded as the view pads them, read left to right, against EMBOSS
// transeq of each row cut at its first ATG. transeq reads left-over bases as one more X;
// the view leaves them blank, so the cut rows end at their last whole codon.
TEST(GraphicViewTranslation, GapFreeRowsAgreeWithTranseq) {
  const QString transeq = QStandardPaths::findExecutable("transeq");
  if (transeq.isEmpty()) GTEST_SKIP() << "transeq not found: install the Debian package emboss";
  const auto rows = readFasta(testing_support::fixture("graphicview/pPCP1_rows.fasta"));
  ASSERT_EQ(rows.size(), 12u);
  docs::GraphicRows gathered;
  for (const auto& [name, text] : rows) {
    docs::GraphicRow r;
    r.residues = docs::SharedText(text);
    r.title = name;
    gathered.longest = std::max(gathered.longest, int(text.size()));
    gathered.rows.push_back(r);
  }
  const ViewRows view = copyRows(gathered);
  QTemporaryDir dir;
  const std::string in = dir.filePath("cut.fasta").toStdString(), out = dir.filePath("aa.fasta").toStdString();
  std::vector<std::string> ours;
  int withoutStart = 0;
  {
    std::ofstream f(in);
    for (int r = 0; r < view.rowCount(); ++r) {
      const std::string& text = rows[size_t(r)].second;
      if (text.find_first_of("-~.") != std::string::npos) continue;
      std::string line;
      for (char c : TranslateRow(view.rowResidues[size_t(r)], "ATG", &standardCode()))
        if (c != ' ') line += oneLetter(c);
      const size_t start = text.find("ATG");
      if (start == std::string::npos) {  // no start codon: an empty line
        EXPECT_EQ(line, "") << rows[size_t(r)].first;
        ++withoutStart;
        continue;
      }
      std::string cut = text.substr(start);
      cut.resize(cut.size() - cut.size() % 3);
      f << ">r" << r << "\n" << cut << "\n";
      ours.push_back(line);
    }
  }
  ASSERT_EQ(ours.size() + size_t(withoutStart), 10u);
  ASSERT_GE(ours.size(), 8u);
  QProcess p;
  p.start(transeq, {"-sequence", QString::fromStdString(in), "-frame", "1", "-outseq", QString::fromStdString(out),
                    "-auto"});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const auto theirs = readFasta(out);
  ASSERT_EQ(theirs.size(), ours.size());
  for (size_t k = 0; k < ours.size(); ++k) EXPECT_EQ(ours[k], theirs[k].second) << theirs[k].first;
}

TEST(GraphicViewTranslation, GappedRowsTranslateTheirBasesInOneFrame) {
  // The gapped copies of a gene give the same amino acids as the gene, under other columns.
  const auto rows = readFasta(testing_support::fixture("graphicview/pPCP1_rows.fasta"));
  ASSERT_EQ(rows.size(), 12u);
  auto letters = [](const std::string& row) {
    std::string s;
    for (char c : TranslateRow(row, "ATG", &standardCode()))
      if (c != ' ') s += oneLetter(c);
    return s;
  };
  const std::string gene = letters(rows[4].second);
  EXPECT_EQ(letters(rows[10].second), gene);
  // The lower-case copy stops 10 gaps and 100 bases into the gene: its first 66 codons.
  EXPECT_EQ(letters(rows[11].second), gene.substr(0, 66));
}

}  // namespace
