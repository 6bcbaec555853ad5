// The mutual-information files: cell and number texts, the default table name, and the
// three layouts byte for byte against golden files.
#include "rna/mioutputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(MiTexts, CellsAndNumbers) {
  struct Case {
    double v;
    char sep;
    const char *m, *r;
  };
  // The two cell texts part company from 1 upwards: 1.6094379 is cut to "1.6094" as M, while a
  // ratio is held at "1.0000". An M of exactly 1 has the general text "1", which gains three zeros
  // and no decimal mark, hence "1000". Values of 0.0001 or less, tiny negative rounding residues
  // included, become "0.0000" in both.
  const Case cases[] = {
      {std::log(2.0), '.', "0.6931", "0.6931"}, {0.5, '.', "0.5000", "0.5000"},
      {0.25, '.', "0.2500", "0.2500"},          {1.6094379, '.', "1.6094", "1.0000"},
      {0.00005, '.', "0.0000", "0.0000"},       {1.0, '.', "1000", "1.0000"},
      {1.4e-16, '.', "0.0000", "0.0000"},       {-2e-16, '.', "0.0000", "0.0000"},
      {std::log(2.0), ',', "0,6931", "0,6931"}, {0.0, ',', "0,0000", "0,0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rna::mCell(c.v, c.sep), c.m) << c.v;
    EXPECT_EQ(rna::rCell(c.v, c.sep), c.r) << c.v;
  }
  // The general text drops trailing zeros and keeps 15 significant digits, as ln 2 shows; 1.5e-6
  // takes the exponent form.
  EXPECT_EQ(rna::generalText(0.25, '.'), "0.25");
  EXPECT_EQ(rna::generalText(1, '.'), "1");
  EXPECT_EQ(rna::generalText(0.00012, '.'), "0.00012");
  EXPECT_EQ(rna::generalText(1.5e-6, ','), "1,5E-6");
  EXPECT_EQ(rna::generalText(std::log(2.0), '.'), "0.693147180559945");
  // Seven characters are cut, not rounded: 0.693147 becomes "0.69314", and whole numbers such as 1
  // and 0 are not padded.
  EXPECT_EQ(rna::sevenText(std::log(2.0), '.'), "0.69314");
  EXPECT_EQ(rna::sevenText(1, '.'), "1");
  EXPECT_EQ(rna::sevenText(0, '.'), "0");
  // Below 0.0001 in fixed notation, not an exponent text cut to "2.22044".
  EXPECT_EQ(rna::sevenText(2.220446049250313e-16, '.'), "0.00000");
  EXPECT_EQ(rna::sevenText(0.00005, ','), "0,00005");
}

// The cells are the general text cut to six characters, however they are made.
TEST(MiTexts, CellsAgreeWithTheCutGeneralText) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(0, 1.9);
  // Values next to a change of text. 0.9999999999999999 rounds to "1" at 15 digits, so its cells
  // are "1000" and "1.0000", whereas 0.99995 is cut to "0.9999" and not rounded up.
  std::vector<double> values = {0.69315, 0.9999999999999999, 0.99995, 1.99999999999999, 0.10000000000000001,
                                0.30000000000000004, 0.00010000000000000001, 0.00019999999999999998};
  for (int i = 0; i < 60000; ++i) values.push_back(u(rng));
  // Each four-decimal step is paired with the double just below it. The one below 0.5 is
  // 0.49999999999999994, whose general text is still "0.5", so the cell must read "0.5000";
  // cutting the exact digits would give "0.4999".
  for (int k = 1; k < 20000; ++k) values.push_back(k / 10000.0), values.push_back(std::nextafter(k / 10000.0, 0.0));
  for (double v : values) {
    const std::string g = rna::generalText(v, '.');
    // Three zeros are enough for a fraction: the shortest, such as "0.5", has three characters and
    // reaches six. The same padding turns "1" into "1000".
    const std::string m = v > 0.0001 ? (g + "000").substr(0, 6) : "0.0000";
    // The values here stay below 2, so a first character of '1' marks every ratio that has to be
    // held at "1.0000".
    const std::string r = !(v > 0.0001) ? "0.0000" : g[0] == '1' ? "1.0000" : (g + "00000").substr(0, 6);
    ASSERT_EQ(rna::mCell(v, '.'), m) << std::setprecision(17) << v;
    ASSERT_EQ(rna::rCell(v, '.'), r) << std::setprecision(17) << v;
  }
}

