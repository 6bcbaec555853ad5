// The mutual-information examiner: the position scanner, the mask map, one pair's
// arithmetic (hand values, the numpy reference, the whole-alignment calculator) and the
// multi-pair report.
#include "pyrun.h"
#include "rna/miexaminer.h"
#include "rna/mutualinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

using rna::scanPositions;

std::vector<int> identity(int L) { return rna::examinerPositionMap(nullptr, L); }

std::vector<int> range(int a, int b) {
  std::vector<int> v;
  for (int i = a; a <= b ? i <= b : i >= b; i += a <= b ? 1 : -1) v.push_back(i);
  return v;
}

TEST(MIExaminer, ScannerTable) {
  struct Case {
    const char* x;
    const char* y;
    int L;
    std::vector<int> xs, ys;
  };
  const Case cases[] = {
      {"1-3", "30-28", 40, {1, 2, 3}, {30, 29, 28}},
      {"1-3", "28-30", 40, {1, 2, 3}, {30, 29, 28}},
      {"3-1", "5", 40, {1, 2, 3}, {5}},
      {"1-4", "20-23", 40, {1, 2, 3, 4}, {23, 22, 21, 20}},
      {"5, -7", "5,-7", 40, {5, 6, 7}, {7, 6, 5}},
      {"10, 12", "40", 40, {10, 12}, {40}},
      {"1 2", "5 99999", 40, {1, 2}, {5}},
      {"5 8 10-12", "5,8,10-12", 40, {5, 8, 10, 11, 12}, {5, 8, 12, 11, 10}},
      {" , ,", "  ", 40, {}, {}},
      {"1-", "7 -", 40, {1}, {7}},
      {"0", "0-2", 40, {}, {2, 1}},
      // A digit run longer than any integer saturates: dropped, or a range to the end.
      {"123456789012345678901234567890", "38-123456789012345678901234567890", 40, {}, {40, 39, 38}},
      {"1- ,,3", "2--4", 40, {1, 2, 3}, {4, 3, 2}},
  };
  for (const Case& c : cases) {
    const std::vector<int> map = identity(c.L);
    EXPECT_EQ(scanPositions(c.x, map, false), c.xs) << c.x;
    EXPECT_EQ(scanPositions(c.y, map, true), c.ys) << c.y;
  }
  // A range past the end is walked only inside the alignment.
  EXPECT_EQ(scanPositions("1-2000000000", identity(5), false), range(1, 5));
}

TEST(MIExaminer, FieldChecks) {
  using rna::FieldCheck;
  EXPECT_EQ(rna::checkPositionField(""), FieldCheck::Empty);
  EXPECT_EQ(rna::checkPositionField(" ,"), FieldCheck::Ok);
  EXPECT_EQ(rna::checkPositionField("1-4, 7 9"), FieldCheck::Ok);
  for (const char* bad : {"1a", "1;2", "1\t2", "+3", "1.5"}) EXPECT_EQ(rna::checkPositionField(bad), FieldCheck::Illegal) << bad;
}

