// The printer: PDF output chosen through the (scripted) print dialog.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/printer.h"

#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using testing_support::TempFolders;
using testing_support::readText;

// Pages of a PDF file as its page objects count them.
int pdfPages(const std::string& bytes) {
  int n = 0;
  for (size_t p = bytes.find("/Type /Page"); p != std::string::npos; p = bytes.find("/Type /Page", p + 1))
    if (bytes.compare(p, 12, "/Type /Pages") != 0) ++n;
  return n;
}

class PrinterTest : public ::testing::Test {
 protected:
  void TearDown() override { plat::Printer::setDialogScript({}); }
  TempFolders folders;
};

TEST_F(PrinterTest, PrintsADocumentToTheChosenPdfFile) {
  const std::string pdf = folders.root() + "/out.pdf";
  plat::Printer::setDialogScript([&](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  plat::Printer& printer = plat::Printer::get();
  ASSERT_TRUE(printer.choose());
  QTextDocument doc;
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("Line %1 of the report\n").arg(i);
  doc.setPlainText(text);
  printer.printDocument(doc, "report.txt");
  const std::string bytes = readText(pdf);
  ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_GE(pdfPages(bytes), 2);  // 200 lines do not fit one page
}

TEST_F(PrinterTest, FreeDrawingMakesOnePagePerNewPage) {
  const std::string pdf = folders.root() + "/drawn.pdf";
  plat::Printer& printer = plat::Printer::get();
  printer.setPdfFile(pdf);
  printer.beginDoc("drawing");
  EXPECT_TRUE(printer.printing());
  EXPECT_GT(printer.pageRect().width(), 0);
  printer.painter().drawText(100, 100, QStringLiteral("page one"));
  EXPECT_TRUE(printer.newPage());
  printer.painter().drawText(100, 100, QStringLiteral("page two"));
  EXPECT_TRUE(printer.endDoc());
  EXPECT_FALSE(printer.printing());
  EXPECT_EQ(pdfPages(readText(pdf)), 2);
}

TEST_F(PrinterTest, CancelledDialogPrintsNothing) {
  plat::Printer::setDialogScript([](plat::Printer&) { return false; });
  EXPECT_FALSE(plat::Printer::get().choose());
}

TEST_F(PrinterTest, WithoutPrintersTheDialogAsksForAPdfFile) {
  if (plat::Printer::printersInstalled()) GTEST_SKIP() << "a printer is installed here";
  testing_support::ScriptedDialogs dialogs;
  const std::string pdf = folders.root() + "/asked.pdf";
  dialogs.answerSave(pdf);
  ASSERT_TRUE(plat::Printer::get().choose());
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].filter, "PDF Files (*.PDF)|*.PDF");
  EXPECT_EQ(plat::Printer::get().pdfFile(), pdf);

  dialogs.answerSave("");  // cancelled
  EXPECT_FALSE(plat::Printer::get().choose());
}

TEST_F(PrinterTest, UnwritableOutputIsReportedNotTakenForSuccess) {
  plat::Printer& printer = plat::Printer::get();
  printer.setPdfFile(folders.root() + "/no/such/folder/x.pdf");
  QTextDocument doc;
  doc.setPlainText("x");
  EXPECT_THROW(printer.printDocument(doc, "x"), std::exception);
}

}  // namespace
