#pragma once
// Generated contig rows for the benchmarks: random bases, qualities and reads laid over
// the track, deterministic for a generator's seed.
#include "contig/contigrow.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace contiggen {

using contig::seqStruct;

inline std::string randomBases(std::mt19937& rng, size_t n, const char* alphabet = "ACGT") {
  std::string s(n, 'A');
  const size_t k = std::strlen(alphabet);
  for (auto& c : s) c = alphabet[rng() % k];
  return s;
}

// A contig row of `length` columns with `reads` reads laid over its track.
inline void fillContig(seqStruct& r, std::mt19937& rng, size_t length, int reads, size_t readLength) {
  const std::string text = randomBases(rng, length);
  r.seqData.sequence = text;
  r.editTrack = text;
  r.assemblyConsensus = text;
  r.columnQualities = contig::qualityArray(length, 40);
  r.trackQualities = contig::qualityArray(length, 40);
  r.baseQualities = contig::qualityArray(length, 40);
  r.sourceFile = "/data/run1/assembly.fasta.screen.ace";
  r.resizeReads(reads);
  for (size_t j = 0; j < size_t(reads); ++j) {
    const int start = int(rng() % std::max<size_t>(1, length - readLength)) + 1;
    r.readNames[j] = "read" + std::to_string(j) + ".ab1";
    r.readSeqs[j] = randomBases(rng, readLength, "ACGT*ACGTACGT");
    r.readChem[j] = "term";
    r.readDye[j] = "big";
    r.readTime[j] = "Mon Dec 14 09:00:00 2026";
    r.chromatFiles[j] = "/data/run1/chromat_dir/read" + std::to_string(j) + ".ab1";
    r.phdFiles[j] = "/data/run1/phd_dir/read" + std::to_string(j) + ".ab1.phd.1";
    r.paddedStart[j] = start;
    r.paddedEnd[j] = start + int(readLength) - 1;
    r.qualClipStart[j] = 20;
    r.qualClipEnd[j] = int(readLength) - 20;
    r.alignClipStart[j] = 1;
    r.alignClipEnd[j] = int(readLength);
  }
}

}  // namespace contiggen
