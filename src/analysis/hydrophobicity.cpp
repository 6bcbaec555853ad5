/*
 * Scores protein text against hydrophobicity scales and derives sliding-window means, hydrophobic
 * moments, a matrix of moments by angle and position, and the geometry and colours of a helical
 * wheel. buildTables expands the residue rows once into tables indexed by character, which the
 * profile functions read through scoreOf. Profiles hold one value more than the text has residues,
 * so index p is residue p, and a window's value is stored at its start plus half its width.
 * momentProfile slides its sum along the text, while meanMomentProfile and momentMatrix sum each
 * window afresh, since theirs may run past the text.
 */
#include "analysis/hydrophobicity.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hydro {

namespace {

// One row per residue: Kyte & Doolittle, Hopp & Woods, Parker HPLC, Eisenberg, Cornette,
// Boyko, Eisenberg consensus (moments), Eisenberg consensus (moment matrix).
struct Row {
  char residue;
  double v[8];
};
constexpr Row kRows[] = {
    {'A', {1.8, -0.5, 2.1, 0.4, 0.2, -0.4, 0.25, 0.62}},   {'C', {2.5, -1, 1.4, -0.6, 4.1, -0.5, 0.04, 0.29}},
    {'D', {-3.5, 3, 10, -4.2, -3.1, 6.2, -0.72, -0.9}},    {'E', {-3.5, 3, 7.8, -3.7, -1.8, 3.6, -0.62, -0.74}},
    {'F', {2.8, -2.5, -9.2, 2.2, 4.4, -8.8, 0.61, 1.19}},  {'G', {-0.4, 0, 5.7, 0, 0, 0, 0.16, 0.48}},
    {'H', {-3.2, -0.5, 2.1, -2.7, 0.5, 2.4, -0.4, -0.4}},  {'I', {4.5, -1.8, -8, 2.7, 4.8, -9.5, 0.73, 1.38}},
    {'K', {-3.9, 3, 5.7, -6, -3.1, 6.1, -1.1, -1.5}},      {'L', {3.8, -1.8, -9.2, 1.8, 5.7, -10.6, 0.53, 1.06}},
    {'M', {1.9, -1.3, -4.2, 0.5, 4.2, -8.5, 0.26, 0.64}},  {'N', {-3.5, 0.2, 7, -3.8, -0.5, 1.2, -0.64, -0.78}},
    {'P', {-1.6, 0, 2, -1.1, -2.2, 3, -0.07, 0.12}},       {'Q', {-3.5, 0.2, 6, -4.1, -2.8, 6.4, -0.69, -0.85}},
    {'R', {-4.5, 3, 4.2, -9.2, 1.4, -1.8, -1.76, -2.53}},  {'S', {-0.8, 0.3, 6.5, -2, -0.5, 0.9, -0.26, -0.18}},
    {'T', {-0.7, -0.4, 5.2, -1.6, -1.9, 3.8, -0.18, -0.05}}, {'V', {4.2, -1.5, -3.7, 1.8, 4.7, -9.7, 0.54, 1.08}},
    {'W', {-0.9, -3.4, -10, 1, 1, -2, 0.37, 0.81}},        {'Y', {-1.3, -2.3, -1.9, -0.7, 3.2, -7.4, 0.02, 0.26}},
};

std::array<ScaleTable, 10> buildTables() {
  std::array<ScaleTable, 10> t{};
  for (auto& s : t) s.fill(0.0);
  for (int type = 1; type <= 9; ++type) {
    // Types 7 and 8 share column 6, and type 9 takes column 7. Entry 0 stays all zero, for
    // scaleTable to hand out when the type is unknown.
    const int column = type <= 7 ? type - 1 : type == 8 ? 6 : 7;
    for (const Row& r : kRows) {
      t[size_t(type)][size_t(r.residue)] = r.v[column];
      t[size_t(type)][size_t(r.residue - 'A' + 'a')] = r.v[column];
    }
  }
  return t;
}

const std::array<ScaleTable, 10>& tables() {
  static const std::array<ScaleTable, 10> t = buildTables();
  return t;
}

// The moment of the residues p .. last of text (1-based), k counted from 1 at p.
double moment(std::string_view text, const ScaleTable& t, int p, int last, const std::vector<double>& sinK,
              const std::vector<double>& cosK) {
  double s = 0, c = 0;
  for (int j = p, k = 1; j <= last; ++j, ++k) {
    const double h = scoreOf(t, text[size_t(j - 1)]);
    s += h * sinK[size_t(k)];
    c += h * cosK[size_t(k)];
  }
  return std::sqrt(s * s + c * c);
}

void angleTables(int w, double delta, std::vector<double>& sinK, std::vector<double>& cosK) {
  // Index 0 is unused so that k can count from 1; callers must keep k within 1 to w.
  sinK.assign(size_t(w) + 1, 0.0);
  cosK.assign(size_t(w) + 1, 0.0);
  for (int k = 1; k <= w; ++k) {
    sinK[size_t(k)] = std::sin(k * delta);
    cosK[size_t(k)] = std::cos(k * delta);
  }
}

}  // namespace

