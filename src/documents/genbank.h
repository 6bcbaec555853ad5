#pragma once
// GenBank flat files: one record per entry that has an ORIGIN section, its header
// sections kept as texts in the record so that saving gives them back.
#include "documents/aligndocument.h"

#include <string>
#include <string_view>

namespace docs {

// Appends one record per entry of the file's bytes (up to the first NUL), never marked
// as changed. Sets the loading flag while it reads and lets the user interface run after
// every record (DocumentHost::processMessages); when the window clears the flag meanwhile,
// the read stops after that record, host().closeWindow() is called and the result is
// false. TITLE "MASK", SQM and NBM lines set the document's sequence and numbering masks.
// At the 20000-record limit the records read so far stay and plat::SilentAbort passes on.
bool readGenBank(AlignDocument& doc, std::string_view text);

// Writes every record but consensus rows (asking first when there are any), with the
// stored header texts. On success: format code GenBank, file name, modified cleared.
// False when nothing was written (No to the question, or a reported save failure).
bool writeGenBank(AlignDocument& doc, const std::string& path);
// The same entries with a FEATURES table made from each record's features; an export,
// the document stays as it was.
bool writeGenBankFeatures(const AlignDocument& doc, const std::string& path);

// The file's bytes as the two writers produce them.
std::string genBankText(const AlignDocument& doc, bool featuresFromAnnotations);

// Pieces the contig window's GenBank writer shares: a qualifier text with its line breaks
// as LF and every later line indented to column 22; the residue lines after "ORIGIN" (each
// begins with its line break) and the closing "//".
std::string genBankQualifierText(std::string_view text);
// The one-word name after LOCUS of the record at index (from 0): the title trimmed, inner
// blanks as '_'; "Seq<n>" for an empty title.
std::string genBankLocusName(const std::string& title, int index);
void genBankResidueLines(std::string& out, std::string_view residues);

}  // namespace docs
