#pragma once
// Searching titles and residue texts for a literal text. Plain functions on the document;
// the window turns their answers into selections and scrolling.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace docs {
class AlignDocument;
}

namespace textsearch {

// Whether what occurs in title: with wholeWord it must begin the title or follow a blank
// and end the title or be followed by a blank. Without matchCase letters compare upper-cased.
bool titleMatches(std::string_view title, std::string_view what, bool wholeWord, bool matchCase);

struct TitleQuery {
  std::string_view what;
  bool wholeWord = false;
  bool matchCase = false;
  bool nextMode = false;  // "Find in Next Title": one hit, after (or before) the selection
  bool down = true;       // read only in next mode
};
// The records whose titles are found, in the order visited. Outside next mode that is
// every matching title; in next mode the first one after the highest selected record
// (before it when searching up), wrapping round at the end.
std::vector<int> findTitles(const docs::AlignDocument& doc, const TitleQuery& q);
// The same over any n titles (the contig window's rows).
std::vector<int> findTitles(int n, const std::function<std::string_view(int)>& title,
                            const std::function<bool(int)>& selected, const TitleQuery& q);

// The first occurrence of what in text at column from or later (1-based), or 0. Gaps are
// compared as they stand.
int findText(std::string_view text, std::string_view what, int from, bool matchCase);

// The next occurrence in the selected records, from record seq at column pos, then from
// column 1 in later records.
struct TextHit {
  int seq = 0;
  int first = 0;  // columns, 1-based
  int last = 0;
  bool operator==(const TextHit&) const = default;
};
std::optional<TextHit> findInSelected(const docs::AlignDocument& doc, std::string_view what, int seq, int pos,
                                      bool matchCase);

}  // namespace textsearch
