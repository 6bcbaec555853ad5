#pragma once
// The contig window's analyses over its rows: translation, composition, Find next ORF,
// identity matrix and majority consensus. Each is the alignment window's core (analysis/,
// aligneditor/model/orfsearch) fed with contig rows; what is contig-only lives here: typed
// bases read as their letters, column qualities following a translation, the undo record.
// No window code.
#include "aligneditor/model/orfsearch.h"
#include "analysis/consensus.h"
#include "analysis/translation.h"
#include "contig/contigdocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace contiganalysis {

using contig::ContigDocument;
using contig::seqStruct;
using contig::UndoRecord;

// A row's text as the analyses read it: bases the user typed (stored as 256 - c) as their
// letters. Returns a view of the row's own text when it holds none, else of `scratch`.
std::string_view plainText(const seqStruct& r, std::string& scratch);

// ---- Translation ------------------------------------------------------------------------

// The contig window's settings of the shared translation core: '-' and '~' split codons
// ('.' does not), amino-acid letters of either case reverse-translate, '~' comes back as
// "~~~", and no row is gaps-locked.
analysis::TranslationArgs translationArgs(bool inPlace, int frame, bool toggle, bool fromSelection);

// Whether a run needs the genetic code: putting toggled nucleotides back does not.
bool translationNeedsTable(const ContigDocument& doc, bool inPlace, bool toggle, bool fromSelection);

// The rows that take part, translated (nothing applied yet).
std::vector<analysis::TranslationChange> translateRows(const analysis::CodonTable& t, const ContigDocument& doc,
                                                       bool inPlace, int frame, bool toggle, bool fromSelection);

// Applies the changed rows: text, saved nucleotides, kind and kind text, and the column
// qualities (an amino acid takes the lowest quality of its codon; a toggle keeps the
// nucleotides' qualities aside and gives each base its own back). Every changed row goes
// into one undo record, returned (null when nothing changed); selections are moved and
// capped at the new text length. Rows changed are appended to `changed`.
UndoRecord applyTranslation(ContigDocument& doc, std::vector<analysis::TranslationChange>& changes, bool toggle,
                            std::vector<int>& changed);

// The whole report of a frame or selection run, rows in order.
std::string translationReport(const analysis::CodonTable& t, const ContigDocument& doc,
                              const std::vector<analysis::TranslationChange>& changes,
                              const analysis::ReportOptions& o);

// ---- Composition --------------------------------------------------------------------------

// The nucleotide composition blocks of the rows whose title is selected (gaps '-', '~', '.'
// left out; a row is RNA when its kind text is exactly "RNA"); lines end in LF.
std::string compositionReport(const ContigDocument& doc, char decimalSeparator);

// ---- Find next ORF --------------------------------------------------------------------------

orfsearch::Result findNextOrf(const ContigDocument& doc, const orfsearch::Settings& s);

// ---- Identity matrix and consensus -----------------------------------------------------------

// The rows whose title is selected (at most 2000), in row order.
std::vector<int> selectedRows(const ContigDocument& doc);

// The majority consensus of the rows, over `length` columns: every character counts and a
// column's share is taken of all the rows, also those that end before it; only '-' is a gap.
std::string majorityConsensus(const ContigDocument& doc, const std::vector<int>& rows, int length,
                              const analysis::ConsensusSettings& s);

// The dot-identity copy of the rows: row 0 as it is, every other row with '.' where it has
// row 0's letter (either case).
std::string dotIdentityFasta(const ContigDocument& doc);

}  // namespace contiganalysis
