#pragma once
// The motif language: a pattern of residue letters, ambiguity codes, '*' wildcards,
// [sets] and {excluded sets}, matched through an equivalence table that depends on the
// residue kind chosen. Plain functions on texts and documents; no window involved.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace docs {
class AlignDocument;
}

namespace motif {

enum class Mode { Nucleic = 0, Amino = 1, Exact = 2, ExactWithGaps = 3 };

// Pattern character by sequence character, for the codes below 127.
constexpr int kTableSize = 127;
using Table = std::array<std::array<bool, kTableSize>, kTableSize>;
Table equivalenceTable(Mode mode);

inline bool isGap(unsigned char c) { return c == '-' || c == '~' || c == '.'; }

// A pattern made ready for searching: what each position accepts, for every byte.
struct Compiled {
  std::vector<std::bitset<256>> positions;
  bool gapsCompared = false;  // "Exact including gaps": gaps are letters like the others
  // Up to 64 positions: bit j of accept[c] when position j takes c; keep[c] is all ones for
  // a gap that the search passes over.
  std::array<uint64_t, 256> accept{};
  std::array<uint64_t, 256> keep{};
  int length() const { return int(positions.size()); }
};
Compiled compile(std::string_view pattern, Mode mode);

// A match in one text: first and last column (1-based), gaps inside included.
struct Span {
  int first = 0;
  int last = 0;
  bool operator==(const Span&) const = default;
};

// The first match whose attempt starts at column from (1-based) or later.
std::optional<Span> findIn(const Compiled& motif, std::string_view text, int from);

// The same found attempt by attempt, as the search reads; used for long patterns.
std::optional<Span> findInByWalk(const Compiled& motif, std::string_view text, int from);

// Every match in the text, each search resuming one column after the last match's start.
std::vector<Span> findAll(const Compiled& motif, std::string_view text);

// The next match in the document's selected records, from record seq at column pos,
// then from column 1 in later records.
struct Hit {
  int seq = 0;
  Span span;
};
std::optional<Hit> findNext(const docs::AlignDocument& doc, const Compiled& motif, int seq, int pos);

}  // namespace motif
