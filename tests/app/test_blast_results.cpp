// Local BLAST results in the main frame: a result that stands nowhere on disk (no output file
// named) asks Yes / No / Cancel before its window goes, on File > Close and on Exit; one kept
// in a named file goes without a word; a result whose waiting window went meanwhile still
// comes, in a window of its own.
#include "blast/TLBForm.h"
#include "child_windows_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kReport = ChildWindowsTest::kBlastReport;

struct BlastResultsTest : ChildWindowsTest {
  void SetUp() override {
    ChildWindowsTest::SetUp();
    localBlastStandIn();
  }
  // Local BLAST from the frame's menu; the dialog searches for ">q" into the named file (none:
  // ""), then `meanwhile` runs before the search's end comes in.
  void search(const std::string& named, const std::function<void()>& meanwhile = {}) {
    forms->expect("blast::TLBForm", [named](QDialog& d) {
      auto& f = static_cast<blast::TLBForm&>(d);
      f.show();
      f.queryTitle = "q";
      f.setQuery(">q\nACGT\n");
      f.outputFileBox->setText(QString::fromStdString(named));
      f.DoSearch->click();
      return 0;
    });
    frame->item("LocalBlast1")->trigger();
    if (meanwhile) meanwhile();
    ASSERT_TRUE(testing_support::waitForRuns());
    settle();
  }
  // The text windows captioned so, or numbered after it as a second one of that caption is.
  std::vector<TMainForm*> texts(const std::string& caption) const {
    std::vector<TMainForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<TMainForm*>(w); t && t->windowTitle().toStdString().rfind(caption, 0) == 0)
        out.push_back(t);
    return out;
  }
  static void closeByTitleBar(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
  }
};

TEST_F(BlastResultsTest, AResultNeverSavedAsksOnCloseAndExit) {
  const std::string named = docs + "/hits.txt";
  struct Case {
    const char* what;
    std::string output;  // the output file named, or none
    std::string caption;
    bool exit;
    bool asks;
  };
  const Case cases[] = {
      {"no output file, File > Close", "", "Search Results: q", false, true},
      {"no output file, File > Exit", "", "Search Results: q", true, true},
      {"a named output file, File > Close", named, "Blast output " + named, false, false},
      {"a named output file, File > Exit", named, "Blast output " + named, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!frame) SetUp();
    search(c.output);
    const std::vector<TMainForm*> found = texts(c.caption);
    ASSERT_EQ(found.size(), 1u);
    QPointer<TMainForm> w = found[0];
    EXPECT_EQ(w->RichEdit1->text(), kReport);
    auto close = [&] {
      if (c.exit) frame->item("FileExit")->trigger();
      else w->item("Close1")->trigger();
      settle();
    };
    dialogs->messages.clear();
    if (c.asks) {
      // Cancel keeps the window with its result (and, at Exit, the program).
      dialogs->answerMessage(plat::Cancel);
      close();
      ASSERT_EQ(dialogs->messages.size(), 1u);
      // The report has no file yet: its caption names it.
      EXPECT_EQ(dialogs->messages[0].text, "Save Changes to " + c.caption + "?");
      EXPECT_EQ(dialogs->messages[0].buttons, plat::Yes | plat::No | plat::Cancel);
      ASSERT_TRUE(w);
      EXPECT_EQ(w->RichEdit1->text(), kReport);
      EXPECT_TRUE(frame->isVisible());
      dialogs->answerMessage(plat::No);
    }
    close();
    EXPECT_EQ(dialogs->messages.size(), c.asks ? 2u : 0u);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(frame->isVisible(), !c.exit);
    frame.reset();
    settle();
  }
}

// The waiting window closed, or written into, while the search ran: the result opens in a
// window of its own (and asks before it goes); what the user wrote stays where it was.
TEST_F(BlastResultsTest, AResultWhoseWaitingWindowWentStillOpens) {
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "written into" : "closed");
    QPointer<TMainForm> waiting;
    search("", [&] {
      const std::vector<TMainForm*> found = texts("Search Results: q");
      ASSERT_EQ(found.size(), 1u);
      waiting = found[0];
      EXPECT_EQ(waiting->RichEdit1->plainText().toStdString(), "Searching ... Please be patient");
      if (typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(waiting->RichEdit1->view(), &press);
      } else {
        closeByTitleBar(waiting);
      }
    });
    EXPECT_TRUE(dialogs->messages.empty());
    std::vector<TMainForm*> found = texts("Search Results: q");
    ASSERT_EQ(found.size(), typed ? 2u : 1u);
    TMainForm* result = found.back();
    EXPECT_NE(result, waiting.data());
    EXPECT_EQ(result->RichEdit1->text(), kReport);
    EXPECT_TRUE(result->hasUnsavedWork());
    if (typed) {
      ASSERT_TRUE(waiting);
      EXPECT_NE(waiting->RichEdit1->text().find('x'), std::string::npos);
    } else {
      EXPECT_TRUE(waiting.isNull());
    }
    unmodifyAll();
    frame->closeAllChildren();
    settle();
  }
}

}  // namespace
