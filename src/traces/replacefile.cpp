/*
 * Passes a finished block of bytes to the platform's atomic file write, dropping the failure
 * reason.
 */
#include "traces/replacefile.h"

#include "platform/folders.h"

namespace traces {

bool replaceFile(const std::string& path, std::string_view bytes, bool syncToDisk) {
  std::string reason;
  return plat::writeFileAtomic(path, bytes, reason, syncToDisk ? plat::Sync::ToDisk : plat::Sync::None);
}

}  // namespace traces
