#include "fuzz_text_readers.h"
VELMORA_TEXT_READER_TARGET(docs::readGcg(doc, text))
