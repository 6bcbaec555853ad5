#pragma once
// The two whole-alignment gap buttons of both sequence windows' speed bar: "~" while the
// gaps are free (a click locks them) and "-" while they are locked; one shows at a time.
#include <functional>

class QHBoxLayout;
class QObject;
class QToolButton;
class QWidget;

namespace gaplock {

struct Buttons {
  QToolButton* unlocked = nullptr;  // named "Unlocked"
  QToolButton* locked = nullptr;    // named "Locked", made hidden
};

// Makes both buttons on `panel` and puts them into `bar`: before its last item when
// beforeLast, else at its end. A click runs the handler guarded, for as long as `context`
// lives.
Buttons addButtons(QWidget* panel, QHBoxLayout* bar, bool beforeLast, QObject* context,
                   std::function<void()> onUnlocked, std::function<void()> onLocked);

}  // namespace gaplock
