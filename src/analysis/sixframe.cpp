#include "analysis/sixframe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <tuple>
#include <utility>

namespace analysis {

namespace {

bool isSixFrameGap(char c) { return c == '~' || c == '.' || c == '-'; }

// Runs `work` over [0, total) in whole-percent slices, reporting after each slice; false
// when the sink cancelled.
template <class Work>
bool inSlices(size_t total, SixFrameProgress* progress, Work&& work) {
  if (!progress) {
    work(size_t(0), total);
    return true;
  }
  size_t done = 0;
  for (int pct = 1; pct <= 100; ++pct) {
    const size_t upto = total * size_t(pct) / 100;
    if (upto == done) continue;
    work(done, upto);
    done = upto;
    if (!progress->percent(pct)) return false;
  }
  return true;
}

}  // namespace

int sixFrameStartCodon(const CodonTable& t, std::string_view text) {
  if (text == "Any") return -1;
  if (text.size() != 3) return -2;
  for (char c : text)
    if (std::string_view("ACGTacgt").find(c) == std::string_view::npos) return -2;
  return t.codonNumber(text[0], text[1], text[2]);
}

std::string sixFramePhaseLabel(SixFramePhase phase, bool sorted, std::string_view title) {
  const std::string t(title);
  switch (phase) {
    case SixFramePhase::Degapping: return sorted ? "Degapping " + t + " ..." : "Degapping ... ";
    case SixFramePhase::OppositeStrand:
      return sorted ? "Constructing opposite strand for " + t + " ..." : "Constructing opposite strand ... ";
    case SixFramePhase::Scanning: return sorted ? "Translating " + t + " ..." : "Translating ...";
  }
  return {};
}

namespace {

// An ORF as the scan finds it: where it closed and which codons it holds; its letters are
// made only when it is listed.
struct ClosedOrf {
  int key;  // 6 k + slot: step k of frame slot 0-5, the order the ORFs close in
  int first, count;
  bool byStop;
};

// The degapped text as base indices, and the ORFs of its six frames. Slots 0-2 read the
// text from column 1, 2, 3; slots 3-5 the opposite strand from its end (the complement's
// index is 3 - the base's, so one array serves both strands). Step k of a slot is its k-th
// codon.
class FrameScan {
 public:
  FrameScan(const CodonTable& t, int startCodon, int maximum, int minimum)
      : startCodon_(startCodon), maximum_(maximum), minimum_(minimum) {
    for (int n = 0; n < 64; ++n) {
      letter_[n] = t.codonAmino[size_t(n)] < 0 ? 'X' : kAminoCodes[size_t(t.codonAmino[size_t(n)])];
      stop_[n] = letter_[n] == '*';
    }
    for (int c = 0; c < 256; ++c) index_[c] = c < 127 ? t.baseIndex[size_t(c)] : int8_t(-1);
    open_.fill(-1);
  }

  // Degaps text[a, b) onto the bases read so far.
  void degap(std::string_view text, size_t a, size_t b) {
    if (!base_) base_.reset(new int8_t[text.size() + 1]);  // left unfilled: every slot used is written
    int8_t* o = base_.get() + L_;
    for (size_t i = a; i < b; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      *o = index_[c];
      o += !isSixFrameGap(char(c));
    }
    L_ = size_t(o - base_.get());
  }
  size_t length() const { return L_; }

  // Scans steps [a, b) of every slot; the ORFs that close there go to out in closing order.
  void scan(size_t a, size_t b, std::vector<ClosedOrf>& out) {
    const size_t from = out.size();
    const int Li = int(L_);
    const int8_t* base = base_.get();
    for (int f = 0; f < 6; ++f) {
      const int n = codons(f);
      int first = open_[size_t(f)];
      for (int k = int(a); k < int(b) && k < n; ++k) {
        const int code = f < 3 ? forward(base + f + 3 * k) : reverse(base + Li - (f - 3) - 3 * k);
        const bool last = k == n - 1;
        if (code < 0) {
          // A non-base reads as X inside an ORF and never starts one.
          if (last) list(f, k, first, first < 0 ? 0 : k - first + 1, false, out);
        } else if (stop_[code]) {
          list(f, k, first, first < 0 ? 0 : k - first, true, out);
          first = -1;
        } else if (last) {
          // The last codon closes the ORF with its letter, open or not.
          if (first < 0) first = k;
          list(f, k, first, k - first + 1, false, out);
        } else if (first < 0 && (startCodon_ == -1 || startCodon_ == code)) {
          first = k;
        }
      }
      open_[size_t(f)] = first;
    }
    std::sort(out.begin() + std::ptrdiff_t(from), out.end(),
              [](const ClosedOrf& x, const ClosedOrf& y) { return x.key < y.key; });
  }

