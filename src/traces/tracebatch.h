#pragma once
// Many trace files converted or exported in one run, without a window: every ABI file to an
// SCF 3.00 file, or every ABI or SCF file to its tab-delimited values, each beside a log.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace traces {

enum class BatchJob { AbiToScf, ExportValues };

inline constexpr const char* kAbiToScfLogName = "ABItoSCF.log";
inline constexpr const char* kTraceDataLogName = "TraceData.log";

inline constexpr const char* kAbiToScfNotice =
    "A log file called \"ABItoSCF.log\" will be saved with the converted files\n"
    "Files will be renamed to the original file name with a .scf extension";
inline constexpr const char* kTraceDataNotice =
    "A log file called \"TraceData.log\" will be saved with the exported files\n"
    "Files will be named according to the original file name with a .txt extension";

// The characters after the last '/' up to the last '.' after it; the whole name when no '.'
// follows the last '/'.
std::string batchBaseName(std::string_view path);

struct BatchResult {
  std::vector<std::string> lines;  // the log, one line per input file in list order
  std::string logPath;
  bool logWritten = false;
  int written = 0;  // outputs written
};

struct BatchOptions {
  std::string versionText;  // the program's version text, stored in outputs
  std::string dateText;     // the SCF comment's date
  // Called before file i of count is read (from 0), for a progress display.
  std::function<void(int i, int count)> progress;
};

// Runs the job over files in order, writing each output into folder (an existing folder) and
// the log beside them. A file that cannot be opened, has the wrong kind, cannot be read or
// cannot be written costs one "Error:" line and the run goes on. A base name already used in
// this run gets "_2", "_3", ... so no output replaces another one of the same run.
BatchResult runTraceBatch(BatchJob job, const std::vector<std::string>& files, const std::string& folder,
                          const BatchOptions& options);

}  // namespace traces
