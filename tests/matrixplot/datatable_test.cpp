// The matrix data table reader: the layouts the writers produce, the header look-ahead,
// empty fields, continuation lines, ranges, and files it must refuse.
#include "matrixplot/datatable.h"
#include "matrixplot/dotplot.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using mplot::ReadStatus;

struct Read {
  ReadStatus status;
  mplot::TableLayout layout;
  analysis::MatrixTable table;
};

Read readAll(const std::string& text, char dec = '.') {
  Read r;
  r.status = mplot::scanLayout(text, dec, r.layout);
  if (r.status != ReadStatus::Ok) return r;
  mplot::PlotRange all{1, 1, int(r.layout.columnNumbers.size()), int(r.layout.rowLabels.size())};
  if (r.layout.rowLabels.empty()) return r;
  r.status = mplot::readValues(text, r.layout, all, dec, r.table);
  return r;
}

// Every value of the table, row by row.
std::vector<std::vector<double>> grid(const analysis::MatrixTable& t) {
  std::vector<std::vector<double>> g;
  for (int r = t.firstRow - 1; r < t.lastRow; ++r) {
    g.emplace_back();
    for (int c = t.firstColumn - 1; c < t.lastColumn; ++c) g.back().push_back(t.at(r, c));
  }
  return g;
}

