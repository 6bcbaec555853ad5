// Select Positions through the real dialog: the boxes it shows and the answers it gives.
#include "app/TselForm.h"
#include "app/importdialogs.h"
#include "harness/scripted.h"
#include "platform/forms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The handler plays the user inside askSelectPositions: it notes what the boxes show, types new
// values and answers. The close box counts as OK here, and "x9" comes back as typed, so a caller
// must check for itself that the answers are numbers.
TEST(SelectPositionsDialog, ShowsTheDefaultsAndReturnsTheAnswer) {
  testing_support::ScriptedForms forms;
  struct Case {
    const char* button;  // nullptr: the close box
    bool ok;
  } cases[] = {{"Button1", true}, {"Button2", false}, {nullptr, true}};
  for (const auto& c : cases) {
    std::string shownFrom, shownTo;
    forms.expect("TselForm", [&](QDialog& f) {
      auto* from = plat::control<QLineEdit>(&f, "sStartBox");
      auto* to = plat::control<QLineEdit>(&f, "sEndBox");
      shownFrom = from->text().toStdString();
      shownTo = to->text().toStdString();
      from->setText("7");
      to->setText("x9");
      plat::control<QCheckBox>(&f, "truePosCheck")->setChecked(true);
      if (c.button) {
        plat::control<QPushButton>(&f, c.button)->click();
      } else {
        // QDialog rejects on close only while it is visible, so the form is shown first.
        f.show();
        f.close();
      }
      return f.result();
    });
    std::string from = "12", to = "40";
    bool truePos = false;
    EXPECT_EQ(askSelectPositions(nullptr, from, to, truePos), c.ok);
    EXPECT_EQ(shownFrom, "12");
    EXPECT_EQ(shownTo, "40");
    if (c.ok) {
      EXPECT_EQ(from, "7");
      EXPECT_EQ(to, "x9");
      EXPECT_TRUE(truePos);
    } else {
      // Cancel drops what was typed: from is still "12", not "7".
      EXPECT_EQ(from, "12");
      EXPECT_FALSE(truePos);
    }
  }
}

}  // namespace
