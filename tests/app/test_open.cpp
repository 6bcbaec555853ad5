// Opening files: the registry of alignment windows, opening by content into new and
// existing windows, "&Open...", "Open As &Text", recent files and the readseq conversion.
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "app/TfilterDialog.h"
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/TdPlotForm.h"
#include "documents/filekind.h"
#include "documents/projectfile.h"
#include "mainframe_fixture.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/mapfile.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/process.h"
#include "platform/richtext.h"
#include "traces/trace_testing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::readText;
using testing_support::writeText;

namespace {

struct OpenTest : MainFrameTest {
  void SetUp() override { start(); }

  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = folders.root() + "/files/" + name;
    writeText(p, bytes);
    return p;
  }
  std::vector<TAlignForm*> alignWindows() const {
    std::vector<TAlignForm*> out;
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* w = frame->alignWindow(k)) out.push_back(w);
    return out;
  }
  TAlignForm* lastWindow() const {
    auto all = alignWindows();
    return all.empty() ? nullptr : all.back();
  }
  std::vector<TMainForm*> textWindows() const {
    std::vector<TMainForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* t = dynamic_cast<TMainForm*>(w)) out.push_back(t);
    return out;
  }
  void closeSlot(int k) {
    TAlignForm* w = frame->alignWindow(k);
    ASSERT_NE(w, nullptr);
    w->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static std::vector<std::string> titles(const TAlignForm* w) {
    std::vector<std::string> out;
    for (int i = 0; i < w->doc.seqCount(); ++i) out.push_back(w->doc[i].title);
    return out;
  }
  void expectPrompt(bool yes) {
    forms->expect("TfilterDialog", [yes](QDialog& d) {
      auto& f = static_cast<TfilterDialog&>(d);
      EXPECT_EQ(f.programFolder, plat::programFolder());
      yes ? f.Button1Click() : f.Button2Click();
      return f.result();
    });
  }
};

const char* const kClustal =
    "CLUSTAL W (1.83) multiple sequence alignment\n\n\none        ACGTACGT 8\ntwo        ACGAACGT 8\n"
    "           *** ****\n\n";
const char* const kFasta = ">one\r\nACGTACGT\r\n>mask\r\n11110000\r\n>two\r\nACGTTCGT\r\n";

TEST_F(OpenTest, NewAlignmentNamesUntitledWindowsByCountAndReusesTheLowestSlot) {
  frame->FileNewClick();
  frame->FileNewClick();
  frame->FileNewClick();
  auto ws = alignWindows();
  ASSERT_EQ(ws.size(), 3u);
  EXPECT_EQ(ws[0]->doc.fileName, "Untitled");
  EXPECT_EQ(ws[1]->doc.fileName, "Untitled1");
  EXPECT_EQ(ws[2]->windowTitle().toStdString(), "Untitled2");
  EXPECT_EQ(frame->openWindowCount, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ws[size_t(k)]->slotIndex, k);

  closeSlot(0);
  EXPECT_EQ(frame->openWindowCount, 2);
  EXPECT_EQ(frame->slotUsed[0], 0);
  EXPECT_EQ(frame->slotAlive[0], 0);
  // Two untitled windows are left, so the count names the new one in slot 0 "Untitled2",
  // which an open window has: it takes the next number none has.
  frame->FileNewClick();
  ASSERT_NE(frame->alignWindow(0), nullptr);
  EXPECT_EQ(frame->alignWindow(0)->doc.fileName, "Untitled3");
  // Names beginning "Untitled" all count.
  frame->SetAlignmentWindowCaption(0, "Untitled from Clipboard", 1);
  frame->alignWindow(0)->doc.modified = false;
  EXPECT_EQ(frame->NewAlignmentWindow("ignored", "0", 0, ""), 3);
  EXPECT_EQ(frame->alignWindow(3)->doc.fileName, "Untitled3");
  EXPECT_EQ(frame->alignWindow(3)->doc.seqCount(), 0);
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(OpenTest, FiftyWindowsAtMostWithTheirMessages) {
  for (int i = 0; i < 50; ++i) ASSERT_EQ(frame->NewAlignmentWindow({}, "0", 0, ""), i);
  frame->FileNewClick();
  ASSERT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{
                "Error:  Too many alignment documents open.\nYou can have a maximum of 50 open alignment windows\n"
                "Close at least one alignment window, then try again\n(only alignment windiws are limited)"}));
  EXPECT_EQ(frame->openWindowCount, 50);
  EXPECT_EQ(frame->NewAlignmentWindow({}, "0", 0, ""), -1);

  frame->OpenFileByContent(file("a.fas", kFasta), false, 0);
  EXPECT_EQ(dialogs->messageTexts().back(),
            "Error:  Too many documents open.\nYou can have a maximum of 50 open documents\n"
            "Close at least one window, then try again");

  closeSlot(7);
  EXPECT_EQ(frame->NewAlignmentWindow({}, "0", 0, ""), 7);
}

