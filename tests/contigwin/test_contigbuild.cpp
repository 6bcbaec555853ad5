// Building contig alignments in the contig window from .ace files: a new alignment against a
// standard cut from the file's own consensus (one contig turned), contigs added to an
// alignment with their qualities kept, a cancel midway with its report, closing during a
// build, and the row limit reached mid-import.
#include "contigwin/TcontigAlignForm.h"

#include "../../bench/acegen.h"
#include "contig/contigdocument.h"
#include "contigimport/TalignProgressForm.h"
#include "contigimport/TgetContigForm.h"
#include "contigimport/aceimport.h"
#include "contigimport/contigtexts.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

using testing_support::writeText;

namespace {

struct FakeMain : testing_support::StubMainWindow {
};

// Acts once when the progress dialog's first bar reaches `at` contigs done, inside the step
// that moves the bar, while the next contig waits.
struct AtContig : QObject {
  int at = 0;
  std::function<void(TalignProgressForm&)> act;
  bool fired = false;
  // The build creates its progress dialog itself, so the test holds no pointer to it. Installed on
  // the application, this filter sees the dialog's Show event and hooks onto its first bar there.
  // It returns false so that the event goes on to its receiver.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* f = qobject_cast<TalignProgressForm*>(o))
        connect(f->pb1, &QProgressBar::valueChanged, this, [this, f](int v) {
          if (v == at && !fired) {
            // Set before act runs: act may close the window or click a button, and a bar change
            // arriving meanwhile must not start it again.
            fired = true;
            act(*f);
          }
        });
    return false;
  }
};

// w is declared last and so destroyed first, while the scripted dialogs, the scripted forms and
// the main window still exist.
struct ContigBuildTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  std::unique_ptr<testing_support::ScriptedForms> forms = std::make_unique<testing_support::ScriptedForms>();
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
  }
  // Gives an empty window, without even a standard. When called again in a test, the new window is
  // built before the old one is deleted, so for a moment both exist.
  TcontigAlignForm& make() {
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    w->show();
    return *w;
  }
  // The rows a file gives the model on its own.
  std::unique_ptr<contig::ContigDocument> readModel(const std::string& path) {
    auto d = std::make_unique<contig::ContigDocument>();
    ace::ReadAceFile(*d, path);
    return d;
  }
  // Each call writes the same path, so a later standard replaces the earlier one.
  std::string fasta(const std::string& text) {
    const std::string p = folders.root() + "/standard.fas";
    writeText(p, ">standard\n" + text + "\n");
    return p;
  }
  std::string generated(int contigs, uint64_t seed) {
    acegen::Shape shape;
    shape.contigs = contigs;
    shape.seed = seed;
    const std::string p = folders.root() + "/gen.ace";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anyone opens the path. The file's base name, "gen", is what the tests later expect as the
    // assembly name and in the cancel report.
    std::ofstream(p, std::ios::binary) << acegen::generate(shape);
    return p;
  }
  // The source dialog as a user fills it: the standard from a file (none: left empty) and the
  // .ace files.
  void sourceDialog(const std::string& standardFile, std::vector<std::string> aces) {
    // The function runs later, when the build opens the dialog and sourceDialog has long returned.
    // That is why the path and the list are captured by value.
    forms->expect("TgetContigForm", [this, standardFile, aces](QDialog& f) {
      auto& d = static_cast<TgetContigForm&>(f);
      if (!standardFile.empty()) {
        // The answer must be queued before the click, because the click itself opens the file
        // dialog and needs the answer at once.
        dialogs->answerOpen({standardFile});
        d.Button1Click();
      }
      for (const auto& a : aces) d.aceFilesBox->addItem(QString::fromStdString(a));
      return int(plat::mrOk);
    });
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (int i = 0; i < w->doc.rowCount(); ++i) out.push_back(w->doc.row(i).title);
    return out;
  }
  // Looks at visible windows only, so a progress dialog that is hidden but not yet deleted doesn't
  // count as left over.
  static bool progressLeft() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (qobject_cast<TalignProgressForm*>(t) && t->isVisible()) return true;
    return false;
  }
  // Standard text of the generated file's contigs one after the other.
  std::string joinedConsensus(const std::string& path) {
    auto m = readModel(path);
    std::string s;
    for (int i = 0; i < m->rowCount(); ++i) s += m->row(i).seqData.sequence.str();
    return s;
  }
};

