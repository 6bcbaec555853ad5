// The accessory definition dialog, its item dialogs and the set-up command: what reaches
// apps/accApp.ini, what the dialog shows, and what a run then makes of it.
#include "external/TaddItemForms.h"
#include "external/TconfigAppForm.h"
#include "external/accconfig.h"
#include "external/acccommand.h"
#include "external/accsetup.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"
#include "platform/mdiframe.h"
#include "platform/printer.h"
#include "platform/forms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>

using namespace external;
using testing_support::readText;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

// Handed to the dialog before it is shown; the set-up test expects this text at the end of the
// window title, and the summary test puts it in the summary's context.
const char* const kVersion = "Velmora version 2.0.9 (4/5/2001)";

// Each test gets its own temporary program folder and scripted answers in place of real message
// boxes, file choosers and item dialogs. The form is declared last and so destroyed first, while
// the folders and scripts it was used with still exist.
class AccConfigTest : public ::testing::Test {
 protected:
  // The definitions file exists, empty, and the folder and version are set before FormShow, so a
  // test starts from a shown dialog with no accessory defined.
  void SetUp() override {
    writeText(ini(), "");
    form = std::make_unique<TconfigAppForm>();
    form->programDir = tf.programDir();
    form->versionText = kVersion;
    form->FormShow();
  }
  std::string ini() const { return tf.program("apps/accApp.ini"); }
  // Replaces the whole file behind the back of plat::IniFile, so its cache is cleared before
  // FormShow runs again. In the other order the dialog could show the text from before.
  void define(const std::string& text) {
    writeText(ini(), text);
    plat::IniFile::clearCache();
    form->FormShow();
  }
  // Only puts the name into the box. No accessory is opened or written until a button is clicked.
  void name(const std::string& n) { form->accNameBox->setEditText(QString::fromStdString(n)); }
  // Goes through the real Open button. For a name not in the file this brings up two questions, so
  // a test that opens a new name must queue both answers first.
  void open(const std::string& n) {
    name(n);
    form->openAddButton->click();
  }
  std::vector<std::string> keys(const std::string& section) const { return plat::IniFile(ini()).readSection(section); }
  // Gives <missing> for an absent key, which keeps it apart from a key stored with an empty value.
  // The check of an empty Description below depends on that difference.
  std::string value(const std::string& section, const std::string& key) const {
    return plat::IniFile(ini()).readString(section, key, "<missing>");
  }
  // Reads with the same function a run uses, not with the dialog's own state. A failed read is
  // reported but does not stop the test, which then goes on with whatever d holds.
  AccDefinition stored(const std::string& n) const {
    AccDefinition d;
    EXPECT_TRUE(readAccessory(ini(), n, d));
    return d;
  }
  static void type(QLineEdit* e, const std::string& t) { e->setText(QString::fromStdString(t)); }
  static void type(QComboBox* c, const std::string& t) { c->setEditText(QString::fromStdString(t)); }

  TempFolders tf;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  std::unique_ptr<TconfigAppForm> form;
};

// The scripts of the item dialogs: fill the fields and press a button.
std::function<int(QDialog&)> checkBoxScript(std::string title, std::string yes, std::string no, bool def) {
  // Copies the arguments, because the script runs later, when the dialog comes up. The cast is
  // unchecked, so the script may only be queued under the class name of TaddCBForm. The result
  // handed back is the one the button's own handler left in the dialog.
  return [=](QDialog& d) {
    auto& f = static_cast<TaddCBForm&>(d);
    f.titleBox->setText(QString::fromStdString(title));
    f.yesBox->setText(QString::fromStdString(yes));
    f.noBox->setText(QString::fromStdString(no));
    f.defaultCheckedCheck->setChecked(def);
    f.Button1->click();
    return f.result();
  };
}

