/*
 * Draws the map through a MapSink: drawMapBody paints background, backbone, marks, sites, features
 * and polylinker in that order, and drawMap adds the drawing objects on top. A Layout built from
 * the map and the target turns base positions into scaled pixels. Drawing also writes to the
 * document: it orders marks and sites, sets circular for styles 2 and 3 and places new labels.
 * Those labels are drawn later as ordinary objects, so the body has to run first. The sink's
 * current font is shared state, and a measurement uses the font set last.
 */
#include "plasmid/mappaint.h"

#include "maps/enzymes.h"
#include "maps/sitesearch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plasmid {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Truncates toward zero; values from a damaged file saturate instead of overflowing.
int32_t trunc(double v) {
  // NaN is the one value unequal to itself; clamp would let it through, and converting it to an
  // integer is undefined.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2.0e9, 2.0e9));
}
Point make(double x, double y) { return {trunc(x), trunc(y)}; }

// Angles run clockwise from 12 o'clock, so 0 to pi is the right half, and 6 o'clock counts as
// right.
bool rightHalf(double a) { return a <= kPi; }
bool topHalf(double a) { return a <= kPi / 2 || a > 3 * kPi / 2; }

// Added in double, so that two large coordinates saturate in trunc instead of overflowing int32_t.
Point operator+(Point a, Point b) { return make(double(a.x) + b.x, double(a.y) + b.y); }

// Gives a label object its first position at anchor, sized by its text in its own font.
void placeLabel(drawStruct& label, Point anchor, MapSink& sink, double fontFactor) {
  sink.setFont(label.font, fontFactor);
  label.startPoint = anchor;
  label.endPoint = make(double(anchor.x) + sink.textWidth(label.text), double(anchor.y) + sink.textHeight(label.text));
  label.bounds = boundsOf(label.startPoint, label.endPoint);
}

// The geometry of one drawing, in scaled pixels. P turns an angle and a distance from the centre
// into a point without the target's offset; at adds that offset just before a point goes to the
// sink, so label positions stored from P do not contain it.
class Layout {
 public:
  Layout(const MapDocument& doc, const PaintTarget& t) : s(t.scale), off(t.offset) {
    const plasmidStruct& m = doc.map;
    Lf = trunc(m.topLeft.x * s);
    Tp = trunc(m.topLeft.y * s);
    Rt = trunc(m.bottomRight.x * s);
    Bm = trunc(m.bottomRight.y * s);
    r = m.vecWidth * 0.5 * s;
    rInt = trunc(r);
    W = m.vecWidth * s;
    lw = m.vecLineWidth * s;
    // At least 1, so an empty sequence does not divide by zero in angle and the linear formulas.
    n = std::max<int32_t>(1, m.seqLength);
  }
  double angle(double p) const { return p / n * kTwoPi; }
  // Screen y grows downward, hence the minus before the cosine. With the centre at (300, 300), a =
  // pi / 2 and q = 100 give (400, 300).
  Point P(double a, double q) const {
    return make(double(Lf) + rInt + trunc(std::sin(a) * q), double(Tp) + rInt - trunc(std::cos(a) * q));
  }
  Point at(Point p) const { return p + off; }
  double s;
  Point off;
  int32_t Lf = 0, Tp = 0, Rt = 0, Bm = 0;
  double r = 0, W = 0, lw = 0;
  int32_t rInt = 0;
  int32_t n = 1;
};

void drawMarks(MapDocument& doc, const Layout& L, MapSink& sink, int e, bool circular) {
  const plasmidStruct& m = doc.map;
  const double s = L.s;
  // The level v moves a number v rows of height e further from the backbone, inward on a circle
  // and downward on a line; a mark without a level uses row 0.
  for (size_t i = 0; i < m.marks.size(); ++i) {
    const int32_t p = m.marks[i];
    const int32_t v = i < doc.markLevels.size() ? doc.markLevels[i] : 0;
    const std::string label = std::to_string(p);
    const int w = sink.textWidth(label), h = sink.textHeight(label);
    if (circular) {
      const double a = L.angle(p);
      sink.line(L.at(L.P(a, L.r)), L.at(L.P(a, L.r - 12 * s - v * e)), m.vecLineColor, 1);
      Point anchor = L.P(a, L.r - 14 * s - v * e);
      if (rightHalf(a)) anchor.x -= w;
      if (!topHalf(a)) anchor.y -= h;
      sink.text(L.at(anchor), label, doc.markFont.color);
    } else {
      const int32_t x = trunc(double(L.Lf) + trunc(L.W * p / L.n));
      const Point a = make(x, double(L.Tp) + trunc(L.lw));
      const Point b = make(x, double(L.Tp) + trunc(L.lw + 9 * s + v * e));
      sink.line(L.at(a), L.at(b), m.vecLineColor, 1);
      sink.text(L.at(make(double(x) - w, double(b.y) + 2)), label, doc.markFont.color);
    }
  }
}

