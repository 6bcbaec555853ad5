#pragma once
// The internet BLAST search as plain data: the query, the result's name, the client's
// argument list and the script that runs it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// One selected sequence or row: its title, residues and residue class (1 nucleotide).
struct QueryEntry {
  std::string title;
  std::string residues;
  int residueClass = 1;
};

struct Query {
  bool sameType = true;  // false: "The sequences are not all of the same type"
  std::string text;      // ">" title LF letters, entries joined by LF, none at the end
  std::string program;   // "blastn" for nucleotides or nothing selected, else "blastp"
};

// Only the letters A-Z and a-z of a residue text.
std::string lettersOnly(std::string_view residues);
Query buildQuery(const std::vector<QueryEntry>& selected);

extern const char* const kTypeMismatch;

// The first free name of ~out, ~out1, ~out12, ~out123 ... with ".html" or ".txt" in the
// folder, created at once holding ".." so a search started alongside never takes it too.
// Empty when none can be made.
std::string reserveOutputFile(const std::string& folder, bool html);
// The name alone, without reserving it.
std::string nextOutputName(const std::string& folder, bool html);
// What reserveOutputFile leaves in the file until the client writes its result.
constexpr std::string_view kPlaceholder = "..";

struct BlastOptions {
  std::string program = "blastn";
  std::string database = "nr";
  bool html = true;
  std::string expect = "10";
  bool filter = true;
  bool gapped = true;
  int alignmentView = 0;  // 0..6
  std::string matrix = "BLOSUM62";
  std::string gapInit = "11";
  std::string gapExtend = "1";
  std::string descriptions = "100";
  std::string alignments = "50";
};

// The client's words after its program path; the database is one word whatever it holds.
std::vector<std::string> blastArguments(const BlastOptions& o, const std::string& queryFile,
                                        const std::string& outputFile);

// BLAST+'s own remote search with the dialog's choices: the program named in the options
// with -remote, the database, E value, filter, gapping, matrix and gap costs, the alignment
// view, the counts and HTML. Only the query and these options are sent to the service.
std::vector<std::string> remoteArguments(const BlastOptions& o, const std::string& queryFile,
                                         const std::string& outputFile);

// The gap costs (opening, extension) that suit a matrix; empty texts for an unknown one.
std::pair<std::string, std::string> gapCostsFor(std::string_view matrix);

// blastcli.bat as a POSIX sh script: the notice lines echoed, then the client with every
// word single-quoted.
std::string blastScriptText(const std::string& program, const std::vector<std::string>& args);

// The search notice's six lines.
extern const char* const kNoticeLines[6];

// Where the BLAST+ program and the old client were looked for, for the message when neither
// is found.
std::string missingClientMessage(const std::string& programDir, const std::string& program);

// What a finished search left: "" when the result can be opened, else the report.
std::string judgeResult(const std::string& outputFile, bool started, int exitCode, const std::string& errorTail);

}  // namespace web
