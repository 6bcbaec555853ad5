#pragma once
// Where file dialogs start. Open and save dialogs without a starting folder of their own
// (or with one that is gone) start in the folder of the last file chosen in one, else in
// the user's home; a window gives its document's folder.
#include <string>

namespace plat {

// The folder of a document's file when it exists, for a dialog's initialDir; else empty.
std::string documentFolder(const std::string& documentFile);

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
