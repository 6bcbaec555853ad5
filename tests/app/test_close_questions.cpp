// The close rule of every window: a window asks Yes / No / Cancel on File > Close, on its
// title bar's close and on File > Exit exactly when closing would lose what exists nowhere
// on disk (edits, or a command's result never saved). Yes saves and goes, No drops the work
// and goes, Cancel keeps the window, its work and (for Exit) the program; a window nobody
// changed goes without a word. Exit asks every question before any window closes.
#include "aligneditor/TAlignForm.h"
#include "annotation/TseqFeaturesForm.h"
#include "app/TfilterDialog.h"
#include "app/textwindow.h"
#include "contig/contigfile.h"
#include "contigwin/TcontigAlignForm.h"
#include "documents/newick.h"
#include "documents/projectfile.h"
#include "external/TclustalForm.h"
#include "external/accessory.h"
#include "mainframe_fixture.h"
#include "plasmid/TmarkForm.h"
#include "plasmid/TvecMapForm.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/process.h"
#include "platform/richtext.h"
#include "platform/sound.h"
#include "seqedit/TEditSeq.h"
#include "seqedit/opensequenceeditor.h"
#include "traces/TABIForm.h"
#include "traces/trace_testing.h"
#include "traces/tracefile.h"
#include "treeview/TtreeForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <functional>

namespace {

using testing_support::readText;
using testing_support::writeText;

enum class Kind { Alignment, Contig, Text, PlasmidMap, Trace, Tree, SequenceEditor, FeatureEditor, ClustalResult };
enum class Way { FileClose, TitleBar, Exit, EscapeThenTitleBar };
enum class Answer { Yes, No, Cancel, Untouched };

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Alignment: return "alignment";
    case Kind::Contig: return "contig";
    case Kind::Text: return "text";
    case Kind::PlasmidMap: return "plasmid map";
    case Kind::Trace: return "trace";
    case Kind::Tree: return "tree";
    case Kind::SequenceEditor: return "sequence editor";
    case Kind::FeatureEditor: return "feature editor";
    default: return "ClustalW result";
  }
}
const char* wayName(Way w) {
  switch (w) {
    case Way::FileClose: return "File > Close";
    case Way::TitleBar: return "title bar";
    case Way::Exit: return "File > Exit";
    default: return "Escape, then title bar";
  }
}
const char* answerName(Answer a) {
  switch (a) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Cancel: return "Cancel";
    default: return "untouched";
  }
}

std::string smallAbi() {
  tracetest::AbiBuilder b = tracetest::sixBaseTrace();
  b.text("SMPL", 1, "s1");
  return b.bytes();
}

const char* const kRunAce =
    "AS 2 2\n\nCO Contig1 5 1 1 U\nAC*GT\n\nBQ\n20 30\n40 50\n\nAF r1 U 1\nBS 1 5 r1\n\nRD r1 5 0 0\nAC*GT\n\n"
    "QA 1 5 1 5\n\nCO Contig2 4 1 1 U\nTTGA\n\nBQ\n9 9 9 9\n\nAF r2 U 1\nBS 1 4 r2\n\nRD r2 4 0 0\nTTGA\n\n"
    "QA 1 4 1 4\n\n";

const char* const kMapEnzymes =
    "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n";


// One window inside the frame, with what its test needs to know of it.
struct Subject {
  QPointer<QWidget> window;
  std::string question;
  std::function<void()> edit;        // the user's change (a command's result needs none)
  std::function<void()> untouch;     // makes "nothing to lose" (a result: saved once)
  std::function<void()> fileClose;   // the window's File > Close
  std::function<bool()> holdsEdit;   // still open with the change in it
  std::function<void(Way)> onYes;    // what a Yes asks next (where to save, the owner's question)
  std::function<bool()> savedWithEdit;  // the saved file, opened again, shows the change
};

struct CloseQuestionsTest : MainFrameTest {
  void SetUp() override { begin(); }
  void begin() {
    start();
    frame->resize(1000, 700);
    frame->show();
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = folders.root() + "/" + name;
    writeText(p, bytes);
    return p;
  }
  template <class T>
  T* child() const {
    T* out = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<T*>(w)) out = t;
    return out;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  static void closeByTitleBar(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
  }
  static void key(QWidget* to, int k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
  }
  // A fresh frame that opens the file the way a user would, and the newest window of its kind.
  template <class T>
  T* reopened(const std::string& path) {
    frame.reset();
    settle();
    begin();
    frame->OpenFileByContent(path, false, 0);
    settle();
    return child<T>();
  }

