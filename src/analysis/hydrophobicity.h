#pragma once
// Hydrophobicity profiles of protein texts: the nine scale types, sliding-window means,
// hydrophobic moments and their mean, the moment matrix over 0-180 degrees and its table
// file, and the helical wheel's geometry and colours. Plain functions of text, scale and
// window; positions count from 1 and value arrays are indexed by position (index 0 unused).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hydro {

// Values by character code 0-126; upper- and lower-case letters alike, 0 for the rest.
using ScaleTable = std::array<double, 127>;

constexpr int kMaxSeries = 500;

// Types 1-9 (8 takes the values of 7); an unknown type gives the all-zero table.
const ScaleTable& scaleTable(int type);
std::string scaleTitle(int type);
// Colour value (0x00BBGGRR) of series i, from 0.
uint32_t seriesColor(int i);

inline double scoreOf(const ScaleTable& t, char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < t.size() ? t[u] : 0.0;
}

// The text without '-', '~' and '.'.
std::string degap(std::string_view text);

// Types 1-6: the mean of h over j = p .. p+w-1, stored at p + w/2 for p = 1 .. length-w+1.
// The array has length+1 entries; positions without a value hold 0.
std::vector<double> windowMean(std::string_view text, const ScaleTable& t, int w);
// The same into values, which has length+1 entries (all of them are set).
void windowMean(std::string_view text, const ScaleTable& t, int w, std::span<double> values);

// Type 7: the moment |sum h(j) e^(i k delta)|, k = j-p+1, of the window starting at p,
// stored at p + w/2 for p = 1 .. length-w+1. angleDegrees per residue.
std::vector<double> momentProfile(std::string_view text, const ScaleTable& t, int w, double angleDegrees);
void momentProfile(std::string_view text, const ScaleTable& t, int w, double angleDegrees, std::span<double> values);

// Type 8: for o = 1 .. length - w/2, the mean (sum / w) of the moments of the windows
// starting at p = o .. min(o+w-1, length-w/2), a window summing its residues up to the end.
std::vector<double> meanMomentProfile(std::string_view text, const ScaleTable& t, int w, double angleDegrees);

// Type 9: rows for angles 0..180 (index = angle), each with n+1 entries (index = position).
// The window starting at i (1-w/2 .. n-w/2) gives position i + w/2 and sums the residues
// it holds, at either end alike.
std::vector<std::vector<double>> momentMatrix(std::string_view degapped, const ScaleTable& t, int w);

// The matrix as a matrix data table: a header of WINDOW, the title and an empty line, a
// line of tab-separated positions padded to six characters, then angles 180 down to 0
// with their moments as "0.0000". Lines end with LF.
std::string momentMatrixTable(const std::string& title, int w, const std::vector<std::vector<double>>& matrix,
                              char decimalSeparator = '.');

// The helical wheel.
namespace wheel {

constexpr int kResiduesPerRing = 18;  // 18 steps of 100 degrees are five whole turns
constexpr int kInnerDiameter = 250;

// Normalised Eisenberg consensus values: negatives capped at -0.9 then / 0.9, positives / 1.38.
const ScaleTable& normalisedScale();
double hydrophobicityOf(char c);

// Residue circle colour as 0x00BBGGRR: red for v > 0, blue for v < 0, black for 0.
uint32_t residueColor(char c);

struct Point {
  int x = 0, y = 0;
};

// The ring (1-based) of residue j (0-based) and its angle in radians (-pi/2 is straight up).
int ringOf(int j);
double angleOf(int j);
// The centre of residue j's circle: radius (2 * residueRadius * ring + r) * s, r = 125.
Point residueCentre(int j, int cx, int cy, int residueRadius, double s = 1.0);
// The point of residue j (j < 19) on the inner circle.
Point innerPoint(int j, int cx, int cy, double s = 1.0);
// Side of the square image for n residues.
int imageSide(int n, int residueDiameter);

// StripGapCharacters: removes '.', '~', '-'; in region mode moves the 1-based inclusive
// bounds with the removals, else sets them to the whole text.
void stripGaps(std::string& text, bool regionOnly, int32_t& regionStart, int32_t& regionEnd);

}  // namespace wheel

}  // namespace hydro
