// The texts a user reads, as the windows show them: each as the program spells it, none
// with the slip it once had. One row per text: how to make a window show it, what it must
// say and what it must no longer say.
#include "mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "contigwin/TcontigAlignForm.h"
#include "maps/TrestMapForm.h"
#include "traces/TABIForm.h"
#include "traces/trace_testing.h"
#include "external/accessory.h"
#include "platform/richtext.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>

#include <functional>

namespace {

// Everything a window shows in words: its caption, labels, buttons and menu items (as the
// menu draws them: "&" marks the shortcut letter, "&&" is one "&").
std::string shownTexts(QWidget* w) {
  // A doubled "&" is parked as \x01 before single ones are dropped, or it would be lost with them:
  // "Cut && &Paste" becomes "Cut \x01 &Paste", then "Cut \x01 Paste", then "Cut & Paste".
  auto plain = [](QString t) {
    t.replace("&&", "\x01");
    t.remove('&');
    t.replace('\x01', '&');
    return t.toStdString();
  };
  // The caption comes first and every text ends in a newline, so a row can match a whole label or
  // menu item by putting "\n" on both sides. Only a caption has no newline before it. findChildren
  // searches the whole tree below the window, hidden widgets included.
  std::string out = w->windowTitle().toStdString() + "\n";
  for (QLabel* l : w->findChildren<QLabel*>()) out += plain(l->text()) + "\n";
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) out += plain(b->text()) + "\n";
  for (QAction* a : w->findChildren<QAction*>()) out += plain(a->text()) + "\n";
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The windows are shared by all rows of the one test below, so what a row selects, renames or
// opens is still there for the rows after it.
struct ReadableTexts : MainFrameTest {
  TAlignForm* protein = nullptr;
  TAlignForm* dna = nullptr;

  void SetUp() override {
    // An accessory whose program is named without a folder and is nowhere to be found.
    testing_support::writeText(programDir() + "/apps/accApp.ini", "[Tool]\nProgram=nosuchtool\nDon't use interface=1\n");
    start();
    const std::string p = folders.root() + "/pair.fas", d = folders.root() + "/dna.fas";
    testing_support::writeText(p, ">first\nMKVLAWGHKLLPQRSTVWY\n>second\nMKILAGHKLLPERSTVW\n");
    testing_support::writeText(d, ">plasmid\nACGTGAATTCAAGCTTGGATCCACGT\n");
    // The opening order decides the slots read below: the protein file lands in slot 0, the DNA
    // file in slot 1.
    frame->OpenFileByContent(p, false, 0);
    frame->OpenFileByContent(d, false, 0);
    protein = frame->alignWindow(0);
    dna = frame->alignWindow(1);
    // A fatal failure in SetUp keeps the test body from running, so the rows can use both windows
    // without checking them.
    ASSERT_NE(protein, nullptr);
    ASSERT_NE(dna, nullptr);
  }
  // The rows alter documents, for example a title. Clearing the modified flag of each open
  // alignment window leaves nothing to ask about saving when the frame goes; empty slots give null
  // and are passed over.
  void TearDown() override {
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* a = frame->alignWindow(k)) a->doc.modified = false;
  }
  // Takes the last entry of childWindows() as the newest. The list must not be empty, which the
  // two windows opened in SetUp ensure.
  QWidget* newest() const { return frame->childWindows().back(); }
  template <class T>
  T* newestOf() const {
    // Walks the whole list and keeps overwriting the result, so the last window of the type wins;
    // it stays null if there is none.
    T* out = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<T*>(w)) out = t;
    return out;
  }
  // A trace opened as the user opens one: its window and its "DNA sequence from" window.
  std::string traceFile() {
    tracetest::AbiBuilder b = tracetest::sixBaseTrace();
    // The sample name becomes the sequence's name in the restriction report, whose row expects
    // "clone7 from" and this file's path.
    b.text("SMPL", 1, "clone7");
    const std::string p = folders.root() + "/run7.ab1";
    tracetest::spit(p, b.bytes());
    frame->OpenFileByContent(p, false, 0);
    return p;
  }
  // Made straight from its class, without reading a file: the rows using it look just at its menu
  // texts and its save dialog's types.
  TcontigAlignForm* contigWindow() {
    auto* c = new TcontigAlignForm(frame.get(), -1, frame.get());
    frame->addChild(c)->show();
    return c;
  }
  // The file types a save dialog offers: each entry's patterns are what the dialog shows.
  std::string saveFilter(const std::function<void()>& save) {
    // The answer has to be waiting before save() runs, because the dialog is answered inside that
    // call. If no dialog was requested, the empty result makes the row fail on its expected text.
    dialogs->answerSave("");
    save();
    return dialogs->fileRequests.empty() ? std::string() : dialogs->fileRequests.back().filter;
  }
  // What a modal form of that class shows; it is cancelled.
  std::string formTexts(const char* className, const std::function<void()>& open) {
    // The handler is registered before open(), which returns only when the modal form has ended.
    // By then the handler has filled this string; if the form never came up, it is still empty and
    // the row fails.
    std::string shown;
    forms->expect(className, [&](QDialog& d) {
      shown = shownTexts(&d);
      return int(plat::mrCancel);
    });
    open();
    return shown;
  }
  std::string messagesOf(const std::function<void()>& run) {
    // Messages left by earlier rows are dropped first, so the result holds only what run() brought
    // up, one newline after each.
    dialogs->messages.clear();
    run();
    return joined(dialogs->messageTexts());
  }
};

