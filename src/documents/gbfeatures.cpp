#include "documents/gbfeatures.h"

#include "documents/featurekeys.h"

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
      if (x < INT32_MAX) x = x * 10 + (u_[q] - '0');
      ++q;
    }
    v = int32_t(std::min<int64_t>(x, INT32_MAX));
    return true;
  }
  std::string_view own(size_t b, size_t e) const { return o_.substr(b, e - b); }
  bool startsWith(size_t q, std::string_view w) const { return q <= n_ && u_.substr(q).starts_with(w); }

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

int32_t paletteColour(size_t k) { return k < 68 ? kCycle[k % kCycle.size()] : 0xC0C0C0; }

namespace {

// One stretch of residues of a location, reversed for a complement.
struct Piece {
  int32_t a = 0, b = 0;
  bool reverse = false;
};

bool isLetter(char c) { return isUpper(c); }
bool isSpace(char c) { return c == ' ' || c == '\t' || isBreak(c); }

// The location grammar inside parentheses: ranges, "complement(...)", "join(...)" and
// "order(...)" nested to any depth, each piece with its own strand. A piece in another
// entry (an accession, a colon and a range) is no stretch of this sequence and is passed over.
class ListReader {
 public:
  ListReader(const Scanner& s, int32_t length) : s_(s), length_(length) {}

  // Whether a position read since the last reset was written with a minus sign: no
  // residue has such a number, so the entry makes no feature.
  bool sawNegative() const { return negative_; }
  void reset() const { negative_ = false; }

  // A range as written; one whose start lies past its end runs across the origin of a
  // circular sequence of the given length and becomes its two stretches.
  static void addRange(int32_t a, int32_t b, bool reverse, int32_t length, std::vector<Piece>& out) {
    auto add = [&](int32_t x, int32_t y) {
      out.push_back(reverse ? Piece{y, x, true} : Piece{x, y, false});
    };
    if (a > b && length > 0 && a <= length) {
      add(a, length);
      add(1, b);
    } else {
      add(a, b);
    }
  }

  // The element at q; q moves past it.
  void element(size_t& q, bool reverse, std::vector<Piece>& out, int depth) const {
    skipSpace(q);
    const char c = s_.at(q);
    if (q >= s_.size()) return;
    if (isRemote(q)) {
      while (q < s_.size() && s_.at(q) != ',' && s_.at(q) != ')') ++q;
      return;
    }
    if (isDigit(c) || c == '<' || c == '>' || c == '-' || isOneOf(q)) {
      range(q, reverse, out);
      return;
    }
    if (isLetter(c)) {
      const std::string w = s_.word(q);
      skipSpace(q);
      if (s_.at(q) != '(') return;  // a word without a list: nothing of this sequence
      ++q;
      if (depth > 64) {  // deeper than any real location: pass the rest over
        skipGroup(q);
        return;
      }
      // "join", "order" and the other operators that list sites ("bond") alike.
      list(q, w == "COMPLEMENT" ? !reverse : reverse, out, depth + 1);
      return;
    }
    ++q;  // a stray character
  }

  // Elements up to the ')' that closes the list opened just before q.
  void list(size_t& q, bool reverse, std::vector<Piece>& out, int depth) const {
    while (q < s_.size()) {
      const size_t before = q;
      element(q, reverse, out, depth);
      skipSpace(q);
      if (s_.at(q) == ',') {
        ++q;
      } else if (s_.at(q) == ')') {
        ++q;
        return;
      } else if (q == before) {
        ++q;
      }
    }
  }

  bool isRemote(size_t q) const {
    for (; q < s_.size(); ++q) {
      const char c = s_.at(q);
      if (c == ':') return true;
      if (c == ',' || c == ')' || c == '(' || isSpace(c)) return false;
    }
    return false;
  }

 private:
  void skipSpace(size_t& q) const {
    while (q < s_.size() && isSpace(s_.at(q))) ++q;
  }
  void skipGroup(size_t& q) const {
    for (int open = 1; q < s_.size() && open > 0; ++q) {
      if (s_.at(q) == '(') ++open;
      if (s_.at(q) == ')') --open;
    }
  }
  bool isOneOf(size_t q) const { return s_.startsWith(q, "ONE-OF("); }

  // One end of a range: a number, with '<' or '>' before it, or "one-of(...)", which
  // stands for its first position.
  bool position(size_t& q, int32_t& v) const {
    while (s_.at(q) == '<' || s_.at(q) == '>') ++q;
    if (s_.at(q) == '-' && isDigit(s_.at(q + 1))) {
      negative_ = true;
      ++q;
    }
    if (isOneOf(q)) {
      q += 7;
      skipSpace(q);
      const bool got = position(q, v);
      skipGroup(q);
      return got;
    }
    return s_.number(q, v);
  }

  // "a..b", "<a..>b", "a^b", "a.b" or "a".
  void range(size_t& q, bool reverse, std::vector<Piece>& out) const {
    int32_t a = 0, b = 0;
    if (!position(q, a)) return;
    b = a;
    while (q < s_.size() && (s_.at(q) == '.' || s_.at(q) == '^')) ++q;
    position(q, b);
    addRange(a, b, reverse, length_, out);
  }

