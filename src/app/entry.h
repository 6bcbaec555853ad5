#pragma once
// The program's entry: application object, main frame, command line, message loop.
#include <string>

class QEvent;
class QObject;

namespace app {

int runProgram(int argc, char** argv);

// The command line arrives split; the program takes it as one file name.
std::string joinCommandLine(int argc, char** argv);

// Reports the error escaping the handler of event e sent to receiver (called from a catch
// block). A paint handler's error is reported once, after the paint, and its widget is
// painted no more: a box shown from the paint would bring the failure back at every close.
void reportHandlerError(QObject* receiver, QEvent* e);

// Hints stay up for 20 seconds unless a widget asks for its own time.
constexpr int kHintHidePauseMs = 20000;
void installHintHidePause();

}  // namespace app
