// Display options of the alignment window and the saved view defaults: each option set by
// its command is written by "Save Options as Default" and read back by the next window;
// auto-update; the saved view mode at start-up; the menu shortcuts saved with the
// options; the residues included in calculations and the base-pair colours.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TresidueWarnForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/finddialog.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QTextCharFormat>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testing_support::writeText;

struct ViewOptions : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  std::unique_ptr<TAlignForm> w;

  void ini(const std::string& text) {
    writeText(folders.settings("Velmora.ini"), text);
    plat::IniFile::clearCache();
  }
  std::unique_ptr<TAlignForm> make() {
    auto f = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    f->programDir = folders.programDir();
    f->LoadSimilarityMatrix();
    f->resize(900, 500);
    f->show();
    return f;
  }
  void fill(TAlignForm& f, const std::vector<std::string>& rows, int cls) {
    for (const auto& r : rows) f.doc.addSequence("s", docs::SharedText(r), "", cls);
    f.UpdateAlignmentLength();
    f.RepaintSequences();
  }
  std::string saved(const char* section, const char* key) {
    return plat::IniFile("Velmora.ini").readString(section, key, "<none>");
  }
  void TearDown() override {
    if (w) w->doc.modified = false;
  }
};

TEST(ContrastColour, FollowsTheBrightnessRules) {
  auto rgb = [](int r, int g, int b) { return plat::WinColor(r | (g << 8) | (b << 16)); };
  struct Case {
    plat::WinColor background, text;
  } cases[] = {
      {rgb(0, 0, 255), 0},                      // a pure strong primary: black
      {rgb(255, 0, 0), 0},
      {rgb(0, 0, 128), 0xFFFFFF},               // dark: white
      {rgb(100, 100, 100), 0xFFFFFF},
      {rgb(128, 128, 128), rgb(127, 127, 127)}, // between: the complement
      {rgb(200, 100, 40), rgb(55, 155, 215)},
      {rgb(160, 160, 160), 0},                  // bright: black
      {0xFFFFFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TAlignForm::ContrastColor(c.background), c.text) << std::hex << c.background;
}

// Each option changed by its command, saved, and found again by a new window.
TEST_F(ViewOptions, EachOptionRoundTripsThroughTheSettingsFile) {
  struct Case {
    const char* name;
    std::function<void(ViewOptions&, TAlignForm&)> change;
    std::function<void(TAlignForm&)> check;
  };
  const Case cases[] = {
      {"colour", [](ViewOptions&, TAlignForm& f) { f.Color1Click(); },
       [](TAlignForm& f) {
         EXPECT_TRUE(f.doc.sequencesInColor);
         EXPECT_TRUE(f.item("Color1")->isChecked());
         EXPECT_TRUE(f.buttonDown("inColorButton"));
       }},
      {"monochrome", [](ViewOptions&, TAlignForm& f) { f.Color1Click(); f.BlackWhite1Click(); },
       [](TAlignForm& f) {
         EXPECT_FALSE(f.doc.sequencesInColor);
         EXPECT_TRUE(f.buttonDown("monoButton"));
         EXPECT_TRUE(f.item("BlackWhite1")->isChecked());
       }},
      {"bold", [](ViewOptions&, TAlignForm& f) { f.button("BoldButton")->click(); },
       [](TAlignForm& f) {
         EXPECT_TRUE(f.seqFont.bold());
         EXPECT_TRUE(f.titleFont.bold());
         EXPECT_TRUE(f.item("Bold1")->isChecked());
       }},
      {"font size",
       [](ViewOptions&, TAlignForm& f) {
         f.fontSize->setCurrentIndex(14 - 5);
         f.fontSizeChange();
       },
       [](TAlignForm& f) {
         EXPECT_EQ(f.seqFont.pointSize(), 14);
         EXPECT_EQ(f.fontSize->currentText().toStdString(), "14");
       }},
      {"font face",
       [](ViewOptions&, TAlignForm& f) {
         f.fontBox->setCurrentText("DejaVu Sans Mono");
         f.fontBoxChange();
       },
       [](TAlignForm& f) { EXPECT_EQ(f.seqFont.family().toStdString(), "DejaVu Sans Mono"); }},
      {"font dialog",
       [](ViewOptions&, TAlignForm& f) {
         plat::setFontChooser([](const QTextCharFormat&) {
           QTextCharFormat c;
           c.setFontFamilies(QStringList{"DejaVu Sans Mono"});
           c.setFontPointSize(40);  // above the list: used at 25
           c.setFontWeight(QFont::Bold);
           return std::optional<QTextCharFormat>(c);
         });
         f.Font1Click();
         plat::setFontChooser({});
       },
       [](TAlignForm& f) {
         EXPECT_EQ(f.seqFont.pointSize(), 25);
         EXPECT_TRUE(f.seqFont.bold());
         EXPECT_TRUE(f.buttonDown("BoldButton"));
         EXPECT_EQ(f.seqFont.family().toStdString(), "DejaVu Sans Mono");
       }},
      {"spacing",
       [](ViewOptions&, TAlignForm& f) {
         f.spacingUpDownClick(9);
         f.spacingUpDownClick(9);
       },
       [](TAlignForm& f) { EXPECT_NEAR(f.spacing, 0.95, 1e-9); }},
      {"background with its contrast",
       [](ViewOptions& t, TAlignForm& f) {
         t.dialogs->answerColor(0x800000u);  // dark blue
         f.BackgroundColor1Click();
       },
       [](TAlignForm& f) {
         EXPECT_EQ(f.windowColor, 0x800000u);
         EXPECT_EQ(f.sequenceColor, 0xFFFFFFu);
       }},
      {"sequence colour",
       [](ViewOptions& t, TAlignForm& f) {
         t.dialogs->answerColor(0x0000C0u);
         f.SequenceColor1Click();
       },
       [](TAlignForm& f) { EXPECT_EQ(f.sequenceColor, 0x0000C0u); }},
      {"titles background with its contrast",
       [](ViewOptions& t, TAlignForm& f) {
         t.dialogs->answerColor(0x808080u);
         f.TitlesBackground1Click();
       },
       [](TAlignForm& f) {
         EXPECT_EQ(f.namesColor, 0x808080u);
         EXPECT_EQ(f.titleColor, 0x7F7F7Fu);
       }},
      {"title colour",
       [](ViewOptions& t, TAlignForm& f) {
         t.dialogs->answerColor(0x00FF00u);
         f.TitleColor1Click();
       },
       [](TAlignForm& f) { EXPECT_EQ(f.titleColor, 0x00FF00u); }},
      {"position hints off", [](ViewOptions&, TAlignForm& f) { f.item("Showsequencepositionbymousearrow1")->trigger(); },
       [](TAlignForm& f) {
         EXPECT_FALSE(f.showPositionHint);
         EXPECT_FALSE(f.item("Showsequencepositionbymousearrow1")->isChecked());
       }},
      {"control bar hidden", [](ViewOptions&, TAlignForm& f) { f.item("ControlBar1")->trigger(); },
       [](TAlignForm& f) {
         EXPECT_FALSE(f.showControlBars);
         EXPECT_TRUE(f.SpeedBar->isHidden());
         EXPECT_EQ(f.item("ControlBar1")->text().toStdString(), "Show Control Bar");
       }},
      {"conservation plot", [](ViewOptions&, TAlignForm& f) { f.button("dotConsButton")->click(); },
       [](TAlignForm& f) {
         EXPECT_TRUE(f.conservationPlot);
         EXPECT_TRUE(f.item("Conservationplot1")->isChecked());
         EXPECT_FALSE(f.dotCharBox->isHidden());
       }},
      {"identity/similarity view", [](ViewOptions&, TAlignForm& f) { f.simIdButtonClick(); },
       [](TAlignForm& f) {
         EXPECT_TRUE(f.idSimShading);
         EXPECT_TRUE(f.buttonDown("simIdButton"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ini("");
    w = make();
    fill(*w, {"ACDEF", "ACDEY"}, 0);
    c.change(*this, *w);
    w->item("SaveOptionsasDefault1")->trigger();
    w.reset();
    plat::IniFile::clearCache();  // the next window reads the file from disk
    w = make();
    fill(*w, {"ACDEF", "ACDEY"}, 0);
    c.check(*w);
  }
}

TEST_F(ViewOptions, DefaultsWrittenWithoutChangesReadBackAsDefaults) {
  w = make();
  w->SaveOptionsasDefault1Click();
  // Keys the constructor does not read are written all the same.
  EXPECT_EQ(saved("View Default", "shift up"), "0");
  EXPECT_EQ(saved("View Default", "shift down"), "1");
  EXPECT_EQ(saved("View Default", "Conservation default character"), ".");
  EXPECT_EQ(saved("View Default", "Spacing"), "0.85");
  EXPECT_EQ(saved("View Default", "Font"), "Courier New");
  EXPECT_EQ(saved("View Default", "Reverse Buttons"), "0");
  EXPECT_EQ(saved("Default Mode", "Mode"), "0");
  EXPECT_EQ(saved("Translation Toggling", "Force contiguous codons"), "0");
  // "In Color" stays down in monochrome: the two keys are apart.
  EXPECT_EQ(saved("View Default", "Color"), "0");
  EXPECT_EQ(saved("View Default", "In Color"), "1");
  plat::IniFile::clearCache();
  auto again = make();
  EXPECT_EQ(again->seqFont, w->seqFont);
  EXPECT_DOUBLE_EQ(again->spacing, 0.85);
  EXPECT_EQ(again->windowColor, 0xFFFFFFu);
  EXPECT_TRUE(again->showControlBars);
}

TEST_F(ViewOptions, ToggleColourInvertsOnlyTheSelectedSequences) {
  w = make();
  fill(*w, {"AC", "AC", "AC"}, 0);
  w->item("ToggleColor1")->trigger();  // nothing selected: nothing changes
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->doc[i].data.inColor) << i;
  w->doc[1].selected = true;
  w->item("ToggleColor1")->trigger();
  EXPECT_TRUE(w->doc[1].data.inColor);
  EXPECT_TRUE(w->seqRows[1]->inColor);
  EXPECT_FALSE(w->doc[0].data.inColor);
  EXPECT_FALSE(w->doc[2].data.inColor);
}

TEST_F(ViewOptions, SpacingShrinksInStepsAndStopsAtItsFloor) {
  w = make();
  for (int i = 0; i < 8; ++i) w->spacingUpDownClick(11);
  EXPECT_DOUBLE_EQ(w->spacing, 0.45);
  w->spacingUpDownClick(11);
  EXPECT_DOUBLE_EQ(w->spacing, 0.45);
}

TEST_F(ViewOptions, AutoUpdateWritesAtOnceAndAfterEveryViewCommand) {
  w = make();
  fill(*w, {"ACGT", "ACGA"}, 1);
  EXPECT_EQ(saved("View Default", "Auto-Update"), "<none>");
  w->item("AutoUpdateOptions1")->trigger();
  EXPECT_EQ(saved("View Default", "Auto-Update"), "1");
  EXPECT_FALSE(w->item("SaveOptionsasDefault1")->isVisible());
  EXPECT_TRUE(w->item("AutoUpdateOptions1")->isChecked());
  w->button("BoldButton")->click();
  EXPECT_EQ(saved("View Default", "Bold"), "1");
  w->button("backColorButton")->click();
  EXPECT_EQ(saved("View Default", "Back Color"), "1");
  EXPECT_EQ(saved("View Default", "Normal Color"), "0");
  w->item("AutoUpdateOptions1")->trigger();
  EXPECT_EQ(saved("View Default", "Auto-Update"), "1");  // switching off writes nothing
  EXPECT_TRUE(w->item("SaveOptionsasDefault1")->isVisible());
  w->button("BoldButton")->click();
  EXPECT_EQ(saved("View Default", "Bold"), "1");
}

// The editing options save the whole set of defaults too when Auto-Update is on.
TEST_F(ViewOptions, AutoUpdateSavesTheEditingOptions) {
  w = make();
  fill(*w, {"ACGT", "ACGA"}, 1);
  w->item("AutoUpdateOptions1")->trigger();
  w->button("insertButton")->click();
  EXPECT_EQ(saved("View Default", "Insert"), "1");
  w->button("reverseButton")->click();
  EXPECT_EQ(saved("View Default", "Reverse Buttons"), "1");
  w->item("EditResidues1")->trigger();
  EXPECT_EQ(saved("Default Mode", "Mode"), "1");
  EXPECT_EQ(saved("View Default", "Bold"), "0");  // written with the rest
}

// Showing or hiding the mutual-information examiner is a view setting like the others.
TEST_F(ViewOptions, AutoUpdateSavesTheExaminerShownOrHidden) {
  w = make();
  fill(*w, {"ACGU", "ACGA"}, 1);
  w->item("AutoUpdateOptions1")->trigger();
  EXPECT_EQ(saved("View Default", "Mutual Information Examiner"), "0");
  w->button("MIButton")->click();
  EXPECT_FALSE(w->MILabel->isHidden());
  EXPECT_EQ(saved("View Default", "Mutual Information Examiner"), "1");
  w->item("MIExam")->trigger();
  EXPECT_TRUE(w->MILabel->isHidden());
  EXPECT_EQ(saved("View Default", "Mutual Information Examiner"), "0");
}

// The font dialog's colour is the colour of the font: titles take it with the residues.
TEST_F(ViewOptions, FontDialogColourReachesTheTitles) {
  w = make();
  fill(*w, {"ACDEF", "ACDEY"}, 0);
  plat::setFontChooser([](const QTextCharFormat& start) {
    QTextCharFormat c = start;
    c.setForeground(QColor(200, 0, 0));
    return std::optional<QTextCharFormat>(c);
  });
  w->Font1Click();
  plat::setFontChooser({});
  EXPECT_EQ(w->sequenceColor, 200u);
  EXPECT_EQ(w->titleColor, 200u);
  ASSERT_GE(w->rowPairCount, 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(w->titleRows[size_t(k)]->fontColor, 200u) << k;
  w->SaveOptionsasDefault1Click();
  EXPECT_EQ(saved("View Default", "Title Color"), "200");
}

TEST_F(ViewOptions, SavedShadingModeIsOnWhenTheWindowOpens) {
  ini("[View Default]\r\nSimilarity/Identity shading=1\r\nNormal Color=0\r\nId/Sim CutOff=100\r\n");
  w = make();
  fill(*w, {"AAG", "AAC"}, 1);
  EXPECT_TRUE(w->idSimShading);
  EXPECT_TRUE(w->item("IdentitySimilarityshading1")->isChecked());
  EXPECT_FALSE(w->shadeBox->isHidden());
  ASSERT_GE(w->rowPairCount, 2);
  EXPECT_TRUE(w->seqRows[0]->idSimShading);
  EXPECT_EQ(w->seqRows[0]->shadeCodes.at(0), 2);
  EXPECT_EQ(w->seqRows[0]->shadeCodes.at(2), 1);
}

TEST_F(ViewOptions, SavingWritesTheMenuShortcutsByMenuCaption) {
  w = make();
  plat::setShortcutText(w->item("EditUndo"), "Ctrl+Z");
  plat::setShortcutText(w->item("Bold1"), "Ctrl+B");
  plat::setShortcutText(w->item("Exit1"), "Alt+X");
  w->item("SaveOptionsasDefault1")->trigger();
  EXPECT_EQ(saved("&Edit", "&Undo last change"), "Ctrl+Z");
  EXPECT_EQ(saved("&View", "&Bold"), "Ctrl+B");
  EXPECT_EQ(saved("&View", "&Font"), "");
  EXPECT_EQ(saved("&File", "Exit"), "Alt+X");
  EXPECT_EQ(saved("&File", "&Close"), "<none>");  // in the recent-file range
  EXPECT_EQ(saved("&Export", "Sequence Alignment"), "");
  plat::IniFile::clearCache();
  auto again = make();
  EXPECT_EQ(plat::shortcutToText(again->item("Bold1")), "Ctrl+B");
  EXPECT_EQ(plat::shortcutToText(again->item("EditUndo")), "Ctrl+Z");
}

// Residues included in calculations: the sets built from the settings, and what they do
// to the shading.
TEST_F(ViewOptions, CalculationSetsFromTheSettings) {
  struct Case {
    const char* setting;  // nullptr: no key
    std::string expected;
  } cases[] = {
      {nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-.abcdefghijklmnopqrstuvwxyz"},
      {"acgtACGT-", "ACGT-acgt"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(none)");
    ini(c.setting ? std::string("[General]\r\nNucleotide characters included in calculations=") + c.setting + "\r\n" : "");
    w = make();
    EXPECT_EQ(w->nucleotideIncluded, c.expected);
    EXPECT_EQ(w->nucleotideIncluded.size(), c.expected.size());
  }
}

TEST_F(ViewOptions, ExcludedGapsChangeTheShadingButAreNeverListedAsIgnored) {
  // Column 1: A A A -; at cut-off 100 the A cells pass only when the gap does not count.
  struct Case {
    const char* chars;
    bool countNonIncluded;
    int code;
  } cases[] = {
      {"ACGT-~.", false, 1},  // gap included: 3 of 4
      {"ACGT", false, 2},     // gap ignored: 3 of 3
      {"ACGT", true, 1},      // ignored but counted as a position: 3 of 4
  };
  // The alignment's own gap characters are never a missing residue: no warning in any case
  // (an unexpected warning form fails the test).
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chars) + (c.countNonIncluded ? " counted" : ""));
    ini(std::string("[General]\r\nNucleotide characters included in calculations=") + c.chars +
        "\r\nCount non-included residues as positions=" + (c.countNonIncluded ? "1" : "0") +
        "\r\n[View Default]\r\nId/Sim CutOff=100\r\n");
    testing_support::ScriptedForms forms;
    w = make();
    fill(*w, {"AC", "AC", "AC", "-C"}, 1);
    w->simIdButtonClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->seqRows[0]->shadeCodes.at(0), c.code);
  }
}

// Base-pair colours of an RNA structure mask, from the settings into the row painters;
// the preferences' reload reaches painters made before it.
TEST_F(ViewOptions, BasePairColoursAtPairedPositionsOfTheMask) {
  ini("[RNA Base Pairs]\r\nWatson-Crick=1\r\nWobble=2\r\nMismatch=3\r\n"
      "involving unknown characters or gaps=4\r\nsingle stranded=5\r\n");
  w = make();
  w->doc.addSequence("RNA structure mask", docs::SharedText(std::string("((..))")), "", 4);
  fill(*w, {"GGAACC", "GUAAUU", "UAAAA-", "GNAAUC"}, 1);
  w->FindStructureMask();
  w->setButtonDown("basePairBtn", true);
  w->RepaintSequences();
  auto colours = [&](int row) {
    w->paintContext();
    std::vector<int64_t> out;
    for (int m = 0; m < 6; ++m) out.push_back(w->seqRows[size_t(row)]->basePairColor(m, 0));
    return out;
  };
  EXPECT_EQ(colours(1), (std::vector<int64_t>{1, 1, 5, 5, 1, 1}));  // G-C twice
  EXPECT_EQ(colours(2), (std::vector<int64_t>{2, 3, 5, 5, 3, 2}));  // G-U wobble, U-U mismatch
  EXPECT_EQ(colours(3), (std::vector<int64_t>{4, 3, 5, 5, 3, 4}));  // U with a gap, A-A mismatch
  EXPECT_EQ(colours(4), (std::vector<int64_t>{1, 4, 5, 5, 4, 1}));  // N pairs as unknown
  // New colours reach the painters already made.
  ini("[RNA Base Pairs]\r\nWatson-Crick=11\r\nMismatch=33\r\n");
  w->LoadAnalysisPreferences();
  EXPECT_EQ(colours(1)[0], 11);
  EXPECT_EQ(colours(3)[1], 33);
  EXPECT_EQ(colours(3)[2], 0);  // single stranded back to its default
}

// "RNA Base Pairs" is a view mode of its own: its button and item switch it on, the
// paired residues are drawn in the pair colours, and another mode switches it off.
TEST_F(ViewOptions, BasePairViewIsSwitchedOnByItsButtonAndItem) {
  ini("[RNA Base Pairs]\r\nWatson-Crick=255\r\n");
  w = make();
  w->doc.addSequence("RNA structure mask", docs::SharedText(std::string("((..))")), "", 4);
  fill(*w, {"GGAACC", "GCAAGC"}, 1);
  w->FindStructureMask();
  auto redPixels = [&] {
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF0000) ++n;
    return n;
  };
  EXPECT_EQ(redPixels(), 0);
  QToolButton* b = w->button("basePairBtn");
  ASSERT_TRUE(b->isEnabled());
  EXPECT_EQ(b->toolTip().toStdString(), "Color by base pairs");
  ASSERT_TRUE(w->item("RNABasePairs1")->isEnabled());
  b->click();
  EXPECT_TRUE(w->buttonDown("basePairBtn"));
  EXPECT_TRUE(w->item("RNABasePairs1")->isChecked());
  EXPECT_FALSE(w->buttonDown("normalColorButton"));
  EXPECT_FALSE(w->item("NormalView1")->isChecked());
  w->paintContext();
  EXPECT_EQ(w->seqRows[1]->basePairColor(0, 0), 255);  // G with C
  EXPECT_GT(redPixels(), 0);
  w->item("NormalView1")->trigger();
  EXPECT_FALSE(w->buttonDown("basePairBtn"));
  EXPECT_FALSE(w->item("RNABasePairs1")->isChecked());
  EXPECT_EQ(redPixels(), 0);
  w->item("RNABasePairs1")->trigger();
  EXPECT_TRUE(w->buttonDown("basePairBtn"));
  EXPECT_TRUE(w->item("RNABasePairs1")->isChecked());
}

}  // namespace
