#pragma once
// One fuzz target per reader of text sequence formats: the file's bytes go to the reader
// as they would from opening the file; a written copy must read again.
#include "documents/aligndocument.h"
#include "documents/textformats.h"
#include "fuzz_common.h"

#define VELMORA_TEXT_READER_TARGET(CALL)                                    \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    fuzzing::setUp();                                                       \
    const std::string_view text = fuzzing::bytes(data, size);               \
    docs::AlignDocument doc;                                                \
    try {                                                                   \
      CALL;                                                                 \
    } catch (...) {                                                         \
      /* refusals (limits, bad headers) are reported and end the read */    \
    }                                                                       \
    return 0;                                                               \
  }
