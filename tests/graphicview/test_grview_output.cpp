#include "graphicview/pageoutput.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace graphicview;

TEST(GraphicViewOutput, APrintRunDrawsItsPagesWithANewPageBetweenEachTwo) {
  struct Case {
    int first, last;
    const char* walk;
  };
  for (const Case& c : {Case{0, 0, "0"}, Case{1, 2, "1|2"}, Case{0, 3, "0|1|2|3"}}) {
    std::string walk;
    printPages(c.first, c.last, [&](int p) { walk += std::to_string(p); }, [&] { walk += "|"; });
    EXPECT_EQ(walk, c.walk);
  }
}

TEST(GraphicViewOutput, TurningThePaperShiftsBothFieldsByTwoAndAHalfInches) {
  struct Case {
    PageSizeTexts now;
    bool was, is;
    char sep;
    const char *height, *width;
  };
  const Case cases[] = {
      {{"11", "8.5"}, false, true, '.', "8.5", "11"},
      {{"8.5", "11"}, true, false, '.', "11", "8.5"},
      {{"11.7", "8.3"}, false, true, '.', "9.2", "10.8"},
      {{"11,7", "8,3"}, false, true, ',', "9,2", "10,8"},
  };
  for (const Case& c : cases) {
    const auto t = turnedPage(c.now, c.was, c.is, c.sep);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->height, c.height);
    EXPECT_EQ(t->width, c.width);
  }
  // The orientation stayed: the fields are left alone, whatever they hold.
  EXPECT_FALSE(turnedPage({"x", "8.5"}, true, true, '.'));
  EXPECT_THROW(turnedPage({"x", "8.5"}, false, true, '.'), plat::Error);
}

// ---- the window's output commands, on a real view offscreen -------------------------------

#include "aligneditor/alignmainwindow.h"
#include "graphicview/TgrViewForm.h"
#include "graphicview/rtfexport.h"
#include "viewtestmain.h"
#include "harness/emf_reader.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/printer.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QMimeData>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using testing_support::ScriptedDialogs;

int pdfPages(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  if (!p.waitForFinished(20000)) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

struct ViewOutput : ::testing::Test {
  testing_support::TempFolders folders;
  ScriptedDialogs dialogs;
  viewtest::FakeMain main;
  QTemporaryDir dir;
  QPointer<TgrViewForm> w;
  alignview::IncludedChars included = alignview::IncludedChars::from("ACDEFGHIKLMNPQRSTVWY", "ACGT");

  void SetUp() override { main.program = folders.programDir(); }
  void TearDown() override {
    plat::Printer::setDialogScript({});
    plat::Printer::setSetupScript({});
    QPrinter& d = plat::Printer::get().device();
    d.setPrintRange(QPrinter::AllPages);
    d.setPageOrientation(QPageLayout::Portrait);
    delete w.data();
  }
  TgrViewForm& open(int rows, int length) {
    w = TgrViewForm::open(nullptr, &main, "Graphic Print: test.aln", viewtest::proteinRows(rows, length), folders.programDir(),
                          &included);
    EXPECT_TRUE(w);
    w->resize(900, 700);
    return *w;
  }
  QString path(const char* name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(ViewOutput, PrintingARangeGivesThosePagesFromTheSharedOrigin) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils, in scripts/setup)";
  TgrViewForm& v = open(60, 600);
  ASSERT_GE(v.geometry.pageCount, 3);
  const QString pdf = path("range.pdf");
  plat::Printer::setDialogScript([&](plat::Printer& p) {
    p.device().setPrintRange(QPrinter::PageRange);
    p.device().setFromTo(2, 3);
    p.setPdfFile(pdf.toStdString());
    return true;
  });
  v.item("FilePrintItem")->trigger();
  EXPECT_EQ(v.printFirstPage, 1);
  EXPECT_EQ(v.printLastPage, 2);
  EXPECT_EQ(pdfPages(pdf), 2);
  // The view keeps the origin of the last page printed, the one every output shares.
  const PageOrigin o = pageOrigin(v.geometry, v.model.settings.rulerShown, false, 2);
  EXPECT_EQ(v.pageStartBlock, o.block);
  EXPECT_EQ(v.pageStartLine, o.line);
  EXPECT_TRUE(dialogs.messageTexts().empty());
}

TEST_F(ViewOutput, AfterPrintingThePageLabelStillNamesThePageShown) {
  TgrViewForm& v = open(60, 600);
  ASSERT_GE(v.geometry.pageCount, 3);
  const QString pdf = path("label.pdf");
  struct Case {
    int shown;            // the page on screen, from 0
    bool range;           // pages 2 to 3, else all
  } cases[] = {{0, true}, {0, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + (c.range ? " range" : " all"));
    v.currentPage = c.shown;
    v.DrawPage(false, c.shown, false);
    const QImage before = v.drawBM;
    plat::Printer::setDialogScript([&](plat::Printer& p) {
      p.device().setPrintRange(c.range ? QPrinter::PageRange : QPrinter::AllPages);
      if (c.range) p.device().setFromTo(2, 3);
      p.setPdfFile(pdf.toStdString());
      return true;
    });
    v.item("FilePrintItem")->trigger();
    EXPECT_TRUE(dialogs.messageTexts().empty());
    EXPECT_EQ(v.pageLabel->text().toStdString(), "Page " + std::to_string(c.shown + 1));
    EXPECT_EQ(v.currentPage, c.shown);
    EXPECT_EQ(v.drawBM, before);  // the preview still shows that page
  }
}

TEST_F(ViewOutput, OnePagePrintsOnePageAndACancelPrintsNothing) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils, in scripts/setup)";
  TgrViewForm& v = open(3, 40);
  ASSERT_EQ(v.geometry.pageCount, 1);
  const QString pdf = path("one.pdf");
  plat::Printer::setDialogScript([&](plat::Printer& p) {
    p.setPdfFile(pdf.toStdString());
    return false;
  });
  v.Print1Click();
  EXPECT_FALSE(QFile::exists(pdf));
  plat::Printer::setDialogScript([&](plat::Printer& p) {
    p.setPdfFile(pdf.toStdString());
    return true;
  });
  v.Print1Click();
  EXPECT_EQ(pdfPages(pdf), 1);
}