// Fills every list to its limit and uses texts that an ini file easily damages: leading and
// trailing blanks, and quotes inside or around a value.
TEST_F(AccConfigTest, DialogRoundTripKeepsBlanksQuotesAndFullLists) {
  dialogs.answerMessage(plat::Yes);  // "does not yet exist"
  name("Tool");
  type(form->progNameBox, "<VELMORA>/apps/recorder");
  type(form->defaultCommandBox, "  -x \"a b\"  ");
  type(form->inputPrefixBox, " -in=");
  form->descriptionBox->setPlainText("\"quoted\" description");
  form->autoFeedCheck->setChecked(true);
  form->formatRadio[4]->setChecked(true);
  form->inputArbitraryCheck->setChecked(true);
  form->includeoptionsCheck->setChecked(false);
  AccDefinition lists;
  // Even numbers start checked. The third text carries quotes of its own, so the file must keep
  // them apart from the pair the writer adds.
  for (int n = 0; n < kMaxAccChecks; ++n) lists.checks.push_back({"c" + std::to_string(n), " -y" + std::to_string(n) + " ", "\"no\"", n % 2 == 0});
  for (int n = 0; n < kMaxAccInputs; ++n)
    lists.inputs.push_back({"i" + std::to_string(n), " -p ", "  def  ", n % 3 == 0, "box" + std::to_string(n), true});
  for (int n = 0; n < kMaxAccOutputs; ++n)
    lists.outputs.push_back({"<infile>." + std::to_string(n), true, false, true, "viewer", true, "Tool", true, "new"});
  // Only the three lists are taken from the argument; the other fields come from the controls.
  // lists.program is not set here, yet the program read back below is the one typed into
  // progNameBox.
  ASSERT_TRUE(form->Write(&lists));
  EXPECT_TRUE(form->definitionWritten);

  // Read back by the runner's reader and shown again by the dialog.
  const AccDefinition d = stored("Tool");
  EXPECT_EQ(d.program, "<VELMORA>/apps/recorder");
  EXPECT_EQ(d.defaultCommandLine, "  -x \"a b\"  ");
  EXPECT_EQ(d.inputPrefix, " -in=");
  EXPECT_EQ(d.description, "\"quoted\" description");
  EXPECT_EQ(d.autoFeedFormat, 4);
  EXPECT_FALSE(d.includeOptionsBox);
  ASSERT_EQ(d.checks.size(), 50u);
  EXPECT_EQ(d.checks[49].yes, " -y49 ");
  EXPECT_EQ(d.checks[7].no, "\"no\"");
  ASSERT_EQ(d.inputs.size(), 50u);
  EXPECT_EQ(d.inputs[3].def, "  def  ");
  EXPECT_EQ(d.inputs[3].checkBoxTitle, "box3");
  ASSERT_EQ(d.outputs.size(), 10u);
  EXPECT_EQ(d.outputs[9].name, "<infile>.9");
  // The file holds the value with a pair of quotes around it. Reading the key takes that outer
  // pair off and leaves the blanks inside, so c0YES comes back as blank, -y0, blank.
  EXPECT_EQ(value("Tool", "c0YES"), " -y0 ");
  // Option texts stand inside quotes in the file, as hand-written sections have them.
  EXPECT_NE(readText(ini()).find("c1NO=\"\"no\"\"\n"), std::string::npos);
  EXPECT_NE(readText(ini()).find("i0 Prefix=\" -p \"\n"), std::string::npos);

  // A successful Write also leaves the accessory open: its name is set and the list boxes are
  // refilled from what was stored.
  EXPECT_EQ(form->accessoryName, "Tool");
  EXPECT_EQ(form->defaultCommandBox->text().toStdString(), "  -x \"a b\"  ");
  EXPECT_EQ(form->CheckBoxesBox->count(), 50);
  EXPECT_EQ(form->InputsBox->count(), 50);
  EXPECT_EQ(form->additionOutputsBox->count(), 10);
  EXPECT_TRUE(form->formatRadio[4]->isChecked());

  // A 51st check box or input and an 11th output are refused before anything is asked.
  dialogs.messages.clear();
  // A title that is not in the list asks for a new entry, which is what the limit applies to.
  type(form->CheckBoxesBox, "one more");
  form->addCBButton->click();
  type(form->InputsBox, "one more");
  form->addInputButton->click();
  type(form->additionOutputsBox, "one more");
  form->addOutputButton->click();
  // The messages were cleared before the three clicks, so this compares the exact set in click
  // order and would also catch an extra question.
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{accListFullMessage(AccList::Checks),
                                                              accListFullMessage(AccList::Inputs),
                                                              accListFullMessage(AccList::Outputs)}));
  EXPECT_TRUE(forms.shown.empty());
  EXPECT_EQ(stored("Tool").checks.size(), 50u);
}

