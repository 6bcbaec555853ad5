// One trace panel as a user drives it: dragging a selection, the crosshair read-out, the
// copies and exports, find, the vertical and horizontal scales, the raw view and the
// context menu, on the test row's real ABI reads.
#include "tracereview/summary_fixture.h"

#include "platform/finddialog.h"
#include "platform/forms.h"
#include "platform/printer.h"
#include "tracereview/TtraceAdjustForm.h"
#include "traces/traceexport.h"
#include "traces/traceview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>

#include <fstream>
#include <limits>
#include <sstream>

using namespace tracereview;

namespace {

using namespace reviewtest;

struct PanelTest : SummaryTest {
  std::unique_ptr<testing_support::FakeServices> services = std::make_unique<testing_support::FakeServices>();
  TtracePanelForm* p = nullptr;
  void openPanel(int read) {
    open();
    std::vector<uint8_t> flags(2, 0);
    flags[size_t(read)] = 1;
    w->ShowTracePanels(flags);
    p = panel(read);
    ASSERT_TRUE(p);
  }
  // Canvas x (scroll 0) of ABI base i of the shown text.
  int baseX(int i) const {
    const int64_t s = traces::baseSample(p->trace, p->complemented, size_t(i), p->abiBases.size());
    return int(traces::sampleOffset(p->traceView(), double(s))) + p->leftMargin - p->horizScroll->value();
  }
  int traceY() const { return p->traceTop() + p->plotBottom / 2; }
  void drag(int x1, int x2) {
    p->SelectionMouseDown(x1, traceY());
    p->SelectionMouseMove((x1 + x2) / 2, traceY());
    p->SelectionMouseUp(x2, traceY());
  }
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Drags in either direction select the bases between, shown inverted and in "Selected:".
TEST_F(PanelTest, DragSelectsBasesInEitherDirection) {
  openPanel(0);
  const QRgb before = p->traceImage.pixel(baseX(10) + 2, 0);
  drag(baseX(10) - 1, baseX(14) + 1);
  EXPECT_EQ(p->posLabel->text(), "10-14");
  int from = 0, to = 0;
  p->SelectedBaseRange(from, to);
  EXPECT_EQ(from, 10);
  EXPECT_EQ(to, 14);
  const int width = p->selWidth;
  p->DrawPanel();  // a paint keeps the selection inverted on the trace and the calls
  EXPECT_EQ(p->traceImage.pixel(baseX(10) + 2, 0), before ^ 0x00FFFFFF);
  EXPECT_EQ(p->stripsImage.pixel(baseX(12) + 1, p->baseTop()) & 0xFFFFFF,
            ~qRgb(255, 255, 255) & 0xFFFFFF);
  drag(baseX(14) + 1, baseX(10) - 1);
  EXPECT_EQ(p->posLabel->text(), "10-14");
  EXPECT_EQ(p->selWidth, width);
  // a click between two bases selects nothing; left of margin no drag at all
  const int mid = (baseX(20) + baseX(21)) / 2;
  drag(mid, mid);
  EXPECT_EQ(p->selWidth, 0);
  EXPECT_EQ(p->posLabel->text(), "none");
  p->SelectionMouseDown(p->leftMargin - 5, traceY());
  EXPECT_FALSE(p->dragging);
  EXPECT_EQ(p->selWidth, 0);
}

// The complemented read counts its bases along the shown (turned) text, left to right.
TEST_F(PanelTest, ComplementedSelectionFollowsTheShownText) {
  openPanel(1);
  ASSERT_TRUE(p->complemented);
  EXPECT_LT(baseX(5), baseX(6));
  drag(baseX(5) - 1, baseX(7) + 1);
  EXPECT_EQ(p->posLabel->text(), "5-7");
  p->Copyselection1Click();
  EXPECT_EQ(services->clipboard, p->abiBases.substr(4, 3));
}

TEST_F(PanelTest, CopiesAndExports) {
  openPanel(0);
  p->Copy1Click();
  EXPECT_EQ(services->clipboard, p->abiBases);
  p->CopyFastaformatted1Click();
  EXPECT_EQ(services->clipboard, traces::fastaText(p->trace.sampleName, p->abiBases));
  services->clipboard = "kept";
  p->Copyselection1Click();  // no selection: nothing copied
  EXPECT_EQ(services->clipboard, "kept");
  const std::string out = folders.root() + "/calls.txt";
  dialogs->answerSave(out);
  p->SaveasFasta1Click();
  EXPECT_EQ(slurp(out), traces::fastaText(p->trace.sampleName, p->abiBases));
  dialogs->answerSave(folders.root() + "/no/such/folder/calls.txt");
  p->SaveasText1Click();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "Unable to Save File in specified location\n\n" + folders.root() +
                                           "/no/such/folder/calls.txt\nThe folder " + folders.root() +
                                           "/no/such/folder does not exist.");
}

// The trace values file: the panel's notice, and each call beside its own peak,
// for the complemented read too.
TEST_F(PanelTest, TraceValuesExport) {
  openPanel(1);
  const std::string out = folders.root() + "/values.txt";
  dialogs->answerSave(out);
  p->Exporttracevalues1Click();
  const std::string text = slurp(out);
  EXPECT_EQ(text.rfind("ABI trace data\nVelmora test\n" + std::string(traces::kPanelExportNotice) + "\n\nFile: ", 0), 0u);
  const uint32_t peak = p->trace.peakPositions[0];
  const std::string row = "\n" + std::to_string(peak) + "\t" + p->trace.calledSequence.substr(0, 1) + "\t";
  EXPECT_NE(text.find(row), std::string::npos);
  dialogs->answerSave(folders.root() + "/no/such/folder/values.txt");
  p->Exporttracevalues1Click();
  ASSERT_EQ(dialogs->messages.size(), 1u);  // a failed export is said, not silent
  EXPECT_EQ(dialogs->messages[0].text, "Unable to Save File in specified location\n\n" + folders.root() +
                                           "/no/such/folder/values.txt\nThe folder " + folders.root() +
                                           "/no/such/folder does not exist.");
}

TEST_F(PanelTest, FindSelectsMatchesOneByOne) {
  openPanel(0);
  // a text that occurs at least twice, searched in lower case
  std::string pat;
  size_t first = std::string::npos, second = std::string::npos;
  for (size_t i = 30; i + 4 < p->abiBases.size() && second == std::string::npos; ++i) {
    pat = p->abiBases.substr(i, 4);
    first = p->abiBases.find(pat);
    second = p->abiBases.find(pat, first + 1);
  }
  ASSERT_NE(second, std::string::npos);
  std::string lower = pat;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  p->FindDialog1->setFindText(QString::fromStdString(lower));
  p->FindAgain1Click();
  int from = 0, to = 0;
  p->SelectedBaseRange(from, to);
  EXPECT_EQ(from, int(first) + 1);
  EXPECT_EQ(to, int(first) + 4);
  EXPECT_EQ(p->findStart, int(first) + 1);
  p->FindAgain1Click();  // starts after the first base of the selection
  p->SelectedBaseRange(from, to);
  EXPECT_EQ(from, int(second) + 1);
  // the view scrolled to a match out of sight
  const int sel = p->selStart;
  EXPECT_LE(p->horizScroll->value(), sel);
  EXPECT_GE(p->horizScroll->value() + p->canvas->width(), sel);
  p->FindDialog1->setFindText("QQQQ");
  p->FindAgain1Click();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "No more occurrences found");
  EXPECT_EQ(p->selStart, sel);
}