TEST_F(OpenTest, EachTextFormatOpensInItsOwnWindowWithItsCode) {
  struct Row {
    const char* name;
    std::string bytes;
    int code;
    std::vector<std::string> titles;
  };
  const std::vector<Row> rows = {
      {"a.fas", kFasta, 4, {"one", "mask", "two"}},
      {"a.pir", ">P1;one\r\nfirst\r\nACGT*\r\n", 5, {"one"}},
      {"a.aln", kClustal, 7, {"one", "two", "Clustal Consensus"}},
      {"a.phy", " 2 4\r\none       ACGT\r\ntwo       ACGA\r\n", 2, {"one       ", "two       "}},
      {"s.phy", " 2 8\r\none       ACGT\r\n ACGT\r\ntwo       ACGA\r\n ACGA\r\n", 3, {"one       ", "two       "}},
      {"a.gcg", "a.seq  Length: 8  Type: N  Check: 1  ..\r\n\r\n       1 ACGTACGT\r\n", 8, {}},
      {"a.raw", "ACGTACGT\r\n", 9, {}},
      {"a.gb",
       "LOCUS       one   8 bp\r\nDEFINITION  first\r\nORIGIN\r\n        1 acgtacgt\r\n//\r\n", 1, {}},
  };
  for (const Row& r : rows) {
    const std::string path = file(r.name, r.bytes);
    frame->OpenFileByContent(path, false, 0);
    TAlignForm* w = lastWindow();
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_EQ(w->doc.formatCode, r.code) << r.name;
    EXPECT_EQ(w->doc.fileName, path) << r.name;
    EXPECT_EQ(w->windowTitle().toStdString(), path) << r.name;
    EXPECT_EQ(w->doc.seqCount() > 0, true) << r.name;
    if (!r.titles.empty()) {
      EXPECT_EQ(titles(w), r.titles) << r.name;
    }
    EXPECT_FALSE(w->doc.modified) << r.name;
    closeSlot(w->slotIndex);
  }
  EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messageTexts().front();
}

TEST_F(OpenTest, FastaOpeningFindsTheMaskAndEntersTheRecentFiles) {
  const std::string a = file("a.fas", kFasta);
  frame->OpenFileByContent(a, false, 0);
  TAlignForm* w = lastWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->doc.seqMaskIndex, 1);
  EXPECT_EQ(w->doc.numberingMaskIndex, 1);
  EXPECT_EQ(w->maskLabel->text().toStdString(), "mask");
  EXPECT_EQ(frame->recentFiles[0], a);
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General Defaults", "Recent File 0", ""), a);
  ASSERT_NE(frame->recentFileItems[0], nullptr);
  EXPECT_EQ(frame->recentFileItems[0]->text().toStdString(), a);
  ASSERT_NE(w->recentFileItems[0], nullptr);

  // The main frame's recent-file item opens the file again.
  frame->commandMessage(plat::commandId(frame->recentFileItems[0]));
  EXPECT_EQ(alignWindows().size(), 2u);
  // So does the alignment window's own item.
  w->commandMessage(plat::commandId(w->recentFileItems[0]));
  EXPECT_EQ(alignWindows().size(), 3u);
  EXPECT_EQ(frame->recentFiles[1], "");
}

TEST_F(OpenTest, IntoExistingAddsRecordsAndMarksTheDocumentModified) {
  frame->FileNewClick();
  TAlignForm* w = frame->alignWindow(0);
  frame->OpenFileByContent(file("a.aln", kClustal), true, 0);
  frame->OpenFileByContent(file("b.fas", ">three\nTTTT\n"), true, 0);
  EXPECT_EQ(titles(w), (std::vector<std::string>{"one", "two", "Clustal Consensus", "three"}));
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->doc.formatCode, 0);
  EXPECT_EQ(alignWindows().size(), 1u);
  // Import does not pass through the recent files.
  EXPECT_EQ(frame->recentFiles[0], "");
}

