// Every test program runs with an offscreen application object, so windows and
// fonts work without a display.
#include "harness/scripted.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // Line by line, so that a suite ended from outside still shows the case it was in.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Velmora multiple alignment and multiple phrap editor");
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::installStrictDoubles();
  return RUN_ALL_TESTS();
}
