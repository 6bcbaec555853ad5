// color.tab as the painter and the table editor read it.
#include "aligneditor/TColorTable.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  colortab::Rows rows;
  colortab::Listed listed;
  std::string bad;
  (void)colortab::parse(fuzzing::bytes(data, size), rows, &bad, &listed);
  return 0;
}
