// The six-frame ORF scan: cases worked out by hand from the reading rules, and a plain
// frame-by-frame scanner that must agree with the core on thousands of random gapped texts.
#include "analysis/sixframe.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using namespace analysis;

const CodonTable& standard() {
  // Parsed once on first use and shared, as the random test calls this thousands of times. If the
  // file cannot be opened the text is empty, and parseCodonTable throws for lack of its header
  // tag.
  static const CodonTable t = [] {
    std::ifstream in(VELMORA_SOURCE_DATA "/tables/codon.tab", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return parseCodonTable(s.str());
  }();
  return t;
}

// Takes the minimum before the maximum, the reverse of sortedSixFrames, so the two are swapped in
// the call.
std::vector<std::string> sorted(std::string_view text, const char* start, int min, int max = -1) {
  return sortedSixFrames(standard(), text, "s", sixFrameStartCodon(standard(), start), max, min).lines;
}

// Adds the two empty strings that end a sorted listing; pairs({}) is therefore what a scan with no
// ORFs gives.
std::vector<std::string> pairs(std::initializer_list<const char*> l, bool closing = true) {
  std::vector<std::string> v(l.begin(), l.end());
  if (closing) v.insert(v.end(), {"", ""});
  return v;
}

TEST(SixFrame, StartCodonText) {
  struct Case { const char* text; int index; };
  // -1 is any codon and -2 is refused text. Codons match in either case, but "Any" only as spelled
  // here, and U is not taken for T, although the scan itself reads U as a base.
  const Case cases[] = {{"Any", -1}, {"ATG", 14}, {"atg", 14}, {"TAA", 48}, {"any", -2}, {"AUG", -2},
                        {"AT", -2},  {"ATGC", -2}, {"", -2},   {"ANY", -2}};
  for (const Case& c : cases) EXPECT_EQ(sixFrameStartCodon(standard(), c.text), c.index) << c.text;
}

TEST(SixFrame, ListingsWorkedOutByHand) {
  struct Case {
    const char* what;
    const char* text;
    const char* start;
    int min, max;
    std::vector<std::string> lines;
  };
  // Coordinates count from 1 on the given strand, so a reverse ORF runs from high to low. Frame -1
  // reads the reverse complement CTA TTT CAT, hence LFH from 9 to 1. Entries are ordered by their
  // lower coordinate: 1, 1, 2, 3, 3, 5.
  const std::vector<std::string> atgAny = pairs({">s: 1 to 6: Frame 1       2 aa", "MK",
                                                  ">s: 9 to 1: Frame -1       3 aa", "LFH",
                                                  ">s: 7 to 2: Frame -3       2 aa", "IS",
                                                  ">s: 3 to 8: Frame 3       2 aa", "EI",
                                                  ">s: 8 to 3: Frame -2       2 aa", "YF",
                                                  ">s: 5 to 7: Frame 2       1 aa", "N"});
  // An empty ORF ends one before it starts, as in "1 to 0" and "4 to 3". In the last row TAA
  // closes an ORF that never opened, AAA does not match the start, and TTT is listed alone only as
  // the last codon, with one residue against a minimum of 2.
  const Case cases[] = {
      // Equal lower coordinates keep the order they closed in: frame 1 before -1, 3 before -2.
      {"both strands, Any", "ATGAAATAG", "Any", 1, -1, atgAny},
      {"gaps removed, lower case, U", "at-g~aa.aUAg", "Any", 1, -1, atgAny},
      // Frames that never met ATG still list their last codon alone.
      {"start ATG", "ATGAAATAG", "ATG", 1, -1,
       pairs({">s: 1 to 6: Frame 1       2 aa", "MK", ">s: 3 to 1: Frame -1       1 aa", "H",
              ">s: 4 to 2: Frame -3       1 aa", "S", ">s: 5 to 3: Frame -2       1 aa", "F",
              ">s: 5 to 7: Frame 2       1 aa", "N", ">s: 6 to 8: Frame 3       1 aa", "I"})},
      {"start ATG, minimum 2", "ATGAAATAG", "ATG", 2, -1, pairs({">s: 1 to 6: Frame 1       2 aa", "MK"})},
      {"maximum 1", "ATGAAATAG", "Any", 1, 1, pairs({">s: 5 to 7: Frame 2       1 aa", "N"})},
      // A stop met with no ORF open lists an empty ORF at minimum 0, also in the last codon.
      {"minimum 0", "TAGTAG", "Any", 0, -1,
       pairs({">s: 1 to 0: Frame 1       0 aa", "", ">s: 6 to 1: Frame -1       2 aa", "LL",
              ">s: 2 to 4: Frame 2       1 aa", "S", ">s: 4 to 2: Frame -3       1 aa", "T",
              ">s: 3 to 5: Frame 3       1 aa", "V", ">s: 5 to 3: Frame -2       1 aa", "Y",
              ">s: 4 to 3: Frame 1       0 aa", ""})},
      {"fewer than three bases", "A-C", "Any", 0, -1, pairs({})},
      // Non-bases give X inside an ORF and never open one; an ORF runs off the end.
      {"N inside, running off the end", "CCATGNNNAAA", "ATG", 3, -1,
       pairs({">s: 3 to 11: Frame 3       3 aa", "MXK"})},
      {"non-ASCII inside", "ATG\xE9TGAAAA", "ATG", 3, -1, pairs({">s: 1 to 9: Frame 1       3 aa", "MXK"})},
      // A start codon the table lists as a stop closes instead of opening.
      {"stop as start", "TAAAAATTT", "TAA", 2, -1, pairs({})},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(c.text, c.start, c.min, c.max), c.lines) << c.what;
}

TEST(SixFrame, UnsortedListsInClosingOrder) {
  // The frames advance together, one codon each per step, in the order 1, 2, 3, -1, -2, -3. On
  // nine bases frames 2, 3, -2 and -3 have two codons and close at the second; 1 and -1 have three
  // and close last. The empty ORF at frame 2's leading TGA falls below the minimum of 1.
  EXPECT_EQ(unsortedSixFrames(standard(), "ATGAAATAG", -1, -1, 1),
            ">ORF 5 to 7: Frame 2       1 aa\nN\n>ORF 3 to 8: Frame 3       2 aa\nEI\n"
            ">ORF 8 to 3: Frame -2       2 aa\nYF\n>ORF 7 to 2: Frame -3       2 aa\nIS\n"
            ">ORF 1 to 6: Frame 1       2 aa\nMK\n>ORF 9 to 1: Frame -1       3 aa\nLFH\n");
  // Even at minimum 0 a text without a whole codon lists nothing, and the unsorted form has no
  // closing blank lines.
  EXPECT_EQ(unsortedSixFrames(standard(), "AC", -1, -1, 0), "");
}

// Cancels at a given call of a given phase.
struct Canceller : SixFrameProgress {
  SixFramePhase at;
  std::vector<SixFramePhase> begun;
  SixFramePhase current = SixFramePhase::Degapping;
  int ended = 0;
  explicit Canceller(SixFramePhase p) : at(p) {}
  void begin(SixFramePhase p) override {
    begun.push_back(p);
    current = p;
  }
  // Lets other phases run to their end and refuses from the halfway mark of the chosen one.
  bool percent(int done) override { return !(current == at && done >= 50); }
  void end() override { ++ended; }
};

TEST(SixFrame, ProgressAndCancel) {
  std::string text;
  std::mt19937 rng(7);
  for (int i = 0; i < 120000; ++i) text += "ACGT"[rng() % 4];
  // The count of an uninterrupted run, the yardstick for the half-finished scan below. The fixed
  // seed makes the text the same each time.
  const int full = int(sortedSixFrames(standard(), text, "s", -1, -1, 10).orfStarts.size());
  {
    Canceller c(SixFramePhase::Degapping);
    const SortedSixFrames r = sortedSixFrames(standard(), text, "s", -1, -1, 10, &c);
    EXPECT_EQ(r.end, SixFrameEnd::CancelledBeforeScan);
    // Without a scan there is not even the pair of closing blank lines, unlike a scan cancelled
    // midway.
    EXPECT_TRUE(r.lines.empty());
    // end() must also be called after a cancel, and once only, so that a progress display can be
    // taken down.
    EXPECT_EQ(c.ended, 1);
  }
  {
    Canceller c(SixFramePhase::Scanning);
    const SortedSixFrames r = sortedSixFrames(standard(), text, "s", -1, -1, 10, &c);
    EXPECT_EQ(r.end, SixFrameEnd::CancelledInScan);
    EXPECT_EQ(c.begun, (std::vector<SixFramePhase>{SixFramePhase::Degapping, SixFramePhase::OppositeStrand,
                                                    SixFramePhase::Scanning}));
    // What closed before the cancel is listed, about half of the whole.
    EXPECT_GT(int(r.orfStarts.size()), full / 3);
    // The bounds are loose because progress comes in steps and ORFs are only roughly evenly spread
    // in random text. Since all frames advance together, half the steps close about half the ORFs.
    EXPECT_LT(int(r.orfStarts.size()), full * 2 / 3);
    // Two lines for each ORF plus the two closing blanks: a cancelled scan still gives a
    // well-formed listing.
    EXPECT_EQ(r.lines.size(), r.orfStarts.size() * 2 + 2);
  }
  {
    // Short texts show no progress.
    Canceller c(SixFramePhase::Scanning);
    sortedSixFrames(standard(), text.substr(0, 1000), "s", -1, -1, 10, &c);
    EXPECT_TRUE(c.begun.empty());
  }
}

// ---- A plain scanner, one frame at a time ---------------------------------------------------

struct Plain {
  // The sort keys: the lower coordinate, the index of the closing codon within its frame, and the
  // frame's place in the order 1, 2, 3, -1, -2, -3.
  int lower, step, order;
  std::string header, residues;
};

char plainLetter(const std::string& codon) {
  // Returns 0 for a codon holding a non-base, and must do so before the lookup, whose number is
  // used as an array index. A codon of real bases that the table does not list gives 'X' instead.
  for (char c : codon)
    if (std::string_view("ACGTU").find(c) == std::string_view::npos) return 0;
  const int n = standard().codonNumber(codon[0], codon[1], codon[2]);
  const int a = standard().codonAmino[size_t(n)];
  return a < 0 ? 'X' : kAminoCodes[size_t(a)];
}

char plainComplement(char c) {
  switch (c) {
    case 'A': return 'T';
    case 'C': return 'G';
    case 'G': return 'C';
    case 'T': case 'U': return 'A';
    // A non-base stays a non-base on the opposite strand, so the codon around it is rejected there
    // too.
    default: return 'N';
  }
}

std::vector<Plain> plainScan(std::string_view text, int start, int max, int min, const char* prefix) {
  std::string s;
  // Gaps go before positions are counted, so coordinates refer to the ungapped text. The cast
  // matters for bytes above 127, since toupper is undefined for negative values.
  for (char c : text)
    if (c != '-' && c != '~' && c != '.') s += char(std::toupper(static_cast<unsigned char>(c)));
  const int L = int(s.size());
  std::vector<Plain> out;
  const int frames[] = {1, 2, 3, -1, -2, -3};
  for (int order = 0; order < 6; ++order) {
    const int f = frames[order];
    // The codons of the frame in reading order: (position, codon text).
    std::vector<std::pair<int, std::string>> codons;
    if (f > 0) {
      for (int p = f; p + 2 <= L; p += 3) codons.push_back({p, s.substr(size_t(p - 1), 3)});
    } else {
      // q is the highest coordinate of the codon, which is its first base in reading order. With L
      // = 9 and frame -3 it takes 7 and then 4: bases 7 to 5 give ATT and 4 to 2 give TCA, so IS.
      for (int q = L + f + 1; q >= 3; q -= 3)
        codons.push_back({q, {plainComplement(s[size_t(q - 1)]), plainComplement(s[size_t(q - 2)]),
                              plainComplement(s[size_t(q - 3)])}});
    }
    std::string orf;
    int first = 0;  // position of the ORF's first codon
    for (size_t i = 0; i < codons.size(); ++i) {
      const auto& [pos, codon] = codons[i];
      const bool last = i + 1 == codons.size();
      const char a = plainLetter(codon);
      const bool stop = a == '*';
      // Follows the current codon while nothing is open, so it ends up fixed on the codon that
      // gave the first residue.
      if (orf.empty()) first = pos;
      if (a == 0) {
        if (!orf.empty()) orf += 'X';
      } else if (!stop) {
        const int index = standard().codonNumber(codon[0], codon[1], codon[2]);
        // An open ORF takes any residue; a closed one opens on the start codon, on any codon when
        // start is -1, or on the frame's last codon whatever it is.
        if (!orf.empty() || last || start == -1 || start == index) orf += a;
      }
      if (!(stop || last)) continue;
      const int n = int(orf.size());
      if (n >= min && (max == -1 || n <= max)) {
        int from, to;
        if (f > 0) {
          // For an empty ORF `from` is chosen so that `to` falls one before it in reading
          // direction. A stop at 4 gives 4 to 3; a frame whose last codon at 4 holds a non-base
          // gives 7 to 6.
          from = n ? first : (stop ? pos : pos + 3);
          to = stop ? pos - 1 : pos + 2;
        } else {
          from = n ? first : (stop ? pos : pos - 3);
          to = stop ? pos + 1 : pos - 2;
        }
        const int step = f > 0 ? (pos - f) / 3 : (L + f + 1 - pos) / 3;
        // The forward key is `from` and the reverse key is `to`. For an empty reverse ORF `to` is
        // one above `from`, and it is still the key.
        out.push_back({f > 0 ? from : to, step, order,
                       std::string(prefix) + std::to_string(from) + " to " + std::to_string(to) + ": Frame " +
                           std::to_string(f) + "       " + std::to_string(n) + " aa",
                       orf});
      }
      // Cleared even when the size limits rejected the ORF, or its residues would run on into the
      // next one.
      orf.clear();
    }
  }
  return out;
}

TEST(SixFrame, AgreesWithPlainScannerOnRandomTexts) {
  std::mt19937 rng(2026);
  // Bases are repeated to make them common, with a few gaps, U in both cases and non-bases mixed
  // in. The index leaves out the terminating zero.
  const char alphabet[] = "ACGTACGTACGTacgtUuN-~.RX";
  for (int round = 0; round < 2500; ++round) {
    std::string text(rng() % 70, ' ');
    for (char& c : text) c = alphabet[rng() % (sizeof alphabet - 1)];
    // Any of the 64 codons may be the start, stops included. The maximum below can also fall under
    // the minimum, in which case nothing may be listed.
    const int start = rng() % 3 == 0 ? -1 : int(rng() % 64);
    const int min = int(rng() % 6);
    const int max = rng() % 3 == 0 ? int(rng() % 12) : -1;

    std::vector<Plain> plain = plainScan(text, start, max, min, ">t: ");
    // plainScan works frame by frame, while the core lists equal lower coordinates in the order
    // they closed; step and then frame order reproduce that.
    std::stable_sort(plain.begin(), plain.end(), [](const Plain& a, const Plain& b) {
      return std::tie(a.lower, a.step, a.order) < std::tie(b.lower, b.step, b.order);
    });
    std::vector<std::string> want;
    for (const Plain& p : plain) want.insert(want.end(), {p.header, p.residues});
    want.insert(want.end(), {"", ""});
    const SortedSixFrames got = sortedSixFrames(standard(), text, "t", start, max, min);
    ASSERT_EQ(got.lines, want) << "text " << text << " start " << start << " min " << min << " max " << max;
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(got.orfStarts[i], plain[i].lower);

    std::vector<Plain> found = plainScan(text, start, max, min, ">ORF ");
    // Without the coordinate the same keys give the pure closing order of the unsorted listing.
    std::stable_sort(found.begin(), found.end(), [](const Plain& a, const Plain& b) {
      return std::tie(a.step, a.order) < std::tie(b.step, b.order);
    });
    std::string unsorted;
    for (const Plain& p : found) unsorted += p.header + "\n" + p.residues + "\n";
    ASSERT_EQ(unsortedSixFrames(standard(), text, start, max, min), unsorted) << "text " << text;
  }
}

}  // namespace

