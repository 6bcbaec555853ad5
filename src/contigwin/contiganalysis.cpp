/*
 * Feeds the rows of a contig document to the shared analysis code and brings the results back. Row
 * text is read through plainText, whose view may point into a scratch string, so that string has
 * to outlive the view. A translation runs in two steps: translateRows computes the changes without
 * touching the document, then applyTranslation writes them; translationReport turns such a list
 * into text instead. The quality arrays built here hold one entry more than the text: entry 0 is
 * carried over or preset, and entry k belongs to column k.
 */
#include "contigwin/contiganalysis.h"

#include "analysis/composition.h"
#include "analysis/pairwise.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace contiganalysis {

using contig::kNoQuality;
using contig::SharedText;

namespace {

// Whether the text holds a byte of 128 or more, eight bytes at a time.
bool holdsEditedByte(std::string_view t) {
  const char* p = t.data();
  const size_t n = t.size();
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    // Eight words are ORed together before one test, so there is one branch per 64 bytes. The mask
    // picks the top bit of each byte, which is set exactly from 128 up. A text of 130 bytes takes
    // two such blocks and leaves 2 bytes to the loop below.
    uint64_t any = 0;
    for (size_t k = 0; k < 64; k += 8) {
      uint64_t w;
      // memcpy reads the word from any address, where a cast pointer would need an aligned one.
      std::memcpy(&w, p + i + k, 8);
      any |= w;
    }
    if (any & 0x8080808080808080ull) return true;
  }
  for (; i < n; ++i)
    if (contig::isEditedByte(p[i])) return true;
  return false;
}

}  // namespace

// Copies only when needed: a typed 'A' (65) is stored as 191, and one such byte sends the whole
// text through scratch. The view ends with the row's text or with the next use of scratch,
// whichever of the two it points to.
std::string_view plainText(const seqStruct& r, std::string& scratch) {
  const std::string_view t = r.seqData.sequence.view();
  if (!holdsEditedByte(t)) return t;
  scratch.assign(t);
  for (char& c : scratch) c = contig::plainChar(c);
  return scratch;
}

// ---- Translation ------------------------------------------------------------------------

analysis::TranslationArgs translationArgs(bool inPlace, int frame, bool toggle, bool fromSelection) {
  analysis::TranslationArgs a;
  a.modify = inPlace;
  a.frame = frame;
  a.toggle = toggle;
  a.fromSelection = fromSelection;
  a.lowerCaseLetters = true;
  a.restore = analysis::GapRestore::SameChar;
  a.skipGapsLockedWhenPermanent = false;
  return a;
}

bool translationNeedsTable(const ContigDocument& doc, bool inPlace, bool toggle, bool fromSelection) {
  // A report, or a run without toggle, needs the code whatever the rows are. A toggle in place
  // needs it only if some chosen row is still nucleotide, since protein rows get their saved
  // nucleotides back.
  if (!inPlace || !toggle) return true;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (r.titleSelected && r.seqType == 1 && (!fromSelection || r.seqData.hasSelection)) return true;
  }
  return false;
}

std::vector<analysis::TranslationChange> translateRows(const analysis::CodonTable& t, const ContigDocument& doc,
                                                       bool inPlace, int frame, bool toggle, bool fromSelection) {
  const int n = doc.rowCount();
  // One string per row, sized before the loop: the views in `in` point into these strings and are
  // all alive together during the run, so the vector must not grow or be shared between rows.
  std::vector<std::string> scratch(static_cast<size_t>(n));
  std::vector<analysis::TranslationInput> in(static_cast<size_t>(n));
  // Rows that take no part are passed too, marked as such, so that a position in `in` is also the
  // row number in the document, which c.index relies on later.
  for (int i = 0; i < n; ++i) {
    const seqStruct& r = doc.row(i);
    const contig::seqData& d = r.seqData;
    // The document's own consensus row is computed again from the contig rows: a
    // translation in place could not stay on it.
    const bool takesPart = r.titleSelected && !(inPlace && r.isConsensus);
    in[size_t(i)] = {plainText(r, scratch[size_t(i)]), d.savedNucleotides, r.seqType == 1 ? 1 : 0, takesPart,
                     d.hasSelection, d.selStart, d.selEnd, false};
  }
  std::vector<analysis::TranslationChange> changes =
      analysis::runTranslation(t, in, translationArgs(inPlace, frame, toggle, fromSelection));
  // A toggle keeps the row's own text, typed bases as stored, to come back to.
  for (analysis::TranslationChange& c : changes) {
    const seqStruct& r = doc.row(c.index);
    if (c.textChanged && toggle && r.seqType == 1) c.saved = r.seqData.sequence.str();
  }
  return changes;
}

