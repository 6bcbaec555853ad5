#include "matrixplot/datatable.h"

#include "platform/largepages.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mplot {

namespace {


bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A header digit starts a number only when none of the next eight characters is a
// letter, a character from ':' up, or punctuation from '!' to '/' other than the comma.
// Past the end of the text there is nothing to refuse.
bool lookAheadAcceptable(std::string_view t, size_t i) {
  const size_t end = std::min(t.size(), i + 9);
  for (size_t k = i + 1; k < end; ++k) {
    const auto c = static_cast<unsigned char>(t[k]);
    if (c >= ':' && c <= 127) return false;
    if (c >= '!' && c <= '/' && c != ',') return false;
  }
  return true;
}

// The position of c at or after `from`, or the text's size.
size_t findFrom(std::string_view t, char c, size_t from) {
  const void* p = std::memchr(t.data() + from, c, t.size() - from);
  return p ? size_t(static_cast<const char*>(p) - t.data()) : t.size();
}

bool appendInt(std::string_view s, std::vector<int32_t>& list) {
  const auto v = plat::parseInt(s);
  if (!v) return false;
  list.push_back(*v);
  return true;
}

// A plain decimal, -?digits[.digits], with at most 19 digits in all: the digits as one
// whole number over a power of ten. Both are exact doubles when the number is below 2^53
// and the power at most 10^22, so the one division rounds as from_chars does. Anything
// else is left to from_chars.
bool fastDecimal(const char* b, const char* e, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = b < e && *b == '-';
  if (negative) ++b;
  if (b == e || e - b > 19) return false;
  uint64_t whole = 0;
  const char* p = b;
  for (; p < e && unsigned(*p - '0') < 10; ++p) whole = whole * 10 + unsigned(*p - '0');
  int places = 0;
  if (p < e && *p == '.') {
    const char* f = ++p;
    for (; p < e && unsigned(*p - '0') < 10; ++p) whole = whole * 10 + unsigned(*p - '0');
    places = int(p - f);
    if (places == 0 || f == b + 1) return false;  // "1." and ".5": from_chars decides
  }
  if (p != e || p == b || whole >= (uint64_t(1) << 53)) return false;
  const double v = double(whole) / kPow10[places];
  out = negative ? -v : v;
  return true;
}

}  // namespace

ReadStatus scanLayout(std::string_view t, char dec, TableLayout& out) {
  out = TableLayout{};
  if (t.size() >= 18 && plat::upper(t.substr(0, 18)) == "MUTUAL INFORMATION") {
    out.mutualInformation = true;
    size_t i = t.find_first_of("\r\n");
    if (i != std::string_view::npos) {
      ++i;
      if (i < t.size() && isLineEnd(t[i])) ++i;
      const size_t e = std::min(t.find_first_of("\r\n", i), t.size());
      out.secondLine = std::string(t.substr(i, e - i));
    }
  }

  // Header pass.
  bool clean = true, underway = false, found = false;
  std::string number;
  size_t i = 0;
  auto store = [&] {
    underway = false;
    return appendInt(number, out.columnNumbers);
  };
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (isLineEnd(c)) {
      clean = true;
      if (found) {
        if (underway && !store()) return ReadStatus::BadNumber;
        ++i;
        break;
      }
    } else if (isSeparator(c, dec)) {
      if (clean && underway && !store()) return ReadStatus::BadNumber;
    } else if (isDigit(c)) {
      if (!clean) continue;
      if (underway) {
        number += c;
      } else if (lookAheadAcceptable(t, i)) {
        number.assign(1, c);
        underway = found = true;
      }
    } else {
      clean = false;
      underway = false;
    }
  }
  if (i >= t.size() && underway && !store()) return ReadStatus::BadNumber;
  out.dataStart = std::min(i, t.size());
  if (out.columnNumbers.size() < 2) return ReadStatus::NotATable;

  // Row-label pass: a label is counted when a separator follows it; characters before a
  // line end without one run on into the next line's label.
  std::string label;
  bool atLineStart = true;
  size_t nextLf = 0, nextCr = 0;
  for (size_t k = out.dataStart; k < t.size(); ++k) {
    const char c = t[k];
    if (isLineEnd(c)) {
      atLineStart = true;
      continue;
    }
    if (!atLineStart) {
      // Past the label: only the line end matters, so skip the values in one search.
      // The next LF and CR are remembered, so each search runs over the text once.
      if (nextLf < k) nextLf = findFrom(t, '\n', k);
      if (nextCr < k) nextCr = findFrom(t, '\r', k);
      k = std::min(nextLf, nextCr) - 1;
      continue;
    }
    if (isSeparator(c, dec)) {
      if (label.empty()) continue;
      if (!appendInt(label, out.rowLabels)) return ReadStatus::BadNumber;
      label.clear();
      atLineStart = false;
    } else {
      label += c;
    }
  }
  return ReadStatus::Ok;
}

