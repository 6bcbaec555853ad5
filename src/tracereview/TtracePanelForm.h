#pragma once
// Folder src/tracereview: the trace review windows of a contig row and their repairs.
// One read's trace panel in a trace review window: the read's ABI curves, its ABI and phred
// base calls, its phred qualities and the contig row's letters under the peaks, on one axis.
// The curve points and the ABI reading are the trace window's (src/traces); the placement
// of bases in the contig is the read walk's (readwalk.h).
#include "contig/contigrow.h"
#include "tracereview/phdfile.h"
#include "tracereview/readwalk.h"
#include "traces/tracerecord.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QSlider;
class QTimer;

namespace plat {
class FindDialog;
}
namespace traces {
struct PageSource;
struct TracePrintJob;
struct TraceView;
}

namespace tracereview {

class ReviewHost;
class TtraceSummaryForm;

class TtracePanelForm : public QWidget {
  Q_OBJECT
 public:
  TtracePanelForm(QWidget* owner, ReviewHost* host);
  ~TtracePanelForm() override;

  // Set by the owner before reading.
  contig::seqStruct* contigRow = nullptr;
  QPointer<TtraceSummaryForm> summaryWindow;
  ReviewHost* host = nullptr;
  int readIndex = 0;
  bool complemented = false;

  // Trace (ABI) and phred fields.
  traces::TraceRecord trace;
  std::string abiBases;
  std::string fileName;
  PhdCalls phred;

  // Display switches, from the summary window.
  bool showABI = true, showPhred = true, showContig = true, showQuality = true, showTitleBar = true;
  int numberingMode = 0;  // 1 ABI, 2 phred, 3 contig, 4 alignment; 0 none
  bool rawView = false;
  double yScale = 8.0, fitYScale = 0;
  double xCompression = 1.0, magnification = 1.0;
  int leftMargin = 32, plotTop = 1, plotBottom = 2;
  int numberRowY = 1, abiRowY = 0, phredRowY = 0;
  int stripHeight = 13;  // h: one letter row

  struct LetterCell {
    int left, right;
    int32_t position;
  };
  std::vector<LetterCell> letterCells;  // the contig letters of the last paint
  int32_t selectedPosition = -1;
  int32_t firstVisible = 0, lastVisible = 0;
  bool syncEcho = false;
  int32_t syncBase = 0;
  bool painted = false;

  // Trace selection in unscrolled pixels, the drag making it, and the base after which a
  // search starts.
  int selStart = 0, selWidth = 0;
  bool dragging = false;
  int dragAnchor = 0, dragEnd = 0;
  int findStart = 0;
  bool crosshairs = true;
  // y print factor, x print factor, and the two at 100 %.
  std::array<double, 4> printScales{1.0 / 24, 0.7, 0.7, 1.0 / 24};
  bool layingOut = false;

  QScrollBar* horizScroll = nullptr;
  QSlider *yTrack = nullptr, *xTrack = nullptr;
  QWidget *hLine = nullptr, *vLine = nullptr;
  QLabel* trackLabel = nullptr;
  QMenu* contextPopUp = nullptr;
  std::map<std::string, QAction*> items;
  plat::FindDialog* FindDialog1 = nullptr;
  QWidget* toolPanel = nullptr;
  QLabel *titleLabel = nullptr, *fileLabel = nullptr, *posLabel = nullptr;
  QWidget* canvas = nullptr;
  QImage stripsImage, traceImage;

  // Readers. ReadPhdFile: bases read, -1 not a phd file, -5 not opened and not located,
  // -2 a bad number (reported, panel unchanged); a located file gives its own result.
  int ReadPhdFile(const std::string& path);
  void ReadAbiFile(const std::string& path);
  void LocateTraceFile(const std::string& path);
  int LocatePhdFile(const std::string& path);

  void LayoutStrips();
  void DrawPanel();
  PanelAxis axis() const;
  SyncPoint FindSyncPoint(int offset) const;
  void ScrollToContigPosition(int32_t position, int x);
  void horizScrollChange();

