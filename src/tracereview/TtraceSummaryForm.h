#pragma once
// The trace review window of one contig row: an overview map with one arrow per read, the
// contig strip, a contig scroll bar, and a stack of trace panels, one per open read. Edits
// typed here go to the contig window's document and undo stack.
#include "contig/contigrow.h"
#include "platform/forms.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace tracereview {

class ReviewHost;
class TSeqLabel3;
class TtracePanelForm;

class TtraceSummaryForm : public plat::ChildForm {
  Q_OBJECT
 public:
  TtraceSummaryForm(QWidget* owner, contig::seqStruct* row, ReviewHost* host);
  ~TtraceSummaryForm() override;

  contig::seqStruct* contigRow;
  ReviewHost* host;
  // Panel slots by read number (grown to the row's reads) and the open reads, ascending.
  std::vector<QPointer<TtracePanelForm>> panels;
  std::vector<int> openReads;
  QPointer<TtracePanelForm> currentPanel;
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  std::vector<Rect> readRects;

  // Settings of "phrap contig editor".
  bool syncScrolling = false, autoOpen = false;
  int syncPoint = 10, traceHeight = 200;
  bool showContig = true, showAbiCalls = true, showPhredCalls = true, showTitleBar = true, showQualityBars = true;
  int numberingMode = 1;
  bool ready = false, closing = false, syncFromPanel = false, stopOpening = false;
  int32_t currentColumn = 0;

  // Controls.
  QWidget* mapWidget = nullptr;
  QScrollArea* imageScroll = nullptr;
  QWidget* contigPanel = nullptr;
  TSeqLabel3* contigStrip = nullptr;
  int stripLeft = 32;
  QScrollBar* fullHorizBar = nullptr;
  QScrollArea* traceScroll = nullptr;
  QWidget* tracePanel = nullptr;
  QSplitter* splitter = nullptr;
  QPushButton *nextBtn = nullptr, *prevBtn = nullptr;
  QToolButton *syncBtn = nullptr, *autoBtn = nullptr;
  QToolButton *showABIBtn = nullptr, *showPhredBtn = nullptr, *showContigBtn = nullptr, *showTitlesBtn = nullptr,
              *showQualBtn = nullptr;
  QRadioButton *abiNumCheck = nullptr, *phredNumCheck = nullptr, *contigNumCheck = nullptr,
               *alignmentNumCheck = nullptr;
  QAction* EditUndo = nullptr;
  // File, Export and Quality Scan items that run a contig window item (by its name).
  struct Forwarded {
    QAction* item;
    std::string target;
  };
  std::vector<Forwarded> forwarded;
  void UpdateForwardedItems();
  QImage mapImage;
  // The texts the map shows, as last drawn: each with the box its letters cover.
  struct MapLabel {
    QRect box;
    QString text;
  };
  std::vector<MapLabel> mapLabels;

  int32_t trackLength() const;
  int slotCount() const { return int(panels.size()); }
  void setSlotCount(int n);

  void LayoutContigMap();
  void DrawContigMap();
  void ShowTracePanels(const std::vector<uint8_t>& flags);
  void HideTracePanels();
  void AutoOpenTraces(int32_t position);
  void SyncToPanel(TtracePanelForm* panel);
  void SyncPanelsToStrip();
  void ClearOtherSelections();
  void ApplyTraceOptions();
  // A display button clicked with no read open says why nothing changed.
  void sayWhenNoReadIsOpen();
  void RepaintTracePanels();
  bool EditAtMarkedPosition(int key, bool shift);
  void SetCurrentColumn(int32_t trackPos);
  // Jump menu: kinds 1-6 (highlighted / low warning, against standard, consensus or nothing).
  void JumpToNextFlaggedBase(int kind);
  void JumpToColumn(int32_t column);
  void setCurrentPanel(TtracePanelForm* p);

  void seqImageMouseUp(int x, int y);
  void nextBtnClick();
  void prevBtnClick();
  void fullHorizBarChange();
  void contigPanelResize();
  void StripMouseUp(int x, int y);
  void syncBtnClick();
  void autoBtnClick();
  void EditUndoClick();

  bool closeQuery() override { return true; }
  void formClose() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void readSettings();
  void buildForm();
};

}  // namespace tracereview
