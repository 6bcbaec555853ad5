// The Insert Gaps dialog as the alignment window's residue commands ask it.
#include "aligneditor/TAlignForm.h"
#include "app/keyeditdialogs.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using plat::control;

// Each case scripts the user's side of the dialog, then compares what askInsertGaps hands back
// with what was typed and chosen.
TEST(KeyEditDialogs, InsertGapsReadsTheChoiceAndBothBoxes) {
  testing_support::TempFolders folders;
  testing_support::ScriptedForms forms;
  struct Case {
    bool inSequences;
    const char* at;
    const char* count;
    const char* button;
  } cases[] = {{true, "12", "3", "Button1"}, {false, "", "7", "Button1"}, {true, "1", "1", "Button2"}};
  for (const Case& c : cases) {
    // Queued before the call below, because the dialog is answered while askInsertGaps runs.
    forms.expect("TinsertGapsForm", [&](QDialog& f) {
      // "At" opens only for the selected sequences.
      EXPECT_FALSE(control<QLineEdit>(&f, "fromBox")->isEnabled());
      if (c.inSequences) control<QRadioButton>(&f, "seqCheck")->click();
      EXPECT_EQ(control<QLineEdit>(&f, "fromBox")->isEnabled(), c.inSequences);
      control<QLineEdit>(&f, "fromBox")->setText(c.at);
      control<QLineEdit>(&f, "gapsBox")->setText(c.count);
      control<QPushButton>(&f, c.button)->click();
      return f.result();
    });
    // Starts as the opposite of the expected choice, so an answer that is never written back
    // fails: case one starts false and must end true.
    bool inSequences = !c.inSequences;
    std::string at, count;
    const bool inserted = askInsertGaps(nullptr, inSequences, at, count);
    EXPECT_EQ(inserted, std::string(c.button) == "Button1");
    // After Button2 the three outputs are left unchecked; only the false return counts.
    if (!inserted) continue;
    EXPECT_EQ(inSequences, c.inSequences);
    EXPECT_EQ(at, c.at);
    EXPECT_EQ(count, c.count);
  }
  // Checks that the hook is set, without calling it.
  installKeyEditDialogs();
  EXPECT_TRUE(bool(TAlignForm::keyEditHooks().askInsertGaps));
}

}  // namespace
