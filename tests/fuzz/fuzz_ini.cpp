// Settings files: any file reads, and a value written reads back as written.
#include "fuzz_common.h"
#include "platform/inifile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::setUp();
  const std::string_view in = fuzzing::bytes(data, size);
  const std::string path = fuzzing::scratchFile(in, ".ini");
  plat::IniFile::clearCache();
  plat::IniFile ini(path);
  (void)ini.readString("General Defaults", "Recent File 0", "");
  (void)ini.readInteger("General Defaults", "count", 0);
  // The first line's text as a value, without line breaks (a value is one line).
  std::string value(in.substr(0, std::min<size_t>(in.size(), 64)));
  value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
  if (ini.writeString("Fuzz", "key", value) && ini.readString("Fuzz", "key", "?") != value) std::abort();
  return 0;
}