TEST_F(OpenTest, TemporaryImportNameOpensAsImportedDocument) {
  const std::string dir = folders.root() + "/cwd";
  writeText(dir + "/~temp.~~~", "LOCUS       one   8 bp\nDEFINITION  x\nORIGIN\n        1 acgtacgt\n//\n");
  const std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  frame->OpenFileByContent("~temp.~~~", false, 0);
  std::filesystem::current_path(old);
  TAlignForm* w = lastWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->doc.fileName, "imported file");
  EXPECT_EQ(w->doc.formatCode, 0);
  EXPECT_EQ(w->doc.seqCount(), 1);
  EXPECT_EQ(frame->recentFiles[0], "");
}

TEST_F(OpenTest, PlasmidFilesOpenInAMapWindowAndDamagedOnesOpenNothing) {
  auto maps = [this] {
    std::vector<TvecMapForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* m = dynamic_cast<TvecMapForm*>(w)) out.push_back(m);
    return out;
  };
  const std::string bad = file("bad.pmd", "**TERVALA PLASMID FILE**\r\n");
  frame->OpenFileByContent(bad, false, 0);
  ASSERT_EQ(dialogs->messageTexts().size(), 1u);
  EXPECT_EQ(dialogs->messageTexts()[0].rfind(bad + "\ncannot be opened as a plasmid map: ", 0), 0u)
      << dialogs->messageTexts()[0];
  EXPECT_TRUE(maps().empty());

  plasmid::MapDocument d;
  d.sequence = "ACGTACGTAAAAGAATTC";
  d.map.seqLength = int32_t(d.sequence.size());
  d.map.marks = {1, 5};
  d.map.title = "pSmall";
  const std::string good = file("good.pmd", plasmid::plasmidBytes(d));
  frame->OpenFileByContent(good, false, 0);
  // The map opens; with no enzyme table anywhere the window says so once.
  ASSERT_EQ(dialogs->messageTexts().size(), 2u);
  EXPECT_EQ(dialogs->messageTexts()[1].rfind("No restriction enzyme table (enzyme.tab) was found.", 0), 0u);
  ASSERT_EQ(maps().size(), 1u);
  EXPECT_EQ(maps()[0]->windowTitle().toStdString(), "Tervala Vector Map: " + good);
  EXPECT_EQ(maps()[0]->doc.map.title, "pSmall");
  EXPECT_FALSE(maps()[0]->modified);
  EXPECT_TRUE(alignWindows().empty());
}

TEST_F(OpenTest, MatrixTablesOpenInAPlotterShowingTheirCells) {
  struct Row { const char* name; std::string bytes; const char* caption; bool withPath; };
  const std::vector<Row> rows = {
      {"mi.txt", "Mutual Information Analysis, v\r\nM(x,y) Analysis\r\n\r\n\t1     \t2     \r\n1\t0.0000\t2.0000\r\n"
                 "2\t2.0000\t0.0000\r\n", "Matrix Plot: M(x,y) Analysis ", true},
      {"hm.txt", "HYDROPHOBIC MOMENT contour plot WINDOW = 11\r\nseq\r\n\r\n1     \t2     \r\n180\t0.0000\t2.0000\r\n"
                 "179\t2.0000\t0.0000\r\n", "Matrix Plotter: opened from Velmora Main Window", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing_support::ScriptedForms forms;
    forms.expect("TaskPlotForm", [](QDialog& d) {
      static_cast<TaskPlotForm&>(d).okButtonClick();
      return d.result();
    });
    const std::string p = file(r.name, r.bytes);
    frame->OpenFileByContent(p, false, 0);
    TdPlotForm* plot = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<TdPlotForm*>(w); t && t->tableLoaded) plot = t;
    ASSERT_NE(plot, nullptr);
    const std::string caption = r.withPath ? std::string(r.caption) + p : std::string(r.caption);
    EXPECT_EQ(plot->windowTitle().toStdString(), caption);
    // The new plot is the active window, not hidden behind the one the question gave focus back to.
    ASSERT_NE(frame->mdiArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), plot);
    // Its Window and Help menus stand in for the frame's own: the bar shows each once.
    std::vector<std::string> bar;
    for (QAction* a : frame->menuBar()->actions()) bar.push_back(plat::plainCaption(a->text().toStdString()));
    EXPECT_EQ(std::count(bar.begin(), bar.end(), "Window"), 1);
    EXPECT_EQ(std::count(bar.begin(), bar.end(), "Help"), 1);
    // The diagonal is 0 (yellow in colour), the other cells the maximum (black).
    const int s = plot->cellWidth;
    EXPECT_EQ(plot->plotBitmap.pixel(41 + s / 2, 41 + s / 2) | 0xFF000000u, 0xFFFFFF00u);
    EXPECT_EQ(plot->plotBitmap.pixel(41 + s + s / 2, 41 + s / 2) | 0xFF000000u, 0xFF000000u);
    plot->close();
  }
  EXPECT_TRUE(dialogs->messageTexts().empty());
}

