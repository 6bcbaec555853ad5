// The trace window offscreen: what it draws (letters at their peaks in their colours,
// tenth-base numbers, curves, the mirrored view in complement colours, raw mode), the
// mouse, find, copying, editing and saving, checked against Biopython for ABI files.
#include "trace_window_fixture.h"
#include "platform/canvas.h"
#include "traces/TABIForm.h"
#include "traces/scf.h"
#include "traces/tracefile.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>

#include <array>
#include <cmath>
#include <set>

using tracetest::AbiBuilder;

namespace {

QColor win(uint32_t c) { return plat::toQColor(c); }

void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// 30 bases over 300 samples, peaks every 10 from 5; channel c holds the constant 100 (c + 1),
// raw channel c the constant 1000 + 50 c.
std::string syntheticAbi() {
  return tracetest::thirtyBaseAbi([](int c, int) { return 1000 + 50 * (c - 1); }, [](int c, int) { return 100 * c; });
}

struct AbiFormTest : tracetest::TraceWindowTest {
  void open(const std::string& bytes, int width = 600, int height = 320) {
    tracetest::spit(path("t.ab1"), bytes);
    newWindow(width, height);
    ASSERT_TRUE(form->ReadAbiFile(path("t.ab1")));
  }
  // Window x of a sample at the current scale and scroll.
  int xOf(int sample) const {
    return int(sample / form->view.horizontalScale * form->view.zoom) - form->scrollPosition() + form->view.leftMargin;
  }
  bool columnHas(const QImage& img, int x, int y0, int y1, QColor c) const {
    for (int dx = -3; dx <= 3; ++dx)
      for (int y = y0; y < y1; ++y)
        if (x + dx >= 0 && x + dx < img.width() && y >= 0 && y < img.height() && img.pixelColor(x + dx, y) == c)
          return true;
    return false;
  }
};

TEST_F(AbiFormTest, LettersNumbersAndCurves) {
  open(syntheticAbi());
  const QImage& strip = form->baseImage;
  const QImage& trace = form->traceImage;
  // Base 1 is G at sample 5, base 2 A at 15.
  EXPECT_TRUE(columnHas(strip, xOf(5), form->letterY, strip.height(), win(0x0000FF)));
  EXPECT_TRUE(columnHas(strip, xOf(15), form->letterY, strip.height(), win(0x00FF00)));
  EXPECT_FALSE(columnHas(strip, xOf(15), form->letterY, strip.height(), win(0x0000FF)));
  // The number 10 above base 10 (sample 95), in black; none above base 9.
  EXPECT_TRUE(columnHas(strip, xOf(95), form->numberY, form->letterY, Qt::black));
  EXPECT_FALSE(columnHas(strip, xOf(85), form->numberY, form->letterY - 4, Qt::black));
  // Each channel's constant curve at its height, in its letter's colour.
  const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00C0C0};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const int y = int(form->view.baselineY - 100 * (c + 1) / form->view.verticalScale);
    EXPECT_EQ(trace.pixelColor(xOf(100), y), win(colours[c]));
  }
  EXPECT_EQ(form->windowTitle(), QStringLiteral("ABI Trace Display"));
  // A resize lays the areas out again.
  form->resize(700, 320);
  QApplication::processEvents();
  EXPECT_EQ(form->traceImage.width(), form->clientWidth());
  EXPECT_EQ(form->clientWidth(), 700);
  EXPECT_EQ(form->titleLabel->text(), QStringLiteral("Sample: synthetic"));
}

