// The six-frame dialog: its fields and defaults, the Translate checks with their messages,
// and Cancel, the close box and Esc, on the real widget offscreen.
#include "analysis/TsixFrameForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TempFolders;

// Runs the dialog's own event loop (no scripted driver) and plays `user` inside it.
void runReal(TsixFrameForm& f, std::function<void()> user) {
  // The modal driver is shared state, so the one in force is kept here and put back on the last
  // line; a runReal that left null behind would change how later dialogs in the same test run.
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  // Queued before showModal because that call blocks until the dialog closes; the zero timer fires
  // once the event loop turns. `user` has to close the dialog itself, or showModal does not
  // return.
  QTimer::singleShot(0, &f, [user] { user(); });
  f.showModal();
  plat::setModalDriver(previous);
}

TEST(SixFrameForm, FieldsAndDefaults) {
  TsixFrameForm f;
  // The form is never shown in this test, so the layout is made to run by hand; until then the
  // labels have not been given their final widths.
  f.layout()->activate();
  EXPECT_EQ(f.windowTitle(), "Six-Frame Translation");
  EXPECT_GE(f.width(), 402);
  EXPECT_GE(f.height(), 186);
  // The notes are not cut off.
  EXPECT_GE(f.Label5->width(), f.Label5->sizeHint().width());
  EXPECT_GE(f.Label6->width(), f.Label6->sizeHint().width());
  EXPECT_EQ(f.minORFBox->text(), "50");
  EXPECT_EQ(f.maxORFBox->text(), "");
  EXPECT_EQ(f.startCodonBox->currentText(), "Any");
  EXPECT_TRUE(f.startCodonBox->isEditable());
  ASSERT_EQ(f.startCodonBox->count(), 2);
  EXPECT_EQ(f.startCodonBox->itemText(0), "ATG");
  EXPECT_EQ(f.Label5->text(), "Note: All selected sequences will be translated in all six  frames");
  EXPECT_EQ(f.Label6->text(), "If you don't want this, cancel and select only the sequence(s) to translate");
  EXPECT_EQ(f.Label3->text(), "Leave blank for unlimited ORF size");
  EXPECT_EQ(f.Button1->text(), "Translate");
  EXPECT_EQ(f.Button2->text(), "Cancel");
  // False at the start, so a true value in the tests below comes from what the user did.
  EXPECT_FALSE(f.cancelled);
}

TEST(SixFrameForm, TranslateChecksTheBoxes) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  // Refused rows give only the first four values. The rest become zero or null, and the loop moves
  // on before reading them.
  struct Case {
    const char *min, *max, *start;
    const char* message;  // nullptr: accepted
    int minimum, maximum, startIndex;
    const char* maxAfter;
  };
  // -1 means no limit as a maximum and any codon as a start. A maximum that is no number at all,
  // such as "abc", counts as blank, while "3.5" is refused. A start index reads the codon as a
  // base-4 number with A=0, G=2 and T=3, so ATG is 0*16 + 3*4 + 2 = 14 and TAA is 3*16 = 48.
  const Case cases[] = {
      {"10", "", "Any", nullptr, 10, -1, -1, "-1"},
      {"0", "abc", "ATG", nullptr, 0, -1, 14, "-1"},
      {"10", "300", "atg", nullptr, 10, 300, 14, "300"},
      {"10", "", "TAA", nullptr, 10, -1, 48, "-1"},
      {"", "", "Any", "Minimum ORF size must contain a value"},
      {"1x", "", "Any", "Minimum ORF size must contain a value"},
      // A size the later conversion to a whole number would refuse is refused here.
      {"5.5", "", "Any", "Minimum ORF size must contain a value"},
      {"99999999999", "", "Any", "Minimum ORF size must contain a value"},
      {"10", "3.5", "Any", "Maximum ORF size must be a whole number or blank"},
      {"10", "", "AUG", "Must have a valid start codon"},
      {"10", "", "AT", "Must have a valid start codon"},
      {"10", "", "any", "Must have a valid start codon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + "|" + c.max + "|" + c.start);
    TsixFrameForm f;
    // The recorder outlives each form, so a message from the row before would otherwise be counted
    // against this one.
    dialogs.messages.clear();
    runReal(f, [&] {
      f.minORFBox->setText(c.min);
      f.maxORFBox->setText(c.max);
      // The box is editable, so text that is not in its list, such as "AUG" or "atg", gets through
      // to the check.
      f.startCodonBox->setCurrentText(c.start);
      f.Button1->click();
      // A refused entry keeps the dialog open with what the user typed.
      if (f.isVisible()) {
        EXPECT_EQ(f.minORFBox->text(), c.min);
        // Ends the event loop after a refusal. This click is also why refused rows expect
        // `cancelled` to be true below.
        f.Button2->click();
      }
    });
    if (c.message) {
      EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message});
      EXPECT_TRUE(f.cancelled);
      continue;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.result(), plat::mrOk);
    EXPECT_EQ(f.minimum(), c.minimum);
    EXPECT_EQ(f.maximum(), c.maximum);
    EXPECT_EQ(f.startCodonIndex, c.startIndex);
    // Accepting a blank maximum writes the value used back into the box, so it reads "-1"
    // afterwards; "300" stays as typed.
    EXPECT_EQ(f.maxORFBox->text(), c.maxAfter);
  }
}

