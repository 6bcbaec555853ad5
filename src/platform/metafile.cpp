/*
 * Records what a QPainter draws and writes the recording out as EMF, WMF, SVG or an image, or
 * plays it back through another painter. The paint engine turns drawing calls into records, each
 * tied to a shared snapshot of the painter's settings. One walker maps the records to device
 * pixels and hands them to two subclasses, which encode the bytes and track the objects a reader
 * of the file would hold. Images, SVG and replay skip that walker and draw the records through a
 * real QPainter. The clipboard object keeps its own copy of the recording and renders the costlier
 * formats when they are asked for.
 */
#include "platform/metafile.h"

#include "platform/text.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgGenerator>
#include <QtMath>
#include <algorithm>
#include <optional>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace plat {

// The recorded picture. Its types have a named namespace, not a file-local one, because
// Metafile::Impl derives from PictureData.
namespace metafilerec {

// Everything the painter had set when a primitive arrived. Records share one snapshot
// until the painter changes something.
struct State {
  // These defaults describe a painter nobody has touched yet: a record that arrives before the
  // first state update is replayed with exactly these values.
  QPen pen{Qt::black};
  QBrush brush{Qt::NoBrush};
  QPointF brushOrigin;
  QFont font;
  QTransform transform;
  QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
  QPainter::RenderHints hints;
  Qt::BGMode bgMode = Qt::TransparentMode;
  QBrush background{Qt::white};
  qreal opacity = 1;
  // The clip in device coordinates: a region when it was given as one, else a path. It
  // clips while there is one and clipping is enabled.
  bool hasClip = false;
  // Switching clipping off leaves the stored clip in place, so switching it on again brings the
  // same clip back without a new region or path.
  bool clipEnabled = true;
  bool clips() const { return hasClip && clipEnabled; }
  bool clipIsRegion = true;
  QRegion clipRegion;
  QPainterPath clipPath;
};
using StatePtr = std::shared_ptr<const State>;

enum class Kind { Lines, Polygon, Rects, Ellipse, Path, Points, Text, Image };

// One drawing call. Which fields hold data depends on the kind; the rest stay at their defaults.
// The state pointer comes from the engine and is not null, so readers dereference it without a
// test.
struct Record {
  Kind kind;
  StatePtr state;
  // Replay uses this to pick the painter's integer overloads again, since whole-pixel and
  // fractional calls may be rasterised differently. The metafile writers ignore it: they round
  // everything after the transform.
  bool integral = false;  // came as whole-pixel coordinates
  QPolygonF points;       // Lines: pairs of ends; Polygon, Points
  QPaintEngine::PolygonDrawMode mode = QPaintEngine::PolylineMode;
  QList<QRectF> rects;
  QPainterPath path;
  // Text: the baseline start, the item's font and its extent.
  QPointF pos;
  QString text;
  QFont font;
  // Replay does not need these; the EMF writer builds the text's bounding box from them.
  qreal ascent = 0, descent = 0, width = 0;
  // Image: target and source rectangles.
  QImage image;
  // The target is in the painter's logical coordinates and goes through the transform; the source
  // is in pixels of the image and does not.
  QRectF target, source;
  Qt::ImageConversionFlags flags;
};

// What the writers read of a picture.
struct PictureData {
  QSize size;
  int dpiX = 96, dpiY = 96;
  bool opaque = true;
  // Left invalid until set; the EMF header then takes the picture's own size as the device size.
  QSize reference;
  QString application = QStringLiteral("Velmora"), picture;
  std::vector<Record> records;
};

}  // namespace metafilerec

namespace {

using metafilerec::Kind;
using metafilerec::PictureData;
using metafilerec::Record;
using metafilerec::State;
using metafilerec::StatePtr;

// Rounds each point to the nearest pixel. Callers map through the transform first, because
// rounding before a zoom would enlarge the rounding error with the picture.
QPolygon toPolygon(const QPolygonF& p) {
  QPolygon r;
  r.reserve(p.size());
  for (const QPointF& q : p) r << q.toPoint();
  return r;
}

// Claims all engine features so that the painter hands over paths, gradients and transforms as
// they are instead of breaking them into simpler drawing first. It appends to a vector owned by
// the picture and does not clear it, so a second painter on the same picture adds to what is
// there.
class RecordingEngine : public QPaintEngine {
 public:
  explicit RecordingEngine(std::vector<Record>& out)
      : QPaintEngine(QPaintEngine::AllFeatures), out_(out), state_(std::make_shared<State>()) {}

  bool begin(QPaintDevice*) override {
    // A new painter starts from default settings, so the last painter's snapshot must not leak
    // into its records. Records already made keep their own pointer to the old one.
    state_ = std::make_shared<State>();
    return true;
  }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& s) override {
    // Copy on write: earlier records still point at the current snapshot, so a change goes into a
    // fresh copy and the old one is left untouched. Fields whose dirty flag is not set carry over
    // from the copy.
    auto next = std::make_shared<State>(*state_);
    const DirtyFlags f = s.state();
    if (f & DirtyPen) next->pen = s.pen();
    if (f & DirtyBrush) next->brush = s.brush();
    if (f & DirtyBrushOrigin) next->brushOrigin = s.brushOrigin();
    if (f & DirtyFont) next->font = s.font();
    if (f & DirtyBackground) next->background = s.backgroundBrush();
    if (f & DirtyBackgroundMode) next->bgMode = s.backgroundMode();
    if (f & DirtyTransform) next->transform = s.transform();
    if (f & DirtyHints) next->hints = s.renderHints();
    if (f & DirtyCompositionMode) next->composition = s.compositionMode();
    if (f & DirtyOpacity) next->opacity = s.opacity();
    // The clip is mapped to device coordinates now, under the transform it was given in. A later
    // change of transform must not move it, which it would if the logical clip were stored.
    if (f & DirtyClipRegion) clip(*next, s.clipOperation(), true, s.transform().map(s.clipRegion()), {});
    if (f & DirtyClipPath) clip(*next, s.clipOperation(), false, {}, s.transform().map(s.clipPath()));
    if (f & DirtyClipEnabled) next->clipEnabled = s.isClipEnabled();
    state_ = next;
  }

  void drawLines(const QLine* lines, int n) override {
    Record r = make(Kind::Lines, true);
    // Each line adds two points, so entry 2i is the start of line i and entry 2i+1 its end. The
    // readers step through the list in twos.
    for (int i = 0; i < n; ++i) r.points << QPointF(lines[i].p1()) << QPointF(lines[i].p2());
    out_.push_back(std::move(r));
  }
  void drawLines(const QLineF* lines, int n) override {
    Record r = make(Kind::Lines, false);
    for (int i = 0; i < n; ++i) r.points << lines[i].p1() << lines[i].p2();
    out_.push_back(std::move(r));
  }
  void drawPolygon(const QPoint* pts, int n, PolygonDrawMode mode) override {
    Record r = make(Kind::Polygon, true);
    for (int i = 0; i < n; ++i) r.points << QPointF(pts[i]);
    r.mode = mode;
    out_.push_back(std::move(r));
  }
  void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override {
    Record r = make(Kind::Polygon, false);
    r.points = QPolygonF(QList<QPointF>(pts, pts + n));
    r.mode = mode;
    out_.push_back(std::move(r));
  }
  void drawRects(const QRect* rects, int n) override {
    Record r = make(Kind::Rects, true);
    for (int i = 0; i < n; ++i) r.rects << QRectF(rects[i]);
    out_.push_back(std::move(r));
  }
  void drawRects(const QRectF* rects, int n) override {
    Record r = make(Kind::Rects, false);
    for (int i = 0; i < n; ++i) r.rects << rects[i];
    out_.push_back(std::move(r));
  }
  void drawEllipse(const QRect& rect) override {
    Record r = make(Kind::Ellipse, true);
    r.rects << QRectF(rect);
    out_.push_back(std::move(r));
  }
  void drawEllipse(const QRectF& rect) override {
    Record r = make(Kind::Ellipse, false);
    r.rects << rect;
    out_.push_back(std::move(r));
  }
  void drawPoints(const QPoint* pts, int n) override {
    Record r = make(Kind::Points, true);
    for (int i = 0; i < n; ++i) r.points << QPointF(pts[i]);
    out_.push_back(std::move(r));
  }
  void drawPoints(const QPointF* pts, int n) override {
    Record r = make(Kind::Points, false);
    r.points = QPolygonF(QList<QPointF>(pts, pts + n));
    out_.push_back(std::move(r));
  }
  void drawPath(const QPainterPath& path) override {
    Record r = make(Kind::Path, false);
    r.path = path;
    out_.push_back(std::move(r));
  }
  void drawTextItem(const QPointF& p, const QTextItem& ti) override {
    Record r = make(Kind::Text, false);
    r.pos = p;
    r.text = ti.text();
    r.font = ti.font();
    r.ascent = ti.ascent();
    r.descent = ti.descent();
    r.width = ti.width();
    out_.push_back(std::move(r));
  }
  void drawPixmap(const QRectF& target, const QPixmap& pm, const QRectF& source) override {
    // Stored as an image so that records have one picture type, and no window-system pixmap is
    // kept alive by the recording.
    drawImage(target, pm.toImage(), source, Qt::AutoColor);
  }
  void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags flags) override {
    Record r = make(Kind::Image, false);
    r.image = image;
    r.target = target;
    r.source = source;
    r.flags = flags;
    out_.push_back(std::move(r));
  }

 private:
  Record make(Kind k, bool integral) const {
    // The record shares the current snapshot instead of copying it. A thousand lines drawn with
    // one pen cost one State, and replay can tell by the pointer that nothing changed.
    Record r{k, state_};
    r.integral = integral;
    return r;
  }
  static void clip(State& s, Qt::ClipOperation op, bool isRegion, const QRegion& region, const QPainterPath& path) {
    // Dropping the clip also resets its kind to region, so no stale path stays behind in the
    // snapshot.
    if (op == Qt::NoClip) {
      s.hasClip = false;
      s.clipIsRegion = true;
      s.clipRegion = {};
      s.clipPath = {};
      return;
    }
    // An intersection needs something to intersect with; with no clip set yet, the new one is
    // simply taken over in the last branch.
    if (op == Qt::IntersectClip && s.hasClip) {
      if (isRegion && s.clipIsRegion) {
        // Two regions stay a region, which keeps the result exact in whole pixels. As soon as one
        // side is a path both are turned into paths, and the clip remains a path until it is
        // replaced or removed.
        s.clipRegion = s.clipRegion.intersected(region);
      } else {
        QPainterPath a, b;
        if (s.clipIsRegion) a.addRegion(s.clipRegion); else a = s.clipPath;
        if (isRegion) b.addRegion(region); else b = path;
        s.clipIsRegion = false;
        s.clipPath = a.intersected(b);
      }
    } else {
      s.clipIsRegion = isRegion;
      s.clipRegion = region;
      s.clipPath = path;
    }
    s.hasClip = true;
  }

  std::vector<Record>& out_;
  StatePtr state_;
};

