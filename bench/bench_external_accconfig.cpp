// The definition dialog's Open and Write of a full definition (50 check boxes, 50 inputs,
// 10 outputs) in an accApp.ini of 100 sections, each the first thing a fresh process does,
// beside Python's configparser reading and writing the same file in a fresh interpreter.
// The file's reads and writes are counted with inotify on the apps folder.
#include "benchproc.h"
#include "external/TconfigAppForm.h"
#include "external/accdefinition.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The run's private folder, named to the child runs through the environment.
fs::path base() {
  const char* d = std::getenv("VELMORA_BENCH_ACCDIR");
  return d ? fs::path(d) : fs::temp_directory_path();
}
fs::path folder() { return base() / "acc"; }

// 100 sections, each a full definition.
void makeFile() {
  fs::remove_all(folder());
  fs::create_directories(folder() / "apps");
  std::ofstream f(folder() / "apps" / "accApp.ini");
  for (int s = 0; s < 100; ++s) {
    f << "[Acc" << s << "]\nProgram=<VELMORA>/apps/tool" << s << "\nDescription=Accessory number " << s
      << "\nDefault Command Line=-x -y\nInput File Name Arbitrary=1\nOutput File Name Arbitrary=1\n";
    for (int n = 0; n < 50; ++n)
      f << "c" << n << " Title=Option " << n << "\nc" << n << "YES=\" -o" << n << " \"\nc" << n << "NO=\"\"\nc" << n
        << " Default=" << (n % 2) << "\n";
    for (int n = 0; n < 50; ++n)
      f << "i" << n << " Title=Value " << n << "\ni" << n << " Prefix=\"-v" << n << " \"\ni" << n << " Default=" << n
        << "\ni" << n << " CheckBox=1\ni" << n << " CheckBox Title=Use value " << n << "\ni" << n
        << " CheckBox Default=0\n";
    for (int n = 0; n < 10; ++n)
      f << "Additional Output " << n << " Name=<infile>." << n << "\nAdditional Output " << n
        << " Open as Text=1\nAdditional Output " << n << " Open as Alignment=0\nAdditional Output " << n
        << " Open with External Program=0\nAdditional Output " << n << " External Program Name=\nAdditional Output "
        << n << " Open with Accessory Application=0\nAdditional Output " << n << " Accessory Application=\nAdditional Output "
        << n << " Rename File=0\nAdditional Output " << n << " New File Name=\n";
    f << "\n";
  }
}