TEST_F(OpenTest, PhylipFileNeitherLayoutReadsIsRefusedWithItsCounts) {
  // Five taxa counted, four present: either reader would make up a row.
  const std::string p = file("short.phy",
                             "  5    12\nalpha     ACGTACGTACGT\nbeta      ACGTACGTACGA\n"
                             "gamma     ACGTACGTACGC\ndelta     ACGTACGTACGG\n");
  frame->OpenFileByContent(p, false, 0);
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{p + "\nis not a PHYLIP file that can be read: its first line counts 5 sequences "
                                         "of 12 sites, and neither the sequential nor the interleaved layout gives them."});
  EXPECT_TRUE(alignWindows().empty());
  EXPECT_TRUE(textWindows().empty());
}

// Whatever way a path comes in, one that is not a readable file opens nothing and says why,
// naming it when it is there; a FIFO without a writer never holds the windows up (the
// child's alarm ends a wait).
TEST_F(OpenTest, APathThatIsNoReadableFileOpensNothingAndSaysWhyOnEveryWayIn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the path
    std::function<std::string(const std::string&)> said;
    bool asUser = false;  // root reads a file whatever its mode
  };
  const std::string files = folders.root() + "/files";
  plat::createFolders(files);
  const std::vector<Case> cases{
      {"missing", [&] { return files + "/nothing.fas"; }, [](const std::string&) { return std::string("File not found"); }},
      {"folder", [&] { return folders.root(); }, [](const std::string& p) { return p + " is a folder"; }},
      {"folder named like a sequence file",
       [&] {
         plat::createFolders(files + "/x.fasta");
         return files + "/x.fasta";
       },
       [](const std::string& p) { return p + " is a folder"; }},
      {"FIFO",
       [&] {
         const std::string p = files + "/pipe.fasta";
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         return p;
       },
       [](const std::string& p) { return p + " is not a regular file"; }},
      {"no read permission",
       [&] {
         const std::string p = file("locked.fasta", kFasta);
         EXPECT_EQ(::chmod(p.c_str(), 0), 0);
         return p;
       },
       [](const std::string& p) { return p + ": permission denied"; }, true},
  };
  using Way = std::pair<const char*, std::function<void(const std::string&)>>;
  const std::vector<Way> ways{
      {"command line", [&](const std::string& p) { frame->OpenFileByContent(p, false, 0); }},
      {"Open",
       [&](const std::string& p) {
         dialogs->answerOpen({p});
         frame->FileOpenClick();
       }},
      {"recent file",
       [&](const std::string& p) {
         plat::IniFile("Velmora.ini").writeString("General Defaults", "Recent File 0", p);
         frame->RefreshRecentFilesMenu();
         frame->recentFileItems[0]->trigger();
       }},
      {"Open As Text",
       [&](const std::string& p) {
         dialogs->answerOpen({p});
         frame->OpenAs1Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asUser && ::geteuid() == 0) continue;
    const std::string p = c.make();
    // One child for all the ways: a wait on the FIFO ends it at the alarm.
    EXPECT_EXIT(
        {
          alarm(20);
          int failed = 0;
          for (const Way& way : ways) {
            dialogs->messages.clear();
            plat::guard([&] { way.second(p); });
            const std::vector<std::string> said = dialogs->messageTexts();
            if (said != std::vector<std::string>{c.said(p)}) {
              std::cerr << way.first << ": " << (said.empty() ? std::string("no message") : said.front()) << std::endl;
              ++failed;
            }
            if (!frame->childWindows().empty()) {
              std::cerr << way.first << ": a window opened" << std::endl;
              ++failed;
            }
          }
          _exit(failed);
        },
        testing::ExitedWithCode(0), "");
  }
}

