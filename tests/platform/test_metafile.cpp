// The recorded picture: its EMF records read back by a small reader, converted by an
// outside converter, and its replays compared pixel for pixel with drawing directly.
#include "harness/emf_reader.h"
#include "harness/folders_fixture.h"
#include "platform/canvas.h"
#include "platform/metafile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace {

using namespace testing_support;

// A drawing with every kind of call the trace pages and windows make, on any device.
void drawSample(QPaintDevice* dev) {
  plat::Canvas c(dev);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(12);
  f.setBold(true);
  c.setFont(f);
  c.frameRect(QRect(13, 10, 300, 80), 0x000000);
  c.line(13, 60, 313, 60, 0x0000FF, 2);
  c.setTextColor(0x008000);
  c.textOut(20, 14, "VEL TRACE page 2 of 3", false);
  c.setTextColor(0xFF0000);
  c.textOut(20, 32, "GATTACA", true);
  QPainter& p = c.painter();
  QPolygon curve;
  for (int x = 0; x < 280; x += 3) curve << QPoint(20 + x, 85 - (x * 7 % 40));
  p.setPen(QPen(QColor(0, 160, 0), 1));
  p.drawPolyline(curve);
  // Curve segments as the trace window draws them: one call, each segment with both ends.
  std::vector<QLine> segments;
  for (int x = 0; x < 270; x += 3) segments.emplace_back(20 + x, 70 + (x * 5 % 17), 23 + x, 70 + ((x + 3) * 5 % 17));
  p.setPen(QPen(QColor(200, 0, 0), 0));
  p.drawLines(segments.data(), int(segments.size()));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 0, 200));
  p.drawPolygon(QPolygon({QPoint(330, 20), QPoint(360, 20), QPoint(345, 45)}));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(370, 15, 30, 20));
  QPainterPath ring;
  ring.addRect(330, 55, 40, 30);
  ring.addRect(340, 62, 20, 16);
  p.fillPath(ring, QColor(30, 60, 90));
  QImage tile(8, 6, QImage::Format_RGB32);
  tile.fill(QColor(250, 120, 0));
  tile.setPixelColor(3, 3, Qt::blue);
  p.drawImage(QPoint(380, 60), tile);
  p.drawPixmap(QRect(392, 60, 16, 12), QPixmap::fromImage(tile));
  p.save();
  p.setClipRect(QRect(420, 10, 20, 20));
  p.translate(5, 0);  // the clip stays where it was set
  c.fillRect(QRect(405, 0, 60, 60), 0x00FFFF);
  p.restore();
  p.save();
  p.translate(450, 40);
  p.scale(2, 2);
  c.line(0, 0, 10, 10, 0x333333);
  p.restore();
  c.invertRect(QRect(15, 30, 40, 20));
}

QImage drawnDirectly(QSize size, int dpi) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
  img.fill(Qt::white);
  drawSample(&img);
  return img;
}

std::unique_ptr<plat::Metafile> recorded(QSize size = {480, 100}, int dpi = 96) {
  auto m = std::make_unique<plat::Metafile>(size, dpi, dpi, true);
  m->setDescription(QStringLiteral("Velmora version 2.0.9"), QStringLiteral("trace page 2"));
  m->setReferenceSize(QSize(1024, 768));
  drawSample(m.get());
  return m;
}

TEST(Metafile, ActsAsADeviceOfItsSizeAndResolution) {
  plat::Metafile m(QSize(1056, 768), 96, 120);
  EXPECT_EQ(m.width(), 1056);
  EXPECT_EQ(m.height(), 768);
  EXPECT_EQ(m.logicalDpiX(), 96);
  EXPECT_EQ(m.logicalDpiY(), 120);
  EXPECT_EQ(m.widthMM(), 279);  // 11 inches
  // Text measures as on a device of that resolution.
  QImage same(1, 1, QImage::Format_RGB32);
  same.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
  same.setDotsPerMeterY(int(std::lround(120 / 0.0254)));
  QFont f(QStringLiteral("Arial"), 10);
  EXPECT_EQ(QFontMetrics(f, &m).height(), QFontMetrics(f, &same).height());
  EXPECT_EQ(QFontMetrics(f, &m).horizontalAdvance("GATTACA"), QFontMetrics(f, &same).horizontalAdvance("GATTACA"));
}