// The dialog's section and a hand-written one give a run the same words.
TEST_F(AccConfigTest, WrittenDefinitionRunsLikeTheHandWrittenOne) {
  // Mixes quoted and bare option texts. Quotes are needed where a blank at the end counts, as in
  // the prefix of Count. No input position is given, so the input file goes first, while the 0 for
  // the output's beginning sends it to the end.
  define(
      "[Hand]\n"
      "Program=<VELMORA>/apps/recorder\n"
      "Input File Name Arbitrary=1\n"
      "Output File Prefix Required=1\n"
      "Output File Prefix=-o\n"
      "Space after output prefix=0\n"
      "Default Command Line=--fixed \"two words\"\n"
      "output command at beginning=0\n"
      "c0 Title=Verbose\n"
      "c0YES=\" -v \"\n"
      "c0NO=\"\"\n"
      "c0 Default=1\n"
      "c1 Title=Quiet\n"
      "c1YES=-q\n"
      "c1NO=-loud\n"
      "i0 Title=Count\n"
      "i0 Prefix=\"-n \"\n"
      "i0 Default=5\n"
      "i0 CheckBox=1\n"
      "i0 CheckBox Title=Use count\n"
      "i0 CheckBox Default=1\n");
  // Answers the question about the new section, which comes when addModifyButton is clicked. The
  // item buttons need an open accessory, so the section has to be written before any check box or
  // input is added.
  dialogs.answerMessage(plat::Yes);
  name("Made");
  type(form->progNameBox, "<VELMORA>/apps/recorder");
  form->inputArbitraryCheck->setChecked(true);
  form->outputPrefixRequiredCheck->setChecked(true);
  type(form->outputPrefixBox, "-o");
  form->outPrefixSpaceCheck->setChecked(false);
  type(form->defaultCommandBox, "--fixed \"two words\"");
  form->outLast->setChecked(true);
  form->addModifyButton->click();
  ASSERT_EQ(form->accessoryName, "Made");
  // Each script is queued before the click that opens its dialog. The title comes from the
  // dialog's own field, whatever the list box shows.
  forms.expect("external::TaddCBForm", checkBoxScript("Verbose", " -v ", "", true));
  form->addCBButton->click();
  forms.expect("external::TaddCBForm", checkBoxScript("Quiet", "-q", "-loud", false));
  form->addCBButton->click();
  forms.expect("external::TaddInputForm", [](QDialog& d) {
    auto& f = static_cast<TaddInputForm&>(d);
    f.titleBox->setText("Count");
    f.prefixBox->setText("-n ");
    f.inputDefaultBox->setText("5");
    f.associateCheckBoxCheck->setChecked(true);
    f.associatedCheckTitleBox->setText("Use count");
    f.associateDefaultChecked->setChecked(true);
    f.Button1->click();
    return f.result();
  });
  form->addInputButton->click();

  AccDefinition hand = stored("Hand"), made = stored("Made");
  ASSERT_EQ(made.checks.size(), 2u);
  ASSERT_EQ(made.inputs.size(), 1u);
  // Two sets of choices, so that the sections are compared away from their defaults too: the
  // second reverses both check boxes, gives 7 in place of 5, turns the input's own box off and
  // adds an extra word.
  for (const AccChoices& choices : {defaultChoices(hand), AccChoices{{false, true}, {"7"}, {false}, "extra"}}) {
    const AccCommand a = buildCommandLine(hand, choices, "/t/~inTemp.tmp", "/t/out.txt");
    const AccCommand b = buildCommandLine(made, choices, "/t/~inTemp.tmp", "/t/out.txt");
    EXPECT_EQ(a.args, b.args);
    EXPECT_EQ(a.argsText, b.argsText);
  }
  // Traced: the input file is first by default. Verbose is on and gives -v without its blanks;
  // Quiet is off and gives its other text, -loud. The prefix with its blank and the 5 become two
  // words, the quoted pair stays one word, and -o is joined to the output path because the space
  // after the prefix is off.
  EXPECT_EQ(buildCommandLine(made, defaultChoices(made), "/t/in", "/t/out").args,
            (std::vector<std::string>{"/t/in", "-v", "-loud", "-n", "5", "--fixed", "two words", "-o/t/out"}));
}

// Compares whole summaries with fixture files, so a change of wording, order or line count in
// accSummaryLines needs the matching change in the fixtures.
TEST_F(AccConfigTest, SummaryGoldenFiles) {
  AccDefinition d;
  d.program = "<VELMORA>/apps/clustal";
  d.autoFeed = true;
  d.autoFeedFormat = 1;
  d.degap = true;
  d.autoFeedNameRequired = true;
  d.specificFileName = "seqs.fa";
  d.openAsText = true;
  d.openExternal = true;
  d.externalProgram = "/usr/bin/less";
  d.inputPrefixRequired = true;
  d.inputPrefix = "-infile=";
  d.outputArbitrary = true;
  d.specifyInputName = true;
  d.inputFileName = "in.fa";
  d.outputAtBeginning = false;
  d.generalStdout = true;
  d.stdoutFile = "log.txt";
  d.description = "Aligns them";
  // These lists are filled by position: title, yes text, no text and default for a check box;
  // title, prefix and default first for an input. A member inserted in the middle of one of the
  // structures would shift the values here.
  d.checks = {{"Slow", "-slow", "-quick", true}};
  d.inputs = {{"Gap open", "-gapopen=", "10", true, "Use gap open", false}, {"Seed", "-seed ", "", false, "", false}};
  d.outputs = {{"<infile>.dnd", true, false, false, "", true, "Tree", true, "tree.dnd"}};
  // The date is passed in as text, which keeps the result independent of the clock.
  AccSummaryContext ctx{kVersion, "Clustal", d.program, "12/15/2026 1:02:03 PM"};
  // Ends each line with a line feed, the last one included, so the fixtures must end with one as
  // well.
  auto joined = [](const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  };
  EXPECT_EQ(joined(accSummaryLines(d, ctx)), readText(testing_support::fixture("accessory/summary_autofeed.txt")));
  // The other extreme: everything but the program and the description is left at its default. The
  // context is reused, so version and date carry over, and the program shown is set separately
  // from plain.program.
  AccDefinition plain;
  plain.program = "tool";
  plain.description = "";
  ctx.name = "Plain";
  ctx.programShown = "not yet specified";
  EXPECT_EQ(joined(accSummaryLines(plain, ctx)), readText(testing_support::fixture("accessory/summary_plain.txt")));
}

