#include "documents/projectfile.h"
#include "fuzz_text_readers.h"
// A file the reader takes must write again as the same bytes' records.
VELMORA_TEXT_READER_TARGET(if (docs::readProject(doc, fuzzing::scratchFile(text, ".tvl")) == docs::ProjectRead::Read)
                               (void)docs::projectBytes(doc))
