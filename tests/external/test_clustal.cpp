// ClustalW from the alignment and contig windows, with a stand-in clustalw and, when it is
// installed, the real one; and auto-feed runs started from both windows.
#include "aligneditor/TAlignForm.h"
#include "app/mainframe_fixture.h"
#include "contigwin/TcontigAlignForm.h"
#include "external/TclustalForm.h"
#include "external/accessory.h"
#include "external/clustal.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testing_support::readText;
using testing_support::writeText;

namespace {

TEST(ClustalCore, NamesInputAndArguments) {
  EXPECT_EQ(external::clustalName(0), "0000000000");
  EXPECT_EQ(external::clustalName(10), "0000000010");
  const std::string a = std::string(120, 'A'), p = "MK-L";
  EXPECT_EQ(external::clustalInputText({{"x", a, 1, 0}, {"y", p, 0, 4}}),
            ">0000000000     120 bases\n" + a + "\n>0000000001     4 amino acids\nMK-L\n");
  external::ClustalOptions o;
  o.bootstraps = "250";
  o.other = "/KTUP=2 \"/TYPE=DNA\"";
  EXPECT_EQ(external::clustalArguments("/t a/in", "/t a/out", o),
            (std::vector<std::string>{"/infile=/t a/in", "/outfile=/t a/out", "/output=PIR", "/align",
                                      "/bootstrap=250", "/KTUP=2", "/TYPE=DNA"}));
  o = {};
  o.clustalFormat = true, o.fullAlignment = false, o.njTree = true, o.fastAlgorithm = true, o.bootstrap = false;
  EXPECT_EQ(external::clustalArguments("i", "o", o), (std::vector<std::string>{"/infile=i", "/outfile=o", "/tree",
                                                                               "/quicktree"}));
}

// ClustalW knows a sequence by the first ten letters of its name.
TEST(ClustalCore, TitlesClashOnTheirFirstTenLetters) {
  struct Case {
    std::vector<std::string> titles;
    bool clash;
  };
  const Case cases[] = {
      {{"Homo sapiens one", "mouse", "Homo sapiens two"}, true},
      {{"rat", "rat"}, true},
      {{"abcdefghij", "abcdefghi"}, false},
      {{"short", "shorter"}, false},
      {{"only"}, false},
  };
  for (const Case& c : cases) {
    std::vector<external::FeedSequence> seqs;
    for (const std::string& t : c.titles) seqs.push_back({t, "ACGT", 1, 0});
    EXPECT_EQ(external::titlesShareFirstTenLetters(seqs), c.clash) << c.titles[0];
  }
}

struct ClustalTest : MainFrameTest {
  std::string record;
  void SetUp() override {
    record = folders.root() + "/rec";
    setenv("CLUSTAL_RECORD", record.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CLUSTAL_RECORD");
    unsetenv("CLUSTAL_MODE");
  }
  void standIn() {
    std::filesystem::copy_file(testing_support::fixture("external/clustalw"), programDir() + "/apps/clustalw");
  }
  // source() with the stand-in ClustalW run for real (in the given mode).
  TAlignForm* runsStandIn(const char* mode = nullptr) {
    start();
    plat::setProcessRunner(nullptr);
    standIn();
    if (mode) setenv("CLUSTAL_MODE", mode, 1);
    return source();
  }
  // Six sequences (two sharing their first ten letters), a selected mask row, two groups.
  TAlignForm* source() {
    const int slot = frame->NewAlignmentWindow(
        ">Homo sapiens one\nACGTACGTAC\n>Homo sapiens two\nACGTTCGTAC\n>mouse\nACGAACGTAC\n>rat\nAGGTACGTAC\n"
        ">fish\nACGTACCTAC\n>fly\nACGTACGAAC\n",
        "Fasta", 4, "six.fas");
    TAlignForm* w = frame->alignWindow(slot);
    docs::AlignDocument& d = w->doc;
    d.addSequence("mask", docs::SharedText(std::string("1111100000")), "", docs::ClassSequenceMask);
    d.groups.resize(2);
    d.groups[0].name = "primates";
    d.groups[1].name = "rodents";
    d[0].groupIndex = d[1].groupIndex = 0;
    d[2].groupIndex = d[3].groupIndex = 1;
    d[2].definition = "house mouse";
    d.rebuildGroupMembers();
    for (int i = 0; i < d.seqCount(); ++i) d[i].selected = i != 4;  // fish stays out
    return w;
  }
  void pressRun(bool clustalFormat = false) {
    forms->expect("external::TclustalForm", [clustalFormat](QDialog& f) {
      auto& form = static_cast<external::TclustalForm&>(f);
      form.doClustalFormatCheck->setChecked(clustalFormat);
      form.Button1Click();
      return form.result();
    });
  }
  // Runs ClustalW from the window as the user would and gives the result window, after
  // checking that the run said nothing.
  TAlignForm* alignedFrom(TAlignForm* from, bool clustalFormat = false) {
    pressRun(clustalFormat);
    const int before = frame->openWindowCount;
    from->ClustalWMultiplealignment1Click();
    EXPECT_TRUE(testing_support::waitForRuns());
    EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
    EXPECT_EQ(frame->openWindowCount, before + 1);
    return frame->alignWindow(before);
  }
  static std::vector<std::string> titlesOf(const TAlignForm& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.doc.seqCount(); ++i) out.push_back(w.doc[i].title);
    return out;
  }
};

TEST_F(ClustalTest, ResultKeepsSourceOrderTitlesHeadersAndGroups) {
  TAlignForm* src = runsStandIn();
  for (bool clustalFormat : {false, true}) {
    SCOPED_TRACE(clustalFormat);
    TAlignForm* res = alignedFrom(src, clustalFormat);
    ASSERT_NE(res, nullptr);
    std::vector<std::string> want = {"Homo sapiens one", "Homo sapiens two", "mouse", "rat", "fly"};
    if (clustalFormat) want.push_back("Clustal Consensus");
    EXPECT_EQ(titlesOf(*res), want);
    EXPECT_EQ(res->doc[4].data.residues.str(), "ACGTACGAAC");
    EXPECT_EQ(res->doc[2].definition, "house mouse");
    ASSERT_EQ(res->doc.groups.size(), 2u);
    EXPECT_EQ(res->doc.groups[0].name, "primates");
    EXPECT_EQ(res->doc.groups[1].memberCount(), 2);
    EXPECT_EQ(res->doc[3].groupIndex, 1);
    EXPECT_EQ(res->doc[4].groupIndex, -1);
    // Paths whole, options as separate words, in a private folder that went with the run.
    const std::string cwd = readText(record + ".cwd");
    const std::string folder = cwd.substr(0, cwd.size() - 1);
    std::string want_args = "/infile=" + folder + "/~fasta.tmp\n/outfile=" + folder + "/~align.tmp\n";
    if (!clustalFormat) want_args += "/output=PIR\n";
    EXPECT_EQ(readText(record), want_args + "/align\n/bootstrap=1000\n");
    EXPECT_EQ(folder.rfind(plat::privateTempFolder(), 0), 0u);
    EXPECT_FALSE(plat::folderExists(folder));
  }
  // The source keeps its selection and records.
  EXPECT_EQ(src->doc.seqCount(), 7);
  EXPECT_FALSE(src->doc[4].selected);
}

// The features drawn on the records come back with them, by residue number, at the columns
// of the gaps the aligner gave each row (the stand-in gaps every row anew).
TEST_F(ClustalTest, FeaturesComeBackAtTheColumnsOfTheNewGaps) {
  TAlignForm* src = runsStandIn("regap");
  auto feature = [](const std::string& name, int32_t from, int32_t to) {
    docs::annotationStruct f;
    f.name = name;
    f.trueStart = f.alignStart = from;
    f.trueEnd = f.alignEnd = to;
    f.color = 0x00FF00;
    f.keyIndex = 4;
    return f;
  };
  src->doc[1].annotations = {feature("whole", 1, 10)};
  src->doc[2].annotations = {feature("middle", 3, 6), feature("reversed", 9, 4)};
  for (bool clustalFormat : {false, true}) {
    SCOPED_TRACE(clustalFormat);
    TAlignForm* res = alignedFrom(src, clustalFormat);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->doc[2].data.residues.str(), "--ACG-AACGTAC");
    EXPECT_TRUE(res->doc[0].annotations.empty());
    ASSERT_EQ(res->doc[1].annotationCount(), 1);
    EXPECT_EQ(res->doc[1].annotations[0].name, "whole");
    EXPECT_EQ(res->doc[1].annotations[0].alignStart, 3);
    EXPECT_EQ(res->doc[1].annotations[0].alignEnd, 13);
    ASSERT_EQ(res->doc[2].annotationCount(), 2);
    const docs::annotationStruct& m = res->doc[2].annotations[0];
    EXPECT_EQ(std::vector<int32_t>({m.trueStart, m.trueEnd, m.alignStart, m.alignEnd}),
              std::vector<int32_t>({3, 6, 5, 9}));
    const docs::annotationStruct& r = res->doc[2].annotations[1];
    EXPECT_EQ(std::vector<int32_t>({r.trueStart, r.trueEnd, r.alignStart, r.alignEnd}),
              std::vector<int32_t>({9, 4, 12, 7}));
    EXPECT_EQ(m.color, 0x00FF00);
    EXPECT_EQ(m.keyIndex, 4);
    // The source keeps its own columns.
    EXPECT_EQ(src->doc[2].annotations[0].alignStart, 3);
  }
}

