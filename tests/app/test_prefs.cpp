// The Preferences dialog against a scratch Velmora.ini: defaults, round trips of every kind
// of control, the all-or-nothing save, the folder tests and the push into open windows.
#include "aligneditor/TAlignForm.h"
#include "app/TPrefsForm.h"
#include "mainframe_fixture.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "settings/prefkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <chrono>
#include <map>
#include <gtest/gtest.h>

namespace {

using plat::control;
using testing_support::readText;

// Tests TPrefsForm by building it on the main frame, changing controls found by object name and
// calling ApplyClick. Values travel from Velmora.ini into the controls when the dialog is built,
// and back to the file on a successful save, which also hands folders and colours to the frame and
// its open windows. Results are read from the file, from a second dialog or from those windows.
// plat::IniFile keeps a cache, so tests that must prove what is on disk clear it between saving
// and reading.
struct PrefsTest : MainFrameTest {
  void SetUp() override { start(); }
  // Reads the bytes from disk and not through plat::IniFile, so before and after can be compared
  // without its cache.
  std::string iniText() const { return readText(folders.settings("Velmora.ini")); }
  // Sends a press and a release straight to the widget, without a hit test, so a point outside it
  // arrives as well. sendEvent works at once: a colour dialog opened by the click has taken its
  // scripted answer before this returns. The release has NoButton as its held buttons because the
  // left one is already up.
  static void click(QWidget* w, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
};

// Save && Close on an empty settings file writes every dialog key with its default.
TEST_F(PrefsTest, EmptySettingsSaveEveryDefault) {
  {
    TPrefsForm f(frame.get());
    EXPECT_EQ(f.TabbedNotebook1->count(), 8);
    EXPECT_EQ(f.TabbedNotebook1->tabText(7), "General");
    EXPECT_EQ(f.Apply->text(), "Save && Close");
    ASSERT_TRUE(f.ApplyClick());
  }
  // Without this the reads below could be served from the cache and prove nothing about the file.
  plat::IniFile::clearCache();
  plat::IniFile ini("Velmora.ini");
  for (const settings::PrefKey& k : settings::preferenceKeys()) {
    SCOPED_TRACE(std::string(k.section) + " / " + std::string(k.key));
    EXPECT_TRUE(ini.valueExists(k.section, k.key));
    // This default is a folder found at run time, so the table's text cannot be compared. The
    // folder checks after the loop cover it.
    if (k.base == settings::DefaultBase::ProgramFolder) continue;
    // Values with outer blanks are quoted, so a one-blank default reads back as written.
    if (k.type == settings::KeyType::String)
      EXPECT_EQ(settings::readString(ini, k), k.def);
    else
      EXPECT_EQ(ini.readInteger(k.section, k.key, -12345), settings::defaultInt(k));
  }
  // The folders were tested and handed to the main frame.
  EXPECT_EQ(plat::folderOf(frame->tempDir), QDir::tempPath().toStdString());
  EXPECT_EQ(frame->databaseDir, plat::dataFolder());
}

// The General page shows the folders files really go to, and saving them makes nothing
// beside the program, also when an earlier save stored the program folder's places.
TEST_F(PrefsTest, FolderDefaultsAreTheRealFolders) {
  // The empty entry leaves the settings alone, so the first round sees plain defaults. Its save
  // stores both folder keys, and the second round then overwrites them with old places.
  const std::string stored[] = {"", "<Tervala>\\Temp"};
  for (const std::string& before : stored) {
    SCOPED_TRACE(before);
    if (!before.empty()) {
      plat::IniFile ini("Velmora.ini");
      ini.writeString("General Defaults", "temp directory", before);
      ini.writeString("General Defaults", "BLAST database directory", programDir() + "/database");
    }
    TPrefsForm f(frame.get());
    EXPECT_EQ(control<QLineEdit>(&f, "tempDirBox")->text().toStdString(), QDir::tempPath().toStdString());
    EXPECT_EQ(control<QLineEdit>(&f, "databaseDirBox")->text().toStdString(), plat::dataFolder());
    ASSERT_TRUE(f.ApplyClick());
    // A save can create a folder that is missing, so a wrong default would leave one of these
    // behind.
    EXPECT_FALSE(plat::folderExists(programDir() + "/Temp"));
    EXPECT_FALSE(plat::folderExists(programDir() + "/database"));
    plat::IniFile ini("Velmora.ini");
    // The real path replaces the old text in the file, so the next load does not meet the old
    // place again.
    EXPECT_EQ(ini.readString("General Defaults", "temp directory", ""), QDir::tempPath().toStdString());
    EXPECT_EQ(ini.readString("General Defaults", "BLAST database directory", ""), plat::dataFolder());
    EXPECT_EQ(plat::folderOf(frame->tempDir), QDir::tempPath().toStdString());
  }
}

// Each kind of control: change it, save, and a fresh dialog shows the stored value.
TEST_F(PrefsTest, EditedValuesRoundTrip) {
  // Answers are used in the order they are queued, so wcBtn has to be clicked before cl3.
  dialogs->answerColor(0x0000FF);  // Watson-Crick panel
  dialogs->answerColor(0x00FF00);  // level 3 background
  {
    TPrefsForm f(frame.get());
    control<QCheckBox>(&f, "syncCheck")->setChecked(false);
    control<QRadioButton>(&f, "halfTab")->setChecked(true);
    control<QRadioButton>(&f, "contigNumCheck")->setChecked(true);
    control<QLineEdit>(&f, "minSizeBox")->setText("75");
    control<QLineEdit>(&f, "stopsBox")->setText("UGA");
    control<QLineEdit>(&f, "nonConsensusBox")->setText("");
    control<QComboBox>(&f, "undoNumBox")->setCurrentIndex(9);
    control<QComboBox>(&f, "b2")->setCurrentIndex(33);
    control<QComboBox>(&f, "startCodonBox")->setEditText("GTG");
    f.consensusPercentScroll->setValue(30);
    // The scroll bar runs against the percentage: position 30 shows 100 - 30 = 70.
    EXPECT_EQ(f.consensusPercentBox->text(), "70");
    QWidget* wc = control<QWidget>(&f, "wcBtn");
    QWidget* cl3 = control<QWidget>(&f, "cl3");
    // The dialog is not shown here, so the panels get a known size. The point 5, 5 then lies
    // inside 40 x 20 and counts as a click.
    wc->resize(40, 20);
    cl3->resize(40, 20);
    click(wc, {5, 5});
    click(cl3, {5, 5});
    f.TabbedNotebook1->setCurrentIndex(5);
    ASSERT_TRUE(f.ApplyClick());
  }
  plat::IniFile::clearCache();
  TPrefsForm g(frame.get());
  EXPECT_FALSE(control<QCheckBox>(&g, "syncCheck")->isChecked());
  EXPECT_FALSE(control<QWidget>(&g, "syncPointBox")->isEnabled());
  EXPECT_TRUE(control<QRadioButton>(&g, "halfTab")->isChecked());
  EXPECT_FALSE(control<QRadioButton>(&g, "fullTab")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(&g, "contigNumCheck")->isChecked());
  EXPECT_EQ(control<QLineEdit>(&g, "minSizeBox")->text(), "75");
  EXPECT_EQ(control<QLineEdit>(&g, "stopsBox")->text(), "UGA");
  // The box was emptied before the save, yet it comes back holding one blank.
  EXPECT_EQ(control<QLineEdit>(&g, "nonConsensusBox")->text(), " ");
  EXPECT_EQ(control<QComboBox>(&g, "undoNumBox")->currentIndex(), 9);
  // The index picked in this list is the threshold itself, with no shift by one as in the undo
  // list.
  EXPECT_EQ(g.qualityThreshold[1], 33);
  EXPECT_EQ(control<QComboBox>(&g, "startCodonBox")->currentText(), "GTG");
  EXPECT_EQ(g.consensusPercentScroll->value(), 30);
  EXPECT_EQ(g.qualityColor[2], 0x00FF00);
  EXPECT_EQ(g.TabbedNotebook1->currentIndex(), 5);
  plat::IniFile ini("Velmora.ini");
  // The list counts from 0 and the file holds the number of levels, so index 9 is stored as 10.
  EXPECT_EQ(ini.readInteger("phrap contig editor", "number of undo levels", 0), 10);
  // The radio buttons share one numeric key, and contigNumCheck is stored there as 3.
  EXPECT_EQ(ini.readInteger("phrap contig editor", "trace numbering mode", 0), 3);
  EXPECT_EQ(ini.readInteger("RNA Base Pairs", "Watson-Crick", 0), 0x0000FF);
}

// Every field of every page: a changed value survives Save && Close and a fresh dialog. Check
// boxes flip, whole numbers go up by one, texts grow, pick lists and scroll bars move one step.
TEST_F(PrefsTest, EveryFieldOfEveryPageRoundTrips) {
  using State = std::map<std::string, std::string>;
  // Reduces the dialog to a map from object name to value as text, so two dialogs can be compared
  // whatever the kinds of control. Unnamed widgets and Qt's own inner ones, named qt_, are passed
  // over, and so are read-only edits.
  auto stateOf = [](TPrefsForm& f) {
    State st;
    for (QWidget* w : f.findChildren<QWidget*>()) {
      const std::string n = w->objectName().toStdString();
      if (n.empty() || n.rfind("qt_", 0) == 0) continue;
      if (auto* c = qobject_cast<QCheckBox*>(w)) st[n] = c->isChecked() ? "1" : "0";
      else if (auto* r = qobject_cast<QRadioButton*>(w)) st[n] = r->isChecked() ? "1" : "0";
      else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) st[n] = e->text().toStdString();
      else if (auto* b = qobject_cast<QComboBox*>(w)) st[n] = b->currentText().toStdString();
      else if (auto* s = qobject_cast<QScrollBar*>(w)) st[n] = std::to_string(s->value());
    }
    return st;
  };
  State edited;
  std::map<int, int> touched;  // page -> fields changed
  {
    TPrefsForm f(frame.get());
    for (QWidget* w : f.findChildren<QWidget*>()) {
      const std::string n = w->objectName().toStdString();
      // The two folder boxes are left alone: with an "x" added they would name other folders,
      // which the save would test and might create.
      if (n.empty() || n.rfind("qt_", 0) == 0 || n == "tempDirBox" || n == "databaseDirBox") continue;
      int page = -1;
      // indexOf gives -1 for a widget that is not itself a page, so the walk climbs the parents
      // until it meets one. A control outside the notebook stays at -1 and is counted under that
      // key, which the page check does not read.
      for (QWidget* p = w; p && page < 0; p = p->parentWidget()) page = f.TabbedNotebook1->indexOf(p);
      bool changed = true;
      if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // A click also runs the slots tied to clicked, which setChecked would not. Radio buttons
        // have no branch in this loop, but stateOf still compares them.
        c->click();
      } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) {
        bool number = false;
        const int v = e->text().toInt(&number);
        // 75 becomes 76 and "AB" becomes "ABx". A text of at most one character that is no number,
        // the empty one included, becomes "Z".
        e->setText(number ? QString::number(v + 1) : e->text().size() <= 1 ? QString("Z") : e->text() + "x");
      } else if (auto* b = qobject_cast<QComboBox*>(w)) {
        if (b->isEditable()) b->setEditText("CTG");
        else b->setCurrentIndex(b->currentIndex() > 0 ? b->currentIndex() - 1 : 1);  // 100 would load as 99
      } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
        // At the maximum a step up would be clamped to the same value and change nothing, so the
        // bar goes down instead.
        s->setValue(s->value() < s->maximum() ? s->value() + 1 : s->value() - 1);
      } else {
        changed = false;
      }
      if (changed) ++touched[page];
    }
    // The expected state is taken after the whole loop because one edit can change another
    // control, as when ticking an option that needs the full table moves the radio buttons.
    edited = stateOf(f);
    ASSERT_TRUE(f.ApplyClick());
  }
  // A page on which nothing was changed would pass the comparison below without proving anything.
  for (int page = 0; page < 8; ++page) EXPECT_GT(touched[page], 0) << "page " << page;
  plat::IniFile::clearCache();
  TPrefsForm g(frame.get());
  const State reread = stateOf(g);
  for (const auto& [name, value] : edited) {
    auto it = reread.find(name);
    ASSERT_NE(it, reread.end()) << name;
    EXPECT_EQ(it->second, value) << name;
  }
}