  const Scanner& s_;
  int32_t length_;
  mutable bool negative_ = false;
};

// The location as written on the key's line, for naming an entry.
std::string locationText(std::string_view own, size_t q) {
  while (q < own.size() && own[q] == ' ') ++q;
  size_t e = q;
  while (e < own.size() && !isBreak(own[e])) ++e;
  while (e > q && (own[e - 1] == ' ' || own[e - 1] == '\t')) --e;
  return std::string(own.substr(q, e - q));
}

}  // namespace

std::vector<docs::annotationStruct> parseFeatures(std::string_view features, const Options& opt,
                                                  int (*keyNumber)(std::string_view),
                                                  std::vector<std::string>* refused, std::vector<Entry>* entries) {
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
    keys.push_back(std::move(key));
  }
  std::string upper(features);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  const Scanner s(upper, features);
  const ListReader lists(s, opt.sequenceLength);
  const size_t len = s.size();
  // Keys stand in the key column of a feature line: the first word of a line indented by
  // fewer than 21 blanks (qualifiers and wrapped locations start at column 22).
  constexpr size_t kQualifierIndent = 21;

  size_t lineStart = 0;
  while (lineStart < len && made.size() < opt.maxFeatures) {
    const size_t indent = blanksAt(upper, lineStart);
    const size_t i = lineStart + indent;
    size_t next = i;  // where the next line to look at begins
    while (next < len && !isBreak(features[next])) ++next;
    while (next < len && isBreak(features[next])) ++next;
    // No key begins with '/' or '"': such a line is a qualifier wherever it stands.
    if (indent >= kQualifierIndent || i >= len || features[i] == '/' || features[i] == '"') {
      lineStart = next;
      continue;
    }
    for (size_t k = 0; k < keys.size(); ++k) {
      Key& key = keys[k];
      const size_t h = key.match.size();
      if (h == 0 || i + h >= len || upper.compare(i, h, key.match) != 0 || upper[i + h] != ' ') continue;
      const size_t firstMade = made.size();
      auto make = [&](const Piece& p, std::string description) {
        if (made.size() >= opt.maxFeatures) return;
        docs::annotationStruct f;
        f.trueStart = p.a;
        f.trueEnd = p.b;
        f.name = key.display + " " + std::to_string(key.counter++);
        f.keyIndex = keyNumber(key.display);
        f.color = opt.useDefaultColour ? opt.defaultColour : paletteColour(k);
        f.shape = opt.shape;
        f.description = std::move(description);
        made.push_back(std::move(f));
      };
      size_t q = i + h;
      const size_t location = q;
      s.skipTo(q, [](char c) { return isUpper(c) || isDigit(c) || isBreak(c); });
      std::vector<Piece> pieces;
      lists.reset();
      bool negative = false;
      if (isDigit(s.at(q))) {
        // A plain range or single position on the key's own line.
        int32_t a = 0, b = 0;
        auto minusBefore = [&] { return q > location && s.at(q - 1) == '-'; };
        negative = minusBefore();
        s.number(q, a);
        s.skipTo(q, [](char c) { return isDigit(c) || isBreak(c); });
        negative = negative || (isDigit(s.at(q)) && minusBefore());
        if (!s.number(q, b)) b = a;
        ListReader::addRange(a, b, false, opt.sequenceLength, pieces);
      } else if (isUpper(s.at(q))) {
        lists.element(q, false, pieces, 0);
      }
      if (negative || lists.sawNegative()) {
        // No residue is numbered below 1: the entry makes nothing, and is named.
        if (refused) refused->push_back(key.display + " " + locationText(features, location));
        pieces.clear();
      }
      for (size_t n = 0; n < pieces.size(); ++n)
        make(pieces[n], n == 0 ? std::string()
                               : "join #" + std::to_string(n) + " to " + made[firstMade].name);
      if (made.size() == firstMade) continue;  // nothing made: the next key on the same line

      // Description: the qualifier lines below the entry.
      size_t r = q;
      while (r < len && !(r > 0 && isBreak(features[r - 1]) && features[r] == ' ' && s.at(r + 1) == ' ')) ++r;
      std::string description;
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
          break;
        }
      }
      if (!description.empty()) made[firstMade].description = std::move(description);
      // A feature saved with a name carries it as /label and reads back under that name.
      if (const auto label = labelQualifier(made[firstMade].description); label && !label->empty()) {
        made[firstMade].name = *label;
        for (size_t n = firstMade + 1; n < made.size(); ++n)
          made[n].description = "join #" + std::to_string(n - firstMade) + " to " + *label;
      }
      // Go on at the line where the entry ended (r stands at a line start or the end).
      while (r > 0 && r < len && !isBreak(features[r - 1])) --r;
      next = std::max(r, next);
      if (entries)
        entries->push_back({lineStart, next, firstMade, made.size() - firstMade, std::string(features.substr(i, h))});
      break;
    }
    lineStart = next;
  }
  return made;
}