TEST_F(ClustalTest, FailuresAreReported) {
  start();
  plat::setProcessRunner(nullptr);
  TAlignForm* src = source();
  const int windows = frame->openWindowCount;
  // No clustalw anywhere: the message says where it was looked for.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", folders.root().c_str(), 1);
  pressRun();
  src->ClustalWMultiplealignment1Click();
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, external::clustalMissingMessage(programDir(), false));
  EXPECT_NE(dialogs->messages[0].text.find("Debian package clustalw"), std::string::npos);
  standIn();
  struct Case {
    const char* mode;
    std::string message;
    bool window;
    int leftOut;  // a selected record left out of the run (-1: none)
  };
  const Case cases[] = {
      {"fewer", external::kClustalShortResultMessage, true, -1},
      // Nothing written while two titles share their first ten letters ("Homo sapie").
      {"nothing", external::kClustalNoFileMessage, false, -1},
      // Nothing written, every title its own: the titles are not to blame.
      {"nothing", external::kClustalNoAlignmentMessage, false, 1},
      // A failed run says what failed, not that titles clash.
      {"fail", std::string(external::kClustalFailedMessage) + "ClustalW ended with exit code 2.\nclustalw: cannot read ",
       false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.leftOut));
    dialogs->messages.clear();
    setenv("CLUSTAL_MODE", c.mode, 1);
    if (c.leftOut >= 0) src->doc[c.leftOut].selected = false;
    pressRun();
    const int before = frame->openWindowCount;
    src->ClustalWMultiplealignment1Click();
    ASSERT_TRUE(testing_support::waitForRuns());
    if (c.leftOut >= 0) src->doc[c.leftOut].selected = true;
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.rfind(c.message, 0), 0u) << dialogs->messages[0].text;
    EXPECT_EQ(frame->openWindowCount, before + (c.window ? 1 : 0));
  }
  // Fewer records: those that came back have their own titles; none took another's.
  TAlignForm* fewer = frame->alignWindow(windows);
  ASSERT_NE(fewer, nullptr);
  EXPECT_EQ(titlesOf(*fewer), (std::vector<std::string>{"Homo sapiens two", "mouse", "rat", "fly"}));
  EXPECT_EQ(fewer->doc[1].definition, "house mouse");
  // One sequence selected.
  unsetenv("CLUSTAL_MODE");
  dialogs->messages.clear();
  for (int i = 0; i < src->doc.seqCount(); ++i) src->doc[i].selected = i == 0;
  pressRun();
  src->ClustalWMultiplealignment1Click();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "Less than two sequences are selected!");
}

