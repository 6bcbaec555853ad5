/*
 * Turns one page of an alignment view into text, rectangle and line calls on a PageSink, and
 * supplies a painter sink and a recording sink. drawPage checks its input and runs a PageDrawer,
 * which measures text widths first, then walks the blocks from the page's origin, one layout line
 * at a time, until the line budget is spent. The sink is told of each line of a block before that
 * line's drawing calls; the painter sink uses that moment to put out what it gathered from the
 * line before.
 */
#include "graphicview/pagedraw.h"

#include "aligneditor/TColorTable.h"
#include "graphicview/translation.h"
#include "graphicview/viewrows.h"
#include "graphicview/viewsettings.h"
#include "graphicview/viewshading.h"
#include "platform/canvas.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace graphicview {

int ResidueCount(std::string_view row, int column) {
  // A negative column is held at 0, as it would turn into a huge size_t.
  const size_t end = std::min(row.size(), size_t(std::max(0, column)));
  int n = 0;
  for (size_t i = 0; i < end; ++i) {
    const char c = row[i];
    if (c != '-' && c != '~' && c != '.' && c != ' ') ++n;
  }
  return n;
}

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char upper(char c) { return isLower(c) ? char(c - 32) : c; }
char lower(char c) { return isUpper(c) ? char(c + 32) : c; }

class PageDrawer {
 public:
  // Keeps references into the input, which must outlive the drawer. R_ is held at 1 or more, since
  // rowLine divides by it.
  PageDrawer(const PageInput& in, PageSink& sink)
      : in_(in), s_(*in.settings), rows_(*in.rows), sink_(sink), R_(std::max(1, in.settings->residuesPerLine)),
        cw_(in.cellWidth), lh_(in.lineHeight) {}

  PageResult run() {
    if (in_.areaWidth > 0 && in_.areaHeight > 0 && s_.canvasSolid)
      sink_.fill(0, 0, in_.areaWidth, in_.areaHeight, s_.canvasColor);
    measure();
    y_ = in_.y0;
    if (in_.showTitle) {
      sink_.text(in_.x0, y_, FontRole::Base, s_.titleColor, in_.title);
      y_ += 2 * lh_;
      // Matches the two lines layoutPages takes off for the title; without this count the page
      // would take two lines too many.
      used_ = 2;
    }
    const int s = s_.fontSize;
    pen_ = s <= 8 ? 1 : s <= 12 ? 2 : 3;
    // The scale is cut to a whole number, at least 1: a 10-point font gives 2, and a scale of 6.25
    // makes it 12.
    pen_ = std::max(1, pen_ * std::max(1, int(in_.penScale)));
    for (int b = in_.origin.block; b < in_.blockCount && !full(); ++b) drawBlock(b, b == in_.origin.block);
    return {used_, full()};
  }

 private:
  bool full() const { return used_ >= in_.linesPerPage; }
  void advance() {
    y_ += lh_;
    ++used_;
  }
  bool translations() const { return in_.translations && (s_.threeLetterShown || s_.oneLetterShown); }

  // Runs before any line is drawn, as cellsLeft, number and rowLine use these widths. Titles are
  // measured with a blank on both sides but drawn without, which leaves room before the cells.
  void measure() {
    titleWidth_ = 0;
    if (s_.titlesLeft || s_.titlesRight)
      for (const std::string& t : rows_.rowTitles)
        titleWidth_ = std::max(titleWidth_, sink_.textWidth(FontRole::Title, " " + titleText(t) + " "));
    proportional_ = sink_.textWidth(FontRole::Base, "i") != sink_.textWidth(FontRole::Base, "W");
    numberWidth_ = sink_.textWidth(FontRole::Base, std::to_string(rows_.longestRow + in_.numberOffset));
    textColor_ = ContrastColor(s_.backgroundColor);
  }
  std::string titleText(const std::string& t) const {
    return t.substr(0, size_t(std::max(0, s_.titleCharacters)));
  }
  // Left edge of the cells: past the title and the numbers on the left.
  int cellsLeft() const {
    // rowLine adds the same widths; change both together, or the ruler and the translations no
    // longer start over the first residue cell.
    int x = in_.x0;
    if (s_.titlesLeft) x += titleWidth_ + (proportional_ ? cw_ : 0);
    if (s_.numbersLeft) x += numberWidth_ + cw_;
    return x;
  }
  char residue(int row, int column) const {
    const std::string& r = rows_.rowResidues[size_t(row)];
    return column >= 1 && size_t(column) <= r.size() ? r[size_t(column) - 1] : ' ';
  }
  // Cells out of range count as plain, so outline may ask for neighbours beyond the ends of a row.
  uint8_t mark(int row, int column) const {
    if (!in_.shading || column < 1 || column > rows_.longestRow || row < 0 || row >= in_.shading->rows) return kPlain;
    return in_.shading->mark(row, column);
  }
  WinColor residueColor(int row, char ch) const {
    if (!in_.colors) return 0;
    const auto c = static_cast<unsigned char>(ch);
    if (c >= colortab::kCodes) return 0;
    return rows_.rowTypes[size_t(row)] == 0 ? in_.colors->amino[c] : in_.colors->nucleotide[c];
  }

