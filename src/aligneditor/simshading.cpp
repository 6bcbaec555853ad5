/*
 * Turns the characters of the alignment columns on screen into shade codes. A matrix file is
 * parsed into a letter index and a 27 by 27 score table, while IdSimStats counts a column's
 * characters over the whole document, 64 columns at a time, and keeps the counts between calls.
 * idSimCodes joins the two: it syncs the statistics first, then takes a column's counts, derives
 * the percentages of identical and similar characters and compares them with the cutoff. In a
 * document with nucleotide rows the matrix plays no part.
 */
#include "aligneditor/simshading.h"

#include "documents/aligndocument.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace alignview {

const char* const kMatrixNames[9] = {"BLOSUM62", "PAM40",    "PAM80", "PAM120", "PAM250",
                                     "IDENTIFY", "DAYHOFF", "MATCH", "GONNET"};

// After this at() gives 0 for any pair. The similarity test asks for a score above zero, so a
// cleared matrix leads to no similarity shading.
void SimMatrix::clear() {
  index.fill(26);
  for (auto& row : score) row.fill(0);
}

namespace {

// A collected run of digits and minus signs; anything but an optional leading minus and
// digits stores 0 so the columns after it keep their places.
int toNumber(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return 0;
  return v;
}

}  // namespace

void parseSimMatrix(std::string_view text, SimMatrix& m, const SimMatrixReading& how) {
  if (how.clearFirst) m.clear();
  constexpr size_t kLine = 1000;
  bool header = false;
  // Rows are told apart by order alone: the letter that starts a row is passed over, so the rows
  // must come in the order of the header's letters. An empty line after the header uses up a row
  // too.
  int row = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    // A longer line is read in pieces of the line length.
    size_t stop = std::min(end, pos + kLine);
    std::string_view line = text.substr(pos, stop - pos);
    const bool hasFeed = stop == end && nl != std::string_view::npos;
    // Goes past the newline when the line is used up, else on to its next piece. A line of 2500
    // characters gives pieces of 1000, 1000 and 500, and below the header such pieces count as
    // separate rows.
    pos = stop == end ? end + 1 : stop;
    if (!line.empty() && line[0] == '#' && (how.commentsAnywhere || !header)) continue;
    if (!header) {
      header = true;
      int next = 0;
      for (char c : line) {
        if (c < 'A' || c > 'Z') continue;
        // The header "A R N" gives A 0, R 1 and N 2, in both cases. The cap sends letters after
        // the 26th to slot 26, which they share with the unnamed characters, and keeps the index
        // inside the table.
        uint8_t idx = uint8_t(std::min(next, 26));
        ++next;
        m.index[size_t(c)] = idx;
        m.index[size_t(c - 'A' + 'a')] = idx;
      }
      continue;
    }
    int col = 0;
    std::string num;
    for (char c : line) {
      if ((c >= '0' && c <= '9') || c == '-') {
        num += c;
      } else if (c == ' ' || c == '\t') {
        if (!how.loneMinusIsZero && num == "-") num.clear();
        if (!num.empty()) {
          if (row < SimMatrix::kSize && col < SimMatrix::kSize) m.score[size_t(row)][size_t(col)] = toNumber(num);
          ++col;
          num.clear();
        }
      }
    }
    (void)hasFeed;  // a number left open at the end of a line is dropped either way
    ++row;
  }
}

bool loadSimMatrix(const std::string& tablesDir, const std::string& name, SimMatrix& m,
                   const SimMatrixReading& how) {
  if (how.clearFirst) m.clear();
  const std::string path = settings::similarityMatrixFile(tablesDir, name);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // Tested before parsing, so a read that breaks off does not leave half a matrix in m.
  if (in.bad()) return false;
  parseSimMatrix(text.str(), m, how);
  return true;
}

bool nucleotideDocument(const RowTexts& rows) {
  for (const RowText& r : rows)
    if (r.residueClass == 1) return true;
  return false;
}

bool nucleotideDocument(const docs::AlignDocument& doc) {
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.residueClass == 1) return true;
  return false;
}

void IdSimStats::invalidate() {
  std::fill(ready_.begin(), ready_.end(), 0);
  built_ = 0;
}

// Must run before column(), because blocks are counted with the set_ stored here. The set is
// compared as well as the rows, since the same text counts differently under another set.
void IdSimStats::sync(const RowTexts& rows, const IncludedChars& included, bool nucleotideMode) {
  const auto& set = nucleotideMode ? included.nucleotide : included.amino;
  const bool rowsSame = prints_.update(rows);
  const bool same = rowsSame && set == set_ && nucleotideMode == nucleotide_;
  set_ = set;
  nucleotide_ = nucleotideMode;
  if (!same) invalidate();
}

// For j = 130 idx is 129 and block is 2, so ready_ grows to 3 entries and cols_ to 192 columns.
// The reference returned holds only until a later call makes cols_ grow.
const IdSimColumn& IdSimStats::column(const RowTexts& rows, int j) {
  if (j < 1) return empty_;
  size_t idx = size_t(j - 1);
  size_t block = idx / kBlock;
  if (block >= ready_.size()) {
    ready_.resize(block + 1, 0);
    cols_.resize(ready_.size() * kBlock);
  }
  if (!ready_[block]) buildBlock(rows, int(block));
  return cols_[idx];
}

