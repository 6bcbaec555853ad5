// The motif language, title and residue searches and the header renames, without a window.
#include "aligneditor/model/find.h"
#include "aligneditor/model/motif.h"
#include "aligneditor/model/titles.h"
#include "documents/aligndocument.h"
#include "documents/genbank.h"

#include <gtest/gtest.h>

#include <memory>

#include <optional>
#include <random>
#include <string>
#include <vector>

using motif::Mode;
using motif::Span;

namespace {

// Runs the search and rename functions on small texts and documents and compares the results with
// tables. A motif is first compiled from its pattern and mode; findIn, findAll and findNext then
// use the compiled form, and findInByWalk does the same search step by step as a yardstick. Later
// tests query titles and residues in documents built by titled, rename records from GenBank header
// fields and parse text typed for the ruler start. Columns count from 1 and spans include both
// ends, while records count from 0.
struct MotifCase {
  const char* pattern;
  Mode mode;
  std::string text;
  int from;
  std::optional<Span> expected;
};

// Turns a span into text such as "3..5", so that a failed check prints something readable and "no
// match" compares like any other result.
std::string show(const std::optional<Span>& s) {
  return s ? std::to_string(s->first) + ".." + std::to_string(s->last) : "none";
}

}  // namespace

// Outside ExactWithGaps a match may run across gaps, and its span counts them: A[CG]T in A-G-T
// gives 1..5. Gaps before the first residue are left out, so ACT in --ACT gives 3..5. In
// ExactWithGaps a gap is a character to be matched, and A[CG]T no longer fits A-G-T.
TEST(MotifSearch, PatternsAgainstSmallTexts) {
  // Gaps and empty sets in a pattern drop out unless the mode matches gaps: A-C finds AC, and []AC
  // finds 2..3 in GAC. A pattern with nothing left, such as [], matches nowhere, while {} excludes
  // no letter and so takes the first residue. Ambiguity codes depend on the mode: N stands for
  // other letters in Nucleic and only for itself in Exact, and B means different letters in
  // Nucleic and Amino.
  const std::vector<MotifCase> cases = {
      // Sets, case and gaps.
      {"A[CG]T", Mode::Nucleic, "acT", 1, Span{1, 3}},
      {"A[CG]T", Mode::Nucleic, "AGT", 1, Span{1, 3}},
      {"A[CG]T", Mode::Nucleic, "A-G-T", 1, Span{1, 5}},
      {"A[CG]T", Mode::Nucleic, "AAT", 1, std::nullopt},
      {"A[CG]T", Mode::ExactWithGaps, "A-G-T", 1, std::nullopt},
      {"ACT", Mode::Nucleic, "-CT", 1, std::nullopt},
      {"ACT", Mode::Nucleic, "--ACT", 1, Span{3, 5}},
      {"ACT", Mode::Exact, "A~.C-T", 1, Span{1, 6}},
      // Excluded sets and ambiguity codes.
      {"{P}", Mode::Amino, "PPpAP", 1, Span{4, 4}},
      {"R", Mode::Nucleic, "TTCG", 1, Span{4, 4}},
      {"R", Mode::Nucleic, "tta", 1, Span{3, 3}},
      {"GANTC", Mode::Nucleic, "ccgattcgg", 1, Span{3, 7}},
      {"GANTC", Mode::Nucleic, "CCCGA-CTC", 1, Span{4, 9}},  // the last columns
      {"GANTC", Mode::Exact, "GAATC", 1, std::nullopt},       // N is a letter here
      {"GANTC", Mode::Exact, "ganTC", 1, Span{1, 5}},
      {"ACU", Mode::Nucleic, "ACT", 1, Span{1, 3}},
      {"t", Mode::Nucleic, "GGu", 1, Span{3, 3}},
      {"ANA", Mode::Nucleic, "A*A", 1, Span{1, 3}},
      {"KYSMWBVDH", Mode::Nucleic, "GCCATCAAT", 1, Span{1, 9}},
      {"B", Mode::Nucleic, "AAA", 1, std::nullopt},
      {"B", Mode::Amino, "xxn", 1, Span{3, 3}},
      {"Z", Mode::Amino, "AQ", 1, Span{2, 2}},
      {"X", Mode::Amino, "OOW", 1, Span{3, 3}},  // O is not among X's letters
      {"X", Mode::Nucleic, "ACGT", 1, std::nullopt},
      {"A*C", Mode::Nucleic, "A-GC", 1, Span{1, 4}},
      {"*", Mode::ExactWithGaps, "-", 1, Span{1, 1}},
      // Gaps in the pattern.
      {"A-C", Mode::Nucleic, "AC", 1, Span{1, 2}},
      {"A-C", Mode::ExactWithGaps, "A~C", 1, Span{1, 3}},
      {"A.C", Mode::ExactWithGaps, "A-C", 1, Span{1, 3}},
      {"A[-]C", Mode::Nucleic, "AC", 1, Span{1, 2}},
      {"[]AC", Mode::Exact, "GAC", 1, Span{2, 3}},
      {"{}", Mode::Exact, "-Q", 1, Span{2, 2}},
      {"A[CG", Mode::Exact, "AG", 1, Span{1, 2}},  // a set left open runs to the end
      // Where the search begins, overlaps and no match.
      {"AA", Mode::Exact, "AAA", 1, Span{1, 2}},
      {"AA", Mode::Exact, "AAA", 2, Span{2, 3}},
      {"AA", Mode::Exact, "AAA", 3, std::nullopt},
      {"GGG", Mode::Nucleic, "ACGTACGT", 1, std::nullopt},
      {"AC", Mode::Exact, "", 1, std::nullopt},
      {"[]", Mode::Exact, "AC", 1, std::nullopt},
      // Bytes from 127 up match themselves, '*' and excluded sets.
      {"A\xE9", Mode::Exact, "xA\xE9", 1, Span{2, 3}},
      {"A*", Mode::Exact, "A\xE9", 1, Span{1, 2}},
      {"{A}", Mode::Nucleic, "a\xE9", 1, Span{2, 2}},
  };
  for (const MotifCase& c : cases) {
    const auto compiled = motif::compile(c.pattern, c.mode);
    const auto got = motif::findIn(compiled, c.text, c.from);
    EXPECT_EQ(show(got), show(c.expected)) << c.pattern << " mode " << int(c.mode) << " in " << c.text << " from "
                                           << c.from;
    // The walk must meet the same table; otherwise the random comparison further down could pass
    // with both searches wrong in the same way.
    EXPECT_EQ(show(motif::findInByWalk(compiled, c.text, c.from)), show(c.expected)) << "walk: " << c.pattern;
  }
}

