#pragma once
// Features for a contig standard from a file of the same sequence: the GenBank text scan,
// the direct fix by a 40-residue anchor and the fix through an alignment of the two
// sequences. Plain C++; the contig window asks the questions and shows the results.
#include "contigimport/bandalign.h"
#include "documents/aligndocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace stdfeat {

// The FEATURES text and the ORIGIN residues of a GenBank file's text.
struct GenBankParts {
  std::string features;
  std::string residues;
};
GenBankParts scanGenBank(std::string_view text);

// Upper-cased residues of a text, gaps removed.
std::string plainUpper(std::string_view text);

// The anchor of source A against standard B (both plain, upper-cased): pA, the first
// place in A (from 1) where B's first 40 residues start, else pB, the first place in B
// where A's first 40 start; matched when the texts then agree to the shorter one's end.
struct Anchor {
  int pA = 0;
  int pB = 0;
  bool matched = false;
};
Anchor findAnchor(std::string_view A, std::string_view B);

// Moves the features' residue numbers by the anchor (back by pA - 1, or on by pB - 1) and
// keeps them on 1..nB: starts below 1 become 1, ends past nB become nB, features wholly
// outside are removed.
void shiftByAnchor(std::vector<docs::annotationStruct>& features, const Anchor& anchor, int nB);

enum class Realign {
  Mapped,       // the features now count along B
  Mismatch,     // an aligned column holds two different residues: the sequences differ
  Cancelled,    // the user stopped the aligner
  OutOfMemory,  // the aligner could not get its matrix
};

// The three band settings of the realignment, passed to the aligner rather than written
// into the user's settings.
calign::BandSettings realignBand();

// Maps the features' residue numbers from A to B through a banded global alignment
// (match 1, mismatch 1, gap opening 3, extension 1). Only Mapped changes the features.
Realign realignFeatures(std::vector<docs::annotationStruct>& features, std::string_view A, std::string_view B,
                        calign::AlignProgress& progress, const calign::BandSettings& band = realignBand());

}  // namespace stdfeat