// The crosshair reads sample, signal and ABI base under the pointer; the raw view has no base.
TEST_F(PanelTest, CrosshairReadOutAndRawView) {
  openPanel(0);
  const int x = baseX(30), y = traceY();
  p->SelectionMouseMove(x, y);
  ASSERT_TRUE(p->trackLabel->isVisibleTo(p));
  const int sample = int((x - p->leftMargin) * p->xCompression);
  const int value = int((p->plotBottom - (y - p->traceTop())) * p->yScale);
  EXPECT_EQ(p->trackLabel->text().toStdString(),
            std::to_string(sample) + ", " + std::to_string(value) + ": 30");
  EXPECT_EQ(p->vLine->x(), x);
  EXPECT_EQ(p->hLine->y(), y);
  p->SelectionMouseMove(x, p->baseTop());  // over the calls: hidden
  EXPECT_FALSE(p->trackLabel->isVisibleTo(p));

  p->RawData1Click();
  EXPECT_EQ(p->item("RawData1")->text(), "Analyzed data and Sequence");
  EXPECT_EQ(p->baseHeight(), 0);
  EXPECT_EQ(p->traceTop(), 1);
  EXPECT_TRUE(p->letterCells.empty());
  p->SelectionMouseMove(x, 40);
  EXPECT_EQ(p->trackLabel->text().indexOf(':'), -1);
  p->RawData1Click();
  EXPECT_EQ(p->item("RawData1")->text(), "Raw Data (DATA tags 1-4)");
  EXPECT_FALSE(p->letterCells.empty());

  p->PositionalCrosshairs1Click();  // off: hidden, and the pointer no longer brings it back
  EXPECT_FALSE(p->item("PositionalCrosshairs1")->isChecked());
  p->SelectionMouseMove(x, y);
  EXPECT_FALSE(p->trackLabel->isVisibleTo(p));
}

