// The test programs of the plain C++ models: no application object.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  // Line by line, so that a suite ended from outside still shows the case it was in.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
