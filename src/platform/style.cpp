/*
 * Wraps the platform's style to take away the tooltip delays and to put off loading the two
 * tool-bar extension arrows. For those, standardIcon returns an icon whose engine holds a function
 * instead of a picture. The function runs when a picture, or a size not given beforehand, is first
 * asked for, and the engine keeps its result.
 */
#include "platform/style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace plat {

namespace {

class MadeWhenDrawn : public QIconEngine {
 public:
  MadeWhenDrawn(std::function<QIcon()> make, QSize size) : make_(std::move(make)), size_(size) {}
  void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(p, r, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // A given size answers without making the picture: 24x24 asked to fit 16x32 gives 16x24. An
    // invalid size, lazyIcon's default, makes it here.
    return size_.isValid() ? size_.boundedTo(size) : icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return size_.isValid() ? QList<QSize>{size_} : icon().availableSizes(mode, state);
  }
  // The copy takes the made picture along; one copied earlier runs make_ again for itself.
  QIconEngine* clone() const override { return new MadeWhenDrawn(*this); }

 private:
  QIcon& icon() {
    // A flag, not a null test on icon_: a make_ that returns a null icon is not run again at every
    // paint.
    if (!made_) {
      icon_ = make_();
      made_ = true;
    }
    return icon_;
  }
  std::function<QIcon()> make_;
  QSize size_;
  QIcon icon_;
  bool made_ = false;
};

class AppStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ToolTip_WakeUpDelay || hint == SH_ToolTip_FallAsleepDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }

  QIcon standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const override {
    if (sp != SP_ToolBarHorizontalExtensionButton && sp != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(sp, option, widget);
    // Every menu bar asks for its arrow when it is made. Only the direction matters to the
    // picture, and the widget may be gone by the time it is drawn.
    const Qt::LayoutDirection direction =
        option ? option->direction : widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    // The base style may be destroyed before the icon is drawn; the guarded pointer then reads
    // null and the icon stays empty.
    QPointer<QStyle> base(baseStyle());
    return lazyIcon([base, sp, direction] {
      if (!base) return QIcon();
      QStyleOption o;
      o.direction = direction;
      return base->standardIcon(sp, &o, nullptr);
    });
  }
};

}  // namespace

void installAppStyle() { QApplication::setStyle(new AppStyle); }

QIcon lazyIcon(std::function<QIcon()> make, QSize size) { return QIcon(new MadeWhenDrawn(std::move(make), size)); }

}  // namespace plat