// One file goes through several changes in turn, and each step works on what the step before left
// in it.
TEST_F(AccConfigTest, ItemDeletesAndTheKeptCheckBoxTitle) {
  // The section Other takes no part in the edits. It stands after T so that a rewrite of T that
  // ran past its end would be noticed.
  define(
      "[T]\nProgram=p\n"
      "c0 Title=A\nc0YES=\"-a\"\nc0NO=\"\"\nc0 Default=0\n"
      "c1 Title=B\nc1YES=\"-b\"\nc1NO=\"-nb\"\nc1 Default=1\n"
      "c2 Title=C\nc2YES=\"-c\"\nc2NO=\"\"\nc2 Default=0\n"
      "i0 Title=In\ni0 Prefix=\"-i \"\ni0 Default=x\ni0 CheckBox=1\ni0 CheckBox Title=Use in\ni0 CheckBox Default=1\n"
      "Additional Output 0 Name=a.out\nAdditional Output 0 Open as Text=1\n"
      "Additional Output 1 Name=b.out\nAdditional Output 1 Open as Alignment=1\n"
      "[Other]\nProgram=q\n");
  open("T");
  ASSERT_EQ(form->accessoryName, "T");

  // Check box 0 of three: the others move down with their fields; no index 2 stays.
  dialogs.answerMessage(plat::Yes);
  // The entry to remove is found by the title in the box. A, B and C at 0, 1 and 2 must become B
  // and C at 0 and 1.
  type(form->CheckBoxesBox, "A");
  form->removeCBButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "Are you sure you want to remove A?");
  const AccDefinition d = stored("T");
  ASSERT_EQ(d.checks.size(), 2u);
  EXPECT_EQ(d.checks[0].title, "B");
  EXPECT_EQ(d.checks[0].no, "-nb");
  EXPECT_TRUE(d.checks[0].def);
  EXPECT_EQ(d.checks[1].yes, "-c");
  std::vector<std::string> checkKeys;
  // Picks the keys made of c and a digit, leaving out any other key that starts with c. The cast
  // is there because isdigit is undefined for a negative char. The comparison then proves both the
  // writing order and that no key of index 2 is left.
  for (const auto& k : keys("T"))
    if (k.size() > 1 && k[0] == 'c' && std::isdigit(static_cast<unsigned char>(k[1]))) checkKeys.push_back(k);
  EXPECT_EQ(checkKeys, (std::vector<std::string>{"c0 Title", "c0YES", "c0NO", "c0 Default", "c1 Title", "c1YES",
                                                 "c1NO", "c1 Default"}));

  // An output: all nine keys of the last index go.
  dialogs.answerMessage(plat::Yes);
  type(form->additionOutputsBox, "a.out");
  form->deleteOutputButton->click();
  int lastIndexKeys = 0;
  // rfind from position 0 tests for a prefix. The blank after the 1 belongs to it; without it,
  // index 10 would match as well.
  for (const auto& k : keys("T")) lastIndexKeys += k.rfind("Additional Output 1 ", 0) == 0;
  EXPECT_EQ(lastIndexKeys, 0);
  // b.out has moved from index 1 to 0, and its alignment flag has come with it.
  EXPECT_EQ(value("T", "Additional Output 0 Name"), "b.out");
  EXPECT_EQ(value("T", "Additional Output 0 Open as Alignment"), "1");

  // An input saved without its own box keeps the box's title and state.
  forms.expect("external::TaddInputForm", [](QDialog& dlg) {
    auto& f = static_cast<TaddInputForm&>(dlg);
    EXPECT_TRUE(f.associateCheckBoxCheck->isChecked());
    EXPECT_EQ(f.associatedCheckTitleBox->text().toStdString(), "Use in");
    f.associateCheckBoxCheck->setChecked(false);
    f.associatedCheckTitleBox->setText("changed");
    f.Button1->click();
    return f.result();
  });
  type(form->InputsBox, "In");
  // In is already in the list, so the same button that adds an input opens this one for change.
  form->addInputButton->click();
  EXPECT_EQ(value("T", "i0 CheckBox"), "0");
  EXPECT_EQ(value("T", "i0 CheckBox Title"), "Use in");
  EXPECT_EQ(value("T", "i0 CheckBox Default"), "1");

  // Names not in the lists, and the other section untouched throughout.
  type(form->CheckBoxesBox, "Z");
  form->removeCBButton->click();
  type(form->InputsBox, "");
  form->removeInputButton->click();
  // The two refusals are the last two messages, in click order, so neither name brought up a
  // question about removal.
  EXPECT_EQ(dialogs.messages.back().text, "Input entry does not exist");
  EXPECT_EQ(dialogs.messages[dialogs.messages.size() - 2].text, "CheckBox entry does not exist");
  EXPECT_EQ(value("Other", "Program"), "q");
  // The order of sections also holds: T was rewritten several times and still stands before Other.
  EXPECT_EQ(plat::IniFile(ini()).readSections(), (std::vector<std::string>{"T", "Other"}));
}