const ScaleTable& scaleTable(int type) {
  return tables()[size_t(type >= 1 && type <= 9 ? type : 0)];
}

std::string scaleTitle(int type) {
  switch (type) {
    case 1: return "Kyte & Doolittle Scale Mean Hydrophobicity";
    case 2: return "Hopp & Woods Scale Mean Hydrophilicity";
    case 3: return "Parker HPLC Scale Mean Hydrophilicity";
    case 4: return "Eisenberg Scale Mean Hydrophobicity";
    case 5: return "Cornette Scale Mean Hydrophobicity";
    case 6: return "Boyko Scale Mean Hydrophilicity";
    case 7: return "Eisenberg Hydrophobic Moment";
    case 8: return "Mean Eisenberg Hydrophobic Moment";
    case 9: return "Eisenberg Hydrophobic Moment";
    default: return {};
  }
}

uint32_t seriesColor(int i) {
  static constexpr uint32_t kFirst[] = {255,     16711680, 32768,   128,   0,     8388608, 16711935,
                                        16776960, 8388736, 8421376, 32896, 65280, 65535};
  if (i >= 0 && i < 13) return kFirst[i];
  // Unsigned arithmetic lets a large index wrap instead of overflowing; series 13 gets 390000.
  return uint32_t(30000u * unsigned(i));
}

std::string degap(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '-' && c != '~' && c != '.') out += c;
  return out;
}

namespace {

// Profiles store window p at p + w/2 for p = 1 .. n-w+1; every other position holds 0.
void zeroOutside(std::span<double> values, int n, int w) {
  if (w < 1 || w > n) {
    std::fill(values.begin(), values.end(), 0.0);
    return;
  }
  // With n = 10 and w = 5 the six windows belong at 3 to 8, so 0 to 2 and 9 to 10 are cleared.
  // What lies between is left untouched, and the caller must write all of it.
  const size_t lo = size_t(w / 2 + 1), hi = size_t(n - w + 1 + w / 2);
  std::fill(values.begin(), values.begin() + std::ptrdiff_t(lo), 0.0);
  std::fill(values.begin() + std::ptrdiff_t(hi) + 1, values.end(), 0.0);
}

// The moment profile slides its sum along the text in stretches of kStretch windows, each
// stretch starting afresh so rounding cannot build up along long texts.
constexpr int kStretch = 256;

// Holds what stays fixed while the complex sum re + i im moves along the text. The text, the scale
// and both angle tables are held by view or reference and must outlive it.
struct MomentSlide {
  std::string_view text;
  const ScaleTable& t;
  int w;
  const std::vector<double>& sinK;
  const std::vector<double>& cosK;
  double c, s, cw, sw;  // turning back by one step; the entering residue's turn

