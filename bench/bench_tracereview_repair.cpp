// Trace misalignment repair of one 30 kb contig row of 100 reads (300 with
// VELMORA_BENCH_LARGE=1) against the banded
// aligner alone on the same reads (each read aligned once to the row's track), in the
// same run. The repair also merges every read into the work document and rebuilds the
// row, so it may cost up to 1.5x the bare alignments.
#include "benchproc.h"
#include "contigimport/bandalign.h"
#include "contigimport/mergestd.h"
#include "tracereview/repair.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int kLength = 30000, kReads = benchLarge() ? 300 : 100, kReadLength = 800;
  std::mt19937 rng(41);
  std::string track(size_t(kLength), 'A');
  for (char& c : track) c = "ACGT"[rng() % 4];
  contig::seqStruct row;
  row.editTrack = contig::SharedText(track);
  row.trackQualities = contig::qualityArray(track.size(), 40);
  row.resizeReads(kReads);
  std::vector<std::string> texts;  // the reads' calls: the track with a few sequencing errors
  for (int i = 0; i < kReads; ++i) {
    const size_t k = size_t(i);
    const int start = int(rng() % unsigned(kLength - kReadLength)) + 1;
    std::string r = track.substr(size_t(start - 1), size_t(kReadLength));
    for (int e = 0; e < 8; ++e) {
      const size_t at = rng() % r.size();
      switch (rng() % 3) {
        case 0: r[at] = "ACGT"[rng() % 4]; break;
        case 1: r.insert(at, 1, "ACGT"[rng() % 4]); break;
        default: r.erase(at, 1);
      }
    }
    texts.push_back(r);
    // the old placement is off by a few columns: what the repair is for
    row.readNames[k] = "read" + std::to_string(i) + ".ab1";
    row.readSeqs[k] = track.substr(size_t(start - 1), size_t(kReadLength));
    row.paddedStart[k] = start + int32_t(rng() % 20);
    row.paddedEnd[k] = row.paddedStart[k] + kReadLength - 1;
    row.alignClipStart[k] = 1;
    row.alignClipEnd[k] = kReadLength;
  }
  calign::AlignProgress progress;
  const calign::ContigAlignSettings settings;

  auto t0 = std::chrono::steady_clock::now();
  int failed = 0;
  for (const auto& r : texts) {
    calign::AlignmentResult res;
    const int code = calign::BandedGlobalAlign(track, r, res, settings.scores, true, progress, false,
                                               calign::kAlignmentMode, settings.band);
    if (code == calign::kOutOfMemory || code == calign::kCancelled) ++failed;
  }
  const double bare = since(t0);

  t0 = std::chrono::steady_clock::now();
  const auto result = tracereview::RepairRowPlacements(
      row, [&](int i) -> std::optional<std::string> { return texts[size_t(i)]; }, progress, settings);
  const double repair = since(t0);

  std::printf("repair of a %d-column row of %d reads (%d bases each)\n", kLength, kReads, kReadLength);
  std::printf("  aligner alone  %7.2f s%s\n", bare, failed ? "  (some alignments failed)" : "");
  std::printf("  repair         %7.2f s  %zu reads kept   ratio %.2fx (limit 1.5x), track now %zu columns\n", repair,
              result.keptReads.size(), repair / bare, std::string(row.editTrack).size());
  summaryRatio("trace misalignment repair, " + std::to_string(kReads) + " reads on a 30 kb row (same process)", repair,
               "the aligner alone", failed ? 0 : bare, 1.5);
  return 0;
}
