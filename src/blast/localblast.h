#pragma once
// Folder src/blast: local BLAST searches, databases and the search dialog.
// Local BLAST searches and databases with the BLAST+ programs (blastn, blastp, blastx,
// tblastn, tblastx, makeblastdb). The search is described once in the classic argument
// list (-p -d -M -i -o -e -F -v -b -f -g) and translated to the BLAST+ program of the
// same name. Window-free: the dialog and the commands call these.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace blast {

// What the dialog and the commands need of the main frame; the main frame implements it.
class BlastHost {
 public:
  virtual ~BlastHost() = default;
  // The "BLAST database directory" setting, resolved.
  virtual std::string blastDatabaseFolder() const = 0;
  // A new text window showing text; the search fills it in when it ends.
  virtual QWidget* openSearchWindow(const std::string& caption, const std::string& text) = 0;
  // Shows the search's outcome in its window: replaces the caption and text, or, when the
  // user closed the window meanwhile (window null) or wrote into it, shows them in a new
  // one. unsaved: the text stands nowhere on disk, so the window asks before it goes.
  virtual void setSearchWindow(QWidget* window, const std::string& caption, const std::string& text,
                               bool unsaved) = 0;
  virtual void openBlastUrl(const std::string& address) = 0;
  // A text window holding the file, not marked modified.
  virtual void showTextFile(const std::string& caption, const std::string& path) = 0;
};

// The package that provides the programs, named when one is missing.
inline constexpr const char* kBlastPackage = "ncbi-blast+";

// ---- Database lists ---------------------------------------------------------------------

struct DatabaseLists {
  std::vector<std::string> protein, nucleotide;
};
// Names of a folder's databases from its file names, in the order given: NAME.pin / NAME.nin
// and the alias files NAME.pal / NAME.nal; the volumes of a split database (NAME.00.nin …)
// stand under their alias and are not listed themselves. The comparison is exact.
DatabaseLists listDatabases(const std::vector<std::string>& fileNames);
DatabaseLists listDatabaseFolder(const std::string& folder);

// ---- Query texts --------------------------------------------------------------------------

struct QueryRecord {
  std::string title;
  std::string_view residues;  // with gaps
};
// FASTA: ">" + title, then the residues without '-', '~' and '.', 60 a line.
std::string queryFasta(const std::vector<QueryRecord>& records);
// The contig window's query: ">" + title, then the row's letters on one line (every
// character that is not an ASCII letter is left out).
std::string contigQuery(const std::string& title, std::string_view letters);

// ---- The search's arguments ----------------------------------------------------------------

// The programs a database kind serves: the nucleotide database for blastn, tblastn, tblastx.
bool searchesNucleotides(const std::string& program);

struct SearchInput {
  std::string program = "blastn";
  std::string nucDatabase, protDatabase;  // names as listed
  std::string matrix = "BLOSUM62";
  std::string queryFile, outputFile;
  std::string evalue = "10";  // as shown, in the locale's format
  bool filtered = false, gapped = true;
  std::string hits = "500", alignments = "250", threshold = "0";
  std::string programDir, databaseDir;
  char decimalSeparator = '.';
};

struct ArgumentList {
  std::string message;  // non-empty: refused with this text, nothing runs
  std::vector<std::string> args;
};
// -p -d -M -i -o -e -F -v -b -f -g, each value its own argument: the database as the
// folder's path without its ending, a matrix other than BLOSUM62 as the tables folder's
// file, E in the locale's format.
ArgumentList searchArguments(const SearchInput& in);

struct PlusCommand {
  std::string program;  // "blastp"
  std::string workDir;  // the database folder: -db names the database only
  std::vector<std::string> args;
};
// The BLAST+ program of the same name with its own options.
PlusCommand blastPlusCommand(const std::vector<std::string>& classicArgs, char decimalSeparator);

// What the user is told when a program is not found.
std::string missingProgramMessage(const std::string& program, const std::string& programDir);

// ---- Running the search ---------------------------------------------------------------------

struct SearchOutcome {
  bool ok = false;
  bool cancelled = false;  // the user ended the program
  bool unsaved = false;    // the output stands nowhere on disk (no output file was named)
  std::string caption;  // of the results window
  std::string text;     // the output, or the report of what went wrong
  // Why the named output file could not be written: the output is then kept in its window
  // as an unsaved result, and this is said beside it.
  std::string notWritten;
};
// The query's name: its title, or for a query without one (typed or pasted) the first words
// of its first line, else "typed query".
std::string queryName(const std::string& queryTitle, const std::string& queryText);
// The results window's caption: "Search Results: " and the query's name.
std::string resultsCaption(const std::string& queryTitle, const std::string& queryText);

// One search: the query text goes to a scratch file of its own, the output to a new file in
// the named output's folder (renamed into place at the end) or to a scratch file.
// The caption is resultsCaption's.
struct SearchRequest {
  SearchInput input;  // queryFile and outputFile are filled in here
  std::string queryText;
  std::string queryTitle;
  std::string document;  // the query's document, named by the progress window
  std::string tempDir;
  bool openOutput = true;
  std::function<void()> onStart;  // after the checks, just before the program starts
};
// Starts the search. False with `refusal` set when the arguments or files refuse it before
// anything runs. Otherwise the program runs while the windows stay usable (a progress
// window above `window` can cancel it) and `done` gets the outcome on the UI thread, from
// the event loop.
bool startSearch(const SearchRequest& r, std::string& refusal, std::function<void(const SearchOutcome&)> done,
                 QWidget* window = nullptr);

// ---- Databases ------------------------------------------------------------------------------

// The copy's name: the chosen file's name with each blank turned into '_'.
std::string databaseFileName(const std::string& chosenPath);
// The database's name: the copy's name without its ending.
std::string databaseName(const std::string& fileName);

struct CreateOutcome {
  bool ok = false;
  bool cancelled = false;  // the user ended makeblastdb
  std::string message;  // what happened: a failure, a cancel, or where the database was made
  std::string database;  // the name the search lists
};
// Copies the file with LF line ends into databaseDir (made when missing), writes
// tempDir/formatdb.bat, runs makeblastdb and checks it by its exit status and the new index
// file. The copy is the run's first part: the windows stay usable all along, and a progress
// window above `window` can cancel either part. The copy and the database are made in a
// hidden folder of the run's own inside databaseDir and moved into place only when the run
// succeeded: a run that failed, was cancelled or was killed (this program with it) leaves
// every file in databaseDir as it was. The files of an older database of that name and kind
// that the run did not make again go once the new ones are in place.
// `done` gets the outcome on the UI thread, from the event loop, refusals included.
void createDatabase(bool protein, const std::string& chosenPath, const std::string& databaseDir,
                    const std::string& tempDir, const std::string& programDir,
                    std::function<void(const CreateOutcome&)> done, QWidget* window = nullptr);

// What is said after a database was made: its name, kind and folder.
std::string databaseMadeMessage(const std::string& name, bool protein, const std::string& databaseDir);

// The whole command: the open dialog ("Open file to create database from ..."), then
// createDatabase; its failure, its cancel or where the database was made is shown when it ends.
// Nothing happens when the user cancels.
void CreateLocalBlastDatabase(bool protein, const std::string& databaseDir, const std::string& tempDir,
                              const std::string& programDir);

}  // namespace blast
