// Printing from the trace window: the Print Scaling items and their "other" prompts, the
// print to PDF (looked at through poppler), SCF traces, failures, and the page prompt of the
// picture copy; the prompt itself driven as a real widget.
#include "harness/scripted.h"
#include "platform/printer.h"
#include "trace_testing.h"
#include "traces/TABIForm.h"
#include "traces/TpageCopy.h"
#include "traces/scf.h"
#include "traces/tracepage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPainter>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>


namespace {

// 30 bases over 300 samples, peaks every 10 from 5.
std::string syntheticAbi(int signal = 100) {
  // The second function is a sawtooth with a period of 7 samples, its height growing with c: at
  // signal 100 and c = 4 the values run from 400 up to 2800.
  return tracetest::thirtyBaseAbi([](int, int) { return 1000; },
                                  [signal](int c, int j) { return signal * c * (1 + j % 7); });
}

// The members work as a chain: a test opens a trace, queues what the next prompt should see and
// answer, then triggers the menu item that raises it. Notices gather in dialogs.messages, which a
// test clears before each step whose notices it compares exactly.
struct TracePrintTest : ::testing::Test {
  tracetest::HostDouble host{"Velmora version 9.9 [1/1/2026]", {0x000000, 0x00C000, 0x0000FF, 0xFF0000}};
  QTemporaryDir dir;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  testing_support::FakeServices services;
  // Declared last so that it is destroyed first: the form holds a pointer to host, and its file
  // lies in dir.
  std::unique_ptr<TABIForm> form;

  // The script belongs to the shared printer and not to the fixture, so without this reset the
  // next test would print to a path in a folder already removed.
  void TearDown() override { plat::Printer::setDialogScript({}); }
  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  void open(const std::string& bytes, const std::string& name = "t.ab1") {
    tracetest::spit(path(name), bytes);
    // The new window is built before the old one is destroyed, so on a second open() in one test
    // both exist for a moment.
    form = std::make_unique<TABIForm>(nullptr, &host);
    // The unique_ptr owns the form; if closing also deleted it, the form would be destroyed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(600, 320);
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->ReadAbiFile(path(name)));
  }
  bool checked(const char* name) const { return form->item(name)->isChecked(); }
  // Prints through the print dialog, which chooses a PDF file.
  void printTo(const std::string& pdf) {
    // pdf is captured by value because the script stays installed after printTo() returns, until
    // another script or TearDown replaces it.
    plat::Printer::setDialogScript([pdf](plat::Printer& p) {
      p.setPdfFile(pdf);
      return true;
    });
    form->Print1Click();
  }
  // Answers the next scaling prompt: checks it and types text (or cancels).
  void answerScaling(char axis, const std::string& shown, std::optional<std::string> typed) {
    // Only queues the expectation; the lambda runs later, when a menu item opens the prompt, hence
    // the capture by value. The cast is to a reference, so a dialog of another class throws
    // instead of being used as a null pointer.
    forms.expect("TpageCopy", [=](QDialog& d) {
      auto& p = dynamic_cast<TpageCopy&>(d);
      EXPECT_EQ(p.windowTitle().toStdString(), std::string("New ") + axis + " scaling factor (%)");
      EXPECT_EQ(p.Label1->text().toStdString(), std::string(1, axis) + " scale (%):");
      // isHidden() reports an explicit hide, so these checks do not depend on the dialog itself
      // being on the screen. The same dialog class serves the page prompt, where the page widgets
      // show and the scaling box is hidden.
      EXPECT_TRUE(p.pNumBox->isHidden());
      EXPECT_TRUE(p.pageLabel->isHidden());
      EXPECT_FALSE(p.scaling->isHidden());
      EXPECT_EQ(p.scaling->text().toStdString(), shown);
      // No value means Cancel; any text that is given, even one the form will refuse, is typed and
      // confirmed with OK.
      if (!typed) {
        p.Button2->click();
        return int(plat::mrCancel);
      }
      p.scaling->setText(QString::fromStdString(*typed));
      p.Button1->click();
      return int(plat::mrOk);
    });
  }
};

// Reads the number after "Pages:" in pdfinfo's output; std::stoi skips the padding between them.
// The result is -1 when that label is missing, for example because the tool could not read the
// file, so a comparison with a page count fails instead of passing by chance.
int pdfPages(const std::string& pdf) {
  const auto r = tracetest::runTool("pdfinfo", {QString::fromStdString(pdf)});
  const size_t at = r.out.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + 6));
}

