// The program's style and icons made when first drawn.
#include "platform/style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>
#include <gtest/gtest.h>

namespace {

QIcon redSquare() {
  QPixmap pm(20, 20);
  pm.fill(Qt::red);
  return QIcon(pm);
}

// Puts the test program's own style back afterwards.
class StyleSwap {
 public:
  // The name is read in the initialiser list, before the body installs the app style, so what is
  // remembered is still the test program's own style.
  StyleSwap() : name_(QApplication::style()->name()) { plat::installAppStyle(); }
  ~StyleSwap() { QApplication::setStyle(name_); }
  StyleSwap(const StyleSwap&) = delete;
  StyleSwap& operator=(const StyleSwap&) = delete;

 private:
  QString name_;
};

}  // namespace

TEST(LazyIcon, IsMadeOnlyWhenDrawnAndThenOnce) {
  int made = 0;
  // The maker counts its runs through a reference, so made is declared before the icon and
  // outlives it.
  const QIcon icon = plat::lazyIcon([&made] { return ++made, redSquare(); }, QSize(20, 20));
  EXPECT_FALSE(icon.isNull());
  // With a declared size of 20 the answer needs no picture: asking for 32 gives 20, asking for 16
  // gives 16, and made stays 0.
  EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(20, 20));
  EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 16));
  EXPECT_EQ(made, 0);

  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The block ends the painter before the image is read. The image was white, so a red pixel can
    // only come from the icon.
    QPainter p(&img);
    icon.paint(&p, QRect(0, 0, 20, 20));
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(img.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(icon.pixmap(20, 20).toImage().pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(made, 1);
}

TEST(LazyIcon, WithoutASizeAsksThePictureForIt) {
  const QIcon icon = plat::lazyIcon([] { return redSquare(); });
  // Nothing has been drawn yet, so 20 by 20 can only come from running the maker.
  EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(20, 20));
}

TEST(AppStyle, HintsShowAtOnceAndTheOverflowArrowIsThePlatformsOwn) {
  // Created before the swap, while the application style still carries the platform style's name.
  // It serves as the yardstick for the hints and pictures below.
  std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
  ASSERT_TRUE(plain);
  const StyleSwap swap;
  QStyle* s = QApplication::style();
  EXPECT_EQ(s->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
  EXPECT_EQ(s->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), 0);
  EXPECT_EQ(s->styleHint(QStyle::SH_Menu_SubMenuPopupDelay), plain->styleHint(QStyle::SH_Menu_SubMenuPopupDelay));

  for (const auto sp : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
      QStyleOption o;
      o.direction = dir;
      const QImage ours = s->standardIcon(sp, &o).pixmap(16, 16).toImage();
      const QImage theirs = plain->standardIcon(sp, &o).pixmap(16, 16).toImage();
      EXPECT_FALSE(theirs.isNull());
      EXPECT_EQ(ours, theirs) << "arrow " << int(sp) << " direction " << int(dir);
    }
  }
  // Other pictures come straight from the platform's style.
  EXPECT_EQ(s->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32).toImage(),
            plain->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32).toImage());
}
