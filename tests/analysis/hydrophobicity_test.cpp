// Profile cores against hand-computed values and against Biopython and EMBOSS run on the
// same peptides; the moment matrix's table byte for byte; the helical wheel's geometry
// and colours as numbers.
#include "analysis/hydrophobicity.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A mixed peptide with every residue, lower case and an amphipathic stretch.
const std::string kPeptide = "MKLLKLLLKLLKLLKGLDEWIKKMSARNDCQEGHPTYVFacdeklmn";

TEST(Hydrophobicity, WindowMeanPerScale) {
  // "ACD" with window 3: one value at position 2, the mean of the three listed values.
  struct Case {
    int type;
    double mean;
  } cases[] = {{1, (1.8 + 2.5 - 3.5) / 3}, {2, (-0.5 - 1 + 3) / 3},  {3, (2.1 + 1.4 + 10) / 3},
               {4, (0.4 - 0.6 - 4.2) / 3}, {5, (0.2 + 4.1 - 3.1) / 3}, {6, (-0.4 - 0.5 + 6.2) / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    for (const std::string text : {"ACD", "acd", "AcD"}) {
      const auto v = hydro::windowMean(text, hydro::scaleTable(c.type), 3);
      ASSERT_EQ(v.size(), 4u);
      EXPECT_NEAR(v[2], c.mean, 1e-12);
      EXPECT_EQ(v[1], 0);
      EXPECT_EQ(v[3], 0);
    }
  }
  // Thirteen I with window 13: one value, 4.5, at position 7.
  const auto i13 = hydro::windowMean(std::string(13, 'I'), hydro::scaleTable(1), 13);
  EXPECT_DOUBLE_EQ(i13[7], 4.5);
  // Window 13 on 20 residues: values at 7 to 14 only; an even window 12 ends at length - 5.
  const std::string twenty = "IIIIIIIIIIIIIIIIIIII";
  const auto v13 = hydro::windowMean(twenty, hydro::scaleTable(1), 13);
  for (int p = 1; p <= 20; ++p) EXPECT_EQ(v13[size_t(p)] != 0, p >= 7 && p <= 14) << p;
  const auto v12 = hydro::windowMean(twenty, hydro::scaleTable(1), 12);
  for (int p = 1; p <= 20; ++p) EXPECT_EQ(v12[size_t(p)] != 0, p >= 7 && p <= 15) << p;
  // X, B, Z, '*', digits and gaps score 0 but take their place in the window.
  const auto gaps = hydro::windowMean("I-XBZ*9I", hydro::scaleTable(1), 8);
  EXPECT_DOUBLE_EQ(gaps[5], 9.0 / 8);
  // A window longer than the text gives nothing.
  const auto none = hydro::windowMean("IIII", hydro::scaleTable(1), 5);
  for (double x : none) EXPECT_EQ(x, 0);
}

TEST(Hydrophobicity, Moments) {
  const auto& t7 = hydro::scaleTable(7);
  // Window 1: the absolute scale value whatever the angle.
  for (double angle : {100.0, 37.5, 0.0}) {
    const auto v = hydro::momentProfile("ARK", t7, 1, angle);
    EXPECT_NEAR(v[1], 0.25, 1e-12);
    EXPECT_NEAR(v[2], 1.76, 1e-12);
    EXPECT_NEAR(v[3], 1.1, 1e-12);
  }
  // Two residues a, b at delta: sqrt(a^2 + b^2 + 2ab cos delta).
  const double d = 100 * kPi / 180;
  const auto al = hydro::momentProfile("AL", t7, 2, 100);
  EXPECT_NEAR(al[2], std::sqrt(0.25 * 0.25 + 0.53 * 0.53 + 2 * 0.25 * 0.53 * std::cos(d)), 1e-9);
  // Window 3 at 120 degrees over three equal residues cancels out.
  EXPECT_NEAR(hydro::momentProfile("LLL", t7, 3, 120)[2], 0, 1e-9);
  // Type 8: mean of the moments of w windows (truncated at the end), divided by w.
  // "ALK" window 2: moments m1 = |A,L|, m2 = |L,K|, m3 = |K| (truncated).
  const double m1 = std::sqrt(0.25 * 0.25 + 0.53 * 0.53 + 2 * 0.25 * 0.53 * std::cos(d));
  const double m2 = std::sqrt(0.53 * 0.53 + 1.1 * 1.1 - 2 * 0.53 * 1.1 * std::cos(d));
  const auto mean = hydro::meanMomentProfile("ALK", t7, 2, 100);
  ASSERT_EQ(mean.size(), 4u);
  EXPECT_NEAR(mean[2], (m1 + m2) / 2, 1e-9);  // o = 1: windows 1 and 2
  EXPECT_NEAR(mean[3], m2 / 2, 1e-9);         // o = 2: window 2 only (3 > length - w/2)
  EXPECT_EQ(mean[1], 0);
}

TEST(Hydrophobicity, MomentProfileEqualsDirectSum) {
  // The profile slides its sum from window to window; each value must equal the window's
  // sum taken afresh, over long texts, windows of every edge size and any angle.
  std::mt19937 rng(51);
  const std::string alphabet = "ACDEFGHIKLMNPQRSTVWYacdeklmnXBZ*-";
  struct Case {
    int n, w;
    double angle;
  } cases[] = {{1, 1, 100},      {10, 10, 100},   {11, 10, 100},  {265, 10, 100},  {266, 10, 100},
               {267, 10, 100},   {600, 1, 100},   {513, 2, 180},  {1000, 999, 100}, {1000, 1000, 37.5},
               {5000, 10, 100},  {5000, 13, 37.5}, {4000, 18, 0},  {3000, 11, -100}, {3000, 7, 360},
               {20000, 22, 97.3}};
  const auto& t = hydro::scaleTable(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " w " << c.w << " angle " << c.angle);
    std::string text(size_t(c.n), 'A');
    for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
    const auto v = hydro::momentProfile(text, t, c.w, c.angle);
    ASSERT_EQ(v.size(), size_t(c.n) + 1);
    const double delta = c.angle * 6.28318530718 / 360;
    double worst = 0;
    for (int p = 1; p <= c.n; ++p) {
      const int start = p - c.w / 2;
      double want = 0;
      if (start >= 1 && start + c.w - 1 <= c.n) {
        double re = 0, im = 0;
        for (int k = 1; k <= c.w; ++k) {
          const double h = hydro::scoreOf(t, text[size_t(start + k - 2)]);
          re += h * std::cos(k * delta);
          im += h * std::sin(k * delta);
        }
        want = std::sqrt(re * re + im * im);
      }
      worst = std::max(worst, std::abs(v[size_t(p)] - want));
    }
    EXPECT_LE(worst, 1e-9);
    EXPECT_EQ(v[0], 0);
  }
}