// One bad whole number stops the save before any key is written, and the message names it.
TEST_F(PrefsTest, InvalidFieldWritesNothing) {
  // The inputs fail for different reasons: a letter after digits, an empty box, digits beyond the
  // 32-bit limit of 2147483647, and a folder made of blanks.
  struct Case {
    const char* control;
    const char* text;
    const char* named;
  } cases[] = {{"minSizeBox", "12a", "minimum ORF size"},
               {"aaGapInitBox", "", "amino acid gap initiate penalty"},
               {"lowQualWindowBox", "9999999999", "Low Quality Scan Window"},
               {"tempDirBox", "  ", "temp directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string before = iniText();
    TPrefsForm f(frame.get());
    // A valid change stands beside the bad field. If keys were written as they were checked, it
    // could reach the file and alter the bytes compared below.
    control<QCheckBox>(&f, "verifyRTSCheck")->setChecked(true);
    control<QLineEdit>(&f, c.control)->setText(c.text);
    // Messages from earlier cases would spoil the count of one.
    dialogs->messages.clear();
    EXPECT_FALSE(f.ApplyClick());
    EXPECT_EQ(iniText(), before);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messageTexts()[0].find(c.named), std::string::npos);
  }
}

TEST_F(PrefsTest, CancelWritesNothingEvenThePage) {
  const std::string before = iniText();
  forms->expect("TPrefsForm", [](QDialog& d) {
    auto& f = static_cast<TPrefsForm&>(d);
    // A completed save stores the current page, so turning the page checks that Cancel leaves this
    // key alone too.
    f.TabbedNotebook1->setCurrentIndex(3);
    control<QCheckBox>(&f, "verifyRTSCheck")->setChecked(true);
    f.Button1->click();
    // The result left by the click is handed on as the dialog's own.
    return d.result();
  });
  frame->Preferences2Click();
  EXPECT_EQ(iniText(), before);
}

