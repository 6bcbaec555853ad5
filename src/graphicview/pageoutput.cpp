/*
 * Runs a print job page by page through two callbacks, and works out the page size texts after the
 * paper is turned. The size texts are parsed, shifted and written back with one decimal separator,
 * so the fields keep their notation.
 */
#include "graphicview/pageoutput.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <QString>

namespace graphicview {

void printPages(int first, int last, const std::function<void(int page)>& drawPage,
                const std::function<void()>& newPage) {
  for (int i = first; i <= last; ++i) {
    drawPage(i);
    if (i != last) newPage();
  }
}

std::string shortestDecimal(double v, char decimalSeparator) {
  // Fifteen significant digits, as the run time's float-to-text gave: 11.7 - 2.5 is 9.2.
  std::string s = QString::number(v, 'g', 15).toStdString();
  for (char& c : s)
    if (c == '.') c = decimalSeparator;
  return s;
}

namespace {

double inches(const std::string& text, char decimalSeparator) {
  const std::optional<double> v = plat::parseDouble(plat::trim(text), decimalSeparator);
  if (!v) throw plat::Error("'" + text + "' is not a valid floating point value");
  return *v;
}

}  // namespace

std::optional<PageSizeTexts> turnedPage(const PageSizeTexts& now, bool wasLandscape, bool isLandscape,
                                        char decimalSeparator) {
  // The fields are parsed only after a real turn, so text that is no number does not throw here.
  if (wasLandscape == isLandscape) return std::nullopt;
  const double shift = isLandscape ? -2.5 : 2.5;
  // Height and width take opposite shifts, so 11 by 8.5 becomes 8.5 by 11 and a turn back restores
  // it.
  const double h = inches(now.height, decimalSeparator), w = inches(now.width, decimalSeparator);
  return PageSizeTexts{shortestDecimal(h + shift, decimalSeparator), shortestDecimal(w - shift, decimalSeparator)};
}

}  // namespace graphicview
