// The main frame's side of the tree windows: the alignment windows a tree can be kept with.
#include "aligneditor/TAlignForm.h"
#include "app/TAlignMainForm.h"
#include "platform/text.h"

std::vector<QWidget*> TAlignMainForm::alignmentWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : childWindows())
    if (qobject_cast<TAlignForm*>(w)) out.push_back(w);
  return out;
}

std::string TAlignMainForm::alignmentTitle(QWidget* alignment) {
  return alignment ? plat::toDocText(alignment->windowTitle()) : std::string();
}

int TAlignMainForm::alignmentTreeCount(QWidget* alignment) {
  auto* f = qobject_cast<TAlignForm*>(alignment);
  return f ? int(f->doc.trees.size()) : 0;
}

void TAlignMainForm::associateTree(QWidget* alignment, const docs::Tree& tree) {
  auto* f = qobject_cast<TAlignForm*>(alignment);
  if (!f || f->doc.trees.size() >= size_t(docs::kMaxTrees)) return;
  f->doc.trees.push_back(tree);
  f->RefreshTreeMenus();
  // A second pane shows the same document: its menus list the tree too.
  if (auto* partner = qobject_cast<TAlignForm*>(f->splitPartner())) partner->RefreshTreeMenus();
}
