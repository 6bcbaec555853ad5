// Printing a read's whole trace and copying one page as a picture: the trace window's page
// layout and walk (traces/tracepage.h) fed from the panel's read.
#include "tracereview/TtracePanelForm.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "tracereview/reviewhost.h"
#include "traces/TABIForm.h"
#include "traces/TpageCopy.h"
#include "traces/tracepage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

namespace tracereview {

namespace {

double screenDpi(const QImage& img, bool across) {
  const QImage probe = img.isNull() ? QImage(1, 1, QImage::Format_RGB32) : img;
  return across ? probe.logicalDpiX() : probe.logicalDpiY();
}

traces::PageDevice printerPage(QPrinter& printer, double screenDpiX) {
  traces::PageDevice d;
  d.width = printer.width();
  d.height = printer.height();
  d.dpiX = printer.logicalDpiX();
  d.dpiY = printer.logicalDpiY();
  d.screenDpiX = screenDpiX;
  return d;
}

void reportFailure(const char* what) {
  const std::string reason = plat::currentErrorText();
  plat::showMessage(what);
  plat::messageBox(reason, "", plat::Ok, plat::Icon::Error);
}

QFont printFont() {
  QFont f("Arial");
  f.setPixelSize(12);
  return f;
}

}  // namespace

traces::PageSource TtracePanelForm::pageSource() const {
  traces::PageSource s;
  s.channels = &trace.traces;
  s.pointCount = trace.traceCounts[0];
  s.bases = abiBases;
  s.peaks = &trace.peakPositions;
  s.complemented = complemented;
  for (size_t k = 0; k < 4; ++k)
    s.channelColors[k] = colourOf(k < trace.baseOrder.size() ? trace.baseOrder[k] : 'N', complemented);
  for (int c = 32; c < 127; ++c) s.letterColors[size_t(c)] = colourOf(char(c));
  s.otherLetterColor = colourOf('N');
  s.header = traces::traceHeader(trace, fileName);
  s.versionText = host ? host->versionText() : std::string();
  return s;
}

void TtracePanelForm::preparePrinter() {
  // traces print across the page until the user chooses otherwise
  if (printerPrepared) return;
  printerPrepared = true;
  plat::Printer::get().device().setPageOrientation(QPageLayout::Landscape);
}

void TtracePanelForm::PrintSetup1Click() {
  preparePrinter();
  plat::Printer::get().setup(this);
}

void TtracePanelForm::Print1Click() {
  preparePrinter();
  int pages = 0;
  {
    QPrinter& dev = plat::Printer::get().device();
    const traces::PageFonts fonts = traces::pageFonts(canvas->font(), printFont());
    const auto layout = traces::layoutPage(printerPage(dev, screenDpi(traceImage, true)), traces::measureFonts(fonts, &dev),
                                           printScales[1], printScales[0], trace.traceMax, trace.traceCounts[0]);
    if (layout.fits()) pages = layout.pages;
  }
  if (plat::Printer::get().choose(this, pages)) PrintTrace();
}

void TtracePanelForm::PrintTrace() {
  preparePrinter();
  plat::Printer& printer = plat::Printer::get();
  try {
    QPrinter& dev = printer.device();
    const traces::PageFonts fonts = traces::pageFonts(canvas->font(), printFont());
    const traces::PageFontMeasures measures = traces::measureFonts(fonts, &dev);
    const traces::PageLayout layout = traces::layoutPage(printerPage(dev, screenDpi(traceImage, true)), measures,
                                                         printScales[1], printScales[0], trace.traceMax,
                                                         trace.traceCounts[0]);
    if (!layout.fits()) throw plat::Error(layout.problem);
    if (layout.scaledToPage) plat::showMessage(traces::kScaledToPageText);
    const traces::PageSource source = pageSource();
    const auto [from, to] = printer.pagesToPrint(layout.pages);
    printer.beginDoc(traces::bareFileName(fileName));
    traces::PainterPageSink sink(printer.painter(), fonts);
    sink.glyphRuns = true;
    sink.onNewPage = [&printer] {
      if (!printer.newPage()) throw plat::Error("The printer could not start a new page");
    };
    traces::walkPages(layout, measures, source, sink, from + 1, to + 1);
    if (!printer.endDoc()) throw plat::Error("The printer could not finish the job");
  } catch (...) {
    if (printer.printing()) printer.endDoc();
    reportFailure("There was a problem printing");
  }
}

void TtracePanelForm::CopyasMetafile1Click() {
  preparePrinter();
  try {
    const double sdx = screenDpi(traceImage, true), sdy = screenDpi(traceImage, false);
    const plat::ScreenSize screen = plat::services().screen();
    const traces::PageDevice printed = printerPage(plat::Printer::get().device(), sdx);
    const QSize size = traces::picturePageSize(printed, sdx, sdy, QSize(screen.width, screen.height));
    plat::Metafile picture(size, int(sdx), int(sdy), true);
    picture.setReferenceSize(QSize(screen.width, screen.height));
    const traces::PageFonts fonts = traces::pageFonts(canvas->font(), printFont());
    const traces::PageFontMeasures measures = traces::measureFonts(fonts, &picture);
    // The rows are laid out as on the printed page, so the copy offers the print's pages.
    const traces::PageDevice page = traces::picturePage(printed, sdx, sdy);
    const traces::PageLayout layout = traces::layoutPage(page, measures, printScales[1], printScales[0],
                                                         trace.traceMax, trace.traceCounts[0]);
    if (!layout.fits()) throw plat::Error(layout.problem);
    if (layout.scaledToPage) plat::showMessage(traces::kScaledToPageText);
    int pageNumber = 1;
    {
      TpageCopy prompt(this);
      prompt.offerPages(layout.pages);
      if (!prompt.ask()) return;
      pageNumber = prompt.pNumBox->currentIndex() + 1;
    }
    {
      QPainter p(&picture);
      traces::PainterPageSink sink(p, fonts);
      traces::walkPages(layout, measures, pageSource(), sink, pageNumber, pageNumber);
    }
    picture.setDescription(QStringLiteral("Velmora"), QString::fromStdString(traces::bareFileName(fileName)) +
                                                          QStringLiteral(" page %1").arg(pageNumber));
    picture.copyToClipboard();
  } catch (...) {
    reportFailure("There was a problem copying");
  }
}

// ---------------------------------------------------------------- info and bitmap

void TtracePanelForm::Info1Click() {
  if (!host) return;
  traces::TraceRecord t = trace;
  t.fileName = fileName;
  std::string text;
  for (const std::string& line : TABIForm::InfoReportEntries(t, host->versionText())) text += line + "\n";
  host->showTextReport(text);
}

QImage TtracePanelForm::panelBitmap() const {
  // the calls above the curves as shown, selection included; not the contig and quality strips
  const int callsH = std::max(0, baseHeight());
  QImage out(traceImage.width(), callsH + traceImage.height(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  if (callsH > 0) p.drawImage(QPoint(0, 0), stripsImage, QRect(0, baseTop(), stripsImage.width(), callsH));
  p.drawImage(0, callsH, traceImage);
  return out;
}

void TtracePanelForm::Copytracewindowasabitmap1Click() { QGuiApplication::clipboard()->setImage(panelBitmap()); }

// "other": a free percentage of the factor at 100 %.
void TtracePanelForm::askPrintScaling(char axis) {
  const bool x = axis == 'X';
  traces::askOtherPrintScaling(this, axis, x ? printScales[1] : printScales[0], x ? printScales[2] : printScales[3],
                               [this](const char* name) { return item(name); });
}

}  // namespace tracereview