TEST_F(ContigBuildTest, NewAlignmentFromContig1TurnsTheContigThatFitsReversed) {
  const std::string ace = testing_support::fixture("contigimport/contig1.ace");
  auto model = readModel(ace);
  ASSERT_EQ(model->rowCount(), 2);
  // References into the model, which therefore has to live to the end of the test.
  const contig::seqStruct& c1 = model->row(0);
  const contig::seqStruct& c2 = model->row(1);
  const std::string cons1 = c1.seqData.sequence.str(), cons2 = c2.seqData.sequence.str();
  // Contig2 stands reversed in the standard.
  const std::string standard = cons1 + ReverseComplementSequence(cons2);
  make();
  sourceDialog(fasta(standard), {ace});
  w->BuildContigAlignment();

  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{});
  EXPECT_EQ(titles(), (std::vector<std::string>{"standard", "consensus", "Contig1", "Contig2"}));
  const size_t n1 = cons1.size(), n2 = cons2.size();
  EXPECT_EQ(w->doc.row(0).seqData.sequence.str(), standard);
  // Each contig is padded with gaps to the length of the standard. If cons1 were "ACG" and cons2
  // "TT", the standard would be "ACGAA" and the rows "ACG--" and "---AA".
  EXPECT_EQ(w->doc.row(2).seqData.sequence.str(), cons1 + std::string(n2, '-'));
  EXPECT_EQ(w->doc.row(3).seqData.sequence.str(), std::string(n1, '-') + ReverseComplementSequence(cons2));

  // The turned row: flag, track, reads and placements mirrored, qualities reversed.
  const contig::seqStruct& t = w->doc.row(3);
  EXPECT_NE(t.complemented, c2.complemented);
  EXPECT_EQ(t.editTrack.str(), ReverseComplementSequence(c2.editTrack.view()));
  // The length of the track, pads included, is what positions are mirrored in: p becomes Lc - p +
  // 1, and start and end trade places. With a track of 100, a read at 11 to 30 moves to 71 to 90.
  const int32_t Lc = int32_t(c2.editTrack.size());
  ASSERT_EQ(t.readCount, c2.readCount);
  for (int i = 0; i < c2.readCount; ++i) {
    SCOPED_TRACE(i);
    const size_t k = size_t(i);
    EXPECT_EQ(t.paddedStart[k], Lc - c2.paddedEnd[k] + 1);
    EXPECT_EQ(t.paddedEnd[k], Lc - c2.paddedStart[k] + 1);
    EXPECT_EQ(t.readSeqs[k], ReverseComplementSequence(c2.readSeqs[k]));
    EXPECT_NE(t.readComplemented[k], c2.readComplemented[k]);
  }
  // The first column after the n1 gaps holds the contig's last base, so column n1 + k carries the
  // quality of base n2 - k + 1. For k = 1 that is base n2, for k = n2 it is base 1.
  for (size_t k = 1; k <= n2; ++k)
    ASSERT_EQ(contig::qualityAt(t.columnQualities, n1 + k), contig::qualityAt(c2.baseQualities, n2 - k + 1)) << k;
  // Column 1 is a gap in the turned row, and a gap there has no quality of its own.
  EXPECT_EQ(contig::qualityAt(t.columnQualities, 1), contig::kNoQuality);
  // The untouched contig keeps its orientation and its qualities in order.
  EXPECT_EQ(w->doc.row(2).complemented, c1.complemented);
  EXPECT_EQ(contig::qualityAt(w->doc.row(2).columnQualities, 1), contig::qualityAt(c1.baseQualities, 1));

  EXPECT_EQ(w->fileName, "Untitled");
  EXPECT_EQ(w->windowTitle(), "Untitled");
  EXPECT_TRUE(w->doc.row(1).isConsensus);
  EXPECT_NE(w->summaryLabel(2, 0), nullptr);
  EXPECT_NE(w->summaryLabel(3, 0), nullptr);
  // The label on screen must show the text the model keeps for that row, so labels and rows have
  // not slipped against each other.
  EXPECT_EQ(w->summaryLabel(2, 0)->text().toStdString(), w->doc.row(2).summaryLabels[0]);
  EXPECT_FALSE(w->life.busy);
  EXPECT_FALSE(progressLeft());
  EXPECT_TRUE(w->item("Importandalignintocurrentdocument1")->isEnabled());
}