TEST(Metafile, APrinterPageAtScreenResolutionHasItsWholeInches) {
  // A 6600 x 5100 landscape letter page at 600 dpi on a 96 dpi screen: 11 by 8 inches.
  EXPECT_EQ(plat::Metafile::pageAtScreenResolution(QSize(6600, 5100), 600, 600, 96, 96), QSize(1056, 768));
  // Part inches are dropped; each direction has its own resolutions.
  EXPECT_EQ(plat::Metafile::pageAtScreenResolution(QSize(4960, 7015), 600, 600, 96, 96), QSize(768, 1056));
  EXPECT_EQ(plat::Metafile::pageAtScreenResolution(QSize(3300, 5100), 300, 600, 120, 72), QSize(1320, 576));
  EXPECT_EQ(plat::Metafile::pageAtScreenResolution(QSize(3300, 5100), 0, 0, 96, 96), QSize(0, 0));
}

TEST(Metafile, RecordingAndWritingLeaveTheClipboardAlone) {
  // A command that records a page and then gives up must find the clipboard as it was.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  auto m = recorded();
  m->toEmf();
  m->toSvg();
  m->toImage();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST(Metafile, ReplayGivesThePixelsOfDrawingDirectly) {
  const QSize size(480, 100);
  auto m = recorded(size);
  EXPECT_GT(m->recordCount(), 10);
  const QImage direct = drawnDirectly(size, 96);
  const QImage replayed = m->toImage().convertToFormat(direct.format());
  ASSERT_EQ(replayed.size(), direct.size());
  int differing = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      if (replayed.pixel(x, y) != direct.pixel(x, y) && differing++ == 0)
        ADD_FAILURE() << "first difference at " << x << "," << y;
  EXPECT_EQ(differing, 0);
  // The drawing really is there: the inverted cell, the clipped fill and the scaled line.
  EXPECT_NE(direct.pixelColor(16, 48), QColor(Qt::white));
  EXPECT_EQ(direct.pixelColor(425, 15), QColor(255, 255, 0));
  EXPECT_EQ(direct.pixelColor(412, 5), QColor(Qt::white));
  EXPECT_EQ(direct.pixelColor(441, 15), QColor(Qt::white));
}

TEST(Metafile, TransparentPicturesReplayOnNothing) {
  plat::Metafile m(QSize(20, 10), 96, 96, false);
  {
    QPainter p(&m);
    p.fillRect(QRect(0, 0, 5, 5), Qt::red);
  }
  const QImage img = m.toImage();
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(10, 8).alpha(), 0);
  const Emf e = readEmf(m.toEmf());
  EXPECT_TRUE(e.of(EMR_RECTANGLE).size() == 1u);  // no background, only the red square
}

