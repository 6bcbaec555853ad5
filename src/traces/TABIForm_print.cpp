// Printing the trace: Print, Print Setup, the Print Scaling items and the page copy as a metafile.
#include "traces/TABIForm.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "traces/TpageCopy.h"
#include "traces/tracepage.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

namespace {

double screenDpiX(const TABIForm& f) { return f.traceImage.isNull() ? QImage(1, 1, QImage::Format_RGB32).logicalDpiX() : f.traceImage.logicalDpiX(); }
double screenDpiY(const TABIForm& f) { return f.traceImage.isNull() ? QImage(1, 1, QImage::Format_RGB32).logicalDpiY() : f.traceImage.logicalDpiY(); }

traces::PageDevice printerPage(QPrinter& printer, double screenDpi) {
  traces::PageDevice d;
  d.width = printer.width();
  d.height = printer.height();
  d.dpiX = printer.logicalDpiX();
  d.dpiY = printer.logicalDpiY();
  d.screenDpiX = screenDpi;
  return d;
}

traces::PageSource pageSource(const TABIForm& f) {
  const traces::TraceRecord& t = f.trace;
  traces::PageSource s;
  s.channels = &t.traces;
  s.pointCount = t.traceCounts[0];
  s.bases = t.shownSequence;
  s.peaks = &t.peakPositions;
  s.complemented = f.view.reverseComplemented;
  auto slotOf = [&](unsigned char c) { return c < 127 ? f.baseSlot[c] : 4; };
  for (size_t c = 0; c < 4; ++c) {
    const unsigned char letter = c < t.baseOrder.size() ? static_cast<unsigned char>(t.baseOrder[c]) : 'N';
    s.channelColors[c] = f.baseColors[size_t(slotOf(letter) + (s.complemented ? 6 : 0))];
  }
  for (int c = 32; c < 127; ++c) s.letterColors[size_t(c)] = f.baseColors[size_t(f.baseSlot[size_t(c)])];
  s.otherLetterColor = f.baseColors[4];
  s.header = traces::traceHeader(t, t.fileName);
  s.pageNumbers = !t.fromScf;
  s.versionText = f.mainWindow ? f.mainWindow->versionText() : std::string();
  return s;
}

void reportFailure(const char* what) {
  const std::string reason = plat::currentErrorText();
  plat::showMessage(what);
  plat::messageBox(reason, "", plat::Ok, plat::Icon::Error);
}

}  // namespace

double TABIForm::printYFactor() const { return printYScale * (trace.fromScf ? 6 : 1); }

void TABIForm::preparePrinter() {
  // Traces print across the page: landscape until the user chooses otherwise.
  if (printerPrepared) return;
  printerPrepared = true;
  plat::Printer::get().device().setPageOrientation(QPageLayout::Landscape);
}

void TABIForm::Print1Click() {
  preparePrinter();
  // The dialog offers the page range of the job as it would print now.
  int pages = 0;
  {
    QPrinter& dev = plat::Printer::get().device();
    const traces::PageFonts fonts = traces::pageFonts(seqFont, printFont);
    const auto layout = traces::layoutPage(printerPage(dev, screenDpiX(*this)), traces::measureFonts(fonts, &dev),
                                           printXScale, printYFactor(), trace.traceMax, trace.traceCounts[0]);
    if (layout.fits()) pages = layout.pages;
  }
  if (plat::Printer::get().choose(this, pages)) PrintTrace();
}

void TABIForm::PrintSetup1Click() {
  preparePrinter();
  plat::Printer::get().setup(this);
}

void TABIForm::PrintTrace() {
  preparePrinter();
  plat::Printer& printer = plat::Printer::get();
  try {
    QPrinter& dev = printer.device();
    const traces::PageFonts fonts = traces::pageFonts(seqFont, printFont);
    const traces::PageFontMeasures measures = traces::measureFonts(fonts, &dev);
    const traces::PageLayout layout = traces::layoutPage(printerPage(dev, screenDpiX(*this)), measures, printXScale,
                                                         printYFactor(), trace.traceMax, trace.traceCounts[0]);
    if (!layout.fits()) throw plat::Error(layout.problem);
    if (layout.scaledToPage) plat::showMessage(traces::kScaledToPageText);
    const traces::PageSource source = pageSource(*this);
    const auto [from, to] = printer.pagesToPrint(layout.pages);
    printer.beginDoc(traces::bareFileName(trace.fileName));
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

void TABIForm::setPrintXScaling(int index) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  UncheckPrintXScaling();
  printXScale = printXScaleBase * factors[index];
  const char* names[] = {"N0251", "N051", "N12", "N41", "N4002"};
  item(names[index])->setChecked(true);
}

void TABIForm::setPrintYScaling(int index) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  UncheckPrintYScaling();
  printYScale = printYScaleBase * factors[index];
  const char* names[] = {"N251", "N501", "N1001", "N2001", "N4003"};
  item(names[index])->setChecked(true);
}

void TABIForm::UncheckPrintXScaling() {
  for (auto* n : {"N0251", "N051", "N12", "N41", "N4002", "other1"}) item(n)->setChecked(false);
}

void TABIForm::UncheckPrintYScaling() {
  for (auto* n : {"N251", "N501", "N1001", "N2001", "N4003", "other2"}) item(n)->setChecked(false);
}

void TABIForm::askPrintScaling(char axis) {
  const bool x = axis == 'X';
  traces::askOtherPrintScaling(this, axis, x ? printXScale : printYScale, x ? printXScaleBase : printYScaleBase,
                               [this](const char* name) { return item(name); });
}

void TABIForm::other1Click() { askPrintScaling('X'); }
void TABIForm::other2Click() { askPrintScaling('Y'); }

void TABIForm::CopyasMetafile1Click() {
  preparePrinter();
  try {
    const double sdx = screenDpiX(*this), sdy = screenDpiY(*this);
    const plat::ScreenSize screen = plat::services().screen();
    const traces::PageDevice printed = printerPage(plat::Printer::get().device(), sdx);
    const QSize size = traces::picturePageSize(printed, sdx, sdy, QSize(screen.width, screen.height));
    plat::Metafile picture(size, int(sdx), int(sdy), true);
    picture.setReferenceSize(QSize(screen.width, screen.height));
    const traces::PageFonts fonts = traces::pageFonts(seqFont, printFont);
    const traces::PageFontMeasures measures = traces::measureFonts(fonts, &picture);
    // The rows are laid out as on the printed page, at screen resolution, so the picture
    // offers the pages a print of the trace has.
    const traces::PageDevice page = traces::picturePage(printed, sdx, sdy);
    const traces::PageLayout layout = traces::layoutPage(page, measures, printXScale, printYFactor(),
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
      traces::walkPages(layout, measures, pageSource(*this), sink, pageNumber, pageNumber);
    }
    picture.setDescription(QStringLiteral("Velmora"), QString::fromStdString(traces::bareFileName(trace.fileName)) +
                                                          QStringLiteral(" page %1").arg(pageNumber));
    picture.copyToClipboard();
  } catch (...) {
    reportFailure("There was a problem copying");
  }
}
