// Filling a web form page with a 1 Mb sequence (escaping included) as the first thing a
// fresh process does, beside Python's html.escape plus str.replace on the same page in a
// fresh interpreter; then the UI thread's longest stall while the stand-in internet BLAST
// client waits 3 s for a local server, and how much of that stall was the UI thread's own work.
#include "../support/localhttpserver.h"
#include "benchdialogs.h"
#include "benchproc.h"
#include "web/blastclient.h"
#include "web/webform.h"
#include "web/webhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// The run's private folder, named to the child runs through the environment.
std::filesystem::path benchDir() {
  const char* d = std::getenv("VELMORA_BENCH_WEBDIR");
  return d ? std::filesystem::path(d) : std::filesystem::temp_directory_path();
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The page and a 1 Mb sequence (with a few characters that need escaping) on disk.
void makeInputs() {
  std::filesystem::create_directories(benchDir());
  std::filesystem::copy_file(std::string(VELMORA_SOURCE_ROOT) + "/data/apps/BBlast.html", benchDir() / "page.html",
                             std::filesystem::copy_options::overwrite_existing);
  std::mt19937 rng(7);
  std::string seq(1 << 20, 'A');
  const char letters[] = "ACGT";
  for (auto& c : seq) c = letters[rng() % 4];
  for (size_t i = 0; i < seq.size(); i += 4096) seq[i] = "<>&\""[(i / 4096) % 4];
  std::ofstream(benchDir() / "seq.txt", std::ios::binary) << seq;
}

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int one() {
  const std::string page = slurp(benchDir() / "page.html"), seq = slurp(benchDir() / "seq.txt");
  // CPU time of this thread, as the Python side measures it: the machine may be busy.
  const double t0 = cpuMs();
  const docs::SharedText filled = web::fillFormPage(page, seq, "title & <x>", true);
  const double ms = cpuMs() - t0;
  // A page without the (escaped, so longer) sequence in it was not filled.
  if (filled.size() < page.size() + seq.size()) {
    std::fprintf(stderr, "the form page was not filled\n");
    return 1;
  }
  std::printf("%.3f %zu\n", ms, filled.size());
  return 0;
}

// The stand-in for the internet BLAST client: it posts its query file to the local server
// and writes the answer to its result file, as the real one does with NCBI's.
void writeStandInClient(const std::filesystem::path& path) {
  std::ofstream(path) << "#!/usr/bin/python3\n"
                         "import os, sys, urllib.request\n"
                         "words = dict(zip(sys.argv[1::2], sys.argv[2::2]))\n"
                         "query = open(words['-i'], 'rb').read()\n"
                         "request = urllib.request.Request(os.environ['VELMORA_BENCH_BLAST_SERVER'], data=query)\n"
                         "answer = urllib.request.urlopen(request, timeout=30).read()\n"
                         "open(words['-o'], 'wb').write(answer)\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class BenchHost : public QWidget, public web::WebHost {
 public:
  int opened = 0;
  void launchBrowser(const std::string&) override { ++opened; }
  void changeExternalBrowser() override {}
  void viewBookmarks() override {}
  void openTextResult(const std::string&) override { ++opened; }
  QWidget* showSearchNotice(std::function<void()>) override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::string(argv[1]) == "--one") return one();
  const BenchTempDir tmp;
  setenv("VELMORA_BENCH_WEBDIR", tmp.path.c_str(), 1);
  makeInputs();
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string python =
      "import html,time\n"
      "page=open('" + (benchDir() / "page.html").string() + "',encoding='latin-1').read()\n"
      "seq=open('" + (benchDir() / "seq.txt").string() + "',encoding='latin-1').read()\n"
      "t=time.thread_time()\n"
      "i=page.lower().find('<textarea name=')\nj=page.find('>',i)+1\n"
      "out=page[:j]+'&gt;'+html.escape('title & <x>',quote=True)+'\\n'+html.escape(seq,quote=True)+page[j:]\n"
      "print((time.thread_time()-t)*1000)\n";
  // The first run of each, as a user meets it; a failed one gives no figure.
  const double ours = childFigure({self, "--one"});
  const bool havePython = haveProgram("python3");
  const double py = havePython ? childFigure({"python3", "-c", python}) : 0;
  const std::string pyText = !havePython ? "python3 unavailable"
                             : std::isnan(py) ? "python3 html.escape failed"
                                              : benchFmt("python3 html.escape %.3f ms", py);
  std::printf("form page filled with a 1 Mb sequence, fresh process, processor time: %s; %s (python / ours %s)\n",
              figureText("%.3f ms", ours).c_str(), pyText.c_str(), ratioText("%.1fx", py, ours).c_str());
  const std::string form = "web form page filled with a 1 Mb sequence (processor, fresh process)";
  if (std::isnan(ours)) summaryLine(form, "failed", pyText, "-", "-", "missed");
  else summaryLine(form, benchFmt("%.3f ms", ours), pyText, ratioText("%.3fx", ours, py), "-", "-");

  // The stall: the stand-in client posts to a local server that answers after 3 s.
  QApplication app(argc, argv);
  const std::filesystem::path program = benchDir() / "prog";
  std::filesystem::create_directories(program / "apps");
  writeStandInClient(program / "apps" / "blastcl3");
  std::filesystem::create_directories(benchDir() / "temp");
  support::LocalHttpServer server;
  server.replyDelayMs = 3000;
  setenv("VELMORA_BENCH_BLAST_SERVER", server.url().c_str(), 1);
  QuietDialogs quiet;
  plat::setDialogs(&quiet);
  BenchHost host;
  QElapsedTimer tick;
  qint64 last = 0, worst = 0;
  // The UI thread's own CPU time within its longest stall: near zero means it was waiting
  // for a processor (a loaded machine), not doing work of ours.
  double lastCpu = cpuMs(), worstCpu = 0;
  // The UI thread waits in an event loop as the program's does: a loop that spins instead
  // uses up its time slices and is then made to wait behind every other busy process.
  QEventLoop loop;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = tick.elapsed();
    const double cpu = cpuMs();
    if (now - last > worst) {
      worst = now - last;
      worstCpu = cpu - lastCpu;
    }
    last = now;
    lastCpu = cpu;
    if (web::runningSearchCount() == 0) loop.quit();
  });
  tick.start();
  timer.start();
  web::BlastOptions o;
  // Only the stand-in client may be found: a real BLAST+ program on the path would search
  // NCBI over the network.
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::filesystem::create_directories(benchDir() / "emptybin");
  setenv("PATH", (benchDir() / "emptybin").c_str(), 1);
  web::startSearch(&host, program.string(), (benchDir() / "temp").string(), ">q\nACGT", o);
  setenv("PATH", savedPath.c_str(), 1);
  bool finished = true;
  QTimer::singleShot(60000, &loop, [&] { finished = false, loop.quit(); });
  loop.exec();
  plat::setDialogs(nullptr);
  const std::string stall = "UI thread's longest stall during a web BLAST search";
  if (!finished) {
    std::printf("the stand-in search did not end within 60 s\n");
    summaryLine(stall, "search not finished", "-", "-", "-", "missed");
    return 1;
  }
  // A search that said something (its client failed) or opened no result stalls nothing worth
  // a figure.
  if (quiet.messages > 0 || host.opened == 0) {
    std::printf("the stand-in search failed: %s\n", quiet.messages > 0 ? quiet.last.c_str() : "no result opened");
    summaryFigure(stall, kNoFigure, "%.0f ms");
    return 0;
  }
  std::printf("UI thread's longest stall while the client waited %.1f s: %lld ms (timer at 5 ms; the UI thread ran "
              "%.1f ms of it)\n",
              double(tick.elapsed()) / 1000.0, static_cast<long long>(worst), worstCpu);
  summaryFigure(stall, double(worst), "%.0f ms", benchFmt("of it the UI thread's work %.1f ms", worstCpu));
  return 0;
}
