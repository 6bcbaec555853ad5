// The contig source dialog, the file and folder selector and the progress dialog: with the
// scripted doubles, and as real widgets offscreen.
#include "contigimport/workdocument.h"
#include "contigimport/TalignProgressForm.h"
#include "contigimport/TgetContigForm.h"
#include "contigimport/TselectDirForm.h"
#include "contigimport/acefolders.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

struct NoMain : WorkMainWindow {
  std::string folder;
  std::vector<SequenceClipEntry> clip;
  std::string programFolder() const override { return folder; }
  std::vector<SequenceClipEntry>& sequenceClipboard() override { return clip; }
};

// A folder of .ace files: own files, subfolders x (holding x1) and y, and a link back up.
struct AceTree {
  explicit AceTree(const std::string& root) : root(root) {
    for (const char* f : {"a.ace", "b.screen.ace", "C.SCREEN.ACE", "notes.txt", "x/x.screen.ace",
                          "x/x1/deep.screen.ace", "x/x1/other.ace", "y/y.screen.ace"})
      writeText(root + "/" + f, "AS 0 0\n");
    fs::create_directory_symlink(root, root + "/x/x1/loop");
  }
  std::string root;
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() { main.folder = folders.programDir(); }
  TempFolders folders;
  ScriptedDialogs dialogs;
  testing_support::FakeServices services;
  NoMain main;
};

std::vector<std::string> relative(const std::vector<std::string>& paths, const std::string& root) {
  std::vector<std::string> v;
  for (const auto& p : paths) v.push_back(p.substr(root.size() + 1));
  return v;
}

void runRealModal(QDialog& d, std::function<void()> steps) {
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  QTimer::singleShot(0, &d, std::move(steps));
  plat::showModal(d);
  plat::setModalDriver(previous);
}

}  // namespace

TEST_F(DialogTest, FolderWalkOrderExtensionRuleAndLinkCycles) {
  AceTree tree(folders.root() + "/aces");
  using V = std::vector<std::string>;
  EXPECT_EQ(relative(acefiles::collect(tree.root, false, true), tree.root), (V{"C.SCREEN.ACE", "b.screen.ace"}));
  EXPECT_EQ(relative(acefiles::collect(tree.root, false, false), tree.root),
            (V{"C.SCREEN.ACE", "a.ace", "b.screen.ace"}));
  // Chosen folder, x, x1, y; the link back to the top is not walked again.
  EXPECT_EQ(relative(acefiles::collect(tree.root, true, true), tree.root),
            (V{"C.SCREEN.ACE", "b.screen.ace", "x/x.screen.ace", "x/x1/deep.screen.ace", "y/y.screen.ace"}));
  V lines{"/d/One.ace"};
  EXPECT_FALSE(acefiles::addUnique(lines, "/d/ONE.ACE"));
  EXPECT_TRUE(acefiles::addUnique(lines, "/d/two.ace"));
  EXPECT_TRUE(acefiles::qualifies("X.SCREEN.ACE", true));
  EXPECT_FALSE(acefiles::qualifies("x.ace", true));
  EXPECT_TRUE(acefiles::qualifies("x.Ace", false));
}

TEST_F(DialogTest, SourceDialogReadsTheStandardFromFileAndClipboard) {
  const std::string fasta = folders.root() + "/three.fas";
  writeText(fasta, ">one\nACGTACGT\n>two\nGGGG\n>three\nTTTT\n");
  const std::string tempBase = folders.root() + "/temp";
  fs::create_directories(tempBase);
  TAlignForm2 work(&main);
  TgetContigForm d(nullptr, &main);
  d.workDocument = &work;
  d.tempFolder = tempBase;

  dialogs.answerOpen({fasta});
  d.Button1Click();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 9);
  EXPECT_TRUE(dialogs.fileRequests[0].multiSelect);
  EXPECT_EQ(d.standardBox->toPlainText(), "ACGTACGT");
  EXPECT_EQ(d.stdFileBox->text(), "three.fas");
  EXPECT_EQ(d.standardFileName, fasta);
  EXPECT_EQ(work.rowCount(), 3);

  services.clipboard = ">clip\nCCCCAAAA\n";
  d.Button2Click();
  EXPECT_EQ(d.standardBox->toPlainText(), "CCCCAAAA");
  EXPECT_EQ(d.stdFileBox->text(), "Sequence from clipboard");
  EXPECT_EQ(d.standardFileName, fasta);
  EXPECT_EQ(work.rowCount(), 1);

  // Nothing readable: the message, the work document emptied but still usable, no file left.
  services.clipboard = "not a sequence at all\n";
  d.Button2Click();
  services.clipboard.clear();
  d.Button2Click();
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"The clipboard does not appear to contain a valid "
                                                              "sequence format",
                                                              "The clipboard has no text on it"}));
  EXPECT_EQ(work.rowCount(), 0);
  EXPECT_FALSE(work.closed);
  EXPECT_TRUE(fs::is_empty(tempBase));
  EXPECT_FALSE(fs::exists("~~tempf.tmp"));
  EXPECT_EQ(d.standardBox->toPlainText(), "CCCCAAAA");

  dialogs.answerOpen({fasta});
  d.Button1Click();
  EXPECT_EQ(work.rowCount(), 3);
  dialogs.answerOpen({});  // cancelled: nothing changes
  d.Button1Click();
  EXPECT_EQ(work.rowCount(), 3);
}

