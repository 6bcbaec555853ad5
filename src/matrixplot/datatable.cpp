#include "matrixplot/datatable.h"

#include "platform/cores.h"
#include "platform/largepages.h"
#include "platform/parallel.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace mplot {

namespace {


// Texts from this size up are read on several threads.
constexpr size_t kPartsFrom = size_t(1) << 20;
constexpr size_t kLeastPart = size_t(128) << 10;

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

// The first line start at or after `at` (> 0), or the text's size. The line ends are
// looked for a stretch at a time, so a text with one kind of them is not searched to its
// end for the other.
size_t nextLineStart(std::string_view t, size_t at) {
  constexpr size_t kStretch = size_t(64) << 10;
  if (at >= t.size() || isLineEnd(t[at - 1])) return at;
  for (size_t from = at; from < t.size(); from += kStretch) {
    const std::string_view s = t.substr(0, std::min(t.size(), from + kStretch));
    const size_t eol = std::min(findFrom(s, '\n', from), findFrom(s, '\r', from));
    if (eol < s.size()) return eol + 1;
  }
  return t.size();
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
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool fastDecimal(const char* b, const char* e, double& out) {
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

// A stretch of the row-label pass, from a line start.
struct LabelPart {
  size_t from = 0, to = 0;
  std::vector<int32_t> labels;
  std::vector<TableLayout::RowStart> starts;  // rows counted from the part's first
  bool bad = false;     // a label that is no whole number, the last in `labels` being the one before
  bool runsOn = false;  // ends inside a label, which the next line continues
};

// A label is counted when a separator follows it; characters before a line end without one
// run on into the next line's label.
void readLabels(std::string_view t, char dec, size_t hintSpacing, LabelPart& p) {
  std::string label;
  bool atLineStart = true;
  size_t nextLf = 0, nextCr = 0;
  const std::string_view mine = t.substr(0, p.to);
  size_t lineStart = p.from, nextHint = p.from + 1;
  for (size_t k = p.from; k < p.to; ++k) {
    const char c = t[k];
    if (isLineEnd(c)) {
      atLineStart = true;
      lineStart = k + 1;
      continue;
    }
    if (!atLineStart) {
      // Past the label: only the line end matters, so skip the values in one search.
      // The next LF and CR are remembered, so each search runs over the text once.
      if (nextLf < k) nextLf = findFrom(mine, '\n', k);
      if (nextCr < k) nextCr = findFrom(mine, '\r', k);
      k = std::min(nextLf, nextCr) - 1;
      continue;
    }
    if (isSeparator(c, dec)) {
      if (label.empty()) continue;
      if (lineStart >= nextHint) {
        p.starts.push_back({lineStart, int(p.labels.size())});
        nextHint = lineStart + hintSpacing;
      }
      if (!appendInt(label, p.labels)) {
        p.bad = true;
        return;
      }
      label.clear();
      atLineStart = false;
    } else {
      label += c;
    }
  }
  p.runsOn = !label.empty();
}

// The row-label pass over everything after the header. A big text is split at line starts
// and read on several threads; should a part end inside a label, it is read again in one go.
ReadStatus labelPass(std::string_view t, char dec, TableLayout& out, size_t want) {
  const size_t from = out.dataStart, body = t.size() - from;
  const size_t hintSpacing = std::max<size_t>(1, body / 512);
  const size_t cores = std::clamp<size_t>(plat::usableCores(), 1, 8);
  if (want == 0) want = cores > 1 && body >= kPartsFrom ? cores * 4 : 1;
  const size_t threads = std::min(cores, want);
  std::vector<LabelPart> parts(1);
  parts[0].from = from;
  if (want > 1) {
    for (size_t k = 1; k < want; ++k) {
      // The first line start at or after an even share of the text.
      const size_t at = nextLineStart(t, std::max(parts.back().from + 1, from + body / want * k));
      if (at >= t.size()) break;
      parts.emplace_back().from = at;
    }
  }
  for (size_t k = 0; k < parts.size(); ++k) parts[k].to = k + 1 < parts.size() ? parts[k + 1].from : t.size();

  if (parts.size() > 1) {
    for (const std::exception_ptr& f :
         plat::runParts(parts.size(), [&](size_t k) { readLabels(t, dec, hintSpacing, parts[k]); }, threads))
      if (f) std::rethrow_exception(f);
    // A label running on past a part's end would join the next part's first: in one go then.
    bool joined = true;
    for (size_t k = 0; k + 1 < parts.size() && !parts[k].bad; ++k) joined = joined && !parts[k].runsOn;
    if (!joined) {
      parts.resize(1);
      parts[0] = LabelPart{from, t.size()};
    }
  }
  if (parts.size() == 1) readLabels(t, dec, hintSpacing, parts[0]);

  for (const LabelPart& p : parts) {
    for (const TableLayout::RowStart& s : p.starts)
      out.rowStarts.push_back({s.at, s.row + int(out.rowLabels.size())});
    out.rowLabels.insert(out.rowLabels.end(), p.labels.begin(), p.labels.end());
    if (p.bad) return ReadStatus::BadNumber;
  }
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus scanLayout(std::string_view t, char dec, TableLayout& out, size_t parts) {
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

  return labelPass(t, dec, out, parts);
}

std::string valueStatusMessage(ReadStatus status) {
  switch (status) {
    case ReadStatus::NotATable:
    case ReadStatus::BadNumber: return "This is not a data table";
    case ReadStatus::TooLarge:
      return "The chosen rows and columns hold more than " + std::to_string(kMaxCells) +
             " cells, too many to plot.\nPlease plot a smaller range.";
    case ReadStatus::NoMemory: return "There is not enough memory to hold the values of the chosen rows and columns.";
    case ReadStatus::Ok:
    case ReadStatus::Stopped: break;
  }
  return {};
}

bool plotPictureFits(int cellSize, int columns, int rows, int& width, int& height) {
  const int64_t w = int64_t(cellSize) * columns + 80, h = int64_t(cellSize) * rows + 80;
  if (w <= 0 || h <= 0 || w > kMaxPlotPixels / h) return false;
  width = int(w);
  height = int(h);
  return true;
}

std::string plotTooLargeMessage(int cellSize, int columns, int rows) {
  const int64_t w = int64_t(cellSize) * columns + 80, h = int64_t(cellSize) * rows + 80;
  return "A plot of " + std::to_string(w) + " x " + std::to_string(h) +
         " pixels is too large to draw.\nPlease choose a smaller point size or a smaller range.";
}

bool rangeValid(const PlotRange& r, int rowCount, int columnCount) {
  return r.firstRow >= 1 && r.firstRow <= r.lastRow && r.lastRow <= rowCount && r.firstColumn >= 1 &&
         r.firstColumn <= r.lastColumn && r.lastColumn <= columnCount;
}

namespace {

// The progress calls: one each time the rows read pass another hundredth of the last row.
struct Ticker {
  const std::function<bool(int)>& progress;
  int step, threshold, updates = 0;
  int answered = 0;  // calls made by an earlier try at the same pass, not made again

  Ticker(const std::function<bool(int)>& p, int lastRow)
      : progress(p), step(std::max(1, lastRow / 100)), threshold(step) {}
  // The calls due once `rows` rows are read; false when asked to stop.
  bool reach(int rows) {
    while (rows > threshold) {
      threshold += step;
      const int k = updates++;
      if (k >= answered && progress && !progress(k)) return false;
    }
    return true;
  }
  void restart() {
    answered = std::max(answered, updates);
    updates = 0;
    threshold = step;
  }
};

// A stretch of the text from a line start, where all the pass knows is the row and column
// count. Its storage rows [rowFrom, rowTo) are zeroed and written by this part alone.
struct Part {
  size_t from = 0, to = 0;
  int startRow = 0;  // the row count at `from`, a guess but for the first part; column 0
  size_t rowFrom = 0, rowTo = 0;
  int endRow = 0, endColumn = 0;  // where the part left off
  double maxValue = 0;
  bool bad = false;      // a value that is no number
  bool strayed = false;  // a value for a row outside its own: the guess was wrong
  bool stopped = false;  // progress asked to stop
};

class ValuePass {
 public:
  ValuePass(std::string_view t, const TableLayout& layout, const PlotRange& range, char dec, double* values,
            size_t stride)
      : t_(t),
        dec_(dec),
        values_(values),
        stride_(stride),
        columnCount_(int(layout.columnNumbers.size())),
        R0_(range.firstRow - 1),
        R1_(range.lastRow - 1),
        C0_(range.firstColumn - 1),
        C1_(range.lastColumn - 1) {
    for (int c = 0; c < 256; ++c) kind_[c] = isLineEnd(char(c)) ? 2 : isSeparator(char(c), dec) ? 1 : 0;
  }

  int lastRow() const { return R1_; }
  // The storage row of row count r, clamped to the rows after the top margin.
  size_t storageRow(int r, size_t rows) const {
    return size_t(std::clamp<long long>((long long)r - R0_ + 1, 1, (long long)rows - 1));
  }

  // Zeroes the part's rows.
  void clear(const Part& p) const;
  // Reads the part; progress calls only with a ticker.
  void read(Part& p, Ticker* tick) const;

 private:
  // A value that is no plain decimal, read as fastDecimal, from_chars or parseDouble would.
  bool slowValue(size_t from, size_t to, double& v) const;

  std::string_view t_;
  char dec_;
  double* values_;
  size_t stride_;
  int columnCount_, R0_, R1_, C0_, C1_;
  // What each character is: 1 a separator, 2 a line end.
  uint8_t kind_[256] = {};
};

void ValuePass::clear(const Part& p) const {
  double* const mine = values_ + p.rowFrom * stride_;
  const size_t bytes = (p.rowTo - p.rowFrom) * stride_ * sizeof(double);
  plat::commitFresh(mine, bytes);
  if (bytes) std::memset(mine, 0, bytes);
}

bool ValuePass::slowValue(size_t from, size_t to, double& v) const {
  const char* b = t_.data() + from;
  const char* e = t_.data() + to;
  if (dec_ == '.' && fastDecimal(b, e, v)) return true;
  if (const auto r = std::from_chars(b, e, v); dec_ == '.' && r.ec == std::errc() && r.ptr == e) return true;
  const auto slow = plat::parseDouble(t_.substr(from, to - from), dec_);
  if (slow) v = *slow;
  return bool(slow);
}

void ValuePass::read(Part& p, Ticker* tick) const {
  // Committed and zeroed here, so a big table's fresh pages are cleared on all threads at once.
  clear(p);

  const std::string_view t = t_;
  const bool point = dec_ == '.';
  const int R0 = R0_, R1 = R1_, C0 = C0_, C1 = C1_;
  int R = p.startRow, C = 0;
  bool atLabel = true, followed = false;
  // The value under way is a run of the text: [from, to).
  size_t from = 0, to = 0;
  int threshold = tick ? tick->threshold : std::numeric_limits<int>::max();
  double maxValue = 0;
  // The last plain decimal read while passing over it: the text [quickFrom, quickTo).
  double quick = 0;
  size_t quickFrom = 0, quickTo = 0;
  auto storeValue = [&] {
    if (to > from && C >= C0 && C <= C1) {
      const size_t row = size_t(R - R0 + 1);
      if (row < p.rowFrom || row >= p.rowTo) return p.strayed = true, false;
      double v = quick;  // read as it was passed over
      if ((from != quickFrom || to != quickTo) && !slowValue(from, to, v)) return p.bad = true, false;
      values_[row * stride_ + size_t(C - C0 + 1)] = v;
      if (v > maxValue) maxValue = v;
    }
    return true;
  };
  auto kindOf = [this](char c) { return kind_[static_cast<unsigned char>(c)]; };
  const size_t last = t.empty() ? 0 : t.size() - 1;
  const char* const end = t.data() + t.size();
  bool failed = false;
  for (size_t i = p.from; i < p.to && R <= R1; ++i) {
    const char c = t[i];
    const uint8_t k = kindOf(c);
    if (k == 0 && !atLabel && R >= R0 && i != last) {
      // Inside a value: run to its end in one go, reading a plain decimal on the way as
      // fastDecimal would. A separator after it is taken here too, and so is the value after
      // that: the fields of a row are read in this loop. The row is stored to straight away
      // when it is this part's.
      const size_t row = size_t(R - R0 + 1);
      const bool mine = row >= p.rowFrom && row < p.rowTo;
      double* const cells = values_ + row * stride_ + 1;  // column C0 first
      for (;;) {
        const char* q = t.data() + i;
        const bool negative = *q == '-';
        q += negative;
        const char* const digits = q;
        uint64_t whole = 0;
        for (; q < end && unsigned(*q - '0') < 10; ++q) whole = whole * 10 + unsigned(*q - '0');
        const char* const dot = q;
        int places = -1;
        if (q < end && *q == '.') {
          for (++q; q < end && unsigned(*q - '0') < 10; ++q) whole = whole * 10 + unsigned(*q - '0');
          places = int(q - dot - 1);
        }
        size_t j = size_t(q - t.data());
        const uint8_t after = q < end ? kindOf(*q) : 0;
        if (after != 0) {
          if (point && q - digits <= 19 && whole < (uint64_t(1) << 53) && dot != digits &&
              (places < 0 || places > 0)) {
            double v = double(whole) / kPow10[places < 0 ? 0 : places];
            v = negative ? -v : v;
            if (after == 1 && mine && C >= C0 && C <= C1) {
              // The common case: a plain decimal and a separator.
              cells[C - C0] = v;
              if (v > maxValue) maxValue = v;
              ++C;
              from = to = j + 1;
              i = j;
              if (j + 1 >= last || kindOf(t[j + 1]) != 0) break;
              ++i;
              continue;
            }
            quick = v;
            quickFrom = i;
            quickTo = j;
          }
        } else {
          j = std::clamp(j, i + 1, last);
          while (j < last && kindOf(t[j]) == 0) ++j;
        }
        to = j;
        if (after != 1) {
          i = j - 1;  // the line end, or what follows an odd value, is taken below
          break;
        }
        // The separator.
        if (!storeValue()) {
          failed = true;
          break;
        }
        ++C;
        from = to = j + 1;
        i = j;
        if (j + 1 >= last || kindOf(t[j + 1]) != 0) break;
        ++i;
      }
      if (failed) break;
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
      } else if (C >= columnCount_) {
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
      if (!tick->reach(R)) {
        p.stopped = true;
        break;
      }
      threshold = tick->threshold;
    }
  }
  p.endRow = R;
  p.endColumn = C;
  p.maxValue = maxValue;
}

// Splits the text at the layout's row starts into about `want` parts.
std::vector<Part> splitParts(std::string_view t, const TableLayout& l, const ValuePass& pass, size_t want,
                             size_t storedRows) {
  std::vector<Part> parts(1);
  parts[0].from = l.dataStart;
  if (want > 1) {
    const size_t each = std::max<size_t>(1, (t.size() - l.dataStart) / want);
    for (const TableLayout::RowStart& h : l.rowStarts) {
      const Part& before = parts.back();
      // Only line starts will do: there the pass's state is the row count alone.
      if (h.at <= before.from || h.at >= t.size() || !isLineEnd(t[h.at - 1]) || h.row <= before.startRow ||
          h.at - before.from < each)
        continue;
      Part p;
      p.from = h.at;
      p.startRow = h.row;
      parts.push_back(p);
    }
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    const bool final = k + 1 == parts.size();
    parts[k].to = final ? t.size() : parts[k + 1].from;
    parts[k].rowFrom = k == 0 ? 0 : pass.storageRow(parts[k].startRow, storedRows);
  }
  for (size_t k = 0; k < parts.size(); ++k)
    parts[k].rowTo = k + 1 == parts.size() ? storedRows : parts[k + 1].rowFrom;
  return parts;
}

enum class Outcome { Ok, Bad, Stopped, Guessed };

// Reads the parts on `threads` threads, this one among them, and follows the finished parts
// in order here: each must start where the one before left off, which makes the values,
// the first faulty value and the progress calls those of one reading from the start.
// Guessed when a start was wrong.
Outcome readInParts(const ValuePass& pass, std::vector<Part>& parts, size_t threads, Ticker& tick,
                    double& maxValue) {
  const size_t n = parts.size();
  std::atomic<size_t> next{0};
  std::atomic<bool> quit{false};
  std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[n]());
  auto readOne = [&](size_t k) {
    try {
      pass.read(parts[k], nullptr);
    } catch (...) {
      parts[k].strayed = true;  // read again on this thread, where the failure is reported
    }
    done[k].store(true, std::memory_order_release);
  };
  auto work = [&](size_t) {
    while (!quit.load(std::memory_order_relaxed) && !plat::StepThreads::yieldSeat()) {
      const size_t k = next.fetch_add(1);
      if (k >= n) return;
      readOne(k);
    }
  };

  size_t followed = 0;
  int R = 0, C = 0;
  Outcome outcome = Outcome::Ok;
  bool over = false;
  auto follow = [&] {
    for (; !over && followed < n && done[followed].load(std::memory_order_acquire); ++followed) {
      const Part& p = parts[followed];
      if (p.startRow != R || C != 0 || p.strayed) {
        outcome = Outcome::Guessed;
        over = true;
      } else if (!tick.reach(p.endRow)) {
        outcome = Outcome::Stopped;
        over = true;
      } else {
        if (p.maxValue > maxValue) maxValue = p.maxValue;
        R = p.endRow;
        C = p.endColumn;
        if (p.bad) outcome = Outcome::Bad;
        over = p.bad || R > pass.lastRow();  // rows after the range are never read
      }
    }
    if (over) quit.store(true);
  };

  plat::StepThreads team(threads - 1);  // as many as are free: fewer threads, same parts
  team.start(work);
  for (size_t k; !quit.load(std::memory_order_relaxed) && (k = next.fetch_add(1)) < n;) {
    readOne(k);
    follow();
  }
  team.join();
  follow();
  // The parts after the one that passed the range's last row: never read, or read from a
  // guessed start that nothing checked. Their rows, the margin among them, are zeros as a
  // reading from the start leaves them.
  if (outcome == Outcome::Ok)
    for (size_t k = followed; k < n; ++k) pass.clear(parts[k]);
  return outcome;
}

}  // namespace

ReadStatus readValues(std::string_view t, const TableLayout& layout, const PlotRange& range, char dec,
                      analysis::MatrixTable& out, const std::function<bool(int)>& progress, size_t parts) {
  const int columnCount = int(layout.columnNumbers.size());
  const int rowCount = int(layout.rowLabels.size());
  out = analysis::MatrixTable{};
  if (!rangeValid(range, rowCount, columnCount)) return ReadStatus::TooLarge;
  const size_t rows = size_t(range.lastRow - range.firstRow + 3), cols = size_t(range.lastColumn - range.firstColumn + 3);
  if (rows * cols > kMaxCells) return ReadStatus::TooLarge;
  try {
    out.values.reserve(rows * cols);  // 32 MB for 2000 x 2000
  } catch (const std::bad_alloc&) {
    return ReadStatus::NoMemory;
  }
  // No large-page advice: the parts commit their own rows on several threads, and fresh large
  // pages cost this reader more (up to several times, in a process just started) than small
  // ones committed side by side.
  out.values.resize(rows * cols);  // left unset: each part zeroes its own rows
  out.columnCount = columnCount;
  out.rowCount = rowCount;
  out.firstColumn = range.firstColumn;
  out.lastColumn = range.lastColumn;
  out.firstRow = range.firstRow;
  out.lastRow = range.lastRow;
  out.columnLabels.assign(layout.columnNumbers.begin(), layout.columnNumbers.begin() + range.lastColumn);
  out.rowLabels.assign(layout.rowLabels.begin(), layout.rowLabels.begin() + range.lastRow);

  const ValuePass pass(t, layout, range, dec, out.values.data(), cols);
  const size_t cores = std::clamp<size_t>(plat::usableCores(), 1, 8);
  const size_t body = t.size() - std::min(layout.dataStart, t.size());
  size_t want = parts;
  if (want == 0) want = cores > 1 && body >= kPartsFrom ? std::min(cores * 8, body / kLeastPart) : 1;

  Ticker tick(progress, range.lastRow);
  double maxValue = 0;
  Outcome outcome = Outcome::Guessed;
  if (want > 1) {
    std::vector<Part> split = splitParts(t, layout, pass, want, rows);
    if (split.size() > 1) outcome = readInParts(pass, split, std::min(cores, split.size()), tick, maxValue);
  }
  if (outcome == Outcome::Guessed) {
    // In one go from the start: a small text, or a part did not start where guessed. The
    // progress calls already made are not made again.
    tick.restart();
    Part whole;
    whole.from = layout.dataStart;
    whole.to = t.size();
    whole.rowTo = rows;
    pass.read(whole, &tick);
    maxValue = whole.maxValue;
    outcome = whole.stopped ? Outcome::Stopped : whole.bad ? Outcome::Bad : Outcome::Ok;
  }
  if (outcome != Outcome::Ok) {
    out = analysis::MatrixTable{};
    return outcome == Outcome::Stopped ? ReadStatus::Stopped : ReadStatus::BadNumber;
  }
  out.maxValue = maxValue;
  return ReadStatus::Ok;
}

}  // namespace mplot
