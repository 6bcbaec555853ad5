#include "rna/ctexport.h"

#include <algorithm>

namespace rna {

namespace {

constexpr char kOpen[] = "<([{";
constexpr char kClose[] = ">)]}";

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
bool isBracket(char c) { return std::string_view("<>()[]{}").find(c) != std::string_view::npos; }

// Right-aligned in width; a wider number is written in full.
void putNumber(std::string& o, long long v, int width) {
  char buf[24];
  int n = 0;
  const bool neg = v < 0;
  unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    buf[n++] = char('0' + u % 10);
    u /= 10;
  } while (u);
  if (neg) buf[n++] = '-';
  for (int i = n; i < width; ++i) o += ' ';
  while (n) o += buf[--n];
}

}  // namespace

CtInput prepareCt(std::string_view sequence, std::string_view mask) {
  CtInput r;
  r.seq.reserve(sequence.size());
  r.mask.reserve(std::max(sequence.size(), mask.size()));
  for (size_t i = 0; i < sequence.size(); ++i) {
    if (isGap(sequence[i])) continue;  // a bracket over a gap goes with it
    r.seq += sequence[i];
    if (i < mask.size()) r.mask += mask[i];
  }
  if (mask.size() > sequence.size()) r.mask.append(mask.substr(sequence.size()));
  while (!r.mask.empty() && !isBracket(r.mask.back())) r.mask.pop_back();
  if (r.mask.size() > r.seq.size()) {
    r.error = "The structure mask is longer than the sequence!";
    return r;
  }
  static const char* const kMoreClosing[] = {
      "There are more closing brackets ('>') than opening brackets ('<')",
      "There are more closing brackets (')') than opening brackets ('(')",
      "There are more closing brackets (']') than opening brackets ('[')",
      "There are more closing brackets ('}') than opening brackets ('{')"};
  static const char* const kMoreOpening[] = {
      "There are more opening brackets ('<') than closing brackets ('>')",
      "There are more opening ('(') brackets than closing brackets (')')",
      "There are more opening brackets ('[') than closing brackets (']')",
      "There are more opening brackets ('{') than closing brackets ('}')"};
  size_t opening[4] = {}, closing[4] = {};
  for (char c : r.mask)
    for (int k = 0; k < 4; ++k) {
      opening[k] += c == kOpen[k];
      closing[k] += c == kClose[k];
    }
  for (int k = 0; k < 4; ++k) {
    if (closing[k] > opening[k]) {
      r.error = kMoreClosing[k];
      return r;
    }
    if (opening[k] > closing[k]) {
      r.error = kMoreOpening[k];
      return r;
    }
  }
  r.mask.resize(r.seq.size(), '-');
  return r;
}

std::vector<int> ctPartners(std::string_view mask) {
  std::vector<int> partner(mask.size(), 0);
  std::vector<int> stack[4];
  for (size_t m = 0; m < mask.size(); ++m) {
    const char c = mask[m];
    for (int k = 0; k < 4; ++k) {
      if (c == kOpen[k]) {
        stack[k].push_back(int(m));
      } else if (c == kClose[k] && !stack[k].empty()) {
        const int o = stack[k].back();
        stack[k].pop_back();
        partner[size_t(o)] = int(m) + 1;
        partner[m] = o + 1;
      }
    }
  }
  return partner;
}

std::string ctText(std::string_view title, std::string_view seq, const std::vector<int>& partners) {
  const long long n = static_cast<long long>(seq.size());
  std::string o;
  o.reserve(size_t(n) * 34 + title.size() + 32);
  o += "  ";
  putNumber(o, n, 0);
  o += " ENERGY = 0 ";
  o += title;
  o += '\n';
  for (long long m = 1; m <= n; ++m) {
    putNumber(o, m, 5);
    o += ' ';
    char b = seq[size_t(m - 1)];
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    o += b;
    putNumber(o, m - 1, 8);
    putNumber(o, m == n ? 0 : m + 1, 5);
    putNumber(o, size_t(m - 1) < partners.size() ? partners[size_t(m - 1)] : 0, 5);
    putNumber(o, m, 5);
    o += '\n';
  }
  return o;
}

}  // namespace rna
