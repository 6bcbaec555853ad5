#include "graphicview/pageoutput.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace graphicview;

TEST(GraphicViewOutput, APrintRunDrawsItsPagesWithANewPageBetweenEachTwo) {
  struct Case {
    int first, last;
    const char* walk;
  };
  for (const Case& c : {Case{0, 0, "0"}, Case{1, 2, "1|2"}, Case{0, 3, "0|1|2|3"}}) {
    std::string walk;
    printPages(c.first, c.last, [&](int p) { walk += std::to_string(p); }, [&] { walk += "|"; });
    EXPECT_EQ(walk, c.walk);
  }
}

TEST(GraphicViewOutput, TurningThePaperShiftsBothFieldsByTwoAndAHalfInches) {
  struct Case {
    PageSizeTexts now;
    bool was, is;
    char sep;
    const char *height, *width;
  };
  const Case cases[] = {
      {{"11", "8.5"}, false, true, '.', "8.5", "11"},
      {{"8.5", "11"}, true, false, '.', "11", "8.5"},
      {{"11.7", "8.3"}, false, true, '.', "9.2", "10.8"},
      {{"11,7", "8,3"}, false, true, ',', "9,2", "10,8"},
  };
  for (const Case& c : cases) {
    const auto t = turnedPage(c.now, c.was, c.is, c.sep);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->height, c.height);
    EXPECT_EQ(t->width, c.width);
  }
  // The orientation stayed: the fields are left alone, whatever they hold.
  EXPECT_FALSE(turnedPage({"x", "8.5"}, true, true, '.'));
  EXPECT_THROW(turnedPage({"x", "8.5"}, false, true, '.'), plat::Error);
}