  void drawBlock(int b, bool first) {
    // Columns in this block: with 60 per line and a longest row of 130, block 2 gets 10. A longest
    // row of 120 has a block 2 as well, with n = 0: its rows get no cells.
    const int n = std::clamp(rows_.longestRow - b * R_, 0, R_);
    const PageOrigin entry = first ? in_.origin : PageOrigin{b, 0, false};
    if (s_.rulerShown) {
      if (entry.line == 0) {
        sink_.lineStart({LineKind::Numbers, b, -1});
        numbersLine(b, n);
        advance();
        if (full()) return;
      }
      if (entry.line <= 1) {
        sink_.lineStart({LineKind::Ticks, b, -1});
        ticksLine(n);
        advance();
        if (full()) return;
      }
    }
    const int k0 = entry.row(s_.rulerShown);
    for (int k = k0; k < rows_.rowCount(); ++k) {
      if (!(k == k0 && entry.translationLine && translations())) {
        sink_.lineStart({LineKind::Row, b, k});
        rowLine(b, k, n);
        advance();
        if (full()) return;
      }
      if (translations()) {
        sink_.lineStart({LineKind::Translation, b, k});
        translationLine(b, k, n);
        advance();
        if (full()) return;
      }
    }
    // Nothing is drawn here, but the line counts and sets the blocks apart. It has to agree with
    // extraBlockLines, or pageOrigin would start the next page at the wrong line.
    sink_.lineStart({LineKind::Closing, b, -1});
    advance();
  }

  void numbersLine(int b, int n) {
    int x = cellsLeft();
    for (int c = b * R_ + 1; c <= b * R_ + n; ++c) {
      x += cw_;
      const int v = c + in_.numberOffset;
      if (v % 10 == 0) {
        x -= cw_ / 2;
        const std::string t = std::to_string(v);
        sink_.text(x - sink_.textWidth(FontRole::RulerNumbers, t) / 2, y_ + 7, FontRole::RulerNumbers, s_.rulerColor, t);
        x += cw_ / 2;
        if (in_.blocksOf10) x += cw_;
      }
    }
  }

  void ticksLine(int n) {
    int x = cellsLeft();
    // In a fixed-width font a tick is drawn from the cell's left edge, as the character fills the
    // cell; in a proportional font it starts at the middle.
    if (!proportional_) x -= cw_ / 2;
    for (int p = 1; p <= n; ++p) {
      const int v = p + in_.numberOffset;
      if (v % 5 != 0) sink_.text(x + cw_ / 2, y_ + 2, FontRole::RulerTicks, s_.rulerColor, ".");
      else sink_.text(x + cw_ / 2, y_ + 3, FontRole::RulerTicks, s_.rulerColor, "|");
      x += cw_;
      if (in_.blocksOf10 && v % 10 == 0) x += cw_;
    }
  }

  // The residue a number beside a line counts to; none when the line begins in the filling.
  void number(int& x, int k, int b, int upTo) {
    // With the row AC--GT, 3 per line and no offset, the second line shows 2 on the left (AC--
    // holds two residues) and 4 on the right. A count of 0 is shown as 1.
    int u = ResidueCount(rows_.rowResidues[size_t(k)], upTo);
    if (u == 0) u = 1;
    u += in_.numberOffset;
    if (residue(k, b * R_ + 1) != ' ' && u >= 1)
      sink_.text(x, y_, FontRole::Base, s_.titleColor, std::to_string(u));
    x += numberWidth_ + cw_;
  }

