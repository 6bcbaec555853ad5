#pragma once
// Importing, merging, appending and trees of the alignment window: Import, the clipboard
// commands, merge by a reference sequence, append and the associated trees
// (TAlignForm_import.cpp); the work is done by the document functions.
#include <functional>
#include <string>
#include <vector>

class QAction;
class QObject;
class QWidget;
namespace plat {
struct MenuDecl;
}
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the main frame and the
// tests name these commands on the window itself. A tree window's edit (keepTreeEdit)
// stays with the window, which keeps the trees for it.
class ImportCommands {
 public:
  void wireImportCommands();
  static plat::MenuDecl treeMenuDecl(TAlignForm* w);
  void Import1Click(QObject* sender = nullptr);
  void ImportfromClipboard1Click(QObject* sender = nullptr);
  void NewfromClipboard1Click(QObject* sender = nullptr);
  void Mergeintoalignmentwithreferencesequence1Click(QObject* sender = nullptr);
  void MergefromClipboard1Click(QObject* sender = nullptr);
  // Rebuilds the "View Tree" and "Remove Tree" items from the document's trees.
  void RefreshTreeMenus();
  // The clipboard's plain text, empty when it holds none.
  std::string ReadClipboardText();
  std::vector<QAction*> viewTreeItems, removeTreeItems;

  // Dialogs and windows of the main-frame subsystem, installed by the main frame.
  struct ImportHooks {
    // The merge dialog: false on Cancel; else the chosen lines (-1: none chosen).
    std::function<bool(QWidget* owner, const std::vector<std::string>& current,
                       const std::vector<std::string>& imported, int& currentRow, int& importedRow)>
        askReference;
  };
  static ImportHooks& importHooks();

  void mirrorToPartner();
  // The open dialog of Import, Merge and Append; empty when cancelled.
  std::vector<std::string> askImportFiles();

 private:
  void MergeAlignmentFile(const std::string& fileName);

  friend class ::TAlignForm;  // only the window makes its parts
  ImportCommands() = default;
  ImportCommands(const ImportCommands&) = delete;
  ImportCommands& operator=(const ImportCommands&) = delete;
};

}  // namespace alignform
