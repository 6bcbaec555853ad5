// Windows open at a size that shows their controls: no layout of a new window has less
// room than its controls' own size hints add up to.
#include "mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"

#include <QApplication>
#include <QLayout>
#include <QMdiSubWindow>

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

}  // namespace