  Subject alignment() {
    const std::string p = file("a.fas", ">a\nACGTACGT\n>b\nACGTACGT\n");
    frame->OpenFileByContent(p, false, 0);
    QPointer<TAlignForm> w = child<TAlignForm>();
    EXPECT_NE(w, nullptr);
    Subject s;
    s.window = w.data();
    s.question = "Save Changes to file " + p + "?";
    s.edit = [w] {
      w->editMode->setCurrentIndex(1);
      w->editModeChange(w->editMode);
      w->PlaceCursor(0, 2);
      key(w->Edit1, Qt::Key_G, "g");
    };
    s.fileClose = [w] { w->item("FileExitItem")->trigger(); };
    s.holdsEdit = [w] { return w && w->doc.modified && w->doc[0].data.residues.str() == "ACgGTACGT"; };
    s.savedWithEdit = [this, p] {
      TAlignForm* again = reopened<TAlignForm>(p);
      return again && again->doc[0].data.residues.str() == "ACgGTACGT";
    };
    return s;
  }

  Subject contig() {
    const std::string caf = folders.root() + "/run.caf";
    {
      TcontigAlignForm reader(nullptr, -1, nullptr);
      EXPECT_TRUE(reader.ReadAceFile(file("run.ace", kRunAce)));
      writeText(caf, contig::writeContigFileBytes(reader.doc));
      reader.doc.modified = false;
    }
    frame->OpenFileByContent(caf, false, 0);
    QPointer<TcontigAlignForm> w = child<TcontigAlignForm>();
    EXPECT_NE(w, nullptr);
    Subject s;
    s.window = w.data();
    s.question = "Save Changes to Contig Alignment run.caf?";
    s.edit = [w] {
      w->startTitleEdit(1);
      w->nameEdit->setText("renamed");
      w->nameEditExit(w->nameEdit);
    };
    s.fileClose = [w] { w->item("FileExitItem")->trigger(); };
    s.holdsEdit = [w] { return w && w->modified && w->doc.row(1).title == "renamed"; };
    s.savedWithEdit = [this, caf] {
      TcontigAlignForm* again = reopened<TcontigAlignForm>(caf);
      return again && again->doc.rowCount() > 1 && again->doc.row(1).title == "renamed";
    };
    return s;
  }

  Subject text() {
    const std::string p = file("notes.txt", "hello\n");
    dialogs->answerOpen({p});
    frame->item("OpenAs1")->trigger();
    QPointer<TMainForm> w = child<TMainForm>();
    EXPECT_NE(w, nullptr);
    Subject s;
    s.window = w.data();
    s.question = "Save Changes to " + w->windowTitle().toStdString() + "?";
    s.edit = [w] { key(w->RichEdit1->view(), Qt::Key_X, "x"); };
    s.fileClose = [w] { w->item("Close1")->trigger(); };
    s.holdsEdit = [w] { return w && w->RichEdit1->modified() && w->RichEdit1->plainText().contains('x'); };
    // A text opened as text has no name of its own: Save asks for one.
    const std::string saved = folders.root() + "/notes2.txt";
    plat::removeFile(saved);
    s.onYes = [this, saved](Way) { dialogs->answerSave(saved, 2); };
    s.savedWithEdit = [saved] { return plat::fileExists(saved) && readText(saved).find('x') != std::string::npos; };
    return s;
  }