// Titles need not be unique. With two entries called A, the first one found is edited and keeps
// its index; the second stays as it was.
TEST_F(AccConfigTest, ModifyTheFirstOfEqualTitlesInPlace) {
  define("[T]\nProgram=p\nc0 Title=A\nc0YES=\"-1\"\nc1 Title=A\nc1YES=\"-2\"\n");
  open("T");
  forms.expect("external::TaddCBForm", [](QDialog& dlg) {
    auto& f = static_cast<TaddCBForm&>(dlg);
    // The yes text tells the two apart: -1 belongs to index 0 and -2 to index 1. Only the title is
    // changed here, so -1 must still be stored afterwards.
    EXPECT_EQ(f.yesBox->text().toStdString(), "-1");
    f.titleBox->setText("Renamed");
    f.Button1->click();
    return f.result();
  });
  type(form->CheckBoxesBox, "A");
  form->addCBButton->click();
  const AccDefinition d = stored("T");
  ASSERT_EQ(d.checks.size(), 2u);
  EXPECT_EQ(d.checks[0].title, "Renamed");
  EXPECT_EQ(d.checks[0].yes, "-1");
  EXPECT_EQ(d.checks[1].title, "A");
}

TEST_F(AccConfigTest, CancelAndCloseBoxStoreNothing) {
  define("[T]\nProgram=p\n");
  open("T");
  // The raw text is kept, so that even a rewrite with the same meaning but another layout would
  // fail the comparison at the end.
  const std::string before = readText(ini());
  // Cancel, and the window's close box, on the real dialog.
  forms.expect("external::TaddCBForm", [](QDialog& dlg) {
    auto& f = static_cast<TaddCBForm&>(dlg);
    f.titleBox->setText("X");
    f.Button2->click();
    return f.result();
  });
  forms.expect("external::TaddCBForm", [](QDialog& dlg) {
    auto& f = static_cast<TaddCBForm&>(dlg);
    f.titleBox->setText("X");
    // The dialog is shown first because QDialog turns a close into a rejection only while it is
    // visible.
    f.show();
    f.close();
    EXPECT_TRUE(f.cancelled);
    return f.result();
  });
  type(form->CheckBoxesBox, "X");
  form->addCBButton->click();
  form->addCBButton->click();
  EXPECT_EQ(readText(ini()), before);
  // Opening an existing accessory does not count as writing it, and neither does an item dialog
  // that was cancelled.
  EXPECT_FALSE(form->definitionWritten);
}

// Opens a section with many keys and then one with none, so that a control which is not reset
// would still show the first one's value.
TEST_F(AccConfigTest, OpenLoadsEveryControlAndMissingPositionsMeanBeginning) {
  define(
      "[Full]\nProgram=a\nDescription=Leaks?\nInclude Additional Options Box=0\nDefault Command Line=-z\n"
      "Add input file to command line=1\ninput command at beginning=0\ninput command at end=1\n"
      "Auto-Feed=1\nAuto-Feed File Format=7\n"
      "[Bare]\n");
  open("Full");
  EXPECT_TRUE(form->inLast->isChecked());
  EXPECT_TRUE(form->formatRadio[7]->isChecked());
  open("Bare");
  // Nothing of the accessory opened before stays in the controls.
  EXPECT_EQ(form->descriptionBox->toPlainText().toStdString(), "");
  EXPECT_EQ(form->defaultCommandBox->text().toStdString(), "");
  EXPECT_TRUE(form->includeoptionsCheck->isChecked());
  EXPECT_FALSE(form->formatRadio[7]->isChecked());
  // A missing Program is shown as this phrase but written as undefined, as the check after the
  // write shows, so the phrase itself does not reach the file.
  EXPECT_EQ(form->progNameBox->text().toStdString(), "not yet specified");
  // No position keys: at beginning, as a run takes them.
  EXPECT_TRUE(form->inFirst->isChecked());
  EXPECT_TRUE(form->outFirst->isChecked());
  // The section exists, so no question needs an answer. The write spells out the defaults:
  // positions that were only assumed now stand as 1, and Description is present but empty.
  form->addModifyButton->click();
  EXPECT_EQ(value("Bare", "input command at beginning"), "1");
  EXPECT_EQ(value("Bare", "output command at beginning"), "1");
  EXPECT_EQ(value("Bare", "Description"), "");
  EXPECT_EQ(value("Bare", "Program"), "undefined");
  EXPECT_TRUE(form->definitionWritten);
}

