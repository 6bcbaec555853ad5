/*
 * Turns calculated rows of mutual information into up to three text files: the matrix table and
 * the two best-score lists. MiOutputs expects a fixed order: open() creates temporary files and
 * writes their headers, the row and list calls append to them, and close() renames each finished
 * file over its target. One slot number (0 table, 1 P-best, 2 N-best) ties files_, parts_, paths_
 * and failed_ together. A failed write is only noted in failed_ until close() reports it. In
 * runToFiles the row text may be prepared on several threads, while the writing stays on the
 * calling thread in column order.
 */
#include "rna/mioutputs.h"

#include "platform/atomicfile.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rna {

namespace {

std::string withSeparator(std::string s, char sep) {
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}


// Pads on the right, so 42 becomes "42" and four blanks, as wide as a six-character cell; a number
// of more than six digits is kept whole.
std::string padded6(int v) {
  std::string s = std::to_string(v);
  if (s.size() < 6) s.append(6 - s.size(), ' ');
  return s;
}


}  // namespace

std::FILE* createBeside(const std::string& target, std::string& part) {
  std::string name;
  const int fd = plat::createTempBeside(target, name);
  if (fd < 0) return nullptr;
  // From here the stream owns the descriptor, and fclose() closes both. If fdopen() fails, the
  // descriptor is still ours, so it is closed by hand and the empty file removed.
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    std::remove(name.c_str());
    return nullptr;
  }
  // Set only on success, so a caller never finds the name of a file that is already gone.
  part = name;
  return f;
}

std::string generalText(double v, char sep) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  // The general format drops trailing zeros: 0.5 gives "0.5" and 1 gives "1". The cell writers
  // below therefore pad the text themselves.
  std::string s(buf, end);
  if (auto e = s.find('e'); e != std::string::npos) {
    // "1.5e-06" is written "1.5E-6".
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    std::string sign;
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
      if (exp[0] == '-') sign = "-";
      exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + sign + exp;
  }
  return withSeparator(s, sep);
}

namespace {

// The six characters of a cell for 0.0001 < v < 2, when the four decimals are plain
// digits of v: the same text as cutting the 15-digit general text, without making it.
// False when v needs the general text (digits near a rounding step, v >= 2).
inline bool quickCell(double v, char sep, char* out) {
  static const char* const kPairs =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (!(v < 2)) return false;
  // For v = 0.12345, q is 1234.5 and t is 1234, so the digits are 0, then 12 and 34 from the pair
  // table: "0.1234". The digits are cut, not rounded.
  const double q = v * 10000;
  const int t = int(q);
  // A value such as 0.29 may come out of the product as 2899.9999999999995, and cutting that would
  // print 0.2899; the general text gives 0.2900.
  if (q - t > 1 - 1e-7) return false;  // 15-digit rounding might carry into the digits
  const int rest = t % 10000;
  out[0] = char('0' + t / 10000);
  out[1] = sep;
  std::memcpy(out + 2, kPairs + 2 * (rest / 100), 2);
  std::memcpy(out + 4, kPairs + 2 * (rest % 100), 2);
  return true;
}

}  // namespace

namespace {

// Cell texts into out (room for 6); result: their length.
inline size_t writeM(double m, char sep, char* out) {
  // Whole numbers have no decimal point in their general text ("1" gives "1000").
  if (m > 0.0001 && m != 1 && quickCell(m, sep, out)) return 6;
  // Written as a negated comparison so that NaN lands here too, together with the tiny negative
  // values that rounding can leave in a difference of entropies.
  if (!(m > 0.0001)) return std::memcpy(out, "0.0000", 6), out[1] = sep, 6;
  const std::string t = (generalText(m, sep) + "000").substr(0, 6);
  std::memcpy(out, t.data(), t.size());
  return t.size();
}

// Differs from writeM at 1: a ratio whose text begins with 1 is written as 1.0000, also when it is
// a rounding step above 1 or so close below it that 15 digits round it up.
inline size_t writeR(double r, char sep, char* out) {
  if (r > 0.0001 && r < 1 && quickCell(r, sep, out)) return 6;
  if (!(r > 0.0001)) return std::memcpy(out, "0.0000", 6), out[1] = sep, 6;
  const std::string g = generalText(r, sep);
  const std::string t = g[0] == '1' ? std::string("1") + sep + "0000" : (g + "00000").substr(0, 6);
  std::memcpy(out, t.data(), t.size());
  return t.size();
}

}  // namespace

