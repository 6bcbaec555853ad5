#pragma once
// The folder of the document a child window of the frame shows, for the frame's own file
// dialogs (File > Open, Open As Text), which start there as every window's dialogs do.
#include <string>

class QWidget;

// Empty when the window shows no file of the user's (a new document, a report, a
// temporary file of the program's) or the folder is gone.
std::string documentFolderOf(QWidget* child);