TEST(MiTexts, DefaultTableName) {
  struct Case {
    const char* doc;
    int filter;
    char sep;
    const char* name;
    int chosen;
  };
  // Filter 2 gives a .csv name only with sep '.'; with ',' both the extension and the returned
  // filter fall back to those of filter 1. Filter 3 adds no extension, and an empty document path
  // becomes "untitled".
  const Case cases[] = {
      {"/data/rrna.fas", 1, '.', "/data/rrna_mxy.txt", 1},
      {"", 1, '.', "untitled_mxy.txt", 1},
      {"/data/rrna.fas", 2, '.', "/data/rrna_mxy.csv", 2},
      {"/data/rrna.fas", 2, ',', "/data/rrna_mxy.txt", 1},
      {"/data/rrna.fas", 3, '.', "/data/rrna_mxy", 3},
      {"/home/a.b/rrna.fas", 1, '.', "/home/a_mxy.txt", 1},  // cut at the folder's '.'
  };
  for (const Case& c : cases) {
    auto t = rna::defaultTableName(c.doc, c.filter, c.sep);
    EXPECT_EQ(t.name, c.name) << c.doc;
    EXPECT_EQ(t.filter, c.chosen) << c.doc;
  }
}

// Reads in binary mode so that line ends reach the comparison unchanged. A file that cannot be
// opened reads as empty text.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Input of one run. A test sets just what differs from the defaults: no masks, tabs between cells
// and '.' as decimal separator.
struct Job {
  rna::MiSettings s;
  std::vector<std::string> seqs;
  std::string seqMask, numberingMask;  // empty: none
  char tableSep = '\t', decimal = '.';
};

