#include "rna/ctexport.h"

#include "platform/cores.h"
#include "platform/folders.h"
#include "platform/parallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <exception>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The place of the first gap at or after `from`, or the text's end: sixteen letters at a
// time (sequences are mostly gap-free runs).
size_t nextGap(std::string_view t, size_t from) {
#if defined(__SSE2__)
  const __m128i dash = _mm_set1_epi8('-'), tilde = _mm_set1_epi8('~'), dot = _mm_set1_epi8('.');
  for (; from + 16 <= t.size(); from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + from));
    const __m128i gap = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, tilde)),
                                     _mm_cmpeq_epi8(v, dot));
    if (const int hit = _mm_movemask_epi8(gap)) return from + size_t(__builtin_ctz(unsigned(hit)));
  }
#endif
  while (from < t.size() && !isGap(t[from])) ++from;
  return from;
}

// How many opening and closing brackets of each kind the text holds.
void countBrackets(std::string_view t, size_t (&opening)[4], size_t (&closing)[4]) {
  size_t at = 0;
#if defined(__SSE2__)
  // Byte counters per letter, emptied into the totals before they can overflow.
  __m128i letter[8];
  for (int k = 0; k < 4; ++k) letter[k] = _mm_set1_epi8(kOpen[k]), letter[4 + k] = _mm_set1_epi8(kClose[k]);
  while (at + 16 <= t.size()) {
    __m128i count[8];
    for (__m128i& c : count) c = _mm_setzero_si128();
    const size_t end = std::min(t.size(), at + 255 * 16);
    for (; at + 16 <= end; at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + at));
      for (int j = 0; j < 8; ++j) count[j] = _mm_sub_epi8(count[j], _mm_cmpeq_epi8(v, letter[j]));
    }
    for (int j = 0; j < 8; ++j) {
      const __m128i sums = _mm_sad_epu8(count[j], _mm_setzero_si128());
      const size_t total = size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
      (j < 4 ? opening[j] : closing[j - 4]) += total;
    }
  }
#endif
  for (; at < t.size(); ++at)
    for (int k = 0; k < 4; ++k) opening[k] += t[at] == kOpen[k], closing[k] += t[at] == kClose[k];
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
  for (size_t from = 0; from <= sequence.size();) {
    const size_t i = nextGap(sequence, from);
    const size_t run = i - from;
    if (run) std::memcpy(s, sequence.data() + from, run);
    s += run;
    // A bracket over a gap goes with it.
    if (run && from < mask.size()) {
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
  size_t opening[4] = {}, closing[4] = {};
  countBrackets(r.mask, opening, closing);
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
  if (seqLen > maskLen) std::memset(k, '-', seqLen - maskLen);
  r.mask = std::string_view(maskAt, seqLen);
  return r;
}

#if defined(__SSE2__)
namespace {

// What pairing a part of a mask leaves to the parts around it, per bracket kind: closing
// brackets with no opening one in the part, then opening ones still open at its end.
struct PartPairs {
  std::vector<int> closed[4], open[4];
};

// Pairs the brackets of mask[from, to) kind by kind: 64 letters at a time become bit masks
// of the kind's opening and closing brackets, which are then paired through a stack
// without a branch on which they are (a random mask makes that branch a guess every time).
void pairPart(std::string_view mask, size_t from, size_t to, int* p, PartPairs& left) {
  std::vector<int> stack(66, -1);  // [0] marks the bottom
  for (int k = 0; k < 4; ++k) {
    const __m128i open = _mm_set1_epi8(kOpen[k]), close = _mm_set1_epi8(kClose[k]);
    size_t depth = 0;  // brackets waiting, in stack[1..depth]
    int spare = 0;     // written instead of a partner when there is none
    for (size_t at = from; at < to; at += 64) {
      std::uint64_t opens = 0, closes = 0;
      if (at + 64 <= to) {
        for (int j = 0; j < 4; ++j) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data() + at + 16 * size_t(j)));
          opens |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, open)))) << (16 * j);
          closes |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, close)))) << (16 * j);
        }
      } else {
        for (size_t i = at; i < to; ++i) {
          opens |= std::uint64_t(mask[i] == kOpen[k]) << (i - at);
          closes |= std::uint64_t(mask[i] == kClose[k]) << (i - at);
        }
      }
      if (stack.size() < depth + 66) stack.resize(std::max(stack.size() * 2, depth + 66), -1);
      int* const s = stack.data();
      for (std::uint64_t bits = opens | closes; bits; bits &= bits - 1) {
        const int i = __builtin_ctzll(bits);
        const int pos = int(at) + i;
        const bool opening = (opens >> i) & 1;
        const bool pairs = !opening && depth > 0;
        if (!opening && !depth) left.closed[k].push_back(pos);  // rare: only before the first opening
        const int top = s[depth];
        s[depth + 1] = pos;  // pushed when opening, above the top (unused) when closing
        *(pairs ? p + top : &spare) = pos + 1;
        p[pos] = pairs ? top + 1 : 0;
        depth = depth + size_t(opening) - size_t(pairs);
      }
    }
    left.open[k].assign(stack.begin() + 1, stack.begin() + 1 + std::ptrdiff_t(depth));
  }
}

}  // namespace
#endif