  double h(int p) const { return scoreOf(t, text[size_t(p - 1)]); }  // p counts from 1
  void restart(int p0, double& re, double& im) const {
    re = 0, im = 0;
    for (int k = 1; k <= w; ++k) {
      const double v = h(p0 + k - 1);
      re += v * cosK[size_t(k)];
      im += v * sinK[size_t(k)];
    }
  }
  // (re + i im) e^(-i delta) - out + in e^(i w delta): from window p to p + 1.
  void slide(int p, double& re, double& im) const {
    // Turning the sum back by delta moves each residue from step k to k - 1. The leaving one
    // arrives at step 0, where its factor is 1, so it can be subtracted as it is; the entering one
    // takes step w. Residue p + w must exist, so the last window of the text may not be slid.
    const double out = h(p), in = h(p + w);
    const double r = re * c + im * s - out + in * cw;
    im = im * c - re * s + in * sw;
    re = r;
  }
};

#if defined(__SSE2__)
// 2V whole stretches from p0 side by side, two to a register: V chains of dependent
// arithmetic in flight instead of one, the same operations in the same order as one
// stretch after another. out is where window p0's value goes.
template <int V>
void slideStretches(const MomentSlide& m, int p0, double* out) {
  __m128d re[V], im[V];
  for (int v = 0; v < V; ++v) {
    double r0, i0, r1, i1;
    m.restart(p0 + 2 * v * kStretch, r0, i0);
    m.restart(p0 + (2 * v + 1) * kStretch, r1, i1);
    // _mm_set_pd takes the high half first, so stretch 2v sits in the low half and 2v + 1 in the
    // high half, matching the two stores below.
    re[v] = _mm_set_pd(r1, r0);
    im[v] = _mm_set_pd(i1, i0);
  }
  const __m128d c = _mm_set1_pd(m.c), s = _mm_set1_pd(m.s), cw = _mm_set1_pd(m.cw), sw = _mm_set1_pd(m.sw);
  for (int j = 0;; ++j) {
    for (int v = 0; v < V; ++v) {
      const __m128d moment = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(re[v], re[v]), _mm_mul_pd(im[v], im[v])));
      _mm_storel_pd(out + 2 * v * kStretch + j, moment);
      _mm_storeh_pd(out + (2 * v + 1) * kStretch + j, moment);
    }
    // Leaving before the update matters: after the final window of the text, the entering residue
    // would lie one past its end.
    if (j == kStretch - 1) break;
    for (int v = 0; v < V; ++v) {
      const int p = p0 + 2 * v * kStretch + j;
      const __m128d leaving = _mm_set_pd(m.h(p + kStretch), m.h(p));
      const __m128d in = _mm_set_pd(m.h(p + kStretch + m.w), m.h(p + m.w));
      // Keeps the order of operations of MomentSlide::slide; changing only one of them would make
      // the rounding depend on which loop handled a window.
      const __m128d r =
          _mm_add_pd(_mm_sub_pd(_mm_add_pd(_mm_mul_pd(re[v], c), _mm_mul_pd(im[v], s)), leaving), _mm_mul_pd(in, cw));
      im[v] = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(im[v], c), _mm_mul_pd(re[v], s)), _mm_mul_pd(in, sw));
      re[v] = r;
    }
  }
}
#endif

}  // namespace

std::vector<double> windowMean(std::string_view text, const ScaleTable& t, int w) {
  std::vector<double> values(text.size() + 1);
  windowMean(text, t, w, values);
  return values;
}

void windowMean(std::string_view text, const ScaleTable& t, int w, std::span<double> values) {
  const int n = int(text.size());
  zeroOutside(values, n, w);
  if (w < 1 || w > n) return;
  // For AIL on scale 1 with w = 2, the sum 6.3 puts 3.15 at position 2; adding 3.8 and dropping
  // 1.8 makes 8.3, so position 3 gets 4.15.
  double sum = 0;
  for (int j = 1; j <= w; ++j) sum += scoreOf(t, text[size_t(j - 1)]);
  for (int p = 1;; ++p) {
    values[size_t(p + w / 2)] = sum / w;
    if (p + w > n) break;
    sum += scoreOf(t, text[size_t(p + w - 1)]) - scoreOf(t, text[size_t(p - 1)]);
  }
}

std::vector<double> momentProfile(std::string_view text, const ScaleTable& t, int w, double angleDegrees) {
  std::vector<double> values(text.size() + 1);
  momentProfile(text, t, w, angleDegrees, values);
  return values;
}