TEST_F(PanelTest, ScaleCommands) {
  openPanel(0);
  const double fit = p->fitYScale;
  ASSERT_GT(fit, 0);
  EXPECT_EQ(p->yTrack->value(), 19);
  EXPECT_DOUBLE_EQ(p->yScale, fit);
  p->yTrack->setValue(25);
  EXPECT_DOUBLE_EQ(p->yScale, fit * 3);
  p->yTrack->setValue(1);
  EXPECT_DOUBLE_EQ(p->yScale, fit * 0.015);

  struct Case {
    const char* item;
    double compression;
    int track;
  };
  for (const Case& c : {Case{"N312", 0.3333, 7}, Case{"N162", 5.0, 1}, Case{"N112", 1.0, 5}}) {
    p->item(c.item)->trigger();
    EXPECT_DOUBLE_EQ(p->xCompression, c.compression) << c.item;
    EXPECT_EQ(p->xTrack->value(), c.track) << c.item;
    int checked = 0;
    for (const char* n : {"N162", "N141", "N131", "N121", "N112", "N212", "N312", "N411", "N11"})
      checked += p->item(n)->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(p->item(c.item)->isChecked());
  }
  p->xTrack->setValue(6);  // the hidden track bar runs the same commands
  EXPECT_DOUBLE_EQ(p->xCompression, 0.5);
  EXPECT_TRUE(p->item("N212")->isChecked());

  p->item("N41")->trigger();  // X 200 %
  EXPECT_DOUBLE_EQ(p->printScales[1], 1.4);
  EXPECT_DOUBLE_EQ(p->printScales[0], 1.0 / 24);
  p->item("N501")->trigger();  // Y 50 %, twice: still half the 100 % factor
  p->item("N501")->trigger();
  EXPECT_DOUBLE_EQ(p->printScales[0], 0.5 / 24);
  EXPECT_TRUE(p->item("N501")->isChecked());
  EXPECT_FALSE(p->item("N1001")->isChecked());
  EXPECT_FALSE(p->item("HorizontalScale1")->isVisible());
}

// Selecting in one panel clears the other panel's selection; the context menu makes current.
TEST_F(PanelTest, OnePanelHoldsTheSelection) {
  open();
  w->ShowTracePanels({1, 1});
  TtracePanelForm* a = panel(0);
  TtracePanelForm* b = panel(1);
  ASSERT_TRUE(a && b);
  p = a;
  drag(baseX(3), baseX(8));
  EXPECT_GT(a->selWidth, 0);
  EXPECT_EQ(w->currentPanel, a);
  b->ShowContextMenu(50, 50);
  b->contextPopUp->hide();
  EXPECT_EQ(w->currentPanel, b);
  EXPECT_EQ(a->selWidth, 0);
}

