// The Qt side of every dialog adapter, driven as a user drives it: the real (non-native)
// dialog opens, the test fills its controls and presses its buttons, and the adapter's
// answer is checked. Scripted doubles stand in for these everywhere else.
#include "platform/dialogs.h"
#include "platform/finddialog.h"
#include "platform/printer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Plays the user on the next modal dialog of type D once it is on screen. A dialog
// that does not appear, or that the script leaves open, fails the test and is closed.
template <class D>
void whenShown(std::function<void(D&)> script) {
  // Created on the heap because this function returns before the dialog opens. The caller's next
  // call blocks in the dialog's own event loop, and that loop runs these ticks, so whenShown has
  // to come before the call that opens the dialog.
  auto* poll = new QTimer;
  // Shared because the lambda holds its captures as constants; the count has to live outside it to
  // grow from tick to tick.
  auto waited = std::make_shared<int>(0);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, waited, script] {
    // The cast gives null for a modal widget of another type, so the wrong kind of dialog counts
    // as one that has not appeared.
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) {
      // At 10 ms a tick, 500 ticks allow about five seconds; tick 501 gives up.
      if (++*waited > 500) {
        ADD_FAILURE() << "the dialog did not appear";
        poll->stop();
        poll->deleteLater();
      }
      return;
    }
    // Stopped before the script runs: a script that waits processes events, and a live timer would
    // then start the same script again inside itself.
    poll->stop();
    poll->deleteLater();
    // Taken before the script, which usually closes the dialog. The pointer turns null by itself
    // if the dialog is destroyed, so the later check never touches a dead object.
    QPointer<D> guard(d);
    script(*d);
    // The five seconds start when the script returns. Rejecting the dialog ends its event loop, so
    // a script that broke off at a failed ASSERT fails the test instead of hanging it.
    QTimer::singleShot(5000, [guard] {
      if (guard && guard->isVisible()) {
        ADD_FAILURE() << "the script left the dialog open";
        guard->reject();
      }
    });
  });
  poll->start();
}