// A page of the PDF as an image, kept beside the PDF.
QImage renderPage(const std::string& pdf, int page) {
  // With -singlefile pdftoppm adds only ".png" to the name it is given, so the page number is put
  // in here to keep the pages of one PDF apart. If no picture was written, the returned image is
  // null.
  const QString out = QString::fromStdString(pdf) + QStringLiteral("-p%1").arg(page);
  tracetest::runTool("pdftoppm", {"-r", "40", "-png", "-singlefile", "-f", QString::number(page), "-l",
                                  QString::number(page), QString::fromStdString(pdf), out});
  return QImage(out + ".png");
}

// Counts pixels within 59 of the wanted colour in each of red, green and blue. For pure red, (255,
// 50, 50) counts, while a line blended half into the white paper, (255, 128, 128), does not. A
// null image gives 0.
int colouredPixels(const QImage& img, QColor c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 && std::abs(p.blue() - c.blue()) < 60)
        ++n;
    }
  return n;
}

}  // namespace

TEST_F(TracePrintTest, ScalingItemsCheckThemselvesAndOtherTakesOnlyPositiveNumbers) {
  open(syntheticAbi());
  // The defaults are 100 % on both axes: a factor of 0.7 for X and 1/24 for Y. The marks form two
  // separate groups, one for each axis, so a choice for X must leave the mark of Y alone.
  EXPECT_TRUE(checked("N12"));
  EXPECT_TRUE(checked("N1001"));
  form->item("N0251")->trigger();
  EXPECT_DOUBLE_EQ(form->printXScale, 0.7 * 0.25);
  EXPECT_TRUE(checked("N0251"));
  EXPECT_FALSE(checked("N12"));
  form->item("N4003")->trigger();
  EXPECT_DOUBLE_EQ(form->printYScale, 4.0 / 24);
  EXPECT_TRUE(checked("N4003"));
  EXPECT_FALSE(checked("N1001"));

  // The prompt opens with the factor in force as a percentage: N0251 left 0.7 x 0.25, which shows
  // as 25.
  answerScaling('X', "25", "50");
  form->item("other1")->trigger();
  EXPECT_DOUBLE_EQ(form->printXScale, 0.7 * 0.5);
  EXPECT_TRUE(checked("other1"));
  EXPECT_FALSE(checked("N0251"));

  // Refused: the factor and the marks stay, the reason is shown.
  struct Bad {
    const char* typed;
    const char* message;
  };
  // Two kinds of refusal: text that does not read as a number is quoted back, while a readable
  // number of 0 or less gets the message about the range. "nan" belongs to the first kind,
  // although many number parsers accept it.
  const Bad bad[] = {{"abc", "'abc' is not a valid floating point value"},
                     {"", "'' is not a valid floating point value"},
                     {"0", "The scaling factor must be a number above 0"},
                     {"-20", "The scaling factor must be a number above 0"},
                     {"nan", "'nan' is not a valid floating point value"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.typed);
    dialogs.messages.clear();
    // Every round expects 50 again, the last accepted factor, so a refused entry that leaked into
    // the factor would also show up in the next prompt.
    answerScaling('X', "50", std::string(b.typed));
    form->item("other1")->trigger();
    EXPECT_DOUBLE_EQ(form->printXScale, 0.35);
    EXPECT_TRUE(checked("other1"));
    ASSERT_EQ(dialogs.messageTexts(), std::vector<std::string>{b.message});
  }
  // Cancel changes nothing.
  dialogs.messages.clear();
  answerScaling('Y', "400", std::nullopt);
  form->item("other2")->trigger();
  EXPECT_DOUBLE_EQ(form->printYScale, 4.0 / 24);
  EXPECT_TRUE(checked("N4003"));
  EXPECT_FALSE(checked("other2"));
  EXPECT_TRUE(dialogs.messages.empty());
  // A fraction of a per cent, shown back with up to 15 digits.
  answerScaling('Y', "400", "12.5");
  form->item("other2")->trigger();
  EXPECT_DOUBLE_EQ(form->printYScale, 0.125 / 24);
  EXPECT_TRUE(checked("other2"));
  EXPECT_FALSE(checked("N4003"));
  // Opened only to read the text it shows: 0.125 / 24 must come back as 12.5, and Cancel leaves
  // the factor as it is.
  answerScaling('Y', "12.5", std::nullopt);
  form->item("other2")->trigger();
  // 15 significant digits: two before the point and thirteen after it.
  EXPECT_EQ(traces::scalingPercentText(100.0 / 3), "33.3333333333333");
}

