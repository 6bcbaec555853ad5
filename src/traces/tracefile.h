#pragma once
// Reading a trace file from disk: the file's bytes handed to the reader of its kind.
#include "traces/tracerecord.h"

#include <string>

namespace traces {

enum class TraceKind { Abi, Scf };

// Reads path as the given kind. A file that cannot be opened gives the reason "File not found".
TraceRead readTraceFile(const std::string& path, TraceKind kind);

// The kind by the file's first bytes: "ABIF" or ".scf"; false for neither.
bool traceKindOf(const uint8_t* data, size_t size, TraceKind& kind);

// Reads an ABI or SCF file by its first bytes.
TraceRead readAnyTrace(const uint8_t* data, size_t size, std::string_view path = {});
TraceRead readAnyTraceFile(const std::string& path);

}  // namespace traces
