// Restriction site search of a REBASE-size table over a generated 5 Mb sequence (fixed seed),
// linear, both strands: our search against EMBOSS restrict -datafile and Biopython's
// RestrictionBatch.search with the same enzymes, each in a fresh process that writes every
// site it finds to a file: ours its restriction table (every cutting enzyme with its
// positions), restrict its report, the Python script one line per enzyme. The table is
// Biopython's enzyme list converted by scripts/enzyme-table when the benchmark runs. The
// program keeps at most 500 cut positions per enzyme: the whole table is timed for the record,
// and the comparison gives every side only the enzymes under that cap, so all find the same
// sites. No target: the rows show where we stand.
#include "maps/restmapreport.h"
#include "maps/sitesearch.h"
#include "platform/folders.h"
#include "platform/stringlist.h"

#include "benchproc.h"
#include "enzymetable.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = -1;
  long peakKb = 0;
  int status = -1;
};

// Runs a program, its output to a file; wall time and peak resident memory of that process.
// A reference tool may keep every hit in memory (restrict took 14 GB here): memoryCap, when
// set, keeps it from taking the shared machine down with it.
Run runProcess(const std::vector<std::string>& args, const std::string& out, rlim_t memoryCap = 0) {
  Run r;
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (memoryCap) {
      const rlimit cap{memoryCap, memoryCap};
      setrlimit(RLIMIT_AS, &cap);
    }
    if (!out.empty() && !freopen(out.c_str(), "w", stdout)) _exit(127);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakKb = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The measured child: read the table and the FASTA file, search, write the sites found as the
// program's restriction table, print a summary.
int searchOnce(const char* table, const char* fasta, const char* report) {
  auto t = maps::loadEnzymeFile(table, maps::LoadKind::Plasmid);
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error.c_str());
    return 1;
  }
  std::string bytes, seq;
  if (!plat::loadFile(fasta, bytes)) return 1;
  plat::LineReader r(bytes);
  std::string_view line;
  while (r.next(line))
    if (line.empty() || line[0] != '>') seq.append(line);
  for (char& c : seq) c = char(std::toupper(static_cast<unsigned char>(c)));
  const auto map = maps::findSites(seq, t.enzymes, false, maps::kMapCellCap);
  size_t sites = 0;
  for (const auto& p : map.positions) sites += p.size();
  maps::storePositions(map, t.enzymes);
  maps::MapReportOptions o;
  o.map = false;
  o.alphabetical = true;  // every cutting enzyme with its positions
  o.few = o.noCut = false;
  std::ofstream out(report, std::ios::binary | std::ios::trunc);
  out << maps::mapReport(seq, t.enzymes, map, {}, o);
  out.close();
  if (!out) return 1;
  std::printf("%zu enzymes, %zu positions kept, %zu cut bases\n", t.enzymes.size(), sites, map.cutPositions().size());
  return 0;
}