// Brings a painter into the recorded state; base is the painter's own transform.
void applyState(QPainter& p, const State& s, const QTransform& base) {
  // The recorded clip is already in the recording's device coordinates, so it is set under the
  // base transform alone. Setting it after the recorded transform would apply that transform
  // twice.
  p.setTransform(base);
  if (s.clips()) {
    if (s.clipIsRegion) p.setClipRegion(s.clipRegion);
    else p.setClipPath(s.clipPath);
  } else {
    // A record without a clip also switches off a clip the target painter had of its own; the save
    // and restore around the replay bring that one back.
    p.setClipping(false);
  }
  p.setTransform(s.transform * base);
  p.setPen(s.pen);
  p.setBrush(s.brush);
  p.setBrushOrigin(s.brushOrigin);
  p.setFont(s.font);
  p.setCompositionMode(s.composition);
  // setRenderHints only adds or removes the hints named, so everything is cleared first. Otherwise
  // a hint that the target painter has on by default would survive into a record made without it.
  p.setRenderHints(QPainter::RenderHints(~0), false);
  p.setRenderHints(s.hints, true);
  p.setBackgroundMode(s.bgMode);
  p.setBackground(s.background);
  p.setOpacity(s.opacity);
}

// Relies on the raster operations standing last in Qt's enumeration, with the one named here as
// the first of them.
bool isRasterOp(QPainter::CompositionMode c) { return c >= QPainter::RasterOp_SourceOrDestination; }

// withRasterOps false: drawings that combine with what lies below (inversions) are left
// out, for devices that cannot combine and would cover the picture instead.
void replayRecords(const std::vector<Record>& records, QPainter& p, bool withRasterOps = true) {
  // The target painter gets its settings back at the end, whatever the records set. Its transform
  // on entry becomes the base for them, so a caller can scale or move the whole picture
  // beforehand.
  p.save();
  const QTransform base = p.transform();
  const State* applied = nullptr;
  for (const Record& r : records) {
    // Tested before the state is applied, so a skipped record leaves the applied pointer true and
    // costs nothing.
    if (!withRasterOps && isRasterOp(r.state->composition)) continue;
    // Comparing pointers is enough, because the engine makes a new snapshot for a change and
    // consecutive records share one. Setting up the painter is the expensive part, so a long run
    // of records does it once.
    if (r.state.get() != applied) {
      applyState(p, *r.state, base);
      applied = r.state.get();
    }
    switch (r.kind) {
      case Kind::Lines:
        if (r.integral) {
          QList<QLine> lines;
          lines.reserve(r.points.size() / 2);
          // The bound i + 1 keeps a stray unpaired point from being read as a line.
          for (qsizetype i = 0; i + 1 < r.points.size(); i += 2)
            lines.append(QLine(r.points[i].toPoint(), r.points[i + 1].toPoint()));
          p.drawLines(lines);
        } else {
          QList<QLineF> lines;
          lines.reserve(r.points.size() / 2);
          for (qsizetype i = 0; i + 1 < r.points.size(); i += 2) lines.append(QLineF(r.points[i], r.points[i + 1]));
          p.drawLines(lines);
        }
        break;
      case Kind::Polygon: {
        // The rule matters just for the general polygon below: a polyline is not filled, and for a
        // convex polygon both rules fill the same area.
        const Qt::FillRule rule = r.mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        if (r.integral) {
          const QPolygon q = toPolygon(r.points);
          if (r.mode == QPaintEngine::PolylineMode) p.drawPolyline(q);
          else if (r.mode == QPaintEngine::ConvexMode) p.drawConvexPolygon(q);
          else p.drawPolygon(q, rule);
        } else {
          if (r.mode == QPaintEngine::PolylineMode) p.drawPolyline(r.points);
          else if (r.mode == QPaintEngine::ConvexMode) p.drawConvexPolygon(r.points);
          else p.drawPolygon(r.points, rule);
        }
        break;
      }
      case Kind::Rects:
        for (const QRectF& q : r.rects) {
          if (r.integral) p.drawRect(q.toRect());
          else p.drawRect(q);
        }
        break;
      case Kind::Ellipse:
        if (r.integral) p.drawEllipse(r.rects.front().toRect());
        else p.drawEllipse(r.rects.front());
        break;
      case Kind::Points:
        if (r.integral) p.drawPoints(toPolygon(r.points));
        else p.drawPoints(r.points);
        break;
      case Kind::Path:
        p.drawPath(r.path);
        break;
      case Kind::Text:
        p.setFont(r.font);
        p.drawText(r.pos, r.text);
        // The item's font can differ from the snapshot's, for instance after font substitution.
        // The snapshot's font must be put back, since the next record may share this state and
        // would then skip applyState.
        p.setFont(r.state->font);
        break;
      case Kind::Image:
        p.drawImage(r.target, r.image, r.source, r.flags);
        break;
    }
  }
  p.restore();
}

// ---- What the two metafile writers share ----

uint32_t colorRef(const QColor& c) {
  // Red goes into the lowest byte, the order both formats store. Red 255, green 128, blue 0 gives
  // 0x0080FF. The top byte stays zero and alpha is dropped.
  const QColor r = c.toRgb();
  return uint32_t(r.red()) | (uint32_t(r.green()) << 8) | (uint32_t(r.blue()) << 16);
}

// A pen as both formats describe it. The key tells whether the selected pen will do.
struct PenSpec {
  bool none = false;
  uint32_t style = 0;  // solid, dash, dot, dash-dot, dash-dot-dot
  int width = 1;       // device pixels
  uint32_t colour = 0;
  QByteArray key;
};

// Reduces a Qt pen to what the formats can hold. Dash patterns outside the four named ones become
// solid, and the key leaves out caps and joins.
PenSpec penSpec(const QPen& pen, const QTransform& t) {
  PenSpec s;
  s.colour = colorRef(pen.color());
  if (pen.style() == Qt::NoPen) {
    s.none = true;
    // The same text the EMF writer sets after selecting its stock pen, so a first drawing without
    // a pen selects nothing again.
    s.key = "null";
    return s;
  }
  switch (pen.style()) {
    case Qt::DashLine: s.style = 1; break;
    case Qt::DotLine: s.style = 2; break;
    case Qt::DashDotLine: s.style = 3; break;
    case Qt::DashDotDotLine: s.style = 4; break;
    default: s.style = 0;
  }
  qreal w = pen.widthF();
  // The root of the determinant is the mean of the two scales: a pen of width 2 under a zoom of 4
  // by 1 becomes 2 * sqrt(4) = 4 pixels. Cosmetic pens keep their width under any zoom, and a
  // width of 0 is raised to 1 on the next line.
  if (!pen.isCosmetic()) w *= std::sqrt(std::abs(t.determinant()));
  s.width = int(std::max<qreal>(1, std::round(w)));
  s.key = QByteArray::number(s.style) + ',' + QByteArray::number(s.width) + ',' + QByteArray::number(s.colour);
  return s;
}

// A brush as both formats describe it: style 1 is none, 2 hatched, 0 solid (a gradient
// by its first colour).
struct BrushSpec {
  uint32_t style = 0, hatch = 0, colour = 0;
  QByteArray key;
};

