// The trace panel's selection, crosshair read-out, copies, exports, find, scales, raw view
// and context menu. The arithmetic is the trace window's (traces/traceview.h).
#include "tracereview/TtracePanelForm.h"

#include "platform/atomicfile.h"
#include "platform/app.h"
#include "platform/canvas.h"
#include "contig/contigdocument.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "tracereview/TtraceAdjustForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/reviewhost.h"
#include "traces/replacefile.h"
#include "traces/traceexport.h"
#include "traces/traceview.h"

#include <QAction>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace tracereview {

namespace {
// These names and captions share one index with traces::kHorizontalScales, so the three must keep
// the same order and length. Index 4, "N112", is the 1:1 entry that buildContextMenu ticks at the
// start.
const char* const kScaleNames[] = {"N162", "N141", "N131", "N121", "N112", "N212", "N312", "N411", "N11"};
const char* const kScaleCaptions[] = {"1:5", "1:4", "1:3", "1:2", "1:1", "2:1", "3:1", "4:1", "5:1"};
// The first five names pair with kPrintCaptions and kPrintFactors. The sixth, the free percentage,
// has neither, but it is listed so that the loops which clear the check marks reach it too.
const char* const kXPrintNames[] = {"N0251", "N051", "N12", "N41", "N4002", "other1"};
const char* const kYPrintNames[] = {"N251", "N501", "N1001", "N2001", "N4003", "other2"};
const char* const kPrintCaptions[] = {"25 %", "50 %", "100 %", "200 %", "400 %"};
constexpr double kPrintFactors[] = {0.25, 0.5, 1, 2, 4};
}  // namespace

// Items are found by the names buildContextMenu records, so that method must run before a scale or
// view command looks one up.
QAction* TtracePanelForm::item(const std::string& name) const { return plat::findItem(items, name); }

// The result is a snapshot: build it again after a change of scale, selection or view, as a copy
// made earlier keeps the old values.
traces::TraceView TtracePanelForm::traceView() const {
  traces::TraceView v;
  v.horizontalScale = xCompression;
  v.zoom = magnification;
  v.verticalScale = yScale;
  v.leftMargin = leftMargin;
  v.rawMode = rawView;
  v.reverseComplemented = complemented;
  v.selectionStart = selStart;
  v.selectionWidth = selWidth;
  return v;
}

// Turns the selected pixel span into base numbers that count from 1, both ends included. Callers
// set both to 1 beforehand.
void TtracePanelForm::SelectedBaseRange(int& from, int& to) const {
  traces::selectionToBases(trace, traceView(), abiBases.size(), from, to);
}

// ---------------------------------------------------------------- menu

