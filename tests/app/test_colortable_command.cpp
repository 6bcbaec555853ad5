// "Edit Color table" on the main frame: the editor runs modally, the shared table is read
// again, and every open alignment window puts its view settings back into it.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTabForm.h"
#include "aligneditor/TColorTable.h"
#include "mainframe_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

using testing_support::readText;

namespace {

struct ColorTableCommand : MainFrameTest {
  // Raises 'A' to blue in the amino-acid section through a click on its colour button.
  void scriptEdit(bool save) {
    forms->expect("TColorTabForm", [this, save](QDialog& d) {
      auto& f = static_cast<TColorTabForm&>(d);
      EXPECT_EQ(f.parentWidget(), frame.get());
      EXPECT_EQ(f.programDir, programDir());
      EXPECT_EQ(f.sections[0].items[0].character, 'A');
      dialogs->answerColor(0xFF0000u);
      f.PickColorAt(TColorTabForm::buttonRect(0, 0).center().y(), TColorTabForm::buttonRect(0, 0).center().x());
      (save ? f.saveButton : f.cancButton)->click();
      return d.result();
    });
  }
};

TEST_F(ColorTableCommand, ReloadsTheTableAndReappliesEveryOpenWindowsView) {
  start();
  QAction* item = frame->item("Colortable1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  TColorTable& table = *frame->colorTable;
  ASSERT_NE(table.colour(0, 'A'), 0xFF0000u);

  const int first = frame->NewAlignmentWindow({}, "0", 0, "");
  const int second = frame->NewAlignmentWindow({}, "0", 0, "");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  frame->alignWindow(first)->windowColor = 0x111111;
  frame->alignWindow(second)->windowColor = 0x222222;
  frame->alignWindow(second)->inverseShading = true;
  table.background = 0;
  table.inverse = false;

  struct Case {
    const char* name;
    bool save;
    colortab::Colour a;
  } cases[] = {{"cancelled: nothing changes but the reload", false, table.colour(0, 'A')},
               {"saved: the new colour is drawn", true, 0xFF0000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.rows.amino['A'] = 12345;  // only a reload from the file puts the right value back
    scriptEdit(c.save);
    item->trigger();
    EXPECT_EQ(forms->shown.back(), "TColorTabForm");
    EXPECT_EQ(table.colour(0, 'A'), c.a);
    EXPECT_EQ(table.colour(0, 'a'), c.a);
    // The windows were re-applied in slot order, so the last one's view is in the table.
    EXPECT_EQ(table.background, 0x222222u);
    EXPECT_TRUE(table.inverse);
  }
  EXPECT_NE(readText(folders.program("tables/color.tab")).find("16711680\nAa\n"), std::string::npos);
}

TEST_F(ColorTableCommand, ClosedWindowsAreLeftAlone) {
  start();
  const int slot = frame->NewAlignmentWindow({}, "0", 0, "");
  ASSERT_GE(slot, 0);
  frame->alignWindow(slot)->windowColor = 0x333333;
  frame->slotUsed[size_t(slot)] = 0;  // as the registry marks a window that is closing
  frame->colorTable->background = 0x444444;
  forms->expect("TColorTabForm", [](QDialog& d) {
    static_cast<TColorTabForm&>(d).cancButton->click();
    return d.result();
  });
  frame->Colortable1Click();
  EXPECT_EQ(frame->colorTable->background, 0x444444u);
  frame->slotUsed[size_t(slot)] = 1;
}

// The alignment window's own item and tool button run the same command.
TEST_F(ColorTableCommand, TheAlignmentWindowsItemAndButtonRunTheEditor) {
  start();
  const int slot = frame->NewAlignmentWindow({}, "0", 0, "");
  ASSERT_GE(slot, 0);
  TAlignForm* w = frame->alignWindow(slot);
  ASSERT_NE(w->item("ColorTable1"), nullptr);
  EXPECT_EQ(w->item("ColorTable1")->text().toStdString(), "Edit &ColorTable");
  for (int round = 0; round < 2; ++round) {
    scriptEdit(true);
    if (round == 0)
      w->item("ColorTable1")->trigger();
    else
      w->button("colorButton")->click();
    EXPECT_EQ(frame->colorTable->colour(0, 'A'), 0xFF0000u);
    EXPECT_FALSE(w->buttonDown("colorButton"));
    frame->colorTable->rows.amino['A'] = 12345;
  }
}

}  // namespace
