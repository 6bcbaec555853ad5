// A trace window walked through as a user does, once for an ABI and once for an SCF trace:
// open, reverse complement on and off, edit a base, Save As the other kind (an SCF window
// writes SCF again), and read the other kind into the same window. Each step checks the
// letters shown and drawn, the cursor, the text menu items and the caption; saved files are
// read back by our reader, by Biopython (ABI) and by io_lib's scf_dump (SCF).
#include "trace_window_fixture.h"
#include "traces/TABIForm.h"
#include "traces/scf.h"
#include "traces/tracefile.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Called bases GATC... at peaks 5, 15, ...; the editable bases differ at base 5, so what a
// window shows tells which of the two texts it is.
const std::string kCalled = "GATCGATCGATCGATCGATCGATCGATCGA";
std::string editedFive() {
  std::string e = kCalled;
  e[4] = 'N';
  return e;
}

std::string twoTextAbi() {
  tracetest::AbiBuilder b;
  for (int c = 1; c <= 4; ++c) {
    std::vector<int> raw(300, 1000), p(300);
    for (int j = 0; j < 300; ++j) p[size_t(j)] = 100 * c * (1 + j % 5);
    b.samples("DATA", c, raw);
    b.samples("DATA", c + 8, p);
  }
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, editedFive());
  b.chars("PBAS", 2, kCalled);
  std::vector<int> ploc;
  for (int i = 0; i < 30; ++i) ploc.push_back(5 + 10 * i);
  b.samples("PLOC", 2, ploc);
  b.text("SMPL", 1, "walk");
  return b.bytes();
}

enum class Kind { Abi, Scf };

struct TraceWalkTest : tracetest::TraceWindowTest {
  // The two source files: the ABI file and an SCF file written from its editable bases.
  void makeSources() {
    tracetest::spit(path("walk.ab1"), twoTextAbi());
    traces::TraceRead r = traces::readTraceFile(path("walk.ab1"), traces::TraceKind::Abi);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(traces::writeScfFile(r.record, path("walk.scf"), "v", "d"));
  }
  std::string source(Kind k) const { return path(k == Kind::Abi ? "walk.ab1" : "walk.scf"); }
  // As the main frame opens a file: caption first, then the read.
  bool read(Kind k) {
    const std::string file = source(k);
    form->setWindowTitle(QString::fromStdString((k == Kind::Abi ? "ABI Chromatogram: " : "SCF Chromatogram: ") + file));
    return k == Kind::Abi ? form->ReadAbiFile(file) : form->ReadScfFile(file);
  }
  void newWindow() { TraceWindowTest::newWindow(700, 320); }

  bool checked(const char* name) const { return form->item(name)->isChecked(); }
  bool enabled(const char* name) const { return form->item(name)->isEnabled(); }
  // Ink in the letter row of the base strip at base i's place.
  bool letterDrawn(int i) const {
    const size_t n = form->trace.shownSequence.size();
    const int64_t s = traces::baseSample(form->trace, form->view.reverseComplemented, size_t(i), n);
    if (s < 0) return false;
    const int x = int(traces::sampleOffset(form->view, double(s))) - form->scrollPosition() + form->view.leftMargin;
    for (int y = form->letterY; y < form->baseImage.height(); ++y)
      for (int dx = -4; dx <= 4; ++dx)
        if (x + dx >= 0 && x + dx < form->baseImage.width() && form->baseImage.pixelColor(x + dx, y) != Qt::white)
          return true;
    return false;
  }
  // A click on base i (forward peak order) in the trace area.
  void clickBase(int i) {
    const size_t n = form->trace.shownSequence.size();
    const int64_t s = traces::baseSample(form->trace, form->view.reverseComplemented, size_t(i), n);
    const int x = int(traces::sampleOffset(form->view, double(s))) - form->scrollPosition() + form->view.leftMargin;
    const int y = form->traceAreaTop() + 20;
    form->MouseDownAt(x, y);
    form->MouseUpAt(x, y);
  }
  void type(char c) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(form.get(), &e);
  }
  // The shown text, drawn at its first and last base, and the text menu as the kind wants it.
  void expectView(Kind k, const std::string& shown, bool rc) {
    EXPECT_EQ(form->trace.shownSequence, shown);
    EXPECT_TRUE(letterDrawn(1));
    EXPECT_TRUE(letterDrawn(int(shown.size())));
    EXPECT_EQ(form->view.reverseComplemented, rc);
    EXPECT_EQ(checked("ReverseComplement1"), rc);
    const bool scf = k == Kind::Scf;
    EXPECT_EQ(form->view.editableShown, checked("Editablesequence1"));
    EXPECT_NE(checked("Editablesequence1"), checked("Noneditablesequence1"));
    if (scf) {
      EXPECT_TRUE(checked("Editablesequence1"));
      EXPECT_FALSE(enabled("Editablesequence1"));
      EXPECT_FALSE(enabled("Noneditablesequence1"));
    } else {
      EXPECT_TRUE(enabled("Editablesequence1"));
      EXPECT_TRUE(enabled("Noneditablesequence1"));
    }
  }
  // scf_dump's bases, or nullopt without io_lib.
  std::optional<std::string> scfDumpBases(const std::string& file) const {
    if (!tracetest::haveProgram("scf_dump")) return std::nullopt;
    const auto run = tracetest::runTool("scf_dump", {QString::fromStdString(file)});
    EXPECT_TRUE(run.ok) << run.err;
    return tracetest::parseDump(run.out).bases;
  }
};

