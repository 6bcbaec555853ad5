#include "platform/stringlist.h"
#include "platform/text.h"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(plat::fitsCp1252(QString::fromUtf8("caf\u00E9 \u20AC ?")));
  EXPECT_FALSE(plat::fitsCp1252(QString::fromUtf8("\u03B1")));
}

TEST(Text, IntegerParsingIsStrict) {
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

}  // namespace
