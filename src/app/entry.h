#pragma once
// The program's entry: application object, main frame, command line, message loop.
#include <string>

namespace app {

int runProgram(int argc, char** argv);

// The command line arrives split; the program takes it as one file name.
std::string joinCommandLine(int argc, char** argv);

// Hints stay up for 20 seconds unless a widget asks for its own time.
constexpr int kHintHidePauseMs = 20000;
void installHintHidePause();

}  // namespace app