// Opens of accApp.ini and replacements of it (a write lands as a rename onto its name).
struct FileEvents {
  int fd = inotify_init1(IN_NONBLOCK);
  FileEvents() { inotify_add_watch(fd, (folder() / "apps").c_str(), IN_OPEN | IN_MOVED_TO | IN_CLOSE_WRITE); }
  ~FileEvents() { close(fd); }
  void count(int& reads, int& writes) {
    reads = writes = 0;
    alignas(inotify_event) char buf[65536];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return;
      for (ssize_t i = 0; i < n;) {
        auto* e = reinterpret_cast<inotify_event*>(buf + i);
        if (e->len && std::string(e->name) == "accApp.ini") {
          if (e->mask & IN_OPEN) ++reads;
          if (e->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) ++writes;
        }
        i += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  }
};

// Prints: open ms, open reads, open writes, write ms, write reads, write writes.
int one(int argc, char** argv) {
  QApplication app(argc, argv);
  FileEvents ev;
  external::TconfigAppForm form;
  form.programDir = folder().string();
  form.versionText = "bench";
  QElapsedTimer t;
  t.start();
  form.FormShow();
  form.accNameBox->setEditText("Acc50");
  form.Open();
  const double openMs = double(t.nsecsElapsed()) / 1e6;
  int openReads = 0, openWrites = 0;
  ev.count(openReads, openWrites);
  if (form.open.checks.size() != 50 || form.open.inputs.size() != 50 || form.open.outputs.size() != 10) return 2;
  t.restart();
  const bool ok = form.Write();
  const double writeMs = double(t.nsecsElapsed()) / 1e6;
  int writeReads = 0, writeWrites = 0;
  ev.count(writeReads, writeWrites);
  if (!ok) return 3;
  std::printf("%.3f %d %d %.3f %d %d\n", openMs, openReads, openWrites, writeMs, writeReads, writeWrites);
  return 0;
}

const char* const kPython =
    "import configparser,sys,time\n"
    "p=sys.argv[1]\n"
    "t=time.perf_counter()\n"
    "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
    "c.optionxform=str\n"
    "c.read(p)\n"
    "d=dict(c['Acc50'])\n"
    "t1=time.perf_counter()\n"
    "c['Acc50']['Description']='changed'\n"
    "import os\n"
    "f=open(p+'.tmp','w');c.write(f);f.close()\n"
    "os.replace(p+'.tmp',p)\n"
    "t2=time.perf_counter()\n"
    "c['Acc50']['Description']='again'\n"
    "f=open(p+'.tmp','w');c.write(f);f.flush();os.fsync(f.fileno());f.close()\n"
    "os.replace(p+'.tmp',p)\n"
    "t3=time.perf_counter()\n"
    "print((t1-t)*1000,(t2-t1)*1000,(t3-t2)*1000)\n";

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::string(argv[1]) == "--one") return one(argc, argv);
  const BenchTempDir tmp;
  setenv("VELMORA_BENCH_ACCDIR", tmp.path.c_str(), 1);
  const std::string self = fs::canonical("/proc/self/exe").string();
  // The first run of each, as a user meets it; a failed one gives no figures.
  // No python3: 0, "unavailable"; one that failed: no figure, "failed".
  const bool havePython = haveProgram("python3");
  double open = kNoFigure, write = kNoFigure;
  double pyRead = havePython ? kNoFigure : 0, pyWrite = pyRead, pySynced = pyRead;
  int counts[4] = {0, 0, 0, 0};
  makeFile();
  double o = 0, w = 0;
  if (std::sscanf(freshOutput({self, "--one"}).value_or("").c_str(), "%lf %d %d %lf %d %d", &o, &counts[0], &counts[1],
                  &w, &counts[2], &counts[3]) == 6)
    open = o, write = w;
  if (havePython) {
    makeFile();
    double a = 0, b = 0, c = 0;
    if (std::sscanf(freshOutput({"python3", "-c", kPython, (folder() / "apps" / "accApp.ini").string()})
                        .value_or("")
                        .c_str(),
                    "%lf %lf %lf", &a, &b, &c) == 3)
      pyRead = a, pyWrite = b, pySynced = c;
  }
  if (std::isnan(open)) {
    std::printf("accessory dialog Open and Write, fresh process: failed\n");
  } else {
    std::printf("accessory dialog Open (with its list of names), fresh process: %.2f ms, file read %d time(s), "
                "written %d\n",
                open, counts[0], counts[1]);
    std::printf("accessory dialog Write (and its reopening): %.2f ms, file read %d time(s), written %d\n", write,
                counts[2], counts[3]);
  }
  // Our save reaches the disk before it replaces the file (a failed save never costs the
  // old file), so the like-for-like Python write syncs too; the plain one is shown beside it.
  if (!(pyRead > 0))
    std::printf("python3 configparser: %s\n", referenceText("", pyRead).c_str());
  else
    std::printf("python3 configparser: read %.2f ms, write %.2f ms (%.2f ms synced to disk like ours)\n", pyRead,
                pyWrite, pySynced);
  if (std::isfinite(open) && pyRead > 0)
    std::printf("ratios ours/python: open %.2f, write %.2f (against the synced write %.2f)\n", open / pyRead,
                write / pyWrite, write / pySynced);
  summaryRatio("accessory dialog Open, 100 definitions (fresh process)", open / 1000, "configparser read",
               pyRead / 1000, 1.0);
  summaryRatio("accessory dialog Write, synced", write / 1000, "configparser synced write", pySynced / 1000, 1.0);
  return 0;
}