  Subject plasmidMap() {
    writeText(folders.settings("enzyme.tab"), kMapEnzymes);
    const std::string p = folders.root() + "/map.pmd";
    {
      std::string seq(300, 'T');
      seq.replace(40, 6, "GAATTC");
      QPointer<TvecMapForm> made =
          TvecMapForm::CreateFromSequence(seq, "pTest", {}, folders.programDir(), folders.settingsDir());
      EXPECT_TRUE(made && made->WritePlasmidFile(p));
      if (made) {
        made->modified = false;
        made->close();
      }
      settle();
    }
    frame->OpenFileByContent(p, false, 0);
    QPointer<TvecMapForm> w = child<TvecMapForm>();
    EXPECT_NE(w, nullptr);
    const int intervals = w ? w->doc.map.markIntervals : 0;
    const int wanted = intervals == 3 ? 4 : 3;
    Subject s;
    s.window = w.data();
    s.question = "Save Changes to Tervala Vector Map: " + p + "?";
    s.edit = [this, w, wanted] {
      forms->expect("TmarkForm", [wanted](QDialog& d) {
        auto& f = static_cast<TmarkForm&>(d);
        f.intervalBox->setCurrentIndex(wanted);
        f.Button1Click();
        return f.result();
      });
      w->PositionalMarks1Click();
    };
    s.fileClose = [w] { w->item("Close1")->trigger(); };
    s.holdsEdit = [w, wanted] { return w && w->modified && w->doc.map.markIntervals == wanted; };
    s.savedWithEdit = [this, p, wanted] {
      TvecMapForm* again = reopened<TvecMapForm>(p);
      return again && again->doc.map.markIntervals == wanted;
    };
    return s;
  }

  Subject trace() {
    const std::string p = file("t.ab1", smallAbi());
    frame->OpenFileByContent(p, false, 0);
    QPointer<TABIForm> t = child<TABIForm>();
    EXPECT_NE(t, nullptr);
    Subject s;
    s.window = t.data();
    s.question = "Save Changes to ABI Chromatogram: " + p + "?";
    s.edit = [t] {
      t->Editablesequence1Click();
      t->view.cursorShown = true;
      t->view.cursorBase = 1;
      t->keyPress('t');
    };
    s.fileClose = [t] { t->item("Close1")->trigger(); };
    s.holdsEdit = [t] { return t && t->modified && t->trace.editableSequence == "tCGTAC"; };
    s.savedWithEdit = [this, p] {
      TABIForm* again = reopened<TABIForm>(p);
      return again && again->trace.editableSequence == "tCGTAC";
    };
    return s;
  }

  Subject tree() {
    const std::string p = file("t.phy", "((A:1,B:1):1,C:1);");
    frame->OpenFileByContent(p, false, 0);
    QPointer<TtreeForm> t = child<TtreeForm>();
    EXPECT_NE(t, nullptr);
    settle();
    Subject s;
    s.window = t.data();
    s.question = "Save Changes to Phylogenetic Tree: t.phy?";
    s.edit = [t] {
      t->DrawTree();
      const auto& g = t->tree.nodes[1];  // the group (A,B): a click turns it
      t->treeImageMouseUp(int(g.x) + 2, int(g.y) - 2);
    };
    s.fileClose = [t] { t->item("Close1")->trigger(); };
    s.holdsEdit = [t] { return t && t->modified && docs::newickText(t->tree, true) == "((B: 1,A: 1): 1,C: 1);"; };
    s.savedWithEdit = [p] { return readText(p) == "((B: 1,A: 1): 1,C: 1);"; };
    return s;
  }

  // The editor has no File menu: its File > Close is the alignment's, which takes it along.
  Subject sequenceEditor() {
    const std::string p = file("a.fas", ">a\nACGT\n");
    frame->OpenFileByContent(p, false, 0);
    QPointer<TAlignForm> a = child<TAlignForm>();
    EXPECT_TRUE(a && !a->doc.modified);
    QPointer<TEditSeq> e = seqedit::openSequenceEditor(*a, 0, false);
    Subject s;
    s.window = e.data();
    s.question = "Update Sequence Before Closing?";
    s.edit = [e] { key(e->Edit2, Qt::Key_G, "G"); };
    s.fileClose = [a] { a->item("FileExitItem")->trigger(); };
    s.holdsEdit = [e] { return e && e->edit.text != "ACGT" && e->hasUnsavedWork(); };
    // Yes puts the edit into the alignment, which asks in its turn when it goes too.
    s.onYes = [this](Way way) {
      if (way == Way::FileClose || way == Way::Exit) dialogs->answerMessage(plat::Yes);
    };
    s.savedWithEdit = [this, a, p] {
      if (a) return a->doc[0].data.residues.str() != "ACGT";
      TAlignForm* again = reopened<TAlignForm>(p);
      return again && again->doc[0].data.residues.str() != "ACGT";
    };
    return s;
  }