// A file taken for GenBank by its words (LOCUS, DEFINITION and ORIGIN anywhere) whose
// entries hold no ORIGIN section the reader takes (an ORIGIN line indented goes on the text
// above it) says so and leaves no empty window; a file that has one opens as ever.
TEST_F(OpenTest, AGenBankFileWithoutASequenceIsNamedAndOpensNothing) {
  for (const char* text : {"LOCUS       x\nDEFINITION  y.\n ORIGIN\n        1 acgt\n//\n",
                           "LOCUS       x\nDEFINITION  y.\nCOMMENT     see ORIGIN.\n//\n"}) {
    SCOPED_TRACE(text);
    const std::string p = file("noorigin.gb", text);
    ASSERT_EQ(docs::detectFileKind(readText(p)), docs::FileKind::GenBank);
    frame->OpenFileByContent(p, false, 0);
    EXPECT_EQ(dialogs->messageTexts(),
              std::vector<std::string>{p + "\nholds no sequence: no GenBank entry in it has an ORIGIN section. "
                                           "There is nothing to open."});
    EXPECT_TRUE(alignWindows().empty());
    EXPECT_TRUE(frame->childWindows().empty());
    dialogs->messages.clear();
  }
  const std::string q = file("origin.gb", "LOCUS       x\nDEFINITION  y.\nORIGIN\n        1 acgt\n//\n");
  frame->OpenFileByContent(q, false, 0);
  ASSERT_EQ(alignWindows().size(), 1u);
  ASSERT_EQ(alignWindows()[0]->doc.seqCount(), 1);
  EXPECT_EQ(alignWindows()[0]->doc[0].data.residues.str(), "acgt");
  EXPECT_TRUE(dialogs->messages.empty());
}

// A file that is no sequence file is refused with what it is: UTF-16 text, binary data, a
// file of no size that holds bytes all the same, a trace without a directory. The words of
// the other refusals stay.
TEST_F(OpenTest, AFileThatCannotBeReadIsRefusedWithWhatItIs) {
  const auto utf16 = [](const std::string& ascii, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  const std::string fasta = ">seq1 a protein\nMKVLAEFGHIKLMNP\n>seq2\nMKVLAEFGHI\n";
  std::string random(size_t(1) << 18, '\0');
  std::mt19937 g(7);
  for (char& c : random) c = char(g());
  struct Case {
    const char* what;
    std::string path;
    std::string said;  // after the path
  };
  const std::string missing = folders.root() + "/files/nothing.fas";
  const std::vector<Case> cases{
      {"UTF-16 with its mark", file("le.fasta", utf16(fasta, false, true)), "\nis UTF-16 text, which is not read."},
      {"UTF-16, big-endian", file("be.fasta", utf16(fasta, true, true)), "\nis UTF-16 text, which is not read."},
      {"UTF-16 without a mark", file("nomark.fasta", utf16(fasta, false, false)),
       "\nis UTF-16 text, which is not read."},
      {"random bytes", file("random.bin", random), "\nis not a text file: it holds binary data."},
      {"zeros", file("zeros.fasta", std::string(4096, '\0')), "\nis not a text file: it holds binary data."},
      {"a file made as it is read", "/proc/self/status", " is not a regular file of known size"},
      {"a trace whose directory is empty", file("empty.ab1", tracetest::AbiBuilder().bytes()),
       ": its directory has no entries, so it holds no trace"},
      {"missing", missing, ""},
      {"empty", file("empty.fasta", ""), "\nis empty: there is nothing to open."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs->messages.clear();
    plat::guard([&] { frame->OpenFileByContent(c.path, false, 0); });
    const std::string want = c.path == missing                 ? "File not found"
                             : c.path.ends_with(".ab1") ? "Cannot read the trace file " + c.path + c.said
                                                                : c.path + c.said;
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{want});
    EXPECT_TRUE(frame->childWindows().empty());
  }
}

// An empty or blank file holds no sequence: saying so beats a window with one record of
// nothing, which a later save would write back as a sequence the file never had.
TEST_F(OpenTest, AnEmptyFileIsNamedAndOpensNothing) {
  for (const char* bytes : {"", "\r\n\r\n"}) {
    const std::string p = file("empty.fasta", bytes);
    frame->OpenFileByContent(p, false, 0);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{p + "\nis empty: there is nothing to open."});
    EXPECT_TRUE(alignWindows().empty());
    EXPECT_TRUE(textWindows().empty());
    dialogs->messages.clear();
  }
  // Nor does it add a record to an open window, nor an empty clipboard make a window.
  frame->FileNewClick();
  TAlignForm* w = frame->alignWindow(0);
  ASSERT_NE(w, nullptr);
  const std::string p = file("empty.seq", "");
  frame->OpenFileByContent(p, true, 0);
  EXPECT_EQ(w->doc.seqCount(), 0);
  services.clipboard = "";
  frame->item("NewfromClipboard1")->trigger();
  EXPECT_EQ(alignWindows().size(), 1u);
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{p + "\nis empty: there is nothing to open.",
                                                               "The imported text is empty: there is nothing to open."}));
}

