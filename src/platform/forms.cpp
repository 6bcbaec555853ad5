#include "platform/forms.h"

#include <QCloseEvent>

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

ModalForm::ModalForm(QWidget* owner) : QDialog(owner) {}

ChildForm::ChildForm(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose); }

void ChildForm::closeEvent(QCloseEvent* e) {
  if (!closeQuery()) {
    e->ignore();
    return;
  }
  formClose();
  e->accept();
}

}  // namespace plat
