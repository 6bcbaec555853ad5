#pragma once
// Whole-sequence commands on an alignment document: case, reverse, complement, DNA<->RNA,
// removing digits, degapping, gap locks, the masks and the gap-column removals. Each acts
// on the records' own selection (title selected, residue selection), marks the document
// modified when a text changes and says which rows changed. The caller takes the undo
// snapshot first and repaints.
#include "documents/aligndocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace seqcmd {

inline bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
// Code page 1252 case mapping, as a locale-aware conversion does it (accented letters too).
char upperCp1252(char c);
char lowerCp1252(char c);
std::string upperText(std::string_view s);

struct Changed {
  std::vector<int> rows;   // records whose text changed, ascending
  bool columnsRemoved = false;
  bool any() const { return !rows.empty() || columnsRemoved; }
};

Changed changeCase(docs::AlignDocument& doc, bool upper);
Changed reverseSequences(docs::AlignDocument& doc);
Changed removeNumbers(docs::AlignDocument& doc);
// Complement or reverse complement of the selected nucleotide records.
Changed complementSequences(docs::AlignDocument& doc, bool reverse);
Changed convertNucleicAcid(docs::AlignDocument& doc, bool toRna);
Changed degap(docs::AlignDocument& doc);
// True when the text Degap takes holds locked gaps ('-'), which it leaves: said to the
// user when a Degap removed nothing.
bool lockedGapsInDegapScope(const docs::AlignDocument& doc);
extern const char* const kDegapLockedGaps;

// The gap lock rule on one character: locking turns '~' and '.' into '-', unlocking '-' into '~'.
inline char lockedGap(char c, bool lock) {
  if (lock) return c == '~' || c == '.' ? '-' : c;
  return c == '-' ? '~' : c;
}
// The complement table's image of a text (DNA or RNA row), read backwards when reverse.
std::string complementText(std::string_view text, bool rna, bool reverse);

// Lock ('-') or unlock ('~') the gaps of the selected records and residue selections.
Changed lockGaps(docs::AlignDocument& doc, bool lock);
// Every gap of every record, whatever its selection, class or lock.
Changed convertAllGaps(docs::AlignDocument& doc, bool lock);

bool anyLockedSequence(const docs::AlignDocument& doc);
// The column choices of Minimize and Strip, shared with the contig window (each passes
// the rows it counts): a flag for each column of the longest row, from 0.
// Empty: every row that reaches the column holds a gap there ('?' counts as one too when
// `question`).
std::vector<uint8_t> emptyColumnFlags(const std::vector<std::string_view>& rows, bool question = false);
// Gapped: some row holds a gap there or has ended.
std::vector<uint8_t> gapColumnFlags(const std::vector<std::string_view>& rows);
// Removes the columns in which every residue row that reaches them holds a gap.
Changed minimizeAlignment(docs::AlignDocument& doc);
// Removes every column in which some row holds a gap or has ended; features renumbered.
Changed stripGapColumns(docs::AlignDocument& doc);

// ---- Masks ------------------------------------------------------------------------
struct TitlePick {
  int count = 0;   // 0, 1, or 2 for "more than one"
  int index = -1;  // the one selected record
};
TitlePick pickSelectedTitle(const docs::AlignDocument& doc);
bool validMask(const docs::AlignDocument& doc);
// A record "Mask" of '*' over the alignment (50 in an empty document) placed first; it
// becomes both masks. Throws plat::SilentAbort at the sequence limit.
void createMask(docs::AlignDocument& doc);
enum class ToggleResult { NoMask, NoSelection, Done };
ToggleResult toggleMask(docs::AlignDocument& doc);
// Keeps in every residue row only the columns the sequence mask includes, and cuts rows
// to the number of columns kept. No mask: nothing changes.
Changed minimizeToMask(docs::AlignDocument& doc);

}  // namespace seqcmd
