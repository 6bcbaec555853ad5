#include "rna/ctexport.h"

#include <algorithm>
#include <cstring>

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
  o += "  ";
  putNumber(o, n, 0);
  o += " ENERGY = 0 ";
  o += title;
  o += '\n';
  const size_t head = o.size();
  // Lines are written straight into the buffer. The three running numbers m - 1, m and
  // m + 1 are kept as decimal texts and counted up in place, so only partners are converted.
  size_t digits = 1;
  for (long long v = n + 1; v >= 10; v /= 10) ++digits;
  const size_t d = std::max<size_t>(digits, 5);
  o.resize(head + size_t(n) * (4 * d + std::max<size_t>(digits, 8) + 3));
  char* p = o.data() + head;
  struct Counter {
    char text[24];
    int start = 23;  // text[start..22] holds the digits
    explicit Counter(long long v) {
      text[23] = 0;
      do {
        text[--start] = char('0' + v % 10);
        v /= 10;
      } while (v);
    }
    void next() {
      int i = 22;
      while (i >= start && text[i] == '9') text[i--] = '0';
      if (i >= start) ++text[i];
      else text[--start] = '1';
    }
    int length() const { return 23 - start; }
  };
  auto put = [&p](const Counter& c, int width) {
    for (int i = c.length(); i < width; ++i) *p++ = ' ';
    std::memcpy(p, c.text + c.start, size_t(c.length()));
    p += c.length();
  };
  auto field = [&p](long long v, int width) {
    char buf[24];
    int k = 0;
    do {
      buf[k++] = char('0' + v % 10);
      v /= 10;
    } while (v);
    for (int i = k; i < width; ++i) *p++ = ' ';
    while (k) *p++ = buf[--k];
  };
  Counter before(0), at(1), after(2);
  for (long long m = 1; m <= n; ++m) {
    put(at, 5);
    *p++ = ' ';
    char b = seq[size_t(m - 1)];
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    *p++ = b;
    put(before, 8);
    if (m == n) {
      std::memcpy(p, "    0", 5);
      p += 5;
    } else {
      put(after, 5);
    }
    const int partner = size_t(m - 1) < partners.size() ? partners[size_t(m - 1)] : 0;
    if (partner <= 0) {
      std::memcpy(p, "    0", 5);
      p += 5;
    } else {
      field(partner, 5);
    }
    put(at, 5);
    *p++ = '\n';
    before.next();
    at.next();
    after.next();
  }
  o.resize(size_t(p - o.data()));
  return o;
}

}  // namespace rna