TEST_F(TracePrintTest, PrintsTheSyntheticTraceOnOneLandscapePage) {
  open(syntheticAbi());
  // Print Setup shows the set-up dialog only; a cancelled print dialog prints nothing.
  int setups = 0;
  plat::Printer::setSetupScript([&setups](plat::Printer&) {
    ++setups;
    return true;
  });
  form->item("PrintSetup1")->trigger();
  // The script refers to the local setups, and TearDown resets only the print dialog's script, so
  // it must be taken out here before the test ends.
  plat::Printer::setSetupScript({});
  EXPECT_EQ(setups, 1);
  const std::string pdf = path("synthetic.pdf");
  plat::Printer::setDialogScript([](plat::Printer&) { return false; });
  form->item("Print1")->trigger();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
  printTo(pdf);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(plat::Printer::get().device().pageLayout().orientation(), QPageLayout::Landscape);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
  EXPECT_EQ(pdfPages(pdf), 1);
  const QImage page = renderPage(pdf, 1);
  ASSERT_FALSE(page.isNull());
  // Landscape is checked twice: above on the printer's settings, here on the finished page.
  EXPECT_GT(page.width(), page.height());
  // Curves in the channels' colours (T red, C blue, A green), and the purple of the logo.
  EXPECT_GT(colouredPixels(page, QColor(255, 0, 0)), 5);
  EXPECT_GT(colouredPixels(page, QColor(0, 0, 255)), 5);
  EXPECT_GT(colouredPixels(page, QColor(0, 192, 0)), 5);
  EXPECT_GT(colouredPixels(page, QColor(128, 0, 128)), 2);
}

// Writes the synthetic trace out as SCF and reads it back into the same form, so both formats are
// printed from the same data and differ only in what the form does for each.
TEST_F(TracePrintTest, ScfTracesPrintSixTimesTallerAndKeepTheFactor) {
  open(syntheticAbi());
  traces::TraceRecord copy = form->trace;
  ASSERT_TRUE(traces::writeScfFile(copy, path("t.scf"), "v", "d"));
  ASSERT_TRUE(form->ReadScfFile(path("t.scf")));
  ASSERT_TRUE(form->trace.fromScf);
  form->item("N501")->trigger();
  // 50 % gives a stored factor of 0.5 / 24, and the SCF factor is six times that, 0.125.
  EXPECT_DOUBLE_EQ(form->printYFactor(), 6 * 0.5 / 24);
  const std::string pdf = path("scf.pdf");
  printTo(pdf);
  EXPECT_TRUE(dialogs.messages.empty());
  // The sixfold height is worked out on request and never stored; otherwise each print would make
  // the next one taller.
  EXPECT_DOUBLE_EQ(form->printYScale, 0.5 / 24);
  EXPECT_EQ(pdfPages(pdf), 1);
  const auto text = tracetest::runTool("pdftotext", {QString::fromStdString(pdf), "-"});
  EXPECT_NE(text.out.find("SCF Sequence trace"), std::string::npos);
  EXPECT_NE(text.out.find("Sample: synthetic"), std::string::npos);
  EXPECT_NE(text.out.find("File: t.scf"), std::string::npos);
  EXPECT_EQ(text.out.find("Page 1"), std::string::npos);
  // The ABI trace names its page.
  ASSERT_TRUE(form->ReadAbiFile(path("t.ab1")));
  // Prints over the SCF file's PDF, so a page label found now can only come from the ABI print.
  printTo(pdf);
  EXPECT_NE(tracetest::runTool("pdftotext", {QString::fromStdString(pdf), "-"}).out.find("Page 1 of 1"),
            std::string::npos);
}

