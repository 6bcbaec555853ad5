/*
 * Brings the font metrics and cell pictures in step and picks the cell colours for a quality byte.
 */
#include "contigwin/contigpaint.h"

namespace contigview {

void ContigViewState::prepare() { alignview::prepareCells(seqFont, kLineSpacing, metrics, rowHeight, cells); }

QualityCell qualityColours(const ContigViewState& s, unsigned char q, WinColor plain) {
  const int v = int(static_cast<signed char>(q));
  QualityCell c{0xFFFFFF, plain};
  if (v >= s.highQualityThreshold) return {s.highQualityBackColor, s.highQualityFontColor};
  // The lowest threshold above v wins: with levels 20 and 40, quality 15 takes the colours of 20.
  int best = 101, level = -1;
  for (int l = 0; l < 10; ++l) {
    const int t = s.qualityLevels.thresholds[size_t(l)];
    if (v < t && v != -1 && t < best) {
      best = t;
      level = l;
    }
  }
  if (level >= 0) c = {s.qualityLevels.colours[size_t(level)], s.qualityLevels.fontColours[size_t(level)]};
  return c;
}

}  // namespace contigview
