#pragma once
// Strength-of-alignment shading: an information (entropy) measure per alignment column,
// turned into a grey level. Letter counts are kept per column in blocks filled on first
// use and dropped when the document changes, so a repaint reads counts instead of
// walking every sequence.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace docs {
class AlignDocument;
}

namespace alignview {

// One row as the column statistics read it: its residue text and class (0 protein,
// 1 nucleotide, others are skipped). Both windows hand their rows over this way, so the
// alignment and the contig window shade through the same functions.
struct RowText {
  std::string_view text;
  int32_t residueClass = 1;
};
using RowTexts = std::vector<RowText>;
RowTexts rowTexts(const docs::AlignDocument& doc);

// Which characters count for their letter, one set per residue class (0 protein,
// 1 nucleotide).
struct IncludedChars {
  std::array<bool, 256> amino{};
  std::array<bool, 256> nucleotide{};
  static IncludedChars from(std::string_view aminoChars, std::string_view nucleotideChars);
  bool operator==(const IncludedChars&) const = default;
};

// Characters included in calculations as stored text becomes them: each once, letters
// upper-cased, then the lower-case form of every included capital ("ggaAt" gives "GATgat").
std::string includedSet(std::string_view text);

// Counts of one column over the residue rows (class 0 and 1) that reach it.
struct ColumnCounts {
  std::array<uint32_t, 26> letters{};  // included letters, case folded
  uint32_t rows = 0;                   // rows long enough to have the column
  uint32_t others = 0;                 // gaps, digits, symbols: spread over rotating bins
};

// What each row's residue text was when a column cache was built: a replaced or resized
// text, a changed residue class or a changed row count means the cache is stale.
class RowPrints {
 public:
  // True when every row matches what was recorded; records the rows as they are now.
  bool update(const RowTexts& rows);

 private:
  struct RowPrint {
    const char* data;
    size_t size;
    int32_t cls;
    bool operator==(const RowPrint&) const = default;
  };
  std::vector<RowPrint> prints_;
};

class ColumnStats {
 public:
  static constexpr int kBlock = 64;

  // Brings the cache in step with the document: a changed row (its text replaced or
  // resized), count or character set drops every block.
  void sync(const RowTexts& rows, const IncludedChars& included);
  // Drops every block; edits that rewrite residues in place call this.
  void invalidate();
  // Counts of 1-based column j (zero counts beyond the longest row).
  const ColumnCounts& column(const RowTexts& rows, int j);
  int blocksBuilt() const { return built_; }

 private:
  void buildBlock(const RowTexts& rows, int block);

  RowPrints prints_;
  IncludedChars included_{};
  std::vector<ColumnCounts> counts_;
  std::vector<uint8_t> ready_;
  ColumnCounts empty_{};
  int built_ = 0;
};

// Scale of the information measure: 255 / ln 21 for proteins, 255 / ln 5 otherwise,
// chosen by the first row whose class is not 2. false when no row qualifies.
bool strengthScale(const RowTexts& rows, double& scale);

// What a column's letter counts are divided by: the rows long enough to have the column
// (alignment window) or every row (contig window).
enum class StrengthBase { RowsReaching, AllRows };

// Grey levels 0..215 of n columns from `first`; the rotating bin of non-letters starts
// at "A" once per call. Returns false (and leaves `levels` empty) when there are no rows
// or no qualifying row.
bool strengthLevels(const RowTexts& rows, ColumnStats& stats, int first, int n, std::vector<int>& levels,
                    StrengthBase base = StrengthBase::RowsReaching);

}  // namespace alignview
