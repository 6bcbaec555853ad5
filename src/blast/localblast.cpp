#include "blast/localblast.h"

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"
#include "platform/tempfile.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace blast {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "NAME.00" of a split database: a dot and at least two digits at the end.
bool isVolumeName(std::string_view name, std::string& base) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot < 3) return false;
  for (size_t i = dot + 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  base = std::string(name.substr(0, dot));
  return true;
}

std::string notIntegerMessage(const std::string& text, const char* field) {
  return "'" + text + "' is not a valid integer value for \"" + std::string(field) + "\"";
}

// Shortest text that reads back as the same number ("0.001", "1e-05"), '.' as the separator.
std::string shortestNumber(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string withSeparator(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

}  // namespace

DatabaseLists listDatabases(const std::vector<std::string>& fileNames) {
  std::set<std::string> protAliases, nucAliases;
  for (const auto& f : fileNames) {
    if (endsWith(f, ".pal")) protAliases.insert(f.substr(0, f.size() - 4));
    if (endsWith(f, ".nal")) nucAliases.insert(f.substr(0, f.size() - 4));
  }
  DatabaseLists out;
  for (const auto& f : fileNames) {
    const bool prot = endsWith(f, ".pin") || endsWith(f, ".pal");
    const bool nuc = endsWith(f, ".nin") || endsWith(f, ".nal");
    if (!prot && !nuc) continue;
    std::string name = f.substr(0, f.size() - 4), base;
    if (endsWith(f, "in") && isVolumeName(name, base) && (prot ? protAliases : nucAliases).count(base)) continue;
    // A database with both an index and an alias of the same name is listed once.
    if (endsWith(f, "in") && (prot ? protAliases : nucAliases).count(name)) continue;
    (prot ? out.protein : out.nucleotide).push_back(std::move(name));
  }
  return out;
}

DatabaseLists listDatabaseFolder(const std::string& folder) { return listDatabases(plat::listFiles(folder)); }

std::string queryFasta(const std::vector<QueryRecord>& records) {
  std::string out;
  for (const auto& r : records) {
    out += ">" + r.title + "\n";
    size_t inLine = 0;
    for (char c : r.residues) {
      if (c == '-' || c == '~' || c == '.') continue;
      out.push_back(c);
      if (++inLine == 60) {
        out.push_back('\n');
        inLine = 0;
      }
    }
    if (inLine) out.push_back('\n');
  }
  return out;
}

std::string contigQuery(const std::string& title, std::string_view letters) {
  std::string out = ">" + title + "\n";
  out.reserve(out.size() + letters.size());
  for (char c : letters)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out.push_back(c);
  return out;
}

bool searchesNucleotides(const std::string& program) {
  return program == "blastn" || program == "tblastn" || program == "tblastx";
}

ArgumentList searchArguments(const SearchInput& in) {
  ArgumentList out;
  const bool nuc = searchesNucleotides(in.program);
  const std::string& db = nuc ? in.nucDatabase : in.protDatabase;
  if (db.empty()) {
    out.message = nuc ? "No nucleotide database specified" : "No protein database specified";
    return out;
  }
  struct Field {
    const std::string& text;
    const char* name;
  };
  for (const Field& f : {Field{in.hits, "Max number of hits to report"},
                         Field{in.alignments, "Max number of alignments to show"},
                         Field{in.threshold, "Threshold for extending hit"}}) {
    if (!plat::parseInt(plat::trim(f.text))) {
      out.message = notIntegerMessage(f.text, f.name);
      return out;
    }
  }
  const std::string e = plat::trim(in.evalue);
  std::optional<double> ev = plat::parseDouble(e, in.decimalSeparator);
  if (!ev && in.decimalSeparator != '.') ev = plat::parseDouble(e, '.');
  if (!ev || !(*ev > 0)) {
    out.message = "'" + in.evalue + "' is not a valid floating point value for \"Expectation Value (E):\"";
    return out;
  }
  const std::string matrix =
      in.matrix == "BLOSUM62" ? in.matrix : plat::joinPath(plat::joinPath(in.programDir, "tables"), in.matrix);
  auto integer = [](const std::string& t) { return plat::toString(*plat::parseInt(plat::trim(t))); };
  out.args = {"-p", in.program,
              "-d", plat::joinPath(in.databaseDir, db),
              "-M", matrix,
              "-i", in.queryFile,
              "-o", in.outputFile,
              "-e", withSeparator(shortestNumber(*ev), '.', in.decimalSeparator),
              "-F", in.filtered ? "T" : "F",
              "-v", integer(in.hits),
              "-b", integer(in.alignments),
              "-f", integer(in.threshold),
              "-g", in.gapped ? "T" : "F"};
  return out;
}

PlusCommand blastPlusCommand(const std::vector<std::string>& a, char decimalSeparator) {
  PlusCommand out;
  std::string value;
  auto find = [&](const char* key) -> const std::string* {
    for (size_t i = 0; i + 1 < a.size(); i += 2)
      if (a[i] == key) return &a[i + 1];
    return nullptr;
  };
  const std::string* p = find("-p");
  out.program = p ? *p : "blastn";
  const bool blastn = out.program == "blastn";
  auto& args = out.args;
  // BLAST+'s blastn defaults to megablast; the classic blastn search is its "blastn" task.
  if (blastn) args.insert(args.end(), {"-task", "blastn"});
  if (const std::string* d = find("-d")) {
    // -db splits its value at blanks: the search runs in the database folder and names
    // the database alone, whose name has no blank.
    out.workDir = plat::folderOf(*d);
    args.insert(args.end(), {"-db", plat::fileNameOf(*d)});
  }
  if (const std::string* m = find("-M"); m && !blastn) args.insert(args.end(), {"-matrix", plat::fileNameOf(*m)});
  if (const std::string* i = find("-i")) args.insert(args.end(), {"-query", *i});
  if (const std::string* o = find("-o")) args.insert(args.end(), {"-out", *o});
  if (const std::string* e = find("-e")) args.insert(args.end(), {"-evalue", withSeparator(*e, decimalSeparator, '.')});
  if (const std::string* f = find("-F")) {
    const char* on = *f == "T" ? "yes" : "no";
    args.insert(args.end(), {blastn ? "-dust" : "-seg", on});
  }
  if (const std::string* v = find("-v")) args.insert(args.end(), {"-num_descriptions", *v});
  if (const std::string* b = find("-b")) args.insert(args.end(), {"-num_alignments", *b});
  // The classic 0 means "the program's default"; BLAST+ would take it as a real threshold.
  if (const std::string* t = find("-f"); t && !blastn && *t != "0") args.insert(args.end(), {"-threshold", *t});
  if (const std::string* g = find("-g"); g && *g == "F" && out.program != "tblastx") {
    args.push_back("-ungapped");
    // BLAST+ refuses an ungapped search with composition-based statistics, which its
    // protein-scoring programs use by default; the classic search had none.
    if (!blastn) args.insert(args.end(), {"-comp_based_stats", "F"});
  }
  return out;
}

std::string queryName(const std::string& queryTitle, const std::string& queryText) {
  if (!queryTitle.empty()) return queryTitle;
  // Enough words to tell several results windows apart; a long sequence line is cut.
  constexpr size_t kWords = 5, kChars = 30;
  for (std::string line : plat::splitLines(queryText)) {
    if (!line.empty() && line[0] == '>') line.erase(0, 1);
    std::string words;
    size_t n = 0;
    for (size_t i = 0; i < line.size() && n < kWords;) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      const size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i == start) break;
      words += (n++ ? " " : "") + line.substr(start, i - start);
    }
    if (words.empty()) continue;
    if (words.size() > kChars) {
      size_t cut = kChars;  // not inside a UTF-8 character
      while (cut > 0 && (static_cast<unsigned char>(words[cut]) & 0xC0) == 0x80) --cut;
      words = words.substr(0, cut) + "...";
    }
    return words;
  }
  return "typed query";
}

