/*
 * Checks the graphic view's stored settings and the two rules that pick a text color for a
 * background. The settings tests write an ini file in a temporary folder, read it with
 * readSettings, and store the result with writeSettings, which also takes the feature view flag
 * and the settings as first read. The ini contents are cached, so a test calls clearCache before
 * it checks what reached the disk or reads a file it has rewritten. The color tests need no files
 * and probe each rule on both sides of its limits.
 */
#include "aligneditor/TAlignForm.h"
#include "graphicview/viewcolors.h"
#include "graphicview/viewsettings.h"
#include "harness/folders_fixture.h"
#include "platform/inifile.h"

#include <QLocale>
#include <filesystem>
#include <gtest/gtest.h>

using namespace graphicview;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

// Red sits in the low byte and blue in the third, so rgb(255, 0, 0) is 255 and not 0xFF0000.
WinColor rgb(int r, int g, int b) { return WinColor(r | (g << 8) | (b << 16)); }

// The default locale for the length of a test.
struct LocaleScope {
  // A default-constructed QLocale takes the current default. As a member it is initialized before
  // the constructor body sets the new one, so it holds the locale to restore.
  QLocale saved;
  explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
  ~LocaleScope() { QLocale::setDefault(saved); }
};

TEST(GraphicViewSettings, AFreshFileGivesTheDefaults) {
  TempFolders tf;
  plat::IniFile f(kSettingsFile);
  const ViewSettings s = readSettings(f, '.');
  EXPECT_EQ(s.residuesPerLine, 60);
  EXPECT_EQ(s.titleCharacters, 10);
  EXPECT_EQ(s.shadeThreshold, 50);
  EXPECT_EQ(s.fontName, "Courier New");
  EXPECT_EQ(s.fontSize, 10);
  EXPECT_TRUE(s.titlesLeft);
  EXPECT_TRUE(s.titlesBolded);
  EXPECT_TRUE(s.rulerShown);
  EXPECT_TRUE(s.blocksOf10);
  EXPECT_TRUE(s.shadedView);
  for (const std::string& m : {s.leftMargin, s.topMargin, s.rightMargin, s.bottomMargin}) EXPECT_EQ(m, "1");
  EXPECT_EQ(s.identityCharColor, kWhite);
  EXPECT_EQ(s.identityShade, kBlack);
  EXPECT_EQ(s.similarityCharColor, kBlack);
  EXPECT_EQ(s.similarityShade, 0xC8C8C8u);
  EXPECT_TRUE(s.countNonIncluded);
  EXPECT_EQ(s.matrixName, "BLOSUM62");
  // The defaults given when a key is absent and the struct's own initial values must agree; change
  // one and the other has to follow.
  EXPECT_TRUE(s == ViewSettings{});
  EXPECT_FALSE(std::filesystem::exists(tf.settings(kSettingsFile)));  // reading writes nothing
}

