// Local BLAST, each run a fresh process beside the same BLAST+ program run directly with the
// same arguments: database creation (makeblastdb on a 5,000-record protein file; ours also
// writes the copy in the database folder and formatdb.bat, as the command does) and a search
// of 20 queries (blastp); then listing a database folder of 2,000 files.
//
// Rounds: VELMORA_BENCH_ROUNDS (default 5), ours and the tool taking turns; each figure the
// median. Everything lives in a private temporary folder.
#include "benchproc.h"
#include "blast/localblast.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string protein(std::mt19937& rng, size_t n) {
  static const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(aa[rng() % 20]);
  return s;
}

void makeInputs(const fs::path& root) {
  fs::create_directories(root / "temp");
  std::mt19937 rng(60);
  std::ofstream db(root / "records.fasta"), q(root / "queries.fasta");
  for (int i = 0; i < 5000; ++i) {
    const std::string s = protein(rng, 150 + rng() % 150);
    db << ">rec" << i << "\n";
    for (size_t k = 0; k < s.size(); k += 60) db << s.substr(k, 60) << "\n";
    if (i % 250 == 0) {
      std::string m = s;
      for (size_t k = 0; k < m.size(); k += 7) m[k] = 'A';
      q << ">query" << i << "\n" << m << "\n";
    }
  }
}

// The child runs stand for the commands of the running program, which has its application
// object (the wait for the outside program runs its event loop). A child ends when its
// command has: tearing the application down (fonts and all) belongs to quitting the
// program, which a command never pays.
[[noreturn]] void endChild(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

int createOnce(int argc, char** argv, const fs::path& root, const std::string& dbDir) {
  QApplication app(argc, argv);
  // The run ends on the event loop, as it does in the program.
  blast::createDatabase(true, (root / "records.fasta").string(), dbDir, (root / "temp").string(), root.string(),
                        [](const blast::CreateOutcome& r) {
                          if (!r.ok) std::fprintf(stderr, "%s\n", r.message.c_str());
                          endChild(r.ok ? 0 : 1);
                        });
  app.exec();
  endChild(1);
}

int searchOnce(int argc, char** argv, const fs::path& root, const std::string& dbDir) {
  QApplication app(argc, argv);
  blast::SearchRequest r;
  r.input.program = "blastp";
  r.input.protDatabase = "records";
  r.input.programDir = root.string();
  r.input.databaseDir = dbDir;
  std::ifstream in(root / "queries.fasta");
  r.queryText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  r.tempDir = (root / "temp").string();
  std::string refusal;
  const bool started = blast::startSearch(r, refusal, [](const blast::SearchOutcome& out) {
    if (!out.ok) std::fprintf(stderr, "%s\n", out.text.c_str());
    endChild(out.ok ? 0 : 1);
  });
  if (!started) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    endChild(1);
  }
  app.exec();
  endChild(1);
}