TEST(MotifSearch, TableFollowsCaseOnBothSides) {
  // The first index is the pattern's letter and the second the text's, so t['r']['g'] asks whether
  // r in a pattern accepts g.
  const auto t = motif::equivalenceTable(Mode::Nucleic);
  EXPECT_TRUE(t['r']['g']);
  EXPECT_TRUE(t['R']['g']);
  EXPECT_TRUE(t['y']['U']);
  EXPECT_TRUE(t['N']['*']);
  EXPECT_FALSE(t['N']['-']);
  EXPECT_FALSE(t['A']['G']);
  // In Exact, R is a plain letter, and the gap signs are not equal to each other; only
  // ExactWithGaps makes them so.
  const auto e = motif::equivalenceTable(Mode::Exact);
  EXPECT_FALSE(e['R']['A']);
  EXPECT_FALSE(e['-']['~']);
  EXPECT_TRUE(motif::equivalenceTable(Mode::ExactWithGaps)['-']['~']);
}

// The bit-parallel search against the attempt-by-attempt walk, on random texts and patterns.
TEST(MotifSearch, FastSearchAgreesWithTheWalk) {
  // A fixed seed gives the same rounds on each run with the same library, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  // Texts mix both cases, ambiguity codes, the three gap signs, '*' and a byte above 127, to reach
  // the special cases of the table.
  const std::string letters = "ACGTUacgtNRY-~.*PXp\xE9";
  const std::string patternLetters = "ACGTNRYKacgtX*-.~";
  // The upper bound is size() - 1, so the string passed in must not be empty.
  auto pick = [&](const std::string& from) { return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)]; };
  for (int round = 0; round < 3000; ++round) {
    std::string text, pattern;
    // Zero is allowed, so empty texts are searched too.
    const int n = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < n; ++i) text += pick(letters);
    const int m = std::uniform_int_distribution<int>(1, 5)(rng);
    for (int i = 0; i < m; ++i) {
      // Two values in ten produce a set, [..] for 0 and {..} for 1. It holds up to three letters,
      // so [] and {} turn up as well.
      const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
      if (kind == 0 || kind == 1) {
        pattern += kind == 0 ? '[' : '{';
        for (int j = std::uniform_int_distribution<int>(0, 3)(rng); j > 0; --j) pattern += pick(patternLetters);
        pattern += kind == 0 ? ']' : '}';
      } else {
        pattern += pick(patternLetters);
      }
    }
    // The remainder goes through the four modes in turn, 750 rounds each.
    const Mode mode = Mode(round % 4);
    const auto compiled = motif::compile(pattern, mode);
    // The last start can be n + 1, one column past the text, where both searches must report no
    // match.
    for (int from = 1; from <= n + 1; from += 3)
      ASSERT_EQ(show(motif::findIn(compiled, text, from)), show(motif::findInByWalk(compiled, text, from)))
          << pattern << " mode " << int(mode) << " in " << text << " from " << from;
    // Every match in one pass, as the walk finds them one after another.
    std::vector<Span> walked;
    for (int from = 1;;) {
      const auto hit = motif::findInByWalk(compiled, text, from);
      if (!hit) break;
      walked.push_back(*hit);
      // Moves on by one column from the match's start, not from its end, so overlapping matches
      // count: AA in AAA gives 1..2 and 2..3.
      from = hit->first + 1;
    }
    ASSERT_EQ(motif::findAll(compiled, text), walked) << pattern << " mode " << int(mode) << " in " << text;
  }
}