void drawSites(MapDocument& doc, const Layout& L, MapSink& sink, int e, bool circular, double ff) {
  plasmidStruct& m = doc.map;
  const double s = L.s;
  for (size_t k = 0; k < m.shownSites.size(); ++k) {
    showEnzStruct& site = m.shownSites[k];
    const int32_t v = k < doc.siteLevels.size() ? doc.siteLevels[k] : 0;
    const std::string N = site.enzName + " " + std::to_string(site.sitePos);
    // A site whose label index is out of range still gets its leader line, ending at the default
    // point E. The label's text is left to drawObjects.
    drawStruct* label =
        site.labelObject >= 0 && site.labelObject < int32_t(doc.objects.size()) ? &doc.objects[size_t(site.labelObject)] : nullptr;
    Point S, anchor, E;
    if (circular) {
      if (label) sink.setFont(label->font, ff);
      const double a = L.angle(site.sitePos);
      S = L.P(a, L.r);
      anchor = L.P(a, L.r + 14 * s + v * e);
      if (!rightHalf(a)) anchor.x -= sink.textWidth(N);
      if (topHalf(a)) anchor.y -= sink.textHeight(site.enzName);
      E = L.P(a, L.r + 12 * s + v * e);
    } else {
      S = make(double(L.Lf) + trunc(L.W * site.sitePos / L.n), L.Tp);
      anchor = make(double(S.x) - sink.textWidth(N), double(L.Tp) - trunc(8 * s + v * e) - sink.textHeight("AA"));
      E = anchor;
    }
    if (label) {
      // Only the first drawing places the label; from then on its stored bounds decide where the
      // leader goes.
      if (!site.labelPlaced) {
        placeLabel(*label, anchor, sink, ff);
        site.labelPlaced = true;
      }
      // The leader ends 3 pixels outside the side of the label that faces the site.
      const int64_t left = trunc(label->bounds.left * s), top = trunc(label->bounds.top * s);
      const int64_t right = trunc(label->bounds.right * s), bottom = trunc(label->bounds.bottom * s);
      const int64_t cx = (left + right) / 2, cy = (top + bottom) / 2, h = bottom - top;
      int64_t ex, ey;
      // The site lies between the label's left and right edges: the leader stops at the middle of
      // the upper or lower side, or at the centre when the site is inside the label.
      if (left < S.x && S.x < right) {
        ex = cx;
        ey = S.y < top ? top - 3 : S.y > bottom ? bottom + 3 : cy;
      } else {
        ex = S.x < left ? left - 3 : right + 3;
        // Beside the label the leader aims at half height until the site is more than two label
        // heights away. With top 50 and bottom 70, a site at y = 100 gives 60 and one at y = 120
        // gives 73.
        ey = S.y < top - 2 * h ? top - 3 : S.y > bottom + 2 * h ? bottom + 3 : cy;
      }
      E = make(double(ex), double(ey));
    }
    sink.line(L.at(S), L.at(E), m.vecLineColor, 1);
  }
}

