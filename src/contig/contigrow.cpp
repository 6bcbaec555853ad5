/*
 * Sizes a row's per-read lists together so that one index fits them all, and takes a negative
 * count as zero reads.
 */
#include "contig/contigrow.h"

namespace contig {

void seqStruct::resizeReads(int32_t n) {
  const auto size = size_t(n < 0 ? 0 : n);
  readCount = int32_t(size);
  readSeqs.resize(size);
  for (auto* v : {&readNames, &readChem, &readDye, &readTime, &chromatFiles, &phdFiles}) v->resize(size);
  readComplemented.resize(size);
  for (auto* v : {&qualClipStart, &qualClipEnd, &paddedStart, &paddedEnd, &alignClipStart, &alignClipEnd})
    v->resize(size);
}

}  // namespace contig
