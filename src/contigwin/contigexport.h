#pragma once
// What the contig window's exports write, as plain functions of the contig document: the
// GenBank records with their COMMENT lines, FASTA with the length on the title line, the
// version 2 project file, and a copy of the rows as an alignment document for the writers
// both windows share (PHYLIP, NBRF/PIR, formatted text, the spliced and translated
// alignments). Every writer takes the rows' plain characters: bytes the user typed are
// stored as 256 minus their character and are written as that character.
#include "contig/contigdocument.h"
#include "documents/aligndocument.h"

#include <array>
#include <string>
#include <string_view>

namespace contigexport {

// A stored row text with typed bases as their characters (byte 193 gives '?').
std::string plainText(std::string_view stored);

struct CopyOptions {
  bool consensusRows = true;    // consensus rows come along, flagged as such
  bool allNucleotide = false;   // every row as a DNA record (the spliced exports)
};
// The rows as alignment records: title, plain text, type, class (a row of type 1 is
// nucleotide), consensus flag and features; alignLength is the document's longestRow.
void copyRows(const contig::ContigDocument& doc, docs::AlignDocument& out, CopyOptions options = {});

// Whether the first consensus row holds a blank (GenBank asks before writing it as '?').
bool consensusHasBlanks(const contig::ContigDocument& doc);

// The GenBank records of every row; `keyNames` names the feature keys by number.
std::string genBankText(const contig::ContigDocument& doc, const std::array<std::string, 68>& keyNames);

// FASTA: ">" title, two blanks, length and " bp"/" aa"; lines of 50; consensus rows left
// out. Streamed into an atomic save; false after the failure was reported.
bool writeFasta(const contig::ContigDocument& doc, const std::string& path);

// The project file in its second version, the one the contig window writes.
std::string projectFileBytes(const contig::ContigDocument& doc);

}  // namespace contigexport