// Hatches with a counterpart keep their pattern. What falls to the default, such as dense
// patterns, textures and gradients, is written as a solid colour.
BrushSpec brushSpec(const QBrush& brush) {
  BrushSpec s;
  s.colour = colorRef(brush.color());
  switch (brush.style()) {
    // The colour is cleared since it has no meaning here; the key is then plain "null", so brushes
    // that differ only in an unused colour count as the same.
    case Qt::NoBrush: s.style = 1, s.colour = 0; break;
    case Qt::HorPattern: s.style = 2, s.hatch = 0; break;
    case Qt::VerPattern: s.style = 2, s.hatch = 1; break;
    case Qt::FDiagPattern: s.style = 2, s.hatch = 2; break;
    case Qt::BDiagPattern: s.style = 2, s.hatch = 3; break;
    case Qt::CrossPattern: s.style = 2, s.hatch = 4; break;
    case Qt::DiagCrossPattern: s.style = 2, s.hatch = 5; break;
    default:
      if (brush.gradient() && !brush.gradient()->stops().isEmpty())
        s.colour = colorRef(brush.gradient()->stops().first().second);
  }
  s.key = s.style == 1 ? QByteArray("null")
                       : QByteArray::number(s.style) + ',' + QByteArray::number(s.hatch) + ',' +
                             QByteArray::number(s.colour);
  return s;
}

// A font's height (negative: of the letters, not the cell) and turn in tenths of a degree,
// in device pixels under the transform.
struct FontSpec {
  int height = 0, escapement = 0;
  // Weight and face are passed in because the formats write them differently; the key must hold
  // what is really written, or two fonts that end up equal would each get an object.
  QByteArray key(const QFont& f, int weight, const QByteArray& face) const {
    return QByteArray::number(height) + ',' + QByteArray::number(escapement) + ',' + QByteArray::number(weight) +
           ',' + QByteArray::number(f.italic()) + QByteArray::number(f.underline()) +
           QByteArray::number(f.strikeOut()) + face;
  }
};

FontSpec fontSpec(const QFont& f, const QTransform& t, int dpiY) {
  // A font has either a pixel size or a point size, the other being -1. Ten points at 96 dpi are
  // 10 * 96 / 72 = 13.33 pixels, which gives a height of -13.
  qreal px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpiY / 72.0;
  const qreal scaleY = std::sqrt(t.m12() * t.m12() + t.m22() * t.m22());
  // A transform that flattens the text to nothing would give height 0, which GDI takes as a
  // request for its default size; the unscaled size is used instead.
  px *= scaleY > 0 ? scaleY : 1;
  // Qt turns clockwise for positive angles on a device whose y grows downward, the formats
  // anticlockwise, hence the minus: a painter rotated by 90 degrees gives -900.
  return {-int(std::lround(px)), int(std::lround(-std::atan2(t.m12(), t.m11()) * 1800 / M_PI))};
}

// The binary raster operation for a composition mode: copy pen unless it combines.
uint32_t rop2(QPainter::CompositionMode c) {
  if (c == QPainter::RasterOp_SourceXorDestination) return 7;
  if (c == QPainter::RasterOp_NotDestination) return 6;
  if (c == QPainter::RasterOp_SourceOrDestination) return 15;
  if (c == QPainter::RasterOp_SourceAndDestination) return 9;
  if (c == QPainter::RasterOp_NotSource) return 4;
  // Blending modes with no counterpart end here too. It equals the walker's starting value, so a
  // picture without combining drawings has no record for it.
  return 13;
}

// The clip in device pixels; empty when nothing clips.
QRegion deviceClip(const State& s) {
  // An empty result can also come from a clip that hides everything, so callers pass clips() along
  // with the region to tell the two cases apart.
  if (!s.clips()) return {};
  // A path clip is flattened and rounded to whole pixels here, since the formats store clips as
  // rectangles.
  return s.clipIsRegion ? s.clipRegion : QRegion(s.clipPath.toFillPolygon().toPolygon());
}

// Advances of a text's letters in device pixels, each measured from the text's start and
// rounded so that they add up to the whole text's width.
class Advances {
 public:
  // Keeps a reference to the metrics, so they must outlive this object and stay the same while one
  // text is written.
  Advances(const QFontMetricsF& fm, qreal scale) : fm_(fm), scale_(scale) {}
  int next(const QString& upTo) { return step(fm_.horizontalAdvance(upTo)); }
  // Measures the letter alone and takes that as the distance from the text's start, which is right
  // just for the first letter. It spares the first prefix a string.
  int next(QChar letter) { return step(fm_.horizontalAdvance(letter)); }

 private:
  int step(qreal advance) {
    // Rounds the end position, not the advance. Ends at 7.4, 14.8 and 22.2 become 7, 15 and 22, so
    // the steps are 7, 8 and 7; rounding each 7.4 by itself would lose a pixel by the third
    // letter.
    const int end = int(std::lround(advance * scale_));
    // A prefix can measure shorter than the one before it, through kerning or shaping. The step is
    // then 0 and the placed end does not move back, so the sum still matches later ends.
    const int d = std::max(0, end - placed_);
    placed_ = std::max(placed_, end);
    return d;
  }
  const QFontMetricsF& fm_;
  qreal scale_;
  int placed_ = 0;
};

// The settings a format keeps until changed; each format lists its record for each in this order.
enum class Setting { BackgroundMode, TextAlign, TextColour, FillMode, Rop };

// Walks the recorded drawing for either format: which records a drawing makes, in what
// order and under which settings is decided here once; a format writes the records, keeps
// its object table and clips in its own way.
class MetafileWriter {
 public:
  explicit MetafileWriter(const PictureData& m) : m_(m) {}
  virtual ~MetafileWriter() = default;

  // The order is fixed: format preamble, lasting settings, background, then the records in
  // painting order. A writer keeps its output and object table as members, so it serves one call;
  // toEmf and toWmf make a new one each time.
  QByteArray write() {
    begin();
    setting(Setting::BackgroundMode, 1);  // transparent
    setting(Setting::TextAlign, 24);      // baseline, left
    if (m_.opaque) {
      selectBackground();
      // Painted first so that everything else lies on it. It comes before any clip is set and thus
      // covers the full picture.
      box(false, QRect(QPoint(0, 0), m_.size));
    }
    for (const Record& r : m_.records) record(r);
    return end();
  }

 protected:
  virtual void begin() = 0;
  virtual QByteArray end() = 0;  // the whole file
  virtual void setting(Setting which, uint32_t value) = 0;
  virtual void selectBackground() = 0;  // no pen and a white brush
  // Called ahead of each record, so an implementation has to recognise an unchanged clip and write
  // nothing. The same holds for the pen, brush and font calls below.
  virtual void useClip(bool on, const QRegion& region) = 0;
  virtual void usePen(const QPen& pen, const QTransform& t) = 0;
  virtual void useBrush(const QBrush& brush) = 0;
  virtual void useFont(const QFont& f, const QTransform& t) = 0;
  // Points are in device pixels from here on; a format writes nothing for an empty polygon.
  virtual void poly(const QPolygon& p, bool closed) = 0;
  virtual void polyPolygon(const QList<QPolygon>& polys) = 0;  // filled, more than one
  // A rectangle or ellipse whose right and bottom edges lie outside it, as the painter draws them.
  virtual void box(bool ellipse, const QRect& d) = 0;
  virtual void pixel(const QPoint& at, uint32_t colour) = 0;
  virtual void text(const Record& rec, const QTransform& t, const QPoint& ref, Advances& advances) = 0;
  virtual void image(const QImage& piece, const QRect& target) = 0;
  // Whether a turned rectangle without a brush is still written as a polygon.
  virtual bool closesOutlines() const = 0;

  void useTextColour(const QColor& c) { change(textColour_, Setting::TextColour, colorRef(c)); }
  void useFillMode(QPaintEngine::PolygonDrawMode mode) {
    change(fillMode_, Setting::FillMode, mode == QPaintEngine::WindingMode ? 2 : 1);
  }
  void useRop(QPainter::CompositionMode c) { change(rop_, Setting::Rop, rop2(c)); }

  const PictureData& m_;
  // The first two start at values no drawing can ask for: a colour has a zero top byte and a fill
  // mode is 1 or 2. The first use therefore writes its record. The third starts at a device's
  // default. They are open to the subclasses because the WMF writer must turn them back when it
  // restores a saved state.
  uint32_t textColour_ = 0xFFFFFFFFu, fillMode_ = 0, rop_ = 13;

 private:
  void change(uint32_t& current, Setting which, uint32_t value) {
    // These settings last in the file until changed, so a repeat would add bytes and no effect.
    if (value == current) return;
    current = value;
    setting(which, value);
  }

