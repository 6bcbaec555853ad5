#include "analysis/sixframe.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

SixFrameEnd scanSixFrames(const CodonTable& t, std::string_view text, int startCodon, int maximum, int minimum,
                          const std::function<void(SixFrameOrf&&)>& found, SixFrameProgress* progress) {
  struct EndGuard {
    SixFrameProgress* p;
    ~EndGuard() {
      if (p) p->end();
    }
  } guard{progress};

  // Degapping and the opposite strand in one array of base indices: the complement's index
  // is 3 - the base's, so the array serves both strands.
  SixFrameProgress* meter = text.size() > kSixFrameProgressFrom ? progress : nullptr;
  std::vector<int8_t> base(text.size());
  size_t L = 0;
  if (meter) meter->begin(SixFramePhase::Degapping);
  if (!inSlices(text.size(), meter, [&](size_t a, size_t b) {
        for (size_t i = a; i < b; ++i) {
          const char ch = text[i];
          if (isSixFrameGap(ch)) continue;
          const auto c = static_cast<unsigned char>(ch);
          base[L++] = c < 127 ? t.baseIndex[c] : int8_t(-1);
        }
      }))
    return SixFrameEnd::CancelledBeforeScan;
  base.resize(L);
  if (meter) {
    meter->begin(SixFramePhase::OppositeStrand);
    if (!meter->percent(100)) return SixFrameEnd::CancelledBeforeScan;
  }

  char letter[64];
  for (int n = 0; n < 64; ++n) letter[n] = t.codonAmino[size_t(n)] < 0 ? 'X' : kAminoCodes[size_t(t.codonAmino[size_t(n)])];

  std::array<std::string, 6> orf;
  const int Li = int(L);
  // Closes the ORF of frame slot f whose codon at 1-based position pos was just read.
  auto close = [&](int f, int pos, bool byStop) {
    std::string& r = orf[size_t(f)];
    const int n = int(r.size());
    if (n >= minimum && (maximum == -1 || n <= maximum)) {
      SixFrameOrf o;
      o.frame = f < 3 ? f + 1 : -(f - 2);
      if (f < 3) {
        o.to = byStop ? pos - 1 : pos + 2;
        o.from = o.to + 1 - 3 * n;
      } else {
        o.to = byStop ? pos + 1 : pos - 2;
        o.from = o.to - 1 + 3 * n;
      }
      o.residues = std::move(r);
      found(std::move(o));
      r = std::string();
      r.reserve(64);
    }
    r.clear();
  };
  auto codon = [&](int f, int code, bool last, int pos) {
    std::string& r = orf[size_t(f)];
    if (code < 0) {
      if (!r.empty()) r += 'X';
      if (last) close(f, pos, false);
      return;
    }
    const char a = letter[code];
    if (a == '*' || last) {
      if (a != '*') r += a;
      close(f, pos, a == '*');
    } else if (!r.empty() || startCodon == -1 || startCodon == code) {
      r += a;
    }
  };

  const size_t steps = L == 0 ? 0 : (L - 1) / 3 + 1;
  if (L > kSixFrameProgressFrom && progress) progress->begin(SixFramePhase::Scanning);
  const bool whole = inSlices(steps, L > kSixFrameProgressFrom ? progress : nullptr, [&](size_t a, size_t b) {
    for (size_t k = a; k < b; ++k) {
      for (int f = 0; f < 3; ++f) {
        const int p = f + 1 + 3 * int(k);
        if (p + 2 > Li) continue;
        const int8_t x = base[size_t(p - 1)], y = base[size_t(p)], z = base[size_t(p + 1)];
        codon(f, (x | y | z) < 0 ? -1 : 16 * x + 4 * y + z, p >= Li - 4, p);
      }
      for (int f = 0; f < 3; ++f) {
        const int q = Li - f - 3 * int(k);
        if (q < 3) continue;
        const int8_t x = base[size_t(q - 1)], y = base[size_t(q - 2)], z = base[size_t(q - 3)];
        codon(3 + f, (x | y | z) < 0 ? -1 : 16 * (3 - x) + 4 * (3 - y) + (3 - z), q <= 5, q);
      }
    }
  });
  return whole ? SixFrameEnd::Done : SixFrameEnd::CancelledInScan;
}

std::string sixFrameText(int frame) { return ": Frame " + std::to_string(frame) + "       "; }

std::string sixFrameHeader(std::string_view prefix, const SixFrameOrf& orf) {
  std::string h(prefix);
  h += std::to_string(orf.from);
  h += " to ";
  h += std::to_string(orf.to);
  h += sixFrameText(orf.frame);
  h += std::to_string(orf.residues.size());
  h += " aa";
  return h;
}

SortedSixFrames sortedSixFrames(const CodonTable& t, std::string_view text, std::string_view title, int startCodon,
                                int maximum, int minimum, SixFrameProgress* progress) {
  // Collected, then stable-sorted: equal lower coordinates keep the order they closed in.
  std::vector<SixFrameOrf> orfs;
  SortedSixFrames out;
  out.end = scanSixFrames(
      t, text, startCodon, maximum, minimum, [&](SixFrameOrf&& o) { orfs.push_back(std::move(o)); }, progress);
  if (out.end == SixFrameEnd::CancelledBeforeScan) return out;
  std::stable_sort(orfs.begin(), orfs.end(),
                   [](const SixFrameOrf& a, const SixFrameOrf& b) { return a.lower() < b.lower(); });
  const std::string prefix = ">" + std::string(title) + ": ";
  out.lines.reserve(orfs.size() * 2 + 2);
  out.orfStarts.reserve(orfs.size());
  for (SixFrameOrf& o : orfs) {
    out.lines.push_back(sixFrameHeader(prefix, o));
    out.orfStarts.push_back(o.lower());
    out.lines.push_back(std::move(o.residues));
  }
  out.lines.emplace_back();
  out.lines.emplace_back();
  return out;
}

std::string unsortedSixFrames(const CodonTable& t, std::string_view text, int startCodon, int maximum, int minimum,
                              SixFrameEnd* end, SixFrameProgress* progress) {
  std::string out;
  const SixFrameEnd e = scanSixFrames(
      t, text, startCodon, maximum, minimum,
      [&](SixFrameOrf&& o) {
        out += sixFrameHeader(">ORF ", o);
        out += '\n';
        out += o.residues;
        out += '\n';
      },
      progress);
  if (end) *end = e;
  return out;
}

}  // namespace analysis
