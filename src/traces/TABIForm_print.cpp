// Printing the trace: Print, Print Setup, the Print Scaling items and the page copy as a metafile.
#include "traces/TABIForm.h"

#include "platform/startfolder.h"
#include "platform/printer.h"
#include "traces/TpageCopy.h"
#include "traces/traceprint.h"

#include <QAction>

namespace {

// Collects what the page drawing needs from the window. The channels and peaks are passed as
// pointers into the window's trace, so the result must not be used after the window is gone or its
// trace was replaced.
traces::PageSource pageSource(const TABIForm& f) {
  const traces::TraceRecord& t = f.trace;
  traces::PageSource s;
  s.channels = &t.traces;
  // The first channel's count stands for all four.
  s.pointCount = t.traceCounts[0];
  s.bases = t.shownSequence;
  s.peaks = &t.peakPositions;
  s.complemented = f.view.reverseComplemented;
  // baseSlot has 127 entries, so higher character codes take slot 4, the slot that also colours
  // other letters below.
  auto slotOf = [&](unsigned char c) { return c < 127 ? f.baseSlot[c] : 4; };
  for (size_t c = 0; c < 4; ++c) {
    // A channel the base order has no letter for is coloured as 'N'.
    const unsigned char letter = c < t.baseOrder.size() ? static_cast<unsigned char>(t.baseOrder[c]) : 'N';
    // baseColors holds two sets of six, the second for the complemented view: slot 2 reads entry
    // 2, or entry 8 when complemented. Slots must therefore stay within 0 to 5.
    s.channelColors[c] = f.baseColors[size_t(slotOf(letter) + (s.complemented ? 6 : 0))];
  }
  // Letters take the first set in either direction; only the curves' colours change with the
  // complement.
  for (int c = 32; c < 127; ++c) s.letterColors[size_t(c)] = f.baseColors[size_t(f.baseSlot[size_t(c)])];
  s.otherLetterColor = f.baseColors[4];
  s.header = traces::traceHeader(t, t.fileName);
  s.pageNumbers = !t.fromScf;
  s.versionText = f.mainWindow ? f.mainWindow->versionText() : std::string();
  return s;
}

}  // namespace

// At the base scale of 1/24 an SCF trace gets 0.25.
double TABIForm::printYFactor() const { return printYScale * (trace.fromScf ? 6 : 1); }

// The scales, fonts and counts are fixed when the job is made, but the source is a callback that
// reads the window when it is called. The window must therefore outlive the job.
traces::TracePrintJob TABIForm::printJob() const {
  traces::TracePrintJob job;
  job.fonts = traces::pageFonts(seqFont, printFont);
  job.xScale = printXScale;
  job.yScale = printYFactor();
  job.traceMax = trace.traceMax;
  job.pointCount = trace.traceCounts[0];
  job.name = traces::bareFileName(trace.fileName);
  job.folderOf = trace.fileName;
  job.screenDpiX = traces::screenDpi(traceImage, true);
  job.screenDpiY = traces::screenDpi(traceImage, false);
  job.source = [this] { return pageSource(*this); };
  return job;
}

void TABIForm::preparePrinter() { traces::prepareLandscape(printerPrepared); }

void TABIForm::Print1Click() {
  preparePrinter();
  traces::printWithDialog(this, printJob());
}

void TABIForm::PrintSetup1Click() {
  preparePrinter();
  plat::Printer::get().setup(this);
}

void TABIForm::PrintTrace() {
  preparePrinter();
  traces::printTrace(printJob());
}

// The index is not checked and must be 0 to 4, as both tables rely on it. The scale is derived
// from the base and not from the current value, so choices do not add up: index 3 gives 0.7 * 2 =
// 1.4 whatever was set before.
void TABIForm::setPrintXScaling(int index) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  UncheckPrintXScaling();
  printXScale = printXScaleBase * factors[index];
  const char* names[] = {"N0251", "N051", "N12", "N41", "N4002"};
  item(names[index])->setChecked(true);
}

// Same scheme as the X scaling, with the same range of index: 0 gives 1/24 * 0.25 = 1/96.
void TABIForm::setPrintYScaling(int index) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  UncheckPrintYScaling();
  printYScale = printYScaleBase * factors[index];
  const char* names[] = {"N251", "N501", "N1001", "N2001", "N4003"};
  item(names[index])->setChecked(true);
}

void TABIForm::UncheckPrintXScaling() {
  // "other1" is in the list too, so a typed factor loses its mark when a fixed one is chosen.
  for (auto* n : {"N0251", "N051", "N12", "N41", "N4002", "other1"}) item(n)->setChecked(false);
}

void TABIForm::UncheckPrintYScaling() {
  for (auto* n : {"N251", "N501", "N1001", "N2001", "N4003", "other2"}) item(n)->setChecked(false);
}

void TABIForm::askPrintScaling(char axis) {
  const bool x = axis == 'X';
  // Both choices of the conditional are double members, so it yields the member itself and the
  // prompt can write the new scale straight into it. Any axis but 'X' is taken as Y.
  traces::askOtherPrintScaling(this, axis, x ? printXScale : printYScale, x ? printXScaleBase : printYScaleBase,
                               [this](const char* name) { return item(name); });
}

void TABIForm::other1Click() { askPrintScaling('X'); }
void TABIForm::other2Click() { askPrintScaling('Y'); }

void TABIForm::CopyasMetafile1Click() {
  preparePrinter();
  traces::copyPageAsPicture(this, printJob());
}