TEST(Metafile, EmfHeaderDescribesThePictureAndItsReferenceDevice) {
  auto m = recorded(QSize(1056, 768));
  const QByteArray bytes = m->toEmf();
  const Emf e = readEmf(bytes);
  ASSERT_TRUE(e.sizesAddUp);
  ASSERT_GE(e.records.size(), 3u);
  const EmfRecord& h = e.header();
  ASSERT_EQ(h.type, EMR_HEADER);
  EXPECT_EQ(h.u32(40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(h.u32(44), 0x10000u);
  EXPECT_EQ(h.u32(48), uint32_t(bytes.size()));
  EXPECT_EQ(h.u32(52), uint32_t(e.records.size()));
  // Bounds: an opaque picture covers itself. Frame: 11 by 8 inches in 0.01 mm.
  EXPECT_EQ(h.i32(8), 0);
  EXPECT_EQ(h.i32(16), 1055);
  EXPECT_EQ(h.i32(20), 767);
  EXPECT_EQ(h.i32(24), 0);
  EXPECT_EQ(h.i32(28), 0);
  EXPECT_EQ(h.i32(32), 27940);
  EXPECT_EQ(h.i32(36), 20320);
  // The screen as reference: pixels, millimetres at 96 dpi, micrometres.
  EXPECT_EQ(h.i32(72), 1024);
  EXPECT_EQ(h.i32(76), 768);
  EXPECT_EQ(h.i32(80), 271);
  EXPECT_EQ(h.i32(84), 203);
  EXPECT_EQ(h.i32(100), 271000);
  // Description: program, picture, two terminators.
  const uint32_t chars = h.u32(60), off = h.u32(64);
  ASSERT_LE(off + 2 * chars, h.u32(4));
  EXPECT_EQ(h.utf16(int(off), int(chars)), QStringLiteral("Velmora version 2.0.9") + QChar(0) +
                                               QStringLiteral("trace page 2") + QChar(0) + QChar(0));
  // Handles: the table is large enough for every object index used.
  uint32_t maxHandle = 0;
  for (uint32_t t : {EMR_CREATEPEN, EMR_CREATEBRUSHINDIRECT, EMR_EXTCREATEFONTINDIRECTW})
    for (const EmfRecord* r : e.of(t)) maxHandle = std::max(maxHandle, r->u32(8));
  for (const EmfRecord* r : e.of(EMR_EXTCREATEPEN)) maxHandle = std::max(maxHandle, r->u32(8));
  EXPECT_GT(uint32_t(h.i16(56)), maxHandle);
  // The last record ends the file.
  EXPECT_EQ(e.records.back().type, EMR_EOF);
  EXPECT_EQ(e.records.back().u32(4), 20u);
}

TEST(Metafile, EmfRecordsFollowTheDrawingInOrder) {
  auto m = recorded();
  const Emf e = readEmf(m->toEmf());
  ASSERT_TRUE(e.sizesAddUp);
  // Every object is created before it is selected, selected objects are not deleted while
  // in use, and no handle is created twice while alive.
  std::map<uint32_t, bool> alive;
  std::map<int, uint32_t> selectedOfKind;  // 0 pen, 1 brush, 2 font
  std::map<uint32_t, int> kindOf;
  std::vector<uint32_t> drawing;
  for (const EmfRecord& r : e.records) {
    switch (r.type) {
      case EMR_CREATEPEN:
      case EMR_EXTCREATEPEN:
      case EMR_CREATEBRUSHINDIRECT:
      case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32_t h = r.u32(8);
        EXPECT_FALSE(alive[h]) << "handle " << h << " created twice";
        alive[h] = true;
        kindOf[h] = r.type == EMR_CREATEPEN || r.type == EMR_EXTCREATEPEN ? 0 : r.type == EMR_CREATEBRUSHINDIRECT ? 1 : 2;
        break;
      }
      case EMR_SELECTOBJECT: {
        const uint32_t h = r.u32(8);
        if (h & 0x80000000u) {  // stock objects: null pen; white and null brushes
          selectedOfKind[h == 0x80000008u ? 0 : 1] = h;
          break;
        }
        EXPECT_TRUE(alive[h]) << "handle " << h << " selected before it was made";
        selectedOfKind[kindOf[h]] = h;
        break;
      }
      case EMR_DELETEOBJECT: {
        const uint32_t h = r.u32(8);
        EXPECT_TRUE(alive[h]);
        EXPECT_NE(selectedOfKind[kindOf[h]], h) << "deleted while selected";
        alive[h] = false;
        break;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
      case EMR_POLYLINE16:
      case EMR_POLYGON16:
      case EMR_POLYPOLYGON16:
      case EMR_EXTTEXTOUTW:
      case EMR_STRETCHDIBITS:
      case EMR_EXTSELECTCLIPRGN:
      case EMR_SETROP2:
        drawing.push_back(r.type);
        break;
    }
  }
  // Background, frame, thick line, two texts (the second on its opaque cell), curve, the
  // joined segments as one polyline, triangle, ellipse, ring, two images, clipped fill, scaled line, inversion.
  const std::vector<uint32_t> expected = {
      EMR_RECTANGLE,       EMR_RECTANGLE,     EMR_POLYLINE16,    EMR_EXTTEXTOUTW,   EMR_RECTANGLE,
      EMR_EXTTEXTOUTW,     EMR_POLYLINE16,    EMR_POLYLINE16,    EMR_POLYGON16,     EMR_ELLIPSE,       EMR_POLYPOLYGON16,
      EMR_STRETCHDIBITS,   EMR_STRETCHDIBITS, EMR_EXTSELECTCLIPRGN, EMR_RECTANGLE,  EMR_EXTSELECTCLIPRGN,
      EMR_POLYLINE16,      EMR_SETROP2,       EMR_RECTANGLE};
  EXPECT_EQ(drawing, expected);
}

TEST(Metafile, EmfCarriesPensBrushesFontsAndText) {
  auto m = recorded();
  const Emf e = readEmf(m->toEmf());
  // One-pixel pens are simple pens; the 2-pixel red line (0x0000FF is red in the stored
  // form) is a geometric pen with the painter's square ends and bevelled joins.
  for (const EmfRecord* r : e.of(EMR_CREATEPEN)) EXPECT_EQ(r->i32(16), 1);
  // The 1-pixel line drawn at twice the scale is as wide.
  const auto wide = e.of(EMR_EXTCREATEPEN);
  ASSERT_EQ(wide.size(), 2u);
  for (const EmfRecord* r : wide) {
    EXPECT_EQ(r->u32(4), 52u);
    EXPECT_EQ(r->u32(28), 0x10000u | 0x100u | 0x1000u);
    EXPECT_EQ(r->u32(32), 2u);
  }
  EXPECT_EQ(wide[0]->u32(40), 0x0000FFu);
  EXPECT_EQ(wide[1]->u32(40), 0x333333u);
  // The font: Arial, 12 pixels em height, bold.
  const auto fonts = e.of(EMR_EXTCREATEFONTINDIRECTW);
  ASSERT_FALSE(fonts.empty());
  const EmfRecord& f = *fonts.front();
  EXPECT_EQ(f.u32(4), 104u);
  EXPECT_EQ(f.i32(12), -12);
  EXPECT_EQ(f.i32(28), 700);
  EXPECT_EQ(f.utf16(40, 5), QStringLiteral("Arial"));
  EXPECT_EQ(f.i16(50), 0);  // the face name ends there
  // Texts: baseline reference point, the characters and advances that add up to the width.
  const auto texts = e.of(EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), 2u);
  QFont af(QStringLiteral("Arial"));
  af.setPixelSize(12);
  af.setBold(true);
  QImage ref(1, 1, QImage::Format_RGB32);
  const QFontMetrics fm(af, &ref);
  const EmfRecord& t = *texts[1];
  const uint32_t n = t.u32(44), offString = t.u32(48), offDx = t.u32(72);
  EXPECT_EQ(t.utf16(int(offString), int(n)), QStringLiteral("GATTACA"));
  EXPECT_EQ(t.i32(36), 20);
  EXPECT_EQ(t.i32(40), 32 + fm.ascent());
  int sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum += t.i32(int(offDx + 4 * i));
  EXPECT_EQ(sum, fm.horizontalAdvance(QStringLiteral("GATTACA")));
  // The text colours as set: green, then blue.
  const auto colours = e.of(EMR_SETTEXTCOLOR);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0]->u32(8), 0x008000u);
  EXPECT_EQ(colours[1]->u32(8), 0xFF0000u);
  // The image: a bottom-up 32-bit bitmap whose first stored row is the image's last.
  const auto images = e.of(EMR_STRETCHDIBITS);
  ASSERT_EQ(images.size(), 2u);
  const EmfRecord& im = *images.front();
  EXPECT_EQ(im.i32(24), 380);
  EXPECT_EQ(im.i32(28), 60);
  EXPECT_EQ(im.i32(80 + 4), 8);
  EXPECT_EQ(im.i32(80 + 8), 6);
  EXPECT_EQ(im.i32(72), 8);
  EXPECT_EQ(im.i32(76), 6);
  const int bits = int(im.u32(56));
  EXPECT_EQ(im.u32(60), 8u * 6u * 4u);
  // Row 3 of the image is stored as row 2 from the bottom; pixel 3 is blue (B G R A).
  const int px = bits + (2 * 8 + 3) * 4;
  EXPECT_EQ(uint8_t(im.bytes[px]), 255);
  EXPECT_EQ(uint8_t(im.bytes[px + 2]), 0);
  // The picture's large coordinates use the 32-bit forms.
  plat::Metafile big(QSize(70000, 10), 96, 96, false);
  {
    QPainter p(&big);
    p.drawLine(0, 5, 69000, 5);
  }
  const Emf b = readEmf(big.toEmf());
  EXPECT_TRUE(b.of(EMR_POLYLINE16).empty());
  EXPECT_EQ(b.of(4 /* polyline */).size(), 1u);
}

