// The formatted plain-text page layout of an alignment (written only).
#include "documents/formatcommon.h"
#include "documents/textformats.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace docs {

namespace {

// Text editing with 1-based positions, forgiving at the edges like the run time's
// Insert and Delete: the numbers line depends on exactly these rules.
void insertAt(std::string& s, std::string_view what, long pos) {
  if (pos < 1) pos = 1;
  if (pos > long(s.size()) + 1) pos = long(s.size()) + 1;
  s.insert(size_t(pos - 1), what);
}

void deleteAt(std::string& s, long pos, long count) {
  if (pos < 1 || pos > long(s.size()) || count <= 0) return;
  s.erase(size_t(pos - 1), size_t(count));
}

// Column numbers ending in 5 under their marks, for a block starting at column `first`.
std::string numbersText(long first, long k) {
  std::string text(size_t(6 * (k / 5)), ' ');
  long p = 1;
  for (long m = first; m < first + k; ++m) {
    if (m % 5 == 0 && m % 10 != 0) {
      const std::string d = std::to_string(m);
      const long w = long(d.size());
      insertAt(text, d, p);
      deleteAt(text, p + w + 1, w);
      if (m >= 100) deleteAt(text, p - 2, 1);
      if (m >= 10000) deleteAt(text, p - 2, 1);
    }
    if ((m - 1) % 10 == 0 && p != 1) {
      insertAt(text, "  ", p + 3);
      ++p;
    }
    ++p;
  }
  return text;
}

// One space after every tenth character of a row: [from, from + k) of r, filled with '.'
// past its end. Ten characters a copy.
char* putRow(char* q, std::string_view r, size_t from, size_t k) {
  for (size_t j = 0; j < k;) {
    const size_t g = std::min<size_t>(10, k - j);
    const size_t at = from + j;
    const size_t have = at < r.size() ? std::min(g, r.size() - at) : 0;
    if (have) std::memcpy(q, r.data() + at, have);
    std::memset(q + have, '.', g - have);
    q += g;
    j += g;
    if (j % 10 == 0) *q++ = ' ';
  }
  return q;
}

}  // namespace

bool writeFormattedText(const AlignDocument& doc, const std::string& path, int residuesPerRow, int titleChars) {
  const long R = residuesPerRow > 0 ? residuesPerRow : 60;
  const size_t T = size_t(std::max(titleChars, 0));
  const long L = std::max<long>(doc.alignLength, 0);

  fmt::FileOut out(path);
  out.put("\n\n     Alignment: ");
  out.put(path);
  out.put("\n\n\n");
  const std::string indent(T + 3, ' ');
  // The title columns once; the rows are streamed a block at a time.
  std::vector<std::string> names;
  names.reserve(doc.seqs.size());
  for (const auto& s : doc.seqs) {
    std::string name = s->title.substr(0, T);
    name.resize(T + 3, ' ');
    names.push_back(std::move(name));
  }
  long column = 1;
  for (long b = 0; b <= L / R; ++b) {
    const long k = std::min(L - b * R, R);
    if (!doc.seqs.empty()) {
      out.put(indent);
      for (long j = 1; j <= k; ++j) {
        out.put(j % 5 == 0 ? '|' : '.');
        if (j % 10 == 0) out.put(' ');
      }
      out.put('\n');
      out.put(indent);
      out.put(numbersText(column, k));
      out.put('\n');
      column += k;
    }
    for (size_t i = 0; i < doc.seqs.size(); ++i) {
      out.put(names[i]);
      char* p = out.room(size_t(k) + size_t(k) / 10 + 2);
      char* q = putRow(p, doc.seqs[i]->data.residues.view(), size_t(b * R), size_t(k));
      *q++ = '\n';
      out.advance(size_t(q - p));
    }
    out.put('\n');
  }
  return out.finish();
}

}  // namespace docs
