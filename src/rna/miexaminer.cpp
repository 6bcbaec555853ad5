#include "rna/miexaminer.h"

#include "platform/plaintext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rna {

const char* const kMIExamSection = "MI Examiner";

FieldCheck checkPositionField(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ')) return FieldCheck::Illegal;
  return text.empty() ? FieldCheck::Empty : FieldCheck::Ok;
}

std::vector<int> examinerPositionMap(const std::string_view* mask, int L) {
  std::vector<int> map(size_t(std::max(L, 0)) + 1, -1);
  if (!mask) {
    for (int p = 1; p <= L; ++p) map[size_t(p)] = p;
    return map;
  }
  int k = 0;
  for (size_t col = 0; col < mask->size() && k < L; ++col) {
    const char c = (*mask)[col];
    if (c == '-' || c == '~' || c == '.') continue;
    map[size_t(++k)] = int(col) + 1;
  }
  return map;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A maximal digit run from i; stops growing past any alignment length.
int readNumber(std::string_view t, size_t& i) {
  long long v = 0;
  while (i < t.size() && isDigit(t[i])) {
    v = std::min<long long>(v * 10 + (t[i] - '0'), 2000000000LL);
    ++i;
  }
  return int(v);
}

}  // namespace

std::vector<int> scanPositions(std::string_view t, const std::vector<int>& map, bool downward) {
  std::vector<int> out;
  const int L = int(map.size()) - 1;
  auto enters = [&](int v) { return v >= 1 && v <= L && map[size_t(v)] > 0; };
  size_t i = 0;
  for (;;) {
    while (i < t.size() && !isDigit(t[i])) ++i;
    if (i >= t.size()) break;
    const int a = readNumber(t, i);
    size_t j = i;
    while (j < t.size() && (t[j] == ' ' || t[j] == ',')) ++j;
    bool range = false;
    int b = 0;
    if (j < t.size() && t[j] == '-') {
      size_t k = j + 1;
      while (k < t.size() && !isDigit(t[k])) ++k;
      if (k < t.size()) {
        b = readNumber(t, k);
        range = true;
        i = k;
      }
    }
    if (!range) {
      if (enters(a)) out.push_back(a);
      continue;
    }
    // Only the part of a range inside the alignment is walked.
    const int lo = std::max(std::min(a, b), 1), hi = std::min(std::max(a, b), L);
    if (downward) {
      for (int v = hi; v >= lo; --v)
        if (enters(v)) out.push_back(v);
    } else {
      for (int v = lo; v <= hi; ++v)
        if (enters(v)) out.push_back(v);
    }
  }
  return out;
}

namespace {

constexpr std::array<uint8_t, 256> makeClassTable() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = 4;
  t['A'] = t['a'] = 0;
  t['C'] = t['c'] = 1;
  t['G'] = t['g'] = 2;
  t['U'] = t['u'] = t['T'] = t['t'] = 3;
  return t;
}
constexpr std::array<uint8_t, 256> kClass = makeClassTable();

double entropyOf(const double* p, int count) {
  double h = 0;
  for (int i = 0; i < count; ++i)
    if (p[i] > 0) h -= p[i] * std::log(p[i]);
  return h;
}

}  // namespace

int examinerClass(char c) { return kClass[uint8_t(c)]; }

namespace {

// Frequencies, entropies and the mutual information of one pair from its class counts.
void resultFromCounts(const int (&joint)[5][5], int n, int xColumn, int yColumn, MIExamResult& r) {
  r.n = n;
  r.xColumn = xColumn;
  r.yColumn = yColumn;
  for (int c = 0; c < 5; ++c) r.px[c] = r.py[c] = 0;
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      const double p = n > 0 ? double(joint[a][b]) / n : 0;
      r.pxy[a][b] = p;
    }
  // Marginals from the counts, so they are exact quotients as well.
  for (int a = 0; a < 5; ++a) {
    int cx = 0, cy = 0;
    for (int b = 0; b < 5; ++b) cx += joint[a][b], cy += joint[b][a];
    r.px[a] = n > 0 ? double(cx) / n : 0;
    r.py[a] = n > 0 ? double(cy) / n : 0;
  }
  r.hx = entropyOf(r.px, 5);
  r.hy = entropyOf(r.py, 5);
  r.hxy = entropyOf(&r.pxy[0][0], 25);
  r.mxy = r.hx + r.hy - r.hxy;
  r.r1 = r.hy > 0 ? r.mxy / r.hy : 0;
  r.r2 = r.hx > 0 ? r.mxy / r.hx : 0;
}

}  // namespace