TEST(MotifSearch, LongPatternsAndEveryMatch) {
  // Seventy letters do not fit in one 64-bit word, so a search that keeps its state in bits needs
  // more than one.
  std::string pattern(70, 'A');
  // The A's stand in columns 2..36 and 38..73 with a gap at 37. Seventy of them are 35 before the
  // gap and 35 after it, which ends the match at column 72.
  std::string text = "C" + std::string(35, 'A') + "-" + std::string(36, 'A');
  EXPECT_EQ(show(motif::findIn(motif::compile(pattern, Mode::Nucleic), text, 1)), "2..72");
  const auto all = motif::findAll(motif::compile("GANTC", Mode::Nucleic), "GAATCGACTCxGA-TTC");
  ASSERT_EQ(all.size(), 3u);
  // G stands at 12, the gap at 14 and the final C at 17.
  EXPECT_EQ(all[2], (Span{12, 17}));
}

TEST(MotifSearch, NextMatchInSelectedRecordsOnly) {
  docs::AlignDocument doc;
  doc.addSequence("a", std::string("GATTC"), "DNA", docs::ClassNucleotide);
  doc.addSequence("b", std::string("CCGAATCGACTC"), "DNA", docs::ClassNucleotide);
  doc.addSequence("c", std::string("GAGTC"), "DNA", docs::ClassNucleotide);
  // Record 0 also contains a match, GATTC, but stays unselected, so the search that starts there
  // must pass over it.
  doc[1].selected = doc[2].selected = true;
  const auto m = motif::compile("GANTC", Mode::Nucleic);
  auto hit = motif::findNext(doc, m, 0, 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->seq, 1);
  EXPECT_EQ(hit->span, (Span{3, 7}));
  hit = motif::findNext(doc, m, 1, 4);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->span, (Span{8, 12}));
  // Starting at 9 misses the match at 8..12, so the search goes on to record 2 and begins there at
  // its first column.
  hit = motif::findNext(doc, m, 1, 9);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->seq, 2);
  // Column 2 lies past the start of the only match in the last record, and the search does not
  // wrap round to record 1.
  EXPECT_FALSE(motif::findNext(doc, m, 2, 2));
}