TEST_F(OpenTest, OpenDialogOpensEveryChosenFileAndRemembersFilterAndFolder) {
  const std::string stored = folders.root() + "/x/y";
  plat::createFolders(stored);
  writeText(folders.settings("Velmora.ini"),
            "[General Defaults]\r\nOpen File Filter=3\r\nOpen File Directory=" + stored + "\r\n");
  plat::IniFile::clearCache();
  const std::string a = file("a.fas", kFasta), b = file("b.pir", ">P1;b\nbee\nACGT*\n");
  dialogs->answerOpen({a, b}, 4);
  frame->FileOpenClick();
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  const plat::FileRequest& r = dialogs->fileRequests[0];
  EXPECT_EQ(r.title, "Open File ...");
  EXPECT_EQ(r.filterIndex, 3);
  EXPECT_EQ(r.initialDir, stored);
  EXPECT_TRUE(r.multiSelect);
  EXPECT_EQ(std::count(r.filter.begin(), r.filter.end(), '|'), 31);
  auto ws = alignWindows();
  ASSERT_EQ(ws.size(), 2u);
  EXPECT_EQ(ws[0]->doc.fileName, a);
  EXPECT_EQ(ws[1]->doc.fileName, b);
  plat::IniFile ini("Velmora.ini");
  EXPECT_EQ(ini.readInteger("General Defaults", "Open File Filter", 0), 4);
  EXPECT_EQ(ini.readString("General Defaults", "Open File Directory", ""), folders.root() + "/files");
  EXPECT_EQ(frame->openFilterIndex, 4);

  // Cancelling writes nothing.
  dialogs->answerOpen({}, 9);
  frame->FileOpenClick();
  EXPECT_EQ(ini.readInteger("General Defaults", "Open File Filter", 0), 4);
}

// At first the dialog shows all files in the home folder (the program folder is no place
// for the user's files); later in the folder of the last file opened. The list offers the
// extensions users have.
TEST_F(OpenTest, OpenDialogStartsWithAllFilesAtHomeOrBesideTheLastFile) {
  dialogs->answerOpen({});
  frame->FileOpenClick();
  EXPECT_EQ(dialogs->fileRequests.at(0).filterIndex, 0);  // out of range: the all-files entry
  EXPECT_EQ(dialogs->fileRequests.at(0).initialDir, std::string(std::getenv("HOME")));
  const std::string& f = dialogs->fileRequests.at(0).filter;
  for (const char* pattern : {"*.fasta", "*.fa;", "*.msf", "*.nex", "*.scf"})
    EXPECT_NE(f.find(pattern), std::string::npos) << pattern;
  EXPECT_EQ(f.substr(f.rfind('|') + 1), "*.*");

  // A remembered folder that has gone since counts as none.
  writeText(folders.settings("Velmora.ini"), "[General Defaults]\r\nOpen File Directory=" + folders.root() + "/gone\r\n");
  plat::IniFile::clearCache();
  dialogs->answerOpen({});
  frame->FileOpenClick();
  EXPECT_EQ(dialogs->fileRequests.at(1).initialDir, std::string(std::getenv("HOME")));

  const std::string a = file("a.fas", kFasta);
  frame->OpenFileByContent(a, false, 0);
  dialogs->answerOpen({});
  frame->FileOpenClick();
  EXPECT_EQ(dialogs->fileRequests.at(2).initialDir, plat::folderOf(a));
}

TEST_F(OpenTest, OpenAsTextShowsAnyFileAsText) {
  const std::string a = file("a.fas", kFasta);
  dialogs->answerOpen({a});
  frame->OpenAs1Click();
  EXPECT_EQ(dialogs->fileRequests.at(0).filter, "Open as Text|*.*");
  auto ts = textWindows();
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0]->windowTitle().toStdString(), "Text: " + a);
  EXPECT_EQ(ts[0]->fileName, "Untitled");
  EXPECT_TRUE(ts[0]->RichEdit1->plainText().contains("ACGTTCGT"));
  EXPECT_FALSE(ts[0]->RichEdit1->modified());
  EXPECT_TRUE(alignWindows().empty());

  // Any file may be shown as text, so Save asks for a name, offering the file shown in its
  // folder; confirmed, the text goes to that file.
  ts[0]->RichEdit1->setText("edited\n");
  ts[0]->RichEdit1->setModified(true);
  dialogs->answerSave(a, 2);
  ts[0]->FileSave2Click();
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[1].fileName, a);
  EXPECT_EQ(dialogs->fileRequests[1].initialDir, plat::folderOf(a));
  EXPECT_EQ(readText(a), "edited\n");
  EXPECT_FALSE(ts[0]->RichEdit1->modified());
}