TEST_F(AccConfigTest, WholeDefinitionCommandsAndTheirMessages) {
  define("[A]\nProgram=a\n");
  // Open of a new name: Yes, then No at Write's own question writes nothing.
  dialogs.answerMessage(plat::Yes);
  // Answers are used up in the order they are queued. The first goes to the Open button's
  // question, the second to the one Write asks for a name that has no section.
  dialogs.answerMessage(plat::No);
  open("New");
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"Create new accessory application entry?",
                                                              "Accessory New does not yet exist\nCreate new accessory "
                                                              "application entry?"}));
  for (const auto& m : dialogs.messages) EXPECT_EQ(m.caption, "Confirmation");
  EXPECT_FALSE(plat::IniFile(ini()).sectionExists("New"));
  // Yes twice: written and opened.
  dialogs.answerMessage(plat::Yes);
  // The same two questions again. Only with Yes to both is the section written, and then it is
  // also the open one.
  dialogs.answerMessage(plat::Yes);
  open("New");
  EXPECT_TRUE(plat::IniFile(ini()).sectionExists("New"));
  EXPECT_EQ(form->accessoryName, "New");
  EXPECT_TRUE(form->definitionWritten);

  // Clear Form keeps the name and the file places, empties the rest; nothing open after.
  type(form->defaultCommandBox, "-q");
  // Turned off before the clear to show that this check box is left alone; a reset would turn it
  // on again.
  form->inToPathCheck->setChecked(false);
  form->Button2->click();
  EXPECT_EQ(form->accNameBox->currentText().toStdString(), "New");
  EXPECT_EQ(form->defaultCommandBox->text().toStdString(), "");
  EXPECT_FALSE(form->inToPathCheck->isChecked());
  EXPECT_TRUE(form->accessoryName.empty());
  form->inToPathCheck->setChecked(true);

  // Delete: asked, then gone; it does not count as a written definition.
  form->definitionWritten = false;
  // The flag was cleared just above because creating New had set it. What is checked below is
  // therefore the effect of the delete alone.
  dialogs.answerMessage(plat::Yes);
  name("A");
  form->deleteButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "Are you sure you want to remove the Accessory A?");
  EXPECT_FALSE(plat::IniFile(ini()).sectionExists("A"));
  EXPECT_FALSE(form->definitionWritten);
  // A is gone from the file now, so the same click gives a plain message instead of the question.
  name("A");
  form->deleteButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "Accessory A does not exist");
  name("");
  form->deleteButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "No entry for Accessory name!");
  form->addModifyButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "No accessory application name!");
  // Clear Form left nothing open and nothing was opened since, so the button refuses before any
  // item dialog appears and no script is queued for one.
  form->addCBButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "No Accessory configuration open");
}

// Every refused text must leave the file exactly as it was, which the raw text taken here is used
// to prove.
TEST_F(AccConfigTest, TextsTheFileCannotHoldAreRefused) {
  define("[A]\nProgram=a\n");
  const std::string before = readText(ini());
  // The name becomes a section header in square brackets, which a closing bracket inside it would
  // end too early. A name with an equals sign is refused as well.
  for (const char* bad : {"a]b", "a=b"}) {
    name(bad);
    form->addModifyButton->click();
    EXPECT_NE(dialogs.messages.back().text.find("cannot be stored"), std::string::npos) << bad;
  }
  open("A");
  // In the file, the part after the break would stand on a line of its own and no longer belong to
  // the Description.
  form->descriptionBox->setPlainText("two\nlines");
  form->addModifyButton->click();
  EXPECT_EQ(dialogs.messages.back().text, "Description: a value cannot hold a line break.");
  // Queued now but used only by the click at the end. The refused writes in between open no item
  // dialog, so the script is still waiting then.
  forms.expect("external::TaddCBForm", checkBoxScript("T", "", "", false));
  form->descriptionBox->setPlainText("one line");
  type(form->CheckBoxesBox, "T");
  // A check-box text with a line break (pasted) is refused with the whole write.
  AccDefinition lists = form->open;
  // The rest of the definition is valid by now, so this one text is enough to stop the write, and
  // nothing of it may be stored.
  lists.checks.push_back({"T", "-a\n-b", "", false});
  EXPECT_FALSE(form->Write(&lists));
  EXPECT_EQ(dialogs.messages.back().text, "CheckBox: a value cannot hold a line break.");
  EXPECT_EQ(readText(ini()), before);
  form->addCBButton->click();  // the scripted one, stored
  EXPECT_EQ(stored("A").checks.size(), 1u);
  // The description was typed but not saved by a click of its own. Storing an item writes the
  // whole definition from the controls, so it goes into the file together with the check box.
  EXPECT_EQ(stored("A").description, "one line");
}

TEST_F(AccConfigTest, AFailedWriteNamesTheFile) {
  // The folder does not exist, so the definitions file cannot be created there. FormShow has to
  // cope with that as well, since it runs before anything is written.
  form->programDir = tf.root() + "/no such folder";
  form->FormShow();
  // The question about a new accessory comes before the write is tried, so it still needs its Yes;
  // the error message follows it.
  dialogs.answerMessage(plat::Yes);
  name("Tool");
  form->addModifyButton->click();
  EXPECT_EQ(dialogs.messages.back().text,
            "Error: the accessory definitions could not be written to " + tf.root() + "/no such folder/apps/accApp.ini");
  EXPECT_FALSE(form->definitionWritten);
}