  void rowLine(int b, int k, int n) {
    int x = in_.x0;
    const std::string title = titleText(rows_.rowTitles[size_t(k)]);
    if (s_.titlesLeft) {
      sink_.text(x, y_, FontRole::Title, s_.titleColor, title);
      x += titleWidth_ + (proportional_ ? cw_ : 0);
    }
    if (s_.numbersLeft) number(x, k, b, b * R_ + 1);
    const bool shaded = s_.shadedView || s_.shadeWithAlignmentColors;
    for (int p = 1; p <= n; ++p) {
      const int c = b * R_ + p;
      const char ch = residue(k, c);
      const uint8_t m = mark(k, c);
      const WinColor rc = residueColor(k, ch);
      WinColor font = s_.sequencesInColor ? rc : textColor_;
      if (shaded) {
        WinColor brush = shadeColor(m);
        bool solid;
        if (m == kIdentical) {
          if (s_.shadeWithAlignmentColors) brush = rc;
          solid = s_.identityShadeSolid;
        } else if (m == kSimilar) {
          if (s_.shadeWithAlignmentColors) brush = rc;
          solid = s_.similarityShadeSolid;
        } else {
          solid = s_.backgroundSolid && !s_.sequencesInColor;
        }
        if (solid) sink_.fill(x, y_, cw_, lh_, brush);
        // The last match wins: the mark's text colour, then the residue colour on plain cells,
        // then ShadeTextColor on identical or similar cells whose brush is the residue colour.
        font = textColorOf(m);
        if (m == kPlain && s_.sequencesInColor) font = rc;
        if (s_.shadeWithAlignmentColors && (m == kIdentical || m == kSimilar)) font = ShadeTextColor(rc);
      }
      const std::string_view letter = dotted(k, c, ch) ? std::string_view(in_.dotText) : std::string_view(&ch, 1);
      sink_.text(x + (cw_ - sink_.textWidth(FontRole::Sequence, letter)) / 2, y_, FontRole::Sequence, font, letter);
      x += cw_;
      if (in_.outlineIdentities) outline(k, c, p, n, x, kIdentical);
      if (in_.outlineSimilarities) outline(k, c, p, n, x, kSimilar);
      if (in_.blocksOf10 && (p + in_.numberOffset) % 10 == 0) x += cw_;
    }
    if (s_.numbersRight) {
      x += cw_;
      number(x, k, b, (b + 1) * R_);
    }
    if (s_.titlesRight) {
      x += cw_;
      if (!in_.blocksOf10) x += cw_;
      if (b == rows_.longestRow / R_) {
        // Makes up for the cells the last line lacks. With blocks of ten, 60 per line, no offset
        // and a longest row of 125, n is 5 and x moves on 5 + 55 + 1 = 61 cells; with the 5 drawn
        // that is 66, a full line's 60 cells and 6 gaps.
        const int short_ = R_ - n;
        x += cw_ * (in_.blocksOf10 ? short_ / 10 + short_ + 1 : short_);
      }
      sink_.text(x, y_, FontRole::Title, s_.titleColor, title);
    }
  }

  WinColor shadeColor(uint8_t m) const {
    if (in_.shading) return in_.shading->markShadeColor[m];
    return m == kIdentical ? s_.identityShade : m == kSimilar ? s_.similarityShade : s_.backgroundColor;
  }
  WinColor textColorOf(uint8_t m) const {
    if (in_.shading) return in_.shading->markTextColor[m];
    return m == kIdentical ? s_.identityCharColor : m == kSimilar ? s_.similarityCharColor : s_.fontColor;
  }

  // Letters match in either case, so A equals a in the reference; other characters must be the
  // same. Columns past the reference's end and characters not included for the row's type keep
  // their own letter.
  bool dotted(int k, int c, char ch) const {
    if (!in_.dotsMode || k == rows_.referenceRow || !in_.included) return false;
    if (c < 1 || size_t(c) > in_.referenceResidues.size()) return false;
    const char r = in_.referenceResidues[size_t(c) - 1];
    const auto u = static_cast<unsigned char>(ch);
    const int cls = rows_.rowTypes[size_t(k)];
    const bool included = (cls == 0 && in_.included->amino[u]) || (cls == 1 && in_.included->nucleotide[u]);
    if (!included) return false;
    if (isUpper(ch)) return ch == r || ch == upper(r);
    if (isLower(ch)) return ch == r || ch == lower(r);
    return ch == r;
  }