// Keeps the event loop turning until the condition holds or five seconds have passed. Running out
// of time is not reported here; the caller's next check has to show it.
void waitFor(const std::function<bool()>& ready) {
  QElapsedTimer t;
  t.start();
  while (!ready() && t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// The dialog's list of the folder, once it has read the folder.
void waitForListing(QFileDialog& d, int entries) {
  // Qt's own file dialog gives its widgets object names, and the helpers find them by these; a
  // native dialog would have no such children.
  auto* view = d.findChild<QListView*>("listView");
  // A failed ASSERT leaves only this helper; the script that called it goes on.
  ASSERT_NE(view, nullptr);
  // Rows are counted under the view's root index, the folder on show, and only those that pass the
  // current name filter.
  waitFor([&] { return view->model()->rowCount(view->rootIndex()) >= entries; });
}

// Presses the dialog's Open, Save or Choose button once the dialog has taken in what
// was typed (it lists the folder in the background).
void pressAccept(QFileDialog& d) {
  auto* box = d.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(box, nullptr);
  // A folder chooser is in open mode too, so its button is found under Open whatever its label
  // says.
  QAbstractButton* b = box->button(d.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
  ASSERT_NE(b, nullptr);
  // Clicking a disabled button does nothing. If the wait runs out, the dialog stays open and the
  // check in whenShown reports it.
  waitFor([b] { return b->isEnabled(); });
  b->click();
}

void chooseFilter(QFileDialog& d, const QString& startsWith) {
  auto* types = d.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  // A prefix is enough because the entry's text goes on with its patterns, but it must tell
  // entries apart: "Phylip" alone would stop at the first of the two Phylip entries.
  const int i = types->findText(startsWith, Qt::MatchStartsWith);
  ASSERT_GE(i, 0) << startsWith.toStdString();
  types->setCurrentIndex(i);
  // Setting the index from code does not send activated, which Qt keeps for a user's choice. The
  // dialog applies a filter on that signal, so it is sent by hand.
  emit types->activated(i);
}

void typeFileName(QFileDialog& d, const QString& text) {
  auto* edit = d.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText(text);
}

// Puts the real dialogs in place for one test and gives it a temporary folder of its own, removed
// with the fixture.
class RealDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt's own dialogs are made of widgets the scripts can find and press, so this has to be set
    // before a test opens one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    // Saved before the ASSERT below: TearDown runs even when SetUp fails, and must put back the
    // right value.
    previous_ = plat::dialogsOverride();
    plat::setDialogs(nullptr);
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override { plat::setDialogs(previous_); }
  QString path(const char* name) const { return dir_.filePath(name); }
  void touch(const char* name) {
    QFile f(path(name));
    // The file is closed, and its bytes written out, when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(">a\nACGT\n");
  }

  QTemporaryDir dir_;
  plat::Dialogs* previous_ = nullptr;
};

// The alignment window's Save As list, in the form every caller writes it.
const char* const kSaveTypes =
    "GenBank Files (*.gb, *.gbk, *.gen, *.gnk)|*.gbk; *.gen; *.gb; *.gnk|Phylip 4 (*.phy)|*.phy|"
    "Phylip 3.2 (*.phy)|*.phy|NBRF/PIR (*.nbr, *.pir)|*.pir; *.nbr|Fasta (*.fas, *.fst, *.fsa)|*.fas; *.fst; *.fsa|"
    "Text Files (*.txt)|*.txt|Tervala Project (*.tvl)|*.tvl|All Files (*.*)|*.*";

TEST_F(RealDialogs, SaveReturnsTheFilterChosenInTheDialogAndAddsTheExtension) {
  struct Case {
    const char* filter;  // the entry the user picks
    // Counted from 1 in the order of kSaveTypes: GenBank 1, Phylip 4 2, Phylip 3.2 3, NBRF/PIR 4,
    // Fasta 5, and so on to All Files 8.
    int index;           // what the caller must get back
  };
  // Both Phylip entries have the pattern *.phy, so the expected 3 can only come from the entry
  // itself, not from its pattern.
  const Case cases[] = {{"Fasta", 5}, {"GenBank", 1}, {"Phylip 3.2", 3}, {"NBRF", 4}, {"All Files", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    plat::FileRequest r;
    r.title = "Save Alignment As";
    r.filter = kSaveTypes;
    r.filterIndex = 1;
    r.initialDir = dir_.path().toStdString();
    // The extension comes from here and not from the chosen filter: "result" becomes result.txt
    // even under Fasta.
    r.defaultExt = "txt";
    QString shownTitle;
    // Capturing locals by reference works because saveFile returns only after the dialog has
    // closed, while they are still alive.
    whenShown<QFileDialog>([&](QFileDialog& d) {
      shownTitle = d.windowTitle();
      EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
      chooseFilter(d, c.filter);
      typeFileName(d, "result");
      pressAccept(d);
    });
    plat::FileAnswer a = plat::dialogs().saveFile(r);
    EXPECT_EQ(shownTitle, "Save Alignment As");
    // An ASSERT, since the next line reads files[0].
    ASSERT_EQ(a.files.size(), 1u);
    EXPECT_EQ(a.files[0], path("result.txt").toStdString());
    EXPECT_EQ(a.filterIndex, c.index);
  }
}

TEST_F(RealDialogs, SaveStartsAtTheCallersFilterAndKeepsItWhenCancelled) {
  plat::FileRequest r;
  r.filter = kSaveTypes;
  // The fourth entry of kSaveTypes, NBRF/PIR; a cancelled dialog must hand back this same 4.
  r.filterIndex = 4;
  r.initialDir = dir_.path().toStdString();
  r.fileName = "old.pir";
  QString startFilter, startName;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    startFilter = d.selectedNameFilter();
    startName = d.findChild<QLineEdit*>("fileNameEdit")->text();
    d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
  });
  plat::FileAnswer a = plat::dialogs().saveFile(r);
  EXPECT_TRUE(startFilter.startsWith("NBRF/PIR")) << startFilter.toStdString();
  EXPECT_EQ(startName, "old.pir");
  EXPECT_TRUE(a.files.empty());
  EXPECT_EQ(a.filterIndex, 4);
}

// A file dialog bears the caption its caller gives it, and one given none says what it does
// (as the system's dialogs do) rather than showing the program's name.
TEST_F(RealDialogs, AFileDialogWithoutACaptionIsNamedByWhatItDoes) {
  struct Case {
    bool save;
    const char* title;
    const char* shown;
  };
  // An empty title gets the default for its direction, Open or Save As; a title that is given must
  // come through unchanged, dots included.
  const Case cases[] = {{false, "", "Open"}, {true, "", "Save As"}, {false, "Open File ...", "Open File ..."},
                        {true, "Save Alignment ...", "Save Alignment ..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.save ? "save " : "open ") + c.title);
    plat::FileRequest r;
    r.title = c.title;
    r.filter = "All Files (*.*)|*.*";
    r.initialDir = dir_.path().toStdString();
    QString shown;
    whenShown<QFileDialog>([&](QFileDialog& d) {
      shown = d.windowTitle();
      d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    const plat::FileAnswer a = c.save ? plat::dialogs().saveFile(r) : plat::dialogs().openFile(r);
    EXPECT_TRUE(a.files.empty());
    EXPECT_EQ(shown.toStdString(), c.shown);
  }
}

TEST_F(RealDialogs, OpenReturnsEveryChosenFileAndTheFilter) {
  touch("one.fas");
  touch("two.gb");
  plat::FileRequest r;
  r.title = "Open";
  r.filter = "Fasta (*.fas)|*.fas|GenBank (*.gb)|*.gb|All Files (*.*)|*.*";
  r.filterIndex = 1;
  r.initialDir = dir_.path().toStdString();
  r.multiSelect = true;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
    // Chosen before waiting for the listing: under the Fasta entry two.gb is filtered out, and the
    // list would not reach two rows.
    chooseFilter(d, "All Files");
    waitForListing(d, 2);
    // Several names go into the one field as quoted names with spaces between; the answer is
    // expected in the order typed.
    typeFileName(d, "\"one.fas\" \"two.gb\"");
    pressAccept(d);
  });
  plat::FileAnswer a = plat::dialogs().openFile(r);
  ASSERT_EQ(a.files.size(), 2u);
  EXPECT_EQ(a.files[0], path("one.fas").toStdString());
  EXPECT_EQ(a.files[1], path("two.gb").toStdString());
  EXPECT_EQ(a.filterIndex, 3);

  // The same request is used again, now for a single file.
  r.multiSelect = false;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
    chooseFilter(d, "GenBank");
    waitForListing(d, 2);
    // The user picks the file in the list.
    auto* view = d.findChild<QListView*>("listView");
    QModelIndex pick;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
      const QModelIndex i = view->model()->index(row, 0, view->rootIndex());
      if (i.data().toString() == "two.gb") pick = i;
    }
    // If the name was not in the list, pick is still the invalid default index. The script then
    // ends here, and whenShown closes the dialog later.
    ASSERT_TRUE(pick.isValid());
    // No name is typed this time, so the dialog has to take its file from the selection.
    view->selectionModel()->select(pick, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setCurrentIndex(pick);
    pressAccept(d);
  });
  a = plat::dialogs().openFile(r);
  ASSERT_EQ(a.files.size(), 1u);
  EXPECT_EQ(a.files[0], path("two.gb").toStdString());
  EXPECT_EQ(a.filterIndex, 2);
}

