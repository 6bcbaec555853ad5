#include "aligneditor/model/orfsearch.h"

#include <algorithm>
#include <array>
#include <cctype>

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

bool codonAt(std::string_view t, size_t at, const std::vector<std::string>& list) {
  const char a = kFold[static_cast<unsigned char>(t[at])], b = kFold[static_cast<unsigned char>(t[at + 1])],
             c = kFold[static_cast<unsigned char>(t[at + 2])];
  for (const std::string& k : list)
    if (k[0] == a && k[1] == b && k[2] == c) return true;
  return false;
}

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

  for (size_t r = size_t(from); r < rows.size(); ++r) {
    const Row& row = rows[r];
    if (!row.selected || row.residueClass >= 2) continue;
    const std::string_view t = row.residues;
    const long n = long(t.size());
    // Per frame, the end codon found for the last start in it: a later start in the same
    // frame before that codon ends there too, so the stretch is not read again.
    std::array<long, 3> endAt{-1, -1, -1};
    for (long j = (long(r) == from ? column : 1); j + 2 <= n; ++j) {
      if (!s.anyStart && !codonAt(t, size_t(j - 1), s.starts)) continue;
      long& cached = endAt[size_t(j % 3)];
      long A = -1;
      if (cached >= j + 3) {
        A = cached;
      } else {
        for (long a = j + 3; a + 2 <= n; a += 3)
          if (a + 5 > n || codonAt(t, size_t(a - 1), s.stops)) {
            A = a;
            break;
          }
        cached = A;
      }
      if (A < 0) continue;  // no codon after the start
      const long gaps = std::count_if(t.begin() + (j + 2), t.begin() + (A + 2), isGap);
      if ((A - j - gaps) / 3 < s.minimum) continue;
      const bool lastCodon = A + 5 > n;
      return {Result::Found, int(r), int(j), int(lastCodon ? A + 2 : A - 1)};
    }
  }
  return {Result::NotFound};
}

}  // namespace orfsearch