std::string mCell(double m, char sep) {
  char out[6];
  return std::string(out, writeM(m, sep, out));
}

std::string rCell(double r, char sep) {
  char out[6];
  return std::string(out, writeR(r, sep, out));
}

std::string sevenText(double v, char sep) {
  // Zero is kept out of this branch and becomes plain "0". 0.0000123456 is written as
  // 0.000012345600 and cut to "0.00001"; its exponent form would lose the exponent in the cut and
  // read as 1.23456.
  if (v != 0 && std::fabs(v) < 0.0001) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 12);
    return withSeparator(std::string(buf, end).substr(0, 7), sep);
  }
  return generalText(v, sep).substr(0, 7);
}

// "trna.aln.txt" with filter 1 gives "trna_mxy.txt"; a name that starts with a dot has nothing
// before it and gives "untitled". The result carries the filter really used, which may differ from
// the one passed in.
TableName defaultTableName(const std::string& docFileName, int filter, char sep) {
  TableName t;
  t.filter = filter;
  if (t.filter == 2 && sep == ',') t.filter = 1;
  std::string base = docFileName.substr(0, docFileName.find('.'));
  if (base.empty()) base = "untitled";
  t.name = base + "_mxy" + (t.filter == 1 ? ".txt" : t.filter == 2 ? ".csv" : "");
  return t;
}

// The flags and the position numbers are both indexed by alignment column, so the two lists must
// have the same length. x0_ becomes the first included column and stays -1 if there is none;
// formatRow starts its loops there and so may only be given rows of included columns.
MiOutputs::MiOutputs(const MiSettings& s, MiHeader h, std::vector<uint8_t> included, std::vector<int> positions)
    : s_(s), h_(std::move(h)), inc_(std::move(included)), pos_(std::move(positions)), eol_(s.eol()) {
  for (size_t k = 0; k < inc_.size(); ++k)
    if (inc_[k]) {
      x0_ = int(k);
      break;
    }
}

MiOutputs::~MiOutputs() {
  // Not closed: an abandoned run leaves the previous files as they were.
  for (int i = 0; i < 3; ++i)
    if (files_[i]) {
      std::fclose(files_[i]);
      std::remove(parts_[i].c_str());
    }
}

// All files are created before any header is written, so a folder that refuses the second or third
// file leaves no partial output behind.
std::string MiOutputs::open(const std::string& table, const std::string& pbest, const std::string& nbest) {
  const std::string want[3] = {table, pbest, nbest};
  for (int i = 0; i < 3; ++i) {
    if (want[i].empty()) continue;
    // Written beside the target and renamed over it at the end, so a failed run keeps
    // the file that was there.
    paths_[i] = want[i];
    files_[i] = createBeside(want[i], parts_[i]);
    if (!files_[i]) {
      // Slot i itself is null here, so only the earlier ones need closing. Setting them to null
      // keeps the destructor from closing them a second time.
      for (int j = 0; j < i; ++j)
        if (files_[j]) {
          std::fclose(files_[j]);
          files_[j] = nullptr;
          std::remove(parts_[j].c_str());
        }
      return want[i];
    }
    // The buffer has to be set before the first write to the stream, which is why the headers wait
    // until after the loop.
    std::setvbuf(files_[i], nullptr, _IOFBF, 1 << 20);
  }
  if (files_[0]) writeTableHeader();
  if (files_[1]) writeListHeader(true);
  if (files_[2]) writeListHeader(false);
  return {};
}

// The slot is found by comparing streams, so callers need not pass it. With a large buffer a full
// disk may show up only when the buffer is flushed, so close() checks again.
void MiOutputs::put(std::FILE* f, const std::string& s) {
  if (f && std::fwrite(s.data(), 1, s.size(), f) != s.size()) {
    for (int i = 0; i < 3; ++i)
      if (files_[i] == f) failed_[i] = true;
  }
}

