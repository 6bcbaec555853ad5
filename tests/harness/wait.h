#pragma once
// A bounded wait that turns the event loop: what the tests and the benches built on their
// helpers share (header only, so a bench needs no test library).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <functional>

namespace testing_support {

// Turns the event loop (deferred deletes included) until done() or ms pass: commands that
// wait for an outside program continue from the event loop.
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace testing_support
