/*
 * Rewrites the residue texts of an alignment document row by row. Whole-text commands build a new
 * string and hand it to store, which ignores an unchanged one. Column removals first work out a
 * 0/1 flag per column, then apply the same flags to the rows they cover through removeColumns, so
 * those rows stay aligned. Both routes mark the record and the document and list the row in the
 * Changed result. Where features are recomputed, it is against the new text, so store or
 * removeColumns must come first.
 */
#include "aligneditor/model/seqcommands.h"

#include "contig/featurepos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace seqcmd {

using docs::AlignDocument;
using docs::seqStruct;

// 0xF7 is the division sign, so the run of accented letters skips it. 0xFF minus 32 would be 0xDF,
// the sharp s, so it goes through the switch instead.
char upperCp1252(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return char(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char(c - 32);
  switch (c) {
    case 0x9A: return char(0x8A);  // s caron
    case 0x9C: return char(0x8C);  // oe
    case 0x9E: return char(0x8E);  // z caron
    case 0xFF: return char(0x9F);  // y diaeresis
    default: return ch;
  }
}

char lowerCp1252(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return char(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char(c + 32);
  switch (c) {
    case 0x8A: return char(0x9A);
    case 0x8C: return char(0x9C);
    case 0x8E: return char(0x9E);
    case 0x9F: return char(0xFF);
    default: return ch;
  }
}

std::string upperText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperCp1252(c);
  return out;
}

namespace {

// gapsLocked locks the whole record and is separate from the '-' characters called locked gaps.
// Commands that work on selected records skip such a record; convertAllGaps, toggleMask and the
// column removals do not ask.
bool isLocked(const seqStruct& s) { return s.gapsLocked; }

// The selection's columns that lie in a text of length len, as 0-based [first, last].
bool selectionSpan(const seqStruct& s, int len, int& first, int& last) {
  // selStart and selEnd are 1-based, inclusive and may reach past the text: 3 and 10 in a text of
  // 6 give 2..5. An empty text gives last -1 and the answer false.
  if (!s.data.hasSelection) return false;
  first = std::max(s.data.selStart, 1) - 1;
  last = std::min(s.data.selEnd, len) - 1;
  return first <= last;
}

// Stores a new text when it differs; records the row and marks the document.
void store(AlignDocument& doc, int i, std::string text, Changed& ch) {
  seqStruct& s = doc[i];
  // An unchanged text sets no flags and lists no row. Commands visit rows in ascending order, so
  // checking the last entry is enough to avoid listing a row twice.
  if (s.data.residues == text) return;
  s.data.residues = std::move(text);
  s.changed = true;
  doc.modified = true;
  if (ch.rows.empty() || ch.rows.back() != i) ch.rows.push_back(i);
}

// Feature columns after some columns were removed (removedUpTo[c]: how many of columns
// 1..c), as one-column deletions from right to left leave them.
void shiftForRemoved(std::vector<docs::annotationStruct>& features, const std::vector<int>& removedUpTo) {
  const int L = int(removedUpTo.size()) - 1;  // removedUpTo[c]: removed columns 1..c
  auto upTo = [&](int c) { return removedUpTo[size_t(std::clamp(c, 0, L))]; };
  for (size_t k = 0; k < features.size();) {
    auto& f = features[k];
    // A feature may run backwards; its ends are handled as low and high and written back to the
    // fields they came from, so its direction survives.
    const bool startLow = f.alignStart <= f.alignEnd;
    int low = startLow ? f.alignStart : f.alignEnd;
    int high = startLow ? f.alignEnd : f.alignStart;
    // The low end subtracts the removals before it, the high end also its own column, so ends on
    // removed columns close inward. With 3 and 5 removed, 3..6 becomes 3..4.
    low -= upTo(low - 1);
    high -= upTo(high);
    // Nothing is left of the feature: 3..3 with column 3 removed gives low 3 and high 2. k stays,
    // because the next feature has moved into this place.
    if (high < low) {
      features.erase(features.begin() + long(k));
      continue;
    }
    (startLow ? f.alignStart : f.alignEnd) = low;
    (startLow ? f.alignEnd : f.alignStart) = high;
    ++k;
  }
}

// Removes from record i the columns flagged in drop (drop[c-1] for column c; columns past
// its end stay) in one pass; features follow as one-column deletions leave them. The new
// text goes into block: one allocation for all rows, its pages committed at once.
bool removeColumns(AlignDocument& doc, int i, const std::vector<uint8_t>& drop, docs::TextBlock& block,
                   Changed& ch) {
  seqStruct& s = doc[i];
  const std::string_view t = s.data.residues.view();
  const size_t n = std::min(t.size(), drop.size());
  // Flags must be exactly 0 or 1: this search looks for 1 and the copy loop flips them with ^ 1.
  if (std::find(drop.begin(), drop.begin() + long(n), 1) == drop.begin() + long(n)) return false;
  std::string spare;
  // Room for the old length is required, since the new one is known just after copying. A row that
  // does not fit gets its own string.
  const bool inBlock = block.room() >= t.size();
  if (!inBlock) spare.resize(t.size());
  char* const start = inBlock ? block.cursor() : spare.data();
  char* p = start;
  const char* const src = t.data();
  const uint8_t* const d = drop.data();
  // For "A~C" with flags 0 1 0 the writes go to positions 0, 1 and 1, leaving "AC".
  for (size_t c = 0; c < n; ++c) {
    *p = src[c];
    p += d[c] ^ 1;  // no branch: a dropped character is overwritten by the next
  }
  std::memcpy(p, src + n, t.size() - n);
  p += t.size() - n;
  const size_t size = size_t(p - start);
  // This needs the old length, and t views the old text, so it must run before the new text is
  // assigned.
  if (!s.annotations.empty() && !s.consensusRow) {
    std::vector<int> upTo(t.size() + 1, 0);
    for (size_t c = 1; c <= t.size(); ++c) upTo[c] = upTo[c - 1] + (c <= n && drop[c - 1] ? 1 : 0);
    shiftForRemoved(s.annotations, upTo);
  }
  if (inBlock) {
    s.data.residues = block.take(size);
  } else {
    spare.resize(size);
    s.data.residues = std::move(spare);
  }
  s.changed = true;
  doc.modified = true;
  if (ch.rows.empty() || ch.rows.back() != i) ch.rows.push_back(i);
  return true;
}

// Room for the texts of the rows that pass the filter.
template <class Takes>
size_t textBytes(const AlignDocument& doc, Takes takes) {
  size_t n = 0;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (takes(doc[i])) n += doc[i].data.residues.size();
  return n;
}

// Complement table rows for codes 33..126; everything else maps to itself.
struct ComplementTable {
  char map[256];
  explicit ComplementTable(bool rna) {
    // Starting from the identity lets gaps and unlisted codes pass through. T and U both give A; A
    // gives T or U by table.
    for (int c = 0; c < 256; ++c) map[c] = char(c);
    const char* from = "ACGTURYacgtury";
    const char* to = rna ? "UGCAAYRugcaayr" : "TGCAAYRtgcaayr";
    for (int k = 0; from[k]; ++k) map[static_cast<unsigned char>(from[k])] = to[k];
  }
  char operator()(char c) const { return map[static_cast<unsigned char>(c)]; }
};

}  // namespace

Changed changeCase(AlignDocument& doc, bool upper) {
  Changed ch;
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (isLocked(s)) continue;
    const bool whole = s.selected;
    int first = 0, last = -1;
    const bool part = selectionSpan(s, int(s.data.residues.size()), first, last);
    if (!whole && !part) continue;
    std::string t = s.data.residues.str();
    // The whole text uses the code page mapping, while the residue selection below changes ASCII
    // letters alone. modified is set even if the text turns out the same.
    if (whole) {
      for (char& c : t) c = upper ? upperCp1252(c) : lowerCp1252(c);
      doc.modified = true;
    }
    if (part)
      for (int c = first; c <= last; ++c) {
        char& x = t[size_t(c)];
        if (upper && x >= 'a' && x <= 'z') x = char(x - 32);
        if (!upper && x >= 'A' && x <= 'Z') x = char(x + 32);
      }
    store(doc, i, std::move(t), ch);
  }
  return ch;
}