// Words with blanks match no test: the readseq prompt, then text.
TEST_F(OpenTest, UnknownTextAsksForReadseqUnlessThePhylipFilterWasChosen) {
  const std::string p = file("notes.txt", "some words of text\n");
  expectPrompt(false);
  frame->OpenFileByContent(p, false, 0);
  EXPECT_TRUE(processes.runs.empty());
  auto ts = textWindows();
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0]->windowTitle().toStdString(), "Text File: " + p);
  EXPECT_EQ(ts[0]->fileName, p);

  frame->openFilterIndex = 5;
  frame->OpenFileByContent(p, false, 0);  // no prompt
  EXPECT_EQ(textWindows().size(), 2u);
}

TEST_F(OpenTest, ReadseqIsRunWithAnArgumentListAndAFailedConversionEndsAsText) {
  const std::string p = file("odd name; $(x).txt", "some words of text\n");
  expectPrompt(true);
  processes.onRun = [](const plat::ProcessRequest&) { return plat::ProcessResult{true, 1}; };
  frame->OpenFileByContent(p, false, 0);
  ASSERT_TRUE(testing_support::waitForRuns());
  ASSERT_EQ(processes.runs.size(), 1u);
  const plat::ProcessRequest& r = processes.runs[0];
  EXPECT_EQ(plat::fileNameOf(r.program), "readseq");
  // The conversion goes to ~temp.tmp in a folder of its own inside the temporary folder.
  ASSERT_EQ(r.args.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(r.args.begin(), r.args.begin() + 3), (std::vector<std::string>{"-a", "-f2", p}));
  const std::string out = r.args[3].substr(2);
  EXPECT_EQ(r.args[3].substr(0, 2), "-o");
  EXPECT_EQ(plat::fileNameOf(out), "~temp.tmp");
  EXPECT_EQ(plat::folderOf(plat::folderOf(out)), frame->tempDir);
  EXPECT_FALSE(plat::folderExists(plat::folderOf(out)));
  EXPECT_TRUE(r.wait);
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Unknown file format\nreadseq ended with exit code 1."}));
  EXPECT_EQ(textWindows().size(), 1u);
}

// A run that failed may leave half a file behind: none of it is read, into a new window or an
// open one; the message says why, and the file itself shows as text.
TEST_F(OpenTest, AFailedReadseqRunOpensNoneOfItsOutput) {
  // GenBank cut short in its residues: it would open as a document of 10 residues.
  const std::string half =
      "LOCUS       a       40 bp\nDEFINITION  a, 40 bases, 3C1C1CDF checksum.\nORIGIN      \n       1  ACGTACGTAC";
  struct Case {
    const char* name;
    const char* written;  // what readseq leaves in its output, or nullptr
    plat::ProcessResult result;
    const char* message;
  } cases[] = {
      {"ends with an error", half.c_str(), {true, 1, "readseq: reading\nERROR: unexpected end of input\n"},
       "Unknown file format\nreadseq ended with exit code 1.\nERROR: unexpected end of input"},
      {"ended by a signal", half.c_str(), {true, -1}, "Unknown file format\nreadseq was ended by a signal."},
      {"cannot start", nullptr, {false, -1}, "Unknown file format\nreadseq could not be started."},
      {"ends well with too little", "LO", {true, 0}, "Unknown file format"},
  };
  const std::string p = file("odd.txt", "some words of text\n");
  TAlignForm* open = frame->alignWindow(frame->NewAlignmentWindow(">x\nAAAA\n", "Fasta", 4, "x.fas"));
  ASSERT_NE(open, nullptr);
  for (const Case& c : cases) {
    for (const bool intoExisting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (intoExisting ? ", into an open window" : ""));
      const size_t texts = textWindows().size();
      dialogs->messages.clear();
      processes.onRun = [&c](const plat::ProcessRequest& r) {
        if (c.written) writeText(r.args.back().substr(2), c.written);
        return c.result;
      };
      expectPrompt(true);
      frame->OpenFileByContent(p, intoExisting, open->slotIndex);
      ASSERT_TRUE(testing_support::waitForRuns());
      EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{c.message}));
      EXPECT_EQ(alignWindows().size(), 1u);
      EXPECT_EQ(open->doc.seqCount(), 1);
      ASSERT_EQ(textWindows().size(), texts + 1);
      EXPECT_EQ(textWindows().back()->fileName, p);
      EXPECT_FALSE(plat::folderExists(plat::folderOf(processes.runs.back().args.back().substr(2))));
    }
  }
}