  int frame(const ClosedOrf& c) const {
    const int f = c.key % 6;
    return f < 3 ? f + 1 : -(f - 2);
  }
  // Positions from 1 in the degapped text; a reverse ORF runs from high to low.
  std::pair<int, int> fromTo(const ClosedOrf& c) const {
    const int f = c.key % 6, k = c.key / 6;
    if (f < 3) {
      const int pos = f + 1 + 3 * k;
      const int to = c.byStop ? pos - 1 : pos + 2;
      return {to + 1 - 3 * c.count, to};
    }
    const int pos = int(L_) - (f - 3) - 3 * k;
    const int to = c.byStop ? pos + 1 : pos - 2;
    return {to - 1 + 3 * c.count, to};
  }
  int lower(const ClosedOrf& c) const {
    const auto [from, to] = fromTo(c);
    return c.key % 6 < 3 ? from : to;
  }
  // The ORF's letters, 'X' for a codon with a non-base.
  void letters(const ClosedOrf& c, std::string& out) const {
    const int f = c.key % 6;
    const int8_t* base = base_.get();
    const size_t at = out.size();
    out.resize(at + size_t(c.count));
    char* o = out.data() + at;
    if (f < 3) {
      for (const int8_t* p = base + f + 3 * c.first; o != out.data() + out.size(); p += 3) {
        const int code = forward(p);
        *o++ = code < 0 ? 'X' : letter_[code];
      }
    } else {
      for (const int8_t* q = base + int(L_) - (f - 3) - 3 * c.first; o != out.data() + out.size(); q -= 3) {
        const int code = reverse(q);
        *o++ = code < 0 ? 'X' : letter_[code];
      }
    }
  }
  SixFrameOrf orf(const ClosedOrf& c) const {
    SixFrameOrf o;
    o.frame = frame(c);
    std::tie(o.from, o.to) = fromTo(c);
    letters(c, o.residues);
    return o;
  }

 private:
  static int forward(const int8_t* p) {
    const int x = p[0], y = p[1], z = p[2];
    return (x | y | z) < 0 ? -1 : 16 * x + 4 * y + z;
  }
  // The codon that ends at q (from 1) on the text, read on the opposite strand.
  static int reverse(const int8_t* q) {
    const int x = q[-1], y = q[-2], z = q[-3];
    return (x | y | z) < 0 ? -1 : 16 * (3 - x) + 4 * (3 - y) + (3 - z);
  }
  // Codons a slot has: forward ones while the codon fits, reverse ones while q >= 3.
  int codons(int f) const {
    const int rest = int(L_) - (f < 3 ? f : f - 3);
    return rest >= 3 ? rest / 3 : 0;
  }
  void list(int f, int k, int first, int n, bool byStop, std::vector<ClosedOrf>& out) const {
    if (n >= minimum_ && (maximum_ == -1 || n <= maximum_)) out.push_back({6 * k + f, first, n, byStop});
  }

