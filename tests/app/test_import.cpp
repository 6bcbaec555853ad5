// The alignment window's Import, clipboard, Merge, Append and tree commands driven
// through their menu items with the main frame's dialogs scripted.
#include "mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "app/TmergeForm.h"
#include "documents/newick.h"
#include "documents/projectfile.h"
#include "harness/folders_fixture.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/richtext.h"
#include "treeview/TtreeForm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>

namespace {

using Strings = std::vector<std::string>;

struct ImportTest : MainFrameTest {
  TAlignForm* w = nullptr;

  void SetUp() override {
    start();
    const std::string f = file("start.fas", ">ref\nA-CGT\n>x\nTTAGG\n");
    frame->OpenFileByContent(f, false, 0);
    w = frame->alignWindow(0);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* a = frame->alignWindow(k)) a->doc.modified = false;  // no save question
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string p = folders.root() + "/" + name;
    testing_support::writeText(p, text);
    return p;
  }
  Strings titles() const {
    Strings v;
    for (const auto& s : w->doc.seqs) v.push_back(s->title);
    return v;
  }
  Strings residues() const {
    Strings v;
    for (const auto& s : w->doc.seqs) v.push_back(s->data.residues.str());
    return v;
  }
  // Folders left in the temp folder by the clipboard commands.
  size_t tempLeftovers() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(frame->tempDir))
      if (e.path().filename().string().rfind("velmora-", 0) == 0 || e.path().filename() == "~out.tmp") ++n;
    return n;
  }
  void chooseReferences(int current, int imported, int result = plat::mrOk) {
    forms->expect("TmergeForm", [=](QDialog& d) {
      auto& f = static_cast<TmergeForm&>(d);
      if (current >= 0) f.oldList->setCurrentRow(current);
      if (imported >= 0) f.newList->setCurrentRow(imported);
      return result;
    });
  }
  TMainForm* newestTextWindow() const {
    TMainForm* t = nullptr;
    for (QWidget* c : frame->childWindows())
      if (auto* m = dynamic_cast<TMainForm*>(c)) t = m;
    return t;
  }
  TtreeForm* newestTreeWindow() const {
    TtreeForm* t = nullptr;
    for (QWidget* c : frame->childWindows())
      if (auto* m = dynamic_cast<TtreeForm*>(c)) t = m;
    return t;
  }
};

TEST_F(ImportTest, ImportReadsEveryChosenFileInDialogOrder) {
  const std::string a = file("a.pir", ">P1;p1\nfirst protein\nMKLV*\n");
  const std::string b = file("b.gb", "LOCUS       GB1   4 bp    DNA\nDEFINITION  one.\nORIGIN\n        1 acgt\n//\n");
  const std::string c = std::string(VELMORA_FIXTURES) + "/documents/three_in_two_blocks.aln";
  ini("[General Defaults]\nOpen File Filter=8\n");
  dialogs->answerOpen({a, b, c});
  w->item("Import1")->trigger();
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Open File ...");
  EXPECT_EQ(dialogs->fileRequests[0].filterIndex, 8);
  EXPECT_TRUE(dialogs->fileRequests[0].multiSelect);
  EXPECT_EQ(titles(), (Strings{"ref", "x", "p1", "one.", "seq1", "seq two", "seq3", "Clustal Consensus"}));
  EXPECT_EQ(w->doc[2].data.residues.str(), "MKLV");
  EXPECT_EQ(w->doc[4].data.residues.str(), "ACGTACGTAC-GTACGTAAAA");
  EXPECT_TRUE(w->doc.modified);
  // One Undo takes the whole import back.
  w->doc.restoreUndo();
  EXPECT_EQ(titles(), (Strings{"ref", "x"}));
}

