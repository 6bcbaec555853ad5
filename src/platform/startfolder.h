#pragma once
// Where file dialogs start: in the folder of the window's document, else in the folder of the
// last file used (chosen in a dialog, opened or saved), else in the user's home. A window
// gives its document's folder as the dialog's initialDir; dialogs (dialogs.cpp) do the rest.
#include <string>

namespace plat {

// The folder of a document's file when it exists, for a dialog's initialDir; else empty.
std::string documentFolder(const std::string& documentFile);

// A file the user opened or saved: dialogs without a folder of their own start beside it.
// A temporary file of the program's own is no such file.
void noteFileUsed(const std::string& path);
// The folder of the last file used in this run (while it exists); else empty.
std::string lastUsedFolder();

// While one lives, dialogs without a starting folder of their own start in the document's
// folder (a dialog opened on the window's behalf, as the print dialog's PDF file).
class DocumentFolderHint {
 public:
  explicit DocumentFolderHint(const std::string& documentFile);
  ~DocumentFolderHint();
  DocumentFolderHint(const DocumentFolderHint&) = delete;
  DocumentFolderHint& operator=(const DocumentFolderHint&) = delete;

 private:
  std::string previous_;
};

}  // namespace plat
