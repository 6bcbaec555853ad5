// The close rule of every window: a window asks Yes / No / Cancel on File > Close, on its
// title bar's close and on File > Exit exactly when closing would lose what exists nowhere
// on disk (edits, or a command's result never saved). Yes saves and goes, No drops the work
// and goes, Cancel keeps the window, its work and (for Exit) the program; a window nobody
// changed goes without a word. Exit asks every question before any window closes.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "annotation/TseqFeaturesForm.h"
#include "app/TfilterDialog.h"
#include "app/textwindow.h"
#include "contig/contigfile.h"
#include "contigwin/TcontigAlignForm.h"
#include "documents/newick.h"
#include "documents/projectfile.h"
#include "maps/TrestMapForm.h"
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/TdPlotForm.h"
#include "external/TclustalForm.h"
#include "external/TconfigAppForm.h"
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
#include "platform/text.h"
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
#include <QTimer>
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
  std::string saveTarget;            // the file a Yes writes (empty: a Yes saves no file)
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
    s.saveTarget = p;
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
    s.question = "Save Changes to Contig Alignment " + caf + "?";
    s.saveTarget = caf;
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
    s.question = "Save Changes to Text: " + p + "?";  // its caption: it has no file of its own
    s.edit = [w] { key(w->RichEdit1->view(), Qt::Key_X, "x"); };
    s.fileClose = [w] { w->item("Close1")->trigger(); };
    s.holdsEdit = [w] { return w && w->RichEdit1->modified() && w->RichEdit1->plainText().contains('x'); };
    // A text opened as text has no name of its own: Save asks for one.
    const std::string saved = folders.root() + "/notes2.txt";
    plat::removeFile(saved);
    s.saveTarget = saved;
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
    s.question = "Save Changes to file " + p + "?";
    s.saveTarget = p;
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
    s.saveTarget = p;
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
    s.saveTarget = p;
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
    s.saveTarget = p;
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
    s.saveTarget = saved;
    s.onYes = [this, saved](Way) { dialogs->answerSave(saved, 1); };
    s.savedWithEdit = [this, saved] {
      TAlignForm* again = reopened<TAlignForm>(saved);
      return again && again->doc.seqCount() == 3 && again->doc[2].title == "three";
    };
    return s;
  }

  // "Add / Remove / Modify an Accessory Application" writing a new entry, then Yes to "restart
  // now"; `then` answers what the restart asks next.
  void restartAfterAccessoryChange(const std::vector<plat::Button>& then = {}) {
    static int entries = 0;
    const QString name = "Tool" + QString::number(++entries);
    forms->expect("external::TconfigAppForm", [name](QDialog& d) {
      auto& f = static_cast<external::TconfigAppForm&>(d);
      f.accNameBox->setEditText(name);
      f.addModifyButton->click();
      return int(plat::mrCancel);
    });
    dialogs->answerMessage(plat::Yes);  // create the entry
    dialogs->answerMessage(plat::Yes);  // restart now
    for (plat::Button b : then) dialogs->answerMessage(b);
    frame->item("AddRemoveModifyAccessoryApp1")->trigger();
  }
  size_t restartsStarted() const {
    size_t n = 0;
    for (const plat::ProcessRequest& r : processes.runs)
      n += r.program == QCoreApplication::applicationFilePath().toStdString() ? 1 : 0;
    return n;
  }
  // The first window of its kind for which busy holds.
  template <class T>
  T* first(const std::function<bool(T&)>& busy) const {
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<T*>(w); t && busy(*t)) return t;
    return nullptr;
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

// A Yes whose save fails loses nothing: the failure names the file, and the window stays
// with its edit (at Exit, every window and the program stay).
TEST_F(CloseQuestionsTest, AYesWhoseSaveFailsKeepsTheWindowAndItsEdit) {
  const Kind kinds[] = {Kind::Alignment, Kind::Contig, Kind::Text,          Kind::PlasmidMap,   Kind::Trace,
                        Kind::Tree,      Kind::FeatureEditor, Kind::ClustalResult};
  for (Kind kind : kinds)
    for (Way way : {Way::FileClose, Way::TitleBar, Way::Exit}) {
      SCOPED_TRACE(std::string(kindName(kind)) + ", " + wayName(way));
      if (!frame) begin();
      Subject s = make(kind);
      ASSERT_TRUE(s.window);
      ASSERT_FALSE(s.saveTarget.empty());
      s.edit();
      ASSERT_TRUE(s.holdsEdit());
      settle();
      // A folder where the file should go: no write can land there.
      plat::removeFile(s.saveTarget);
      ASSERT_TRUE(std::filesystem::create_directory(s.saveTarget));
      const size_t windows = frame->childWindows().size();
      const size_t before = dialogs->messages.size();
      dialogs->answerMessage(plat::Yes);
      if (s.onYes) s.onYes(way);
      switch (way) {
        case Way::FileClose: s.fileClose(); break;
        case Way::Exit: frame->item("FileExit")->trigger(); break;
        default: closeByTitleBar(s.window); break;
      }
      settle();
      ASSERT_GT(dialogs->messages.size(), before + 1);
      EXPECT_EQ(dialogs->messages[before].text, s.question);
      bool named = false;
      for (size_t i = before + 1; i < dialogs->messages.size(); ++i)
        named = named || dialogs->messages[i].text.find(s.saveTarget) != std::string::npos;
      EXPECT_TRUE(named) << dialogs->messageTexts().back();
      EXPECT_TRUE(s.holdsEdit());
      EXPECT_TRUE(frame->isVisible());
      EXPECT_EQ(frame->childWindows().size(), windows);
      frame.reset();
      settle();
      std::filesystem::remove_all(s.saveTarget);
      plat::setProcessRunner(&processes);
    }
}