std::string resultsCaption(const std::string& queryTitle, const std::string& queryText) {
  return "Search Results: " + queryName(queryTitle, queryText);
}

std::string missingProgramMessage(const std::string& program, const std::string& programDir) {
  return "The program " + program + " was not found in " + plat::joinPath(programDir, "apps") +
         " or on the search path (PATH).\nPlease install the package " + kBlastPackage + " (BLAST+).";
}

namespace {

// What a search keeps from its start to its end.
struct SearchRun {
  SearchOutcome out;
  std::string program, programName, target, tempDir;
  bool openOutput = true;
  plat::ProcessRequest req;
  std::unique_ptr<plat::PrivateTempFile> query, scratchOut;
  std::function<void(const SearchOutcome&)> done;
};

// The outcome from the program's result (and the reason for a refusal brought out by a second
// run, when there was one).
void finishSearch(SearchRun& s, const plat::ProcessResult& res, const plat::ProcessResult& shown) {
  SearchOutcome& out = s.out;
  const std::string outputPath = s.scratchOut->path();
  std::string text;
  const bool haveOutput = plat::fileExists(outputPath) && plat::loadFile(outputPath, text);
  if (!res.started) {
    out.text = "The program " + s.program + " could not be started.";
  } else if (res.exitCode < 0) {
    out.text = s.programName + " was ended by a signal.\n\n" + shown.errorTail;
  } else if (res.exitCode != 0) {
    out.text = s.programName + " ended with exit status " + plat::toString(res.exitCode) + ".\n\n" + shown.errorTail;
  } else if (!haveOutput || (text.empty() && !plat::trim(res.errorTail).empty())) {
    out.text = s.programName + " wrote no output.\n\n" + res.errorTail;
  } else {
    out.ok = true;
  }
  if (out.ok && !s.target.empty()) {
    std::string reason;
    if (!plat::writeFileAtomic(s.target, text, reason)) {
      // The search is not lost with the file: its output stays in the window, unsaved.
      out.notWritten = "The output could not be written to " + s.target + ".\n" + reason;
      s.target.clear();
    } else if (s.openOutput) {
      out.caption = "Blast output " + s.target;
    }
  }
  if (out.ok) {
    out.unsaved = s.target.empty();
    if (s.target.empty() || s.openOutput)
      out.text = std::move(text);
    else
      out.text = "The search has ended. Its output is in " + s.target + ".";
  }
  s.done(out);
}

}  // namespace