TEST(GraphicViewSettings, KeysAreReadAndWrittenUnderTheirExactTexts) {
  // The two orders are separate lists: reading has 44 keys, writing 43, because the count key is
  // read but not written. The spellings are part of the file format, so altering one would lose
  // the value users have stored under it.
  const char* reading[] = {
      "Matrix", "residues per line", "title characters", "identity shade", "identity character",
      "similarity shade", "similarity character", "font color", "background color", "title color", "ruler color",
      "canvas color", "background solid", "identitity shade solid", "similarity shade solid", "canvas solid",
      "Outline Identities", "Outline Similarities", "shade threshhold", "titles on left", "titles on right",
      "show Ruler", "Font", "Font Size", "Titles Bolded", "Titles Italicized", "Titles Underlined",
      "Sequences Bolded", "Sequences italicized", "Ruler Bolded", "Ruler Italicized", "Numbers on Left",
      "Numbers on Right", "Three-letter translations", "One-letter translations",
      "Count non-included residues as positions", "Left Margin", "Top Margin", "Right Margin", "Bottom Margin",
      "Blocks of 10", "Shaded view", "Sequences in color", "Shade with alignment colors"};
  const char* writing[] = {
      "Font Size", "Font", "residues per line", "title characters", "identity shade", "identity character",
      "similarity shade", "similarity character", "font color", "background color", "title color", "ruler color",
      "canvas color", "background solid", "identitity shade solid", "similarity shade solid", "canvas solid",
      "shade threshhold", "titles on left", "titles on right", "show Ruler", "Titles Bolded", "Titles Italicized",
      "Titles Underlined", "Sequences Bolded", "Sequences italicized", "Ruler Bolded", "Ruler Italicized",
      "Shaded view", "Sequences in color", "Shade with alignment colors", "Numbers on Left", "Numbers on Right",
      "Outline Identities", "Outline Similarities", "Matrix", "Left Margin", "Top Margin", "Right Margin",
      "Bottom Margin", "Blocks of 10", "Three-letter translations", "One-letter translations"};
  // Has to stop the test on a mismatch, because the loops below index both lists by the same
  // number.
  ASSERT_EQ(std::size(reading), readingOrder().size());
  ASSERT_EQ(std::size(writing), writingOrder().size());
  for (size_t i = 0; i < std::size(reading); ++i) {
    EXPECT_STREQ(readingOrder()[i].key, reading[i]) << i;
    // Index 35 is the count key, the only one read from the General section.
    EXPECT_STREQ(readingOrder()[i].section, i == 35 ? "General" : "Graphic View") << i;
  }
  for (size_t i = 0; i < std::size(writing); ++i) EXPECT_STREQ(writingOrder()[i].key, writing[i]) << i;
}

TEST(GraphicViewSettings, StoredValuesReadBackIntoTheirFields) {
  TempFolders tf;
  writeText(tf.settings(kSettingsFile),
            "[Graphic View]\nresidues per line=80\nidentitity shade solid=0\nshade threshhold=70\n"
            "Sequences italicized=1\nidentity shade=255\nFont=Arial\nMatrix=PAM250\nshow Ruler=0\n"
            "Font Size=abc\n[General]\nCount non-included residues as positions=0\n");
  plat::IniFile f(kSettingsFile);
  const ViewSettings s = readSettings(f, '.');
  EXPECT_EQ(s.residuesPerLine, 80);
  EXPECT_FALSE(s.identityShadeSolid);
  EXPECT_EQ(s.shadeThreshold, 70);
  EXPECT_TRUE(s.sequencesItalic);
  // Colors are stored as decimal numbers: 255 is pure red.
  EXPECT_EQ(s.identityShade, 255u);
  EXPECT_EQ(s.fontName, "Arial");
  EXPECT_EQ(s.matrixName, "PAM250");
  EXPECT_FALSE(s.rulerShown);
  EXPECT_EQ(s.fontSize, 10);  // not a number: the default
  EXPECT_FALSE(s.countNonIncluded);
}

TEST(GraphicViewSettings, AMatrixTheViewDoesNotOfferReadsAsTheFirst) {
  TempFolders tf;
  // A name outside the offered list is replaced, even one that differs only in case or looks like
  // a path, so it does not reach the code that loads a matrix.
  for (const char* stored : {"GONNET", "blosum62", "../x"}) {
    writeText(tf.settings(kSettingsFile), std::string("[Graphic View]\nMatrix=") + stored + "\n");
    // The same file name is rewritten on each pass; without this the reader could still see the
    // previous contents.
    plat::IniFile::clearCache();
    EXPECT_EQ(readSettings(plat::IniFile(kSettingsFile), '.').matrixName, "BLOSUM62") << stored;
  }
  writeText(tf.settings(kSettingsFile), "[Graphic View]\nMatrix=\n");
  plat::IniFile::clearCache();
  EXPECT_EQ(readSettings(plat::IniFile(kSettingsFile), '.').matrixName, "");  // the empty item is offered
}

TEST(GraphicViewSettings, MarginsTakeTheLocaleSeparator) {
  struct Case {
    const char* stored;
    char sep;
    const char* shown;
  } cases[] = {{"0.5", ',', "0,5"}, {"0,5", '.', "0.5"}, {"0.5", '.', "0.5"}, {"1,2.5", ',', "1,2,5"}, {"2", ',', "2"}};
  for (const Case& c : cases) EXPECT_EQ(localMargin(c.stored, c.sep), c.shown) << c.stored << " " << c.sep;
}