// ---- Against EMBOSS getorf ------------------------------------------------------------------

namespace {

// A file that cannot be opened reads as empty text; the comparisons below then fail rather than
// pass unnoticed.
std::string slurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "<id> <from> <to> <protein>" lines.
std::set<std::string> orfLines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (!l.empty()) out.insert(l);
  return out;
}

}  // namespace

TEST(SixFrame, MatchesGetorfOnGenBankSequences) {
  const std::string dir = VELMORA_FIXTURES "/sixframe";
  std::vector<std::pair<std::string, std::string>> seqs;
  {
    std::istringstream in(slurpFile(dir + "/seqs.fasta"));
    std::string l;
    // Sequence lines are joined to the latest header, so the file has to begin with one. The whole
    // header after '>' serves as the id and must match the first field of the getorf lines.
    while (std::getline(in, l))
      if (!l.empty() && l[0] == '>') seqs.push_back({l.substr(1), ""});
      else seqs.back().second += l;
  }
  ASSERT_EQ(seqs.size(), 5u);
  struct Case { const char* file; const char* start; };
  for (const Case c : {Case{"getorf_find0.txt", "Any"}, Case{"getorf_find1.txt", "ATG"}}) {
    SCOPED_TRACE(c.file);
    std::set<std::string> ours;
    // No maximum and at least 10 residues. The id is captured by an initializer because C++17 does
    // not let a lambda capture a structured binding directly.
    for (const auto& [id, seq] : seqs)
      scanSixFrames(standard(), seq, sixFrameStartCodon(standard(), c.start), -1, 10, [&, id = id](SixFrameOrf&& o) {
        ours.insert(id + " " + std::to_string(o.from) + " " + std::to_string(o.to) + " " + o.residues);
      });
    const std::set<std::string> theirs = orfLines(slurpFile(dir + "/" + c.file));
    std::vector<std::string> onlyOurs, onlyTheirs;
    // set_difference needs sorted ranges, which std::set provides. It runs both ways so that extra
    // and missing ORFs are told apart, and ADD_FAILURE does not stop the test, so each difference
    // is printed.
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
    for (auto& s : onlyOurs) ADD_FAILURE() << "only ours: " << s;
    for (auto& s : onlyTheirs) ADD_FAILURE() << "only getorf: " << s;
    EXPECT_EQ(ours.size(), theirs.size());
  }
}