// The strip's cached letters and numbers are the pixels QPainter's text drawing gives, at
// every font size of the scales, forward and mirrored.
TEST_F(AbiFormTest, StripIsThePictureOfDrawnText) {
  open(syntheticAbi(), 600, 320);
  for (bool rc : {false, true}) {
    if (rc) form->ReverseComplement1Click();
    for (int index : {0, 2, 4, 5, 8}) {
      SCOPED_TRACE(testing::Message() << "scale item " << index << (rc ? " mirrored" : ""));
      form->setHorizontalScale(index);
      QFont f = form->seqFont;
      if (const int size = traces::baseFontSize(form->view.horizontalScale)) f.setPointSize(size);
      f.setStyleStrategy(QFont::NoAntialias);
      const QFontMetrics fm(f);
      QImage ref(form->baseImage.size(), QImage::Format_RGB32);
      ref.fill(Qt::white);
      QPainter p(&ref);
      p.setFont(f);
      const std::string& text = form->trace.shownSequence;
      const size_t n = text.size();
      for (size_t i = 1; i <= n; ++i) {
        const int64_t s = traces::baseSample(form->trace, rc, i, n);
        const int wx = int(traces::sampleOffset(form->view, double(s)) - form->scrollPosition());
        if (s < 0 || wx < 0 || wx + form->view.leftMargin > ref.width()) continue;
        if (i % 10 == 0) {
          const QString num = QString::number(i);
          p.setPen(Qt::black);
          p.drawText(wx + form->view.leftMargin - fm.horizontalAdvance(num) / 2, form->numberY + fm.ascent(), num);
        }
        const QString letter{QChar(text[i - 1])};
        p.setPen(win(host.nucleotideColour(static_cast<unsigned char>(text[i - 1]))));
        p.drawText(wx + form->view.leftMargin - fm.horizontalAdvance(letter) / 2, form->letterY + fm.ascent(), letter);
      }
      p.end();
      EXPECT_TRUE(ref == form->baseImage.convertToFormat(QImage::Format_RGB32));
    }
  }
}

// A flat trace (every value 0) gets a usable vertical scale: its curves lie on the baseline.
TEST_F(AbiFormTest, FlatTraceDrawsOnTheBaseline) {
  AbiBuilder b;
  for (int n = 1; n <= 4; ++n) b.samples("DATA", n, std::vector<int>(100, 0));
  for (int n = 9; n <= 12; ++n) b.samples("DATA", n, std::vector<int>(100, 0));
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "GATC");
  b.chars("PBAS", 2, "GATC");
  b.samples("PLOC", 2, {10, 30, 50, 70});
  open(b.bytes());
  EXPECT_GT(form->view.verticalScale, 0);
  EXPECT_TRUE(std::isfinite(form->view.verticalScale));
  EXPECT_EQ(form->traceImage.pixelColor(xOf(40), form->view.baselineY), win(0x00C0C0));  // C, drawn last
  form->RawData1Click();
  EXPECT_TRUE(std::isfinite(form->view.verticalScale));
}

TEST_F(AbiFormTest, ReverseComplementMirrorsInComplementColoursAndRawModeHidesTheStrip) {
  open(syntheticAbi());
  form->ReverseComplement1Click();
  ASSERT_EQ(form->trace.shownSequence, traces::ReverseComplementText(form->trace.calledSequence));
  // Mirrored base 1 is the complement of the last base (A -> T) at 300 - 295.
  EXPECT_TRUE(columnHas(form->baseImage, xOf(5), form->letterY, form->baseImage.height(), win(0xFF0000)));
  // Channel 0 (G) is drawn in the colour of C.
  const int y = int(form->view.baselineY - 100 / form->view.verticalScale);
  EXPECT_EQ(form->traceImage.pixelColor(xOf(100), y), win(0x00C0C0));

  form->RawData1Click();
  EXPECT_FALSE(form->view.reverseComplemented);
  EXPECT_FALSE(form->baseStrip->isVisible());
  EXPECT_FALSE(form->item("ReverseComplement1")->isEnabled());
  // The lowest raw channel (rawMin) lies on the baseline; channel 1 above it.
  EXPECT_EQ(form->traceImage.pixelColor(xOf(100), form->view.baselineY), win(0x0000FF));
  const int y1 = int(form->view.baselineY - 50 / form->view.verticalScale);
  EXPECT_EQ(form->traceImage.pixelColor(xOf(100), y1), win(0x00FF00));
  form->RawData1Click();
  EXPECT_TRUE(form->baseStrip->isVisible());
  EXPECT_EQ(form->item("RawData1")->text(), QStringLiteral("Raw Data (DATA tags 1-4)"));
}

