#pragma once
// The standard template file (.stp): a contig standard's residues and its features by
// residue number, as plain text. One writer and one reader for every window; the residue
// comparison that every import of standard features uses.
#include "documents/aligndocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace stdtemplate {

inline constexpr std::string_view kHeader = "Velmora standard template";
inline constexpr size_t kMaxFeatures = 10000;

// The residues of an aligned text: every '-', '~' and '.' removed.
std::string residuesOf(std::string_view aligned);

// The whole file: header, generator (the program's version text), origin (the document's
// file name), the residues 50 to a line and one block of seven lines per feature, written
// with keyName(featureType). Lines end with LF.
std::string write(std::string_view residues, const std::vector<docs::annotationStruct>& features,
                  std::string_view versionText, std::string_view origin,
                  std::string_view (*keyName)(int key));

struct Template {
  std::string residues;                          // the sequence section joined, as written
  std::vector<docs::annotationStruct> features;  // columns 1, in file order
  int skipped = 0;                               // blocks without a "START: " line, left out
};

// Reads a template's text; keyNumber gives a key line's number. Every block with a start
// becomes a feature, "Undefined" and unknown keys alike, so that what one export wrote the
// next import reads back. Throws plat::Error, naming fileName, at a missing section line or
// a label without its number; nothing is returned then.
Template read(std::string_view text, const std::string& fileName, int (*keyNumber)(std::string_view));

// Whether a template's (or another file's) residues are the standard's: gaps are passed
// over in both, letters compare without regard to case, a non-letter of the source against
// anything is not counted, and both must hold the same number of residues.
bool SameResidues(std::string_view source, std::string_view standard);

}  // namespace stdtemplate
