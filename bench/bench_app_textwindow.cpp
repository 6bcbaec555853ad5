// Opening a 50 MB plain text file in the text window, offscreen: time until the window
// is shown with text and takes input, and until the whole text is in; beside the naive
// way (one QPlainTextEdit::setPlainText of the whole file) in the same run.
#include "app/textwindow.h"
#include "benchproc.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
  return 0;  // a missed target is in the summary row, not a failed run
}
