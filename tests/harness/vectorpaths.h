#pragma once
// Code that picks a vector path by the processor runs on each path in the tests, whatever
// the machine: a fault in the plain path would otherwise show only on processors without
// SSSE3, where no test runs.
#include "platform/cores.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// Runs body on the processor's path, then again on the plain path when that was another.
inline void onEachVectorPath(const std::function<void()>& body) {
  if (!plat::byteShuffle()) {
    SCOPED_TRACE("on the plain path (the processor has no SSSE3)");
    body();
    return;
  }
  {
    SCOPED_TRACE("on the byte-shuffle path");
    body();
  }
  const plat::PlainVectorPath plain;
  SCOPED_TRACE("on the plain path");
  body();
}

}  // namespace testing_support