  // Features change the document at once: the alignment holds the change and asks.
  Subject featureEditor() {
    // A project file keeps every field of a feature.
    docs::AlignDocument d;
    d.addSequence("one", std::string("ACGTACGTACGT"), "DNA", docs::ClassNucleotide);
    d.addSequence("two", std::string("TTTTACGTACGT"), "DNA", docs::ClassNucleotide);
    const std::string p = file("two.tvl", docs::projectBytes(d));
    frame->OpenFileByContent(p, false, 0);
    QPointer<TAlignForm> w = child<TAlignForm>();
    EXPECT_TRUE(w && !w->doc.modified && w->doc.seqCount() == 2);
    Subject s;
    s.window = w.data();
    s.question = "Save Changes to file " + p + "?";
    s.edit = [this, w] {
      for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].selected = i == 0;
      forms->expect("TseqFeaturesForm", [](QDialog& d) {
        auto& f = static_cast<TseqFeaturesForm&>(d);
        f.nameBox->setText("exon1");
        f.realStartBox->setText("2");
        f.realEndBox->setText("5");
        f.Button3->click();  // Add new
        f.closeBtnClick();
        return f.result();
      });
      w->EditFeatures1Click();
    };
    s.fileClose = [w] { w->item("FileExitItem")->trigger(); };
    s.holdsEdit = [w] { return w && w->doc.modified && w->doc[0].annotations.size() == 1; };
    s.savedWithEdit = [this, p] {
      TAlignForm* again = reopened<TAlignForm>(p);
      return again && again->doc.seqCount() == 2 && again->doc[0].annotations.size() == 1 &&
             again->doc[0].annotations[0].name == "exon1";
    };
    return s;
  }

  // A command's result never saved: the stand-in clustalw writes it to a temporary file.
  Subject clustalResult() {
    std::filesystem::copy_file(testing_support::fixture("external/clustalw"), programDir() + "/apps/clustalw",
                               std::filesystem::copy_options::overwrite_existing);
    plat::setProcessRunner(nullptr);
    const int slot = frame->NewAlignmentWindow(">one\nACGTACGTAC\n>two\nACGTTCGTAC\n>three\nACGAACGTAC\n", "Fasta",
                                               4, folders.root() + "/three.fas");
    TAlignForm* src = frame->alignWindow(slot);
    src->doc.modified = false;
    forms->expect("external::TclustalForm", [](QDialog& f) {
      auto& form = static_cast<external::TclustalForm&>(f);
      form.Button1Click();
      return form.result();
    });
    src->ClustalWMultiplealignment1Click();
    // The run goes on while the windows stay usable; its end opens the result.
    EXPECT_TRUE(testing_support::waitUntil([&] { return child<TAlignForm>() != src; }, 20000));
    QPointer<TAlignForm> w = child<TAlignForm>();
    EXPECT_NE(w.data(), src);
    const std::string saved = folders.root() + "/result.gb";
    plat::removeFile(saved);
    Subject s;
    s.window = w.data();
    s.question = "Save Changes to file Untitled?";
    s.edit = [] {};
    s.untouch = [this, w, saved] {
      dialogs->answerSave(saved, 1);
      w->item("FileSave")->trigger();
    };
    s.fileClose = [w] { w->item("FileExitItem")->trigger(); };
    s.holdsEdit = [w] { return w && w->doc.modified && w->doc.seqCount() == 3; };
    s.onYes = [this, saved](Way) { dialogs->answerSave(saved, 1); };
    s.savedWithEdit = [this, saved] {
      TAlignForm* again = reopened<TAlignForm>(saved);
      return again && again->doc.seqCount() == 3 && again->doc[2].title == "three";
    };
    return s;
  }

  Subject make(Kind k) {
    switch (k) {
      case Kind::Alignment: return alignment();
      case Kind::Contig: return contig();
      case Kind::Text: return text();
      case Kind::PlasmidMap: return plasmidMap();
      case Kind::Trace: return trace();
      case Kind::Tree: return tree();
      case Kind::SequenceEditor: return sequenceEditor();
      case Kind::FeatureEditor: return featureEditor();
      default: return clustalResult();
    }
  }
};

