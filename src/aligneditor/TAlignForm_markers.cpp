// The pictures of the marker flags and column anchors: one small picture per entry of the
// document's lists, placed over the rows and the ruler as the view scrolls.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/markerpictures.h"

#include "platform/text.h"
#include "platform/windowless.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

constexpr int kPictureSize = 12;
const char* const kFlagName = "markerFlag";
const char* const kAnchorName = "columnAnchor";

// A marker picture shows its hint and hands the mouse on to the area beneath it, so that a
// press on an anchor acts as a press on the ruler.
class MarkerPicture : public QLabel {
 public:
  MarkerPicture(QWidget* parent, std::function<QWidget*(QPoint)> beneath)
      : QLabel(parent), beneath_(std::move(beneath)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kPictureSize, kPictureSize);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { pass(e); }
  void mouseMoveEvent(QMouseEvent* e) override { pass(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { pass(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { pass(e); }

 private:
  void pass(QMouseEvent* e) {
    QWidget* to = beneath_ ? beneath_(e->globalPosition().toPoint()) : nullptr;
    if (!to) return;
    QMouseEvent copy(e->type(), to->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->button(),
                     e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(to, &copy);
  }
  std::function<QWidget*(QPoint)> beneath_;
};

QPixmap flagPicture() {
  QPixmap p(kPictureSize, kPictureSize);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QPen(Qt::black, 1));
  g.drawLine(2, 0, 2, 11);  // the pole
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(220, 0, 0));
  QPainterPath cloth;
  cloth.moveTo(3, 0);
  cloth.lineTo(11, 3);
  cloth.lineTo(3, 6);
  cloth.closeSubpath();
  g.drawPath(cloth);
  return p;
}

QPixmap anchorPicture() {
  QPixmap p(kPictureSize, kPictureSize);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0, 0, 160), 1.5);
  g.setPen(pen);
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(QRectF(4.5, 0.5, 3, 3));                    // the ring
  g.drawLine(QPointF(6, 3.5), QPointF(6, 11));              // the shank
  g.drawLine(QPointF(3, 5.5), QPointF(9, 5.5));             // the stock
  g.drawArc(QRectF(1, 4, 10, 7), 180 * 16, 180 * 16);       // the arms
  return p;
}

// The pictures named `name` among the direct children of `parent`, made or removed so that
// there are `count` of them, in list order.
std::vector<MarkerPicture*> pictures(QWidget* parent, const char* name, size_t count,
                                     const std::function<QWidget*(QPoint)>& beneath, const QPixmap& image) {
  std::vector<MarkerPicture*> have;
  for (QObject* o : parent->children())
    if (o->objectName() == QLatin1String(name))
      if (auto* p = dynamic_cast<MarkerPicture*>(o)) have.push_back(p);
  while (have.size() > count) {
    delete have.back();
    have.pop_back();
  }
  while (have.size() < count) {
    auto* p = new MarkerPicture(parent, beneath);
    p->setObjectName(name);
    p->setPixmap(image);
    have.push_back(p);
  }
  return have;
}

// A flag's picture carries which flag it shows, and on the ruler its top.
const char* const kFlagKey = "flagKey";
const char* const kRulerTop = "rulerTop";

QByteArray flagKey(const docs::Marker& m) {
  QByteArray key = QByteArray::number(int(m.inRuler)) + '|' + QByteArray::number(m.column, 'g', 17) + '|' +
                   QByteArray::number(m.row, 'g', 17) + '|';
  return key + QByteArray(m.hint.data(), qsizetype(m.hint.size()));
}

std::vector<MarkerPicture*> childPictures(const QWidget* parent, const char* name) {
  std::vector<MarkerPicture*> have;
  for (QObject* o : parent->children())
    if (o->objectName() == QLatin1String(name))
      if (auto* p = dynamic_cast<MarkerPicture*>(o)) have.push_back(p);
  return have;
}

}  // namespace

std::optional<int> markerpics::rulerFlagTop(const QWidget* client, const docs::Marker& m) {
  if (!client || !m.inRuler) return std::nullopt;
  const QByteArray key = flagKey(m);
  for (MarkerPicture* p : childPictures(client, kFlagName))
    if (p->property(kFlagKey).toByteArray() == key) return p->property(kRulerTop).toInt();
  return std::nullopt;
}

