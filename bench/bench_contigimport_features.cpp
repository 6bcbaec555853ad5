// The GenBank feature import: every feature of a 5 Mb record with 5000 features (tiled by
// bench/make_feature_record.py from a public record) onto the record's sequence, in a fresh
// process, against Bio.SeqIO.read(..., "genbank") with its feature parsing on the same file
// in the same run. Also the anchor fix of a 40 kb standard and its realignment against the
// contig builder's banded aligner on the same pair.
#include "contigimport/bandalign.h"
#include "documents/gbfeatures.h"
#include "contigimport/standardfeatures.h"
#include "documents/featurekeys.h"
#include "documents/genbank.h"
#include "platform/stringlist.h"

#include "benchproc.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int child(const std::string& path) {
  std::string bytes;
  if (!plat::loadFile(path, bytes)) return 2;
  auto t0 = Clock::now();
  docs::AlignDocument doc;
  docs::readGenBank(doc, bytes);
  const double read = since(t0);
  if (doc.seqCount() != 1) return 3;
  t0 = Clock::now();
  gbfeat::Options options;
  for (std::string_view k : docs::kFeatureKeys) options.includeKeys.emplace_back(k);
  options.maxFeatures = 30000;
  auto made = gbfeat::parseFeatures(doc[0].features, options, &docs::featureKeyIndex);
  gbfeat::placeInColumns(made, doc[0].data.residues.view());
  doc[0].annotations = std::move(made);
  const double import = since(t0);
  std::printf("%.5f %.5f %zu\n", import, read, doc[0].annotations.size());
  return 0;
}

std::string randomDna(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[g() % 4];
  return s;
}

void standardFixes() {
  const std::string B = randomDna(40000, 5);
  std::vector<docs::annotationStruct> fs(2000);
  for (size_t i = 0; i < fs.size(); ++i) {
    fs[i].trueStart = int32_t(1 + i * 20);
    fs[i].trueEnd = int32_t(10 + i * 20);
  }
  // By anchor: the source carries 25 residues in front.
  const std::string A = randomDna(25, 6) + B;
  // The best of five: on a shared machine a single run mostly measures the wait for a processor.
  double byAnchor = 1e9;
  stdfeat::Anchor anchor;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = Clock::now();
    auto moved = fs;
    anchor = stdfeat::findAnchor(stdfeat::plainUpper(A), stdfeat::plainUpper(B));
    stdfeat::shiftByAnchor(moved, anchor, int(B.size()));
    byAnchor = std::min(byAnchor, since(t0));
  }
  // By realignment: 30 residues of the standard's middle missing from the source.
  const std::string C = B.substr(0, 20000) + B.substr(20030);
  calign::AlignProgress quiet;
  auto t0 = Clock::now();
  auto mapped = fs;
  const stdfeat::Realign r = stdfeat::realignFeatures(mapped, C, B, quiet);
  const double byRealign = since(t0);
  t0 = Clock::now();
  // The aligner the contig builder runs, on the same pair with the same scores and band:
  // what the realignment adds is the mapping of the features.
  calign::AlignmentResult pair;
  calign::AlignScores scores;
  scores.gapOpen = 3;
  scores.gapExtend = 1;
  calign::BandedGlobalAlign(C, B, pair, scores, true, quiet, false, calign::kAlignmentMode, stdfeat::realignBand());
  const double builder = since(t0);
  std::printf("fix standard of 40 kb, 2000 features:\n  by anchor %.2f ms (target under 50 ms, %s)\n"
              "  by realignment %.3f s%s; the contig builder's banded aligner on the pair %.3f s\n",
              byAnchor * 1000, anchor.matched ? "matched" : "NOT MATCHED", byRealign,
              r == stdfeat::Realign::Mapped ? "" : " (NOT MAPPED)", builder);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--child") return child(argv[2]);
  const BenchTempDir dir;
  if (dir.path.empty()) return 1;
  const std::string gb = dir.file("tiled.gb");
  const std::string make =
      std::string("/usr/bin/python3 ") + VELMORA_SOURCE_ROOT + "/bench/make_feature_record.py " + gb + " > /dev/null";
  if (std::system(make.c_str()) != 0) {
    std::printf("feature import: the record could not be made (python-biopython-doc missing?)\n");
    return 0;
  }
  // A failed run gives no figures, whatever it printed.
  double import = 0, read = 0;
  size_t features = 0;
  const std::optional<std::string> ours = freshOutput({argv[0], "--child", gb});
  if (!ours || std::sscanf(ours->c_str(), "%lf %lf %zu", &import, &read, &features) != 3) {
    std::printf("feature import: the child failed\n");
    return 1;
  }
  const std::string py =
      "import sys, time, warnings\nwarnings.simplefilter('ignore')\nfrom Bio import SeqIO\n"
      "t0 = time.perf_counter()\nr = SeqIO.read(sys.argv[1], 'genbank')\nt = time.perf_counter() - t0\n"
      "print(t, len(r.features))\n";
  double bio = 0;
  size_t bioFeatures = 0;
  const std::optional<std::string> theirs = freshOutput({"/usr/bin/python3", "-c", py, gb});
  if (!theirs || std::sscanf(theirs->c_str(), "%lf %zu", &bio, &bioFeatures) != 2) {
    std::printf("feature import: %.4f s; Biopython failed\n", import);
  } else {
    std::printf("feature import, 5 Mb record, %zu features (Biopython: %zu):\n", features, bioFeatures);
    std::printf("  ours (fresh process): import %.4f s; its GenBank read before it %.3f s\n", import, read);
    std::printf("  Biopython SeqIO.read with features: %.3f s\n", bio);
    std::printf("  ratio %.1fx (target 10x); with our read included %.1fx\n", bio / import, bio / (import + read));
  }
  standardFixes();
  return 0;
}
