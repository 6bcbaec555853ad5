/*
 * Checks the accessory model against real files in a temporary folder: sections are written, read
 * back, listed and erased, and hand-made text shows what missing or surplus keys turn into. Two
 * plain string functions, for the folder tag and the input file tag, are checked with tables of
 * values and need no file. The last test reads one file through both the model and the menu
 * builder, because the two must offer the same accessories in the same order.
 */
#include "aligneditor/menubuilders.h"
#include "external/accdefinition.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace external;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

TEST(AccDefinition, WrittenSectionReadsBackWithBlanksKept) {
  TempFolders tf;
  const std::string ini = accAppPath(tf.programDir());
  writeText(ini, "");
  AccDefinition d;
  d.program = "<VELMORA>\\apps\\tool";
  d.description = "Counts things";
  d.includeOptionsBox = false;
  d.spaceAfterInputPrefix = false;
  // Options with blanks on both sides, empty texts and an input with its own check box cover the
  // cases in which trimming or skipping empty values would lose something.
  d.checks = {{"Verbose", " -v ", "", true}, {"Quiet", "", "-q", false}};
  d.inputs = {{"Width", "-w=", "60", false, "", false}, {"Seed", " -s ", "", true, "Use seed", true}};
  AccOutput o;
  o.name = "<infile>.dnd";
  o.openAsText = true;
  d.outputs = {o};
  ASSERT_TRUE(writeAccessory(ini, "Tool", d));
  AccDefinition r;
  ASSERT_TRUE(readAccessory(ini, "tool", r));  // names match without regard to case
  EXPECT_EQ(r.program, d.program);
  EXPECT_EQ(r.description, d.description);
  EXPECT_FALSE(r.includeOptionsBox);
  EXPECT_FALSE(r.spaceAfterInputPrefix);
  ASSERT_EQ(r.checks.size(), 2u);
  EXPECT_EQ(r.checks[0].yes, " -v ");
  EXPECT_EQ(r.checks[1].no, "-q");
  EXPECT_TRUE(r.checks[0].def);
  ASSERT_EQ(r.inputs.size(), 2u);
  EXPECT_EQ(r.inputs[1].prefix, " -s ");
  EXPECT_EQ(r.inputs[1].checkBoxTitle, "Use seed");
  ASSERT_EQ(r.outputs.size(), 1u);
  EXPECT_EQ(r.outputs[0].name, "<infile>.dnd");
  EXPECT_TRUE(r.outputs[0].openAsText);
  const std::string text = readText(ini);
  // Both position keys are written, as opposites: with the output at the beginning by default, the
  // one for the end is 0.
  EXPECT_NE(text.find("output command at end=0"), std::string::npos);
  EXPECT_LT(text.find("Program="), text.find("Don't use interface="));
  EXPECT_EQ(listAccessories(ini), std::vector<std::string>{"Tool"});
  EXPECT_TRUE(eraseAccessory(ini, "Tool"));
  EXPECT_FALSE(readAccessory(ini, "Tool", r));
}

TEST(AccDefinition, MissingKeysTakeTheRunDefaultsAndGroupsEndAtAGap) {
  TempFolders tf;
  const std::string ini = accAppPath(tf.programDir());
  // The groups are numbered and reading stops at the first missing number. With c0, c1 and c3
  // present, c3 is not reached and two check boxes result.
  std::string text = "[Bare]\nProgram=x\n[Gappy]\nc0 Title=a\nc1 Title=b\nc3 Title=d\n"
                     "i0 Title=n\ni0 CheckBox Title=never read\n[Many]\n";
  for (int n = 0; n < 60; ++n) text += "c" + std::to_string(n) + " Title=t\n";
  writeText(ini, text);
  AccDefinition d;
  ASSERT_TRUE(readAccessory(ini, "Bare", d));
  EXPECT_TRUE(d.spaceAfterInputPrefix && d.spaceAfterOutputPrefix && d.includeOptionsBox);
  EXPECT_TRUE(d.addInput && d.addOutput && d.inputAtBeginning && d.outputAtBeginning);
  EXPECT_FALSE(d.autoFeed || d.dontUseInterface || d.promptInput);
  ASSERT_TRUE(readAccessory(ini, "Gappy", d));
  EXPECT_EQ(d.program, "undefined");
  EXPECT_EQ(d.checks.size(), 2u);
  ASSERT_EQ(d.inputs.size(), 1u);
  EXPECT_EQ(d.inputs[0].checkBoxTitle, "");  // its CheckBox key is missing
  // The same d is used for every read, so a read has to empty the lists first. Otherwise the two
  // boxes of Gappy would be added to the 50 taken from the 60 here.
  ASSERT_TRUE(readAccessory(ini, "Many", d));
  EXPECT_EQ(d.checks.size(), 50u);
}

TEST(AccDefinition, Placeholders) {
  struct Case {
    const char* value;
    const char* want;
  } cases[] = {
      {"<TERVALA>\\apps\\tool.exe", "/prog/apps/tool.exe"},
      {"<velmora>/apps/tool", "/prog/apps/tool"},
      {"<Tervala>x", "/progx"},
      {"tools/<VELMORA>/x", "tools/<VELMORA>/x"},
      {"<VELMORA", "<VELMORA"},
      {"undefined", "undefined"},
  };
  // The tag counts only at the start and with its closing bracket, in any case of letters. Nothing
  // is put between folder and rest, so x directly after the tag gives /progx, and backslashes
  // become slashes.
  for (const auto& c : cases) EXPECT_EQ(resolveFolderTag(c.value, "/prog"), c.want) << c.value;
  EXPECT_EQ(resolveInfile("<infile>.dnd", "/t/run/INFILE.FAS"), "/t/run/INFILE.dnd");
  EXPECT_EQ(resolveInfile("<INFILE>.dnd", "/t/run/~inTemp.tmp"), "/t/run/~inTemp.dnd");
  // The dot in the folder name r.d is not taken for an extension, so .dnd is added to the whole
  // path.
  EXPECT_EQ(resolveInfile("<infile>.dnd", "/t/r.d/noext"), "/t/r.d/noext.dnd");
  EXPECT_EQ(resolveInfile("tree.dnd", "/t/in.fas"), "tree.dnd");
}

// The model and the windows' accessory menus offer the same items.
TEST(AccDefinition, MenuNamesMatchTheWindowMenus) {
  TempFolders tf;
  testing_support::ScriptedDialogs dialogs;
  std::string text;
  // Counts down, so App 1 is the 101st section in the file and falls past the limit, although it
  // would sort first. The names kept are then sorted: App 10 comes before App 100 and App 11.
  for (int n = 101; n >= 1; --n) text += "[App " + std::to_string(n) + "]\nProgram=x\n";
  text += "[app 5b]\nDon't create menu item=1\n";
  writeText(accAppPath(tf.programDir()), text);
  const std::vector<std::string> names = accessoryMenuNames(accAppPath(tf.programDir()));
  QMenu menu;
  std::array<QAction*, menubuild::kMaxAccessories> items{};
  const int count = menubuild::buildAccessoryItems(tf.programDir(), &menu, items);
  // Stops the test on a mismatch, since the loop below uses one count to index both lists.
  ASSERT_EQ(size_t(count), names.size());
  for (int i = 0; i < count; ++i) EXPECT_EQ(items[size_t(i)]->text().toStdString(), names[size_t(i)]);
  EXPECT_EQ(names.front(), "App 10");  // byte order
  EXPECT_EQ(std::count(names.begin(), names.end(), "App 1"), 0);  // the 101st and later are never offered
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"Too many accessory apps\nOnly the first 100 will be loaded"});
}

}  // namespace