  int startCodon_, maximum_, minimum_;
  char letter_[64];
  bool stop_[64];
  int8_t index_[256];
  std::unique_ptr<int8_t[]> base_;
  size_t L_ = 0;
  std::array<int, 6> open_{};  // first step of the slot's open ORF, -1 when none is
};

// Degaps, then scans in slices, handing each slice's ORFs to `closed` in closing order.
template <class Closed>
SixFrameEnd runScan(FrameScan& scan, std::string_view text, SixFrameProgress* progress, Closed&& closed) {
  struct EndGuard {
    SixFrameProgress* p;
    ~EndGuard() {
      if (p) p->end();
    }
  } guard{progress};

  SixFrameProgress* meter = text.size() > kSixFrameProgressFrom ? progress : nullptr;
  if (meter) meter->begin(SixFramePhase::Degapping);
  if (!inSlices(text.size(), meter, [&](size_t a, size_t b) { scan.degap(text, a, b); }))
    return SixFrameEnd::CancelledBeforeScan;
  if (meter) {
    meter->begin(SixFramePhase::OppositeStrand);
    if (!meter->percent(100)) return SixFrameEnd::CancelledBeforeScan;
  }
  const size_t L = scan.length();
  const size_t steps = L == 0 ? 0 : (L - 1) / 3 + 1;
  if (L > kSixFrameProgressFrom && progress) progress->begin(SixFramePhase::Scanning);
  std::vector<ClosedOrf> found;
  const bool whole = inSlices(steps, L > kSixFrameProgressFrom ? progress : nullptr, [&](size_t a, size_t b) {
    found.clear();
    scan.scan(a, b, found);
    closed(found);
  });
  return whole ? SixFrameEnd::Done : SixFrameEnd::CancelledInScan;
}

}  // namespace

SixFrameEnd scanSixFrames(const CodonTable& t, std::string_view text, int startCodon, int maximum, int minimum,
                          const std::function<void(SixFrameOrf&&)>& found, SixFrameProgress* progress) {
  FrameScan scan(t, startCodon, maximum, minimum);
  return runScan(scan, text, progress, [&](const std::vector<ClosedOrf>& closed) {
    for (const ClosedOrf& c : closed) found(scan.orf(c));
  });
}

std::string sixFrameText(int frame) { return ": Frame " + std::to_string(frame) + "       "; }

std::string sixFrameHeader(std::string_view prefix, const SixFrameOrf& orf) {
  // Laid out in one buffer: the listing makes one of these per ORF.
  char buf[96];
  const int n = std::snprintf(buf, sizeof buf, "%d to %d: Frame %d       %zu aa", orf.from, orf.to, orf.frame,
                              orf.residues.size());
  std::string h;
  h.reserve(prefix.size() + size_t(n));
  h.append(prefix);
  h.append(buf, size_t(n));
  return h;
}

SortedSixFrames sortedSixFrames(const CodonTable& t, std::string_view text, std::string_view title, int startCodon,
                                int maximum, int minimum, SixFrameProgress* progress) {
  // Collected as positions only, then stable-sorted: equal lower coordinates keep the
  // order they closed in. Letters are made straight into the listing's lines.
  FrameScan scan(t, startCodon, maximum, minimum);
  std::vector<std::pair<int, ClosedOrf>> orfs;
  SortedSixFrames out;
  out.end = runScan(scan, text, progress, [&](const std::vector<ClosedOrf>& closed) {
    for (const ClosedOrf& c : closed) orfs.push_back({scan.lower(c), c});
  });
  if (out.end == SixFrameEnd::CancelledBeforeScan) return out;
  std::stable_sort(orfs.begin(), orfs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::string prefix = ">" + std::string(title) + ": ";
  out.lines.reserve(orfs.size() * 2 + 2);
  out.orfStarts.reserve(orfs.size());
  SixFrameOrf o;
  for (const auto& [lower, c] : orfs) {
    o.frame = scan.frame(c);
    std::tie(o.from, o.to) = scan.fromTo(c);
    o.residues.assign(size_t(c.count), ' ');  // the header counts them
    out.lines.push_back(sixFrameHeader(prefix, o));
    out.orfStarts.push_back(lower);
    std::string& r = out.lines.emplace_back();
    scan.letters(c, r);
  }
  out.lines.emplace_back();
  out.lines.emplace_back();
  return out;
}

std::string unsortedSixFrames(const CodonTable& t, std::string_view text, int startCodon, int maximum, int minimum,
                              SixFrameEnd* end, SixFrameProgress* progress) {
  FrameScan scan(t, startCodon, maximum, minimum);
  std::string out;
  SixFrameOrf o;
  const SixFrameEnd e = runScan(scan, text, progress, [&](const std::vector<ClosedOrf>& closed) {
    for (const ClosedOrf& c : closed) {
      o.frame = scan.frame(c);
      std::tie(o.from, o.to) = scan.fromTo(c);
      o.residues.assign(size_t(c.count), ' ');
      out += sixFrameHeader(">ORF ", o);
      out += '\n';
      scan.letters(c, out);
      out += '\n';
    }
  });
  if (end) *end = e;
  return out;
}

}  // namespace analysis
