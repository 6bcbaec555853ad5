/*
 * Holds the parts of an internet BLAST search that need no window: the query text, the reserved
 * result file, the command line, the script around it and the verdict on the run. The chosen
 * sequences become FASTA text, and the dialog's options become arguments for either the old client
 * or BLAST+, which blastScriptText quotes into a shell script. reserveOutputFile and judgeResult
 * belong together: the first writes kPlaceholder into the result file, and the second takes a file
 * still holding it as no result.
 */
#include "web/blastquery.h"

#include <algorithm>

#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace web {

const char* const kTypeMismatch = "The sequences are not all of the same type";

const char* const kNoticeLines[6] = {
    "Your query is being sent",
    "The speed of the search will depend upon the NCBI server",
    "The output will be opened automatically when the search is done",
    "The search runs in the background (BLAST+ remote mode)",
    "Cancel ends it; nothing is left behind",
    "You may continue using Tervala in the meantime",
};

namespace {

// Tests ASCII ranges only, so the answer depends neither on the locale nor on the sign of char.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Gives the last count lines, ignoring line ends at the close of the text. For "a\nb\nc\n" and 2
// the trimmed text has 5 characters; the search steps back to the line ends at 3 and then 1, and
// the result starts at 2: "b\nc". A text with fewer lines comes back whole.
std::string lastLines(std::string t, int count) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  size_t pos = t.size();
  for (int i = 0; i < count; ++i) {
    size_t nl = pos == 0 ? std::string::npos : t.rfind('\n', pos - 1);
    if (nl == std::string::npos) return t;
    pos = nl;
  }
  return t.substr(pos + 1);
}

}  // namespace

// Drops gaps, digits, spaces and signs but keeps the case: "AC-g T*" becomes "ACgT".
std::string lettersOnly(std::string_view residues) {
  std::string out;
  out.reserve(residues.size());
  for (char c : residues)
    if (isLetter(c)) out.push_back(c);
  return out;
}

// Writes the entries as FASTA without a final line end: titles a and b with residues "AC-G" and
// "TT" give ">a\nACG\n>b\nTT". An empty selection gives an empty text and "blastn".
Query buildQuery(const std::vector<QueryEntry>& selected) {
  Query q;
  q.program = "blastn";
  for (size_t i = 0; i < selected.size(); ++i) {
    // Comparing neighbours is enough, since a list whose neighbours are all equal has a single
    // class. At the first difference the text is emptied, so no partial query is returned.
    if (i > 0 && selected[i].residueClass != selected[i - 1].residueClass) {
      q.sameType = false;
      q.text.clear();
      return q;
    }
    if (i > 0) q.text += '\n';
    q.text += '>';
    q.text += selected[i].title;
    q.text += '\n';
    q.text += lettersOnly(selected[i].residues);
  }
  // The classes are all equal here, so the first entry speaks for all: class 1 keeps "blastn", any
  // other takes "blastp".
  if (!selected.empty() && selected.front().residueClass != 1) q.program = "blastp";
  return q;
}

// Numbers are appended to the name already tried, so the order is ~out, ~out1, ~out12, ~out123.
// This only looks for a free name and creates nothing, so another process may take it first.
std::string nextOutputName(const std::string& folder, bool html) {
  const std::string ending = html ? ".html" : ".txt";
  std::string base = "~out";
  for (int counter = 1; plat::fileExists(plat::joinPath(folder, base + ending)); ++counter)
    base += std::to_string(counter);
  return plat::joinPath(folder, base + ending);
}

// Tries the same names as nextOutputName but creates the file in the same step, so two searches
// cannot get one name. After 63 taken names it gives up with an empty string.
std::string reserveOutputFile(const std::string& folder, bool html) {
  const std::string ending = html ? ".html" : ".txt";
  std::string base = "~out";
  for (int counter = 1; counter < 64; ++counter) {
    std::string path = plat::joinPath(folder, base + ending);
    // O_EXCL makes open() fail with EEXIST when the name is taken, even by a link.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      bool ok = ::write(fd, kPlaceholder.data(), kPlaceholder.size()) == ssize_t(kPlaceholder.size());
      ok = ::close(fd) == 0 && ok;
      return ok ? path : std::string();
    }
    // Only a taken name is worth another try; a missing folder or a denied permission would fail
    // for the next name too.
    if (errno != EEXIST) return std::string();
    base += std::to_string(counter);
  }
  return std::string();
}

// The old client's command line, with switches spelled T or F. The view number goes through
// unchanged, blunt-ended views included.
std::vector<std::string> blastArguments(const BlastOptions& o, const std::string& queryFile,
                                        const std::string& outputFile) {
  auto tf = [](bool b) { return std::string(b ? "T" : "F"); };
  return {"-i", queryFile,
          "-T", tf(o.html),
          "-p", o.program,
          "-d", o.database,
          "-o", outputFile,
          "-e", o.expect,
          "-F", tf(o.filter),
          "-g", tf(o.gapped),
          "-m", std::to_string(o.alignmentView),
          "-M", o.matrix,
          "-G", o.gapInit,
          "-E", o.gapExtend,
          "-v", o.descriptions,
          "-b", o.alignments};
}

