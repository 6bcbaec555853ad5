// The alignment print preview: its layout byte for byte, margins in both decimal
// conventions, printing within the page rectangle, the opener's two ways out, and the
// text export dialog.
#include "aligneditor/TAlignForm.h"
#include "app/TprnForm.h"
#include "app/TtextExpoForm.h"
#include "mainframe_fixture.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "platform/richtext.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>
#include <filesystem>

using testing_support::readText;

namespace {

// Follows an alignment from document to paper. printLayoutRtf turns the document into RTF,
// TprnForm writes that to ~output.tmp in the temp folder and loads it into its rich edit, and
// layoutPages and drawPage set it on pages that plat::Printer sends to a PDF file. The fixture
// opens one alignment window, and the tests fill its document before a preview is built. The
// default locale, the print dialog script and the save hooks are shared by the whole process, so
// TearDown puts them back.
struct PreviewTest : MainFrameTest {
  TAlignForm* w = nullptr;
  // A default-built QLocale copies the default of that moment, which is before a test can change
  // it.
  QLocale savedLocale;
  void SetUp() override {
    start();
    const int slot = frame->NewAlignmentWindow({}, "0", 0, "");
    ASSERT_GE(slot, 0);
    w = frame->alignWindow(slot);
  }
  void TearDown() override {
    QLocale::setDefault(savedLocale);
    plat::Printer::setDialogScript({});
    TAlignForm::saveHooks() = {};
    // TearDown also runs after a failed SetUp, when w may still be null.
    if (w) w->doc.modified = false;
  }
  void add(const std::string& title, const std::string& residues) {
    w->doc.addSequence(title, residues, "DNA", docs::ClassNucleotide);
    // The document keeps its length apart from the residues, so it is brought up to date after a
    // change. Adding many records can leave this to the end of the loop.
    w->doc.updateAlignmentLength();
  }
  // Counts page objects in the raw bytes. The page tree is written "/Type /Pages" and matches the
  // search too, so it is taken out by comparing one more character: one tree and three pages give
  // 3.
  static int pdfPages(const std::string& bytes) {
    int n = 0;
    for (size_t p = bytes.find("/Type /Page"); p != std::string::npos; p = bytes.find("/Type /Page", p + 1))
      if (bytes.compare(p, 12, "/Type /Pages") != 0) ++n;
    return n;
  }
};

// ---- The layout ---------------------------------------------------------------------

TEST_F(PreviewTest, LayoutBytes) {
  add("seq1", "ACGTACGTACGTA");
  add("b{x}", "ACG");
  PrintLayoutOptions o;
  // The longest row has 13 residues, so the single block is only partly filled: a group of ten and
  // a group of three. The shorter row is filled up to 13 with dots.
  o.residuesPerRow = 20;
  o.titleChars = 5;
  // The heading and the row titles are escaped differently. Here the backslash is doubled and the
  // braces stay, while both braces of the row title b{x} are escaped.
  o.title = "Alignment: a\\b{c}";
  const std::string reset = "\\plain\\f0\\fs20\\cf0 ";
  const std::string expected =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern Courier New;}}\n"
      "{\\colortbl\\red0\\green0\\blue0;}\n\\deflang1033\\pard\\plain\\f4\\fs20\\cf0 "
      "\\par Alignment: a\\\\b{c}\n\\par \n"
      "\\par         ....|....| ...\n\\par         " + std::string(9, ' ') + "10   \n\\par " + reset +
      "\\b seq1 " + reset + "   ACGTACGTAC GTA" + reset + "\n\\par " +
      "\\b b\\{x\\} " + reset + "   ACG....... ..." + reset + "\n\\par " +
      "\n\\par }";
  EXPECT_EQ(printLayoutRtf(w->doc, o), expected);

  // Titles on the right only, every style on, no ruler: the partial last block moves its
  // titles right by (e - c) div 10 + (e - c) + 1 blanks.
  o.showRuler = false;
  o.titlesLeft = false;
  o.titlesRight = true;
  o.titlesItalic = o.titlesUnderlined = o.seqBold = o.seqItalic = true;
  // RTF gives font sizes in half points, so 12 comes out as \fs24, as the earlier size of 10 gave
  // \fs20.
  o.fontSize = 12;
  const std::string r12 = "\\plain\\f0\\fs24\\cf0 ";
  // Of the 20 columns 13 are used and 7 are missing, so the shift is 0 + 7 + 1 = 8, the eight
  // blanks expected before seq1.
  const std::string rtf = printLayoutRtf(w->doc, o);
  EXPECT_NE(rtf.find("\\b \\i ACGTACGTAC GTA" + r12 + "\\b \\i \\ul " + std::string(8, ' ') + "seq1 " + r12 +
                     "   \n\\par "),
            std::string::npos)
      << rtf;
  EXPECT_EQ(rtf.find("\\par         "), std::string::npos);  // no empty paragraph before the block
}