// Help opens the HTML help by a well-formed address; the dialog fits a 1000 px screen with
// its bottom row of buttons showing; the captions read right.
TEST_F(AccConfigTest, HelpAddressSizeAndCaptions) {
  // The folder name holds a blank and a number sign. They must appear as %20 and %23: left as it
  // is, the number sign would start the fragment and cut the path off there. The one before
  // configure_apps is a real fragment mark and stays.
  const std::string dir = tf.root() + "/my program #1";
  writeText(dir + "/help/index.html", "<html></html>");
  form->programDir = dir;
  std::vector<std::string> opened;
  // Records the address instead of starting a browser.
  form->openUrl = [&](const std::string& u) { opened.push_back(u); };
  form->helpButton->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "file://" + tf.root() + "/my%20program%20%231/help/index.html#configure_apps");
  EXPECT_EQ(form->includeoptionsCheck->text().toStdString(),
            "Include an options box (to type in command-line parameters)");

  testing_support::FakeServices screen;
  // The screen size is set before the second dialog is constructed, so that its size is worked out
  // for this screen and not for the machine's own.
  screen.screenSize = {1280, 1000};
  TconfigAppForm small;
  small.show();
  // Lets pending show and layout events run; before that, heights and positions need not be final.
  QCoreApplication::processEvents();
  EXPECT_LE(small.height(), 900);
  for (QPushButton* b : {small.printButton, small.helpButton, small.cancelButton}) {
    EXPECT_TRUE(b->isVisible());
    // isVisible is also true for a button that lies outside the window's area, so its lower edge
    // is mapped to the dialog's coordinates and compared with the height.
    EXPECT_LE(b->mapTo(&small, QPoint(0, b->height())).y(), small.height());
  }
  // Everything of the definition can still be reached.
  EXPECT_NE(small.findChild<QWidget*>("definitionScroll"), nullptr);
}