TEST(Hydrophobicity, ProfilesIntoGivenStorage) {
  // Profiles written into storage the caller holds (not cleared: left over from before)
  // set every entry, the same bits as the profiles returned.
  std::mt19937 rng(7);
  const std::string alphabet = "ACDEFGHIKLMNPQRSTVWYacdeklmnXBZ*-";
  struct Case {
    int n, w;
  } cases[] = {{0, 3}, {1, 1}, {5, 0}, {5, -2}, {5, 6}, {10, 10}, {11, 10}, {12, 9}, {300, 10}, {5000, 9}};
  for (const Case& c : cases)
    for (const int type : {1, 7}) {
      SCOPED_TRACE(testing::Message() << "n " << c.n << " w " << c.w << " type " << type);
      std::string text(size_t(c.n), 'A');
      for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
      const auto& t = hydro::scaleTable(type);
      const auto want = type == 7 ? hydro::momentProfile(text, t, c.w, 100) : hydro::windowMean(text, t, c.w);
      std::vector<double> into(size_t(c.n) + 1, std::nan(""));
      if (type == 7)
        hydro::momentProfile(text, t, c.w, 100, into);
      else
        hydro::windowMean(text, t, c.w, into);
      ASSERT_EQ(want.size(), into.size());
      for (size_t i = 0; i < into.size(); ++i)
        ASSERT_EQ(std::memcmp(&want[i], &into[i], sizeof(double)), 0) << "position " << i << ": " << into[i];
    }
}

std::string runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

TEST(Hydrophobicity, KyteDoolittleAndHoppWoodsEqualBiopython) {
  if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  const char* script = R"(
import sys
from Bio.SeqUtils.ProtParam import ProteinAnalysis
from Bio.SeqUtils import ProtParamData as d
seq, w = sys.argv[1], int(sys.argv[2])
for name in ('kd', 'hw'):
    print(' '.join(repr(x) for x in ProteinAnalysis(seq).protein_scale(getattr(d, name), w, 1.0)))
)";
  const std::string upper = "MKLLKLLLKLLKLLKGLDEWIKKMSARNDCQEGHPTYVFACDEKLMN";
  for (int w : {3, 5, 9, 13}) {
    SCOPED_TRACE(w);
    const std::string out = runTool("/usr/bin/python3", {"-c", script, QString::fromStdString(upper), QString::number(w)});
    if (out.empty()) GTEST_SKIP() << "Biopython not available";
    std::istringstream lines(out);
    for (int type : {1, 2}) {
      std::string line;
      ASSERT_TRUE(std::getline(lines, line));
      std::istringstream nums(line);
      const auto ours = hydro::windowMean(kPeptide, hydro::scaleTable(type), w);
      double x;
      int p = 1;
      for (; nums >> x; ++p) EXPECT_NEAR(ours[size_t(p + w / 2)], x, 1e-9) << "type " << type << " p " << p;
      EXPECT_EQ(p - 1, int(upper.size()) - w + 1);
    }
  }
}

