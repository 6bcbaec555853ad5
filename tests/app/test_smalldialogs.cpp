// The shared small dialogs, each shown through the scripted form driver: design texts,
// defaults and the answers their buttons, keys and close boxes give.
#include "app/TBottomDlg.h"
#include "app/textwindow.h"
#include "app/TfilterDialog.h"
#include "app/TinsertGapsForm.h"
#include "app/TmergeForm.h"
#include "app/TmotifSearchForm.h"
#include "app/TresidueWarnForm.h"
#include "app/TselForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using plat::control;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;

int press(QDialog& f, const char* button) {
  control<QPushButton>(&f, button)->click();
  return f.result();
}

// Sends the key to the dialog itself, not to a focused child, so its own key handling answers: in
// QDialog, Return clicks the default button and Esc rejects. sendEvent delivers at once, which is
// why a local event object will do.
int key(QDialog& f, int k) {
  f.show();
  QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(&f, &e);
  return f.result();
}

// QDialog turns a close into a rejection only while it is visible; without show() the result would
// not come from the close box.
int closeBox(QDialog& f) {
  f.show();
  f.close();
  return f.result();
}

// Reads the caption through whichever type fits. A widget of another type gives "?", so a control
// that changed its class fails the comparison under its name.
std::string text(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  return "?";
}

