/*
 * Computes the Shannon entropy of alignment columns and turns such values into report lines and
 * plot points. columnEntropy counts symbols into one block of counters per column, then sums over
 * each block. positionalEntropy formats the values, leaving out columns where an optional mask has
 * a gap.
 */
#include "analysis/entropy.h"

#include "platform/text.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace entropy {

namespace {

constexpr int kSymbols = 94;       // codes 33..126
constexpr int kSlots = kSymbols + 1;  // the last slot takes what is not counted

struct SymbolTable {
  std::array<uint8_t, 256> slot;
  SymbolTable() {
    slot.fill(kSymbols);
    for (int c = 33; c <= 126; ++c) {
      int u = c;
      if (c >= 'a' && c <= 'z') u = c - 'a' + 'A';
      if (c == '~' || c == '.') u = '-';
      slot[c] = uint8_t(u - 33);
    }
  }
};

}  // namespace

std::vector<double> columnEntropy(const std::vector<std::string_view>& rows, int length) {
  static const SymbolTable table;
  std::vector<double> hx(length > 0 ? size_t(length) : 0, 0.0);
  if (length <= 0 || rows.empty()) return hx;
  // One pass over the rows in their own order fills a counter block per column.
  std::vector<uint32_t> counts(size_t(length) * kSlots, 0);
  const uint8_t gapSlot = table.slot[(unsigned char)'-'];
  for (std::string_view r : rows) {
    const size_t n = std::min(r.size(), size_t(length));
    uint32_t* c = counts.data();
    for (size_t i = 0; i < n; ++i) ++c[i * kSlots + table.slot[(unsigned char)r[i]]];
    // Counting the missing tail as gaps lets a short row contribute to every column.
    for (size_t i = n; i < size_t(length); ++i) ++c[i * kSlots + gapSlot];
  }
  const double n = double(rows.size());
  for (int i = 0; i < length; ++i) {
    const uint32_t* c = counts.data() + size_t(i) * kSlots;
    double h = 0;
    // Two A and two G among four rows give 2 * 0.5 * ln 2 = 0.693. Empty slots are skipped because
    // 0 * log(0) would turn the sum into NaN.
    for (int s = 0; s < kSymbols; ++s)
      if (c[s] > 0) {
        const double p = c[s] / n;
        h -= p * std::log(p);
      }
    hx[i] = h;
  }
  return hx;
}

Plot positionalEntropy(const std::vector<double>& hx, const std::string& documentName, const MaskInfo* mask,
                       char dec) {
  Plot plot;
  plot.report.push_back("Entropy data");
  plot.report.push_back("Alignment = " + documentName);
  if (mask) {
    plot.report.push_back("Mask used: " + mask->maskTitle);
    if (mask->numbering) plot.report.push_back("Numbers reflect positions in: " + mask->numberingTitle);
  }
  plot.report.emplace_back();
  const int L = int(hx.size());
  int kept = 0;
  for (int i = 1; i <= L; ++i) {
    int position = i, x = i;
    if (mask) {
      // Over three columns, the mask A-C keeps columns 1 and 3 with x 1 and 2; their reported
      // positions stay 1 and 3 unless a numbering mask supplies others.
      if (size_t(i) > mask->mask.size()) break;
      const char m = mask->mask[size_t(i) - 1];
      if (m == '~' || m == '-' || m == '.') continue;
      if (mask->numbering && mask->truePosition) position = mask->truePosition(i);
      x = ++kept;
    }
    plot.report.push_back("Position " + std::to_string(position) + ": " + plat::formatFloat("0.00000", hx[i - 1], dec));
    plot.points.emplace_back(x, hx[i - 1]);
  }
  return plot;
}

}  // namespace entropy