bool startSearch(const SearchRequest& r, std::string& refusal, std::function<void(const SearchOutcome&)> done,
                 QWidget* window) {
  auto s = std::make_shared<SearchRun>();
  s->out.caption = resultsCaption(r.queryTitle, r.queryText);
  s->done = std::move(done);
  s->tempDir = r.tempDir;
  s->openOutput = r.openOutput;
  SearchInput in = r.input;
  const std::string named = plat::trim(in.outputFile);
  if (!named.empty()) {
    std::error_code ec;
    s->target = std::filesystem::absolute(named, ec).lexically_normal().string();
    if (ec) s->target = named;
  }
  // Checked before anything is written or run; the placeholders stand for the scratch files.
  in.queryFile = "query";
  in.outputFile = "output";
  ArgumentList check = searchArguments(in);
  if (!check.message.empty()) {
    refusal = check.message;
    return false;
  }
  s->program = plat::locateProgram(in.program, in.programDir);
  s->programName = in.program;
  if (s->program.empty()) {
    refusal = missingProgramMessage(in.program, in.programDir);
    return false;
  }

  // Scratch files of this search's own, so a second search started meanwhile keeps apart.
  s->query = std::make_unique<plat::PrivateTempFile>(r.tempDir, "~qrtemp.tmp");
  if (!s->query->write(r.queryText)) {
    refusal = "The query could not be written to the temp folder " + r.tempDir + ".";
    return false;
  }
  s->scratchOut = std::make_unique<plat::PrivateTempFile>(r.tempDir, "~out.tmp");
  if (!s->scratchOut->ok()) {
    refusal = "No output file can be made in the temp folder " + r.tempDir + ".";
    return false;
  }
  // A named output is written at the end like any saved file, keeping its permissions.
  if (!s->target.empty() && ::access(plat::folderOf(s->target).c_str(), W_OK) != 0) {
    refusal = "The output file cannot be written in the folder " + plat::folderOf(s->target) + ".";
    return false;
  }
  in.queryFile = s->query->path();
  in.outputFile = s->scratchOut->path();
  const PlusCommand cmd = blastPlusCommand(searchArguments(in).args, in.decimalSeparator);

  if (r.onStart) r.onStart();
  s->req.program = s->program;
  s->req.args = cmd.args;
  s->req.workDir = cmd.workDir;
  s->req.wait = true;
  plat::runWaiting(
      s->req, in.program,
      [s, window = QPointer<QWidget>(window), document = r.document](const plat::ProcessResult& res) {
        if (res.cancelled) {
          s->out.cancelled = true;
          s->out.text = s->programName + " was cancelled.";
          s->done(s->out);
          return;
        }
        // BLAST+ loses the reason for a refused option (a matrix it lacks) in an ungapped
        // search and says only "Unknown error code". The same options, gapped, on an empty
        // query, bring out its own message at once.
        const std::vector<std::string>& a = s->req.args;
        if (!(res.started && res.exitCode != 0 && res.errorTail.find("Unknown error code") != std::string::npos &&
              std::find(a.begin(), a.end(), "-ungapped") != a.end()))
          return finishSearch(*s, res, res);
        auto empty = std::make_shared<plat::PrivateTempFile>(s->tempDir, "~empty.tmp");
        if (!empty->write("")) return finishSearch(*s, res, res);
        plat::ProcessRequest check = s->req;
        check.args.clear();
        for (size_t i = 0; i < a.size(); ++i) {
          if (a[i] == "-ungapped") continue;
          if (a[i] == "-comp_based_stats") {
            ++i;
            continue;
          }
          check.args.push_back(a[i]);
          if ((a[i] == "-query" || a[i] == "-out") && i + 1 < a.size()) {
            check.args.push_back(a[i] == "-query" ? empty->path() : empty->path() + ".out");
            ++i;
          }
        }
        plat::runWaiting(
            check, s->programName,
            [s, empty, res](const plat::ProcessResult& why) {
              plat::ProcessResult shown = res;
              if (why.exitCode != 0 && !plat::trim(why.errorTail).empty()) shown.errorTail = why.errorTail;
              finishSearch(*s, res, shown);
            },
            window.data(), document);
      },
      window, r.document);
  return true;
}

