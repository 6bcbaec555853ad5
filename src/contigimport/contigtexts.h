#pragma once
// Text routines of contig import: marks restored and gaps dropped before texts are
// compared or aligned, and the reverse complement of contig texts, tracks and reads.
#include <string>
#include <string_view>

// Bytes above 127 (a base held as the two's complement of its code) become their plain
// character; then every '-', '~' and '.' goes.
std::string RestoreMarksAndStripGaps(std::string_view text);

// The contig window's own reverse complement (A/T, C/G, U->A, R/Y in both cases; every
// other character maps to itself), in reverse order. The trace window and the alignment
// window keep their own tables.
std::string ReverseComplementSequence(std::string_view text);
