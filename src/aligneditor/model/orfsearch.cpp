#include "aligneditor/model/orfsearch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace orfsearch {

namespace {

constexpr size_t kMaxCodons = 6;

// Upper case with U as T, so codons compare as the settings hold them.
std::array<char, 256> foldTable() {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = char(std::toupper(c));
  t['U'] = t['u'] = 'T';
  return t;
}

const std::array<char, 256> kFold = foldTable();

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

// Each character as a letter 0-25 after folding, 26 for anything else: a codon of three
// letters is one index into a table of what it is, so a step reads the table instead of
// comparing with every codon of the settings.
constexpr int kNotLetter = 26;
std::array<uint8_t, 256> letterTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char f = kFold[size_t(c)];
    t[size_t(c)] = f >= 'A' && f <= 'Z' ? uint8_t(f - 'A') : uint8_t(kNotLetter);
  }
  return t;
}
const std::array<uint8_t, 256> kLetter = letterTable();

enum : uint8_t { kStart = 1, kStop = 2 };

// What each codon of three letters is for the settings; codons with a non-letter are none.
class CodonKinds {
 public:
  explicit CodonKinds(const Settings& s) : kinds_(27 * 27 * 27, 0) {
    for (const std::string& c : s.starts) mark(c, kStart);
    for (const std::string& c : s.stops) mark(c, kStop);
  }
  uint8_t at(std::string_view t, size_t i) const {
    return kinds_[size_t(kLetter[uint8_t(t[i])]) * 729 + kLetter[uint8_t(t[i + 1])] * 27 + kLetter[uint8_t(t[i + 2])]];
  }

 private:
  void mark(const std::string& c, uint8_t k) {
    if (c.size() != 3) return;
    const size_t i = size_t(kLetter[uint8_t(c[0])]) * 729 + kLetter[uint8_t(c[1])] * 27 + kLetter[uint8_t(c[2])];
    if (kLetter[uint8_t(c[0])] < kNotLetter && kLetter[uint8_t(c[1])] < kNotLetter && kLetter[uint8_t(c[2])] < kNotLetter)
      kinds_[i] |= k;
  }
  std::vector<uint8_t> kinds_;
};

}  // namespace

std::vector<std::string> codonList(std::string_view setting) {
  std::vector<std::string> out;
  std::string gathered;
  auto store = [&] {
    if (out.size() < kMaxCodons) {
      for (char& c : gathered)
        if (c == 'U') c = 'T';
      out.push_back(gathered);
    }
    gathered.clear();
  };
  for (char ch : setting) {
    const char c = char(std::toupper(static_cast<unsigned char>(ch)));
    if (c >= 'A' && c <= 'Z')
      gathered += c;
    else if (gathered.size() == 3)
      store();
  }
  if (gathered.size() == 3) store();
  return out;
}

Settings settingsFrom(std::string_view start, std::string_view stops, int minimum) {
  Settings s;
  std::string up(start);
  for (char& c : up) c = char(std::toupper(static_cast<unsigned char>(c)));
  s.anyStart = up == "ANY";
  s.starts = codonList(start);
  if (s.starts.empty()) s.starts = {"ATG"};
  s.stops = codonList(stops);
  if (s.stops.empty()) s.stops = {"TGA", "TAA", "TAG"};
  s.minimum = minimum;
  return s;
}

Result findNextOrf(const std::vector<Row>& rows, const Settings& s) {
  int from = -1, column = 1;
  bool seenUnselected = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (!r.selected && r.residueClass < 2 && !seenUnselected) {
      seenUnselected = true;
      if (from < 0) from = int(i) + 1;
    }
    if (r.selected && i == 0) from = 0;
    if (r.selected && r.hasSelection) {
      from = int(i);
      column = r.selStart + 1;
    }
  }
  if (from < 0) {
    // A selected sequence behind rows that are not sequences is still searched.
    for (const Row& r : rows)
      if (r.selected && r.residueClass < 2) from = 0;
    if (from < 0) return {Result::NothingSelected};
  }

  const CodonKinds kinds(s);
  for (size_t r = size_t(from); r < rows.size(); ++r) {
    const Row& row = rows[r];
    if (!row.selected || row.residueClass >= 2) continue;
    const std::string_view t = row.residues;
    const long n = long(t.size());
    // Per frame, the end codon found for the last start in it: a later start in the same
    // frame before that codon ends there too, so the stretch is not read again.
    std::array<long, 3> endAt{-1, -1, -1};
    for (long j = (long(r) == from ? column : 1); j + 2 <= n; ++j) {
      if (!s.anyStart && !(kinds.at(t, size_t(j - 1)) & kStart)) continue;
      long& cached = endAt[size_t(j % 3)];
      long A = -1;
      if (cached >= j + 3) {
        A = cached;
      } else {
        for (long a = j + 3; a + 2 <= n; a += 3)
          if (a + 5 > n || (kinds.at(t, size_t(a - 1)) & kStop)) {
            A = a;
            break;
          }
        cached = A;
      }
      if (A < 0) continue;  // no codon after the start
      const long gaps = std::count_if(t.begin() + (j + 2), t.begin() + (A + 2), isGap);
      const bool lastCodon = A + 5 > n;
      const bool rowEnd = lastCodon && !(s.contigEnds && (kinds.at(t, size_t(A - 1)) & kStop));
      const long length = (A - j - gaps + (s.contigEnds && rowEnd ? 3 : 0)) / 3;
      if (length < s.minimum) continue;
      return {Result::Found, int(r), int(j), int(rowEnd ? A + 2 : A - 1)};
    }
  }
  return {Result::NotFound};
}

}  // namespace orfsearch
