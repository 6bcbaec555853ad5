// phrap .ace files: the rows the reader takes write again, the file read through a small
// window gives what the bytes in memory give, and so do the bytes read in parts (split
// where the last byte says) on several threads.
#include "contig/contigdocument.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "documents/formatcommon.h"
#include "fuzz_common.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::setUp();
  const std::string_view text = fuzzing::bytes(data, size);

  ace::ImportSettings settings;
  settings.naming.enabled = true;
  contig::ContigDocument doc;
  (void)ace::ReadAceBytes(doc, text, "/fuzz/input.ace", settings);
  (void)contig::writeContigFileBytes(doc);

  const ace::Parsed whole = ace::parse(text);
  const std::string path = fuzzing::scratchFile(text, ".ace");
  size_t contigs = 0;
  const size_t window = size ? 1 + data[size - 1] % 64 : 1;
  const auto windowed = ace::parseFile(path, {}, [&](ace::Contig&&) { return ++contigs, true; }, window);
  std::remove(path.c_str());
  if (!windowed || windowed->outcome != whole.result.outcome || windowed->line != whole.result.line ||
      windowed->contigsHanded != whole.result.contigsHanded) {
    std::fprintf(stderr, "windowed read differs from the read in memory\n");
    std::abort();
  }

  // In parts: every contig, in order, and the same result.
  struct Kept : ace::ContigParts {
    std::vector<std::vector<ace::Contig>> made;
    std::vector<ace::Contig> taken;
    void begin(size_t parts) override { made.assign(parts, {}); }
    void make(size_t part, ace::Contig&& c) override { made[part].push_back(std::move(c)); }
    bool take(size_t part, size_t index) override {
      taken.push_back(std::move(made[part][index]));
      return true;
    }
  } kept;
  auto& parts = docs::fmt::partSettings();
  const docs::fmt::PartSettings saved = parts;
  parts.from = 0;
  parts.parts = 2 + (size ? data[size - 1] % 7 : 0);
  const ace::Result inParts = ace::parse(text, {}, kept);
  parts = saved;
  const std::vector<ace::Contig>& want = whole.contigs;
  bool same = inParts.outcome == whole.result.outcome && inParts.line == whole.result.line &&
              inParts.detail == whole.result.detail && inParts.contig == whole.result.contig &&
              inParts.contigsHanded == whole.result.contigsHanded;
  if (whole.result.keepsContigs()) {
    same = same && kept.taken.size() == want.size();
    for (size_t i = 0; same && i < want.size(); ++i) {
      const ace::Contig &a = want[i], &b = kept.taken[i];
      same = a.name == b.name && a.paddedConsensus == b.paddedConsensus && a.qualities == b.qualities &&
             a.reads.size() == b.reads.size();
      for (size_t k = 0; same && k < a.reads.size(); ++k)
        same = a.reads[k].name == b.reads[k].name && a.reads[k].paddedText == b.reads[k].paddedText &&
               a.reads[k].paddedStart == b.reads[k].paddedStart && a.reads[k].time == b.reads[k].time &&
               a.reads[k].qualClipEnd == b.reads[k].qualClipEnd;
    }
  }
  if (!same) {
    std::fprintf(stderr, "the read in parts differs from the read in order\n");
    std::abort();
  }
  return 0;
}
