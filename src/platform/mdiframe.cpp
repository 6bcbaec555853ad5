#include "platform/mdiframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/forms.h"
#include "platform/menus.h"

namespace plat {

namespace {
// Windows the Window menu lists by number.
constexpr int kNumberedWindows = 9;
}  // namespace

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Activating a window leaves a maximised one as it is (a new window's state is addChild's).
  area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  setCentralWidget(area_);
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) { childActivated(s); });
}

MdiFrame::~MdiFrame() {
  disconnect(area_, nullptr, this, nullptr);
  // Nor may a child hear of activations while the frame goes: it would reach a frame that
  // is half destroyed.
  disconnect(area_, &QMdiArea::subWindowActivated, nullptr, nullptr);
  // Children die after this part of the frame: they must not call back into it.
  // Also windows already closed but not yet deleted.
  for (QMdiSubWindow* s : findChildren<QMdiSubWindow*>()) {
    disconnect(s, nullptr, this, nullptr);
    if (s->widget()) disconnect(s->widget(), nullptr, this, nullptr);
  }
}

QMdiSubWindow* MdiFrame::addChild(QWidget* child) {
  // Before the first child no caption is decorated: this one is the frame's own.
  if (caption_.isNull()) caption_ = windowTitle().isNull() ? QStringLiteral("") : windowTitle();
  // Inside the frame a child's menus show in the frame's bar.
  if (auto* bar = child->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) bar->hide();
  // Over a maximised window a new one opens maximised too; the one before stays so.
  QMdiSubWindow* before = area_->activeSubWindow();
  const bool maximise = before && before->isMaximized() && before->isVisible();
  QMdiSubWindow* sub = area_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A usable size inside the workspace, also for a child that opens maximised (it comes
  // back to this size): two thirds of the workspace. Callers with a designed size set it after.
  QSize room = area_->viewport()->size();
  if (room.width() < 150 || room.height() < 100) room = size();
  if (room.width() < 150 || room.height() < 100)
    if (QScreen* screen = this->screen()) room = screen->availableSize();
  const QSize usable(std::max(1, room.width() * 2 / 3), std::max(1, room.height() * 2 / 3));
  sub->resize(usable);
  sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - usable.width())),
            std::clamp(sub->y(), 0, std::max(0, room.height() - usable.height())));
  connect(child, &QWidget::windowTitleChanged, this, [this] {
    refreshWindowMenu();
    updateCaption();
  });
  connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { updateCaption(); });
  // A child that closes takes its frame with it (eventFilter). A child or frame deleted
  // outright is still half there while it says so: the list and the menus follow once the
  // deletion is over, and a frame left empty closes then.
  child->installEventFilter(this);
  const auto gone = [this] { QTimer::singleShot(0, this, [this] { closeEmptyFrames(); }); };
  connect(child, &QObject::destroyed, this, gone);
  connect(sub, &QObject::destroyed, this, gone);
  // The frame's own icon, else a neutral one: never the toolkit's logo.
  if (!child->testAttribute(Qt::WA_SetWindowIcon))
    sub->setWindowIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : windowIcon());
  refreshWindowMenu();
  if (maximise) sub->showMaximized();
  // Whatever size and place its opener gives it next, a new child ends up fully inside the
  // workspace.
  QTimer::singleShot(0, sub, [this, sub] { fitInside(sub); });
  return sub;
}

