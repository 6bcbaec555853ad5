/*
 * Numbers the residues of gapped rows and writes them as a text table. The rows are the selected
 * records, but the length is that of the longest record, selected or not, so a row may end before
 * the table does.
 */
#include "annotation/truepositions.h"

#include <algorithm>
#include <charconv>

namespace annotation {

namespace {
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

void appendInt(std::string& out, int v) {
  // Sixteen characters hold a 32-bit number with its sign, so the conversion cannot run out of
  // room.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
}  // namespace

std::vector<int> columnPositions(std::string_view text, int length) {
  // Entries past the text keep the -1: "A-C" over length 5 gives 1, 2, 2, -1, -1. A negative
  // length gives an empty list.
  std::vector<int> pos(size_t(std::max(length, 0)), -1);
  const size_t n = std::min(pos.size(), text.size());
  int next = 1;
  for (size_t c = 0; c < n; ++c) {
    pos[c] = next;
    if (!isGap(text[c])) ++next;
  }
  return pos;
}

std::string truePositionsTable(const docs::AlignDocument& doc, char separator) {
  std::vector<const docs::seqStruct*> rows;
  size_t length = 0;
  for (int i = 0; i < doc.seqCount(); ++i) {
    length = std::max(length, doc[i].data.residues.size());
    if (doc[i].selected) rows.push_back(&doc[i]);
  }
  const char s = separator;
  std::string out;
  for (size_t k = 0; k < rows.size(); ++k) {
    // Each row takes two columns, so later titles need two separators to stand above their "Res".
    out += k == 0 ? std::string(1, s) : std::string(2, s);
    out += rows[k]->title.substr(0, 15);
  }
  out += '\n';
  out += "Align Pos";
  for (size_t k = 0; k < rows.size(); ++k) {
    out += s;
    out += "Res";
    out += s;
    out += "True Pos";
  }
  out += '\n';
  std::vector<std::vector<int>> pos;
  pos.reserve(rows.size());
  for (const auto* r : rows) pos.push_back(columnPositions(r->data.residues.view(), int(length)));
  out.reserve(out.size() + length * (8 + rows.size() * 10));
  for (size_t c = 0; c < length; ++c) {
    appendInt(out, int(c) + 1);
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::string_view text = rows[k]->data.residues.view();
      out += s;
      out += c < text.size() ? text[c] : ' ';
      out += s;
      appendInt(out, pos[k][c]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace annotation