// Every window whose content a command made and nobody saved asks before it goes, naming
// its document: the question's Cancel keeps it.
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

// A window captioned after what it came from (a trace's sequence, an .ace import) holds an
// untitled document, whose Save asks for a name: its question names that document, or, where
// the document's name is not its own (every imported contig is "Untitled"), the caption.
TEST_F(CloseQuestionsTest, AWindowCaptionedAfterItsSourceAsksForItsUntitledDocument) {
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
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"Save Changes to Contig Alignment Untitled (from run.ace)?"});
  dialogs->answerMessage(plat::No);
  dialogs->answerMessage(plat::Cancel);
  frame->item("FileExit")->trigger();
  settle();
  EXPECT_EQ(dialogs->messageTexts().back(), "Save Changes to file Untitled?");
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
  EXPECT_EQ(dialogs->messageTexts().back(), "An outside program is still running.\nTool\nEnd it and exit?");
  EXPECT_EQ(plat::runsGoing(), 1);
  EXPECT_TRUE(edited.holdsEdit());

  // Yes to both: the program ends, then the program exits; nothing is asked twice.
  dialogs->answerMessage(plat::Yes);
  dialogs->answerMessage(plat::Yes);
  frame->item("FileExit")->trigger();
  // While it ends, the windows take no input: nothing can be edited after the answers.
  EXPECT_GT(plat::runsGoing(), 0);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->isEnabled());
  EXPECT_FALSE(edited.window->isEnabled());
  QElapsedTimer t;
  t.start();
  while (frame->isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(plat::runsGoing(), 0);
  EXPECT_EQ(dialogs->messages.size(), 5u);
  EXPECT_EQ(readText(folders.root() + "/a.fas"), ">a\nACgGTACGT\n>b\nACGTACGT\n");
  plat::setProcessRunner(&processes);
}

