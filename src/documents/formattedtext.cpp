// The formatted plain-text page layout of an alignment (written only).
#include "documents/formatcommon.h"
#include "documents/textformats.h"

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

// One space after every tenth character of a row.
void appendGrouped(std::string& out, std::string_view chars) {
  for (size_t j = 1; j <= chars.size(); ++j) {
    out += chars[j - 1];
    if (j % 10 == 0) out += ' ';
  }
}

}  // namespace

bool writeFormattedText(const AlignDocument& doc, const std::string& path, int residuesPerRow, int titleChars) {
  const long R = residuesPerRow > 0 ? residuesPerRow : 60;
  const size_t T = size_t(std::max(titleChars, 0));
  const long L = std::max<long>(doc.alignLength, 0);

  std::string out = "\r\n\r\n     Alignment: " + path + "\r\n\r\n\r\n";
  const std::string indent(T + 3, ' ');
  long column = 1;
  for (long b = 0; b <= L / R; ++b) {
    const long k = std::min(L - b * R, R);
    bool first = true;
    for (const auto& s : doc.seqs) {
      if (first) {
        out += indent;
        for (long j = 1; j <= k; ++j) {
          out += j % 5 == 0 ? '|' : '.';
          if (j % 10 == 0) out += ' ';
        }
        out += "\r\n";
        out += indent;
        out += numbersText(column, k);
        out += "\r\n";
        column += k;
        first = false;
      }
      std::string name = s->title.substr(0, T);
      name.resize(T + 3, ' ');
      out += name;
      // The row as written: filled with '.' to the alignment length.
      std::string chars;
      const std::string_view r = s->data.residues;
      for (long j = b * R; j < b * R + k; ++j) chars += size_t(j) < r.size() ? r[size_t(j)] : '.';
      appendGrouped(out, chars);
      out += "\r\n";
    }
    out += "\r\n";
  }
  return fmt::saveBytes(path, out);
}

}  // namespace docs