namespace {

// Gives unsigned char, the type std::min needs to compare it with `lowest`.
unsigned char qualityOf(const SharedText& q, size_t column) { return contig::qualityAt(q, column); }

// An amino acid takes the lowest quality among its codon's columns.
SharedText proteinQualities(const SharedText& q, size_t proteinLength, int frame) {
  std::string out(proteinLength + 1, char(kNoQuality));
  out[0] = q.empty() ? char(0) : q[0];
  for (size_t k = 1; k <= proteinLength; ++k) {
    // With frame 1, amino acid 2 starts at 1 + 3 * 1 = 4 and takes the lowest of columns 4, 5 and
    // 6.
    const size_t first = size_t(frame) + 3 * (k - 1);
    unsigned char lowest = kNoQuality;
    for (size_t c = first; c < first + 3; ++c) lowest = std::min(lowest, qualityOf(q, c));
    out[k] = char(lowest);
  }
  return SharedText(std::move(out));
}

// The qualities of `text` when its bases are those of `before`, in the same order (gaps
// may have come or gone): each base takes its own quality back, a gap none.
SharedText followBases(std::string_view before, const SharedText& q, std::string_view text) {
  // Entries start as kNoQuality, so gaps, and bases left over once `before` runs out, need no
  // further step.
  std::string out(text.size() + 1, char(kNoQuality));
  out[0] = q.empty() ? char(0) : q[0];
  size_t from = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    // `from` moves only for bases, past any gaps in `before`. With before "A-CG" and qualities 10,
    // none, 20, 30, the text "AC-G" gets 10, 20, none, 30.
    if (contig::isGapChar(text[k])) continue;
    while (from < before.size() && contig::isGapChar(before[from])) ++from;
    if (from >= before.size()) break;
    out[k + 1] = char(qualityOf(q, from + 1));
    ++from;
  }
  return SharedText(std::move(out));
}

// Reads through plainChar, so a U the user typed counts as well.
bool holdsU(std::string_view t) {
  return std::any_of(t.begin(), t.end(), [](char c) {
    const char p = contig::plainChar(c);
    return p == 'U' || p == 'u';
  });
}

}  // namespace

UndoRecord applyTranslation(ContigDocument& doc, std::vector<analysis::TranslationChange>& changes, bool toggle,
                            std::vector<int>& changed) {
  UndoRecord rec;
  for (analysis::TranslationChange& c : changes) {
    if (!c.textChanged) continue;
    // The row goes into the record before anything in it changes; the record is handed on from row
    // to row, so one undo takes back the whole run.
    rec = doc.AddRowToUndo(std::move(rec), c.index, contig::ContigUndoRecord::RowState, -1, -1, -1, -1);
    // c.index is the row's number when translateRows ran, so rows must not be added, removed or
    // moved between the two calls.
    seqStruct& r = doc.row(c.index);
    contig::seqData& d = r.seqData;
    // Taken from the old seqType, which is overwritten further down.
    const bool forward = r.seqType == 1;
    const bool toggleBack = !forward && toggle;
    const bool withQualities = r.isContigRow() && !r.columnQualities.empty();
    // The qualities come first because they need the old state: followBases reads
    // savedNucleotides, and c.residues is moved away right after this block.
    if (withQualities) {
      if (forward) {
        // A toggle keeps the nucleotides' qualities for the way back.
        d.savedColumnQualities = toggle ? r.columnQualities : SharedText();
        r.columnQualities = proteinQualities(r.columnQualities, c.residues.size(), c.frame);
      } else if (toggleBack) {
        // With no qualities set aside the bases come back with kNoQuality throughout.
        const SharedText kept = d.savedColumnQualities.empty()
                                    ? contig::qualityArray(d.savedNucleotides.size(), kNoQuality)
                                    : d.savedColumnQualities;
        r.columnQualities = followBases(d.savedNucleotides, kept, c.residues.view());
        d.savedColumnQualities = SharedText();
      } else {
        // Reverse translation without toggle yields codons that were not read from any trace, so
        // their columns get no quality.
        r.columnQualities = contig::qualityArray(c.residues.size(), kNoQuality);
      }
    }
    d.sequence = std::move(c.residues);
    d.savedNucleotides = std::move(c.saved);
    r.seqType = c.residueClass;
    d.type = c.residueClass;
    // Coming back from protein, a text with a U is named RNA; otherwise the name the translation
    // core supplied is used.
    r.typeName = c.residueClass == 1 && holdsU(d.sequence.view()) && toggleBack ? "RNA" : c.typeText;
    r.changed = true;
    if (c.moveSelection) {
      const int len = int(d.sequence.size());
      d.selStart = std::min(c.newSelStart, len);
      d.selEnd = std::min(c.newSelEnd, len);
      // The capped values go back into the change as well, so the caller sees the selection the
      // row really has.
      c.newSelStart = d.selStart;
      c.newSelEnd = d.selEnd;
    }
    changed.push_back(c.index);
  }
  doc.modified = doc.modified || !changes.empty();
  return rec;
}