TEST_F(DialogTest, SourceDialogAddsFilesAndFoldersThroughTheSelector) {
  AceTree tree(folders.root() + "/aces");
  TgetContigForm d(nullptr, &main);
  ScriptedForms forms;
  auto pickFolder = [&](bool sub) {
    forms.expect("TselectDirForm", [&, sub](QDialog& f) {
      auto& s = static_cast<TselectDirForm&>(f);
      EXPECT_EQ(s.screenOnly, std::optional<bool>(d.screenCheck->isChecked()));
      s.setFolder(tree.root);
      s.subDirCheck->setChecked(sub);
      s.Button1Click();
      return plat::mrOk;
    });
  };
  pickFolder(false);
  d.addBtnClick();
  EXPECT_EQ(relative(d.aceFiles(), tree.root), (std::vector<std::string>{"C.SCREEN.ACE", "b.screen.ace"}));
  pickFolder(true);
  d.addBtnClick();
  EXPECT_EQ(relative(d.aceFiles(), tree.root),
            (std::vector<std::string>{"C.SCREEN.ACE", "b.screen.ace", "x/x.screen.ace", "x/x1/deep.screen.ace",
                                      "y/y.screen.ace"}));

  // One file: the rule of the box, then the case-blind duplicate test.
  auto pickFile = [&](const char* name) {
    forms.expect("TselectDirForm", [&, name](QDialog& f) {
      auto& s = static_cast<TselectDirForm&>(f);
      s.setFolder(tree.root);
      s.FileListBox1->findItems(name, Qt::MatchExactly).front()->setSelected(true);
      s.FileListBox1DblClick();
      return plat::mrOk;
    });
  };
  d.screenCheck->setChecked(false);
  pickFile("a.ace");
  d.addBtnClick();
  EXPECT_EQ(d.aceFiles().back(), tree.root + "/a.ace");
  const size_t count = d.aceFiles().size();
  pickFile("C.SCREEN.ACE");
  d.addBtnClick();
  EXPECT_EQ(d.aceFiles().size(), count);
  // A double click on a file that breaks the rule does nothing; OK says so and stays open,
  // and a later Cancel, though the selector stays accepted, adds nothing and says no more.
  forms.expect("TselectDirForm", [&](QDialog& f) {
    auto& s = static_cast<TselectDirForm&>(f);
    s.setFolder(tree.root);
    s.FileListBox1->findItems("notes.txt", Qt::MatchExactly).front()->setSelected(true);
    s.FileListBox1DblClick();
    EXPECT_FALSE(s.accepted);
    s.Button1Click();
    s.Button2Click();
    EXPECT_TRUE(s.accepted);
    return plat::mrCancel;
  });
  d.addBtnClick();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>(1, acefiles::ruleMessage(false)));
  EXPECT_EQ(d.aceFiles().size(), count);
  // A typed folder that does not exist, not created (No), then Cancel: the folder list's
  // folder is not walked.
  forms.expect("TselectDirForm", [&](QDialog& f) {
    auto& s = static_cast<TselectDirForm&>(f);
    s.setFolder(tree.root);
    s.directoryEdit->setText(QString::fromStdString(tree.root + "/a.ace/none"));
    dialogs.answerMessage(plat::No);
    s.Button1Click();
    s.Button2Click();
    return plat::mrCancel;
  });
  d.addBtnClick();
  EXPECT_EQ(d.aceFiles().size(), count);

  // Not accepted: nothing.
  forms.expect("TselectDirForm", [](QDialog& f) {
    static_cast<TselectDirForm&>(f).Button2Click();
    return plat::mrCancel;
  });
  d.addBtnClick();
  EXPECT_EQ(d.aceFiles().size(), count);

  d.removeBtnClick();  // nothing selected
  EXPECT_EQ(d.aceFiles().size(), count);
  d.aceFilesBox->item(0)->setSelected(true);
  d.removeBtnClick();
  EXPECT_EQ(d.aceFiles().size(), count - 1);
}

