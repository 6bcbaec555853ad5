#pragma once
// The graphic view's pages going out: the print run over a range of pages, and the page size
// fields after the paper was turned in the print set-up.
#include <functional>
#include <optional>
#include <string>

namespace graphicview {

// A print run of pages first to last (0-based): each page drawn, a new printer page between
// two pages and none after the last. drawPage gets the page index.
void printPages(int first, int last, const std::function<void(int page)>& drawPage,
                const std::function<void()>& newPage);

// The page height and width texts after the orientation changed: each shifted by 2.5 inches
// (to landscape the height loses and the width gains, back the other way), not exchanged, so
// 11.7 by 8.3 turns into 9.2 by 10.8. Nothing when the orientation stayed. Throws plat::Error
// when a field holds no number.
struct PageSizeTexts {
  std::string height, width;
};
std::optional<PageSizeTexts> turnedPage(const PageSizeTexts& now, bool wasLandscape, bool isLandscape,
                                        char decimalSeparator);

// A decimal number in its shortest form with the given separator: "11", "8.5", "9.2".
std::string shortestDecimal(double v, char decimalSeparator);

}  // namespace graphicview