// Builds the feature as one closed outline: along the outer edge, back along the inner one, with
// the arrow head's barbs 7 scaled pixels beyond the body. With forward as storeFeature sets it, a1
// to a2 runs clockwise, also through the origin, and the tip lies at featEnd.
void drawFeatureCircular(MapDocument& doc, featureStruct& f, const Layout& L, MapSink& sink, double ff) {
  const double s = L.s;
  // Half the body's thickness: types 0 and 2 are thick, the others thin, while types 0 and 1 have
  // a head.
  const int32_t t = trunc(s * (f.featType == 0 || f.featType == 2 ? 10 : 6));
  double a1 = f.forward ? L.angle(f.featStart) : L.angle(f.featEnd);
  double a2 = f.forward ? L.angle(f.featEnd) : L.angle(f.featStart);
  double am = (a1 + a2) / 2;
  // The plain mean lies on the far side of the circle. From 900 to 100 of 1000 it is pi, the
  // bottom; half a turn more gives the top.
  if (f.crossesOrigin) {
    am += kPi;
    if (am > kTwoPi) am -= kTwoPi;
  }
  // The head takes at most 7.5 degrees, and less on a short feature: an arc of 3.6 degrees gets a
  // head of 2.4 and keeps a body of 1.2.
  const double w = std::min(std::fabs(a2 - a1) * 2 / 3, kTwoPi / 48);
  const bool arrow = f.featType == 0 || f.featType == 1;
  Point tip;
  if (arrow) {
    if (f.forward) {
      tip = L.P(a2, L.r);
      a2 -= w;
    } else {
      tip = L.P(a1, L.r);
      a1 += w;
    }
  }
  // The arc steps follow the ends as drawn, so the body stops where the head begins.
  const int32_t inner = trunc(std::fabs(200 * a2 - 200 * a1));
  int32_t steps = f.crossesOrigin ? trunc(600 * kPi - inner) : inner;
  // One step at least avoids dividing by zero when both ends coincide, and the upper limit bounds
  // the length of the path.
  steps = std::clamp<int32_t>(steps, 1, 4000);
  // The step count only sets how smooth the arc is; the sweep comes from the angles. Across the
  // origin it is the rest of the full turn.
  const double sweep = f.crossesOrigin ? kTwoPi - std::fabs(a2 - a1) : std::fabs(a2 - a1);
  const double step = sweep / steps;
  const double ro = L.r + t, ri = L.r - t;
  std::vector<Point> path;
  // Walks in equal steps and then adds the exact end, so rounding in step leaves no gap. Angles
  // below 0 or above a full turn are fine for sine and cosine.
  auto arc = [&](double from, double dir, double to, double q) {
    for (int32_t k = 0; k < steps; ++k) path.push_back(L.at(L.P(from + dir * k * step, q)));
    path.push_back(L.at(L.P(to, q)));
  };
  if (!arrow) {
    path.push_back(L.at(L.P(a2, ro)));
    arc(a2, -1, a1, ro);
    path.push_back(L.at(L.P(a1, ri)));
    arc(a1, +1, a2, ri);
    path.push_back(L.at(L.P(a2, ro)));
  } else if (f.forward) {
    path.push_back(L.at(tip));
    path.push_back(L.at(L.P(a2, L.r + t + 7 * s)));
    path.push_back(L.at(L.P(a2, ro)));
    arc(a2, -1, a1, ro);
    path.push_back(L.at(L.P(a1, ri)));
    arc(a1, +1, a2, ri);
    path.push_back(L.at(L.P(a2, L.r - t - 7 * s)));
    path.push_back(L.at(tip));
  } else {
    path.push_back(L.at(tip));
    path.push_back(L.at(L.P(a1, L.r + t + 7 * s)));
    path.push_back(L.at(L.P(a1, ro)));
    arc(a1, +1, a2, ro);
    path.push_back(L.at(L.P(a2, ri)));
    arc(a2, -1, a1, ri);
    path.push_back(L.at(L.P(a1, L.r - t - 7 * s)));
    path.push_back(L.at(tip));
  }
  sink.polygon(path, f.featLineColor, 1, f.featFillColor);

  if (f.labelObject < 0 || f.labelObject >= int32_t(doc.objects.size()) || f.labelPlaced) return;
  drawStruct& label = doc.objects[size_t(f.labelObject)];
  // The label starts 6 scaled pixels outside the body, then moves up in the top half and left in
  // the left half, which keeps it clear of the circle.
  Point anchor = L.P(am, L.r + t + 6 * s);
  if (topHalf(am)) anchor.y -= sink.textHeight("AA");
  if (am > kPi) anchor.x -= sink.textWidth(f.featName);
  placeLabel(label, anchor, sink, ff);
  f.labelPlaced = true;
}

