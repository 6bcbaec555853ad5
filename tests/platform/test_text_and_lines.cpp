/*
 * Checks line splitting and joining, the conversion of text between bytes and QString, strict
 * integer parsing and number formatting by pictures. Small tables of input and wanted result cover
 * the edge cases, and two tests convert there and back. The formatter is also held against a plain
 * reference kept here, over a grid of pictures, separators and values that must agree byte for
 * byte. The random values come from a fixed seed, so a failure repeats on the next run.
 */
#include "platform/stringlist.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(Lines, SplitAtEveryLineEnd) {
  struct Case {
    std::string in;
    plat::StringList want;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"x\ny\r\nz\rw", {"x", "y", "z", "w"}},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::splitLines(c.in), c.want) << testing::PrintToString(c.in);
}

TEST(Lines, JoinEndsEveryLineWithLf) {
  EXPECT_EQ(plat::joinLines({"a", "", "b"}), "a\n\nb\n");
  EXPECT_EQ(plat::joinLines({}), "");
}

TEST(Text, Cp1252RoundTripsEveryByte) {
  std::string all;
  // Starts at 1, so byte 0 is no part of the round trip, while bytes the code page leaves
  // unassigned, such as 0x81, are.
  for (int i = 1; i < 256; ++i) all.push_back(char(i));
  EXPECT_EQ(plat::toCp1252(plat::fromCp1252(all)), all);
  EXPECT_EQ(plat::fromCp1252("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(plat::toCp1252(QString::fromUtf8("\xE2\x80\x94")), "\x97");  // em dash
  EXPECT_EQ(plat::toCp1252(QString::fromUtf8("\xE4\xB8\xAD")), "?");
}

// Shown document texts: UTF-8 when the bytes are valid UTF-8, else code page 1252.
TEST(Text, DocumentTextsReadAsUtf8WhenValidElseCp1252) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"UTF-8 accent and Greek", "s\xC3\xA9quence_\xCE\xB1", QString::fromUtf8("s\u00E9quence_\u03B1")},
      {"cp1252 accent", "s\xE9quence", QString::fromUtf8("s\u00E9quence")},
      {"cp1252 quotes and euro", "\x93q\x94 \x80", QString::fromUtf8("\u201Cq\u201D \u20AC")},
      {"broken UTF-8 falls back", "caf\xC3", QString::fromUtf8("caf\u00C3")},
      {"overlong form is not UTF-8", "\xC0\xAF", QString::fromUtf8("\u00C0\u00AF")},
      {"ASCII", "Turkey    ", QStringLiteral("Turkey    ")},
      {"four-byte UTF-8", "\xF0\x9F\xA7\xAC", QString::fromUtf8("\U0001F9EC")},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::fromDocText(c.bytes), c.shown) << c.name;
}

// A typed text comes back as bytes that show as the same text.
TEST(Text, TypedTextsReadBackUnchanged) {
  for (const char* typed : {"plain", "caf\u00E9", "s\u00E9quence_\u03B1", "\u00C3\u00A9", "\u201Cq\u201D", "\U0001F9EC"}) {
    const QString t = QString::fromUtf8(typed);
    EXPECT_EQ(plat::fromDocText(plat::toDocText(t)), t) << typed;
  }
  EXPECT_EQ(plat::toDocText(QStringLiteral("abc")), "abc");
  EXPECT_EQ(plat::toDocText(QString::fromUtf8("caf\u00E9")), "caf\xC3\xA9");
  // The question mark is in the sample because it is also what toCp1252 puts for a character it
  // cannot write; a real one still fits.
  EXPECT_TRUE(plat::fitsCp1252(QString::fromUtf8("caf\u00E9 \u20AC ?")));
  EXPECT_FALSE(plat::fitsCp1252(QString::fromUtf8("\u03B1")));
}

