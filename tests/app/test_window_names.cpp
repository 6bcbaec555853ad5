// Windows that hold work no file holds are told apart: each save question names a file, or
// a caption no other open window shows, and at Exit the window asked about is the one in
// front as it is asked.
#include "child_windows_fixture.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <set>

namespace {

const char* const kResultFasta = ">one\nATGAAACCCGGGTTTTAAGGACGT\n>two\nATGAAACCCGGGTTTTAAGGACGA\n";

struct WindowNamesTest : ChildWindowsTest {
  static void type(TMainForm* t) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(t->RichEdit1->view(), &press);
  }
  // A result as ClustalW's comes back: an untitled document that exists nowhere on disk.
  TAlignForm* clustalResult() {
    int slot = -1;
    TAlignForm* w = frame->newAlignmentWindow(kResultFasta, "Fasta", docs::FormatNone, "", slot);
    if (w) w->doc.modified = true;
    return w;
  }
};

// Several windows of one kind, each holding work; Exit asks about each, newest first,
// naming it so that no two questions are alike, with that window in front and shown.
TEST_F(WindowNamesTest, EveryQuestionAtExitNamesItsOwnWindowAndShowsIt) {
  struct Asked {
    std::string question;
    std::string front;  // the caption of the window in front as it is asked
  };
  struct Case {
    const char* what;
    std::function<void()> open;
    std::vector<Asked> asked;
  };
  const std::string notes = file("notes.txt", "some notes\n");
  const std::string report = file("report.txt", "a report\n");
  const Case cases[] = {
      {"a file opened as text, twice",
       [&] {
         for (int i = 0; i < 2; ++i) {
           dialogs->answerOpen({notes});
           frame->item("OpenAs1")->trigger();
           type(newest<TMainForm>());
         }
       },
       {{"Save Changes to Text: " + notes + " (2)?", "Text: " + notes + " (2)"},
        {"Save Changes to Text: " + notes + "?", "Text: " + notes}}},
      {"new texts",
       [&] {
         for (int i = 0; i < 2; ++i) type(text());
       },
       {{"Save Changes to Untitled Text (2)?", "Untitled Text (2)"},
        {"Save Changes to Untitled Text?", "Untitled Text"}}},
      {"BLAST results",
       [&] {
         for (int i = 0; i < 3; ++i) {
           QWidget* w = frame->openSearchWindow("Search Results: q", "Searching ... Please be patient");
           frame->setSearchWindow(w, "Search Results: q", "BLASTN 2.12.0+\n", true);
         }
       },
       {{"Save Changes to Search Results: q (3)?", "Search Results: q (3)"},
        {"Save Changes to Search Results: q (2)?", "Search Results: q (2)"},
        {"Save Changes to Search Results: q?", "Search Results: q"}}},
      {"reports of an outside program",
       [&] {
         for (int i = 0; i < 2; ++i) frame->openOutputAsText(report, "Tool Output", "Untitled");
       },
       {{"Save Changes to Tool Output (2)?", "Tool Output (2)"}, {"Save Changes to Tool Output?", "Tool Output"}}},
      {"ClustalW results, one closed between them",
       [&] {
         clustalResult();
         TAlignForm* second = clustalResult();
         clustalResult();
         second->doc.modified = false;
         second->closeForm();
         settle();
         clustalResult();
       },
       {{"Save Changes to file Untitled3?", "Untitled3"},
        {"Save Changes to file Untitled2?", "Untitled2"},
        {"Save Changes to file Untitled?", "Untitled"}}},
      {"new documents from the clipboard",
       [&] {
         services.clipboard = kResultFasta;
         for (int i = 0; i < 2; ++i) frame->item("NewfromClipboard1")->trigger();
       },
       {{"Save Changes to file Untitled from Clipboard (2)?", "Untitled from Clipboard (2)"},
        {"Save Changes to file Untitled from Clipboard?", "Untitled from Clipboard"}}},
      {"contigs imported from one .ace file",
       [&] {
         for (int i = 0; i < 2; ++i) contig()->modified = true;
       },
       {{"Save Changes to Contig Alignment Untitled (from c.ace) (2)?", "Untitled (from c.ace) (2)"},
        {"Save Changes to Contig Alignment Untitled (from c.ace)?", "Untitled (from c.ace)"}}},
      {"plasmid maps made from a sequence",
       [&] {
         TvecMapForm* first = plasmidMap();
         first->modified = true;
         // The second one's alignment is shown unchanged: it asks nothing.
         plasmidMap()->modified = true;
       },
       {{"Save Changes to file Untitled (2)?", "Tervala Vector Map: Untitled (2)"},
        {"Save Changes to file Untitled?", "Tervala Vector Map: Untitled"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    settle();
    // The Window list tells apart every window that holds work (two windows of one file may
    // share their file's name).
    std::set<QString> captions;
    for (QWidget* w : frame->childWindows()) {
      if (auto* f = qobject_cast<plat::ChildForm*>(w); f && f->hasUnsavedWork()) {
        EXPECT_TRUE(captions.insert(w->windowTitle()).second) << w->windowTitle().toStdString();
      }
    }
    EXPECT_EQ(captions.size(), c.asked.size());
    // Every window minimised: the one asked about comes forward.
    for (QMdiSubWindow* s : frame->mdiArea()->subWindowList()) s->showMinimized();
    if (QMdiSubWindow* first = frame->mdiArea()->subWindowList(QMdiArea::CreationOrder).value(0))
      frame->mdiArea()->setActiveSubWindow(first);
    std::vector<std::string> fronts;
    dialogs->whileShown = [&](const plat::MessageRequest&) {
      QMdiSubWindow* s = frame->mdiArea()->activeSubWindow();
      const bool shown = s && s->isVisible() && !s->isMinimized();
      fronts.push_back(shown && s->widget() ? s->widget()->windowTitle().toStdString() : std::string("(none shown)"));
    };
    dialogs->messages.clear();
    for (size_t i = 0; i < c.asked.size(); ++i) dialogs->answerMessage(plat::No);
    frame->item("FileExit")->trigger();
    settle();
    dialogs->whileShown = nullptr;
    std::vector<std::string> questions, wantedQuestions, wantedFronts;
    for (const plat::MessageRequest& m : dialogs->messages) questions.push_back(m.text);
    for (const Asked& a : c.asked) {
      wantedQuestions.push_back(a.question);
      wantedFronts.push_back(a.front);
    }
    EXPECT_EQ(questions, wantedQuestions);
    EXPECT_EQ(fronts, wantedFronts);
    EXPECT_FALSE(frame->isVisible());
    freshFrame();
  }
}

}  // namespace