TEST_F(ContigBuildTest, AddingContigsKeepsEachQualityWithItsBaseAndResetsUndo) {
  const std::string ace = testing_support::fixture("contigimport/contig1.ace");
  auto model = readModel(ace);
  make();
  sourceDialog(fasta(model->row(0).seqData.sequence.str()), {ace});
  w->BuildContigAlignment();
  // The standard is cut from the first contig alone, yet both contigs of the file get a row.
  ASSERT_EQ(w->doc.rowCount(), 4);
  // What each old contig row holds under its bases.
  auto basesWithQualities = [&](int row) {
    // Lists each base with its quality and leaves the gaps out. Columns inserted later by the
    // added contig don't alter the list, but a quality that slips to a neighbouring base does.
    std::vector<std::pair<char, int>> v;
    const contig::seqStruct& r = w->doc.row(row);
    const std::string s = r.seqData.sequence.str();
    for (size_t k = 0; k < s.size(); ++k)
      if (s[k] != '-') v.push_back({s[k], contig::qualityAt(r.columnQualities, k + 1)});
    return v;
  };
  const auto before2 = basesWithQualities(2), before3 = basesWithQualities(3);
  // Overwrites the first base with itself. The text stays as it was, but there is now an undo
  // record whose removal can be checked at the end.
  w->doc.PushUndo(w->doc.OverwriteBase(2, 1, w->doc.row(2).seqData.sequence.str()[0], false, nullptr));
  ASSERT_EQ(w->doc.undoCount(), 1);

  // The dialog shows the standard without the gaps that the alignment has put into it, so the
  // expected text is stripped the same way.
  const std::string standardShown = RestoreMarksAndStripGaps(w->doc.row(0).seqData.sequence.view());
  dialogs->answerMessage(plat::Yes);
  forms->expect("TgetContigForm", [&](QDialog& f) {
    auto& d = static_cast<TgetContigForm&>(f);
    // While adding, the standard is given by the alignment: both buttons are off and the box can
    // only be read.
    EXPECT_FALSE(d.Button1->isEnabled());
    EXPECT_FALSE(d.Button2->isEnabled());
    EXPECT_TRUE(d.standardBox->isReadOnly());
    EXPECT_EQ(d.standardBox->toPlainText().toStdString(), standardShown);
    d.aceFilesBox->addItem(QString::fromStdString(testing_support::fixture("contigimport/consed_sample.ace")));
    return int(plat::mrOk);
  });
  w->AddContigsToAlignment();

  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].caption, "Warning");
  EXPECT_EQ(dialogs->messages[0].text,
            "This manipulation will reset all of your undo levels (previous edits cannot be undone).\nDo you want to "
            "continue?");
  EXPECT_EQ(titles(), (std::vector<std::string>{"standard", "consensus", "Contig1", "Contig2", "Contig1"}));
  // Two rows are now titled "Contig1"; the assembly name tells which file the new one came from.
  EXPECT_EQ(ace::assemblyOf(w->doc.row(4)), "consed_sample");
  EXPECT_EQ(basesWithQualities(2), before2);
  EXPECT_EQ(basesWithQualities(3), before3);
  // Taken after the import, so this is the length with any new columns, and old and new rows alike
  // must have it.
  const size_t L = w->doc.row(0).seqData.sequence.size();
  for (int r : {2, 3, 4}) EXPECT_EQ(w->doc.row(r).seqData.sequence.size(), L) << r;
  EXPECT_EQ(w->doc.row(1).seqData.sequence.size(), L);  // the consensus covers the new columns
  EXPECT_EQ(w->doc.undoCount(), 0);
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());
  EXPECT_EQ(w->fileName, "Untitled");
  EXPECT_NE(w->summaryLabel(4, 0), nullptr);
  EXPECT_FALSE(progressLeft());
}

