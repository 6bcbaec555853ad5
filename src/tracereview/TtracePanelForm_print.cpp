// Printing a read's whole trace and copying one page as a picture: the trace window's page
// layout and walk (traces/tracepage.h) fed from the panel's read.
#include "tracereview/TtracePanelForm.h"

#include "platform/startfolder.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "tracereview/reviewhost.h"
#include "traces/TABIForm.h"
#include "traces/TpageCopy.h"
#include "traces/traceprint.h"

#include <QAction>
#include <QPainter>

namespace tracereview {

namespace {

// The size is set in pixels, not points, so it does not follow the resolution of the device the
// font is used on.
QFont printFont() {
  QFont f("Arial");
  f.setPixelSize(12);
  return f;
}

}  // namespace

// The curves and peak positions are passed as addresses inside this panel's trace, so the source
// is good only while the panel lives and its trace is not replaced.
traces::PageSource TtracePanelForm::pageSource() const {
  traces::PageSource s;
  s.channels = &trace.traces;
  s.pointCount = trace.traceCounts[0];
  s.bases = abiBases;
  s.peaks = &trace.peakPositions;
  s.complemented = complemented;
  // A base order shorter than four letters is allowed: with "GA", channels 2 and 3 take the colour
  // of 'N'.
  for (size_t k = 0; k < 4; ++k)
    s.channelColors[k] = colourOf(k < trace.baseOrder.size() ? trace.baseOrder[k] : 'N', complemented);
  // The table is indexed by character code and filled for printable ASCII, 32 to 126. The colour
  // of 'N' is given separately for letters outside it.
  for (int c = 32; c < 127; ++c) s.letterColors[size_t(c)] = colourOf(char(c));
  s.otherLetterColor = colourOf('N');
  s.header = traces::traceHeader(trace, fileName);
  s.versionText = host ? host->versionText() : std::string();
  return s;
}

traces::TracePrintJob TtracePanelForm::printJob() const {
  traces::TracePrintJob job;
  job.fonts = traces::pageFonts(canvas->font(), printFont());
  // printScales holds the Y and X scales in use at 0 and 1, and their 100 % values at 2 (X) and 3
  // (Y).
  job.xScale = printScales[1];
  job.yScale = printScales[0];
  job.traceMax = trace.traceMax;
  job.pointCount = trace.traceCounts[0];
  job.name = traces::bareFileName(fileName);
  job.folderOf = fileName;
  job.screenDpiX = traces::screenDpi(traceImage, true);
  job.screenDpiY = traces::screenDpi(traceImage, false);
  // The page content is built when the job asks for it, not here. The callback holds this panel,
  // so the job must not outlive it.
  job.source = [this] { return pageSource(); };
  return job;
}

void TtracePanelForm::preparePrinter() { traces::prepareLandscape(printerPrepared); }

void TtracePanelForm::PrintSetup1Click() {
  preparePrinter();
  plat::Printer::get().setup(this);
}

void TtracePanelForm::Print1Click() {
  preparePrinter();
  traces::printWithDialog(this, printJob());
}

void TtracePanelForm::PrintTrace() {
  preparePrinter();
  traces::printTrace(printJob());
}

void TtracePanelForm::CopyasMetafile1Click() {
  preparePrinter();
  traces::copyPageAsPicture(this, printJob());
}

// ---------------------------------------------------------------- info and bitmap

void TtracePanelForm::Info1Click() {
  if (!host) return;
  // A copy, so the file name can be filled in without changing the panel's own trace.
  traces::TraceRecord t = trace;
  t.fileName = fileName;
  std::string text;
  for (const std::string& line : TABIForm::InfoReportEntries(t, host->versionText())) text += line + "\n";
  host->showTextReport(text);
}

QImage TtracePanelForm::panelBitmap() const {
  // the calls above the curves as shown, selection included; not the contig and quality strips
  const int callsH = std::max(0, baseHeight());
  // The image stacks the calls on the curves: 20 pixels of calls over a 180 pixel trace give a
  // height of 200. In a view without calls the curves start at the top.
  QImage out(traceImage.width(), callsH + traceImage.height(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  if (callsH > 0) p.drawImage(QPoint(0, 0), stripsImage, QRect(0, baseTop(), stripsImage.width(), callsH));
  p.drawImage(0, callsH, traceImage);
  return out;
}

void TtracePanelForm::Copytracewindowasabitmap1Click() { plat::copyBitmap(panelBitmap()); }

// "other": a free percentage of the factor at 100 %.
void TtracePanelForm::askPrintScaling(char axis) {
  const bool x = axis == 'X';
  traces::askOtherPrintScaling(this, axis, x ? printScales[1] : printScales[0], x ? printScales[2] : printScales[3],
                               [this](const char* name) { return item(name); });
}

}  // namespace tracereview
