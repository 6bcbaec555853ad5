// The contig window's FASTA export of 2000 rows x 50 kb against `seqkit seq` writing the
// same records, each timed in a fresh process (the export from the document in memory,
// seqkit from its input file to its output).
#include "contig/contigdocument.h"
#include "contigwin/contigexport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void build(contig::ContigDocument& doc) {
  std::mt19937 rng(5);
  std::string text(50000, 'A');
  for (int i = 0; i < 2000; ++i) {
    for (char& c : text) c = "ACGT"[rng() % 4];
    doc.addSequence("contig" + std::to_string(i), docs::SharedText(text));
  }
}

std::vector<double> fresh(const std::string& args) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  FILE* p = popen(("'" + std::string(self) + "' " + args).c_str(), "r");
  std::vector<double> v;
  double x;
  while (p && std::fscanf(p, "%lf", &x) == 1) v.push_back(x);
  if (p) pclose(p);
  return v;
}

double bestOf(const std::string& args) {
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const auto v = fresh(args);
    if (v.empty() || v[0] < 0) return -1;
    if (best < 0 || v[0] < best) best = v[0];
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "ours" && argc > 2) {
    contig::ContigDocument doc;
    build(doc);
    const auto t0 = Clock::now();
    const bool ok = contigexport::writeFasta(doc, argv[2]);
    std::printf("%f\n", ok ? std::chrono::duration<double>(Clock::now() - t0).count() : -1.0);
    return 0;
  }
  if (mode == "seqkit" && argc > 3) {
    const auto t0 = Clock::now();
    const int rc = std::system(("seqkit seq -w 50 '" + std::string(argv[2]) + "' -o '" + argv[3] + "'").c_str());
    std::printf("%f\n", rc == 0 ? std::chrono::duration<double>(Clock::now() - t0).count() : -1.0);
    return 0;
  }
  char dir[] = "/tmp/contigexportXXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string input = std::string(dir) + "/in.fas", ours = std::string(dir) + "/ours.fas",
                    theirs = std::string(dir) + "/seqkit.fas";
  {
    contig::ContigDocument doc;
    build(doc);
    if (!contigexport::writeFasta(doc, input)) return 1;
  }
  std::printf("FASTA export, 2000 rows x 50 kb (%.0f MB)\n", 2000 * 50000 / 1e6);
  const double seqkit = bestOf("seqkit '" + input + "' '" + theirs + "'");
  const double velmora = bestOf("ours '" + ours + "'");
  if (seqkit < 0 || velmora < 0)
    std::printf("  (a measuring process failed; is seqkit installed?)\n");
  else
    std::printf("  velmora %7.3f s   seqkit seq %7.3f s   ratio %.2f (target <= 1)\n", velmora, seqkit,
                velmora / seqkit);
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  return 0;
}
