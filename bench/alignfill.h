#pragma once
// The alignment the editor benchmarks work on: one random DNA row repeated, each copy with
// an eighth of its columns changed to letters drawn from mutations (gaps among them).
#include "documents/aligndocument.h"

#include <random>
#include <string>
#include <string_view>

namespace benchdata {

inline void fillAlignment(docs::AlignDocument& doc, int seqs, int columns, std::string_view mutations) {
  std::mt19937 rng(7);
  std::string base(size_t(columns), 'A');
  for (auto& c : base) c = "ACGT"[rng() % 4];
  for (int i = 0; i < seqs; ++i) {
    std::string s = base;
    for (int k = 0; k < columns / 8; ++k) s[rng() % size_t(columns)] = mutations[rng() % mutations.size()];
    doc.addSequence("seq" + std::to_string(i), docs::SharedText(std::move(s)), "DNA", 1);
  }
}

}  // namespace benchdata