TEST_F(ImportTest, ClipboardTextOfEveryFormatIsImported) {
  struct Case {
    const char* name;
    const char* text;
    Strings added;
  };
  const Case cases[] = {
      {"FASTA", ">c1\r\nACGT\r\n>c2\r\nGGCC\r\n", {"c1", "c2"}},
      {"PIR", ">P1;pp\r\nsome protein\r\nMKV*\r\n", {"pp"}},
      {"GenBank",
       "LOCUS       GB1   4 bp    DNA\r\nDEFINITION  one.\r\nORIGIN\r\n        1 acgt\r\n//\r\n", {"one."}},
      {"Phylip", " 2 4\r\nph1       ACGT\r\nph2       ACGA\r\n", {"ph1       ", "ph2       "}},
      {"Clustal", "CLUSTAL W (1.83) multiple sequence alignment\r\n\r\n\r\ncl1   ACGT\r\ncl2   AC-T\r\n      ** *\r\n",
       {"cl1", "cl2"}},
      {"raw", "ACGTACGTACGT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = w->doc.seqCount();
    services.clipboard = c.text;
    w->item("ImportfromClipboard1")->trigger();
    ASSERT_GT(w->doc.seqCount(), before);
    Strings added;
    for (int i = before; i < w->doc.seqCount(); ++i) added.push_back(w->doc[i].title);
    if (!c.added.empty()) {
      EXPECT_EQ(Strings(added.begin(), added.begin() + long(c.added.size())), c.added);
    }
    EXPECT_EQ(tempLeftovers(), 0u);
  }
  EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messageTexts().front();
}

TEST_F(ImportTest, MergeFromClipboardLinesUpTheReferencesColumnByColumn) {
  services.clipboard = ">ref\nAC-GT\n>y\nCCG-A\n";
  chooseReferences(0, 0);
  w->item("MergefromClipboard1")->trigger();
  // Identical references of the same title: one stays; both sides got the other's gaps.
  EXPECT_EQ(titles(), (Strings{"ref", "x", "y"}));
  EXPECT_EQ(residues(), (Strings{"A-C-GT", "TTA-GG", "C-CG-A"}));
  EXPECT_EQ(tempLeftovers(), 0u);
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ImportTest, MergeWithoutAChosenReferenceRemovesTheImportedRecords) {
  services.clipboard = ">r2\nACGT\n>y\nCCGA\n";
  chooseReferences(0, -1);
  w->item("MergefromClipboard1")->trigger();
  EXPECT_EQ(titles(), (Strings{"ref", "x"}));
  EXPECT_EQ(dialogs->messageTexts(), (Strings{"You must specify the reference sequence in both alignments"}));
}

TEST_F(ImportTest, MergeOfSeveralFilesOrOfNothingIsRefused) {
  dialogs->answerOpen({file("m1.fas", ">a\nAC\n"), file("m2.fas", ">b\nAC\n")});
  w->item("Mergeintoalignmentwithreferencesequence1")->trigger();
  dialogs->answerOpen({file("tree.phy", "((a,b),c);")});
  w->item("Mergeintoalignmentwithreferencesequence1")->trigger();
  const Strings texts = dialogs->messageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Only one file may be merged at a time");
  EXPECT_EQ(texts[1], "No alignment to add");
  EXPECT_EQ(titles(), (Strings{"ref", "x"}));
}

TEST_F(ImportTest, AppendJoinsAFileOfTheSameSequences) {
  dialogs->answerOpen({file("more.fas", ">ref\nTTT\n>x\nGG\n")});
  w->item("AppendAlignment1")->trigger();
  EXPECT_EQ(residues(), (Strings{"A-CGTTTT", "TTAGGGG"}));
  dialogs->answerOpen({file("odd.fas", ">ref\nTTT\n")});
  w->item("AppendAlignment1")->trigger();
  EXPECT_EQ(dialogs->messageTexts(),
            (Strings{"These files do not have the same number of sequences.\nThey cannot be linked together in "
                     "this manner."}));
  EXPECT_EQ(residues(), (Strings{"A-CGTTTT", "TTAGGGG"}));
}

TEST_F(ImportTest, TreesAreListedViewedRemovedAndKeptInTheProjectFile) {
  const std::string t = file("trees.phy", "((ref:0.1,x:0.2):0.3,ref:0.4);\n(ref,x);\n(x,(ref,x));\n");
  dialogs->answerOpen({t});
  w->item("ImportTree1")->trigger();
  const Strings texts = dialogs->messageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "3 phylogenetic trees were loaded.");
  EXPECT_EQ(texts[2], "Warning: There are more leaves in at least one tree than sequences in this alignment!");
  QMenu* view = w->menu("ViewTree1");
  QMenu* remove = w->menu("RemoveTree1");
  ASSERT_NE(view, nullptr);
  auto visible = [](QMenu* m) {
    Strings v;
    for (QAction* a : m->actions())
      if (a->isVisible()) v.push_back(a->text().toStdString());
    return v;
  };
  EXPECT_EQ(visible(view), (Strings{"1", "2", "3"}));

  // Viewing tree 2 (no lengths) fills them and shows it in a tree window of its own,
  // associated from the start.
  w->viewTreeItems[1]->trigger();
  TtreeForm* text = newestTreeWindow();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->windowTitle().toStdString(), "Phylogenetic Tree 2: " + plat::fileNameOf(w->doc.fileName));
  EXPECT_EQ(docs::newickText(text->tree, !text->noDistance), "(ref,x);");
  EXPECT_TRUE(text->noDistance);
  EXPECT_FALSE(text->item("AssociateTreeWithAlignment1")->isEnabled());
  EXPECT_TRUE(w->doc.trees[1].lengthsMissing);

  // Removing tree 2 renumbers tree 3 and leaves the open tree window as it was.
  dialogs->answerMessage(plat::Yes);
  w->removeTreeItems[1]->trigger();
  EXPECT_EQ(dialogs->messages.back().text, "Are you sure you want to delete tree 2?");
  EXPECT_EQ(visible(view), (Strings{"1", "2"}));
  EXPECT_EQ(visible(remove), (Strings{"1", "2"}));
  EXPECT_EQ(w->doc.trees[1].nodes.size(), 5u);
  EXPECT_EQ(docs::newickText(text->tree, false), "(ref,x);");

  // A project file keeps the trees; opened again, its window lists them.
  const std::string tvl = folders.root() + "/withtrees.tvl";
  ASSERT_TRUE(docs::writeProject(w->doc, tvl));
  frame->OpenFileByContent(tvl, false, 0);
  TAlignForm* again = frame->alignWindow(1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(visible(again->menu("ViewTree1")), (Strings{"1", "2"}));
}