// Dragging past the right edge scrolls on without further pointer moves, to the maximum.
TEST_F(PanelTest, DragPastTheEdgeScrolls) {
  openPanel(0);
  const int W = p->canvas->width();
  p->pointerX = [W] { return W + 20; };
  p->SelectionMouseDown(100, traceY());
  p->SelectionMouseMove(W + 20, traceY());
  EXPECT_EQ(p->horizScroll->value(), 10);
  for (int i = 0; i < 5; ++i) p->tickAutoScroll();
  EXPECT_EQ(p->horizScroll->value(), 10 + 5 * 470);
  EXPECT_EQ(p->dragEnd, W + p->horizScroll->value());
  p->SelectionMouseUp(W + 20, traceY());
  EXPECT_EQ(p->selStart, 100);
  EXPECT_EQ(p->dragEnd, W + 20 + p->horizScroll->value());
  EXPECT_EQ(p->selWidth, p->dragEnd - 100);
}

}  // namespace

namespace {

using namespace reviewtest;

TEST(AdjustPlacements, OneReadAllReadsAndRefusals) {
  contig::seqStruct row;
  row.resizeReads(2);
  row.paddedStart = {1, 41};
  row.paddedEnd = {100, 140};
  EXPECT_TRUE(adjustPlacements(row, 1, 2, -3));
  EXPECT_EQ(row.paddedStart, (std::vector<int32_t>{1, 43}));
  EXPECT_EQ(row.paddedEnd, (std::vector<int32_t>{100, 137}));
  EXPECT_TRUE(adjustPlacements(row, -1, -1, 1));
  EXPECT_EQ(row.paddedStart, (std::vector<int32_t>{0, 42}));
  EXPECT_EQ(row.paddedEnd, (std::vector<int32_t>{101, 138}));
  // a shift that would wrap a field changes no read at all
  EXPECT_FALSE(adjustPlacements(row, -1, 0, std::numeric_limits<int32_t>::max() - 120));
  EXPECT_EQ(row.paddedEnd, (std::vector<int32_t>{101, 138}));
  EXPECT_FALSE(adjustPlacements(row, 2, 1, 1));  // no such read
}

void fillAdjust(QDialog& d, const char* start, const char* end) {
  plat::control<QLineEdit>(&d, "adjustStartBox")->setText(start);
  plat::control<QLineEdit>(&d, "adjustEndBox")->setText(end);
}

// A read whose padded text starts with a pad: its first call stands under the first column
// that is no pad, one on from the padded start.
TEST_F(PanelTest, LeadingPadsPlaceTheFirstCallAtItsOwnColumn) {
  openPanel(0);
  auto& r = row();
  ASSERT_FALSE(p->letterCells.empty());
  const int32_t first = p->letterCells.front().position;
  EXPECT_EQ(first, r.paddedStart[0]);
  r.readSeqs[0] = "*" + r.readSeqs[0].str();
  r.paddedEnd[0] += 1;
  p->DrawPanel();
  ASSERT_FALSE(p->letterCells.empty());
  EXPECT_EQ(p->letterCells.front().position, first + 1);
}

// Start and end by 2: the panel's calls now stand under contig letters two positions on.
TEST_F(PanelTest, AdjustThisAndAllTraceAlignments) {
  testing_support::ScriptedForms forms;
  openPanel(0);
  auto& r = row();
  const int32_t first = p->letterCells.front().position;
  forms.expect("tracereview::TtraceAdjustForm", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Adjust trace alignment to contig");
    EXPECT_EQ(plat::control<QLineEdit>(&d, "adjustStartBox")->text(), "0");
    fillAdjust(d, "2", "2");
    return int(plat::mrOk);
  });
  p->item("Adjustalignmenttocontig1")->trigger();
  EXPECT_EQ(r.paddedStart[0], 3);
  EXPECT_EQ(r.paddedEnd[0], 2 + int32_t(r.readSeqs[0].size()));
  EXPECT_EQ(r.paddedStart[1], 41);
  EXPECT_EQ(p->letterCells.front().position, first + 2);
  EXPECT_TRUE(host.doc.modified);

