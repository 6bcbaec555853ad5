#pragma once
// Folder src/contigwin: the contig window, its row painters and its review, join and export code.
// The contig window: one contig document (ContigDocument) shown as rows of cells with a
// names panel, a two-line ruler and a summary panel of nine figures per contig row.
// Methods live in TcontigAlignForm_*.cpp by concern:
//   construct (constructor, controls), settings (the "phrap contig editor" keys, saved
//   view defaults, calculation characters), menus (the menu declaration and the entries
//   made from files), layout (layout, repaint, scrolling), labels (summary panel, row
//   count), commands (forwarding, close, recent files, splitters, auto-scroll) and open
//   (multiple-contig and .ace files).
// Each concern keeps its state in a small struct that its file owns.
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/menubuilders.h"
#include "aligneditor/seqwindowform.h"
#include "aligneditor/seqwindowmenus.h"
#include "analysis/translation.h"
#include "contig/contigdocument.h"
#include "contigimport/standardfeatures.h"
#include "contigwin/contigpaint.h"
#include "external/feed.h"
#include "platform/canvas.h"
#include "platform/childwindow.h"
#include "platform/forms.h"
#include "platform/menus.h"

#include <QFont>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollBar;
class QSpinBox;
class QTimer;
class QWheelEvent;
class QEvent;
class QToolButton;
class TColorTable;
class TalignProgressForm;
namespace tracereview {
class ReviewHost;
class TtraceSummaryForm;
}  // namespace tracereview
class TgbAnnotateForm;
class TSeqLabel2;
class TitleLabel;
class TruleLab;
class TNames;
struct RulerOwner;
namespace plat {
class FindDialog;
class Windowless;
class WindowlessHost;
}  // namespace plat

