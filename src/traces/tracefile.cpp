#include "traces/tracefile.h"

#include "documents/mappedfile.h"
#include "traces/abireader.h"
#include "traces/scf.h"

#include <cstring>

namespace traces {

bool traceKindOf(const uint8_t* data, size_t size, TraceKind& kind) {
  if (size >= 4 && std::memcmp(data, "ABIF", 4) == 0) {
    kind = TraceKind::Abi;
    return true;
  }
  if (size >= 4 && std::memcmp(data, ".scf", 4) == 0) {
    kind = TraceKind::Scf;
    return true;
  }
  return false;
}

TraceRead readAnyTrace(const uint8_t* data, size_t size, std::string_view path) {
  TraceKind k;
  if (!traceKindOf(data, size, k)) {
    TraceRead r;
    r.reason = "the file is neither an ABI nor an SCF trace";
    return r;
  }
  return k == TraceKind::Abi ? readAbi(data, size, path) : readScf(data, size, path);
}

TraceRead readTraceFile(const std::string& path, TraceKind kind) {
  docs::MappedFile f(path);
  if (!f.ok()) {
    TraceRead r;
    r.reason = "File not found";
    return r;
  }
  const auto t = f.text();
  const auto* p = reinterpret_cast<const uint8_t*>(t.data());
  return kind == TraceKind::Abi ? readAbi(p, t.size(), path) : readScf(p, t.size(), path);
}

}  // namespace traces
