// Plasmid maps: "Create Plasmid from Sequence" on a generated 200 kb sequence (REBASE-size
// table, circular search, the first paint) against EMBOSS restrict -plasmid; painting a map
// read from its file to a PNG against EMBOSS cirdna reading the same blocks and ticks from its
// input: the map of 50 features, 100 marks and 250 sites with their labels (the same work),
// and the full map with 700 drawing objects more, which cirdna has no input for (no target);
// and reading and writing a .pmd of 1000 objects. Every measured run is a fresh process.
#include "maps/sitesearch.h"
#include "plasmid/canvassink.h"
#include "plasmid/mapfile.h"
#include "plasmid/mappaint.h"
#include "platform/canvas.h"
#include "platform/app.h"
#include "platform/folders.h"
#include "platform/stringlist.h"
#include "benchproc.h"
#include "plasmidgen.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Run {
  double seconds = -1;
  int status = -1;
};

Run runProcess(const std::vector<std::string>& args, const std::string& out) {
  Run r;
  std::fflush(stdout);
  const auto t0 = Clock::now();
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
  waitpid(pid, &status, 0);
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string readFasta(const char* path) {
  std::string bytes, seq;
  plat::loadFile(path, bytes);
  plat::LineReader r(bytes);
  std::string_view line;
  while (r.next(line))
    if (line.empty() || line[0] != '>') seq.append(line);
  return seq;
}

plasmid::Point measure(const plasmid::FontSpec& f, const std::string& t) {
  QFontMetrics fm(plasmid::toQFont(f, 1.0));
  return {fm.horizontalAdvance(QString::fromStdString(t)), fm.height()};
}

void paint(plasmid::MapDocument& doc, const plasmid::SiteTables& tables, QImage& img) {
  plat::Canvas c(img);
  plasmid::CanvasMapSink sink(c);
  plasmid::drawMap(doc, tables, sink, plasmid::PaintTarget::mapImage());
}

// The child of the first comparison: load, search, set up and paint a new map.
int createOnce(const char* table, const char* fasta, const char* out) {
  const auto t0 = Clock::now();
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  plasmid::MapDocument doc;
  std::string seq = readFasta(fasta);
  auto loaded = maps::loadEnzymeFile(table, maps::LoadKind::Plasmid);
  std::vector<maps::enzStruct> enzymes = std::move(loaded.enzymes);
  const maps::SiteMap sites = maps::findSites(seq, enzymes, true, maps::kPlasmidCellCap);
  maps::storePositions(sites, enzymes);
  plasmid::SiteTables tables{&enzymes, &sites, {}};
  tables.complement.resize(seq.size());
  for (size_t i = 0; i < seq.size(); ++i) tables.complement[i] = char(maps::complementOf(uint8_t(seq[i])));
  plasmid::initNewMap(doc, seq, "seq200k", {}, measure);
  QImage img(800, 600, QImage::Format_RGB32);
  paint(doc, tables, img);
  // The result kept, as restrict writes its report: the new map's file.
  std::string reason;
  if (!plasmid::writePlasmidFile(out, doc, reason)) return 1;
  size_t kept = 0;
  for (const auto& p : sites.positions) kept += p.size();
  std::printf("%zu enzymes, %zu sites, %.0f ms in the process\n", enzymes.size(), kept, msSince(t0));
  return 0;
}

// 250 shown sites, 50 features and 100 marks with their labels: what cirdna is given too.
plasmid::MapDocument labelledMap(int32_t n, std::mt19937& rng) {
  plasmid::MapDocument d;
  d.sequence.resize(size_t(n));
  for (char& c : d.sequence) c = "ACGT"[rng() & 3];
  d.map.seqLength = n;
  plasmid::initNewMap(d, d.sequence, "pBench", {}, [](const plasmid::FontSpec&, const std::string& t) {
    return plasmid::Point{int32_t(t.size()) * 7, 14};
  });
  d.map.marks.clear();
  for (int i = 0; i < plasmid::kMaxMarks; ++i) d.map.marks.push_back(1 + i * (n / 100));
  addBenchFeaturesAndSites(d, rng, false);
  return d;
}

// A full map: the labelled map and drawing objects up to 1000 objects.
plasmid::MapDocument fullMap(int32_t n) {
  std::mt19937 rng(42);
  plasmid::MapDocument d = labelledMap(n, rng);
  while (d.objects.size() < size_t(plasmid::kMaxObjects)) {
    plasmid::drawStruct o;
    o.kind = uint8_t(1 + d.objects.size() % 10);
    o.startPoint = {int32_t(rng() % 700), int32_t(rng() % 500)};
    o.endPoint = {o.startPoint.x + 40, o.startPoint.y + 30};
    o.bounds = plasmid::boundsOf(o.startPoint, o.endPoint);
    if (o.kind == 9) o.text = "note";
    d.objects.push_back(o);
  }
  return d;
}

// One paint in a fresh process of a map read from its file, saved as a picture, as cirdna
// reads its input and draws it.
int paintOnce(const char* pmd, const char* out) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  // As the program's entry and the map window do: the font configuration is read on the
  // side from the start, and waited for before the first text.
  plat::warmUpFonts();
  QGuiApplication app(argc, argv);
  std::string bytes;
  if (!plat::loadFile(pmd, bytes)) return 1;
  plasmid::ReadResult read = plasmid::readPlasmidBytes(bytes);
  if (!read.ok()) return 1;
  QImage img(800, 600, QImage::Format_RGB32);
  plat::waitForFonts();
  const auto t0 = Clock::now();
  paint(read.doc, {}, img);
  std::printf("first paint %.1f ms, %zu objects\n", msSince(t0), read.doc.objects.size());
  return img.save(QString::fromStdString(out)) ? 0 : 1;
}