// A clustalw that hangs: the windows stay usable, a progress window offers Cancel, and
// Cancel ends the child at once with nothing more to say; no window closes under the run.
TEST_F(ClustalTest, AStuckRunLeavesTheWindowsUsableAndCancelEndsIt) {
  TAlignForm* src = runsStandIn("stuck");
  const int before = frame->openWindowCount;
  bool sawProgress = false, modalSeen = true;
  int goingMeanwhile = 0;
  std::string refused;
  QTimer::singleShot(1000, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != "runProgress" || !w->isVisible()) continue;
      sawProgress = true;
      modalSeen = w->isModal() || QApplication::activeModalWidget() != nullptr;
      goingMeanwhile = plat::runsGoing();
      src->close();  // refused while its command waits
      if (!dialogs->messages.empty()) refused = dialogs->messages.back().text;
      w->findChild<QPushButton*>("cancelRun")->click();
    }
  });
  pressRun();
  QElapsedTimer clock;
  clock.start();
  src->ClustalWMultiplealignment1Click();
  EXPECT_LT(clock.elapsed(), 500);  // the command waits for its program without holding anything
  EXPECT_TRUE(testing_support::waitForRuns());
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(sawProgress);
  EXPECT_FALSE(modalSeen);
  EXPECT_EQ(goingMeanwhile, 1);
  EXPECT_EQ(refused, plat::kRunGoingMessage);
  EXPECT_EQ(dialogs->messages.size(), 1u);  // the refusal only
  EXPECT_EQ(frame->openWindowCount, before);
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 3000));  // its group too
  EXPECT_EQ(plat::runsWaitedFor(), 0);
  const std::string cwd = readText(record + ".cwd");
  EXPECT_FALSE(plat::folderExists(cwd.substr(0, cwd.size() - 1)));
  EXPECT_TRUE(src->isVisible() || src->parentWidget());  // still open
}

