// The canvas's filled paths, outlined and filled shapes, the not-xor pen and the dotted pen,
// checked on the pixels of a small image.
#include "platform/canvas.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage white(int w = 40, int h = 40) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

}  // namespace

TEST(CanvasShapes, PolygonIsFilledAndOutlined) {
  QImage img = white();
  {
    plat::Canvas c(img);
    c.polygon(QPolygon({QPoint(5, 5), QPoint(30, 5), QPoint(30, 30), QPoint(5, 30)}), 0x000000, 1, 0x0000FF);
  }
  EXPECT_EQ(img.pixel(5, 5), kBlack);
  EXPECT_EQ(img.pixel(17, 17), qRgb(255, 0, 0));  // 0x0000FF is red
  EXPECT_EQ(img.pixel(35, 35), kWhite);
}

TEST(CanvasShapes, BoxesExcludeTheirRightAndBottomEdgesAndFillOnlyWhenAsked) {
  QImage img = white();
  {
    plat::Canvas c(img);
    c.rectangle(QRect(QPoint(30, 30), QPoint(10, 10)), 0x000000, 1, std::nullopt);  // either corner order
  }
  EXPECT_EQ(img.pixel(10, 10), kBlack);
  EXPECT_EQ(img.pixel(29, 29), kBlack);
  EXPECT_EQ(img.pixel(30, 30), kWhite);
  EXPECT_EQ(img.pixel(20, 20), kWhite);
  {
    plat::Canvas c(img);
    c.ellipse(QRect(QPoint(10, 10), QPoint(30, 30)), 0x000000, 1, 0x00FF00);
  }
  EXPECT_EQ(img.pixel(20, 20), qRgb(0, 255, 0));
}

TEST(CanvasShapes, NotXorBlackInvertsAndTwiceRestores) {
  QImage img = white();
  img.setPixel(12, 12, qRgb(10, 200, 30));
  const QImage before = img.copy();
  auto invert = [&img] {
    plat::Canvas c(img);
    c.setPenMode(plat::Canvas::PenMode::NotXor);
    c.fillRect(QRect(10, 10, 8, 8), 0x000000);
    c.setPenMode(plat::Canvas::PenMode::Copy);
    c.fillRect(QRect(30, 30, 2, 2), 0x000000);  // copy mode draws plainly again
  };
  invert();
  EXPECT_EQ(img.pixel(10, 10), kBlack);
  EXPECT_EQ(img.pixel(12, 12), qRgb(245, 55, 225));
  EXPECT_EQ(img.pixel(18, 18), kWhite);  // right and bottom edges outside
  EXPECT_EQ(img.pixel(30, 30), kBlack);
  invert();
  img.setPixel(30, 30, kWhite);
  img.setPixel(31, 30, kWhite);
  img.setPixel(30, 31, kWhite);
  img.setPixel(31, 31, kWhite);
  EXPECT_EQ(img, before);
}

TEST(CanvasShapes, DottedLinesLeaveGaps) {
  QImage img = white();
  {
    plat::Canvas c(img);
    c.setDotted(true);
    c.line(0, 5, 39, 5, 0x000000, 3);
  }
  int dark = 0;
  for (int x = 0; x < 39; ++x) dark += img.pixel(x, 5) == kBlack ? 1 : 0;
  EXPECT_GT(dark, 10);
  EXPECT_LT(dark, 30);
  EXPECT_EQ(img.pixel(10, 7), kWhite);  // one pixel wide whatever the width asked
}

// Pictures made on large pages must behave as Qt's own: zeroed, the same line length,
// painted through the canvas, and copies independent of the buffer they came from.
TEST(CanvasShapes, MadeImagesBehaveLikeQtsOwn) {
  struct Case {
    int w, h;
    QImage::Format format;
  };
  for (const Case& k : {Case{40, 30, QImage::Format_RGB32}, Case{1500, 1200, QImage::Format_RGB32},
                        Case{3001, 400, QImage::Format_RGB888}}) {
    SCOPED_TRACE(k.w);
    QImage made = plat::makeImage(k.w, k.h, k.format);
    const QImage own(k.w, k.h, k.format);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made.bytesPerLine(), own.bytesPerLine());
    EXPECT_EQ(made.format(), k.format);
    EXPECT_EQ(made.pixel(k.w - 1, k.h - 1) & 0xFFFFFF, 0u);
    made.fill(Qt::white);
    {
      plat::Canvas c(made);
      c.fillRect(QRect(k.w - 10, k.h - 10, 10, 10), 0x0000FF);
    }
    EXPECT_EQ(made.pixel(k.w - 1, k.h - 1), qRgb(255, 0, 0));
    QImage copy = made;  // shares until one side is painted
    copy.setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_EQ(made.pixel(0, 0), kWhite);
    made = QImage();  // the copy keeps its own pixels after the buffer is released
    EXPECT_EQ(copy.pixel(k.w - 1, k.h - 1), qRgb(255, 0, 0));
    EXPECT_EQ(copy.pixel(1, 1), kWhite);
  }
  EXPECT_TRUE(plat::makeImage(0, 10).isNull());
}

// A canvas on a painter that is already drawing (a print job) draws the same pixels as one on
// the device, and leaves the painter as it found it: a not-xor pen or a font set for the map
// must not reach what the job draws next.
TEST(CanvasShapes, OnABegunPainterDrawsAlikeAndPutsItsStateBack) {
  QImage own = white(), borrowed = white();
  {
    plat::Canvas c(own);
    c.rectangle(QRect(5, 5, 20, 20), 0x000000, 1, 0x00FF00);
    c.setPenMode(plat::Canvas::PenMode::NotXor);
    c.fillRect(QRect(8, 8, 4, 4), 0);
  }
  QPainter job(&borrowed);
  job.setRenderHint(QPainter::Antialiasing, true);
  QFont font("DejaVu Sans");
  font.setPixelSize(30);
  job.setFont(font);
  {
    plat::Canvas c(job);
    c.rectangle(QRect(5, 5, 20, 20), 0x000000, 1, 0x00FF00);
    c.setPenMode(plat::Canvas::PenMode::NotXor);
    c.fillRect(QRect(8, 8, 4, 4), 0);
    QFont other("DejaVu Sans");
    other.setPixelSize(9);
    c.setFont(other);
  }
  EXPECT_TRUE(job.isActive());
  EXPECT_TRUE(job.testRenderHint(QPainter::Antialiasing));
  EXPECT_EQ(job.font().pixelSize(), 30);
  EXPECT_EQ(job.compositionMode(), QPainter::CompositionMode_SourceOver);
  job.end();
  EXPECT_EQ(borrowed, own);
}
