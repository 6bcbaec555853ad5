#pragma once
// ABI chromatogram reader: walks the tag directory and picks each value by tag and number.
#include "traces/tracerecord.h"

namespace traces {

// Reads an ABI file's bytes. path only names the record's file; the bytes are all it reads.
// Never reads outside [data, data + size); every refusal carries a reason.
TraceRead readAbi(const uint8_t* data, size_t size, std::string_view path = {});
// The same into `into`, whose channel buffers keep their room: a batch reading file after file
// then touches no fresh memory for each one (fresh pages cost more than the reading).
void readAbi(const uint8_t* data, size_t size, std::string_view path, TraceRead& into);

// Shown as the matrix name when a file has no MTXF entry.
inline constexpr const char* kNoMatrixText = "?? no 'MTXF' field";

}  // namespace traces
