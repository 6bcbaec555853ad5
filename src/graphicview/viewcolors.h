#pragma once
// Text colours the graphic view picks for a background: black or white only (the
// alignment window's rule also gives complements), and the letter colour on a residue's
// own alignment colour.
#include <cstdint>

namespace graphicview {

using WinColor = uint32_t;  // 0x00BBGGRR
constexpr WinColor kBlack = 0;
constexpr WinColor kWhite = 16777215;

// Black when the colour is bright overall or has one strong component with some of the
// other two; else white.
WinColor ContrastColor(WinColor c);

// Black on light colours and on greens and yellowish or pale mixes; else white.
WinColor ShadeTextColor(WinColor c);

}  // namespace graphicview
