// Rich text as the text window reads it, then written and read again.
#include "fuzz_common.h"
#include "platform/richtext.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::setUp(true);
  QTextDocument doc;
  if (plat::readRtf(fuzzing::bytes(data, size), doc)) {
    QTextDocument again;
    (void)plat::readRtf(plat::writeRtf(doc), again);
  }
  return 0;
}
