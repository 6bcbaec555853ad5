// The restriction map report of a generated 1 Mb sequence (fixed seed) with every enzyme of a
// REBASE-size table, every section and six frames: table read, search, frames, report, and the
// text set into a plain-text editor shown offscreen, in a fresh process; against EMBOSS remap
// with the same enzymes and frames. The program keeps at most 500 cut positions per enzyme, so
// the comparison gives both sides only the enzymes under that cap. The table is Biopython's
// enzyme list converted by scripts/enzyme-table when the benchmark runs.
#include "analysis/codontable.h"
#include "maps/TenzForm.h"
#include "maps/TrestMapForm.h"
#include "maps/restmapreport.h"
#include "maps/sitesearch.h"
#include "platform/folders.h"
#include "platform/richtext.h"
#include "platform/stringlist.h"

#include "benchproc.h"
#include "enzymetable.h"

#include <QApplication>
#include <QComboBox>

#include <ctime>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = -1;
  double cpuSeconds = 0;  // user + system: the machine may be busy with other work
  long peakKb = 0;
  int status = -1;
  bool stopped = false;  // still running at the time limit, and stopped
};

// Runs args (stdout to out when given); with limitSeconds > 0 the run is stopped there.
Run runProcess(const std::vector<std::string>& args, const std::string& out, double limitSeconds = 0) {
  Run r;
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!out.empty() && !freopen(out.c_str(), "w", stdout)) _exit(127);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  while (wait4(pid, &status, limitSeconds > 0 ? WNOHANG : 0, &ru) == 0) {
    if (elapsed() > limitSeconds && !r.stopped) {
      kill(pid, SIGKILL);
      r.stopped = true;
    }
    usleep(50000);
  }
  r.seconds = elapsed();
  r.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  r.peakKb = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The measured child: what "Generate Map" does, up to the text in a shown editor.
int mapOnce(int argc, char** argv, const char* table, const char* fasta, const char* codonFile) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using Clock = std::chrono::steady_clock;
  // Each step's time, and the process's CPU time in it (all threads): on a busy machine the
  // two part.
  auto cpuNow = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
  };
  auto t0 = Clock::now();
  double c0 = cpuNow();
  std::string steps;
  auto step = [&](const char* what) {
    const auto now = Clock::now();
    const double c = cpuNow();
    steps += std::string(steps.empty() ? "" : ", ") + what + " " +
             std::to_string(int(std::chrono::duration<double, std::milli>(now - t0).count())) + " ms (CPU " +
             std::to_string(int(c - c0)) + ")";
    t0 = now;
    c0 = c;
  };
  maps::EnzymeFilter all;
  all.isoschizomers = all.degenerate = all.fourBase = all.fiveBase = all.large = true;
  auto t = maps::loadEnzymeFile(table, maps::LoadKind::Filtered, all);
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error.c_str());
    return 1;
  }
  std::string bytes, seq, codonText;
  if (!plat::loadFile(fasta, bytes) || !plat::loadFile(codonFile, codonText)) return 1;
  plat::LineReader r(bytes);
  std::string_view line;
  while (r.next(line))
    if (line.empty() || line[0] != '>') seq.append(line);
  const analysis::CodonTable code = analysis::parseCodonTable(codonText);
  step("read");
  const maps::SiteMap sites = maps::findSites(seq, t.enzymes, false, maps::kMapCellCap);
  maps::storePositions(sites, t.enzymes);
  step("search");
  maps::MapReportOptions o;
  o.versionText = "bench";
  o.dateTime = "now";
  o.frames = {true, true, true, true, true, true};
  o.map = o.alphabetical = o.numeric = o.unique = o.few = o.frequencies = o.noCut = true;
  const auto lines = maps::frameLines(&code, seq, maps::complementStrand(seq), o.frames);
  step("frames");
  const std::string report = maps::mapReport(seq, t.enzymes, sites, lines, o);
  step("report");
  plat::RichEdit shown;
  shown.setPlainTextMode(true);
  shown.setText(report);
  shown.show();
  QApplication::processEvents();
  step("shown");
  const int count = shown.lineCount();  // the rest of the text, loaded behind the first screen
  step("all loaded");
  std::printf("%zu enzymes, %zu report bytes, %d lines (%s)\n", t.enzymes.size(), report.size(), count,
              steps.c_str());
  return 0;
}

