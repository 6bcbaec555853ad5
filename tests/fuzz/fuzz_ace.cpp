// phrap .ace files: the rows the reader takes write again, and the file read through a small
// window (as wide as the last byte says) gives what the bytes in memory give.
#include "contig/contigdocument.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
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
  return 0;
}
