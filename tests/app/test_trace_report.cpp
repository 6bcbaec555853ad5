// The trace window's "&Info" report: a new text window of the frame with the report's
// lines, for an ABI and an SCF trace.
#include "app/textwindow.h"
#include "mainframe_fixture.h"
#include "platform/richtext.h"
#include "traces/TABIForm.h"
#include "traces/scf.h"
#include "traces/trace_testing.h"

namespace {

// Starts and shows the frame before each test; a test then opens a trace file, clicks its report
// and finds both windows by type among the frame's children.
struct TraceReportTest : MainFrameTest {
  void SetUp() override {
    start();
    frame->show();
  }
  template <class T>
  std::vector<T*> windows() const {
    std::vector<T*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<T*>(w)) out.push_back(t);
    return out;
  }
  // The report window's lines, as the text window holds them (CR LF after each).
  std::vector<std::string> reportLines() {
    // Exactly one text window may be open, or it would be unclear which holds the report.
    // Otherwise a failure is recorded, and the empty list also fails the caller's comparison.
    const auto texts = windows<TMainForm>();
    if (texts.size() != 1) {
      ADD_FAILURE() << texts.size() << " text windows";
      return {};
    }
    EXPECT_FALSE(texts[0]->RichEdit1->modified());
    const std::string text = texts[0]->RichEdit1->text();
    std::vector<std::string> lines;
    size_t from = 0;
    // Cuts at each LF and keeps empty lines: a\n\nb\n gives "a", "" and "b", with from ending at
    // 5, the text's size.
    for (size_t at = text.find("\n"); at != std::string::npos; at = text.find("\n", from)) {
      lines.push_back(text.substr(from, at - from));
      from = at + 1;
    }
    // Text after the last LF never reaches the list, so this check catches a last line without its
    // break.
    EXPECT_EQ(from, text.size());
    return lines;
  }
};

TEST_F(TraceReportTest, AbiReportLines) {
  tracetest::AbiBuilder b = tracetest::sixBaseTrace();
  b.text("SMPL", 1, "clone 7 fwd");
  b.text("CMNT", 1, "rerun");
  b.text("PDMF", 1, "KB.mob");
  b.text("SVER", 1, "Data Collection 3.0");
  b.chars("MODL", 1, "3730");
  b.short1("LANE", 1, 3);
  // The four values follow the base order GATC, so the Signal line pairs them as G:53 A:80 T:61
  // C:57.
  b.samples("S/N%", 1, {53, 80, 61, 57});
  b.short1("ASPt", 1, 1);
  b.short1("AEPt", 1, 59);
  // The date is a 16-bit year, then a byte each for month and day: 2009, 0x0c, 0x01 is shown as
  // 12/1/2009. The literal is appended as a C string, so a zero byte in it would cut the data
  // short.
  b.add("RUND", 1, 10, 4, 1, tracetest::be16s(2009) + "\x0c\x01");
  const std::string path = folders.root() + "/plate 4.ab1";
  tracetest::spit(path, b.bytes());
  frame->OpenFileByContent(path, false, 0);
  const auto traces = windows<TABIForm>();
  ASSERT_EQ(traces.size(), 1u);
  traces[0]->Info1Click();
  const std::vector<std::string> expected = {
      "ABI trace file information",
      frame->versionText,
      "",
      "File:           plate 4.ab1",
      "Sample:         clone 7 fwd",
      "Comment:        rerun",
      "Lane:           3",
      "Order:          GATC",
      "Signal:         G:53 A:80 T:61 C:57",
      "Dyeset/Primer:  KB.mob",
      "Matrix:         ?? no 'MTXF' field",
      "Points:         1 to 59",
      "Run date:       12/1/2009",
      "Model:         3730",
      "Version:        lection 3.0",
  };
  EXPECT_EQ(reportLines(), expected);
  // The caption the text window's constructor gives.
  EXPECT_EQ(windows<TMainForm>()[0]->fileName, "Untitled");
}

TEST_F(TraceReportTest, ScfReportLines) {
  traces::TraceRecord t;
  t.baseOrder = "ACGT";
  for (size_t c = 0; c < 4; ++c) {
    t.traces[c].assign(40, int32_t(10 * (c + 1)));
    t.traceCounts[c] = 40;
  }
  t.peakPositions = {5, 15};
  t.editableSequence = t.calledSequence = t.shownSequence = "AC";
  const std::string path = folders.root() + "/read.scf";
  // The comment's two CR LF lines come back as separate report lines, followed by one empty line.
  tracetest::spit(path, traces::scfBytes(t, "NAME=read one\r\nMACH=ABI 3730\r\n"));
  frame->OpenFileByContent(path, false, 0);
  const auto traces = windows<TABIForm>();
  ASSERT_EQ(traces.size(), 1u);
  traces[0]->Info1Click();
  const std::vector<std::string> expected = {
      "SCF trace file information",
      frame->versionText,
      "",
      "SCF Version: 3.00",
      "Code Set: " + traces[0]->trace.codeSetName,
      "Precision (bytes): 2",
      "",
      "NAME=read one",
      "MACH=ABI 3730",
      "",
  };
  EXPECT_EQ(reportLines(), expected);
}

}  // namespace
