#include "platform/plaintext.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plat {

bool isUtf8Text(std::string_view b) {
  bool wide = false;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  const size_t n = b.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    wide = true;
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;       // no overlong forms
      else if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      else if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else
      return false;
    if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return wide;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return r;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::optional<int> parseInt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') { neg = s[i] == '-'; ++i; }
  int base = 10;
  if (i < s.size() && s[i] == '$') { base = 16; ++i; }
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
  if (i >= s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * base + d;
    if (v > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (base == 16) {
    // Hex texts name a 32-bit pattern.
    // The sign negates the pattern with wrap-around: "-$80000000" is INT_MIN.
    const auto u = static_cast<uint32_t>(v);
    return static_cast<int>(neg ? 0u - u : u);
  }
  if (neg) v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

int strToIntDef(std::string_view s, int def) {
  auto v = parseInt(s);
  return v ? *v : def;
}

std::optional<double> parseDouble(std::string_view s, char decimalSeparator) {
  std::string t = trim(s);
  if (t.empty()) return std::nullopt;
  for (char& c : t) {
    if (c == decimalSeparator) c = '.';
    else if (c == '.' && decimalSeparator != '.') return std::nullopt;
  }
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || errno == ERANGE) return std::nullopt;
  return v;
}

std::string toString(long long v) { return std::to_string(v); }

namespace {

struct FloatPicture {
  std::string prefix, suffix;  // quoted and other literals around the digits
  bool group = false;
  int minInt = 0, minFrac = 0, maxFrac = 0;
  double scale = 1;            // 10^maxFrac
};

FloatPicture parseFloatPicture(std::string_view picture) {
  // Split the picture into the numeric part and quoted literals before and after it.
  FloatPicture p;
  std::string numeric;
  bool inQuote = false;
  char quote = 0;
  bool seenNumeric = false;
  for (char c : picture) {
    if (inQuote) {
      if (c == quote) inQuote = false;
      else (seenNumeric ? p.suffix : p.prefix).push_back(c);
      continue;
    }
    if (c == '\'' || c == '"') { inQuote = true; quote = c; continue; }
    if (c == '0' || c == '#' || c == ',' || c == '.') { numeric.push_back(c); seenNumeric = true; continue; }
    (seenNumeric ? p.suffix : p.prefix).push_back(c);
  }
  const size_t dot = numeric.find('.');
  const std::string_view intPic = std::string_view(numeric).substr(0, dot);
  const std::string_view fracPic = dot == std::string::npos ? std::string_view() : std::string_view(numeric).substr(dot + 1);
  p.group = intPic.find(',') != std::string_view::npos;
  for (char c : intPic) if (c == '0') ++p.minInt;
  for (char c : fracPic) {
    if (c == '0') { ++p.maxFrac; p.minFrac = p.maxFrac; }
    else if (c == '#') ++p.maxFrac;
  }
  // Powers up to 10^22 are exact doubles; pow gives the same there.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  p.scale = p.maxFrac <= 22 ? kPow10[p.maxFrac] : std::pow(10.0, p.maxFrac);
  return p;
}

// Report writers call this hundreds of thousands of times with the same few pictures.
const FloatPicture& cachedFloatPicture(std::string_view picture) {
  thread_local std::string lastText;
  thread_local FloatPicture last = parseFloatPicture("");
  if (picture != lastText) {
    last = parseFloatPicture(picture);
    lastText.assign(picture);
  }
  return last;
}

// The decimal digits of v right-aligned before end; returns the first digit.
char* putDigits(char* end, unsigned long long v) {
  do {
    *--end = char('0' + v % 10);
    v /= 10;
  } while (v);
  return end;
}

}  // namespace

std::string formatFloat(std::string_view picture, double value, char decimalSeparator, char thousandSeparator) {
  const FloatPicture& p = cachedFloatPicture(picture);
  const bool neg = value < 0;
  const double a = std::fabs(value);
  const double scale = p.scale;
  const double shifted = a * scale + 0.5;
  unsigned long long whole, frac;
  if (shifted < 4503599627370496.0 && p.maxFrac <= 19) {
    // Below 2^52 the floating steps are exact integer ones: truncation is the floor and the
    // quotient cannot round up to the next whole.
    const auto rounded = static_cast<unsigned long long>(shifted);
    const auto unit = static_cast<unsigned long long>(scale);
    whole = rounded / unit;
    frac = rounded - whole * unit;
  } else {
    const double rounded = std::floor(shifted);
    whole = static_cast<unsigned long long>(std::floor(rounded / scale));
    frac = static_cast<unsigned long long>(rounded - double(whole) * scale + 0.5);
  }

  // Whole part: at most 20 digits, padded with zeros to minInt.
  char wbuf[24];
  char* const wend = wbuf + sizeof wbuf;
  char* wbeg = whole == 0 && p.minInt == 0 ? wend : putDigits(wend, whole);
  const size_t wlen = size_t(wend - wbeg);
  const size_t wpad = p.minInt > int(wlen) ? size_t(p.minInt) - wlen : 0;
  const size_t wtotal = wlen + wpad;
  const bool grouped = p.group && wtotal > 3;

  // Fractional part: maxFrac digits with leading zeros, trailing zeros cut down to minFrac.
  char fbuf[24];
  char* const fend = fbuf + sizeof fbuf;
  char* fbeg = fend;
  size_t fpad = 0, flen = 0;
  if (p.maxFrac > 0) {
    fbeg = putDigits(fend, frac);
    flen = size_t(fend - fbeg);
    fpad = p.maxFrac > int(flen) ? size_t(p.maxFrac) - flen : 0;
    // Trailing zeros go first from the digits, then from the padding in front of them.
    size_t total = fpad + flen;
    while (total > size_t(p.minFrac)) {
      const char last = flen > 0 ? fbeg[flen - 1] : '0';
      if (last != '0') break;
      if (flen > 0) --flen;
      else --fpad;
      --total;
    }
  }

  std::string out;
  out.reserve(p.prefix.size() + 1 + wtotal + wtotal / 3 + 1 + fpad + flen + p.suffix.size());
  out += p.prefix;
  if (neg && (whole || frac)) out.push_back('-');
  if (!grouped) {
    out.append(wpad, '0');
    out.append(wbeg, wlen);
  } else {
    // A separator before every third digit counted from the right.
    for (size_t i = 0; i < wtotal; ++i) {
      if (i && (wtotal - i) % 3 == 0) out.push_back(thousandSeparator);
      out.push_back(i < wpad ? '0' : wbeg[i - wpad]);
    }
  }
  if (fpad + flen > 0) {
    out.push_back(decimalSeparator);
    out.append(fpad, '0');
    out.append(fbeg, flen);
  }
  out += p.suffix;
  return out;
}

}  // namespace plat