TEST_F(CloseQuestionsTest, EveryWindowAsksExactlyWhenClosingWouldLoseSomething) {
  const Kind kinds[] = {Kind::Alignment,      Kind::Contig,        Kind::Text,
                        Kind::PlasmidMap,     Kind::Trace,         Kind::Tree,
                        Kind::SequenceEditor, Kind::FeatureEditor, Kind::ClustalResult};
  for (Kind kind : kinds)
    for (Way way : {Way::FileClose, Way::TitleBar, Way::Exit, Way::EscapeThenTitleBar})
      for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel, Answer::Untouched}) {
        if (way == Way::EscapeThenTitleBar && kind != Kind::SequenceEditor) continue;
        SCOPED_TRACE(std::string(kindName(kind)) + ", " + wayName(way) + ", " + answerName(answer));
        if (!frame) begin();
        Subject s = make(kind);
        ASSERT_TRUE(s.window);
        if (answer == Answer::Untouched) {
          if (s.untouch) s.untouch();
        } else {
          s.edit();
          ASSERT_TRUE(s.holdsEdit());
        }
        settle();
        const size_t before = dialogs->messages.size();
        if (answer != Answer::Untouched) {
          dialogs->answerMessage(answer == Answer::Yes ? plat::Yes : answer == Answer::No ? plat::No : plat::Cancel);
          if (answer == Answer::Yes && s.onYes) s.onYes(way);
        }
        switch (way) {
          case Way::FileClose: s.fileClose(); break;
          case Way::TitleBar: closeByTitleBar(s.window); break;
          case Way::Exit: frame->item("FileExit")->trigger(); break;
          case Way::EscapeThenTitleBar:
            key(qobject_cast<TEditSeq*>(s.window.data())->Edit2, Qt::Key_Escape, "");
            closeByTitleBar(s.window);
            break;
        }
        settle();

        if (answer == Answer::Untouched) {
          EXPECT_EQ(dialogs->messages.size(), before) << dialogs->messageTexts().back();
          EXPECT_TRUE(s.window.isNull());
          EXPECT_EQ(frame->isVisible(), way != Way::Exit);
        } else {
          ASSERT_GT(dialogs->messages.size(), before);
          const plat::MessageRequest& q = dialogs->messages[before];
          EXPECT_EQ(q.text, s.question);
          EXPECT_EQ(q.buttons, plat::Yes | plat::No | plat::Cancel);
          EXPECT_EQ(q.icon, plat::Icon::Question);
          if (answer == Answer::Cancel) {
            EXPECT_EQ(dialogs->messages.size(), before + 1);
            EXPECT_TRUE(s.holdsEdit());
            EXPECT_TRUE(frame->isVisible());
          } else {
            EXPECT_TRUE(s.window.isNull());
            EXPECT_EQ(frame->isVisible(), way != Way::Exit);
            EXPECT_EQ(s.savedWithEdit(), answer == Answer::Yes);
          }
        }
        // Whatever is left goes without questions.
        frame.reset();
        settle();
        plat::setProcessRunner(&processes);
      }
}

