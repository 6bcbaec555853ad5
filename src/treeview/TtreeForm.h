#pragma once
// Folder src/treeview: tree layout and the tree window.
// The tree window: one phylogenetic tree drawn as a rectangular tree, with its distances
// shown or hidden, the label font, leaves renamed in place, groups turned upside down by
// a click, printing, saving as a tree file and keeping the tree with an alignment.
#include "documents/aligndocument.h"
#include "platform/forms.h"
#include "treeview/treelayout.h"

#include <QFont>
#include <QPointer>
#include <map>
#include <string>
#include <string_view>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPainter;
class QScrollArea;
class QToolButton;

namespace treeview {
class TreeHost;
class TreeCanvas;
}  // namespace treeview

class TtreeForm : public plat::ChildForm {
  Q_OBJECT
 public:
  // host may be null (no frame: File commands that reach it do nothing).
  explicit TtreeForm(treeview::TreeHost* host, QWidget* parent = nullptr);
  ~TtreeForm() override;

  // One node; the tree record of the whole program.
  using nodeStruct = docs::TreeNode;

  docs::Tree tree;         // its nodes; empty before a tree is read
  std::string treePath;    // the file read or last written
  bool noDistance = false; // the lengths were filled in: no distance information
  // The alignment window that keeps this tree (a copy of it); the command is then off.
  QPointer<QWidget> associatedAlignment;
  int32_t editNode = -1;   // the leaf whose label is being edited
  bool modified = false;   // renamed or turned since the tree was read or last written

  int32_t nodeCount() const { return int32_t(tree.nodes.size()); }

  // Reads a tree file: 1 read, -2 not a valid tree, -3 the file cannot be opened (each
  // after its message); anything else leaves the window without a tree.
  int ReadTree(const std::string& path);
  // The same on a file's text already in memory.
  int ReadTreeText(const std::string& path, std::string_view text);
  // Takes a tree handed over (an alignment's), filling its lengths when it has none.
  void SetTree(docs::Tree t, bool lengthsMissing, const std::string& caption);
  // Writes the tree file; false (after a message) when it could not be written.
  bool WriteTree(const std::string& path);

  // Draws the tree on the window's picture; nothing without a tree.
  void DrawTree();
  // The one drawing routine of screen and paper: lays out for the device's size and paints
  // what falls inside clip. r is 1 on the screen.
  treeview::TreeLayout layoutFor(int width, int height, double r, QPainter* metricsDevice);
  void paintTree(QPainter& p, const treeview::TreeLayout& layout, double r, bool screen, const QRect& clip);

  // Handlers, as the form names them.
  void treeImageMouseUp(int x, int y);
  bool labelEditKeyPress(int key);  // true when the key was Enter or Escape
  void fontBoxChange();
  void fontSizeChange();
  void BoldButtonClick();
  void distBtnClick();
  void noDistBtnClick();
  void Print1Click();
  void PrintSetup1Click();
  void Save1Click();
  void Saveas1Click();
  void AssociateTreeWithAlignment1Click();
  void Close1Click();

  QAction* item(const std::string& name) const;
  QFont drawingFont() const { return font_; }
  const treeview::TreeLayout& lastLayout() const { return layout_; }

  QComboBox* fontBox = nullptr;
  QComboBox* fontSize = nullptr;
  QToolButton* BoldButton = nullptr;
  QToolButton* distBtn = nullptr;
  QToolButton* noDistBtn = nullptr;
  QScrollArea* treePanel = nullptr;
  QWidget* treeImage = nullptr;  // the picture
  QLineEdit* labelEdit = nullptr;

  // An edited tree is written, dropped or kept (Cancel) before the window goes. A label
  // typed but not yet confirmed counts as an edit; saving stores it first, as a click
  // elsewhere would.
  bool hasUnsavedWork() const override;
  void saveWork() override;
  void formClose() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class treeview::TreeCanvas;
  void buildMenu();
  void buildControls();
  void closeEdit();
  // An open label edit whose text would change its leaf.
  bool editPending() const;
  // Ends an open label edit as a click elsewhere does: a non-empty text becomes the label.
  void commitEdit();
  void renameEdited(const QString& label);  // the leaf being edited takes label
  // Hands the edited tree back to the alignment that keeps it; false when none does.
  bool keepEdit();
  void edited();
  void labelMetrics(QPainter* device, std::vector<int>& width, std::vector<int>& height) const;
  int canvasHeight() const;
  treeview::TreeHost* host_;
  QMenuBar* menuBar_ = nullptr;
  std::map<std::string, QAction*> items_;
  QFont font_;
  treeview::TreeLayout layout_;
  std::vector<int> labelWidth_, labelHeight_;
};