TEST(Hydrophobicity, KyteDoolittleEqualsPepwindow) {
  if (!QFile::exists("/usr/bin/pepwindow")) GTEST_SKIP() << "EMBOSS pepwindow not installed";
  QTemporaryDir dir;
  const QString fa = dir.filePath("p.fa");
  std::ofstream(fa.toStdString()) << ">pep\n" << kPeptide << "\n";
  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start("/usr/bin/pepwindow", {"-sequence", fa, "-window", "9", "-graph", "data", "-goutfile", "pw", "-auto"});
  ASSERT_TRUE(p.waitForFinished(60000));
  std::ifstream in(dir.filePath("pw1.dat").toStdString());
  ASSERT_TRUE(in) << "pepwindow wrote no data";
  const auto ours = hydro::windowMean(kPeptide, hydro::scaleTable(1), 9);
  std::string line;
  int points = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream nums(line);
    double x, y;
    ASSERT_TRUE(nums >> x >> y) << line;
    EXPECT_NEAR(ours[size_t(x)], y, 1e-6) << x;  // pepwindow prints six decimals
    ++points;
  }
  EXPECT_EQ(points, int(kPeptide.size()) - 8);
}

TEST(Hydrophobicity, EisenbergMomentAgreesWithHmoment) {
  // hmoment prints the moment per residue of the Eisenberg consensus scale (the moment
  // matrix's column) at 100 degrees, for each window start.
  if (!QFile::exists("/usr/bin/hmoment")) GTEST_SKIP() << "EMBOSS hmoment not installed";
  QTemporaryDir dir;
  const QString fa = dir.filePath("p.fa");
  std::ofstream(fa.toStdString()) << ">pep\n" << kPeptide << "\n";
  const int w = 11;
  const std::string out =
      runTool("/usr/bin/hmoment", {"-seqall", fa, "-window", QString::number(w), "-outfile", "stdout", "-auto"});
  ASSERT_FALSE(out.empty());
  const auto matrix = hydro::momentMatrix(kPeptide, hydro::scaleTable(9), w);
  std::istringstream lines(out);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    int pos;
    double uh;
    if (std::sscanf(line.c_str(), "%d %lf", &pos, &uh) != 2) continue;
    EXPECT_NEAR(matrix[100][size_t(pos + w / 2)] / w, uh, 0.0005 + 1e-9) << pos;
    ++rows;
  }
  EXPECT_EQ(rows, int(kPeptide.size()) - w + 1);
}

TEST(Hydrophobicity, MomentMatrixTableByteForByte) {
  // "IK" with window 1 (every window holds one residue) and window 2 at the ends.
  const auto m1 = hydro::momentMatrix("IK", hydro::scaleTable(9), 1);
  ASSERT_EQ(m1.size(), 181u);
  std::string expected = "HYDROPHOBIC MOMENT contour plot WINDOW = 1\npeptide one\n\n\t1     \t2     \n";
  for (int a = 180; a >= 0; --a) expected += std::to_string(a) + "\t1.3800\t1.5000\n";
  EXPECT_EQ(hydro::momentMatrixTable("peptide one", 1, m1), expected);
  // Window 2 over "IK": position 1 is the window starting at 0 (only I), position 2 the
  // window I K: |1.38 e^(2ia) - 1.5 e^(ia)| = sqrt(1.38^2 + 1.5^2 - 2 1.38 1.5 cos a).
  const auto m2 = hydro::momentMatrix("IK", hydro::scaleTable(9), 2);
  EXPECT_NEAR(m2[0][1], 1.38, 1e-12);
  EXPECT_NEAR(m2[0][2], 0.12, 1e-12);
  EXPECT_NEAR(m2[90][2], std::sqrt(1.38 * 1.38 + 1.5 * 1.5), 1e-12);
  EXPECT_NEAR(m2[180][2], 2.88, 1e-12);
  const std::string t2 = hydro::momentMatrixTable("x", 2, m2, ',');
  EXPECT_EQ(t2.substr(0, t2.find("\n179")),
            "HYDROPHOBIC MOMENT contour plot WINDOW = 2\nx\n\n\t1     \t2     \n180\t1,3800\t2,8800");
  EXPECT_NE(t2.find("\n90\t1,3800\t2,0382\n"), std::string::npos);
  EXPECT_EQ(t2.substr(t2.size() - 17), "\n0\t1,3800\t0,1200\n");
  // 30 residues: 30 header cells, then 181 rows of 30 values.
  const auto m30 = hydro::momentMatrix(std::string(30, 'A'), hydro::scaleTable(9), 13);
  const std::string t30 = hydro::momentMatrixTable("t", 13, m30);
  std::istringstream lines(t30);
  std::string line;
  int count = 0, cells = 0;
  while (std::getline(lines, line)) {
    ++count;
    if (count >= 4) {
      cells = 0;
      for (char c : line) cells += c == '\t';
      EXPECT_EQ(cells, 30) << count;
    }
  }
  EXPECT_EQ(count, 3 + 1 + 181);
}

