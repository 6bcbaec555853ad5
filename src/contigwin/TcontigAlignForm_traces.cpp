// Opening trace review windows from the contig window.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/contigpaint.h"

#include "aligneditor/TColorTable.h"
#include "documents/aligndocument.h"
#include "platform/dialogs.h"
#include "platform/mdiframe.h"
#include "platform/text.h"
#include "tracereview/TSeqLabel3.h"
#include "tracereview/TtracePanelForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/reviewhost.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>

namespace {

// Cuts a review window off its row and its contig window, so nothing it still paints or
// handles reaches either, and has it go once the event that got here is over.
void detachReviewWindow(tracereview::TtraceSummaryForm* win) {
  // This cuts the links and marks the window, but does not delete it. The callers do that: the
  // host's destructor at once, rowsLeaving through deleteLater.
  win->host = nullptr;
  // From here on traceWindows passes over the window, so it is neither found for its row nor
  // refreshed again.
  win->closing = true;
  for (auto& p : win->panels)
    if (p) {
      p->host = nullptr;
      p->contigRow = nullptr;
    }
  win->contigRow = nullptr;
  // The strip and the panels hold their own pointers to row and host, so clearing those of the
  // window alone would leave them dangling.
  win->contigStrip->contigRow = nullptr;
  win->contigStrip->host = nullptr;
}

constexpr const char* kStandardText = "This is the \"standard\" sequence.\nIt contains no trace/contig data";
constexpr const char* kConsensusText = "This is the \"consensus\" sequence.\nIt contains no trace/contig data";

// The contig window as its review windows see it. A child object of the window, so it goes
// with it and takes the review windows along: none is left pointing at a freed row.
class ContigReviewHost : public QObject, public tracereview::ReviewHost {
 public:
  explicit ContigReviewHost(TcontigAlignForm* f) : QObject(f), form(f) {}
  // Runs after the window's own members are gone: touches only the review windows, which
  // let go of the rows before they are freed.
  ~ContigReviewHost() override {
    for (auto& w : windows) {
      // An entry turns null by itself when its window was destroyed elsewhere.
      if (!w) continue;
      tracereview::TtraceSummaryForm* win = w;
      // Detaching comes before the delete: with its host pointer cleared, the window cannot reach
      // reviewClosed and change the list while this loop walks it.
      detachReviewWindow(win);
      // A window inside the frame is deleted through its subwindow, which owns it; deleting the
      // inner one alone would leave an empty frame behind.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(win->parentWidget())) delete sub;
      else delete win;
    }
  }
  TcontigAlignForm* form;
  std::vector<QPointer<tracereview::TtraceSummaryForm>> windows;
  contig::ContigDocument& contigDocument() override { return form->doc; }
  std::string versionText() const override { return form->mainWindow ? form->mainWindow->versionText() : std::string(); }
  // The contig window's own Undo, with everything it brings up to date.
  void undoFromReview() override { form->EditUndoClick(); }
  bool undoEnabled() const override { return form->doc.undoCount() > 0; }
  uint32_t baseColour(unsigned char c) const override {
    TColorTable* t = form->colorTable();
    return t ? t->colour(docs::ClassNucleotide, c) : 0;
  }
  // the strip shades its cells as the contig window shades the row
  bool qualityShade(unsigned char quality, uint32_t& background, uint32_t& text) const override {
    // The incoming text colour is handed on as an input, then replaced by the one of the resulting
    // cell.
    const contigview::QualityCell c = contigview::qualityColours(form->paint, quality, text);
    background = c.back;
    text = c.font;
    return true;
  }
  QAction* forwardedItem(const std::string& name) const override { return form->item(name); }
  void showTextReport(const std::string& text) override {
    if (form->mainWindow) form->mainWindow->showTextReport("", text);
  }
  void openTraceReviewAt(int row, int column) override { form->OpenTraceSummaryAt(row, column); }
  void reviewClosed(tracereview::TtraceSummaryForm* w) override {
    // Takes the window off the list without deleting it. rowsLeaving calls this too, for windows
    // it is about to remove.
    windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
  }
};

}  // namespace

// Returns a fresh list without destroyed or closing windows, so callers may take windows off the
// host's list while going through it. Before the first review window is opened there is no host
// and the list is empty.
std::vector<tracereview::TtraceSummaryForm*> TcontigAlignForm::traceWindows() const {
  std::vector<tracereview::TtraceSummaryForm*> out;
  if (auto* h = static_cast<ContigReviewHost*>(reviewHost))
    for (const auto& w : h->windows)
      if (w && !w->closing) out.push_back(w);
  return out;
}

tracereview::TtraceSummaryForm* TcontigAlignForm::traceWindowOf(const seqStruct* row) const {
  // Rows are matched by address, not by index, so a row that merely changes its number keeps its
  // window.
  for (auto* w : traceWindows())
    if (w->contigRow == row) return w;
  return nullptr;
}

void TcontigAlignForm::refreshTraceWindowsOfRow(const seqStruct* row) {
  for (auto* w : traceWindows())
    if (w->contigRow == row) w->RepaintTracePanels();
}