  void record(const Record& rec) {
    const State& s = *rec.state;
    const QTransform& t = s.transform;
    // Must come before the pen, brush and settings: in the WMF writer a change of clip can restore
    // a saved state, which would undo whatever had been selected just before.
    useClip(s.clips(), deviceClip(s));
    useRop(s.composition);
    switch (rec.kind) {
      case Kind::Lines: {
        usePen(s.pen, t);
        // Segments that join end to start are written as one polyline.
        QPolygonF run;
        for (qsizetype i = 0; i + 1 < rec.points.size(); i += 2) {
          // Compared in the recorded coordinates, before mapping and rounding. (0,0)-(5,0),
          // (5,0)-(5,5), (9,9)-(12,9) gives one polyline of three points and one of two. Joined
          // segments also get proper corners with a wide pen, and dashes run on through them.
          if (!run.isEmpty() && run.last() != rec.points[i]) {
            poly(toPolygon(t.map(run)), false);
            run.clear();
          }
          if (run.isEmpty()) run << rec.points[i];
          run << rec.points[i + 1];
        }
        if (!run.isEmpty()) poly(toPolygon(t.map(run)), false);
        break;
      }
      case Kind::Polygon:
        usePen(s.pen, t);
        if (rec.mode == QPaintEngine::PolylineMode) {
          // An open line is not filled, so the brush and fill mode selected in the file are left
          // as they are.
          poly(toPolygon(t.map(rec.points)), false);
        } else {
          useBrush(s.brush);
          useFillMode(rec.mode);
          poly(toPolygon(t.map(rec.points)), true);
        }
        break;
      case Kind::Rects:
      case Kind::Ellipse:
        usePen(s.pen, t);
        useBrush(s.brush);
        for (const QRectF& q : rec.rects) {
          // Up to a scale the sides stay parallel to the axes and the format's own rectangle or
          // ellipse can hold the shape. A turn or shear needs the polygon below.
          if (t.type() <= QTransform::TxScale) {
            box(rec.kind == Kind::Ellipse, t.mapRect(q).toRect());
          } else {
            // Turned: the outline as a polygon.
            QPainterPath e;
            if (rec.kind == Kind::Rects) e.addRect(q);
            else e.addEllipse(q);
            useFillMode(QPaintEngine::OddEvenMode);
            const bool filled = s.brush.style() != Qt::NoBrush;
            poly(toPolygon(e.toFillPolygon(t)), filled || (rec.kind == Kind::Rects && closesOutlines()));
          }
          if (rec.kind == Kind::Ellipse) break;
        }
        break;
      case Kind::Points:
        // A point becomes one pixel in the pen's colour; no pen object is selected, and its width
        // plays no part.
        for (const QPointF& q : rec.points) pixel(t.map(q).toPoint(), colorRef(s.pen.color()));
        break;
      case Kind::Path: {
        usePen(s.pen, t);
        QList<QPolygon> polys;
        // Curves are flattened with the transform applied, so the number of segments suits the
        // final size, and only then rounded to pixels.
        for (const QPolygonF& p : rec.path.toSubpathPolygons(t)) polys << toPolygon(p);
        if (s.brush.style() == Qt::NoBrush) {
          for (const QPolygon& p : polys) poly(p, false);
        } else {
          useBrush(s.brush);
          useFillMode(rec.path.fillRule() == Qt::WindingFill ? QPaintEngine::WindingMode : QPaintEngine::OddEvenMode);
          // Subpaths are filled together so that the fill rule can cut holes, as in a ring;
          // separate polygons would fill the inner one too. A path with no subpaths goes to
          // polyPolygon as well, which writes nothing for it.
          if (polys.size() == 1) poly(polys.front(), true);
          else polyPolygon(polys);
        }
        break;
      }
      case Kind::Text: {
        if (rec.text.isEmpty()) break;
        useFont(rec.font, t);
        useTextColour(s.pen.color());
        // The metrics are unscaled, at the picture's resolution, and the factor brings the
        // advances to device pixels. The reference stays good throughout the text call, as nothing
        // there asks for other metrics.
        Advances advances(metrics(rec.font), std::sqrt(t.m11() * t.m11() + t.m21() * t.m21()));
        text(rec, t, t.map(rec.pos).toPoint(), advances);
        break;
      }
      case Kind::Image: {
        // Only the part in use is embedded, widened to whole pixels and cut to the image, so a
        // small detail of a large picture does not carry all of it into the file.
        const QRect src = rec.source.toAlignedRect().intersected(rec.image.rect());
        if (!src.isEmpty()) image(rec.image.copy(src), t.mapRect(rec.target).toRect());
        break;
      }
    }
  }

  // Metrics of a font at the picture's resolution, kept while texts keep their font.
  const QFontMetricsF& metrics(const QFont& f) {
    // Building metrics is slow and neighbouring texts usually share a font, so one set is kept.
    // The resolve mask is compared too, because font equality does not tell which attributes were
    // set explicitly.
    if (!metrics_ || f != metricsFont_ || f.resolveMask() != metricsFont_.resolveMask()) {
      if (!measure_) {
        // A one-pixel image serves as the device, so that point sizes are measured at the
        // picture's resolution and not the screen's. 96 dpi is 96 / 0.0254, rounded to 3780 dots
        // per metre.
        measure_ = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
        measure_->setDotsPerMeterX(int(std::lround(m_.dpiX / 0.0254)));
        measure_->setDotsPerMeterY(int(std::lround(m_.dpiY / 0.0254)));
      }
      metricsFont_ = f;
      metrics_.emplace(f, measure_.get());
    }
    return *metrics_;
  }

  std::unique_ptr<QImage> measure_;  // a device of the picture's resolution
  std::optional<QFontMetricsF> metrics_;
  QFont metricsFont_;
};

// ---- The EMF writer ----

constexpr uint32_t EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYPOLYGON = 8, EMR_EOF = 14,
                   EMR_SETPIXELV = 15, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20,
                   EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
                   EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43,
                   EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
                   EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86, EMR_EXTCREATEPEN = 95, EMR_POLYLINE16 = 87, EMR_POLYPOLYGON16 = 91;
// Stock objects have the top bit set, which replaceObject tests so as not to delete them.
constexpr uint32_t kNullBrush = 0x80000005, kWhiteBrush = 0x80000000, kNullPen = 0x80000008;

