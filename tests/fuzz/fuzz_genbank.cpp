#include "documents/gbfeatures.h"
#include "documents/genbank.h"
#include "fuzz_text_readers.h"
// Read, saved as read, then annotated with the common keys and saved again: the save finds
// the table's entries as the import reads them.
VELMORA_TEXT_READER_TARGET(docs::readGenBank(doc, text); (void)docs::genBankText(doc, false);
                           for (int i = 0; i < doc.seqCount(); ++i) gbfeat::importIntoRecord(
                               doc[i], {.includeKeys = {"CDS", "exon", "gene", "ncRNA", "5'UTR", "source"}});
                           (void)docs::genBankText(doc, false))