TEST(MIExaminer, MaskNumberingMapsTypedPositionsToColumns) {
  // Two gaps, two letters, a gap and a letter.
  const std::string_view mask = "--AC-G";
  const std::vector<int> map = rna::examinerPositionMap(&mask, 8);
  EXPECT_EQ(map[2], 4);
  EXPECT_EQ(map[3], 6);
  EXPECT_EQ(map[1], 3);
  for (int p : {0, 4, 5, 8}) EXPECT_EQ(map[size_t(p)], -1) << p;
  // Positions without a column are dropped as values past the end are.
  EXPECT_EQ(scanPositions("0 1 2 3 4 9", map, false), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(scanPositions("1-8", map, true), (std::vector<int>{3, 2, 1}));
}

rna::MIExamResult pair(const std::vector<std::string>& s, int x, int y) {
  std::vector<std::string_view> v(s.begin(), s.end());
  rna::MIExamResult r;
  rna::examinePair(v, x, y, r);
  return r;
}

TEST(MIExaminer, HandValues) {
  const double ln2 = std::log(2.0);
  // All A against U: nothing varies.
  rna::MIExamResult r = pair({"AxU", "AyU", "AzU"}, 1, 3);
  EXPECT_EQ(r.n, 3);
  EXPECT_EQ(r.px[0], 1.0);
  EXPECT_EQ(r.py[3], 1.0);
  EXPECT_EQ(r.pxy[0][3], 1.0);
  EXPECT_EQ(r.hx, 0.0);
  EXPECT_EQ(r.hy, 0.0);
  EXPECT_EQ(r.hxy, 0.0);
  EXPECT_EQ(r.mxy, 0.0);
  EXPECT_EQ(r.r1, 0.0);
  EXPECT_EQ(r.r2, 0.0);
  // A compensating change.
  r = pair({"A..U", "G..C"}, 1, 4);
  EXPECT_EQ(r.px[0], 0.5);
  EXPECT_EQ(r.px[2], 0.5);
  EXPECT_EQ(r.py[1], 0.5);
  EXPECT_EQ(r.py[3], 0.5);
  EXPECT_EQ(r.pxy[0][3], 0.5);  // X = A with Y = U
  EXPECT_EQ(r.pxy[2][1], 0.5);  // X = G with Y = C
  EXPECT_NEAR(r.hx, ln2, 1e-15);
  EXPECT_NEAR(r.hy, ln2, 1e-15);
  EXPECT_NEAR(r.hxy, ln2, 1e-15);
  EXPECT_NEAR(r.mxy, ln2, 1e-15);
  EXPECT_NEAR(r.r1, 1.0, 1e-15);
  EXPECT_NEAR(r.r2, 1.0, 1e-15);
  // Lower case counts as upper case, T as U; N, '-', '.' and a short row's missing column as gap.
  r = pair({"aT", "cu", "gN", "t-", "A.", "A"}, 1, 2);
  EXPECT_DOUBLE_EQ(r.px[0], 3.0 / 6);
  EXPECT_DOUBLE_EQ(r.px[1], 1.0 / 6);
  EXPECT_DOUBLE_EQ(r.px[2], 1.0 / 6);
  EXPECT_DOUBLE_EQ(r.px[3], 1.0 / 6);
  EXPECT_DOUBLE_EQ(r.py[3], 2.0 / 6);
  EXPECT_DOUBLE_EQ(r.py[4], 4.0 / 6);
  EXPECT_DOUBLE_EQ(r.pxy[0][3], 1.0 / 6);
  EXPECT_DOUBLE_EQ(r.pxy[0][4], 2.0 / 6);
  EXPECT_DOUBLE_EQ(r.pxy[1][3], 1.0 / 6);
  // H(x) = 0: R2 is 0; R1 divides by H(y).
  r = pair({"AC", "AG", "AU"}, 1, 2);
  EXPECT_EQ(r.hx, 0.0);
  EXPECT_EQ(r.r2, 0.0);
  EXPECT_NEAR(r.r1, 0.0, 1e-15);
}

// Random alignments: every pair against the numpy script of the whole-alignment command and
// against that command's calculator (class order differs; entropies do not).
TEST(MIExaminer, MatchesTheNumpyReferenceAndTheWholeAlignmentModel) {
  std::mt19937 rng(1215);
  const std::string alphabet = "ACGUTacgut-.~NRY";
  std::vector<std::string> seqs(17);
  const int L = 24;
  for (auto& s : seqs) {
    const int len = rng() % 4 == 0 ? int(rng() % L) : L;
    for (int k = 0; k < len; ++k) s += alphabet[rng() % (k % 2 ? 4 : alphabet.size())];
  }
  seqs[0].resize(L, 'G');
  std::vector<std::string_view> v(seqs.begin(), seqs.end());
  const rna::MiCalculator calc(v, L, std::vector<uint8_t>(L, 1), false, true);
  for (int x = 1; x <= L; ++x) {
    rna::MiRow row;
    calc.computeRow(x - 1, row);
    for (int y = 1; y <= L; ++y) {
      if (y == x) continue;  // the whole-alignment diagonal has its own rules
      rna::MIExamResult r;
      rna::examinePair(v, x, y, r);
      EXPECT_NEAR(r.mxy, row.M[size_t(y - 1)], 1e-12) << x << "," << y;
      EXPECT_NEAR(r.r1, row.R1[size_t(y - 1)], 1e-12) << x << "," << y;
      EXPECT_NEAR(r.r2, row.R2[size_t(y - 1)], 1e-12) << x << "," << y;
      EXPECT_NEAR(r.hx, calc.entropy(x - 1), 1e-12);
    }
  }
  if (!rnatest::haveNumpy()) GTEST_SKIP() << "python3-numpy is not installed";
  const auto folder = std::filesystem::temp_directory_path() / ("mie_ref_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string fasta = (folder / "aln.fas").string();
  {
    std::ofstream f(fasta, std::ios::binary);
    for (size_t i = 0; i < seqs.size(); ++i) f << ">s" << i << "\n" << seqs[i] << "\n";
  }
  const std::string out = rnatest::runCapture("/usr/bin/python3 '" VELMORA_RNA_TESTS "/mi_reference.py' '" + fasta + "'");
  std::filesystem::remove_all(folder);
  ASSERT_FALSE(out.empty());
  std::istringstream in(out);
  int x, y, cells = 0;
  double m, r1, r2;
  while (in >> x >> y >> m >> r1 >> r2) {
    if (x == y) continue;
    rna::MIExamResult r;
    rna::examinePair(v, x, y, r);
    EXPECT_NEAR(r.mxy, m, 1e-12) << x << "," << y;
    EXPECT_NEAR(r.r1, r1, 1e-12) << x << "," << y;
    EXPECT_NEAR(r.r2, r2, 1e-12) << x << "," << y;
    ++cells;
  }
  EXPECT_EQ(cells, L * (L - 1));
}

TEST(MIExaminer, KeptColumnsGiveTheSameResultsAsTheSequences) {
  // Ragged rows, lower case, gaps and other letters; sizes on and off the counting steps.
  std::mt19937 rng(2026);
  const std::string alphabet = "ACGUTacgut-.~NRX";
  for (const int n : {1, 3, 4, 70, 131}) {
    const int L = 19;
    std::vector<std::string> seqs(static_cast<size_t>(n));
    for (auto& s : seqs) {
      const int len = rng() % 3 == 0 ? int(rng() % L) : L;
      for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
    }
    std::vector<std::string_view> v(seqs.begin(), seqs.end());
    std::vector<int> wanted;
    for (int c = L; c >= 1; c -= 2) wanted.push_back(c), wanted.push_back(c);  // unsorted, repeated
    wanted.push_back(L + 3);  // past every sequence: all gaps
    const rna::ExamColumns columns(v, wanted);
    EXPECT_EQ(columns.classes(2), nullptr);
    for (int x : wanted)
      for (int y : wanted) {
        rna::MIExamResult a, b;
        rna::examinePair(v, x, y, a);
        rna::examinePair(columns, x, y, b);
        ASSERT_EQ(std::memcmp(a.pxy, b.pxy, sizeof a.pxy), 0) << n << ": " << x << "," << y;
        ASSERT_EQ(std::memcmp(a.px, b.px, sizeof a.px), 0);
        ASSERT_EQ(std::memcmp(a.py, b.py, sizeof a.py), 0);
        ASSERT_EQ(a.n, b.n);
        ASSERT_EQ(a.xColumn, b.xColumn);
        ASSERT_EQ(a.mxy, b.mxy);
        ASSERT_EQ(a.r1, b.r1);
        ASSERT_EQ(a.r2, b.r2);
      }
  }
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(MIExaminer, ReportMatchesItsGoldenFile) {
  const std::vector<std::string> seqs = {"AGCUAGCU", "GGCCAGCU", "AG-UAACU", "agcuaG", "CGAUUGCA"};
  std::vector<std::string_view> v(seqs.begin(), seqs.end());
  rna::MIExamReportHead h;
  h.versionText = "Velmora version 2.0.9 (4/5/2001)";
  h.xText = "1-2, 4";
  h.yText = "8-6";
  h.maskNumbering = true;
  h.numberingMaskTitle = "Numbers";
  rna::MIExamSettings s;
  std::string report = rna::examReportHeader(s, h);
  const int xs[] = {1, 2, 4}, ys[] = {8, 7, 6};
  for (int i = 0; i < 3; ++i) {
    rna::MIExamResult r;
    r.xTyped = xs[i];
    r.yTyped = ys[i];
    rna::examinePair(v, xs[i], ys[i], r);
    if (i) report += '\n';
    rna::appendExamReportLine(report, s, r, '.');
  }
  EXPECT_EQ(report, readFile(VELMORA_RNA_TESTS "/golden/miexaminer_report.txt"));

  // Every column group off: the typed positions only; the decimal separator is the user's.
  rna::MIExamSettings none{false, false, false, false, false, false, false, false, false, false, false};
  const std::string head = rna::examReportHeader(none, h);
  EXPECT_NE(head.find("Numbering Mask: Numbers\n\n\nX pos\tY pos\n\n"), std::string::npos);
  EXPECT_EQ(head.find("X AP refers"), std::string::npos);
  std::string line;
  rna::MIExamResult r;
  r.xTyped = 3, r.yTyped = 9;
  rna::appendExamReportLine(line, none, r, ',');
  EXPECT_EQ(line, "3\t9");
  rna::MIExamSettings onlyM = none;
  onlyM.mxy = true;
  line.clear();
  r.mxy = 0.69314718;
  rna::appendExamReportLine(line, onlyM, r, ',');
  EXPECT_EQ(line, "3\t9\t0,6931");

  // The settings read "1"/"0" by key; others keep their default.
  const rna::MIExamSettings read = rna::examSettingsFromValues({{"Show Mxy", "0"}, {"Show Hx", "x"}, {"Show R1xy", "1"}});
  EXPECT_FALSE(read.mxy);
  EXPECT_TRUE(read.hx);
  EXPECT_TRUE(read.r1);
}

}  // namespace