// A window busy with work it cannot be closed under (its file still being read, an analysis
// running, a plot gathering its data, a map being generated) keeps everything at File > Exit
// and at a restart after an accessory change: before any question, a message names the window
// and what it is doing, and nothing closes; a newer window keeps its edit. Once the work is
// over, the same command asks its question and goes.
TEST_F(CloseQuestionsTest, ABusyWindowKeepsEveryWindowAtExitAndRestart) {
  enum class By { Exit, Restart };
  struct Case {
    const char* what;
    const char* doing;
    std::function<void()> run;           // starts the work and returns when it is over
    std::function<QWidget*()> busyOne;   // the window while it is busy
    std::function<void(QWidget*)> stop;  // ends the work early (else it runs to its end)
  };
  auto rna = [this] {
    std::string a, b;
    for (int k = 0; k < 40; ++k) a += "ACGU"[k % 4], b += "UGCA"[(k / 3) % 4];
    frame->OpenFileByContent(file("rna.fas", ">one\n" + a + "\n>two\n" + b + "\n"), false, 0);
    return child<TAlignForm>();
  };
  const Case cases[] = {
      {"an alignment reading its file", "reading its file",
       [this] {
         std::string gb;
         for (int i = 0; i < 3000; ++i)
           gb += "LOCUS       s" + std::to_string(i) + "   8 bp\nDEFINITION  d\nORIGIN\n        1 acgtacgt\n//\n";
         frame->OpenFileByContent(file("long.gb", gb), false, 0);
       },
       [this]() -> QWidget* { return first<TAlignForm>([](TAlignForm& w) { return w.doc.loading; }); }, nullptr},
      {"mutual information", "calculating mutual information",
       [this, rna] {
         TAlignForm* w = rna();
         dialogs->answerSave(folders.root() + "/mi.txt", 1);
         w->item("mutualinfo")->trigger();
       },
       [this]() -> QWidget* { return first<TAlignForm>([](TAlignForm& w) { return w.mutualInfo.running; }); },
       nullptr},
      {"covariation", "calculating covariation",
       [this, rna] {
         TAlignForm* w = rna();
         dialogs->answerSave(folders.root() + "/cov.txt");
         w->Covariation1Click();
       },
       [this]() -> QWidget* { return first<TAlignForm>([](TAlignForm& w) { return w.mutualInfo.running; }); },
       nullptr},
      {"a matrix plot gathering its data", "gathering its data",
       [this] {
         // Large enough that the reading lets events run.
         std::string t = "Mutual Information Analysis, v\r\nM(x,y) Analysis\r\n\r\n";
         for (int c = 1; c <= 300; ++c) t += "\t" + std::to_string(c);
         t += "\r\n";
         for (int r = 1; r <= 300; ++r) {
           t += std::to_string(r);
           for (int c = 1; c <= 300; ++c) t += r == c ? "\t0.0000" : "\t1.2500";
           t += "\r\n";
         }
         forms->expect("TaskPlotForm", [](QDialog& d) {
           static_cast<TaskPlotForm&>(d).okButtonClick();
           return d.result();
         });
         frame->OpenFileByContent(file("m.txt", t), false, 0);
       },
       [this]() -> QWidget* { return first<TdPlotForm>([](TdPlotForm& p) { return p.loading; }); }, nullptr},
      {"a restriction map being generated", "generating a restriction map",
       [this] {
         writeText(folders.settings("enzyme.tab"), kMapEnzymes);
         std::string seq;
         while (seq.size() < 60000) seq += "ACGTGAATTCTTAGGATCCA";
         frame->OpenFileByContent(file("long.fas", ">long\n" + seq + "\n"), false, 0);
         TAlignForm* a = child<TAlignForm>();
         a->SelectAll1Click(a);
         a->item("RestrictionMap1")->trigger();
         child<TrestMapForm>()->genMapButtonClick();
       },
       [this]() -> QWidget* { return first<TrestMapForm>([](TrestMapForm& m) { return m.running(); }); },
       // Cancelled: no report window.
       [](QWidget* map) { map->findChild<TProgMeter*>()->Button1->click(); }},
  };
  for (const Case& c : cases)
    for (By by : {By::Exit, By::Restart}) {
      SCOPED_TRACE(std::string(c.what) + (by == By::Exit ? ", File > Exit" : ", restart"));
      if (!frame) begin();
      Subject edited;
      QPointer<QWidget> busyWindow;
      std::string caption;
      size_t windows = 0, before = 0;
      std::vector<std::string> said;
      bool frameStayed = false, windowsStayed = false, editStayed = false;
      // What the user does while the work runs.
      QTimer during;
      QObject::connect(&during, &QTimer::timeout, [&] {
        QWidget* b = c.busyOne();
        if (!b || busyWindow) return;
        during.stop();
        busyWindow = b;
        caption = plat::toDocText(b->windowTitle());
        edited = alignment();  // newer than the busy window
        edited.edit();
        windows = frame->childWindows().size();
        before = dialogs->messages.size();
        if (by == By::Exit)
          frame->item("FileExit")->trigger();
        else
          restartAfterAccessoryChange();
        for (size_t i = before; i < dialogs->messages.size(); ++i) said.push_back(dialogs->messages[i].text);
        frameStayed = frame->isVisible();
        windowsStayed = frame->childWindows().size() == windows && busyWindow;
        editStayed = edited.holdsEdit();
        if (c.stop) c.stop(b);
      });
      during.start(0);
      c.run();
      during.stop();
      settle();
      ASSERT_TRUE(busyWindow) << "the work never let events run";
      ASSERT_FALSE(caption.empty());
      const std::string busyMessage = "\"" + caption + "\" is still " + c.doing +
                                      ".\nNothing was closed. Wait for it to end, or stop it, then try again.";
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back(), busyMessage);
      for (const std::string& t : said) EXPECT_EQ(t.find("Save Changes"), std::string::npos) << t;
      EXPECT_TRUE(frameStayed);
      EXPECT_TRUE(windowsStayed);
      EXPECT_TRUE(editStayed);
      EXPECT_EQ(restartsStarted(), 0u);

      // The work is over: the same command asks about the edit, and No lets everything go.
      ASSERT_TRUE(edited.holdsEdit());
      before = dialogs->messages.size();
      if (by == By::Exit) {
        dialogs->answerMessage(plat::No);
        frame->item("FileExit")->trigger();
      } else {
        restartAfterAccessoryChange({plat::No});
      }
      settle();
      ASSERT_GT(dialogs->messages.size(), before);
      EXPECT_EQ(dialogs->messages.back().text, edited.question);
      EXPECT_FALSE(frame->isVisible());
      EXPECT_TRUE(edited.window.isNull());
      EXPECT_EQ(restartsStarted(), by == By::Restart ? 1u : 0u);
      frame.reset();
      settle();
      processes.runs.clear();
    }
}

