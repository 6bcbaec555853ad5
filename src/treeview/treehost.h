#pragma once
// What a tree window needs of the main frame: its File commands and its alignment
// windows. The main frame implements it, so this folder never includes app/ headers.
#include "documents/aligndocument.h"

#include <string>
#include <vector>

class QWidget;

namespace treeview {

class TreeHost {
 public:
  virtual ~TreeHost() = default;
  // Shows a new tree window inside the frame.
  virtual void addTreeWindow(QWidget* w) = 0;
  virtual void treeNewAlignment() {}
  virtual void treeOpenFiles() {}
  virtual void treeNewFromClipboard() {}
  virtual void treeNewText() {}
  virtual void treeOpenAsText() {}
  virtual void treeExit() {}
  // The open alignment windows in the frame's order of its child windows, and the
  // document title of one.
  virtual std::vector<QWidget*> alignmentWindows() { return {}; }
  virtual std::string alignmentTitle(QWidget* alignment) { return {}; }
  virtual int alignmentTreeCount(QWidget* alignment) { return 0; }
  // Keeps a copy of the tree with the alignment and lists it under its tree menus.
  virtual void associateTree(QWidget* alignment, const docs::Tree& tree) {}
};

// An alignment window that keeps associated trees. A tree window showing one of them
// hands every edit (a renamed leaf, a turned group) back to the kept record, found by
// its id: a record removed meanwhile is simply not found.
class TreeKeeper {
 public:
  virtual ~TreeKeeper() = default;
  // Replaces the kept record of tree.id by tree; false when no record has that id.
  virtual bool keepTreeEdit(const docs::Tree& tree) = 0;
};

}  // namespace treeview