TEST_F(DialogTest, SourceDialogAsARealWidget) {
  TgetContigForm d(nullptr, &main);
  d.showFixedStandard("ACGTNNACGT");
  EXPECT_FALSE(d.Button1->isEnabled());
  EXPECT_TRUE(d.standardBox->isReadOnly());
  EXPECT_EQ(d.size(), QSize(571, 328));
  d.aceFilesBox->addItems({"/a/one.ace", "/a/two.ace"});
  runRealModal(d, [&] {
    d.aceFilesBox->item(0)->setSelected(true);
    d.removeBtn->click();
    d.okBtn->click();
  });
  EXPECT_EQ(d.result(), plat::mrOk);
  EXPECT_EQ(d.aceFiles(), std::vector<std::string>{"/a/two.ace"});
  EXPECT_EQ(d.standardText(), "ACGTNNACGT");
  TgetContigForm c(nullptr, &main);
  runRealModal(c, [&] { c.cancelBtn->click(); });
  EXPECT_EQ(c.result(), plat::mrCancel);
}

TEST_F(DialogTest, SelectorAsARealWidget) {
  AceTree tree(folders.root() + "/aces");
  plat::IniFile("Velmora.ini").writeString("phrap contig editor", "select directory", tree.root);
  {
    TselectDirForm s;
    EXPECT_EQ(s.folder(), tree.root);
    EXPECT_EQ(s.width(), 700);
    s.show();
    s.resize(500, 600);
    EXPECT_EQ(s.height(), 350);
    EXPECT_EQ(plat::IniFile("Velmora.ini").readInteger("phrap contig editor", "directory selector width", 0), 500);
    // Its subfolders are under the folder's own entry in the tree; files in the list.
    QTreeWidgetItem* cur = s.DirectoryListBox1->currentItem();
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->childCount(), 2);
    EXPECT_EQ(cur->child(0)->text(0), "x");
    EXPECT_EQ(s.FileListBox1->count(), 4);
    // A double click on a subfolder opens it.
    emit s.DirectoryListBox1->itemActivated(cur->child(1), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.folder(), tree.root + "/y");
    EXPECT_EQ(s.FileListBox1->count(), 1);
    s.setFolder(tree.root);

    // An existing folder typed in: OK hands back that folder, and the next dialog starts there.
    runRealModal(s, [&] {
      s.directoryEdit->setText(QString::fromStdString(tree.root + "/y"));
      s.Button1->click();
    });
    EXPECT_TRUE(s.accepted);
    EXPECT_FALSE(s.cancelled);
    EXPECT_EQ(s.folder(), tree.root + "/y");
    EXPECT_EQ(s.selectedFile(), "");
    EXPECT_EQ(TselectDirForm().folder(), tree.root + "/y");
  }
  {
    // Two missing levels: asked, created, handed back.
    TselectDirForm s;
    dialogs.answerMessage(plat::Yes);
    const std::string fresh = tree.root + "/new/sub";
    runRealModal(s, [&] {
      s.directoryEdit->setText(QString::fromStdString(fresh));
      s.Button1->click();
    });
    EXPECT_EQ(dialogs.messages.back().text, "Directory does not exist. Create it?");
    EXPECT_EQ(dialogs.messages.back().caption, "Confirmation");
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_EQ(s.folder(), fresh);
    EXPECT_EQ(plat::IniFile("Velmora.ini").readString("phrap contig editor", "select directory", ""), fresh);
  }
  {
    // A file breaking the rule keeps it open; Cancel then leaves accepted set.
    TselectDirForm s;
    s.screenOnly = true;
    s.setFolder(tree.root);
    runRealModal(s, [&] {
      s.FileListBox1->findItems("a.ace", Qt::MatchExactly).front()->setSelected(true);
      EXPECT_FALSE(s.subDirCheck->isEnabled());
      s.Button1->click();
      EXPECT_TRUE(s.isVisible());
      s.Button2->click();
    });
    EXPECT_EQ(dialogs.messageTexts().back(), acefiles::ruleMessage(true));
    EXPECT_TRUE(s.accepted);
    EXPECT_TRUE(s.cancelled);
  }
  {
    // A double click on an empty part of the file list accepts with no file.
    TselectDirForm s;
    s.setFolder(tree.root + "/y");
    runRealModal(s, [&] {
      const QPointF at(10, s.FileListBox1->viewport()->height() - 5);
      QMouseEvent dbl(QEvent::MouseButtonDblClick, at, s.FileListBox1->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(s.FileListBox1->viewport(), &dbl);
    });
    EXPECT_TRUE(s.accepted);
    EXPECT_EQ(s.selectedFile(), "");
    EXPECT_EQ(s.folder(), tree.root + "/y");
  }
}

