#include "documents/genbank.h"
#include "fuzz_text_readers.h"
VELMORA_TEXT_READER_TARGET(docs::readGenBank(doc, text); (void)docs::genBankText(doc, false))