TEST(MatrixTableReader, Layouts) {
  struct Case {
    const char* name;
    std::string text;
    char dec;
    std::vector<int32_t> columns, rows;
    std::vector<std::vector<double>> values;
  };
  const std::vector<Case> cases = {
      {"dot plot writer, CR LF",
       "Two-sequence dot matrix plot\r\nVelmora version 2.0.9\r\nSequence 1 (X-axis): a\r\nSequence 2 (Y-axis): b\r\n"
       "\r\n\t1\t2\t3\r\n1\t0\t10\t0\r\n2\t10\t0\t0\r\n",
       '.', {1, 2, 3}, {1, 2}, {{0, 10, 0}, {10, 0, 0}}},
      {"hydrophobic-moment writer: padded header, decimals",
       "HYDROPHOBIC MOMENT contour plot WINDOW = 11\r\nseq one\r\n\r\n1     \t2     \t3     \r\n"
       "180\t0.5000\t0.2500\t1.0000\r\n179\t0.0000\t2.5000\t0.1250\r\n",
       '.', {1, 2, 3}, {180, 179}, {{0.5, 0.25, 1}, {0, 2.5, 0.125}}},
      {"mutual-information writer: labels not 1 2 3, lone CR",
       "Mutual Information Analysis, v\rM(x,y) Analysis\r\r\t5     \t7     \t9     \r5\t0.1000\t0.2000\t0.3000\r"
       "7\t\t0.4000\t0.5000\r",
       '.', {5, 7, 9}, {5, 7}, {{0.1, 0.2, 0.3}, {0, 0.4, 0.5}}},
      {"comma decimals, tab separated",
       "title\n1     \t2     \n1\t0,25\t1,5\n2\t3\t0,125\n", ',', {1, 2}, {1, 2}, {{0.25, 1.5}, {3, 0.125}}},
      {"point decimals: comma separates", "title\n1 2 3\n1,7,8,9\n", '.', {1, 2, 3}, {1}, {{7, 8, 9}}},
      {"two blanks leave a column empty", "t\n1     2     3     \n5 0.1  0.3\n", '.', {1, 2, 3}, {5}, {{0.1, 0, 0.3}}},
      {"last value without a line end", "t\n1     2     \n1 4 56.5", '.', {1, 2}, {1}, {{4, 56.5}}},
      {"continuation line after a trailing separator", "t\n1 2 3 4\n1 1 2 \n1 3 4\n2 5 6 7 8\n", '.',
       {1, 2, 3, 4}, {1, 1, 2}, {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}}},
      {"short and ragged rows", "t\n1 2 3\n1 1\n2 1 2 3 4\n3\t\t\t9\n", '.', {1, 2, 3}, {1, 2, 3},
       {{1, 0, 0}, {1, 2, 3}, {0, 0, 9}}},
      {"separator before the header and empty lines", "t\n\n   1 2\n\n1 1 2\n\n\n2 3 4\n", '.', {1, 2}, {1, 2},
       {{1, 2}, {3, 4}}},
      {"mixed line ends: LF, lone CR and CR LF rows", "t\n1 2\n1 1 2\r2 3 4\r\n3 5 6\n4 7 8", '.', {1, 2},
       {1, 2, 3, 4}, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
      {"negative values keep the maximum at 0", "t\n1     2     \n1 -1 -2\n", '.', {1, 2}, {1}, {{-1, -2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = readAll(c.text, c.dec);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.layout.columnNumbers, c.columns);
    EXPECT_EQ(r.layout.rowLabels, c.rows);
    EXPECT_EQ(grid(r.table), c.values);
    double mx = 0;
    for (const auto& row : c.values)
      for (double v : row) mx = std::max(mx, v);
    EXPECT_EQ(r.table.maxValue, mx);
  }
}

TEST(MatrixTableReader, HeaderLookAhead) {
  // A digit is a column number only when no decimal point or letter follows within eight
  // characters: the writers pad their column numbers to six characters for this.
  struct Case {
    std::string text;
    std::vector<int32_t> columns;
  };
  const Case cases[] = {
      {"t\n1 2 3\n1 0.5 0.7\n", {1}},
      {"t\n1     2     3\n1 0.5 0.7\n", {1, 2}},
      {"t\n1     2     3     \n1 0.5 0.7\n", {1, 2, 3}},
      {"t\n1 2 3\n1 5 7\n", {1, 2, 3}},
      {"2000 x 2000\n1 2\n", {1, 2}},  // a title line that starts with digits
      {"t\n1 2\n", {1, 2}},
      {"t\n12345678 2", {12345678, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    mplot::TableLayout l;
    const ReadStatus s = mplot::scanLayout(c.text, '.', l);
    EXPECT_EQ(l.columnNumbers, c.columns);
    EXPECT_EQ(s, c.columns.size() < 2 ? ReadStatus::NotATable : ReadStatus::Ok);
  }
}

TEST(MatrixTableReader, RefusedFiles) {
  struct Case {
    std::string text;
    ReadStatus status;
  };
  const Case cases[] = {
      {"", ReadStatus::NotATable},
      {"only a title\nand another\n", ReadStatus::NotATable},
      {"title\n7\n1 2\n", ReadStatus::NotATable},
      {"title\n1 99999999999\n", ReadStatus::BadNumber},
      {"title\n1       2       \nx 1 2\n", ReadStatus::BadNumber},
      {"title\n1     2     \n1 0.5 abc\n", ReadStatus::BadNumber},
      {"title\n1 2\n1 0,5 1\n", ReadStatus::Ok},  // with a point, 0,5 is two fields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readAll(c.text).status, c.status);
  }
}

TEST(MatrixTableReader, ShortRowsOutnumberAFileLengthCapacity) {
  // Rows of four bytes: more labels than the file length divided by 8.
  std::string text = "t\n1 2\n";
  for (int i = 0; i < 60; ++i) text += std::to_string(i % 10) + " 1\n";
  const Read r = readAll(text);
  ASSERT_EQ(r.status, ReadStatus::Ok);
  EXPECT_EQ(r.layout.rowLabels.size(), 60u);
  EXPECT_GT(r.layout.rowLabels.size(), text.size() / 8);
  EXPECT_EQ(r.table.plottedRows(), 60);
  EXPECT_EQ(r.table.at(59, 0), 1);
}

TEST(MatrixTableReader, MutualInformationTitleAndRange) {
  const std::string text =
      "MUTUAL INFORMATION table\r\nM(x,y) Analysis\r\n\r\n\t1     \t2     \t3     \t4     \r\n"
      "1\t1\t2\t3\t4\r\n2\t5\t6\t7\t8\r\n3\t9\t10\t11\t12\r\n4\t13\t14\t15\t16\r\n";
  mplot::TableLayout l;
  ASSERT_EQ(mplot::scanLayout(text, '.', l), ReadStatus::Ok);
  EXPECT_TRUE(l.mutualInformation);
  EXPECT_EQ(l.secondLine, "M(x,y) Analysis");
  analysis::MatrixTable t;
  // Rows after the last are never read; rows before the first are counted, not stored.
  ASSERT_EQ(mplot::readValues(text, l, {2, 2, 3, 3}, '.', t), ReadStatus::Ok);
  EXPECT_EQ(grid(t), (std::vector<std::vector<double>>{{6, 7}, {10, 11}}));
  EXPECT_EQ(t.maxValue, 11);
  EXPECT_EQ(t.columnLabels.size(), 3u);
  EXPECT_EQ(t.rowLabels.size(), 3u);
  // The margin of zeros round the plotted cells.
  EXPECT_EQ(t.values.size(), 4u * 4u);
  EXPECT_EQ(t.values[0], 0);
  EXPECT_EQ(t.values[15], 0);

  struct Range {
    mplot::PlotRange r;
    bool ok;
  };
  const Range ranges[] = {{{1, 1, 4, 4}, true}, {{1, 3, 1, 3}, true},  {{1, 5, 4, 3}, false},
                          {{1, 0, 4, 4}, false}, {{0, 1, 4, 4}, false}, {{1, 1, 5, 4}, false}};
  for (const Range& r : ranges) EXPECT_EQ(mplot::rangeValid(r.r, 4, 4), r.ok);
}

TEST(MatrixTableReader, StopRequestEndsTheValuePass) {
  std::string text = "t\n1 2\n";
  for (int i = 1; i <= 500; ++i) text += std::to_string(i) + " 1 2\n";
  mplot::TableLayout l;
  ASSERT_EQ(mplot::scanLayout(text, '.', l), ReadStatus::Ok);
  EXPECT_EQ(l.rowLabels.size(), 500u);
  analysis::MatrixTable t;
  std::vector<int> seen;
  EXPECT_EQ(mplot::readValues(text, l, {1, 1, 2, 500}, '.', t,
                              [&](int k) {
                                seen.push_back(k);
                                return k < 3;
                              }),
            ReadStatus::Stopped);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

TEST(MatrixTableReader, EveryTruncationOfADotPlotTableIsSafe) {
  mplot::DotPlotOptions o;
  o.window = 2;
  o.full = true;
  const auto scores = mplot::dotPlot("ACGTAC", "ACGGTA", o);
  const std::string text = mplot::dotPlotTable(scores, "Velmora version 2.0.9", "one", "two");
  for (size_t n = 0; n <= text.size(); ++n) {
    const Read r = readAll(text.substr(0, n));
    if (r.status == ReadStatus::Ok && !r.table.empty()) {
      EXPECT_LE(r.table.lastRow, scores.n);
      EXPECT_LE(r.table.lastColumn, scores.m);
    }
  }
  // The whole table reads back equal.
  const Read r = readAll(text);
  ASSERT_EQ(r.status, ReadStatus::Ok);
  ASSERT_EQ(r.table.plottedColumns(), 6);
  ASSERT_EQ(r.table.plottedRows(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(r.table.at(y, x), scores.at(x, y)) << x << "," << y;
}

}  // namespace

// Values are read exactly as from_chars reads them, whatever their spelling: long and short
// fractions, many digits, signs, exponents, and forms a quick reading might get wrong.
TEST(MatrixTableReader, ValuesMatchFromChars) {
  std::vector<std::string> words = {"0",      "-0.0",   "1.",    ".5",    "-.25",       "007.50",
                                    "1e3",    "2.5E-3", "inf",   "nan",   "9007199254740993",
                                    "9007199254740992.5", "1234567890123456789", "12345678901234567890",
                                    "0.1",    "0.3",    "-12.000000000000000001", "4.35", "99999.99999"};
  std::mt19937_64 rng(7);
  for (int k = 0; k < 400; ++k) {
    std::string w = (rng() % 4 == 0) ? "-" : "";
    w += std::to_string(rng() % 1000000000000ULL >> (rng() % 40));
    if (rng() % 3) w += "." + std::to_string(rng() >> (rng() % 64)).substr(0, 1 + rng() % 17);
    words.push_back(w);
  }
  const int columns = 7;
  std::string text = "Title\n\n";
  // Padded: the header's look-ahead refuses a number followed closely by a sign or point.
  for (int c = 1; c <= columns; ++c) text += "\t" + std::to_string(c) + "        ";
  text += "\n";
  int row = 0;
  for (size_t i = 0; i < words.size(); ++row) {
    text += std::to_string(row + 1);
    for (int c = 0; c < columns; ++c) text += "\t" + (i < words.size() ? words[i++] : std::string("1"));
    text += "\n";
  }
  const Read r = readAll(text);
  ASSERT_EQ(r.status, ReadStatus::Ok);
  const auto g = grid(r.table);
  ASSERT_EQ(g.size(), size_t(row));
  ASSERT_EQ(g[0].size(), size_t(columns));
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    double want = 0;
    const auto res = std::from_chars(w.data(), w.data() + w.size(), want);
    const double got = g[i / columns][i % columns];
    if (res.ec == std::errc() && res.ptr == w.data() + w.size()) {
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << w;
      else EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << w << " read as " << got << ", not " << want;
    }
  }
}

// Big tables are read in parts on several threads, split where the header pass guessed rows
// start. Whatever the split, the values, status and progress calls must be those of one
// reading from the start.
namespace {

struct PassResult {
  ReadStatus status;
  analysis::MatrixTable table;
  std::vector<int> calls;
};

PassResult readInParts(const std::string& text, size_t parts, mplot::PlotRange range = {}, int stopAt = -1,
                       char dec = '.') {
  PassResult r;
  mplot::TableLayout l;
  r.status = mplot::scanLayout(text, dec, l);
  if (r.status != ReadStatus::Ok) return r;
  if (range.lastRow == 1 && range.lastColumn == 1)
    range = {1, 1, int(l.columnNumbers.size()), int(l.rowLabels.size())};
  r.status = mplot::readValues(text, l, range, dec, r.table,
                               [&](int k) {
                                 r.calls.push_back(k);
                                 return k != stopAt;
                               },
                               parts);
  return r;
}

// Equal to the bit, NaN and the sign of zero included.
void expectSamePass(const PassResult& a, const PassResult& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.calls, b.calls);
  EXPECT_EQ(a.table.values.size(), b.table.values.size());
  if (a.table.values.size() == b.table.values.size() && !a.table.values.empty()) {
    size_t differing = 0;
    for (size_t i = 0; i < a.table.values.size(); ++i)
      if (std::memcmp(&a.table.values[i], &b.table.values[i], sizeof(double)) != 0 && ++differing < 5)
        ADD_FAILURE() << "cell " << i << " of " << a.table.values.size() << ": " << a.table.values[i] << " "
                      << b.table.values[i];
    EXPECT_EQ(differing, 0u);
  }
  EXPECT_EQ(a.table.maxValue, b.table.maxValue);
  EXPECT_EQ(a.table.rowLabels, b.table.rowLabels);
  EXPECT_EQ(a.table.columnLabels, b.table.columnLabels);
}

// A table of `rows` rows of `columns` decimals, in the dot plot writer's layout.
std::string bigTable(int rows, int columns, uint64_t seed, const char* lineEnd = "\r\n") {
  std::mt19937_64 rng(seed);
  std::string t = "Big table\r\n\r\n";
  for (int c = 1; c <= columns; ++c) t += "\t" + std::to_string(c) + "     ";
  t += lineEnd;
  char buf[32];
  for (int r = 1; r <= rows; ++r) {
    t += std::to_string(r);
    for (int c = 0; c < columns; ++c) {
      std::snprintf(buf, sizeof buf, "\t%.4f", double(rng() % 100000) / 10000.0);
      t += buf;
    }
    t += lineEnd;
  }
  return t;
}

// The text with row `row`'s line (label to line end) replaced.
std::string withRowReplaced(const std::string& text, int row, const std::string& line) {
  size_t at = text.find("\r\n" + std::to_string(row) + "\t");
  EXPECT_NE(at, std::string::npos);
  at += 2;
  const size_t end = text.find("\r\n", at);
  return text.substr(0, at) + line + text.substr(end);
}

const size_t kSplits[] = {2, 3, 7, 64, 1000};

}  // namespace

TEST(MatrixTableInParts, SameValuesWhateverTheSplit) {
  std::vector<std::string> texts = {bigTable(300, 40, 1), bigTable(257, 3, 2, "\n"), bigTable(120, 9, 3, "\r")};
  // Spellings a quick reading might get wrong, spread over many rows.
  {
    std::mt19937_64 rng(11);
    const char* odd[] = {"1.",   ".5",   "-0.0", "1e3", "2.5E-3", "9007199254740993", "12345678901234567890",
                         "inf", "-nan", "0.30000000000000004", "007.50", "-12.000000000000000001"};
    std::string t = "odd\n1         2         3         4         \n";
    for (int r = 1; r <= 200; ++r) {
      t += std::to_string(r);
      for (int c = 0; c < 4; ++c) t += " " + std::string(rng() % 3 ? "0.25" : odd[rng() % std::size(odd)]);
      t += "\n";
    }
    texts.push_back(t);
  }
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE(n);
    const PassResult one = readInParts(texts[n], 1);
    ASSERT_EQ(one.status, ReadStatus::Ok);
    for (size_t parts : kSplits) {
      SCOPED_TRACE(parts);
      expectSamePass(readInParts(texts[n], parts), one);
      // Ranges inside the table: rows before the first are counted, not stored.
      const mplot::PlotRange range{2, 17, 3, 99};
      expectSamePass(readInParts(texts[n], parts, range), readInParts(texts[n], 1, range));
    }
  }
}

TEST(MatrixTableInParts, BigTextIsSplitOnItsOwn) {
  // Over a megabyte: read in parts unless told otherwise.
  const std::string text = bigTable(460, 400, 5);
  ASSERT_GT(text.size(), size_t(1) << 20);
  const PassResult one = readInParts(text, 1), parts = readInParts(text, 0);
  ASSERT_EQ(one.status, ReadStatus::Ok);
  expectSamePass(parts, one);
  ASSERT_EQ(parts.table.rowLabels.size(), 460u);
  for (int r = 1; r <= 460; ++r) EXPECT_EQ(parts.table.rowLabels[size_t(r - 1)], r);
  {
    mplot::TableLayout l;
    EXPECT_EQ(mplot::scanLayout(withRowReplaced(text, 430, "4e30\t1"), '.', l), ReadStatus::BadNumber);
    EXPECT_EQ(l.rowLabels.size(), 429u);
  }
  EXPECT_EQ(one.calls.size(), 114u);  // every fourth row, before the last
  // A faulty value near the end is found as in one reading.
  const std::string faulty = withRowReplaced(text, 455, "455\t1.5\tx1.0");
  const PassResult bad = readInParts(faulty, 0);
  EXPECT_EQ(bad.status, ReadStatus::BadNumber);
  expectSamePass(bad, readInParts(faulty, 1));
  EXPECT_TRUE(bad.table.empty());
}

TEST(MatrixTableInParts, FirstFaultyLineInFileOrder) {
  const std::string text = bigTable(400, 12, 7);
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> lines;  // row, its new line
    mplot::PlotRange range;
    ReadStatus status;
    size_t calls;  // progress calls before the fault
  };
  const Case cases[] = {
      {"one faulty value late", {{351, "351\t0.5\tabc"}}, {}, ReadStatus::BadNumber, 87},
      {"two: the earlier one counts", {{390, "390\t?"}, {123, "123\t1\t2\t3\t--4"}}, {}, ReadStatus::BadNumber, 30},
      {"in the first row", {{1, "1\tx"}}, {}, ReadStatus::BadNumber, 0},
      {"in the last row", {{400, "400\t1e"}}, {}, ReadStatus::BadNumber, 99},
      {"after the last row read", {{390, "390\tz"}}, {1, 1, 12, 380}, ReadStatus::Ok, 126},
      {"before the first row read", {{5, "5\tz"}}, {1, 10, 12, 400}, ReadStatus::Ok, 99},
      {"outside the columns read", {{200, "200\t1\t2\t3\tz"}}, {1, 1, 3, 400}, ReadStatus::Ok, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string t = text;
    for (const auto& [row, line] : c.lines) t = withRowReplaced(t, row, line);
    const PassResult one = readInParts(t, 1, c.range);
    EXPECT_EQ(one.status, c.status);
    EXPECT_EQ(one.calls.size(), c.calls);
    for (size_t parts : kSplits) {
      SCOPED_TRACE(parts);
      expectSamePass(readInParts(t, parts, c.range), one);
    }
  }
}

TEST(MatrixTableInParts, StopRequestAndFaultInTheirOrder) {
  // Row 200 of 400 is faulty: a stop asked for before it ends the pass, one due after it never comes.
  const std::string text = withRowReplaced(bigTable(400, 6, 9), 200, "200\t1\t2\tthree");
  for (const auto& [stopAt, status] : {std::pair{10, ReadStatus::Stopped}, std::pair{48, ReadStatus::Stopped},
                                       std::pair{49, ReadStatus::BadNumber}, std::pair{90, ReadStatus::BadNumber}}) {
    SCOPED_TRACE(stopAt);
    const PassResult one = readInParts(text, 1, {}, stopAt);
    EXPECT_EQ(one.status, status);
    for (size_t parts : kSplits) {
      SCOPED_TRACE(parts);
      const PassResult split = readInParts(text, parts, {}, stopAt);
      expectSamePass(split, one);
      EXPECT_TRUE(split.table.empty());
    }
  }
}

TEST(MatrixTableInParts, WrongGuessesOfWhereRowsStart) {
  // Lines that do not end a row, rows that run on, lines skipped: the header pass's row
  // starts are wrong after them, and the parts that follow must be read again.
  std::vector<std::pair<const char*, std::string>> texts;
  const std::string base = bigTable(300, 5, 13);
  texts.push_back({"trailing separators continue a row", withRowReplaced(base, 40, "40\t1\t2\t")});
  texts.push_back({"label without values", withRowReplaced(base, 150, "150\t")});
  texts.push_back({"label alone runs on into the next", withRowReplaced(base, 220, "22")});
  texts.push_back({"blank and separator-only lines", withRowReplaced(base, 100, "\r\n\t\t\r\n100\t5")});
  texts.push_back({"too many values", withRowReplaced(base, 260, "260\t1\t2\t3\t4\t5\t6\t7")});
  {
    std::string t = base;
    for (int r = 10; r <= 290; r += 7) t = withRowReplaced(t, r, std::to_string(r) + "\t1\t");
    texts.push_back({"many continued rows", t});
  }
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    for (const mplot::PlotRange range : {mplot::PlotRange{}, mplot::PlotRange{2, 50, 4, 290}}) {
      const PassResult one = readInParts(text, 1, range);
      ASSERT_EQ(one.status, ReadStatus::Ok);
      for (size_t parts : kSplits) {
        SCOPED_TRACE(parts);
        expectSamePass(readInParts(text, parts, range), one);
        expectSamePass(readInParts(text, parts, range, 40), readInParts(text, 1, range, 40));
      }
    }
  }
  // The last row read has no value in the columns read, and the line after it starts a row
  // without a label: the part after it (each line long enough to be noted as a row start) is
  // guessed a row too early, and must not leave the values of a row never read in the last one.
  {
    const std::string text =
        withRowReplaced(withRowReplaced(base, 199, "199\t\t\t1.000000000000000000000"), 200, "\t\t\t5\r\n200\t1\t2");
    const mplot::PlotRange range{1, 1, 2, 200};
    const PassResult one = readInParts(text, 1, range);
    ASSERT_EQ(one.status, ReadStatus::Ok);
    EXPECT_EQ(one.table.at(199, 0), 0);
    EXPECT_EQ(one.table.at(199, 1), 0);
    for (size_t parts : kSplits) {
      SCOPED_TRACE(parts);
      expectSamePass(readInParts(text, parts, range), one);
    }
  }
  // Comma decimals take the slow reading in every part.
  std::string comma = bigTable(200, 4, 17);
  for (char& c : comma)
    if (c == '.') c = ',';
  expectSamePass(readInParts(comma, 7, {}, -1, ','), readInParts(comma, 1, {}, -1, ','));
}

TEST(MatrixTableInParts, RowLabelsWhateverTheSplit) {
  struct Case {
    const char* name;
    std::string text;
    ReadStatus status;
  };
  const std::string base = bigTable(300, 5, 19);
  std::string runOn = base, lfOnly = bigTable(280, 3, 23, "\n"), crOnly = bigTable(260, 3, 29, "\r");
  // Every fifth row's label split over two lines: a part may end inside one.
  for (int r = 5; r <= 300; r += 5) runOn = withRowReplaced(runOn, r, std::to_string(r).substr(0, 1) + "\r\n" +
                                                                          std::to_string(r).substr(1) + "\t1\t2");
  const std::vector<Case> cases = {
      {"CR LF rows", base, ReadStatus::Ok},
      {"LF rows", lfOnly, ReadStatus::Ok},
      {"lone CR rows", crOnly, ReadStatus::Ok},
      {"labels running on over line ends", runOn, ReadStatus::Ok},
      {"blank lines and separators before labels",
       withRowReplaced(withRowReplaced(base, 77, "\r\n\r\n\t \t77\t1"), 211, "\t211\t5"), ReadStatus::Ok},
      {"a faulty label late", withRowReplaced(base, 290, "2x0\t1\t2"), ReadStatus::BadNumber},
      {"two faulty labels", withRowReplaced(withRowReplaced(base, 250, "y\t1"), 60, "6.0\t1"), ReadStatus::BadNumber},
      {"a faulty label after a run-on one", withRowReplaced(runOn, 151, "1-51\t1"), ReadStatus::BadNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mplot::TableLayout one;
    ASSERT_EQ(mplot::scanLayout(c.text, '.', one, 1), c.status);
    for (size_t parts : kSplits) {
      SCOPED_TRACE(parts);
      mplot::TableLayout split;
      EXPECT_EQ(mplot::scanLayout(c.text, '.', split, parts), c.status);
      EXPECT_EQ(split.columnNumbers, one.columnNumbers);
      EXPECT_EQ(split.rowLabels, one.rowLabels);  // up to the faulty one
      EXPECT_EQ(split.dataStart, one.dataStart);
      // Whatever row starts each noted, the values read from them are the same.
      if (c.status == ReadStatus::Ok) {
        const mplot::PlotRange all{1, 1, int(one.columnNumbers.size()), int(one.rowLabels.size())};
        analysis::MatrixTable a, b;
        ASSERT_EQ(mplot::readValues(c.text, one, all, '.', a, {}, 1), ReadStatus::Ok);
        ASSERT_EQ(mplot::readValues(c.text, split, all, '.', b, {}, parts), ReadStatus::Ok);
        EXPECT_EQ(grid(a), grid(b));
      }
    }
  }
  // The labels as written, run-on ones joined.
  mplot::TableLayout l;
  ASSERT_EQ(mplot::scanLayout(runOn, '.', l, 7), ReadStatus::Ok);
  ASSERT_EQ(l.rowLabels.size(), 300u);
  for (int r = 1; r <= 300; ++r) EXPECT_EQ(l.rowLabels[size_t(r - 1)], r);
}

TEST(MatrixTableInParts, RandomOddTablesReadAsInOneGo) {
  // Small tables of every kind of odd line, split everywhere the guesses allow: each read in
  // parts must give what one reading from the start gives, values, status and progress alike.
  std::mt19937_64 rng(31);
  auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
  const char* ends[] = {"\r\n", "\n", "\r"};
  const char* values[] = {"0.5", "12.25", "-3", "7", "1e2", ".5", "1.", "-0.0", "0.1234567"};
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const char* eol = ends[pick(3)];
    const int columns = 2 + pick(5);
    std::string t = "odd table" + std::string(eol);
    for (int c = 1; c <= columns; ++c) t += "\t" + std::to_string(c) + "        ";
    t += eol;
    const int lines = 20 + pick(60);
    int label = 1;
    for (int n = 0; n < lines; ++n) {
      std::string line = std::to_string(label++);
      auto fields = [&](int count) {
        for (int c = 0; c < count; ++c) line += "\t" + std::string(pick(4) ? values[pick(9)] : "");
      };
      switch (pick(15)) {
        case 0: line += "\t"; break;                          // a label and a separator only
        case 1: break;                                        // a label running on
        case 2: line.clear(); break;                          // a blank line
        case 3: line = "\t\t" + std::to_string(pick(9)); fields(pick(columns)); break;  // no label
        case 4: fields(columns + 1 + pick(3)); break;         // too many values
        case 5: fields(1 + pick(columns)); line += "\t"; break;  // a trailing separator
        case 6: if (pick(8) == 0) line += "\tzz"; else fields(columns); break;  // now and then a faulty value
        case 7: line = "\t" + line; fields(columns); break;   // a separator before the label
        case 8: line = std::string(size_t(1 + pick(columns)), '\t') + std::to_string(pick(9)); break;  // a value alone
        default: fields(columns); break;
      }
      t += line + (pick(10) ? eol : "\r\n");
    }
    mplot::TableLayout one;
    const ReadStatus layoutStatus = mplot::scanLayout(t, '.', one, 1);
    for (size_t parts : {size_t(2), size_t(3), size_t(1000)}) {
      mplot::TableLayout split;
      EXPECT_EQ(mplot::scanLayout(t, '.', split, parts), layoutStatus) << t;
      EXPECT_EQ(split.rowLabels, one.rowLabels) << t;
    }
    if (layoutStatus != ReadStatus::Ok || one.rowLabels.empty()) continue;
    const int rowCount = int(one.rowLabels.size()), columnCount = int(one.columnNumbers.size());
    mplot::PlotRange range;
    range.firstRow = 1 + pick(rowCount);
    range.lastRow = range.firstRow + pick(rowCount - range.firstRow + 1);
    range.firstColumn = 1 + pick(columnCount);
    range.lastColumn = range.firstColumn + pick(columnCount - range.firstColumn + 1);
    const int stopAt = pick(3) == 0 ? pick(100) : -1;
    const PassResult whole = readInParts(t, 1, range, stopAt);
    for (size_t parts : {size_t(2), size_t(3), size_t(7), size_t(1000)}) {
      SCOPED_TRACE(t);
      SCOPED_TRACE(parts);
      expectSamePass(readInParts(t, parts, range, stopAt), whole);
    }
    ++checked;
  }
  EXPECT_GT(checked, 150);
}

namespace {

// A value pass that cannot hold its range says why; the picture of a plot has a limit.
TEST(MatrixTableReader, TooLargeAndNoMemoryAreSaid) {
  EXPECT_EQ(mplot::valueStatusMessage(ReadStatus::TooLarge),
            "The chosen rows and columns hold more than 134217728 cells, too many to plot.\nPlease plot a smaller "
            "range.");
  EXPECT_EQ(mplot::valueStatusMessage(ReadStatus::NoMemory),
            "There is not enough memory to hold the values of the chosen rows and columns.");
  EXPECT_EQ(mplot::valueStatusMessage(ReadStatus::BadNumber), "This is not a data table");
  EXPECT_EQ(mplot::valueStatusMessage(ReadStatus::Stopped), "");
  struct Case {
    int size, columns, rows;
    bool fits;
  };
  for (const Case c : {Case{1, 2000, 2000, true}, Case{20, 2000, 2000, false}, Case{20, 800, 800, true},
                       Case{20, 817, 817, false}, Case{20, 140000, 1, false}, Case{20, 1 << 30, 1 << 30, false}}) {
    int w = 0, h = 0;
    EXPECT_EQ(mplot::plotPictureFits(c.size, c.columns, c.rows, w, h), c.fits) << c.size << " " << c.columns;
    if (c.fits) {
      EXPECT_EQ(w, c.size * c.columns + 80);
    }
  }
}

}  // namespace