void momentProfile(std::string_view text, const ScaleTable& t, int w, double angleDegrees, std::span<double> values) {
  const int n = int(text.size());
  zeroOutside(values, n, w);
  if (w < 1 || w > n) return;
  const double delta = angleDegrees * 6.28318530718 / 360;
  std::vector<double> sinK, cosK;
  angleTables(w, delta, sinK, cosK);
  // Sliding: the next window's sum is this one's less its first residue, turned back by
  // one step, plus the entering residue at step w: O(1) a window whatever its size.
  const MomentSlide m{text, t, w, sinK, cosK, std::cos(delta), std::sin(delta), cosK[size_t(w)], sinK[size_t(w)]};
  const int last = n - w + 1;
  // With 3000 windows, one pass of eight stretches covers 2048, one pair covers 512, and the plain
  // loop does the remaining 440 as stretches of 256 and 184. Without SSE2 the plain loop does them
  // all.
  int p0 = 1;
#if defined(__SSE2__)
  for (; p0 + 8 * kStretch - 1 <= last; p0 += 8 * kStretch) slideStretches<4>(m, p0, &values[size_t(p0 + w / 2)]);
  for (; p0 + 2 * kStretch - 1 <= last; p0 += 2 * kStretch) slideStretches<1>(m, p0, &values[size_t(p0 + w / 2)]);
#endif
  for (; p0 <= last; p0 += kStretch) {
    double re, im;
    m.restart(p0, re, im);
    const int end = std::min(p0 + kStretch - 1, last);
    for (int p = p0;; ++p) {
      values[size_t(p + w / 2)] = std::sqrt(re * re + im * im);
      if (p == end) break;
      m.slide(p, re, im);
    }
  }
}

std::vector<double> meanMomentProfile(std::string_view text, const ScaleTable& t, int w, double angleDegrees) {
  const int n = int(text.size());
  std::vector<double> values(size_t(n) + 1, 0.0);
  if (w < 1) return values;
  // Starts run on until the stored position reaches n, so the last windows are cut short at the
  // end of the text: n = 10 and w = 5 give starts 1 to 8 and results at 3 to 10. The sum is
  // divided by w even where fewer than w moments remain.
  const int lastStart = n - w / 2;
  if (lastStart < 1) return values;
  std::vector<double> sinK, cosK;
  angleTables(w, angleDegrees * 6.28318530718 / 360, sinK, cosK);
  std::vector<double> m(size_t(lastStart) + 1, 0.0);
  for (int p = 1; p <= lastStart; ++p) m[size_t(p)] = moment(text, t, p, std::min(p + w - 1, n), sinK, cosK);
  for (int o = 1; o <= lastStart; ++o) {
    double sum = 0;
    for (int p = o; p < o + w && p <= lastStart; ++p) sum += m[size_t(p)];
    values[size_t(o + w / 2)] = sum / w;
  }
  return values;
}

std::vector<std::vector<double>> momentMatrix(std::string_view degapped, const ScaleTable& t, int w) {
  const int n = int(degapped.size());
  std::vector<std::vector<double>> rows(181, std::vector<double>(size_t(n) + 1, 0.0));
  if (w < 1) return rows;
  std::vector<double> h(size_t(n) + 1, 0.0);
  for (int j = 1; j <= n; ++j) h[size_t(j)] = scoreOf(t, degapped[size_t(j - 1)]);
  std::vector<double> sinK, cosK;
  for (int a = 0; a <= 180; ++a) {
    angleTables(w, a * 6.283185307179586 / 360, sinK, cosK);
    std::vector<double>& row = rows[size_t(a)];
    // Starts below 1 let a window be centred on every residue, so each column from 1 to n is
    // filled. For w = 5 the first start is -1: residues 1 to 3 take steps 3 to 5, and the result
    // goes to column 1.
    for (int i = 1 - w / 2; i <= n - w / 2; ++i) {
      double s = 0, c = 0;
      const int first = std::max(i, 1), last = std::min(i + w - 1, n);
      for (int j = first; j <= last; ++j) {
        const int k = j - i + 1;
        s += h[size_t(j)] * sinK[size_t(k)];
        c += h[size_t(j)] * cosK[size_t(k)];
      }
      row[size_t(i + w / 2)] = std::sqrt(s * s + c * c);
    }
  }
  return rows;
}