TEST_F(TraceWalkTest, OpenComplementEditSaveAsAndReuseForBothKinds) {
  makeSources();
  const std::string called = kCalled, editable = editedFive();
  struct Case {
    Kind kind;
    std::string opened;   // shown after opening
    int saveAsFilter;     // the Save As dialog's filter entry: SCF
    Kind other;           // read into the same window last
  };
  const Case cases[] = {
      {Kind::Abi, called, 2, Kind::Scf},
      {Kind::Scf, editable, 1, Kind::Abi},
  };
  for (const Case& c : cases) {
    const bool abi = c.kind == Kind::Abi;
    SCOPED_TRACE(abi ? "ABI" : "SCF");
    makeSources();  // the ABI case's Save writes into walk.ab1
    newWindow();

    // Open.
    ASSERT_TRUE(read(c.kind));
    expectView(c.kind, c.opened, false);
    clickBase(3);
    EXPECT_EQ(form->view.cursorShown, !abi);  // only the editable text takes a cursor
    if (!abi) {
      EXPECT_EQ(form->posLabel->text(), QStringLiteral("3"));
    }

    // Reverse complement on: the mirrored text is shown, drawn, copied; off brings it back.
    form->item("ReverseComplement1")->trigger();
    expectView(c.kind, traces::ReverseComplementText(c.opened), true);
    form->Copy1Click();
    EXPECT_EQ(services.clipboard, traces::ReverseComplementText(c.opened));
    form->item("ReverseComplement1")->trigger();
    expectView(c.kind, c.opened, false);

    // Edit base 3 of the editable text (an ABI window switches to it first).
    if (abi) form->item("Editablesequence1")->trigger();
    expectView(c.kind, editable, false);
    clickBase(3);
    ASSERT_TRUE(form->view.cursorShown);
    EXPECT_EQ(form->view.cursorBase, 3);
    type('t');
    std::string edited = editable;
    edited[2] = 't';
    expectView(c.kind, edited, false);
    EXPECT_EQ(form->trace.editableSequenceRC, traces::ReverseComplementText(edited));
    if (abi) {
      // Saved in place: Biopython reads the edit from the first PBAS.
      form->Save1Click();
      EXPECT_TRUE(dialogs.messages.empty());
      const auto run = tracetest::runTool(
          "/usr/bin/python3",
          {"-c", "import sys\nfrom Bio import SeqIO\nr = SeqIO.read(sys.argv[1], 'abi')\n"
                 "sys.stdout.write(r.annotations['abif_raw']['PBAS1'].decode('latin-1'))\n",
           QString::fromStdString(source(Kind::Abi))});
      if (run.ok) {
        EXPECT_EQ(run.out, edited);
      }
      // Back to the called text: Save As must not leave it on show.
      form->item("Noneditablesequence1")->trigger();
      expectView(c.kind, called, false);
    }

    // Save As SCF: the window shows what a later Save writes, under the new name.
    const std::string saved = path(abi ? "saved-from-abi.scf" : "saved-again.scf");
    dialogs.answerSave(saved, c.saveAsFilter);
    form->item("SaveAs1")->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->windowTitle().toStdString(), "SCF Chromatogram: " + saved);
    EXPECT_TRUE(form->trace.fromScf);
    expectView(Kind::Scf, edited, false);
    clickBase(3);
    type('g');
    edited[2] = 'g';
    EXPECT_EQ(form->trace.shownSequence, edited);
    form->item("Save1")->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    const traces::TraceRead back = traces::readTraceFile(saved, traces::TraceKind::Scf);
    ASSERT_TRUE(back.ok) << back.reason;
    EXPECT_EQ(back.record.editableSequence, edited);
    if (const auto bases = scfDumpBases(saved)) {
      EXPECT_EQ(*bases, edited);
    }

    // The other kind read into the same window, left mirrored (and raw, where it can be).
    form->item("ReverseComplement1")->trigger();
    if (enabled("RawData1")) form->item("RawData1")->trigger();
    ASSERT_TRUE(read(c.other));
    EXPECT_FALSE(form->view.rawMode);
    EXPECT_FALSE(checked("RawData1"));
    EXPECT_EQ(form->item("RawData1")->text(), QStringLiteral("Raw Data (DATA tags 1-4)"));
    EXPECT_FALSE(form->view.cursorShown);
    EXPECT_EQ(form->posLabel->text(), QStringLiteral("none"));
    const bool otherAbi = c.other == Kind::Abi;
    expectView(c.other, otherAbi ? called : editable, false);
    EXPECT_EQ(enabled("RawData1"), otherAbi);  // SCF files have no raw channels
    form.reset();
  }
}

}  // namespace
