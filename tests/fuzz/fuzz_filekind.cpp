// Recognising a file by its content: every test on the header and on the whole text.
#include "documents/filekind.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)docs::detectFileKind(fuzzing::bytes(data, size));
  return 0;
}