// Titles print as they are shown: UTF-8 when valid, else cp1252, cut in letters.
TEST_F(PreviewTest, TitlesPrintTheirLettersWhateverTheirEncoding) {
  add("s\xC3\xA9quence_\xCE\xB1", "ACGT");
  // A lone E9 byte at the end is not valid UTF-8, so this title falls back to cp1252, where it is
  // also an e with an acute accent.
  add("caf\xE9", "ACGT");
  PrintLayoutOptions o;
  o.titleChars = 2;
  o.title = "R\xC3\xA9sum\xC3\xA9";  // typed in the title box
  const std::string narrow = printLayoutRtf(w->doc, o);
  EXPECT_NE(narrow.find("\\b s\\'e9\\plain"), std::string::npos) << narrow;  // two letters, not two bytes
  // The longer title has ten letters in twelve bytes. A width of eleven letters therefore shows it
  // whole, with the one blank that the search below expects.
  o.titleChars = 11;
  QTextDocument doc;
  // Reading the RTF back compares the letters themselves and leaves open how the alpha, which
  // cp1252 lacks, is escaped.
  ASSERT_TRUE(plat::readRtf(printLayoutRtf(w->doc, o), doc));
  const QString text = doc.toPlainText();
  for (const char* shown : {"R\u00E9sum\u00E9", "s\u00E9quence_\u03B1 ", "caf\u00E9 "})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

TEST_F(PreviewTest, NumbersStandUnderTheirTicksAndRunOnFromBlockToBlock) {
  // The tick of a block's column j stands at j plus the blanks after each ten before it;
  // each multiple of ten begins under its tick, from 100 one place, from 10000 two places left.
  struct Block {
    // first may be negative or large, to reach the places where the number of digits changes.
    int first, count;
    std::vector<int> numbers;
  } blocks[] = {{1, 50, {10, 20, 30, 40, 50}}, {51, 50, {60, 70, 80, 90, 100}}, {101, 20, {110, 120}},
                {9981, 30, {9990, 10000, 10010}}, {-19, 30, {-10, 0, 10}}};
  for (const Block& b : blocks) {
    const std::string line = printNumberLine(b.first, b.count);
    SCOPED_TRACE("[" + line + "]");
    std::string rest = line;
    for (int m : b.numbers) {
      const int j = m - b.first + 1;
      // For 100 in the block from 51, j is 50 and four blanks stand before it, so the tick is at
      // 54. With a shift of 1 the text begins at 53.
      const int tick = j + (j - 1) / 10;
      // The limits below zero are exclusive: -10 still begins under its tick, and -11 would move
      // one place.
      const int shift = (m >= 10000 || m < -1000) ? 2 : (m >= 100 || m < -10) ? 1 : 0;
      const std::string text = std::to_string(m);
      // A start below 1 would wrap round to a huge size_t in substr, so the test stops here
      // instead.
      ASSERT_GE(tick - shift, 1);
      EXPECT_EQ(line.substr(size_t(tick - shift - 1), text.size()), text) << m;
    }
  }
  // Three blocks of 50, 50 and 20 for 120 columns, each with its own numbers.
  add("a", std::string(120, 'A'));
  PrintLayoutOptions o;
  const std::string rtf = printLayoutRtf(w->doc, o);
  EXPECT_NE(rtf.find(printNumberLine(1, 50)), std::string::npos);
  EXPECT_NE(rtf.find(printNumberLine(51, 50)), std::string::npos);
  EXPECT_NE(rtf.find(printNumberLine(101, 20)), std::string::npos);
  // The one record prints its title once per block, so counting the bold title counts the blocks.
  size_t blocksSeen = 0;
  for (size_t p = rtf.find("\\b a     "); p != std::string::npos; p = rtf.find("\\b a     ", p + 1)) ++blocksSeen;
  EXPECT_EQ(blocksSeen, 3u);
  // 100 columns make exactly two blocks.
  w->doc[0].data.residues = std::string(100, 'A');
  // The residues were replaced directly, without add, so the length must be updated here or the
  // layout would still work with 120 columns.
  w->doc.updateAlignmentLength();
  blocksSeen = 0;
  const std::string two = printLayoutRtf(w->doc, o);
  for (size_t p = two.find("\\b a     "); p != std::string::npos; p = two.find("\\b a     ", p + 1)) ++blocksSeen;
  EXPECT_EQ(blocksSeen, 2u);
}

TEST_F(PreviewTest, EveryRecordOfABigDocumentIsLaidOut) {
  for (int i = 0; i < 6000; ++i) w->doc.addSequence("s" + std::to_string(i), std::string("ACGT"), "DNA", 1);
  w->doc.updateAlignmentLength();
  PrintLayoutOptions o;
  const std::string rtf = printLayoutRtf(w->doc, o);
  // Both search texts are padded to the title width of ten, so s0 is matched as a whole title.
  EXPECT_NE(rtf.find("\\b s5999     "), std::string::npos);
  EXPECT_NE(rtf.find("\\b s0        "), std::string::npos);
}

// ---- The preview window -------------------------------------------------------------

TEST_F(PreviewTest, PreviewWritesItsFileToTheTempFolderAndShowsIt) {
  add("first", "ACGTACGTAC");
  const std::string cwdFile = (std::filesystem::current_path() / "~output.tmp").string();
  // A file of this name may already lie in the current folder, so the test compares before and
  // after and does not demand that it is absent.
  const bool cwdHadFile = plat::fileExists(cwdFile);
  TprnForm f(w);
  f.sourceWindow = w;
  f.titleBox->setText("Alignment: x");
  // This builds the preview, so the source window and the title have to be set first.
  f.Button2Click();
  const std::string out = plat::joinPath(w->tempDir, "~output.tmp");
  EXPECT_EQ(f.outputFile(), out);
  EXPECT_EQ(readText(out).substr(0, 6), "{\\rtf1");
  EXPECT_EQ(plat::fileExists(cwdFile), cwdHadFile);
  // The text is found in the rich edit, which proves that the RTF was read back and not merely
  // written.
  EXPECT_NE(f.RichEdit1->plainText().indexOf("ACGTACGTAC"), -1);
  EXPECT_NE(f.RichEdit1->plainText().indexOf("Alignment: x"), -1);
}

TEST_F(PreviewTest, TitleWidthOutsideItsRangeIsSetToTheNearerBound) {
  add("first", "ACGT");
  struct Case {
    const char* typed;
    const char* after;
  } cases[] = {{"3", "5"}, {"31", "30"}, {"12", "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // While it lives, this recorder receives the messages in place of the fixture's, so the list
    // starts empty for each case.
    auto script = std::make_unique<testing_support::ScriptedDialogs>();
    TprnForm f(w);
    f.sourceWindow = w;
    f.titleRead->setText(c.typed);
    f.Button2Click();
    EXPECT_EQ(f.titleRead->text().toStdString(), c.after);
    if (std::string(c.typed) != c.after) {
      EXPECT_EQ(script->messageTexts(), std::vector<std::string>{"Value must be between 5 and 30"});
    }
  }
}

TEST_F(PreviewTest, MarginsAreCheckedInTheLocalesDecimalConvention) {
  struct Locale {
    QLocale locale;
    char sep;
  } locales[] = {{QLocale::c(), '.'}, {QLocale(QLocale::German, QLocale::Germany), ','}};
  for (const Locale& l : locales) {
    // The default must be set before the form is built, because the boxes get their starting texts
    // then.
    QLocale::setDefault(l.locale);
    // Lets the cases be written once with a point: under the German locale "1.5" becomes "1,5".
    auto s = [&](const char* text) {
      std::string t = text;
      for (char& ch : t)
        if (ch == '.') ch = l.sep;
      return t;
    };
    SCOPED_TRACE(std::string(1, l.sep));
    auto script = std::make_unique<testing_support::ScriptedDialogs>();
    TprnForm f;
    EXPECT_EQ(f.leftMarginRead->text().toStdString(), s("0.25"));
    // Text that is no number gives a message and goes back to 0.25. A number outside 0.20 to 4.00
    // moves to the nearer bound without a message, and a number in range stays as typed. A null
    // message means that none is expected.
    struct Case {
      std::string typed, after;
      const char* message;
    } cases[] = {{"abc", s("0.25"), "Left margin must contain a value"},
                 {"", s("0.25"), "Left margin must contain a value"},
                 {"9", s("4.00"), nullptr},
                 {s("0.1"), s("0.20"), nullptr},
                 {s("1.5"), s("1.5"), nullptr}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      script->messages.clear();
      f.leftMarginRead->setText(QString::fromStdString(c.typed));
      f.CheckMarginsAndMeasure();
      EXPECT_EQ(f.leftMarginRead->text().toStdString(), c.after);
      EXPECT_EQ(script->messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
      // What a check leaves is accepted by the next one.
      script->messages.clear();
      // A corrected value written with the wrong separator would be refused here.
      f.CheckMarginsAndMeasure();
      EXPECT_TRUE(script->messages.empty());
    }
    // The other convention's separator is no digit.
    script->messages.clear();
    // Using another box also checks that the message names the margin at fault.
    f.bottomMarginRead->setText(QString::fromStdString(l.sep == '.' ? "0,5" : "0.5"));
    f.CheckMarginsAndMeasure();
    EXPECT_EQ(script->messageTexts(), std::vector<std::string>{"Bottom margin must contain a value"});
    // The scroll bars write (420 - position) hundredths of an inch.
    f.topMarginScroll->setValue(300);
    EXPECT_EQ(f.topMarginRead->text().toStdString(), s("1.2"));
    f.topMarginScroll->setValue(395);
    EXPECT_EQ(f.topMarginRead->text().toStdString(), s("0.25"));
  }
}

TEST_F(PreviewTest, ThePrintedPageEndsItsBottomMarginAboveThePrintableHeight) {
  TprnForm f;
  // The four margins differ, so swapped sides would show. They are written with a point, so the
  // default locale must use one.
  f.topMarginRead->setText("1");
  f.bottomMarginRead->setText("0.5");
  f.leftMarginRead->setText("0.75");
  f.rightMarginRead->setText("0.25");
  f.CheckMarginsAndMeasure();
  const TprnForm::Measures& m = f.measures;
  // With a scale of zero the expected and actual edges could agree at 0 and prove nothing.
  ASSERT_GT(m.scaleX, 0);
  ASSERT_GT(m.scaleY, 0);
  EXPECT_EQ(m.scaleX, int(std::trunc(m.pageWidth / m.printableWidthIn)));
  const QRect r = f.printRect();
  EXPECT_EQ(r.left(), int(std::trunc(0.75 * m.scaleX)));
  EXPECT_EQ(r.top(), int(std::trunc(1.0 * m.scaleY)));
  // QRect::right() is the last column inside the rectangle, so one is added to get the edge. At
  // 100 dots per inch and 8 inches, the edge would be 800 - 25 = 775.
  EXPECT_EQ(r.right() + 1, int(std::trunc(m.scaleX * m.printableWidthIn - 0.25 * m.scaleX)));
  EXPECT_EQ(r.bottom() + 1, int(std::trunc(m.scaleY * m.printableHeightIn - 0.5 * m.scaleY)));
}

TEST_F(PreviewTest, APrintedPageKeepsItsTextInsideThePageRectangle) {
  for (int i = 0; i < 300; ++i) add("row" + std::to_string(i), "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTAC");
  TprnForm f(w);
  f.sourceWindow = w;
  f.Button2Click();
  // A page of 8.5 x 11 inches at 100 dots per inch, margins as the preview computes them.
  QImage page(850, 1100, QImage::Format_RGB32);
  // 3937 dots per metre is 100 per inch, since 3937 x 0.0254 is just under 100.
  page.setDotsPerMeterX(3937);
  page.setDotsPerMeterY(3937);
  page.fill(Qt::white);
  // Leaves 75 dots free on the left and right, 100 at the top and 150 at the bottom.
  const QRect rect(75, 100, 700, 850);
  // Only the size goes into the layout. The position on the page is given to drawPage.
  auto laid = layoutPages(*f.RichEdit1->document(), &page, rect.size());
  ASSERT_GT(laid->pageCount(), 1);  // 300 rows do not fit one page
  // The second page is drawn as well, because a wrong offset between pages would not show on the
  // first.
  for (int k : {0, 1}) {
    SCOPED_TRACE(k);
    page.fill(Qt::white);
    {
      // The painter must be finished before the pixels are read, which the end of this block sees
      // to.
      QPainter p(&page);
      drawPage(p, *laid, rect, k);
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) (rect.contains(x, y) ? inside : outside)++;
    // A blank page would also have nothing outside the rectangle, so a fair amount of dark dots is
    // demanded inside it.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(PreviewTest, TheTopMarginStandsAboveTheTextOnScreen) {
  add("first", "ACGTACGTAC");
  TprnForm f(w);
  f.sourceWindow = w;
  f.Button2Click();
  // The margin goes down and then up, so one that was added to the last instead of replacing it
  // would show.
  for (const char* top : {"1", "0.5", "2"}) {
    SCOPED_TRACE(top);
    f.topMarginRead->setText(top);
    f.ApplyEditRect();
    EXPECT_EQ(f.RichEdit1->margins().top(), int(std::trunc(std::stod(top) * f.measures.screenPpiY)));
    // The left margin was not edited and keeps its starting 0.25 inch. At 96 dots per inch that
    // would be 24.
    EXPECT_EQ(f.RichEdit1->margins().left(), int(std::trunc(0.25 * f.measures.screenPpiX)));
  }
}

TEST_F(PreviewTest, PrintSetupShowsThePrinterSetUpDialogNotThePrintDialog) {
  TprnForm f(w);
  f.sourceWindow = w;
  int setups = 0, prints = 0;
  // The comma counts the call and then answers true, as if the dialog had been accepted.
  plat::Printer::setSetupScript([&](plat::Printer&) { return ++setups, true; });
  plat::Printer::setDialogScript([&](plat::Printer&) { return ++prints, false; });
  auto* item = f.findChild<QAction*>("Pagesetup1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "Print Setup");
  item->trigger();
  // TearDown resets the print dialog script but not this one, and the script refers to a local
  // counter, so it is removed here.
  plat::Printer::setSetupScript({});
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(prints, 0);
}

TEST_F(PreviewTest, PrintHonoursThePageRangeChosenInThePrintDialog) {
  for (int i = 0; i < 300; ++i) add("row" + std::to_string(i), "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTAC");
  TprnForm f(w);
  f.sourceWindow = w;
  f.Button2Click();
  const int pages = f.pageCount();
  // With fewer than three pages the range from 2 to 3 could not print two.
  ASSERT_GE(pages, 3);
  // Ranges count from 1 and include both ends, so 2 to 3 prints two pages. An end past the last
  // page is cut there, so 2 to 999 prints one page fewer than the whole.
  struct Case {
    const char* name;
    int from, to;  // 0: all pages
    int printed;
  } cases[] = {{"all", 0, 0, pages}, {"page 2", 2, 2, 1}, {"2 to 3", 2, 3, 2}, {"2 to past the end", 2, 999, pages - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = folders.root() + "/range.pdf";
    plat::Printer::setDialogScript([&](plat::Printer& p) {
      p.setPdfFile(pdf);
      // The case for all pages runs first and sets no range, so none from another case can reach
      // it.
      if (c.from > 0) {
        p.device().setPrintRange(QPrinter::PageRange);
        p.device().setFromTo(c.from, c.to);
      }
      return true;
    });
    f.FilePrintClick();
    EXPECT_EQ(pdfPages(readText(pdf)), c.printed);
    // Put back so the next case starts as if nothing had been printed.
    f.printDone = false;
  }
}

// ---- The opener ---------------------------------------------------------------------

TEST_F(PreviewTest, CloseLeavesPrintingToTheAlignmentWindowAndPrintPrintsOnce) {
  add("first", "ACGTACGTAC");
  add("second", "ACGAACGTAC");
  installAlignmentDialogs();
  // w was opened in SetUp, before the dialogs were installed, so its commands are connected here,
  // after them.
  w->wireSaveCommands();  // windows made after start-up have the command from their constructor
  // Close still brings one print dialog, from the alignment window. Print also brings one and not
  // a second from that window. Exit brings none and leaves ~output.tmp in place.
  struct Case {
    const char* name;
    std::function<void(TprnForm&)> leave;
    int printDialogs;
    bool fileKept;
  } cases[] = {
      {"Close", [](TprnForm& f) { f.CloseIt->click(); }, 1, false},
      {"Print", [](TprnForm& f) { f.Button1->click(); }, 1, false},
      {"Exit", [](TprnForm& f) { f.FileExitClick(); }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = folders.root() + "/" + c.name + ".pdf";
    int dialogsShown = 0;
    plat::Printer::setDialogScript([&](plat::Printer& p) {
      ++dialogsShown;
      p.setPdfFile(pdf);
      return true;
    });
    std::string caption, title;
    forms->expect("TprnForm", [&](QDialog& d) {
      auto& f = static_cast<TprnForm&>(d);
      caption = f.windowTitle().toStdString();
      title = f.titleBox->text().toStdString();
      EXPECT_NE(f.RichEdit1->plainText().indexOf("ACGAACGTAC"), -1);  // previewed before it shows
      c.leave(f);
      // The result left by the button is handed back, since what the opener does next depends on
      // the way out.
      return f.result();
    });
    // A file left by an earlier case would make Exit look as if it had kept its own.
    plat::removeFile(plat::joinPath(w->tempDir, "~output.tmp"));
    w->item("PrintAlignmentasText1")->trigger();
    const std::string name = w->windowTitle().toStdString();
    EXPECT_EQ(caption, "Print Preview: " + name);
    EXPECT_EQ(title, "Alignment: " + name);
    EXPECT_EQ(dialogsShown, c.printDialogs);
    // Exit prints nothing, so there is no PDF to read.
    if (c.printDialogs > 0) {
      EXPECT_GE(pdfPages(readText(pdf)), 1);
    }
    EXPECT_EQ(plat::fileExists(plat::joinPath(w->tempDir, "~output.tmp")), c.fileKept);
  }
}

// ---- The text export dialog ---------------------------------------------------------

TEST_F(PreviewTest, TextExportDialogGivesItsTwoValuesOrCancel) {
  // user plays the person at the dialog and returns its result. The first case presses OK at once
  // and so fixes the starting values, 60 and 10.
  struct Case {
    const char* name;
    std::function<int(TtextExpoForm&)> user;
    bool ok;
    int residues, titles;
  } cases[] = {
      {"OK untouched",
       [](TtextExpoForm& f) {
         f.OK->click();
         return f.result();
       },
       true, 60, 10},
      {"moved, OK",
       [](TtextExpoForm& f) {
         // The bars run against the values: position 100 shows 220 - 100 = 120, and 200, used in
         // the last test, gives 20.
         f.resScroll->setValue(100);
         f.titleScroll->setValue(5);
         EXPECT_EQ(f.resRead->text().toStdString(), "120");
         EXPECT_EQ(f.titleRead->text().toStdString(), "30");
         f.OK->click();
         return f.result();
       },
       true, 120, 30},
      {"Cancel",
       [](TtextExpoForm& f) {
         f.Cancel->click();
         // Cancel marks the form with -1. The close box case presses no button, so ask must also
         // report a refusal from the result code alone.
         EXPECT_EQ(f.residuesPerRow, -1);
         return f.result();
       },
       false, 0, 0},
      {"close box", [](TtextExpoForm&) { return int(plat::mrCancel); }, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms->expect("TtextExpoForm", [&](QDialog& d) {
      auto& f = static_cast<TtextExpoForm&>(d);
      EXPECT_EQ(f.windowTitle().toStdString(), "Text Export of Alignment");
      return c.user(f);
    });
    int r = 0, t = 0;
    EXPECT_EQ(TtextExpoForm::ask(w, r, t), c.ok);
    // After a refusal the two numbers are not looked at, so nothing is fixed about what they then
    // hold.
    if (c.ok) {
      EXPECT_EQ(r, c.residues);
      EXPECT_EQ(t, c.titles);
    }
  }
}

TEST_F(PreviewTest, SaveAsTextAsksTheDialogThroughTheInstalledHook) {
  add("first", std::string(30, 'A'));
  installAlignmentDialogs();
  const std::string out = folders.root() + "/layout.txt";
  forms->expect("TtextExpoForm", [](QDialog& d) {
    auto& f = static_cast<TtextExpoForm&>(d);
    f.resScroll->setValue(200);  // 20 residues per row
    f.OK->click();
    return f.result();
  });
  ASSERT_TRUE(w->WriteFormattedText(out));
  const std::string text = readText(out);
  // The title is filled to its starting width of 10 and three blanks follow. The 30 residues break
  // after 20, with a blank after each ten.
  EXPECT_NE(text.find("first        AAAAAAAAAA AAAAAAAAAA \n"), std::string::npos) << text;
  forms->expect("TtextExpoForm", [](QDialog& d) {
    static_cast<TtextExpoForm&>(d).Cancel->click();
    return d.result();
  });
  // A cancelled dialog must stop the export before the file is created, not leave an empty one
  // behind.
  EXPECT_FALSE(w->WriteFormattedText(folders.root() + "/not.txt"));
  EXPECT_FALSE(plat::fileExists(folders.root() + "/not.txt"));
}

}  // namespace