// Outside programs run for real; a start of this program itself (a restart) is only recorded.
struct RestartRecorded : plat::ProcessRunner {
  plat::ProcessRunner* previous = plat::processRunnerOverride();
  plat::ProcessRunner* real;
  std::vector<plat::ProcessRequest> restarts;
  RestartRecorded() {
    plat::setProcessRunner(nullptr);
    real = &plat::processRunner();
    plat::setProcessRunner(this);
  }
  ~RestartRecorded() override { plat::setProcessRunner(previous); }
  plat::ProcessResult run(const plat::ProcessRequest& r) override {
    if (r.program != QCoreApplication::applicationFilePath().toStdString()) return real->run(r);
    restarts.push_back(r);
    return {true, 0};
  }
  plat::CancelRun start(const plat::ProcessRequest& r, std::function<void(const plat::ProcessResult&)> done) override {
    return real->start(r, std::move(done));
  }
};

// A restart after an accessory change goes as File > Exit does, also while a window's command
// waits for an outside program: the save questions, then whether to end the program; no
// window closes before the last answer, and the new instance starts once every window has gone.
TEST_F(CloseQuestionsTest, ARestartAsksEveryQuestionBeforeAnyWindowCloses) {
  RestartRecorded runner;
  // Whatever happens here, the stand-in is ended before the next test.
  struct EndRuns {
    ~EndRuns() {
      unsetenv("CLUSTAL_MODE");
      plat::endAllRuns();
      testing_support::waitUntil([] { return plat::runsGoing() == 0 && plat::runsWaitedFor() == 0; }, 5000);
    }
  } endRuns;
  std::filesystem::copy_file(testing_support::fixture("external/clustalw"), programDir() + "/apps/clustalw",
                             std::filesystem::copy_options::overwrite_existing);
  setenv("CLUSTAL_MODE", "stuck", 1);
  const int slot = frame->NewAlignmentWindow(">one\nACGTACGTAC\n>two\nACGTTCGTAC\n>three\nACGAACGTAC\n", "Fasta", 4,
                                             folders.root() + "/three.fas");
  TAlignForm* running = frame->alignWindow(slot);
  running->doc.modified = false;
  forms->expect("external::TclustalForm", [](QDialog& f) {
    auto& form = static_cast<external::TclustalForm&>(f);
    form.Button1Click();
    return form.result();
  });
  running->ClustalWMultiplealignment1Click();
  ASSERT_TRUE(plat::commandWaits(running));
  const std::string runningCaption = plat::toDocText(running->windowTitle());  // named when quitting asks
  Subject edited = alignment();  // newer
  edited.edit();
  const size_t windows = frame->childWindows().size();

  // Cancel at the save question: nothing closes, the program goes on, no new instance.
  restartAfterAccessoryChange({plat::Cancel});
  settle();
  EXPECT_EQ(dialogs->messageTexts().back(), edited.question);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->childWindows().size(), windows);
  EXPECT_TRUE(edited.holdsEdit());
  EXPECT_EQ(plat::runsGoing(), 1);
  EXPECT_TRUE(runner.restarts.empty());

  // No, then Yes to ending the program: every window is still there when that is asked.
  size_t windowsAsked = 0;
  bool editAsked = false;
  dialogs->whileShown = [&](const plat::MessageRequest& m) {
    if (m.text.rfind("An outside program", 0) != 0) return;
    windowsAsked = frame->childWindows().size();
    editAsked = edited.holdsEdit();
  };
  const size_t before = dialogs->messages.size();
  restartAfterAccessoryChange({plat::No, plat::Yes});
  EXPECT_TRUE(testing_support::waitUntil([&] { return !frame->isVisible(); }, 10000));
  dialogs->whileShown = nullptr;
  std::vector<std::string> asked;
  for (size_t i = before; i < dialogs->messages.size(); ++i) asked.push_back(dialogs->messages[i].text);
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[2], edited.question);
  EXPECT_EQ(asked[3], "An outside program is still running.\nClustalW for \"" + plat::fileNameOf(runningCaption) +
                         "\"\nEnd it and restart?");
  EXPECT_EQ(windowsAsked, windows);
  EXPECT_TRUE(editAsked);
  EXPECT_TRUE(edited.window.isNull());
  ASSERT_EQ(runner.restarts.size(), 1u);
  EXPECT_FALSE(runner.restarts[0].wait);
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 5000));
  EXPECT_EQ(readText(folders.root() + "/a.fas"), ">a\nACGTACGT\n>b\nACGTACGT\n");
}

}  // namespace
