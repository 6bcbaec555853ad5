#pragma once
// Export through readseq, shared by the alignment and contig windows: the window writes
// its rows to a temporary file in a format it knows, readseq converts that under the
// target's own name in a folder of the temporary folder, and only a good result replaces
// the target. Failures are reported; the current folder is never changed.
#include "platform/dialogs.h"

#include <cstdint>
#include <functional>
#include <optional>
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

// The name to write and its file type (1..10), from the name typed and the type chosen, as
// Save As takes them: a name without extension, or one the chosen type takes, stays as
// typed; an extension another type takes chooses that type; an extension of a format none
// of the types writes (".aln", ".gb", ...) becomes the chosen type's first once the user
// agrees (`otherFormat` then names that format, `otherExtension` the typed extension); any
// other extension stays as typed.
struct Target {
  std::string name;
  int filterIndex = 0;
  std::string otherFormat, otherExtension;
};
Target resolveTarget(const std::string& typed, int filterIndex);

// The export dialog, started in `initialDir`, until it is cancelled or gives a name to
// write: a name for another format is asked about first, naming the format written and the
// file, and so is a name changed onto a file that exists; No opens the dialog again.
std::optional<plat::FileAnswer> askTarget(const std::string& title, const std::string& initialDir = {});
// readseq's output format number of a file type (1..10); empty outside.
std::string formatNumber(int filterIndex);

// Writes the input through `writeInput` (false: stop quietly, it has said why) into
// "~temp.~~~" of a folder of this export's own inside `tempFolder`, then converts it to
// `target` in file type `filterIndex`. The conversion runs while the windows stay usable
// (its progress window above `window` can cancel it) and ends after this returns.
void run(const std::string& programDir, const std::string& tempFolder, const std::string& target, int filterIndex,
         const std::function<bool(const std::string& input)>& writeInput, QWidget* window = nullptr);

}  // namespace readseqexport
