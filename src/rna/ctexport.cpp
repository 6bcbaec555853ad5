#include "rna/ctexport.h"

#include <algorithm>
#include <array>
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

// The same into a buffer, moving p past the last digit (v at least 0).
void putNumber(char*& p, long long v, int width) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  for (int i = n; i < width; ++i) *p++ = ' ';
  while (n) *p++ = buf[--n];
}

}  // namespace

CtInput prepareCt(std::string_view sequence, std::string_view mask) {
  CtInput r;
  // The sequence, then the mask: at most as long as the longer of the two texts.
  r.text.resize(sequence.size() + std::max(sequence.size(), mask.size()));
  char* const seqAt = r.text.data();
  char* const maskAt = seqAt + sequence.size();
  char* s = seqAt;
  char* k = maskAt;
  // Gap-free runs of the sequence are copied whole, with the mask letters over them.
  size_t from = 0;
  for (size_t i = 0; i <= sequence.size(); ++i) {
    if (i < sequence.size() && !isGap(sequence[i])) continue;
    const size_t run = i - from;
    if (!run) {
      from = i + 1;
      continue;
    }
    std::memcpy(s, sequence.data() + from, run);
    s += run;
    // A bracket over a gap goes with it.
    if (from < mask.size()) {
      const size_t m = std::min(run, mask.size() - from);
      std::memcpy(k, mask.data() + from, m);
      k += m;
    }
    from = i + 1;
  }
  if (mask.size() > sequence.size()) {
    std::memcpy(k, mask.data() + sequence.size(), mask.size() - sequence.size());
    k += mask.size() - sequence.size();
  }
  while (k > maskAt && !isBracket(k[-1])) --k;
  const size_t seqLen = size_t(s - seqAt), maskLen = size_t(k - maskAt);
  r.seq = std::string_view(seqAt, seqLen);
  r.mask = std::string_view(maskAt, maskLen);
  if (maskLen > seqLen) {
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
  size_t count[256] = {};
  for (const char c : r.mask) ++count[static_cast<unsigned char>(c)];
  for (int k = 0; k < 4; ++k) {
    const size_t opening = count[static_cast<unsigned char>(kOpen[k])];
    const size_t closing = count[static_cast<unsigned char>(kClose[k])];
    if (closing > opening) {
      r.error = kMoreClosing[k];
      return r;
    }
    if (opening > closing) {
      r.error = kMoreOpening[k];
      return r;
    }
  }
  if (seqLen > maskLen) std::memset(k, '-', seqLen - maskLen);
  r.mask = std::string_view(maskAt, seqLen);
  return r;
}

CtPartners ctPartners(std::string_view mask) {
  // Bracket kind per letter: 1-4 opening, 5-8 closing, 0 none.
  static const auto kKind = [] {
    std::array<unsigned char, 256> t{};
    for (int k = 0; k < 4; ++k) {
      t[static_cast<unsigned char>(kOpen[k])] = static_cast<unsigned char>(1 + k);
      t[static_cast<unsigned char>(kClose[k])] = static_cast<unsigned char>(5 + k);
    }
    return t;
  }();
  CtPartners partner(mask.size(), 0);
  std::vector<int> stack[4];
  for (size_t m = 0; m < mask.size(); ++m) {
    const unsigned kind = kKind[static_cast<unsigned char>(mask[m])];
    if (!kind) continue;
    if (kind <= 4) {
      stack[kind - 1].push_back(int(m));
    } else if (std::vector<int>& st = stack[kind - 5]; !st.empty()) {
      const int o = st.back();
      st.pop_back();
      partner[size_t(o)] = int(m) + 1;
      partner[m] = o + 1;
    }
  }
  return partner;
}

CtFormatter::CtFormatter(std::string_view title, std::string_view seq, std::span<const int> partners)
    : seq_(seq), partners_(partners), n_(static_cast<long long>(seq.size())) {
  head_ = "  ";
  putNumber(head_, n_, 0);
  head_ += " ENERGY = 0 ";
  head_ += title;
  head_ += '\n';
  size_t digits = 1;
  for (long long v = n_ + 1; v >= 10; v /= 10) ++digits;
  lineMax_ = 4 * std::max<size_t>(digits, 5) + std::max<size_t>(digits, 8) + 3;
  if (n_ > 0) layout();
}

void CtFormatter::layout() {
  // Right-aligned in width, a wider number in full; notes where its digits lie and returns
  // the place after them.
  auto put = [this](int at, long long v, int width, int& first, int& last) {
    char buf[24];
    int k = 0;
    do {
      buf[k++] = char('0' + v % 10);
      v /= 10;
    } while (v);
    for (int i = k; i < width; ++i) line_[at++] = ' ';
    first = at;
    while (k) line_[at++] = buf[--k];
    last = at - 1;
    return at;
  };
  int at = put(0, m_, 5, atFirst_, atLast_);
  line_[at++] = ' ';
  baseAt_ = at++;
  at = put(at, m_ - 1, 8, beforeFirst_, beforeLast_);
  at = put(at, m_ == n_ ? 0 : m_ + 1, 5, afterFirst_, afterLast_);
  headLen_ = at;
  int tailLast = 0;
  tailLen_ = put(tailAt_, m_, 5, tailFirst_, tailLast) - tailAt_;
  line_[tailAt_ + tailLen_++] = '\n';
}

// Adds one to the number in text[first..last]; false when it grows a digit.
bool CtFormatter::countUp(char* text, int first, int last) {
  int i = last;
  while (i >= first && text[i] == '9') text[i--] = '0';
  if (i < first) return false;
  ++text[i];
  return true;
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
  const char* const end = to + room;
  const size_t size = partners_.size();
  for (; m_ <= n_ && size_t(end - p) >= lineMax_; ++m_) {
    char b = seq_[size_t(m_ - 1)];
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    line_[baseAt_] = b;
    const long long partner = size_t(m_ - 1) < size ? std::max(partners_[size_t(m_ - 1)], 0) : 0;
    // With room to spare the pieces are copied in fixed sizes (at most 62 + 20 + 32 bytes
    // are touched), without a call per piece.
    const bool spare = end - p >= 128;
    if (spare) std::memcpy(p, line_, 64);
    else std::memcpy(p, line_, size_t(headLen_));
    p += headLen_;
    if (partner < 100000) {
      // Five places, blanks before the first digit: no branch on how many digits.
      const unsigned v = unsigned(partner);
      p[0] = v >= 10000 ? char('0' + v / 10000) : ' ';
      p[1] = v >= 1000 ? char('0' + v / 1000 % 10) : ' ';
      p[2] = v >= 100 ? char('0' + v / 100 % 10) : ' ';
      p[3] = v >= 10 ? char('0' + v / 10 % 10) : ' ';
      p[4] = char('0' + v % 10);
      p += 5;
    } else {
      putNumber(p, partner, 5);
    }
    if (spare) std::memcpy(p, line_ + tailAt_, 32);
    else std::memcpy(p, line_ + tailAt_, size_t(tailLen_));
    p += tailLen_;
    // The next line: every running number one up, in place unless one grows a digit.
    const bool same = m_ + 1 < n_ && countUp(line_, atFirst_, atLast_) && countUp(line_, beforeFirst_, beforeLast_) &&
                      countUp(line_, afterFirst_, afterLast_) && countUp(line_, tailFirst_, tailAt_ + tailLen_ - 2);
    if (!same && m_ < n_) {
      ++m_;
      layout();
      --m_;
    }
  }
  return size_t(p - to);
}

std::string ctText(std::string_view title, std::string_view seq, std::span<const int> partners) {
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
