// Windows holding unsaved edits, closed by their own Close or by File > Exit: each asks
// Yes / No / Cancel. Yes saves and goes, No drops the edits and goes, Cancel keeps the
// window, its edits and (for Exit) the program.
#include "aligneditor/TAlignForm.h"
#include "mainframe_fixture.h"
#include "seqedit/TEditSeq.h"
#include "seqedit/opensequenceeditor.h"
#include "traces/TABIForm.h"
#include "traces/trace_testing.h"
#include "traces/tracefile.h"
#include "treeview/TtreeForm.h"
#include "documents/newick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

namespace {

using testing_support::readText;
using testing_support::writeText;

enum class Kind { Trace, Tree, SequenceEditor };
enum class Way { Close, Exit };

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Trace: return "trace window";
    case Kind::Tree: return "tree window";
    default: return "sequence editor";
  }
}

std::string smallAbi() {
  tracetest::AbiBuilder b;
  for (int n = 1; n <= 12; ++n) b.samples("DATA", n, std::vector<int>(60, n * 10));
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "ACGTAC");
  b.chars("PBAS", 2, "ACGTAC");
  b.samples("PLOC", 2, {5, 15, 25, 35, 45, 55});
  b.text("SMPL", 1, "s1");
  return b.bytes();
}

// One edited window inside the frame, with what its test needs to know of it.
struct Subject {
  QPointer<QWidget> window;
  std::string question;
  std::function<void()> close;      // the window's own Close
  std::function<bool()> holdsEdit;  // still open with the edit in it
  std::function<bool()> saved;      // the edit reached its file (or its alignment)
  std::vector<plat::Button> afterYesOnExit;  // answers for what a Yes leaves to save elsewhere
};

struct CloseQuestionsTest : MainFrameTest {
  void SetUp() override {
    start();
    frame->resize(1000, 700);
    frame->show();
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = folders.root() + "/" + name;
    writeText(p, bytes);
    return p;
  }
  template <class T>
  T* child() const {
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<T*>(w)) return t;
    return nullptr;
  }
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void documentsUnchanged() {
    for (QWidget* w : frame->childWindows())
      if (auto* a = qobject_cast<TAlignForm*>(w)) a->doc.modified = false;
  }
  static void closeByTitleBar(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
  }

  Subject traceWindow() {
    const std::string p = file("t.ab1", smallAbi());
    frame->OpenFileByContent(p, false, 0);
    documentsUnchanged();  // the alignment beside it is not what this test closes
    QPointer<TABIForm> t = child<TABIForm>();
    EXPECT_NE(t, nullptr);
    t->Editablesequence1Click();
    t->view.cursorShown = true;
    t->view.cursorBase = 1;
    t->keyPress('t');
    Subject s;
    s.window = t.data();
    s.question = "Save Changes to ABI Chromatogram: " + p + "?";
    s.close = [t] { t->item("Close1")->trigger(); };
    s.holdsEdit = [t] { return t && t->modified && t->trace.editableSequence == "tCGTAC"; };
    s.saved = [p] { return traces::readTraceFile(p, traces::TraceKind::Abi).record.editableSequence == "tCGTAC"; };
    return s;
  }

  Subject treeWindow() {
    const std::string p = file("t.phy", "((A:1,B:1):1,C:1);");
    frame->OpenFileByContent(p, false, 0);
    QPointer<TtreeForm> t = child<TtreeForm>();
    EXPECT_NE(t, nullptr);
    settle();
    t->DrawTree();
    const auto& g = t->tree.nodes[1];  // the group (A,B): a click turns it
    t->treeImageMouseUp(int(g.x) + 2, int(g.y) - 2);
    Subject s;
    s.window = t.data();
    s.question = "Save Changes to Phylogenetic Tree: t.phy?";
    s.close = [t] { t->item("Close1")->trigger(); };
    s.holdsEdit = [t] { return t && t->modified && docs::newickText(t->tree, true) == "((B: 1,A: 1): 1,C: 1);"; };
    s.saved = [p] { return readText(p) == "((B: 1,A: 1): 1,C: 1);"; };
    return s;
  }

  Subject sequenceEditor() {
    const std::string p = file("a.fas", ">a\nACGT\n");
    frame->OpenFileByContent(p, false, 0);
    QPointer<TAlignForm> a = child<TAlignForm>();
    EXPECT_NE(a, nullptr);
    EXPECT_FALSE(a->doc.modified);
    QPointer<TEditSeq> e = seqedit::openSequenceEditor(*a, 0, false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("G"));
    QApplication::sendEvent(e->Edit2, &press);
    const std::string edited = e->edit.text;
    EXPECT_NE(edited, "ACGT");
    Subject s;
    s.window = e.data();
    s.question = "Update Sequence Before Closing?";
    s.close = [e] { closeByTitleBar(e); };  // the editor has no File menu: its title bar's close
    s.holdsEdit = [e, edited] { return e && e->changed && e->edit.text == edited; };
    s.saved = [a, p, edited] {
      if (a) return a->doc[0].data.residues.str() == edited;
      return readText(p).find(edited) != std::string::npos;  // the Exit saved the alignment too
    };
    // Yes put the edit into the alignment, which asks in its turn as the program ends.
    s.afterYesOnExit = {plat::Yes};
    return s;
  }
};

