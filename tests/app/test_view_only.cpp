// Actions that only show something never mark a window modified, so closing asks nothing:
// the translation toggled on and off, an ORF found, a read's trace review opened and its
// read-layout window closed by its own Close, and the text reports, which open unmodified
// (the summaries at 400 x 350 without word wrap). A report the user did change asks by its
// caption.
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "contigwin/TcontigAlignForm.h"
#include "mainframe_fixture.h"
#include "platform/inifile.h"
#include "platform/richtext.h"
#include "platform/windowless.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/review_testing.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <functional>

namespace {

struct ViewOnlyTest : MainFrameTest {
  void SetUp() override {
    start();
    frame->resize(1100, 800);
    frame->show();
  }
  void TearDown() override {
    for (QWidget* w : frame->childWindows()) {
      if (auto* a = qobject_cast<TAlignForm*>(w)) a->doc.modified = false;
      if (auto* c = qobject_cast<TcontigAlignForm*>(w)) c->doc.modified = false;
      if (auto* t = qobject_cast<TMainForm*>(w)) t->RichEdit1->setModified(false);
    }
    frame->closeAllChildren();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TAlignForm* alignment(const std::string& fasta) {
    const int slot = frame->NewAlignmentWindow(fasta, "Fasta", 4, folders.root() + "/a.fas");
    EXPECT_GE(slot, 0);
    TAlignForm* w = frame->alignWindow(slot);
    w->doc.modified = false;
    w->SelectAll1Click(w);
    QApplication::processEvents();
    return w;
  }
  TcontigAlignForm* contig() {
    auto* w = new TcontigAlignForm(frame.get(), -1, frame.get());
    frame->addChild(w)->show();
    w->FormResize();
    return w;
  }
  static void trigger(QAction* a) {
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    a->trigger();
    QApplication::processEvents();
  }
  TMainForm* lastText() const {
    TMainForm* out = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<TMainForm*>(w)) out = t;
    return out;
  }
};

TEST_F(ViewOnlyTest, ViewOnlyActionsLeaveEveryWindowUnmodified) {
  ini("[ORF searching]\nminimum ORF size=3\n");
  plat::IniFile::clearCache();
  struct Case {
    const char* what;
    std::function<bool()> modifiedAfter;  // runs the action on a fresh window
  };
  const std::string dna = ">one\r\nATGAAACCCGGGTTTTAAGG\r\n>two\r\nATGAAACCCGGGTTTTAAGG\r\n";
  const Case cases[] = {
      {"alignment, translation toggled on and off",
       [&] {
         TAlignForm* w = alignment(dna);
         trigger(w->item("ViewTranslation1"));
         EXPECT_EQ(w->doc[0].data.residues.str(), "MKPGF*");
         trigger(w->item("ViewTranslation1"));
         EXPECT_EQ(w->doc[0].data.residues.str(), "ATGAAACCCGGGTTTTAAGG");
         return w->doc.modified;
       }},
      {"alignment, ORF found",
       [&] {
         TAlignForm* w = alignment(dna);
         trigger(w->item("FindnextORF1"));
         EXPECT_TRUE(w->doc[0].data.hasSelection);
         return w->doc.modified;
       }},
      {"contig window, a read's trace review opened by a double click",
       [&] {
         TcontigAlignForm* w = contig();
         if (!reviewtest::addReviewRow(w->doc, folders.root() + "/run1")) {
           ADD_FAILURE() << "no review row: Biopython's 3730.ab1 and 3100.ab1 (python-biopython-doc) are needed";
           return true;
         }
         w->fileName = "x.caf";
         w->afterRowsRead("x.caf");
         w->RepaintSequences();
         int row = -1;
         for (int i = 0; i < w->doc.rowCount(); ++i)
           if (w->doc.row(i).title == "Contig1") row = i;
         EXPECT_GE(row, 0);
         w->doc.modified = false;  // as a window just read from its file
         // A user's double click on a base of the row: press, release, double, release.
         const int cw = w->layout.cellWidth, rh = w->layout.rowHeight;
         const QPointF p((60 - 1 - w->hpos()) * cw + cw / 2, (row - w->vpos()) * rh + rh / 2);
         for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                   QEvent::MouseButtonRelease}) {
           const bool down = type != QEvent::MouseButtonRelease;
           QMouseEvent e(type, p, w->rowArea->mapToGlobal(p), Qt::LeftButton,
                         down ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton, {});
           QApplication::sendEvent(w->rowArea, &e);
         }
         QApplication::processEvents();
         const auto reviews = w->traceWindows();
         EXPECT_EQ(reviews.size(), 1u);
         if (reviews.empty()) return true;
         // The read-layout window's own Close asks nothing and goes; the contig stays as read.
         QAction* close = reviews[0]->findChild<QAction*>("FileExit");
         EXPECT_NE(close, nullptr);
         if (!close) return true;
         const size_t asked = dialogs->messages.size();
         trigger(close);
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         EXPECT_EQ(dialogs->messages.size(), asked);
         EXPECT_TRUE(w->traceWindows().empty());
         return w->doc.modified;
       }},
      {"composition report",
       [&] {
         alignment(dna)->item("NucleotideComposition1")->trigger();
         TMainForm* t = lastText();
         return !t || t->RichEdit1->modified();
       }},
      {"positional entropy report",
       [&] {
         alignment(dna)->item("EntropyHxplot1")->trigger();
         TMainForm* t = lastText();
         EXPECT_TRUE(t && !t->RichEdit1->wordWrap());
         return !t || t->RichEdit1->modified();
       }},
      {"contig ID/Sim summary",
       [&] {
         TcontigAlignForm* w = contig();
         w->doc.addSequence("a", docs::SharedText(std::string("ACGTACGT")));
         w->doc.addSequence("b", docs::SharedText(std::string("ACGTTCGT")));
         w->fileName = "y.caf";
         w->afterRowsRead("y.caf");
         w->doc.row(0).titleSelected = w->doc.row(1).titleSelected = true;
         w->doc.modified = false;
         trigger(w->item("Calculateidentitysimilarityfortwosequences1"));
         TMainForm* t = lastText();
         EXPECT_TRUE(t && t->windowTitle() == "Sequence ID/Sim");
         EXPECT_TRUE(t && !t->RichEdit1->wordWrap());
         if (auto* sub = t ? qobject_cast<QMdiSubWindow*>(t->parentWidget()) : nullptr) {
           EXPECT_FALSE(sub->isMaximized());
           EXPECT_EQ(sub->height(), 350);  // and at least 400 wide: its tool bar's width
           EXPECT_GE(sub->width(), 400);
         }
         return !t || t->RichEdit1->modified() || w->doc.modified;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.modifiedAfter());
  }
}

// A report the user typed into asks before it goes: its text has no file yet.
TEST_F(ViewOnlyTest, AReportTypedIntoAsksForItsUntitledText) {
  alignment(">one\r\nACGTACGT\r\n")->item("NucleotideComposition1")->trigger();
  TMainForm* t = lastText();
  ASSERT_NE(t, nullptr);
  t->RichEdit1->setModified(true);
  dialogs->answerMessage(plat::Cancel);
  EXPECT_FALSE(t->askSaveWork());
  ASSERT_EQ(dialogs->messages.size(), 1u);
  // It has no file: its caption names it.
  EXPECT_EQ(dialogs->messages[0].text, "Save Changes to " + t->windowTitle().toStdString() + "?");
  EXPECT_NE(t->windowTitle().toStdString().find("Nucleotide Composition: "), std::string::npos);
  t->RichEdit1->setModified(false);
}

}  // namespace