void drawFeatureLinear(MapDocument& doc, featureStruct& f, const Layout& L, MapSink& sink, double ff) {
  const double s = L.s;
  const int32_t t = trunc(s * (f.featType == 0 || f.featType == 2 ? 10 : 6));
  double f1 = double(std::min(f.featStart, f.featEnd)) / L.n;
  double f2 = double(std::max(f.featStart, f.featEnd)) / L.n;
  const double fm = (f1 + f2) / 2;
  auto x = [&](double v) { return trunc(double(L.Lf) + trunc(L.W * v)); };
  // The head takes two thirds of the feature but at most 0.045 of the map's width: with W = 1000,
  // bases 100 to 130 of 1000 get a 20 pixel head, longer features at most 45.
  const double w = std::min(std::fabs(f2 - f1) * 2 / 3, 0.045);
  const int32_t Xe = x(double(f.featEnd) / L.n);
  const bool endRight = f.featEnd > f.featStart;
  const int32_t Tp = L.Tp;
  std::vector<Point> path;
  if (f.featType == 0 || f.featType == 1) {
    if (endRight)
      f2 -= w;
    else
      f1 += w;
    const int32_t pulled = endRight ? x(f2) : x(f1);
    const int32_t far = endRight ? x(f1) : x(f2);
    const int32_t barb = trunc(t + 7 * s);
    path = {{Xe, Tp}, {pulled, Tp - barb}, {pulled, Tp - t}, {far, Tp - t},
            {far, Tp + t}, {pulled, Tp + t}, {pulled, Tp + barb}, {Xe, Tp}};
  } else {
    const int32_t far = Xe == x(f2) ? x(f1) : x(f2);
    path = {{Xe, Tp}, {Xe, Tp - t}, {far, Tp - t}, {far, Tp + t}, {Xe, Tp + t}, {Xe, Tp}};
  }
  for (Point& p : path) p = L.at(p);
  sink.polygon(path, f.featLineColor, 1, f.featFillColor);

  if (f.labelObject < 0 || f.labelObject >= int32_t(doc.objects.size()) || f.labelPlaced) return;
  drawStruct& label = doc.objects[size_t(f.labelObject)];
  sink.setFont(label.font, ff);
  // The label's right edge stands at the feature's middle and its lower edge 15 scaled pixels
  // above the backbone.
  const Point anchor = make(double(x(fm)) - sink.textWidth(label.text),
                            double(Tp) - trunc(15 * s) - sink.textHeight(label.text));
  placeLabel(label, anchor, sink, ff);
  f.labelPlaced = true;
}

std::string reversed(std::string v) {
  std::reverse(v.begin(), v.end());
  return v;
}

