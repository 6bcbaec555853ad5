// Pictures and text out of the trace window: the bitmap copy, the information report's
// entries for ABI and SCF traces, and the value export command.
#include "harness/scripted.h"
#include "trace_testing.h"
#include "platform/canvas.h"
#include "traces/TABIForm.h"
#include "traces/scf.h"
#include "traces/traceexport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

using tracetest::AbiBuilder;

namespace {

// Bases every 10 samples from 5; channel c holds 100 (c + 1), raw channel c 1000 + 50 c.
AbiBuilder runAbi() {
  AbiBuilder b;
  for (int n = 1; n <= 4; ++n) b.samples("DATA", n, std::vector<int>(120, 1000 + 50 * (n - 1)));
  for (int n = 9; n <= 12; ++n) b.samples("DATA", n, std::vector<int>(100, 100 * (n - 8)));
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "GATCGATCGA");
  b.chars("PBAS", 2, "GATCGATCGA");
  b.samples("PLOC", 2, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95});
  b.text("SMPL", 1, "clone 7 fwd");
  b.text("CMNT", 1, "rerun");
  b.text("PDMF", 1, "KB_3730_POP7_BDTv3.mob");
  b.text("MTXF", 1, "matrix one");
  b.text("SVER", 1, "Data Collection 3.0");
  b.chars("MODL", 1, "3730");
  b.short1("LANE", 1, 56);
  // The four values stand in the order of FWO_, so with GATC the report gives G:53, A:80, T:61 and
  // C:57.
  b.samples("S/N%", 1, {53, 80, 61, 57});
  b.short1("ASPt", 1, 1566);
  b.short1("AEPt", 1, 10200);
  // The date is four bytes: the year as a big-endian 16-bit number, then the month and the day,
  // one byte each. 2009, 0x02 and 0x13 are reported as 2/19/2009.
  b.add("RUND", 1, 10, 4, 1, tracetest::be16s(2009) + "\x02\x13");
  return b;
}

// Each test gets a fresh fixture. The form is given a pointer to host, so it is declared last:
// members are destroyed in reverse order, and the form goes first.
struct OutputsTest : ::testing::Test {
  tracetest::HostDouble host{"Velmora version 2.0.9 (14 Dec 2026)"};
  QTemporaryDir dir;
  testing_support::ScriptedDialogs dialogs;
  testing_support::FakeServices services;
  std::unique_ptr<TABIForm> form;

  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  // Writes the bytes to a file and has a shown form read it. ASSERT_TRUE returns from the function
  // it stands in, so this must stay a void function.
  void open(const std::string& name, const std::string& bytes, bool scf = false) {
    tracetest::spit(path(name), bytes);
    form = std::make_unique<TABIForm>(nullptr, &host);
    // The unique_ptr owns the form; with this attribute set, closing the window would make Qt
    // delete it as well.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(600, 300);
    form->show();
    QApplication::processEvents();
    form->trace.fromScf = scf;
    ASSERT_TRUE(scf ? form->ReadScfFile(path(name)) : form->ReadAbiFile(path(name)));
  }
};

TEST_F(OutputsTest, InformationReportOfAnAbiTrace) {
  open("run 12.ab1", runAbi().bytes());
  form->Info1Click();
  ASSERT_EQ(host.reports.size(), 1u);
  // The version entry leaves out the first eight characters: of "Data Collection 3.0" it drops
  // "Data Col" and keeps "lection 3.0".
  const std::vector<std::string> expected = {
      "ABI trace file information\nVelmora version 2.0.9 (14 Dec 2026)\n",
      "File:           run 12.ab1",
      "Sample:         clone 7 fwd",
      "Comment:        rerun",
      "Lane:           56",
      "Order:          GATC",
      "Signal:         G:53 A:80 T:61 C:57",
      "Dyeset/Primer:  KB_3730_POP7_BDTv3.mob",
      "Matrix:         matrix one",
      "Points:         1566 to 10200",
      "Run date:       2/19/2009",
      "Model:         3730",
      "Version:        lection 3.0",
  };
  EXPECT_EQ(host.reports[0], expected);
}

TEST_F(OutputsTest, InformationReportEdgeFields) {
  // A version of eight characters or fewer is empty; a missing matrix shows the reader's text.
  traces::TraceRecord t;
  // The path has backslashes, and the report must still cut it down to old.ab1 on a system whose
  // own separator is the slash.
  t.fileName = "C:\\runs\\old.ab1";
  t.baseOrder = "ACGTN";
  t.softwareVersion = "8 chars!";
  t.matrixName = "?? no 'MTXF' field";
  // InfoReportEntries is static and works from the record alone, so these cases need no open form.
  // The indexes are those of the list in the test above: 1 file, 5 order, 8 matrix, 12 version.
  const auto e = TABIForm::InfoReportEntries(t, "V");
  EXPECT_EQ(e[1], "File:           old.ab1");
  EXPECT_EQ(e[5], "Order:          ACGT");
  EXPECT_EQ(e[8], "Matrix:         ?? no 'MTXF' field");
  EXPECT_EQ(e[12], "Version:        ");
}