void TtracePanelForm::buildContextMenu() {
  using plat::MenuDecl;
  auto it = [](std::string caption, std::string name, std::function<void()> h) {
    return plat::menuItem(std::move(caption), std::move(name), std::move(h));
  };
  const auto sep = plat::menuSeparator;
  auto sub = [](std::string caption, std::string name, std::vector<MenuDecl> items) {
    return plat::subMenu(std::move(caption), std::move(name), 0, std::move(items));
  };
  // These lists must be filled before the menu below is put together, because they are copied into
  // it. Each handler keeps its own index by value.
  std::vector<MenuDecl> scales, xPrint, yPrint;
  for (int i = 0; i < 9; ++i) scales.push_back(it(kScaleCaptions[i], kScaleNames[i], [this, i] { setHorizontalScale(i); }));
  for (int i = 0; i < 5; ++i) {
    xPrint.push_back(it(kPrintCaptions[i], kXPrintNames[i], [this, i] { setPrintXScaling(i); }));
    yPrint.push_back(it(kPrintCaptions[i], kYPrintNames[i], [this, i] { setPrintYScaling(i); }));
  }
  xPrint.push_back(it("other", "other1", [this] { askPrintScaling('X'); }));
  yPrint.push_back(it("other", "other2", [this] { askPrintScaling('Y'); }));
  const std::vector<MenuDecl> menu = {
      sub("&File", "File1",
          {it("Export as Text", "SaveasText1", [this] { SaveasText1Click(); }),
           it("Export as Fasta", "SaveasFasta1", [this] { SaveasFasta1Click(); }),
           it("Export trace values (tab-delimited text)", "Exporttracevalues1", [this] { Exporttracevalues1Click(); }),
           sep(), it("&Info", "Info1", [this] { Info1Click(); }), sep(),
           sub("Print Scaling", "PrintScaling1", {sub("X scaling", "Xscaling1", xPrint), sub("Y scaling", "Yscaling1", yPrint)}),
           it("Print Setup", "PrintSetup1", [this] { PrintSetup1Click(); }), it("&Print", "Print1", [this] { Print1Click(); })}),
      sub("&Edit", "Edit1",
          {it("Copy sequence as raw text", "Copy1", [this] { Copy1Click(); }),
           it("Copy Fasta formatted", "CopyFastaformatted1", [this] { CopyFastaformatted1Click(); }),
           it("Copy selection", "Copyselection1", [this] { Copyselection1Click(); }), sep(),
           it("Copy trace as a Metafile", "CopyasMetafile1", [this] { CopyasMetafile1Click(); }),
           it("Copy trace window as a bitmap", "Copytracewindowasabitmap1", [this] { Copytracewindowasabitmap1Click(); }), sep(),
           it("&Find", "Find1", [this] { Find1Click(); }), it("Find &Again", "FindAgain1", [this] { FindAgain1Click(); })}),
      sub("view", "view1",
          {it("Positional Crosshairs", "PositionalCrosshairs1", [this] { PositionalCrosshairs1Click(); }),
           it("Raw Data (DATA tags 1-4)", "RawData1", [this] { RawData1Click(); })}),
      sub("Horizontal &Scale", "HorizontalScale1", scales),
      it("Adjust this trace alignment to contig", "Adjustalignmenttocontig1", [this] { Adjustalignmenttocontig1Click(); }),
      it("Adjust all trace alignments to contig", "Adjustallalignemntstocontig1",
         [this] { Adjustallalignemntstocontig1Click(); }),
  };
  contextPopUp = new QMenu(this);
  // A std::function rather than a plain lambda, because it calls itself to descend into submenus.
  std::function<void(QMenu*, const std::vector<MenuDecl>&)> add = [&](QMenu* m, const std::vector<MenuDecl>& ds) {
    for (const MenuDecl& d : ds) {
      // An entry without children counts as a command, so a submenu declared with an empty list
      // would turn into a plain item. Only named commands are recorded in the lookup.
      if (d.items.empty()) {
        QAction* a = plat::addMenuItem(m, d);
        if (!d.name.empty()) items[d.name] = a;
        continue;
      }
      QMenu* s = m->addMenu(plat::captionText(d.caption));
      s->menuAction()->setObjectName(QString::fromStdString(d.name));
      items[d.name] = s->menuAction();
      add(s, d.items);
    }
  };
  add(contextPopUp, menu);
  // The submenu is hidden, but its items must still exist: setHorizontalScale looks them up and
  // ticks them when the slider moves.
  item("HorizontalScale1")->setVisible(false);
  for (const char* n : kScaleNames) item(n)->setCheckable(true);
  for (const char* n : kXPrintNames) item(n)->setCheckable(true);
  for (const char* n : kYPrintNames) item(n)->setCheckable(true);
  for (const char* n : {"PositionalCrosshairs1", "RawData1"}) item(n)->setCheckable(true);
  // These calls set check marks only and run no handler, since setChecked does not emit triggered.
  // They mark 1:1, 100 % for X and 100 % for Y.
  item("N112")->setChecked(true);
  item("N12")->setChecked(true);
  item("N1001")->setChecked(true);
  item("PositionalCrosshairs1")->setChecked(true);
}

void TtracePanelForm::ShowContextMenu(int x, int y) {
  becomeCurrent();
  contextPopUp->popup(canvas->mapToGlobal(QPoint(x, y)));
}

// ---------------------------------------------------------------- selection

void TtracePanelForm::invertBand(int x1, int x2) {
  // Inverts pixels in the finished images, so a second pass over the same span restores it. A drag
  // can therefore touch just the strip between its old and new end: 100 to 140 inverts that span,
  // and going back to 120 inverts 120 to 140 again, which clears it.
  x1 = std::max(x1, leftMargin);
  if (x2 <= x1) return;
  plat::Canvas(traceImage).invertRect(QRect(x1, 0, x2 - x1, traceImage.height()));
  // The raw view shows no calls, so only the curves are inverted there.
  if (!rawView && baseHeight() > 0)
    plat::Canvas(stripsImage).invertRect(QRect(x1, baseTop(), x2 - x1, baseHeight()));
  canvas->update();
}