  // Lines around the cells of mark m: the cell spans x - w to x.
  void outline(int k, int c, int p, int n, int x, uint8_t m) {
    // A marked cell draws its own left and top edges. Its right and bottom edges are left to the
    // next cell and the cell below, when these lack the mark, because their fills come later and
    // would cover part of the line. The line's last cell and the last row close themselves.
    const int w = cw_, h = lh_, y = y_;
    const int off = in_.numberOffset;
    const bool last = k == rows_.rowCount() - 1;
    // The gap after a ten: a line along the cell runs on over the gap to the next or previous
    // cell of the same mark, tested in `row`.
    auto across = [&](int row, bool both) {
      int x1 = x - w, x2 = x;
      // With no offset, p = 10 has a gap on its right: the edge runs on to x + w, where cell 11
      // begins, if that cell has the mark too. At the line's end nothing follows to reach.
      if (in_.blocksOf10 && (p + off) % 10 == 0 && p < n && mark(row, c + 1) == m) x2 = x + w;
      // The gap on the left is bridged too where the previous cell may have drawn no such edge,
      // its own neighbour above or below being different.
      if (both && in_.blocksOf10 && (p + off - 1) % 10 == 0 && p >= 2 && mark(row, c - 1) == m) x1 = x - 2 * w;
      return std::pair{x1, x2};
    };
    if (mark(k, c) == m) {
      if (p < 2 || mark(k, c - 1) != m) sink_.line(x - w, y, x - w, y + h, pen_);
      if (k < 1) {
        const auto [x1, x2] = across(k, false);
        sink_.line(x1, y, x2, y, pen_);
      } else if (mark(k - 1, c) != m) {
        const auto [x1, x2] = across(k, true);
        sink_.line(x1, y, x2, y, pen_);
      }
      if (p == n) sink_.line(x, y, x, y + h, pen_);
      if (last) {
        const auto [x1, x2] = across(k, false);
        sink_.line(x1, y + h, x2, y + h, pen_);
      }
      return;
    }
    if (p >= 2 && mark(k, c - 1) == m) {
      // After a gap the previous cell's right edge lies two cells back from x, not one.
      const int xs = in_.blocksOf10 && (p + off - 1) % 10 == 0 ? x - 2 * w : x - w;
      sink_.line(xs, y, xs, y + h, pen_);
    }
    if (k >= 1 && mark(k - 1, c) == m) {
      const auto [x1, x2] = across(k - 1, true);
      sink_.line(x1, y, x2, y, pen_);
    }
  }

  void translationLine(int b, int k, int n) {
    int x = cellsLeft();
    const std::string& t = (*in_.translations)[size_t(k)];
    for (int p = 1; p <= n; ++p) {
      const size_t at = size_t(b * R_ + p - 1);
      const char code = at < t.size() ? t[at] : ' ';
      if (code == ' ') {
        x += cw_;
        continue;
      }
      const char one = oneLetter(code);
      WinColor color = textColor_;
      if (s_.sequencesInColor && in_.colors && static_cast<unsigned char>(one) < colortab::kCodes)
        color = in_.colors->amino[static_cast<unsigned char>(one)];
      std::string three = s_.threeLetterShown ? std::string(threeLetter(code)) : std::string{' ', one, ' '};
      three.resize(3, ' ');
      // Stepping back a cell centres the three letters on column p: with x = 100 and cells of 10
      // they go to 90, 100 and 110. x is then left at 110, the next column's cell.
      x -= cw_;
      for (int i = 0; i < 3; ++i) {
        const std::string_view ch(&three[size_t(i)], 1);
        sink_.text(x + (cw_ - sink_.textWidth(FontRole::Base, ch)) / 2, y_, FontRole::Base, color, ch);
        if (i < 2) x += cw_;
      }
    }
  }

  const PageInput& in_;
  const ViewSettings& s_;
  const ViewRows& rows_;
  PageSink& sink_;
  const int R_, cw_, lh_;
  int y_ = 0, used_ = 0, pen_ = 1;
  int titleWidth_ = 0, numberWidth_ = 0;
  bool proportional_ = false;
  WinColor textColor_ = 0;
};

}  // namespace

