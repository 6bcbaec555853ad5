#pragma once
// The program's entry: application object, main frame, command line, message loop.
#include <functional>
#include <string>
#include <vector>

class QEvent;
class TAlignMainForm;
class QObject;
class QWidget;

namespace plat {
class MdiFrame;
}

namespace app {

// `firstDocumentShown`, when given, is called once the first document window is shown and
// painted (see afterFirstDocumentPaint); without it, the quit-when-shown switch may ask for it.
int runProgram(int argc, char** argv, std::function<void(QWidget*)> firstDocumentShown = {});

// The quit-when-shown switch: VELMORA_QUIT_WHEN_SHOWN set to anything but "" or "0". The
// program then prints the first document window's object name and caption (a tab between,
// one line on standard output) once that window is shown and painted, and ends: its windows
// go without a question. For timing the start with a file and for tests.
constexpr const char* kQuitWhenShownVariable = "VELMORA_QUIT_WHEN_SHOWN";
bool quitWhenShownAsked();

// Calls `then` once, with the document window, right after the first paint of a document
// window of `frame` from now on has reached the screen; the windows already open are painted
// again for it.
void afterFirstDocumentPaint(plat::MdiFrame* frame, std::function<void(QWidget*)> then);

// The command line arrives split; the program takes it as one file name.
std::string joinCommandLine(int argc, char** argv);
// What the command line opens, in order: the arguments joined with blanks (a name with
// blanks given unquoted) when that names a file, or when no argument alone names one;
// otherwise each argument, a file of its own. Nothing for a line shorter than two characters.
std::vector<std::string> commandLineFiles(int argc, char** argv);
// Opens them in the frame; a file of its own that is not there is named.
void openCommandLine(TAlignMainForm& frame, int argc, char** argv);

// Reports the error escaping the handler of event e sent to receiver (called from a catch
// block). A paint handler's error is reported once, after the paint, and its widget is
// painted no more: a box shown from the paint would bring the failure back at every close.
void reportHandlerError(QObject* receiver, QEvent* e);

// Hints stay up for 20 seconds unless a widget asks for its own time.
constexpr int kHintHidePauseMs = 20000;
void installHintHidePause();

}  // namespace app
