/*
 * Reads GenBank feature text into annotation records and maps their base numbers onto alignment
 * columns. parseFeatures tries the wanted keys at each position it has not yet passed, reads the
 * location after a match and gives the qualifier lines below it to the first record made for that
 * entry. Its records carry no columns yet; placeInColumns adds them from a gapped row, so it runs
 * second.
 */
#include "contigimport/gbfeatureimport.h"

#include <algorithm>
#include <array>

namespace gbfeat {

namespace {

constexpr std::array<int32_t, 17> kCycle = {0xC0C0C0, 0xFFFF00, 0x00FFFF, 0x00FF00, 0x808000, 0xFF00FF,
                                            0x0000FF, 0x008000, 0xFF0000, 0xC0C0C0, 0x808080, 0x808080,
                                            0x000080, 0x008080, 0x800080, 0x800000, 0x000000};

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBreak(char c) { return c == '\r' || c == '\n'; }

struct Key {
  std::string match;    // upper-cased, characters below '!' removed
  std::string display;  // the same characters in their own case
  // Runs through the whole parse: each record of this key takes the next number, join segments
  // included.
  int counter = 1;
};

// One scan over the upper-cased text U; positions from 0.
class Scanner {
 public:
  Scanner(std::string_view upper, std::string_view own) : u_(upper), o_(own), n_(upper.size()) {}

  char at(size_t q) const { return q < n_ ? u_[q] : '\0'; }
  size_t size() const { return n_; }

  template <class Stop>
  void skipTo(size_t& q, Stop stop) const {
    while (q < n_ && !stop(u_[q])) ++q;
  }
  std::string word(size_t& q) const {
    const size_t b = q;
    while (q < n_ && isUpper(u_[q])) ++q;
    return std::string(u_.substr(b, q - b));
  }
  // A run of digits; false when there is none.
  bool number(size_t& q, int32_t& v) const {
    if (q >= n_ || !isDigit(u_[q])) return false;
    int64_t x = 0;
    while (q < n_ && isDigit(u_[q])) {
      // Growth stops once the value reaches INT32_MAX, so 64 bits suffice for a digit run of any
      // length: 99999999999 is consumed whole and returned as 2147483647.
      if (x < INT32_MAX) x = x * 10 + (u_[q] - '0');
      ++q;
    }
    v = int32_t(std::min<int64_t>(x, INT32_MAX));
    return true;
  }
  std::string_view own(size_t b, size_t e) const { return o_.substr(b, e - b); }