Changed reverseSequences(AlignDocument& doc) {
  Changed ch;
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (!s.selected || isLocked(s)) continue;
    doc.modified = true;
    std::string t = s.data.residues.str();
    std::reverse(t.begin(), t.end());
    store(doc, i, std::move(t), ch);
  }
  return ch;
}

Changed removeNumbers(AlignDocument& doc) {
  Changed ch;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (isLocked(s)) continue;
    std::string t = s.data.residues.str();
    if (s.selected) {
      doc.modified = true;
      t.erase(std::remove_if(t.begin(), t.end(), digit), t.end());
    } else {
      int first = 0, last = -1;
      if (!selectionSpan(s, int(t.size()), first, last)) continue;
      std::string kept;
      kept.reserve(t.size());
      int removed = 0;
      for (int c = 0; c < int(t.size()); ++c) {
        if (c >= first && c <= last && digit(t[size_t(c)])) {
          ++removed;
          continue;
        }
        kept.push_back(t[size_t(c)]);
      }
      // With 2..6 selected in "A12CGT" the text becomes "ACGT" and selEnd 4, so the same letters
      // stay selected.
      s.data.selEnd -= removed;
      t = std::move(kept);
    }
    const bool changed = !(s.data.residues == t);
    store(doc, i, std::move(t), ch);
    if (changed) contig::featureColumnsFromTrue(s.data.residues.view(), s.annotations);
  }
  return ch;
}

