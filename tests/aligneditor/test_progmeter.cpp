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
  EXPECT_FALSE(e.isAccepted());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&m, &esc);
  EXPECT_TRUE(m.isVisible());
}
