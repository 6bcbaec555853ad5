/*
 * Reorders the records of a document in two steps: a comparison drives an index sort, then
 * applyOrder moves the records. Keys and scores are computed beforehand under the old indexes, so
 * no record may move until the order is complete. Rows for which keepsPlaceInSort holds are taken
 * out before the sort and put back at their own index. applyOrder then carries the mask indexes
 * along and rebuilds the groups.
 */
#include "aligneditor/model/sorting.h"

#include "aligneditor/model/seqcommands.h"

#include <algorithm>
#include <array>

namespace seqsort {

std::vector<int> shellOrder(int n, const std::function<bool(int, int)>& movesAhead) {
  std::vector<int> a(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) a[size_t(i)] = i;
  int gap = 1;
  while (gap <= n / 9) gap = 3 * gap + 1;
  // For n = 100 the gaps are 13, 4, 1; below 9 elements it is a plain insertion sort. Wider gaps
  // can reorder equal keys, so another gap series would change the order users see.
  for (; gap > 0; gap /= 3) {
    for (int i = gap; i < n; ++i) {
      const int v = a[size_t(i)];
      int j = i;
      // movesAhead must be false for equal elements, or they would pass each other needlessly.
      while (j >= gap && movesAhead(v, a[size_t(j - gap)])) {
        a[size_t(j)] = a[size_t(j - gap)];
        j -= gap;
      }
      a[size_t(j)] = v;
    }
  }
  return a;
}

namespace {

std::string afterLocus(const std::string& text) {
  // compare copes with texts under five characters, which come back whole.
  return text.compare(0, 5, "LOCUS") == 0 ? text.substr(5) : text;
}

// The Shell sort over the records that move; the others keep their indexes. Returns the
// new order of the whole document as indexes into the old.
std::vector<int> orderAroundFixedRows(const docs::AlignDocument& doc, const std::function<bool(int, int)>& movesAhead) {
  const int n = doc.seqCount();
  std::vector<int> moving;
  for (int i = 0; i < n; ++i)
    if (!keepsPlaceInSort(doc[i])) moving.push_back(i);
  // The sort sees positions within moving, so they are translated to document indexes before
  // movesAhead is asked.
  const std::vector<int> sub =
      shellOrder(int(moving.size()), [&](int v, int before) { return movesAhead(moving[size_t(v)], moving[size_t(before)]); });
  std::vector<int> order(static_cast<size_t>(n));
  size_t next = 0;
  // With row 1 of four fixed, moving is 0 2 3; a sub of 2 0 1 gives the order 3 1 0 2.
  for (int i = 0; i < n; ++i)
    order[size_t(i)] = keepsPlaceInSort(doc[i]) ? i : moving[size_t(sub[next++])];
  return order;
}

}  // namespace

bool keepsPlaceInSort(const docs::seqStruct& s) {
  return s.consensusRow || s.data.residueClass == docs::ClassSequenceMask || s.data.residueClass == docs::ClassStructureMask;
}

std::string textKey(const docs::seqStruct& s, TextKey key) {
  switch (key) {
    case TextKey::Title: return seqcmd::upperText(s.title);
    case TextKey::Locus: return seqcmd::upperText(afterLocus(s.locus));
    case TextKey::Definition: return seqcmd::upperText(afterLocus(s.definition));
    case TextKey::Accession: return seqcmd::upperText(s.accession);
    case TextKey::PidNid: return seqcmd::upperText(s.pidNid);
    case TextKey::Reference:
      return seqcmd::upperText(s.definition.compare(0, 5, "LOCUS") == 0 ? s.reference.substr(std::min<size_t>(5, s.reference.size()))
                                                                        : s.reference);
    case TextKey::Comment: return seqcmd::upperText(afterLocus(s.comment));
  }
  return {};
}

void applyOrder(docs::AlignDocument& doc, const std::vector<int>& order) {
  const int n = doc.seqCount();
  std::vector<int> newIndex(static_cast<size_t>(n));
  std::vector<std::unique_ptr<docs::seqStruct>> moved(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    // order must name each index exactly once: a repeated one would move from an emptied pointer
    // and leave a null record.
    moved[size_t(k)] = std::move(doc.seqs[size_t(order[size_t(k)])]);
    // The inverse of order: for 2 0 1 it is 1 2 0, so a mask at index 2 goes to 0.
    newIndex[size_t(order[size_t(k)])] = k;
  }
  doc.seqs = std::move(moved);
  auto follow = [&](int32_t& mask) {
    if (mask >= 0 && mask < n) mask = newIndex[size_t(mask)];
  };
  follow(doc.seqMaskIndex);
  follow(doc.numberingMaskIndex);
  doc.rebuildGroupMembers();
}

void sortByText(docs::AlignDocument& doc, TextKey key) {
  const int n = doc.seqCount();
  std::vector<std::string> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[size_t(i)] = textKey(doc[i], key);
  // std::string compares as unsigned bytes, a prefix first.
  const auto order = orderAroundFixedRows(doc, [&](int v, int before) { return keys[size_t(before)] > keys[size_t(v)]; });
  applyOrder(doc, order);
  doc.modified = true;
}

ColumnCheck selectedColumns(const docs::AlignDocument& doc, int& first, int& last) {
  bool found = false;
  for (const auto& s : doc.seqs) {
    if (!s->data.hasSelection) continue;
    if (!found) {
      // On NonSymmetric these keep the first selection's columns; with no selection they are not
      // touched.
      first = s->data.selStart;
      last = s->data.selEnd;
      found = true;
    } else if (s->data.selStart != first || s->data.selEnd != last) {
      return ColumnCheck::NonSymmetric;
    }
  }
  return found ? ColumnCheck::Ok : ColumnCheck::NoColumns;
}

void sortByFrequency(docs::AlignDocument& doc, int first, int last, const std::string& nucleotideChars,
                     const std::string& aminoChars) {
  const int n = doc.seqCount();
  first = std::max(first, 1);
  const int width = std::max(last - first + 1, 0);
  std::array<bool, 256> nuc{}, amino{};
  for (char c : nucleotideChars) nuc[static_cast<unsigned char>(c)] = true;
  for (char c : aminoChars) amino[static_cast<unsigned char>(c)] = true;
  // The character of record i at column first + k, upper-cased; 0 when the text has ended
  // or the code lies beyond the tables (such characters count for nothing).
  auto at = [&](int i, int k) -> unsigned char {
    const std::string_view t = doc[i].data.residues.view();
    const size_t c = size_t(first + k - 1);
    if (c >= t.size()) return 0;
    const auto ch = static_cast<unsigned char>(seqcmd::upperCp1252(t[c]));
    return ch < 127 ? ch : 0;
  };
  std::vector<std::array<int, 127>> counts(static_cast<size_t>(width));
  for (auto& row : counts) row.fill(0);
  for (int i = 0; i < n; ++i) {
    const int cls = doc[i].data.residueClass;
    if (cls != docs::ClassNucleotide && cls != docs::ClassProtein) continue;
    // Both classes share one count table per column but use their own list of counted characters.
    const auto& included = cls == docs::ClassNucleotide ? nuc : amino;
    for (int k = 0; k < width; ++k) {
      const unsigned char ch = at(i, k);
      if (ch && included[ch]) ++counts[size_t(k)][ch];
    }
  }
  // Scoring needs the finished counts. In a column holding A, A and G the first two records gain 2
  // and the third 1, if both letters are counted.
  std::vector<long long> score(size_t(n), 0);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < width; ++k) {
      const unsigned char ch = at(i, k);
      if (ch) score[size_t(i)] += counts[size_t(k)][ch];
    }
  auto comment = [&](int i) { return doc[i].data.residueClass == 2; };
  // A comment row does not move ahead of another row, and other rows pass comments whatever their
  // score. Equal scores do not pass, as the comparison is strict.
  const auto order = orderAroundFixedRows(doc, [&](int v, int before) {
    if (comment(v)) return false;
    return comment(before) || score[size_t(before)] < score[size_t(v)];
  });
  applyOrder(doc, order);
  doc.modified = true;
}

}  // namespace seqsort