PageResult drawPage(const PageInput& in, PageSink& sink) {
  if (!in.rows || !in.settings || in.lineHeight <= 0 || in.cellWidth <= 0 || in.linesPerPage <= 0) return {};
  return PageDrawer(in, sink).run();
}

std::array<QFont, kFontRoles> pageFonts(const ViewSettings& s) {
  QFont base(QString::fromStdString(s.fontName));
  // QFont accepts only point sizes above 0, hence the lower bound here and on the ruler fonts.
  base.setPointSize(std::max(1, s.fontSize));
  base.setStyleStrategy(QFont::NoAntialias);
  std::array<QFont, kFontRoles> f;
  f.fill(base);
  QFont& title = f[size_t(FontRole::Title)];
  title.setBold(s.titlesBolded);
  title.setItalic(s.titlesItalic);
  title.setUnderline(s.titlesUnderline);
  QFont& seq = f[size_t(FontRole::Sequence)];
  seq.setBold(s.sequencesBolded);
  seq.setItalic(s.sequencesItalic);
  const int rulerSize = s.fontSize < 6 ? s.fontSize - 1 : s.fontSize - 2;
  QFont& numbers = f[size_t(FontRole::RulerNumbers)];
  numbers.setPointSize(std::max(1, rulerSize));
  numbers.setBold(s.rulerBolded);
  numbers.setItalic(s.rulerItalic);
  QFont& ticks = f[size_t(FontRole::RulerTicks)];
  ticks.setPointSize(std::max(1, s.fontSize - 2));
  ticks.setBold(s.rulerBolded);
  ticks.setItalic(s.rulerItalic);
  return f;
}

// ---- painter sink -------------------------------------------------------------------------

struct PainterPageSink::Face {
  QFont font;
  std::array<int, 128> widths;
  int ascent = 0;
  // Built from font in the constructor, so font has to stay declared before it.
  QFontMetrics metrics;
  std::optional<QRawFont> raw;       // made when the first letter is gathered
  std::array<int64_t, 128> glyphs;  // -1: not looked up; 0: none in the font
  Face(const QFont& f, QPaintDevice* device) : font(f, device), metrics(font, device) {
    widths.fill(-1);
    glyphs.fill(-1);
    ascent = metrics.ascent();
  }
  int width(std::string_view s) {
    int w = 0;
    for (char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      // Such a byte has no slot in widths, so the sum is dropped and the whole string measured at
      // once.
      if (c >= 128) return metrics.horizontalAdvance(plat::fromDocText(s));
      if (widths[c] < 0) widths[c] = metrics.horizontalAdvance(QChar(c));
      w += widths[c];
    }
    return w;
  }
  // The glyph of a printable ASCII letter in this font; 0 when it has none, and the letter is
  // then drawn as text, with the font's own fallback.
  quint32 glyph(unsigned char c) {
    if (glyphs[c] < 0) {
      if (!raw) raw = QRawFont::fromFont(font);
      const QList<quint32> g = raw->isValid() ? raw->glyphIndexesForString(QString(QChar(c))) : QList<quint32>();
      // Anything but exactly one glyph is kept as 0, which sends the letter to drawText without
      // another lookup.
      glyphs[c] = g.size() == 1 ? g[0] : 0;
    }
    return quint32(glyphs[c]);
  }
};

// The letters of one font and colour gathered on a layout line.
struct PainterPageSink::Run {
  int role = 0;
  WinColor color = 0;
  QList<quint32> glyphs;
  QList<QPointF> positions;
};

PainterPageSink::PainterPageSink(QPainter& p, const std::array<QFont, kFontRoles>& fonts) : p_(p) {
  for (size_t i = 0; i < fonts.size(); ++i) faces_[i] = std::make_unique<Face>(fonts[i], p.device());
  gather_ = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
}

// No lineStart follows the last line, so its gathered drawing comes out here. The painter must
// still be active at this point.
PainterPageSink::~PainterPageSink() { flush(); }

int PainterPageSink::textWidth(FontRole role, std::string_view s) { return faces_[size_t(role)]->width(s); }

