#include "platform/forms.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/text.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace plat {

namespace {
ModalDriver* gDriver = nullptr;
}

void setModalDriver(ModalDriver* d) { gDriver = d; }
ModalDriver* modalDriver() { return gDriver; }

int showModal(QDialog& form) {
  if (gDriver) return gDriver->run(form);
  return form.exec();
}

void showModeless(QDialog* form) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setModal(false);
  if (gDriver) {
    QPointer<QDialog> f(form);
    gDriver->run(*form);
    if (f && !f->isVisible()) delete f.data();
    return;
  }
  form->show();
  form->raise();
  form->activateWindow();
}

ModalForm::ModalForm(QWidget* owner) : QDialog(owner) {}

namespace {
// Every child form alive, oldest first: the windows that close with another are found here.
std::vector<ChildForm*>& allChildForms() {
  static std::vector<ChildForm*> forms;
  return forms;
}
}  // namespace

ChildForm::ChildForm(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  allChildForms().push_back(this);
}

ChildForm::~ChildForm() {
  auto& forms = allChildForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void ChildForm::activateInFrame() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  setFocus();
}

void ChildForm::setClosesWith(QWidget* owner) { closesWith_ = owner; }

void ChildForm::keepCaptionUnique() {
  if (uniqueCaption_) return;
  uniqueCaption_ = true;
  connect(this, &QWidget::windowTitleChanged, this, [this](const QString& t) { captionChanged(t); });
  captionChanged(windowTitle());
}

void ChildForm::captionChanged(const QString& caption) {
  if (caption == captionGiven_) return;  // our own change, or the name it has already
  // The same caption asked for again (a result window told its outcome) keeps the number
  // it was given while that is still free.
  const QString given = caption == captionWanted_ && !captionTaken(this, captionGiven_)
                            ? captionGiven_ : uniqueCaption(this, caption);
  captionWanted_ = caption;
  captionGiven_ = given;
  if (given != caption) setWindowTitle(given);
}

namespace {
// Open as the user sees it: a window hidden for later use, or one a command builds unseen
// (a work document), shows no name.
bool shownWindow(QWidget& w) {
  const QWidget* outer = outerWindow(w);
  return !outer->isHidden() && (outer == &w || !w.isHidden());
}
}  // namespace

bool captionTaken(const QWidget* self, const QString& caption) {
  for (ChildForm* f : allChildForms())
    if (f != self && !f->closed_ && shownWindow(*f) && f->windowTitle() == caption) return true;
  // Windows of other kinds in the same frame.
  if (auto* sub = self ? qobject_cast<QMdiSubWindow*>(self->parentWidget()) : nullptr)
    if (QMdiArea* area = sub->mdiArea())
      for (QMdiSubWindow* s : area->subWindowList())
        if (QWidget* w = s->widget(); w && w != self && !qobject_cast<ChildForm*>(w) && !s->isHidden() &&
                                      w->windowTitle() == caption)
          return true;
  return false;
}

QString uniqueCaption(const QWidget* self, const QString& wanted) {
  if (!captionTaken(self, wanted)) return wanted;
  for (int n = 2;; ++n)
    if (const QString c = wanted + QStringLiteral(" (%1)").arg(n); !captionTaken(self, c)) return c;
}

bool ChildForm::askSaveWork() {
  return askSaveChanges(toDocText(windowTitle()), [this] {
    saveWork();
    return !hasUnsavedWork();
  });
}

void ChildForm::closeEvent(QCloseEvent* e) {
  // This window's command may be waiting for an outside program: it does not close under it.
  if (commandWaits(this)) {
    showMessage(kRunGoingMessage);
    e->ignore();
    return;
  }
  if (!closeQuery()) {
    e->ignore();
    return;
  }
  // This window and those that go with it ask before any of them goes.
  if (!askBeforeClosing({this})) {
    e->ignore();
    return;
  }
  // The answer is spent: a window kept hidden for reuse asks afresh next time. Until then a
  // closed window (an editor waiting to be deleted) asks nothing with its alignment.
  closeAnswered_ = false;
  closed_ = true;
  formClose();
  e->accept();
}

void ChildForm::showEvent(QShowEvent* e) {
  closed_ = false;
  QWidget::showEvent(e);
}

bool askSaveChanges(const std::string& name, const std::function<bool()>& save,
                    const std::function<void()>& cancelled) {
  switch (messageBox("Save Changes to " + name + "?", "Confirmation", Yes | No | Cancel, Icon::Question)) {
    case No: return true;
    case Yes: {
      bool saved = false;
      guard([&] { saved = save(); });
      return saved;
    }
    default:
      if (cancelled) cancelled();
      return false;
  }
}