// The text ends without a line end because formatRow puts one in front of each row. The line of
// column numbers starts with a separator, which leaves the first cell empty above the row numbers.
void MiOutputs::writeTableHeader() {
  const std::string& E = eol_;
  std::string t = "Mutual Information Analysis, " + h_.versionText + E;
  if (s_.mxy) t += "M(x,y) Analysis" + E;
  if (s_.r1) t += "R1(xy) Analysis" + E;
  if (s_.r2) t += "R2(xy) Analysis" + E;
  t += h_.dateTime + E;
  t += "Input from " + h_.fileName + E + E;
  if (s_.alignmentNumbering)
    t += "Position numbering is relative to the alignment numbering." + E;
  else
    t += "Position numbering is relative to the numbering of the numbering mask: " +
         (h_.hasNumberingMask ? h_.numberingMaskTitle : std::string("(none)")) + E;
  if (h_.hasSeqMask)
    t += "Mask Sequence: " + h_.seqMaskTitle + E;
  else
    t += "No Mask was used." + E + E;
  for (size_t k = 0; k < inc_.size(); ++k)
    if (inc_[k]) t += h_.tableSeparator + padded6(pos_[k]);
  put(files_[0], t);
}

void MiOutputs::writeListHeader(bool pbest) {
  const std::string& E = eol_;
  const bool byPos = pbest ? s_.pbestByPosition : s_.nbestByPosition;
  std::string t = "Mutual information analysis,  " + h_.versionText + E;
  t += h_.dateTime + E;
  t += "Input from " + h_.fileName + E;
  // The percentage shown as P is the share below the top: P = 10 means scores greater than 90% of
  // the best.
  if (pbest) {
    t += "P-best:  P = " + std::to_string(s_.pbestPercent()) + E + E;
    t += "Reported data are greater than " + std::to_string(100 - s_.pbestPercent()) +
         (byPos ? "% of the best score at each position." : "% of the best score for the entire alignment.");
  } else {
    t += "N-best:  N = " + std::to_string(s_.nbestCount()) + E + E;
    t += "Data are reported as the " + std::to_string(s_.nbestCount()) +
         (byPos ? " best scores for each position." : " best scores for the entire alignment.");
  }
  if (s_.alignmentNumbering)
    t += E + "Position numbering is relative to the alignment numbering." + E;
  else
    t += E + "Position numbering is relative to the numbering of the numbering mask: " +
         (h_.hasNumberingMask ? h_.numberingMaskTitle : std::string("(none)")) + E;
  if (h_.hasSeqMask)
    t += "Mask Sequence: " + h_.seqMaskTitle + "." + E;
  else
    t += "No Mask was used." + E;
  t += E + E + E;
  // The two headings differ in their blanks, two after each of the first two measures for P-best
  // and three for N-best, so they can't be merged without changing the files.
  t += pbest ? "X\tY\t\tM(xy)  \tR1(xy)  \tR2(xy)" : "X\tY\t\tM(xy)   \tR1(xy)   \tR2(xy)";
  t += E + E;
  put(files_[pbest ? 1 : 2], t);
}

// Reads only members that stay unchanged while rows are running and writes only to the caller's
// string, which is what lets several threads call it. Without a table it leaves the string empty,
// so a reused row keeps no old text.
void MiOutputs::formatRow(const MiRow& r, std::string& line) const {
  line.clear();
  if (!files_[0]) return;
  const char sep = h_.tableSeparator, dec = h_.decimalSeparator;
  const int L = int(inc_.size());
  // At most three lines of L cells of seven characters, the number and the line ends.
  line.resize(size_t(L) * 7 * 3 + 64);
  char* const begin = line.data();
  char* p = begin;
  auto text = [&](const std::string& t) { p = std::copy(t.begin(), t.end(), p); };
  text(eol_);
  // Only the first line of a row carries the position number; the R1 and R2 lines that follow
  // begin with a separator. If M is switched off, the first ratio line takes its place beside the
  // number.
  text(std::to_string(pos_[size_t(r.x)]));
  // In a half table the columns left of the diagonal get bare separators, so the M cells stay
  // under their column numbers.
  if (!s_.fullTable)
    for (int y = x0_; y < r.x; ++y)
      if (inc_[size_t(y)]) *p++ = sep;
  if (s_.mxy)
    for (int y = s_.fullTable ? x0_ : r.x; y < L; ++y)
      if (inc_[size_t(y)]) *p++ = sep, p += writeM(r.M[size_t(y)], dec, p);
  if (s_.r1) {
    if (s_.mxy) text(eol_);
    for (int y = x0_; y < L; ++y)
      if (inc_[size_t(y)]) *p++ = sep, p += writeR(r.R1[size_t(y)], dec, p);
  }
  if (s_.r2) {
    if (s_.mxy || s_.r1) text(eol_);
    for (int y = x0_; y < L; ++y)
      if (inc_[size_t(y)]) *p++ = sep, p += writeR(r.R2[size_t(y)], dec, p);
  }
  // Cells can be shorter than six characters, so the line is cut back to what was really written.
  line.resize(size_t(p - begin));
}

