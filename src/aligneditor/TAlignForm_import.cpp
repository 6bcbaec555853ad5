// Import, the clipboard commands, merging by a reference sequence, appending and the
// associated trees of the alignment window. The window asks and repaints; the document
// functions (documents/merge.h, documents/newick.h, documents/import.h) do the work.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/importfiles.h"
#include "documents/import.h"
#include "documents/merge.h"
#include "documents/newick.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "settings/prefkeys.h"
#include "treeview/TtreeForm.h"
#include "treeview/treehost.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

void withClipboardFile(TAlignForm& w, const std::function<void(const std::string&)>& fn);
void readIntoThis(TAlignForm& w, const std::string& fileName);
void MergeByReference(TAlignForm& w, int currentRef, int importedRef, int n, bool cancelled);
void AppendAlignment1Click(TAlignForm& w, QObject* sender = nullptr);
void AppendAlignmentFile(TAlignForm& w, const std::string& fileName);
void ImportTree1Click(TAlignForm& w, QObject* sender = nullptr);
int ReadTreeFile(TAlignForm& w, const std::string& fileName);
void ViewTreeItemClick(TAlignForm& w, QAction* item);
void ShowTree(TAlignForm& win, int position);
void RemoveTreeItemClick(TAlignForm& w, QAction* item);
void RemoveTree(TAlignForm& w, int position);

// Runs fn on a private temporary file that holds the clipboard text.
void withClipboardFile(TAlignForm& w, const std::function<void(const std::string&)>& fn) {
  // A private folder of its own: nothing else can read, replace or race for the file.
  plat::PrivateTempFile tmp(w.tempDir, "~out.tmp");
  // Throws before fn runs, so a caller never imports from a file that was not written; the steps
  // it has after this call are skipped too.
  if (!tmp.write(w.ReadClipboardText())) throw plat::Error("Cannot create a temporary file for the clipboard text");
  // The file belongs to tmp, which ends with this function, so fn must finish reading before it
  // returns and must not keep the path.
  fn(tmp.path());
}

// Loads through the main window when there is one, naming this window's slot as the target, and
// otherwise straight into the document. The callers rely on new sequences coming after the
// existing ones, because they tell the two apart by the earlier count alone.
void readIntoThis(TAlignForm& w, const std::string& fileName) {
  if (w.mainWindow) w.mainWindow->openFileByContent(fileName, true, w.slotIndex);
  else docs::importFile(w.doc, fileName);
}

// Both references are row numbers in the whole document, where the imported rows start at n. The
// call is made after a cancel as well, because the imported sequences are already in the document
// by then. Layout, menus and both panes are brought up to date either way.
void MergeByReference(TAlignForm& w, int currentRef, int importedRef, int n, bool cancelled) {
  docs::mergeByReference(w.doc, currentRef, importedRef, n, cancelled);
  w.ResiduesChanged();
  w.RefreshTreeMenus();
  w.RepaintSequences();
  w.mirrorToPartner();
}

void AppendAlignment1Click(TAlignForm& w, QObject* sender) {
  // Commands run in the main pane of a split, so that the undo state, the import and the menus are
  // handled in one place.
  if (w.isSplitPartner && w.splitMain) return AppendAlignment1Click(*w.splitMain, sender);
  const std::vector<std::string> files = w.askImportFiles();
  if (files.empty()) return;
  if (files.size() > 1) {
    plat::showMessage("Only one file may be appended at a time");
    return;
  }
  AppendAlignmentFile(w, files.front());
}

// Reads the file first and joins it afterwards: the new sequences arrive as extra rows, and the
// count and length from before the import tell appendByPosition where the old part ends.
void AppendAlignmentFile(TAlignForm& w, const std::string& fileName) {
  const int n = w.doc.seqCount();
  // Brings alignLength up to date before it is copied. With 4 sequences of 120 columns, n is 4 and
  // L is 120, and the imported rows begin at index 4.
  w.doc.updateAlignmentLength();
  const int32_t L = w.doc.alignLength;
  // Saved before the file is read, so that one undo covers both the import and the joining.
  w.doc.saveUndo();
  readIntoThis(w, fileName);
  // The partner shares the document and has to lay out the added rows now; the call at the end
  // repeats this for the joined result.
  w.mirrorToPartner();
  docs::appendByPosition(w.doc, n, L);
  w.ResiduesChanged();
  w.RefreshTreeMenus();
  w.RepaintSequences();
  w.mirrorToPartner();
}