// "All Files" lists files without an extension too, and a request without a stored type
// starts on it.
TEST_F(RealDialogs, AllFilesShowsFilesWithoutExtension) {
  touch("README");
  touch("one.fas");
  plat::FileRequest r;
  r.filter = "Fasta (*.fas)|*.fas|All Files (*.*)|*.*";
  // 0 means no entry is stored, as entries count from 1. The dialog is then expected to start on
  // the second entry, All Files, not on the first.
  r.filterIndex = 0;
  r.initialDir = dir_.path().toStdString();
  QString startFilter;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    startFilter = d.selectedNameFilter();
    waitForListing(d, 2);
    auto* view = d.findChild<QListView*>("listView");
    QStringList shown;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
      shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
    EXPECT_TRUE(shown.contains("README")) << shown.join(',').toStdString();
    typeFileName(d, "README");
    pressAccept(d);
  });
  plat::FileAnswer a = plat::dialogs().openFile(r);
  // The request says *.* but the dialog must show *: read literally, *.* asks for a dot, which
  // README does not have.
  EXPECT_EQ(startFilter, "All Files (*)");
  ASSERT_EQ(a.files.size(), 1u);
  EXPECT_EQ(a.files[0], path("README").toStdString());
  EXPECT_EQ(a.filterIndex, 2);
}

TEST_F(RealDialogs, FolderChooserReturnsTheFolderOrNothing) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("data"));
  whenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Pick a folder");
    // The full path is typed, so the result does not depend on which folder the dialog has open.
    typeFileName(d, path("data"));
    pressAccept(d);
  });
  auto chosen = plat::dialogs().selectFolder("Pick a folder", dir_.path().toStdString());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, path("data").toStdString());

  // Each whenShown serves one dialog, so the second call needs a script of its own.
  whenShown<QFileDialog>([](QFileDialog& d) { d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click(); });
  EXPECT_FALSE(plat::dialogs().selectFolder("Pick a folder", dir_.path().toStdString()).has_value());
}

