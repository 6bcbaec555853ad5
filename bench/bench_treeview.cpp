// Reading and writing a Newick tree of 10000 leaves, each side a whole fresh process (ours
// against Biopython's Bio.Phylo.read and write on the same tree), and the tree window's layout and a
// scroll's repaint of that tree.
//
// Size: VELMORA_BENCH_LEAVES (default 10000).
#include "benchproc.h"
#include "documents/newick.h"
#include "treeview/TtreeForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The child: reads the tree, then times the writing alone and prints it.
int writeChild(const std::string& in, const std::string& out) {
  docs::Tree t = docs::parseNewick(readAll(in)).tree;
  const double t0 = now();
  const std::string text = docs::newickText(t, true);
  std::ofstream(out, std::ios::binary) << text;
  std::printf("%.6f\n", now() - t0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") return writeChild(argv[2], argv[3]);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* env = std::getenv("VELMORA_BENCH_LEAVES");
  const int leaves = env && *env ? std::atoi(env) : 10000;
  std::mt19937 rng(7);
  std::vector<std::string> parts;
  for (int i = 0; i < leaves; ++i) parts.push_back("taxon_" + std::to_string(i) + ":0." + std::to_string(rng() % 1000));
  while (parts.size() > 1) {
    std::vector<std::string> next;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
      next.push_back("(" + parts[i] + "," + parts[i + 1] + "):0." + std::to_string(rng() % 1000));
    if (parts.size() % 2) next.push_back(parts.back());
    parts.swap(next);
  }
  QTemporaryDir dir;
  const std::string in = dir.path().toStdString() + "/big.phy";
  std::ofstream(in, std::ios::binary) << parts.front() + ";";

  // Writing, each in a fresh process; the child prints its writing time.
  auto childTime = [](const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1.0;
    return p.readAllStandardOutput().trimmed().toDouble();
  };
  const std::string ourOut = dir.path().toStdString() + "/ours.phy";
  const ProcRun ourRun = runFresh({argv[0], "--write", in, ourOut});
  const double ours = childTime(QString::fromLocal8Bit(argv[0]),
                                {"--write", QString::fromStdString(in), QString::fromStdString(ourOut)});
  const char* bio =
      "import sys,time\nfrom Bio import Phylo\nsys.setrecursionlimit(100000)\n"
      "t=Phylo.read(sys.argv[1],'newick')\na=time.perf_counter()\nPhylo.write(t,sys.argv[2],'newick')\n"
      "print(time.perf_counter()-a)";
  const ProcRun theirRun = runFresh({"/usr/bin/python3", "-c", bio, in, dir.path().toStdString() + "/theirs.phy"});
  const double theirs = childTime("/usr/bin/python3", {"-c", bio, QString::fromStdString(in), dir.path() + "/theirs.phy"});
  std::printf("read and write newick %d leaves, whole processes: ours %.3f s, Biopython %.3f s, ratio ours/theirs %.3f\n",
              leaves, ourRun.seconds, theirRun.seconds, theirRun.status == 0 ? ourRun.seconds / theirRun.seconds : 0.0);
  std::printf("  the writing alone: ours %.4f s, Bio.Phylo.write %.4f s\n", ours, theirs);
  summaryRatio("read and write a Newick tree of " + std::to_string(leaves) + " leaves (fresh process)", ourRun.seconds,
               "Biopython Phylo", theirRun.status == 0 && ourRun.status == 0 ? theirRun.seconds : 0, 1.0);

  // The window: first layout, then repaints after scrolling.
  TtreeForm w(nullptr);
  w.resize(765, 460);
  w.show();
  QApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  w.ReadTree(in);
  const double readAndLayout = timer.nsecsElapsed() / 1e6;
  timer.start();
  w.DrawTree();
  const double layout = timer.nsecsElapsed() / 1e6;
  QScrollBar* bar = w.treePanel->verticalScrollBar();
  double worst = 0;
  for (int k = 1; k <= 20; ++k) {
    timer.start();
    bar->setValue(bar->maximum() * k / 20);
    w.treePanel->viewport()->repaint();
    worst = std::max(worst, timer.nsecsElapsed() / 1e6);
  }
  std::printf("tree window %d leaves: read and first layout %.1f ms, layout %.1f ms, picture %d px tall, "
              "slowest scroll repaint %.2f ms (limit 16 ms)\n",
              leaves, readAndLayout, layout, w.treeImage->height(), worst);
  summaryBound("tree window, " + std::to_string(leaves) + " leaves, slowest scroll repaint", worst, "ms", 16,
               benchFmt("read and layout %.1f ms", readAndLayout));
  return 0;
}
