// Trace files opened by content: a trace window beside a new alignment window holding the
// bases, or the shared trace window when reading into an existing alignment window.
#include "aligneditor/TAlignForm.h"
#include "mainframe_fixture.h"
#include "traces/TABIForm.h"
#include "traces/scf.h"
#include "traces/trace_testing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Builds an ABI file in memory from the six-base sample trace. The sample name is the one part
// that varies, and the tests use it to tell which file a sequence or trace came from.
std::string smallAbi(const std::string& sample) {
  tracetest::AbiBuilder b = tracetest::sixBaseTrace("ACGTTC");
  b.text("SMPL", 1, sample);
  return b.bytes();
}

struct OpenTraceTest : MainFrameTest {
  void SetUp() override { start(); }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = folders.root() + "/" + name;
    tracetest::spit(p, bytes);
    return p;
  }
  // Lists the trace windows among the frame's child windows. The shared trace window is not among
  // them while it is hidden, so the tests reach that one through sharedTraceWindow.
  std::vector<TABIForm*> traceWindows() const {
    std::vector<TABIForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<TABIForm*>(w)) out.push_back(t);
    return out;
  }
  // Goes through the slots in order and skips the free ones, so the first entry is the lowest used
  // slot and not necessarily the oldest window.
  std::vector<TAlignForm*> alignWindows() const {
    std::vector<TAlignForm*> out;
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* w = frame->alignWindow(k)) out.push_back(w);
    return out;
  }
};

TEST_F(OpenTraceTest, AbiAndScfOpenBesideANewAlignmentWindow) {
  const std::string abi = file("one.ab1", smallAbi("first sample"));
  // The frame must be shown first: Qt reports a child as visible only when its parents are, and
  // isVisible is checked below.
  frame->show();
  frame->OpenFileByContent(abi, false, 0);
  ASSERT_EQ(traceWindows().size(), 1u);
  TABIForm* t = traceWindows()[0];
  EXPECT_EQ(t->windowTitle().toStdString(), "ABI Chromatogram: " + abi);
  EXPECT_FALSE(t->trace.fromScf);
  // Position and size belong to the subwindow that wraps the form, so the geometry is read from
  // the parent.
  auto* sub = qobject_cast<QMdiSubWindow*>(t->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->geometry().x(), 5);
  EXPECT_EQ(sub->geometry().width(), frame->mdiArea()->width() - 20);
  EXPECT_EQ(sub->geometry().height(), 222);
  ASSERT_EQ(alignWindows().size(), 1u);
  TAlignForm* a = alignWindows()[0];
  EXPECT_EQ(a->windowTitle().toStdString(), "DNA sequence from " + abi);
  ASSERT_EQ(a->doc.seqCount(), 1);
  EXPECT_EQ(a->doc[0].title, "first sample");
  // The trace was built with ACGTTC, which differs in the fifth base. The A there shows that the
  // edited bases reached the document and not the original calls.
  EXPECT_EQ(a->doc[0].data.residues.view(), "ACGTAC");  // the editable bases
  EXPECT_EQ(a->doc[0].typeText, "DNA");
  // The first window of the frame opens maximised; beside the trace it stands below the strip.
  auto* asub = qobject_cast<QMdiSubWindow*>(a->parentWidget());
  ASSERT_NE(asub, nullptr);
  EXPECT_FALSE(asub->isMaximized());
  EXPECT_TRUE(asub->isVisible());
  EXPECT_GE(asub->geometry().y(), 222);

  // The SCF input is derived from the trace just read. Its fromScf was false, so the true expected
  // below has to come from reading the new file.
  traces::TraceRecord copy = t->trace;
  const std::string scf = folders.root() + "/two.scf";
  ASSERT_TRUE(traces::writeScfFile(copy, scf, "v", "d"));
  frame->OpenFileByContent(scf, false, 0);
  ASSERT_EQ(traceWindows().size(), 2u);
  EXPECT_EQ(traceWindows()[1]->windowTitle().toStdString(), "SCF Chromatogram: " + scf);
  EXPECT_TRUE(traceWindows()[1]->trace.fromScf);
  EXPECT_EQ(alignWindows().size(), 2u);
}

TEST_F(OpenTraceTest, IntoAnExistingWindowUsesTheSharedTraceWindowUntilItIsClosed) {
  frame->FileNewClick();
  ASSERT_EQ(alignWindows().size(), 1u);
  const std::string one = file("one.ab1", smallAbi("first")), two = file("two.ab1", smallAbi("second"));
  // With true as second argument the bases go into the existing window in slot 0, so both reads
  // add to one document.
  frame->OpenFileByContent(one, true, 0);
  frame->OpenFileByContent(two, true, 0);
  TAlignForm* a = frame->alignWindow(0);
  ASSERT_EQ(a->doc.seqCount(), 2);
  EXPECT_EQ(a->doc[1].title, "second");
  EXPECT_TRUE(a->doc.modified);
  EXPECT_TRUE(traceWindows().empty());  // the shared window is not shown
  // A QPointer turns null when its object is destroyed, which lets the test see the real deletion
  // after the close.
  QPointer<QWidget> shared = frame->sharedTraceWindow;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(static_cast<TABIForm*>(shared.data())->trace.sampleName, "second");

  // A refused file adds nothing and leaves the shared trace as it was.
  const std::string bad = file("bad.ab1", std::string("ABIF\0\0\0", 7));
  frame->OpenFileByContent(bad, true, 0);
  EXPECT_EQ(a->doc.seqCount(), 2);
  EXPECT_EQ(static_cast<TABIForm*>(shared.data())->trace.sampleName, "second");
  // The count covers the whole test so far, so it also shows that the two good reads gave no
  // message.
  EXPECT_EQ(dialogs->messages.size(), 1u);

  // The user closes it: the next read makes a new one instead of reusing a dead window.
  shared->close();
  // No event loop runs here, so a deletion put off by close happens only when these events are
  // sent.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shared.isNull());
  EXPECT_TRUE(frame->sharedTraceWindow.isNull());
  frame->OpenFileByContent(one, true, 0);
  ASSERT_FALSE(frame->sharedTraceWindow.isNull());
  EXPECT_EQ(a->doc.seqCount(), 3);

  frame->ReleaseSharedTraceWindow();
  // Checked without sending deferred deletions, so the release has to clear the pointer before it
  // returns.
  EXPECT_TRUE(frame->sharedTraceWindow.isNull());
}

TEST_F(OpenTraceTest, ARefusedTraceOpensNoWindow) {
  const std::string bad = file("bad.ab1", std::string("ABIF\0\0\0", 7));
  frame->OpenFileByContent(bad, false, 0);
  EXPECT_TRUE(traceWindows().empty());
  // A good trace opens two windows, so a refusal must leave neither the trace window nor an empty
  // alignment window behind.
  EXPECT_TRUE(alignWindows().empty());
  ASSERT_EQ(dialogs->messages.size(), 1u);
}

}  // namespace
