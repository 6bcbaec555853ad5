// Cell sizes, tick steps, shades and the threshold rules of the plotter.
#include "matrixplot/shading.h"

#include <gtest/gtest.h>

namespace {

TEST(MatrixShading, CellSizeAndTicks) {
  EXPECT_EQ(mplot::cellSize(500, 500), 1);
  EXPECT_EQ(mplot::cellSize(250, 250), 2);
  EXPECT_EQ(mplot::cellSize(100, 100), 4);
  EXPECT_EQ(mplot::cellSize(3, 100), 4);
  EXPECT_EQ(mplot::cellSize(2000, 10), 1);
  EXPECT_EQ(mplot::cellSize(100, 100, true, 7), 7);
  EXPECT_EQ(mplot::tickStep(1, 60), 5);
  EXPECT_EQ(mplot::tickStep(1, 31), 2);
  EXPECT_EQ(mplot::tickStep(1, 400), 35);
}

TEST(MatrixShading, ShadesAreClampedAndAZeroRangeDrawsOneShade) {
  EXPECT_EQ(mplot::shade(0, 10), 255);
  EXPECT_EQ(mplot::shade(10, 10), 0);
  EXPECT_EQ(mplot::shade(5, 10), 127);  // 127.5 cut toward zero
  EXPECT_EQ(mplot::shade(-3, 10), 255);
  EXPECT_EQ(mplot::shade(30, 10), 0);
  EXPECT_EQ(mplot::shade(0, 0), 255);
  EXPECT_EQ(mplot::shade(-1, 0), 255);
  EXPECT_EQ(mplot::cellPixel(255, false), 0xFFFFFFFFu);
  EXPECT_EQ(mplot::cellPixel(255, true), 0xFFFFFF00u);  // value 0 is yellow
  EXPECT_EQ(mplot::cellPixel(128, true), 0xFF80807Fu);
  EXPECT_EQ(mplot::cellPixel(100, true), 0xFF646464u);  // below half stays grey
}

TEST(MatrixShading, ThresholdRules) {
  const uint32_t light = mplot::cellPixel(250, false), dark = mplot::cellPixel(10, false), shown = 0xFF123456;
  // Bars at their ends change nothing.
  EXPECT_EQ(mplot::lowThresholdPixel(light, shown, 0, 256, false), light);
  EXPECT_EQ(mplot::highThresholdPixel(dark, shown, 0, 256), dark);
  // The low bar hides light cells: white in grey mode, yellow in colour mode.
  EXPECT_EQ(mplot::lowThresholdPixel(light, shown, 10, 256, false), mplot::kWhite);
  EXPECT_EQ(mplot::lowThresholdPixel(light, shown, 10, 256, true), mplot::kYellow);
  // The high bar marks dark cells cyan.
  EXPECT_EQ(mplot::highThresholdPixel(dark, shown, 0, 200), mplot::kCyan);
  EXPECT_EQ(mplot::highThresholdPixel(light, shown, 0, 200), light);
  EXPECT_DOUBLE_EQ(mplot::thresholdValue(255, 3.0), 3.0);
}

}  // namespace