void MdiFrame::fitInside(QMdiSubWindow* s) {
  if (!s->isVisible() || s->isMinimized()) return;
  const QRect ws = area_->viewport()->rect();
  if (ws.width() < 100 || ws.height() < 100) return;
  QRect g = s->geometry();
  if (ws.contains(g)) return;
  // Larger than the workspace allows only by its controls' wishes: as an arrangement does,
  // the window gives them up (its controls scroll or shrink) rather than stand outside.
  s->setMinimumSize(0, 0);
  if (QWidget* w = s->widget()) w->setMinimumSize(0, 0);
  if (s->isMaximized()) {
    s->showNormal();
    s->showMaximized();
    return;
  }
  g.setSize(g.size().boundedTo(ws.size()));
  g.moveTo(std::clamp(g.x(), 0, ws.width() - g.width()), std::clamp(g.y(), 0, ws.height() - g.height()));
  s->setGeometry(g);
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

namespace {
QMenuBar* childMenuBar(QWidget* child) {
  return child ? child->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

void MdiFrame::childActivated(QMdiSubWindow* sub) {
  QWidget* child = sub ? sub->widget() : nullptr;
  // The frame losing the focus keeps the child's menus; only another child, or no child
  // left at all, changes them.
  if (!child && area_->currentSubWindow()) return;
  // Keys go to the window shown active: a focus left in another window would take what is
  // typed next into that window's document.
  if (child && isActiveWindow()) {
    QWidget* f = QApplication::focusWidget();
    if (!f || !sub->isAncestorOf(f)) {
      QWidget* inner = child->focusWidget();
      (inner && child->isAncestorOf(inner) ? inner : child)->setFocus(Qt::OtherFocusReason);
    }
  }
  updateCaption();
  const bool changed = !child || child != lastActive_.data();
  lastActive_ = child;
  if (!changed) return;
  mergeMenus();
  if (auto* form = qobject_cast<ChildForm*>(child)) form->formActivate();
}

void MdiFrame::updateCaption() {
  if (caption_.isNull()) return;
  bool maximised = false;
  for (QMdiSubWindow* s : area_->subWindowList())
    if (s->widget() && !s->isHidden() && s->isMaximized()) maximised = true;
  QString title = caption_;
  QMdiSubWindow* active = area_->currentSubWindow();
  if (maximised && active && active->widget() && !active->widget()->windowTitle().isEmpty())
    title = caption_ + " - [" + active->widget()->windowTitle() + "]";
  if (windowTitle() == title) return;
  // A maximised child, active or not, watches the frame's caption and would add its own name
  // to it: the frame hears of its own change first and keeps it from the others.
  installEventFilter(this);
  settingCaption_ = true;
  setWindowTitle(title);
  settingCaption_ = false;
}

void MdiFrame::mergeMenus() {
  QMenuBar* bar = menuBar();
  if (!ownMenusTaken_) {
    for (QAction* a : bar->actions()) ownMenus_.push_back(a);
    ownMenusTaken_ = true;
  }
  QWidget* child = lastActive_.data();
  std::vector<QAction*> childMenus;
  if (QMenuBar* cb = childMenuBar(child)) {
    cb->hide();
    for (QAction* a : cb->actions()) childMenus.push_back(a);
  }
  std::vector<QAction*> merged;
  for (const QPointer<QAction>& own : ownMenus_) {
    QAction* a = own.data();
    if (!a) continue;
    const int g = groupIndex(a);
    const bool replaced =
        std::any_of(childMenus.begin(), childMenus.end(), [g](QAction* c) { return groupIndex(c) == g; });
    if (!replaced) merged.push_back(a);
  }
  merged.insert(merged.end(), childMenus.begin(), childMenus.end());
  std::stable_sort(merged.begin(), merged.end(),
                   [](QAction* x, QAction* y) { return groupIndex(x) < groupIndex(y); });
  for (QAction* a : bar->actions()) bar->removeAction(a);
  for (QAction* a : merged) bar->addAction(a);
  placeWindowList();
}

void MdiFrame::placeWindowList() {
  // The bar's menu of the Window group lists the windows, whichever window gave it.
  QMenu* target = ownWindowMenu_.data();
  if (target) {
    const int g = groupIndex(target->menuAction());
    for (QAction* a : menuBar()->actions())
      if (a->menu() && groupIndex(a) == g) {
        target = a->menu();
        break;
      }
  } else {
    target = windowMenu_.data();
  }
  if (windowMenu_ && windowMenu_ != target)
    for (const QPointer<QAction>& a : windowItems_)
      if (a) windowMenu_->removeAction(a);
  windowMenu_ = target;
  refreshWindowMenu();
}

bool MdiFrame::eventFilter(QObject* watched, QEvent* e) {
  if (watched == this && settingCaption_ && e->type() == QEvent::WindowTitleChange) return true;
  if (e->type() == QEvent::Close && watched->isWidgetType()) {
    auto* child = static_cast<QWidget*>(watched);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (sub && sub->widget() == child) {
      // The child decides first (it may ask about unsaved changes). Closed by its own Close
      // item, it takes its frame and Window-menu entry with it; from the frame's button the
      // frame is closing already and this changes nothing.
      watched->event(e);
      if (e->isAccepted() && sub) {
        sub->close();
        refreshWindowMenu();
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void MdiFrame::closeEmptyFrames() {
  for (QMdiSubWindow* s : area_->subWindowList())
    if (!s->widget()) s->close();
  refreshWindowMenu();
  updateCaption();
  // The active child went away without another taking its place: its menus went with it.
  if (!lastActive_) {
    QMdiSubWindow* cur = area_->currentSubWindow();
    lastActive_ = cur ? cur->widget() : nullptr;
    mergeMenus();
  }
}

namespace {
// The children that take part in an arrangement: shown and not minimised.
QList<QMdiSubWindow*> arranged(QMdiArea* area) {
  QList<QMdiSubWindow*> out;
  for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
    if (s->isVisible() && !s->isMinimized()) out << s;
  return out;
}

// Places a child, letting it shrink below its controls' wishes: an arrangement must keep
// every child inside the workspace.
void place(QMdiSubWindow* s, const QRect& r) {
  if (s->isMaximized()) s->showNormal();
  s->setMinimumSize(0, 0);
  if (QWidget* w = s->widget()) w->setMinimumSize(0, 0);
  s->setGeometry(r);
}
}  // namespace

void MdiFrame::tile() {
  // Columns of windows stacked one above another, each as wide as its column: alignments
  // are wide and short.
  const QList<QMdiSubWindow*> list = arranged(area_);
  const int n = int(list.size());
  if (n == 0) return;
  const QRect ws = area_->viewport()->rect();
  int cols = 1;
  while ((cols + 1) * (cols + 1) <= n) ++cols;
  const int base = n / cols, extra = n % cols;
  int k = 0;
  for (int c = 0; c < cols; ++c) {
    const int inColumn = base + (c >= cols - extra ? 1 : 0);
    const int x0 = ws.width() * c / cols, x1 = ws.width() * (c + 1) / cols;
    for (int r = 0; r < inColumn; ++r, ++k) {
      const int y0 = ws.height() * r / inColumn, y1 = ws.height() * (r + 1) / inColumn;
      place(list[k], QRect(x0, y0, x1 - x0, y1 - y0));
    }
  }
}

void MdiFrame::cascade() {
  // Each window a title bar lower and to the right of the one before, all the same size
  // and as large as fits; when the steps would leave too little room, the run starts at
  // the top again.
  const QList<QMdiSubWindow*> list = arranged(area_);
  const int n = int(list.size());
  if (n == 0) return;
  const QRect ws = area_->viewport()->rect();
  const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4);
  const int minW = std::min(ws.width(), 320), minH = std::min(ws.height(), 240);
  int perRun = n;
  while (perRun > 1 && (ws.width() - (perRun - 1) * step < minW || ws.height() - (perRun - 1) * step < minH)) --perRun;
  const int w = ws.width() - (perRun - 1) * step, h = ws.height() - (perRun - 1) * step;
  for (int k = 0; k < n; ++k) {
    const int i = k % perRun;
    place(list[k], QRect(i * step, i * step, w, h));
    list[k]->raise();
  }
  if (QMdiSubWindow* last = list.back()) area_->setActiveSubWindow(last);
}

void MdiFrame::setWindowMenu(QMenu* menu) {
  ownWindowMenu_ = menu;
  placeWindowList();
}

bool MdiFrame::closeAllChildren() {
  auto list = area_->subWindowList(QMdiArea::CreationOrder);
  // Every question first: a busy window or a Cancel keeps every window.
  std::vector<QWidget*> newestFirst;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->widget()) newestFirst.push_back((*it)->widget());
  if (!mayAllClose(newestFirst)) {
    forgetCloseAnswers();
    return false;
  }
  if (!askBeforeClosing(newestFirst)) return false;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    QMdiSubWindow* s = *it;
    if (!s->close()) {
      forgetCloseAnswers();
      return false;
    }
  }
  return true;
}

void MdiFrame::exitThen(std::function<void()> afterwards, bool restart) {
  if (exitUnderWay()) return;
  afterExit_ = std::move(afterwards);
  restarting_ = restart;
  close();
}

void MdiFrame::exitFromOutside() {
  if (exitUnderWay()) return;
  if (QApplication::activeModalWidget()) {
    if (exitWaiting_) return;
    exitWaiting_ = true;
    QTimer::singleShot(200, this, [this] {
      exitWaiting_ = false;
      exitFromOutside();
    });
    return;
  }
  close();
}

namespace {
// Sets a flag for as long as it lives.
struct Raised {
  explicit Raised(bool& f) : flag(f) { flag = true; }
  ~Raised() { flag = false; }
  bool& flag;
};
}  // namespace

void MdiFrame::closeEvent(QCloseEvent* e) {
  // One exit at a time: a close that comes while its questions are up or its programs are
  // being ended (a signal, the title bar's button) is that exit, and changes none of its
  // answers.
  if (exitUnderWay()) {
    e->ignore();
    return;
  }
  ExitAnswer answer;
  {
    const Raised asking(exitAsking_);
    answer = askBeforeExit(*this, childWindows(), restarting_);
  }
  switch (answer) {
    case ExitAnswer::Stay:
      afterExit_ = nullptr;
      restarting_ = false;
      e->ignore();
      return;
    case ExitAnswer::Later:
      // The outside programs are being ended: the exit goes on when they have. Meanwhile
      // the windows take no input, so that no edit or command slips in after the answers.
      e->ignore();
      setEnabled(false);
      exitLater_ = true;
      QTimer::singleShot(100, this, [this] {
        setEnabled(true);
        exitLater_ = false;
        close();
      });
      return;
    case ExitAnswer::Quit:
      break;
  }
  // Windows that came meanwhile ask here too; one that still refuses keeps the program.
  bool closed = false;
  {
    const Raised asking(exitAsking_);
    closed = closeAllChildren();
  }
  if (!closed) {
    exitAbandoned(*this);
    afterExit_ = nullptr;
    restarting_ = false;
    e->ignore();
    return;
  }
  restarting_ = false;
  childrenClosed();
  e->accept();
  if (std::function<void()> then = std::exchange(afterExit_, nullptr)) then();
}

void MdiFrame::refreshWindowMenu() {
  for (const QPointer<QAction>& a : windowItems_) {
    if (!a) continue;
    if (windowMenu_) windowMenu_->removeAction(a);
    a->deleteLater();
  }
  windowItems_.clear();
  if (!windowMenu_) return;
  auto list = area_->subWindowList(QMdiArea::CreationOrder);
  if (list.isEmpty()) return;
  windowItems_.push_back(windowMenu_->addSeparator());
  // The first nine are reached by their digits; the rest through a list, as a tenth digit
  // key would share its "1" with the first.
  int n = 1;
  for (QMdiSubWindow* s : list) {
    if (n > kNumberedWindows) break;
    QString title = s->widget() ? s->widget()->windowTitle() : s->windowTitle();
    title.replace('&', "&&");  // a title's '&' is text, not a keyboard mark
    QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(n++).arg(title));
    connect(a, &QAction::triggered, this, [this, s] { area_->setActiveSubWindow(s); });
    windowItems_.push_back(a);
  }
  if (list.size() > kNumberedWindows) {
    QAction* more = windowMenu_->addAction(QStringLiteral("&More Windows..."));
    more->setObjectName(QStringLiteral("MoreWindows"));
    connect(more, &QAction::triggered, this, [this] { chooseWindow(); });
    windowItems_.push_back(more);
  }
}

void MdiFrame::chooseWindow() {
  ModalForm form(this);
  form.setObjectName(QStringLiteral("SelectWindowForm"));
  form.setWindowTitle(QStringLiteral("Select Window"));
  auto* layout = new QVBoxLayout(&form);
  auto* windows = new QListWidget(&form);
  windows->setObjectName(QStringLiteral("WindowList"));
  layout->addWidget(windows);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &form, [&form] { form.setModalResult(mrOk); });
  connect(buttons, &QDialogButtonBox::rejected, &form, [&form] { form.setModalResult(mrCancel); });
  connect(windows, &QListWidget::itemActivated, &form, [&form] { form.setModalResult(mrOk); });
  std::vector<QPointer<QMdiSubWindow>> listed;
  for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::CreationOrder)) {
    windows->addItem(s->widget() ? s->widget()->windowTitle() : s->windowTitle());
    listed.emplace_back(s);
    if (s == area_->activeSubWindow()) windows->setCurrentRow(windows->count() - 1);
  }
  if (windows->currentRow() < 0) windows->setCurrentRow(0);
  if (form.showModal() != mrOk) return;
  const int row = windows->currentRow();
  if (row < 0 || row >= int(listed.size()) || !listed[size_t(row)]) return;
  area_->setActiveSubWindow(listed[size_t(row)]);
}

}  // namespace plat
