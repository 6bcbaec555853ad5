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
  if (t.nodes.empty()) return 1;
  const double t0 = now();
  const std::string text = docs::newickText(t, true);
  std::ofstream f(out, std::ios::binary);
  f << text;
  f.close();
  const double seconds = now() - t0;
  if (!f) return 1;
  std::printf("%.6f\n", seconds);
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

  // Each side a fresh process for the whole run, and again for the writing alone, which the
  // child prints. A failed run gives no figure; Biopython not installed is "unavailable".
  const std::string ourOut = dir.path().toStdString() + "/ours.phy", theirOut = dir.path().toStdString() + "/theirs.phy";
  const double ours = oursSeconds(runFresh({argv[0], "--write", in, ourOut}));
  const double oursWriting = childFigure({argv[0], "--write", in, ourOut});
  const char* bio =
      "import sys,time\nfrom Bio import Phylo\nsys.setrecursionlimit(100000)\n"
      "t=Phylo.read(sys.argv[1],'newick')\na=time.perf_counter()\nPhylo.write(t,sys.argv[2],'newick')\n"
      "print(time.perf_counter()-a)";
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio.Phylo"}).status == 0;
  const double theirs = haveBio ? referenceSeconds(runFresh({"/usr/bin/python3", "-c", bio, in, theirOut})) : 0;
  const double theirsWriting = haveBio ? childFigure({"/usr/bin/python3", "-c", bio, in, theirOut}) : 0;
  std::printf("read and write newick %d leaves, whole processes: ours %s, Biopython %s, ratio ours/theirs %s\n", leaves,
              figureText("%.3f s", ours).c_str(), referenceText("%.3f s", theirs).c_str(),
              ratioText("%.3f", ours, theirs).c_str());
  std::printf("  the writing alone: ours %s, Bio.Phylo.write %s\n", figureText("%.4f s", oursWriting).c_str(),
              referenceText("%.4f s", theirsWriting).c_str());
  summaryRatio("read and write a Newick tree of " + std::to_string(leaves) + " leaves (fresh process)", ours,
               "Biopython Phylo", theirs, 1.0);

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