TEST_F(AccConfigTest, PrintWritesThenPrintsTheSummaryToPdf) {
  const std::string pdf = tf.root() + "/summary.pdf";
  // Returning false stands for a cancelled printer dialog. In that case nothing is written to the
  // file either.
  plat::Printer::setDialogScript([](plat::Printer&) { return false; });
  define("[A]\nProgram=a\n");
  open("A");
  form->printButton->click();
  EXPECT_FALSE(form->definitionWritten);
  // Accepts and sends the output to a file. The path is captured by copy, so the script does not
  // depend on the local variable.
  plat::Printer::setDialogScript([pdf](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  form->printButton->click();
  // The script is set on the class, not on one printer, so it would stay in force for later tests
  // if it were not removed.
  plat::Printer::setDialogScript({});
  EXPECT_TRUE(form->definitionWritten);
  EXPECT_EQ(readText(pdf).rfind("%PDF", 0), 0u);
  // The summary is also left in configBox, which allows its text to be checked without reading the
  // PDF.
  EXPECT_NE(form->configBox->toPlainText().toStdString().find("Accessory: A\n"), std::string::npos);
}

TEST_F(AccConfigTest, FileChoosersFillTheirBoxes) {
  // One answer for each of the three clicks, in order. The empty list stands for a cancelled
  // chooser, which must leave its box empty; the request itself is still recorded, so three are
  // counted.
  dialogs.answerOpen({"/opt/tools/aligner"});
  dialogs.answerOpen({});
  dialogs.answerOpen({"/doc/help.txt"});
  form->specifyButton->click();
  form->specifyExternalButton->click();
  form->specDocButton->click();
  EXPECT_EQ(form->progNameBox->text().toStdString(), "/opt/tools/aligner");
  EXPECT_EQ(form->externProgramBox->text().toStdString(), "");
  EXPECT_EQ(form->docFileBox->text().toStdString(), "/doc/help.txt");
  ASSERT_EQ(dialogs.fileRequests.size(), 3u);
  EXPECT_EQ(dialogs.fileRequests[0].initialDir, tf.program("apps"));
  // Programs here have no extension: the Programs entry shows them.
  EXPECT_EQ(dialogs.fileRequests[0].filter, "Programs (*.exe, *.com, *.bat)|*.exe;*.com;*.bat;*|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.fileRequests[2].filter,
            "Text Files (*.txt)|*.txt|Rich Text Files (*.rtf, *.doc)|*.rtf;*.doc|All Files (*.*)|*.*");
}

TEST_F(AccConfigTest, OutputDialogFilledFromTheEntryAndItsProgramChooser) {
  // Two sections, so the accessory box of the output dialog holds three items: the empty one, T
  // and Viewer.
  define("[T]\nProgram=p\n[Viewer]\nProgram=v\n");
  // A new entry: its name from the list box, the accessories offered after an empty item.
  open("T");
  // Used by the chooser opened from inside the item dialog, so it has to be queued before that
  // dialog comes up.
  dialogs.answerOpen({"/usr/bin/njplot"});
  forms.expect("external::TaddOutputForm", [](QDialog& dlg) {
    auto& f = static_cast<TaddOutputForm&>(dlg);
    EXPECT_EQ(f.fileNameBox->text().toStdString(), "tree");
    EXPECT_EQ(f.outputAccNameBox->count(), 3);  // an empty item, then the sections
    EXPECT_EQ(f.outputAccNameBox->itemText(0).toStdString(), "");
    f.openExternalCheck->setChecked(true);
    f.specifyButton->click();
    // Index 2 is Viewer: the empty item is 0 and T is 1.
    f.outputAccNameBox->setCurrentIndex(2);
    f.okButton->click();
    return f.result();
  });
  type(form->additionOutputsBox, "tree");
  form->addOutputButton->click();
  AccDefinition d = stored("T");
  ASSERT_EQ(d.outputs.size(), 1u);
  EXPECT_EQ(d.outputs[0].externalProgram, "/usr/bin/njplot");
  EXPECT_EQ(d.outputs[0].accessory, "Viewer");
  // The list of extensions is shorter than in the main dialog's program chooser, and it too ends
  // in a plain asterisk that lets names without an extension show.
  EXPECT_EQ(dialogs.fileRequests.back().filter, "Programs (*.exe)|*.exe;*|All Files (*.*)|*.*");
  // Opened again: the fields come from the entry.
  forms.expect("external::TaddOutputForm", [](QDialog& dlg) {
    auto& f = static_cast<TaddOutputForm&>(dlg);
    EXPECT_TRUE(f.openExternalCheck->isChecked());
    EXPECT_EQ(f.externalBox->text().toStdString(), "/usr/bin/njplot");
    EXPECT_EQ(f.outputAccNameBox->currentText().toStdString(), "Viewer");
    f.cancelButton->click();
    return f.result();
  });
  // tree is stored now, so the button opens that entry for change instead of starting a new one.
  type(form->additionOutputsBox, "tree");
  form->addOutputButton->click();
}

// The set-up command: the dialog, then the restart question after a write.
class AccSetupTest : public ::testing::Test {
 protected:
  // The fixture has no dialog of its own, because runAccessorySetup brings it up and a script
  // stands in for the user. Process starts are recorded, so a restart can be checked without one
  // taking place.
  TempFolders tf;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  testing_support::ScriptedProcesses processes;
};

// A child window whose answer to a close request is switched by the test, as when a user cancels
// the saving of a document.
class RefusingChild : public plat::ChildForm {
 public:
  bool refuse = true;
  bool closeQuery() override { return !refuse; }
};

TEST_F(AccSetupTest, RestartOnlyAfterEveryWindowClosed) {
  writeText(tf.program("apps/accApp.ini"), "");
  plat::MdiFrame frame;
  auto* child = new RefusingChild;
  frame.addChild(child);
  AccSetup s;
  s.mainFrame = &frame;
  s.programDir = tf.programDir();
  s.versionText = kVersion;
  // Writes an accessory and still returns cancel, so the restart question has to follow from the
  // write and not from how the dialog was closed.
  auto writeOne = [](QDialog& d) {
    auto& f = static_cast<TconfigAppForm&>(d);
    EXPECT_EQ(f.windowTitle().toStdString(), std::string("Configure Accessory Applications:  ") + kVersion);
    f.accNameBox->setEditText("Tool");
    f.addModifyButton->click();
    return int(plat::mrCancel);
  };
  // Closed without writing: no question.
  forms.expect("external::TconfigAppForm", [](QDialog&) { return int(plat::mrCancel); });
  runAccessorySetup(s);
  EXPECT_TRUE(dialogs.messages.empty());
  // Written, answered No: nothing more.
  forms.expect("external::TconfigAppForm", writeOne);
  dialogs.answerMessage(plat::Yes);  // create
  // The second answer belongs to the restart question; the first was used up when Tool was
  // created.
  dialogs.answerMessage(plat::No);
  runAccessorySetup(s);
  EXPECT_EQ(dialogs.messages.back().text,
            "The Accessory Apps Menu may have changed\nYou must restart Velmora for the change(s) to take place\n"
            "Close all open documents and restart Velmora now?");
  EXPECT_EQ(dialogs.messages.back().caption, "Confirmation");
  // Yes, but a window keeps itself open (its save was cancelled): no second instance.
  forms.expect("external::TconfigAppForm", writeOne);
  // Tool is in the file since the run before, so writing it again asks nothing, and this single
  // Yes goes to the restart question.
  dialogs.answerMessage(plat::Yes);
  runAccessorySetup(s);
  EXPECT_TRUE(processes.runs.empty());
  // Yes with every window willing: all close, then our own executable starts.
  child->refuse = false;
  // The child is not touched after this run, which closes it.
  forms.expect("external::TconfigAppForm", writeOne);
  dialogs.answerMessage(plat::Yes);
  runAccessorySetup(s);
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_EQ(processes.runs[0].program, QCoreApplication::applicationFilePath().toStdString());
  EXPECT_TRUE(processes.runs[0].args.empty());
  // The new instance must not be waited for, since this one is about to end.
  EXPECT_FALSE(processes.runs[0].wait);
}

}  // namespace
