#pragma once
// Folder src/traces: chromatogram files (ABI, SCF) and the trace window.
// The trace window: one chromatogram as a strip of base letters with their numbers above
// four coloured curves, with scrolling, scale and zoom, selection, find, editing of the
// editable base calls and saving. The arithmetic is traceview's; this class turns events
// into calls on it and draws.
#include "platform/forms.h"
#include "traces/tracehost.h"
#include "traces/tracerecord.h"
#include "traces/traceview.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPixmap;
class QScrollBar;
class QSlider;
class QTimer;

namespace plat {
class FindDialog;
}
namespace traces {
struct TracePrintJob;
}

class TABIForm : public plat::ChildForm {
  Q_OBJECT
 public:
  // Made hidden; the caller reads a file, places and shows it (or addToFrame shows it).
  TABIForm(QWidget* owner, traces::TraceHost* mainWindow);
  ~TABIForm() override;

  traces::TraceHost* mainWindow;
  traces::TraceRecord trace;
  traces::TraceView view;
  // Base calls edited since the trace was read or last saved.
  bool modified = false;

  // Controls, named as the handlers know them.
  QMenuBar* MainMenu = nullptr;
  QWidget* client = nullptr;  // everything below the menu bar; client coordinates
  QWidget* toolPanel = nullptr;
  QSlider* xTrack = nullptr;
  QSlider* yTrack = nullptr;
  QLabel *Label1 = nullptr, *posLabel = nullptr, *titleLabel = nullptr, *fileLabel = nullptr;
  QWidget *Bevel1 = nullptr, *Bevel2 = nullptr;
  QWidget* Panel1 = nullptr;
  QScrollBar* horizScroll = nullptr;
  QWidget *hLine = nullptr, *vLine = nullptr;
  QLabel* trackLabel = nullptr;
  plat::FindDialog* FindDialog1 = nullptr;
  QFont seqFont, printFont;

  // The two areas, each drawn whole into its image and then shown.
  QImage traceImage, baseImage;
  QWidget *traceArea = nullptr, *baseStrip = nullptr;
  std::array<uint32_t, 12> baseColors{};
  std::array<int, 127> baseSlot{};
  std::array<int, 127> charWidths{};
  int numberY = 5, letterY = 19;
  bool painted = false;
  int dragAnchor = 0, dragCurrent = 0;
  bool dragging = false;

  static constexpr int kToolPanelHeight = 34;
  static constexpr int kStripHeight = 36;

  QAction* item(const std::string& name) const;
  QMenu* menu(const std::string& name) const;
  void addToFrame();  // adds the window to the main frame and shows it

  // Reading: the trace is replaced only when the file was read; false after the reason was shown.
  bool ReadAbiFile(const std::string& path);
  bool ReadScfFile(const std::string& path);

  void LayoutTraceWindow();
  void PaintTrace();
  void FormResize();  // lays out again once the window was painted
  int clientWidth() const;
  int clientHeight() const;
  int scrollPosition() const;
  void setScrollPosition(int pos);
  int traceAreaTop() const { return kToolPanelHeight + kStripHeight + 1; }

  // Mouse, in client coordinates.
  void MouseDownAt(int x, int y);
  void MouseMoveAt(int x, int y);
  void MouseUpAt(int x, int y);
  void SelectionToBases(int& first, int& last) const;
  void AutoScrollRight();
  void AutoScrollLeft();
  // Where the pointer is (client coordinates); tests replace it.
  std::function<QPoint()> pointerPosition;

  void FindInSequence(const std::string& text);
  void keyDown(int key);
  void keyPress(char c);

  // Menu handlers.
  void setHorizontalScale(int index);  // 0..8, menu order
  void setZoom(int index);             // 0..6
  void ReverseComplement1Click();
  void Copy1Click();
  void CopyFastaformatted1Click();
  void Copyselection1Click();
  void SaveasText1Click();
  void SaveasFasta1Click();
  void Find1Click();
  void FindAgain1Click();
  void Noneditablesequence1Click();
  void Editablesequence1Click();
  void Reverteditedtononeditablesequence1Click();
  void RawData1Click();
  void Save1Click();
  void SaveAs1Click();
  void xTrackChange();
  void yTrackChange();
  void PositionalCrosshairs1Click();
  void About1Click();
  void Close1Click();

  // Printing: the page layout, the Print Scaling items and their "other" prompts.
  double printXScale = 0.7, printYScale = 1.0 / 24;
  static constexpr double printXScaleBase = 0.7, printYScaleBase = 1.0 / 24;
  void Print1Click();
  void PrintSetup1Click();
  void PrintTrace();
  void setPrintXScaling(int index);  // 0..4: 25, 50, 100, 200, 400 %
  void setPrintYScaling(int index);
  void other1Click();
  void other2Click();
  void UncheckPrintXScaling();
  void UncheckPrintYScaling();
  void CopyasMetafile1Click();
  void askPrintScaling(char axis);  // the "other" prompt for 'X' or 'Y'
  void preparePrinter();            // landscape the first time this window prints
  bool printerPrepared = false;
  double printYFactor() const;  // printYScale, six times for SCF traces (their signals are lower)
  traces::TracePrintJob printJob() const;  // what Print and the page copy draw

  // Pictures and text out of the trace: the bitmap copy, the information report, the value export.
  void Copytracewindowasabitmap1Click();
  void Info1Click();
  void Exporttracevalues1Click();
  // Writes the values of the trace to path; false when the file could not be written.
  bool ExportTraceValues(const std::string& path);
  // The window as a picture: the base strip above the trace, as the last paint drew them.
  QImage windowBitmap() const;
  // The information report's entries, one a line unless an entry holds line breaks of its own.
  static std::vector<std::string> InfoReportEntries(const traces::TraceRecord& t, const std::string& versionText);

  // Edited bases are saved, dropped or kept (Cancel) before the window goes.
  bool hasUnsavedWork() const override;
  void saveWork() override;
  void formClose() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void buildControls();
  void buildMenus();
  void hideCrosshairs();
  void invertStrip(int x1, int x2);
  void updateSelectionLabel(int first, int last);
  void tickAutoScroll();
  bool acceptRead(traces::TraceRead r, bool scf);
  // Export as Text and Export as Fasta: the file's extension and the dialog's filter.
  bool writeExport(const std::string& text, const std::string& extension, const std::string& filter);
  void refreshItems();
  std::map<std::string, QAction*> items_;
  // Painting caches: the base strip's letters and numbers as runs of pixels, a channel's points.
  struct PaintCache;
  std::unique_ptr<PaintCache> paint_;
  QTimer* autoScroll_ = nullptr;
  int autoDirection_ = 0;
  bool crosshairs_ = true;
};

// The trace window's about box, with live memory figures.
class TtraceAbout : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TtraceAbout(QWidget* owner = nullptr);
  QLabel *PhysMem = nullptr, *FreeRes = nullptr, *stackLabel = nullptr;
  void FormShow();
};

namespace traces {
// Memory figures of the about box: total memory as "2,097,152 KB", the load as "37 %".
std::string physicalMemoryText(uint64_t totalKb);
std::string memoryLoadText(int percent);
// The about box's two pictures, at their sizes: the logo and a small chromatogram.
QPixmap aboutLogoPicture();
QPixmap aboutTracePicture();
}  // namespace traces