std::string databaseMadeMessage(const std::string& name, bool protein, const std::string& databaseDir) {
  return std::string("The ") + (protein ? "protein" : "nucleotide") + " database " + name + " was made in " +
         databaseDir + ".\nThe local BLAST search lists it from there.";
}

namespace {

// A file a database run names: the copy, or NAME.ext and a volume's NAME.NN.ext.
bool namedByRun(const std::string& file, const std::string& copy, const std::string& name) {
  if (file == copy) return true;
  if (file.size() <= name.size() + 1 || file.compare(0, name.size() + 1, name + ".") != 0) return false;
  std::string_view rest = std::string_view(file).substr(name.size() + 1);
  size_t at = 0;
  while (at < rest.size() && std::isdigit(static_cast<unsigned char>(rest[at]))) ++at;
  if (at > 0) {
    if (at == rest.size() || rest[at] != '.') return false;
    rest = rest.substr(at + 1);
  }
  return !rest.empty() &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool isIndexFile(const std::string& file) {
  for (const char* ending : {".nin", ".pin", ".nal", ".pal"})
    if (endsWith(file, ending)) return true;
  return false;
}

// A file of the database `name` of one kind: NAME.ext or a volume's NAME.NN.ext, where ext is
// the kind's letter and an ending BLAST+ gives a database's files (the index, headers and
// sequences, the alias of a split database, the lookup files of either format, the list of
// its files). Nothing else of that name is the database's.
bool ofDatabase(const std::string& file, const std::string& name, bool protein) {
  if (file.size() <= name.size() + 1 || file.compare(0, name.size() + 1, name + ".") != 0) return false;
  std::string_view rest = std::string_view(file).substr(name.size() + 1);
  size_t at = 0;
  while (at < rest.size() && std::isdigit(static_cast<unsigned char>(rest[at]))) ++at;
  if (at > 0) {
    if (at < 2 || at == rest.size() || rest[at] != '.') return false;
    rest = rest.substr(at + 1);
  }
  if (rest.size() != 3 || rest[0] != (protein ? 'p' : 'n')) return false;
  static constexpr std::string_view kEndings[] = {"al", "hr", "in", "sq", "nd", "ni", "sd", "si", "hd", "hi", "td",
                                                  "ti", "pd", "pi", "og", "db", "os", "ot", "tf", "to", "js"};
  return std::find(std::begin(kEndings), std::end(kEndings), rest.substr(1)) != std::end(kEndings);
}

// The folder a database run works in: hidden inside the database folder, so the files move
// into place by renames and the search never lists them while they are being made. It goes
// with the run whatever its end; one left by a program killed outright goes at the next run.
struct RunFolder {
  std::string path;
  explicit RunFolder(std::string p) : path(std::move(p)) {}
  ~RunFolder() { plat::removeOwnedPrivateFolder(path); }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
};

// Moves the files a run made (the copy, NAME.ext, a volume's NAME.NN.ext) into the database
// folder, the index and alias files last so that the search never lists a database whose
// other files are still on their way. A file it replaces passes on its permissions. Then the
// files of the older database of that name and kind that the run did not make again go, so
// BLAST never reads them beside the new ones (an older single volume beside a new split
// database, or the reverse): only once every new file is in place, so a failed move leaves
// the older database whole, and its index and alias first.
bool moveIntoPlace(const std::string& from, const std::string& to, const std::string& copy, const std::string& name,
                   bool protein, std::string& reason) {
  std::vector<std::string> files;
  for (const std::string& f : plat::listFiles(from))
    if (namedByRun(f, copy, name)) files.push_back(f);
  std::stable_partition(files.begin(), files.end(), [](const std::string& f) { return !isIndexFile(f); });
  // A folder under one of the names would stop the moves halfway: checked before any moves.
  for (const std::string& f : files)
    if (plat::folderExists(plat::joinPath(to, f))) {
      reason = plat::joinPath(to, f) + " is a folder.";
      return false;
    }
  for (const std::string& f : files) {
    const std::string source = plat::joinPath(from, f), target = plat::joinPath(to, f);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::chmod(source.c_str(), st.st_mode & 07777);
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    if (ec) {
      reason = target + ": " + ec.message();
      return false;
    }
  }
  const std::set<std::string> made(files.begin(), files.end());
  std::vector<std::string> older;
  for (const std::string& f : plat::listFiles(to))
    if (!made.count(f) && f != copy && ofDatabase(f, name, protein)) older.push_back(f);
  std::stable_partition(older.begin(), older.end(), isIndexFile);
  for (const std::string& f : older) {
    const std::string path = plat::joinPath(to, f);
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec && reason.empty()) reason = path + ": " + ec.message();
  }
  return reason.empty();
}

}  // namespace