// Single letters in alternating fonts (as a trace page writes its bases and numbers): each
// letter's advance is its own font's.
TEST(Metafile, LettersInAlternatingFontsKeepTheirOwnAdvances) {
  plat::Metafile m(QSize(400, 100), 96, 96);
  QFont narrow(QStringLiteral("Arial")), wide(QStringLiteral("Courier New"));
  narrow.setPixelSize(10);
  wide.setPixelSize(30);
  wide.setBold(true);
  const QString letters = QStringLiteral("GATCWiM");
  {
    QPainter p(&m);
    for (int i = 0; i < letters.size(); ++i) {
      p.setFont(i % 2 ? wide : narrow);
      p.drawText(10 + 40 * i, 50, QString(letters[i]));
    }
  }
  const Emf e = readEmf(m.toEmf());
  const auto texts = e.of(EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), size_t(letters.size()));
  QImage ref(1, 1, QImage::Format_RGB32);
  for (int i = 0; i < letters.size(); ++i) {
    const EmfRecord& t = *texts[size_t(i)];
    ASSERT_EQ(t.u32(44), 1u);
    const QFontMetricsF fm(i % 2 ? wide : narrow, &ref);
    EXPECT_EQ(t.i32(int(t.u32(72))), int(std::lround(fm.horizontalAdvance(letters[i])))) << i;
  }
}

