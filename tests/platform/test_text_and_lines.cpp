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

TEST(Lines, JoinEndsEveryLineWithCrLf) {
  EXPECT_EQ(plat::joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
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