void TAlignForm::placeMarkers() {
  QWidget* client = body ? body : this;
  const int cw = std::max(1, cellWidth), rh = std::max(1, rowHeight);
  const int hp = hpos(), vp = vpos();
  const int rowsTop = rulerHeight;
  // The part of the window that shows residues: pictures scrolled out of it are hidden.
  const QWidget* grid = gridHost ? gridHost : rowArea;
  const int right = grid ? namesWidth + grid->width() : client->width();
  const int bottom = grid ? rowsTop + grid->height() : client->height();

  auto beneath = [this](QPoint global) -> QWidget* {
    for (QWidget* w : {static_cast<QWidget*>(rowArea), static_cast<QWidget*>(rulerArea)})
      if (w && w->isVisible() && w->rect().contains(w->mapFromGlobal(global))) return w;
    return nullptr;
  };
  auto rulerBeneath = [this](QPoint) -> QWidget* { return rulerArea; };

  static const QPixmap flag = flagPicture();
  static const QPixmap anchor = anchorPicture();

  // Each flag keeps the picture that showed it; a picture of a flag no longer there is
  // taken for a new one or removed.
  std::vector<MarkerPicture*> have = childPictures(client, kFlagName);
  std::vector<MarkerPicture*> flags(doc.markers.size(), nullptr);
  std::vector<QByteArray> keys(doc.markers.size());
  for (size_t i = 0; i < flags.size(); ++i) {
    keys[i] = flagKey(doc.markers[i]);
    for (MarkerPicture*& p : have)
      if (p && p->property(kFlagKey).toByteArray() == keys[i]) {
        flags[i] = p;
        p = nullptr;
        break;
      }
  }
  size_t spare = 0;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) continue;
    while (spare < have.size() && !have[spare]) ++spare;
    MarkerPicture* p = spare < have.size() ? std::exchange(have[spare], nullptr) : nullptr;
    if (!p) {
      p = new MarkerPicture(client, beneath);
      p->setObjectName(kFlagName);
      p->setPixmap(flag);
    }
    const docs::Marker& m = doc.markers[i];
    p->setProperty(kFlagKey, keys[i]);
    // A new picture on the ruler stands where the flag's row is seen now: where it was
    // placed, or for a flag read from a file, that many rows below the first row shown.
    if (m.inRuler) p->setProperty(kRulerTop, int(std::trunc((m.row - vp) * rh + rowsTop)));
    flags[i] = p;
  }
  for (MarkerPicture* p : have) delete p;
  for (size_t i = 0; i < flags.size(); ++i) {
    const docs::Marker& m = doc.markers[i];
    MarkerPicture* p = flags[i];
    const int left = int(std::trunc(cw * m.column - hp * cw + namesWidth));
    // A flag in the ruler strip keeps its place when the rows scroll.
    const int top = m.inRuler ? p->property(kRulerTop).toInt() : int(std::trunc(rh * m.row - vp * rh + rowsTop));
    p->move(left, top);
    p->setToolTip(plat::fromDocText(m.hint));
    const bool shown = (top >= rowsTop || m.inRuler) && left + kPictureSize > namesWidth && left < right && top < bottom;
    p->setVisible(shown);
    if (shown) p->raise();
  }

  auto anchors = pictures(client, kAnchorName, doc.anchors.size(), rulerBeneath, anchor);
  for (size_t i = 0; i < anchors.size(); ++i) {
    const docs::Anchor& a = doc.anchors[i];
    MarkerPicture* p = anchors[i];
    // Centred on its column, as it stood when it was placed, 10 pixels below the ruler's top.
    const int left = namesWidth + (a.placementColumn - 1 - hp) * cw + cw / 2 - kPictureSize / 2 + 1;
    p->move(left, 10);
    p->setToolTip(plat::fromDocText(a.hint));
    const bool shown = left + kPictureSize > namesWidth && left < right;
    p->setVisible(shown);
    if (shown) p->raise();
  }
}