// A run that failed gives no figure: the bench stops there.
double secondsOf(const ProcRun& r, const char* what) {
  if (r.status != 0) {
    std::printf("%s failed (status %d)\n", what, r.status);
    std::exit(1);
  }
  return r.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 3 && std::string(argv[1]) == "--create") return createOnce(argc, argv, argv[2], argv[3]);
  if (argc > 3 && std::string(argv[1]) == "--search") return searchOnce(argc, argv, argv[2], argv[3]);
  if (argc > 1 && std::string(argv[1]) == "--start") {
    QApplication app(argc, argv);  // the process start alone: the floor under every child run
    endChild(0);
  }
  if (!haveProgram("makeblastdb") || !haveProgram("blastp")) {
    std::printf("local BLAST bench skipped: ncbi-blast+ is not installed (makeblastdb, blastp)\n");
    summaryRatio("BLAST database of 5,000 proteins", 0, "makeblastdb", 0, 1.1);
    return 0;
  }
  BenchTempDir tmp;
  if (tmp.path.empty()) return 1;
  const fs::path root = tmp.path;
  makeInputs(root);
  const std::string self = fs::canonical("/proc/self/exe").string();
  const fs::path ours = root / "ours db", direct = root / "direct";
  fs::create_directories(direct);
  fs::copy_file(root / "records.fasta", direct / "records.fasta");
  const char* roundsEnv = std::getenv("VELMORA_BENCH_ROUNDS");
  const int rounds = std::max(1, roundsEnv ? std::atoi(roundsEnv) : 5);
  std::printf("Each figure the median of %d fresh runs, ours and the tool taking turns; %s\n", rounds,
              benchLoadAverage().c_str());

  std::vector<double> oursCreate, directCreate, start;
  for (int i = 0; i < rounds; ++i) {
    fs::remove_all(ours);
    oursCreate.push_back(secondsOf(runFresh({self, "--create", root.string(), ours.string()}), "our database run"));
    for (const auto& e : fs::directory_iterator(direct))
      if (e.path().filename() != "records.fasta") fs::remove(e.path());
    fs::current_path(direct);
    directCreate.push_back(secondsOf(runFresh({"makeblastdb", "-in", "records.fasta", "-title", "records", "-dbtype",
                                               "prot", "-out", "records"}),
                                     "makeblastdb"));
    start.push_back(secondsOf(runFresh({self, "--start"}), "the empty start"));
  }
  const double oc = benchMedian(oursCreate), dc = benchMedian(directCreate);
  std::printf("database of 5,000 proteins: ours %.1f ms (of it the process start %.1f ms), makeblastdb alone %.1f ms\n",
              oc * 1e3, benchMedian(start) * 1e3, dc * 1e3);
  summaryRatio("BLAST database of 5,000 proteins, fresh process", oc, "makeblastdb", dc, 1.1);
  // Inside the running program the command pays no process start: the same run less an
  // empty start of the same program.
  summaryRatio("BLAST database of 5,000 proteins, fresh process less its empty start", oc - benchMedian(start),
               "makeblastdb", dc, 1.1);

  std::vector<double> oursSearch, directSearch;
  const std::string query = (root / "queries.fasta").string(), out = (root / "direct.out").string();
  for (int i = 0; i < rounds; ++i) {
    oursSearch.push_back(secondsOf(runFresh({self, "--search", root.string(), ours.string()}), "our search"));
    fs::current_path(ours);
    directSearch.push_back(secondsOf(
        runFresh({"blastp", "-db", "records", "-matrix", "BLOSUM62", "-query", query, "-out", out, "-evalue", "10",
                  "-seg", "no", "-num_descriptions", "500", "-num_alignments", "250"}),
        "blastp"));
  }
  const double os = benchMedian(oursSearch), ds = benchMedian(directSearch);
  std::printf("search of 20 queries against 5,000 records: ours %.1f ms, blastp alone %.1f ms, over by %.1f ms\n",
              os * 1e3, ds * 1e3, (os - ds) * 1e3);
  summaryBound("BLAST search of 20 queries: time over blastp alone", (os - ds) * 1e3, "ms", ds * 1e3 * 0.05 + 50,
               "blastp " + benchFmt("%.1f ms", ds * 1e3) + " (+5% +50 ms)");

  const fs::path many = root / "many";
  fs::create_directories(many);
  for (int i = 0; i < 2000; ++i) std::ofstream(many / ("db" + std::to_string(i / 4) + (i % 4 ? ".psq" : ".pin")));
  std::vector<double> list;
  size_t found = 0;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    found = blast::listDatabaseFolder(many.string()).protein.size();
    list.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("listing a folder of 2,000 files (%zu databases): %.2f ms\n", found, benchMedian(list));
  summaryBound("BLAST database list of a 2,000-file folder", benchMedian(list), "ms", 20);
  std::printf("%s\n", benchLoadAverage().c_str());
  fs::current_path(fs::temp_directory_path());
  return 0;
}