std::string momentMatrixTable(const std::string& title, int w, const std::vector<std::vector<double>>& matrix,
                              char decimalSeparator) {
  const int n = matrix.empty() ? 0 : int(matrix[0].size()) - 1;
  std::string out = "HYDROPHOBIC MOMENT contour plot WINDOW = " + std::to_string(w) + "\n" + title + "\n\n";
  // Seven characters per cell: a tab and six for a value such as 0.1234. Longer cells only make
  // the string grow.
  out.reserve(out.size() + size_t(n) * 7 * (matrix.size() + 1));
  for (int p = 1; p <= n; ++p) {
    std::string cell = std::to_string(p);
    if (cell.size() < 6) cell.append(6 - cell.size(), ' ');
    out += '\t';
    out += cell;
  }
  out += '\n';
  for (int a = int(matrix.size()) - 1; a >= 0; --a) {
    out += std::to_string(a);
    for (int p = 1; p <= n; ++p) {
      out += '\t';
      out += plat::formatFloat("0.0000", matrix[size_t(a)][size_t(p)], decimalSeparator);
    }
    out += '\n';
  }
  return out;
}

namespace wheel {

namespace {

ScaleTable buildNormalised() {
  ScaleTable t = scaleTable(9);
  for (double& v : t) {
    if (v < 0) v = std::max(v, -0.9) / 0.9;
    else if (v > 0) v /= 1.38;
  }
  return t;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

const ScaleTable& normalisedScale() {
  static const ScaleTable t = buildNormalised();
  return t;
}

double hydrophobicityOf(char c) { return scoreOf(normalisedScale(), c); }

uint32_t residueColor(char c) {
  const double v = hydrophobicityOf(c);
  // A scores 0.62 / 1.38 = 0.449, which truncates to red 114; E at -0.74 / 0.9 gives blue 209. A
  // score of 0 gives black.
  const uint32_t red = v > 0 ? uint32_t(int(v * 255)) : 0;
  const uint32_t blue = v < 0 ? uint32_t(int(-v * 255)) : 0;
  return red | (blue << 16);
}

int ringOf(int j) { return j / kResiduesPerRing + 1; }

// Each residue is turned 100 degrees from the one before, as in an alpha helix with 3.6 residues a
// turn. Residue 0 sits at -90 degrees, the top when y grows downwards.
double angleOf(int j) { return j * 2 * kPi * 0.2777777777777778 - kPi / 2; }

Point residueCentre(int j, int cx, int cy, int residueRadius, double s) {
  const double r = kInnerDiameter * 0.5;
  const double R = (2.0 * residueRadius * ringOf(j) + r) * s;
  const double a = angleOf(j);
  // The offsets are truncated toward zero before the centre is added, so equal distances to the
  // left and right stay equal.
  return {cx + int(std::cos(a) * R), cy + int(std::sin(a) * R)};
}

Point innerPoint(int j, int cx, int cy, double s) {
  const double r = kInnerDiameter * 0.5;
  const double a = angleOf(j);
  return {cx + int(std::cos(a) * r * s), cy + int(std::sin(a) * r * s)};
}

int imageSide(int n, int residueDiameter) {
  const int rings = n / kResiduesPerRing + 1;
  const double marginFactor = 1.0;
  const int ringGap = 1;
  return int(96 * 2 * marginFactor + kInnerDiameter + 4 * ringGap + 2.0 * rings * (residueDiameter + ringGap));
}

void stripGaps(std::string& text, bool regionOnly, int32_t& regionStart, int32_t& regionEnd) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == '~' || c == '-') {
      // Position p in the text as it stands when this character is removed.
      const int32_t p = int32_t(out.size()) + 1;
      // A gap before the region moves both ends; a gap on its first position moves only the end.
      // In A-CD with region 3 to 4, the gap at 2 makes it 2 to 3, still CD. A region of nothing
      // but gaps finishes with its end one below its start.
      if (regionOnly) {
        if (p < regionStart) --regionStart;
        if (p <= regionEnd) --regionEnd;
      }
      continue;
    }
    out += c;
  }
  text = std::move(out);
  if (!regionOnly) {
    regionStart = 1;
    regionEnd = int32_t(text.size());
  }
}

}  // namespace wheel

}  // namespace hydro