int emboss(int c) { return c > 0 ? c : c - 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--search") return searchOnce(argv[2], argv[3], argv[4]);

  const std::string self = argv[0];
  const std::string work = plat::makeUniquePrivateFolder(plat::privateTempFolder());
  const std::string table = work + "/enzyme.tab", fasta = work + "/seq5m.fasta";
  const std::string converter = std::string(VELMORA_SOURCE_ROOT) + "/scripts/enzyme-table";
  if (runProcess({"/usr/bin/python3", converter, "biopython", "-o", table}, "").status != 0 ||
      !plat::fileExists(table)) {
    std::printf("bench_maps_sites: skipped: Biopython's enzyme list could not be converted "
                "(install the Debian package python3-biopython)\n");
    return 0;
  }
  const auto t = maps::loadEnzymeFile(table, maps::LoadKind::Plasmid);
  if (!t.ok()) {
    std::printf("bench_maps_sites: %s\n", t.error.c_str());
    return 1;
  }
  {
    std::mt19937 rng(5000000);
    std::string text = ">seq5m\n";
    for (int i = 0; i < 5000000; ++i) {
      text += "ACGT"[rng() & 3];
      if (i % 60 == 59) text += '\n';
    }
    text += '\n';
    plat::writeFileAtomic(fasta, text);
  }
  std::printf("bench_maps_sites: %zu enzymes over 5,000,000 bases, linear, both strands\n", t.enzymes.size());

  const Run whole = runProcess({self, "--search", table, fasta, work + "/ours-report.txt"}, work + "/ours.txt");
  std::string summary;
  plat::loadFile(work + "/ours.txt", summary);
  std::printf("  ours, whole table:  %7.2f s  peak %6ld MB  %s", whole.seconds, whole.peakKb / 1024, summary.c_str());

  // The enzymes under the cap, found as the program finds them.
  const UnderCap under = enzymesUnderCap(fasta, t.enzymes);
  const std::vector<maps::enzStruct>& kept = under.enzymes;
  const std::set<std::string>& keptNames = under.names;
  std::printf("  %zu of the %zu enzymes cut %d times or more: the program keeps the first %d positions of each (its "
              "stated cap); the comparison below gives every side the other %zu\n",
              t.enzymes.size() - kept.size(), t.enzymes.size(), maps::kMaxPositions, maps::kMaxPositions, kept.size());
  const std::string keptTable = work + "/enzyme-kept.tab";
  {
    std::string text;
    plat::loadFile(table, text);
    plat::writeFileAtomic(keptTable, keepEnzymes(text, keptNames));
  }
  const Run ours = runProcess({self, "--search", keptTable, fasta, work + "/ours-kept-report.txt"}, work + "/ours-kept.txt");
  summary.clear();
  plat::loadFile(work + "/ours-kept.txt", summary);
  std::printf("  ours:      %7.2f s  peak %6ld MB  %s", ours.seconds, ours.peakKb / 1024, summary.c_str());

  // EMBOSS: the same enzymes as an embossre.enz file.
  std::string enz = "# converted for the benchmark\n";
  for (const auto& e : kept)
    enz += e.name + "\t" + e.recognition + "\t" + std::to_string(e.siteLength) + "\t2\t" +
           (e.overhang == 0 ? "1" : "0") + "\t" + std::to_string(emboss(e.cut)) + "\t" +
           std::to_string(emboss(e.cut + e.overhang)) + "\t0\t0\n";
  plat::writeFileAtomic(work + "/embossre.enz", enz);
  const rlim_t cap = static_cast<rlim_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) / 2;
  const bool haveRestrict = haveProgram("restrict");
  const Run restrict = !haveRestrict ? Run{0, 0, 127}
                                     : runProcess({"restrict", "-sequence", fasta, "-enzymes", "all", "-datafile",
                                                   work + "/embossre.enz", "-sitelen", "3", "-nolimit", "-nocommercial",
                                                   "-outfile", work + "/restrict.out", "-auto"},
                                                  "", cap);
  if (restrict.status == 0)
    std::printf("  restrict:  %7.2f s  peak %6ld MB\n", restrict.seconds, restrict.peakKb / 1024);
  else if (!haveRestrict)
    std::printf("  restrict:  skipped (install the Debian package emboss)\n");
  else
    std::printf("  restrict:  failed after %.2f s (status %d; memory capped at %ld MB): no ratio\n", restrict.seconds,
                restrict.status, static_cast<long>(cap >> 20));
  // A reference that ran and failed says so; only one that is not installed is unavailable.
  auto reference = [](const Run& r, bool installed) { return !installed ? 0 : r.status == 0 ? r.seconds : kNoFigure; };
  const double oursFigure = ours.status == 0 ? ours.seconds : kNoFigure;
  const std::string what = "site search, 5 Mb, enzymes under the 500-site cap, sites written";
  summaryRatio(what, oursFigure, "restrict", reference(restrict, haveRestrict), 0);

  std::string names;
  for (const auto& e : kept) {
    names += names.empty() ? "'" : ",'";
    names += e.name;
    names += '\'';
  }
  const std::string py = "import sys\nfrom Bio.Seq import Seq\nfrom Bio.Restriction import RestrictionBatch\n"
                         "seq = ''.join(l.strip() for l in open(sys.argv[1]) if not l.startswith('>'))\n"
                         "rb = RestrictionBatch([" + names + "])\n"
                         "hits = rb.search(Seq(seq), linear=True)\n"
                         "with open(sys.argv[2], 'w') as out:\n"
                         "    for e in sorted(hits, key=str):\n"
                         "        if hits[e]: out.write(f'{e} {len(hits[e])} ' + ' '.join(map(str, hits[e])) + '\\n')\n"
                         "print(sum(len(v) for v in hits.values()), 'sites')\n";
  plat::writeFileAtomic(work + "/bio.py", py);
  const bool haveBio = runProcess({"/usr/bin/python3", "-c", "import Bio.Restriction"}, "/dev/null").status == 0;
  const Run bio = haveBio ? runProcess({"/usr/bin/python3", work + "/bio.py", fasta, work + "/bio-sites.txt"},
                                       work + "/bio.txt", cap)
                          : Run{0, 0, 127};
  std::string bioCount;
  plat::loadFile(work + "/bio.txt", bioCount);
  if (bio.status == 0)
    std::printf("  Biopython: %7.2f s  peak %6ld MB  %s", bio.seconds, bio.peakKb / 1024, bioCount.c_str());
  else if (!haveBio)
    std::printf("  Biopython: skipped (install the Debian package python3-biopython)\n");
  else
    std::printf("  Biopython: failed after %.2f s (status %d; memory capped at %ld MB)\n", bio.seconds, bio.status,
                static_cast<long>(cap >> 20));
  summaryRatio(what, oursFigure, "Biopython", reference(bio, haveBio), 0);
  return 0;
}