namespace {

// One stack per bracket kind, a letter at a time: the path of processors without SSE2, and
// the plain twin the tests run beside the wide one.
CtPartners pairedByStacks(std::string_view mask) {
  CtPartners partner(mask.size(), 0);
  // Bracket kind per letter: 1-4 opening, 5-8 closing, 0 none.
  static const auto kKind = [] {
    std::array<unsigned char, 256> t{};
    for (int k = 0; k < 4; ++k) {
      t[static_cast<unsigned char>(kOpen[k])] = static_cast<unsigned char>(1 + k);
      t[static_cast<unsigned char>(kClose[k])] = static_cast<unsigned char>(5 + k);
    }
    return t;
  }();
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

#if defined(__SSE2__)
CtPartners pairedByBitMasks(std::string_view mask) {
  const size_t n = mask.size();
  CtPartners partner(n);  // each part clears its own places
  int* const p = partner.data();
  // A long mask in parts paired at once on several threads (each clearing its places, the
  // first touch of fresh memory, too); the pairs across parts are made after.
  const unsigned cores = std::max(1u, plat::usableCores());
  const size_t parts = n >= (size_t(1) << 18) ? std::min<size_t>(4, cores) : 1;
  std::vector<PartPairs> left(parts);
  auto pairOne = [&](size_t c) {
    const size_t from = (n * c / parts) & ~size_t(63);
    const size_t to = c + 1 == parts ? n : (n * (c + 1) / parts) & ~size_t(63);
    std::memset(p + from, 0, (to - from) * sizeof(int));
    pairPart(mask, from, to, p, left[c]);
  };
  for (const std::exception_ptr& f : plat::runParts(parts, pairOne))
    if (f) std::rethrow_exception(f);
  std::vector<int> waiting;
  for (int k = 0; k < 4; ++k) {
    waiting.clear();
    for (const PartPairs& part : left) {
      for (const int c : part.closed[k]) {
        if (waiting.empty()) continue;
        const int o = waiting.back();
        waiting.pop_back();
        p[o] = c + 1;
        p[c] = o + 1;
      }
      waiting.insert(waiting.end(), part.open[k].begin(), part.open[k].end());
    }
  }
  return partner;
}
#endif

}  // namespace

CtPartners ctPartners(std::string_view mask) {
#if defined(__SSE2__)
  if (plat::vectorPaths()) return pairedByBitMasks(mask);
#endif
  return pairedByStacks(mask);
}

namespace {

// Numbers below this have at most eight digits.
constexpr unsigned kEightDigits = 100000000;

void put8(char* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

char upperBase(char b) { return char(b - (static_cast<unsigned char>(b - 'a') < 26 ? 'a' - 'A' : 0)); }

// The digits of v (below 10^8) in the eight bytes of a word, the first digit in the lowest
// byte, blanks before it: all eight are split at once by multiplying, without a division
// per digit.
[[gnu::always_inline]] inline std::uint64_t eightDigits(unsigned v, int& count) {
  using U = std::uint64_t;
  const U merged = U(v / 10000) | (U(v % 10000) << 32);                  // two halves of four digits
  const U top = ((merged * 10486) >> 20) & ((U(0x7F) << 32) | 0x7F);     // each half / 100
  const U hundreds = ((merged - 100 * top) << 16) + top;                  // four pairs of digits
  const U tens = ((hundreds * 103) >> 10) & ((U(0xF) << 48) | (U(0xF) << 32) | (U(0xF) << 16) | 0xF);
  const U digits = tens + ((hundreds - 10 * tens) << 8);                  // byte i holds digit i
  const int zeros = v ? __builtin_ctzll(digits) >> 3 : 7;
  const U blanks = zeros ? ~U(0) >> (64 - 8 * zeros) : 0;
  count = 8 - zeros;
  return digits + 0x3030303030303030 - (0x1010101010101010 & blanks);
}

// The longest line of a sequence of n bases: four running numbers, the partner (at most
// ten digits), the base, a blank and the line end.
size_t widestLine(long long n) {
  size_t digits = 1;
  for (long long v = n + 1; v >= 10; v /= 10) ++digits;
  return 3 * std::max<size_t>(digits, 5) + std::max<size_t>(digits, 8) + 10 + 3;
}

}  // namespace

CtFormatter::CtFormatter(std::string_view title, std::string_view seq, std::span<const int> partners)
    : CtFormatter(title, seq, partners, 1, static_cast<long long>(seq.size())) {}

CtFormatter::CtFormatter(std::string_view title, std::string_view seq, std::span<const int> partners,
                         long long first, long long last)
    : seq_(seq), partners_(partners), n_(static_cast<long long>(seq.size())), m_(std::max(first, 1LL)),
      last_(std::min(last, static_cast<long long>(seq.size()))) {
  head_ = "  ";
  putNumber(head_, n_, 0);
  head_ += " ENERGY = 0 ";
  head_ += title;
  head_ += '\n';
  lineMax_ = widestLine(n_);
  eight_ = std::endian::native == std::endian::little && n_ + 1 < kEightDigits;
  if (m_ > 1) headDone_ = head_.size();
  if (eight_ && m_ <= n_) before_ = number(unsigned(m_ - 1)), at_ = number(unsigned(m_)), after_ = number(unsigned(m_ + 1));
}

CtFormatter::Number CtFormatter::number(unsigned v) {
  Number r;
  r.text = eightDigits(v, r.digits);
  return r;
}

// Line m_ number by number, for the last line, numbers past eight digits and a short room.
char* CtFormatter::putPlain(char* p, long long partner) const {
  putNumber(p, m_, 5);
  *p++ = ' ';
  *p++ = upperBase(seq_[size_t(m_ - 1)]);
  putNumber(p, m_ - 1, 8);
  putNumber(p, m_ == n_ ? 0 : m_ + 1, 5);
  putNumber(p, partner, 5);
  putNumber(p, m_, 5);
  *p++ = '\n';
  return p;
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
  // The state is kept in locals: the compiler cannot tell that the bytes written do not
  // change it.
  Number before = before_, at = at_, after = after_;
  long long m = m_;
  const long long n = n_, last = last_;
  const size_t lineMax = lineMax_;
  const bool eight = eight_;
  const char* const seq = seq_.data();
  const int* const partners = partners_.data();
  for (; m <= last && size_t(end - p) >= lineMax; ++m) {
    const long long partner = size_t(m - 1) < size ? std::max(partners[m - 1], 0) : 0;
    if (eight && m < n && partner < kEightDigits && size_t(end - p) >= lineMax + 8) {
      // Every field is stored as a whole word, its digits first (the blanks beyond its
      // width shifted out); the bytes after them are overwritten by the next field. Nothing
      // is read back from memory just written.
      const int wide = std::max(at.digits, 5), next = std::max(after.digits, 5);
      const std::uint64_t atText = at.text >> (8 * (8 - wide));
      put8(p, atText);
      p += wide;
      p[0] = ' ';
      p[1] = upperBase(seq[m - 1]);
      put8(p + 2, before.text);  // m - 1 in eight places
      p += 10;
      put8(p, after.text >> (8 * (8 - next)));
      p += next;
      int pairDigits;
      const std::uint64_t pair = eightDigits(unsigned(partner), pairDigits);
      const int pairWide = std::max(pairDigits, 5);
      put8(p, pair >> (8 * (8 - pairWide)));
      p += pairWide;
      put8(p, atText);
      p += wide;
      *p++ = '\n';
    } else {
      m_ = m;
      p = putPlain(p, partner);
    }
    if (eight && m < n) {
      before = at;
      at = after;
      after.text = eightDigits(unsigned(m + 2), after.digits);
    }
  }
  before_ = before, at_ = at, after_ = after;
  m_ = m;
  return size_t(p - to);
}

namespace {

// The lines of a CT file made by worker threads, each a run of lines at a time, and handed
// out in order to the one thread that writes them: making the text takes about as long as
// the system's copying of it, so it is shared out and done while the copying goes on.
class CtPieces {
 public:
  CtPieces(std::string_view title, std::string_view seq, std::span<const int> partners)
      : title_(title), seq_(seq), partners_(partners), n_(static_cast<long long>(seq.size())) {
    count_ = n_ ? size_t((n_ + kLines - 1) / kLines) : 1;
    // All rooms in one block, made before the workers start: a block made by a worker
    // would hold up the others' first writes to their own.
    room_ = size_t(std::min<long long>(kLines, n_)) * widestLine(n_) + title.size() + 160;
    block_.resize(room_ * std::min(kSlots, count_));
    const unsigned cores = plat::usableCores();
    const size_t workers = count_ < 2 ? 0 : std::min<size_t>({kWorkers, count_, cores > 2 ? cores - 1 : 1});
    // With fewer threads than asked, or none, the writer makes its own.
    team_.emplace(workers);
    team_->start([this](size_t) { work(); });
  }
  CtPieces(const CtPieces&) = delete;
  CtPieces& operator=(const CtPieces&) = delete;
  ~CtPieces() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    slotFree_.notify_all();
    team_->join();
  }