TEST(Metafile, JoinedSegmentsBecomeOnePolyline) {
  plat::Metafile m(QSize(100, 100), 96, 96, false);
  {
    QPainter p(&m);
    const QLine lines[] = {{0, 0, 10, 5}, {10, 5, 20, 0}, {20, 0, 30, 9}, {50, 50, 60, 60}};
    p.drawLines(lines, 4);
  }
  const Emf e = readEmf(m.toEmf());
  const auto polys = e.of(EMR_POLYLINE16);
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0]->u32(24), 4u);
  EXPECT_EQ(polys[0]->i16(28 + 4 * 3), 30);
  EXPECT_EQ(polys[0]->i16(28 + 4 * 3 + 2), 9);
  EXPECT_EQ(polys[1]->u32(24), 2u);
  // Bounds of the first: inclusive corners of its points.
  EXPECT_EQ(polys[0]->i32(8), 0);
  EXPECT_EQ(polys[0]->i32(16), 30);
  EXPECT_EQ(polys[0]->i32(20), 9);
}

// A turned shape whose corners are not numbers draws nothing on screen; neither format
// may write it as a polygon with made-up corners.
TEST(Metafile, TurnedShapesWithoutFiniteCornersWriteNothing) {
  auto picture = [](bool withNan) {
    auto m = std::make_unique<plat::Metafile>(QSize(100, 100), 96, 96, false);
    {
      QPainter p(m.get());
      p.rotate(30);
      p.drawRect(QRectF(10, 10, 20, 20));
      if (withNan) {
        p.drawRect(QRectF(std::nan(""), 10, 20, 20));
        p.drawRect(QRectF(10, std::numeric_limits<qreal>::infinity(), 20, 20));
      }
    }
    return m;
  };
  EXPECT_EQ(picture(true)->toEmf(), picture(false)->toEmf());
  EXPECT_EQ(picture(true)->toWmf(), picture(false)->toWmf());
}

TEST(Metafile, ConverterReadsOurEmf) {
  const QString conv = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
  if (conv.isEmpty()) GTEST_SKIP() << "emf2svg-conv is not installed (scripts/setup installs it)";
  testing_support::TempFolders folders;
  const QString in = QString::fromStdString(folders.root() + "/page.emf");
  const QString out = QString::fromStdString(folders.root() + "/page.svg");
  auto m = recorded(QSize(1056, 768));
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(m->toEmf());
  }
  QProcess p;
  p.start(conv, {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray svg = f.readAll();
  EXPECT_TRUE(svg.contains("GATTACA"));
  EXPECT_TRUE(svg.contains("VEL TRACE page 2 of 3"));
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST(Metafile, SvgReplayHoldsTheDrawing) {
  auto m = recorded();
  const QByteArray svg = m->toSvg();
  QXmlStreamReader xml(svg);
  int texts = 0;
  QString width;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("svg")) width = xml.attributes().value("viewBox").toString();
    if (xml.name() == QLatin1String("text")) ++texts;
  }
  EXPECT_FALSE(xml.hasError());
  EXPECT_EQ(width, QStringLiteral("0 0 480 100"));
  EXPECT_EQ(texts, 2);
  EXPECT_TRUE(svg.contains("GATTACA"));
}