void examinePair(const std::vector<std::string_view>& seqs, int xColumn, int yColumn, MIExamResult& r) {
  int joint[5][5] = {};
  const size_t xi = size_t(xColumn) - 1, yi = size_t(yColumn) - 1;
  for (const std::string_view& s : seqs) {
    const int a = xi < s.size() ? kClass[uint8_t(s[xi])] : 4;
    const int b = yi < s.size() ? kClass[uint8_t(s[yi])] : 4;
    ++joint[a][b];
  }
  resultFromCounts(joint, int(seqs.size()), xColumn, yColumn, r);
}

ExamColumns::ExamColumns(const std::vector<std::string_view>& seqs, const std::vector<int>& columns)
    : n_(int(seqs.size())) {
  int last = 0;
  for (int c : columns) last = std::max(last, c);
  slot_.assign(size_t(last) + 1, -1);
  std::vector<int> kept;
  for (int c : columns)
    if (c >= 1 && slot_[size_t(c)] < 0) {
      slot_[size_t(c)] = int(kept.size());
      kept.push_back(c);
    }
  std::sort(kept.begin(), kept.end());  // each sequence read front to back
  for (size_t j = 0; j < kept.size(); ++j) slot_[size_t(kept[j])] = int(j);
  codes_.resize(kept.size() * size_t(n_));
  // Bands of 64 sequences: each column gets a run of 64 codes while the band's rows stay
  // in the cache.
  for (int k0 = 0; k0 < n_; k0 += 64) {
    const int k1 = std::min(n_, k0 + 64);
    for (size_t j = 0; j < kept.size(); ++j) {
      const size_t at = size_t(kept[j]) - 1;
      uint8_t* out = codes_.data() + j * size_t(n_);
      for (int k = k0; k < k1; ++k) {
        const std::string_view s = seqs[size_t(k)];
        out[k] = at < s.size() ? kClass[uint8_t(s[at])] : 4;
      }
    }
  }
}

const uint8_t* ExamColumns::classes(int column) const {
  if (column < 1 || size_t(column) >= slot_.size() || slot_[size_t(column)] < 0) return nullptr;
  return codes_.data() + size_t(slot_[size_t(column)]) * size_t(n_);
}

void examinePair(const ExamColumns& columns, int xColumn, int yColumn, MIExamResult& r) {
  const uint8_t* x = columns.classes(xColumn);
  const uint8_t* y = columns.classes(yColumn);
  const size_t n = size_t(columns.sequences());
  // Four sets of counts, so that equal neighbours do not wait on one another's increment.
  int part[4][25] = {};
  size_t k = 0;
  if (x && y) {
    for (; k + 4 <= n; k += 4)
      for (int i = 0; i < 4; ++i) ++part[i][x[k + size_t(i)] * 5 + y[k + size_t(i)]];
    for (; k < n; ++k) ++part[0][x[k] * 5 + y[k]];
  }
  int joint[5][5] = {};
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) joint[a][b] = part[0][a * 5 + b] + part[1][a * 5 + b] + part[2][a * 5 + b] + part[3][a * 5 + b];
  if (!x || !y) joint[4][4] = int(n);  // a column not kept counts as gaps; callers keep every column they ask for
  resultFromCounts(joint, int(n), xColumn, yColumn, r);
}