// An EMBL entry: no reader here takes it, readseq turns it into GenBank.
TEST_F(OpenTest, ReadseqConvertsAFileNoReaderTakesIntoAnImportedDocument) {
  if (plat::locateProgram("readseq.exe", programDir()).empty()) GTEST_SKIP() << "readseq is not installed";
  plat::setProcessRunner(nullptr);  // the real program
  const std::string p = file("entry.embl",
                             "ID   SEQ1       standard; DNA; UNC; 12 BP.\n"
                             "DE   first test sequence\n"
                             "SQ   Sequence 12 BP;\n"
                             "     ACGTACGTAC GT\n"
                             "//\n"
                             "ID   SEQ2       standard; DNA; UNC; 8 BP.\n"
                             "DE   second\n"
                             "SQ   Sequence 8 BP;\n"
                             "     TTTTGGGG\n"
                             "//\n");
  expectPrompt(true);
  frame->OpenFileByContent(p, false, 0);
  ASSERT_TRUE(testing_support::waitForRuns());
  EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messageTexts().front();
  TAlignForm* w = lastWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->doc.seqCount(), 2);
  EXPECT_EQ(std::string(w->doc[0].data.residues.view()), "ACGTACGTACGT");
  EXPECT_EQ(std::string(w->doc[1].data.residues.view()), "TTTTGGGG");
  // Imported: untitled, no format, the temporary file gone and not in the recent files.
  EXPECT_EQ(w->doc.fileName, "Untitled");
  EXPECT_EQ(w->doc.formatCode, 0);
  EXPECT_FALSE(plat::fileExists(frame->tempDir + "/~temp.tmp"));
  EXPECT_EQ(frame->recentFiles[0], "");
}

TEST_F(OpenTest, ToolBarButtonsAndMenuItemsAreWired) {
  for (const char* name : {"FileNew", "FileOpen", "OpenAs1"}) EXPECT_TRUE(frame->item(name)->isEnabled()) << name;
  QAction* newButton = frame->speedBar()->findChild<QAction*>("SpeedButton1");
  ASSERT_NE(newButton, nullptr);
  EXPECT_TRUE(newButton->isEnabled());
  newButton->trigger();
  EXPECT_EQ(alignWindows().size(), 1u);
  // The alignment window's own "&New Alignment" reaches the main frame.
  lastWindow()->item("FileNew")->trigger();
  EXPECT_EQ(alignWindows().size(), 2u);
}

}  // namespace

namespace {

TEST_F(OpenTest, ProjectFileOpensByItsMagicAndKeepsItsOwnMasks) {
  docs::AlignDocument d;
  d.addSequence("one", std::string("ACGT"), "DNA", docs::ClassNucleotide);
  d.addSequence("RNA Structure Mask", std::string("(..)"), "DNA", docs::ClassNucleotide);
  const std::string p = folders.root() + "/files/a.tvl";
  writeText(p, docs::projectBytes(d));
  frame->OpenFileByContent(p, false, 0);
  TAlignForm* w = lastWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->doc.formatCode, 6);
  EXPECT_EQ(titles(w), (std::vector<std::string>{"one", "RNA Structure Mask"}));
  // The structure mask comes from the file, not from the titles.
  EXPECT_EQ(w->doc.structureMask, nullptr);
  EXPECT_EQ(frame->recentFiles[0], p);
}

}  // namespace

namespace {

// The user closes the window while its GenBank file is read: the read stops, the window
// goes and its slot is free again.
TEST_F(OpenTest, ClosingTheWindowWhileItReadsGivesUpTheSlot) {
  std::string gb;
  for (int i = 0; i < 3; ++i)
    gb += "LOCUS       s" + std::to_string(i) + "   4 bp\nDEFINITION  d\nORIGIN\n        1 acgt\n//\n";
  const std::string p = file("three.gb", gb);
  QTimer::singleShot(0, frame.get(), [this] {
    if (TAlignForm* w = frame->alignWindow(0)) w->closeForm();
  });
  frame->OpenFileByContent(p, false, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Loading terminated by user",
                                                               "User intervention:  Window closed while loading file."}));
  EXPECT_EQ(frame->openWindowCount, 0);
  EXPECT_EQ(frame->slotUsed[0], 0);
  EXPECT_EQ(frame->alignWindow(0), nullptr);
}

}  // namespace