// Every window whose content a command made and nobody saved asks before it goes, naming
// the window by its caption: the question's Cancel keeps it.
TEST_F(CloseQuestionsTest, ACommandsResultNeverSavedAsksBeforeItGoes) {
  struct Case {
    const char* what;
    std::function<QWidget*()> make;  // the result window
    std::string question;
  };
  const std::string odd = file("entry.dat", "some words that no reader takes\n");
  const Case cases[] = {
      {"ClustalW result", [this]() -> QWidget* { return clustalResult().window; }, "Save Changes to file Untitled?"},
      {"readseq result",
       [this, odd]() -> QWidget* {
         forms->expect("TfilterDialog", [](QDialog& d) {
           static_cast<TfilterDialog&>(d).Button1Click();
           return static_cast<TfilterDialog&>(d).result();
         });
         processes.onRun = [](const plat::ProcessRequest& r) {
           writeText(r.args.back().substr(2), ">converted\nACGTACGT\n");  // "-o<path>"
           return plat::ProcessResult{true, 0};
         };
         frame->OpenFileByContent(odd, false, 0);
         testing_support::waitUntil([this] { return child<TAlignForm>() != nullptr; }, 20000);
         return child<TAlignForm>();
       },
       "Save Changes to file Untitled?"},
      {"accessory output opened as an alignment",
       [this]() -> QWidget* {
         frame->openOutputAsAlignment(file("out.fas", ">x\nACGT\n"), "Tool Output");
         return child<TAlignForm>();
       },
       "Save Changes to file Tool Output?"},
      {"new from the clipboard",
       [this]() -> QWidget* {
         services.clipboard = ">x\nACGT\n";
         frame->item("NewfromClipboard1")->trigger();
         return child<TAlignForm>();
       },
       "Save Changes to file Untitled from Clipboard?"},
      {"new alignment with a sequence typed in",
       [this]() -> QWidget* {
         frame->FileNewClick();
         TAlignForm* w = child<TAlignForm>();
         TEditSeq* e = TEditSeq::OpenNew(*w);
         key(e->Edit2, Qt::Key_A, "A");
         e->applyCloseButtonClick();
         settle();
         return w;
       },
       "Save Changes to file Untitled?"},
      {"new text typed into",
       [this]() -> QWidget* {
         frame->item("NewText1")->trigger();
         TMainForm* t = child<TMainForm>();
         key(t->RichEdit1->view(), Qt::Key_X, "x");
         return t;
       },
       "Save Changes to Untitled Text?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!frame) begin();
    QPointer<QWidget> w = c.make();
    settle();
    ASSERT_TRUE(w);
    const size_t before = dialogs->messages.size();
    dialogs->answerMessage(plat::Cancel);
    closeByTitleBar(w);
    settle();
    ASSERT_EQ(dialogs->messages.size(), before + 1);
    EXPECT_EQ(dialogs->messages[before].text, c.question);
    EXPECT_TRUE(w);
    frame.reset();
    settle();
    plat::setProcessRunner(&processes);
  }
}

// Reading a file or running an analysis marks nothing modified: windows nobody changed go
// at Exit without a question. The "DNA sequence from" window of a trace, a contig file and
// an .ace file included.
TEST_F(CloseQuestionsTest, WindowsNobodyChangedAskNothingAtExit) {
  writeText(folders.settings("enzyme.tab"), kMapEnzymes);
  frame->OpenFileByContent(file("one.ab1", smallAbi()), false, 0);
  frame->OpenFileByContent(file("two.ab1", smallAbi()), false, 0);
  {
    TcontigAlignForm reader(nullptr, -1, nullptr);
    ASSERT_TRUE(reader.ReadAceFile(file("run.ace", kRunAce)));
    writeText(folders.root() + "/run.caf", contig::writeContigFileBytes(reader.doc));
    reader.doc.modified = false;
  }
  frame->OpenFileByContent(folders.root() + "/run.caf", false, 0);
  frame->OpenFileByContent(folders.root() + "/run.ace", false, 0);
  frame->OpenFileByContent(file("t.phy", "((A:1,B:1):1,C:1);"), false, 0);
  frame->OpenFileByContent(file("a.fas", ">one\nATGAAACCCGGGTTTTAAGG\n>two\nATGAAACCCGGGTTTTAAGG\n"), false, 0);
  TAlignForm* analysed = child<TAlignForm>();
  ASSERT_NE(analysed, nullptr);
  analysed->SelectAll1Click(analysed);
  for (const char* analysis : {"NucleotideComposition1", "EntropyHxplot1"}) {
    QAction* a = analysed->item(analysis);
    ASSERT_TRUE(a && a->isEnabled()) << analysis;
    a->trigger();
    settle();
  }
  // Mutual information and its reports.
  {
    plat::IniFile ini("Velmora.ini");
    for (const char* k : {"R1", "Nbest", "Pbest", "Pbest All Data"}) ini.writeString("Mutual Information", k, "1");
    ini.writeString("Mutual Information", "Pbest By Position", "0");
    ini.writeString("Mutual Information", "Open in matrix plotter", "0");
  }
  dialogs->answerSave(folders.root() + "/mi.txt", 1);
  dialogs->answerSave(folders.root() + "/p.txt");
  dialogs->answerSave(folders.root() + "/n.txt");
  analysed->item("mutualinfo")->trigger();
  settle();
  EXPECT_TRUE(plat::fileExists(folders.root() + "/mi.txt"));
  dialogs->messages.clear();  // the run's word about where its table went
  const size_t windows = frame->childWindows().size();
  EXPECT_GE(windows, 11u);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{});
  EXPECT_FALSE(frame->isVisible());
}

