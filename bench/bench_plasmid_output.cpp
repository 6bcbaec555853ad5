// Plasmid map output: printing a map of 50 features, 250 shown sites and 300 objects to
// PDF in a fresh process against EMBOSS cirdna writing a PDF of the same blocks and ticks;
// exporting a 1000 x 600 map as a bitmap at 8:1; pasting 500 objects.
#include "plasmid/TimageExportForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/mapfile.h"
#include "platform/app.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/printer.h"
#include "platform/stringlist.h"
#include "platform/style.h"

#include <QApplication>
#include <QRadioButton>

#include "benchproc.h"
#include "plasmidgen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// 50 features and 250 shown sites, each with its label: 300 objects.
plasmid::MapDocument benchMap(int32_t n) {
  plasmid::MapDocument d;
  std::mt19937 rng(67);
  d.sequence.resize(size_t(n));
  for (char& c : d.sequence) c = "ACGT"[rng() & 3];
  d.map.seqLength = n;
  d.map.title = "pBench";
  d.imageWidth = 1000;
  d.imageHeight = 600;
  d.map.topLeft = {250, 50};
  d.map.bottomRight = {750, 550};
  d.map.marks.clear();
  for (int i = 0; i < 10; ++i) d.map.marks.push_back(1 + i * (n / 10));
  addBenchFeaturesAndSites(d, rng, true);
  return d;
}

// Plays the user of "Image Export": 8:1, Export.
class EightToOne : public plat::ModalDriver {
 public:
  int run(QDialog& form) override {
    auto& f = dynamic_cast<TimageExportForm&>(form);
    f.findChild<QRadioButton*>("dpi8to1")->setChecked(true);
    f.Button1Click();
    return plat::mrOk;
  }
};

TvecMapForm* openMap(const std::string& pmd, const std::string& work) {
  return TvecMapForm::OpenPlasmidFile(pmd, {}, work, work);
}