TEST_F(RealDialogs, MessageBoxReturnsThePressedButton) {
  struct Case {
    plat::Buttons buttons;
    // In the cases without a press, the answer depends on the buttons offered: Cancel when it is
    // there, No when there are only Yes and No.
    QMessageBox::StandardButton press;  // NoButton: the user closes the box with Escape
    plat::Button expected;
  };
  const Case cases[] = {
      {plat::Yes | plat::No | plat::Cancel, QMessageBox::No, plat::No},
      {plat::Yes | plat::No | plat::Cancel, QMessageBox::Yes, plat::Yes},
      {plat::Yes | plat::No | plat::Cancel, QMessageBox::NoButton, plat::Cancel},
      {plat::Yes | plat::No, QMessageBox::NoButton, plat::No},
      {plat::Ok, QMessageBox::Ok, plat::Ok},
      {plat::Yes | plat::YesToAll | plat::No | plat::NoToAll, QMessageBox::NoToAll, plat::NoToAll},
      {plat::Abort | plat::Retry | plat::Ignore, QMessageBox::Retry, plat::Retry},
  };
  for (const Case& c : cases) {
    QString text, caption;
    // Starts as a value the check would refuse, so the test also fails if the script never ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>([&](QMessageBox& box) {
      text = box.text();
      caption = box.windowTitle();
      icon = box.icon();
      if (c.press == QMessageBox::NoButton) {
        box.reject();
        return;
      }
      // Checks that the adapter really offered this button; otherwise the click would go through a
      // null pointer.
      ASSERT_NE(box.button(c.press), nullptr);
      box.button(c.press)->click();
    });
    plat::Button got = plat::messageBox("Save changes to\nfile?", "Confirmation", c.buttons, plat::Icon::Question);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(text, "Save changes to\nfile?");
    EXPECT_EQ(caption, "Confirmation");
    EXPECT_EQ(icon, QMessageBox::Question);
  }
}

// A message quoting a title shows the title's letters: UTF-8 when valid, else cp1252.
TEST_F(RealDialogs, MessageBoxShowsQuotedTitlesAsTheirLetters) {
  // In the first text C3 A9 and CE B1 are valid UTF-8 pairs, é and α. In the second, E9 is
  // followed by a question mark, which cannot continue a sequence, so the whole text is read as
  // cp1252, where E9 is é.
  struct Case {
    std::string text;
    QString shown;
  } cases[] = {
      {"Delete s\xC3\xA9quence_\xCE\xB1?", QString::fromUtf8("Delete s\u00E9quence_\u03B1?")},
      {"Delete caf\xE9?", QString::fromUtf8("Delete caf\u00E9?")},
  };
  for (const Case& c : cases) {
    QString text;
    whenShown<QMessageBox>([&](QMessageBox& box) {
      text = box.text();
      box.button(QMessageBox::Ok)->click();
    });
    plat::messageBox(c.text, "Confirmation", plat::Ok, plat::Icon::Question);
    EXPECT_EQ(text, c.shown);
  }
}

