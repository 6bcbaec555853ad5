/*
 * Prints a trace or copies one of its pages to the clipboard as a picture, both through layoutPage
 * and walkPages with a painter sink. Each measures the fonts on its own target, stops with an
 * error if the layout does not fit, and only then builds the page source and draws. Exceptions
 * thrown while printing or copying end in messages to the user and do not reach the caller.
 */
#include "traces/traceprint.h"

#include "platform/startfolder.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "traces/TpageCopy.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace traces {

namespace {

PageDevice printerPage(QPrinter& printer, double screenDpiX) {
  PageDevice d;
  d.width = printer.width();
  d.height = printer.height();
  d.dpiX = printer.logicalDpiX();
  d.dpiY = printer.logicalDpiY();
  d.screenDpiX = screenDpiX;
  return d;
}

// Called from catch blocks, while the exception is still being handled; the reason is fetched
// before any message is shown.
void reportFailure(const char* what) {
  const std::string reason = plat::currentErrorText();
  plat::showMessage(what);
  plat::messageBox(reason, "", plat::Ok, plat::Icon::Error);
}

}  // namespace

double screenDpi(const QImage& shown, bool across) {
  const QImage probe = shown.isNull() ? QImage(1, 1, QImage::Format_RGB32) : shown;
  return across ? probe.logicalDpiX() : probe.logicalDpiY();
}

// The caller keeps the flag, so landscape is set once and an orientation chosen later is not
// overwritten.
void prepareLandscape(bool& prepared) {
  if (prepared) return;
  prepared = true;
  plat::Printer::get().device().setPageOrientation(QPageLayout::Landscape);
}

void printWithDialog(QWidget* parent, const TracePrintJob& job) {
  int pages = 0;
  {
    // This layout only supplies the dialog's page count. The dialog may change the printer or
    // paper, so printTrace lays out again. If nothing fits, the count stays 0, the dialog still
    // opens, and printTrace reports the problem.
    QPrinter& dev = plat::Printer::get().device();
    const auto layout = layoutPage(printerPage(dev, job.screenDpiX), measureFonts(job.fonts, &dev), job.xScale,
                                   job.yScale, job.traceMax, job.pointCount);
    if (layout.fits()) pages = layout.pages;
  }
  bool chosen = false;
  {
    const plat::DocumentFolderHint beside(job.folderOf);
    chosen = plat::Printer::get().choose(parent, pages);
  }
  if (chosen) printTrace(job);
}

void printTrace(const TracePrintJob& job) {
  plat::Printer& printer = plat::Printer::get();
  try {
    QPrinter& dev = printer.device();
    const PageFontMeasures measures = measureFonts(job.fonts, &dev);
    const PageLayout layout = layoutPage(printerPage(dev, job.screenDpiX), measures, job.xScale, job.yScale,
                                         job.traceMax, job.pointCount);
    if (!layout.fits()) throw plat::Error(layout.problem);
    if (layout.scaledToPage) plat::showMessage(kScaledToPageText);
    const PageSource source = job.source();
    const auto [from, to] = printer.pagesToPrint(layout.pages);
    printer.beginDoc(job.name);
    PainterPageSink sink(printer.painter(), job.fonts);
    sink.glyphRuns = true;
    sink.onNewPage = [&printer] {
      if (!printer.newPage()) throw plat::Error("The printer could not start a new page");
    };
    // pagesToPrint counts from 0 and walkPages from 1: a range of 0 to 2 draws pages 1 to 3.
    walkPages(layout, measures, source, sink, from + 1, to + 1);
    if (!printer.endDoc()) throw plat::Error("The printer could not finish the job");
  } catch (...) {
    // The failure may come before beginDoc, as when the layout does not fit, and then there is no
    // document to end.
    if (printer.printing()) printer.endDoc();
    reportFailure("There was a problem printing");
  }
}

void copyPageAsPicture(QWidget* parent, const TracePrintJob& job) {
  try {
    const double sdx = job.screenDpiX, sdy = job.screenDpiY;
    const plat::ScreenSize screen = plat::services().screen();
    const PageDevice printed = printerPage(plat::Printer::get().device(), sdx);
    const QSize size = picturePageSize(printed, sdx, sdy, QSize(screen.width, screen.height));
    plat::Metafile picture(size, int(sdx), int(sdy), true);
    picture.setReferenceSize(QSize(screen.width, screen.height));
    const PageFontMeasures measures = measureFonts(job.fonts, &picture);
    // The rows are laid out as on the printed page, at screen resolution, so the picture
    // offers the pages a print of the trace has.
    const PageDevice page = picturePage(printed, sdx, sdy);
    const PageLayout layout = layoutPage(page, measures, job.xScale, job.yScale, job.traceMax, job.pointCount);
    if (!layout.fits()) throw plat::Error(layout.problem);
    if (layout.scaledToPage) plat::showMessage(kScaledToPageText);
    int pageNumber = 1;
    {
      TpageCopy prompt(parent);
      prompt.offerPages(layout.pages);
      // Cancelling leaves before anything is drawn or copied, so the clipboard is not changed
      // here.
      if (!prompt.ask()) return;
      pageNumber = prompt.pNumBox->currentIndex() + 1;
    }
    {
      // The inner block ends the painter before the picture is described and copied. glyphRuns
      // stays off so that the picture records characters, and onNewPage is not needed for a single
      // page.
      QPainter p(&picture);
      PainterPageSink sink(p, job.fonts);
      walkPages(layout, measures, job.source(), sink, pageNumber, pageNumber);
    }
    picture.setDescription(QStringLiteral("Velmora"),
                           QString::fromStdString(job.name) + QStringLiteral(" page %1").arg(pageNumber));
    picture.copyToClipboard();
  } catch (...) {
    reportFailure("There was a problem copying");
  }
}

}  // namespace traces
