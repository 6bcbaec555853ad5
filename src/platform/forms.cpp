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

ChildForm::ChildForm(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose); }

void ChildForm::activateInFrame() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  setFocus();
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
  formClose();
  e->accept();
}

bool askSaveOnClose(const QWidget& window, const std::function<void()>& save,
                    const std::function<bool()>& stillModified) {
  switch (messageBox("Save Changes to " + toDocText(window.windowTitle()) + "?", "Confirmation", Yes | No | Cancel,
                     Icon::Question)) {
    case No: return true;
    case Yes:
      guard(save);
      return !stillModified();
    default: return false;
  }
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
