// The multiple-contig file: whatever rows the reader takes write again.
#include "contig/contigdocument.h"
#include "contig/contigfile.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::setUp();
  contig::ContigDocument doc;
  (void)contig::readContigFileBytes(fuzzing::bytes(data, size), doc);
  (void)contig::writeContigFileBytes(doc);
  return 0;
}