// Repaints once the fonts are loaded, as the window repaints after an edit.
double warmPaintMs() {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  plasmid::MapDocument doc = fullMap(6000);
  QImage img(800, 600, QImage::Format_RGB32);
  paint(doc, {}, img);
  const auto t0 = Clock::now();
  for (int i = 0; i < 20; ++i) paint(doc, {}, img);
  return msSince(t0) / 20;
}

int fileOnce(bool write, const char* path) {
  if (write) {
    const plasmid::MapDocument d = fullMap(6000);
    const auto t0 = Clock::now();
    std::string reason;
    if (!plasmid::writePlasmidFile(path, d, reason)) return 1;
    std::printf("%.2f ms\n", msSince(t0));
    return 0;
  }
  const auto t0 = Clock::now();
  std::string bytes;
  if (!plat::loadFile(path, bytes)) return 1;
  const plasmid::ReadResult r = plasmid::readPlasmidBytes(bytes);
  if (!r.ok()) return 1;
  std::printf("%.2f ms (%zu objects)\n", msSince(t0), r.doc.objects.size());
  return 0;
}

std::string firstLine(const std::string& path) {
  std::string s;
  plat::loadFile(path, s);
  return s.substr(0, s.find('\n'));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 5 && std::string(argv[1]) == "--create") return createOnce(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::string(argv[1]) == "--paint") return paintOnce(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--write") return fileOnce(true, argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--read") return fileOnce(false, argv[2]);

  const std::string self = argv[0];
  const std::string work = plat::makeUniquePrivateFolder(plat::privateTempFolder());
  const std::string table = work + "/enzyme.tab", fasta = work + "/seq200k.fasta";

  // 1. A new map from a 200 kb sequence.
  const std::string converter = std::string(VELMORA_SOURCE_ROOT) + "/scripts/enzyme-table";
  if (runProcess({"/usr/bin/python3", converter, "biopython", "-o", table}, "").status != 0 || !plat::fileExists(table)) {
    std::printf("bench_plasmid: create skipped: Biopython's enzyme list could not be converted "
                "(install the Debian package python3-biopython)\n");
  } else {
    std::mt19937 rng(200000);
    std::string text = ">seq200k\n";
    for (int i = 0; i < 200000; ++i) {
      text += "ACGT"[rng() & 3];
      if (i % 60 == 59) text += '\n';
    }
    plat::writeFileAtomic(fasta, text + "\n");
    const Run ours = runProcess({self, "--create", table, fasta, work + "/seq200k.pmd"}, work + "/create.txt");
    std::printf("bench_plasmid: Create Plasmid from Sequence, 200,000 bases\n  ours:     %7.3f s  %s\n", ours.seconds,
                firstLine(work + "/create.txt").c_str());
    const auto t = maps::loadEnzymeFile(table, maps::LoadKind::Plasmid);
    auto emboss = [](int c) { return c > 0 ? c : c - 1; };
    std::string enz = "# converted for the benchmark\n";
    for (const auto& e : t.enzymes)
      enz += e.name + "\t" + e.recognition + "\t" + std::to_string(e.siteLength) + "\t2\t" +
             (e.overhang == 0 ? "1" : "0") + "\t" + std::to_string(emboss(e.cut)) + "\t" +
             std::to_string(emboss(e.cut + e.overhang)) + "\t0\t0\n";
    plat::writeFileAtomic(work + "/embossre.enz", enz);
    const Run restrict = runProcess({"restrict", "-sequence", fasta, "-enzymes", "all", "-datafile",
                                     work + "/embossre.enz", "-sitelen", "3", "-nolimit", "-nocommercial", "-plasmid",
                                     "-outfile", work + "/restrict.out", "-auto"},
                                    "");
    if (restrict.status == 127)
      std::printf("  restrict: skipped (install the Debian package emboss)\n");
    else
      std::printf("  restrict: %7.3f s  (status %d)\n", restrict.seconds, restrict.status);
    summaryRatio("Create Plasmid from Sequence, 200 kb (read, search, map written)",
                 ours.status == 0 ? ours.seconds : kNoFigure, "restrict -plasmid",
                 restrict.status == 0 ? restrict.seconds : restrict.status == 127 ? 0 : kNoFigure, 0);
  }

  // 2. Painting a map read from its file and saving it as a PNG, ours and cirdna in turn in
  //    fresh processes, three rounds: each figure is the median of the three. First the map
  //    both are given alike, then the full map, whose drawing objects cirdna has no input for.
  std::string reason;
  {
    std::mt19937 rng(42);
    const plasmid::MapDocument labelled = labelledMap(6000, rng);
    const plasmid::MapDocument full = fullMap(6000);
    if (!plasmid::writePlasmidFile(work + "/labelled.pmd", labelled, reason) ||
        !plasmid::writePlasmidFile(work + "/full.pmd", full, reason)) {
      std::printf("bench_plasmid: the maps could not be written: %s\n", reason.c_str());
      return 1;
    }
    // The full map's features, marks and sites are the labelled map's: one input for cirdna.
    plat::writeFileAtomic(work + "/map.cirp", cirdnaInput(labelled));
  }
  const bool haveCirdna = haveProgram("cirdna");
  struct Case {
    const char* pmd;
    const char* workload;
    double target;
  };
  const Case cases[] = {{"labelled.pmd", "plasmid map paint, 50 features, 100 marks, 250 sites with labels, file to PNG", 1.0},
                        {"full.pmd",
                         "plasmid map paint, 1000 objects (700 drawing objects more than cirdna is given), file to PNG",
                         0}};
  for (const Case& c : cases) {
    std::vector<double> ours, theirs;
    std::string firstPaint;
    for (int round = 0; round < 3; ++round) {
      const Run paint = runProcess({self, "--paint", work + "/" + c.pmd, work + "/map.png"}, work + "/paint.txt");
      ours.push_back(paint.status == 0 ? paint.seconds : kNoFigure);
      if (round == 0) firstPaint = firstLine(work + "/paint.txt");
      if (!haveCirdna) continue;
      const Run cirdna = runProcess({"cirdna", "-infile", work + "/map.cirp", "-graphout", "png", "-goutfile",
                                     work + "/cirdna", "-auto"},
                                    "/dev/null");
      theirs.push_back(cirdna.status == 0 ? cirdna.seconds : kNoFigure);
    }
    std::printf("bench_plasmid: %s (median of 3)\n  ours:     %7.3f s  %s\n", c.workload, benchMedian(ours),
                firstPaint.c_str());
    if (!haveCirdna)
      std::printf("  cirdna:   skipped (install the Debian package emboss)\n");
    else
      std::printf("  cirdna:   %7.3f s  (%s)\n", benchMedian(theirs),
                  plat::fileExists(work + "/cirdna.1.png") ? "cirdna.1.png written" : "no picture");
    summaryRatio(c.workload, benchMedian(ours), "cirdna", haveCirdna ? benchMedian(theirs) : 0, c.target);
  }

  std::printf("  ours, repainted in the process: %.1f ms each\n", warmPaintMs());

  // 3. The file of 1000 objects.
  const std::string pmd = work + "/map.pmd";
  runProcess({self, "--write", pmd}, work + "/write.txt");
  runProcess({self, "--read", pmd}, work + "/read.txt");
  std::printf("bench_plasmid: .pmd of 1000 objects: write %s, read %s\n", firstLine(work + "/write.txt").c_str(),
              firstLine(work + "/read.txt").c_str());
  return 0;
}
