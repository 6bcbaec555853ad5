#pragma once
// The sequence clipboard between windows: whole records copied out of one document into
// the program-wide buffer, pasted into another, and deleted. The buffer itself lives with
// the main frame.
#include "documents/aligndocument.h"

#include <string>
#include <vector>

namespace seqclip {

// One copied sequence: every text of its record and a copy of its features.
struct copyStruct {
  int32_t residueClass = docs::ClassNucleotide;
  std::string typeText;
  std::string residues;
  std::string untranslated;  // the nucleotides while a translation is shown
  std::string title;
  docs::HeaderTexts headers;
  std::vector<docs::annotationStruct> annotations;
};
using CopyBuffer = std::vector<copyStruct>;

// More selected than this and the FASTA text is not put on the clipboard.
constexpr int kClipboardLimit = 1000;
extern const char* const kTooManyForClipboard;

std::vector<int> selectedIndices(const docs::AlignDocument& doc);
// The selected records in document order.
CopyBuffer copySelected(const docs::AlignDocument& doc);
// ">" title LF residues per record, records joined by LF, nothing after the last.
std::string fastaText(const CopyBuffer& records);

// Removes the selected records. The masks follow their records (a deleted mask is no mask);
// the structure mask goes with its record; groups are rebuilt. Returns how many went.
int deleteSelected(docs::AlignDocument& doc);

// Appends the buffer's records and moves them behind the last selected record (or leaves
// them at the end). At the sequence limit it says so and keeps what was appended; a
// document already full gets the document's refusal (plat::SilentAbort). Returns the
// number appended.
int pasteRecords(docs::AlignDocument& doc, const CopyBuffer& buffer);

}  // namespace seqclip
