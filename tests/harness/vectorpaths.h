#pragma once
// Code that picks a vector path runs on each path in the tests, whatever the machine: a fault
// in the plain path would otherwise show only on processors without the instructions, where
// no test runs.
#include "platform/cores.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// Runs body on the processor's paths, then again on the plain paths.
inline void onEachVectorPath(const std::function<void()>& body) {
  if (!plat::vectorPaths()) {
    SCOPED_TRACE("on the plain path (asked for already)");
    body();
    return;
  }
  {
    SCOPED_TRACE(plat::byteShuffle() ? "on the byte-shuffle path" : "on the processor's vector path (no SSSE3)");
    body();
  }
  const plat::PlainVectorPath plain;
  SCOPED_TRACE("on the plain path");
  body();
}

}  // namespace testing_support
