#pragma once
// Where the trace review window stands and where its jumps go: the alignment column of an
// edit-track position, and the next column whose quality the contig window's shading flags.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tracereview {

// Column (from 1) of edit-track position p in the aligned text: the base's column, or for
// a pad the column of the base before it; 0 for a text without bases.
int32_t columnOfTrackPosition(std::string_view editTrack, std::string_view aligned, int32_t p);

// The shading thresholds' highest (0 when none is set) and lowest set one (101 when none).
int highestThreshold(const std::array<int, 10>& t);
int lowestThreshold(const std::array<int, 10>& t);

// First column from `start` whose base is not a gap, whose quality (one byte per column,
// 1-based with element 0 unused; 255 none) is below `threshold` as a signed byte and, within
// the reference, differs from it (case ignored); 0 when none. reference empty: no comparison.
int32_t nextFlaggedColumn(std::string_view aligned, std::string_view qualities, std::string_view reference,
                          int threshold, int32_t start);

// The message when no further base is flagged; kind 1-6 as the Jump menu numbers them.
std::string noMoreFlaggedText(int kind, int threshold);

}  // namespace tracereview