// A message raised while a progress window kept above the others is up (an analysis under
// way) stands above that window, on the window the user was in; with none up it is an
// ordinary window of the active one.
TEST_F(RealDialogs, AMessageStandsAboveAProgressWindow) {
  QWidget main;
  main.show();
  for (bool progressUp : {true, false}) {
    SCOPED_TRACE(progressUp ? "progress up" : "none");
    // Made anew in each pass and destroyed at its end; in the second pass it exists but is never
    // shown, so only a visible window may count.
    QDialog progress(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
    if (progressUp) progress.show();
    // Showing the progress window may take the activation, so main is made active again and the
    // test waits until Qt says so.
    main.activateWindow();
    waitFor([&] { return QApplication::activeWindow() == &main; });
    // Starts as the opposite of what is expected, so a script that never ran cannot pass the
    // check.
    bool onTop = !progressUp;
    const QWidget* owner = nullptr;
    whenShown<QMessageBox>([&](QMessageBox& box) {
      onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      owner = box.parentWidget();
      box.button(QMessageBox::Ok)->click();
    });
    plat::showMessage("\"three.fas\" is still calculating mutual information.");
    EXPECT_EQ(onTop, progressUp);
    EXPECT_EQ(owner, &main);
  }
}

TEST_F(RealDialogs, ColourDialogStartsAtTheColourAndReturnsTheChosenOne) {
  QColor shown;
  whenShown<QColorDialog>([&](QColorDialog& d) {
    shown = d.currentColor();
    // Three different values, so a mix-up of red and blue would show in the result.
    d.setCurrentColor(QColor(0x10, 0x20, 0x30));
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  // The number holds red in its lowest byte, then green, then blue. The colour picked above, 10 20
  // 30, therefore comes back as 0x00302010.
  auto c = plat::dialogs().chooseColor(0x00336699u);  // red 0x99, green 0x66, blue 0x33
  EXPECT_EQ(shown, QColor(0x99, 0x66, 0x33));
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(*c, 0x00302010u);

  whenShown<QColorDialog>([](QColorDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
  EXPECT_FALSE(plat::dialogs().chooseColor(0).has_value());
}

TEST_F(RealDialogs, FontDialogReturnsTheChosenFontAsAFormat) {
  QTextCharFormat start;
  start.setFontFamilies(QStringList{"Liberation Mono"});
  start.setFontPointSize(10);
  QFont shown;
  whenShown<QFontDialog>([&](QFontDialog& d) {
    shown = d.currentFont();
    QFont f = d.currentFont();
    f.setPointSize(14);
    f.setBold(true);
    // A style name carried over from the current font would take precedence over the weight, so it
    // is changed along with the bold flag.
    f.setStyleName("Bold");
    d.setCurrentFont(f);
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  auto chosen = plat::chooseFont(start);
  EXPECT_EQ(shown.pointSize(), 10);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->fontPointSize(), 14);
  EXPECT_EQ(chosen->fontWeight(), QFont::Bold);
  // Italic was neither in the start format nor chosen, so it must not turn up in the answer.
  EXPECT_FALSE(chosen->fontItalic());

  whenShown<QFontDialog>([](QFontDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
  EXPECT_FALSE(plat::chooseFont(start).has_value());
}

TEST_F(RealDialogs, FindDialogReportsTheTypedTextAndOptions) {
  plat::FindDialog d;
  int finds = 0;
  QObject::connect(&d, &plat::FindDialog::find, [&finds] { ++finds; });
  // Returns with the dialog still open, so the test can work the controls directly, without
  // whenShown.
  d.execute();
  EXPECT_TRUE(d.isVisible());
  auto* next = d.findChild<QPushButton*>("findNext");
  EXPECT_FALSE(next->isEnabled());  // nothing to find yet
  d.findChild<QLineEdit*>("findWhat")->setText("GATC");
  EXPECT_TRUE(next->isEnabled());
  d.findChild<QCheckBox*>("matchCase")->click();
  next->click();
  ASSERT_EQ(finds, 1);
  EXPECT_EQ(d.findText(), "GATC");
  EXPECT_TRUE(d.matchCase());
  EXPECT_FALSE(d.wholeWord());
  d.findChild<QPushButton*>("cancel")->click();
  EXPECT_FALSE(d.isVisible());
  // Still one: closing with Cancel must not count as another search.
  EXPECT_EQ(finds, 1);
}

TEST_F(RealDialogs, FindDialogDirectionButtonsShowOnlyWhenAsked) {
  plat::FindDialog d;
  // Needed before the visibility checks: a child widget counts as visible only while its window is
  // shown.
  d.execute();
  auto* box = d.findChild<QGroupBox*>("direction");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isVisible());
  // With the direction group hidden the search goes down, which is what a caller that never shows
  // the group gets.
  EXPECT_TRUE(d.down());
  d.setDirectionHidden(false);
  d.setDirectionDisabled(false);
  EXPECT_TRUE(box->isVisible());
  auto* up = d.findChild<QRadioButton*>("up");
  up->click();
  EXPECT_FALSE(d.down());
  d.findChild<QRadioButton*>("down")->click();
  EXPECT_TRUE(d.down());
  d.setDirectionDisabled(true);
  // Only the group was disabled through the dialog; the button inside it must follow.
  EXPECT_FALSE(up->isEnabled());
  d.setDirectionHidden(true);
  EXPECT_FALSE(box->isVisible());
}

TEST_F(RealDialogs, PrintWithoutPrintersAsksForAPdfFile) {
  if (plat::Printer::printersInstalled()) GTEST_SKIP() << "this machine has printers: the system print dialog is shown";
  // Clears any script set earlier, so that choose() opens the real dialog.
  plat::Printer::setDialogScript({});
  QString title;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    title = d.windowTitle();
    // Typed without an extension; the adapter is expected to add .pdf, giving page.pdf.
    typeFileName(d, path("page"));
    pressAccept(d);
  });
  EXPECT_TRUE(plat::Printer::get().choose());
  EXPECT_EQ(title, "Print to PDF");
  // The chosen file is read through a second get(), so the choice has to be kept in the printer
  // that both calls reach.
  EXPECT_EQ(plat::Printer::get().pdfFile(), path("page.pdf").toStdString());
}

}  // namespace
