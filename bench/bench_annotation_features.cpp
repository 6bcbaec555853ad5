// Annotate Selection's placement over 20000 selected rows of 5000 columns (each row with its
// own gaps): one feature per row, residue numbers from each row's own text. Against
// Biopython in the same run: the same gapped texts, the same columns turned into ungapped
// positions and a SeqFeature appended to each record (its set-up excluded). Also the
// template copy of 20 features onto the same rows. VELMORA_BENCH_ROWS sets another count.
#include "annotation/featureedit.h"
#include "benchproc.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
}  // namespace

int main() {
  const int rows = std::getenv("VELMORA_BENCH_ROWS") ? std::atoi(std::getenv("VELMORA_BENCH_ROWS")) : 20000;
  const int cols = 5000, from = 1200, to = 3800;
  std::mt19937 rng(7);
  std::vector<std::string> texts(size_t(rows), std::string(size_t(cols), 'A'));
  for (auto& t : texts)
    for (int k = 0; k < 200; ++k) t[rng() % size_t(cols)] = '-';
  std::vector<annotation::FeatureList> features(static_cast<size_t>(rows));
  std::vector<annotation::RowTarget> targets;
  for (int r = 0; r < rows; ++r) targets.push_back({"s" + std::to_string(r), texts[size_t(r)], &features[size_t(r)]});
  annotation::Feature proto;
  proto.name = "site";
  auto t0 = Clock::now();
  const std::string refusal = annotation::placeFeature(targets, from, to, proto);
  const double ours = since(t0);
  if (!refusal.empty()) return 1;
  annotation::FeatureList templ;
  for (int k = 0; k < 20; ++k) {
    annotation::Feature f;
    f.alignStart = 1 + k * 240;
    f.alignEnd = 200 + k * 240;
    templ.push_back(f);
  }
  t0 = Clock::now();
  for (int r = 0; r < rows; ++r) annotation::copyFeaturesFromTemplate(templ, texts[size_t(r)], features[size_t(r)]);
  const double copy = since(t0);

  const BenchTempDir tmp;
  const std::string& dir = tmp.path;
  {
    std::ofstream out(dir + "/rows.txt");
    for (const auto& t : texts) out << t << '\n';
    std::ofstream py(dir + "/bio.py");
    py << "import sys, time\n"
          "from Bio.Seq import Seq\nfrom Bio.SeqRecord import SeqRecord\n"
          "from Bio.SeqFeature import SeqFeature, FeatureLocation\n"
          "texts = [l.rstrip('\\n') for l in open(sys.argv[1])]\n"
          "recs = [SeqRecord(Seq(t), id='s%d' % i) for i, t in enumerate(texts)]\n"
          "s, e = int(sys.argv[2]), int(sys.argv[3])\n"
          "t0 = time.perf_counter()\n"
          "for r, t in zip(recs, texts):\n"
          "    a = len(t[:s - 1].replace('-', '')) + 1\n"
          "    b = len(t[:e - 1].replace('-', '')) + 1\n"
          "    r.features.append(SeqFeature(FeatureLocation(a - 1, b), type='misc_feature'))\n"
          "print(time.perf_counter() - t0)\n";
  }
  // Biopython not installed: 0, "unavailable"; a run of it that failed: no figure, "failed".
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio"}).status == 0;
  const double theirs = haveBio ? childFigure({"/usr/bin/python3", dir + "/bio.py", dir + "/rows.txt",
                                               std::to_string(from), std::to_string(to)})
                                : 0;
  std::printf("Annotate Selection over %d rows x %d columns: %.4f s (%.2f us per row)\n", rows, cols, ours,
              ours * 1e6 / rows);
  std::printf("Biopython, same positions and one SeqFeature per record: %s; ratio (theirs/ours) %s\n",
              referenceText("%.4f s", theirs).c_str(), ratioText("%.2f", theirs, ours).c_str());
  std::printf("Template copy of 20 features onto %d rows: %.4f s\n", rows, copy);
  summaryRatio("Annotate Selection placement, " + std::to_string(rows) + " rows x 5000 (both in process)", ours,
               "Biopython", theirs, 1.0);
  summaryLine("template copy of 20 features onto " + std::to_string(rows) + " rows", benchFmt("%.3f s", copy), "-",
              "-", "-", "-");
  return 0;
}
