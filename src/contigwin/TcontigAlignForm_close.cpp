// Closing the contig window: the save question, and nothing torn down before the close is
// certain. Rows, painters and undo records are owned by the window and its document and
// go with them.
#include "contigwin/TcontigAlignForm.h"

#include "platform/forms.h"
#include "platform/text.h"

#include <QMdiSubWindow>
#include <QTimer>

bool TcontigAlignForm::AskSaveChanges() {
  // Only a document that reached its file may go; otherwise the window stays with it. One
  // without a file is named by its caption, which no other open window shows.
  const std::string name = fileName != "Untitled" ? fileName : plat::toDocText(windowTitle());
  return plat::askSaveChanges("Contig Alignment " + name, [this] { return FileSave(); });
}

bool TcontigAlignForm::closeQuery() {
  // While a build runs the window stays: the question is whether to cancel the build.
  if (build.progress || life.busy) return buildCloseQuery();
  if (life.closing) return true;
  // A close that arrives while the window activates only minimises it.
  if (life.activating) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->showMinimized();
    else
      showMinimized();
    return false;
  }
  return true;
}

std::string TcontigAlignForm::busyWith() const {
  return build.progress || life.busy ? "building a contig alignment" : std::string();
}

bool TcontigAlignForm::hasUnsavedWork() const { return modified; }

bool TcontigAlignForm::askSaveWork() { return AskSaveChanges(); }

void TcontigAlignForm::formClose() {
  life.closing = true;
  if (autoScrollTimer) autoScrollTimer->stop();
}