// Two runs from one window: each progress window names ClustalW and the document, the second
// numbered, and opens clear of the first, and the second's Cancel ends that run and takes its own
// window away while the first goes on with its window where it was.
TEST_F(ClustalTest, CancelOnTheSecondOfTwoRunsEndsThatRun) {
  TAlignForm* src = runsStandIn("stuck");
  auto shown = [] {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "runProgress" && w->isVisible()) out.push_back(w);
    return out;
  };
  pressRun();
  src->ClustalWMultiplealignment1Click();
  ASSERT_TRUE(testing_support::waitUntil([&] { return shown().size() == 1; }, 5000));
  QPointer<QWidget> first = shown()[0];
  const QPoint firstAt = first->pos();
  pressRun();
  src->ClustalWMultiplealignment1Click();
  ASSERT_TRUE(testing_support::waitUntil([&] { return shown().size() == 2; }, 5000));
  QPointer<QWidget> second = shown()[0] == first ? shown()[1] : shown()[0];
  EXPECT_EQ(plat::runsGoing(), 2);
  const std::string named = "Running ClustalW for \"" + plat::toDocText(src->windowTitle()) + "\"";
  EXPECT_EQ(first->findChild<QLabel*>("runLabel")->text().toStdString(), named + " ...");
  EXPECT_EQ(second->findChild<QLabel*>("runLabel")->text().toStdString(), named + " (2) ...");
  EXPECT_NE(second->pos(), firstAt);

  second->findChild<QPushButton*>("cancelRun")->click();
  EXPECT_TRUE(testing_support::waitUntil([&] { return second.isNull() && plat::runsGoing() == 1; }, 10000));
  EXPECT_EQ(plat::runsWaitedFor(), 1);
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->pos(), firstAt);
  EXPECT_TRUE(first->findChild<QPushButton*>("cancelRun")->isEnabled());

  first->findChild<QPushButton*>("cancelRun")->click();
  EXPECT_TRUE(testing_support::waitForRuns());
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 10000));
  EXPECT_TRUE(dialogs->messages.empty());  // cancelled runs say nothing
}