// A tree viewed from the alignment, or associated from its own window, is one record:
// turning a group and renaming a leaf in the tree window reach the alignment's record,
// mark the alignment changed, and a project file saved then keeps them.
TEST_F(ImportTest, TreeWindowEditsReachTheAlignmentAndItsProjectFile) {
  dialogs->answerOpen({file("one.phy", "((ref:0.1,x:0.2):0.3,y:0.4);")});
  w->item("ImportTree1")->trigger();
  ASSERT_EQ(w->doc.trees.size(), 1u);
  w->doc.modified = false;
  w->viewTreeItems[0]->trigger();
  TtreeForm* tree = newestTreeWindow();
  ASSERT_NE(tree, nullptr);
  const auto& root = tree->tree.nodes[0];
  tree->treeImageMouseUp(int(root.x) + 2, int(root.y) - 2);
  const auto& ref = tree->tree.nodes[4];  // the bottom row after the turn
  ASSERT_EQ(ref.label, "ref");
  tree->treeImageMouseUp(int(ref.x) + 6, int(ref.y));
  tree->labelEdit->setText("Homo");
  tree->labelEditKeyPress(Qt::Key_Return);
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(docs::newickText(w->doc.trees[0], true), "(y: 0.4,(x: 0.2,Homo: 0.1): 0.3);");
  const std::string tvl = folders.root() + "/edited.tvl";
  ASSERT_TRUE(docs::writeProject(w->doc, tvl));
  frame->OpenFileByContent(tvl, false, 0);
  TAlignForm* again = frame->alignWindow(1);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->doc.trees.size(), 1u);
  EXPECT_EQ(docs::newickText(again->doc.trees[0], true), "(y: 0.4,(x: 0.2,Homo: 0.1): 0.3);");

  // A tree window that associates its tree hands its later edits over the same way.
  frame->OpenFileByContent(file("two.phy", "((A:1,B:2):0.5,C:3);"), false, 0);
  TtreeForm* own = newestTreeWindow();
  ASSERT_NE(own, nullptr);
  forms->expect("TassociateTreeForm", [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("alignmentList");
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->text() == w->windowTitle()) list->setCurrentRow(r);
    return int(plat::mrOk);
  });
  own->AssociateTreeWithAlignment1Click();
  ASSERT_EQ(w->doc.trees.size(), 2u);
  const auto& ownRoot = own->tree.nodes[0];
  own->treeImageMouseUp(int(ownRoot.x) + 2, int(ownRoot.y) - 2);
  EXPECT_EQ(docs::newickText(w->doc.trees[1], true), "(C: 3,(B: 2,A: 1): 0.5);");
}

// A neighbour-joining tree with negative lengths loads, and both submenus list it. An
// empty submenu once opened stayed unmapped on X11 after the trees arrived, so neither
// can be opened while no tree is associated.
TEST_F(ImportTest, SignedLengthTreeLoadsIntoBothTreeSubmenus) {
  QMenu* view = w->menu("ViewTree1");
  QMenu* remove = w->menu("RemoveTree1");
  ASSERT_TRUE(view && remove);
  EXPECT_FALSE(view->menuAction()->isEnabled());
  EXPECT_FALSE(remove->menuAction()->isEnabled());
  dialogs->answerOpen({testing_support::fixture("documents/nj_negative_lengths.tre")});
  w->item("ImportTree1")->trigger();
  const Strings texts = dialogs->messageTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1], "One phylogenetic tree was loaded.");
  ASSERT_EQ(w->doc.trees.size(), 1u);
  EXPECT_EQ(w->doc.trees[0].nodes.size(), 6u);
  EXPECT_FALSE(docs::lengthMissing(w->doc.trees[0]));
  auto shown = [](QMenu* m) {
    Strings v;
    for (QAction* a : m->actions())
      if (a->isVisible() && !a->isSeparator()) v.push_back(a->text().toStdString());
    return v;
  };
  EXPECT_EQ(shown(view), (Strings{"1"}));
  EXPECT_EQ(shown(remove), (Strings{"1"}));
  for (QMenu* m : {view, remove}) {
    EXPECT_TRUE(m->menuAction()->isEnabled());
    m->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_GT(m->actionGeometry(m == view ? w->viewTreeItems[0] : w->removeTreeItems[0]).height(), 0);
    m->hide();
  }
  // Viewing it keeps the signed lengths.
  w->viewTreeItems[0]->trigger();
  TtreeForm* tree = newestTreeWindow();
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(docs::newickText(tree->tree, true).find("Salmo_gair: -0.0125"), std::string::npos);
  // Removing the last tree closes both submenus again.
  dialogs->answerMessage(plat::Yes);
  w->removeTreeItems[0]->trigger();
  EXPECT_TRUE(w->doc.trees.empty());
  EXPECT_FALSE(view->menuAction()->isEnabled());
  EXPECT_FALSE(remove->menuAction()->isEnabled());
}

