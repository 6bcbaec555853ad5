// The preferences dialog with 20 open 2000 x 2000 alignment windows: opening it and
// "Save && Close" (which pushes the settings into every window), each timed once in a fresh
// process, beside the floor Qt sets for the same amount of work: a bare dialog with as many
// controls on eight pages, and QSettings writing as many keys.
#include "benchproc.h"
#include "aligneditor/TAlignForm.h"
#include "app/TAlignMainForm.h"
#include "app/TPrefsForm.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The program plays two parts. Started plainly, it prepares a settings folder and the environment,
// then runs itself with --child through a pipe. The child opens the windows, times the dialog and
// its apply step, then times the two bare Qt counterparts, and prints four numbers. The parent
// reads them back in that same order, so the child's standard output must begin with them.
constexpr int kWindows = 20;
constexpr int kRecords = 2000;
constexpr int kColumns = 2000;

std::string fasta(unsigned seed) {
  std::mt19937 rng(seed);
  const char bases[] = "ACGT-";
  std::string out;
  // The longest header, ">seq1999" with its line end, takes 10 bytes and the sequence's line end
  // 2, so 16 spare bytes a record cover the text in one allocation.
  out.reserve(size_t(kRecords) * (kColumns + 16));
  for (int r = 0; r < kRecords; ++r) {
    out += ">seq" + std::to_string(r) + "\r\n";
    for (int c = 0; c < kColumns; ++c) out += bases[rng() % 5];
    out += "\r\n";
  }
  return out;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One run: the frame with its windows, then the two timings. Prints "open apply bareOpen bareWrite".
int child(int argc, char** argv) {
  QApplication app(argc, argv);
  TAlignMainForm frame;
  frame.resize(1400, 900);
  frame.show();
  for (int i = 0; i < kWindows; ++i) {
    // Seeds 1 to 20 give each window different bases, the same ones on every run.
    const std::string text = fasta(unsigned(i + 1));
    if (frame.NewAlignmentWindow(text, "Fasta", 4, "w" + std::to_string(i)) < 0) return 2;
  }
  // Handles the events the new windows left pending, so that their work is not charged to the
  // dialog.
  QCoreApplication::processEvents();

  QElapsedTimer t;
  t.start();
  auto* prefs = new TPrefsForm(&frame, &frame);
  prefs->show();
  QCoreApplication::processEvents();
  const double open = ms(t);
  // Counted after the open time is taken and before the restart, so the search falls in neither
  // figure.
  const int controls = int(prefs->findChildren<QWidget*>().size());
  t.restart();
  const bool saved = prefs->ApplyClick();
  QCoreApplication::processEvents();
  const double apply = ms(t);
  // The apply time is already taken, so destroying the dialog is not part of it.
  delete prefs;
  if (!saved) return 3;

  t.restart();
  auto* bare = new QDialog(&frame);
  auto* tabs = new QTabWidget(bare);
  (new QVBoxLayout(bare))->addWidget(tabs);
  for (int p = 0; p < 8; ++p) {
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    // Integer division spreads the rows evenly and drops the remainder: 100 controls would give 12
    // rows on each of 8 pages, 96 line edits.
    for (int k = 0; k < controls / 8; ++k) form->addRow("key", new QLineEdit(page));
    tabs->addTab(page, "page");
  }
  bare->show();
  QCoreApplication::processEvents();
  const double bareOpen = ms(t);
  delete bare;

  t.restart();
  {
    // VELMORA_WINDIR must be set, since a std::string cannot be built from null; the child
    // inherits it from the parent.
    QSettings s(QString::fromStdString(std::string(std::getenv("VELMORA_WINDIR")) + "/bare.ini"), QSettings::IniFormat);
    // Twenty keys share a section, so k = 57 becomes Section2/key57.
    for (int k = 0; k < 200; ++k) s.setValue(QString("Section%1/key%2").arg(k / 20).arg(k), k);
    // Writes the file out while the timer still runs; otherwise the keys could stay in memory
    // until later.
    s.sync();
  }
  const double bareWrite = ms(t);
  std::printf("%.2f %.2f %.2f %.2f\n", open, apply, bareOpen, bareWrite);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The child leaves before the temporary folder is made, so only the parent creates one.
  if (argc > 1 && std::string(argv[1]) == "--child") return child(argc, argv);
  const BenchTempDir tmp;
  const std::filesystem::path root = tmp.path;
  std::filesystem::create_directories(root / "settings");
  setenv("VELMORA_WINDIR", (root / "settings").c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 1);
  int worst = 0;
  std::printf("preferences dialog with %d open %d x %d alignment windows (each run a fresh process):\n", kWindows,
              kRecords, kColumns);
  for (int run = 0; run < 1; ++run) {  // the first run, as a user meets it
    // The quotes keep a program path with spaces in one piece for the shell.
    const std::string cmd = std::string("\"") + argv[0] + "\" --child";
    FILE* p = popen(cmd.c_str(), "r");
    double open = 0, apply = 0, bareOpen = 0, bareWrite = 0;
    const int got = p ? std::fscanf(p, "%lf %lf %lf %lf", &open, &apply, &bareOpen, &bareWrite) : 0;
    // Waits for the child to end, so it comes after the read. A child that stopped with status 2
    // or 3 printed no figures and fails both checks below.
    const int rc = p ? pclose(p) : -1;
    if (got != 4 || rc != 0) {
      std::printf("run %d failed\n", run + 1);
      worst = 1;
      continue;
    }
    std::printf("run %d: open %.1f ms (bare Qt dialog with as many controls %.1f ms, ratio %.2f); "
                "Save && Close %.1f ms (QSettings writing 200 keys %.1f ms, ratio %.2f)\n",
                run + 1, open, bareOpen, open / bareOpen, apply, bareWrite, apply / bareWrite);
    summaryBound("preferences dialog open with 20 windows (fresh process)", open, "ms", 200,
                 benchFmt("bare Qt dialog %.1f ms", bareOpen));
    summaryBound("preferences Save && Close with 20 windows", apply, "ms", 200,
                 benchFmt("QSettings 200 keys %.1f ms", bareWrite));
  }
  return worst;
}