namespace {

struct Label {
  std::string value;
  size_t begin = 0, end = 0;  // the qualifier's '/' and the end of its value
};

std::optional<Label> findLabel(std::string_view q) {
  for (size_t line = 0; line < q.size();) {
    size_t b = line;
    while (b < q.size() && (q[b] == ' ' || q[b] == '\t')) ++b;
    size_t e = b;
    while (e < q.size() && !isBreak(q[e])) ++e;
    if (q.substr(b, 7) == "/label=") {
      std::string_view v = q.substr(b + 7, e - b - 7);
      if (v.empty() || v[0] != '"') {
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        return Label{std::string(v), b, b + 7 + v.size()};
      }
      // A quoted value runs to its closing quote, over line ends; a doubled quote is one.
      Label label{{}, b, q.size()};
      for (size_t i = b + 8; i < q.size(); ++i) {
        const char c = q[i];
        if (c == '"') {
          if (i + 1 < q.size() && q[i + 1] == '"') {
            label.value += '"';
            ++i;
            continue;
          }
          label.end = i + 1;
          break;
        }
        if (isBreak(c)) {
          while (i + 1 < q.size() && (isBreak(q[i + 1]) || q[i + 1] == ' ')) ++i;
          label.value += ' ';
          continue;
        }
        label.value += c;
      }
      return label;
    }
    line = e;
    while (line < q.size() && isBreak(q[line])) ++line;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> labelQualifier(std::string_view q) {
  auto label = findLabel(q);
  if (!label) return std::nullopt;
  return std::move(label->value);
}

std::optional<std::pair<size_t, size_t>> labelQualifierSpan(std::string_view q) {
  const auto label = findLabel(q);
  if (!label) return std::nullopt;
  return std::pair(label->begin, label->end);
}

namespace {
constexpr size_t kMaxRecordImport = 30000;

Options forRecord(const docs::seqStruct& s, Options o) {
  o.maxFeatures = kMaxRecordImport;
  o.sequenceLength = residueCount(s.data.residues.view());
  return o;
}

std::string joinedKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += k + "\n";
  return out;
}
}  // namespace

bool importIntoRecord(docs::seqStruct& s, const Options& given, std::vector<std::string>* refused) {
  if (s.features.empty()) return false;
  auto made = parseFeatures(s.features, forRecord(s, given), &docs::featureKeyIndex, refused);
  if (made.empty()) return false;
  placeInColumns(made, s.data.residues.view());
  s.annotations = std::move(made);
  s.importedFeatureKeys = joinedKeys(given.includeKeys);
  return true;
}

Options recordOptions(const docs::seqStruct& s, std::vector<std::string> keys) {
  Options o;
  o.includeKeys = std::move(keys);
  return forRecord(s, std::move(o));
}

std::string refusedMessage(const std::vector<std::string>& refused) {
  if (refused.empty()) return {};
  std::string m = "These GenBank entries made no feature: their locations hold a negative position.\n";
  constexpr size_t kShown = 20;
  for (size_t k = 0; k < refused.size() && k < kShown; ++k) m += "\n" + refused[k];
  if (refused.size() > kShown) m += "\n... and " + std::to_string(refused.size() - kShown) + " more";
  return m;
}

int32_t residueCount(std::string_view text) {
  const auto gaps = std::count(text.begin(), text.end(), '-') + std::count(text.begin(), text.end(), '~') +
                    std::count(text.begin(), text.end(), '.');
  return int32_t(int64_t(text.size()) - gaps);
}

void placeInColumns(std::vector<docs::annotationStruct>& features, std::string_view residues) {
  const int64_t R = residueCount(residues);
  auto clamped = [&](int32_t n) { return int32_t(std::clamp<int64_t>(n, 1, std::max<int64_t>(R, 1))); };
  if (R == int64_t(residues.size())) {  // no gaps: the column is the residue number
    for (auto& f : features) {
      f.alignStart = clamped(f.trueStart);
      f.alignEnd = clamped(f.trueEnd);
    }
    return;
  }
  // One walk along the row for all the residue numbers asked for, in increasing order.
  std::vector<std::pair<int32_t, int32_t*>> wanted;
  wanted.reserve(features.size() * 2);
  for (auto& f : features) {
    wanted.emplace_back(clamped(f.trueStart), &f.alignStart);
    wanted.emplace_back(clamped(f.trueEnd), &f.alignEnd);
  }
  std::sort(wanted.begin(), wanted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  size_t w = 0;
  int32_t residue = 0;
  for (size_t c = 0; c < residues.size() && w < wanted.size(); ++c) {
    const char ch = residues[c];
    if (ch == '-' || ch == '~' || ch == '.') continue;
    ++residue;
    while (w < wanted.size() && wanted[w].first == residue) *wanted[w++].second = int32_t(c + 1);
  }
  for (; w < wanted.size(); ++w) *wanted[w].second = 1;  // a row without residues
}

}  // namespace gbfeat