std::string translationReport(const analysis::CodonTable& t, const ContigDocument& doc,
                              const std::vector<analysis::TranslationChange>& changes,
                              const analysis::ReportOptions& o) {
  std::string report;
  // One scratch string is enough here, as each row's text is used up before the next row is read.
  std::string scratch;
  for (const analysis::TranslationChange& c : changes) {
    const seqStruct& r = doc.row(c.index);
    report += analysis::translationReport(t, r.title, plainText(r, scratch), c, o);
  }
  return report;
}

// ---- Composition --------------------------------------------------------------------------

std::string compositionReport(const ContigDocument& doc, char decimalSeparator) {
  std::string out, scratch;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    const comp::NucleotideComposition c = comp::nucleotideComposition(plainText(r, scratch), r.typeName == "RNA");
    for (const std::string& line : comp::nucleotideBlock(r.title, c, decimalSeparator)) {
      out += line;
      out += '\n';
    }
  }
  return out;
}

// ---- Find next ORF --------------------------------------------------------------------------

orfsearch::Result findNextOrf(const ContigDocument& doc, const orfsearch::Settings& s) {
  const int n = doc.rowCount();
  // Sized once and indexed by row, because the search looks at all the views together.
  std::vector<std::string> scratch(static_cast<size_t>(n));
  std::vector<orfsearch::Row> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const seqStruct& r = doc.row(i);
    // Every contig row is searched as it stands, protein rows too.
    rows[size_t(i)] = {plainText(r, scratch[size_t(i)]), r.titleSelected, 1, r.seqData.hasSelection,
                       r.seqData.selStart};
  }
  // A copy, so that switching contigEnds on does not reach the caller's settings.
  orfsearch::Settings contig = s;
  contig.contigEnds = true;
  return orfsearch::findNextOrf(rows, contig);
}

// ---- Identity matrix and consensus -----------------------------------------------------------

std::vector<int> selectedRows(const ContigDocument& doc) {
  std::vector<int> rows;
  for (int i = 0; i < doc.rowCount() && int(rows.size()) < contig::kMaxContigRows; ++i)
    if (doc.row(i).titleSelected) rows.push_back(i);
  return rows;
}

std::string majorityConsensus(const ContigDocument& doc, const std::vector<int>& rows, int length,
                              const analysis::ConsensusSettings& s) {
  // The caller's settings stay as they are; only this copy has everyCharacter switched on.
  analysis::ConsensusSettings every = s;
  every.everyCharacter = true;
  // Indexed by place in `rows`, not by document row, and not resized afterwards, so the views
  // given to `in` stay valid.
  std::vector<std::string> scratch(rows.size());
  std::vector<analysis::ConsensusRow> in;
  in.reserve(rows.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    const seqStruct& r = doc.row(rows[k]);
    in.push_back({plainText(r, scratch[k]), r.seqType == 1 ? 1 : 0});
  }
  return analysis::consensusText(in, length, every);
}

std::string dotIdentityFasta(const ContigDocument& doc) {
  if (doc.rowCount() == 0) return {};
  std::string scratch, other;
  // Row 0 is copied into a string of its own because it is compared with each later row, while
  // `other` is overwritten row by row. Against "ACGT" the row "acTT" becomes "..T.".
  const std::string first(plainText(doc.row(0), scratch));
  std::string out = ">" + doc.row(0).title + "\n" + first + "\n";
  for (int i = 1; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    out += ">" + r.title + "\n" + analysis::identityDotLine(first, plainText(r, other)) + "\n";
  }
  return out;
}

}  // namespace contiganalysis