void ImportTree1Click(TAlignForm& w, QObject*) {
  plat::FileRequest r;
  r.filter = "phylip trees (*.phy)|*.phy|All Files (*.*)|*.*";
  const std::vector<std::string> files = plat::dialogs().openFile(r).files;
  if (files.empty()) return;
  // Refused before the warning and the reading, so a full document is left untouched.
  if (w.doc.trees.size() >= size_t(docs::kMaxTrees)) {
    plat::showMessage("You can't have more than 50 trees associated with one document");
    return;
  }
  plat::showMessage(
      "WARNING: If any edits are made to this alignment after importing a tree\nthey will not be reflected in any "
      "imported tree.\nYou will need to remove the tree and import a new one to correct for any editing.");
  // The count before reading is also the index of the first new tree: with 3 trees present, the
  // imported ones start at index 3, and treeTitleWarning is given that position.
  const size_t before = w.doc.trees.size();
  const int added = ReadTreeFile(w, files.front());
  if (added == 1) plat::showMessage("One phylogenetic tree was loaded.");
  else if (added > 1) plat::showMessage(std::to_string(added) + " phylogenetic trees were loaded.");
  else plat::showMessage("No phylogenetic trees were loaded.");
  const std::string warning = docs::treeTitleWarning(w.doc, before);
  if (!warning.empty()) plat::showMessage(warning);
  w.RefreshTreeMenus();
}

int ReadTreeFile(TAlignForm& w, const std::string& fileName) { return docs::readTreeFile(w.doc, fileName); }

// The item's place in viewTreeItems is the tree's index, because RefreshTreeMenus adds items in
// document order. An action that is no longer listed does nothing.
void ViewTreeItemClick(TAlignForm& w, QAction* a) {
  const auto it = std::find(w.viewTreeItems.begin(), w.viewTreeItems.end(), a);
  if (it != w.viewTreeItems.end()) ShowTree(w, int(it - w.viewTreeItems.begin()));
}

// Here win is the alignment window and w the new tree window, unlike in the other functions, where
// w is the alignment window.
void ShowTree(TAlignForm& win, int position) {
  if (position < 0 || size_t(position) >= win.doc.trees.size()) return;
  docs::Tree& record = win.doc.trees[size_t(position)];
  // Once set, the flag is not taken back here, so the tree keeps being shown as one without
  // lengths even if a later test would find them.
  if (!record.lengthsMissing && docs::lengthMissing(record)) record.lengthsMissing = true;
  const std::string caption =
      "Phylogenetic Tree " + std::to_string(position + 1) + ": " + plat::fileNameOf(win.doc.fileName);
  // The window gets its own copy, so removing the tree or closing this window never pulls
  // it away; it counts as associated from the start, and hands its edits back to this
  // record by its id.
  if (record.id == 0) record.id = docs::newTreeId();
  // The cast gives null both without a main window and when that window is no TreeHost; the tree
  // window then has no host to present it and is shown directly.
  auto* host = dynamic_cast<treeview::TreeHost*>(win.mainWindow);
  auto* w = new TtreeForm(host);
  if (!host) w->show();
  w->associatedAlignment = (&win);
  // The tree already belongs to this alignment, so the command to associate it is switched off.
  if (QAction* a = w->item("AssociateTreeWithAlignment1")) a->setEnabled(false);
  w->SetTree(record, record.lengthsMissing, caption);
}