TEST_F(AbiFormTest, MouseSelectionAndEditCursor) {
  open(syntheticAbi());
  const int y = form->traceAreaTop() + 20;
  // A click between peaks 2 and 3: none.
  form->MouseDownAt(xOf(20), y);
  form->MouseUpAt(xOf(20), y);
  EXPECT_EQ(form->posLabel->text(), QStringLiteral("none"));
  // A drag over peak 3 alone, then over 3 to 5.
  form->MouseDownAt(xOf(22), y);
  form->MouseMoveAt(xOf(28), y);
  form->MouseUpAt(xOf(28), y);
  EXPECT_EQ(form->posLabel->text(), QStringLiteral("3"));
  form->MouseDownAt(xOf(22), y);
  form->MouseUpAt(xOf(48), y);
  EXPECT_EQ(form->posLabel->text(), QStringLiteral("3-5"));
  form->Copyselection1Click();
  EXPECT_EQ(services.clipboard, "TCG");
  // Editable: a click past the last peak puts the cursor on the last base.
  form->Editablesequence1Click();
  form->MouseDownAt(xOf(298), y);
  form->MouseUpAt(xOf(298), y);
  EXPECT_TRUE(form->view.cursorShown);
  EXPECT_EQ(form->view.cursorBase, 30);
  // Reverse complement moves the cursor to the mirrored base.
  form->ReverseComplement1Click();
  EXPECT_EQ(form->view.cursorBase, 1);
}

TEST_F(AbiFormTest, EdgeScrollingFollowsThePointer) {
  open(syntheticAbi(), 200);
  form->setHorizontalScale(8);  // 5:1
  ASSERT_GT(form->horizScroll->maximum(), 600);
  const int y = form->traceAreaTop() + 20;
  int pointerX = form->clientWidth() + 20;
  form->pointerPosition = [&] { return QPoint(pointerX, y); };
  form->MouseDownAt(100, y);
  form->MouseMoveAt(pointerX, y);
  EXPECT_EQ(form->scrollPosition(), 10);
  for (int i = 0; i < 50 && form->scrollPosition() < 480; ++i) wait(20);
  EXPECT_GE(form->scrollPosition(), 480);  // 10, then 10 + 10 + 50 + 100 + 300
  pointerX = form->clientWidth() + 1;  // back inside 3 pixels: stops
  wait(100);
  const int stopped = form->scrollPosition();
  wait(100);
  EXPECT_EQ(form->scrollPosition(), stopped);
  form->MouseUpAt(pointerX, y);
  EXPECT_GT(form->view.selectionWidth, 0);
}

TEST_F(AbiFormTest, FindSelectsMatchesOneByOne) {
  open(syntheticAbi());
  struct Case {
    const char* pattern;
    int position;
  };
  const Case cases[] = {{"gatc", 1}, {"gAtC", 1}, {"ATCG", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    form->view.selectionWidth = 0;
    form->view.findPosition = 0;
    form->FindInSequence(c.pattern);
    EXPECT_EQ(form->view.findPosition, c.position);
    EXPECT_GT(form->view.selectionWidth, 0);
  }
  // Find again from a selection starts after the selection's first base.
  form->view.findPosition = 1;
  form->FindInSequence("GATC");
  EXPECT_EQ(form->view.findPosition, 5);
  form->view.findPosition = 0;
  form->FindInSequence("TTTT");
  EXPECT_EQ(dialogs.messageTexts().back(), "No more occurrences found");
}

TEST_F(AbiFormTest, CopiesAndExports) {
  open(syntheticAbi());
  form->CopyFastaformatted1Click();
  EXPECT_EQ(services.clipboard, ">synthetic\nGATCGATCGATCGATCGATCGATCGATCGA");
  form->Copy1Click();
  EXPECT_EQ(services.clipboard, "GATCGATCGATCGATCGATCGATCGATCGA");
  dialogs.answerSave(path("out.fas"));
  form->SaveasFasta1Click();
  EXPECT_EQ(tracetest::slurp(path("out.fas")), ">synthetic\nGATCGATCGATCGATCGATCGATCGATCGA");
  dialogs.answerSave(path("no/such/folder/out.txt"));
  form->SaveasText1Click();
  EXPECT_EQ(dialogs.messageTexts().back(), "Unable to Save File in specified location\n\n" + path("no/such/folder/out.txt") +
                                               "\nThe folder " + path("no/such/folder") + " does not exist.");
}

TEST_F(AbiFormTest, SaveAsByFilter) {
  open(syntheticAbi());
  form->Editablesequence1Click();
  form->view.cursorShown = true;
  form->view.cursorBase = 1;
  form->keyPress('t');
  struct Case {
    int filter;
    const char* name;
    const char* magic;
  };
  const Case cases[] = {{1, "a.abi", "ABIF"}, {3, "c.any", "ABIF"}, {2, "b.scf", ".scf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.answerSave(path(c.name), c.filter);
    form->SaveAs1Click();
    EXPECT_EQ(tracetest::slurp(path(c.name)).substr(0, 4), c.magic);
    EXPECT_EQ(form->trace.fileName, path(c.name));
  }
  EXPECT_EQ(dialogs.fileRequests[0].filter, "ABI Files (*.abi)|*.abi|SCF Files (*.scf)|*.scf|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.fileRequests[2].filter, "ABI Files (*.abi)|*.abi|SCF Files (*.scf)|*.scf|All Files (*.*)|*.*");
  // Now from SCF: its "All Files" entry writes SCF, and the SCF keeps the edit.
  ASSERT_TRUE(form->trace.fromScf);
  dialogs.answerSave(path("d.any"), 2);
  form->SaveAs1Click();
  EXPECT_EQ(dialogs.fileRequests[3].filter, "SCF Files (*.scf)|*.scf|All Files (*.*)|*.*");
  traces::TraceRead r = traces::readTraceFile(path("d.any"), traces::TraceKind::Scf);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.record.editableSequence[0], 't');
  EXPECT_NE(tracetest::slurp(path("a.abi")).find("tATCGATC"), std::string::npos);
  EXPECT_NE(tracetest::slurp(path("c.any")).find("tATCGATC"), std::string::npos);
  // A failed Save As keeps the name.
  const std::string before = form->trace.fileName;
  dialogs.answerSave(path("no/such/dir/e.scf"), 1);
  form->SaveAs1Click();
  EXPECT_EQ(form->trace.fileName, before);
}

// Saving edited bases into an ABI file whose original was deleted meanwhile says so, not
// that the disk is locked; nothing is written.
TEST_F(AbiFormTest, SaveOfADeletedOriginalNamesTheCause) {
  open(syntheticAbi());
  form->Editablesequence1Click();
  form->view.cursorShown = true;
  form->view.cursorBase = 1;
  form->keyPress('t');
  ASSERT_TRUE(QFile::remove(QString::fromStdString(path("t.ab1"))));
  form->Save1Click();
  EXPECT_EQ(dialogs.messageTexts().back(), "Unable to Save File in specified location\n\n" + path("t.ab1") +
                                               "\nThe original trace file " + path("t.ab1") +
                                               " could not be read: it was moved or deleted.");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("t.ab1"))));
}