// A row taller than the page, from a saturated signal at the default factors or from a large
// Y factor, is printed and copied scaled to fit the page, with one notice each time.
TEST_F(TracePrintTest, ARowTallerThanThePageIsScaledToFitWithOneNotice) {
  struct Case {
    const char* name;
    int signal;                         // the synthetic trace's peaks reach 28 x signal
    std::optional<std::string> yTyped;  // the Y "other" factor, or the default
  };
  // In both cases the highest peak times the Y factor is far above the usual 2800 / 24, about 117.
  // The first reaches 28 x 1170 = 32760, just under the largest signed 16-bit value, and 32760 /
  // 24 = 1365. The second has ordinary peaks but a factor of 1000 / 24, which makes about 116667.
  const Case cases[] = {
      {"saturated signal, default factors", 1170, std::nullopt},
      {"ordinary signal, Y factor 100000 %", 100, "100000"},
  };
  services.screenSize = {1024, 600};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a new form, so the Y prompt of the second case finds the default 100.
    open(syntheticAbi(c.signal));
    forms.shown.clear();
    if (c.yTyped) {
      answerScaling('Y', "100", *c.yTyped);
      form->item("other2")->trigger();
    }
    const double factor = form->printYScale;
    const std::string pdf = path("scaled.pdf");
    // Both cases use the same name; without the removal the first PDF could satisfy the checks of
    // the second.
    QFile::remove(QString::fromStdString(pdf));
    dialogs.messages.clear();
    printTo(pdf);
    // Comparing the whole list also proves that the notice came exactly once.
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{traces::kScaledToPageText});
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_GT(colouredPixels(renderPage(pdf, 1), QColor(255, 0, 0)), 5);  // T's curve
    EXPECT_DOUBLE_EQ(form->printYScale, factor);  // the menu's factor is kept
    // The picture of the page: the notice, then the page prompt, then the clipboard.
    dialogs.messages.clear();
    forms.expect("TpageCopy", [](QDialog& d) {
      auto& p = dynamic_cast<TpageCopy&>(d);
      EXPECT_EQ(p.pNumBox->count(), 1);
      p.Button1->click();
      return int(plat::mrOk);
    });
    // Emptied so that the picture read below cannot be the one copied in the previous case.
    QGuiApplication::clipboard()->clear();
    form->CopyasMetafile1Click();
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{traces::kScaledToPageText});
    const QImage picture = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(colouredPixels(picture, QColor(255, 0, 0)), 20);
    EXPECT_DOUBLE_EQ(form->printYScale, factor);
  }
}

// The PDF is sent to a folder that does not exist, so the job fails at its start. Two messages are
// expected: a fixed heading, then the reason, whose wording is left open.
TEST_F(TracePrintTest, APrinterThatCannotStartIsReported) {
  open(syntheticAbi());
  printTo(path("no/such/folder/t.pdf"));
  const auto texts = dialogs.messageTexts();
  // Must stop the test on a mismatch, since texts[1] is read below.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "There was a problem printing");
  EXPECT_FALSE(texts[1].empty());
  // The printer is shared by the whole program, so a failed job must not leave it in the printing
  // state for the next one.
  EXPECT_FALSE(plat::Printer::get().printing());
}