void drawPolylinker(MapDocument& doc, const SiteTables& tables, const Layout& L, MapSink& sink, double ff,
                    bool circular) {
  const plasmidStruct& m = doc.map;
  const double s = L.s;
  sink.setFont(polylinkerFont(m.typeSize), ff);
  const int c = sink.textWidth("AA") / 2;
  const int hL = sink.textHeight("AA");
  const int32_t x0 = std::max(trunc(L.Lf - 25 * s), trunc(10 * s));
  const int32_t y0 = trunc(double(L.Bm) + trunc(100 * s) + (circular ? 0 : trunc(100 * s)));

  // Bases lo..hi (1-based) of a strand, clipped to the sequence.
  const int32_t n = int32_t(doc.sequence.size());
  auto bases = [n](const std::string& strand, int32_t lo, int32_t hi) {
    lo = std::max(lo, 1);
    hi = std::min({hi, n, int32_t(strand.size())});
    return lo > hi ? std::string() : strand.substr(size_t(lo - 1), size_t(hi - lo + 1));
  };
  std::string top, bottom, seqText;
  // Ends given high to low show the region from the other strand. With sequence AACG and
  // complement TTGC, 4 to 1 gives CGTT on top and GCAA below.
  if (m.polyFrom <= m.polyTo) {
    seqText = top = bases(doc.sequence, m.polyFrom, m.polyTo);
    bottom = bases(tables.complement, m.polyFrom, m.polyTo);
  } else {
    top = reversed(bases(tables.complement, m.polyTo, m.polyFrom));
    seqText = bottom = reversed(bases(doc.sequence, m.polyTo, m.polyFrom));
  }
  sink.text(L.at({x0, y0}), top, 0);
  sink.text(L.at(make(x0, double(y0) + hL + trunc(s))), bottom, 0);
  sink.text(L.at(make(double(x0) - 6 * c, y0)), std::to_string(m.polyFrom), 0);
  sink.text(L.at(make(double(x0) + sink.textWidth(seqText) + 2 * c, y0)), std::to_string(m.polyTo), 0);

  // Enzymes cutting once in the whole sequence, named above the rows at their columns.
  if (!tables.sites || !tables.enzymes) return;
  // Only bases of the sequence carry sites: the walk keeps to them.
  const int32_t from = std::clamp(m.polyFrom, 0, n), to = std::clamp(m.polyTo, 0, n);
  const int32_t d = to < from ? -1 : 1;
  const int32_t lo = std::min(from, to), hi = std::max(from, to);
  // For each base, how many of its entries are used up. The counts outlive a row, so a later row
  // goes on where the earlier one stopped.
  std::vector<int32_t> counter(size_t(hi - lo + 1), 0);
  auto counterAt = [&](int32_t q) -> int32_t* {
    if (q < lo || q > hi || counter.empty()) return nullptr;
    return &counter[size_t(q - lo)];
  };
  auto entriesAt = [&](int32_t q) -> std::span<const int32_t> {
    if (q < 0 || q > tables.sites->length) return {};
    return tables.sites->enzymesAt(q);
  };
  // k is the column of base q; it starts at -1 because each step of the walk adds one before it
  // writes.
  int32_t k = -1, y = y0 - hL, q = from;
  bool rowUsed = false;
  while (int64_t(q) * d <= int64_t(to) * d) {
    const auto entries = entriesAt(q);
    int32_t* used = counterAt(q);
    if (used && int32_t(entries.size()) > *used) {
      bool written = false;
      while (*used < int32_t(entries.size())) {
        const int32_t z = entries[size_t((*used)++)];
        if (z < 0 || size_t(z) >= tables.enzymes->size()) continue;
        const maps::enzStruct& enzyme = (*tables.enzymes)[size_t(z)];
        if (enzyme.positionCount() != 1) continue;
        k += 1;
        sink.text(L.at(make(double(x0) + double(k) * c, y)), enzyme.name, 0);
        const int32_t len = int32_t(enzyme.name.size());
        // Two blank columns follow the name. A 5-letter name at column 10 makes column 18 the next
        // one looked at; the bases skipped wait for the next row up.
        k += len + 2;
        q += (len + 2) * d;
        rowUsed = written = true;
        break;
      }
      if (!written) k += 1;
    } else {
      k += 1;
    }
    // The end of the region starts a new row above only if this row got a name. Each name uses up
    // an entry, so the walk ends.
    if (int64_t(q) * d >= int64_t(to) * d && rowUsed) {
      q = from;
      k = 0;
      y -= hL;
      rowUsed = false;
    }
    q += d;
  }
}

}  // namespace

FontSpec polylinkerFont(int typeSize) {
  FontSpec f;
  f.name = "Courier New";
  f.size = typeSize;
  return f;
}

void drawMapBody(MapDocument& doc, const SiteTables& tables, MapSink& sink, const PaintTarget& target) {
  plasmidStruct& m = doc.map;
  const Layout L(doc, target);
  const double s = L.s, ff = target.fontFactor;
  // 1. The background.
  sink.fillRect({target.offset.x, target.offset.y, target.offset.x + doc.imageWidth, target.offset.y + doc.imageHeight},
                0xFFFFFF);
  sink.setFont(doc.mapFont, ff);
  // 2. The backbone: only the single-line styles draw one; only style 3 is linear.
  if (m.style == 2) {
    const Point a = L.at({L.Lf, L.Tp}), b = L.at({L.Rt, L.Bm});
    sink.ellipse({a.x, a.y, b.x, b.y}, m.vecLineColor, m.vecLineWidth, std::nullopt);
    m.circular = true;
  } else if (m.style == 3) {
    sink.line(L.at({L.Lf, L.Tp}), L.at({L.Rt, L.Tp}), m.vecLineColor, m.vecLineWidth);
    m.circular = false;
  }
  const bool circular = m.style != 3;
  // 3. Label rows.
  sink.setFont(doc.markFont, ff);
  const int e = trunc(sink.textHeight("AA") + s);
  // 4. Marks.
  orderMarks(doc);
  drawMarks(doc, L, sink, e, circular);
  // 5. Shown sites.
  orderShownSites(doc);
  drawSites(doc, L, sink, e, circular, ff);
  // 6. Features.
  for (auto& f : m.features) {
    // Set again for every feature, because placing a label leaves that label's own font on the
    // sink.
    sink.setFont(doc.featureFont, ff);
    if (circular)
      drawFeatureCircular(doc, f, L, sink, ff);
    else
      drawFeatureLinear(doc, f, L, sink, ff);
  }
  // 7. Polylinker.
  if (m.showPolylinker) drawPolylinker(doc, tables, L, sink, ff, circular);
}

