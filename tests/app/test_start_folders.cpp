// Every file dialog of every window (the frame's File > Open from it too) starts in the folder
// of the window's document, else in the folder of the last file used, else in the home folder;
// a file named by a relative path is known by its whole path once open.
#include "child_windows_fixture.h"

#include "platform/inifile.h"

#include <QDir>
#include <filesystem>
#include <functional>

namespace {

// Cancels every file dialog and records where it was to start; questions get Cancel (No, OK
// without one); every modal form is accepted, so a command goes on to its file dialog.
struct EveryDialogCancelled : plat::Dialogs, plat::ModalDriver {
  plat::Dialogs* previousDialogs = plat::dialogsOverride();
  plat::ModalDriver* previousDriver = plat::modalDriver();
  std::vector<plat::FileRequest> files;
  EveryDialogCancelled() {
    plat::setDialogs(this);
    plat::setModalDriver(this);
  }
  ~EveryDialogCancelled() override {
    plat::setDialogs(previousDialogs);
    plat::setModalDriver(previousDriver);
  }
  plat::Button message(const plat::MessageRequest& r) override {
    return (r.buttons & plat::Cancel) ? plat::Cancel : (r.buttons & plat::No) ? plat::No : plat::Ok;
  }
  plat::FileAnswer openFile(const plat::FileRequest& r) override {
    files.push_back(r);
    return {};
  }
  plat::FileAnswer saveFile(const plat::FileRequest& r) override {
    files.push_back(r);
    return {};
  }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<unsigned> chooseColor(unsigned) override { return std::nullopt; }
  int run(QDialog&) override { return plat::mrOk; }
};

// The bar's item of that name, in any menu or submenu of the active window.
QAction* itemNamed(QMenuBar* bar, const std::string& name) {
  std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
    for (QAction* a : actions) {
      if (a->objectName().toStdString() == name && !a->menu()) return a;
      if (a->menu())
        if (QAction* inner = find(a->menu()->actions())) return inner;
    }
    return nullptr;
  };
  return find(bar->actions());
}

TEST_F(ChildWindowsTest, EveryFileDialogStartsBesideTheDocumentElseBesideTheLastFileUsed) {
  const std::string elsewhere = folders.root() + "/elsewhere";
  plat::createFolders(elsewhere);
  enum Where { Document, LastUsed };
  struct Case {
    const char* window;
    QWidget* (ChildWindowsTest::*open)();
    std::vector<const char*> items;
    Where where;
    const char* documentFolder = "";  // inside the documents' folder
  };
  const std::vector<Case> cases = {
      {"trace", &ChildWindowsTest::openTrace,
       {"SaveAs1", "SaveasText1", "SaveasFasta1", "Exporttracevalues1", "Open1", "OpenasText1"}, Document},
      {"alignment", &ChildWindowsTest::as<TAlignForm, &ChildWindowsTest::alignment>,
       {"FileSaveAs", "FileOpen", "OpenAs1"}, Document},
      {"DNA sequence from a trace", &ChildWindowsTest::as<TAlignForm, &ChildWindowsTest::traceSequence>,
       {"FileSave", "FileSaveAs", "FileOpen"}, LastUsed},
      {"contig read from an .ace", &ChildWindowsTest::as<TcontigAlignForm, &ChildWindowsTest::contig>,
       {"FileSave", "FileSaveAs", "FileOpen"}, Document},
      {"read layout", &ChildWindowsTest::as<tracereview::TtraceSummaryForm, &ChildWindowsTest::readLayout>,
       {"FileSaveAs"}, Document, "/run1"},
      {"new text", &ChildWindowsTest::as<TMainForm, &ChildWindowsTest::text>,
       {"FileSave2", "FileSaveAs2", "FileOpen2", "OpenAs1"}, LastUsed},
      {"text opened as text", &ChildWindowsTest::as<TMainForm, &ChildWindowsTest::textOpenedAsText>,
       {"FileSave2", "FileSaveAs2", "FileOpen2", "OpenAs1"}, Document},
      {"restriction map report", &ChildWindowsTest::as<TMainForm, &ChildWindowsTest::restrictionReport>,
       {"FileSave2", "FileSaveAs2"}, LastUsed},
      {"plasmid map of a sequence", &ChildWindowsTest::as<TvecMapForm, &ChildWindowsTest::plasmidMap>,
       {"SaveAs1", "ExportImage1", "Open1"}, LastUsed},
      {"graphic view", &ChildWindowsTest::as<TgrViewForm, &ChildWindowsTest::graphicView>,
       {"ExportasRichText1", "FileOpenItem"}, Document},
      {"tree", &ChildWindowsTest::as<TtreeForm, &ChildWindowsTest::tree>, {"Saveas1", "Open1"}, Document},
      {"matrix plot", &ChildWindowsTest::as<TdPlotForm, &ChildWindowsTest::matrixPlot>,
       {"Save1", "CreatePlotFromFile1", "Open1"}, Document},
      // The table lies in the program's private temporary folder, gone at exit.
      {"dot plot", &ChildWindowsTest::as<TdPlotForm, &ChildWindowsTest::dotPlot>,
       {"Save1", "CreatePlotFromFile1", "Open1"}, Document},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    freshFrame();
    QWidget* w = (this->*c.open)();
    ASSERT_NE(w, nullptr);
    activate(w);
    // The last file used, chosen in File > Open, lies elsewhere than the documents.
    dialogs->answerOpen({elsewhere + "/last.txt"});
    plat::dialogs().openFile(plat::FileRequest{});
    {
      plat::IniFile ini("Velmora.ini");
      ini.writeString("General Defaults", "Open File Directory", elsewhere);
    }
    const std::string expected = c.where == Document ? docs + c.documentFolder : elsewhere;
    for (const char* name : c.items) {
      SCOPED_TRACE(name);
      QAction* item = itemNamed(frame->menuBar(), name);
      ASSERT_NE(item, nullptr);
      ASSERT_TRUE(item->isEnabled());
      EveryDialogCancelled cancel;
      item->trigger();
      settle();
      ASSERT_FALSE(cancel.files.empty());
      for (const plat::FileRequest& r : cancel.files) EXPECT_EQ(r.initialDir, expected) << r.title;
    }
    unmodifyAll();
  }
}