void RemoveTreeItemClick(TAlignForm& w, QAction* a) {
  const auto it = std::find(w.removeTreeItems.begin(), w.removeTreeItems.end(), a);
  if (it == w.removeTreeItems.end()) return;
  // Positions count from 0 while the menu and the question count from 1: the item "3" asks about
  // tree 3 and removes index 2.
  const int position = int(it - w.removeTreeItems.begin());
  if (plat::messageBox("Are you sure you want to delete tree " + std::to_string(position + 1) + "?", "Confirmation",
                       plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
    return;
  RemoveTree(w, position);
}

// Erasing moves the later trees down by one, so the menus must be rebuilt at once: after tree 2 of
// 3 is removed, the former tree 3 is listed as 2. Tree windows that are already open hold their
// own copy.
void RemoveTree(TAlignForm& w, int position) {
  if (position < 0 || size_t(position) >= w.doc.trees.size()) return;
  w.doc.trees.erase(w.doc.trees.begin() + position);
  w.RefreshTreeMenus();
}

}  // namespace

// One set of hooks for all alignment windows, made at the first call. Until askReference is
// installed it is empty, and MergeAlignmentFile then acts as if the dialog had been cancelled.
alignform::ImportCommands::ImportHooks& alignform::ImportCommands::importHooks() {
  static ImportHooks hooks;
  return hooks;
}

plat::MenuDecl alignform::ImportCommands::treeMenuDecl(TAlignForm* w) {
  // A submenu needs an item to be made; the placeholders go when the trees are listed.
  return plat::subMenu(
      "Phylogenetic Tree", "PhylogeneticTree1", 0,
      {plat::menuItem("Import Tree", "ImportTree1", [w] { plat::guard([w] { ImportTree1Click(*w); }); }),
       plat::subMenu("View Tree", "ViewTree1", 0, {plat::menuItem("-", "ViewTreeNone")}),
       plat::subMenu("Remove Tree", "RemoveTree1", 0, {plat::menuItem("-", "RemoveTreeNone")})});
}

// Needs the menus to exist; an item that isn't found is skipped without a message. It ends with
// RefreshTreeMenus, which hides the placeholders and disables the two tree submenus while there
// are no trees.
void alignform::ImportCommands::wireImportCommands() {
  auto& w = alignform::formOf(this);
  // For handlers that are members of this part. The member pointer is applied to the whole window,
  // and the null sender marks a call from the menu.
  auto wire = [&w = w](const char* name, void (ImportCommands::*handler)(QObject*)) {
    if (QAction* a = w.item(name)) plat::setHandler(a, [&w = w, handler] { (w.*handler)(nullptr); });
  };
  // For the commands that are plain functions of this file and so have no member pointer to pass.
  auto wireRun = [&w = w](const char* name, std::function<void()> run) {
    if (QAction* a = w.item(name)) plat::setHandler(a, std::move(run));
  };
  wire("Import1", &TAlignForm::Import1Click);
  wire("ImportfromClipboard1", &TAlignForm::ImportfromClipboard1Click);
  wireRun("AppendAlignment1", [&w = w] { AppendAlignment1Click(w, nullptr); });
  wire("Mergeintoalignmentwithreferencesequence1", &TAlignForm::Mergeintoalignmentwithreferencesequence1Click);
  wire("MergefromClipboard1", &TAlignForm::MergefromClipboard1Click);
  RefreshTreeMenus();
}

std::string alignform::ImportCommands::ReadClipboardText() { return plat::services().clipboardText(); }

std::vector<std::string> alignform::ImportCommands::askImportFiles() { return importfiles::askImportFiles(); }

// The panes of a split share the document: the other pane lays out and repaints.
void alignform::ImportCommands::mirrorToPartner() { alignform::formOf(this).partnerRepaints(); }

// ---- Import ---------------------------------------------------------------------------

void alignform::ImportCommands::Import1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->Import1Click(sender);
  const std::vector<std::string> files = askImportFiles();
  if (files.empty()) return;
  // One undo state is saved for the whole selection, so undoing takes back all the files together.
  w.doc.saveUndo();
  // Each file has a guard of its own instead of one around the loop, so an error in one file does
  // not keep the next from being read or the window from being refreshed.
  for (const std::string& f : files) plat::guard([&] { readIntoThis(w, f); });
  // The length comes first, since the layout and repaint that follow work from the enlarged
  // document; the partner pane comes after this one.
  w.doc.updateAlignmentLength();
  w.ResiduesChanged();
  RefreshTreeMenus();
  w.RepaintSequences();
  mirrorToPartner();
  if (w.mainWindow) w.mainWindow->releaseSharedTraceWindow();
}

void alignform::ImportCommands::ImportfromClipboard1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->ImportfromClipboard1Click(sender);
  w.doc.saveUndo();
  // The file exists only during this call, so the import is done inside it and the refresh, which
  // needs only the document, follows outside.
  withClipboardFile(w, [&w = w](const std::string& path) { readIntoThis(w, path); });
  w.doc.updateAlignmentLength();
  w.ResiduesChanged();
  RefreshTreeMenus();
  w.RepaintSequences();
  mirrorToPartner();
}

void alignform::ImportCommands::NewfromClipboard1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->NewfromClipboard1Click(sender);
  if (w.mainWindow) w.mainWindow->newFromClipboard();
}

