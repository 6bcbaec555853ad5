#pragma once
// The one translation core behind every window that translates: nucleotides to protein in a
// reading frame, protein back to the most-used codons, and the reversible toggle that keeps
// the nucleotides aside. Plain texts in, changed records out; the windows apply the changes.
#include "analysis/codontable.h"
#include "documents/sharedtext.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// '-' and '~' split codons; '.' is an ordinary non-base here.
inline bool isCodonGap(char c) { return c == '-' || c == '~'; }

// One codon's letter: 'X' for a non-base or a codon the table does not list, '*' for a stop.
char translateCodon(const CodonTable& t, char a, char b, char c);

// Translation of a nucleotide text from column `frame` (1..3). Codons that gaps split give
// 'X', or are read across the gaps when ignoreGaps; an all-gap codon gives its first gap.
// Codons starting outside rangeStart..rangeEnd (columns, report mode) give a blank.
// Columns left over at the end give nothing.
std::string translateText(const CodonTable& t, std::string_view w, int frame, bool ignoreGaps,
                          int rangeStart = 1, int rangeEnd = -1);

// translateText in frame 1, gaps not ignored, of pieces read as one text, written to out
// (their total length / 3 bytes): a codon may span pieces, and no joined copy is made.
void translateJoined(const CodonTable& t, const std::vector<std::string_view>& pieces, char* out);

// "Force contiguous codons": the residues of each codon made adjacent, the gaps between
// them moved behind the codon as '~', and a codon slot that begins with a gap made three
// gap columns. One pass over the text.
std::string forceContiguousCodons(std::string_view w);

// Each amino-acid letter as its most-used codon; '-' and '~' as three of themselves; any
// other character, and an amino acid no codon of the table counts for, as "NNN".
std::string reverseTranslateText(const CodonTable& t, std::string_view protein, bool lowerCaseLetters);

// How protein gaps come back in the nucleotides when a toggled translation is reverted.
enum class GapRestore {
  Dashes,    // every protein gap as "---"
  SameChar,  // '-' as "---", '~' as "~~~"
};

// The kept nucleotides with the gaps the protein gained or lost while shown carried over,
// three columns per protein gap. ignoreGaps steps over codons split by gaps.
std::string restoreNucleotides(std::string_view nucleotides, std::string_view protein, bool ignoreGaps,
                               GapRestore gaps);

// The frame a selection starting at column selStart stands in: counted from the row's first
// residue.
int selectedFrame(std::string_view text, int selStart);

// ---- A run over the records of a document --------------------------------------------------

struct TranslationArgs {
  bool modify = true;           // false: report mode, nothing changes
  int frame = 1;
  bool toggle = false;          // keep the nucleotides to turn back into
  bool fromSelection = false;   // only records with a residue selection, its range and frame
  bool useSelectedFrame = false;
  bool ignoreGaps = false;      // "Ignore gaps that split codons"
  bool forceContiguous = false; // "Force contiguous codons" (toggle only)
  // Where the windows differ: the work document reads only upper-case amino-acid letters,
  // keeps '~' when restoring, and translates gaps-locked rows permanently too.
  bool lowerCaseLetters = true;
  GapRestore restore = GapRestore::Dashes;
  bool skipGapsLockedWhenPermanent = true;
};

struct TranslationInput {
  std::string_view residues;
  std::string_view saved;  // the nucleotides while a toggled translation is shown
  int residueClass = 1;    // 0 protein, 1 nucleotide, 2 and above no sequence
  bool selected = false;
  bool hasSelection = false;
  int selStart = 0, selEnd = 0;  // columns from 1
  bool gapsLocked = false;
  // The same two texts as the shared texts the caller holds, where it has them: a change
  // then keeps them as they are instead of a copy.
  const docs::SharedText* residuesText = nullptr;
  const docs::SharedText* savedText = nullptr;
};

struct TranslationChange {
  int index = 0;
  bool textChanged = false;  // residues, saved, class and type below apply
  // A permanent translation puts every record's protein in one block that the texts share.
  docs::SharedText residues;
  docs::KeptText saved;
  int residueClass = 1;
  std::string typeText;
  // Toggle of a record with a residue selection: its new columns (from 1).
  bool moveSelection = false;
  int newSelStart = 0, newSelEnd = 0;
  // Report mode: the translation and what it covers.
  std::string translation;
  int frame = 1;
  int rangeStart = 1, rangeEnd = 0;
};

// Every record that takes part, in index order. Nothing is applied, so a caller changes all
// of them or none.
std::vector<TranslationChange> runTranslation(const CodonTable& t, const std::vector<TranslationInput>& records,
                                              const TranslationArgs& args);

// ---- The report ------------------------------------------------------------------------------

struct ReportOptions {
  bool selectedOnly = false;  // [Translation] "show selected nucleic acid only"
  bool threeLetter = true;    // "three letter codes"
  bool codonUsage = true;     // "show codon usage"
};

// One record's section of the translation report: codons and amino acids in numbered
// blocks of 15, then the record's codon usage beside the table's fractions. Lines end in LF.
std::string translationReport(const CodonTable& t, const std::string& title, std::string_view residues,
                              const TranslationChange& c, const ReportOptions& o);

}  // namespace analysis
