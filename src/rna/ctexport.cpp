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

CtFormatter::Counter::Counter(long long v) {
  text[23] = 0;
  do {
    text[--start] = char('0' + v % 10);
    v /= 10;
  } while (v);
}

void CtFormatter::Counter::next() {
  int i = 22;
  while (i >= start && text[i] == '9') text[i--] = '0';
  if (i >= start) ++text[i];
  else text[--start] = '1';
}

CtFormatter::CtFormatter(std::string_view title, std::string_view seq, const std::vector<int>& partners)
    : seq_(seq), partners_(partners), n_(static_cast<long long>(seq.size())) {
  head_ = "  ";
  putNumber(head_, n_, 0);
  head_ += " ENERGY = 0 ";
  head_ += title;
  head_ += '\n';
  size_t digits = 1;
  for (long long v = n_ + 1; v >= 10; v /= 10) ++digits;
  lineMax_ = 4 * std::max<size_t>(digits, 5) + std::max<size_t>(digits, 8) + 3;
}

size_t CtFormatter::fill(char* to, size_t room) {
  char* p = to;
  if (headDone_ < head_.size()) {  // a long title may take several pieces
    const size_t k = std::min(room, head_.size() - headDone_);
    std::memcpy(p, head_.data() + headDone_, k);
    headDone_ += k;
    p += k;
    if (headDone_ < head_.size()) return k;
  }
  // Lines go straight into the buffer; only partners are converted from numbers.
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
  const char* const end = to + room;
  for (; m_ <= n_ && size_t(end - p) >= lineMax_; ++m_) {
    put(at_, 5);
    *p++ = ' ';
    char b = seq_[size_t(m_ - 1)];
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    *p++ = b;
    put(before_, 8);
    if (m_ == n_) {
      std::memcpy(p, "    0", 5);
      p += 5;
    } else {
      put(after_, 5);
    }
    const int partner = size_t(m_ - 1) < partners_.size() ? partners_[size_t(m_ - 1)] : 0;
    if (partner <= 0) {
      std::memcpy(p, "    0", 5);
      p += 5;
    } else {
      field(partner, 5);
    }
    put(at_, 5);
    *p++ = '\n';
    before_.next();
    at_.next();
    after_.next();
  }
  return size_t(p - to);
}

std::string ctText(std::string_view title, std::string_view seq, const std::vector<int>& partners) {
  CtFormatter f(title, seq, partners);
  // Lines are 31 bytes up to 99,998 bases; longer ones grow the buffer.
  std::string o(title.size() + 64 + seq.size() * 31, '\0');
  size_t used = 0;
  for (;;) {
    if (o.size() - used < 4096) o.resize(std::max(o.size() * 3 / 2, used + 4096));
    const size_t k = f.fill(o.data() + used, o.size() - used);
    if (!k) break;
    used += k;
  }
  o.resize(used);
  return o;
}

}  // namespace rna