// Looks each control up by object name. The ASSERT leaves this helper only: the calling test goes
// on after a missing control, with the failure recorded.
void expectTexts(QDialog& f, std::vector<std::pair<const char*, const char*>> want) {
  for (auto [name, t] : want) {
    auto* w = control<QWidget>(&f, name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(text(w), t) << name;
  }
}

class DialogTest : public ::testing::Test {
 protected:
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
};

TEST_F(DialogTest, BottomDlgDesign) {
  TBottomDlg d;
  EXPECT_EQ(d.windowTitle(), "Update First?");
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(d.size(), QSize(408, 81));
  EXPECT_EQ(d.accepted, 0);
  expectTexts(d, {{"Label1", "Update Sequence Before Closing?"}, {"Label6", "Update Sequence Before Closing?"},
                  {"OKBtn", "Yes"}, {"CancelBtn", "No"}, {"Button1", "OK"}});
  // isHidden() tells the design's own setting. isVisible() would be false for every label, as the
  // dialog is not shown here.
  EXPECT_FALSE(d.Label1->isHidden());
  for (QLabel* l : {d.Label2, d.Label3, d.Label4, d.Label5, d.Label6}) EXPECT_TRUE(l->isHidden());
  EXPECT_TRUE(d.Button1->isHidden());
  EXPECT_TRUE(d.OKBtn->isDefault());
  EXPECT_EQ(d.Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Lines longer than the design width (the search notice's, or a long question) widen the
// window instead of being cut at both ends; the buttons stay centred.
TEST_F(DialogTest, BottomDlgWidensToItsLongestShownLine) {
  TBottomDlg d;
  d.fitWidthToLabels();
  EXPECT_EQ(d.size(), QSize(408, 81));  // the design text fits
  d.Label3->setText("However, you will need to activate BLASTCL3 (taskbar) periodically, and then some more");
  d.Label3->setVisible(true);
  d.Button1->setVisible(true);
  d.fitWidthToLabels();
  const int need = d.Label3->fontMetrics().horizontalAdvance(d.Label3->text());
  EXPECT_GT(d.width(), 408);
  for (QLabel* l : {d.Label1, d.Label3}) {
    EXPECT_GE(l->width(), need);
    EXPECT_LE(l->geometry().right(), d.width());
  }
  EXPECT_NEAR(d.Button1->geometry().center().x(), d.width() / 2, 2);
  // Yes and No are judged as a pair: the middle of the gap between them must fall on the window's
  // middle, within 2 pixels for whole-number rounding.
  EXPECT_NEAR((d.OKBtn->geometry().right() + d.CancelBtn->geometry().left()) / 2, d.width() / 2, 2);
}

TEST_F(DialogTest, BottomDlgAnswers) {
  struct Case {
    const char* what;
    std::function<int(QDialog&)> user;
    int accepted;
  } cases[] = {
      {"Yes", [](QDialog& f) { return press(f, "OKBtn"); }, 1},
      {"No", [](QDialog& f) { return press(f, "CancelBtn"); }, 0},
      {"Enter", [](QDialog& f) { return key(f, Qt::Key_Return); }, 1},
      {"Esc", [](QDialog& f) { return key(f, Qt::Key_Escape); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // accepted starts at 0, so a new dialog per case makes sure that a 1 comes from this answer.
    TBottomDlg d;
    d.setWindowTitle("Codon Table not found");
    d.Label1->setText("Locate the codon table?");
    forms.expect("TBottomDlg", c.user);
    EXPECT_EQ(d.showModal(), c.accepted ? plat::mrOk : plat::mrCancel);  // the key or button closed it
    EXPECT_EQ(d.accepted, c.accepted);
  }
}

// Here the dialog is a notice opened with show(), so no form is scripted and accepted is the only
// answer. QDialog's Return clicks a default button only if it is visible, and OKBtn, the default,
// is hidden; Return must still end the notice with accepted at 1.
TEST_F(DialogTest, BottomDlgAsANoticeAnswersWithItsOkButton) {
  TBottomDlg d;
  d.OKBtn->hide();
  d.CancelBtn->hide();
  d.Button1->show();
  d.setFixedHeight(140);
  d.show();
  QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&d, &e);
  EXPECT_EQ(d.accepted, 1);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(DialogTest, FilterDialogAnswers) {
  struct Case {
    const char* button;
    int chosen;
  } cases[] = {{"Button1", 1}, {"Button2", 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "close box");
    TfilterDialog d;
    EXPECT_EQ(d.windowTitle(), "Unknown File Format");
    EXPECT_TRUE(d.programFolder.empty());
    expectTexts(d, {{"Button1", "Yes"}, {"Button2", "No"}, {"Button3", "About Filter"}});
    EXPECT_EQ(d.Memo1->toPlainText().toStdString(),
              "This file format is not recognized by Velmora.  Would you like to try to import \n"
              "the file into GenBank format?  The file can then be saved in a known format.");
    // A 1 left from an earlier showing must not count: FormShow puts importChosen back to 0, so
    // closing the box means No.
    d.importChosen = 1;
    d.FormShow();
    EXPECT_EQ(d.importChosen, 0);
    forms.expect("TfilterDialog", [&](QDialog& f) { return c.button ? press(f, c.button) : closeBox(f); });
    d.showModal();
    EXPECT_EQ(d.importChosen, c.chosen);
  }
}

// Shown, the question reads whole: no scrolling, no line cut, at the default and a large font.
TEST_F(DialogTest, FilterDialogShowsItsTextWhole) {
  for (int points : {0, 20}) {
    SCOPED_TRACE(points);
    // The application font is shared by the whole process. Left at 20 points it could upset later
    // tests that expect fixed sizes, such as 408 by 81 in BottomDlgDesign.
    const QFont before = QApplication::font();
    if (points) {
      QFont big = before;
      big.setPointSize(points);
      QApplication::setFont(big);
    }
    {
      // The block ends the dialog's life before the font is put back, so it is not laid out a
      // second time.
      TfilterDialog d;
      d.show();
      // Pending layout events run first; otherwise the sizes below could be those from before the
      // text was laid out.
      QCoreApplication::processEvents();
      const QTextEdit* m = d.Memo1;
      EXPECT_EQ(m->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(m->horizontalScrollBar()->maximum(), 0);
      EXPECT_LE(m->document()->size().height(), m->viewport()->height());
      EXPECT_LE(m->document()->size().width(), m->viewport()->width());
      d.hide();
    }
    QApplication::setFont(before);
  }
}

TEST_F(DialogTest, AboutFilterShowsTheNotesAndKeepsTheDialogOpen) {
  testing_support::writeText(folders.program("apps/ReadSeq.txt"), "About readseq\r\nformats\r\n");
  TfilterDialog d;
  d.programFolder = folders.programDir();
  // Button3 leaves the result at 0 and so does not answer the dialog; the handler has to press a
  // second button to end it.
  forms.expect("TfilterDialog", [](QDialog& f) {
    control<QPushButton>(&f, "Button3")->click();
    EXPECT_EQ(f.result(), 0);  // still open
    return press(f, "Button2");
  });
  d.showModal();
  TMainForm* notes = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<TMainForm*>(w); t && t->windowTitle() == "About Import Filter") notes = t;
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->RichEdit1->text(), "About readseq\nformats\n");
  EXPECT_TRUE(dialogs.messages.empty());
  // The window outlives the dialog. Left undeleted, it could be found by the next test that
  // searches for the same title.
  delete notes;
}

TEST_F(DialogTest, TheShippedFilterNotesTellTheFormatsAndOptionsInUse) {
  // The program folder's own notes, as the set-up copies them.
  const std::string notes = testing_support::readText(folders.program("apps/ReadSeq.txt"));
  ASSERT_FALSE(notes.empty());
  for (const char* says : {"readseq -a -f2", "-a (all sequences)", "IG/Stanford (*.stn, *.ig)", "EMBL (*.emb)",
                           "GCG (single seq only) (*.gcg)", "DNAStrider (*.sdr)", "Fitch (*.fch)",
                           "Plain/Raw (single seq only) (*.txt)", "PIR/CODATA (*.pir, *.cod, *.cda)", "MSF (*.msf)",
                           "ASN.1 (*.asn)", "PAUP/NEXUS (*.pau, *.nex)", "\"Sequence Alignment\""})
    EXPECT_NE(notes.find(says), std::string::npos) << says;
  // A text file of the program: every line ends in CR LF.
  for (size_t i = notes.find('\n'); i != std::string::npos; i = notes.find('\n', i + 1))
    EXPECT_EQ(notes[i - 1], '\r');
}

TEST_F(DialogTest, AboutFilterWithoutTheNotesReportsTheFileError) {
  TfilterDialog d;
  d.programFolder = folders.programDir();
  // The folder stays while the file goes, so programFolder is still valid and it is the opening of
  // the file that fails.
  std::remove(folders.program("apps/ReadSeq.txt").c_str());
  forms.expect("TfilterDialog", [](QDialog& f) {
    control<QPushButton>(&f, "Button3")->click();
    return press(f, "Button1");
  });
  d.showModal();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("Cannot open file"), std::string::npos);
  // The error neither ends the dialog nor spoils its answer: Yes, pressed after it, still gives 1.
  EXPECT_EQ(d.importChosen, 1);
  TMainForm* notes = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<TMainForm*>(w); t && t->windowTitle() == "About Import Filter") notes = t;
  ASSERT_NE(notes, nullptr);  // the empty text window stays
  EXPECT_TRUE(notes->RichEdit1->text().empty());
  delete notes;
}

// The answer is read from cancelled. Button2 sets it to 1; the close box leaves it at 0 and so
// counts as OK, the opposite of TinsertGapsForm, where it starts at 1. A caller that tests
// cancelled must know which of the two forms it has.
TEST_F(DialogTest, SelFormAnswers) {
  struct Case {
    const char* button;
    int cancelled;
  } cases[] = {{"Button1", 0}, {"Button2", 1}, {nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "close box");
    TselForm d;
    EXPECT_EQ(d.windowTitle(), "selForm");
    expectTexts(d, {{"Label1", "Select:"}, {"Label2", "From:"}, {"Label3", "To:"}, {"sStartBox", "sStartBox"},
                    {"sEndBox", "sEndBox"}, {"truePosCheck", "True Positions"}, {"Button1", "OK"},
                    {"Button2", "Cancel"}});
    EXPECT_FALSE(d.truePosCheck->isChecked());
    d.sStartBox->setText("3");
    d.sEndBox->setText("17");
    forms.expect("TselForm", [&](QDialog& f) {
      control<QCheckBox>(&f, "truePosCheck")->setChecked(true);
      return c.button ? press(f, c.button) : closeBox(f);
    });
    d.showModal();
    EXPECT_EQ(d.cancelled, c.cancelled);
    // The controls keep their contents after Cancel too, so they mean nothing until cancelled has
    // been looked at.
    EXPECT_TRUE(d.truePosCheck->isChecked());
    EXPECT_EQ(d.sEndBox->text(), "17");
  }
}

TEST_F(DialogTest, InsertGapsFormAnswersAndEnablesItsPositionBox) {
  struct Case {
    const char* button;
    int cancelled;
  } cases[] = {{"Button1", 0}, {"Button2", 1}, {nullptr, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "close box");
    TinsertGapsForm d;
    EXPECT_EQ(d.windowTitle(), "Insert Gaps");
    expectTexts(d, {{"resCheck", "At selected residue(s)"}, {"seqCheck", "In selected sequence(s)"},
                    {"Label1", "At"}, {"fromBox", ""}, {"Label3", "Number of gaps"}, {"gapsBox", ""},
                    {"Button1", "Insert"}, {"Button2", "Cancel"}});
    EXPECT_TRUE(d.resCheck->isChecked());
    // cancelled is 1 from the start and Button1 brings it to 0, so the close box needs no handling
    // of its own to count as Cancel.
    EXPECT_EQ(d.cancelled, 1);
    forms.expect("TinsertGapsForm", [&](QDialog& f) {
      auto& g = static_cast<TinsertGapsForm&>(f);
      EXPECT_FALSE(g.fromBox->isEnabled());
      EXPECT_FALSE(g.Label1->isEnabled());
      // click() is used because setChecked() does not emit clicked(), and a handler tied to that
      // signal would not run.
      g.seqCheck->click();
      EXPECT_TRUE(g.fromBox->isEnabled());
      EXPECT_TRUE(g.Label1->isEnabled());
      g.resCheck->click();
      EXPECT_FALSE(g.fromBox->isEnabled());
      g.seqCheck->click();
      g.fromBox->setText("12");
      g.gapsBox->setText("4");
      return c.button ? press(f, c.button) : closeBox(f);
    });
    d.showModal();
    EXPECT_EQ(d.cancelled, c.cancelled);
    EXPECT_TRUE(d.seqCheck->isChecked());
    EXPECT_EQ(d.gapsBox->text(), "4");
  }
}

// The answer here is what showModal() returns, not a flag read from the form, and the close box
// gives the same mrCancel as the Cancel button.
TEST_F(DialogTest, MergeFormAnswersThroughItsModalResult) {
  struct Case {
    const char* button;
    int result;
  } cases[] = {{"okBtn", plat::mrOk}, {"cancelBtn", plat::mrCancel}, {nullptr, plat::mrCancel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "close box");
    TmergeForm d;
    EXPECT_EQ(d.windowTitle(), "Merge Alignment");
    expectTexts(d, {{"Label5", "Please select the reference sequence from each alignment:"},
                    {"Label2", "Current Alignment"}, {"Label1", "Reference Sequence :"},
                    {"Label4", "Imported Alignment"}, {"Label3", "Reference Sequence :"}, {"okBtn", "OK"},
                    {"cancelBtn", "Cancel"}});
    EXPECT_EQ(d.oldList->count(), 0);
    d.oldList->addItems({"seq1", "seq2"});
    d.newList->addItems({"imp1", "imp2", "imp3"});
    forms.expect("TmergeForm", [&](QDialog& f) {
      control<QListWidget>(&f, "newList")->setCurrentRow(2);
      return c.button ? press(f, c.button) : closeBox(f);
    });
    EXPECT_EQ(d.showModal(), c.result);
    // OK is accepted with no row selected in oldList, so a caller must be ready for row -1.
    EXPECT_EQ(d.oldList->currentRow(), -1);  // nothing chosen there
    EXPECT_EQ(d.newList->currentRow(), 2);
  }
}

TEST_F(DialogTest, ResidueWarningDesign) {
  TresidueWarnForm d;
  EXPECT_EQ(d.windowTitle(), "Possible missing residue character");
  expectTexts(d, {{"Button1", "OK"}, {"notifyCheck", "Don't Notify me again of this in this session"}});
  for (QLabel* l : {d.Label1, d.Label2, d.Label3, d.Label4, d.Label5})
    EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  d.Label3->setText("J, O");
  forms.expect("TresidueWarnForm", [](QDialog& f) {
    control<QCheckBox>(&f, "notifyCheck")->setChecked(true);
    return press(f, "Button1");
  });
  EXPECT_EQ(d.showModal(), plat::mrOk);
  // The tick is read from the form after it has closed, so a caller must do so before destroying
  // it.
  EXPECT_TRUE(d.notifyCheck->isChecked());
}

// A window the motif dialog searches.
class FakeTarget : public QWidget, public plat::MotifSearchTarget {
 public:
  // Plays the part of a searching window: take the pattern, see whether it changed since the last
  // search, then lower the flag.
  void SearchMotif() override {
    auto* m = plat::motifSearch();
    patterns.push_back(m->pattern());
    restarted.push_back(m->patternChanged());
    // Without this the second Find Next would record true again, and a real search would start
    // over instead of going on.
    m->clearPatternChanged();
  }
  std::vector<std::string> patterns;
  std::vector<bool> restarted;
};

TEST_F(DialogTest, MotifSearchIsOneModelessDialogThatKeepsItsPattern) {
  // Constructing the form registers it: motifSearch() returns this very object, and the calls
  // below reach the dialog through it.
  TmotifSearchForm d;
  EXPECT_EQ(plat::motifSearch(), &d);
  EXPECT_EQ(d.windowTitle(), "Motif search");
  EXPECT_FALSE(d.isModal());
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  expectTexts(d, {{"Label1", "Pattern to search for:"}, {"motifBox", ""}, {"nucleicCheck", "Nucleic Acid"},
                  {"aminoCheck", "Amino Acid"}, {"exactCheck", "Exact text match"},
                  {"exactGapsCheck", "Exact including gaps"}, {"Button1", "Find Next"}, {"Button2", "Cancel"}});
  EXPECT_TRUE(d.Button1->isDefault());
  EXPECT_EQ(d.mode(), plat::MotifSearch::Exact);
  EXPECT_FALSE(d.patternChanged());

  // A window asks: it becomes the target and the dialog shows without waiting.
  FakeTarget win;
  plat::motifSearch()->setTarget(&win);
  plat::motifSearch()->showModeless();
  EXPECT_TRUE(d.isShown());

  d.motifBox->setText("GAATTC");
  d.nucleicCheck->setChecked(true);
  EXPECT_TRUE(d.patternChanged());
  EXPECT_EQ(d.mode(), plat::MotifSearch::Nucleic);
  d.Button1->click();  // typed pattern: restarts from the top
  d.Button1->click();  // continues
  EXPECT_EQ(win.patterns, (std::vector<std::string>{"GAATTC", "GAATTC"}));
  // The new text raised the flag, SearchMotif lowered it, and the second click found it low: true,
  // then false.
  EXPECT_EQ(win.restarted, (std::vector<bool>{true, false}));

  // Cancel hides it, keeping the pattern; shown again it has it still.
  d.motifBox->setText("GGATCC");
  d.Button2->click();
  EXPECT_FALSE(d.isShown());
  // Cancel leaves the flag low although the text was replaced just before, while text and mode
  // stay.
  EXPECT_FALSE(d.patternChanged());
  plat::motifSearch()->showModeless();
  EXPECT_EQ(d.pattern(), "GGATCC");
  EXPECT_EQ(d.mode(), plat::MotifSearch::Nucleic);
  d.close();  // the close box hides too
  EXPECT_FALSE(d.isShown());
  // Closing hides the form and does not destroy it, so it stays the registered one and can be
  // shown again.
  EXPECT_EQ(plat::motifSearch(), &d);
}

TEST_F(DialogTest, MotifSearchAsksForAWindowWhenItsTargetClosed) {
  TmotifSearchForm d;
  {
    // The inner block destroys the target while the dialog still refers to it. target() must then
    // give null, so that Find Next asks for a window instead of calling a dead one.
    FakeTarget gone;
    d.setTarget(&gone);
  }
  EXPECT_EQ(d.target(), nullptr);
  d.motifBox->setText("GANTC");
  d.Button1->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "No window to search.\nChoose \"Search for user-defined motif\" in the window to search.");
  QWidget plain;  // a window that does not search motifs
  // This target is alive but is no MotifSearchTarget: the click adds no message, so the count
  // stays at 1.
  d.setTarget(&plain);
  d.Button1->click();
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
