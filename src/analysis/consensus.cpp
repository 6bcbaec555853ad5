#include "analysis/consensus.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace analysis {

namespace {

constexpr int kCodes = 94;      // counters for 33..126
constexpr uint8_t kSkip = 0;    // not counted
constexpr uint8_t kTotal = 95;  // counted, no counter of its own (outside 33..126): the total only
constexpr size_t kBlock = 1024; // columns counted together, so their counters stay in cache

// Byte to counter slot (1..94 for codes 33..126), with the case folded.
using SlotTable = std::array<uint8_t, 256>;

SlotTable slotTable(const std::string* set) {
  std::array<bool, 256> in{};
  if (set)
    for (unsigned char c : *set) in[c] = true;
  SlotTable t;
  t.fill(kSkip);
  for (int b = 0; b < 256; ++b) {
    unsigned char c = (unsigned char)b;
    if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 32);
    if (set && !in[c]) continue;
    t[size_t(b)] = c >= 33 && c <= 126 ? uint8_t(c - 32) : kTotal;
  }
  return t;
}

}  // namespace

std::string consensusText(const std::vector<ConsensusRow>& rows, int length, const ConsensusSettings& s) {
  if (length <= 0) return {};
  const size_t L = size_t(length);
  const SlotTable every = slotTable(nullptr);
  const SlotTable nuc = slotTable(&s.nucleotideSet);
  const SlotTable amino = slotTable(&s.aminoSet);
  std::vector<const SlotTable*> tables(rows.size(), nullptr);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int rc = rows[i].residueClass;
    if (s.everyCharacter)
      tables[i] = &every;
    else if (rc == 0 || rc == 1)
      tables[i] = rc == 0 ? &amino : &nuc;
  }

  const double f = double(100 - s.threshold) / 100.0;
  const unsigned char non = (unsigned char)s.nonConsensus;
  std::string out(L, s.nonConsensus);
  // Per column 96 slots: 0 the uncounted, 1..94 the codes, 95 the total-only; row-major
  // over each block of columns.
  constexpr size_t kSlots = 96;
  std::vector<uint32_t> counts(kBlock * kSlots);
  for (size_t b0 = 0; b0 < L; b0 += kBlock) {
    const size_t bn = std::min(kBlock, L - b0);
    std::fill(counts.begin(), counts.begin() + long(bn * kSlots), 0u);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!tables[i]) continue;
      const SlotTable& tab = *tables[i];
      const std::string_view text = rows[i].text;
      if (text.size() <= b0) continue;
      const size_t n = std::min(bn, text.size() - b0);
      const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data()) + b0;
      uint32_t* c = counts.data();
      for (size_t k = 0; k < n; ++k) ++c[k * kSlots + tab[t[k]]];
    }
    for (size_t k = 0; k < bn; ++k) {
      const uint32_t* cnt = &counts[k * kSlots];
      uint32_t total = uint32_t(rows.size());
      if (!s.everyCharacter) {
        total = cnt[kTotal];
        for (int m = 1; m <= kCodes; ++m) total += cnt[m];
      }
      if (total == 0) continue;
      int choice = non;
      uint32_t best = non >= 33 && non <= 126 ? cnt[non - 32] : 0;
      uint32_t most = 0;
      for (int m = 1; m <= kCodes; ++m) {
        if (cnt[m] > best) {
          best = cnt[m];
          choice = m + 32;
        }
        most = std::max(most, cnt[m]);
      }
      // The share of the most frequent code decides whether any code reaches the threshold.
      if (double(most) / double(total) < f) continue;
      if (choice == '-' && !s.includeGaps) continue;
      out[b0 + k] = char(choice);
    }
  }
  return out;
}

}  // namespace analysis