// What is typed into "Directory or File" is what OK takes: a typed folder over the
// highlighted one, a typed file as that file (no offer to create a folder of its name), a
// relative name in the listed folder. Each through the source dialog's Add.
TEST_F(DialogTest, SelectorTakesTheTypedFolderOrFile) {
  AceTree tree(folders.root() + "/aces");
  TgetContigForm d(nullptr, &main);
  ScriptedForms forms;
  d.screenCheck->setChecked(false);
  struct Case {
    const char* what;
    std::string typedText;
    bool subfolders;
    std::vector<std::string> added;
  } cases[] = {
      {"a typed folder, x highlighted", tree.root + "/y", true, {"y/y.screen.ace"}},
      {"a typed folder without its subfolders", tree.root + "/x/", false, {"x/x.screen.ace"}},
      {"a typed file", tree.root + "/x/x1/other.ace", true, {"x/x1/other.ace"}},
      {"a relative folder", "x/x1", false, {"x/x1/deep.screen.ace", "x/x1/other.ace"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.aceFilesBox->clear();
    forms.expect("TselectDirForm", [&](QDialog& f) {
      auto& s = static_cast<TselectDirForm&>(f);
      s.setFolder(tree.root);
      // The user highlights x in the tree, then types over the box.
      QTreeWidgetItem* x = s.DirectoryListBox1->currentItem()->child(0);
      s.DirectoryListBox1->setCurrentItem(x);
      EXPECT_EQ(s.directoryEdit->text().toStdString(), tree.root + "/x");
      s.directoryEdit->setText(QString::fromStdString(c.typedText));
      s.subDirCheck->setChecked(c.subfolders);
      s.Button1Click();
      return plat::mrOk;
    });
    d.addBtnClick();
    EXPECT_EQ(relative(d.aceFiles(), tree.root), c.added);
  }
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{});
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("phrap contig editor", "select directory", ""), tree.root + "/x/x1");
}

// Without a last folder, or with one that is gone, the selector starts in the home folder.
TEST_F(DialogTest, SelectorStartsInTheLastFolderElseHome) {
  const std::string home = QDir::homePath().toStdString();
  EXPECT_EQ(TselectDirForm().folder(), home);
  plat::IniFile("Velmora.ini").writeString("phrap contig editor", "select directory", folders.root() + "/gone");
  EXPECT_EQ(TselectDirForm().folder(), home);
  plat::IniFile("Velmora.ini").writeString("phrap contig editor", "select directory", folders.root());
  EXPECT_EQ(TselectDirForm().folder(), folders.root());
}

TEST_F(DialogTest, ProgressDialogAndItsSinkFromAWorker) {
  TalignProgressForm f;
  EXPECT_EQ(f.windowTitle(), "Alignment Construction  Progress ...");
  EXPECT_EQ(f.size(), QSize(350, 114));
  EXPECT_FALSE(f.Label1->isVisibleTo(&f));
  f.showMemoryBlock();
  EXPECT_TRUE(f.pageFileLeftLabel->isVisibleTo(&f));
  EXPECT_EQ(f.height(), f.Button1->geometry().top() + f.Button1->height() + 10);
  f.show();
  f.refreshMemoryFigures();
  EXPECT_TRUE(f.physMemLabel->text().endsWith(" Mb)"));
  EXPECT_TRUE(f.memUsedLabel->text().endsWith("%"));

  AlignProgressSink sink(f);
  sink.secondBarStart(4, "Importing .ace files ...");
  sink.secondBarPosition(2, "50%");
  EXPECT_EQ(f.pl2->text(), "Importing .ace files ...");
  EXPECT_EQ(f.pb2->maximum(), 4);
  EXPECT_EQ(f.perc2->text(), "50%");

  // The aligner on a worker: its steps reach the dialog, Cancel stops it.
  std::string a, b;
  for (int i = 0; i < 3000; ++i) a += "ACGT"[(i * 7 + i / 5) % 4];
  b = a;
  std::atomic<int> code{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    calign::AlignmentResult r;
    sink.stepCaption("Aligning and merging c1");
    code = calign::BandedGlobalAlign(a, b, r, {}, true, sink, false, -1, {});
    done = true;
  });
  while (!done) {
    QCoreApplication::processEvents();
    if (f.pb2->value() > 0 && !f.cancelRequested) f.Button1->click();
  }
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(code, calign::kCancelled);
  EXPECT_EQ(f.pl2->text(), "Aligning and merging c1");
  EXPECT_TRUE(f.perc2->text().endsWith("%"));
  EXPECT_TRUE(f.cancelRequested);
}
