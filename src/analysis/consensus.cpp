#include "analysis/consensus.h"

#include <array>
#include <cstdint>

namespace analysis {

std::string consensusText(const std::vector<ConsensusRow>& rows, int length, const ConsensusSettings& s) {
  if (length <= 0) return {};
  constexpr int kCodes = 94;  // 33..126
  const size_t L = size_t(length);
  // One pass over the rows in their own order; counts column-major per code.
  std::vector<uint32_t> counts(L * kCodes, 0);
  std::vector<uint32_t> totals(L, 0);
  std::array<bool, 256> inNuc{}, inAmino{};
  for (unsigned char c : s.nucleotideSet) inNuc[c] = true;
  for (unsigned char c : s.aminoSet) inAmino[c] = true;
  // A counted character with no counter (outside 33..126) still counts in the total.
  for (const ConsensusRow& r : rows) {
    if (r.residueClass != 0 && r.residueClass != 1 && !s.everyCharacter) continue;
    const auto& counted = r.residueClass == 0 ? inAmino : inNuc;
    const size_t n = std::min(L, r.text.size());
    const unsigned char* t = reinterpret_cast<const unsigned char*>(r.text.data());
    for (size_t k = 0; k < n; ++k) {
      unsigned char c = t[k];
      if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 32);
      if (!s.everyCharacter && !counted[c]) continue;
      ++totals[k];
      if (c >= 33 && c <= 126) ++counts[k * kCodes + (c - 33)];
    }
  }
  const double f = double(100 - s.threshold) / 100.0;
  const unsigned char non = (unsigned char)s.nonConsensus;
  std::string out(L, s.nonConsensus);
  for (size_t k = 0; k < L; ++k) {
    const uint32_t* cnt = &counts[k * kCodes];
    const uint32_t total = s.everyCharacter ? uint32_t(rows.size()) : totals[k];
    if (total == 0) continue;
    int choice = non;
    uint32_t best = non >= 33 && non <= 126 ? cnt[non - 33] : 0;
    bool reached = false;
    for (int m = 0; m < kCodes; ++m) {
      if (cnt[m] > best) {
        best = cnt[m];
        choice = m + 33;
      }
      if (!reached && double(cnt[m]) / double(total) >= f) reached = true;
    }
    if (!reached) continue;
    if (choice == '-' && !s.includeGaps) continue;
    out[k] = char(choice);
  }
  return out;
}

}  // namespace analysis