TEST_F(ImportTest, ATreeFileOpensInATreeWindow) {
  frame->OpenFileByContent(file("one.phy", "((A:1,B:2)90:0.5,C:3);"), false, 0);
  TtreeForm* tree = newestTreeWindow();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->windowTitle().toStdString(), "Phylogenetic Tree: one.phy");
  EXPECT_EQ(tree->treePath, folders.root() + "/one.phy");
  EXPECT_EQ(docs::newickText(tree->tree, true), "((A: 1,B: 2)90: 0.5,C: 3);");
  // A file that is no tree leaves no window behind.
  const size_t windows = frame->childWindows().size();
  frame->OpenFileByContent(file("bad.phy", "((A,B)"), false, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->childWindows().size(), windows);
  EXPECT_EQ(dialogs->messageTexts(),
            (Strings{"File: " + folders.root() + "/bad.phy\ndoes not appear to be a valid Phylip-formatted tree"}));
}

// A tree opened while the frame's windows are maximized opens maximized too, not as a
// frameless window of its own size over them.
TEST_F(ImportTest, ATreeWindowOpensMaximizedOverAMaximizedWindow) {
  frame->resize(900, 700);
  frame->show();
  frame->OpenFileByContent(file("one.phy", "((A:1,B:2)90:0.5,C:3);"), false, 0);
  TtreeForm* first = newestTreeWindow();
  ASSERT_NE(first, nullptr);
  auto* firstSub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
  ASSERT_NE(firstSub, nullptr);
  firstSub->showMaximized();
  QCoreApplication::processEvents();
  frame->OpenFileByContent(file("two.phy", "((A:1,B:2):0.5,C:3);"), false, 0);
  TtreeForm* second = newestTreeWindow();
  ASSERT_NE(second, first);
  auto* sub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
  ASSERT_NE(sub, nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(sub->size(), sub->mdiArea()->viewport()->size());
}

// The tree window keeps the tree with an alignment chosen from the frame's windows; the
// alignment lists it and keeps it when the tree window closes, and the tree window goes on
// working when the alignment closes first.
TEST_F(ImportTest, ATreeWindowAssociatesItsTreeWithAnOpenAlignment) {
  frame->OpenFileByContent(file("one.phy", "((ref:1,x:2):0.5,ref:3);"), false, 0);
  QPointer<TtreeForm> tree = newestTreeWindow();
  ASSERT_NE(tree, nullptr);
  forms->expect("TassociateTreeForm", [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("alignmentList");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), w->windowTitle());
    list->setCurrentRow(0);
    return int(plat::mrOk);
  });
  tree->AssociateTreeWithAlignment1Click();
  ASSERT_EQ(w->doc.trees.size(), 1u);
  EXPECT_FALSE(tree->item("AssociateTreeWithAlignment1")->isEnabled());
  EXPECT_EQ(w->viewTreeItems.size(), 1u);
  EXPECT_EQ(w->viewTreeItems[0]->text(), "1");
  EXPECT_EQ(w->removeTreeItems[0]->text(), "1");
  // The tree window closes first: the alignment still shows the tree.
  tree->Close1Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(tree.isNull());
  w->viewTreeItems[0]->trigger();
  tree = newestTreeWindow();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(docs::newickText(tree->tree, true), "((ref: 1,x: 2): 0.5,ref: 3);");
  // The alignment closes first: the tree window still draws and saves, asking for a name.
  w->doc.modified = false;
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = nullptr;
  ASSERT_FALSE(tree.isNull());
  EXPECT_TRUE(tree->associatedAlignment.isNull());
  tree->DrawTree();
  dialogs->answerSave(folders.root() + "/kept.phy");
  tree->Save1Click();
  EXPECT_EQ(testing_support::readText(folders.root() + "/kept.phy"), "((ref: 1,x: 2): 0.5,ref: 3);");
}

}  // namespace