TEST_F(TracePrintTest, ThePictureCopyAsksForAPageOfN) {
  open(syntheticAbi());
  services.screenSize = {1024, 768};
  // 4000 %: 35 samples a row on the screen's 1004 pixels, so 300 samples take several pages.
  answerScaling('X', "100", "4000");
  form->item("other1")->trigger();
  int offered = 0;
  forms.expect("TpageCopy", [&offered](QDialog& d) {
    auto& p = dynamic_cast<TpageCopy&>(d);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Copy Trace as a metafile"));
    EXPECT_EQ(p.Label1->text(), QStringLiteral("Copy page"));
    offered = p.pNumBox->count();
    EXPECT_EQ(p.pNumBox->currentIndex(), 0);
    EXPECT_EQ(p.pageLabel->text(), QStringLiteral("of %1").arg(offered));
    EXPECT_EQ(p.pNumBox->itemText(offered - 1), QString::number(offered));
    EXPECT_TRUE(p.scaling->isHidden());
    p.Button2->click();
    return int(plat::mrCancel);
  });
  QGuiApplication::clipboard()->clear();
  form->CopyasMetafile1Click();
  EXPECT_GT(offered, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  // The first entry is the scaling prompt and the second the page prompt, as one dialog class
  // serves both.
  EXPECT_EQ(forms.shown, (std::vector<std::string>{"TpageCopy", "TpageCopy"}));
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());  // cancelled: nothing copied
  // Page 2: a recorded picture at least the screen's size, its header naming the page.
  forms.expect("TpageCopy", [](QDialog& d) {
    auto& p = dynamic_cast<TpageCopy&>(d);
    // The list counts from 0, so index 1 is page 2.
    p.pNumBox->setCurrentIndex(1);
    p.Button1->click();
    return int(plat::mrOk);
  });
  form->CopyasMetafile1Click();
  EXPECT_TRUE(dialogs.messages.empty());
  // The clipboard owns this object, so it is used only while nothing else is copied. One copy
  // offers the page in several forms: EMF, a plain image and SVG, whose text can be searched
  // directly.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("image/x-emf"));
  const QImage picture = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 1024);
  EXPECT_GE(picture.height(), 768);
  // Only the top left corner is searched, which ties the purple to the logo's place in the header.
  EXPECT_GT(colouredPixels(picture.copy(0, 0, 200, 100), QColor(128, 0, 128)), 5);  // the logo
  EXPECT_GT(colouredPixels(picture, QColor(255, 0, 0)), 20);                        // T's curve
  const QString svg = QString::fromUtf8(data->data("image/svg+xml"));
  EXPECT_TRUE(svg.contains(QStringLiteral("Page 2 of %1").arg(offered)));
  EXPECT_FALSE(svg.contains(QStringLiteral("Page 1 of")));
  // The EMF converts with a reader of its own.
  if (tracetest::haveProgram("emf2svg-conv")) {
    tracetest::spit(path("page2.emf"), data->data("image/x-emf").toStdString());
    const auto conv = tracetest::runTool("emf2svg-conv", {"-i", QString::fromStdString(path("page2.emf")), "-o",
                                                          QString::fromStdString(path("page2.svg"))});
    EXPECT_TRUE(conv.ok) << conv.err;
    EXPECT_NE(tracetest::slurp(path("page2.svg")).find("Page 2 of"), std::string::npos);
  }
}

// The picture copy offers the pages a print of the same trace has.
TEST_F(TracePrintTest, ThePictureCopyOffersThePagesAPrintHas) {
  open(syntheticAbi());
  services.screenSize = {1920, 1080};
  answerScaling('X', "100", "4000");
  form->item("other1")->trigger();
  const std::string pdf = path("pages.pdf");
  printTo(pdf);
  const int printed = pdfPages(pdf);
  // With a single page the comparison at the end would hold for almost any trace, so several pages
  // are required first.
  ASSERT_GT(printed, 1);
  int offered = 0;
  forms.expect("TpageCopy", [&offered](QDialog& d) {
    offered = dynamic_cast<TpageCopy&>(d).pNumBox->count();
    dynamic_cast<TpageCopy&>(d).Button2->click();
    return int(plat::mrCancel);
  });
  form->CopyasMetafile1Click();
  EXPECT_EQ(offered, printed);
}

