#include "platform/mdiframe.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace plat {

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
}

MdiFrame::~MdiFrame() {
  // Children die after this part of the frame: they must not call back into it.
  // Also windows already closed but not yet deleted.
  for (QMdiSubWindow* s : findChildren<QMdiSubWindow*>()) {
    disconnect(s, nullptr, this, nullptr);
    if (s->widget()) disconnect(s->widget(), nullptr, this, nullptr);
  }
}

QMdiSubWindow* MdiFrame::addChild(QWidget* child) {
  QMdiSubWindow* sub = area_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  connect(child, &QWidget::windowTitleChanged, this, [this] { refreshWindowMenu(); });
  connect(sub, &QObject::destroyed, this, [this] { refreshWindowMenu(); });
  refreshWindowMenu();
  return sub;
}

std::vector<QWidget*> MdiFrame::childWindows() const {
  std::vector<QWidget*> out;
  for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::CreationOrder))
    if (s->widget()) out.push_back(s->widget());
  return out;
}

QWidget* MdiFrame::activeChild() const {
  QMdiSubWindow* s = area_->activeSubWindow();
  return s ? s->widget() : nullptr;
}

void MdiFrame::tile() { area_->tileSubWindows(); }
void MdiFrame::cascade() { area_->cascadeSubWindows(); }

void MdiFrame::setWindowMenu(QMenu* menu) {
  windowMenu_ = menu;
  refreshWindowMenu();
}

bool MdiFrame::closeAllChildren() {
  auto list = area_->subWindowList(QMdiArea::CreationOrder);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    QMdiSubWindow* s = *it;
    if (!s->close()) return false;
  }
  return true;
}

void MdiFrame::refreshWindowMenu() {
  if (!windowMenu_) return;
  for (QAction* a : windowItems_) {
    windowMenu_->removeAction(a);
    a->deleteLater();
  }
  windowItems_.clear();
  auto list = area_->subWindowList(QMdiArea::CreationOrder);
  if (list.isEmpty()) return;
  windowItems_.push_back(windowMenu_->addSeparator());
  int n = 1;
  for (QMdiSubWindow* s : list) {
    QString title = s->widget() ? s->widget()->windowTitle() : s->windowTitle();
    QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(n++).arg(title));
    connect(a, &QAction::triggered, this, [this, s] { area_->setActiveSubWindow(s); });
    windowItems_.push_back(a);
  }
}

}  // namespace plat
