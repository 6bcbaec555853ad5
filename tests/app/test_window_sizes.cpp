// Windows open at a size that shows their controls: no layout of a new window has less
// room than its controls' own size hints add up to. Palettes stay with their window: over
// the program's frame only, and out of sight while another child window is active.
#include "mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "matrixplot/TdPlotForm.h"
#include "plasmid/TtoolForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/mapfile.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include <functional>

namespace {

// The widgets of a window whose layout has less room than its controls' minimum sizes add
// up to: those controls are drawn squeezed over each other or cut off.
std::vector<std::string> squeezedControls(QWidget* window) {
  std::vector<std::string> out;
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  for (QWidget* w : all) {
    if (!w->isVisibleTo(window) || !w->layout()) continue;
    const QSize need = w->layout()->totalMinimumSize();
    if (w->width() < need.width() || w->height() < need.height())
      out.push_back(w->objectName().toStdString() + " is " + std::to_string(w->width()) + " x " +
                    std::to_string(w->height()) + ", its controls need " + std::to_string(need.width()) + " x " +
                    std::to_string(need.height()));
  }
  return out;
}

struct WindowSizes : MainFrameTest {
  TAlignForm* w = nullptr;
  void SetUp() override {
    start();
    frame->show();
    const std::string f = folders.root() + "/pair.fas";
    testing_support::writeText(f, ">first\nMKVLAW-GH\n>second\nMKILAGH\n");
    frame->OpenFileByContent(f, false, 0);
    w = frame->alignWindow(0);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* a = frame->alignWindow(k)) a->doc.modified = false;
  }
};

TEST_F(WindowSizes, TextWindowsOpenWideEnoughForTheirToolBar) {
  struct Case {
    const char* what;
    std::function<void()> open;
    QSize designed;  // the size the window asks for, where its controls fit in it
  } cases[] = {
      {"pairwise summary",
       [&] {
         w->SelectAll1Click(w);
         w->item("AligntwosequencesoptimalGLOBALalignment1")->trigger();
       },
       {400, 350}},
      {"identity/similarity summary",
       [&] {
         w->SelectAll1Click(w);
         w->item("Calculateidentitysimilarityfortwosequences1")->trigger();
       },
       {400, 350}},
      {"new text window beside another window", [&] { frame->item("NewText1")->trigger(); }, {723, 431}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    auto* text = dynamic_cast<TMainForm*>(frame->childWindows().back());
    ASSERT_NE(text, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(text->parentWidget());
    ASSERT_NE(sub, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(squeezedControls(text), std::vector<std::string>{});
    EXPECT_GE(text->SpeedBar->width(), text->SpeedBar->sizeHint().width());
    // No larger than the design where the controls need no more room.
    // Widened only as far as the controls ask; the height stays the design's.
    EXPECT_GE(sub->width(), c.designed.width());
    EXPECT_LE(sub->width(), std::max(c.designed.width(), sub->sizeHint().width()));
    EXPECT_EQ(sub->height(), c.designed.height());
  }
}

TEST_F(WindowSizes, PalettesStayWithTheirWindow) {
  struct Case {
    const char* what;
    std::function<QWidget*()> open;  // opens the owner in the frame, gives its palette shown
  } cases[] = {
      {"plasmid map's Tools",
       [&]() -> QWidget* {
         plasmid::MapDocument d;
         d.sequence = "ACGTACGTAAAAGAATTC";
         d.map.seqLength = int32_t(d.sequence.size());
         d.map.title = "pSmall";
         const std::string file = folders.root() + "/small.pmd";
         testing_support::writeText(file, plasmid::plasmidBytes(d));
         frame->OpenFileByContent(file, false, 0);
         return TtoolForm::instance();
       }},
      {"matrix plotter's Data Examiner",
       [&]() -> QWidget* {
         const std::string file = folders.root() + "/hm.txt";
         testing_support::writeText(file, "HYDROPHOBIC MOMENT contour plot WINDOW = 11\r\nseq\r\n\r\n1     \t2     \r\n"
                                          "180\t0.0000\t2.0000\r\n179\t2.0000\t0.0000\r\n");
         forms->expect("TaskPlotForm", [](QDialog&) { return 1; });
         frame->OpenFileByContent(file, false, 0);
         auto* plot = dynamic_cast<TdPlotForm*>(frame->childWindows().back());
         if (!plot) return nullptr;
         plot->DataExaminer1Click();
         return TdPlotForm::dataExaminerLink;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs->messages.clear();
    QWidget* palette = c.open();
    ASSERT_NE(palette, nullptr);
    QWidget* owner = frame->childWindows().back();
    auto* ownerSub = qobject_cast<QMdiSubWindow*>(owner->parentWidget());
    ASSERT_NE(ownerSub, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(palette->isVisible());
    // A tool window of the frame's, not one over every program.
    EXPECT_TRUE(palette->isWindow());
    EXPECT_FALSE(palette->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(palette->windowHandle(), nullptr);
    EXPECT_EQ(palette->windowHandle()->transientParent(), frame->windowHandle());
    // Another child window active: the palette is out of sight; back with its window.
    frame->item("NewText1")->trigger();
    QApplication::processEvents();
    EXPECT_NE(frame->mdiArea()->activeSubWindow(), ownerSub);
    EXPECT_FALSE(palette->isVisible());
    frame->mdiArea()->setActiveSubWindow(ownerSub);
    QApplication::processEvents();
    EXPECT_TRUE(palette->isVisible());
  }
}

}  // namespace