// The browser's company change on the full table: the slowest of every company, in ms.
int browseOnce(int argc, char** argv, const char* table) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TrestMapForm map(nullptr, nullptr, table);
  map.listAll = true;
  if (!map.LoadEnzymeTable()) return 1;
  TenzForm browser;
  browser.mapForm = &map;
  browser.FillEnzymeList();
  browser.show();
  QApplication::processEvents();  // the window's first paint is not a company change
  double slowest = 0, slowestCpu = 0;  // and this thread's CPU time in it: the rest is waiting
  for (int i = 1; i < browser.allManBox->count(); ++i) {
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    browser.allManBox->setCurrentIndex(i);
    browser.allManBoxChange();
    QApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    if (ms > slowest) {
      slowest = ms;
      slowestCpu = double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6;
    }
  }
  std::printf("%d companies, slowest change %.1f ms, %.1f ms of it on the CPU (target under 50 ms)\n",
              browser.allManBox->count() - 1, slowest, slowestCpu);
  return 0;
}

int emboss(int c) { return c > 0 ? c : c - 1; }

// remap reads its enzymes from $EMBOSS_DATA/REBASE/embossre.enz (it has no -datafile).
void writeRemapEnzymes(const std::string& work, const std::vector<maps::enzStruct>& enzymes) {
  plat::createFolders(work + "/REBASE");
  std::string enz = "# converted for the benchmark\n";
  for (const auto& e : enzymes)
    enz += e.name + "\t" + e.recognition + "\t" + std::to_string(e.siteLength) + "\t2\t" +
           (e.overhang == 0 ? "1" : "0") + "\t" + std::to_string(emboss(e.cut)) + "\t" +
           std::to_string(emboss(e.cut + e.overhang)) + "\t0\t0\n";
  plat::writeFileAtomic(work + "/REBASE/embossre.enz", enz);
  plat::writeFileAtomic(work + "/REBASE/embossre.ref", "");
  plat::writeFileAtomic(work + "/REBASE/embossre.sup", "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--map") return mapOnce(argc, argv, argv[2], argv[3], argv[4]);
  if (argc == 3 && std::string(argv[1]) == "--browse") return browseOnce(argc, argv, argv[2]);

  const std::string self = argv[0];
  const std::string work = plat::makeUniquePrivateFolder(plat::privateTempFolder());
  const std::string table = work + "/enzyme.tab", fasta = work + "/seq1m.fasta";
  const std::string converter = std::string(VELMORA_SOURCE_ROOT) + "/scripts/enzyme-table";
  const std::string codon = std::string(VELMORA_SOURCE_ROOT) + "/data/tables/codon.tab";
  if (runProcess({"/usr/bin/python3", converter, "biopython", "-o", table}, "").status != 0 ||
      !plat::fileExists(table)) {
    std::printf("bench_maps_restmap: skipped: Biopython's enzyme list could not be converted "
                "(install the Debian package python3-biopython)\n");
    return 0;
  }
  maps::EnzymeFilter all;
  all.isoschizomers = all.degenerate = all.fourBase = all.fiveBase = all.large = true;
  const auto t = maps::loadEnzymeFile(table, maps::LoadKind::Filtered, all);
  if (!t.ok()) {
    std::printf("bench_maps_restmap: %s\n", t.error.c_str());
    return 1;
  }
  {
    std::mt19937 rng(1000000);
    std::string text = ">seq1m\n";
    for (int i = 0; i < 1000000; ++i) {
      text += "ACGT"[rng() & 3];
      if (i % 60 == 59) text += '\n';
    }
    text += '\n';
    plat::writeFileAtomic(fasta, text);
  }
  std::printf("bench_maps_restmap: %zu enzymes over 1,000,000 bases, every section, six frames\n", t.enzymes.size());

  // The program keeps at most 500 cut positions per enzyme; remap lists every one. Which
  // enzymes reach the cap here:
  const UnderCap under = enzymesUnderCap(fasta, t.enzymes);
  const std::set<std::string>& uncapped = under.names;
  const std::vector<maps::enzStruct>& uncappedEnzymes = under.enzymes;
  std::printf("  %zu of the %zu enzymes cut %d times or more: the program keeps the first %d cut positions of "
              "each (its stated cap), remap all of them\n",
              t.enzymes.size() - uncapped.size(), t.enzymes.size(), maps::kMaxPositions, maps::kMaxPositions);

  // 1. Ours on the whole table (its capped enzymes at 500 positions), for the record.
  // A failed run of ours gives no figures, whatever it printed.
  const Run ours = runProcess({self, "--map", table, fasta, codon}, work + "/ours.txt");
  std::string summary;
  plat::loadFile(work + "/ours.txt", summary);
  if (ours.status != 0)
    std::printf("  ours, whole table:  failed (status %d)\n", ours.status);
  else
    std::printf("  ours, whole table:  %7.2f s  (%.2f s CPU)  peak %6ld MB  %s", ours.seconds, ours.cpuSeconds,
                ours.peakKb / 1024, summary.c_str());

  runProcess({self, "--browse", table}, work + "/browse.txt");
  std::string browse;
  plat::loadFile(work + "/browse.txt", browse);
  std::printf("  browser: %s", browse.c_str());

  // 2. The comparison on the same kept sites: both sides given only the enzymes under the
  //    cap, so each lists every site it finds. remap is stopped at a limit (two minutes, ten
  //    with VELMORA_BENCH_LARGE=1; VELMORA_BENCH_REMAP_LIMIT seconds to change it), and a
  //    stopped run is "not finished", never a ratio.
  const std::string smallTable = work + "/enzyme-uncapped.tab";
  {
    std::string whole;
    plat::loadFile(table, whole);
    plat::writeFileAtomic(smallTable, keepEnzymes(whole, uncapped));
  }
  const ProcRun same = runFresh({"sh", "-c", "'" + self + "' --map '" + smallTable + "' '" + fasta + "' '" + codon +
                                                 "' > '" + work + "/ours-uncapped.txt'"});
  summary.clear();
  plat::loadFile(work + "/ours-uncapped.txt", summary);
  const double sameSeconds = oursSeconds(same);
  if (std::isnan(sameSeconds))
    std::printf("  ours, the %zu enzymes under the cap:  failed (status %d)\n", uncapped.size(), same.status);
  else
    std::printf("  ours, the %zu enzymes under the cap:  %7.2f s  (%.2f s CPU)  peak %6ld MB  %s", uncapped.size(),
                same.seconds, same.cpuSeconds, same.peakKb / 1024, summary.c_str());
  writeRemapEnzymes(work, uncappedEnzymes);
  setenv("EMBOSS_DATA", work.c_str(), 1);
  const char* limitEnv = std::getenv("VELMORA_BENCH_REMAP_LIMIT");
  const double limit = limitEnv ? std::atof(limitEnv) : benchLarge() ? 600 : 120;
  if (!haveProgram("remap")) {
    std::printf("  remap: skipped (install the Debian package emboss)\n");
    summaryRatio("restriction map report, 1 Mb, enzymes under the 500-site cap", sameSeconds, "remap", 0, 0);
  } else {
    const ProcRun remap = runFreshLimited({"remap", "-sequence", fasta, "-enzymes", "all", "-sitelen", "3", "-frame",
                                           "6", "-nolimit", "-nocommercial", "-outfile", work + "/remap.out", "-auto"},
                                          limit);
    if (remap.status == -2)
      std::printf("  remap: not finished (stopped after %.0f s)\n", limit);
    else if (remap.status != 0)
      std::printf("  remap: failed (status %d)\n", remap.status);
    else
      std::printf("  remap: %7.2f s  (%.2f s CPU)  peak %6ld MB\n", remap.seconds, remap.cpuSeconds,
                  remap.peakKb / 1024);
    summaryRatio("restriction map report, 1 Mb, enzymes under the 500-site cap", sameSeconds, "remap",
                 referenceSeconds(remap), 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);  // remap's output runs to tens of MB
  return 0;
}
