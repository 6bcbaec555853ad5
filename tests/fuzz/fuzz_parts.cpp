// Big texts are read in parts on several threads: for any text, a read in parts gives what a
// read in one part gives (records, header texts, masks, messages, errors). The first byte
// picks the format and the number of parts; the parts start where the reader finds starts.
#include "documents/aligndocument.h"
#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "documents/textformats.h"
#include "fuzz_common.h"
#include "platform/errors.h"

namespace {

struct CountingDialogs : fuzzing::SilentDialogs {
  std::string said;
  plat::Button message(const plat::MessageRequest& r) override {
    said += r.text + "\n";
    return plat::Cancel;
  }
};

std::string outcome(bool (*read)(docs::AlignDocument&, std::string_view), std::string_view text) {
  static CountingDialogs dialogs;
  plat::setDialogs(&dialogs);
  dialogs.said.clear();
  docs::AlignDocument d;
  std::string o;
  try {
    o += read(d, text) ? "stays\n" : "closed\n";
  } catch (const plat::Error& e) {
    o += std::string("error: ") + e.what() + "\n";
  } catch (const plat::SilentAbort&) {
    o += "aborted\n";
  } catch (const std::exception& e) {
    o += std::string("exception: ") + e.what() + "\n";
  }
  o += dialogs.said;
  o += "masks " + std::to_string(d.seqMaskIndex) + " " + std::to_string(d.numberingMaskIndex) + "\n";
  for (const auto& s : d.seqs) {
    o += "[" + s->title + "] " + s->typeText + "/" + std::to_string(s->data.residueClass) + " " +
         s->data.residues.str() + "\n";
    for (const std::string* h : {&s->locus, &s->definition, &s->accession, &s->pidNid, &s->dbSource, &s->keywords,
                                 &s->source, &s->reference, &s->comment, &s->features})
      o += "  " + *h + "\n";
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::setUp();
  if (size < 1) return 0;
  using Reader = bool (*)(docs::AlignDocument&, std::string_view);
  static const Reader readers[] = {docs::readPir, docs::readPhylip3, docs::readPhylip4, docs::readGenBank};
  const Reader read = readers[data[0] % 4];
  const size_t parts = 2 + (data[0] / 4) % 4;
  const std::string_view text = fuzzing::bytes(data + 1, size - 1);
  auto& settings = docs::fmt::partSettings();
  settings = docs::fmt::PartSettings{};
  settings.from = size_t(-1);
  const std::string whole = outcome(read, text);
  settings = docs::fmt::PartSettings{};
  settings.from = 0;
  settings.parts = parts;
  const std::string inParts = outcome(read, text);
  settings = docs::fmt::PartSettings{};
  if (whole != inParts) {
    std::fprintf(stderr, "a read in %zu parts differs from the read in one part\n--- one part\n%s--- in parts\n%s",
                 parts, whole.c_str(), inParts.c_str());
    std::abort();
  }
  return 0;
}