void TtracePanelForm::SelectionMouseDown(int x, int y) {
  // With the width at zero the redraw removes the old highlight. This has to come before a new
  // drag starts, because the moves that follow invert on top of what is drawn.
  selWidth = 0;
  DrawPanel();
  if (y >= 0 && y < canvas->height() && x > leftMargin) {
    dragging = true;
    // Both ends are kept in scrolled coordinates, so they stay on the same data when the view
    // moves: a press at 120 with the bar at 300 is stored as 420.
    dragAnchor = dragEnd = x + horizScroll->value();
  }
  becomeCurrent();
}

void TtracePanelForm::SelectionMouseMove(int x, int y) {
  const int scroll = horizScroll->value();
  if (dragging) {
    // Positions far outside the window are treated as lying left of it: 12000 becomes -50 and
    // takes the left edge's path.
    if (x < -50 || x > 10000) x = -50;
    // Past an edge the view moves 10 pixels at once, and the timer then keeps scrolling through
    // tickAutoScroll while the pointer rests there.
    if (x > canvas->width() && scroll < horizScroll->maximum()) {
      horizScroll->setValue(std::min(scroll + 10, horizScroll->maximum()));
      autoDirection_ = 1;
      if (!autoScroll_->isActive()) autoScroll_->start();
    } else if (x < leftMargin && scroll > 0) {
      horizScroll->setValue(std::max(scroll - 10, 0));
      autoDirection_ = -1;
      if (!autoScroll_->isActive()) autoScroll_->start();
    }
    // The bar is read again because the edge step may have moved it. With dragEnd 900, the bar now
    // at 110 and the pointer at 800, the old end lies at 790, so 790 to 800 is inverted and
    // dragEnd becomes 910.
    const int pos = horizScroll->value();
    const int c = std::max(x, leftMargin);
    const int e = dragEnd - pos;
    invertBand(std::min(e, c), std::max(e, c));
    dragEnd = pos + c;
    // The selection starts at the smaller end, so dragging leftwards also gives a positive width:
    // anchor 420 and end 380 make start 380, width 40.
    selStart = std::min(dragAnchor, dragEnd);
    selWidth = std::max(dragAnchor, dragEnd) - selStart;
  }
  // This test comes after the drag handling, so a selection goes on growing while the pointer is
  // outside the plot and the crosshairs are hidden.
  if (y < traceTop() || x < leftMargin) {
    hideCrosshairs();
    return;
  }
  if (!crosshairs) return;
  canvas->setCursor(Qt::CrossCursor);
  const int pos = horizScroll->value();
  // Pixels become trace points here: bar 100, pointer 60, margin 40, compression 2 and
  // magnification 1 give (100 + 60 - 40) * 2 = 240.
  const int X = int((pos + x - leftMargin) * xCompression / magnification);
  // Screen y grows downwards, so the height is measured up from plotBottom. In the raw view the
  // smallest raw value is added back.
  double yv = (plotBottom - (y - traceTop())) * magnification * yScale;
  if (rawView) yv += trace.rawMin;
  std::string text = std::to_string(X) + ", " + std::to_string(int(yv));
  if (!rawView)
    text += ": " + std::to_string(traces::baseUnderPointer(trace, traceView(), abiBases.size(), double(pos + x - leftMargin)));
  trackLabel->setText(QString::fromStdString(text));
  trackLabel->adjustSize();
  // The label stands right of the pointer while it fits, otherwise left of it. In a canvas 800
  // wide with a label of 90, pointers below 700 have it at x + 10 and the rest at x - 100.
  const int lx = x < canvas->width() - trackLabel->width() - 10 ? x + 10 : x - trackLabel->width() - 10;
  trackLabel->move(lx, y - trackLabel->height() / 2);
  // The lengths are held at one pixel or more for a canvas no larger than its margins.
  hLine->setGeometry(leftMargin, y, std::max(1, canvas->width() - leftMargin), 1);
  vLine->setGeometry(x, traceTop(), 1, std::max(1, canvas->height() - traceTop()));
  hLine->show();
  vLine->show();
  trackLabel->show();
  trackLabel->raise();
}

void TtracePanelForm::hideCrosshairs() {
  // The label's absence stands for all three crosshair widgets, so the lines must exist whenever
  // it does.
  if (!trackLabel) return;
  trackLabel->hide();
  hLine->hide();
  vLine->hide();
  canvas->unsetCursor();
}