  // Contig strip top, quality strip top, base-call strip top and trace top in the canvas.
  int contigTop() const { return 0; }
  // The raw view shows the trace strip alone.
  int qualityTop() const { return showContig && !rawView ? stripHeight : 0; }
  int qualityHeight() const { return showQuality && !rawView ? int(1.4 * stripHeight) : 0; }
  int baseTop() const { return qualityTop() + qualityHeight(); }
  int baseHeight() const {
    return rawView ? 0 : 3 * stripHeight - (showABI ? 0 : stripHeight) - (showPhred ? 0 : stripHeight);
  }
  int traceTop() const { return baseTop() + baseHeight() + 1; }

  // Selection, crosshair and edge scrolling; x and y in the canvas under the title bar.
  void SelectionMouseDown(int x, int y);
  void SelectionMouseMove(int x, int y);
  void SelectionMouseUp(int x, int y);
  // First and last ABI base (1-based) of the selection; to + 1 == from: none.
  void SelectedBaseRange(int& from, int& to) const;
  void FindBases(const std::string& text);
  // The trace window's view arithmetic for this panel's scale and selection.
  traces::TraceView traceView() const;
  // The pointer x the edge scrolling reads; tests set it.
  std::function<int()> pointerX;
  void tickAutoScroll();
  QAction* item(const std::string& name) const;

  // Context menu commands.
  void ShowContextMenu(int x, int y);
  void Copy1Click();
  void CopyFastaformatted1Click();
  void Copyselection1Click();
  void SaveasText1Click();
  void SaveasFasta1Click();
  void Find1Click();
  void FindAgain1Click();
  void Exporttracevalues1Click();
  // Writes the trace values file; false when it could not be written.
  bool ExportTraceValues(const std::string& path);
  void PositionalCrosshairs1Click();
  void RawData1Click();
  void yTrackChange();
  void xTrackChange();
  // Horizontal scale item 0..8 ("1:5" .. "5:1"); print scaling item 0..4 (25 % .. 400 %).
  void setHorizontalScale(int index);
  void setPrintXScaling(int index);
  void setPrintYScaling(int index);
  void hideCrosshairs();
  // Printing the whole trace and copying a page as a picture (the trace window's pages).
  void PrintSetup1Click();
  void Print1Click();
  void PrintTrace();
  void CopyasMetafile1Click();
  traces::PageSource pageSource() const;
  traces::TracePrintJob printJob() const;
  void Info1Click();
  void Copytracewindowasabitmap1Click();
  QImage panelBitmap() const;
  // "Adjust this trace alignment to contig" and "Adjust all trace alignments to contig".
  void Adjustalignmenttocontig1Click();
  void Adjustallalignemntstocontig1Click();

  // A contig letter drawn under canvas x, or -1.
  int32_t positionAt(int x) const;
  void SelectContigLetter(int x);
  // A base letter, Delete or Backspace at the selected contig letter; false when nothing
  // applies.
  bool EditAtSelection(int key, bool shift);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  uint32_t colourOf(char letter, bool complementColour = false) const;
  bool locate(const std::string& path, bool phd);
  // The read's file in phrap's layout beside its row's .ace file; empty when not there.
  std::string besideAce(const std::string& path, bool phd) const;
  void becomeCurrent();
  void buildContextMenu();
  void adjustAlignment(bool allReads);
  void preparePrinter();
  void askPrintScaling(char axis);
  bool printerPrepared = false;
  void invertBand(int x1, int x2);
  void showSelectionLabel();
  bool writeExport(const std::string& text);
  QTimer* autoScroll_ = nullptr;
  int autoDirection_ = 0;
};

// Letter shown for an edit-track byte: typed bases are stored as 256 - c.
inline char trackLetter(char c) { return contig::plainChar(c); }

// What a key types at a contig letter of a review window: a base letter (the capital with
// Shift), the delete code for Delete and Backspace, 0 for every other key.
int traceEditCode(int key, bool shift);
// Keys held with Ctrl, Alt or Meta are shortcuts, live or dead, and never type a base.
bool isShortcutKey(Qt::KeyboardModifiers modifiers);

}  // namespace tracereview
