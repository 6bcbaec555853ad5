// The restriction map report of a generated 1 Mb sequence (fixed seed) with every enzyme of a
// REBASE-size table, every section and six frames: table read, search, frames, report, and the
// text set into a plain-text editor shown offscreen, in a fresh process; against EMBOSS remap
// with the same enzymes and frames. The table is Biopython's enzyme list converted by
// scripts/enzyme-table when the benchmark runs.
#include "analysis/codontable.h"
#include "maps/TenzForm.h"
#include "maps/TrestMapForm.h"
#include "maps/restmapreport.h"
#include "maps/sitesearch.h"
#include "platform/folders.h"
#include "platform/richtext.h"
#include "platform/stringlist.h"

#include <QApplication>
#include <QComboBox>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = -1;
  long peakKb = 0;
  int status = -1;
};

Run runProcess(const std::vector<std::string>& args, const std::string& out) {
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
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakKb = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The measured child: what "Generate Map" does, up to the text in a shown editor.
int mapOnce(int argc, char** argv, const char* table, const char* fasta, const char* codonFile) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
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
  const maps::SiteMap sites = maps::findSites(seq, t.enzymes, false, maps::kMapCellCap);
  maps::storePositions(sites, t.enzymes);
  maps::MapReportOptions o;
  o.versionText = "bench";
  o.dateTime = "now";
  o.frames = {true, true, true, true, true, true};
  o.map = o.alphabetical = o.numeric = o.unique = o.few = o.frequencies = o.noCut = true;
  const auto lines = maps::frameLines(&code, seq, maps::complementStrand(seq), o.frames);
  const std::string report = maps::mapReport(seq, t.enzymes, sites, lines, o);
  plat::RichEdit shown;
  shown.setPlainTextMode(true);
  shown.setText(report);
  shown.show();
  QApplication::processEvents();
  std::printf("%zu enzymes, %zu report bytes, %d lines\n", t.enzymes.size(), report.size(), shown.lineCount());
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
  double slowest = 0;
  for (int i = 1; i < browser.allManBox->count(); ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    browser.allManBox->setCurrentIndex(i);
    browser.allManBoxChange();
    QApplication::processEvents();
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("%d companies, slowest change %.1f ms (target under 50 ms)\n", browser.allManBox->count() - 1, slowest);
  return 0;
}

int emboss(int c) { return c > 0 ? c : c - 1; }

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

  const Run ours = runProcess({self, "--map", table, fasta, codon}, work + "/ours.txt");
  std::string summary;
  plat::loadFile(work + "/ours.txt", summary);
  std::printf("  ours:  %7.2f s  peak %6ld MB  %s", ours.seconds, ours.peakKb / 1024, summary.c_str());

  runProcess({self, "--browse", table}, work + "/browse.txt");
  std::string browse;
  plat::loadFile(work + "/browse.txt", browse);
  std::printf("  browser: %s", browse.c_str());

  // remap reads its enzymes from $EMBOSS_DATA/REBASE/embossre.enz (it has no -datafile).
  plat::createFolders(work + "/REBASE");
  std::string enz = "# converted for the benchmark\n";
  for (const auto& e : t.enzymes)
    enz += e.name + "\t" + e.recognition + "\t" + std::to_string(e.siteLength) + "\t2\t" +
           (e.overhang == 0 ? "1" : "0") + "\t" + std::to_string(emboss(e.cut)) + "\t" +
           std::to_string(emboss(e.cut + e.overhang)) + "\t0\t0\n";
  plat::writeFileAtomic(work + "/REBASE/embossre.enz", enz);
  plat::writeFileAtomic(work + "/REBASE/embossre.ref", "");
  plat::writeFileAtomic(work + "/REBASE/embossre.sup", "");
  setenv("EMBOSS_DATA", work.c_str(), 1);
  const Run remap = runProcess({"remap", "-sequence", fasta, "-enzymes", "all", "-sitelen", "3", "-frame", "6",
                                "-nolimit", "-nocommercial", "-outfile", work + "/remap.out", "-auto"},
                               "");
  if (remap.status == 0)
    std::printf("  remap: %7.2f s  peak %6ld MB  ratio remap/ours %.2f\n", remap.seconds, remap.peakKb / 1024,
                remap.seconds / ours.seconds);
  else if (remap.status == 127)
    std::printf("  remap: skipped (install the Debian package emboss)\n");
  else
    std::printf("  remap: failed (status %d)\n", remap.status);
  return 0;
}
