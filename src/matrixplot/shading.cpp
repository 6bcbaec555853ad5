/*
 * Integer arithmetic that sizes a plot's cells and spaces its ticks.
 */
#include "matrixplot/shading.h"

#include <algorithm>
#include <cmath>

namespace mplot {

int cellSize(int columns, int rows, bool force, int forced) {
  if (force) return std::clamp(forced, 1, 20);
  const int big = std::max(1, std::max(columns, rows));
  int s = 400 / big;
  // 250 columns give 600 / 250 = 2; 350 stay at 1.
  if (s == 1) s = 600 / big;
  return s == 0 ? 1 : s;
}

int tickStep(int first, int last) {
  if (last - first <= 30) return 2;
  return std::max(1, (last - first) / 50) * 5;
}

}  // namespace mplot