TEST_F(OutputsTest, InformationReportOfAnScfTrace) {
  traces::TraceRecord t;
  t.baseOrder = "ACGT";
  for (size_t c = 0; c < 4; ++c) {
    t.traces[c].assign(50, int32_t(10 * (c + 1)));
    t.traceCounts[c] = 50;
  }
  t.peakPositions = {5, 15, 25};
  t.editableSequence = t.calledSequence = t.shownSequence = "ACG";
  const std::string comment = "NAME=scf sample\nMACH=ABI 3730\n";
  open("one.scf", traces::scfBytes(t, comment), true);
  form->Info1Click();
  ASSERT_EQ(host.reports.size(), 1u);
  // The code set name is copied from the form's record, so this checks its label and place but not
  // its value. The comment must come back whole, with its closing line feed.
  const std::vector<std::string> expected = {
      "SCF trace file information\nVelmora version 2.0.9 (14 Dec 2026)\n",
      "SCF Version: 3.00",
      "Code Set: " + form->trace.codeSetName,
      "Precision (bytes): 2\n",
      comment,
  };
  EXPECT_EQ(host.reports[0], expected);
}

TEST_F(OutputsTest, BitmapIsTheStripAboveTheTrace) {
  open("t.ab1", runAbi().bytes());
  // Without this, an image left by an earlier copy could be taken for the new one.
  QGuiApplication::clipboard()->clear();
  form->Copytracewindowasabitmap1Click();
  const QImage img = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(img.isNull());
  const int stripH = form->baseImage.height();
  EXPECT_EQ(img.width(), form->traceImage.width());
  EXPECT_EQ(img.height(), stripH + form->traceImage.height());
  // The letters (G, A, T, C in their colours) lie in the strip.
  bool letters = false;
  for (int y = 0; y < stripH && !letters; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == plat::toQColor(0xFF0000)) letters = true;  // T's colour
  EXPECT_TRUE(letters);
  // Channel 1 (A) is a flat line at its height in the trace area, below the strip.
  const int curveY = stripH + int(form->view.baselineY - 200 / form->view.verticalScale);
  // The 200 is channel 1's sample value, 100 (1 + 1); it is taken from the baseline because y
  // grows downwards. The curve must fall below the strip, or the next check would look among the
  // letters.
  EXPECT_GT(curveY, stripH);
  EXPECT_EQ(img.pixelColor(form->view.leftMargin + 50, curveY), plat::toQColor(0x00FF00));
  // Pixel for pixel: the strip, then the trace.
  EXPECT_EQ(img.copy(0, 0, img.width(), stripH), form->baseImage.convertToFormat(img.format()));
  EXPECT_EQ(img.copy(0, stripH, img.width(), form->traceImage.height()), form->traceImage.convertToFormat(img.format()));
}

TEST_F(OutputsTest, ExportAsksForATextFileAndWritesTheValues) {
  open("t.ab1", runAbi().bytes());
  const std::string out = path("values.txt");
  dialogs.answerSave(out);
  form->Exporttracevalues1Click();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.fileRequests[0].defaultExt, "");
  EXPECT_TRUE(dialogs.messages.empty());
  const std::string text = tracetest::slurp(out);
  EXPECT_EQ(text, traces::traceValuesText(form->trace, {host.versionText(), form->trace.calledSequence, {}}));
  // The inner find gives the first line feed and the outer one the second, so substr yields the
  // first two lines without the closing line feed.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1)), "ABI trace data\n" + host.versionText());

  // Cancelled: nothing written, nothing said.
  dialogs.answerSave("");
  form->Exporttracevalues1Click();
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OutputsTest, ExportInTheMirroredViewListsTheBasesInFileOrder) {
  open("t.ab1", runAbi().bytes());
  form->Editablesequence1Click();
  form->ReverseComplement1Click();
  // The comparison below means something only if the two texts differ. GATC is its own reverse
  // complement, so the two extra bases matter: GATCGATCGA turns into TCGATCGATC.
  ASSERT_NE(form->trace.shownSequence, form->trace.editableSequence);
  ASSERT_TRUE(form->ExportTraceValues(path("rc.txt")));
  EXPECT_EQ(tracetest::slurp(path("rc.txt")),
            traces::traceValuesText(form->trace, {host.versionText(), form->trace.editableSequence, {}}));
}

TEST_F(OutputsTest, FailedExportSaysSo) {
  open("t.ab1", runAbi().bytes());
  dialogs.answerSave(path("no/such/folder/values.txt"));
  form->Exporttracevalues1Click();
  // One message is expected, naming the full path first and then the folder that is missing.
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"Unable to Save File in specified location\n\n" + path("no/such/folder/values.txt") +
                                     "\nThe folder " + path("no/such/folder") + " does not exist."});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("no/such/folder/values.txt"))));
}

}  // namespace