TEST(Text, IntegerParsingIsStrict) {
  // The range is that of a 32-bit int: 2147483647 passes and one more gives no value. The smallest
  // int is written as a subtraction because 2147483648 is no int literal.
  struct Case {
    const char* in;
    std::optional<int> want;
  } cases[] = {{"0", 0},          {"-12", -12},        {"+7", 7},         {"$FF", 255},      {"0x10", 16},
               {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1.5", std::nullopt},
               {"abc", std::nullopt}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
               {"-2147483648", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(plat::parseInt(c.in), c.want) << c.in;
}

TEST(Text, FormatPictures) {
  EXPECT_EQ(plat::formatFloat("#,###' KB'", 16384000), "16,384,000 KB");
  EXPECT_EQ(plat::formatFloat("#,###' KB'", 512), "512 KB");
  EXPECT_EQ(plat::formatFloat("0.0000", 3.14159), "3.1416");
  EXPECT_EQ(plat::formatFloat("0.0000", 2.5, ','), "2,5000");
  EXPECT_EQ(plat::formatFloat("0.##", 2.5), "2.5");
  EXPECT_EQ(plat::formatFloat("0", -3.6), "-4");
}

// The picture formatter as first written (picture parsed on every call): the faster one must
// give the same bytes.
std::string formatFloatAsFirstWritten(std::string_view picture, double value, char decimalSeparator,
                                      char thousandSeparator) {
  // Literal text before the first numeric sign goes to prefix, later text to suffix. The picture
  // #,###' KB' gives the numeric part #,### and the suffix " KB".
  std::string prefix, suffix, numeric;
  bool inQuote = false;
  char quote = 0;
  bool seenNumeric = false;
  for (char c : picture) {
    // Inside quotes even 0, # and the like are plain text, and only the same kind of quote ends
    // them.
    if (inQuote) {
      if (c == quote) inQuote = false;
      else (seenNumeric ? suffix : prefix).push_back(c);
      continue;
    }
    if (c == '\'' || c == '"') { inQuote = true; quote = c; continue; }
    if (c == '0' || c == '#' || c == ',' || c == '.') { numeric.push_back(c); seenNumeric = true; continue; }
    (seenNumeric ? suffix : prefix).push_back(c);
  }
  size_t dot = numeric.find('.');
  std::string intPic = numeric.substr(0, dot);
  std::string fracPic = dot == std::string::npos ? "" : numeric.substr(dot + 1);
  bool group = intPic.find(',') != std::string::npos;
  int minInt = 0;
  for (char c : intPic) if (c == '0') ++minInt;
  int minFrac = 0, maxFrac = 0;
  for (char c : fracPic) {
    // A 0 makes every place up to it compulsory. For .#0# the places count 1, 2, 3 and minFrac
    // becomes 2, so two to three decimals are shown.
    if (c == '0') { ++maxFrac; minFrac = maxFrac; }
    else if (c == '#') ++maxFrac;
  }
  bool neg = value < 0;
  double a = std::fabs(value);
  double scale = std::pow(10.0, maxFrac);
  // Halves round away from zero, as the sign is already off. 3.14159 with four places becomes
  // 31415.9, then 31416, which splits into whole 3 and frac 1416. The 0.5 added to frac keeps the
  // cast from cutting a slightly low difference down by one.
  double rounded = std::floor(a * scale + 0.5);
  auto whole = static_cast<unsigned long long>(std::floor(rounded / scale));
  auto frac = static_cast<unsigned long long>(rounded - double(whole) * scale + 0.5);
  // Without a 0 before the point a zero whole part leaves no digit, so # shows 0 as empty text.
  std::string ws = whole == 0 && minInt == 0 ? "" : std::to_string(whole);
  while (int(ws.size()) < minInt) ws.insert(ws.begin(), '0');
  if (group && ws.size() > 3) {
    std::string g;
    int n = 0;
    for (auto it = ws.rbegin(); it != ws.rend(); ++it) {
      // The digits are walked from the right, and the test on n keeps a separator from coming
      // before the first one. 16384000 is built as 000,483,61 and then turned round.
      if (n && n % 3 == 0) g.push_back(thousandSeparator);
      g.push_back(*it);
      ++n;
    }
    ws.assign(g.rbegin(), g.rend());
  }
  std::string fs;
  if (maxFrac > 0) {
    // Zeros are first put in front, as 0.005 with four places has frac 50 and must read 0050. Then
    // zeros at the end go, down to minFrac: 2.5 with 0.## turns 50 into 5.
    fs = std::to_string(frac);
    while (int(fs.size()) < maxFrac) fs.insert(fs.begin(), '0');
    while (int(fs.size()) > minFrac && fs.back() == '0') fs.pop_back();
  }
  std::string out = prefix;
  // The sign depends on the rounded value, so -1e-9 with 0.00 gives 0.00 and no minus.
  if (neg && (whole || frac)) out.push_back('-');
  out += ws;
  if (!fs.empty()) { out.push_back(decimalSeparator); out += fs; }
  out += suffix;
  return out;
}

TEST(Text, FormatPicturesSameAsFirstWritten) {
  const char* pictures[] = {"0.00",     "0.0000",     "0.##",        "0",          "#,###' KB'", "#,##0.00",
                            "0.0%",     "'<'0.0#'>'", "000.000",     "#",          "#.#",        "0,000.0",
                            "#,###",    "\"v=\"0.00000", "0.#0#",       "00000000.##", "x0.0y",      "#.########",
                            "0.00000000", "",         "'only text'", ".00",        "#,##0.###"};
  std::vector<double> values = {0,     -0.0,  0.5,    -0.5,    0.005,  0.015,   0.125,   1.005,   2.675,
                                9.995, 99.995, 999.5, 1000,    -1000,  1234.5,  12345.678, 999999.9995,
                                0.0001, 0.00005, 1e-9, -1e-9,  123456789.987654, -0.994, 0.045, 5.5e-5};
  std::mt19937_64 rng(49);
  for (int i = 0; i < 4000; ++i) {
    // The remainder is unsigned, so it becomes a double before 5 is taken off; otherwise small
    // ones would wrap round.
    const double mag = std::pow(10.0, double(rng() % 14) - 5);  // 1e-5 .. 1e8
    const double v = double(rng() % 1000000) / 1000000.0 * mag;
    values.push_back(rng() % 4 == 0 ? -v : v);
    values.push_back(double(rng() % 100000) / 8.0);                     // exact halves and eighths
    values.push_back(std::round(v * 100) / 100 + (rng() % 2 ? 0.005 : -0.005));  // ties at two places
  }
  const std::pair<char, char> separators[] = {{'.', ','}, {',', '.'}, {'.', ' '}};
  for (const char* pic : pictures)
    for (auto [dec, thou] : separators)
      for (double v : values)
        ASSERT_EQ(plat::formatFloat(pic, v, dec, thou), formatFloatAsFirstWritten(pic, v, dec, thou))
            << "picture " << pic << " value " << v;
  // Pictures changing from call to call still give each its own format.
  for (double v : values) {
    ASSERT_EQ(plat::formatFloat("0.00", v), formatFloatAsFirstWritten("0.00", v, '.', ','));
    ASSERT_EQ(plat::formatFloat("#,##0.0", v), formatFloatAsFirstWritten("#,##0.0", v, '.', ','));
  }
}

}  // namespace