// The child: opens the map and prints it to the PDF, as a user would from a fresh start.
int printOnce(const std::string& pmd, const std::string& pdf, const std::string& work) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  // As the program's entry does: the font configuration is read on the side from the start,
  // and the program's style is in place before the first window.
  plat::warmUpFonts();
  QApplication app(argc, argv);
  plat::installAppStyle();
  TvecMapForm* w = openMap(pmd, work);
  if (!w) return 1;
  plat::Printer::setDialogScript([pdf](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  w->Print1Click();
  return plat::fileExists(pdf) ? 0 : 1;
}

// The child of the export: opens the map and exports it at 8:1, timing the export alone
// (the user waits for it once the map is shown). Prints the milliseconds.
int exportOnce(const std::string& pmd, const std::string& bmp, const std::string& work) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  plat::warmUpFonts();
  QApplication app(argc, argv);
  plat::installAppStyle();
  TvecMapForm* w = openMap(pmd, work);
  if (!w) return 1;
  w->ensurePictures();
  EightToOne driver;
  plat::setModalDriver(&driver);
  const auto t0 = Clock::now();
  const bool exported = w->ExportBitmap(bmp);
  const double ms = msSince(t0);
  plat::setModalDriver(nullptr);
  w->modified = false;
  if (!exported) return 1;
  std::printf("%.1f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 5 && std::string(argv[1]) == "--print") return printOnce(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--export") return exportOnce(argv[2], argv[3], argv[4]);

  const std::string self = argv[0];
  const std::string work = plat::makeUniquePrivateFolder(plat::privateTempFolder());
  const std::string pmd = work + "/map.pmd";
  const plasmid::MapDocument d = benchMap(6000);
  std::string reason;
  if (!plasmid::writePlasmidFile(pmd, d, reason)) {
    std::printf("bench_plasmid_output: the map could not be written: %s\n", reason.c_str());
    return 1;
  }

  // The map window reads the enzyme table of the settings folder: a small one, so no
  // message about a missing table stops the run.
  {
    std::string table;
    plat::loadFile(std::string(VELMORA_SOURCE_ROOT) + "/tests/fixtures/maps/enzyme.tab", table);
    plat::writeFileAtomic(work + "/enzyme.tab", table);
  }

  // 1. Printing to PDF, fresh processes: ours and cirdna in turn, VELMORA_BENCH_ROUNDS
  //    rounds (default 5), each figure the median.
  plat::writeFileAtomic(work + "/map.cirp", cirdnaInput(d));
  const bool haveCirdna = haveProgram("cirdna");
  const char* roundsText = std::getenv("VELMORA_BENCH_ROUNDS");
  const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 5);
  // A failed run leaves no figure: its median then has none, and the row says "failed".
  std::vector<double> ours, theirs;
  int oursStatus = 0, theirStatus = 0;
  for (int r = 0; r < rounds; ++r) {
    std::remove((work + "/ours.pdf").c_str());
    const ProcRun a = runFresh({self, "--print", pmd, work + "/ours.pdf", work});
    ours.push_back(oursSeconds(a));
    oursStatus |= a.status;
    if (!haveCirdna) continue;
    const ProcRun b =
        runFresh({"cirdna", "-infile", work + "/map.cirp", "-graphout", "pdf", "-goutfile", work + "/cirdna", "-auto"});
    theirs.push_back(oursSeconds(b));
    theirStatus |= b.status;
  }
  std::printf("bench_plasmid_output: printing 50 features, 250 sites, 300 objects to PDF (median of %d)\n"
              "  ours:     %7.3f s  (status %d)\n",
              rounds, benchMedian(ours), oursStatus);
  if (!haveCirdna)
    std::printf("  cirdna:   skipped (install the Debian package emboss)\n");
  else
    std::printf("  cirdna:   %7.3f s  (status %d, %s)\n", benchMedian(theirs), theirStatus,
                plat::fileExists(work + "/cirdna.pdf") ? "cirdna.pdf written" : "no PDF");
  summaryRatio("plasmid map print to PDF, 300 objects", benchMedian(ours), "cirdna",
               haveCirdna ? benchMedian(theirs) : 0, 0);

  // 2. The export at 8:1 in a fresh process that opened the map.
  {
    const std::string out = work + "/export.txt";
    const ProcRun e = runFresh({"sh", "-c", "'" + self + "' --export '" + pmd + "' '" + work + "/map8.bmp' '" + work +
                                                "' > '" + out + "' 2>/dev/null"});
    std::string text;
    plat::loadFile(out, text);
    const double ms = e.status == 0 ? std::atof(text.c_str()) : kNoFigure;
    std::printf("bench_plasmid_output: export of the 1000 x 600 map at 8:1 (8000 x 4800 BMP, 115 MB written and "
                "synced), fresh process: %.0f ms%s\n",
                ms, e.status == 0 ? "" : " FAILED");
    // A failed export is a row too: "failed", missed.
    summaryBound("plasmid map bitmap export at 8:1 (8000 x 4800)", ms / 1000, "s", 1.0);
  }

  // 3. In this process: a paste of 500 objects.
  int qargc = 1;
  char name[] = "bench";
  char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  TvecMapForm* w = openMap(pmd, work);
  if (!w) return 1;
  w->ensurePictures();  // as on screen: a paste then draws into the shown picture
  drawClipboard().assign(500, w->doc.objects.front());
  for (auto& o : drawClipboard()) o.featureIndex = o.shownEnzIndex = -1;
  const auto t0 = Clock::now();
  w->Paste1Click();
  const double pasteMs = msSince(t0);
  std::printf("bench_plasmid_output: paste of 500 objects: %.1f ms, map now %zu objects\n", pasteMs,
              w->doc.objects.size());
  summaryBound("plasmid map paste of 500 objects", pasteMs, "ms", 50);
  w->modified = false;
  return 0;
}