TEST(Metafile, SvgLeavesOutInversionsInsteadOfCoveringThePicture) {
  plat::Metafile m(QSize(120, 40), 96, 96, true);
  {
    plat::Canvas c(&m);
    c.fillRect(QRect(10, 10, 50, 20), 0x000000);
    c.invertRect(QRect(0, 0, 120, 40));
  }
  QSvgRenderer svg(m.toSvg());
  ASSERT_TRUE(svg.isValid());
  QImage img(120, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    svg.render(&p);
  }
  EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(100, 5), QColor(Qt::white));
  // The pixel replay inverts as drawn.
  EXPECT_EQ(m.toImage().pixelColor(30, 20), QColor(Qt::white));
  EXPECT_EQ(m.toImage().pixelColor(100, 5), QColor(Qt::black));
}

TEST(Metafile, ClipboardGetsEmfSvgAndPng) {
  auto m = recorded();
  m->copyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(QStringLiteral("image/x-emf")), m->toEmf());
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("GATTACA"));
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
  EXPECT_EQ(png.size(), QSize(480, 100));
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), m->toImage().convertToFormat(QImage::Format_RGB32));
}

// SVG and PNG are made when a paste asks for them, from the clipboard's own copy of the
// drawing: the picture they give outlives the recording and later drawing on it.
TEST(Metafile, ClipboardFormatsOutliveTheRecording) {
  auto m = recorded();
  const QByteArray emf = m->toEmf(), svg = m->toSvg();
  const QImage img = m->toImage().convertToFormat(QImage::Format_RGB32);
  m->copyToClipboard();
  {
    QPainter p(m.get());
    p.fillRect(0, 0, 480, 100, Qt::red);
  }
  m.reset();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  for (const char* f : {"image/x-emf", "image/svg+xml", "image/png"}) EXPECT_TRUE(data->hasFormat(f)) << f;
  EXPECT_TRUE(data->hasImage());
  EXPECT_EQ(data->data(QStringLiteral("image/x-emf")), emf);
  EXPECT_EQ(data->data(QStringLiteral("image/svg+xml")), svg);
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), img);
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), img);
  // Asked again, the same bytes.
  EXPECT_EQ(data->data(QStringLiteral("image/svg+xml")), svg);
}

}  // namespace

