#pragma once
// The plotter's arithmetic: cell size, tick steps, the shade of a value and its grey or
// colour pixel, and the threshold rules that recolour pixels of the stored picture.
// Pixels are 0xAARRGGBB words, as a 32-bit image holds them. Window-free.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mplot {

// Pixels per cell for n plotted columns and m rows: 400 / max, then 600 / max when that
// is 1, and never 0; a forced size wins.
int cellSize(int columns, int rows, bool force = false, int forced = 4);
// The tick step of a plotted range: every fifth, coarser for long ranges; 2 for short ones.
int tickStep(int first, int last);
// 255 for 0 and below, 0 for the maximum and above: values are clamped to the shade range.
// Inline: the plotter calls these for every cell.
inline int shade(double value, double maxValue) {
  if (!(maxValue > 0)) maxValue = 1e-15;
  if (!(value > 0)) return 255;  // NaN too
  if (value >= maxValue) return 0;
  const double g = 255.0 - value / maxValue * 255.0;
  return std::clamp(int(std::trunc(g)), 0, 255);
}
// Grey, or in colour mode shades of 128 and above running from yellow (0) to grey (half).
inline uint32_t cellPixel(int g, bool colourMode) {
  const uint32_t G = uint32_t(std::clamp(g, 0, 255));
  if (colourMode && G >= 128) return 0xFF000000u | (G << 16) | (G << 8) | (255 - G);
  return 0xFF000000u | (G << 16) | (G << 8) | G;
}

constexpr uint32_t kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF;

inline int greenOf(uint32_t px) { return int((px >> 8) & 0xFF); }

// The low bar at L (high bar at H): hides small values.
inline uint32_t lowThresholdPixel(uint32_t stored, uint32_t shown, int L, int H, bool colourMode) {
  const int g = greenOf(stored);
  if (g >= 255 - L) return colourMode ? kYellow : kWhite;
  if (g >= 255 - H) return stored;
  return shown;
}
// The high bar at H (low bar at L): marks large values cyan.
inline uint32_t highThresholdPixel(uint32_t stored, uint32_t shown, int L, int H) {
  const int g = greenOf(stored);
  if (g < 255 - H) return kCyan;
  if (g <= 255 - L) return stored;
  return shown;
}

// The value a bar position stands for.
inline double thresholdValue(int position, double maxValue) { return position * maxValue / 255.0; }

}  // namespace mplot
