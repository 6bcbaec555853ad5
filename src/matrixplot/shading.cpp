#include "matrixplot/shading.h"

#include <algorithm>
#include <cmath>

namespace mplot {

int cellSize(int columns, int rows, bool force, int forced) {
  if (force) return std::clamp(forced, 1, 20);
  const int big = std::max(1, std::max(columns, rows));
  int s = 400 / big;
  if (s == 1) s = 600 / big;
  return s == 0 ? 1 : s;
}

int tickStep(int first, int last) {
  if (last - first <= 30) return 2;
  return std::max(1, (last - first) / 50) * 5;
}

int shade(double value, double maxValue) {
  if (!(maxValue > 0)) maxValue = 1e-15;
  if (!(value > 0)) return 255;  // NaN too
  if (value >= maxValue) return 0;
  const double g = 255.0 - value / maxValue * 255.0;
  return std::clamp(int(std::trunc(g)), 0, 255);
}

uint32_t cellPixel(int g, bool colourMode) {
  const uint32_t G = uint32_t(std::clamp(g, 0, 255));
  if (colourMode && G >= 128) return 0xFF000000u | (G << 16) | (G << 8) | (255 - G);
  return 0xFF000000u | (G << 16) | (G << 8) | G;
}

}  // namespace mplot
