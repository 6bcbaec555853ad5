// SCF traces, as opening a trace file reads them.
#include "fuzz_common.h"
#include "traces/scf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)traces::readScf(data, size);
  return 0;
}