TEST_F(ViewOutput, PrintSetupShiftsThePageFieldsWhenThePaperTurns) {
  TgrViewForm& v = open(3, 40);
  auto turn = [](QPageLayout::Orientation o) {
    plat::Printer::setSetupScript([o](plat::Printer& p) {
      p.device().setPageOrientation(o);
      return true;
    });
  };
  v.pgHt->setText("11");
  v.pgWt->setText("8.5");
  turn(QPageLayout::Landscape);
  v.item("FilePrintSetupItem")->trigger();
  EXPECT_EQ(v.pgHt->text(), "8.5");
  EXPECT_EQ(v.pgWt->text(), "11");
  // Confirming without turning leaves both alone.
  v.PrintSetup1Click();
  EXPECT_EQ(v.pgHt->text(), "8.5");
  turn(QPageLayout::Portrait);
  v.PrintSetup1Click();
  EXPECT_EQ(v.pgHt->text(), "11");
  EXPECT_EQ(v.pgWt->text(), "8.5");
  EXPECT_EQ(v.pageStartBlock, 0);
  EXPECT_EQ(v.pageStartLine, 0);
}

TEST_F(ViewOutput, PageCopiesAreThePreviewAndAMetafileOfItsSize) {
  TgrViewForm& v = open(60, 600);
  ASSERT_GE(v.geometry.pageCount, 2);
  v.currentPage = 1;
  v.DrawPage(false, 1, false);
  const QImage shown = v.drawBM;
  QGuiApplication::clipboard()->clear();
  v.item("CopyPageasaBitmap1")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            shown.convertToFormat(QImage::Format_RGB32));

  v.item("CopyPageasanEnhancedWindowsMetafile1")->trigger();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("image/x-emf"));
  const QByteArray bytes = data->data("image/x-emf");
  const testing_support::Emf e = testing_support::readEmf(bytes);
  ASSERT_TRUE(e.sizesAddUp);
  const testing_support::EmfRecord& h = e.header();
  ASSERT_EQ(h.type, testing_support::EMR_HEADER);
  EXPECT_EQ(h.i32(16), shown.width() - 1);  // bounds: the preview's size
  EXPECT_EQ(h.i32(20), shown.height() - 1);
  const QString description = h.utf16(int(h.u32(64)), int(h.u32(60)));
  EXPECT_TRUE(description.contains("Graphic Print: test.aln page 2")) << description.toStdString();
  EXPECT_FALSE(e.of(testing_support::EMR_EXTTEXTOUTW).empty());
  EXPECT_EQ(e.records.back().type, testing_support::EMR_EOF);
  // The preview shows the same page again, from the same origin.
  EXPECT_EQ(v.drawBM.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
  if (QStandardPaths::findExecutable("emf2svg-conv").isEmpty())
    GTEST_SKIP() << "emf2svg-conv is not installed (Debian package emf2svg, in scripts/setup)";
  QFile f(path("page2.emf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  QProcess p;
  p.start("emf2svg-conv", {"-i", path("page2.emf"), "-o", path("page2.svg")});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile svg(path("page2.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("protein"));
}

TEST_F(ViewOutput, ExportWritesTheLayoutAndReportsWhatItCouldNotWrite) {
  TgrViewForm& v = open(4, 130);
  const std::string out = path("view.rtf").toStdString();
  dialogs.answerSave(out);
  v.item("ExportasRichText1")->trigger();
  const std::string text = testing_support::readText(out);
  EXPECT_EQ(text, rtfExportText(v.model, {}, {}));
  EXPECT_TRUE(dialogs.messageTexts().empty());
  // A bad starting number is told once, and numbering starts at 1.
  v.startAtBox->setText("x");
  v.check("numsLeftCheck")->setChecked(true);
  dialogs.answerSave(out);
  v.ExportasRichText1Click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"Not a valid starting number"});
  EXPECT_NE(testing_support::readText(out).find("\\cb2\\cf1 protein0\\plain\\f0\\fs20\\cf1\\cb2   1   \\cgrid"),
            std::string::npos);
  // A file that cannot be made: said, and nothing left.
  v.startAtBox->setText("1");
  const std::string bad = path("missing/view.rtf").toStdString();
  dialogs.answerSave(bad);
  v.ExportasRichText1Click();
  ASSERT_EQ(dialogs.messageTexts().size(), 2u);
  EXPECT_EQ(dialogs.messageTexts().back().rfind("The file " + bad + " could not be written", 0), 0u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
  // Cancelled: nothing.
  dialogs.answerSave("");
  v.ExportasRichText1Click();
  EXPECT_EQ(dialogs.messageTexts().size(), 2u);
}

#include "../aligneditor/savewindow_fixture.h"

#include <QApplication>

TEST(RichTextCommand, TheAlignmentWindowExportsEverySequenceThroughAHiddenView) {
  testing_support::TempFolders folders;
  ScriptedDialogs dialogs;
  MainStandIn main;
  main.program = folders.programDir();
  main.temp = folders.root();
  TgrViewForm::installRichTextOpener();
  auto* w = new TAlignForm(nullptr, 0, &main);
  w->programDir = folders.programDir();
  w->doc.fileName = "small.aln";
  w->doc.addSequence("first", docs::SharedText("MKVLAG"), "Protein", docs::ClassProtein);
  w->doc.addSequence("second", docs::SharedText("MKVLTG"), "Protein", docs::ClassProtein);
  w->doc.addSequence("mask", docs::SharedText("XX..XX"), "Mask", 2);
  w->UpdateAlignmentLength();
  w->SelectSequence(1, w);  // only one selected before the command
  QTemporaryDir dir;
  const std::string out = dir.filePath("all.rtf").toStdString();
  dialogs.answerSave(out);
  // The window's included residues are not set here: the view warns of them as it prepares.
  testing_support::ScriptedForms forms;
  forms.expect("TresidueWarnForm", [](QDialog&) { return int(plat::mrOk); });
  const int windowsBefore = int(QApplication::topLevelWidgets().size());
  QAction* item = w->item("RichTextwithcurrentshadedviewsettingspreferences1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  const std::string text = testing_support::readText(out);
  for (const char* title : {"first", "second", "mask"}) EXPECT_NE(text.find(title), std::string::npos) << title;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->doc[i].selected);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);  // the view is gone
  TAlignForm::richTextHook() = {};
  w->doc.modified = false;
  delete w;
}