void TtracePanelForm::showSelectionLabel() {
  int from = 1, to = 1;
  SelectedBaseRange(from, to);
  posLabel->setText(QString::fromStdString(traces::selectionText(from, to)));
}

void TtracePanelForm::SelectionMouseUp(int x, int y) {
  // The timer is stopped before the last move is taken, so the scrolling of the drag ends with the
  // release.
  autoScroll_->stop();
  autoDirection_ = 0;
  if (dragging) {
    // One more move carries the highlight to the release point while dragging is still true. If it
    // starts the timer again at an edge, the next tick finds dragging false and stops it.
    SelectionMouseMove(x, y);
    selStart = std::min(dragAnchor, dragEnd);
    selWidth = std::max(dragAnchor, dragEnd) - selStart;
    showSelectionLabel();
  }
  dragging = false;
}

// Edge scrolling repeats from a timer reading the pointer, so the window stays responsive.
void TtracePanelForm::tickAutoScroll() {
  if (!dragging || autoDirection_ == 0) {
    autoScroll_->stop();
    return;
  }
  // pointerX, when set, supplies the position in canvas coordinates in place of the real cursor.
  const int px = pointerX ? pointerX() : canvas->mapFromGlobal(QCursor::pos()).x();
  int pos = horizScroll->value();
  if (autoDirection_ > 0) {
    const int e = px - canvas->width();
    // Scrolling right goes on only while the pointer is more than 2 pixels past the edge. At the
    // end of the bar it stops as well.
    if (e <= 2 || pos >= horizScroll->maximum()) {
      autoScroll_->stop();
      autoDirection_ = 0;
      return;
    }
    pos = traces::autoScrollRightStep(pos, horizScroll->maximum(), e);
    // The selection's moving end is pinned to the visible edge: width 800 at position 310 gives
    // 1110. It is set before the repaint below, which draws the selection from these fields.
    dragEnd = canvas->width() + pos;
  } else {
    const int e = leftMargin - px;
    if (e <= 0 || pos <= 0) {
      autoScroll_->stop();
      autoDirection_ = 0;
      return;
    }
    pos = traces::autoScrollLeftStep(pos, e);
    dragEnd = pos + leftMargin;
  }
  selStart = std::min(dragAnchor, dragEnd);
  selWidth = std::max(dragAnchor, dragEnd) - selStart;
  // Setting a scroll bar to the value it already has emits no signal, so the panel must then be
  // drawn here.
  if (horizScroll->value() == pos) DrawPanel();
  else horizScroll->setValue(pos);  // repaints, and scrolls the others when synchronised
}

// ---------------------------------------------------------------- copy and export

void TtracePanelForm::Copy1Click() { plat::services().setClipboardText(abiBases); }

void TtracePanelForm::CopyFastaformatted1Click() {
  plat::services().setClipboardText(traces::fastaText(trace.sampleName, abiBases));
}

void TtracePanelForm::Copyselection1Click() {
  // With nothing selected the clipboard keeps its contents. A selection that yields no valid base
  // range puts an empty text there instead.
  if (selWidth <= 0) return;
  int from = 1, to = 1;
  SelectedBaseRange(from, to);
  std::string out;
  // Base numbers count from 1 and include both ends: 3 to 5 becomes substr(2, 3). The test keeps
  // the offset inside the text.
  if (to >= from && from >= 1 && size_t(to) <= abiBases.size())
    out = abiBases.substr(size_t(from) - 1, size_t(to - from + 1));
  plat::services().setClipboardText(out);
}

bool TtracePanelForm::writeExport(const std::string& text) {
  plat::FileRequest r;
  r.title = "Save As";
  r.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  // A cancelled dialog returns false without a message; only a failed write reports an error.
  if (a.files.empty()) return false;
  if (!traces::replaceFile(a.files.front(), text, true)) {
    plat::showMessage(plat::saveFailedText(a.files.front(), plat::lastWriteFailure()));
    return false;
  }
  return true;
}

void TtracePanelForm::SaveasText1Click() { writeExport(traces::wrapFifty(abiBases)); }
void TtracePanelForm::SaveasFasta1Click() { writeExport(traces::fastaText(trace.sampleName, abiBases)); }

