/*
 * Picks black or white letters for a coloured ground by thresholds on its red, green and blue
 * parts. Each function tests the cases for black and falls through to white.
 */
#include "graphicview/viewcolors.h"

namespace graphicview {

WinColor ContrastColor(WinColor c) {
  const int blue = int(c / 65536);
  const int green = int((c - WinColor(blue) * 65536) / 256);
  const int red = int(c % 256);
  if (red + green + blue > 500) return kBlack;
  if (red > 210 && blue >= 40 && green >= 40) return kBlack;
  if (blue > 210 && red >= 40 && green >= 40) return kBlack;
  if (green > 210 && blue >= 40 && red >= 40) return kBlack;
  return kWhite;
}

WinColor ShadeTextColor(WinColor c) {
  const int R = int(c & 0xFF), G = int((c >> 8) & 0xFF), B = int((c >> 16) & 0xFF);
  if (R > 170 && G > 170 && B > 170) return kBlack;
  // Strong green is enough here: pure green gives black, but white in ContrastColor().
  if (G > 200) return kBlack;
  if (G > 150 && R + B > 190 && R > 90 && B > 90) return kBlack;
  if (G >= 110 && R + B > 280 && R > 150 && B > 150) return kBlack;
  return kWhite;
}

}  // namespace graphicview