  // The next piece, valid until the next call; empty after the last.
  std::string_view next() {
    if (given_ == count_) return {};
    if (team_->helpers() == 0) {
      Slot& s = slots_[given_ % kSlots];
      make(given_, s);
      return {textOf(given_++), s.size};
    }
    std::unique_lock<std::mutex> lock(m_);
    freed_ = given_;  // the piece handed out before is written
    slotFree_.notify_all();
    Slot& s = slots_[given_ % kSlots];
    ready_.wait(lock, [&] { return s.piece == given_ + 1; });
    return {textOf(given_++), s.size};
  }

 private:
  static constexpr long long kLines = 8192;  // about 280 KB of lines
  // Two workers keep ahead of the writing; a third only adds processor time.
  static constexpr size_t kWorkers = 2, kSlots = 6;

  struct Slot {
    size_t size = 0;
    size_t piece = 0;  // which piece it holds, from 1; 0 while it is being made
  };

  void work() {
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(m_);
        if (stop_ || taken_ == count_) return;
        i = taken_++;
        slotFree_.wait(lock, [&] { return stop_ || i < freed_ + kSlots; });
        if (stop_) return;
        slots_[i % kSlots].piece = 0;
      }
      make(i, slots_[i % kSlots]);
      {
        const std::lock_guard<std::mutex> lock(m_);
        slots_[i % kSlots].piece = i + 1;
      }
      ready_.notify_all();
    }
  }

