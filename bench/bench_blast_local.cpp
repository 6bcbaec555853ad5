// Local BLAST as the first thing a fresh process does, beside the same BLAST+ program run
// directly with the same arguments in the same run: database creation (makeblastdb on a
// 5,000-record protein file) and a search of 20 queries (blastp); then listing a database
// folder of 2,000 files.
#include "benchproc.h"
#include "blast/localblast.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::temp_directory_path() / "velmora-bench-blast";

std::string protein(std::mt19937& rng, size_t n) {
  static const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(aa[rng() % 20]);
  return s;
}

void makeInputs() {
  fs::remove_all(kRoot);
  fs::create_directories(kRoot / "temp");
  std::mt19937 rng(60);
  std::ofstream db(kRoot / "records.fasta"), q(kRoot / "queries.fasta");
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

double ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int createOnce(const std::string& dbDir) {
  const blast::CreateOutcome r =
      blast::createDatabase(true, (kRoot / "records.fasta").string(), dbDir, (kRoot / "temp").string(), kRoot.string());
  if (!r.ok) std::fprintf(stderr, "%s\n", r.message.c_str());
  return r.ok ? 0 : 1;
}

int searchOnce(const std::string& dbDir) {
  blast::SearchRequest r;
  r.input.program = "blastp";
  r.input.protDatabase = "records";
  r.input.programDir = kRoot.string();
  r.input.databaseDir = dbDir;
  std::ifstream in(kRoot / "queries.fasta");
  r.queryText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  r.tempDir = (kRoot / "temp").string();
  std::string refusal;
  const blast::SearchOutcome out = blast::runSearch(r, refusal);
  if (!out.ok) std::fprintf(stderr, "%s%s\n", refusal.c_str(), out.text.c_str());
  return out.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--create") return createOnce(argv[2]);
  if (argc > 2 && std::string(argv[1]) == "--search") return searchOnce(argv[2]);
  if (!haveProgram("makeblastdb") || !haveProgram("blastp")) {
    std::printf("local BLAST bench skipped: ncbi-blast+ is not installed (makeblastdb, blastp)\n");
    return 0;
  }
  makeInputs();
  const std::string self = fs::canonical("/proc/self/exe").string();
  const fs::path ours = kRoot / "ours db", direct = kRoot / "direct";
  fs::create_directories(direct);
  fs::copy_file(kRoot / "records.fasta", direct / "records.fasta");

  double oursCreate = 1e9, directCreate = 1e9;
  for (int i = 0; i < 3; ++i) {
    fs::remove_all(ours);
    oursCreate = std::min(oursCreate, runFresh({self, "--create", ours.string()}).seconds * 1000);
    fs::current_path(direct);
    directCreate = std::min(directCreate, runFresh({"makeblastdb", "-in", "records.fasta", "-title", "records",
                                                    "-dbtype", "prot", "-out", "records"})
                                              .seconds * 1000);
  }
  std::printf("database of 5,000 proteins: ours %.1f ms, makeblastdb directly %.1f ms, ratio %.3f (limit 1.1)\n",
              oursCreate, directCreate, oursCreate / directCreate);

  double oursSearch = 1e9, directSearch = 1e9;
  const std::string query = (kRoot / "queries.fasta").string(), out = (kRoot / "direct.out").string();
  for (int i = 0; i < 3; ++i) {
    oursSearch = std::min(oursSearch, runFresh({self, "--search", ours.string()}).seconds * 1000);
    fs::current_path(ours);
    directSearch = std::min(
        directSearch, runFresh({"blastp", "-db", "records", "-matrix", "BLOSUM62", "-query", query, "-out", out,
                                "-evalue", "10", "-seg", "no", "-num_descriptions", "500", "-num_alignments", "250"})
                              .seconds * 1000);
  }
  std::printf("search of 20 queries against 5,000 records: ours %.1f ms, blastp directly %.1f ms, ratio %.3f, "
              "over by %.1f ms (limit 5%% + 50 ms = %.1f ms)\n",
              oursSearch, directSearch, oursSearch / directSearch, oursSearch - directSearch,
              directSearch * 0.05 + 50);

  const fs::path many = kRoot / "many";
  fs::create_directories(many);
  for (int i = 0; i < 2000; ++i) std::ofstream(many / ("db" + std::to_string(i / 4) + (i % 4 ? ".psq" : ".pin")));
  double list = 1e9;
  size_t found = 0;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    found = blast::listDatabaseFolder(many.string()).protein.size();
    list = std::min(list, ms(t0));
  }
  std::printf("listing a folder of 2,000 files (%zu databases): %.2f ms (limit 20 ms)\n", found, list);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(kRoot);
  return 0;
}