// The same options in BLAST+'s terms, where what may be passed depends on the program. A gapped
// blastp search with BLOSUM62, for instance, gets "-seg yes" when filtered, then "-matrix BLOSUM62
// -gapopen 11 -gapextend 1".
std::vector<std::string> remoteArguments(const BlastOptions& o, const std::string& queryFile,
                                         const std::string& outputFile) {
  const bool blastn = o.program == "blastn";
  std::vector<std::string> a = {"-remote", "-db", o.database, "-query", queryFile, "-out", outputFile};
  // The classic blastn search, not BLAST+'s default megablast.
  if (blastn) a.insert(a.end(), {"-task", "blastn"});
  a.insert(a.end(), {"-evalue", o.expect});
  // The low complexity filter has its own name per program: -dust for blastn, -seg for the others.
  a.insert(a.end(), {blastn ? "-dust" : "-seg", o.filter ? "yes" : "no"});
  const bool gapped = o.gapped || o.program == "tblastx";  // tblastx is ungapped by nature
  // tblastx receives neither -ungapped nor gap costs, whatever the dialog says.
  if (!o.gapped && o.program != "tblastx") a.push_back("-ungapped");
  if (!blastn) {
    a.insert(a.end(), {"-matrix", o.matrix});
    // The gap costs follow the protein matrix; a nucleotide search keeps its own.
    if (gapped && o.program != "tblastx" && !o.gapInit.empty() && !o.gapExtend.empty())
      a.insert(a.end(), {"-gapopen", o.gapInit, "-gapextend", o.gapExtend});
  }
  // Views 0-4 are BLAST+'s own; the two blunt-ended views have no twin and take the nearest.
  const int view = o.alignmentView == 5 ? 2 : o.alignmentView == 6 ? 4 : std::clamp(o.alignmentView, 0, 4);
  // The view is within 0 to 4 here: 5 became 2, 6 became 4, and other values were clamped. The two
  // count options belong to these report views.
  a.insert(a.end(), {"-outfmt", std::to_string(view), "-num_descriptions", o.descriptions, "-num_alignments",
                     o.alignments});
  if (o.html) a.push_back("-html");
  return a;
}

// Matches the name exactly, case included. An unknown matrix gives two empty strings, which the
// dialog takes as a sign to leave its costs alone.
std::pair<std::string, std::string> gapCostsFor(std::string_view matrix) {
  static const struct {
    const char* matrix;
    const char* init;
    const char* extend;
  } kCosts[] = {{"BLOSUM62", "11", "1"}, {"BLOSUM80", "10", "1"}, {"BLOSUM45", "14", "2"},
                {"PAM30", "9", "1"},     {"PAM70", "10", "1"}};
  for (const auto& c : kCosts)
    if (matrix == c.matrix) return {c.init, c.extend};
  return {};
}

// The client's command comes last so that its exit status becomes the script's, which is the one
// judgeResult receives.
std::string blastScriptText(const std::string& program, const std::vector<std::string>& args) {
  std::string s = "#!/bin/sh\n";
  // Quoting matters even for these fixed lines: the shell would otherwise act on the parentheses
  // and the semicolon in them.
  for (const char* line : kNoticeLines) s += "echo " + plat::shellQuote(line) + "\n";
  s += "echo .\necho .\n";
  s += plat::shellQuote(program);
  // Each argument is quoted by itself, so a database such as "mouse ests" or a path with spaces
  // reaches the client as one argument.
  for (const auto& a : args) s += " " + plat::shellQuote(a);
  return s;  // the command line ends without a line end, as the batch file's did
}

// Lists the places in the order startSearch tries them, so the two have to be changed together.
std::string missingClientMessage(const std::string& programDir, const std::string& program) {
  return "Neither " + program + " of BLAST+ (Debian package ncbi-blast+) nor the blastcl3 client was found.\nLooked for " +
         plat::joinPath(programDir, "apps/" + program) + " and " + program + " on the PATH, then " +
         plat::joinPath(programDir, "apps/blastcl3.exe") + ", " + plat::joinPath(programDir, "apps/blastcl3") +
         " and blastcl3 on the PATH.";
}

// Returns an empty string for success and otherwise the text to show. Success needs a started
// client, exit status 0 and a file with something other than the placeholder; exit status 0 alone
// is not enough.
std::string judgeResult(const std::string& outputFile, bool started, int exitCode, const std::string& errorTail) {
  std::string bytes;
  const bool read = plat::loadFile(outputFile, bytes);
  const bool written = read && !bytes.empty() && bytes != kPlaceholder;
  if (started && exitCode == 0 && written) return std::string();
  std::string why;
  if (!started) why = "The BLAST client could not be started.";
  else if (exitCode != 0) why = "The BLAST client ended with exit status " + std::to_string(exitCode) + ".";
  // If the client started and ended with 0, only a missing result can lead here, so this line
  // supplies the reason and a failure never returns an empty string.
  if (!written) why += std::string(why.empty() ? "" : "\n") + "It wrote no result to " + outputFile + ".";
  // Only the last five lines of the client's error output are added, which keeps the message box
  // short.
  std::string tail = lastLines(errorTail, 5);
  if (!tail.empty()) why += "\n" + tail;
  return why;
}

}  // namespace web