std::string complementText(std::string_view text, bool rna, bool reverse) {
  // Built once, on the first call. "AACG" as DNA with reverse becomes "GCAA", then "CGTT".
  static const ComplementTable dna(false), rnaTable(true);
  const ComplementTable& table = rna ? rnaTable : dna;
  std::string t(text);
  if (reverse) std::reverse(t.begin(), t.end());
  for (char& c : t) c = table(c);
  return t;
}

Changed complementSequences(AlignDocument& doc, bool reverse) {
  static const ComplementTable dna(false), rna(true);
  // Lives outside the loop because it carries over between records. A skipped record does not set
  // it, and the DNA row applies until a processed record is typed RNA.
  const ComplementTable* table = &dna;
  Changed ch;
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (!s.selected || s.typeText == "Protein" || s.data.residueClass >= 2 || isLocked(s)) continue;
    // A record typed neither way keeps the row of the one before it.
    if (s.typeText == "RNA") table = &rna;
    else if (s.typeText == "DNA") table = &dna;
    doc.modified = true;
    std::string t = s.data.residues.str();
    if (reverse) std::reverse(t.begin(), t.end());
    for (char& c : t) c = (*table)(c);
    store(doc, i, std::move(t), ch);
  }
  return ch;
}

Changed convertNucleicAcid(AlignDocument& doc, bool toRna) {
  Changed ch;
  const char from = toRna ? 'T' : 'U', to = toRna ? 'U' : 'T';
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (!s.selected || s.data.residueClass != docs::ClassNucleotide || isLocked(s)) continue;
    doc.modified = true;
    std::string t = s.data.residues.str();
    for (char& c : t) {
      if (c == from) c = to;
      else if (c == from + 32) c = char(to + 32);
    }
    // A label that does not name the source acid stays. The row is listed here because store
    // returns early when no letter changed; otherwise its check of the last entry prevents a
    // second listing.
    if (s.typeText == (toRna ? "DNA" : "RNA")) {
      s.typeText = toRna ? "RNA" : "DNA";
      s.changed = true;
      if (ch.rows.empty() || ch.rows.back() != i) ch.rows.push_back(i);
    }
    store(doc, i, std::move(t), ch);
  }
  return ch;
}

Changed degap(AlignDocument& doc) {
  Changed ch;
  std::vector<uint8_t> drop;
  docs::TextBlock block(textBytes(doc, [](const seqStruct& s) {
    return s.data.residueClass != 2 && !s.gapsLocked && (s.selected || s.data.hasSelection);
  }));
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (s.data.residueClass == 2 || isLocked(s)) continue;
    const std::string_view t = s.data.residues.view();
    int first = 0, last = -1;
    if (s.selected) {
      doc.modified = true;
      last = int(t.size()) - 1;
    } else if (!selectionSpan(s, int(t.size()), first, last)) {
      continue;
    }
    drop.assign(t.size(), 0);
    int removed = 0;
    for (int c = first; c <= last; ++c) {
      const uint8_t d = uint8_t(t[size_t(c)] == '~') | uint8_t(t[size_t(c)] == '.');
      drop[size_t(c)] = d;
      removed += d;
    }
    // The text that t views is replaced here, so t must not be read below. Feature columns are
    // shifted inside, and true positions are then derived from them.
    if (!removeColumns(doc, i, drop, block, ch)) continue;
    if (!s.selected) s.data.selEnd -= removed;
    if (!s.consensusRow) contig::featureTrueFromColumns(s.data.residues.view(), s.annotations);
  }
  block.shrinkToFit();
  return ch;
}

const char* const kDegapLockedGaps =
    "The gaps of these sequences are locked ('-'), and Degap removes only unlocked gaps.\nPlease unlock them first "
    "(Sequence > Gaps > Unlock Gaps)";