// Builds one EMF record. Values are appended byte by byte, low byte first, so the result does not
// depend on the machine's byte order.
class Rec {
 public:
  // The second value is a placeholder for the record's length, which finish() fills in at offset 4
  // once the contents are known.
  explicit Rec(uint32_t type) { u32(type).u32(0); }
  Rec& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(char((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Rec& i32(int32_t v) { return u32(uint32_t(v)); }
  Rec& i16(int16_t v) {
    b_.push_back(char(uint16_t(v) & 0xFF));
    b_.push_back(char(uint16_t(v) >> 8));
    return *this;
  }
  Rec& u8(uint8_t v) {
    b_.push_back(char(v));
    return *this;
  }
  Rec& f32(float f) {
    uint32_t v;
    // Copies the bit pattern without breaking aliasing rules: 1.0f is written as 0x3F800000.
    std::memcpy(&v, &f, 4);
    return u32(v);
  }
  Rec& rect(const QRect& r) {  // inclusive corners
    return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom());
  }
  Rec& bytes(const QByteArray& a) {
    b_.append(a);
    return *this;
  }
  Rec& pad() {
    while (b_.size() % 4) b_.push_back('\0');
    return *this;
  }
  int size() const { return int(b_.size()); }
  void patch(int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = char((v >> (8 * i)) & 0xFF);
  }
  // Records are a multiple of four bytes long. Padding comes before the length is patched, so the
  // stored length counts it; a reader steps from record to record by that number.
  QByteArray finish() {
    pad();
    patch(4, uint32_t(b_.size()));
    return b_;
  }

 private:
  QByteArray b_;
};

QByteArray utf16le(const QString& s) {
  QByteArray a;
  for (QChar c : s) a.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  return a;
}

// Decides between the compact point records and the 32-bit ones. A single coordinate outside
// -32768 to 32767 moves the whole shape to the long form, since a record holds one size of point.
bool fits16(const QPolygon& p) {
  for (const QPoint& q : p)
    if (q.x() < SHRT_MIN || q.x() > SHRT_MAX || q.y() < SHRT_MIN || q.y() > SHRT_MAX) return false;
  return true;
}

QRect boundsOf(const QPolygon& p) { return p.boundingRect(); }

// Collects the records in a body and writes the header last, as it states the total length, the
// record and handle counts and the bounds of everything drawn. Objects are created on demand,
// selected, and deleted once replaced.
class EmfWriter final : public MetafileWriter {
 public:
  using MetafileWriter::MetafileWriter;

 private:
  void add(const QByteArray& rec, const QRect& drawn) {
    body_.append(rec);
    ++count_;
    // Records that draw nothing pass an empty rectangle and do not affect the bounds.
    if (!drawn.isNull() && drawn.isValid()) bounds_ = bounds_.united(drawn);
  }
  void simple(uint32_t type, uint32_t value) {
    Rec r(type);
    r.u32(value);
    add(r.finish(), {});
  }

  void begin() override {}
  QByteArray end() override {
    Rec eof(EMR_EOF);
    // The last value repeats this record's own length: 8 bytes of type and length plus three
    // values make 20.
    eof.u32(0).u32(16).u32(20);
    add(eof.finish(), {});
    return assemble();
  }
  void setting(Setting which, uint32_t value) override {
    static constexpr uint32_t types[] = {EMR_SETBKMODE, EMR_SETTEXTALIGN, EMR_SETTEXTCOLOR, EMR_SETPOLYFILLMODE,
                                         EMR_SETROP2};
    simple(types[int(which)], value);
  }
  // The stock objects: nothing to create or delete.
  void selectBackground() override {
    // Selected directly, not through replaceObject, so pen_ and brush_ stay 0 and the first real
    // object finds nothing to delete.
    select(kWhiteBrush), select(kNullPen);
    // "white" is a key brushSpec does not produce, so the first brush used is selected whatever it
    // is, even a white one.
    brushKey_ = "white", penKey_ = "null";
  }

  // Object handles: 0 is reserved; freed ones are reused.
  uint32_t newHandle() {
    // Reuse keeps the table small. The first pen gets 1; the second gets 2, as 1 is still
    // selected; then 1 is deleted and the third pen gets it.
    if (!free_.empty()) {
      uint32_t h = free_.back();
      free_.pop_back();
      return h;
    }
    return nextHandle_++;
  }
  void select(uint32_t h) { simple(EMR_SELECTOBJECT, h); }
  // Selects a fresh object and deletes the one it replaced.
  void replaceObject(uint32_t& current, uint32_t h) {
    // The new object is selected first because GDI will not delete one that is still selected.
    select(h);
    // Zero means nothing was created yet, and a stock object is not the file's to delete.
    if (current && !(current & 0x80000000u)) {
      simple(EMR_DELETEOBJECT, current);
      free_.push_back(current);
    }
    current = h;
  }

  void usePen(const QPen& pen, const QTransform& t) override {
    const PenSpec p = penSpec(pen, t);
    if (p.key == penKey_) return;
    penKey_ = p.key;
    if (p.none) {
      replaceObject(pen_, kNullPen);
      return;
    }
    const uint32_t h = newHandle();
    // The short record has no place for caps and joins, which hardly show on a line one pixel
    // wide; wider pens need the extended one.
    if (p.width <= 1) {
      Rec r(EMR_CREATEPEN);
      r.u32(h).u32(p.style).i32(p.width).i32(0).u32(p.colour);
      add(r.finish(), {});
    } else {
      // A wide pen ends and joins its lines as the painter does.
      uint32_t cap = 0x100, join = 0x1000;  // square, bevel
      if (pen.capStyle() == Qt::FlatCap) cap = 0x200;
      else if (pen.capStyle() == Qt::RoundCap) cap = 0;
      if (pen.joinStyle() == Qt::RoundJoin) join = 0;
      else if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin) join = 0x2000;
      Rec r(EMR_EXTCREATEPEN);
      r.u32(h).u32(52).u32(0).u32(52).u32(0);  // no pattern bitmap
      r.u32(0x10000 | p.style | cap | join).u32(uint32_t(p.width)).u32(0 /* solid brush */).u32(p.colour);
      r.u32(0).u32(0);
      add(r.finish(), {});
    }
    replaceObject(pen_, h);
  }

  void useBrush(const QBrush& brush) override {
    const BrushSpec b = brushSpec(brush);
    if (b.key == brushKey_) return;
    brushKey_ = b.key;
    if (b.style == 1) {
      replaceObject(brush_, kNullBrush);
      return;
    }
    const uint32_t h = newHandle();
    Rec r(EMR_CREATEBRUSHINDIRECT);
    r.u32(h).u32(b.style).u32(b.colour).u32(b.hatch);
    add(r.finish(), {});
    replaceObject(brush_, h);
  }

  void useFont(const QFont& f, const QTransform& t) override {
    const FontSpec fs = fontSpec(f, t, m_.dpiY);
    // 31 UTF-16 units at most, which leaves room for the closing zero in the record's fixed field
    // of 32.
    const QString face = f.family().left(31);
    const QByteArray key = fs.key(f, f.weight(), face.toUtf8());
    if (key == fontKey_) return;
    fontKey_ = key;
    const uint32_t h = newHandle();
    Rec r(EMR_EXTCREATEFONTINDIRECTW);
    // The turn is written twice, for the line of text and for the letters, so the letters lean
    // with their line.
    r.u32(h).i32(fs.height).i32(0).i32(fs.escapement).i32(fs.escapement).i32(f.weight());
    r.u8(f.italic()).u8(f.underline()).u8(f.strikeOut()).u8(1 /* default charset */);
    r.u8(0).u8(0).u8(0).u8(0);
    QByteArray name = utf16le(face);
    // Brings the name to the fixed 64 bytes; the zeros appended also end the string.
    name.resize(64, '\0');
    r.bytes(name);
    add(r.finish(), {});
    replaceObject(font_, h);
  }

  void useClip(bool on, const QRegion& region) override {
    // The flag is compared along with the region: a clip that hides everything and no clip at all
    // both have an empty region but mean opposite things.
    if (on == clipOn_ && region == clip_) return;
    clipOn_ = on;
    clip_ = region;
    Rec r(EMR_EXTSELECTCLIPRGN);
    if (!on) {
      r.u32(0).u32(5);  // no region: the clip is removed
    } else {
      const int n = int(region.rectCount());
      // A header of 32 bytes and 16 bytes for each rectangle: two rectangles make 64. The mode
      // written after it replaces the previous clip, so no saved state is needed here as it is for
      // WMF.
      r.u32(uint32_t(32 + 16 * n)).u32(5);
      const QRect b = region.boundingRect();
      r.u32(32).u32(1).u32(uint32_t(n)).u32(uint32_t(16 * n));
      // Right and bottom lie just outside the region, so they are computed from width and height;
      // QRect's right() would be one less.
      r.i32(b.left()).i32(b.top()).i32(b.left() + b.width()).i32(b.top() + b.height());
      for (const QRect& q : region) r.i32(q.left()).i32(q.top()).i32(q.left() + q.width()).i32(q.top() + q.height());
    }
    add(r.finish(), {});
  }

  void poly(const QPolygon& p, bool closed) override {
    if (p.isEmpty()) return;
    const bool small = fits16(p);
    Rec r(closed ? (small ? EMR_POLYGON16 : EMR_POLYGON) : (small ? EMR_POLYLINE16 : EMR_POLYLINE));
    r.rect(boundsOf(p)).u32(uint32_t(p.size()));
    for (const QPoint& q : p) {
      if (small) r.i16(int16_t(q.x())).i16(int16_t(q.y()));
      else r.i32(q.x()).i32(q.y());
    }
    add(r.finish(), boundsOf(p));
  }
  void polyPolygon(const QList<QPolygon>& polys) override {
    QPolygon all;
    for (const QPolygon& p : polys) all += p;
    if (all.isEmpty()) return;
    const bool small = fits16(all);
    Rec r(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON);
    r.rect(boundsOf(all)).u32(uint32_t(polys.size())).u32(uint32_t(all.size()));
    // The point counts of the parts come first, then the points of all parts in one run; a reader
    // cuts the run up by the counts, so both loops must keep the same order.
    for (const QPolygon& p : polys) r.u32(uint32_t(p.size()));
    for (const QPoint& q : all) {
      if (small) r.i16(int16_t(q.x())).i16(int16_t(q.y()));
      else r.i32(q.x()).i32(q.y());
    }
    add(r.finish(), boundsOf(all));
  }
  void box(bool ellipse, const QRect& d) override {
    Rec r(ellipse ? EMR_ELLIPSE : EMR_RECTANGLE);
    // GDI leaves out the right and bottom edge, while the painter draws the outline one pixel
    // beyond the size. A box of 10 by 5 at the origin is therefore written as 0, 0, 11, 6.
    r.i32(d.left()).i32(d.top()).i32(d.left() + d.width() + 1).i32(d.top() + d.height() + 1);
    add(r.finish(), d);
  }
  void pixel(const QPoint& at, uint32_t colour) override {
    Rec r(EMR_SETPIXELV);
    r.i32(at.x()).i32(at.y()).u32(colour);
    add(r.finish(), QRect(at, QSize(1, 1)));
  }
  bool closesOutlines() const override { return true; }

  void text(const Record& rec, const QTransform& t, const QPoint& ref, Advances& advances) override {
    // From the ascent above the baseline to the descent below it, then mapped. For turned text
    // this is the upright rectangle around the slanted one.
    const QRect box = t.mapRect(QRectF(rec.pos.x(), rec.pos.y() - rec.ascent, rec.width, rec.ascent + rec.descent))
                          .toAlignedRect();
    // One advance for each UTF-16 unit, as the record demands, starting at 0 so that the second
    // half of a surrogate pair needs no entry of its own.
    std::vector<uint32_t> dx(size_t(rec.text.size()), 0);
    // A single letter (most texts of a trace page) needs no shaping for its advance.
    const bool letter = rec.text.size() == 1 && !rec.text[0].isSurrogate();
    if (letter) dx[0] = uint32_t(advances.next(rec.text[0]));
    for (qsizetype i = letter ? 1 : 0; i < rec.text.size(); ++i) {
      // A pair is one character: its whole advance goes to the first half and the second keeps 0.
      // Measuring half a pair would give the width of a replacement glyph.
      if (rec.text[i].isHighSurrogate() && i + 1 < rec.text.size()) {
        dx[size_t(i)] = uint32_t(advances.next(rec.text.left(i + 2)));
        ++i;
        continue;
      }
      // Measures the whole prefix, not the letter, so that kerning and joined letters count. Long
      // texts pay for it, as the prefix is laid out anew for each character.
      dx[size_t(i)] = uint32_t(advances.next(rec.text.left(i + 1)));
    }
    QByteArray str = utf16le(rec.text);
    while (str.size() % 4) str.append('\0');
    // The fixed part of the record is 76 bytes, and the string follows it. Three letters take 6
    // bytes, padded to 8, so their advances start at 84. Adding a field before the string changes
    // this number.
    const uint32_t offString = 76, offDx = offString + uint32_t(str.size());
    Rec r(EMR_EXTTEXTOUTW);
    // Compatible graphics mode, with the size of a pixel in 0.01 mm.
    r.rect(box).u32(1).f32(float(2540.0 / m_.dpiX)).f32(float(2540.0 / m_.dpiY));
    r.i32(ref.x()).i32(ref.y()).u32(uint32_t(rec.text.size())).u32(offString).u32(0);
    r.i32(0).i32(0).i32(-1).i32(-1).u32(offDx);
    r.bytes(str);
    for (uint32_t v : dx) r.u32(v);
    add(r.finish(), box);
  }

  void image(const QImage& piece, const QRect& dst) override {
    const QImage img = piece.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // Rows of four-byte pixels need no padding, so this is the exact number of bytes appended
    // below.
    const uint32_t bitsSize = uint32_t(w) * uint32_t(h) * 4;
    Rec r(EMR_STRETCHDIBITS);
    r.rect(dst);
    r.i32(dst.left()).i32(dst.top()).i32(0).i32(0).i32(w).i32(h);
    // 80 is the length of the fixed part, 40 that of the bitmap header that follows, and 120 is
    // where the pixels start. These offsets must match what is appended afterwards.
    r.u32(80).u32(40).u32(120).u32(bitsSize).u32(0).u32(0x00CC0020).i32(dst.width()).i32(dst.height());
    // Bitmap header: bottom-up 32-bit rows.
    r.u32(40).i32(w).i32(h).i16(1).i16(32).u32(0).u32(bitsSize);
    r.i32(std::lround(m_.dpiX / 0.0254)).i32(std::lround(m_.dpiY / 0.0254)).u32(0).u32(0);
    // A positive height in the bitmap header means the bottom row comes first, hence the loop from
    // the last row up.
    for (int y = h - 1; y >= 0; --y)
      r.bytes(QByteArray(reinterpret_cast<const char*>(img.constScanLine(y)), w * 4));
    add(r.finish(), dst);
  }

  QByteArray assemble() {
    // Two strings, each ended by a zero, and one more zero to close the list. The header gives the
    // length in characters, so the padding added to the bytes is not counted.
    QString desc = m_.application + QChar(0) + m_.picture + QChar(0) + QChar(0);
    QByteArray descBytes = utf16le(desc);
    while (descBytes.size() % 4) descBytes.append('\0');
    const QSize ref = m_.reference.isValid() ? m_.reference : m_.size;
    // Whole millimetres: 1920 pixels at 96 dpi are 508.
    const int refMmW = int(std::lround(ref.width() * 25.4 / m_.dpiX));
    const int refMmH = int(std::lround(ref.height() * 25.4 / m_.dpiY));
    // The frame is in hundredths of a millimetre, so 96 pixels at 96 dpi give 2540. This is what
    // gives the picture its physical size when it is placed in a document.
    const int frameW = int(std::lround(m_.size.width() * 2540.0 / m_.dpiX));
    const int frameH = int(std::lround(m_.size.height() * 2540.0 / m_.dpiY));
    // The fields written below add up to 108 bytes, and the description starts right there; the
    // padding above keeps the sum a multiple of four, so finish() adds nothing.
    const uint32_t headerSize = 108 + uint32_t(descBytes.size());
    // Shapes may reach past the picture; the header states just the part inside it. With nothing
    // drawn, the next lines write a rectangle whose right lies left of its left, which marks it
    // empty.
    const QRect drawn = bounds_.isValid() ? bounds_.intersected(QRect(QPoint(0, 0), m_.size)) : QRect();

    Rec h(EMR_HEADER);
    if (drawn.isValid()) h.rect(drawn);
    else h.i32(0).i32(0).i32(-1).i32(-1);
    h.i32(0).i32(0).i32(frameW).i32(frameH);
    h.u32(0x464D4520).u32(0x10000);
    h.u32(headerSize + uint32_t(body_.size()));
    // The header is not in count_, as it does not pass through add(), so one is added; the end
    // record is counted already.
    h.u32(uint32_t(count_ + 1));
    // The next unused handle equals the highest handle given out plus the reserved 0, which is the
    // table size a reader has to set up.
    h.i16(int16_t(nextHandle_)).i16(0);
    h.u32(uint32_t(desc.size())).u32(108);
    h.u32(0);
    h.i32(ref.width()).i32(ref.height());
    h.i32(refMmW).i32(refMmH);
    h.u32(0).u32(0).u32(0);
    h.i32(refMmW * 1000).i32(refMmH * 1000);
    h.bytes(descBytes);
    return h.finish() + body_;
  }

  QByteArray body_;
  int count_ = 0;
  QRect bounds_;
  uint32_t nextHandle_ = 1;
  std::vector<uint32_t> free_;
  uint32_t pen_ = 0, brush_ = 0, font_ = 0;
  QByteArray penKey_, brushKey_, fontKey_;
  bool clipOn_ = false;
  QRegion clip_;
};

// ---- The plain Windows metafile writer ----
// The same records in 16-bit form: a placeable header, then word-sized records whose
// coordinates come last to first. Objects take the lowest free slot of the object table.

constexpr uint16_t META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETROP2 = 0x0104,
                   META_SETPOLYFILLMODE = 0x0106, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D,
                   META_SETTEXTALIGN = 0x012E, META_DELETEOBJECT = 0x01F0, META_SETTEXTCOLOR = 0x0209,
                   META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_CREATEPENINDIRECT = 0x02FA,
                   META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
                   META_POLYLINE = 0x0325, META_INTERSECTCLIPRECT = 0x0416, META_RECTANGLE = 0x041B,
                   META_ELLIPSE = 0x0418, META_SETPIXEL = 0x041F, META_POLYPOLYGON = 0x0538,
                   META_EXTTEXTOUT = 0x0A32, META_STRETCHDIB = 0x0F43;

// Builds one WMF record: a length in 16-bit words, the function number, then the parameters. The
// length is written as zero first and filled in by finish().
class WmfRec {
 public:
  explicit WmfRec(uint16_t function) {
    u32(0);
    u16(function);
  }
  WmfRec& u16(uint16_t v) {
    b_.push_back(char(v & 0xFF));
    b_.push_back(char(v >> 8));
    return *this;
  }
  // A coordinate too large for 16 bits is held at the limit: 40000 becomes 32767. Plain truncation
  // would wrap it to the opposite side of the picture.
  WmfRec& i16(int v) { return u16(uint16_t(int16_t(std::clamp(v, SHRT_MIN, SHRT_MAX)))); }
  WmfRec& u32(uint32_t v) { return u16(uint16_t(v & 0xFFFF)).u16(uint16_t(v >> 16)); }
  WmfRec& u8(uint8_t v) {
    b_.push_back(char(v));
    return *this;
  }
  WmfRec& bytes(const QByteArray& a) {
    b_.append(a);
    return *this;
  }
  // Left, top, right, bottom written bottom first, as every rectangle record wants them.
  WmfRec& rect(int l, int t, int r, int b) { return i16(b).i16(r).i16(t).i16(l); }
  WmfRec& points(const QPolygon& p) {
    for (const QPoint& q : p) i16(q.x()).i16(q.y());
    return *this;
  }
  QByteArray finish() {
    // Lengths are counted in words, so an odd byte count gets a zero byte before the count is
    // taken.
    if (b_.size() % 2) b_.push_back('\0');
    const uint32_t words = uint32_t(b_.size() / 2);
    for (int i = 0; i < 4; ++i) b_[i] = char((words >> (8 * i)) & 0xFF);
    return b_;
  }