// The trace window's exports and Save As offer a name after the trace and its own kind of file.
TEST_F(ChildWindowsTest, TheTraceWindowsDialogsSuggestANameAndTheirType) {
  TABIForm* t = trace("310.ab1");
  ASSERT_NE(t, nullptr);
  activate(t);
  struct Case {
    const char* item;
    const char* name;
    const char* firstType;
  } cases[] = {{"SaveasText1", "310.txt", "Text Files"},
               {"SaveasFasta1", "310.fasta", "Fasta Files"},
               {"SaveAs1", "310.ab1", "ABI Files"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EveryDialogCancelled cancel;
    itemNamed(frame->menuBar(), c.item)->trigger();
    ASSERT_EQ(cancel.files.size(), 1u);
    const plat::FileRequest& r = cancel.files[0];
    EXPECT_EQ(r.fileName, c.name);
    EXPECT_EQ(r.filter.rfind(c.firstType, 0), 0u) << r.filter;
    EXPECT_EQ(r.filterIndex, 1);
  }
}

// A file named relative to the working folder (as on a command line) is known by its whole
// path: Save As starts beside it, and opening it again by its whole path adds no second entry
// to the recent files.
TEST_F(ChildWindowsTest, AFileNamedByARelativePathIsKnownByItsWholePath) {
  const std::string path = fasta();
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(docs);
  frame->OpenFileByContent("./a.fas", false, 0);
  std::filesystem::current_path(was);
  settle();
  TAlignForm* w = newest<TAlignForm>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->doc.fileName, path);
  EXPECT_EQ(w->windowTitle().toStdString(), path);
  {
    activate(w);
    EveryDialogCancelled cancel;
    w->item("FileSaveAs")->trigger();
    ASSERT_EQ(cancel.files.size(), 1u);
    EXPECT_EQ(cancel.files[0].initialDir, docs);
  }
  frame->OpenFileByContent(path, false, 0);
  settle();
  EXPECT_EQ(frame->recentFiles[0], path);
  EXPECT_NE(frame->recentFiles[1], "./a.fas");
  EXPECT_NE(frame->recentFiles[1], path);
}

}  // namespace