// Prints a real trace of 16302 points, then works out the expected page count by calling the
// layout code with the same inputs, instead of fixing a number that would depend on the fonts and
// the printer.
TEST_F(TracePrintTest, The3730SampleOnItsPages) {
  REQUIRE_SAMPLE(bytes, "3730.ab1");
  if (!tracetest::haveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  open(bytes, "3730.ab1");
  ASSERT_EQ(form->trace.traceCounts[0], 16302u);
  const std::string pdf = path("3730.pdf");
  printTo(pdf);
  EXPECT_TRUE(dialogs.messages.empty());
  // As many pages as carry rows, the last one not empty.
  QPrinter& dev = plat::Printer::get().device();
  // These values must match what the form hands to the layout when it prints: its fonts, the
  // printer's size and resolution, the screen's resolution and the current factors. If the form's
  // inputs change, this block has to follow.
  const traces::PageFonts fonts = traces::pageFonts(form->seqFont, form->printFont);
  traces::PageDevice d;
  d.width = dev.width();
  d.height = dev.height();
  d.dpiX = dev.logicalDpiX();
  d.dpiY = dev.logicalDpiY();
  d.screenDpiX = form->traceImage.logicalDpiX();
  const auto layout = traces::layoutPage(d, traces::measureFonts(fonts, &dev), form->printXScale, form->printYScale,
                                         form->trace.traceMax, 16302);
  // More than one page is needed for the first and last pages to differ, and for the 25 % print
  // below to have fewer.
  ASSERT_GT(layout.pages, 1);
  EXPECT_EQ(pdfPages(pdf), layout.pages);
  const QImage first = renderPage(pdf, 1), last = renderPage(pdf, layout.pages);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(last.isNull());
  EXPECT_GT(colouredPixels(first, QColor(255, 0, 0)), 100);
  // A lower floor than for the first page, because the last one may hold only the rest of the
  // trace.
  EXPECT_GT(colouredPixels(last, QColor(255, 0, 0)), 10);
  const auto text = tracetest::runTool("pdftotext", {QString::fromStdString(pdf), "-"}).out;
  EXPECT_NE(text.find("Page 1 of " + std::to_string(layout.pages)), std::string::npos);
  EXPECT_NE(text.find("Page " + std::to_string(layout.pages) + " of " + std::to_string(layout.pages)),
            std::string::npos);
  EXPECT_NE(text.find("File: 3730.ab1"), std::string::npos);
  EXPECT_NE(text.find("Velmora version 9.9"), std::string::npos);
  // X scaling 25 %: a quarter of the pages or so.
  form->item("N0251")->trigger();
  printTo(pdf);
  // layout still holds the count at 100 %. The bound is loose because rows and pages are rounded
  // up to whole ones.
  EXPECT_LT(pdfPages(pdf), layout.pages);
  EXPECT_GE(pdfPages(pdf), 1);
}

// On the printer the letters go out as glyph runs gathered by colour: the page must look as
// when every letter is drawn by itself, and hold the same text.
TEST(TracePageGlyphRuns, DrawTheLettersWhereSingleTextsDo) {
  if (!tracetest::haveProgram("pdftoppm") || !tracetest::haveProgram("pdftotext"))
    GTEST_SKIP() << "poppler-utils is not installed";
  QTemporaryDir dir;
  std::array<std::vector<int32_t>, 4> channels;
  // Each channel repeats every 11 samples between 200 and 2200 and is shifted by 5 samples from
  // the one before, so the curves do not cover each other: at j = 0 channel 0 is 200 and channel 1
  // is 1200.
  for (size_t c = 0; c < 4; ++c)
    for (int j = 0; j < 1500; ++j) channels[c].push_back(int32_t(200 * (1 + (j + 5 * int(c)) % 11)));
  std::string bases;
  std::vector<uint32_t> peaks;
  // 140 peaks from 5 to 1395, all inside the 1500 points.
  for (int i = 0; i < 140; ++i) {
    bases += "GATCNGATCA"[i % 10];
    peaks.push_back(uint32_t(5 + 10 * i));
  }
  traces::PageSource s;
  // The source keeps pointers to channels and peaks, so both must live, unchanged, until the last
  // print is done.
  s.channels = &channels;
  s.pointCount = 1500;
  s.bases = bases;
  s.peaks = &peaks;
  s.channelColors = {0x000000, 0x00C000, 0x0000FF, 0xFF0000};
  // Four colours over the printable characters. G (71) and C (67) share 0xBD0000, while A (65)
  // gets 0x3F0000, N (78) 0x7E0000 and T (84) 0, so a run of one colour has to reach across
  // letters of the others.
  for (int c = 32; c < 127; ++c) s.letterColors[size_t(c)] = uint32_t(c % 4) * 0x3F0000;
  s.header = {{1, 0, "File: glyphs.ab1"}, {2, 1, "Signal G:1 A:2"}};
  s.versionText = "Velmora version 9.9";
  const traces::PageFonts fonts = traces::pageFonts(QFont("Courier New", 10), QFont("Arial", 8));
  auto print = [&](const QString& file, bool runs) {
    QPdfWriter w(file);
    // Resolution and orientation are set before the width and height are read, as both change
    // those numbers; dpiX and dpiY below must name the same 1200.
    w.setResolution(1200);
    w.setPageOrientation(QPageLayout::Landscape);
    traces::PageDevice d;
    d.width = w.width();
    d.height = w.height();
    d.dpiX = d.dpiY = 1200;
    const traces::PageFontMeasures m = traces::measureFonts(fonts, &w);
    const traces::PageLayout l = traces::layoutPage(d, m, 0.7, 1.0 / 24, 2400, s.pointCount);
    // Declared after the writer and so destroyed before it: the painter ends first, then the
    // writer closes the file, and the PDF is complete when print() returns.
    QPainter p(&w);
    traces::PainterPageSink sink(p, fonts);
    sink.glyphRuns = runs;
    sink.onNewPage = [&w] { w.newPage(); };
    return traces::walkPages(l, m, s, sink, 1, 1);
  };
  const QString single = dir.filePath("single.pdf"), runs = dir.filePath("runs.pdf");
  ASSERT_EQ(print(single, false), 1);
  ASSERT_EQ(print(runs, true), 1);
  auto render = [](const QString& pdf) {
    tracetest::runTool("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, pdf});
    return QImage(pdf + ".png").convertToFormat(QImage::Format_RGB32);
  };
  const QImage a = render(single), b = render(runs);
  ASSERT_FALSE(a.isNull());
  // The loop reads b at the coordinates of a, so different sizes must stop the test here.
  ASSERT_EQ(a.size(), b.size());
  int inked = 0, differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor pa = a.pixelColor(x, y), pb = b.pixelColor(x, y);
      if (pa != Qt::white) ++inked;
      // The three differences are added up, and small changes at the edges of letters are let
      // through: 32 in each channel makes 96 and is ignored, 33 in each makes 99 and counts.
      if (std::abs(pa.red() - pb.red()) + std::abs(pa.green() - pb.green()) + std::abs(pa.blue() - pb.blue()) > 96)
        ++differ;
    }
  // Guards against two blank pages agreeing with each other. The limit below is 2 % of the ink:
  // with 5000 inked pixels fewer than 100 may differ.
  EXPECT_GT(inked, 1000);
  EXPECT_LT(differ, inked / 50) << differ << " of " << inked << " inked pixels moved";
  // The same words, letters and numbers, in the page's reading order.
  auto words = [](const QString& pdf) {
    const auto t = tracetest::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    // Splitting at any white space drops the widths of the gaps, which may differ between the two
    // files, but keeps the order of the words.
    QStringList w = QString::fromStdString(t).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return w;
  };
  const QStringList wa = words(single), wb = words(runs);
  EXPECT_TRUE(wa.contains(QStringLiteral("File:")));
  EXPECT_TRUE(wa.contains(QStringLiteral("100")));
  EXPECT_EQ(wa, wb);
}

// The prompt as a real dialog: a page chosen and OK, or closed through its title bar.
TEST(TpageCopyWidget, RealDialogChoosesAPageOrIsClosed) {
  // The driver that answers dialogs in the other tests is global. It is taken out so that ask()
  // runs the real dialog, and put back at the end. The checks in between are EXPECTs, because an
  // ASSERT would return early and leave later tests without it.
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  {
    TpageCopy d;
    EXPECT_FALSE(d.accepted);
    EXPECT_EQ(d.size(), QSize(270, 91));
    d.offerPages(3);
    EXPECT_EQ(d.pageLabel->text(), QStringLiteral("of 3"));
    EXPECT_EQ(d.pNumBox->itemText(2), QStringLiteral("3"));
    // Queued before ask(), which blocks until the dialog ends; the dialog's own event loop then
    // runs the lambda. With &d as context the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &d, [&d] {
      d.pNumBox->setCurrentIndex(2);
      d.Button1->click();
    });
    EXPECT_TRUE(d.ask());
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(d.pNumBox->currentIndex(), 2);
  }
  {
    TpageCopy d;
    d.askScaling('X', 100);
    QTimer::singleShot(0, &d, [&d] {
      // A valid number is typed before closing, so the refusal comes from the way the dialog was
      // closed and not from its content.
      d.scaling->setText(QStringLiteral("75"));
      d.close();  // the title bar's close
    });
    EXPECT_FALSE(d.ask());
    EXPECT_FALSE(d.accepted);
  }
  {
    TpageCopy d;
    d.askScaling('Y', 100);
    QTimer::singleShot(0, &d, [&d] { d.Button2->click(); });
    EXPECT_FALSE(d.ask());
    EXPECT_FALSE(d.accepted);
  }
  plat::setModalDriver(previous);
}
