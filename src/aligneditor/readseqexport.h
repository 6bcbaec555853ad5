#pragma once
// Export through readseq, shared by the alignment and contig windows: the window writes
// its rows to a temporary file in a format it knows, readseq converts that under the
// target's own name in a folder of the temporary folder, and only a good result replaces
// the target. Failures are reported; the current folder is never changed.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;
namespace plat {
struct ProcessResult;
}

namespace readseqexport {

// Whether a readseq run converted into `output`: it started, ended with 0 and left at least
// `least` bytes there. When not, `reason` is what failed as readseq said it (empty when it
// ended well but wrote too little). The export and the import by content both judge so: a
// failed run may leave half a file behind.
struct Conversion {
  bool converted = false;
  std::string reason;
};
Conversion judge(const plat::ProcessResult& result, const std::string& output, std::uintmax_t least);

// The export dialog's ten file types.
std::string filter();
// readseq's output format number of a file type (1..10); empty outside.
std::string formatNumber(int filterIndex);

// Writes the input through `writeInput` (false: stop quietly, it has said why) into
// "~temp.~~~" of a folder of this export's own inside `tempFolder`, then converts it to
// `target` in file type `filterIndex`. The conversion runs while the windows stay usable
// (its progress window above `window` can cancel it) and ends after this returns.
void run(const std::string& programDir, const std::string& tempFolder, const std::string& target, int filterIndex,
         const std::function<bool(const std::string& input)>& writeInput, QWidget* window = nullptr);

}  // namespace readseqexport