TEST_F(ReadableTexts, WindowsShowTheTextsSpelledRight) {
  struct Row {
    const char* what;
    // Called only when the loop reaches the row, so building the table opens no window and sends
    // no command.
    std::function<std::string()> shown;
    std::string right;
    std::vector<std::string> slips;
  };
  const std::vector<Row> rows = {
      {"text window's File menu",
       [&] {
         frame->item("NewText1")->trigger();
         return shownTexts(newest());
       },
       "\nOpen As Text\n",
       {"Open AsText"}},
      {"alignment window's export of a feature table", [&] { return shownTexts(dna); },
       "\nGenBank format with feature annotations for FEATURES field\n",
       {"GeneBank"}},
      {"local BLAST dialog", [&] { return formTexts("blast::TLBForm", [&] { frame->item("LocalBlast1")->trigger(); }); },
       "\nThreshold for extending hit\n",
       {"Threshhold"}},
      {"helical wheel's caption",
       [&] {
         // Clearing the selection first leaves exactly one sequence chosen, whatever earlier rows
         // selected; its name, "first", ends the expected caption.
         protein->UnselectAll1Click(protein);
         protein->SelectSequence(0, protein);
         protein->item("HelicalWheelDiagram1")->trigger();
         return shownTexts(newest());
       },
       "Helical Wheel Diagram: first",
       {"Helcal"}},
      {"hydrophobicity plot dialog",
       [&] {
         protein->UnselectAll1Click(protein);
         protein->SelectSequence(0, protein);
         return formTexts("ThydroForm", [&] { protein->item("hgh1")->trigger(); });
       },
       "Kyte-Doolittle Hydrophobicity plot\n",
       {"Doolilittle", "Hydophobicity"}},
      {"pairwise summary",
       [&] {
         // The alignment needs both sequences selected. Its summary is found by caption and read
         // from the editor itself, since shownTexts() gathers captions, labels, buttons and
         // actions but not an editor's contents.
         protein->SelectAll1Click(protein);
         protein->item("AligntwosequencesoptimalGLOBALalignment1")->trigger();
         for (QWidget* c : frame->childWindows())
           if (auto* t = dynamic_cast<TMainForm*>(c); t && t->windowTitle() == "Pairwise Alignment summary")
             return t->RichEdit1->text();
         return std::string();
       },
       "\nOptimal Global alignment\n",
       {"aligment"}},
      {"alignment window's pairwise command", [&] { return shownTexts(protein); },
       "\nAlign two sequences (allow ends to slide)\n",
       {"Align two sequence ("}},
      {"contig window's pairwise command", [&] { return shownTexts(contigWindow()); },
       "\nAlign two sequences (allow ends to slide)\n",
       {"Align two sequence ("}},
      {"trace window's Save As types",
       [&] {
         traceFile();
         TABIForm* t = newestOf<TABIForm>();
         return t ? saveFilter([t] { t->SaveAs1Click(); }) : std::string();
       },
       "|SCF Files (*.scf)|*.scf|",
       {"FIles"}},
      {"contig window's Save As types",
       [&] {
         TcontigAlignForm* c = contigWindow();
         return saveFilter([c] { c->SaveContigAlignmentAs(); });
       },
       "Contig Alignment Files (*.caf)|*.caf|",
       {"|*caf|"}},
      {"main window's Open types",
       [&] {
         dialogs->answerOpen({});
         frame->FileOpenClick();
         return dialogs->fileRequests.empty() ? std::string() : dialogs->fileRequests.back().filter;
       },
       "Contig Alignment Files (*.caf)|*.caf|",
       {"(*caf)"}},
      {"NBRF/PIR names of titles with blanks",
       [&] {
         // The title ends in a dot, and so does the message's sentence: "exon 1." is saved as
         // "exon_1.", and the message must close with that one dot rather than "..".
         dna->doc[0].title = "exon 1.";
         dialogs->answerSave(folders.root() + "/exons.pir", 4);
         return messagesOf([&] { dna->SaveAlignmentAs(); });
       },
       "titles with blanks were saved as exon_1.\n",
       {".."}},
      {"restriction report of a trace's sequence",
       [&] {
         // The table has to be in the settings folder before the map command needs it. From there
         // each step works on the window the last one opened: the trace's sequence window, the map
         // form, then the text window with the report.
         testing_support::writeText(folders.settings("enzyme.tab"),
                                    testing_support::readText(testing_support::fixture("maps/enzyme.tab")));
         traceFile();
         TAlignForm* a = newestOf<TAlignForm>();
         if (!a) return std::string();
         a->SelectSequence(0, a);
         a->item("RestrictionMap1")->trigger();
         TrestMapForm* m = newestOf<TrestMapForm>();
         if (!m) return std::string();
         m->genMapButtonClick();
         return shownTexts(newestOf<TMainForm>());
       },
       "Restriction Map: clone7 from " + folders.root() + "/run7.ab1\n",
       {"from Untitled"}},
      {"damaged enzyme table",
       [&] {
         // Replaces the whole table with a single entry that nothing follows, so reading runs out
         // early and the message must name this path.
         testing_support::writeText(folders.settings("enzyme.tab"), "EcoRI      1 G'AATTC      4 !   >FKNR\n");
         dna->SelectSequence(0, dna);
         return messagesOf([&] { dna->item("RestrictionMap1")->trigger(); });
       },
       "The restriction enzyme table " + folders.settings("enzyme.tab") + " is damaged: it ends before",
       {"was found: "}},
      {"matrix plotter's range dialog",
       [&] {
         const std::string f = folders.root() + "/hm.txt";
         // The content alone has to bring up the plotter's dialog: a heading line, then a
         // tab-separated table with two columns and two rows. formTexts() cancels the dialog, so
         // no plot is made.
         testing_support::writeText(f, "HYDROPHOBIC MOMENT contour plot WINDOW = 11\r\nseq\r\n\r\n1     \t2     \r\n"
                                       "180\t0.0000\t2.0000\r\n179\t2.0000\t0.0000\r\n");
         return formTexts("TaskPlotForm", [&] { frame->OpenFileByContent(f, false, 0); });
       },
       "\nVelmora has found a data table of this size:\n",
       {"Tervala"}},
      {"accessory program that is nowhere",
       [&] {
         return messagesOf([&] {
           frame->commandMessage(plat::commandId(frame->accessoryItems[0]));
           QElapsedTimer t;
           t.start();
           // The failure is reported while events are processed, not by the command call itself.
           // The wait therefore sits inside messagesOf(), so that the message is there when the
           // texts are collected, and gives up after 20 seconds.
           while (external::runningAccessoryCount() > 0 && t.elapsed() < 20000)
             QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
         });
       },
       "The program nosuchtool was not found in " + programDir() + "/apps or on the search path (PATH).\n",
       {":\n\n"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Called once and kept, because each call opens windows or runs commands again. The checks
    // below don't stop the loop, so one wrong text doesn't hide the others.
    const std::string shown = r.shown();
    // This check also guards the next one: an empty string contains no slip and would pass there
    // on its own.
    EXPECT_NE(shown.find(r.right), std::string::npos) << shown;
    for (const std::string& slip : r.slips) EXPECT_EQ(shown.find(slip), std::string::npos) << slip << " in\n" << shown;
  }
}

}  // namespace
