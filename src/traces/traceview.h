#pragma once
// The trace window's view arithmetic: where samples and bases lie for a scale, zoom and
// scroll position, the curve points of the visible range, turning a pixel selection into
// bases, edge scrolling steps, find, overtyping and the text forms of the base calls.
// Plain C++ so the contig trace panel and the tests share it without a window.
#include "traces/tracerecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace traces {

struct TraceView {
  double horizontalScale = 1.0;  // samples per pixel at zoom 1
  double zoom = 1.0;
  double verticalScale = 8.0;    // signal units per pixel
  double fittedVerticalScale = 0;
  int baselineY = 0;
  int traceTopY = 1;
  int leftMargin = 25;
  bool rawMode = false, reverseComplemented = false, editableShown = false;
  int selectionStart = 0, selectionWidth = 0;  // content pixels
  int cursorBase = 0;
  bool cursorShown = false;
  int findPosition = 0;
};

// The horizontal scale items and zoom items, in menu order.
inline constexpr std::array<double, 9> kHorizontalScales{5, 4, 3, 2, 1, 0.5, 0.3333, 0.25, 0.2};
inline constexpr std::array<double, 7> kZooms{0.25, 0.5, 1, 1.5, 2, 3, 4};
// Factor of the vertical track bar's positions 1 to 25.
inline constexpr std::array<double, 25> kVerticalFactors{0.015, 0.016, 0.018, 0.02, 0.03, 0.04, 0.06, 0.08, 0.09,
                                                         0.1,   0.2,   0.3,   0.4,  0.5,  0.6,  0.7,  0.8,  0.9,
                                                         1,     1.2,   1.4,   1.6,  1.8,  2,    3};
double verticalFactor(int position);  // clamped to 1..25

// Base-strip font size for a horizontal scale; 0 keeps the layout's font.
int baseFontSize(double horizontalScale);

// The text shown for the view's modes.
const std::string& shownText(const TraceRecord& t, bool editableShown, bool reverseComplemented);

// Number of bases of a text of length n that are drawn, selected or located: those with a peak.
size_t locatedBases(const TraceRecord& t, size_t n);
// Sample of base i (1-based) of a text of length n; -1 when that base has no peak.
// Reverse complemented: forward base n - i + 1, mirrored on the point count.
int64_t baseSample(const TraceRecord& t, bool reverseComplemented, size_t i, size_t n);
// Content offset of a sample without the margin: sample / horizontalScale * zoom.
inline double sampleOffset(const TraceView& v, double sample) { return sample / v.horizontalScale * v.zoom; }

// Point count of the channels drawn (raw or analysed).
uint32_t drawnCount(const TraceRecord& t, bool rawMode);
// Largest scroll position for a client width.
int scrollMaximum(const TraceRecord& t, const TraceView& v, int clientWidth);
// Signal units per pixel that fit the trace to the area; never zero or from a division by zero.
double fittedScale(const TraceRecord& t, bool rawMode, int baselineY, int traceTopY);

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};
// Where one curve is drawn: the trace window's scale and zoom, or the contig trace panel's
// compression and magnification.
struct CurveScale {
  double horizontalScale = 1;  // samples per pixel at zoom 1
  double zoom = 1;
  double verticalScale = 1;  // signal units per pixel at zoom 1
  int leftMargin = 25, baselineY = 0;
};
// One channel's polyline for the samples visible at a scroll position in an image `width`
// wide, starting at (leftMargin, baselineY). Sample u holds samples[u] - offset, or with
// `mirrored` samples[count - u] (u from 1). Samples sharing a pixel column give their
// first, lowest, highest and last point only; drawn as segments with both end pixels that
// is the same picture as every point would give. full: one point per sample.
void curvePoints(const int32_t* samples, int64_t count, int32_t offset, bool mirrored, const CurveScale& s,
                 int scroll, int width, std::vector<Point>& out, bool full = false);
// The same for a channel of the trace window (analysed or raw by the view's mode).
void curvePoints(const TraceRecord& t, const TraceView& v, int channel, int scroll, int imageWidth,
                 std::vector<Point>& out, bool full = false);
// Draws a polyline into an RGB32 image in one opaque colour (0xRRGGBB) as its segments,
// each with both end pixels: the picture of QPainter::drawLines with a one-pixel cosmetic
// pen. The vertical runs and one-column steps of a dense curve are written straight into
// the pixels, in the very pixels QPainter gives them; everything else goes to QPainter.
void drawCurve(QImage& image, const std::vector<Point>& pts, uint32_t rgb);

// Where a paint's base loop over a text of length n may start, and whether it may stop at
// the first base right of the image: with ascending peaks, the first base whose window x
// (less the margin) is not negative; otherwise base 1 and no early stop.
struct BaseLoop {
  size_t first = 1;
  bool ascending = false;
};
BaseLoop baseLoop(const TraceRecord& t, const TraceView& v, size_t n, int scroll);

// First and last base (1-based) of the selection; last + 1 == first: no base.
void selectionToBases(const TraceRecord& t, const TraceView& v, size_t n, int& first, int& last);
// The selection's read-out: "none", the one base's number, or "first-last".
std::string selectionText(int first, int last);
// The base nearest to content pixel p less the margin (crosshair read-out).
int baseUnderPointer(const TraceRecord& t, const TraceView& v, size_t n, double p);

// Edge scrolling: the next scroll position with the pointer e pixels past the edge.
int autoScrollRightStep(int pos, int maximum, int e);
int autoScrollLeftStep(int pos, int e);

// First match of pattern (case-insensitive) starting after base `after`; 1-based, 0 for none.
size_t findInText(std::string_view text, std::string_view pattern, size_t after);

// Overtypes base p (1-based) of the shown editable text with c, keeping the other
// direction's text the complement; false when nothing changed.
bool overtypeBase(TraceRecord& t, bool reverseComplemented, int p, char c);
char complementBase(char c);

// Base text with LF after every 50th base; Fasta with its header line.
std::string wrapFifty(std::string_view bases);
std::string fastaText(std::string_view sampleName, std::string_view bases);

// Writes the editable bases into the ABI file's own base entry: at most that entry's bytes,
// never past the file's end, through a replacement of the whole file. source: the file
// whose bytes are taken (the same path for Save, the old file for Save As). A failure
// leaves its reason in `reason` when given.
bool saveAbiBases(const TraceRecord& t, const std::string& source, const std::string& target,
                  std::string* reason = nullptr);

}  // namespace traces
