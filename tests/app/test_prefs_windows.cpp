// The Preferences dialog as a user meets it: its captions, the click rules of the
// mutual-information page, and what Save && Close does to the shading of open windows.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TresidueWarnForm.h"
#include "app/TPrefsForm.h"
#include "mainframe_fixture.h"
#include "platform/inifile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using plat::control;

struct PrefsWindows : MainFrameTest {
  void SetUp() override { start(); }
};

// A default Save && Close counts asparagine, and a window shading its protein rows asks
// about the characters it ignores once, not on every repaint.
TEST_F(PrefsWindows, SaveAndCloseAsksAboutIgnoredResiduesOncePerWindow) {
  frame->show();
  std::vector<TAlignForm*> windows;
  for (const char* title : {"one", "two"}) {
    const int slot = frame->NewAlignmentWindow(">a\r\nMNKWXQ\r\n>b\r\nMNKWAQ\r\n", "Fasta", 4, title);
    ASSERT_GE(slot, 0);
    TAlignForm* w = frame->alignWindow(slot);
    w->simIdButtonClick();
    ASSERT_TRUE(w->idSimShading);
    windows.push_back(w);
  }
  QCoreApplication::processEvents();  // the loader's default counts every letter and gap: no question
  EXPECT_TRUE(forms->shown.empty());

  std::vector<std::string> listed;
  auto answer = [&](QDialog& d) {
    listed.push_back(static_cast<TresidueWarnForm&>(d).Label3->text().toStdString());
    return int(plat::mrOk);
  };
  forms->expect("TresidueWarnForm", answer);
  forms->expect("TresidueWarnForm", answer);
  {
    TPrefsForm f(frame.get());
    ASSERT_TRUE(f.ApplyClick());
  }
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General", "Amino acid characters included in calculations", ""),
            "ACDEFGHIKLMNPQRSTVWY");
  auto repaintRounds = [&] {
    for (int round = 0; round < 4; ++round) {
      for (TAlignForm* w : windows) w->RepaintSequences();
      QCoreApplication::processEvents();
    }
  };
  repaintRounds();
  // The X only, once in each window however often they repaint (side by side, both paint).
  EXPECT_EQ(listed, (std::vector<std::string>{"X", "X"}));
  // Bringing a window to the front asks nothing more.
  frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(windows[0]->parentWidget()));
  repaintRounds();
  EXPECT_EQ(listed, (std::vector<std::string>{"X", "X"}));

  // A changed setting asks again; reloading the same setting does not.
  plat::IniFile("Velmora.ini").writeString("General", "Amino acid characters included in calculations", "MKWQ");
  forms->expect("TresidueWarnForm", answer);
  windows[0]->LoadAnalysisPreferences();
  windows[0]->RepaintSequences();
  QCoreApplication::processEvents();
  windows[0]->LoadAnalysisPreferences();
  windows[0]->RepaintSequences();
  QCoreApplication::processEvents();
  EXPECT_EQ(listed.back(), "N, X, A");
  EXPECT_EQ(listed.size(), 3u);
  for (TAlignForm* w : windows) w->doc.modified = false;
}

// Controls carry the captions users read, not the settings keys behind them.
TEST_F(PrefsWindows, ControlsShowTheirCaptions) {
  TPrefsForm f(frame.get());
  struct Case {
    const char* control;
    const char* caption;
  };
  const Case cases[] = {
      {"R1Tab", "Calculate R1"},
      {"R2Tab", "Calculate R2"},
      {"MxyTab", "M(x,y)"},
      {"PBTab", "Pbest"},
      {"nByPos", "by position"},
      {"nAllData", "All data"},
      {"covPlotTab", "Table (5 = covariation, 0 = no covariation, 1 = invariant)"},
      {"ppTable", "Numerical Table"},
      {"au", "A-U"},
      {"ugap", "U-gap"},
      {"showInv", "Show Invariant Positions"},
      {"ppFilter", "Filter invariant pairs"},
      {"syncCheck", "Synchronize trace scrolling"},
      {"autoOpenCheck", "Auto open and close chromatograms"},
      {"autoScaleCheck", "Auto-choose alignment speed enhancement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(control<QAbstractButton>(&f, c.control)->text().toStdString(), c.caption);
  }
}

// "Calculate R1", "Calculate R2", "Pbest" and "Nbest" need the full table: ticking one,
// by a click or from the settings file, ticks "Full Table".
TEST_F(PrefsWindows, OptionsThatNeedTheFullTableTickIt) {
  for (const char* option : {"R1Tab", "R2Tab", "PBTab", "NBTab"}) {
    SCOPED_TRACE(option);
    {
      TPrefsForm f(frame.get());
      control<QRadioButton>(&f, "halfTab")->setChecked(true);
      control<QCheckBox>(&f, option)->click();
      EXPECT_TRUE(control<QRadioButton>(&f, "fullTab")->isChecked());
      EXPECT_FALSE(control<QRadioButton>(&f, "halfTab")->isChecked());
    }
    const std::map<std::string, std::string> keyOf = {
        {"R1Tab", "R1"}, {"R2Tab", "R2"}, {"PBTab", "Pbest"}, {"NBTab", "Nbest"}};
    ini("[Mutual Information]\r\nFull Table=0\r\nHalf Table=1\r\n" + keyOf.at(option) + "=1\r\n");
    plat::IniFile::clearCache();
    TPrefsForm f(frame.get());
    EXPECT_TRUE(control<QRadioButton>(&f, "fullTab")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(&f, "halfTab")->isChecked());
    ini("");
    plat::IniFile::clearCache();
  }
}

}  // namespace