void TtracePanelForm::Exporttracevalues1Click() {
  plat::FileRequest r;
  r.title = "Export trace values";
  r.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
  r.defaultExt = "txt";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  if (!ExportTraceValues(a.files.front()))
    plat::showMessage(plat::saveFailedText(a.files.front(), plat::lastWriteFailure()));
}

bool TtracePanelForm::ExportTraceValues(const std::string& path) {
  traces::ExportOptions o;
  // A panel without a host exports with an empty version text.
  const std::string version = host ? host->versionText() : std::string();
  o.versionText = version;
  // the calls in file order, so each letter stands beside its own peak (a complemented
  // read's shown text would put every letter beside another base's peak)
  o.bases = trace.calledSequence;
  o.panelNotice = traces::kPanelExportNotice;
  return traces::exportTraceValues(path, trace, o);
}

// ---------------------------------------------------------------- find

void TtracePanelForm::Find1Click() {
  int from = 1, to = 1;
  if (selWidth > 0) SelectedBaseRange(from, to);
  // The search begins at the first selected base, or at 0 with no selection. It must be set before
  // the dialog opens, since FindBases reads it.
  findStart = selWidth > 0 ? from : 0;
  FindDialog1->execute();
}

void TtracePanelForm::FindAgain1Click() {
  int from = 1, to = 1;
  if (selWidth > 0) SelectedBaseRange(from, to);
  // Taken from the selection anew, because the user may have selected something else since the
  // last match.
  findStart = selWidth > 0 ? from : 0;
  FindBases(plat::toDocText(FindDialog1->findText()));
}

void TtracePanelForm::FindBases(const std::string& text) {
  if (text.empty()) return;  // nothing to look for
  const size_t n = abiBases.size();
  // The result counts from 1 and 0 means not found. A match at base 5 with three letters has its
  // last base at 7.
  const size_t i = traces::findInText(abiBases, text, size_t(std::max(0, findStart)));
  const size_t last = i + text.size() - 1;
  const traces::TraceView v = traceView();
  // A negative sample means that call has no place on the trace, so a match there could not be
  // selected and is reported like no match. The test for 0 comes first and keeps an invalid base
  // number out of baseSample.
  if (i == 0 || traces::baseSample(trace, complemented, i, n) < 0 || traces::baseSample(trace, complemented, last, n) < 0) {
    plat::showMessage("No more occurrences found");
    return;
  }
  QFont f = canvas->font();
  // Letter widths are measured at the size that belongs to the current scale. Without a positive
  // size the canvas font stays as it is.
  if (const int size = traces::baseFontSize(xCompression); size > 0) f.setPointSize(size);
  const QFontMetrics fm(f);
  auto half = [&](size_t k) { return fm.horizontalAdvance(QChar(abiBases[k - 1])) / 2; };
  const double xi = traces::sampleOffset(v, double(traces::baseSample(trace, complemented, i, n)));
  const double xl = traces::sampleOffset(v, double(traces::baseSample(trace, complemented, last, n)));
  // The selection runs from the left edge of the first letter to the right edge of the last. With
  // offsets 200 and 230, half widths of 4 and a margin of 40 it starts at 236 and ends at 274, a
  // width of 39.
  selStart = int(xi - half(i) + leftMargin);
  const int right = int(xl + half(last) + leftMargin);
  selWidth = right - selStart + 1;
  findStart = int(i);
  const int pos = horizScroll->value();
  // The view moves only when the match is wholly outside it, and then leaves 80 pixels before the
  // match, or fewer at the start of the trace.
  if (selStart > canvas->width() + pos || right < pos) {
    const int target = std::max(0, selStart - 80);
    // The bar would cut the target down to its maximum, so the maximum is raised first.
    if (target > horizScroll->maximum()) horizScroll->setMaximum(target);
    if (target != pos) {
      horizScroll->setValue(target);  // repaints
      return;
    }
  }
  DrawPanel();
}

// ---------------------------------------------------------------- scales and views

void TtracePanelForm::yTrackChange() {
  // The slider's factor is applied to the fitted scale, not the current one, so repeated moves do
  // not add up. During a layout only the value is taken, without a redraw.
  yScale = fitYScale * traces::verticalFactor(yTrack->value());
  if (!layingOut) {
    becomeCurrent();
    DrawPanel();
  }
}

// The slider counts from 1 to 9, the scale tables from 0 to 8.
void TtracePanelForm::xTrackChange() { setHorizontalScale(xTrack->value() - 1); }