bool rangeValid(const PlotRange& r, int rowCount, int columnCount) {
  return r.firstRow >= 1 && r.firstRow <= r.lastRow && r.lastRow <= rowCount && r.firstColumn >= 1 &&
         r.firstColumn <= r.lastColumn && r.lastColumn <= columnCount;
}

ReadStatus readValues(std::string_view t, const TableLayout& layout, const PlotRange& range, char dec,
                      analysis::MatrixTable& out, const std::function<bool(int)>& progress) {
  const int columnCount = int(layout.columnNumbers.size());
  const int rowCount = int(layout.rowLabels.size());
  out = analysis::MatrixTable{};
  if (!rangeValid(range, rowCount, columnCount)) return ReadStatus::TooLarge;
  const size_t rows = size_t(range.lastRow - range.firstRow + 3), cols = size_t(range.lastColumn - range.firstColumn + 3);
  if (rows * cols > kMaxCells) return ReadStatus::TooLarge;
  try {
    out.values.reserve(rows * cols);  // 32 MB for 2000 x 2000
    plat::adviseLargePages(out.values.data(), out.values.capacity() * sizeof(double));
    plat::commitFresh(out.values.data(), out.values.capacity() * sizeof(double));
    out.values.assign(rows * cols, 0.0);
  } catch (const std::bad_alloc&) {
    return ReadStatus::TooLarge;
  }
  out.columnCount = columnCount;
  out.rowCount = rowCount;
  out.firstColumn = range.firstColumn;
  out.lastColumn = range.lastColumn;
  out.firstRow = range.firstRow;
  out.lastRow = range.lastRow;
  out.columnLabels.assign(layout.columnNumbers.begin(), layout.columnNumbers.begin() + range.lastColumn);
  out.rowLabels.assign(layout.rowLabels.begin(), layout.rowLabels.begin() + range.lastRow);

  const int R0 = range.firstRow - 1, R1 = range.lastRow - 1;
  const int C0 = range.firstColumn - 1, C1 = range.lastColumn - 1;
  const size_t stride = cols;
  int R = 0, C = 0;
  bool atLabel = true, followed = false;
  // The value under way is a run of the text: [from, to).
  size_t from = 0, to = 0;
  const int step = std::max(1, range.lastRow / 100);
  int threshold = step, updates = 0;
  double maxValue = 0;
  bool bad = false;
  auto storeValue = [&] {
    if (to > from && C >= C0 && C <= C1) {
      double v = 0;
      const char* b = t.data() + from;
      const char* e = t.data() + to;
      if (dec == '.' && fastDecimal(b, e, v)) {
        // the common case, done
      } else if (const auto r = std::from_chars(b, e, v); dec != '.' || r.ec != std::errc() || r.ptr != e) {
        const auto slow = plat::parseDouble(t.substr(from, to - from), dec);
        if (!slow) return bad = true, false;
        v = *slow;
      }
      out.values[size_t(R - R0 + 1) * stride + size_t(C - C0 + 1)] = v;
      if (v > maxValue) maxValue = v;
    }
    return true;
  };
  // What each character is, looked up: 1 a separator, 2 a line end.
  uint8_t kind[256] = {};
  for (int c = 0; c < 256; ++c)
    kind[c] = isLineEnd(char(c)) ? 2 : isSeparator(char(c), dec) ? 1 : 0;
  auto kindOf = [&kind](char c) { return kind[static_cast<unsigned char>(c)]; };
  const size_t last = t.empty() ? 0 : t.size() - 1;
  for (size_t i = layout.dataStart; i < t.size() && R <= R1; ++i) {
    const char c = t[i];
    const uint8_t k = kindOf(c);
    if (k == 0 && !atLabel && R >= R0 && i != last) {
      // Inside a value: run to its end in one go.
      size_t j = i + 1;
      while (j < last && kindOf(t[j]) == 0) ++j;
      to = j;
      i = j - 1;
      continue;
    }
    const bool eol = k == 2, sep = k == 1;
    if (atLabel) {
      if (sep) atLabel = false, followed = false, from = to = i + 1;
    } else if (R < R0) {
      if (eol) {
        if (followed) ++R, C = 0;
        atLabel = true;
      } else {
        followed = true;
      }
    } else if (eol) {
      if (to > from) {
        if (!storeValue()) break;
        ++R, C = 0;
      } else if (C >= columnCount) {
        ++R, C = 0;
      }
      atLabel = true;
    } else if (sep || i == last) {
      if (!sep) to = i + 1;
      if (!storeValue()) break;
      ++C;
      from = to = i + 1;
    } else {
      to = i + 1;
    }
    if (R > threshold) {
      threshold += step;
      if (progress && !progress(updates++)) return ReadStatus::Stopped;
    }
  }
  if (bad) {
    out = analysis::MatrixTable{};
    return ReadStatus::BadNumber;
  }
  out.maxValue = maxValue;
  return ReadStatus::Ok;
}

}  // namespace mplot
