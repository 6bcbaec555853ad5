// The single-sequence editor: one keystroke in a 200000-residue text (the edit, the length
// and position counts and the repaint of the pane), and Paste of 1 Mb of FASTA text
// through the filter (256 Kb beside it for linearity). Each figure comes from a fresh
// process; the paste stands beside the same filter-and-insert in Python on the same text.
#include "benchproc.h"
#include "aligneditor/TAlignForm.h"
#include "platform/app.h"
#include "seqedit/TEditSeq.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The fixed seed gives the same text in every run and process. About one character in five is a
// gap.
std::string residues(size_t n) {
  std::mt19937 rng(5);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT-"[rng() % 5];
  return s;
}

// FASTA text of about `bytes` bytes: a header, then lines of 60 residues.
std::string fasta(size_t bytes) {
  // Whole lines are added until the size is reached, so the result runs slightly over: for 1048576
  // the 16-byte header and 17190 lines of 61 bytes make 1048606.
  std::mt19937 rng(7);
  std::string s = ">bench sequence\n";
  while (s.size() < bytes) {
    for (int i = 0; i < 60; ++i) s += "ACGT"[rng() % 4];
    s += '\n';
  }
  return s;
}

// Serves the clipboard from a string in memory, so the paste does not depend on what the desktop's
// clipboard holds.
class BenchServices : public plat::Services {
 public:
  std::string clip;
  std::string clipboardText() override { return clip; }
};

// The record must be in the document before it can be opened by its index 0. The caret goes to the
// middle, so 200000 residues put it at 100000 and an insertion has half the text behind it.
// Pending events are run before returning, which keeps the cost of opening out of the caller's
// first measurement.
TEditSeq* editorOn(TAlignForm& w, size_t length) {
  w.doc.addSequence("long", residues(length), "DNA", 1);
  w.doc.updateAlignmentLength();
  TEditSeq* e = TEditSeq::OpenRecord(w, 0);
  e->edit.setCaret(int64_t(length / 2));
  e->paneActive = true;
  QApplication::processEvents();
  return e;
}

// n must be at least 1, because the mean divides by it.
int key(int n) {
  TAlignForm w(nullptr, -1, nullptr);
  TEditSeq* e = editorOn(w, 200000);
  double first = 0, total = 0;
  for (int i = 0; i < n; ++i) {
    const auto t = Clock::now();
    e->FormKeyPress('G');
    // Run inside the timed span so that the repaint queued by the key counts too.
    QApplication::processEvents();
    const double ms = msSince(t);
    if (i == 0) first = ms;
    // The mean includes the first key.
    total += ms;
  }
  // main finds the figures by the words "first " and "mean ", so these labels must stay in step
  // with its calls.
  std::printf("first %.3f ms, mean %.3f ms over %d keys (length %zu)\n", first, total / n, n, e->edit.text.size());
  e->changed = false;
  // Each key must have added exactly one residue: 50 keys leave 200050. Otherwise the run ends
  // with status 1.
  return e->edit.text.size() == size_t(200000 + n) ? 0 : 1;
}

int paste(size_t bytes) {
  // Declared before the form, so it is destroyed after it.
  BenchServices services;
  plat::setServices(&services);
  TAlignForm w(nullptr, -1, nullptr);
  TEditSeq* e = editorOn(w, 1000);
  // Filled before the clock starts, so generating the text is not timed.
  services.clip = fasta(bytes);
  const auto t = Clock::now();
  e->Paste1Click();
  QApplication::processEvents();
  std::printf("paste %zu: %.3f ms\n", bytes, msSince(t));
  e->changed = false;
  // The registered pointer refers to a local object and must be cleared before this function
  // returns.
  plat::setServices(nullptr);
  return e->edit.text.size() > 1000 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, which reads it. The final 0 keeps a platform the caller has
  // already chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 0);
  // With arguments this is a measured child process; without them it is the parent, which starts
  // the children and needs no QApplication.
  if (argc > 1) {
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    if (mode == "key") return key(argc > 2 ? std::atoi(argv[2]) : 1);
    if (mode == "paste") return paste(size_t(std::atol(argv[2])));
    return 2;
  }
  const std::string self = argv[0];
  std::printf("-- one keystroke in a 200000-residue text, fresh processes\n");
  // A run that failed gives no figure, whatever it printed.
  const double one = keyedFigure({self, "key", "1"}, "first ");
  const double many = keyedFigure({self, "key", "50"}, "mean ");
  std::printf("first key %s, mean of 50 %s (target < 16 ms): %s\n", figureText("%.3f ms", one).c_str(),
              figureText("%.3f ms", many).c_str(), one < 16 && many < 16 ? "met" : "NOT met");
  summaryBound("sequence editor key, 200000 residues, first key (fresh process)", one, "ms", 16);
  summaryBound("sequence editor key, 200000 residues, mean of 50", many, "ms", 16);
  std::printf("-- paste of FASTA text through the filter, fresh processes, beside Python\n");
  // The second text is four times the first, so a ratio near 4 means linear time.
  const double quarter = keyedFigure({self, "paste", "262144"}, "262144: ");
  const double mb = keyedFigure({self, "paste", "1048576"}, "1048576: ");
  // The reference keeps character codes 33 to 126, dropping spaces and line ends, and inserts at
  // 500 of 1000, where the editor's caret stands. Its 17200 lines make 1049216 characters, built
  // before its clock starts.
  const std::string py =
      "import random,time\n"
      "random.seed(7)\n"
      "b='>bench sequence\\n'+''.join(''.join(random.choice('ACGT') for _ in range(60))+'\\n' for _ in range(17200))\n"
      "row='A'*1000\n"
      "t=time.perf_counter()\n"
      "f=''.join(c for c in b if 33<=ord(c)<=126)\n"
      "row=row[:500]+f+row[500:]\n"
      "print('python paste: %.3f ms' % ((time.perf_counter()-t)*1000))";
  const double ref = keyedFigure({"/usr/bin/python3", "-c", py}, "python paste: ");
  std::printf("1 Mb paste %s (target < 100 ms: %s); 256 Kb %s, ratio %s for 4x the text; Python %s, ratio %s\n",
              figureText("%.3f ms", mb).c_str(), mb < 100 ? "met" : "NOT met", figureText("%.3f ms", quarter).c_str(),
              ratioText("%.2f", mb, quarter).c_str(), figureText("%.3f ms", ref).c_str(),
              ratioText("%.2f", mb, ref).c_str());
  summaryBound("sequence editor paste of 1 Mb FASTA text", mb, "ms", 100, "Python " + figureText("%.3f ms", ref));
  return 0;
}