 private:
  QByteArray b_;
};

// Keeps a model of the reader's device context: which table slots are taken, which objects are
// selected and which settings are in force. Objects are known by slot alone and clips live inside
// a saved state, so this model must follow exactly what a reader does with the records, or later
// selections hit the wrong object.
class WmfWriter final : public MetafileWriter {
 public:
  using MetafileWriter::MetafileWriter;

 private:
  // Slots and keys stand together so that a saved state can be noted and restored by plain
  // copying. -1 means nothing of the sort is selected yet.
  struct Selected {
    int pen = -1, brush = -1, font = -1;
    QByteArray penKey, brushKey, fontKey;
  };

  void add(const QByteArray& rec) {
    body_.append(rec);
    // The header has to state the longest record in words.
    maxRecord_ = std::max(maxRecord_, uint32_t(rec.size() / 2));
  }
  void simple(uint16_t f, uint16_t v) {
    WmfRec r(f);
    r.u16(v);
    add(r.finish());
  }

  void begin() override {
    WmfRec r(META_SETWINDOWORG);
    // Origin and extent make one logical unit one pixel of the picture, so coordinates are written
    // as they come from the walker. The extent is given height first.
    r.i16(0).i16(0);
    add(r.finish());
    WmfRec e(META_SETWINDOWEXT);
    e.i16(m_.size.height()).i16(m_.size.width());
    add(e.finish());
  }
  QByteArray end() override {
    // Saves and restores must balance before the end record, and restoring also deletes the
    // objects that were made under the clip.
    if (saved_) restore();
    add(WmfRec(META_EOF).finish());
    return assemble();
  }
  void setting(Setting which, uint32_t value) override {
    static constexpr uint16_t functions[] = {META_SETBKMODE, META_SETTEXTALIGN, META_SETTEXTCOLOR,
                                             META_SETPOLYFILLMODE, META_SETROP2};
    WmfRec r(functions[int(which)]);
    // A colour is the one setting that takes two words; the others fit in one.
    if (which == Setting::TextColour) r.u32(value);
    else r.u16(uint16_t(value));
    add(r.finish());
  }
  void selectBackground() override {
    // This format has no stock objects, so a pen that draws nothing and a white brush are created,
    // taking slots 0 and 1. Going through the usual calls records their keys, so a later drawing
    // that wants the same ones creates nothing.
    usePen(QPen(Qt::NoPen), QTransform());
    useBrush(QBrush(Qt::white));
  }

