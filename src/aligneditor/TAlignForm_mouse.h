#pragma once
// Mouse gestures of the alignment window: dispatch of the button and move messages, residue
// band selection and the pointer readout (TAlignForm_mouse.cpp), the names panel's title
// gestures and the selection commands (TAlignForm_names.cpp), and the ruler's gestures
// (TAlignForm_ruler.cpp); with the pointer's state between a press and its release, which
// the slides of TAlignForm_gapedit.cpp share. Positions are in the coordinates of the
// display area `body` (the names panel left of namesWidth, the ruler above rowsTop()); a
// position left of or above it is negative.
#include "platform/canvas.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;
class TAlignForm;
namespace docs {
struct seqStruct;
}

struct AlignPointerState {
  bool newSelection = false, selectionMade = false;
  int pressX = 0, pressY = 0;  // relative to the sequence area
  int curX = 0, curY = 0, curCol = 0, curRow = 0;
  int scrollShift = 0;  // columns scrolled since the press of a slide (right lowers it)
  int lastReadCol = -1, lastReadRow = -1;
  // The band being drawn.
  struct Band {
    QRect rect;          // window coordinates
    QRect snapshotRect;  // the sequence area at the press
    QWidget* outlineLayer = nullptr;
  } band;
  // The ruler drag's columns (0-based).
  struct RulerDrag {
    int selStart = 0, selEnd = 0;
  } rulerDrag;
  // The names panel: press and release points in names-list pixels, and the last title click.
  int namesPressX = 0, namesReleaseX = 0, namesReleaseY = 0;
  int64_t lastTitleClick = 0;
};

namespace alignform {

// A part of TAlignForm: the window derives from it, so the display hosts, the other
// concerns, the contig window and the tests name these gestures and fields on the window.
class MouseCommands {
 public:
  // Message codes as the dispatch reads them (left down 0x0201 ...).
  enum MouseMessage { MsgMove = 0x0200, MsgLeftDown = 0x0201, MsgLeftUp = 0x0202, MsgLeftDouble = 0x0203,
                      MsgRightDown = 0x0204, MsgRightUp = 0x0205, MsgCaptionDouble = 0x00A3, MsgMoved = 0x0003 };
  // One mouse message: keys is the key-state word (1 left, 2 right, 4 Shift, 8 Ctrl, compared
  // as whole values) or a names-panel marker (25, 26, 27); x and y are window coordinates
  // (16-bit values above 32767 read as negative). Returns false when default processing
  // must not follow.
  bool MouseDispatch(int message, int keys, int x, int y);
  // When set, the dispatch reports each handler it calls with its arguments ("SeqMouseDown 5 6 1").
  std::function<void(const std::string&)> dispatchTrace;
  void SeqMouseDown(int x, int y, bool ctrl);
  void SeqMouseMove(bool shift, int x, int y);
  void SeqMouseUp(int x, int y, bool shift, bool ctrl);
  void NamesMouseDown(int x, int y, bool shiftOrCtrl);
  void NamesMouseMove(int x, int y);
  void NamesMouseUp(int x, int y, bool shift, bool ctrl);
  void NamesDblClick(int x, int y);
  void NamesRightClick(int x, int y);
  // The ruler lines: button 1 left, 2 right; x and y in the ruler line's coordinates.
  void tickLabelMouseDown(int button, bool shift, int x, int y);
  void tickLabelMouseMove(bool shift, int x, int y);
  void tickLabelMouseUp(int button, bool shift, int x, int y);
  // Residue selection: offsets are 0-based view columns from scroll position `scroll`.
  void SetResidueSelection(int index, int firstOffset, int lastOffset, int scroll, bool showNow);
  static void SetResidueSelectionForRecord(docs::seqStruct& rec, int firstOffset, int lastOffset, int scroll);
  int ColumnToTruePos(int index, int column) const;
  // Title selection, mirrored into the other pane when this window is the origin.
  void SelectSequence(int index, TAlignForm* origin);
  void UnselectSequence(int index, TAlignForm* origin);
  void UnselectAllSequences(TAlignForm* origin);
  void SelectAll1Click(QObject* sender = nullptr);
  void UnselectAll1Click(QObject* sender = nullptr);
  void UnselectAllResidues1Click(QObject* sender = nullptr);
  void SelecttoEnd1Click(QObject* sender = nullptr);
  void Selecttobeginning1Click(QObject* sender = nullptr);
  void SelectResiduesofSelectedSequences1Click(QObject* sender = nullptr);
  void Select1Click(QObject* sender = nullptr);
  // Gives the selection items, the reverse-buttons option and the mouse input their handlers.
  void wireMouseCommands();
  int clientWidth() const;   // the display area
  int clientHeight() const;

  // The dialog of Select Positions, installed by the main frame: false when cancelled;
  // else the two box texts and the "True Positions" check.
  struct SelectHooks {
    std::function<bool(QWidget* owner, std::string& from, std::string& to, bool& truePositions)> askPositions;
  };
  static SelectHooks& selectHooks();

  // Gesture state of the sequence area; the rest of the pointer's state is in `pointer`.
  AlignPointerState pointer;
  bool bandSelecting = false, sliding = false;
  int pressCol = 0, pressRow = 0;  // relative to the sequence area
  bool markerFlagMode = false, columnAnchorMode = false;
  int grabbedSeq = -1;
  // The ruler drag (0-based columns).
  bool rulerDragging = false;
  // The names panel's gesture and press row (names-list pixels).
  enum class NamesGesture { None, Band, Drag };
  NamesGesture namesGesture = NamesGesture::None;
  int namesPressY = 0;
  int64_t tag = 0;  // the window's Tag: clock of an in-place title edit start, -2 after a drag
  // Set by every title release: a search starts again from the top.
  bool searchFromTop = false;
  std::string rowHint;  // the hint of the row under the pointer, with its features

 private:
  void readout(int x, int y);

  friend class ::TAlignForm;  // only the window makes its parts
  MouseCommands() = default;
  MouseCommands(const MouseCommands&) = delete;
  MouseCommands& operator=(const MouseCommands&) = delete;
};

// Outlines drawn over the display area (a band, dragged titles, a slide's blocks), in
// window coordinates; drawing new ones erases the old ones exactly.
void showOutlines(TAlignForm& w, const std::vector<QRect>& frames, plat::WinColor colour);
void clearOutlines(TAlignForm& w);
void setPosLabel(TAlignForm& w, const QString& text);
void AutoScrollRight(TAlignForm& w);
void AutoScrollLeft(TAlignForm& w);
void mirrorSelection(TAlignForm& w, int k);
}  // namespace alignform
