/*
 * Adds two tool buttons to a speed bar and wires each to its handler; only "~" shows at first, and
 * nothing here swaps them afterwards.
 */
#include "aligneditor/gaplockbuttons.h"

#include "platform/errors.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace gaplock {

Buttons addButtons(QWidget* panel, QHBoxLayout* bar, bool beforeLast, QObject* context,
                   std::function<void()> onUnlocked, std::function<void()> onLocked) {
  auto make = [&](const char* name, const char* text, const char* hint, std::function<void()> handler) {
    auto* t = new QToolButton(panel);
    t->setObjectName(name);
    t->setText(text);
    t->setToolTip(hint);
    // The index is taken afresh for each button, so in a bar of 5 items they go in at 4 and 5,
    // both before the last.
    bar->insertWidget(beforeLast ? bar->count() - 1 : -1, t);
    QObject::connect(t, &QToolButton::clicked, context, [handler = std::move(handler)] { plat::guard(handler); });
    return t;
  };
  Buttons b;
  b.unlocked = make("Unlocked", "~", "Lock gaps for entire alignment", std::move(onUnlocked));
  b.locked = make("Locked", "-", "Unlock gaps for entire alignment", std::move(onLocked));
  b.locked->hide();
  return b;
}

}  // namespace gaplock