TEST_F(ContigBuildTest, CancelAtTheThirdContigReportsAndKeepsTheFirstTwo) {
  const std::string ace = generated(4, 7);
  const std::string standard = joinedConsensus(ace);
  struct Case {
    const char* name;
    bool byClose;  // closing the window asks to cancel; Yes cancels
  } cases[] = {{"Cancel button", false}, {"close the window", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh dialogs for each case, because the whole list of messages is compared below and those
    // of the first case would still be in it.
    dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    make();
    AtContig cancel;
    // Two contigs are done and the third waits, so two of the four remain; the report must name
    // that number.
    cancel.at = 2;
    cancel.act = [&](TalignProgressForm& f) {
      if (!c.byClose) {
        f.Button1->click();
        return;
      }
      dialogs->answerMessage(plat::Yes);
      // The window refuses to close during the build. The Yes queued just above only asks the
      // build to cancel, and the window must still be there to take the finished rows.
      EXPECT_FALSE(w->close());
      // A second close while the build ends asks nothing more.
      EXPECT_FALSE(w->close());
    };
    // Must be in place before the build starts, since the filter finds the progress dialog by its
    // Show event.
    qApp->installEventFilter(&cancel);
    sourceDialog(fasta(standard), {ace});
    w->BuildContigAlignment();
    qApp->removeEventFilter(&cancel);

    // Without this a build that never reached the third contig would fail below with misleading
    // differences.
    ASSERT_TRUE(cancel.fired);
    std::vector<std::string> expected;
    if (c.byClose) expected.push_back("A contig alignment is being built in this window.\nDo you want to cancel it?");
    expected.push_back(
        "User cancellation midstream.\nThe last contig to be added was gen\nHowever, there are 2 unfinished contigs "
        "with the same name,\nso you probably want to re-run that one.\nI'm going to try to exit now, clean up "
        "remaining memory, and finish what was successfully aligned.\nThere were 2 remaining contigs that were not "
        "added");
    EXPECT_EQ(dialogs->messageTexts(), expected);
    // The rows bear their contigs' names; the report names the file to run again.
    EXPECT_EQ(titles(), (std::vector<std::string>{"standard", "consensus", "Contig1", "Contig2"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->life.busy);
    EXPECT_FALSE(progressLeft());
    // Once the build is over the window closes normally, asking first about the rows it gained.
    dialogs->answerMessage(plat::No);
    EXPECT_TRUE(w->close());
    // The question about saving comes only now, and with No as the answer the window closes
    // without a save.
    EXPECT_EQ(dialogs->messageTexts().back(), "Save Changes to Contig Alignment Untitled?");
  }
}

// Preferences applied (from another window) while the contigs are being aligned wait for the
// build: each row gets its own contig's text and the window one consensus row.
TEST_F(ContigBuildTest, PreferencesAppliedDuringABuildWaitForItsEnd) {
  const std::string ace = generated(3, 11);
  const std::string standard = joinedConsensus(ace);
  std::vector<std::vector<std::string>> texts;
  // The run without preferences comes first, so texts[0] is the reference for texts[1]. The action
  // is installed in both runs and does nothing in the first, which keeps the two otherwise alike.
  for (const bool prefsMidway : {false, true}) {
    SCOPED_TRACE(prefsMidway ? "preferences midway" : "no preferences");
    make();
    AtContig prefs;
    // One contig is placed and two still wait, so a change to the rows at this moment could put
    // the later texts in the wrong place.
    prefs.at = 1;
    prefs.act = [&](TalignProgressForm&) {
      if (prefsMidway) w->applyPreferences();
    };
    qApp->installEventFilter(&prefs);
    sourceDialog(fasta(standard), {ace});
    w->BuildContigAlignment();
    qApp->removeEventFilter(&prefs);
    ASSERT_TRUE(prefs.fired);
    EXPECT_EQ(titles(), (std::vector<std::string>{"standard", "consensus", "Contig1", "Contig2", "Contig3"}));
    std::vector<std::string> t;
    for (int i = 0; i < w->doc.rowCount(); ++i) t.push_back(w->doc.row(i).seqData.sequence.str());
    texts.push_back(t);
  }
  EXPECT_EQ(texts[1], texts[0]);
}

TEST_F(ContigBuildTest, RowLimitMidImportIsReportedOnceAndTheRowsReadArePlaced) {
  const std::string ace = generated(5, 3);
  const std::string standard = joinedConsensus(ace);
  make();
  w->doc.addSequence("standard", docs::SharedText(standard));
  w->doc.row(0).isStandard = true;
  // Together with the standard in row 0 this fills rows 0 to 1996 when the limit is 2000. Three
  // places stay free for a file of five contigs.
  for (int i = 1; i < contig::kMaxContigRows - 3; ++i) {
    w->doc.addSequence("old", docs::SharedText(standard.substr(0, 50)));
    w->doc.row(i).columnQualities = contig::qualityArray(50, 20);
  }
  dialogs->answerMessage(plat::Yes);
  forms->expect("TgetContigForm", [&](QDialog& f) {
    static_cast<TgetContigForm&>(f).aceFilesBox->addItem(QString::fromStdString(ace));
    return int(plat::mrOk);
  });
  w->ImportContigsWithoutAligning();

  // Two contigs find no place, but the limit is reported a single time, after the warning about
  // the undo levels.
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"This manipulation will reset all of your undo levels (previous edits cannot be "
                                      "undone).\nDo you want to continue?",
                                      "You've reached the maximum number of contigs supported: 2000"}));
  ASSERT_EQ(w->doc.rowCount(), contig::kMaxContigRows);
  auto model = readModel(ace);
  // The last three rows, 1997 to 1999, must be contigs 0 to 2 of the file, in file order; hence
  // the subtraction in the index.
  for (int i = contig::kMaxContigRows - 3; i < contig::kMaxContigRows; ++i) {
    SCOPED_TRACE(i);
    const contig::seqStruct& r = w->doc.row(i);
    EXPECT_EQ(r.title, model->row(i - (contig::kMaxContigRows - 3)).title);
    EXPECT_EQ(ace::assemblyOf(r), "gen");
    // Placing adds gaps to a row, so only after stripping them can its length be compared with the
    // contig as read.
    EXPECT_EQ(RestoreMarksAndStripGaps(r.seqData.sequence.view()).size(),
              model->row(i - (contig::kMaxContigRows - 3)).seqData.sequence.size());
    EXPECT_EQ(r.columnQualities.size(), r.seqData.sequence.size() + 1);
    EXPECT_NE(w->summaryLabel(i, 0), nullptr);
  }
  EXPECT_FALSE(progressLeft());
  EXPECT_FALSE(w->life.busy);
}