  forms.expect("tracereview::TtraceAdjustForm", [](QDialog& d) {
    fillAdjust(d, "-1", "0");
    return int(plat::mrOk);
  });
  p->Adjustallalignemntstocontig1Click();
  EXPECT_EQ(r.paddedStart[0], 2);
  EXPECT_EQ(r.paddedStart[1], 40);

  // Cancel, and a text that is no number, change nothing
  forms.expect("tracereview::TtraceAdjustForm", [](QDialog& d) {
    fillAdjust(d, "5", "5");
    return int(plat::mrCancel);
  });
  p->Adjustalignmenttocontig1Click();
  forms.expect("tracereview::TtraceAdjustForm", [](QDialog& d) {
    fillAdjust(d, "5", "x5");
    return int(plat::mrOk);
  });
  p->Adjustalignmenttocontig1Click();
  EXPECT_EQ(r.paddedStart[0], 2);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "'x5' is not a valid integer value");
}

// The dialog as a real widget: typed shifts and OK, or Cancel.
TEST(TtraceAdjustFormWidget, OkAndCancel) {
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  {
    TtraceAdjustForm d;
    QTimer::singleShot(0, &d, [&d] {
      d.adjustStartBox->setText("4");
      d.adjustEndBox->setText("-2");
      d.OKBtn->click();
    });
    EXPECT_EQ(d.showModal(), int(plat::mrOk));
    EXPECT_EQ(d.adjustStartBox->text(), "4");
  }
  {
    TtraceAdjustForm d;
    QTimer::singleShot(0, &d, [&d] { d.CancelBtn->click(); });
    EXPECT_EQ(d.showModal(), int(plat::mrCancel));
  }
  {
    TtraceAdjustForm d;
    QTimer::singleShot(0, &d, [&d] { d.close(); });  // the title bar's close
    EXPECT_NE(d.showModal(), int(plat::mrOk));
  }
  plat::setModalDriver(previous);
}

}  // namespace

namespace {

using namespace reviewtest;

// "&Print" prints the read's whole trace through the trace window's pages: its run data in
// the header, landscape.
TEST_F(PanelTest, PrintsTheWholeTrace) {
  if (!tracetest::haveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  openPanel(0);
  const std::string pdf = folders.root() + "/panel.pdf";
  plat::Printer::setDialogScript([pdf](plat::Printer& pr) {
    pr.setPdfFile(pdf);
    return true;
  });
  p->item("Print1")->trigger();
  plat::Printer::setDialogScript({});
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(plat::Printer::get().device().pageLayout().orientation(), QPageLayout::Landscape);
  const std::string text = tracetest::runTool("pdftotext", {QString::fromStdString(pdf), "-"}).out;
  EXPECT_NE(text.find("File: 3730.ab1"), std::string::npos);
  EXPECT_NE(text.find("Page 1 of"), std::string::npos);
}

}  // namespace

namespace {

using namespace reviewtest;

// "&Info" reports the run data; the bitmap is the calls above the curves as shown; "other"
// takes a free percentage of the factor at 100 %.
TEST_F(PanelTest, InfoBitmapAndFreePrintScaling) {
  openPanel(0);
  p->Info1Click();
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0].rfind("ABI trace file information\nVelmora test\n\nFile:           3730.ab1\n", 0), 0u);
  drag(baseX(10), baseX(20));
  const QImage b = p->panelBitmap();
  ASSERT_EQ(b.height(), p->baseHeight() + p->traceImage.height());
  for (int x : {baseX(5), baseX(15)}) {
    EXPECT_EQ(b.pixel(x, 1), p->stripsImage.pixel(x, p->baseTop() + 1));
    EXPECT_EQ(b.pixel(x, p->baseHeight() + 3), p->traceImage.pixel(x, 3));
  }
  testing_support::ScriptedForms forms;
  forms.expect("TpageCopy", [](QDialog& d) {
    plat::control<QLineEdit>(&d, "scaling")->setText("150");
    return int(plat::mrOk);
  });
  p->item("other1")->trigger();
  EXPECT_DOUBLE_EQ(p->printScales[1], 1.05);
  EXPECT_TRUE(p->item("other1")->isChecked());
  EXPECT_FALSE(p->item("N12")->isChecked());
}

}  // namespace
