// The printer: PDF output chosen through the (scripted) print dialog.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/printer.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <link.h>
#include <regex>
#include <unistd.h>
#include <vector>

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

// Print jobs compress their page streams at zlib's fastest level (the zlib header's level
// bits say so); outside a job a default-level stream keeps zlib's default.
TEST_F(PrinterTest, PrintJobsCompressFastAndOtherStreamsKeepTheDefaultLevel) {
  auto streamHeaders = [](const std::string& bytes) {
    std::vector<unsigned char> levels;
    for (size_t p = bytes.find("stream\n"); p != std::string::npos; p = bytes.find("stream\n", p + 1))
      if ((p == 0 || bytes[p - 1] != 'd') && p + 8 < bytes.size() && static_cast<unsigned char>(bytes[p + 7]) == 0x78)
        levels.push_back(static_cast<unsigned char>(bytes[p + 8]));
    return levels;
  };
  const std::string pdf = folders.root() + "/fast.pdf";
  plat::Printer& printer = plat::Printer::get();
  printer.setPdfFile(pdf);
  printer.beginDoc("lines");
  for (int i = 0; i < 2000; ++i) printer.painter().drawLine(i, 100 + i % 37, i + 1, 100 + (i * 7) % 41);
  EXPECT_TRUE(printer.endDoc());
  const auto levels = streamHeaders(readText(pdf));
  ASSERT_FALSE(levels.empty());
  for (unsigned char l : levels) EXPECT_EQ(l, 0x01) << "a stream compressed at another level";

  const std::string text(4000, 'x');
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
  std::vector<unsigned char> out(8000);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  deflateEnd(&z);
  EXPECT_EQ(out[0], 0x78);
  EXPECT_EQ(out[1], 0x9C);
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

TEST_F(PrinterTest, TheSetUpDialogIsTheRealPageSetupDialogAndCanBeCancelled) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    QString shown;
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<QDialog*>(w)) {
        shown = QString::fromLatin1(d->metaObject()->className());
        accept ? d->accept() : d->reject();
      }
    });
    EXPECT_EQ(plat::Printer::get().setup(), accept);
    EXPECT_TRUE(shown.contains("PageSetupDialog")) << shown.toStdString();
  }
}

TEST_F(PrinterTest, AJobPrintsThePagesOfTheChosenRange) {
  QPrinter& d = plat::Printer::get().device();
  struct Case {
    bool range;
    int from, to;
    std::pair<int, int> want;
  } cases[] = {{false, 0, 0, {0, 9}}, {true, 3, 5, {2, 4}}, {true, 12, 14, {9, 9}}, {true, 0, 0, {0, 9}}};
  for (const Case& c : cases) {
    d.setPrintRange(c.range ? QPrinter::PageRange : QPrinter::AllPages);
    d.setFromTo(c.from, c.to);
    EXPECT_EQ(plat::Printer::get().pagesToPrint(10), c.want) << c.from << "-" << c.to;
  }
  // The next print dialog starts from all pages again.
  plat::Printer::setDialogScript([](plat::Printer&) { return true; });
  plat::Printer::get().choose();
  EXPECT_EQ(plat::Printer::get().pagesToPrint(10), std::make_pair(0, 9));
}

// In a process of its own, so that the printer device is not yet made: a job to a PDF file
// chosen before the device exists goes out without the print system and writes the file the
// device writes, at the same resolution and page. The exit code names the first difference.
int firstPdfJobMatchesTheDevice(const std::string& folder) {
  auto printSystemLoaded = [] {
    return dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) -> int {
             return info->dlpi_name && std::strstr(info->dlpi_name, "/printsupport/") ? 1 : 0;
           }, nullptr) != 0;
  };
  plat::Printer& printer = plat::Printer::get();
  struct Job {
    std::string bytes;
    QRect page;
    int dpi = 0;
  };
  auto job = [&](const std::string& pdf) {
    printer.setPdfFile(pdf);
    Job j;
    j.dpi = printer.resolution();
    printer.beginDoc("map (1)");
    j.page = printer.pageRect();
    QPainter& p = printer.painter();
    p.setFont(QFont(QStringLiteral("Sans Serif"), 12));
    p.drawText(j.page.width() / 4, j.page.height() / 4, QStringLiteral("pBR322 \u00e9 (EcoRI)"));
    p.drawEllipse(QRect(200, 300, 2400, 2400));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    p.drawImage(QRect(100, 100, 800, 600), image);
    printer.newPage();
    p.fillRect(QRect(0, 0, 500, 500), Qt::blue);
    printer.endDoc();
    j.bytes = std::regex_replace(readText(pdf), std::regex("/CreationDate \\(D:[0-9Z+\\-']*\\)"), "/CreationDate ()");
    return j;
  };
  const Job early = job(folder + "/early.pdf");
  if (printSystemLoaded()) return 2;
  if (early.dpi != plat::Printer::kDefaultResolution) return 3;
  printer.device();
  const Job device = job(folder + "/device.pdf");
  if (device.dpi != early.dpi) return 4;
  if (device.page != early.page) return 5;
  if (pdfPages(early.bytes) != 2) return 6;
  if (device.bytes != early.bytes) return 7;
  return 0;
}

}  // namespace

TEST(PrinterFirstUse, APdfJobBeforeTheDeviceIsMadeWritesWhatTheDeviceWrites) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolders folders;
  const std::string root = folders.root();
  EXPECT_EXIT(_exit(firstPdfJobMatchesTheDevice(root)), testing::ExitedWithCode(0), "");
}

// What the printer reports before its device is made is what the device would report.
TEST(PrinterFirstUse, TheResolutionBeforeTheDeviceIsMadeIsTheDevicesOwn) {
  EXPECT_EQ(QPrinter(QPrinter::HighResolution).resolution(), plat::Printer::kDefaultResolution);
}