TEST(GraphicViewSettings, ACommaLocaleShowsAndWritesBackTheComma) {
  TempFolders tf;
  LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  const char sep = localeDecimalSeparator();
  ASSERT_EQ(sep, ',');
  writeText(tf.settings(kSettingsFile), "[Graphic View]\nLeft Margin=0.5\n");
  plat::IniFile f(kSettingsFile);
  const ViewSettings s = readSettings(f, sep);
  EXPECT_EQ(s.leftMargin, "0,5");
  ASSERT_TRUE(writeSettings(f, s, false, s));
  plat::IniFile::clearCache();
  // The file keeps the comma form; a reader with a point locale gets 0.5 from it through
  // localMargin.
  EXPECT_EQ(plat::IniFile(kSettingsFile).readString("Graphic View", "Left Margin", ""), "0,5");
  // The flag swaps the two sizes: false puts 11 first, true 8.5.
  EXPECT_EQ(pageSizeTexts(false, sep), (std::array<std::string, 2>{"11", "8,5"}));
  EXPECT_EQ(pageSizeTexts(true, sep), (std::array<std::string, 2>{"8,5", "11"}));
  // Scopes end in reverse order, so this one puts German back first and the outer one then
  // restores the original default.
  LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(localeDecimalSeparator(), '.');
}

TEST(GraphicViewSettings, AFirstPageWritesAll43KeysButNeverTheCountKey) {
  TempFolders tf;
  plat::IniFile f(kSettingsFile);
  const ViewSettings s = readSettings(f, '.');
  // The settings equal those just read, yet the keys are still written because the file does not
  // have them.
  ASSERT_TRUE(writeSettings(f, s, false, s));
  plat::IniFile::clearCache();
  plat::IniFile back(kSettingsFile);
  EXPECT_EQ(back.readSection("Graphic View").size(), 43u);
  for (const SettingKey& k : writingOrder()) EXPECT_TRUE(back.valueExists(k.section, k.key)) << k.key;
  EXPECT_FALSE(back.sectionExists("General"));
  // 0xC8C8C8 in decimal: 200 + 200 * 256 + 200 * 65536.
  EXPECT_EQ(back.readString("Graphic View", "similarity shade", ""), "13158600");
  EXPECT_EQ(back.readString("Graphic View", "identitity shade solid", ""), "1");
  EXPECT_EQ(back.readString("Graphic View", "Font", ""), "Courier New");
  EXPECT_TRUE(readSettings(back, '.') == s);
}

TEST(GraphicViewSettings, APageThatChangedNothingLeavesTheFileAlone) {
  TempFolders tf;
  plat::IniFile f(kSettingsFile);
  ViewSettings s = readSettings(f, '.');
  ASSERT_TRUE(writeSettings(f, s, false, s));
  const std::string path = tf.settings(kSettingsFile);
  // Moving the time back an hour makes a rewrite visible even when it falls within the clock
  // resolution of the file system.
  const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(1);
  std::filesystem::last_write_time(path, old);
  ASSERT_TRUE(writeSettings(f, s, false, s));
  EXPECT_EQ(std::filesystem::last_write_time(path), old);
  s.residuesPerLine = 70;
  s.titlesRight = true;
  ASSERT_TRUE(writeSettings(f, s, false, s));
  EXPECT_NE(std::filesystem::last_write_time(path), old);
  const std::string text = readText(path);
  EXPECT_NE(text.find("residues per line=70"), std::string::npos);
  EXPECT_NE(text.find("titles on right=1"), std::string::npos);
}