// Residue lists: the stored string fills the include list; moves go last-first to the end.
TEST_F(PrefsTest, ResidueListMoves) {
  TPrefsForm f(frame.get());
  ASSERT_EQ(f.nucIncludeBox->count(), 4);  // A G C T
  // 64 entries remain, because letters already in the include list are not offered a second time.
  EXPECT_EQ(f.nucDontIncludeBox->count(), 94 - 26 - 4);
  f.nucIncludeBox->item(0)->setSelected(true);  // A
  f.nucIncludeBox->item(3)->setSelected(true);  // T
  control<QPushButton>(&f, "Button5")->click();
  const int n = f.nucDontIncludeBox->count();
  // T stood in row 3 and A in row 0, so T is moved first and ends up above A.
  EXPECT_EQ(f.nucDontIncludeBox->item(n - 2)->text(), "T");
  EXPECT_EQ(f.nucDontIncludeBox->item(n - 1)->text(), "A");
  ASSERT_TRUE(f.ApplyClick());
  plat::IniFile ini("Velmora.ini");
  EXPECT_EQ(ini.readString("General", "Nucleotide characters included in calculations", ""), "GC");
}

TEST_F(PrefsTest, StoredChoicesDriveTheEnablingRules) {
  ini("[Potential Pairings]\r\nTable=0\r\n[Mutual Information]\r\nNbest=1\r\nNbest All Data=1\r\nNbest By "
      "Position=0\r\nNbest number=4000\r\n[General]\r\nNucleotide characters included in calculations=agct a\r\n");
  TPrefsForm f(frame.get());
  // With Table=0 both controls must start disabled from the stored value alone, without a click.
  EXPECT_FALSE(control<QWidget>(&f, "ppInt")->isEnabled());
  EXPECT_FALSE(control<QWidget>(&f, "ppFreq")->isEnabled());
  EXPECT_TRUE(f.NBScroll->isEnabled());
  EXPECT_EQ(f.NBScroll->maximum(), 5000);
  EXPECT_EQ(f.NBScroll->value(), 4000);
  // The file stores the bar's position and not the number shown: 5000 - 4000 = 1000.
  EXPECT_EQ(f.NBNum->text(), "1000");
  // Nbest needs the full table, so while it is on the button cannot be used.
  EXPECT_FALSE(control<QWidget>(&f, "fullTab")->isEnabled());
  // Lower case upper-cased, repeats dropped, the blank kept.
  ASSERT_EQ(f.nucIncludeBox->count(), 5);
  // "agct a" gives A, G, C, T and then the blank in row 4. The second a is the dropped repeat.
  EXPECT_EQ(f.nucIncludeBox->item(4)->text(), " ");
}

