#pragma once
// One row of a contig document: a contig with its aligned text, edit track, quality
// arrays and reads, or the standard or consensus row. Plain data, no window code.
//
// Texts and quality arrays are shared copy-on-write buffers, so undo records keep
// references instead of copies. A quality array is indexed like its 1-based text and
// has an element 0 that holds no data: it is one byte longer than its text.
#include "documents/aligndocument.h"
#include "documents/sharedtext.h"
#include "contig/textlist.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace contig {

using docs::SharedText;
using annotationStruct = docs::annotationStruct;

constexpr int kMaxContigRows = 2000;
constexpr int kSummaryFigureCount = 9;
constexpr unsigned char kNoQuality = 255;
constexpr unsigned char kStoredQuestion = 193;  // '?' as typed by the user (256 - '?')

inline bool isGapChar(char c) { return c == '-' || c == '~' || c == '.'; }
// A byte of 128 or more is a base the user typed, stored as 256 minus its character.
inline bool isEditedByte(char c) { return static_cast<unsigned char>(c) >= 128; }
inline char plainChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 128 ? static_cast<char>(256 - u) : c;
}
inline char storedForm(char c) { return static_cast<char>(256 - static_cast<unsigned char>(plainChar(c))); }
// The letters a base may be typed as: the nucleotide codes (IUPAC), either case.
inline bool isBaseLetter(char c) {
  switch (c | 0x20) {
    case 'a': case 'c': case 'g': case 't': case 'u': case 'r': case 'y': case 'k':
    case 'm': case 's': case 'w': case 'b': case 'd': case 'h': case 'v': case 'n':
      return true;
    default:
      return false;
  }
}
// Edit track: '*' is a pad and '^' a deleted base; every other byte is a track base.
inline bool isTrackPad(char c) { return c == '*' || c == '^'; }
inline unsigned char qualityAt(const SharedText& q, size_t i) {
  return i < q.size() ? static_cast<unsigned char>(q[i]) : kNoQuality;
}
// A quality array for a text of `length` characters, every element `value`.
inline SharedText qualityArray(size_t length, unsigned char value) {
  return SharedText(std::string(length + 1, static_cast<char>(value)));
}

// The display and selection block of a row.
struct seqData {
  bool hasSelection = false;
  bool inColor = false;
  int32_t selStart = 0;  // 1-based positions of `sequence`
  int32_t selEnd = 0;
  int32_t type = 1;
  int32_t selFirstColumn = 0;  // screen columns, 1-based
  int32_t selLastColumn = 0;
  SharedText sequence;  // the aligned text: bases, gaps '-', '~', '.', typed bases as 256 - c
  std::string savedNucleotides;
  SharedText savedColumnQualities;  // the nucleotides' column qualities while a translation shows
  int32_t selScrollCopy = 0;
  int32_t reserved = 0;
  int32_t selFirstColumnCopy = 0;
  int32_t selLastColumnCopy = 0;
  int32_t selScroll = 0;
};

struct seqStruct {
  std::string title;
  contig::seqData seqData;
  SharedText editTrack;          // padded contig consensus with the user's edits
  SharedText assemblyConsensus;  // the consensus as assembled, without pads
  bool complemented = false;
  std::string sourceFile;
  int32_t readCount = 0;
  // The reads' texts other than their bases are compact lists (textlist.h).
  TextList readNames;
  // Padded, '*' for pads. A file's reads share its reader's block until one is edited.
  std::vector<docs::KeptText> readSeqs;
  TextList readChem;
  TextList readDye;
  TextList readTime;
  std::vector<uint8_t> readComplemented;
  SharedText baseQualities;    // length of assemblyConsensus + 1
  SharedText trackQualities;   // length of editTrack + 1
  SharedText columnQualities;  // length of sequence + 1
  TextList chromatFiles;
  TextList phdFiles;
  // Read coordinates are held in 32 bits: contigs longer than 32767 positions stay right.
  std::vector<int32_t> qualClipStart;
  std::vector<int32_t> qualClipEnd;
  std::vector<int32_t> paddedStart;  // first base of the read in padded contig positions
  std::vector<int32_t> paddedEnd;    // paddedStart + length of the padded read - 1
  std::vector<int32_t> alignClipStart;
  std::vector<int32_t> alignClipEnd;
  bool isConsensus = false;
  int32_t seqType = 1;
  std::string typeName;
  bool titleSelected = false;
  bool changed = false;
  bool isStandard = false;
  int8_t joinLevel = 1;
  // The texts of the nine summary cells: length, average quality, % identity to the
  // standard and to the consensus, changes, insertions, deletions, apparent insertions
  // and apparent deletions. The window shows them; only contig rows have figures.
  std::array<std::string, kSummaryFigureCount> summaryLabels;
  std::vector<annotationStruct> annotations;

  int annotationCount() const { return int(annotations.size()); }
  bool isContigRow() const { return !isStandard && !isConsensus; }
  const SharedText& sequence() const { return seqData.sequence; }
  // Sizes every per-read array to n elements.
  void resizeReads(int32_t n);

  // The text as last counted into the document's per-column base counts.
  SharedText countedText;
  bool counted = false;
};

}  // namespace contig