std::pair<Point, Point> arrowHead(Point p1, Point p2, double s) {
  const double L = 10 * s, W = 3 * s;
  // atan covers only directions to the right; d turns the head round for an arrow that points
  // left.
  const double d = p1.x > p2.x ? -1 : 1;
  double theta;
  if (p2.x == p1.x)
    theta = p2.y > p1.y ? kPi / 2 : -kPi / 2;
  else
    theta = std::atan((double(p2.y) - p1.y) / (double(p2.x) - p1.x));
  const double phi = std::atan(W / L);
  const double r = std::sqrt(L * L + W * W);
  // Both corners lie r back from the tip, phi to either side of the shaft: an arrow from (0, 0) to
  // (100, 0) at scale 1 has them near (90, 3) and (90, -3).
  const Point A{trunc(p2.x - d * r * std::cos(theta - phi)), trunc(p2.y - d * r * std::sin(theta - phi))};
  const Point B{trunc(p2.x - d * r * std::cos(theta + phi)), trunc(p2.y - d * r * std::sin(theta + phi))};
  return {A, B};
}

// Adds the target's offset itself, so the points come in scaled but without it.
void drawObject(const drawStruct& o, Point p1, Point p2, MapSink& sink, const PaintTarget& target) {
  p1 = p1 + target.offset;
  p2 = p2 + target.offset;
  const Rect box{p1.x, p1.y, p2.x, p2.y};
  switch (o.kind) {
    case 1:
      sink.line(p1, p2, o.lineColor, o.lineWidth);
      break;
    case 2:
    case 6:
      sink.rectangle(box, o.lineColor, o.lineWidth, o.kind == 6 ? std::optional<Color>(o.fillColor) : std::nullopt);
      break;
    case 3:
    case 7:
      sink.ellipse(box, o.lineColor, o.lineWidth, o.kind == 7 ? std::optional<Color>(o.fillColor) : std::nullopt);
      break;
    case 4:
    case 8:
      sink.roundRect(box, int32_t((int64_t(p2.x) - p1.x) / 2), int32_t((int64_t(p2.y) - p1.y) / 2), o.lineColor,
                     o.lineWidth);
      break;
    case 9:
      // Text grows with the scale only in an exported picture; other targets use factor 1.
      sink.setFont(o.font, target.kind == PaintTarget::Export ? target.scale : 1.0);
      sink.text(p1, o.text, o.font.color);
      break;
    case 10: {
      sink.line(p1, p2, o.lineColor, o.lineWidth);
      const auto [A, B] = arrowHead(p1, p2, target.scale);
      sink.polygon({A, B, p2}, o.lineColor, o.lineWidth, o.lineColor);
      break;
    }
    default:
      break;  // 0 and 5 draw nothing
  }
}

void drawObjects(const MapDocument& doc, MapSink& sink, const PaintTarget& target, std::span<const int32_t> exclude) {
  const double s = target.scale;
  for (size_t i = 0; i < doc.objects.size(); ++i) {
    if (std::find(exclude.begin(), exclude.end(), int32_t(i)) != exclude.end()) continue;
    const drawStruct& o = doc.objects[i];
    drawObject(o, {trunc(o.startPoint.x * s), trunc(o.startPoint.y * s)},
               {trunc(o.endPoint.x * s), trunc(o.endPoint.y * s)}, sink, target);
  }
}

void drawMap(MapDocument& doc, const SiteTables& tables, MapSink& sink, const PaintTarget& target) {
  drawMapBody(doc, tables, sink, target);
  drawObjects(doc, sink, target);
}

}  // namespace plasmid