namespace {
// The windows that close with w, theirs before them, then w itself; each once.
void withDependents(ChildForm* w, std::vector<QPointer<ChildForm>>& out, std::vector<ChildForm*>& seen) {
  if (std::find(seen.begin(), seen.end(), w) != seen.end()) return;
  seen.push_back(w);
  for (ChildForm* d : std::vector<ChildForm*>(allChildForms()))
    if (d->closesWith() == w) withDependents(d, out, seen);
  out.push_back(w);
}
}  // namespace

bool mayAllClose(const std::vector<QWidget*>& windows) {
  std::vector<QPointer<ChildForm>> order;
  std::vector<ChildForm*> seen;
  for (QWidget* w : windows)
    if (auto* f = qobject_cast<ChildForm*>(w)) withDependents(f, order, seen);
  for (const QPointer<ChildForm>& f : order) {
    if (!f || f->closed_) continue;
    const std::string what = f->busyWith();
    if (what.empty()) continue;
    showMessage("\"" + toDocText(f->windowTitle()) + "\" is still " + what +
                ".\nNothing was closed. Wait for it to end, or stop it, then try again.");
    return false;
  }
  return true;
}

namespace {
void bringForward(ChildForm& f) {
  QWidget* top = f.window();
  if (top->isMinimized()) top->showNormal();
  if (top == &f && f.isHidden()) f.show();
  top->raise();
  top->activateWindow();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(f.parentWidget())) {
    if (sub->isMinimized()) sub->showNormal();
    if (sub->isHidden()) sub->show();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    sub->raise();
  }
}
}  // namespace

bool askBeforeClosing(const std::vector<QWidget*>& windows) {
  // A Yes may hand work on to a window asked later (an editor's Apply into its alignment):
  // the round repeats until a round asks nothing.
  for (int round = 0; round < 8; ++round) {
    std::vector<QPointer<ChildForm>> order;
    std::vector<ChildForm*> seen;
    for (QWidget* w : windows)
      if (auto* f = qobject_cast<ChildForm*>(w)) withDependents(f, order, seen);
    bool asked = false;
    for (const QPointer<ChildForm>& f : order) {
      if (!f || f->closeAnswered_ || f->closed_ || !f->hasUnsavedWork()) continue;
      asked = true;
      // The window asked about is the one in front.
      bringForward(*f);
      bool mayGo = false;
      guard([&] { mayGo = f->askSaveWork(); });
      if (!mayGo) {
        forgetCloseAnswers();
        return false;
      }
      if (f) f->closeAnswered_ = true;
    }
    if (!asked) break;
  }
  return true;
}

void forgetCloseAnswers() {
  for (ChildForm* f : allChildForms()) f->closeAnswered_ = false;
}

namespace {
// The frame's exit whose questions have all been answered (its programs are being ended).
constexpr const char* kExitAnswered = "velmoraExitAnswered";
}  // namespace

ExitAnswer askBeforeExit(QWidget& frame, const std::vector<QWidget*>& children, bool restart) {
  // The newest window first, as the windows close.
  const std::vector<QWidget*> newestFirst(children.rbegin(), children.rend());
  // A window busy with work it cannot be closed under keeps the program: nothing is asked,
  // so no answer is given in vain and no outside program is ended for an exit that fails.
  if (!mayAllClose(newestFirst)) {
    exitAbandoned(frame);
    return ExitAnswer::Stay;
  }
  if (!frame.property(kExitAnswered).toBool()) {
    if (!askBeforeClosing(newestFirst)) return ExitAnswer::Stay;
    frame.setProperty(kExitAnswered, true);
  }
  switch (endRunsBeforeQuitting(restart)) {
    case QuitAnswer::Stay:
      exitAbandoned(frame);
      return ExitAnswer::Stay;
    case QuitAnswer::Later: return ExitAnswer::Later;
    case QuitAnswer::Quit: break;
  }
  frame.setProperty(kExitAnswered, false);
  return ExitAnswer::Quit;
}

void exitAbandoned(QWidget& frame) {
  frame.setProperty(kExitAnswered, false);
  forgetCloseAnswers();
}

QWidget* outerWindow(QWidget& form) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form.parentWidget())) return sub;
  return &form;
}

bool isCaptionDoubleClick(const QWidget& form, const QObject* watched, const QEvent* e) {
  if (e->type() != QEvent::MouseButtonDblClick || watched != form.parentWidget()) return false;
  return static_cast<const QMouseEvent*>(e)->position().y() < form.y();
}

void rollUpOrDown(QWidget& form, int restoreHeight) {
  constexpr int kRolledUp = 32;
  QWidget* win = outerWindow(form);
  if (win->height() <= kRolledUp) {
    win->resize(win->width(), restoreHeight);
  } else {
    win->setMinimumHeight(0);
    win->resize(win->width(), kRolledUp);
  }
}

}  // namespace plat