namespace {

// Every kind of record both writers make, each setting changed more than once, so that
// a change to either writer shows as a change of bytes.
void drawEveryRecordKind(QPaintDevice* dev) {
  QPainter p(dev);
  // Segments: two joined runs, then one on its own.
  p.setPen(QPen(QColor(10, 20, 30), 0));
  const QLineF segs[] = {{10, 10, 40, 12}, {40, 12, 70, 30}, {80, 30, 90, 40}, {90, 40, 95, 10}, {5, 50, 6, 51}};
  p.drawLines(segs, 5);
  const QLine whole[] = {{10, 60, 30, 60}, {30, 60, 30, 80}};
  p.drawLines(whole, 2);
  // Polyline, then filled polygons in both fill modes and a convex one.
  p.setPen(QPen(Qt::red, 1, Qt::DashLine));
  p.drawPolyline(QPolygonF({QPointF(100, 10), QPointF(120.4, 30.6), QPointF(140, 12)}));
  p.setBrush(QBrush(QColor(0, 128, 255), Qt::CrossPattern));
  p.drawPolygon(QPolygon({QPoint(150, 10), QPoint(190, 10), QPoint(170, 40)}), Qt::WindingFill);
  p.drawPolygon(QPolygon({QPoint(200, 10), QPoint(240, 10), QPoint(220, 40)}), Qt::OddEvenFill);
  p.drawConvexPolygon(QPolygonF({QPointF(250, 10), QPointF(260, 10), QPointF(255, 20)}));
  // Rectangles and ellipses: plain, scaled, turned with and without a brush.
  p.setPen(QPen(QColor(0, 90, 0), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(QColor(250, 240, 200));
  p.drawRects(std::vector<QRectF>{{10, 100, 20, 10}, {40, 100, 15.5, 12.25}}.data(), 2);
  p.drawRect(QRect(60, 100, 10, 10));
  p.drawEllipse(QRectF(80, 100, 30, 20));
  p.save();
  p.translate(120, 100);
  p.scale(1.5, 2);
  p.drawRect(QRectF(0, 0, 10, 8));
  p.drawEllipse(QRect(12, 0, 10, 8));
  p.restore();
  p.save();
  p.translate(200, 110);
  p.rotate(30);
  p.setPen(QPen(Qt::blue, 2, Qt::DotLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawRect(QRectF(0, 0, 30, 10));
  p.drawEllipse(QRectF(0, 15, 30, 10));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(-40, 0, 30, 10));
  p.drawEllipse(QRectF(-40, 15, 30, 10));
  p.restore();
  // Points, one colour then another.
  p.setPen(QPen(Qt::magenta, 0));
  const QPointF dots[] = {{300, 10}, {302.6, 11.4}, {304, 12}};
  p.drawPoints(dots, 3);
  p.setPen(QPen(QColor(1, 2, 3), 0));
  p.drawPoint(QPoint(306, 14));
  // Paths: one subpath and several, outlined and filled in both fill rules.
  QPainterPath one;
  one.moveTo(300, 40);
  one.cubicTo(320, 20, 340, 60, 360, 40);
  p.setPen(QPen(Qt::darkCyan, 1, Qt::DashDotLine));
  p.drawPath(one);
  QPainterPath several;
  several.addRect(300, 60, 40, 30);
  several.addEllipse(310, 65, 20, 20);
  p.drawPath(several);
  p.setBrush(QColor(90, 30, 60));
  p.drawPath(several);
  several.setFillRule(Qt::WindingFill);
  p.setBrush(QBrush(Qt::green, Qt::BDiagPattern));
  p.drawPath(several);
  one.closeSubpath();
  QLinearGradient g(0, 0, 10, 10);
  g.setColorAt(0, QColor(12, 34, 56));
  g.setColorAt(1, Qt::white);
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawPath(one);
  // Texts: two fonts, a turned one, letters outside plain ASCII.
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(QColor(0, 0, 128));
  p.drawText(QPointF(10, 160), QStringLiteral("GATTACA \u00e9\u00df\u20ac"));
  p.drawText(QPointF(10, 175), QStringLiteral("A"));
  f.setBold(true);
  f.setItalic(true);
  f.setPixelSize(15);
  p.setFont(f);
  p.setPen(QColor(128, 0, 0));
  p.drawText(QPointF(100, 160), QStringLiteral("Velmora"));
  p.save();
  p.translate(200, 170);
  p.rotate(-90);
  p.drawText(QPointF(0, 0), QStringLiteral("up"));
  p.restore();
  p.drawText(QPointF(100, 180), QString());
  // Images: whole and a piece, scaled.
  QImage tile(6, 4, QImage::Format_RGB32);
  tile.fill(QColor(250, 120, 0));
  tile.setPixelColor(1, 2, Qt::blue);
  p.drawImage(QPoint(300, 150), tile);
  p.drawImage(QRectF(320, 150, 20, 10), tile, QRectF(2, 1, 3, 2));
  // Clips on and off: a rectangle, a path, another rectangle, none; objects change
  // inside a clip, so the saved state has to give them back.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::yellow);
  p.setClipRect(QRect(10, 200, 50, 50));
  p.drawRect(QRect(0, 190, 100, 100));
  p.setPen(QPen(Qt::darkGray, 2));
  p.setBrush(Qt::darkBlue);
  p.drawRect(QRect(5, 195, 20, 20));
  QPainterPath clip;
  clip.addEllipse(60, 200, 40, 30);
  p.setClipPath(clip);
  p.drawEllipse(QRect(55, 195, 50, 40));
  p.setClipRegion(QRegion(QRect(110, 200, 20, 20)) + QRegion(QRect(125, 215, 20, 20)));
  p.setPen(QPen(Qt::cyan, 1));
  p.drawLine(100, 190, 150, 240);
  p.setClipping(false);
  p.drawLine(150, 190, 100, 240);
  // Raster operations, then back to plain drawing.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(QRect(160, 200, 20, 20), Qt::white);
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.fillRect(QRect(185, 200, 20, 20), Qt::white);
  p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  p.drawLine(160, 230, 200, 230);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawLine(160, 235, 200, 235);
  // A line longer than a plain metafile's count, and points too far out for 16 bits.
  QPolygon longLine;
  for (int i = 0; i < 16003; ++i) longLine << QPoint(220 + i % 50, 200 + (i / 50) % 40);
  p.drawPolyline(longLine);
  p.drawLine(QPoint(-40000, 5), QPoint(40000, 6));
  p.setBrush(Qt::red);
  p.drawPolygon(QPolygon({QPoint(-40000, 250), QPoint(390, 250), QPoint(390, 255)}));
  QPainterPath far;
  far.addRect(-40000, 240, 40390, 5);
  far.addRect(300, 240, 10, 5);
  p.drawPath(far);
}

}  // namespace

// Both writers, byte for byte, as they wrote this drawing when it was checked last:
// VELMORA_UPDATE_GOLDEN=1 writes the goldens again after a meant change of output.
TEST(Metafile, EveryRecordKindWritesItsGoldenBytes) {
  struct Case {
    const char* name;
    bool opaque;
    int dpi;
  } cases[] = {{"every_record_opaque", true, 96}, {"every_record_transparent", false, 120}};
  const bool update = qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::Metafile m(QSize(400, 260), c.dpi, c.dpi, c.opaque);
    m.setDescription(QStringLiteral("Velmora"), QStringLiteral("every record"));
    drawEveryRecordKind(&m);
    const std::string emf = m.toEmf().toStdString(), wmf = m.toWmf().toStdString();
    const std::string base = std::string("platform/") + c.name;
    if (update) {
      testing_support::writeText(testing_support::fixture(base + ".emf"), emf);
      testing_support::writeText(testing_support::fixture(base + ".wmf"), wmf);
    }
    // Compared whole, not with EXPECT_EQ's listing of a few hundred kilobytes.
    EXPECT_TRUE(emf == testing_support::readText(testing_support::fixture(base + ".emf"))) << base << ".emf differs";
    EXPECT_TRUE(wmf == testing_support::readText(testing_support::fixture(base + ".wmf"))) << base << ".wmf differs";
  }
}

// The plain Windows metafile: placeable header with its checksum, a header whose sizes
// match the records, every record inside the file, and a converter that reads it.
TEST(Metafile, WindowsMetafileRecordsAndConverter) {
  auto m = recorded();
  const QByteArray w = m->toWmf();
  auto u16 = [&w](int at) { return uint16_t(uint8_t(w[at]) | (uint8_t(w[at + 1]) << 8)); };
  auto u32 = [&](int at) { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); };
  ASSERT_GT(w.size(), 40);
  EXPECT_EQ(u32(0), 0x9AC6CDD7u);
  EXPECT_EQ(u16(10), 480);  // right
  EXPECT_EQ(u16(12), 100);  // bottom
  EXPECT_EQ(u16(14), 96);   // units per inch
  uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= u16(i);
  EXPECT_EQ(u16(20), sum);
  const int h = 22;
  EXPECT_EQ(u16(h), 1);
  EXPECT_EQ(u16(h + 2), 9);
  EXPECT_EQ(u32(h + 6) * 2, uint32_t(w.size() - h));
  // Walk the records: sizes in words, the largest in the header, EOF last.
  int at = h + 18;
  uint32_t largest = 0, last = 0xFFFF;
  std::map<uint16_t, int> count;
  while (at < w.size()) {
    const uint32_t words = u32(at);
    ASSERT_GE(words, 3u);
    ASSERT_LE(at + int(words) * 2, w.size());
    largest = std::max(largest, words);
    last = u16(at + 4);
    ++count[uint16_t(last)];
    at += int(words) * 2;
  }
  EXPECT_EQ(at, w.size());
  EXPECT_EQ(last, 0u);
  EXPECT_EQ(u32(h + 12), largest);
  EXPECT_GE(count[0x0A32], 2);  // texts
  EXPECT_GE(count[0x0325], 1);  // polylines
  EXPECT_EQ(count[0x0F43], 2);  // the two images
  // Objects are deleted once replaced: the table never holds more than a few.
  EXPECT_LE(u16(h + 10), 8);

  const QString conv = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
  if (conv.isEmpty()) GTEST_SKIP() << "wmf2svg is missing: install the Debian package libwmf-bin (scripts/setup)";
  testing_support::TempFolders folders;
  const QString in = QString::fromStdString(folders.root() + "/page.wmf");
  const QString out = QString::fromStdString(folders.root() + "/page.svg");
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(w);
  }
  QProcess p;
  p.start(conv, {QStringLiteral("-o"), out, in});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray svg = f.readAll();
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("<ellipse"));
}
