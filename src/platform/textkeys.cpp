#include "platform/textkeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace plat {

namespace {

// The widgets that turn a key's text into typed text.
bool takesText(QObject* o) {
  if (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
      qobject_cast<QAbstractSpinBox*>(o))
    return true;
  auto* combo = qobject_cast<QComboBox*>(o);
  return combo && combo->isEditable();
}

class TextKeyGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || key->text().isEmpty() || !takesText(watched))
      return false;
    // The same key without its text: the box still runs its key bindings on it and passes
    // on what it does not take, but has nothing to insert.
    QKeyEvent bare(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count(), key->device());
    QCoreApplication::sendEvent(watched, &bare);
    // The copy went the whole way (parents included): the original goes no further.
    key->accept();
    return true;
  }
};

}  // namespace

void guardTextKeys() {
  static QPointer<QObject> installed;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || (installed && installed->parent() == app)) return;
  auto* guard = new TextKeyGuard(app);
  app->installEventFilter(guard);
  installed = guard;
}

}  // namespace plat