  char* textOf(size_t piece) const { return block_.data() + (piece % kSlots) * room_; }

  // The lines of a piece, the first with the header.
  void make(size_t i, Slot& s) const {
    const long long first = static_cast<long long>(i) * kLines + 1;
    const long long last = std::min(n_, first + kLines - 1);
    char* const text = textOf(i);
    CtFormatter f(title_, seq_, partners_, first, last);
    s.size = 0;
    for (size_t k; (k = f.fill(text + s.size, room_ - s.size)) != 0;) s.size += k;
  }

  std::string_view title_, seq_;
  std::span<const int> partners_;
  long long n_;
  size_t count_ = 0, given_ = 0;  // pieces in all, handed out
  size_t taken_ = 0, freed_ = 0;  // pieces a worker has begun, written (under m_)
  bool stop_ = false;
  size_t room_ = 0;  // of each slot, for the widest lines
  mutable std::vector<char, LargePageAllocator<char>> block_;  // the slots, written by make()
  Slot slots_[kSlots];
  std::mutex m_;
  std::condition_variable slotFree_, ready_;
  std::optional<plat::StepThreads> team_;
};

}  // namespace

bool saveCt(const std::string& path, std::string_view title, std::string_view seq, std::span<const int> partners,
            std::string& reason) {
  CtPieces pieces(title, seq, partners);
  return plat::writeFileAtomic(path, [&pieces] { return pieces.next(); }, reason, plat::Sync::ToDisk);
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