bool lockedGapsInDegapScope(const AlignDocument& doc) {
  for (int i = 0; i < doc.seqCount(); ++i) {
    const seqStruct& s = doc[i];
    if (s.data.residueClass == 2 || isLocked(s)) continue;
    const std::string_view t = s.data.residues.view();
    // The whole text is the preset for a selected record; selectionSpan replaces it otherwise.
    // These tests must match those in degap, or the answer would describe other text than Degap
    // takes.
    int first = 0, last = int(t.size()) - 1;
    if (!s.selected && !selectionSpan(s, int(t.size()), first, last)) continue;
    if (last >= first && t.substr(size_t(first), size_t(last - first + 1)).find('-') != std::string_view::npos)
      return true;
  }
  return false;
}

Changed lockGaps(AlignDocument& doc, bool lock) {
  Changed ch;
  // Locking loses the difference between '~' and '.', as unlocking gives '~' for both. Converting
  // twice in one direction changes nothing, so a record may pass through both loops below.
  auto convert = [lock](char& c) { c = lockedGap(c, lock); };
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (s.data.residueClass == 2 || isLocked(s)) continue;
    int first = 0, last = -1;
    const bool part = selectionSpan(s, int(s.data.residues.size()), first, last);
    if (!s.selected && !part) continue;
    std::string t = s.data.residues.str();
    if (s.selected) {
      doc.modified = true;
      for (char& c : t) convert(c);
    }
    if (part)
      for (int c = first; c <= last; ++c) convert(t[size_t(c)]);
    store(doc, i, std::move(t), ch);
  }
  return ch;
}

Changed convertAllGaps(AlignDocument& doc, bool lock) {
  Changed ch;
  doc.modified = true;
  for (int i = 0; i < doc.seqCount(); ++i) {
    std::string t = doc[i].data.residues.str();
    for (char& c : t) {
      if (lock && (c == '~' || c == '.')) c = '-';
      else if (!lock && c == '-') c = '~';
    }
    store(doc, i, std::move(t), ch);
  }
  return ch;
}

bool anyLockedSequence(const AlignDocument& doc) {
  return std::any_of(doc.seqs.begin(), doc.seqs.end(), [](const auto& s) { return s->gapsLocked; });
}

std::vector<uint8_t> emptyColumnFlags(const std::vector<std::string_view>& rows, bool question) {
  size_t longest = 0;
  for (std::string_view t : rows) longest = std::max(longest, t.size());
  // Columns start as empty and a non-gap clears them. Rows "A-C-" and "--C" give 0 1 0 1, since a
  // row that has ended has no say.
  std::vector<uint8_t> empty(longest, 1);
  for (std::string_view t : rows)
    for (size_t c = 0; c < t.size(); ++c)
      if (!isGap(t[c]) && !(question && t[c] == '?')) empty[c] = 0;
  return empty;
}

std::vector<uint8_t> gapColumnFlags(const std::vector<std::string_view>& rows) {
  // Without this, shortest would stay SIZE_MAX and the loop below would write outside an empty
  // vector.
  if (rows.empty()) return {};
  size_t shortest = SIZE_MAX, longest = 0;
  for (std::string_view t : rows) {
    shortest = std::min(shortest, t.size());
    longest = std::max(longest, t.size());
  }
  // Past the shortest row some row has ended.
  std::vector<uint8_t> gapped(longest, 1);
  // Rows "A-C-" and "AGC" give 0 1 0 1: a gap in the second column, a row that has ended at the
  // fourth.
  for (size_t c = 0; c < shortest; ++c) gapped[c] = 0;
  for (std::string_view t : rows)
    for (size_t c = 0; c < shortest; ++c) gapped[c] |= uint8_t(isGap(t[c]));
  return gapped;
}

Changed minimizeAlignment(AlignDocument& doc) {
  Changed ch;
  // Only columns that some residue row reaches are examined: the longest residue row ends the scan.
  std::vector<std::string_view> rows;
  for (const auto& s : doc.seqs)
    if (s->data.residueClass < 2) rows.push_back(s->data.residues.view());
  // Flags come from the untouched texts, before the first row is edited; the views in rows go
  // stale after that.
  const std::vector<uint8_t> drop = emptyColumnFlags(rows);
  if (std::find(drop.begin(), drop.end(), 1) == drop.end()) return ch;
  docs::TextBlock block(textBytes(doc, [](const seqStruct& s) { return s.data.residueClass < 2; }));
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.residueClass < 2) removeColumns(doc, i, drop, block, ch);
  block.shrinkToFit();
  ch.columnsRemoved = true;
  doc.modified = true;
  return ch;
}