 private:
  std::string_view u_, o_;
  size_t n_;
};

size_t blanksAt(std::string_view s, size_t r) {
  size_t k = 0;
  while (r + k < s.size() && s[r + k] == ' ') ++k;
  return k;
}

}  // namespace

// Four turns of the 17 colours: index 17 gives the first again, and 68 and above give 0xC0C0C0.
int32_t paletteColour(size_t k) { return k < 68 ? kCycle[k % kCycle.size()] : 0xC0C0C0; }

std::vector<docs::annotationStruct> parseFeatures(std::string_view features, const Options& opt,
                                                  int (*keyNumber)(std::string_view)) {
  std::vector<docs::annotationStruct> made;
  if (features.empty() || opt.includeKeys.empty()) return made;
  std::vector<Key> keys;
  for (const std::string& k : opt.includeKeys) {
    Key key;
    for (char c : k) {
      if (static_cast<unsigned char>(c) < '!') continue;
      key.display += c;
      key.match += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    // A key with no visible characters stays in the list as an empty one and is passed over below,
    // so later keys keep their palette index.
    keys.push_back(std::move(key));
  }
  // Only ASCII letters change and the length stays, so a position found in the upper-cased copy
  // also fits the original text.
  std::string upper(features);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  const Scanner s(upper, features);
  const size_t len = s.size();

  size_t i = 0;
  while (i + 1 < len && made.size() < opt.maxFeatures) {
    size_t nextI = i + 1;
    for (size_t k = 0; k < keys.size(); ++k) {
      Key& key = keys[k];
      const size_t h = key.match.size();
      if (h == 0 || i + h + 5 > len || upper.compare(i, h, key.match) != 0) continue;
      // Blanks are required from the second character after the key, so "gene of" in running text
      // is no match.
      if (s.at(i + h + 1) != ' ' || s.at(i + h + 2) != ' ') continue;
      bool complement = false;
      const size_t firstMade = made.size();
      auto make = [&](int32_t a, int32_t b, std::string description) {
        if (made.size() >= opt.maxFeatures) return;
        // A complement is recorded by its order: complement(10..50) gives trueStart 50 and trueEnd
        // 10.
        if (complement) std::swap(a, b);
        docs::annotationStruct f;
        f.trueStart = a;
        f.trueEnd = b;
        f.name = key.display + " " + std::to_string(key.counter++);
        f.keyIndex = keyNumber(key.display);
        f.color = opt.useDefaultColour ? opt.defaultColour : paletteColour(k);
        f.shape = opt.shape;
        f.description = std::move(description);
        made.push_back(std::move(f));
      };
      // Takes q by value, so the outer position stays at the first digit. 10..50 gives 10 and 50;
      // a lone 77 before a line break gives 77 twice.
      auto simpleFrom = [&](size_t q) {
        int32_t a = 0, b = 0;
        if (!s.number(q, a)) return;
        s.skipTo(q, [](char c) { return isDigit(c) || isBreak(c); });
        if (!s.number(q, b)) b = a;
        make(a, b, {});
      };
      size_t q = i + h;
      s.skipTo(q, [](char c) { return isUpper(c) || isDigit(c) || isBreak(c); });
      if (isDigit(s.at(q))) {
        simpleFrom(q);
      } else if (isUpper(s.at(q))) {
        std::string w = s.word(q);
        if (w == "COMPLEMENT") {
          complement = true;
          s.skipTo(q, [](char c) { return isUpper(c) || isDigit(c) || isBreak(c); });
          w = s.word(q);
        }
        if (w == "ORDER" || w == "JOIN") {
          // Looking for an inner COMPLEMENT may run past the opening parenthesis, as in
          // join(1..5,8); going back lets the search below find it.
          const size_t back = q;
          s.skipTo(q, [](char c) { return isUpper(c) || isDigit(c) || isBreak(c); });
          if (isUpper(s.at(q))) {
            if (s.word(q) == "COMPLEMENT") complement = true;
          } else {
            q = back;
          }
          s.skipTo(q, [](char c) { return c == '(' || isBreak(c); });
          if (s.at(q) == '(') {
            while (q < len && s.at(q) != ')' && made.size() < opt.maxFeatures) {
              // Line breaks do not stop these scans, so a list wrapped over lines is read on to
              // the first ')'. From join(1..5,8,10..12) come 1 to 5, 8 to 8 and 10 to 12.
              s.skipTo(q, [](char c) { return isDigit(c) || c == ')'; });
              int32_t a = 0, b = 0;
              if (!s.number(q, a)) {
                if (s.at(q) == ')' || q >= len) break;
              }
              s.skipTo(q, [](char c) { return c == '.' || c == ',' || c == ')' || c == '^'; });
              if (q >= len || s.at(q) == ',' || s.at(q) == ')') {
                b = a;
              } else {
                s.skipTo(q, [](char c) { return isDigit(c) || c == ')'; });
                if (!s.number(q, b)) b = a;
              }
              const size_t index = made.size() - firstMade;
              make(a, b, index == 0 ? std::string()
                                    : "join #" + std::to_string(index) + " to " + made[firstMade].name);
            }
          }
        } else {
          s.skipTo(q, [](char c) { return isDigit(c) || isBreak(c); });
          if (isDigit(s.at(q))) simpleFrom(q);
        }
      }
      if (made.size() == firstMade) continue;  // nothing made: the next key at the same place

      // Description: the qualifier lines below the entry.
      size_t r = q;
      while (r < len && !(r > 0 && isBreak(features[r - 1]) && features[r] == ' ' && s.at(r + 1) == ' ')) ++r;
      std::string description;
      // A following line indented by ten blanks or fewer counts as the next entry: no description
      // is read and scanning resumes there.
      if (r < len && blanksAt(features, r) > 10) {
        for (;;) {
          const size_t b = r + blanksAt(features, r);
          size_t e = b;
          while (e < len && !isBreak(features[e])) ++e;
          description += s.own(b, e);
          r = e;
          while (r < len && isBreak(features[r])) ++r;
          const size_t lead = blanksAt(features, r);
          if (r < len && lead > 9) {
            description += "\r\n";
            continue;
          }
          r += lead;
          break;
        }
      }
      if (!description.empty()) made[firstMade].description = std::move(description);
      nextI = std::max(r, i + 1);
      break;
    }
    i = nextI;
  }
  return made;
}

// Entry n - 1 of column holds the 1-based column of residue n: A--CG gives 1, 4, 5, so a feature
// from 2 to 3 lands on 4 to 5.
void placeInColumns(std::vector<docs::annotationStruct>& features, std::string_view residues) {
  std::vector<int32_t> column;
  for (size_t c = 0; c < residues.size(); ++c)
    if (residues[c] != '-' && residues[c] != '~' && residues[c] != '.') column.push_back(int32_t(c + 1));
  // Numbers outside the row are clamped to its first or last residue; a row of gaps alone gives
  // column 1.
  auto at = [&](int32_t n) {
    if (column.empty()) return 1;
    return column[size_t(std::clamp<int64_t>(n, 1, int64_t(column.size())) - 1)];
  };
  for (auto& f : features) {
    f.alignStart = at(f.trueStart);
    f.alignEnd = at(f.trueEnd);
  }
}

}  // namespace gbfeat
