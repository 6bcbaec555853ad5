#pragma once
// What a file is, decided from its bytes alone by a fixed sequence of tests; the first
// test that matches decides. The open dialog's filter (which only suppresses the
// readseq offer) is the caller's business.
#include <cstdint>
#include <string_view>

namespace docs {

enum class FileKind {
  Contig,         // 1  "**multiple phrap file**"
  Project,        // 2  "**TERVALA PROJECT FILE"
  Clustal,        // 3
  MatrixTable,    // 4  "MUTUAL INFORMATION" / "HYDROPHOBIC MOMENT"
  AbiTrace,       // 5
  ScfTrace,       // 6
  Plasmid,        // 7  "**TERVALA PLASMID FILE**"
  GenBank,        // 8
  Pir,            // 9
  Fasta,          // 10
  Phylip3,        // 11
  Phylip4,        // 11
  Gcg,            // 12
  Raw,            // 13
  Tree,           // 14
  Ace,            // phrap assembly: "AS" and two whole numbers, or an old "DNA Contig" start
  Unknown         // 15/16: readseq offer, then text
};

// Number of bytes the header tests look at.
constexpr std::size_t kHeaderBytes = 60;

// Which PHYLIP readings give the sequences and sites the counts line gives: sequential
// (each record's residues end a line) and interleaved (blocks of one line per record).
// Both when every record is one line. Counts of -1: the counts line is not two numbers.
struct PhylipFit {
  bool sequential = false;
  bool interleaved = false;
  int32_t count = -1;
  int32_t length = -1;
  // Counted within the store's capacity, yet neither reading gives the counts: the
  // readers would make up names and residues. (Bad counts and too many sequences have
  // the readers' own messages.)
  bool refused() const;
};
PhylipFit phylipFit(std::string_view t);

// Tests 1 to 7 on the first min(60, length) bytes of a file of fileLength bytes.
// Unknown when none matches.
FileKind detectHeaderKind(std::string_view head, uint64_t fileLength);
// Tests 8 to 14 on the whole file text. For a PHYLIP kind, *fit (when given) says which
// readings give the counts, so the caller need not look at the text again.
FileKind detectTextKind(std::string_view text, PhylipFit* fit = nullptr);
// All tests on a whole file.
FileKind detectFileKind(std::string_view content);

// The single tests, exposed for their own tests.
// A GenBank entry by its lines: one that begins with the word LOCUS and one with ORIGIN
// (for entries without a DEFINITION line, which the text test otherwise asks for).
bool isGenBankByLines(std::string_view t);
// GenBank text by its words: LOCUS, ORIGIN and DEFINITION, or without DEFINITION the lines.
bool isGenBankText(std::string_view t);
bool isFastaText(std::string_view t);
// 3: Phylip 3.2, 4: Phylip 4, 0: not Phylip. *fit as for detectTextKind.
int phylipVersion(std::string_view t, PhylipFit* fit = nullptr);
bool isGcgText(std::string_view t);
// GCG's dividing line holds the length and check values and ends in "..": where the line
// after it starts when one lies within the first kGcgHeaderBytes, else npos.
constexpr std::size_t kGcgHeaderBytes = 64 * 1024;
std::size_t gcgDividerEnd(std::string_view t);
bool isRawText(std::string_view t);
bool isTreeText(std::string_view t);
// A phrap .ace file: a first line of "AS" and two whole numbers (contigs, reads), or the
// old layout's first line "DNA Contig...".
bool isAceText(std::string_view t);

// The format label and document code an alignment kind opens with ("0" and 0 for others).
const char* formatLabel(FileKind k);
int32_t formatCodeOf(FileKind k);
// A name for messages ("contig file", "ABI trace", ...).
const char* kindName(FileKind k);

// What a text that holds a NUL byte is, by its first bytes: UTF-16 text (a byte-order mark, or
// ASCII with a NUL in every other byte) or binary data. NoNul when it holds none.
enum class NulBytes { NoNul, Utf16, Binary };
NulBytes nulBytes(std::string_view head);

}  // namespace docs
