/*
 * Copies the selected records of an alignment into a buffer, renders such a buffer as FASTA text,
 * deletes the selected records and pastes a buffer back in. Deleting and pasting both change row
 * positions, so each then corrects the sequence and numbering mask positions and rebuilds the
 * group members. The structure mask is a record pointer and needs attention only when its record
 * is deleted.
 */
#include "aligneditor/model/seqclipboard.h"

#include "platform/dialogs.h"

#include <algorithm>

namespace seqclip {

const char* const kTooManyForClipboard =
    "There are more than 1000 sequences selected.\nThe sequences will be copied, but Fasta-formatted\n"
    "sequences will not be copied to the clipboard.\n(It just gets too slow, and I have not yet figured out how to "
    "speed this up).";

std::vector<int> selectedIndices(const docs::AlignDocument& doc) {
  std::vector<int> out;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) out.push_back(i);
  return out;
}

CopyBuffer copySelected(const docs::AlignDocument& doc) {
  CopyBuffer out;
  for (int i : selectedIndices(doc)) {
    const docs::seqStruct& s = doc[i];
    copyStruct c;
    c.residueClass = s.data.residueClass;
    c.typeText = s.typeText;
    c.residues = s.data.residues.str();
    c.untranslated = s.data.savedResidues;
    c.title = s.title;
    c.headers = {s.locus, s.definition, s.accession, s.pidNid, s.dbSource,
                 s.keywords, s.source, s.reference, s.comment, s.features};
    c.annotations = s.annotations;
    out.push_back(std::move(c));
  }
  return out;
}

std::string fastaText(const CopyBuffer& records) {
  size_t size = 0;
  // The 5 extra bytes per record more than cover the '>' and the line breaks, so the text grows
  // without reallocating. No line break follows the last record.
  for (const auto& r : records) size += r.title.size() + r.residues.size() + 5;
  std::string text;
  text.reserve(size);
  for (size_t k = 0; k < records.size(); ++k) {
    if (k) text += '\n';
    text += '>';
    text += records[k].title;
    text += '\n';
    text += records[k].residues;
  }
  return text;
}

int deleteSelected(docs::AlignDocument& doc) {
  // The mask positions are turned into record pointers before anything moves, so that the same
  // records can be found again afterwards. A position out of range becomes null and ends up as -1.
  const docs::seqStruct* seqMask = doc.seqMaskIndex >= 0 && doc.seqMaskIndex < doc.seqCount()
                                       ? doc.seqs[size_t(doc.seqMaskIndex)].get() : nullptr;
  const docs::seqStruct* numMask = doc.numberingMaskIndex >= 0 && doc.numberingMaskIndex < doc.seqCount()
                                       ? doc.seqs[size_t(doc.numberingMaskIndex)].get() : nullptr;
  int removed = 0;
  size_t keep = 0;
  for (size_t i = 0; i < doc.seqs.size(); ++i) {
    auto& s = doc.seqs[i];
    if (s->selected) {
      // Pointers to a record must be dropped before the reset below destroys it.
      if (s.get() == doc.structureMask) doc.structureMask = nullptr;
      if (s.get() == seqMask) seqMask = nullptr;
      if (s.get() == numMask) numMask = nullptr;
      ++removed;
      s.reset();
      continue;
    }
    // Kept records slide down over the freed places in order: with rows 1 and 3 of five selected,
    // rows 0, 2 and 4 end at 0, 1 and 2.
    if (keep != i) doc.seqs[keep] = std::move(s);
    ++keep;
  }
  doc.seqs.resize(keep);
  if (!removed) return 0;
  doc.seqMaskIndex = -1;
  doc.numberingMaskIndex = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (doc.seqs[size_t(i)].get() == seqMask) doc.seqMaskIndex = i;
    if (doc.seqs[size_t(i)].get() == numMask) doc.numberingMaskIndex = i;
  }
  doc.rebuildGroupMembers();
  doc.modified = true;
  return removed;
}

int pasteRecords(docs::AlignDocument& doc, const CopyBuffer& buffer) {
  if (buffer.empty()) return 0;
  const int before = doc.seqCount();
  // New records go after the last selected row, or at the end when none is selected.
  int insertAfter = before - 1;
  for (int i = before - 1; i >= 0; --i)
    if (doc[i].selected) {
      insertAfter = i;
      break;
    }
  int appended = 0;
  for (const copyStruct& c : buffer) {
    docs::seqStruct& s = doc.addSequence(c.title, c.residues, c.typeText, c.residueClass, c.headers, false);
    s.data.savedResidues = c.untranslated;
    s.annotations = c.annotations;
    ++appended;
    // Records added before the stop remain, and appended counts just those, so the reordering
    // below still holds for a partial paste.
    if (doc.seqCount() >= docs::kMaxSequences) {
      plat::showMessage("You have reached the maximum supported number of sequences: " +
                        std::to_string(docs::kMaxSequences));
      break;
    }
  }
  doc.modified = true;
  if (insertAfter < before - 1) {
    // The new records, added at the end, are rotated into place. With five rows, insertAfter 1 and
    // two pasted, rows 5 and 6 become 2 and 3, and old rows 2..4 become 4..6; a mask at 3
    // therefore moves to 5.
    std::rotate(doc.seqs.begin() + insertAfter + 1, doc.seqs.begin() + before, doc.seqs.end());
    auto follow = [&](int32_t& mask) {
      if (mask > insertAfter && mask < before) mask += appended;
    };
    follow(doc.seqMaskIndex);
    follow(doc.numberingMaskIndex);
  }
  doc.rebuildGroupMembers();
  return appended;
}

}  // namespace seqclip
