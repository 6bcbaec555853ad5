/*
 * Checks the progress window first on its own and then as an alignment window uses it. Alone, it
 * is started with its texts, fed percentages and cancelled, and it must resist being closed by the
 * user. Through the alignment window, progressStart creates it, progressPercent feeds it and
 * progressEnd frees it, after which the pointer must be null again. Reading a long FASTA text must
 * leave no window behind either.
 */
#include "aligneditor/TProgMeter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ProgMeter, ControlsAndStartingTexts) {
  TProgMeter m;
  EXPECT_EQ(m.windowTitle(), "Progress ...");
  EXPECT_EQ(m.size(), QSize(438, 125));
  EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(m.isVisible());
  EXPECT_EQ(m.Label1->text(), "Calculating ... Please be patient");
  EXPECT_EQ(m.progPercent->text(), "0%");
  EXPECT_EQ(m.progLabel->text(), "Position 0 out of 0");
  EXPECT_EQ(m.Button1->text(), "Cancel");
  EXPECT_EQ(m.ProgressBar1->minimum(), 0);
  EXPECT_EQ(m.ProgressBar1->maximum(), 100);
}

// Cancel only raises a flag and stops nothing itself, so the running work has to look at it. The
// flag outlives hiding, which lets the caller read it after the window is gone from the screen.
TEST(ProgMeter, CancelSetsTheFlagUntilTheNextShow) {
  TProgMeter m;
  m.start("This is a long file ... Please be patient", "Position 3 out of 10");
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(m.cancelled);
  m.Button1->click();
  EXPECT_TRUE(m.cancelled);
  EXPECT_TRUE(m.isVisible());  // the window stays open
  m.setPercent(42);
  EXPECT_EQ(m.ProgressBar1->value(), 42);
  EXPECT_EQ(m.progPercent->text(), "42%");
  m.hide();
  EXPECT_TRUE(m.cancelled);   // stays set while hidden
  m.start("Calculating ... Please be patient");
  EXPECT_FALSE(m.cancelled);  // cleared by showing again
  EXPECT_EQ(m.ProgressBar1->value(), 0);
}

TEST(ProgMeter, TheUserCannotCloseIt) {
  TProgMeter m;
  m.show();
  EXPECT_FALSE(m.close());
  EXPECT_TRUE(m.isVisible());
  QCloseEvent e;
  QCoreApplication::sendEvent(&m, &e);
  // A QCloseEvent starts out accepted, so a false here shows that the window itself turned it
  // down.
  EXPECT_FALSE(e.isAccepted());
  // Escape closes an ordinary QDialog by rejecting it, a different way out from the close event,
  // so it is tried separately.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&m, &esc);
  EXPECT_TRUE(m.isVisible());
}

#include "aligneditor/TAlignForm.h"
#include "documents/textformats.h"
#include "harness/folders_fixture.h"

TEST(ProgMeter, ALongFastaReadShowsAndFreesTheWindow) {
  testing_support::TempFolders folders;
  TAlignForm w(nullptr, -1, nullptr);
  std::string text;
  // 200 records of 1000 residues with their headers make about 201,000 characters.
  for (int i = 0; i < 200; ++i) text += ">s" + std::to_string(i) + "\n" + std::string(1000, 'A') + "\n";
  w.progressStart("This is a long file ... Please be patient");
  ASSERT_NE(w.progMeter, nullptr);
  EXPECT_TRUE(w.progMeter->isVisible());
  EXPECT_EQ(w.progMeter->Label1->text(), "This is a long file ... Please be patient");
  w.progressPercent(55);
  EXPECT_EQ(w.progMeter->progPercent->text(), "55%");
  EXPECT_EQ(w.progMeter->ProgressBar1->value(), 55);
  w.progressEnd();
  EXPECT_EQ(w.progMeter, nullptr);
  docs::readFasta(w.doc, text);  // above the size threshold: start, steps and end
  EXPECT_EQ(w.progMeter, nullptr);
  EXPECT_EQ(w.doc.seqCount(), 200);
}
