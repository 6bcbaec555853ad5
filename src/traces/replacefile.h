#pragma once
// Replacing a file through a temporary file in its folder and a rename, so a failed write
// leaves the previous file as it was.
#include <string>
#include <string_view>

namespace traces {

// syncToDisk: the platform's write, which also flushes the data to disk before the rename
// (a Save). Without it the rename alone makes the replacement atomic; batch conversions of
// many files use that, as a flush per file costs more than the conversion itself.
bool replaceFile(const std::string& path, std::string_view bytes, bool syncToDisk);

}  // namespace traces
