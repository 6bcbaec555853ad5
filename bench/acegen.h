/*
 * Builds the whole file as one string in memory. Each contig draws its padded consensus first,
 * then its reads are copied from that consensus with noise, so the two agree at the offsets
 * written. All randomness comes from one generator consumed in program order, so adding, dropping
 * or moving a draw changes everything after it for the same seed.
 */
#pragma once
// A generator of phrap .ace files in the layout consed writes: padded consensus with
// lower-case stretches, BQ, AF (both orientations, starts below 1), BS, RD, QA, DS in
// the usual key order, and read, consensus and whole-assembly tags whose text holds
// record keywords. Deterministic for a seed; shared by the benchmark and the tests.
#include <cstdint>
#include <string>
#include <vector>

namespace acegen {

// Ranges include both ends, and each min must not exceed its max. At least one read per contig is
// needed, because the BS line names the first.
struct Shape {
  int contigs = 3;
  int minConsensus = 300, maxConsensus = 900;  // padded consensus length
  int minReads = 2, maxReads = 12;
  int minReadLength = 80, maxReadLength = 300;
  uint64_t seed = 1;
};

class Rng {
 public:
  explicit Rng(uint64_t s) : s_(s) {}
  // The splitmix64 step: the state advances by a constant with unsigned wraparound, and the shifts
  // and multiplies scramble a copy of it.
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends can come up. With hi equal to lo - 1 the divisor would be zero.
  int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

 private:
  uint64_t s_;
};

// Every line ends in a newline, the short last one included: 120 characters give lines of 50, 50
// and 20. Empty text writes nothing, and a width of 0 would never finish.
inline void putWrapped(std::string& out, const std::string& s, size_t width = 50) {
  for (size_t i = 0; i < s.size(); i += width) {
    out.append(s, i, width);
    out += '\n';
  }
}

inline std::string generate(const Shape& shape) {
  Rng rng(shape.seed);
  static const char kBases[] = "ACGT";
  std::string out = "AS " + std::to_string(shape.contigs) + " 0\n\n";
  std::string tail;  // tags consed writes after the last read
  for (int c = 1; c <= shape.contigs; ++c) {
    const int len = rng.between(shape.minConsensus, shape.maxConsensus);
    std::string padded(size_t(len), 'A');
    int unpadded = 0;
    for (int i = 0; i < len; ++i) {
      const uint64_t r = rng.next();
      // Pads never fall on the first or last column: a draw of 80 gives '*' inside but 'A' at
      // either end.
      padded[size_t(i)] = (i > 0 && i + 1 < len && r % 40 == 0) ? '*' : kBases[r % 4];
      if (padded[size_t(i)] != '*') ++unpadded;
    }
    // A lower-case stretch: low-quality consensus.
    for (int i = len / 3; i < len / 3 + 7 && i < len; ++i)
      if (padded[size_t(i)] != '*') padded[size_t(i)] = char(padded[size_t(i)] + 32);
    const int reads = rng.between(shape.minReads, shape.maxReads);
    out += "CO Contig" + std::to_string(c) + " " + std::to_string(len) + " " + std::to_string(reads) + " " +
           std::to_string(reads) + (rng.next() % 5 == 0 ? " C" : " U") + "\n";
    putWrapped(out, padded);
    out += "\nBQ\n";
    // One quality per base that is not a pad, hence the separate count.
    for (int i = 0; i < unpadded; ++i) {
      out += std::to_string(rng.between(0, 99));
      out += (i % 50 == 49 || i + 1 == unpadded) ? "\n" : " ";
    }
    out += "\n";
    struct R {
      std::string name;
      bool comp;
      int start;
      std::string text;
    };
    // Reads are held back because all AF lines come before the first RD.
    std::vector<R> rs;
    for (int r = 0; r < reads; ++r) {
      R x;
      x.name = std::string(1, 'K');
      x.name += std::to_string(c) + "-r" + std::to_string(r) + (rng.next() % 2 ? "_T7.ab1" : ".s1");
      x.comp = rng.next() % 2 == 0;
      const int rl = rng.between(shape.minReadLength, shape.maxReadLength);
      x.start = rng.between(-20, len - 10);
      x.text.resize(size_t(rl));
      for (int i = 0; i < rl; ++i) {
        // Starts count from 1, so with start -20 the base at i = 21 lands on consensus index 0.
        // Overhanging bases are random.
        const int at = x.start + i - 1;
        const uint64_t k = rng.next();
        char b = (at >= 0 && at < len) ? padded[size_t(at)] : kBases[k % 4];
        if (k % 97 == 0) b = kBases[(k >> 8) % 4];
        if (b >= 'a') b = char(b - 32);
        // A pad survives this, since '*' already has bit 0x20 set.
        if (i < 12 || rl - i <= 12) b = char(b | 0x20);  // clipped ends in lower case
        if (b == '*' && (i == 0 || i + 1 == rl)) b = 'N';
        x.text[size_t(i)] = b;
      }
      rs.push_back(std::move(x));
    }
    for (const R& x : rs)
      out += "AF " + x.name + (x.comp ? " C " : " U ") + std::to_string(x.start) + "\n";
    out += "BS 1 " + std::to_string(len) + " " + rs[0].name + "\n\n";
    for (size_t r = 0; r < rs.size(); ++r) {
      const R& x = rs[r];
      const int rl = int(x.text.size());
      out += "RD " + x.name + " " + std::to_string(rl) + " 0 0\n";
      putWrapped(out, x.text);
      // Reads of 26 or more bases keep q1 + 1 from passing q2.
      const int q1 = rng.between(1, 13), q2 = rl - rng.between(0, 12);
      out += "\nQA " + std::to_string(q1) + " " + std::to_string(q2) + " " + std::to_string(q1 + 1) + " " +
             std::to_string(q2) + "\n";
      out += "DS CHROMAT_FILE: " + x.name + " PHD_FILE: " + x.name + ".phd.1 CHEM: term DYE: big TIME: Thu Sep 12 "
             "15:42:3" + std::to_string(r % 10) + " 1996\n\n";
      if (r % 7 == 3) {
        out += "RT{\n" + x.name + " matchElsewhereHighQual phrap 5 10 990101:101010\nCOMMENT{\nCO Contig99 text in a tag\nC}\n}\n\n";
      }
    }
    tail += "CT{\nContig" + std::to_string(c) + " comment consed 1 5 990101:101010\nCOMMENT{\nCO 1 2\nC}\n}\n\n";
  }
  out += tail;
  out += "WA{\nphrapAssembly phrap 990101:101010\nCO Contig1 phrap command line\n}\n";
  return out;
}

}  // namespace acegen
