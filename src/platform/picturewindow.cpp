/*
 * Surrounds a drawn picture with what its window needs: a control that paints it and passes on the
 * mouse, a menu bar layout, a place in the MDI frame, palettes that follow their owner, and output
 * to printer, clipboard or file. The pieces are independent, and callers supply the drawing and
 * handlers as functions. Only the palettes keep state between calls, in a link object that is a
 * child of the palette.
 */
#include "platform/picturewindow.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/printer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace plat {

PictureControl::PictureControl(QWidget* parent, const char* name) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
}

void PictureControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Both choices are lvalues, so no image is copied; what source refers to must stay alive until
  // the drawing below is done.
  const QImage& shown = source ? source() : picture;
  if (stretched) p.drawImage(rect(), shown);
  else p.drawImage(0, 0, shown);
}

// Without a handler the event goes on to the parent, as for any control.
void PictureControl::mousePressEvent(QMouseEvent* e) {
  // With a handler set the base class is not called, so the event stays accepted unless the
  // handler ignores it.
  if (pressed) guard([&] { pressed(e); });
  else QWidget::mousePressEvent(e);
}

void PictureControl::mouseReleaseEvent(QMouseEvent* e) {
  if (released) guard([&] { released(e); });
  else QWidget::mouseReleaseEvent(e);
}

void PictureControl::mouseMoveEvent(QMouseEvent* e) {
  if (moved) guard([&] { moved(e); });
  else QWidget::mouseMoveEvent(e);
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* e) {
  // QWidget's own version calls mousePressEvent, so without this handler the second click of a
  // pair reaches pressed.
  if (doubleClicked) guard([&] { doubleClicked(e); });
  else QWidget::mouseDoubleClickEvent(e);
}

QVBoxLayout* menuBarLayout(QWidget* form, QMenuBar*& bar, const char* barName) {
  auto* root = new QVBoxLayout(form);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  bar = new QMenuBar(form);
  bar->setObjectName(QString::fromLatin1(barName));
  bar->setNativeMenuBar(false);
  keepAccessKeys(bar);
  root->setMenuBar(bar);
  return root;
}

void placeInFrame(QWidget* form, const std::function<void(QWidget*)>& addChild,
                  const std::function<bool()>& hasActiveChild) {
  if (!addChild) {
    form->show();
    return;
  }
  // Asked before addChild, because adding the form may itself make it the active child.
  const bool maximise = hasActiveChild && !hasActiveChild();
  addChild(form);
  if (maximise)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->showMaximized();
}

namespace {

// What a palette knows of its owner: which window it follows and whether it hid itself
// because another window became active.
class PaletteLink : public QObject {
 public:
  using QObject::QObject;
  QPointer<QWidget> owner;
  QPointer<QMdiArea> area;
  QMetaObject::Connection activation;
  bool hiddenAway = false;
};

}  // namespace

void keepPaletteWith(QWidget* palette, QWidget* owner) {
  if (!palette || !owner) return;
  // PaletteLink has no Q_OBJECT, so it is found by name as a QObject and then cast with
  // dynamic_cast.
  auto* link = dynamic_cast<PaletteLink*>(palette->findChild<QObject*>("paletteLink", Qt::FindDirectChildrenOnly));
  if (!link) {
    link = new PaletteLink(palette);
    link->setObjectName("paletteLink");
  }
  if (palette->parentWidget() != owner) {
    // A window of owner's: the window system keeps it over the frame, and only there.
    // It keeps its place on screen once it has one; a new one is placed by the window system.
    const bool shown = palette->isVisible(), placed = palette->testAttribute(Qt::WA_Moved);
    // Read before setParent, which hides the widget and can lose its position; both are restored
    // below.
    const QPoint at = palette->pos();
    palette->setParent(owner, (palette->windowFlags() | Qt::Tool) & ~Qt::WindowStaysOnTopHint);
    if (placed || shown) palette->move(at);
    if (shown) palette->show();
  }
  link->owner = owner;
  // Only a palette hidden by the activation handler comes back here; one closed by the user has
  // hiddenAway false and stays closed.
  if (link->hiddenAway) {
    link->hiddenAway = false;
    palette->show();
  }
  auto* sub = qobject_cast<QMdiSubWindow*>(owner->parentWidget());
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  // In the same area the old connection still serves, since its handler reads link->owner anew at
  // each signal.
  if (area == link->area) return;
  QObject::disconnect(link->activation);
  link->area = area;
  if (!area) return;
  // With link as context the connection ends when the palette deletes its child link, so the
  // captured pointers cannot dangle.
  link->activation = QObject::connect(area, &QMdiArea::subWindowActivated, link, [link, palette](QMdiSubWindow* s) {
    if (!s || !link->owner) return;  // the frame itself went inactive: the palette goes along
    if (s->widget() == link->owner) {
      if (link->hiddenAway) palette->show();
      link->hiddenAway = false;
    } else if (palette->isVisible()) {
      palette->hide();
      link->hiddenAway = true;
    }
  });
}

bool printJob(const std::string& title, const std::function<void(Printer&)>& draw) {
  Printer& printer = Printer::get();
  printer.beginDoc(title);
  try {
    draw(printer);
  } catch (...) {
    // draw may have ended the job itself before throwing, hence the test.
    if (printer.printing()) printer.endDoc();
    throw;
  }
  return printer.endDoc();
}

int screenDpi() {
  // The conversion truncates, so 96.7 gives 96, and the lower bound keeps a fraction below 1 from
  // becoming 0.
  if (QScreen* s = QGuiApplication::primaryScreen()) return std::max(1, int(s->logicalDotsPerInchX()));
  return 96;
}

void copyBitmap(const QImage& picture) { QGuiApplication::clipboard()->setImage(picture); }

void copyMetafile(QSize size, int dpiX, int dpiY, const QString& creator, const QString& description,
                  const std::function<void(QPainter&)>& draw) {
  Metafile mf(size, dpiX, dpiY, true);
  mf.setDescription(creator, description);
  {
    // The inner scope ends the painter, and with it the recording, before the metafile is copied.
    QPainter p(&mf);
    draw(p);
  }
  mf.copyToClipboard();
}

QByteArray encodeImage(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

bool writePictureFile(const std::string& file, const QByteArray& bytes) {
  std::string reason;
  // The explicit size matters: picture bytes may contain zeros, which would cut short a view built
  // from the pointer alone.
  if (writeFileAtomic(file, std::string_view(bytes.constData(), size_t(bytes.size())), reason)) return true;
  showMessage("The picture could not be written to " + file + "\n" + reason);
  return false;
}

}  // namespace plat