void IdSimStats::buildBlock(const RowTexts& rows, int block) {
  // Residue letters only: the gap characters are the alignment's own, never a missing residue.
  static constexpr std::string_view kListed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const size_t first = size_t(block) * kBlock;
  IdSimColumn* out = &cols_[first];
  for (int k = 0; k < kBlock; ++k) out[k] = IdSimColumn{};
  for (const RowText& d : rows) {
    if (d.residueClass != 0 && d.residueClass != 1) continue;
    std::string_view v = d.text;
    // A row that ends before this block adds nothing, not even to others, so short rows do not
    // lower the percentages.
    if (v.size() <= first) continue;
    const size_t end = std::min(v.size(), first + kBlock);
    for (size_t c = first; c < end; ++c) {
      IdSimColumn& col = out[c - first];
      const unsigned char ch = (unsigned char)v[c];
      // counts has 127 entries, so higher bytes must not index it; they go to others.
      if (ch < 127 && set_[ch]) {
        ++col.included;
        ++col.counts[ch >= 'a' && ch <= 'z' ? ch - 32 : ch];
      } else {
        ++col.others;
        if (ch < 127 && kListed.find(char(ch)) != std::string_view::npos) {
          char up = ch >= 'a' && ch <= 'z' ? char(ch - 32) : char(ch);
          if (col.ignored.find(up) == std::string::npos) col.ignored += up;
        }
      }
    }
  }
  ready_[size_t(block)] = 1;
  ++built_;
}

namespace {
inline bool isGapChar(unsigned char c) { return c == '-' || c == '.' || c == '~'; }
inline unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
}  // namespace

void idSimCodes(const RowTexts& rowTexts, IdSimStats& stats, const IncludedChars& included,
                const SimMatrix& matrix, const IdSimRequest& req, std::vector<uint8_t>& codes,
                std::string& ignored) {
  ignored.clear();
  const int n = std::max(0, req.columns);
  const int rows = std::max(0, std::min(req.rows, int(rowTexts.size()) - req.topRow));
  codes.assign(size_t(rows) * size_t(n), 0);
  if (n == 0) return;
  const bool nuc = nucleotideDocument(rowTexts);
  stats.sync(rowTexts, included, nuc);

  // positive[x][code]: the matrix scores letter x against the character above zero.
  std::array<std::array<bool, 127>, 26> positive{};
  if (!nuc)
    for (int x = 0; x < 26; ++x)
      for (int code = 0; code < 127; ++code)
        positive[size_t(x)][size_t(code)] = matrix.at((unsigned char)('A' + x), (unsigned char)code) > 0;

  std::vector<std::string_view> texts(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) texts[size_t(r)] = rowTexts[size_t(req.topRow + r)].text;

  std::array<uint32_t, 26> sim{};
  for (int k = 0; k < n; ++k) {
    const int j = req.first + k;
    const IdSimColumn& col = stats.column(rowTexts, j);
    for (char c : col.ignored)
      if (ignored.find(c) == std::string::npos) ignored += c;
    const int64_t N = int64_t(col.included) + (req.countNonIncluded ? int64_t(col.others) : 0);
    // Both lambdas divide by N, so they may be called only where N > 0. The remainder is dropped:
    // 2 of 3 gives 66, which misses a cutoff of 67.
    auto idFrac = [&](unsigned char r) { return 100 * int64_t(r < 127 ? col.counts[fold(r)] : 0) / N; };
    auto simFrac = [&](unsigned char r) {
      unsigned char u = fold(r);
      return u >= 'A' && u <= 'Z' ? 100 * int64_t(sim[size_t(u - 'A')]) / N : 0;
    };
    if (!nuc && N > 0) {
      sim.fill(0);
      for (int code = 0; code < 127; ++code) {
        uint32_t cnt = col.counts[size_t(code)];
        if (!cnt) continue;
        for (int x = 0; x < 26; ++x)
          if (positive[size_t(x)][size_t(code)]) sim[size_t(x)] += cnt;
        // Counts are folded; a lower-case included letter scores as its own code would.
      }
    }
    int64_t conserved = 0;
    // Needs a pass of its own, because the test for code 3 uses the finished count. With cutoff 50
    // and N 5, 2 conserved rows make 40 percent, and the column gets no code 3.
    if (!nuc && N > 0)
      for (int r = 0; r < rows; ++r) {
        std::string_view t = texts[size_t(r)];
        if (size_t(j) > t.size()) continue;
        unsigned char ch = (unsigned char)t[size_t(j - 1)];
        if (simFrac(ch) >= req.cutoff || idFrac(ch) >= req.cutoff) ++conserved;
      }
    for (int r = 0; r < rows; ++r) {
      std::string_view t = texts[size_t(r)];
      if (size_t(j) > t.size()) continue;
      unsigned char ch = (unsigned char)t[size_t(j - 1)];
      uint8_t code = 1;
      // Bytes of 127 and more (edited bases in a contig) are never counted: never shaded.
      if ((req.shadeGaps || !isGapChar(ch)) && ch < 127 && N > 0) {
        // Identity is tested first, so a character that meets both tests gets 2.
        if (idFrac(ch) >= req.cutoff)
          code = 2;
        else if (!nuc && simFrac(ch) >= req.cutoff && 100 * conserved / N >= req.cutoff)
          code = 3;
      }
      codes[size_t(r) * size_t(n) + size_t(k)] = code;
    }
  }
}

}  // namespace alignview