MIExamSettings examSettingsFromValues(const std::map<std::string, std::string>& values) {
  MIExamSettings s;
  auto flag = [&](const char* key, bool& out) {
    auto it = values.find(key);
    if (it == values.end()) return;
    if (const auto v = plat::parseInt(plat::trim(it->second))) out = *v != 0;
  };
  flag("Show alignment positions", s.alignmentPositions);
  flag("Show Mxy", s.mxy);
  flag("Show R1xy", s.r1);
  flag("Show R2xy", s.r2);
  flag("Show Hx", s.hx);
  flag("Show Hy", s.hy);
  flag("Show Hxy", s.hxy);
  flag("Show base frequencies", s.baseFrequencies);
  flag("Show gap frequencies", s.gapFrequencies);
  flag("Show base pair frequencies", s.basePairFrequencies);
  flag("Show base-gap frequencies", s.baseGapFrequencies);
  return s;
}

std::string examReportHeader(const MIExamSettings& s, const MIExamReportHead& h) {
  auto orNone = [](const std::string& t) { return t.empty() ? std::string("none") : t; };
  std::string o;
  o += h.versionText + "\n";
  o += "Mutual information examiner\n";
  o += "Multiple position list\n";
  o += "X Positions: " + h.xText + "\n";
  o += "Y Positions: " + h.yText + "\n";
  if (s.alignmentPositions)
    o += "x pos refers to the position as typed in.\n"
         "X AP refers to the actual position of X in the alignment.\n"
         "(They are the same if mask numbering is not selected.)\n";
  o += std::string("Mask Numbering: ") + (h.maskNumbering ? "Yes" : "No") + "\n";
  o += "Mask Sequence:  " + orNone(h.seqMaskTitle) + "\n";
  o += "Numbering Mask: " + orNone(h.numberingMaskTitle) + "\n";
  o += "\n\n";
  o += "X pos\tY pos";
  if (s.alignmentPositions) o += "\tX AP\tY AP";
  if (s.mxy) o += "\tM(xy)";
  if (s.r1) o += "\tR1(xy)";
  if (s.r2) o += "\tR2(xy)";
  if (s.hx) o += "\tH(x)";
  if (s.hy) o += "\tH(y)";
  if (s.hxy) o += "\tH(xy)";
  if (s.baseFrequencies) o += "\txA\txC\txG\txU";
  if (s.gapFrequencies) o += "\txGap";
  if (s.baseFrequencies) o += "\tyA\tyC\tyG\tyU";
  if (s.gapFrequencies) o += "\tyGap";
  static const char* const kBase[] = {"A", "C", "G", "U"};
  for (const char* x : kBase) {
    if (s.basePairFrequencies)
      for (const char* y : kBase) o += std::string("\t") + x + "|" + y;
    if (s.baseGapFrequencies) o += std::string("\t") + x + "|Gap";
  }
  if (s.baseGapFrequencies) o += "\tGap|A\tGap|C\tGap|G\tGap|U\tGap|Gap";
  o += "\n\n";
  return o;
}

void appendExamReportLine(std::string& o, const MIExamSettings& s, const MIExamResult& r, char dec) {
  auto num = [&](double v) {
    o += '\t';
    o += plat::formatFloat("0.0000", v, dec);
  };
  o += std::to_string(r.xTyped);
  o += '\t';
  o += std::to_string(r.yTyped);
  if (s.alignmentPositions) {
    o += '\t';
    o += std::to_string(r.xColumn);
    o += '\t';
    o += std::to_string(r.yColumn);
  }
  if (s.mxy) num(r.mxy);
  if (s.r1) num(r.r1);
  if (s.r2) num(r.r2);
  if (s.hx) num(r.hx);
  if (s.hy) num(r.hy);
  if (s.hxy) num(r.hxy);
  if (s.baseFrequencies)
    for (int c = 0; c < 4; ++c) num(r.px[c]);
  if (s.gapFrequencies) num(r.px[4]);
  if (s.baseFrequencies)
    for (int c = 0; c < 4; ++c) num(r.py[c]);
  if (s.gapFrequencies) num(r.py[4]);
  for (int a = 0; a < 4; ++a) {
    if (s.basePairFrequencies)
      for (int b = 0; b < 4; ++b) num(r.pxy[a][b]);
    if (s.baseGapFrequencies) num(r.pxy[a][4]);
  }
  if (s.baseGapFrequencies)
    for (int b = 0; b < 5; ++b) num(r.pxy[4][b]);
}

}  // namespace rna