// Runs the whole calculation into files in a fresh folder; returns the folder.
fs::path run(const Job& j, const std::string& name) {
  // The process id and the test's name keep parallel runs apart, and the folder is emptied first
  // so that no output of an earlier run can be mistaken for a new one.
  const fs::path dir = fs::temp_directory_path() / ("mi_out_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  int L = 0;
  for (auto& s : j.seqs) L = std::max(L, int(s.size()));
  std::string_view sm = j.seqMask, nm = j.numberingMask;
  // A null mask includes every column. Both vectors have one entry per alignment column, up to the
  // longest row, and the outputs, the lists and the calculator must all get the same inclusion
  // flags.
  auto inc = rna::columnFlags(j.seqMask.empty() ? nullptr : &sm, L);
  auto pos = rna::positionNumbers(rna::columnFlags(j.numberingMask.empty() ? nullptr : &nm, L), j.s.alignmentNumbering);
  rna::MiHeader h;
  h.versionText = "Velmora version 2.0.9 (4/5/2001)";
  h.dateTime = "12/15/2026 1:02:03 AM";
  h.fileName = "/data/trna.fas";
  h.hasSeqMask = !j.seqMask.empty(), h.seqMaskTitle = "Mask";
  h.hasNumberingMask = !j.numberingMask.empty(), h.numberingMaskTitle = "Numbers";
  h.decimalSeparator = j.decimal;
  h.tableSeparator = j.tableSep;
  rna::MiOutputs out(j.s, h, inc, pos);
  // An empty path stands for a file that is not wanted. The files are opened before any row is
  // calculated, and an empty return text means success.
  const std::string err = out.open(j.s.saveTable ? (dir / "table.txt").string() : "",
                                   j.s.pbest ? (dir / "pbest.txt").string() : "",
                                   j.s.nbest ? (dir / "nbest.txt").string() : "");
  EXPECT_EQ(err, "");
  rna::MiLists lists(j.s, inc, pos, out);
  std::vector<std::string_view> v(j.seqs.begin(), j.seqs.end());
  rna::MiCalculator calc(v, L, inc, j.s.diagonalZero, j.s.fullTable);
  rna::runToFiles(calc, out, lists, nullptr, nullptr, 2);
  // Closing comes before the callers read the files back, so that they compare complete contents;
  // an empty text again means success.
  EXPECT_EQ(out.close(), "");
  return dir;
}

// Compares with tests/rna/golden/<name>; VELMORA_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const fs::path& produced, const std::string& name) {
  const fs::path golden = fs::path(VELMORA_RNA_TESTS) / "golden" / name;
  const std::string got = slurp(produced);
  // With the variable set the function returns before comparing, so such a run says nothing about
  // whether the output was right.
  if (std::getenv("VELMORA_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << got;
    return;
  }
  EXPECT_EQ(got, slurp(golden)) << name;
}

// Six rows of 15 columns that bring in the special cases: a gap in the fourth, lower case in the
// fifth, and a last row that ends after 10 columns.
const std::vector<std::string> kTrna = {"GCGGAUUUAGCUCAG", "GCCGAUAUAGCUCAG", "ACGGAUUUAGCUCGU",
                                        "GCGGA-UUAGCUCAG", "ucggauuuagcucga", "GCGGAUUUAG"};

TEST(MiFiles, TabTableWithBothRatios) {
  Job j;
  j.seqs = kTrna;
  j.s.r1 = j.s.r2 = true;
  auto dir = run(j, "tab");
  expectGolden(dir / "table.txt", "table_tab.txt");
  fs::remove_all(dir);
}

TEST(MiFiles, CommaTableMacLinesMaskNumbering) {
  Job j;
  j.seqs = kTrna;
  j.s.macFile = true;
  j.s.alignmentNumbering = false;
  j.tableSep = ',';
  j.numberingMask = "--AC-GAAAAAAAAA";  // numbers 0 0 1 2 2 3 ...
  // Leaves out column 10 alone, independently of the numbering mask, which affects only the
  // printed numbers.
  j.seqMask = "*********.*****";
  auto dir = run(j, "comma");
  const std::string t = slurp(dir / "table.txt");
  EXPECT_EQ(t.find('\n'), std::string::npos);
  // In the comma layout the numbers are padded with spaces to six characters, and a column without
  // a letter in the numbering mask repeats the number before it.
  EXPECT_NE(t.find(",0     ,0     ,1     ,2     ,2     ,3     ,4     "), std::string::npos);
  expectGolden(dir / "table.txt", "table_comma_mac.txt");
  fs::remove_all(dir);
}

TEST(MiFiles, AboveDiagonalTable) {
  Job j;
  j.seqs = {"ACGU", "AGCU", "GCGA", "UCGC"};
  // The flag goes both to the outputs and to the calculator, so they agree on which cells of a row
  // exist.
  j.s.fullTable = false;
  auto dir = run(j, "half");
  const std::string t = slurp(dir / "table.txt");
  EXPECT_NE(t.find("\r\n3\t\t\t"), std::string::npos);  // row 3: two empty cells first
  expectGolden(dir / "table.txt", "table_half.txt");
  fs::remove_all(dir);
}

TEST(MiFiles, ListFiles) {
  Job j;
  j.seqs = kTrna;
  j.s.saveTable = false;
  j.s.nbest = true;
  j.s.nbestNumber = 97;  // N = 3 per row
  j.s.pbest = true;
  j.s.pbestByPosition = false;
  j.s.pbestNumber = 90;  // P = 10 %
  j.s.pbestMeasure = rna::Measure::R1;
  // The lists take the decimal separator from the header, so the golden files hold comma decimals.
  j.decimal = ',';
  auto dir = run(j, "lists");
  EXPECT_FALSE(fs::exists(dir / "table.txt"));
  expectGolden(dir / "nbest.txt", "nbest_rows.txt");
  expectGolden(dir / "pbest.txt", "pbest_all.txt");
  fs::remove_all(dir);
}

TEST(MiFiles, AFileThatCannotBeCreatedIsNamedAndNothingIsLeft) {
  const fs::path dir = fs::temp_directory_path() / ("mi_bad_" + std::to_string(getpid()));
  fs::create_directories(dir);
  rna::MiSettings s;
  s.nbest = true;
  rna::MiOutputs out(s, {}, {1, 1}, {1, 2});
  const std::string bad = (dir / "missing" / "n.txt").string();
  // The folder "missing" does not exist, so creating n.txt fails and its path comes back as the
  // error. The table path is valid, which makes the next check meaningful: t.txt must not remain
  // either.
  EXPECT_EQ(out.open((dir / "t.txt").string(), "", bad), bad);
  EXPECT_TRUE(fs::is_empty(dir / ""));
  fs::remove_all(dir);
}

}  // namespace
