/*
 * Looks for a literal text in titles and residue texts without changing the document. Title
 * searches read their rows through two callbacks, so the document version only supplies titles and
 * selection flags to the general one. Residue searches go through findText, whose 0 means no hit,
 * and findInSelected carries it from one selected record to the next.
 */
#include "aligneditor/model/find.h"

#include "documents/aligndocument.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace textsearch {

namespace {

inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? (unsigned char)(c - 32) : c; }

// The caller must make sure that what fits into text at this place, because the loop that ignores
// case reads text[at + j] unchecked.
bool equalAt(std::string_view text, size_t at, std::string_view what, bool matchCase) {
  if (matchCase) return text.compare(at, what.size(), what) == 0;
  for (size_t j = 0; j < what.size(); ++j)
    if (upper((unsigned char)text[at + j]) != upper((unsigned char)what[j])) return false;
  return true;
}

}  // namespace

bool titleMatches(std::string_view title, std::string_view what, bool wholeWord, bool matchCase) {
  if (what.empty() || what.size() > title.size()) return false;
  for (size_t i = 0; i + what.size() <= title.size(); ++i) {
    if (!equalAt(title, i, what, matchCase)) continue;
    if (!wholeWord) return true;
    const size_t end = i + what.size();
    // A hit inside a longer word does not end the search: for cat in "concat cat" the hit at index
    // 3 fails here and the one at 7 succeeds.
    if ((i == 0 || title[i - 1] == ' ') && (end == title.size() || title[end] == ' ')) return true;
  }
  return false;
}

std::vector<int> findTitles(int n, const std::function<std::string_view(int)>& title,
                            const std::function<bool(int)>& selected, const TitleQuery& q) {
  std::vector<int> hits;
  if (q.what.empty() || n == 0) return hits;
  const bool down = !q.nextMode || q.down;
  int start = 0;
  if (q.nextMode) {
    // The highest selected record counts in both directions. With five titles and record 2
    // selected, a search down begins at 3 and a search up at 1.
    int s = -1;
    for (int i = n - 1; i >= 0 && s < 0; --i)
      if (selected(i)) s = i;
    if (down)
      start = (s < 0 || s == n - 1) ? 0 : s + 1;
    else
      start = s > 0 ? s - 1 : n - 1;  // from the first title (or with none selected) wrap to the last
  }
  const bool stopAtFirst = q.nextMode || !down;
  for (int i = start; down ? i < n : i >= 0; i += down ? 1 : -1) {
    if (!titleMatches(title(i), q.what, q.wholeWord, q.matchCase)) continue;
    hits.push_back(i);
    if (stopAtFirst) break;
  }
  return hits;
}

std::vector<int> findTitles(const docs::AlignDocument& doc, const TitleQuery& q) {
  return findTitles(
      doc.seqCount(), [&doc](int i) { return std::string_view(doc[i].title); }, [&doc](int i) { return bool(doc[i].selected); },
      q);
}

int findText(std::string_view text, std::string_view what, int from, bool matchCase) {
  if (what.empty()) return 0;
  const size_t begin = size_t(std::max(from, 1) - 1);
  // This also keeps the unsigned subtraction for last from wrapping round.
  if (begin + what.size() > text.size()) return 0;
  if (matchCase) {
    const size_t at = text.find(what, begin);
    return at == std::string_view::npos ? 0 : int(at) + 1;
  }
  // Run to each place where the first letter, in either case, stands; compare the rest there.
  const unsigned char a = upper((unsigned char)what[0]);
  const unsigned char b = a >= 'A' && a <= 'Z' ? (unsigned char)(a + 32) : a;
  const char* base = text.data();
  // The last index where what still fits. For aca in GATTaca it is 4: the A at index 1 fails the
  // comparison, the a at 4 passes, and column 5 is returned.
  const size_t last = text.size() - what.size();
  size_t i = begin;
  while (i <= last) {
    const void* pa = std::memchr(base + i, a, last - i + 1);
    const void* pb = a == b ? nullptr : std::memchr(base + i, b, last - i + 1);
    const char* p = !pa ? static_cast<const char*>(pb)
                        : !pb ? static_cast<const char*>(pa) : std::min(static_cast<const char*>(pa), static_cast<const char*>(pb));
    if (!p) return 0;
    i = size_t(p - base);
    if (equalAt(text, i, what, false)) return int(i) + 1;
    ++i;
  }
  return 0;
}

std::optional<TextHit> findInSelected(const docs::AlignDocument& doc, std::string_view what, int seq, int pos,
                                      bool matchCase) {
  if (what.empty()) return std::nullopt;
  for (int i = std::max(seq, 0); i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    // If record seq is not selected, pos goes unused and the search begins at column 1 of the next
    // selected record.
    const int p = findText(doc[i].data.residues.view(), what, i == seq ? pos : 1, matchCase);
    if (p > 0) return TextHit{i, p, p + int(what.size()) - 1};
  }
  return std::nullopt;
}

}  // namespace textsearch
