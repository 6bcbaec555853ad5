#pragma once
// The alignment window: one document (AlignDocument) shown as a grid of residues with
// a names panel and a ruler. Methods live in TAlignForm_*.cpp by concern:
//   construct (constructor, view defaults, dynamic menus), open (reading by format
//   label, masks, recent files), menus (the window's menu declaration), and the display
//   files (layout, painting, view modes).
#include "aligneditor/alignmainwindow.h"
#include "documents/aligndocument.h"
#include "platform/canvas.h"
#include "platform/childwindow.h"
#include "platform/forms.h"
#include "platform/menus.h"

#include <QFont>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QMenu;
class QMenuBar;
class QScrollBar;
class QToolButton;
class QWheelEvent;
class TColorTable;
class TSeqLabel;
class TitleLabel;
class TruleLab;
class TNames;
class TProgMeter;
struct SeqPaintContext;
namespace plat {
class WindowlessHost;
}

class TAlignForm : public plat::ChildForm,
                   public docs::DocumentHost,
                   public MainFrameChild,
                   public plat::CommandSink {
  Q_OBJECT
 public:
  using seqStruct = docs::seqStruct;
  using seqData = docs::seqData;
  using annotationStruct = docs::annotationStruct;
  using groupStruct = docs::groupStruct;

  static constexpr int kFeatureKeys = 68;
  static constexpr int kMaxBookmarks = 600;
  static constexpr int kMaxAccessories = 100;
  static constexpr int kRecentFiles = 4;
  static constexpr int kRecentFilePosition = 28;  // File-menu index of the first recent file

  // owner: the form's owner (main frame, main pane or source window); slot: the registry
  // slot (0..49, -1 outside the registry); mainWindow: the main frame.
  TAlignForm(QWidget* owner, int slot, AlignMainWindow* mainWindow);
  ~TAlignForm() override;

  // ---- Document -------------------------------------------------------------------
  docs::AlignDocument doc;
  int32_t& formatCode() { return doc.formatCode; }
  std::string& fileName() { return doc.fileName; }

  // ---- Construction fields --------------------------------------------------------
  AlignMainWindow* mainWindow = nullptr;
  int slotIndex = -1;
  std::string programDir, tempDir, databaseDir;
  std::array<std::string, kFeatureKeys> featureKeyNames;
  int featureKeyCount = kFeatureKeys;
  int rememberedHeight = 0;
  bool editorExpanded = false;
  char decimalSeparator = '.';
  int idSimCutoff = 50;
  int referenceSeq = 0;
  int32_t defaultFeatureColor = 0xC0C0C0;
  bool warnIgnoredResidues = true;
  bool initializing = false;

  // ---- Display state (metrics, ruler, fonts, colours) -----------------------------
  double spacing = 0.85;
  int cellWidth = 8;
  int rowHeight = 12;
  int namesWidth = 0;
  int rulerHeight = 0;
  int visibleColumns = 0;
  int rulerStart = 1;
  std::string rulerTicks;
  std::string rulerNumbers;
  QFont seqFont;      // residues
  QFont titleFont;    // titles
  QFont tickFont;     // ruler tick line (tickLabel)
  QFont numberFont;   // ruler number line (Label2)
  plat::WinColor windowColor = 0xFFFFFF;     // "Background Color"
  plat::WinColor namesColor = 0xFFFFFF;      // "Title Background Color"
  plat::WinColor sequenceColor = 0;          // font colour of seqFont
  plat::WinColor titleColor = 0;             // font colour of titleFont
  // The three shading modes; at most one is set. The opener switches them on.
  bool inverseShading = false;
  bool strengthShading = false;
  bool strengthInverseShading = false;

  // ---- Settings-driven view and edit state ----------------------------------------
  bool reverseButtons = false;
  bool insertGapMode = false, deleteGapMode = false, insertOthersMode = false, deleteOthersMode = false;
  bool lockedBlockMove = true;
  bool overwriteMode = false;
  bool autoUpdate = false;
  bool showPositionHint = true;
  bool changeTitlesByClick = true;
  bool idSimShading = false;
  bool conservationPlot = false;
  bool showControlBars = true;
  bool grabDrag = false;
  int editModeIndex = 0;  // 0 Select / Slide, 1 Edit, 2 Grab & Drag

  // Split view.
  bool hasSplitPartner = false;
  bool isSplitPartner = false;
  bool splitSideBySide = false;
  TAlignForm* splitPartnerPane = nullptr;
  TAlignForm* splitMain = nullptr;

  // Calculation settings (LoadAnalysisPreferences).
  std::string nucleotideIncluded;
  std::string aminoIncluded;
  bool countNonIncluded = true;
  std::array<plat::WinColor, 5> basePairColors{};  // Watson-Crick, wobble, mismatch, unknown, single
  bool translationSettingsLoaded = false;
  // Similarity matrix (LoadSimilarityMatrix): scores for 'A'..'Z' and '*'.
  std::string similarityMatrixName;
  std::array<std::array<int, 27>, 27> similarityMatrix{};
  // Motif search position.
  int searchSeq = 0;
  int searchPos = 0;

  // Dynamic menus.
  std::vector<QAction*> bookmarkItems;
  std::vector<std::string> bookmarkAddresses;
  int bookmarkCount = 0;
  std::array<QAction*, kMaxAccessories> accessoryItems{};
  int accessoryCount = 0;
  std::array<std::string, kRecentFiles> recentFiles;
  std::array<QAction*, kRecentFiles> recentFileItems{};

  // ---- Controls -------------------------------------------------------------------
  QMenuBar* MainMenu = nullptr;
  QWidget* SpeedBar = nullptr;   // control bar
  QWidget* Panel3 = nullptr;     // tool-button bar
  QWidget* body = nullptr;       // the display area: the controls below are placed in its coordinates
  QWidget* Panel1 = nullptr;     // names panel (ruler header Panel2 above namesHost)
  QWidget* Panel2 = nullptr;
  QWidget* namesHost = nullptr;  // the names list (Names)
  QWidget* rulerHost = nullptr;  // tickLabel and Label2
  QWidget* gridHost = nullptr;   // the sequence rows
  QScrollBar* HorizontalBar = nullptr;
  QScrollBar* VerticalBar = nullptr;
  QScrollBar* NamesBar = nullptr;
  QWidget* placeHolder = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* numSeqsLabel = nullptr;
  QLabel* maskLabel = nullptr;
  QLabel* mask2Label = nullptr;
  QLabel* MILabel = nullptr;
  QLabel* toggleLabel = nullptr;
  QCheckBox* ignoreCheck = nullptr;
  QCheckBox* forceCheck = nullptr;
  QComboBox* fontBox = nullptr;
  QComboBox* fontSize = nullptr;
  QComboBox* editMode = nullptr;
  QComboBox* editModeMode = nullptr;
  QComboBox* shadeBox = nullptr;
  QComboBox* dotCharBox = nullptr;
  QLineEdit* rulerStartBox = nullptr;

  // Controls and menu items by their form names.
  QToolButton* button(const std::string& name) const;
  QAction* item(const std::string& name) const;
  QMenu* menu(const std::string& name) const;
  QWidget* control(const std::string& name) const;
  bool buttonDown(const std::string& name) const;
  void setButtonDown(const std::string& name, bool down);
  void setItemChecked(const std::string& name, bool checked);

  // ---- Display (defined by the display files) -------------------------------------
  void RepaintSequences();
  void UpdateLayout();
  void FormResize();
  void UpdateAlignmentLength();
  void ApplyViewSettings();
  // Puts this window's view flags, background and shades into the shared colour table.
  void pushViewFlags();
  void RefreshRow(int index);
  void Inversebackgroundcolored1Click(QObject* sender = nullptr);
  void StrengthofAlignment1Click(QObject* sender = nullptr);
  void StrengthofAlignmetInverse1Click(QObject* sender = nullptr);

  // ---- Construction helpers -------------------------------------------------------
  void LoadAnalysisPreferences();
  void CustomizeMenuShortcuts1Click(QObject* sender = nullptr);
  void LoadSimilarityMatrix();
  void FillFontBox();
  void TranslationToggleControl1Click(QObject* sender = nullptr);
  // Rebuilds the two ruler texts for rulerStart.
  void BuildRulerTexts();

  // ---- Reading by format label ----------------------------------------------------
  // source: the path for "Tervala", "Clustal" and "raw"; the whole content otherwise.
  void OpenByFormat(const char* source, const std::string& label, int32_t code);
  // The same with the content as a view (a mapped file need not end in a NUL).
  void OpenByFormat(std::string_view source, const std::string& label, int32_t code);
  // After a read that did not complete: untitled, code 0, and a message with the count read.
  void openAsImported();
  void FindMaskSequence();
  void FindStructureMask();
  void UpdateRecentFiles(TAlignForm* starter = nullptr);

  // ---- Main frame interplay -------------------------------------------------------
  void userCommand(int commandId) override;
  QWidget* splitPartner() const override;
  bool commandMessage(int id) override;
  bool closeQuery() override;
  void formClose() override;
  void formActivate() override;

  // DocumentHost.
  void showSequenceCount(const std::string& caption) override;
  void updateLayout() override { UpdateLayout(); }
  void repaintSequences() override { RepaintSequences(); }
  void processMessages() override;
  void closeWindow() override;
  // Closes the window (its MDI frame when it has one), as the close box does.
  void closeForm();

 protected:
  // The wheel scrolls the rows; with Shift (or a sideways wheel) the columns.
  void wheelEvent(QWheelEvent* e) override;

 private:
  int wheelRemainder_ = 0;
  void buildForm();
  void buildMenus();
  void constructSteps();
  void readViewSettings();
  void buildBookmarkItems();
  void buildAccessoryItems();
  void applyMenuShortcuts();
  // Writes every menu item's shortcut to its menu's section (the option saving runs it).
  void saveMenuShortcuts();
  void wireShortcutCommands();
  void makeRecentFileItems();
  void applyMetrics();

  std::map<std::string, QAction*> items_;
  std::map<std::string, QWidget*> controls_;
  bool released_ = false;

 public:
  // Set by the constructor when the main frame had no active child: the window opens maximised.
  bool openMaximized = false;
  // display ------------------------------------------------------------------------
  // Row pools, scroll state and the painters' shared state; defined by the display files
  // (TAlignForm_display.cpp, TAlignForm_scroll.cpp, TAlignForm_viewmodes.cpp).
 public:
  static constexpr int kRowPairs = 500;
  std::array<TSeqLabel*, kRowPairs> seqRows{};    // slot k shows sequence VerticalBar position + k
  std::array<TitleLabel*, kRowPairs> titleRows{};
  int rowPairCount = 0;
  int visibleRows = 0;
  int firstShownRow = 0, lastShownRow = -1;
  int crunchFactor = 1;            // residues per cell in the features-only view
  TruleLab* tickLabel = nullptr;   // ruler tick line
  TruleLab* Label2 = nullptr;      // ruler number line
  TNames* Names = nullptr;         // the names list, parent of the title controls
  plat::WindowlessHost* rowArea = nullptr;  // paints the row controls
  plat::WindowlessHost* rulerArea = nullptr;

  int alignLength() const { return doc.alignLength; }
  int hpos() const;  // HorizontalBar position (0 without the bar)
  int vpos() const;
  void RefreshRows(int first, int last);
  void ClearResidueSelection(TAlignForm* origin = nullptr);
  void ShiftSelectionToScroll(int index, int position);
  void ComputeStrengthShading(int firstColumn, int columnCount);
  // Identity/similarity shading (TAlignForm_idsim.cpp).
  void ComputeColumnShading(int firstColumn, int columnCount);
  void simIdButtonClick(QObject* sender = nullptr);
  void SimilarityMatrixClick(const std::string& name, QObject* sender = nullptr);
  void CheckSimilarityMatrixItems(const std::string& name);
  void shadeBoxChange(int index);
  void ViewSelectedshadingmatrix1Click(QObject* sender = nullptr);
  // Shows the ignored-residue warning that the last shading computation left pending.
  void ShowResidueWarning();
  // False (after telling the user) when a protein document has no readable matrix.
  bool MatrixReady();
  bool matrixLoaded = false;
  std::array<uint8_t, 127> similarityIndex{};  // character code -> matrix row, 26 for unnamed
  std::string pendingIgnored;                  // characters for the warning after a repaint
  void VerticalBarChange(QObject* sender = nullptr);
  void HorizontalBarChange(QObject* sender = nullptr);
  void NamesBarChange(QObject* sender = nullptr);
  void speedScrollChange(int speed);
  void NormalView1Click(QObject* sender = nullptr);
  void Color1Click(QObject* sender = nullptr);
  void BlackWhite1Click(QObject* sender = nullptr);
  void Bold1Click(QObject* sender = nullptr);
  void featSeqButtonClick(QObject* sender = nullptr);
  void featOnlyButtonClick(QObject* sender = nullptr);
  void EditUndoClick(QObject* sender = nullptr);
  void setUndoEnabled(bool enabled) override;
  // The partner pane shows copies of the main pane's records.
  static void copyRecordsTo(const docs::AlignDocument& from, docs::AlignDocument& to);
  // The progress window of long reads (DocumentHost).
  TProgMeter* progMeter = nullptr;
  void progressStart(const std::string& label) override;
  void progressPercent(int percent) override;
  void progressLabel(const std::string& label) override;
  void progressEnd() override;
  // Residues were rewritten in place: the cached column counts of the shading are dropped.
  void ResiduesChanged();
  // The painters' shared state, refreshed before every paint pass.
  SeqPaintContext& paintContext();
  TColorTable* colorTable();

 private:
  void setSequencesInColor(bool on, QObject* sender);
  void showFeatures(bool only, QObject* sender);
  struct DisplayParts;
  DisplayParts& display();
  void ensureDisplayHosts();
  void placeAreas();  // the names, ruler and row areas and the bars, in body coordinates
  void createRowPair(int slot, int seq, int rowWidth);
  void rebuildRuler(int numberLength);
  void placeMarkers();
  // A scroll by a few columns or rows moves the picture already painted and paints only
  // what it uncovers; anything else that changed falls back to painting it all.
  struct ScrollShot;
  void takeScrollShot(ScrollShot& shot);
  void shiftScrolledPicture(const ScrollShot& shot);
  struct DisplayPartsDeleter {
    void operator()(DisplayParts* d) const;  // defined where DisplayParts is complete
  };
  std::unique_ptr<DisplayParts, DisplayPartsDeleter> display_;
  bool inDisplayLayout_ = false;

  // saving and exporting ------------------------------------------------------------
  // Save, Save As, the close question, Revert to Saved (TAlignForm_save.cpp) and the
  // readseq export and print command (TAlignForm_export.cpp).
 public:
  // Gives the File-menu items and the Save tool button their handlers; the constructor runs it.
  void wireSaveCommands();
  void wireViewCommands();
  void wireShadingCommands();
  void Save1Click(QObject* sender = nullptr);        // "&Save": a partner pane hands over first
  void FileSaveClick(QObject* sender = nullptr);     // Save
  void FileSaveAsClick(QObject* sender = nullptr);   // "Save &As..."
  // Save and Save As; true only when a file was written.
  bool SaveDocument();
  bool SaveAlignmentAs();
  // The question about unsaved changes; true when the window may close. The close
  // handler asks it for a modified main pane.
  bool AskSaveChanges();
  void RevertToggledTranslations();
  void ReverttoSaved1Click(QObject* sender = nullptr);
  // The formatted-text layout, its two values asked in the text export dialog; true when written.
  bool WriteFormattedText(const std::string& path);
  void Export1Click(QObject* sender = nullptr);                // export through readseq
  void PrintAlignmentasText1Click(QObject* sender = nullptr);  // the print preview

  // Dialogs of the main-frame subsystem that this folder cannot include; the main frame
  // installs them at start-up.
  struct SaveHooks {
    // The text export dialog: false when cancelled, else the residues per row and title characters.
    std::function<bool(QWidget* owner, int& residuesPerRow, int& titleChars)> askTextLayout;
    // The print preview of the window's document, with its printing.
    std::function<void(TAlignForm& source)> printAsText;
  };
  static SaveHooks& saveHooks();

 private:

  // importing, merging, appending and trees --------------------------------------------
  // Import, the clipboard commands, merge by a reference sequence, append and the
  // associated trees (TAlignForm_import.cpp); the work is done by the document functions.
 public:
  void wireImportCommands();
  static plat::MenuDecl treeMenuDecl(TAlignForm* w);
  void Import1Click(QObject* sender = nullptr);
  void ImportfromClipboard1Click(QObject* sender = nullptr);
  void NewfromClipboard1Click(QObject* sender = nullptr);
  void Mergeintoalignmentwithreferencesequence1Click(QObject* sender = nullptr);
  void MergefromClipboard1Click(QObject* sender = nullptr);
  void MergeAlignmentFile(const std::string& fileName);
  void MergeByReference(int currentRef, int importedRef, int n, bool cancelled);
  void AppendAlignment1Click(QObject* sender = nullptr);
  void AppendAlignmentFile(const std::string& fileName);
  void ImportTree1Click(QObject* sender = nullptr);
  int ReadTreeFile(const std::string& fileName);
  void ViewTreeItemClick(QAction* item);
  void RemoveTreeItemClick(QAction* item);
  void RemoveTree(int position);
  void ShowTree(int position);
  // Rebuilds the "View Tree" and "Remove Tree" items from the document's trees.
  void RefreshTreeMenus();
  // The clipboard's plain text, empty when it holds none.
  std::string ReadClipboardText();
  std::vector<QAction*> viewTreeItems, removeTreeItems;

  // Dialogs and windows of the main-frame subsystem, installed by the main frame.
  struct ImportHooks {
    // The merge dialog: false on Cancel; else the chosen lines (-1: none chosen).
    std::function<bool(QWidget* owner, const std::vector<std::string>& current,
                       const std::vector<std::string>& imported, int& currentRow, int& importedRow)>
        askReference;
    // A text window with the given caption and text.
    std::function<void(const std::string& caption, const std::string& text)> showText;
  };
  static ImportHooks& importHooks();

 private:
  // The open dialog of Import, Merge and Append; empty when cancelled.
  std::vector<std::string> askImportFiles();
  // Runs fn on a private temporary file that holds the clipboard text.
  void withClipboardFile(const std::function<void(const std::string&)>& fn);
  void readIntoThis(const std::string& fileName);
  void mirrorToPartner();

  bool writeByCode(int32_t code, const std::string& path);
  bool writeTest(const std::string& path);
  void afterWrite();
  bool revertFromFile();

  // mouse gestures ----------------------------------------------------------------------
  // Dispatch of the button and move messages, residue band selection, the names panel's
  // title gestures and the ruler's (TAlignForm_mouse.cpp and the files beside it).
 public:
  // Message codes as the dispatch reads them (left down 0x0201 ...).
  enum MouseMessage { MsgMove = 0x0200, MsgLeftDown = 0x0201, MsgLeftUp = 0x0202, MsgLeftDouble = 0x0203,
                      MsgRightDown = 0x0204, MsgRightUp = 0x0205 };
  // One mouse message: keys is the key-state word or a names-panel marker (25, 26, 27);
  // x and y are window coordinates. Returns false when default processing must not follow.
  bool MouseDispatch(int message, int keys, int x, int y);
  void SeqMouseDown(int x, int y, bool ctrl);
  void SeqMouseMove(bool shift, int x, int y);
  void SeqMouseUp(int x, int y, bool shift, bool ctrl);
  void NamesMouseDown(int x, int y, bool shiftOrCtrl);
  void NamesMouseMove(int x, int y);
  void NamesMouseUp(int x, int y, bool shift, bool ctrl);
  void NamesDblClick(int x, int y);
  void NamesRightClick(int x, int y);

  // gap editing with the mouse ------------------------------------------------------------
  // Gap clicks, column anchors and marker flags, slides and grab-and-drag
  // (TAlignForm_gapedit.cpp); the work is done by the functions in model/.
 public:
  void SeqRightClick(int x, int y, bool shift);
  void SeqDragMove(int index, int x, int y, bool shift);

  // cursor and keyboard editing -----------------------------------------------------------
  // Edit modes, the cursor, key editing and the residue commands (TAlignForm_keys.cpp).
 public:
  void PlaceCursor(int index, int column);

  // display options and saved defaults ----------------------------------------------------
  // Colour, fonts, spacing, the colours of rows and titles, position hints, the control
  // bar, the conservation plot, the saved view defaults with the menu shortcuts and
  // auto-update (TAlignForm_options.cpp).
 public:
  // Text colour that stands out on a background colour.
  static plat::WinColor ContrastColor(plat::WinColor background);
  void wireOptionCommands();
  void Font1Click(QObject* sender = nullptr);
  void fontBoxChange(QObject* sender = nullptr);
  void fontSizeChange(QObject* sender = nullptr);
  // position: where the up-down control stood after the click (10 at rest).
  void spacingUpDownClick(int position, QObject* sender = nullptr);
  void BackgroundColor1Click(QObject* sender = nullptr);
  void SequenceColor1Click(QObject* sender = nullptr);
  void TitlesBackground1Click(QObject* sender = nullptr);
  void TitleColor1Click(QObject* sender = nullptr);
  void Showsequencepositionbymousearrow1Click(QObject* sender = nullptr);
  void ControlBar1Click(QObject* sender = nullptr);
  void dotConsButtonClick(QObject* sender = nullptr);
  void dotCharBoxChange(QObject* sender = nullptr);
  void SaveOptionsasDefault1Click(QObject* sender = nullptr);
  void AutoUpdateOptions1Click(QObject* sender = nullptr);
  void ColorTable1Click(QObject* sender = nullptr);  // "Edit &ColorTable"
  void ToggleColor1Click(QObject* sender = nullptr);  // colour flag of the selected sequences
  // Saves the view defaults when "Auto-Update View Options" is on; view commands end with it.
  void autoSaveOptions();
  QWidget* spacingUpDown = nullptr;

 private:
  TAlignForm* optionsPartner() const;
  void applyFontsToRows();
};