TEST(GraphicViewSettings, TheFeatureViewWritesBackTheStoredValuesOfWhatItForced) {
  TempFolders tf;
  writeText(tf.settings(kSettingsFile),
            "[Graphic View]\nSequences in color=1\nSequences Bolded=1\nOne-letter translations=1\n");
  plat::IniFile f(kSettingsFile);
  const ViewSettings stored = readSettings(f, '.');
  ViewSettings shown = stored;
  // Only the shown copy is changed; stored keeps the user's values for writeSettings to put back.
  forceFeatureView(shown);
  EXPECT_FALSE(shown.shadedView || shown.sequencesInColor || shown.sequencesBolded || shown.oneLetterShown ||
               shown.blocksOf10);
  shown.residuesPerLine = 40;  // not forced: the user's change is kept
  // With the flag true, the forced fields are taken from stored and the others from shown, so the
  // width of 40 is saved while shading stays on in the file.
  ASSERT_TRUE(writeSettings(f, shown, true, stored));
  plat::IniFile::clearCache();
  const ViewSettings back = readSettings(plat::IniFile(kSettingsFile), '.');
  EXPECT_TRUE(back.shadedView);
  EXPECT_TRUE(back.sequencesInColor);
  EXPECT_TRUE(back.sequencesBolded);
  EXPECT_TRUE(back.oneLetterShown);
  EXPECT_TRUE(back.blocksOf10);
  EXPECT_EQ(back.residuesPerLine, 40);
}

// A component sum above 500 gives black. Below that, one strong component still gives black if
// both others are at least 40: 211 + 40 + 40 is only 291 but passes, while 211, 39, 40 does not.
TEST(GraphicViewColours, ContrastColorIsBlackOrWhite) {
  struct Case {
    WinColor c, text;
  } cases[] = {
      {kWhite, kBlack},
      {kBlack, kWhite},
      {rgb(200, 200, 101), kBlack},  // sum 501
      {rgb(200, 200, 100), kWhite},  // sum 500
      {rgb(211, 40, 40), kBlack},    // strong red with some green and blue
      {rgb(211, 39, 40), kWhite},
      {rgb(40, 40, 211), kBlack},
      {rgb(40, 211, 40), kBlack},
      {rgb(40, 211, 39), kWhite},
      {rgb(255, 0, 0), kWhite},      // a pure primary
      {rgb(128, 128, 128), kWhite},
      {0xC8C8C8, kBlack},
  };
  for (const Case& c : cases) EXPECT_EQ(ContrastColor(c.c), c.text) << std::hex << c.c;
}

TEST(GraphicViewColours, ContrastColorDiffersFromTheAlignmentWindowsRule) {
  // The window answers a pure primary with black and a middle grey with its complement; the
  // view only ever picks black or white, and needs some of the other two components.
  struct Case {
    WinColor c, window, view;
  } cases[] = {
      {rgb(255, 0, 0), kBlack, kWhite},
      {rgb(128, 128, 128), rgb(127, 127, 127), kWhite},
      {rgb(160, 160, 160), kBlack, kWhite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TAlignForm::ContrastColor(c.c), c.window) << std::hex << c.c;
    EXPECT_EQ(ContrastColor(c.c), c.view) << std::hex << c.c;
  }
}

// One matching rule is enough for black, otherwise the text is white. The cases come in pairs that
// differ by a step at one limit: 91, 151, 100 and 90, 151, 101 both have red + blue at 191, but in
// the second red is no longer above 90.
TEST(GraphicViewColours, ShadeTextColorFollowsItsFourRules) {
  struct Case {
    WinColor c, text;
  } cases[] = {
      {rgb(171, 171, 171), kBlack},  // all three above 170 (the third rule covers it too)
      {rgb(0, 201, 0), kBlack},      // green above 200
      {rgb(0, 200, 0), kWhite},
      {rgb(91, 151, 100), kBlack},   // green above 150, red + blue above 190, both above 90
      {rgb(90, 151, 101), kWhite},
      {rgb(151, 110, 151), kBlack},  // green at least 110, red + blue above 280, both above 150
      {rgb(151, 109, 151), kWhite},
      {rgb(255, 0, 0), kWhite},
      {rgb(0, 0, 255), kWhite},
      {kWhite, kBlack},
      {kBlack, kWhite},
  };
  for (const Case& c : cases) EXPECT_EQ(ShadeTextColor(c.c), c.text) << std::hex << c.c;
}

}  // namespace
