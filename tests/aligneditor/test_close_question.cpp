#include "savewindow_fixture.h"

namespace {

// The window's save question; only No or a finished save lets it go.
TEST_F(SaveWindowTest, ClosingAModifiedWindowAsksFirst) {
  threeRecords();
  w->doc.modified = true;
  dialogs->answerMessage(plat::Cancel);
  EXPECT_TRUE(w->hasUnsavedWork());
  EXPECT_FALSE(w->askSaveWork());
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text.rfind("Save Changes to file ", 0), 0u);
  EXPECT_TRUE(w->doc.modified);

  dialogs->answerMessage(plat::No);
  EXPECT_TRUE(w->askSaveWork());

  w->doc.modified = false;
  EXPECT_FALSE(w->hasUnsavedWork());  // nothing to lose: no question
  EXPECT_TRUE(w->closeQuery());
  EXPECT_EQ(dialogs->messages.size(), 2u);
}

}  // namespace