class TcontigAlignForm : public plat::ChildForm,
                         public contig::ContigHost,
                         public MainFrameChild,
                         public plat::CommandSink,
                         public external::FeedSource,
                         public seqwin::NamedParts {
  Q_OBJECT
 public:
  using seqStruct = contig::seqStruct;
  static constexpr int kFeatureKeys = 68;
  static constexpr int kRowPairs = 500;
  // File-menu index of the first recent file: one past the alignment window's, for the
  // Import submenu.
  static constexpr int kRecentFilePosition = 29;

  // owner: the form's owner; slot: every caller passes -1 (a contig window takes no
  // registry slot); mainWindow: the main frame.
  TcontigAlignForm(QWidget* owner, int windowSlot, AlignMainWindow* mainWindow);
  ~TcontigAlignForm() override;

  // ---- Document and construction fields ---------------------------------------------
  contig::ContigDocument doc;
  AlignMainWindow* mainWindow = nullptr;
  int windowSlot = -1;
  std::string programDir;
  std::string fileName = "Untitled";
  std::string importedFrom;  // the file an untitled document was read from (an .ace)
  bool& modified = doc.modified;
  std::array<std::string, kFeatureKeys> featureKeyNames;
  int featureKeyCount = 0;
  plat::WinColor defaultFeatureColor = 0xC0C0C0;
  char decimalSeparator = '.';
  int jumpRow = 0, jumpColumn = 0;
  bool openMaximized = false;  // the frame had no active child when the window was made

  // Lifecycle flags.
  struct Lifecycle {
    bool constructing = false;
    bool windowReady = false;
    bool activating = false;
    bool closing = false;
    bool busy = false;
  } life;

  // ---- View settings (settings file) --------------------------------------------------
  struct ViewSettings {
    double lineSpacing = 0.85;
    bool showControlBar = true;
    bool inColor = false;
    bool bold = false;
    QFont seqFont;
    QFont titleFont;
    plat::WinColor windowColor = 0xFFFFFF;  // "Background Color"
    plat::WinColor namesColor = 0xFFFFFF;   // "Title Background Color"
    plat::WinColor sequenceColor = 0;
    plat::WinColor titleColor = 0;
    bool standardNumbering = false;
    int crunchFactor = 1;
    bool showPositionHint = true;
    bool autoUpdateOptions = false;
  } view;

  // ---- What the row painters read: view modes, quality levels, calculation characters,
  // the similarity matrix and the shading caches (contigpaint.h) ------------------------
  contigview::ContigViewState paint;

  // ---- Edit modes ----------------------------------------------------------------------
  struct EditModes {
    int editMode = 0;     // 0 Select / Slide, 1 Edit, 2 Grab & Drag
    int editingMode = 0;  // 0 Insert, 1 Overwrite
    bool insertGapMode = false, deleteGapMode = false, insertOthersMode = false, deleteOthersMode = false;
    bool grabDragMode = false, shiftDownMode = true, reversedButtons = false, titleClickEdit = false;
    bool markerFlagMode = false;
  } modes;

  // ---- Menus made from files --------------------------------------------------------------
  struct DynamicMenus {
    std::vector<QAction*> bookmarkItems;
    std::vector<std::string> bookmarkAddresses;
    int bookmarkCount = 0;
    std::array<QAction*, menubuild::kMaxAccessories> accessoryItems{};
    int accessoryCount = 0;
    std::array<std::string, menubuild::kRecentFiles> recentFiles;
    std::array<QAction*, menubuild::kRecentFiles> recentFileItems{};
  } menus;

  // ---- Layout state (TcontigAlignForm_layout.cpp) -------------------------------------------
  struct Layout {
    int namesWidth = 0;
    int rowsTop = 0;  // height of the ruler band above the rows
    int cellWidth = 8;
    int rowHeight = 12;
    int visibleCols = 0;
    int visibleRows = 0;
    int firstShownRow = 0, lastShownRow = -1;
    int rememberedHeight = 0;
    int summaryWidth = 380;  // the summary panel's width, set by its splitter
    std::string rulerTicks;
    std::string rulerNumbers;
  } layout;

  // ---- Controls ----------------------------------------------------------------------------
  QMenuBar* MainMenu = nullptr;
  QWidget* SpeedBar = nullptr;  // control bar
  QWidget* Panel3 = nullptr;    // tool-button bar
  QWidget* body = nullptr;      // the client area below the bars
  QWidget* Panel1 = nullptr;    // names panel, with the ruler-band header Panel2
  QWidget* Panel2 = nullptr;
  QWidget* namesHost = nullptr;
  QWidget* rulerHost = nullptr;
  QWidget* gridHost = nullptr;
  QWidget* nameSplit = nullptr;
  QWidget* summarySplitter = nullptr;
  QWidget* summaryPanel = nullptr;
  QWidget* labelsPanel = nullptr;
  QWidget* reportsPanel = nullptr;
  QScrollBar* reportsScroll = nullptr;
  QScrollBar* HorizontalBar = nullptr;
  QScrollBar* VerticalBar = nullptr;
  QScrollBar* NamesBar = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* numSeqsLabel = nullptr;
  QLabel* posLabel = nullptr;
  QComboBox* fontBox = nullptr;
  QComboBox* fontSize = nullptr;
  QComboBox* editMode = nullptr;
  QComboBox* editModeMode = nullptr;
  QComboBox* shadeBox = nullptr;
  QComboBox* dotCharBox = nullptr;
  QSpinBox* speedScroll = nullptr;
  QFont labelFont;

  // Controls and menu items by their form names (seqwin::NamedParts). A tool button is
  // pressed or cleared under its group's rule: a group that keeps one button down is not
  // released by clearing, only by pressing another of its buttons.
  void setButtonDown(const std::string& name, bool down);

  // ---- Settings (TcontigAlignForm_settings.cpp) ------------------------------------------------
  void LoadCalculationCharacters();
  void FillFontBox();
  // "Save &Options as Default": the view keys of "phrap contig editor".
  void SaveOptionsasDefault1Click(QObject* sender = nullptr);
  void AutoUpdateOptions1Click(QObject* sender = nullptr);
  void autoSaveOptions();
  // The quality levels again from the settings (the preferences dialog changed them).
  void LoadQualityShading();
  // The preferences dialog changed the settings: calculation characters, quality levels,
  // the non-consensus character and gap rules, then the consensus again.
  void applyPreferences();

  // ---- Layout and repaint (TcontigAlignForm_layout.cpp) ----------------------------------------
  void UpdateLayout();
  void RepaintSequences();
  void RefreshRow(int row);
  void RefreshRows(int first, int last);
  void ShiftSelectionToScroll(int row, int position);
  void ComputeStrengthShading(int first, int count);
  void UpdateAlignmentLength();
  void ClearResidueSelection(QObject* sender = nullptr);
  void VerticalBarChange(QObject* sender = nullptr);
  void HorizontalBarChange(QObject* sender = nullptr);
  void NamesBarChange(QObject* sender = nullptr);
  void FormResize(QObject* sender = nullptr);
  void ApplyViewSettings();
  int hpos() const;
  int vpos() const;
  int rowPairCount = 0;
  std::array<TSeqLabel2*, kRowPairs> seqRows{};
  std::array<TitleLabel*, kRowPairs> titleRows{};
  TruleLab* tickLabel = nullptr;
  TruleLab* Label2 = nullptr;
  TNames* Names = nullptr;
  plat::WindowlessHost* rowArea = nullptr;
  plat::WindowlessHost* rulerArea = nullptr;
  TColorTable* colorTable();
  // The row painters made so far, by screen slot.
  std::vector<TSeqLabel2*> painters() const;
  // Fills the painters' state from the window's settings before a paint pass.
  void preparePaintState();

  // ---- Summary panel and row count (TcontigAlignForm_labels.cpp) -------------------------------
  void ShowSequenceCount();
  void UpdateSummaryRows(int first, int last);
  void LayoutSummaryPanel();
  // The nine labels of a contig row (made when the row is read or imported).
  void MakeSummaryLabels(int row);
  QLabel* summaryLabel(int row, int figure) const;
  // The document's notice of a change (an edit pushed, an Undo): the rows are noted, and
  // once the command in progress is over refreshChangedRows brings their summary lines
  // and their open review windows up to date.
  void rowsChanged(const std::vector<int>& rows, bool all) override;
  void refreshChangedRows();
  void summarySplitterDrag(int x, bool release);
  void summaryPanelResize();
  void reportsScrollChange();

  // ---- Commands (TcontigAlignForm_commands.cpp) ----------------------------------------------
  void FileExitClick(QObject* sender = nullptr);  // "&Close"
  void Exit1Click(QObject* sender = nullptr);     // "Exit"
  void AddToRecentFiles();
  void UpdateRecentFiles() { AddToRecentFiles(); }
  void nameSplitDrag(int x, bool release);
  void AutoScrollRight();
  void AutoScrollLeft();
  void speedScrollChange(int speed);
  void focusEdit1();
  // The pointer's x in the window's client coordinates; tests replace it.
  std::function<int()> pointerX;
  QTimer* autoScrollTimer = nullptr;
  int dragAnchorFirst = 0, dragAnchorLast = 0;  // ruler selection, moved by AutoScrollLeft

  // ---- Opening (TcontigAlignForm_open.cpp) -----------------------------------------------------
  // Reads a multiple-contig file into this (empty) window: false, with the reader's message
  // shown, when nothing was read.
  bool ReadMultiplePhrapFile(const std::string& path);
  // Reads a phrap .ace file into this (empty) window as a new, untitled document.
  bool ReadAceFile(const std::string& path);
  // Steps after the rows are in: repaint, count, name, labels, figures, consensus.
  void afterRowsRead(const std::string& caption);

  // ---- Mouse (TcontigAlignForm_mouse.cpp) ------------------------------------------------------
  // Where the last press in the row area landed, relative to the row area; a double click
  // acts on the cell of the press that began it.
  struct PressPoint {
    int x = 0, y = 0;
  } lastPress;
  // Cancels the names panel's pending click of the in-place title edit.
  void cancelPendingTitleClick();
  // Gesture state of the row area; points are in the window's client coordinates.
  struct Gesture {
    bool bandSelecting = false, sliding = false, newSelection = false, selectionMade = false;
    int pressX = 0, pressY = 0, curX = 0, curY = 0;
    int pressCol = 0, pressRow = 0, curCol = 0, curRow = 0;  // view column offsets, row indexes
    int scrollShift = 0;
    int source = 0;  // 1 rows, 2 names panel
    int grabbedRow = -1;
    bool dragUndoTaken = false;
    int popRow = -1, popColumn = 0;  // the base pop-up's place
    int lastReadRow = -1, lastReadCol = -1;
  } gesture;
  struct NamesGesture {
    int mode = 0;  // 0 none, 1 band, 2 title drag
    int pressY = 0, lastY = 0, pressRow = -1;
    qint64 lastClickTime = 0;
    bool pendingClick = false;
  } namesGesture;
  struct CursorState {
    bool shown = false;
    int row = 0, col = 0;  // the cursor stands after column col
  } cursor;
  struct MarkerFlag {
    QLabel* picture = nullptr;
    double column = 0, row = 0;
    bool aboveRows = false;
  };
  static constexpr int kMaxMarkerFlags = 100;
  std::vector<MarkerFlag> markerFlags;
  bool dotIdentity = false;  // names-panel right clicks choose the reference row
  QTimer* Timer1 = nullptr;  // the cursor's blink
  QWidget* cursorMark = nullptr;
  QLineEdit* nameEdit = nullptr;
  // The dispatch of one mouse message; false when default processing is to be skipped.
  bool MouseDispatch(int message, int keys, int x, int y);
  void SeqMouseDown(int x, int y, bool ctrl);
  void SeqMouseMove(bool shift, int x, int y);
  void SeqMouseUp(int x, int y, bool shift, bool ctrl);
  void SeqRightClick(int x, int y, bool shift);
  void SeqDragMove(int row, int x, int y, bool shift);
  void NamesMouseDown(int x, int y, bool shiftOrCtrl);
  void NamesMouseMove(int x, int y);
  void NamesMouseUp(int x, int y, bool shift, bool ctrl);
  void NamesRightClick(int x, int y);
  void DragScrollRight();
  void DragScrollLeft();
  void DragScrollDown();
  void DragScrollUp();
  // The readout of the cell under the pointer (label text, hint text).
  std::pair<std::string, std::string> readoutTexts(int row, int column, bool aboveRows) const;
  void SetResidueSelection(int row, int firstOffset, int lastOffset, int scroll, bool invert);
  void PlaceCursor(int row, int column);
  int ColumnToTruePos(int row, int column) const;
  void SelectSequence(int row);
  void UnselectSequence(int row);
  void UnselectAllSequences();
  // Whether the next slide or drag step is free (not a locked block).
  bool freeMove(bool shift) const;
  // After edits: the refresh of one row, or all rows when a shading mode is on.
  void refreshAfterEdit(int row);
  void wireEditing();
  // The pointer in the window's client coordinates; tests replace it.
  std::function<QPoint()> pointerPos;
  // Dragging along the ruler selects whole columns in every row (x: ruler pixels).
  struct RulerDrag {
    bool dragging = false;
    int selStart = 0, selEnd = 0;  // columns from 0
  } ruler;
  void tickLabelMouseDown(int x);
  void tickLabelMouseMove(int x, bool shift);
  void tickLabelMouseUp(int x, bool shift);

  // ---- Keys, row deletion and mode controls (TcontigAlignForm_keys.cpp) ------------------------
  bool FormKeyDown(int key, bool shift, bool ctrl, bool alt);
  void EditByKey(int key, bool shift, bool ctrl = false, bool alt = false);
  void DeleteSequences1Click(QObject* sender = nullptr);
  void editModeChange(QObject* sender = nullptr);
  void setGapMode(int which, bool on);  // 0 insert, 1 delete, 2 insert others, 3 delete others
  void setLockedBlock(bool locked);
  void GandDClick(QObject* sender = nullptr);
  void reverseButtonClick(QObject* sender = nullptr);
  // Caps Lock as the keyboard has it; tests replace it.
  std::function<bool()> capsLock;
  bool capsFromKey = false;  // Caps Lock as the last letter key showed it
  void wireKeys();
  // Cursor row and column back within the rows after rows went or came back.
  void clampCursor();

  // ---- Accessory runs and ClustalW (TcontigAlignForm_external.cpp) -----------------------------
  void ClustalWMultiplealignment1Click(QObject* sender = nullptr);
  // The rows whose titles are selected, every row type, as plain letters.
  external::FeedSet feedSet() const override;
  // An accessory menu item: the selected rows (all of them when none is) go to the run.
  void startAccessoryRun(const std::string& name);

  // ---- Edit menu (TcontigAlignForm_edit.cpp) ---------------------------------------------------
  void EditUndoClick(QObject* sender = nullptr);
  void SelectAll1Click(QObject* sender = nullptr);
  void UnselectAll1Click(QObject* sender = nullptr);
  void EditCopyClick(QObject* sender = nullptr);
  void CopySequences1Click(QObject* sender = nullptr);
  void EditCutClick(QObject* sender = nullptr);
  void Delete1Click(QObject* sender = nullptr);
  // The in-place title edit of a row (a second click on a selected title).
  void startTitleEdit(int row);
  void nameEditExit(QObject* sender = nullptr);
  int titleEditRow = -1;
  void wireEditMenu();
  // The Sequence menu's trace commands.
  void Viewdatatraces1Click(QObject* sender = nullptr);
  void Opentracedataatselectedposition1Click(QObject* sender = nullptr);

  // ---- Select commands, Insert multiple gaps, base pop-up (TcontigAlignForm_select.cpp) ---------
  void SelecttoEnd1Click(QObject* sender = nullptr);
  void Selecttobeginning1Click(QObject* sender = nullptr);
  void SelectResiduesofSelectedSequences1Click(QObject* sender = nullptr);
  void Select1Click(QObject* sender = nullptr);
  void Insertgaps1Click(QObject* sender = nullptr);
  void Openatposition1Click(QObject* sender = nullptr);
  void buildBasePopUp();
  void wireSelectCommands();

  // ---- Trace review windows (TcontigAlignForm_traces.cpp) ----------------------------------------
  void SeqDblClick(int x, int y);
  void NamesDblClick(int x, int y);
  // Opens (or brings back) the row's trace review window at a column, or at the row's start.
  void OpenTraceSummaryAt(int row, int column);
  void OpenTraceSummary(int row);
  // Sequence > Emergency! > "Try to fix trace misalignment" (TcontigAlignForm_repair.cpp).
  void Trytofixtracemisalignment1Click();
  // The open review windows (at most one per row), kept by the review host: a child object,
  // so the windows go when this window goes.
  std::vector<tracereview::TtraceSummaryForm*> traceWindows() const;
  tracereview::ReviewHost* reviewHost = nullptr;
  tracereview::TtraceSummaryForm* traceWindowOf(const seqStruct* row) const;
  tracereview::TtraceSummaryForm* makeTraceWindow(int row);
  void refreshTraceWindowsOfRow(const seqStruct* row) override;
  // A row leaving the window takes its review window along.
  void rowsLeaving(const std::vector<const seqStruct*>& rows) override;
  void setTraceWindowsUndoEnabled(bool enabled);

  // ---- Building from .ace files (TcontigAlignForm_build.cpp) ---------------------------------
  // A new alignment (aligned to the standard, or only turned to fit it) on an empty window.
  void BuildContigAlignment();
  void BuildContigList();
  // Contigs added to the window's alignment (aligned, or only turned to fit the standard).
  void AddContigsToAlignment();
  void ImportContigsWithoutAligning();
  // Reads the files' contigs as rows, the progress dialog's second bar showing it; false
  // when the row limit ended the import (the document has said so).
  bool ImportAceFiles(const std::vector<std::string>& files, TalignProgressForm& progress);
  void Createacontigalignmentfromacefiles1Click(QObject* sender = nullptr);
  void Createacontiglistfromacefilesdontalignthem1Click(QObject* sender = nullptr);
  void Importandalignintocurrentdocument1Click(QObject* sender = nullptr);
  void Importacefilecontigswithoutaligningthem1Click(QObject* sender = nullptr);
  // The running build: its progress dialog (Cancel) and the commands it switched off.
  struct BuildRun {
    TalignProgressForm* progress = nullptr;
    std::vector<QAction*> lockedItems;
    // Rows are being read and aligned: preferences applied meanwhile wait for the end.
    bool running = false;
    bool preferencesWaiting = false;
  } build;
  // Close while a build runs: asks to cancel it; the window stays until the build ends.
  bool buildCloseQuery();
  void buildNew(bool merge);
  void buildAdd(bool merge);
  // Switches the window's commands off for a build and back on after it.
  void lockForBuild(bool lock);

  // ---- Saving, closing and exports (TcontigAlignForm_save.cpp, _close.cpp, _export.cpp,
  // _exportnexus.cpp) ------------------------------------------------------------------------
  // Save and Save As: true when the document reached its file.
  void Save1Click(QObject* sender = nullptr);
  void FileSaveClick(QObject* sender = nullptr);
  void FileSaveAsClick(QObject* sender = nullptr);
  bool FileSave();
  bool SaveContigAlignmentAs();
  // The document's file, else the file it was read from: the window's file dialogs start
  // beside it (dialogFolder).
  std::string documentFile() const;
  std::string dialogFolder() const;
  bool WriteMultiplePhrapFile(const std::string& path);
  // A file that exists must open for writing ("Permission denied..." when not); it is
  // neither created nor truncated.
  static bool writeTest(const std::string& path);
  // Puts back the nucleotides of rows that show a translation.
  void UntoggleTranslations();
  // The close question: false when the window is to stay (Cancel, or Yes and no save).
  bool AskSaveChanges();
  // "Export sequence alignment" and its seven writers (true when the file was written).
  void ExportSequenceAlignment1Click(QObject* sender = nullptr);
  void SaveByFilter();
  bool WriteGenBank(const std::string& path);
  bool WritePhylip4(const std::string& path);
  bool WritePhylip3(const std::string& path);
  bool WritePIR(const std::string& path);
  bool WriteFasta(const std::string& path);
  bool WriteFormattedText(const std::string& path);
  bool WriteProjectFile(const std::string& path);
  bool writeByFilter(int filterIndex, const std::string& path);
  // "Raw Text", the spliced and translated alignments, readseq's formats.
  void RawText1Click(QObject* sender = nullptr);
  void Exportsplicedalignmentspliceexons1Click(QObject* sender = nullptr);
  void Exporttranslatedalignment1Click(QObject* sender = nullptr);
  bool ExportSplicedAlignment(const std::string& path, int filterIndex);
  bool ExportTranslatedAlignment(const std::string& path, int filterIndex);
  void Export1Click(QObject* sender = nullptr);
  // "Export final data" (NEXUS).
  void ExportFinalData1Click(QObject* sender = nullptr);
  bool ExportFullData(const std::string& path);
  bool WriteNexus(const std::string& path);

  // ---- The standard's features (TcontigAlignForm_features.cpp) ---------------------------------
  using annotationStruct = docs::annotationStruct;
  // "Export standard as Velmora contig standard template file".
  void ExportstandardasVelmoracontigstandardtemplatefile1Click(QObject* sender = nullptr);
  // "Import features for standard": a template, a project file or a GenBank file.
  void Importfeaturesforstandard1Click(QObject* sender = nullptr);
  void ImportStandardFeatures(const std::string& path);
  void ReadStandardTemplate(const std::string& path);
  void ReadProjectStandardFeatures(const std::string& path);
  void ReadGenBankStandardFeatures(const std::string& text, const std::string& path);
  // The features the dialog's keys give from a FEATURES text whose sequence holds
  // sourceLength residues, placed on the row's columns; the caller puts them on the row
  // once their sequence is known to fit.
  std::vector<annotationStruct> ImportGenBankFeatures(int row, TgbAnnotateForm& dialog, const std::string& features,
                                                      int32_t sourceLength = 0);
  // Asks "Fix standard?" and moves the staged features onto the standard row's residues;
  // true when they are to replace the standard's features (emptied when they cannot be kept).
  bool FixStandard(const std::string& path, const std::string& source, int row, std::vector<annotationStruct>& staged);
  stdfeat::Realign RealignStandardFeatures(const std::string& path, const std::string& source, int row,
                                           std::vector<annotationStruct>& staged);
  static bool SameResidues(std::string_view source, std::string_view standard);
  void applyStandardFeatures(int row, std::vector<annotationStruct> features);

  // ---- Positional nucleotide summary (TcontigAlignForm_ntsummary.cpp) ---------------------------
  void PositionalNucleotideNumericalSummary1Click(QObject* sender = nullptr);

  // ---- Web forms, browser and internet BLAST (TcontigAlignForm_web.cpp) -------------------------
  // The World Wide Web, Help, Accessory and Window menus are shared with the alignment
  // window (aligneditor/seqwindowmenus); this window gives them, and the BLAST and
  // restriction-map launchers, its place and selected rows.
  void NCBIBLASTovertheInternet1Click(QObject* sender = nullptr);
  seqwin::MenuHooks sharedMenuHooks();
  seqwin::Place commandPlace();
  seqwin::Rows commandRows();

  // ---- Main frame interplay ---------------------------------------------------------------------
  void userCommand(int commandId) override;
  bool commandMessage(int id) override;
  bool closeQuery() override;
  std::string busyWith() const override;
  bool hasUnsavedWork() const override;
  bool askSaveWork() override;
  void formClose() override;
  void formActivate() override;
  // Puts this window's view flags and shades into the shared colour table.
  void pushViewFlags();

  // ContigHost.
  void showSequenceCount(const std::string& caption) override;
  void updateLayout() override { UpdateLayout(); }
  void refreshRow(int row) override { RefreshRow(row); }
  void repaintSequences() override { RepaintSequences(); }
  void layoutSummaryPanel() override { LayoutSummaryPanel(); }
  void setUndoEnabled(bool enabled) override;

  // The row painter behind one screen slot: made here, filled from the row, repainted.
  // (The one place the row painter is wired.)
  TSeqLabel2* makeRowPainter(int row);
  void fillRowPainter(TSeqLabel2* painter, int row, int hpos);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildForm();
  void buildMenus();
  void wireCommands();
  void constructSteps();
  void readSettings();
  void applyMetrics();
  void ensureDisplayHosts();
  void placeAreas();
  void createRowPair(int slot, int row);
  void rebuildRuler(int numberLength, bool setLeft);
  void setSequencesInColor(bool on);
  void setViewMode(contigview::ViewMode mode);

 public:
  // ---- Import, merge and join (TcontigAlignForm_import*.cpp) ---------------------------------
  void Import1Click(QObject* sender = nullptr);
  void ImportfromClipboard1Click(QObject* sender = nullptr);
  void NewfromClipboard1Click(QObject* sender = nullptr);
  void Mergeintoalignmentwithreferencesequence1Click(QObject* sender = nullptr);
  void MergefromClipboard1Click(QObject* sender = nullptr);
  // Reads the file as rows after the present ones, asks for the two references, merges.
  void MergeAlignmentFile(const std::string& path);
  void MergeOnReference(int oldRow, int newRow, bool cancel, int firstNewRow);
  std::string ReadClipboardText();
  // The rows from firstNewRow on came in: their labels, the figures, consensus and repaint.
  void afterRowsImported(int firstNewRow);
  void Joincontigstogether1Click(QObject* sender = nullptr);
  void StartJoin();
  // A join inserted its row at `row`: labels, length, figures, consensus and repaint.
  void afterJoin(int row);
  void Deleteoriginalsequencesthatwerejoined1Click(QObject* sender = nullptr);

 public:
  // ---- Feature views and commands (TcontigAlignForm_featcmds.cpp) -----------------------------
  void wireFeatureCommands();
  void featSeqButtonClick(QObject* sender = nullptr);
  void featOnlyButtonClick(QObject* sender = nullptr);
  void EditFeatures1Click(QObject* sender = nullptr);
  void AnnotateSelection1Click(QObject* sender = nullptr);
  void Annotateallsequencesusingthestandardastemplate1Click(QObject* sender = nullptr);
  void Updateannotationpositions1Click(QObject* sender = nullptr);
  // The base pop-up's two feature items; "Update annotation" follows the readout's cell.
  void wireFeaturePopUp(QMenu* basePopUp);
  void ShowUpdateAnnotationItem(int row, int column);
  QAction* updateAnnotationItem = nullptr;

  // ---- Review commands (TcontigAlignForm_review*.cpp) ------------------------------------------
  void wireReviewCommands();
  void wireReviewSearch();
  void wireGapButtons();
  // Jump kinds 1..6; moves (1 left, 2 right) and marks of the base pop-up's place.
  void JumpToDifference(int kind);
  void MoveSelectedBases(int direction);
  void MarkSelectedBases(bool fill, char ch);
  void MinimizeAlignmentincluding1Click(QObject* sender = nullptr);
  void ScanforLowQualityallsequences1Click(QObject* sender = nullptr);
  void ScanSelectedSequencesforLowQuality1Click(QObject* sender = nullptr);
  void ScanForLowQuality(int mode);  // 1 all contig rows, 2 the selected ones
  bool WriteLowQualityReport(int mode, bool lowQuality, const std::string& path, int n2, int q2, int w2,
                             bool nonConsensus, int n1, int q1, int w1);
  void afterReviewEdit(const std::vector<int>& rows, int firstColumn, int lastColumn);
  // Searches (the alignment window's rules on the rows' stored texts).
  struct Finding {
    bool titleFindNext = false;
    bool findRestart = true;
    int findRow = 0, findPos = 1;
    int motifRow = 0, motifPos = 1;
    plat::FindDialog* nameFind = nullptr;
    plat::FindDialog* searchDialog = nullptr;
    QWidget* motifTarget = nullptr;  // what the motif dialog's "Find Next" calls
  } finding;
  void FindinTitle1Click(QObject* sender = nullptr);
  void FindinNextTitle1Click(QObject* sender = nullptr);
  void nameFindFind();
  void Find1Click(QObject* sender = nullptr);
  void searchDialogFind();
  void FindNext1Click(QObject* sender = nullptr);
  void FindInSequences(const std::string& what);
  void Searchforuserdefinedmotif1Click(QObject* sender = nullptr);
  void SearchMotif();
  void showFoundColumns(int row, int first, int last);
  // Gap locks and the manipulations.
  void LockGaps1Click(QObject* sender = nullptr);
  void UnlockGaps1Click(QObject* sender = nullptr);
  void UnlockedClick(QObject* sender = nullptr);
  void LockedClick(QObject* sender = nullptr);
  void lockSelectedGaps(bool lock);
  void lowercase1Click(QObject* sender = nullptr);
  void UPPERCASE1Click(QObject* sender = nullptr);
  void Reverse1Click(QObject* sender = nullptr);
  void Complement1Click(QObject* sender = nullptr);
  void ReverseComplement1Click(QObject* sender = nullptr);
  void DNARNA1Click(QObject* sender = nullptr);
  void RNADNA1Click(QObject* sender = nullptr);
  void Degap1Click(QObject* sender = nullptr);
  void MinimizeAlignment1Click(QObject* sender = nullptr);
  void Stipcolumnscontaininggaps1Click(QObject* sender = nullptr);
  void afterManipulation(const std::vector<int>& rows);
  void removeColumnsWithRecord(const std::vector<int>& columns);

 public:
  // ---- Restriction maps (TcontigAlignForm_restmap.cpp) ---------------------------------------
  // "Restriction &Map" of the Nucleic Acid submenu and the Options menu's enzyme browser;
  // the map window is src/maps, opened through the frame.
  void wireRestMapCommands();
  void RestrictionMap1Click(QObject* sender = nullptr);
  void ViewRestrictionEnzymesbyCompany1Click(QObject* sender = nullptr);

  // ---- Analyses (TcontigAlignForm_analysis*.cpp) --------------------------------------------
  void wireAnalysisCommands();
  // The translation engine: rows changed in place (permanently, or as a toggled view that
  // keeps the nucleotides) or a report of a frame or of the selected residues.
  void RunTranslation(bool inPlace, int frame, bool toggle, bool fromSelection);
  void Simple1Click(QObject* sender = nullptr);            // permanent
  void ViewTranslation2Click(QObject* sender = nullptr);   // toggle the selected rows
  void ViewTranslation1Click(QObject* sender = nullptr);   // toggle every row
  void Frame11Click(QObject* sender = nullptr);
  void Frame21Click(QObject* sender = nullptr);
  void Frame31Click(QObject* sender = nullptr);
  void Selection1Click(QObject* sender = nullptr);
  // The window's genetic code and report options, read on the first translation and again
  // after the preferences changed.
  struct TranslationTables {
    bool codonTableLoaded = false;
    std::shared_ptr<const analysis::CodonTable> table;
    analysis::ReportOptions options;
  } translation;
  bool loadTranslationTables();
  void Sixframetranslation1Click(QObject* sender = nullptr);
  void UnsortedSixFrameTranslation1Click(QObject* sender = nullptr);
  void FindnextORF1Click(QObject* sender = nullptr);
  void FindNextORF();
  void NucleotideComposition1Click(QObject* sender = nullptr);
  void SequenceSimilarityMatrix1Click(QObject* sender = nullptr);
  void WriteIdentityMatrix();
  void CreateConsensusSequence1Click(QObject* sender = nullptr);
  // Two rows compared (TcontigAlignForm_analysispair.cpp).
  void AligntwosequencesoptimalGLOBALalignment1Click(QObject* sender = nullptr);
  void Aligntwosequenceallowendstoslide1Click(QObject* sender = nullptr);
  void PairwiseAlignSelected(bool global);
  void Calculateidentitysimilarityfortwosequences1Click(QObject* sender = nullptr);
  void Plotidentitiestofirstsequencewithadot1Click(QObject* sender = nullptr);
  void ShowPairwiseSummary(bool pairwise, bool global, const std::string& matrixName, double similarity,
                           double identity, const std::string& name2, const std::string& name1, int score);
  // The two selected rows, or -1s after the message.
  std::pair<int, int> twoSelectedRows();
  // ---- Local BLAST: the Accessory menu's BLAST submenu (TcontigAlignForm_blast.cpp) ----
  plat::MenuDecl blastMenuDecl();
  void LocalBLAST1Click(QObject* sender = nullptr);
  void Createalocaldatabasefile1Click(QObject* sender = nullptr);
  void Createalocalnucleotidedatabasefile1Click(QObject* sender = nullptr);
  void CreateLocalBlastDatabase(const std::string& proteinFlag);

 private:

  // Button groups: members, and whether the group keeps one button down.
  struct ButtonGroup {
    std::vector<std::string> members;
    bool keepsOneDown = false;
  };
  std::vector<ButtonGroup> buttonGroups_;
  std::vector<std::unique_ptr<TSeqLabel2>> painters_;
  std::vector<std::unique_ptr<TitleLabel>> titles_;
  std::unique_ptr<TruleLab> tick_, numbers_;
  std::unique_ptr<RulerOwner> rulerOwner_;
  std::unique_ptr<TColorTable> ownTable_;
  std::map<const seqStruct*, std::array<QLabel*, contig::kSummaryFigureCount>> summaryLabels_;
  // Rows changed since the last refreshChangedRows (all: rows came, went or moved).
  struct PendingRefresh {
    std::set<const seqStruct*> rows;
    bool all = false;
    bool queued = false;
  } pendingRefresh_;
  bool inLayout_ = false;
  bool namesSplitting_ = false, summarySplitting_ = false;
  int wheelRemainder_ = 0;

 public:
  // ---- Plasmid maps (TcontigAlignForm_plasmid.cpp) ------------------------------------------
  // "Create Plasmid from Sequence" on the Sequence menu and the Nucleic Acid submenu; the
  // window is plasmid/TvecMapForm. The last map opened, for tests.
  void wirePlasmidCommands();
  void CreatePlasmidfromSequence1Click(QObject* sender = nullptr);
  QPointer<QWidget> plasmidWindow;

  // ---- Rich text (TcontigAlignForm_richtext.cpp) ----------------------------------------------
  // Export > "Rich Text with current shaded view settings": every row through a graphic view
  // that is never shown.
  void RichTextwithcurrentshadedviewsettingspreferences1Click(QObject* sender = nullptr);

  // ---- Graphic view (TcontigAlignForm_graphic.cpp) ------------------------------------------
  // "&Graphic View" in the Export menu: the selected rows in a graphic view window.
  void wireGraphicCommands();
  void GraphicPrintofAlignment1Click(QObject* sender = nullptr);
  QPointer<QWidget> graphicView;  // the last view opened, for tests
};