  int newSlot() {
    // A creating record carries no slot number: the reader puts the object into its lowest free
    // slot, so this must find the same one. With slots 0 to 2 taken and 1 deleted, the next object
    // lands in 1.
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i]) {
        slots_[i] = true;
        return int(i);
      }
    slots_.push_back(true);
    return int(slots_.size()) - 1;
  }
  void deleteSlot(int h) {
    simple(META_DELETEOBJECT, uint16_t(h));
    // Freed at the very point where the delete record is written, as the reader frees it there;
    // doing it earlier or later would shift the numbers of objects made afterwards.
    slots_[size_t(h)] = false;
  }
  // Selects a new object; the one it replaced is deleted, unless a saved state may select
  // it again on restore: then it waits until the restore.
  void replace(int& current, int h) {
    simple(META_SELECTOBJECT, uint16_t(h));
    if (current >= 0) {
      // Deleting now would leave the saved state pointing at a missing object when it is restored.
      if (saved_) pending_.push_back(current);
      else deleteSlot(current);
    }
    current = h;
  }
  void create(uint16_t f, const std::function<void(WmfRec&)>& fill, int& current) {
    // Taken while the old object still holds its slot, since the reader too creates the new one
    // before the old is deleted.
    const int h = newSlot();
    WmfRec r(f);
    fill(r);
    add(r.finish());
    replace(current, h);
  }

  void usePen(const QPen& pen, const QTransform& t) override {
    const PenSpec p = penSpec(pen, t);
    if (p.key == sel_.penKey) return;
    // The key is noted first and the slot changes in create(); both belong to sel_ and must move
    // together, as restore() brings them back as a pair.
    sel_.penKey = p.key;
    create(META_CREATEPENINDIRECT,
           [&](WmfRec& r) {
             if (p.none) r.u16(5).i16(0).i16(0).u32(0);
             else r.u16(uint16_t(p.style)).i16(p.width).i16(0).u32(p.colour);
           },
           sel_.pen);
  }

  void useBrush(const QBrush& brush) override {
    const BrushSpec b = brushSpec(brush);
    if (b.key == sel_.brushKey) return;
    sel_.brushKey = b.key;
    create(META_CREATEBRUSHINDIRECT, [&](WmfRec& r) { r.u16(uint16_t(b.style)).u32(b.colour).u16(uint16_t(b.hatch)); },
           sel_.brush);
  }

  void useFont(const QFont& f, const QTransform& t) override {
    const FontSpec fs = fontSpec(f, t, m_.dpiY);
    // Just two weights are written, so fonts that differ only among the lighter weights share one
    // key and one object.
    const int weight = f.weight() >= QFont::Bold ? 700 : 400;
    QByteArray face = QByteArray::fromStdString(toCp1252(f.family().left(31)));
    const QByteArray key = fs.key(f, weight, face);
    if (key == sel_.fontKey) return;
    sel_.fontKey = key;
    // Padded after the key was taken. At most 31 characters were kept, so the fixed 32 bytes end
    // with a zero.
    face.resize(32, '\0');
    create(META_CREATEFONTINDIRECT,
           [&](WmfRec& r) {
             r.i16(fs.height).i16(0).i16(fs.escapement).i16(fs.escapement).i16(weight);
             r.u8(f.italic()).u8(f.underline()).u8(f.strikeOut()).u8(0 /* ANSI */);
             r.u8(0).u8(0).u8(0).u8(0);
             r.bytes(face);
           },
           sel_.font);
  }

  // A clip is the bounding rectangle of the painter's clip, set inside a saved state so
  // that the next clip can start from none.
  void restore() {
    WmfRec r(META_RESTOREDC);
    // -1 names the most recent save. There is at most one open, because useClip restores before it
    // saves again.
    r.i16(-1);
    add(r.finish());
    saved_ = false;
    // The restore selected the saved objects again; those selected since are free now.
    for (int* cur : {&sel_.pen, &sel_.brush, &sel_.font})
      if (*cur >= 0 && *cur != (cur == &sel_.pen ? atSave_.pen : cur == &sel_.brush ? atSave_.brush : atSave_.font))
        pending_.push_back(*cur);
    // Brings back slots and keys as of the save. If no font had been selected then, the slot is -1
    // and the key empty again, so the next text creates its font anew.
    sel_ = atSave_;
    // Suppose pen 0 was selected at the save, then pens 2 and 3 under the clip. Now 0 and 2 are
    // waiting and 3 has just been added; 0 is selected again and stays, while 2 and 3 are deleted.
    for (int h : pending_)
      if (h != sel_.pen && h != sel_.brush && h != sel_.font && slots_[size_t(h)]) deleteSlot(h);
    pending_.clear();
    // The reader's settings fall back with the restore, so the remembered ones must too; otherwise
    // change() would take a setting for current and leave out a record that is needed.
    textColour_ = textAtSave_, fillMode_ = fillAtSave_, rop_ = ropAtSave_;
  }
  void useClip(bool on, const QRegion& region) override {
    const QRect box = on ? region.boundingRect() : QRect();
    // The boxes are compared, not the regions: two clips of different shape with the same bounding
    // box are the same clip in this format.
    if (on == clipOn_ && box == clip_) return;
    // The clip record can only narrow the clip in force. Going back to the unclipped state first
    // lets a new clip be larger than the last or lie elsewhere.
    if (saved_) restore();
    clipOn_ = on;
    clip_ = box;
    if (!clipOn_) return;
    add(WmfRec(META_SAVEDC).finish());
    saved_ = true;
    // Noted right after the save record, before anything can be selected under the clip, so it
    // equals what the reader has saved.
    atSave_ = sel_;
    textAtSave_ = textColour_, fillAtSave_ = fillMode_, ropAtSave_ = rop_;
    WmfRec r(META_INTERSECTCLIPRECT);
    r.rect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    add(r.finish());
  }

  void poly(const QPolygon& p, bool closed) override {
    if (p.isEmpty()) return;
    // A count is 16 bits: a longer line goes in pieces that share their ends.
    constexpr qsizetype kMax = 16000;
    if (!closed && p.size() > kMax) {
      // Each piece starts at the last point of the one before, hence the step of one less than the
      // piece. 20000 points give 0 to 15999 and 15999 to 19999, so no segment is lost at the seam.
      for (qsizetype at = 0; at + 1 < p.size(); at += kMax - 1) poly(p.mid(at, kMax), false);
      return;
    }
    WmfRec r(closed ? META_POLYGON : META_POLYLINE);
    r.i16(int(p.size())).points(p);
    add(r.finish());
  }
  void polyPolygon(const QList<QPolygon>& polys) override {
    if (polys.isEmpty()) return;
    WmfRec r(META_POLYPOLYGON);
    r.i16(int(polys.size()));
    // All the counts stand ahead of the first point, in the same order as the polygons.
    for (const QPolygon& p : polys) r.i16(int(p.size()));
    for (const QPolygon& p : polys) r.points(p);
    add(r.finish());
  }
  void box(bool ellipse, const QRect& d) override {
    WmfRec r(ellipse ? META_ELLIPSE : META_RECTANGLE);
    r.rect(d.left(), d.top(), d.left() + d.width() + 1, d.top() + d.height() + 1);
    add(r.finish());
  }
  void pixel(const QPoint& at, uint32_t colour) override {
    WmfRec r(META_SETPIXEL);
    r.u32(colour).i16(at.y()).i16(at.x());
    add(r.finish());
  }
  bool closesOutlines() const override { return false; }

  void text(const Record& rec, const QTransform&, const QPoint& ref, Advances& advances) override {
    // One byte per character: the picture's text is the Windows code page's.
    const QByteArray str = QByteArray::fromStdString(toCp1252(rec.text));
    WmfRec r(META_EXTTEXTOUT);
    r.i16(ref.y()).i16(ref.x()).i16(int(str.size())).u16(0);
    r.bytes(str);
    // The advances are words and must start on a word boundary: a text of three letters takes four
    // bytes, though the count above stays three.
    if (str.size() % 2) r.u8(0);
    // Each prefix is converted back from the code page before it is measured, so widths belong to
    // the characters that will be shown, including any that were substituted.
    for (qsizetype i = 0; i < str.size(); ++i) r.i16(advances.next(fromCp1252(str.left(i + 1).toStdString())));
    add(r.finish());
  }

  void image(const QImage& piece, const QRect& dst) override {
    const QImage img = piece.convertToFormat(QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels are 15 bytes and take 16, while
    // 4 pixels are 12 and take 12.
    const int stride = (w * 3 + 3) & ~3;
    WmfRec r(META_STRETCHDIB);
    r.u32(0x00CC0020).u16(0).i16(h).i16(w).i16(0).i16(0).i16(dst.height()).i16(dst.width()).i16(dst.top()).i16(dst.left());
    r.u32(40).u32(uint32_t(w)).u32(uint32_t(h)).u16(1).u16(24).u32(0).u32(uint32_t(stride * h));
    r.u32(uint32_t(std::lround(m_.dpiX / 0.0254))).u32(uint32_t(std::lround(m_.dpiY / 0.0254))).u32(0).u32(0);
    // Reused for all rows. The pixel loop does not touch the padding at the end, so it stays zero.
    QByteArray row(stride, '\0');
    // Last row first, as the positive height in the bitmap header demands.
    for (int y = h - 1; y >= 0; --y) {
      const uchar* s = img.constScanLine(y);
      for (int x = 0; x < w; ++x) {  // blue, green, red
        row[3 * x] = char(s[3 * x + 2]);
        row[3 * x + 1] = char(s[3 * x + 1]);
        row[3 * x + 2] = char(s[3 * x]);
      }
      r.bytes(row);
    }
    add(r.finish());
  }

  QByteArray assemble() {
    // The placeable header: the picture's box in its own units, dpiX of them per inch.
    QByteArray p;
    auto w16 = [&p](uint16_t v) { p.append(char(v & 0xFF)).append(char(v >> 8)); };
    w16(0xCDD7), w16(0x9AC6), w16(0);
    // The box holds signed 16-bit numbers, so a larger picture is stated as 32767 wide or high.
    w16(0), w16(0), w16(uint16_t(std::min(m_.size.width(), int(SHRT_MAX)))),
        w16(uint16_t(std::min(m_.size.height(), int(SHRT_MAX))));
    w16(uint16_t(m_.dpiX)), w16(0), w16(0);
    uint16_t sum = 0;
    // The checksum is the exclusive or of the ten words before it, 20 bytes in all; it has to be
    // computed after every one of them is in place.
    for (int i = 0; i < 20; i += 2) sum ^= uint16_t(uint8_t(p[i]) | (uint8_t(p[i + 1]) << 8));
    w16(sum);
    QByteArray h;
    auto h16 = [&h](uint16_t v) { h.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto h32 = [&](uint32_t v) { h16(uint16_t(v & 0xFFFF)), h16(uint16_t(v >> 16)); };
    h16(1), h16(9), h16(0x0300);
    // Counted in words: the nine of this header and the body. The placeable header in front does
    // not count.
    h32(uint32_t(9 + body_.size() / 2));
    // Slots are reused and the list does not shrink, so its length is the largest number of
    // objects alive at one time.
    h16(uint16_t(slots_.size()));
    h32(maxRecord_);
    h16(0);
    return p + h + body_;
  }

  QByteArray body_;
  // Three words, a length and a function number, are the shortest record there is; the end record
  // is one of these.
  uint32_t maxRecord_ = 3;
  std::vector<bool> slots_;
  Selected sel_, atSave_;
  std::vector<int> pending_;
  bool saved_ = false, clipOn_ = false;
  QRect clip_;
  uint32_t textAtSave_ = 0, fillAtSave_ = 0, ropAtSave_ = 13;
};

}  // namespace