// Released outside the panel: no colour dialog, colour kept.
TEST_F(PrefsTest, ColourPanelReleasedOutsideOpensNothing) {
  TPrefsForm f(frame.get());
  auto* p = static_cast<TColourPanel*>(control<QWidget>(&f, "wcBtn"));
  p->resize(40, 20);
  const unsigned before = p->colour();
  // x = 60 lies beyond the width of 40. No colour answer is queued for this click.
  click(p, {60, 5});
  EXPECT_EQ(p->colour(), before);
}

// A placeholder folder is expanded for the test while the key keeps the text as typed;
// a folder that cannot be created stops the save.
TEST_F(PrefsTest, FolderTests) {
  {
    TPrefsForm f(frame.get());
    control<QLineEdit>(&f, "tempDirBox")->setText("<velmora>\\Temp2");
    ASSERT_TRUE(f.ApplyClick());
    plat::IniFile ini("Velmora.ini");
    EXPECT_EQ(ini.readString("General Defaults", "temp directory", ""), "<velmora>\\Temp2");
    // rfind from position 0 tests for a prefix: tempDir starts with the resolved folder but may go
    // on below it.
    EXPECT_EQ(frame->tempDir.rfind(TAlignMainForm::resolveFolderSetting("<velmora>\\Temp2", programDir()), 0), 0u);
  }
  const std::string blocked = folders.root() + "/blocked";
  testing_support::writeText(blocked, "a file, not a folder");
  TPrefsForm f(frame.get());
  control<QLineEdit>(&f, "tempDirBox")->setText(QString::fromStdString(blocked + "/sub"));
  // This folder could be created, so the failure has to come from the temp folder.
  control<QLineEdit>(&f, "databaseDirBox")->setText(QString::fromStdString(folders.root() + "/db"));
  // A bad field makes ApplyClick return false with a message, but a folder that cannot be made
  // leaves it by an exception.
  EXPECT_THROW(f.ApplyClick(), plat::Error);  // the missing folder cannot be created under a file
}

TEST_F(PrefsTest, SaveReloadsOpenAlignmentWindows) {
  frame->show();
  const int slot = frame->NewAlignmentWindow(">a\r\nACGU\r\n", "Fasta", 4, "x");
  ASSERT_GE(slot, 0);
  TAlignForm* w = frame->alignWindow(slot);
  // Set by hand, so that finding it false after the save proves a reset and not just the starting
  // value.
  w->translationSettingsLoaded = true;
  dialogs->answerColor(0x123456);
  TPrefsForm f(frame.get());
  QWidget* wc = control<QWidget>(&f, "wcBtn");
  wc->resize(40, 20);
  click(wc, {5, 5});
  control<QLineEdit>(&f, "databaseDirBox")->setText(QString::fromStdString(folders.root() + "/db2"));
  ASSERT_TRUE(f.ApplyClick());
  EXPECT_EQ(unsigned(w->basePairColors[0]), 0x123456u);
  EXPECT_FALSE(w->translationSettingsLoaded);
  EXPECT_EQ(w->databaseDir, TAlignMainForm::resolveFolderSetting(folders.root() + "/db2", programDir()));
  // Clears the changed mark, so the window is not closed with unsaved work.
  w->doc.modified = false;
}

}  // namespace