std::string databaseFileName(const std::string& chosenPath) {
  std::string n = plat::fileNameOf(plat::nativePath(chosenPath));
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
}

std::string databaseName(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

void createDatabase(bool protein, const std::string& chosenPath, const std::string& databaseDir,
                    const std::string& tempDir, const std::string& programDir,
                    std::function<void(const CreateOutcome&)> done, QWidget* window) {
  const std::string program = plat::locateProgram("makeblastdb", programDir);
  if (program.empty()) {
    CreateOutcome out;
    out.message = missingProgramMessage("makeblastdb", programDir);
    // Every end, refusals included, is reported from the event loop.
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), out] { done(out); });
    return;
  }
  const std::string fileName = databaseFileName(chosenPath);
  const std::string name = databaseName(fileName);
  const char* type = protein ? "prot" : "nucl";
  plat::ProcessRequest req;
  req.program = program;
  req.args = {"-in", fileName, "-title", name, "-dbtype", type, "-out", name};
  req.wait = true;
  req.stdoutFile = "/dev/null";  // its progress log; failures come on stderr

  // The copy and the database are made in a folder of the run's own and moved into place only
  // when the run succeeded: a failed, killed or cancelled run leaves every file as it was.
  auto work = std::make_shared<RunFolder>(std::string());
  // Why the run did not get as far as makeblastdb: said as it ends.
  auto refusal = std::make_shared<std::string>();
  // Reading, the LF copy and its writing take seconds for a large file: they are the run's
  // first part, on a thread of their own under its progress window, and Cancel ends them too.
  auto prepare = [=](plat::ProcessRequest& r, const std::atomic<bool>& stop) {
    std::string bytes;
    // Sequences of any size, as the document readers take them; what is no text is refused.
    if (const plat::FileRead read =
            plat::readWholeFile(chosenPath, bytes, plat::ReadLimits{plat::kZeroBytes | plat::kLineEnds});
        !read.ok()) {
      *refusal = read.status == plat::FileRead::Unreadable ? std::string("File not found") : read.message;
      return false;
    }
    if (stop) return false;
    if (!plat::folderExists(databaseDir) && !plat::createFolders(databaseDir)) {
      *refusal = "The BLAST database folder " + databaseDir + " cannot be created.";
      return false;
    }
    // The copy is written with LF line ends, whatever the chosen file had.
    std::string copy;
    copy.reserve(bytes.size() + bytes.size() / 40);
    plat::LineReader lines(bytes);
    size_t sinceLook = 0;
    for (std::string_view line; lines.next(line);) {
      copy += line;
      copy += '\n';
      if ((sinceLook += line.size() + 1) >= (size_t(1) << 20)) {
        sinceLook = 0;
        if (stop) return false;
      }
    }
    std::string().swap(bytes);
    if (stop) return false;
    plat::removeAbandonedPrivateFolders(databaseDir);
    work->path = plat::makeOwnedPrivateFolder(databaseDir, true);
    if (work->path.empty()) {
      *refusal = "No working folder can be made in the BLAST database folder " + databaseDir + ".";
      return false;
    }
    // The copy and the record are makeblastdb's input, read at once: the run need not wait for
    // the disk (makeblastdb does not wait for its own files either).
    std::string reason;
    if (!plat::writeFileAtomic(plat::joinPath(work->path, fileName), copy, reason, plat::Sync::None)) {
      *refusal = "The copy " + plat::joinPath(databaseDir, fileName) + " could not be written.\n" + reason;
      return false;
    }
    // A record of the run: the messages, then the command as sh would run it in the database
    // folder, where its files end up.
    std::string bat = "Echo off\nEcho Your database is being created.\nEcho The database will be placed in " +
                      databaseDir + ".\nEcho a batch file called formatdb.bat will be created in your temp folder.\nEcho (" +
                      tempDir + ")\ncd " + plat::shellQuote(databaseDir) + " && " + plat::shellQuote(program);
    for (const auto& a : r.args) bat += " " + plat::shellQuote(a);
    bat += "\n";
    plat::writeFileAtomic(plat::joinPath(tempDir, "formatdb.bat"), bat, reason, plat::Sync::None);
    r.workDir = work->path;
    return true;
  };
  plat::runWaiting(
      req, "makeblastdb",
      [done = std::move(done), program, name, fileName, protein, databaseDir, work,
       refusal](const plat::ProcessResult& res) {
        CreateOutcome out;
        if (res.cancelled) {
          out.cancelled = true;
          out.message = "makeblastdb was cancelled: the database " + name + " was not made, and nothing in " +
                        databaseDir + " was changed.";
        } else if (!refusal->empty()) {
          out.message = *refusal;
        } else {
          const std::string stem = plat::joinPath(work->path, name);
          const bool indexed = plat::fileExists(stem + (protein ? ".pin" : ".nin")) ||
                               plat::fileExists(stem + (protein ? ".pal" : ".nal"));
          std::string reason;
          if (!res.started) {
            out.message = "The program " + program + " could not be started.";
          } else if (res.exitCode != 0 || !indexed) {
            const std::string why = res.exitCode < 0   ? " (makeblastdb was ended by a signal)"
                                    : res.exitCode > 0 ? " (exit status " + plat::toString(res.exitCode) + ")"
                                                       : std::string();
            const std::string said = plat::trim(res.errorTail);
            out.message = "makeblastdb could not create the database " + name + " in " + databaseDir + why + "." +
                          (said.empty() ? std::string() : "\n" + said);
          } else if (!moveIntoPlace(work->path, databaseDir, fileName, name, protein, reason)) {
            out.message = "The database " + name + " could not be moved into " + databaseDir + ".\n" + reason;
          } else {
            out.ok = true;
            out.database = name;
            out.message = databaseMadeMessage(name, protein, databaseDir);
          }
        }
        plat::removeOwnedPrivateFolder(work->path);
        work->path.clear();
        done(out);
      },
      window, std::string(), prepare);
}

void CreateLocalBlastDatabase(bool protein, const std::string& databaseDir, const std::string& tempDir,
                              const std::string& programDir) {
  if (plat::locateProgram("makeblastdb", programDir).empty()) {
    plat::showMessage(missingProgramMessage("makeblastdb", programDir));
    return;
  }
  plat::FileRequest fr;
  fr.title = "Open file to create database from ...";
  const plat::FileAnswer chosen = plat::dialogs().openFile(fr);
  if (chosen.files.empty()) return;
  createDatabase(protein, chosen.files.front(), databaseDir, tempDir, programDir,
                 [](const CreateOutcome& res) { plat::showMessage(res.message); });
}

}  // namespace blast