Changed stripGapColumns(AlignDocument& doc) {
  Changed ch;
  if (doc.seqCount() == 0) return ch;
  std::vector<std::string_view> rows;
  size_t shortest = SIZE_MAX;
  for (const auto& s : doc.seqs) {
    // Rows of every class count here, unlike in minimizeAlignment, so a '-' in a mask row also
    // removes its column.
    rows.push_back(s->data.residues.view());
    shortest = std::min(shortest, rows.back().size());
  }
  const std::vector<uint8_t> drop = gapColumnFlags(rows);
  const bool any = std::find(drop.begin(), drop.end(), 1) != drop.end();
  // Every row ends no longer than the shortest.
  docs::TextBlock block(shortest * size_t(doc.seqCount()));
  for (int i = 0; i < doc.seqCount(); ++i) {
    removeColumns(doc, i, drop, block, ch);
    seqStruct& s = doc[i];
    // Stripping can remove residues as well as gaps, so true positions are derived anew from the
    // shifted columns, even for a row that lost nothing.
    if (!s.consensusRow) contig::featureTrueFromColumns(s.data.residues.view(), s.annotations);
  }
  block.shrinkToFit();
  if (any) {
    ch.columnsRemoved = true;
    doc.modified = true;
  }
  return ch;
}

// ---- Masks ------------------------------------------------------------------------

TitlePick pickSelectedTitle(const AlignDocument& doc) {
  TitlePick p;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    if (p.count == 1) {
      p.count = 2;
      p.index = -1;
      return p;
    }
    p.count = 1;
    p.index = i;
  }
  return p;
}

bool validMask(const AlignDocument& doc) { return doc.seqMaskIndex >= 0 && doc.seqMaskIndex < doc.seqCount(); }

void createMask(AlignDocument& doc) {
  const int n = doc.seqCount() == 0 ? 50 : doc.alignLength;
  doc.addSequence("Mask", std::string(size_t(std::max(n, 0)), '*'), "Sequence Mask", docs::ClassSequenceMask, {}, true);
  // addSequence puts the record last; the rotation brings it to the front and moves the others
  // down one, so group members are rebuilt afterwards.
  std::rotate(doc.seqs.begin(), doc.seqs.end() - 1, doc.seqs.end());
  doc.seqMaskIndex = 0;
  doc.numberingMaskIndex = 0;
  doc.rebuildGroupMembers();
}

ToggleResult toggleMask(AlignDocument& doc) {
  if (!validMask(doc)) return ToggleResult::NoMask;
  seqStruct& m = doc[doc.seqMaskIndex];
  int first = 0, last = -1;
  if (!m.data.hasSelection) return ToggleResult::NoSelection;
  std::string t = m.data.residues.str();
  // Selecting 2..3 in "****" gives "*--*", and a second toggle restores it. A selection outside
  // the text flips nothing but still ends in Done.
  if (selectionSpan(m, int(t.size()), first, last))
    for (int c = first; c <= last; ++c) t[size_t(c)] = isGap(t[size_t(c)]) ? '*' : '-';
  Changed ch;
  store(doc, doc.seqMaskIndex, std::move(t), ch);
  contig::featureColumnsFromTrue(m.data.residues.view(), m.annotations);
  doc.modified = true;
  return ToggleResult::Done;
}

Changed minimizeToMask(AlignDocument& doc) {
  Changed ch;
  if (!validMask(doc)) return ch;
  // A copy, not a view, because validMask checks the index alone and the mask record could be
  // among the rows edited below.
  const std::string mask = doc[doc.seqMaskIndex].data.residues.str();
  size_t kept = 0;
  for (char c : mask) kept += isGap(c) ? 0 : 1;
  std::vector<uint8_t> drop(mask.size());
  for (size_t c = 0; c < mask.size(); ++c) drop[c] = isGap(mask[c]);
  docs::TextBlock block(textBytes(doc, [](const seqStruct& s) { return s.data.residueClass < 2; }));
  for (int i = 0; i < doc.seqCount(); ++i) {
    seqStruct& s = doc[i];
    if (s.data.residueClass >= 2) continue;
    removeColumns(doc, i, drop, block, ch);
    // Mask "**-*" keeps 3 columns: "ACGTAA" first becomes "ACTAA", because columns past the mask
    // are not flagged, and is then cut to "ACT".
    if (s.data.residues.size() > kept) {
      store(doc, i, std::string(s.data.residues.view().substr(0, kept)), ch);
      contig::featureColumnsFromTrue(s.data.residues.view(), s.annotations);
    }
  }
  block.shrinkToFit();
  doc.modified = true;
  // With a valid mask the document is marked regardless, but this needs a row that changed.
  ch.columnsRemoved = !ch.rows.empty();
  return ch;
}

}  // namespace seqcmd