// ---- Merge ----------------------------------------------------------------------------

void alignform::ImportCommands::Mergeintoalignmentwithreferencesequence1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->Mergeintoalignmentwithreferencesequence1Click(sender);
  const std::vector<std::string> files = askImportFiles();
  if (files.empty()) return;
  if (files.size() > 1) {
    plat::showMessage("Only one file may be merged at a time");
    return;
  }
  MergeAlignmentFile(files.front());
}

void alignform::ImportCommands::MergefromClipboard1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->MergefromClipboard1Click(sender);
  // The reference dialog also runs inside this call, so the temporary file stays until the merge
  // is finished or cancelled.
  withClipboardFile(w, [&w = w](const std::string& path) { w.MergeAlignmentFile(path); });
}

// Imports the file as extra rows, asks for a reference sequence on each side and passes the choice
// to MergeByReference. Used for a chosen file and for the clipboard alike.
void alignform::ImportCommands::MergeAlignmentFile(const std::string& fileName) {
  auto& w = alignform::formOf(this);
  const int n = w.doc.seqCount();
  w.doc.saveUndo();
  readIntoThis(w, fileName);
  mirrorToPartner();
  // An unchanged count means the file brought no sequences, so there is nothing to choose from and
  // the dialog is not opened.
  if (w.doc.seqCount() == n) {
    plat::showMessage("No alignment to add");
    return;
  }
  std::vector<std::string> current, imported;
  // Splits the titles at the old count: with 5 sequences before and 8 now, rows 0 to 4 are offered
  // as current and rows 5 to 7 as imported.
  for (int i = 0; i < w.doc.seqCount(); ++i) (i < n ? current : imported).push_back(w.doc[i].title);
  int currentRow = -1, importedRow = -1;
  bool ok = false;
  if (const auto& ask = importHooks().askReference) ok = ask(&w, current, imported, currentRow, importedRow);
  bool cancelled = !ok;
  // Confirming the dialog without a line chosen on both sides leaves a -1, which is treated as a
  // cancel after the message.
  if (ok && (currentRow < 0 || importedRow < 0)) {
    plat::showMessage("You must specify the reference sequence in both alignments");
    cancelled = true;
  }
  MergeByReference(w, currentRow, n + importedRow, n, cancelled);
}

// ---- Append ---------------------------------------------------------------------------

// ---- Trees ----------------------------------------------------------------------------

void alignform::ImportCommands::RefreshTreeMenus() {
  auto& w = alignform::formOf(this);
  QMenu* view = w.menu("ViewTree1");
  QMenu* remove = w.menu("RemoveTree1");
  if (!view || !remove) return;
  // Deleting a QAction also takes it out of its menu. The lists are cleared right after, since
  // their pointers no longer lead to anything.
  for (QAction* a : viewTreeItems) delete a;
  for (QAction* a : removeTreeItems) delete a;
  viewTreeItems.clear();
  removeTreeItems.clear();
  for (QAction* a : view->actions()) a->setVisible(false);  // the placeholder
  for (QAction* a : remove->actions()) a->setVisible(false);
  // The menus list at most kMaxTrees trees, even if the document holds more.
  const size_t count = std::min(w.doc.trees.size(), size_t(docs::kMaxTrees));
  for (size_t k = 0; k < count; ++k) {
    plat::MenuDecl d;
    d.caption = std::to_string(k + 1);
    d.groupIndex = 11;
    QAction* v = plat::addMenuItem(view, d);
    d.groupIndex = 12;
    QAction* r = plat::addMenuItem(remove, d);
    // The handler keeps the action and not its number; the position is looked up in the list at
    // the click.
    plat::setHandler(v, [&w = w, v] { plat::guard([&] { ViewTreeItemClick(w, v); }); });
    plat::setHandler(r, [&w = w, r] { plat::guard([&] { RemoveTreeItemClick(w, r); }); });
    // Both lists grow in step with the trees, and the click handlers depend on entry k belonging
    // to tree k.
    viewTreeItems.push_back(v);
    removeTreeItems.push_back(r);
  }
  // An empty submenu, once opened, is mapped at no size and stays unseen on X11 after its
  // items arrive: neither opens while there is no tree.
  view->menuAction()->setEnabled(count > 0);
  remove->menuAction()->setEnabled(count > 0);
}

bool TAlignForm::keepTreeEdit(const docs::Tree& tree) { return docs::replaceTree(doc, tree); }