// The window stays editable while ClustalW runs: records deleted and added meanwhile never
// give the result another record's title, header or group.
TEST_F(ClustalTest, RecordsEditedDuringTheRunKeepTheirOwnHeaders) {
  TAlignForm* src = runsStandIn("slow");
  src->doc[1].definition = "second primate";
  bool edited = false;
  QTimer::singleShot(300, [&] {
    // The user deletes the first record, and the one sent as "mouse" is renamed.
    for (int i = 0; i < src->doc.seqCount(); ++i) src->doc[i].selected = i == 0;
    src->DeleteSequences1Click();
    src->doc[1].title = "Mus musculus";
    edited = plat::runsWaitedFor() == 1;
  });
  pressRun();
  const int before = frame->openWindowCount;
  src->ClustalWMultiplealignment1Click();
  ASSERT_TRUE(testing_support::waitForRuns());
  EXPECT_TRUE(edited);
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
  TAlignForm* res = frame->alignWindow(before);
  ASSERT_NE(res, nullptr);
  // The deleted record keeps the title it was sent under; the others take what they have now.
  EXPECT_EQ(titlesOf(*res), (std::vector<std::string>{"Homo sapiens one", "Homo sapiens two", "Mus musculus", "rat", "fly"}));
  EXPECT_EQ(res->doc[1].definition, "second primate");
  EXPECT_EQ(res->doc[2].definition, "house mouse");
  EXPECT_EQ(res->doc[0].definition, "");
  EXPECT_EQ(res->doc[0].groupIndex, -1);
  EXPECT_EQ(res->doc[1].groupIndex, 0);
  EXPECT_EQ(res->doc[3].groupIndex, 1);
  EXPECT_EQ(res->doc[4].groupIndex, -1);
  src->doc.modified = false;
}

TEST_F(ClustalTest, TheDialogAndItsDocumentation) {
  start();
  TAlignForm* src = source();
  external::TclustalForm form(src, programDir(), frame.get());
  EXPECT_EQ(form.windowTitle().toStdString(), "ClustalW Options");
  EXPECT_TRUE(form.fullAlignment->isChecked());
  EXPECT_TRUE(form.bootStrap->isChecked());
  EXPECT_EQ(form.BSBox->text().toStdString(), "1000");
  // Every caption fits inside the form.
  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QPushButton*>(w)) continue;
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
    EXPECT_LE(w->geometry().right(), form.width()) << w->objectName().toStdString();
  }
  EXPECT_NE(form.findChild<QPlainTextEdit*>("paramsMemo")->toPlainText().toStdString().find(
                "/KIMURA      :use Kimura's correction.   /TOSSGAPS  :ignore positions with gaps."),
            std::string::npos);
  form.Button3Click();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text,
            "The ClustalW documentation " + programDir() + "/apps/clustalw.txt could not be found.");
  writeText(programDir() + "/apps/clustalw.txt", "CLUSTAL W help\n");
  form.Button3Click();
  EXPECT_EQ(dialogs->messages.size(), 1u);
  // Cancel leaves dialogResult 2 and runs nothing.
  form.Button2Click();
  EXPECT_EQ(form.dialogResult, 2);
}

TEST_F(ClustalTest, ContigRowsGoInSelectionOrderAndTakeTheirTitlesBack) {
  start();
  plat::setProcessRunner(nullptr);
  standIn();
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, frame.get());
  w->programDir = programDir();
  for (int k = 0; k < 12; ++k) {
    std::string text = "ACGTACGTAC";
    text[size_t(k % 10)] = 'T';
    w->doc.addSequence("contig row number " + std::to_string(k), docs::SharedText(text));
  }
  // No row selected: all of them go.
  pressRun();
  const int before = frame->openWindowCount;
  w->ClustalWMultiplealignment1Click();
  ASSERT_TRUE(testing_support::waitForRuns());
  EXPECT_TRUE(dialogs->messages.empty());
  TAlignForm* res = frame->alignWindow(before);
  ASSERT_NE(res, nullptr);
  ASSERT_EQ(res->doc.seqCount(), 12);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(res->doc[k].title, "contig row number " + std::to_string(k));
  EXPECT_EQ(res->doc[11].data.residues.str(), w->doc.row(11).seqData.sequence.str());
  w->doc.modified = false;
}

