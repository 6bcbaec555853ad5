/*
 * Forms the paths and script texts of a run and checks its fields; a check returns an empty string
 * when the field is acceptable. The first script turns traces into a fasta and a quality file, the
 * second assembles them with phrap. Both build their names from fastaPath, which is how the second
 * finds what the first wrote.
 */
#include "phredphrap/phredbatch.h"

#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"


namespace phredphrap {

using plat::shellQuote;

std::vector<std::string> programNames(bool screen) {
  if (screen) return {"phred", "phd2fasta", "cross_match", "phrap"};
  return {"phred", "phd2fasta", "phrap"};
}

std::string outputFolderProblem(const std::string& outputDir) {
  if (outputDir.empty()) return "Please give an output directory";
  if (outputDir[0] != '/') return "The output directory must be a full path (beginning with /): " + outputDir;
  return {};
}

std::string sampleNameProblem(const std::string& sampleName) {
  // The name becomes part of file names, so a '/' would move them to another folder. An empty name
  // passes.
  if (sampleName.find('/') != std::string::npos || sampleName.find("..") != std::string::npos)
    return "The base sample name may not hold '/' or \"..\": " + sampleName;
  return {};
}

// Trailing slashes are dropped: "/data/run//" and "traces" give "/data/run/traces", while "/"
// gives "/traces".
std::string outputPath(const RunSettings& s, const std::string& name) {
  std::string dir = s.outputDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir == "/" ? dir + name : dir + "/" + name;
}

std::string firstBatchPath(const RunSettings& s) { return outputPath(s, "auto" + s.sampleName + "1.bat"); }
std::string secondBatchPath(const RunSettings& s) { return outputPath(s, "auto" + s.sampleName + "2.bat"); }
std::string fastaPath(const RunSettings& s) { return outputPath(s, s.sampleName + ".fasta"); }

namespace {

// Stops at the first failing line, so the run's exit status tells.
const char* const kScriptHead = "#!/bin/sh\nset -e\n";

}  // namespace

std::string firstBatchText(const RunSettings& s, const Programs& p) {
  const std::string traces = shellQuote(outputPath(s, "traces"));
  const std::string phd = shellQuote(outputPath(s, "phd_dir"));
  const std::string fasta = fastaPath(s);
  std::string t = kScriptHead;
  // After "--" cp takes a name starting with '-' as a file, not an option.
  for (const std::string& f : s.traces) t += "cp -- " + shellQuote(f) + " " + traces + "\n";
  t += shellQuote(p.phred) + " -id " + traces + " -pd " + phd + "\n";
  t += shellQuote(p.phd2fasta) + " -id " + phd + " -os " + shellQuote(fasta) + " -oq " + shellQuote(fasta + ".qual") +
       "\n";
  if (s.screen)
    t += shellQuote(p.crossMatch) + " " + shellQuote(fasta) + " " + shellQuote(s.vectorFile) +
         " -screen -minscore 20 -minmatch 12 >" + shellQuote(outputPath(s, "screen.txt")) + "\n";
  return t;
}

std::string secondBatchText(const RunSettings& s, const Programs& p) {
  const std::string fasta = fastaPath(s);
  std::string t = kScriptHead;
  if (s.screen) {
    // phrap looks for qualities in its input's name plus ".qual", so the screened file needs a
    // copy under its own name.
    t += "cp -- " + shellQuote(fasta + ".qual") + " " + shellQuote(fasta + ".screen.qual") + "\n";
    t += shellQuote(p.phrap) + " " + shellQuote(fasta + ".screen") + " -ace -default_qual 2 >" +
         shellQuote(outputPath(s, s.sampleName + ".log.txt")) + "\n";
  } else {
    t += shellQuote(p.phrap) + " " + shellQuote(fasta) + " -ace -default_qual 5\n";
  }
  return t;
}

bool appendScaffolds(const std::string& path, const std::string& scaffolds) {
  std::string content;
  if (!plat::loadFile(path, content)) return false;
  // The added line end makes the first scaffold header start a line even if the file lacked a
  // final one.
  return plat::writeFileAtomic(path, content + "\n" + scaffolds);
}

}  // namespace phredphrap
