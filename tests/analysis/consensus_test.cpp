// The consensus row: most frequent counted character against the threshold, ties, gaps,
// case, sequences that end early and characters outside the calculation sets.
#include "analysis/consensus.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Case {
  const char* name;
  std::vector<std::string> rows;  // one column each unless longer
  // The stored value is 100 less the share required, so 40 asks for at least 60 % and 70 for 30 %.
  int threshold;                  // as stored
  char nonConsensus;
  bool includeGaps;
  // Class 0 counts by the amino acid set and 1 by the nucleotide set; 2 marks a mask row. When
  // given, there must be one entry per row, since it is indexed by row number.
  std::vector<int> classes;       // empty: all nucleotide
  int length;
  const char* want;
};

TEST(Consensus, Table) {
  const std::string ten6A4G = "AAAAAAGGGG", ten5A5G = "AAAAAGGGGG";
  // Turns a string into one-letter rows, so that each case can be read as a single alignment
  // column.
  auto column = [](const std::string& letters) {
    std::vector<std::string> rows;
    for (char c : letters) rows.emplace_back(1, c);
    return rows;
  };
  // In the case with rows that end early, column 1 has A in 5 of 7 rows. Column 2 has C in 3 of 3,
  // because the four ended rows leave the total; counted in, they would make it 3 of 7 and miss 60
  // %.
  const Case cases[] = {
      {"six of ten reach 60 %", column(ten6A4G), 40, ' ', true, {}, 1, "A"},
      {"five of ten do not", column(ten5A5G), 40, ' ', true, {}, 1, " "},
      {"at 50 % the lower code wins the tie", column(ten5A5G), 50, ' ', true, {}, 1, "A"},
      {"a counted non-consensus character wins its tie", column("??AA"), 50, '?', true, {}, 1, "?"},
      {"gaps included", column("---A"), 40, ' ', true, {}, 1, "-"},
      {"gaps left out", column("---A"), 40, '*', false, {}, 1, "*"},
      {"'~' is no gap here", column("~~~A"), 40, ' ', false, {}, 1, "~"},
      {"case folds", column("aaAG"), 40, ' ', true, {}, 1, "A"},
      {"digits are not counted: total 0", column("1111"), 40, '#', true, {}, 1, "#"},
      {"rows that end early do not count", {"AC", "AC", "AC", "A", "A", "G", "G"}, 40, ' ', true, {}, 2, "AC"},
      {"mask rows never count", column("AAGGG"), 40, ' ', true, {1, 1, 2, 2, 2}, 1, "A"},
      {"proteins use their own set", column("LLLK"), 40, ' ', true, {0, 0, 0, 0}, 1, "L"},
      {"nucleotide set leaves out L", column("LLLK"), 40, '.', true, {}, 1, "K"},
      {"the row is as long as asked", {"A"}, 40, ' ', true, {}, 3, "A  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    analysis::ConsensusSettings s;
    s.threshold = c.threshold;
    s.nonConsensus = c.nonConsensus;
    s.includeGaps = c.includeGaps;
    s.nucleotideSet = "ABCDEFGHIJKMNOPQRSTUVWXYZ~-.?";  // no L
    s.aminoSet = "ACDEFGHIKLMNPQRSTVWY~-.";
    std::vector<analysis::ConsensusRow> rows;
    for (size_t k = 0; k < c.rows.size(); ++k)
      rows.push_back({c.rows[k], c.classes.empty() ? 1 : c.classes[k]});
    EXPECT_EQ(analysis::consensusText(rows, c.length, s), c.want);
  }
}

// Long rows are counted a stretch of columns at a time: a plain per-column count must agree
// across the stretches' edges, with rows that end inside one, in both counting rules.
TEST(Consensus, LongRowsMatchAPlainColumnCount) {
  std::mt19937 g(11);
  const std::string alphabet = "ACGTacgtN-~?L1\x01\xE9";
  const int length = 2600;
  std::vector<std::string> texts;
  std::vector<int> classes;
  for (int r = 0; r < 23; ++r) {
    // Lengths run from 801 to 2600, so the first 801 columns are full and later ones lose rows at
    // scattered places.
    std::string t(size_t(length - int(g() % 1800)), 'A');
    // Most rows favour one letter so that columns reach the threshold.
    for (char& c : t) c = g() % 3 ? "ACGT"[r % 4] : alphabet[g() % alphabet.size()];
    texts.push_back(t);
    classes.push_back(int(g() % 3));
  }
  // With everyCharacter set, neither the sets nor the classes matter, and the total is the number
  // of rows, including those that have already ended.
  for (bool every : {false, true})
    for (int threshold : {40, 70}) {
      SCOPED_TRACE(std::to_string(every) + " " + std::to_string(threshold));
      analysis::ConsensusSettings s;
      s.threshold = threshold;
      s.nonConsensus = '?';
      s.includeGaps = false;
      s.nucleotideSet = "ACGTN-~?";
      s.aminoSet = "ACGTL-?\xE9";
      s.everyCharacter = every;
      std::vector<analysis::ConsensusRow> rows;
      for (size_t k = 0; k < texts.size(); ++k) rows.push_back({texts[k], classes[k]});
      std::string want(size_t(length), '?');
      for (int col = 0; col < length; ++col) {
        int counts[256] = {};
        int total = every ? int(texts.size()) : 0;
        for (size_t k = 0; k < texts.size(); ++k) {
          if (size_t(col) >= texts[k].size() || (!every && classes[k] > 1)) continue;
          unsigned char c = (unsigned char)std::toupper((unsigned char)texts[k][size_t(col)]);
          const std::string& set = classes[k] == 0 ? s.aminoSet : s.nucleotideSet;
          // The set is searched after folding to upper case, so the sets need only hold capitals.
          if (!every && set.find(char(c)) == std::string::npos) continue;
          if (!every) ++total;
          // A byte outside 33 to 126 can raise the total but never be chosen. \xE9 in the amino
          // acid set tests this: it lowers the share of the other characters.
          if (c >= 33 && c <= 126) ++counts[c];
        }
        if (total == 0) continue;
        // Starting from the non-consensus character and replacing it only on a strictly higher
        // count lets it keep ties; among the others the lowest code wins.
        int choice = '?';
        for (int c = 33; c <= 126; ++c)
          if (counts[c] > counts[choice]) choice = c;
        // Whole-number arithmetic keeps the limit exact: 6 of 10 at threshold 40 gives 600 < 600,
        // which is false, so the letter stands. A winning gap leaves the non-consensus character,
        // not the runner-up.
        if (counts[choice] * 100 < (100 - threshold) * total || choice == '-') continue;
        want[size_t(col)] = char(choice);
      }
      EXPECT_EQ(analysis::consensusText(rows, length, s), want);
    }
}

}  // namespace