TEST_F(ContigBuildTest, EarlyStopsLeaveTheWindowAsTheyFoundIt) {
  const std::string empty = folders.root() + "/none.ace";
  // A header that announces no contigs and no reads: a file that can be opened but yields nothing.
  writeText(empty, "AS 0 0\n");
  // Cancelled dialog and an empty file list: no rows.
  make();
  forms->expect("TgetContigForm", [](QDialog&) { return int(plat::mrCancel); });
  w->BuildContigAlignment();
  EXPECT_EQ(w->doc.rowCount(), 0);
  // The dialog is accepted with an empty list, which gives the first message; the cancelled dialog
  // before it gave none.
  sourceDialog("", {});
  w->BuildContigList();
  EXPECT_EQ(w->doc.rowCount(), 0);
  // Nothing read: the standard row stays.
  sourceDialog("", {empty});
  w->BuildContigAlignment();
  EXPECT_EQ(titles(), std::vector<std::string>{"standard"});
  // Adding needs an alignment with a standard.
  make();
  // This window has no rows at all, while the next one has a row that isn't marked as standard.
  // The two cases get different messages.
  w->AddContigsToAlignment();
  make();
  w->doc.addSequence("a", docs::SharedText("ACGT"));
  w->ImportContigsWithoutAligning();
  const auto texts = dialogs->messageTexts();
  // The dialogs are shared by all three windows, so the messages stand in order: one for the empty
  // list, three for the file without contigs and one for each refused addition. The size is
  // asserted first because the entries are then read by index.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "No .ace files targeted");
  EXPECT_EQ(texts[1], "no standard was supplied\nThe first contig on the list will be used as the \"standard\"");
  EXPECT_EQ(texts[3], "No contigs in batch!");
  EXPECT_EQ(texts[4], "There is no current alignment.\nChoose 'File->Create a contig alignment from .ace files' instead.");
  EXPECT_EQ(texts[5], "There does not seem to be an existing standard.\nYou might want to try choosing 'File->Create a "
                      "contig alignment from .ace files' instead.");
}

}  // namespace
