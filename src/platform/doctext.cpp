// The texts between 8-bit bytes and Qt's strings, apart from the plain text helpers, so a
// command that only parses or formats does not load Qt.
#include "platform/text.h"

namespace plat {

namespace {
// The 0x80..0x9F block of code page 1252; 0 marks the five unassigned codes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString fromCp1252(std::string_view s) {
  QString out;
  out.resize(qsizetype(s.size()));
  QChar* d = out.data();
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    char16_t u = c;
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80]) u = kHigh[c - 0x80];
    d[i] = QChar(u);
  }
  return out;
}

std::string toCp1252(const QString& s) {
  std::string out;
  out.reserve(size_t(s.size()));
  for (QChar qc : s) {
    char16_t u = qc.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(char(u));
      continue;
    }
    char b = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] && kHigh[k] == u) { b = char(0x80 + k); break; }
    // The unassigned codes round-trip as themselves.
    if (b == '?' && u >= 0x80 && u < 0xA0 && !kHigh[u - 0x80]) b = char(u);
    out.push_back(b);
  }
  return out;
}

QString fromDocText(std::string_view s) {
  if (isUtf8Text(s)) return QString::fromUtf8(s.data(), qsizetype(s.size()));
  return fromCp1252(s);
}

std::string toDocText(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return s.toStdString();
  return toCp1252(s);
}

bool fitsCp1252(const QString& s) {
  const std::string b = toCp1252(s);
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] == '?' && s[qsizetype(i)] != u'?') return false;
  return true;
}

}  // namespace plat