void MiOutputs::tableRow(const MiRow& r) {
  if (!files_[0]) return;
  // line_ is a shared buffer, so this fallback is for one thread at a time; rows prepared by the
  // workers bring their own text.
  if (r.text.empty()) formatRow(r, line_);
  const std::string& t = r.text.empty() ? line_ : r.text;
  if (std::fwrite(t.data(), 1, t.size(), files_[0]) != t.size()) failed_[0] = true;
}

void MiOutputs::rowList(bool pbest, int xPosition, const BestList& list) {
  std::FILE* f = files_[pbest ? 1 : 2];
  // A position without entries leaves no trace, not even the blank line that closes each group.
  if (!f || list.entries().empty()) return;
  const char dec = h_.decimalSeparator;
  std::string t;
  for (const BestScoreEntry& e : list.entries())
    t += std::to_string(xPosition) + "\t" + std::to_string(e.first) + "\t\t" + plat::formatFloat("0.00000", e.M, dec) +
         "\t" + plat::formatFloat("0.00000", e.R1, dec) + "\t" + plat::formatFloat("0.00000", e.R2, dec) + eol_;
  t += eol_;
  put(f, t);
}

// The pair is named by both numbers of the entry, because here there is no common x position as in
// rowList.
void MiOutputs::wholeList(bool pbest, const BestList& list) {
  std::FILE* f = files_[pbest ? 1 : 2];
  if (!f) return;
  const char dec = h_.decimalSeparator;
  std::string t;
  for (const BestScoreEntry& e : list.entries())
    t += std::to_string(e.first) + "\t" + std::to_string(e.second) + "\t\t" + sevenText(e.M, dec) + "\t" +
         sevenText(e.R1, dec) + "\t" + sevenText(e.R2, dec) + eol_;
  put(f, t);
}

// One failing file does not stop the others: each is finished on its own, and the first failing
// path is returned.
std::string MiOutputs::close() {
  std::string failedPath;
  for (int i = 0; i < 3; ++i) {
    if (!files_[i]) continue;
    // Flushing first brings out errors of data still in the buffer. The fclose() that follows is a
    // separate statement, so it runs even when an earlier step has failed.
    const bool ok = !failed_[i] && std::fflush(files_[i]) == 0 && !std::ferror(files_[i]);
    const bool closed = std::fclose(files_[i]) == 0;
    files_[i] = nullptr;
    const std::string& part = parts_[i];
    // Renaming comes last, after a successful close, so the target is replaced only by a complete
    // file. Otherwise the temporary file is removed and the old target stays.
    if (ok && closed && std::rename(part.c_str(), paths_[i].c_str()) == 0) continue;
    std::remove(part.c_str());
    if (failedPath.empty()) failedPath = paths_[i];
  }
  return failedPath;
}

bool runToFiles(const MiCalculator& calc, MiOutputs& out, MiLists& lists, const std::function<bool(int)>& poll,
                const std::function<void(int)>& progress, int threads) {
  // The last argument runs on the worker threads, each with its own row; the delivery function
  // runs on the calling thread, so MiOutputs and the lists need no locks.
  const bool cancelled = runRows(
      calc, poll, progress,
      [&](const MiRow& r) {
        out.tableRow(r);
        lists.row(r);
      },
      threads, [&out](MiRow& r) { out.formatRow(r, r.text); });
  // Reached after a cancelled loop as well, so the lists are finished from the rows delivered so
  // far; the caller decides from the result whether to close or abandon the files.
  lists.finish();
  return cancelled;
}

}  // namespace rna