TEST_F(CloseQuestionsTest, EveryEditedWindowAsksYesNoCancelOnCloseAndOnExit) {
  for (Kind kind : {Kind::Trace, Kind::Tree, Kind::SequenceEditor})
    for (Way way : {Way::Close, Way::Exit})
      for (plat::Button answer : {plat::Yes, plat::No, plat::Cancel}) {
        SCOPED_TRACE(std::string(kindName(kind)) + (way == Way::Close ? ", Close, " : ", Exit, ") +
                     (answer == plat::Yes ? "Yes" : answer == plat::No ? "No" : "Cancel"));
        if (!frame) start();
        frame->resize(1000, 700);
        frame->show();
        Subject s = kind == Kind::Trace ? traceWindow() : kind == Kind::Tree ? treeWindow() : sequenceEditor();
        ASSERT_TRUE(s.window);
        ASSERT_TRUE(s.holdsEdit());
        const size_t before = dialogs->messages.size();
        dialogs->answerMessage(answer);
        if (answer == plat::Yes && way == Way::Exit)
          for (plat::Button b : s.afterYesOnExit) dialogs->answerMessage(b);
        if (way == Way::Close) s.close();
        else frame->item("FileExit")->trigger();
        settle();

        ASSERT_GT(dialogs->messages.size(), before);
        const plat::MessageRequest& q = dialogs->messages[before];
        EXPECT_EQ(q.text, s.question);
        EXPECT_EQ(q.buttons, plat::Yes | plat::No | plat::Cancel);
        EXPECT_EQ(q.icon, plat::Icon::Question);
        if (answer == plat::Cancel) {
          EXPECT_EQ(dialogs->messages.size(), before + 1);
          EXPECT_TRUE(s.holdsEdit());
          EXPECT_FALSE(s.saved());
          EXPECT_TRUE(frame->isVisible());
        } else {
          EXPECT_TRUE(s.window.isNull());
          EXPECT_EQ(s.saved(), answer == plat::Yes);
          EXPECT_EQ(frame->isVisible(), way == Way::Close);
        }
        // Leave nothing to ask for the next case.
        for (QWidget* w : frame->childWindows()) {
          if (auto* a = qobject_cast<TAlignForm*>(w)) a->doc.modified = false;
          if (auto* t = qobject_cast<TABIForm*>(w)) t->modified = false;
          if (auto* t = qobject_cast<TtreeForm*>(w)) t->modified = false;
          if (auto* e = qobject_cast<TEditSeq*>(w)) e->changed = false;
        }
        frame->closeAllChildren();
        settle();
        frame.reset();
        settle();
      }
}

}  // namespace