// The real clustalw: paths with blanks in the '/' forms, both layouts.
TEST_F(ClustalTest, RealClustalW) {
  start();
  const std::string program = plat::locateProgram("clustalw.exe", programDir());
  if (program.empty()) GTEST_SKIP() << "clustalw is not installed (Debian package clustalw)";
  plat::setProcessRunner(nullptr);
  // Through the core, in a folder whose name holds a blank.
  const std::string folder = folders.root() + "/a folder";
  ASSERT_TRUE(plat::createFolders(folder));
  writeText(folder + "/in put.fa", ">0000000000\nACGTACGTACGT\n>0000000001\nACGTTCGTACGA\n>0000000002\nACGTACGTAC\n");
  const auto res = testing_support::runToEnd(
      {program, external::clustalArguments(folder + "/in put.fa", folder + "/out put.pir", {}), folder, false});
  EXPECT_EQ(res.exitCode, 0) << res.errorTail;
  EXPECT_NE(readText(folder + "/out put.pir").find(">DL;0000000002"), std::string::npos);
  EXPECT_TRUE(plat::fileExists(folder + "/in put.dnd"));  // beside its input
  // Through the window: equal ten-letter titles, both layouts.
  TAlignForm* src = source();
  for (bool clustalFormat : {false, true}) {
    SCOPED_TRACE(clustalFormat);
    TAlignForm* out = alignedFrom(src, clustalFormat);
    ASSERT_NE(out, nullptr);
    std::vector<std::string> want = {"Homo sapiens one", "Homo sapiens two", "mouse", "rat", "fly"};
    if (clustalFormat) want.push_back("Clustal Consensus");
    EXPECT_EQ(titlesOf(*out), want);
    EXPECT_EQ(out->doc[1].groupIndex, 0);
    EXPECT_EQ(external::degapText(out->doc[3].data.residues.str()), "AGGTACGTAC");
  }
}

// Exit while an accessory program runs: the user is asked first; No keeps both going, Yes
// ends the program and then the frame, with no message from the ended run.
TEST_F(MainFrameTest, ExitAsksBeforeEndingARunningAccessory) {
  writeText(programDir() + "/apps/tool", "#!/bin/sh\nsleep 30\nprintf 'done\\n' > \"$1\"\n");
  std::filesystem::permissions(programDir() + "/apps/tool", std::filesystem::perms::owner_all);
  writeText(programDir() + "/apps/accApp.ini",
            "[Tool]\nProgram=tool\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n");
  plat::setProcessRunner(nullptr);  // the program runs for real
  start();
  frame->show();
  // The definition dialog's item reads as in the alignment and contig windows.
  EXPECT_EQ(captions(frame->menu("AccesoryApps1")).front(), "Add / Modify / Remove an Accessory Application");
  frame->commandMessage(plat::commandId(frame->accessoryItems[0]));
  ASSERT_EQ(plat::runsGoing(), 1);
  dialogs->answerMessage(plat::No);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(plat::runsGoing(), 1);
  dialogs->answerMessage(plat::Yes);
  QElapsedTimer t;
  t.start();
  frame->close();
  while (frame->isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(plat::runsGoing(), 0);
  EXPECT_EQ(external::runningAccessoryCount(), 0);
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"An outside program is still running.\nTool\nEnd it and exit?",
                                                                "An outside program is still running.\nTool\nEnd it and exit?"}));
  EXPECT_EQ(dialogs->messages[0].caption, "Confirmation");
}

}  // namespace
