// The readers' residue copier against a plain byte-at-a-time filter, on each vector path,
// and the in-place row slots of the interleaved readers when a row outgrows them.
#include "doc_testing.h"
#include "harness/vectorpaths.h"
#include "documents/formatcommon.h"

#include <random>

using namespace docs;
using doctest::DocTest;

namespace {

struct Plain {
  std::string out;
  size_t consumed = 0;
  fmt::Letters letters;
};

template <fmt::Keep K>
Plain plainCopy(const std::string& s, size_t limit) {
  Plain p;
  size_t k = 0;
  for (; k < s.size() && p.out.size() < limit; ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (!fmt::kKeepTable<K>[c]) continue;
    p.out += char(c);
    if (const uint8_t kind = fmt::kLetterKind[c]) {
      p.letters.seen |= kind;
      p.letters.last = kind;
    }
  }
  p.consumed = k;
  return p;
}

template <fmt::Keep K>
void compareOnRandomTexts(unsigned seed) {
  std::mt19937 rng(seed);
  // Mostly residues, with blanks, digits, line ends, controls, DEL and upper-half bytes.
  const std::string common = "ACGTacgt-.~*DEFILPQUu  0123456789\r\n\t";
  for (int round = 0; round < 3000; ++round) {
    const size_t len = rng() % 120;
    std::string s(len, 'A');
    for (auto& c : s) c = rng() % 8 ? common[rng() % common.size()] : char(rng() % 256);
    const size_t limit = rng() % 3 ? len + rng() % 4 : rng() % (len + 1);
    const Plain want = plainCopy<K>(s, limit);
    const size_t room = std::min(len, limit);
    std::string out(room + 32, '#');
    fmt::Letters letters;
    const fmt::Copied got = fmt::copyKept<K>(s.data(), s.size(), out.data(), room, limit, letters);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(out.substr(0, got.taken), want.out);
    EXPECT_EQ(got.consumed, want.consumed);
    EXPECT_EQ(letters.seen, want.letters.seen);
    EXPECT_EQ(letters.last, want.letters.last);
    EXPECT_EQ(out.substr(room), std::string(32, '#')) << "written past the room";
  }
}

class ResidueCopyTest : public DocTest {};

TEST_F(ResidueCopyTest, CopierMatchesAPlainFilterForEveryRule) {
  testing_support::onEachVectorPath([&] {
    compareOnRandomTexts<fmt::Keep::Printable>(1);
    compareOnRandomTexts<fmt::Keep::PrintableLetters>(2);
    compareOnRandomTexts<fmt::Keep::ClustalResidue>(3);
  });
}

TEST_F(ResidueCopyTest, InterleavedRowsThatOutgrowTheirPlaceReadWhole) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> residues;
  } cases[] = {
      // The first row takes 20 in the first block and 10 more in the second, past the length.
      {"row longer than the length",
       "2 20\nname1     AAAAAAAAAACCCCCCCCCC\nname2     GGGGG\n\n          TTTTTTTTTT\n"
       "          AAAAAAAAAAAAAAA\n",
       {std::string(10, 'A') + std::string(10, 'C') + std::string(10, 'T'), "GGGGG" + std::string(15, 'A')}},
      // A header that promises more than the text holds.
      {"length past the text", "2 100000\nname1     ACGTACGTAC\nname2     TTTT\n", {"ACGTACGTAC", "TTTT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlignDocument d;
    readPhylip4(d, c.text);
    EXPECT_EQ(doctest::residuesOf(d), c.residues);
  }
}

TEST_F(ResidueCopyTest, ClustalRowsBeyondTheFirstBlockReadWhole) {
  // Later blocks with a longer row than the first block promised, and with one row more.
  const std::string longRun(300, 'G');
  const std::string text = "CLUSTAL W\n\nseq1  AC\nseq2  GT\n      **\n\nseq1  " + longRun +
                           "\nseq2  TTTT\nseq3  CCCC\n      *\n\n";
  spit(path("rows.aln"), text);
  AlignDocument d;
  readClustal(d, path("rows.aln"));
  const std::vector<std::string> rows = doctest::residuesOf(d);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "AC" + longRun);
  EXPECT_EQ(rows[1], "GTTTTT");
}

}  // namespace