void PainterPageSink::text(int x, int y, FontRole role, WinColor color, std::string_view s) {
  if (s.empty()) return;
  if (gather_ && s.size() == 1) {
    const auto c = static_cast<unsigned char>(s[0]);
    Face& f = *faces_[size_t(role)];
    // An underline or strike-out belongs to the letter's own text: those are drawn as text.
    const bool plain = !f.font.underline() && !f.font.strikeOut();
    const quint32 g = plain && c > 32 && c < 127 ? f.glyph(c) : 0;
    if (g != 0) {
      auto run = std::find_if(runs_.begin(), runs_.end(),
                              [&](const Run& r) { return r.role == int(role) && r.color == color; });
      if (run == runs_.end()) run = runs_.insert(runs_.end(), Run{int(role), color, {}, {}});
      run->glyphs.push_back(g);
      run->positions.push_back(QPointF(x, y + f.ascent));
      return;
    }
  }
  // Anything else keeps its place in the drawing order.
  flush();
  drawText(x, y, role, color, s);
}

void PainterPageSink::drawText(int x, int y, FontRole role, WinColor color, std::string_view s) {
  Face& f = *faces_[size_t(role)];
  // Setting the font only on a change relies on nobody else changing it on this painter meanwhile.
  // The pen is set each time, because flush and line change it.
  if (current_ != int(role)) {
    p_.setFont(f.font);
    current_ = int(role);
  }
  p_.setPen(plat::toQColor(color));
  p_.drawText(x, y + f.ascent, plat::fromDocText(s));
}

void PainterPageSink::fill(int x, int y, int width, int height, WinColor color) {
  if (!gather_) {
    drawFill(x, y, width, height, color);
    return;
  }
  // Joins only what starts where the pending rectangle ends: cells at 10 and 20, each 10 wide,
  // become one of width 20. A gap between tens starts a new one.
  if (fill_ && fill_->y == y && fill_->height == height && fill_->color == color && fill_->x + fill_->width == x) {
    fill_->width += width;
    return;
  }
  // The gathered letters stay back here; put out now, they could be covered by a later fill of the
  // line.
  flushFill();
  fill_ = PendingFill{x, y, width, height, color};
}

void PainterPageSink::drawFill(int x, int y, int width, int height, WinColor color) {
  p_.fillRect(QRect(x, y, width, height), plat::toQColor(color));
}

void PainterPageSink::flushFill() {
  if (!fill_) return;
  drawFill(fill_->x, fill_->y, fill_->width, fill_->height, fill_->color);
  fill_.reset();
}

void PainterPageSink::flush() {
  flushFill();
  for (Run& r : runs_) {
    Face& f = *faces_[size_t(r.role)];
    QGlyphRun glyphs;
    // raw is set by now: a run begins only after Face::glyph has found a glyph, which creates it.
    glyphs.setRawFont(*f.raw);
    glyphs.setGlyphIndexes(r.glyphs);
    glyphs.setPositions(r.positions);
    p_.setPen(plat::toQColor(r.color));
    p_.drawGlyphRun(QPointF(0, 0), glyphs);
  }
  runs_.clear();
}

void PainterPageSink::line(int x1, int y1, int x2, int y2, int penWidth) {
  flush();
  QPen pen(Qt::black);
  pen.setWidth(penWidth);
  // Square caps reach half a pen width past the ends and so fill the corners where edges meet.
  pen.setCapStyle(Qt::SquareCap);
  p_.setPen(pen);
  p_.drawLine(x1, y1, x2, y2);
}

// ---- recording sink -----------------------------------------------------------------------

int RecordingPageSink::textWidth(FontRole, std::string_view s) {
  // The role makes no difference. The half-width "i" is what leads PageDrawer to take the font as
  // proportional.
  int w = 0;
  for (char c : s) w += proportional_ && c == 'i' ? charWidth_ / 2 : charWidth_;
  return w;
}

void RecordingPageSink::text(int x, int y, FontRole role, WinColor color, std::string_view s) {
  // The text is copied because the view may point at a local of the drawer.
  calls.push_back({Call::Text, x, y, 0, 0, role, color, std::string(s), 0});
}

void RecordingPageSink::fill(int x, int y, int width, int height, WinColor color) {
  calls.push_back({Call::Fill, x, y, x + width, y + height, FontRole::Base, color, {}, 0});
}

void RecordingPageSink::line(int x1, int y1, int x2, int y2, int penWidth) {
  calls.push_back({Call::Line, x1, y1, x2, y2, FontRole::Base, 0, {}, penWidth});
}

}  // namespace graphicview
