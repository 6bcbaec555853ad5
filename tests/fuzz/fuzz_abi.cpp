// ABI chromatograms, as opening a trace file reads them.
#include "fuzz_common.h"
#include "traces/abireader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)traces::readAbi(data, size);
  return 0;
}