// ---- Titles --------------------------------------------------------------------------

namespace {
// Records follow the order of titles, so a position in that list is the index the tests expect.
// The selected indexes count from 0 and must exist.
std::unique_ptr<docs::AlignDocument> titled(const std::vector<std::string>& titles, std::vector<int> selected = {}) {
  auto doc = std::make_unique<docs::AlignDocument>();
  for (const std::string& t : titles) doc->addSequence(t, std::string("ACGT"), "DNA", docs::ClassNucleotide);
  for (int i : selected) (*doc)[i].selected = true;
  return doc;
}
}  // namespace

TEST(TitleFind, AllTitlesWholeWordAndCase) {
  auto owned = titled({"xABCx", "abc", "ab c", "Abd", "x ab y", "ab", "cab"});
  const auto& doc = *owned;
  using Q = textsearch::TitleQuery;
  EXPECT_EQ(textsearch::findTitles(doc, Q{"abc"}), (std::vector<int>{0, 1}));
  // The second value asks for whole words: "ab c", "x ab y" and "ab" pass, while "cab" and "Abd"
  // have a letter next to the match.
  EXPECT_EQ(textsearch::findTitles(doc, Q{"ab", true}), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(textsearch::findTitles(doc, Q{"ABC", false, true}), (std::vector<int>{0}));
  // An empty query finds nothing rather than every title.
  EXPECT_TRUE(textsearch::findTitles(doc, Q{""}).empty());
}

TEST(TitleFind, NextTitleDownAndUpWrapRound) {
  struct Case {
    std::vector<int> selected;
    bool down;
    std::vector<int> expected;
  };
  // Titles 0, 2 and 4 match.
  const std::vector<Case> cases = {
      {{}, true, {0}},     {{2}, true, {4}},   {{4}, true, {0}},  {{0, 3}, true, {4}},
      {{3}, false, {2}},   {{2}, false, {0}},  {{1}, false, {0}}, {{0}, false, {4}},
      {{}, false, {4}},    {{1, 3}, false, {2}},
  };
  // The search starts from the last selected record in both directions: {0, 3} going down gives 4,
  // and {1, 3} going up gives 2, not 0. With nothing selected it starts at the top going down and
  // at the bottom going up.
  for (const Case& c : cases) {
    auto doc = titled({"ab one", "x", "ab two", "y", "ab three"}, c.selected);
    // The fourth value asks for the next title only, so the result holds one index instead of
    // every match.
    textsearch::TitleQuery q{"AB", true, false, true, c.down};
    EXPECT_EQ(textsearch::findTitles(*doc, q), c.expected) << "down " << c.down << " selected " << c.selected.size();
  }
}

// The result is the column of the first match at or after the start, or 0 for none. Gaps are
// ordinary characters here, unlike in a motif, so AC is not found in A-C.
TEST(ResidueFind, LiteralTextFromAColumn) {
  EXPECT_EQ(textsearch::findText("AAA", "AA", 1, false), 1);
  EXPECT_EQ(textsearch::findText("AAA", "AA", 2, false), 2);
  EXPECT_EQ(textsearch::findText("AAA", "AA", 3, false), 0);
  EXPECT_EQ(textsearch::findText("A-C", "AC", 1, false), 0);
  EXPECT_EQ(textsearch::findText("xa-C", "A-c", 1, false), 2);
  EXPECT_EQ(textsearch::findText("xa-C", "A-c", 1, true), 0);
  EXPECT_EQ(textsearch::findText("ACGT", "gt", 1, false), 3);
  // A start of 0 works like column 1.
  EXPECT_EQ(textsearch::findText("ACGT", "GT", 0, true), 3);
  EXPECT_EQ(textsearch::findText("GT", "GTA", 1, false), 0);

  auto doc = titled({"a", "b", "c"}, {0, 2});
  (*doc)[2].data.residues = docs::SharedText(std::string("TTAC"));
  // Record 0 has its AC at column 1, before the start at 2, and record 1 is not selected. The hit
  // is therefore in record 2, at columns 3..4 of TTAC.
  auto hit = textsearch::findInSelected(*doc, "ac", 0, 2, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, (textsearch::TextHit{2, 3, 4}));
}

// ---- Renames and the ruler start -------------------------------------------------------

TEST(RenameFromHeader, EachHeaderField) {
  const std::string gb =
      "LOCUS       HSGST1     24 bp    DNA\r\n"
      "DEFINITION  Human glutathione\r\n"
      "            transferase.\r\n"
      "ACCESSION   X12345\r\n"
      "VERSION     X12345.1\r\n"
      "NID         g31234\r\n"
      "ORIGIN\r\n"
      "        1 acgtacgtac gtacgtacgt acgt\r\n"
      "//\r\n";
  struct Case {
    titles::HeaderField field;
    std::string expected;
  };
  // The Locus title keeps the rest of its line, and a Definition keeps its second line with the
  // line break and the indent.
  for (const Case& c : {Case{titles::HeaderField::Locus, "HSGST1     24 bp    DNA"},
                        Case{titles::HeaderField::Definition, "Human glutathione\r\n            transferase."},
                        Case{titles::HeaderField::Accession, "X12345"},
                        Case{titles::HeaderField::PidNid, "g31234"}}) {
    // A new document for each field, because the rename overwrites the title.
    docs::AlignDocument doc;
    ASSERT_TRUE(docs::readGenBank(doc, gb));
    doc.addSequence("other", std::string("ACGT"), "DNA", docs::ClassNucleotide);
    doc[0].selected = doc[1].selected = true;  // the second has no header texts
    // Only records whose title was replaced are returned; the selected one without a header is
    // left out.
    EXPECT_EQ(titles::renameFromHeader(doc, c.field), std::vector<int>{0});
    EXPECT_EQ(doc[0].title, c.expected);
    EXPECT_EQ(doc[1].title, "other");
  }
  docs::AlignDocument doc;
  ASSERT_TRUE(docs::readGenBank(doc, gb));
  EXPECT_TRUE(titles::renameFromHeader(doc, titles::HeaderField::Locus).empty()) << "nothing selected";
}

TEST(RulerStartBox, TextsTypedIntoIt) {
  using T = titles::RulerStartText;
  struct Case {
    const char* text;
    T::Kind kind;
    int value;
  };
  // An empty box and a lone "-" may still become a number, so they wait instead of being refused.
  // The eleven-digit text is all digits but too large for a 32-bit int, so it is invalid.
  for (const Case& c : {Case{"", T::Wait, 0}, Case{"-", T::Wait, 0}, Case{"-5", T::Number, -5}, Case{"120", T::Number, 120},
                        Case{"5x", T::Invalid, 0}, Case{"5-", T::Invalid, 0}, Case{"--5", T::Invalid, 0},
                        Case{" 5", T::Invalid, 0}, Case{"99999999999", T::Invalid, 0}}) {
    const T got = titles::parseRulerStart(c.text);
    EXPECT_EQ(got.kind, c.kind) << c.text;
    // The value has a meaning only for Number.
    if (c.kind == T::Number) {
      EXPECT_EQ(got.value, c.value) << c.text;
    }
  }
}
