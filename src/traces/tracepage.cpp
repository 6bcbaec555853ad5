/*
 * Lays a trace out in rows and pages and draws the pages asked for through a sink. The font
 * measures come first, layoutPage turns them with the device and scale factors into fixed
 * positions, and walkPages then steps through the samples once, starting rows and pages as it
 * counts. Pages before the range are counted but not drawn, so base numbers and row positions do
 * not depend on the range. PainterPageSink can hold text back, which makes its flush calls part of
 * the drawing order.
 */
#include "traces/tracepage.h"

#include "platform/canvas.h"
#include "platform/metafile.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>

namespace traces {

namespace {

// Whole device pixels, truncated towards zero; kept inside int for absurd factors.
int trunc(double v) {
  // NaN is the one value unequal to itself; clamp would let it through, and converting it to int
  // is undefined.
  if (!(v == v)) return 0;
  return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

// The first row takes one sample more than the others, which is where the 2 in the formula comes
// from. With P = 10, 11 points fill one row, 12 to 21 need two and 22 need three.
int rowsFor(uint32_t points, int P) {
  if (points == 0 || P < 1) return 0;
  if (points <= uint32_t(P) + 1) return 1;
  return int(1 + (points - 2) / uint32_t(P));
}

// R carries sizes meant in screen pixels over to the device: 600 dpi beside a 96 dpi screen gives
// R = 6.25. Test fits() before using rows and pages, which both stay 0 when problem is set.
PageLayout layoutPage(const PageDevice& d, const PageFontMeasures& f, double xs, double ys, int32_t maxValue,
                      uint32_t pointCount) {
  PageLayout l;
  l.xs = xs;
  l.ys = ys;
  l.Q = f.baseHeight;
  l.R = d.picture ? 1.0 : (d.screenDpiX > 0 ? d.dpiX / d.screenDpiX : 1.0);
  const double R = l.R, Q = l.Q;
  if (d.picture) {
    l.W = d.width - 20;
    l.H = trunc(d.height - 1.1 * d.dpiY);
    l.X0 = trunc(3 * R + 10);
  } else {
    l.W = trunc(d.width - 0.75 * d.dpiX);
    l.H = trunc(d.height - 1.1 * d.dpiY);
    l.X0 = trunc(0.5 * d.dpiX + 3 * R);
  }
  l.P = xs > 0 && R > 0 ? trunc(l.W / R / xs) : 0;
  l.G = trunc(12 * R);
  l.RH = maxValue * ys * R + 2 * Q + 5 * R;
  l.RPP = l.G + l.RH > 0 ? trunc(l.H / (l.G + l.RH)) : 0;
  // A factor too large for the page is brought down to what fits, so that every trace the
  // readers accept prints: one sample a row across the width, one row down the height.
  if (l.P < 1 && l.W > 0 && R > 0) {
    l.xs = l.W / R;
    l.P = 1;
    l.scaledToPage = true;
  }
  if (l.RPP < 1 && maxValue > 0 && R > 0) {
    // The text lines and the gap keep their size and only the curves shrink. With room = 400,
    // maxValue = 1600 and R = 1, ys becomes 0.25.
    const double room = l.H - l.G - 2 * Q - 5 * R;  // height left for the curves
    if (room > 0) {
      l.ys = room / (double(maxValue) * R);
      l.RH = maxValue * l.ys * R + 2 * Q + 5 * R;
      // G + RH now equals H up to rounding, so the quotient can fall just under 1 and truncate to
      // 0 without the max.
      l.RPP = std::max(1, trunc(l.H / (l.G + l.RH)));
      l.scaledToPage = true;
    }
  }
  // Checked before anything divides by them.
  if (l.P < 1) {
    l.problem = "The page is too narrow for one sample of the trace";
  } else if (l.RPP < 1) {
    l.problem = "The page is too short for one row of the trace, even with the curves scaled to fit";
  } else {
    l.rows = rowsFor(pointCount, l.P);
    l.pages = std::max(1, (l.rows + l.RPP - 1) / l.RPP);
  }

  // The first row starts 0.9 inch down and the header is stacked upwards from there. Letters sit
  // at about this height, numbers one text height lower, and the tallest curve peaks at top + 2 *
  // Q + 5 * R, just under the numbers. RH, T, L and M therefore have to change together.
  const double top = 0.9 * d.dpiY;
  l.B = trunc(top + l.RH);
  l.T = trunc(R + (top + 2 * Q + R));
  l.L = trunc(l.T - 2.5 * R - 2 * Q);
  l.M = trunc(l.L + Q + 0.75 * R);

  l.E = trunc(top - 6 * R);
  l.F = f.headerHeight;
  const double F = l.F;
  l.headerY = {trunc(l.E - 4 * F - 8 * R), trunc(l.E - 3 * F - 6 * R), trunc(l.E - 2 * F - 4 * R),
               trunc(l.E - F - 2 * R)};
  l.U = l.W / 12;
  const double left = l.X0 - 4 * R;
  l.headerX = {trunc(left + 1.7 * l.U), trunc(left + 3 * l.U), trunc(left + 7 * l.U), trunc(left + 10 * l.U)};

  l.K = f.logoHeight;
  const double K = l.K;
  l.word1 = QPoint(trunc(left), trunc(l.E - 2 * K - R));
  l.word2 = QPoint(trunc(left), trunc(l.E - 6 * R - K));
  l.version = QPoint(trunc(left), trunc(l.word2.y() + K - 1.5 * R));
  const double s3 = std::sqrt(3.0);
  l.A = QPoint(trunc(f.logoWord1Width + left + 2 * R), trunc(l.word1.y() + K - 3 * R));
  l.C = QPoint(trunc(f.logoWord2Width + left), l.A.y());
  l.apex = QPoint((l.A.x() + l.C.x()) / 2, trunc(l.A.y() - s3 * (l.C.x() - l.A.x()) * 0.5));
  // h is a fifth of the triangle's height. Going up by h moves h / sqrt(3) to the right, which
  // follows the 60 degree left edge and cuts it into the five bands drawHeader fills.
  const double h = (l.A.y() - l.apex.y()) * 0.2;
  for (int k = 1; k <= 4; ++k) l.edge[size_t(k - 1)] = QPoint(trunc(k * h / s3 + l.A.x()), trunc(l.A.y() - k * h));
  return l;
}

QSize picturePageSize(const PageDevice& printer, double screenDpiX, double screenDpiY, QSize screen) {
  const QSize page = plat::Metafile::pageAtScreenResolution(QSize(printer.width, printer.height), int(printer.dpiX),
                                                            int(printer.dpiY), int(screenDpiX), int(screenDpiY));
  return page.expandedTo(screen);
}

// Sizes scale by the ratio of the resolutions: 6600 dots at 600 dpi become 1056 pixels at 96 dpi.
// Equal dpiX and screenDpiX make layoutPage's R equal 1, and picture stays false so that the
// margins are the inch-based ones of a print.
PageDevice picturePage(const PageDevice& printer, double screenDpiX, double screenDpiY) {
  PageDevice page;
  page.width = printer.dpiX > 0 ? int(std::lround(printer.width * screenDpiX / printer.dpiX)) : printer.width;
  page.height = printer.dpiY > 0 ? int(std::lround(printer.height * screenDpiY / printer.dpiY)) : printer.height;
  page.dpiX = page.screenDpiX = screenDpiX;
  page.dpiY = screenDpiY;
  return page;
}

PageFonts pageFonts(const QFont& seqFont, const QFont& printFont) {
  PageFonts f;
  f.base = QFont(seqFont.family());
  f.base.setPointSizeF(7);
  f.base.setBold(true);
  f.header = QFont(printFont.family());
  f.header.setPointSizeF(9);
  f.logo = f.header;
  f.logo.setPointSizeF(14);
  f.logo.setBold(true);
  f.version = f.header;
  f.version.setPointSizeF(7);
  return f;
}

// The same point size covers different pixel counts on a printer and a screen, so the device given
// here has to be the one the layout is made for.
PageFontMeasures measureFonts(const PageFonts& fonts, const QPaintDevice* device) {
  PageFontMeasures m;
  // QFontMetrics takes a non-const device but only reads its resolution.
  auto* dev = const_cast<QPaintDevice*>(device);
  QFontMetrics base(fonts.base, dev), header(fonts.header, dev), logo(fonts.logo, dev);
  // Text heights are the font's cell height, whatever the text.
  m.baseHeight = base.height();
  m.headerHeight = header.height();
  m.logoHeight = logo.height();
  m.logoWord1Width = logo.horizontalAdvance(QString::fromLatin1(kLogoWord1));
  m.logoWord2Width = logo.horizontalAdvance(QString::fromLatin1(kLogoWord2));
  for (int c = 32; c < 127; ++c) m.charWidths[size_t(c)] = base.horizontalAdvance(QChar(c));
  for (int c = 0; c < 256; ++c)
    m.headerCharWidths[size_t(c)] = header.horizontalAdvance(plat::fromDocText(std::string(1, char(c))));
  return m;
}

int PageFontMeasures::headerWidth(std::string_view s) const {
  int w = 0;
  for (char c : s) w += headerCharWidths[static_cast<unsigned char>(c)];
  return w;
}

std::string bareFileName(std::string_view path) {
  const size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::vector<HeaderItem> traceHeader(const TraceRecord& t, std::string_view fileName) {
  const std::string file = bareFileName(fileName);
  if (t.fromScf)
    return {{0, 0, "SCF Sequence trace"}, {0, 1, "Sample: " + t.sampleName}, {2, 0, "File: " + file}};
  std::string signal = "Signal";
  for (size_t i = 0; i < 4; ++i) {
    signal += ' ';
    signal += i < t.baseOrder.size() ? t.baseOrder[i] : ' ';
    signal += ':' + std::to_string(t.signalStrengths[i]);
  }
  return {{0, 0, "Model " + t.modelName},
          {0, 1, t.basecallerName},
          {0, 2, t.softwareVersion},
          {1, 0, "File: " + file},
          {1, 1, t.comment},
          {1, 2, t.sampleName},
          {1, 3, "Lane " + std::to_string(t.lane)},
          {2, 0, signal},
          {2, 1, t.dyeSetPrimer},
          {2, 2, t.matrixName},
          {2, 3, "Points " + std::to_string(t.firstPoint) + " to " + std::to_string(t.lastPoint)},
          {3, 1, std::to_string(t.runMonth) + "/" + std::to_string(t.runDay) + "/" + std::to_string(t.runYear)}};
}

// ---- Drawing on a painter ----

PainterPageSink::PainterPageSink(QPainter& p, const PageFonts& fonts) : p_(p), fonts_(fonts) {
  p_.setRenderHint(QPainter::Antialiasing, false);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
}

const QFont& PainterPageSink::font(Font f) const {
  return f == Font::Base ? fonts_.base : f == Font::Header ? fonts_.header : f == Font::Logo ? fonts_.logo : fonts_.version;
}

// Built on first use for the device the painter has at that moment and then kept, so a sink must
// not be carried over to another device.
PainterPageSink::RunFont& PainterPageSink::runFont(Font f) {
  auto& r = runFonts_[size_t(f)];
  if (!r) {
    r = std::make_unique<RunFont>();
    const QFont onDevice(font(f), p_.device());
    r->raw = QRawFont::fromFont(onDevice);
    r->ascent = QFontMetrics(onDevice).ascent();
  }
  return *r;
}

// y is the top of the text cell but drawing needs the baseline, so the ascent is added. With
// glyphRuns set, nothing reaches the painter until flush.
void PainterPageSink::text(int x, int y, Font font, uint32_t color, std::string_view s) {
  if (!glyphRuns) {
    p_.setFont(this->font(font));
    p_.setPen(plat::toQColor(color));
    p_.drawText(x, y + p_.fontMetrics().ascent(), plat::fromDocText(s));
    return;
  }
  RunFont& rf = runFont(font);
  auto run = std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.font == font && r.color == color; });
  if (run == runs_.end()) run = runs_.insert(runs_.end(), Run{font, color, {}, {}});
  qreal at = x;
  const qreal baseline = y + rf.ascent;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // Since 0 also marks an entry not looked up yet, a character the font lacks is looked up again
    // each time, with the same result.
    if (rf.glyph[c] == 0) {
      const QList<quint32> g = rf.raw.glyphIndexesForString(plat::fromDocText(std::string_view(&ch, 1)));
      // A character the font lacks keeps glyph 0 (the font's blank box), as drawText shows it.
      rf.glyph[c] = g.value(0);
      const QList<QPointF> adv = rf.raw.advancesForGlyphIndexes(QList<quint32>{rf.glyph[c]});
      rf.advance[c] = adv.isEmpty() ? 0 : adv.front().x();
    }
    run->glyphs.push_back(rf.glyph[c]);
    run->positions.push_back(QPointF(at, baseline));
    at += rf.advance[c];
  }
}

void PainterPageSink::flush() {
  for (Run& r : runs_) {
    if (r.glyphs.isEmpty()) continue;
    QGlyphRun g;
    g.setRawFont(runFont(r.font).raw);
    g.setGlyphIndexes(r.glyphs);
    g.setPositions(r.positions);
    p_.setPen(plat::toQColor(r.color));
    p_.drawGlyphRun(QPointF(0, 0), g);
  }
  runs_.clear();
}

void PainterPageSink::frame(const QPoint& a, const QPoint& b, int penWidth) {
  flush();
  p_.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p_.setBrush(Qt::NoBrush);
  // The outline stays inside the corners, the right and bottom edges exclusive.
  p_.drawRect(a.x(), a.y(), b.x() - a.x() - 1, b.y() - a.y() - 1);
}

void PainterPageSink::line(const QPoint& a, const QPoint& b, int penWidth) {
  flush();
  p_.setPen(QPen(Qt::black, penWidth));
  p_.drawLine(a, b);
}

void PainterPageSink::triangle(const QPoint& a, const QPoint& b, const QPoint& c, uint32_t color) {
  flush();
  const QColor q = plat::toQColor(color);
  p_.setPen(QPen(q, 1));
  p_.setBrush(q);
  const QPoint pts[3] = {a, b, c};
  p_.drawPolygon(pts, 3);
  p_.setBrush(Qt::NoBrush);
}

void PainterPageSink::curve(const std::vector<QPoint>& points, uint32_t color, int penWidth) {
  flush();
  p_.setPen(QPen(plat::toQColor(color), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Points inside a straight run add nothing to the line; long flat stretches between peaks
  // are common, and every point costs the printer's output.
  thin_.clear();
  for (const QPoint& q : points) {
    const size_t n = thin_.size();
    if (n >= 2) {
      // A zero cross product puts q on the line through a and b; a dot product of at least 0 means
      // the path does not turn back. So (0,0), (1,0), (2,0) loses its middle point, while (0,0),
      // (0,5), (0,2) keeps (0,5), the turning point of a peak.
      const QPoint a = thin_[n - 2], b = thin_[n - 1];
      const int64_t cross = int64_t(b.x() - a.x()) * (q.y() - a.y()) - int64_t(b.y() - a.y()) * (q.x() - a.x());
      const bool onward = int64_t(b.x() - a.x()) * (q.x() - b.x()) + int64_t(b.y() - a.y()) * (q.y() - b.y()) >= 0;
      if (cross == 0 && onward) {
        thin_[n - 1] = q;
        continue;
      }
    }
    thin_.push_back(q);
  }
  p_.drawPolyline(thin_.data(), int(thin_.size()));
}

void PainterPageSink::newPage() {
  // Text still held back belongs to the page being left, so it is drawn before the callback moves
  // on to the next.
  flush();
  if (onNewPage) onNewPage();
}

// ---- The walk ----

namespace {

constexpr uint32_t kPurple = 0x800080, kBlue = 0xFF0000, kGreen = 0x008000, kYellow = 0x00FFFF, kRed = 0x0000FF;

// The text cut to the room of its column, with "..." where it was cut, so a long field
// never runs into the one beside it.
std::string fitted(const PageFontMeasures& fm, const std::string& text, int room) {
  if (fm.headerWidth(text) <= room) return text;
  const int dots = fm.headerWidth("...");
  std::string out;
  int w = 0;
  for (char c : text) {
    const int cw = fm.headerCharWidths[static_cast<unsigned char>(c)];
    // Room for the dots is reserved throughout: with characters 10 wide, dots 12 and room 50,
    // three characters fit at 42 and a fourth would need 52.
    if (w + cw + dots > room) break;
    out += c;
    w += cw;
  }
  return out + "...";
}

void drawHeader(const PageLayout& l, const PageFontMeasures& fm, const PageSource& s, PageSink& sink, int page) {
  using F = PageSink::Font;
  sink.text(l.word1.x(), l.word1.y(), F::Logo, 0, kLogoWord1);
  sink.text(l.word2.x(), l.word2.y(), F::Logo, 0, kLogoWord2);
  const auto& e = l.edge;
  sink.triangle(l.C, l.apex, e[3], kPurple);
  sink.triangle(l.C, e[3], e[2], kBlue);
  sink.triangle(l.C, e[2], e[1], kGreen);
  sink.triangle(l.C, e[1], e[0], kYellow);
  sink.triangle(l.C, e[0], l.A, kRed);
  sink.text(l.version.x(), l.version.y(), F::Version, 0, s.versionText);
  std::vector<HeaderItem> items;
  // The range test protects the indexing of headerX and headerY below. Empty texts are dropped so
  // that they do not cut short the text to their left.
  for (const auto& item : s.header)
    if (!item.text.empty() && item.column >= 0 && item.column <= 3 && item.line >= 0 && item.line <= 3)
      items.push_back(item);
  if (s.pageNumbers) items.push_back({3, 0, "Page " + std::to_string(page) + " of " + std::to_string(l.pages)});
  // A text reaches to the next text of its line less a gap, the last one to the frame's
  // right edge.
  const int gap = std::max(2, trunc(4 * l.R));
  for (const auto& item : items) {
    int end = trunc(l.W + l.X0 + 4 * l.R);
    for (const auto& other : items)
      if (other.line == item.line && other.column > item.column) end = std::min(end, l.headerX[size_t(other.column)]);
    const int room = std::max(0, end - l.headerX[size_t(item.column)] - gap);
    sink.text(l.headerX[size_t(item.column)], l.headerY[size_t(item.line)], F::Header, 0, fitted(fm, item.text, room));
  }
}

}  // namespace

// Returns 0 without touching the sink when there is nothing to draw. j counts samples over the
// whole trace, k those within the row, and b the bases passed so far, which also gives their
// printed numbers.
int walkPages(const PageLayout& l, const PageFontMeasures& fm, const PageSource& s, PageSink& sink, int first,
              int last) {
  if (!l.fits() || !s.channels || s.pointCount == 0) return 0;
  first = std::max(first, 1);
  last = std::min(last, l.pages);
  if (first > last) return 0;

  const uint32_t n = s.pointCount;
  const size_t nb = s.bases.size();
  const std::vector<uint32_t> noPeaks;
  const std::vector<uint32_t>& peaks = s.peaks ? *s.peaks : noPeaks;
  const double step = l.step();
  const int R2 = trunc(2 * l.R), Rhalf = trunc(0.5 * l.R), Rpen = trunc(l.R);
  const int frameLeft = trunc(l.X0 - 4 * l.R), frameRight = trunc(l.W + l.X0 + 4 * l.R);
  // Computed from the row's start instead of adding steps, so truncation does not build up: X0 =
  // 13 and a step of 1.5 give 13, 14, 16, 17.
  auto x = [&](int64_t k) { return trunc(l.X0 + double(k) * step); };

  int page = 1, rowInPage = 0, drawn = 0;
  int64_t k = 0;
  size_t b = 0;
  int B = l.B, T = l.T, L = l.L, M = l.M;
  bool drawing = page >= first;
  std::array<std::vector<QPoint>, 4> rowCurves;
  auto flushCurves = [&] {
    for (size_t c = 0; c < 4; ++c) {
      if (rowCurves[c].size() > 1) sink.curve(rowCurves[c], s.channelColors[c], Rpen);
      rowCurves[c].clear();
    }
  };

  for (uint32_t j = 0; j < n; ++j) {
    if (k == 0) {
      if (drawing && rowInPage == 0) {
        if (drawn++ > 0) sink.newPage();
        drawHeader(l, fm, s, sink, page);
      }
      if (drawing) {
        sink.frame(QPoint(frameLeft, trunc(T - 2.0 * l.Q - 5 * l.R)), QPoint(frameRight, trunc(B + 4 * l.R)), R2);
        sink.line(QPoint(frameLeft, B), QPoint(frameRight, B), Rhalf);
        for (auto& c : rowCurves) c.assign(1, QPoint(x(-1), B));
      }
    }
    // The bases whose peaks lie here; a peak behind the walk (out of order) is placed at once.
    while (b < nb) {
      // -1 stands for a base without a peak entry. When complemented, the bases run forwards while
      // the peaks keep file order, so the entry is counted from the end: of five bases, the first
      // takes entry 4.
      int64_t at;
      if (!s.complemented) {
        at = b < peaks.size() ? int64_t(peaks[b]) : -1;
      } else {
        const size_t f = nb - b - 1;
        at = f < peaks.size() ? int64_t(n) - int64_t(peaks[f]) : -1;
      }
      if (at > int64_t(j)) break;
      ++b;
      if (at < 0 || !drawing) continue;  // a base without a peak is counted but not placed
      if (b % 10 == 0) {
        const std::string num = std::to_string(b);
        int w = 0;
        for (char ch : num) w += fm.charWidths[size_t(ch)];
        sink.text(x(k) - w / 2, M, PageSink::Font::Base, 0, num);
      }
      const auto letter = static_cast<unsigned char>(s.bases[b - 1]);
      // The width and colour tables cover codes 32 to 126. Another byte gets otherLetterColor and
      // width 0, so it starts at the peak instead of being centred on it.
      const bool printable = letter >= 32 && letter < 127;
      const int cw = printable ? fm.charWidths[letter] : 0;
      sink.text(x(k) - cw / 2, L, PageSink::Font::Base, printable ? s.letterColors[letter] : s.otherLetterColor,
                std::string_view(s.bases).substr(b - 1, 1));
    }
    if (drawing) {
      for (size_t c = 0; c < 4; ++c) {
        const auto& ch = (*s.channels)[c];
        const int64_t count = int64_t(ch.size());
        // Complemented, each channel is read backwards from its own end, so a shorter channel
        // simply stops early in the walk.
        const int64_t idx = s.complemented ? count - int64_t(j) - 1 : int64_t(j);
        if (idx < 0 || idx >= count) continue;  // this channel's samples are used up
        rowCurves[c].emplace_back(x(k), trunc(B - ch[size_t(idx)] * l.R * l.ys));
      }
    }
    ++k;
    // With P = 10 the first row closes at sample 10 with 11 samples, and later rows close at 20,
    // 30 and so on with 10 each. rowsFor counts the same way; if the two differ, the page total is
    // wrong.
    if (j > 0 && j % uint32_t(l.P) == 0) {
      if (drawing) flushCurves();
      // Each starts as a whole number, so all four move by the same amount and stay aligned: RH =
      // 100.7 and G = 12 give 112.
      B = trunc(B + l.RH + l.G);
      T = trunc(T + l.RH + l.G);
      L = trunc(L + l.RH + l.G);
      M = trunc(M + l.RH + l.G);
      k = 0;
      if (++rowInPage == l.RPP) {
        B = l.B, T = l.T, L = l.L, M = l.M;
        rowInPage = 0;
        ++page;
        if (page > last) break;
        drawing = page >= first;
      }
    }
  }
  // The last row may end before its full count and still be held here; after a full row the curves
  // are empty and nothing is drawn.
  if (drawing) flushCurves();
  sink.flush();
  return drawn;
}

}  // namespace traces
