// Opening a 50 MB plain text file in the text window, offscreen: time until the window
// is shown with text and takes input, and until the whole text is in; beside the naive
// way (one QPlainTextEdit::setPlainText of the whole file) in the same run. Then texts with
// lines of megabytes: the longest time a slice holds the window while one loads (and the open
// with its first paint), beside the same size in short lines.
#include "app/textwindow.h"
#include "benchproc.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// How long a text window holds the event loop while it opens a file and loads it whole, in
// ms: the open (the window made, the file read, its first slice in and painted), and the
// longest of the turns of the loop after it until the text is in.
struct Holds {
  double open = 0, slice = 0;
  int blocks = 0;
};
Holds holdsWhileLoading(const std::string& path) {
  Holds h;
  QElapsedTimer t;
  t.start();
  auto* w = new TMainForm(nullptr, nullptr);
  w->RichEdit1->loadFromFile(path);
  w->RichEdit1->setModified(false);
  w->show();
  QCoreApplication::processEvents();
  h.open = double(t.nsecsElapsed()) / 1e6;
  for (bool more = true; more;) {
    more = w->RichEdit1->loading();
    t.restart();
    QCoreApplication::processEvents();
    h.slice = std::max(h.slice, double(t.nsecsElapsed()) / 1e6);
  }
  h.blocks = w->RichEdit1->document()->blockCount();
  w->noSavePrompt = true;
  delete w;
  return h;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir tmp;
  const std::filesystem::path dir = tmp.path;
  setenv("VELMORA_WINDIR", dir.string().c_str(), 1);
  QApplication app(argc, argv);

  // A report-like file: 50 MB of CR LF lines of about 60 characters.
  const std::string path = (dir / "big.txt").string();
  {
    std::string s;
    s.reserve(51u << 20);
    for (int i = 0; s.size() < 50'000'000; ++i)
      s += "Seq" + std::to_string(i) + "\tACGTTGCAAGGCTTAACCGGTTAAGCTAGCTAGGATCCGAATTC\t" + std::to_string(i % 997) + "\r\n";
    std::ofstream(path, std::ios::binary) << s;
  }

  QElapsedTimer t;
  t.start();
  auto* w = new TMainForm(nullptr, nullptr);
  w->setWindowTitle("Text File: big.txt");
  w->RichEdit1->loadFromFile(path);
  w->RichEdit1->setModified(false);
  w->show();
  QCoreApplication::processEvents();
  const double usable = double(t.nsecsElapsed()) / 1e6;
  while (w->RichEdit1->loading()) QCoreApplication::processEvents();
  const double complete = double(t.nsecsElapsed()) / 1e6;
  const int lines = w->RichEdit1->document()->blockCount();
  w->noSavePrompt = true;
  delete w;

  t.restart();
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto* naive = new QPlainTextEdit;
  naive->setPlainText(plat::plainFromBytes(bytes));
  naive->show();
  QCoreApplication::processEvents();
  const double naiveMs = double(t.nsecsElapsed()) / 1e6;
  delete naive;

  std::printf("text window, 50 MB plain text (%d lines): usable after %.0f ms (target < 1000 ms), "
              "complete after %.0f ms in the background\n",
              lines, usable, complete);
  std::printf("naive whole-text load in one plain-text editor: %.0f ms until shown; usable-time ratio %.3f\n",
              naiveMs, usable / naiveMs);
  summaryBound("text window, 50 MB plain text, usable", usable, "ms", 1000,
               benchFmt("QPlainTextEdit whole load %.0f ms", naiveMs));
  std::filesystem::remove(path);

  // Lines of megabytes: a sequence of 4 MB on one line, and 6.3 MB whose first line is 2.2 MB,
  // beside 6.3 MB of short lines.
  std::string sequence, firstLong, shortLines;
  while (sequence.size() < (4u << 20)) sequence += "ACGTTGCAAGGCTTAACCGGTTAAGCTAGCTAGGATCCGAATTC";
  sequence += "\n";
  firstLong = sequence.substr(0, 2200000) + "\n";
  for (int i = 0; firstLong.size() < 6300000; ++i) firstLong += "line " + std::to_string(i) + "\tACGTTGCAAGGCTTAACCGG\n";
  for (int i = 0; shortLines.size() < 6300000; ++i) shortLines += "line " + std::to_string(i) + "\tACGTTGCAAGGCTTAACCGG\n";
  const std::string longPath = (dir / "long.txt").string();
  struct Case {
    const char* name;
    const std::string& bytes;
  };
  // The median of three loads each: one run's longest hold is at the mercy of the machine.
  double shortSlice = 0;
  for (const Case& c : {Case{"6.3 MB in short lines", shortLines}, Case{"4 MB on one line", sequence},
                        Case{"6.3 MB, its first line 2.2 MB", firstLong}}) {
    writeFile(longPath, c.bytes);
    std::vector<double> opens, slices;
    int blocks = 0;
    for (int run = 0; run < 3; ++run) {
      const Holds h = holdsWhileLoading(longPath);
      opens.push_back(h.open);
      slices.push_back(h.slice);
      blocks = h.blocks;
    }
    const double open = benchMedian(opens), slice = benchMedian(slices);
    std::printf("text window, %s: open and first paint %.0f ms, then at most %.0f ms a slice (target <= 100 ms; "
                "%d blocks)\n",
                c.name, open, slice, blocks);
    const bool reference = &c.bytes == &shortLines;
    if (reference) shortSlice = slice;
    summaryBound(std::string("text window, ") + c.name + ", longest slice", slice, "ms", 100,
                 reference ? std::string("-") : benchFmt("short lines %.0f ms", shortSlice));
    summaryFigure(std::string("text window, ") + c.name + ", open and first paint", open, "%.0f ms");
  }
  std::filesystem::remove(longPath);
  return 0;  // a missed target is in the summary row, not a failed run
}
