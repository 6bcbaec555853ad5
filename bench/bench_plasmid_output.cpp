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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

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

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 5 && std::string(argv[1]) == "--print") return printOnce(argv[2], argv[3], argv[4]);

  const std::string self = argv[0];
  const std::string work = plat::makeUniquePrivateFolder(plat::privateTempFolder());
  const std::string pmd = work + "/map.pmd";
  const plasmid::MapDocument d = benchMap(6000);
  std::string reason;
  if (!plasmid::writePlasmidFile(pmd, d, reason)) {
    std::printf("bench_plasmid_output: the map could not be written: %s\n", reason.c_str());
    return 1;
  }

  // 1. Printing to PDF, fresh processes: ours and cirdna in turn, VELMORA_BENCH_ROUNDS
  //    rounds (default 5), each figure the median.
  plat::writeFileAtomic(work + "/map.cirp", cirdnaInput(d));
  const bool haveCirdna = haveProgram("cirdna");
  const char* roundsText = std::getenv("VELMORA_BENCH_ROUNDS");
  const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 5);
  std::vector<double> ours, theirs;
  int oursStatus = 0, theirStatus = 0;
  for (int r = 0; r < rounds; ++r) {
    const ProcRun a = runFresh({self, "--print", pmd, work + "/ours.pdf", work});
    ours.push_back(a.seconds);
    oursStatus |= a.status;
    if (!haveCirdna) continue;
    const ProcRun b =
        runFresh({"cirdna", "-infile", work + "/map.cirp", "-graphout", "pdf", "-goutfile", work + "/cirdna", "-auto"});
    theirs.push_back(b.seconds);
    theirStatus |= b.status;
  }
  std::printf("bench_plasmid_output: printing 50 features, 250 sites, 300 objects to PDF (median of %d)\n"
              "  ours:     %7.3f s  (status %d)\n",
              rounds, median(ours), oursStatus);
  if (!haveCirdna)
    std::printf("  cirdna:   skipped (install the Debian package emboss)\n");
  else
    std::printf("  cirdna:   %7.3f s  (status %d, %s)  ratio cirdna/ours %.2f\n", median(theirs), theirStatus,
                plat::fileExists(work + "/cirdna.pdf") ? "cirdna.pdf written" : "no PDF", median(theirs) / median(ours));

  // 2 and 3 in this process: the export at 8:1 and a paste of 500 objects.
  int qargc = 1;
  char name[] = "bench";
  char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  TvecMapForm* w = openMap(pmd, work);
  if (!w) return 1;
  w->ensurePictures();  // as on screen: a paste then draws into the shown picture
  EightToOne driver;
  plat::setModalDriver(&driver);
  auto t0 = Clock::now();
  const bool exported = w->ExportBitmap(work + "/map8.bmp");
  std::printf("bench_plasmid_output: export of the 1000 x 600 map at 8:1 (8000 x 4800 BMP): %.0f ms%s (goal < 1000 ms)\n",
              msSince(t0), exported ? "" : " FAILED");
  plat::setModalDriver(nullptr);
  drawClipboard().assign(500, w->doc.objects.front());
  for (auto& o : drawClipboard()) o.featureIndex = o.shownEnzIndex = -1;
  t0 = Clock::now();
  w->Paste1Click();
  std::printf("bench_plasmid_output: paste of 500 objects: %.1f ms (goal < 50 ms), map now %zu objects\n", msSince(t0),
              w->doc.objects.size());
  w->modified = false;
  return 0;
}
