#include "external/acccommand.h"
#include "external/acclayout.h"
#include "external/accessory.h"
#include "external/TAccInterfaceForm.h"
#include "harness/scripted.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace external;

namespace {

void key(QWidget* w, QEvent::Type type, int k, Qt::KeyboardModifiers m) {
  QKeyEvent e(type, k, m);
  QApplication::sendEvent(w, &e);
}

TEST(AccLayout, Numbers) {
  // Nothing but the buttons: 5 below the top, client height their bottom + 10.
  AccLayout empty = layoutAccInterface({});
  EXPECT_EQ(empty.run, (AccRect{556 / 2 - 190 / 2, 5, 93, 25}));
  EXPECT_EQ(empty.cancel.left, empty.run.left + 97);
  EXPECT_EQ(empty.clientHeight, 40);

  AccLayoutInput in;
  in.description = true;
  in.checkCount = 2;
  in.inputHasCheckBox = {false, true};
  in.optionsBox = true;
  in.docButton = true;
  AccLayout l = layoutAccInterface(in);
  const int top = 6 + 49 + 2;
  EXPECT_EQ(l.checks[0], (AccRect{20, top, 520, 17}));
  EXPECT_EQ(l.checks[1].top, top + 18);
  EXPECT_EQ(l.inputs[0].edit, (AccRect{20, top + 36, 180, 20}));
  EXPECT_EQ(l.inputs[0].label, (AccRect{205, top + 38, 313, 20}));
  // An input with its own box: indented by 15, 18 more pixels high.
  EXPECT_EQ(l.inputs[1].checkBox, (AccRect{20, top + 57, 520, 17}));
  EXPECT_EQ(l.inputs[1].edit, (AccRect{35, top + 75, 180, 20}));
  EXPECT_EQ(l.inputs[1].label.left, 220);
  EXPECT_EQ(l.options, (AccRect{20, top + 96 + 5, 520, 41}));
  const int buttons = top + 96 + 48 + 5;
  EXPECT_EQ(l.run.top, buttons);
  const int w = 93 + 93 + 4 + 119 + 4;
  EXPECT_EQ(l.run.left, 556 / 2 - w / 2);
  EXPECT_EQ(l.doc.left, l.cancel.left + 97);
  EXPECT_EQ(l.clientHeight, buttons + 25 + 10);
}

AccDefinition sample() {
  AccDefinition d;
  d.program = "tool";
  d.description = "Counts things";
  d.viewDocumentation = true;
  d.checks = {{"Verbose", "-v", "", true}};
  d.inputs = {{"Width", "-w=", "60", false, "", false}, {"Seed", "-s ", "7", true, "Use seed", false}};
  return d;
}

// The real dialog, offscreen: controls in their slots where the layout puts them.
TEST(AccInterfaceForm, RealWidgetFollowsTheLayout) {
  TAccInterfaceForm f;
  f.fill(sample(), "Tool");
  EXPECT_EQ(f.windowTitle().toStdString(), "Tool Interface");
  EXPECT_FALSE(f.descBox->isHidden());
  EXPECT_FALSE(f.viewDocButton->isHidden());
  EXPECT_FALSE(f.addOptionsGroup->isHidden());  // shown unless the definition says 0
  AccLayoutInput in;
  in.clientWidth = f.width();
  in.description = in.optionsBox = in.docButton = true;
  in.checkCount = 1;
  in.inputHasCheckBox = {false, true};
  in.runWidth = f.runButton->width();
  in.cancelWidth = f.cancelButton->width();
  in.docWidth = f.viewDocButton->width();
  EXPECT_GE(in.docWidth, 119);
  const AccLayout l = layoutAccInterface(in);
  auto rect = [](QWidget* w) { return AccRect{w->x(), w->y(), w->width(), w->height()}; };
  EXPECT_EQ(rect(f.optionControls[0]), l.checks[0]);
  EXPECT_EQ(rect(f.optionControls[50]), l.inputs[0].edit);
  EXPECT_EQ(rect(f.optionControls[101]), l.inputs[1].label);
  EXPECT_EQ(rect(f.optionControls[151]), l.inputs[1].checkBox);
  EXPECT_EQ(f.optionControls[150], nullptr);
  EXPECT_EQ(rect(f.runButton), l.run);
  EXPECT_EQ(rect(f.viewDocButton), l.doc);
  EXPECT_EQ(f.height(), l.clientHeight);
  EXPECT_TRUE(static_cast<QCheckBox*>(f.optionControls[0])->isChecked());
  EXPECT_EQ(static_cast<QLineEdit*>(f.optionControls[50])->text(), "60");
}

TEST(AccInterfaceForm, ShiftAtRunReachesTheRunAndAnyReleaseClearsIt) {
  testing_support::ScriptedDialogs dialogs;
  AccKeyFlags flags;
  TAccInterfaceForm f;
  f.fill(sample(), "Tool");
  f.runner = &flags;
  key(f.optionControls[50], QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(f.shiftDown);
  key(f.optionControls[50], QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  EXPECT_FALSE(f.shiftDown);
  key(&f, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
  f.runButton->click();
  EXPECT_TRUE(flags.shiftHeld);
  EXPECT_TRUE(flags.ctrlHeld);
  EXPECT_TRUE(f.runApproved);
}

TEST(AccInterfaceForm, CancelledInputPromptAsksNoFurther) {
  testing_support::ScriptedDialogs dialogs;
  TAccInterfaceForm f;
  f.fill(sample(), "Tool");
  f.promptInput = f.promptOutput = true;
  dialogs.answerOpen({});
  f.runButtonClick();
  EXPECT_FALSE(f.runApproved);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].title, "Input File Name");
  dialogs.answerOpen({"/x/in.fas"});
  dialogs.answerSave("/x/out.txt");
  f.runButtonClick();
  EXPECT_TRUE(f.runApproved);
  EXPECT_EQ(dialogs.fileRequests.back().title, "Output File Name");
  EXPECT_EQ(f.inputFileName, "/x/in.fas");
  EXPECT_EQ(f.outputFileName, "/x/out.txt");
}

TEST(AccInterfaceForm, ChoicesReadBackThroughTheScriptedDouble) {
  testing_support::ScriptedForms forms;
  AccDefinition d = sample();
  AccChoices got;
  forms.expect("external::TAccInterfaceForm", [](QDialog& dlg) {
    auto& f = static_cast<TAccInterfaceForm&>(dlg);
    static_cast<QCheckBox*>(f.optionControls[0])->setChecked(false);
    static_cast<QCheckBox*>(f.optionControls[151])->setChecked(true);
    static_cast<QLineEdit*>(f.optionControls[51])->setText("42");
    f.addOptionsBox->setText("-x");
    f.runButtonClick();
    return f.result();
  });
  TAccInterfaceForm f;
  f.fill(d, "Tool");
  f.showModal();
  got = f.choices();
  EXPECT_TRUE(f.runApproved);
  EXPECT_EQ(got.checks, std::vector<bool>{false});
  EXPECT_EQ(got.inputTexts, (std::vector<std::string>{"60", "42"}));
  EXPECT_EQ(got.inputChecks, (std::vector<bool>{false, true}));
  EXPECT_EQ(got.additionalOptions, "-x");
  EXPECT_EQ(buildCommandLine(d, got, "", "").args, (std::vector<std::string>{"-w=60", "-s", "42", "-x"}));
}

TEST(AccOutputs, ReformatOutfileGoldens) {
  const std::string in = "  3\r\nAlpha 0.0 0.1\r\n  0.2\r\nBeta 0.1 0.0\r\n";
  EXPECT_EQ(reformatOutfileText(in, false), "  3\nAlpha 0.0 0.1  0.2\nBeta 0.1 0.0\n");
  EXPECT_EQ(reformatOutfileText(in, true), " 3\nAlpha\t0.0\t0.1\t0.2\nBeta\t0.1\t0.0\n");
  EXPECT_EQ(reformatOutfileText("", true), "");
  EXPECT_EQ(reformatOutfileText("\n", true), "\n");
}

}  // namespace