// Must be called while the rows still exist, because the review windows point straight at them.
// Each window concerned is taken off the list, cut off from its row, hidden and then deleted.
void TcontigAlignForm::rowsLeaving(const std::vector<const seqStruct*>& rows) {
  auto* h = static_cast<ContigReviewHost*>(reviewHost);
  if (!h) return;
  for (tracereview::TtraceSummaryForm* w : traceWindows()) {
    if (std::find(rows.begin(), rows.end(), w->contigRow) == rows.end()) continue;
    h->reviewClosed(w);
    detachReviewWindow(w);
    QWidget* top = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
    top->hide();
    // The delete waits for the event loop, so a handler of this window that is still running does
    // not lose its object.
    top->deleteLater();
  }
}

void TcontigAlignForm::setTraceWindowsUndoEnabled(bool enabled) {
  for (auto* w : traceWindows()) w->EditUndo->setEnabled(enabled);
}

// A new review window of the row (steps shared by both openers, caption included).
tracereview::TtraceSummaryForm* TcontigAlignForm::makeTraceWindow(int row) {
  // The host is made with the first review window and shared by the later ones. The casts of
  // reviewHost in this code rely on it being a ContigReviewHost.
  if (!reviewHost) reviewHost = new ContigReviewHost(this);
  seqStruct& r = doc.row(row);
  auto* w = new tracereview::TtraceSummaryForm(nullptr, &r, reviewHost);
  static_cast<ContigReviewHost*>(reviewHost)->windows.push_back(w);
  w->EditUndo->setEnabled(doc.undoCount() > 0);
  w->setSlotCount(r.readCount);
  w->ready = true;
  w->setWindowTitle(QString::fromStdString("Sequence data for ") + plat::fromDocText(r.title));
  // Inside the program frame the window becomes an MDI child; without one it stays a separate
  // window and needs a size of its own. The map is laid out and drawn after that, when the window
  // has its place.
  if (auto* frame = mainWindow ? qobject_cast<plat::MdiFrame*>(mainWindow->frameWidget()) : nullptr) {
    frame->addChild(w);
  } else {
    w->resize(900, 640);
  }
  w->LayoutContigMap();
  w->DrawContigMap();
  w->contigPanelResize();
  return w;
}

static void bringToFront(QWidget* w) {
  QWidget* top = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
  top->show();
  w->show();
  top->raise();
  top->activateWindow();
}

// Uses the stored press position instead of the arguments. With the bar at 20, x at 35 and cells
// 10 wide the column is 20 + 3 + 1 = 24, counted from one. The max calls prevent a division by
// zero before the layout has sizes.
void TcontigAlignForm::SeqDblClick(int, int) {
  if (life.busy || lastPress.x < 0 || lastPress.y < 0) return;
  const int row = VerticalBar->value() + lastPress.y / std::max(1, layout.rowHeight);
  const int column = HorizontalBar->value() + lastPress.x / std::max(1, layout.cellWidth) + 1;
  if (row < 0 || row >= doc.rowCount()) return;
  if (column < 1 || size_t(column) > doc.row(row).sequence().size()) return;
  OpenTraceSummaryAt(row, column);
}

void TcontigAlignForm::OpenTraceSummaryAt(int row, int column) {
  if (row < 0 || row >= doc.rowCount()) return;
  seqStruct& r = doc.row(row);
  if (r.isStandard) return plat::showMessage(kStandardText);
  if (r.isConsensus) return plat::showMessage(kConsensusText);
  // A gap has no base in the row, so there is no trace position to go to and the call ends
  // silently.
  if (column < 1 || size_t(column) > r.sequence().size() || contig::isGapChar(r.sequence()[size_t(column) - 1])) return;
  const int p = doc.ColumnToReadPos(row, column);
  // A row has one review window at most: an open one is reused and moved to the new position. Its
  // caption is set again because the title may have changed since.
  tracereview::TtraceSummaryForm* w = traceWindowOf(&r);
  if (!w) w = makeTraceWindow(row);
  w->setWindowTitle(QString::fromStdString("Sequence data for ") + plat::fromDocText(r.title));
  w->AutoOpenTraces(p - w->syncPoint);
  w->currentPanel = nullptr;
  // The scroll bar counts from syncPoint, as AutoOpenTraces does, while MarkPosition takes the
  // plain read position.
  w->fullHorizBar->setValue(p - w->syncPoint);
  w->LayoutContigMap();
  w->DrawContigMap();
  w->contigStrip->MarkPosition(p, true);
  bringToFront(w);
}

void TcontigAlignForm::NamesDblClick(int, int y) {
  if (life.busy) return;
  // The first click of the double click may have left a title action waiting; it is dropped before
  // a window opens.
  cancelPendingTitleClick();
  const int row = VerticalBar->value() + y / std::max(1, layout.rowHeight);
  if (row >= 0 && row < doc.rowCount() && doc.row(row).titleSelected) OpenTraceSummary(row);
}

// Opens the row from its beginning, where OpenTraceSummaryAt goes to a given column. A row that
// already has a window gets a message instead of a second window, and traces are opened here only
// if autoOpen is set.
void TcontigAlignForm::OpenTraceSummary(int row) {
  if (row < 0 || row >= doc.rowCount()) return;
  seqStruct& r = doc.row(row);
  if (r.isStandard) return plat::showMessage(kStandardText);
  if (r.isConsensus) return plat::showMessage(kConsensusText);
  if (traceWindowOf(&r)) return plat::showMessage("Contig " + r.title + " is already open");
  tracereview::TtraceSummaryForm* w = makeTraceWindow(row);
  if (w->autoOpen) {
    w->AutoOpenTraces(1 - w->syncPoint);
    w->currentPanel = nullptr;
    w->fullHorizBar->setValue(1);
  }
  bringToFront(w);
}