// A window with the caption of what it came from names itself so when the user did change it.
TEST_F(CloseQuestionsTest, TheQuestionNamesTheWindowByItsCaption) {
  const std::string abi = file("one.ab1", smallAbi());
  frame->OpenFileByContent(abi, false, 0);
  TAlignForm* dna = child<TAlignForm>();
  ASSERT_NE(dna, nullptr);
  ASSERT_EQ(dna->windowTitle().toStdString(), "DNA sequence from " + abi);
  dna->doc[0].title = "renamed";
  dna->doc.modified = true;
  frame->OpenFileByContent(file("run.ace", kRunAce), false, 0);
  TcontigAlignForm* ace = child<TcontigAlignForm>();
  ASSERT_NE(ace, nullptr);
  ace->startTitleEdit(1);
  ace->nameEdit->setText("renamed");
  ace->nameEditExit(ace->nameEdit);
  dialogs->answerMessage(plat::Cancel);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Save Changes to Contig Alignment Untitled (from run.ace)?"});
  dialogs->answerMessage(plat::No);
  dialogs->answerMessage(plat::Cancel);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts().back(), "Save Changes to DNA sequence from " + abi + "?");
  dna->doc.modified = false;
}

// File > Exit asks every question before any window closes: a Cancel at the last question
// keeps every window, the silent ones and those already answered No with their edits.
TEST_F(CloseQuestionsTest, ExitAsksEveryQuestionBeforeAnyWindowCloses) {
  Subject edited = alignment();
  edited.edit();
  Subject tree = this->tree();
  tree.edit();
  frame->OpenFileByContent(file("b.fas", ">b\nACGT\n"), false, 0);  // untouched, newest
  frame->FileNewClick();                                            // empty, newest of all
  settle();
  const size_t windows = frame->childWindows().size();
  dialogs->answerMessage(plat::No);      // the tree, asked first (newer)
  dialogs->answerMessage(plat::Cancel);  // the alignment
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{tree.question, edited.question}));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->childWindows().size(), windows);
  EXPECT_TRUE(edited.holdsEdit());
  EXPECT_TRUE(tree.holdsEdit());
  // The next exit asks again, from the start.
  dialogs->answerMessage(plat::No);
  dialogs->answerMessage(plat::No);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messages.size(), 4u);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(readText(folders.root() + "/a.fas"), ">a\nACGTACGT\n>b\nACGTACGT\n");
}

// Outside programs still running end only once the exit is certain: the save questions come
// first, and a Cancel there leaves the program running and every window open.
TEST_F(CloseQuestionsTest, ExitEndsRunningProgramsOnlyAfterEveryAnswer) {
  writeText(programDir() + "/apps/tool", "#!/bin/sh\nsleep 30\nprintf 'done\\n' > \"$1\"\n");
  std::filesystem::permissions(programDir() + "/apps/tool", std::filesystem::perms::owner_all);
  writeText(programDir() + "/apps/accApp.ini",
            "[Tool]\nProgram=tool\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n");
  plat::setProcessRunner(nullptr);  // the program runs for real
  frame.reset();
  begin();
  Subject edited = alignment();
  edited.edit();
  frame->commandMessage(plat::commandId(frame->accessoryItems[0]));
  ASSERT_EQ(plat::runsGoing(), 1);

  // Cancel at the save question: nothing ended, nothing closed, nothing more asked.
  dialogs->answerMessage(plat::Cancel);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{edited.question});
  EXPECT_EQ(plat::runsGoing(), 1);
  EXPECT_TRUE(edited.holdsEdit());

  // No to the save question, then No to ending the program: everything stays.
  dialogs->answerMessage(plat::No);
  dialogs->answerMessage(plat::No);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts().back(), "An outside program is still running.\nEnd it and exit?");
  EXPECT_EQ(plat::runsGoing(), 1);
  EXPECT_TRUE(edited.holdsEdit());

  // Yes to both: the program ends, then the program exits; nothing is asked twice.
  dialogs->answerMessage(plat::Yes);
  dialogs->answerMessage(plat::Yes);
  frame->item("FileExit")->trigger();
  QElapsedTimer t;
  t.start();
  while (frame->isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(plat::runsGoing(), 0);
  EXPECT_EQ(dialogs->messages.size(), 5u);
  EXPECT_EQ(readText(folders.root() + "/a.fas"), ">a\nACgGTACGT\n>b\nACGTACGT\n");
  plat::setProcessRunner(&processes);
}

}  // namespace