TEST(Hydrophobicity, TitlesAndColours) {
  EXPECT_EQ(hydro::scaleTitle(1), "Kyte & Doolittle Scale Mean Hydrophobicity");
  EXPECT_EQ(hydro::scaleTitle(8), "Mean Eisenberg Hydrophobic Moment");
  EXPECT_EQ(hydro::scaleTable(8), hydro::scaleTable(7));
  EXPECT_EQ(hydro::seriesColor(0), 255u);
  EXPECT_EQ(hydro::seriesColor(12), 65535u);
  EXPECT_EQ(hydro::seriesColor(13), 390000u);
}

TEST(HelicalWheel, ScaleAndColours) {
  struct Case {
    char c;
    double v;
    uint32_t rgb;  // 0x00BBGGRR
  } cases[] = {{'I', 1, 0x0000FF},   {'i', 1, 0x0000FF},       {'R', -1, 0xFF0000}, {'K', -1, 0xFF0000},
               {'D', -1, 0xFF0000}, {'G', 0.48 / 1.38, 88},   {'S', -0.2, 50u << 16}, {'X', 0, 0},
               {'B', 0, 0},         {'*', 0, 0},              {'E', -0.74 / 0.9, 209u << 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_NEAR(hydro::wheel::hydrophobicityOf(c.c), c.v, 1e-12);
    EXPECT_EQ(hydro::wheel::residueColor(c.c), c.rgb);
  }
  EXPECT_EQ(hydro::wheel::residueColor(char(200)), 0u);
}

TEST(HelicalWheel, Geometry) {
  using namespace hydro::wheel;
  const int cx = 300, cy = 300, rr = 10;
  // Residue 0 straight above the centre on ring 1; 100 degrees clockwise per residue.
  const Point p0 = residueCentre(0, cx, cy, rr);
  EXPECT_EQ(p0.x, cx);
  EXPECT_EQ(p0.y, cy - (2 * rr + 125));
  for (int j = 0; j < 40; ++j) {
    SCOPED_TRACE(j);
    const double a = (j * 100 - 90) * kPi / 180;
    const double R = 2.0 * rr * (j / 18 + 1) + 125;
    const Point p = residueCentre(j, cx, cy, rr);
    EXPECT_EQ(p.x, cx + int(std::cos(a) * R));
    EXPECT_EQ(p.y, cy + int(std::sin(a) * R));
  }
  // The nineteenth residue starts ring two straight above the first, a diameter further out.
  const Point p18 = residueCentre(18, cx, cy, rr);
  EXPECT_EQ(p18.x, cx);
  EXPECT_EQ(p18.y, p0.y - 2 * rr);
  // Residue 1 lies to the right of the centre, a little below it (10 degrees past 3 o'clock).
  const Point p1 = residueCentre(1, cx, cy, rr);
  EXPECT_GT(p1.x, cx);
  EXPECT_GT(p1.y, cy);
  const Point i18 = innerPoint(18, cx, cy);
  const Point i0 = innerPoint(0, cx, cy);
  EXPECT_EQ(i18.x, i0.x);
  EXPECT_EQ(i18.y, i0.y);
  EXPECT_EQ(imageSide(36, 20), 446 + 6 * 21);
  EXPECT_EQ(imageSide(17, 20), 446 + 2 * 21);
}

TEST(HelicalWheel, StripGaps) {
  struct Case {
    std::string text;
    bool region;
    int start, end;
    std::string out;
    int outStart, outEnd;
  } cases[] = {
      {"A-C.D~E", false, 0, 0, "ACDE", 1, 4},
      {"--ABC", true, 1, 3, "ABC", 1, 1},      // columns 1-3 hold only A
      {"--ABC", true, 3, 5, "ABC", 1, 3},      // a region after leading gaps
      {"A-BCD", true, 3, 5, "ABCD", 2, 4},
      {"AB--CD", true, 2, 4, "ABCD", 2, 2},
      {"---", true, 1, 3, "", 1, 0},           // gaps only: nothing left to show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text;
    int32_t s = c.start, e = c.end;
    hydro::wheel::stripGaps(t, c.region, s, e);
    EXPECT_EQ(t, c.out);
    EXPECT_EQ(s, c.outStart);
    EXPECT_EQ(e, c.outEnd);
  }
}

}  // namespace