TEST_F(AbiFormTest, RevertIsOffForTracesWithoutCalledBases) {
  open(syntheticAbi());
  EXPECT_TRUE(form->item("Reverteditedtononeditablesequence1")->isEnabled());
  traces::TraceRecord copy = form->trace;
  ASSERT_TRUE(traces::writeScfFile(copy, path("t.scf"), "v", "d"));
  ASSERT_TRUE(form->ReadScfFile(path("t.scf")));
  EXPECT_FALSE(form->item("Reverteditedtononeditablesequence1")->isEnabled());
  EXPECT_EQ(form->trace.shownSequence, form->trace.editableSequence);
  // A refused file keeps the trace.
  tracetest::spit(path("bad.ab1"), "ABIF");
  EXPECT_FALSE(form->ReadAbiFile(path("bad.ab1")));
  EXPECT_EQ(form->trace.fileName, path("t.scf"));
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Overtyping in both views, then Save: Biopython reads the edits in PBAS1 and every other
// byte of the file is as it was.
TEST_F(AbiFormTest, SavedEditsReadBackInBiopython) {
  REQUIRE_SAMPLE(bytes, "3730.ab1");
  open(bytes, 1200, 400);
  form->Editablesequence1Click();
  form->view.cursorShown = true;
  form->view.cursorBase = 3;
  form->keyPress('a');
  form->ReverseComplement1Click();
  const int n = int(form->trace.shownSequence.size());
  form->view.cursorBase = 1;  // forward base n
  form->keyPress('C');
  form->Save1Click();
  const std::string after = tracetest::slurp(path("t.ab1"));
  ASSERT_EQ(after.size(), bytes.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != bytes[i]) changed.push_back(i);
  const size_t at = form->trace.editableBasesOffset;
  for (size_t i : changed) EXPECT_TRUE(i == at + 2 || i == at + size_t(n) - 1) << i;
  const std::string script =
      "import sys\nfrom Bio import SeqIO\nr = SeqIO.read(sys.argv[1], 'abi')\n"
      "sys.stdout.write(r.annotations['abif_raw']['PBAS1'].decode('latin-1'))\n";
  auto run = tracetest::runTool("/usr/bin/python3", {"-c", QString::fromStdString(script),
                                                     QString::fromStdString(path("t.ab1"))});
  if (!run.ok) GTEST_SKIP() << "Biopython did not run: " << run.err;
  EXPECT_EQ(run.out, form->trace.editableSequence);
  EXPECT_EQ(run.out[2], 'a');
  EXPECT_EQ(run.out[size_t(n) - 1], 'G');
}

// Find shows the match beside "Selected:"; the crosshair read-out goes with its lines when a
// layout places them anew or the pointer leaves the window.
TEST_F(AbiFormTest, FindUpdatesSelectedAndTheReadOutLeavesWithTheCrosshairs) {
  open(syntheticAbi(), 800, 320);
  form->FindInSequence("tcga");  // bases 3 to 6 of GATCGATC...
  EXPECT_EQ(form->posLabel->text(), QStringLiteral("3-6"));
  form->FindInSequence("tcga");  // the next one, four bases on
  EXPECT_EQ(form->posLabel->text(), QStringLiteral("7-10"));
  const int y = form->traceAreaTop() + 30;
  auto parts = [&] {
    return std::array<bool, 3>{form->trackLabel->isVisible(), form->hLine->isVisible(), form->vLine->isVisible()};
  };
  using Shown = std::array<bool, 3>;
  form->MouseMoveAt(xOf(55), y);
  EXPECT_EQ(parts(), (Shown{true, true, true}));
  form->setZoom(3);  // a layout
  EXPECT_EQ(parts(), (Shown{false, false, false}));
  form->MouseMoveAt(xOf(55), y);
  EXPECT_EQ(parts(), (Shown{true, true, true}));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(form->client, &leave);
  EXPECT_EQ(parts(), (Shown{false, false, false}));
}

TEST(TraceAboutTest, TwoPicturesAndItsFont) {
  TtraceAbout about;
  const std::pair<const char*, QSize> pictures[] = {{"Image1", QSize(233, 116)}, {"Image2", QSize(129, 66)}};
  for (const auto& [name, size] : pictures) {
    SCOPED_TRACE(name);
    auto* l = about.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(l, nullptr);
    const QPixmap pm = l->pixmap();
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.size(), size);
    // A picture, not a blank: more than one colour in it.
    const QImage img = pm.toImage();
    std::set<QRgb> colours;
    for (int yy = 0; yy < img.height(); yy += 2)
      for (int xx = 0; xx < img.width(); xx += 2) colours.insert(img.pixel(xx, yy));
    EXPECT_GT(colours.size(), 3u);
  }
  auto* label = about.findChild<QLabel*>(QStringLiteral("Label1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(label->font().pixelSize(), 12);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(TraceAboutTest, MemoryFigures) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(traces::physicalMemoryText(2097152), "2,097,152 KB");
  EXPECT_EQ(traces::memoryLoadText(37), "37 %");
  QLocale::setDefault(QLocale::c());
  TtraceAbout about;
  about.FormShow();
  EXPECT_TRUE(about.PhysMem->text().endsWith(" KB"));
  auto* caption = about.findChild<QLabel*>(QStringLiteral("Label3"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral("Total Physical Memory:"));
  EXPECT_GT(about.stackLabel->text().toLongLong(), 0);
}

}  // namespace

namespace {

// Every sample ABI file and an SCF made from it by convert_trace open and paint.
TEST_F(AbiFormTest, SampleFilesAndConvertedScfOpenAndPaint) {
  for (const char* name : {"310.ab1", "3100.ab1", "3730.ab1", "A6_1-DB3.ab1"}) {
    SCOPED_TRACE(name);
    const std::string bytes = tracetest::sampleAbi(name);
    if (bytes.empty()) GTEST_SKIP() << "python-biopython-doc is not installed";
    open(bytes, 800, 300);
    EXPECT_TRUE(form->painted);
    EXPECT_FALSE(form->trace.shownSequence.empty());
    if (!tracetest::haveProgram("convert_trace")) continue;
    QProcess conv;
    conv.setStandardInputFile(QString::fromStdString(path("t.ab1")));
    conv.setStandardOutputFile(QString::fromStdString(path("t.scf")));
    conv.start("convert_trace", {"-out_format", "scf"});
    ASSERT_TRUE(conv.waitForFinished(60000) && conv.exitCode() == 0);
    ASSERT_TRUE(form->ReadScfFile(path("t.scf")));
    EXPECT_TRUE(form->trace.fromScf);
    EXPECT_EQ(form->trace.editableSequence.size(), form->trace.peakPositions.size());
  }
}

}  // namespace
