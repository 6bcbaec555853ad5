/*
 * Turns the residues of each alignment column into a grey level by way of cached letter counts.
 * Callers bring ColumnStats up to date with sync, then strengthLevels asks it for one column after
 * another, and a block of 64 columns is counted when first needed. The column method does not
 * check for stale counts itself, so sync has to come before it whenever rows or character sets may
 * have changed.
 */
#include "aligneditor/shading.h"

#include "documents/aligndocument.h"

#include <algorithm>
#include <cmath>

namespace alignview {

IncludedChars IncludedChars::from(std::string_view aminoChars, std::string_view nucleotideChars) {
  IncludedChars s;
  // The unsigned type keeps characters above 127 from becoming negative indexes.
  for (unsigned char c : aminoChars) s.amino[c] = true;
  for (unsigned char c : nucleotideChars) s.nucleotide[c] = true;
  return s;
}

RowTexts rowTexts(const docs::AlignDocument& doc) {
  RowTexts rows(size_t(doc.seqCount()));
  // Each entry holds a view, not a copy, so the result is usable only while the document keeps
  // that text in place.
  for (int i = 0; i < doc.seqCount(); ++i) rows[size_t(i)] = {doc[i].data.residues.view(), doc[i].data.residueClass};
  return rows;
}

std::string includedSet(std::string_view text) {
  std::string out;
  for (char c : text) {
    char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    if (out.find(u) == std::string::npos) out += u;
  }
  std::string lowers;
  for (char c : out)
    if (c >= 'A' && c <= 'Z') lowers += char(c + 32);
  return out + lowers;
}

// Compares address, length and class without reading letters, so an in-place edit of equal length
// goes unnoticed and needs invalidate. The loop does not stop at the first difference, because
// every row must be recorded for the next call.
bool RowPrints::update(const RowTexts& rows) {
  bool same = prints_.size() == rows.size();
  prints_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string_view v = rows[i].text;
    RowPrint p{v.data(), v.size(), rows[i].residueClass};
    if (!(prints_[i] == p)) {
      prints_[i] = p;
      same = false;
    }
  }
  return same;
}

void ColumnStats::invalidate() {
  // Only the flags are cleared; the old counts stay until buildBlock zeroes them.
  std::fill(ready_.begin(), ready_.end(), 0);
  built_ = 0;
}

void ColumnStats::sync(const RowTexts& rows, const IncludedChars& included) {
  const bool rowsSame = prints_.update(rows);
  const bool same = rowsSame && included == included_;
  included_ = included;
  if (!same) invalidate();
}

// Column 64 is the last of block 0 and column 65 the first of block 1. The reference may point
// into counts_, which a later call can resize, so use it before asking for another column.
const ColumnCounts& ColumnStats::column(const RowTexts& rows, int j) {
  if (j < 1) return empty_;
  int idx = j - 1;
  int block = idx / kBlock;
  if (size_t(block) >= ready_.size()) {
    ready_.resize(size_t(block) + 1, 0);
    counts_.resize(ready_.size() * kBlock);
  }
  if (!ready_[size_t(block)]) buildBlock(rows, block);
  return counts_[size_t(idx)];
}

void ColumnStats::buildBlock(const RowTexts& rows, int block) {
  size_t first = size_t(block) * kBlock;
  ColumnCounts* out = &counts_[first];
  for (int k = 0; k < kBlock; ++k) out[k] = ColumnCounts{};
  for (const RowText& d : rows) {
    if (d.residueClass != 0 && d.residueClass != 1) continue;
    std::string_view v = d.text;
    if (v.size() <= first) continue;
    const auto& inc = d.residueClass == 0 ? included_.amino : included_.nucleotide;
    size_t end = std::min(v.size(), first + kBlock);
    for (size_t c = first; c < end; ++c) {
      ColumnCounts& cc = out[c - first];
      unsigned char ch = (unsigned char)v[c];
      ++cc.rows;
      if (ch >= 'a' && ch <= 'z') {
        // An excluded letter has already been counted in rows but enters neither letters nor
        // others, so the bins may add up to less than rows.
        if (inc[ch]) ++cc.letters[ch - 'a'];
      } else if (ch >= 'A' && ch <= 'Z') {
        if (inc[ch]) ++cc.letters[ch - 'A'];
      } else {
        ++cc.others;
      }
    }
  }
  ready_[size_t(block)] = 1;
  ++built_;
}

bool strengthScale(const RowTexts& rows, double& scale) {
  for (const RowText& r : rows) {
    int cls = r.residueClass;
    if (cls == 2) continue;
    scale = cls == 0 ? 255.0 / 3.044522437723 : 255.0 / 1.609437912434;
    return true;
  }
  return false;
}

bool strengthLevels(const RowTexts& rows, ColumnStats& stats, int first, int n, std::vector<int>& levels,
                    StrengthBase base) {
  levels.clear();
  double scale = 0;
  if (rows.empty() || !strengthScale(rows, scale)) return false;
  levels.reserve(size_t(std::max(0, n)));
  int rot = 0;  // rotating bin of non-letters: "A", once per call
  for (int j = first; j < first + n; ++j) {
    const ColumnCounts& cc = stats.column(rows, j);
    const double total = base == StrengthBase::AllRows ? double(rows.size()) : double(cc.rows);
    double h = 0;
    if (cc.rows > 0) {
      std::array<uint32_t, 26> bins = cc.letters;
      uint32_t whole = cc.others / 26, rest = cc.others % 26;
      for (int b = 0; b < 26; ++b) bins[size_t(b)] += whole;
      // With 30 non-letters and rot 0, each bin gets 1, the remaining 4 go to A to D, and the next
      // column's remainder starts at E.
      for (uint32_t t = 0; t < rest; ++t) ++bins[size_t((rot + int(t)) % 26)];
      rot = int((uint32_t(rot) + cc.others) % 26);
      for (uint32_t c : bins) {
        if (!c) continue;
        double p = double(c) / total;
        h -= p * std::log(p);
      }
    }
    // A column with one letter throughout has entropy 0 and level 0. Two letters at half each give
    // ln 2, which on the nucleotide scale is about 109.8 and is cut to 109.
    int g = int(h * scale);
    levels.push_back(g > 215 ? 215 : (g < 0 ? 0 : g));
  }
  return true;
}

}  // namespace alignview
