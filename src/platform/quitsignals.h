#pragma once
// SIGTERM, SIGHUP and SIGINT as requests on the event loop: a terminal that closes, a
// session that ends or a kill by PID asks the program to exit the way File > Exit does,
// instead of ending it with its windows' work unsaved.
#include <functional>

class QObject;

namespace plat {

// From now until `owner` is destroyed, each of SIGTERM, SIGHUP and SIGINT calls `onSignal`
// on the event loop (never inside the signal handler). A signal the program was started
// with ignored (nohup) stays ignored. When `owner` goes, each signal gets back what it had
// before. One owner at a time: a second call replaces the first one's request.
void quitSignalsCall(QObject* owner, std::function<void()> onSignal);

}  // namespace plat
