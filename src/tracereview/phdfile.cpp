/*
 * Reads base calls from phd text: a letter, a quality and a peak position per call, taken from the
 * BEGIN_DNA block. readPhdFile loads the whole file and hands it to parsePhd, which stops at the
 * first bad number and keeps that token and its line. phdNumberMessage builds the user's error
 * text from those two.
 */
#include "tracereview/phdfile.h"
#include "tracereview/readpaths.h"

#include "traces/tracerecord.h"

#include <charconv>
#include <cstdio>

namespace tracereview {

namespace {

bool isBreak(char c) { return c == '\r' || c == '\n' || c == ' '; }

// Line number (from 1) of byte i: CR LF, LF and CR each end one line.
int lineOf(std::string_view d, size_t i) {
  int line = 1;
  for (size_t k = 0; k < i && k < d.size(); ++k) {
    // A CR directly before an LF is left for the LF to count, so the pair adds one line.
    if (d[k] == '\n') ++line;
    else if (d[k] == '\r' && (k + 1 >= d.size() || d[k + 1] != '\n')) ++line;
  }
  return line;
}

bool toInt(std::string_view tok, int64_t& v) {
  if (tok.empty()) return false;
  const char* b = tok.data();
  const char* e = b + tok.size();
  // from_chars accepts a minus sign but rejects a leading plus, so the plus is stepped over first.
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && v >= INT32_MIN && v <= INT32_MAX;
}

}  // namespace

PhdParse parsePhd(std::string_view d, bool complemented) {
  PhdParse out;
  if (d.size() < 3 || d.substr(0, 3) != "BEG") {
    out.status = PhdParse::NotPhd;
    return out;
  }
  const size_t start = d.find("BEGIN_DNA");
  if (start == std::string_view::npos) return out;  // no block: no bases
  size_t i = start + 9;
  const size_t n = d.size();
  auto skipBreaks = [&] {
    while (i < n && isBreak(d[i])) ++i;
  };
  auto skipSpaces = [&] {
    while (i < n && d[i] == ' ') ++i;
  };
  PhdCalls c;
  int64_t maxQ = -1;
  skipBreaks();
  while (i < n && d.substr(i, 3) != "END") {
    char base = d[i];
    if (base >= 'a' && base <= 'z') base = char(base - 'a' + 'A');
    ++i;
    skipSpaces();
    size_t t = i;
    while (i < n && d[i] != ' ') ++i;  // the quality runs to the next space, as phred's own readers take it
    std::string_view qTok = d.substr(t, i - t);
    skipSpaces();
    const size_t pStart = i;
    while (i < n && !isBreak(d[i])) ++i;
    std::string_view pTok = d.substr(pStart, i - pStart);
    int64_t q = 0, p = 0;
    const bool qOk = toInt(qTok, q);
    // A record cut off after its quality leaves an empty peak token, which toInt refuses, so it is
    // reported as a bad number too.
    if (!qOk || !toInt(pTok, p)) {
      out.status = PhdParse::BadNumber;
      out.token = std::string(qOk ? pTok : qTok);
      out.line = lineOf(d, qOk ? pStart : t);
      return out;
    }
    c.bases.push_back(base);
    // Only the low byte is stored, while maxQ takes the full value: 300 is kept as 44 but raises
    // the maximum to 300.
    c.qualities.push_back(uint8_t(q & 0xFF));
    c.peaks.push_back(int32_t(p));
    if (q > maxQ) maxQ = q;
    skipBreaks();
  }
  c.maxQuality = int32_t(maxQ);
  if (complemented) c.bases = traces::ReverseComplementText(c.bases);
  out.calls = std::move(c);
  return out;
}

// False means only that the file could not be opened; after a bad number the result is still true,
// and out.status tells the difference.
bool readPhdFile(const std::string& path, bool complemented, PhdParse& out) {
  std::FILE* f = std::fopen(lookUpNoCase(path).c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  out = parsePhd(bytes, complemented);
  return true;
}

std::string phdNumberMessage(std::string_view path, const PhdParse& p) {
  return "Error reading " + std::string(path) + ", line " + std::to_string(p.line) + ":\n'" + p.token +
         "' is not a valid integer value";
}

}  // namespace tracereview