void TtracePanelForm::setHorizontalScale(int index) {
  if (index < 0 || index > 8) return;
  // The items are not exclusive by themselves, so every mark is cleared before one is set.
  for (const char* n : kScaleNames) item(n)->setChecked(false);
  xCompression = traces::kHorizontalScales[size_t(index)];
  item(kScaleNames[index])->setChecked(true);
  // The layout depends on the new compression and the drawing on the new layout, so this order
  // must stay.
  LayoutStrips();
  DrawPanel();
  // The slider is moved to match a choice made in the menu. Blocking its signals keeps this from
  // coming back through xTrackChange.
  const QSignalBlocker block(xTrack);
  xTrack->setValue(index + 1);
}

void TtracePanelForm::setPrintXScaling(int index) {
  for (const char* n : kXPrintNames) item(n)->setChecked(false);
  // The factor multiplies the 100 % value, so choices do not build on each other: from 0.8, 50 %
  // gives 0.4 and a later 200 % gives 1.6.
  printScales[1] = printScales[2] * kPrintFactors[index];
  item(kXPrintNames[index])->setChecked(true);
}

void TtracePanelForm::setPrintYScaling(int index) {
  for (const char* n : kYPrintNames) item(n)->setChecked(false);
  // The Y scale in use sits at index 0 and its 100 % value at 3, a different pairing from X, which
  // uses 1 and 2.
  printScales[0] = printScales[3] * kPrintFactors[index];
  item(kYPrintNames[index])->setChecked(true);
}

void TtracePanelForm::PositionalCrosshairs1Click() {
  QAction* a = item("PositionalCrosshairs1");
  if (crosshairs) {
    // Hidden at once when switched off. When switched on, the lines appear with the next pointer
    // move over the plot.
    hideCrosshairs();
    crosshairs = false;
  } else {
    crosshairs = true;
  }
  a->setChecked(crosshairs);
}

void TtracePanelForm::RawData1Click() {
  QAction* a = item("RawData1");
  rawView = !rawView;
  a->setChecked(rawView);
  // The caption names the view that the next click leads to, not the one on show.
  a->setText(rawView ? QStringLiteral("Analyzed data and Sequence") : QStringLiteral("Raw Data (DATA tags 1-4)"));
  LayoutStrips();
  DrawPanel();
}

// ---------------------------------------------------------------- placement

void TtracePanelForm::Adjustalignmenttocontig1Click() { adjustAlignment(false); }
void TtracePanelForm::Adjustallalignemntstocontig1Click() { adjustAlignment(true); }

void TtracePanelForm::adjustAlignment(bool allReads) {
  if (!contigRow) return;
  int start = 0, end = 0;
  // owned by the panel, which may go with its window while the dialog is up
  QPointer<TtracePanelForm> self(this);
  QPointer<TtraceAdjustForm> f = new TtraceAdjustForm(this);
  const int result = f->showModal();
  // While the dialog ran, the panel, the dialog or the contig row may have gone. The panel is
  // tested first, because reading contigRow needs a living panel.
  if (!self || !f || !contigRow) return;
  // The texts are copied out before the dialog that owns the boxes is deleted, which happens on
  // Cancel too.
  const std::string st = plat::toDocText(f->adjustStartBox->text()), et = plat::toDocText(f->adjustEndBox->text());
  delete f;
  if (result != plat::mrOk) return;
  const std::optional<int> s = plat::parseInt(st), e = plat::parseInt(et);
  // The message quotes the first text that is not a number: the end box is named only when the
  // start box was valid.
  if (!s || !e) {
    // both texts are read before anything changes
    plat::guard([&] { throw plat::Error("'" + (s ? et : st) + "' is not a valid integer value"); });
    return;
  }
  start = *s;
  end = *e;
  // A read index of -1 stands for all reads of the row. On false the contig is not marked as
  // modified.
  if (!adjustPlacements(*contigRow, allReads ? -1 : readIndex, start, end)) {
    plat::messageBox("The adjustment would move a read past the positions a contig can hold; nothing was changed.",
                     "Adjust trace alignment to contig", plat::Ok, plat::Icon::Error);
    return;
  }
  if (host) host->contigDocument().modified = true;  // saved with the contig
  LayoutStrips();
  DrawPanel();
}

}  // namespace tracereview