TEST(SixFrameForm, CancelCloseBoxAndEscapeCancel) {
  struct Case {
    const char* what;
    std::function<void(TsixFrameForm&)> user;
  } cases[] = {
      {"Cancel", [](TsixFrameForm& f) { f.Button2->click(); }},
      {"close box", [](TsixFrameForm& f) { f.close(); }},
      {"Esc",
       [](TsixFrameForm& f) {
         // Sent straight to the dialog, so the test does not depend on keyboard focus, which an
         // offscreen window may not have. sendEvent returns only after delivery, so the event can
         // live on the stack.
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&f, &esc);
       }},
  };
  for (const Case& c : cases) {
    TsixFrameForm f;
    runReal(f, [&] { c.user(f); });
    EXPECT_TRUE(f.cancelled) << c.what;
    EXPECT_FALSE(f.isVisible()) << c.what;
  }
}

// The listings through the dialog: the sorted one into `lines`, a cancel before the scan
// with its message.
TEST(SixFrameForm, TranslateRoutines) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  TsixFrameForm f;
  f.programDir = folders.programDir();
  // The prompt answers no, so a missing table fails here at once instead of opening a file dialog.
  ASSERT_TRUE(f.LoadCodonTable([] { return false; }));
  // The maximum comes before the minimum in these calls: start 14 (ATG), no upper limit, at least
  // 2 residues. ATG AAA gives MK and TAG closes it, so the ORF runs 1 to 6; the other frames yield
  // one residue at most and drop out.
  f.TranslateSorted("ATGAAATAG", "s", 14, -1, 2);
  EXPECT_EQ(f.lines, (std::vector<std::string>{">s: 1 to 6: Frame 1       2 aa", "MK", "", ""}));
  EXPECT_EQ(f.orfStarts, std::vector<int>{1});
  EXPECT_EQ(f.TranslateUnsorted("ATGAAATAG", 14, -1, 2), ">ORF 1 to 6: Frame 1       2 aa\nMK\n");

  struct Refuse : analysis::SixFrameProgress {
    bool percent(int) override { return false; }
  };
  // Returning false from percent cancels at the first report. The text has to be long, since short
  // ones never ask for progress.
  f.progressWindow = [](bool, const std::string&) { return std::make_unique<Refuse>(); };
  const std::string longText(200000, 'A');
  f.TranslateSorted(longText, "s", -1, -1, 2);
  // The four lines of the first listing were still in place, so this shows that a cancelled run
  // empties them.
  EXPECT_TRUE(f.lines.empty());
  EXPECT_EQ(f.TranslateUnsorted(longText, -1, -1, 2), "");
  // Compares every message since the start of the test, so it also shows that loading the table
  // and the two finished listings raised none.
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{
                "Too many ORFs to hold in memory and sort\nor the process was cancelled\nTry doing an unsorted translation",
                "Error in translation\nor the process was cancelled"}));
}

}  // namespace
