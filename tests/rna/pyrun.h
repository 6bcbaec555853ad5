#pragma once
// Runs a reference script of these tests and captures its output.
#include <cstdio>
#include <string>

namespace rnatest {

// The command's standard output; empty when it fails.
inline std::string runCapture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

inline bool haveNumpy() { return runCapture("/usr/bin/python3 -c 'import numpy; print(1)' 2>/dev/null") == "1\n"; }

}  // namespace rnatest