// Deriving from the picture's data lets the writers and the clipboard object take that part
// without the engine. The engine refers to the records in the base, which outlive it since base
// members are destroyed after those of the derived type.
struct Metafile::Impl : PictureData {
  std::unique_ptr<QPaintEngine> engine;
};

Metafile::Metafile(QSize size, int dpiX, int dpiY, bool opaque) : d_(std::make_unique<Impl>()) {
  d_->size = size;
  // A resolution of zero or less would lead to divisions by zero in the sizes computed from it.
  d_->dpiX = dpiX > 0 ? dpiX : 96;
  d_->dpiY = dpiY > 0 ? dpiY : 96;
  d_->opaque = opaque;
}

Metafile::~Metafile() = default;

QSize Metafile::size() const { return d_->size; }
int Metafile::dpiX() const { return d_->dpiX; }
int Metafile::dpiY() const { return d_->dpiY; }
bool Metafile::opaque() const { return d_->opaque; }
void Metafile::setDescription(const QString& application, const QString& picture) {
  d_->application = application;
  d_->picture = picture;
}
void Metafile::setReferenceSize(QSize pixels) { d_->reference = pixels; }
QSize Metafile::pageAtScreenResolution(QSize printerPixels, int printerDpiX, int printerDpiY, int screenDpiX,
                                       int screenDpiY) {
  // Whole inches only, by integer division: 4960 by 7016 pixels at 600 dpi count as 8 by 11 inches
  // and give 768 by 1056 at 96 dpi. An unknown printer resolution gives 0.
  const int inchesX = printerDpiX > 0 ? printerPixels.width() / printerDpiX : 0;
  const int inchesY = printerDpiY > 0 ? printerPixels.height() / printerDpiY : 0;
  return QSize(screenDpiX * inchesX, screenDpiY * inchesY);
}
int Metafile::recordCount() const { return int(d_->records.size()); }

QPaintEngine* Metafile::paintEngine() const {
  // Made on first use and kept, so successive painters on this picture write to the same list of
  // records.
  if (!d_->engine) d_->engine = std::make_unique<RecordingEngine>(d_->records);
  return d_->engine.get();
}

int Metafile::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return d_->size.width();
    case PdmHeight: return d_->size.height();
    case PdmWidthMM: return int(std::lround(d_->size.width() * 25.4 / d_->dpiX));
    case PdmHeightMM: return int(std::lround(d_->size.height() * 25.4 / d_->dpiY));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    // Logical and physical resolution are reported alike, so fonts and sizes are laid out for the
    // picture's own resolution and not for some screen's.
    case PdmPhysicalDpiX: return d_->dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return d_->dpiY;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
  }
}

QByteArray Metafile::toEmf() const { return EmfWriter(*d_).write(); }

QByteArray Metafile::toWmf() const { return WmfWriter(*d_).write(); }

// Draws with the raster operations included; the target has to support them for inversions to come
// out right.
void Metafile::replay(QPainter& p) const { replayRecords(d_->records, p); }

namespace {

QImage pictureImage(const PictureData& d) {
  QImage img(d.size, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter is opened, so that fonts given in points come out at the picture's size
  // and not at the default resolution.
  img.setDotsPerMeterX(int(std::lround(d.dpiX / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(d.dpiY / 0.0254)));
  img.fill(d.opaque ? Qt::white : Qt::transparent);
  QPainter p(&img);
  replayRecords(d.records, p);
  return img;
}

QByteArray pictureSvg(const PictureData& d) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QSvgGenerator gen;
  gen.setOutputDevice(&buf);
  gen.setSize(d.size);
  gen.setViewBox(QRect(QPoint(0, 0), d.size));
  gen.setResolution(d.dpiX);
  gen.setTitle(d.picture);
  gen.setDescription(d.application);
  QPainter p(&gen);
  // The records do not contain the background, so it is drawn here, as the metafile writers and
  // the image do in their own ways.
  if (d.opaque) p.fillRect(QRect(QPoint(0, 0), d.size), Qt::white);
  replayRecords(d.records, p, false);
  // The generator completes its output when painting ends, so this has to happen before the bytes
  // are returned.
  p.end();
  return out;
}

// The clipboard's picture: the EMF made at once, SVG and PNG (and the image) replayed from a
// copy of the recording only when something asks for them. Building all three took most of
// a copy's time, and a paste usually takes one.
class PictureMimeData : public QMimeData {
 public:
  // Takes a copy of the picture's data, so the Metafile may be painted on or destroyed while the
  // clipboard still offers this drawing. The snapshots inside are shared and immutable, which
  // keeps the copy light.
  PictureMimeData(const PictureData& d, QByteArray emf) : picture_(d), emf_(std::move(emf)) {}

  QStringList formats() const override {
    return {QStringLiteral("image/x-emf"), QStringLiteral("image/svg+xml"), QStringLiteral("image/png"),
            QStringLiteral("application/x-qt-image")};
  }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    if (mime == QLatin1String("image/x-emf")) return emf_;
    if (mime == QLatin1String("image/svg+xml")) {
      // Kept after the first request, as programs often ask for the same format several times. The
      // members are mutable because Qt asks through a const method.
      if (svg_.isNull()) svg_ = pictureSvg(picture_);
      return svg_;
    }
    if (mime == QLatin1String("image/png")) {
      if (png_.isNull()) {
        QBuffer buf(&png_);
        buf.open(QIODevice::WriteOnly);
        image().save(&buf, "PNG");
      }
      return png_;
    }
    if (mime == QLatin1String("application/x-qt-image")) return image();
    return QMimeData::retrieveData(mime, type);
  }

 private:
  const QImage& image() const {
    // Both the PNG and the plain image come from this one rendering, so the records are replayed
    // once for the two.
    if (image_.isNull()) image_ = pictureImage(picture_);
    return image_;
  }

  const PictureData picture_;
  const QByteArray emf_;
  mutable QByteArray svg_, png_;
  mutable QImage image_;
};

}  // namespace

QImage Metafile::toImage() const { return pictureImage(*d_); }

QByteArray Metafile::toSvg() const { return pictureSvg(*d_); }

void Metafile::copyToClipboard() const {
  // The clipboard takes ownership of the object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(new PictureMimeData(*d_, toEmf()));
}

}  // namespace plat
