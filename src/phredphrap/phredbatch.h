#pragma once
// The two batch files of a phred and phrap run, written as POSIX sh scripts: the first copies
// the traces, calls bases with phred, writes FASTA and qualities with phd2fasta and, when
// screening, screens vector with cross_match; the second assembles with phrap. Every path
// and value is single-quoted, each program is named by its full path. Plain C++.
#include <string>
#include <vector>

namespace phredphrap {

struct RunSettings {
  std::string outputDir;            // absolute; a trailing '/' is ignored
  std::vector<std::string> traces;  // full paths, in list order
  std::string sampleName;
  bool screen = false;
  std::string vectorFile;
};

// Full paths of the programs a run calls (crossMatch only when screening).
struct Programs {
  std::string phred, phd2fasta, crossMatch, phrap;
};

// The program names in the order a run calls them.
std::vector<std::string> programNames(bool screen);

// Empty when the folder is acceptable, else why it is refused: it must be given and absolute.
std::string outputFolderProblem(const std::string& outputDir);
// Empty when acceptable: a sample name names files inside the output folder, so it may hold
// neither '/' nor "..".
std::string sampleNameProblem(const std::string& sampleName);

// Paths of the run inside the output folder.
std::string outputPath(const RunSettings& s, const std::string& name);  // outputDir + "/" + name
std::string firstBatchPath(const RunSettings& s);                       // auto<S>1.bat
std::string secondBatchPath(const RunSettings& s);                      // auto<S>2.bat
std::string fastaPath(const RunSettings& s);                            // <S>.fasta

std::string firstBatchText(const RunSettings& s, const Programs& p);
std::string secondBatchText(const RunSettings& s, const Programs& p);

// The scaffold text is appended when it holds more than 10 characters.
inline bool scaffoldsApply(const std::string& scaffolds) { return scaffolds.size() > 10; }

// Rewrites path as its content, a line end and the scaffold text. False when the file cannot
// be read or written (it is then left as it was).
bool appendScaffolds(const std::string& path, const std::string& scaffolds);

}  // namespace phredphrap
