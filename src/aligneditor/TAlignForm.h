#pragma once
// Folder src/aligneditor: the alignment window, its row painters and dialogs; editing operations in model/.
// The alignment window: one document (AlignDocument) shown as a grid of residues with
// a names panel and a ruler. Methods live in TAlignForm_*.cpp by concern: construct
// (constructor, view defaults, dynamic menus), open (reading by format label, masks,
// recent files), menus (the window's menu declaration), the display files (layout,
// painting, view modes) and one file per group of commands. Each block below names its
// file; a command or helper that only its own file uses is a function local to that file.
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/TAlignForm_gapedit.h"
#include "aligneditor/TAlignForm_keys.h"
#include "aligneditor/TAlignForm_mouse.h"
#include "aligneditor/TAlignForm_mutualinfo.h"
#include "aligneditor/TAlignForm_sequence.h"
#include "aligneditor/TAlignForm_split.h"
#include "aligneditor/TAlignForm_titles.h"
#include "aligneditor/seqwindowform.h"
#include "aligneditor/seqwindowmenus.h"
#include "external/feed.h"
#include "documents/aligndocument.h"
#include "platform/canvas.h"
#include "platform/childwindow.h"
#include "platform/finddialog.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "treeview/treehost.h"

#include <QPointer>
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
class QTimer;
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
namespace analysis {
struct CodonTable;
}
namespace aledit {
struct Changed;
}
namespace gbfeat {
struct Options;
}

class TAlignForm : public plat::ChildForm,
                   public docs::DocumentHost,
                   public MainFrameChild,
                   public plat::CommandSink,
                   public plat::MotifSearchTarget,
                   public external::FeedSource,
                   public treeview::TreeKeeper,
                   public seqwin::NamedParts,
                   public alignform::SequenceCommands,
                   public alignform::MouseCommands,
                   public alignform::GapEditCommands,
                   public alignform::KeyCommands,
                   public alignform::TitleCommands,
                   public alignform::FindCommands {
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
  // Both panes of a split window hold the one document; each keeps its own view state.
 private:
  std::shared_ptr<docs::AlignDocument> docHolder_;

 public:
  docs::AlignDocument& doc;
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
  // The ignored-residue warning was shown for the current calculation settings; a changed
  // setting (LoadAnalysisPreferences) lets it ask once more.
  bool residueWarningAsked = false;
  bool initializing = false;

  // ---- Display state (metrics, ruler, fonts, colours) -----------------------------
  double spacing = 0.85;
  int cellWidth = 8;
  int rowHeight = 12;
  int namesWidth = 0;
  int namesCellWidth = 0;  // title character width namesWidth was last set for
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

  // Controls and menu items by their form names (seqwin::NamedParts), and the buttons' state.
  void setButtonDown(const std::string& name, bool down);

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
  void basePairBtnClick(QObject* sender = nullptr);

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

  // ---- ClustalW and auto-feed (TAlignForm_clustal.cpp) ----
  void ClustalWMultiplealignment1Click(QObject* sender = nullptr);
  // The selected protein and nucleotide records, for an accessory that is fed sequences.
  external::FeedSet feedSet() const override;
  // The ClustalW command of a window: the options dialog, then `gather`'s sequences sent
  // under numbers, the result in a new alignment window in their order, and `restore`
  // putting back what they had: sentOf[r] is the sent sequence that result record r is
  // (-1: none, as the consensus row). contig: the contig window's wording.
  static void runClustalW(QWidget* owner, AlignMainWindow* mainWindow, const std::string& programDir, bool contig,
                          const std::function<external::FeedSet()>& gather,
                          const std::function<void(TAlignForm& result, const external::FeedSet& sent,
                                                   const std::vector<int>& sentOf)>& restore);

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

  bool released_ = false;

 public:
  // Set by the constructor when the main frame had no active child: the window opens maximised.
  bool openMaximized = false;
 Q_SIGNALS:
  // Undo brought the records back as they were (said by both panes of a split view).
  void recordsRestored();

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
  // Identity/similarity shading (TAlignForm_idsim.cpp).
  void ComputeColumnShading(int firstColumn, int columnCount);
  void simIdButtonClick(QObject* sender = nullptr);
  void shadeBoxChange(int index);
  // After a file is read into a window whose saved view is the similarity shading.
  void CheckSavedShadingMatrix();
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
  void EditUndoClick(QObject* sender = nullptr);
  void setUndoEnabled(bool enabled) override;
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
  // The display parts, the markers and the cell metrics, for the concern files.
  void applyMetrics();
  struct DisplayParts;
  DisplayParts& display();
  void placeMarkers();

 private:
  void ensureDisplayHosts();
  void rebuildRuler(int numberLength);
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
  // "Raw Text": the formatted text layout to a file the user names.
  void RawText1Click(QObject* sender = nullptr);
  void PrintAlignmentasText1Click(QObject* sender = nullptr);  // the print preview
  // "&Automatically annotate from GenBank Feature Fields" (TAlignForm_gbannotate.cpp): the
  // options dialog, then every selected sequence's features from its FEATURES text.
  void AutomaticallyannotatefromGenBankFields1Click(QObject* sender = nullptr);
  // Replaces the sequence's features by those its FEATURES text gives, when it gives any.
  void ImportGenBankFeatures(int index, const gbfeat::Options& options);
  // The feature exports (TAlignForm_features.cpp): the true-positions table, GenBank with
  // the features as FEATURES tables, and the spliced and translated alignments.
  void TrueSequencepositionsofselectedsequences1Click(QObject* sender = nullptr);
  void GeneBankformatwithfeatureannotationsforFEATURESfiled1Click(QObject* sender = nullptr);
  bool WriteGenBankFeatures(const std::string& path);
  void Splicedalignment1Click(QObject* sender = nullptr);
  void Translatedalignment1Click(QObject* sender = nullptr);
  // The exports themselves (filter index of the Save As types); true when the file was written.
  bool ExportSplicedAlignment(const std::string& path, int filterIndex);
  bool ExportTranslatedAlignment(const std::string& path, int filterIndex);
  // A document written in the Save As type `filterIndex` (1..7); false when nothing was written.
  bool writeByFilter(docs::AlignDocument& d, int filterIndex, const std::string& path);
  // The Save As types as a dialog filter.
  static std::string saveTypesFilter();
  // The chosen name with the extension of Save As type `filterIndex` added when it has
  // none of its own; empty when the name is a folder.
  static std::string completeSaveName(const std::string& name, int filterIndex);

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
  bool writeByCode(int32_t code, const std::string& path);
  bool writeTest(const std::string& path);
  void afterWrite();
  bool revertFromFile();
  // RNA commands -----------------------------------------------------------------------
  // Whole-alignment mutual information and the plot openers (TAlignForm_mutualinfo.cpp).
 public:
  static plat::MenuDecl rnaMenuDecl(TAlignForm* w);
  void mutualinfoClick(QObject* sender = nullptr);
  void MatrixPlotter1Click(QObject* sender = nullptr);
  void DotPlot1Click(QObject* sender = nullptr);  // TAlignForm_dotplot.cpp
  void EntropyHxplot1Click(QObject* sender = nullptr);
  AlignMutualInfoState mutualInfo;

  // Covariation, potential pairings and the positional nucleotide summary
  // (TAlignForm_covariation.cpp); a run sets mutualInfo.running as well.
  void Covariation1Click(QObject* sender = nullptr);
  void PotentialPairings1Click(QObject* sender = nullptr);
  void PositionalNucleotideNumericalSummary1Click(QObject* sender = nullptr);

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
  // A tree window's edit of a tree this document keeps.
  bool keepTreeEdit(const docs::Tree& tree) override;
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
  };
  static ImportHooks& importHooks();

  void mirrorToPartner();
  std::vector<std::string> askImportFiles();
 private:
  // The open dialog of Import, Merge and Append; empty when cancelled.
  // What other concerns read or wire of the mouse gestures, the gap editing and the cursor
  // and keyboard editing; those are parts (TAlignForm_mouse.h, TAlignForm_gapedit.h,
  // TAlignForm_keys.h).
 public:
  int rowsTop() const { return rulerHeight; }  // the rows begin below the ruler
  bool inEditMode() const { return editModeIndex == 1; }
  QWidget* cursor = nullptr;  // the caret
  int popupSeq = -1, popupCol = 0;  // where the last right click opened the base pop-up
  // Openers of the single-sequence editor (the frame makes it; TAlignForm_names.cpp).
  void NewSequence1Click(QObject* sender = nullptr);
  void EditSequence1Click(QObject* sender = nullptr);
  void Openatcursorposition1Click(QObject* sender = nullptr);

 private:
  friend class alignform::MouseCommands;  // its wiring makes the display hosts first
  // window commands -----------------------------------------------------------------------
  // Close, Print Window, the examiner's controls, the graphic view hand-over and the items
  // that run the main frame's Options and Window commands (TAlignForm_commands.cpp).
 public:
  void wireWindowCommands();
  void FileExitClick(QObject* sender = nullptr);   // "&Close": a partner pane closes its main pane
  void Print1Click(QObject* sender = nullptr);     // "Print &Window"
  void ColorTable1Click(QObject* sender = nullptr);
  void CodonTable1Click(QObject* sender = nullptr);
  // Windows of later subsystems, installed by them; their items stay disabled until then.
  struct WindowHooks {
    // The graphic view of the selected rows (docs::graphicViewRows), captioned
    // "Graphic Print: " + file name; it stays open as a window of its own.
    std::function<void(TAlignForm& source)> graphicView;
  };
  static WindowHooks& windowHooks();
  // The motif dialog's "Find Next" with this window as its target (TAlignForm_find.cpp); the
  // titles and searches themselves are parts (TAlignForm_titles.h).
 public:
  void SearchMotif() override;

 private:
  // translation -----------------------------------------------------------------------------
  // The translation commands, the translation toggle panel's boxes and the engine behind them
  // (TAlignForm_translate.cpp); the core in analysis/translation does the work.
 public:
  void wireTranslationCommands();
  // modify false: the report; toggle: keep the nucleotides to turn back into.
  void RunTranslation(bool modify, int frame, bool toggle, bool fromSelection, bool useSelectedFrame);
  void Simple1Click(QObject* sender = nullptr);
  void Translateinselectedframepermanent1Click(QObject* sender = nullptr);
  void ViewTranslation2Click(QObject* sender = nullptr);
  void ToggleTranslation1Click(QObject* sender = nullptr);
  void ViewTranslation1Click(QObject* sender = nullptr);
  void Frame11Click(QObject* sender = nullptr);
  void Frame21Click(QObject* sender = nullptr);
  void Frame31Click(QObject* sender = nullptr);
  void Selection1Click(QObject* sender = nullptr);
  void ignoreCheckClick(QObject* sender = nullptr);
  void forceCheckClick(QObject* sender = nullptr);
  // Loaded at the first translation, until translationSettingsLoaded is cleared.
  std::shared_ptr<const analysis::CodonTable> codonTable;
  struct TranslationOptions {
    bool selectedOnly = false;
    bool threeLetter = true;
    bool codonUsage = true;
  } translationOptions;

 private:
  bool loadTranslationSettings();
  void translationBoxClicked(QCheckBox* box, QCheckBox* other, QObject* sender);

  // charts and column analyses ----------------------------------------------------------------
  // Composition, the entropy plot and the conserved-regions search (TAlignForm_composition.cpp);
  // the models are analysis/composition, entropy and conserved, the window analysis/TcForm.
 public:
  void wireChartCommands();
  void AminoAcidComposition1Click(QObject* sender = nullptr);
  void NucleotideComposition1Click(QObject* sender = nullptr);
  void FindConservedRegions1Click(QObject* sender = nullptr);
  void openEntropyChart();
  // Tests take the chart and helical wheel windows a command opened.
  std::function<void(QWidget* chartWindow)> chartOpened;

 private:
  void composition(bool protein);

  // The Protein submenu's profile commands and helical wheel (TAlignForm_profiles.cpp).
 public:
  void wireProfileCommands();

  // reading frames ---------------------------------------------------------------------------
  // The six-frame translation listings and Find next ORF (TAlignForm_readingframes.cpp); the
  // scans are analysis/sixframe and model/orfsearch. Their menu items: TAlignForm_menus.cpp.
 public:
  void wireReadingFrameCommands();
  void Sixframetranslation1Click(QObject* sender = nullptr);
  void UnsortedSixFrameTranslation1Click(QObject* sender = nullptr);
  void FindnextORF1Click(QObject* sender = nullptr);
  void FindNextORF();

 private:
  void sixFrameTranslation(bool sorted);
  void showOrf(int row, int first, int last);
  // restriction maps ------------------------------------------------------------------------
  // "Restriction &Map" of the Nucleic Acid submenu and the Options menu's enzyme browser
  // (TAlignForm_restmap.cpp); the map window itself is src/maps, opened through the frame.
 public:
  void wireRestMapCommands();
  void RestrictionMap1Click(QObject* sender = nullptr);
  void ViewRestrictionEnzymesbyCompany1Click(QObject* sender = nullptr);

  // web forms, browser and internet BLAST -----------------------------------------------------
  // The World Wide Web, Help, Accessory and Window menus are shared with the contig window
  // (seqwindowmenus); this window gives them its place and its selected sequences
  // (TAlignForm_web.cpp). The commands below run them directly.
 public:
  void NCBIBLASTovertheInternet1Click(QObject* sender = nullptr);
  void RestrictionMapping1Click(QObject* sender = nullptr);
  void NCBIBLASTontheWeb1Click(QObject* sender = nullptr);
  void NCBIPSIBLAST1Click(QObject* sender = nullptr);

 private:
  seqwin::MenuHooks sharedMenuHooks();
  seqwin::WebPlace webPlace();
  // kind -1 internet BLAST, 0 the restriction map, 1-6 the other form pages.
  seqwin::WebRows webRows(int kind);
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
  void SaveOptionsasDefault1Click(QObject* sender = nullptr);
  // Saves the view defaults when "Auto-Update View Options" is on; view commands end with it.
  void autoSaveOptions();
  QWidget* spacingUpDown = nullptr;

 private:
  // split window --------------------------------------------------------------------------
  // The split and unsplit commands, the second pane and the two splitters
  // (TAlignForm_split.cpp). Both panes hold the one document, and so one undo snapshot;
  // each pane keeps its own view (scroll positions, fonts, cells). A command changes the
  // document once, in one pane, and both panes repaint what changed.
 public:
  // shared: the document of the pane this one joins (nullptr: a document of its own).
  TAlignForm(QWidget* owner, int slot, AlignMainWindow* mainWindow, std::shared_ptr<docs::AlignDocument> shared);
  void wireSplitCommands();
  void SplitWindow1Click(QObject* sender = nullptr);           // "Split Window Horizontally"
  void SplitWindowVertically1Click(QObject* sender = nullptr); // "Split Window Vertically", splitButton
  void CreateSplitPane();
  void RemoveSplitPane();
  void watchSplitFrames();  // both panes' frame windows report their moves and resizes
  // Drags of the two splitters; x in the splitter's own coordinates.
  void splitterMouseDown(int x);
  void splitterMouseMove(int x);
  void splitterMouseUp(int x);
  void nameSplitMouseDown(int x);
  void nameSplitMouseMove(int x);
  void nameSplitMouseUp(int x);
  void partnerRepaints();
  bool sharesDocumentWith(const TAlignForm& other) const { return &doc == &other.doc; }
  // Overwrites one record after one undo snapshot; both panes show the new text.
  void ReplaceSequence(int index, std::string title, docs::SharedText residues, std::string typeText,
                       int32_t residueClass, docs::HeaderTexts headers = {});

 public:
  QWidget* splitter = nullptr;  // between side-by-side panes
  AlignSplitState splitState;   // the splitter drags and frame watches
  bool closing = false;         // the window began to close

 private:
  void dropSplitLinks();
  // comparing sequences -------------------------------------------------------------------
  // Identity and similarity of two sequences, the identity-dot copy, pairwise alignment, the
  // identity matrix and the consensus row (TAlignForm_compare.cpp); the work is done by
  // analysis/pairwise, analysis/identitymatrix and analysis/consensus.
 public:
  static plat::MenuDecl pairwiseMenuDecl(TAlignForm* w);                // Sequence menu
  static std::vector<plat::MenuDecl> alignmentCompareItems(TAlignForm* w);  // Alignment menu
  double PairIdentity(std::string_view a, std::string_view b) const;
  double PairSimilarity(std::string_view a, std::string_view b) const;  // the shading matrix
  void ShowPairSummary(bool pairwise, bool global, const std::string& matrixName, double similarity, double identity,
                       const std::string& title2, const std::string& title1, int64_t score);
  void Calculateidentitysimilarityfortwosequences1Click(QObject* sender = nullptr);
  void Plotidentitiestofirstsequencewithadot1Click(QObject* sender = nullptr);
  void AligntwosequencesoptimalGLOBALalignment1Click(QObject* sender = nullptr);
  void Aligntwosequenceallowendstoslide1Click(QObject* sender = nullptr);
  void AlignSelectedPair(bool global);
  // False (after telling the user) when the pair does not fit in the memory available.
  bool ComputePairAlignment(std::string_view a, std::string_view b, int residueClass, int match, int mismatch,
                            int gapInitiate, int gapExtend, bool global, std::string& alignedA, std::string& alignedB,
                            int64_t& score);
  void SequenceSimilarityMatrix1Click(QObject* sender = nullptr);
  void ComputeIdentityMatrix();
  void CreateConsensusSequence1Click(QObject* sender = nullptr);
  // Text windows of the main-frame subsystem, installed by the main frame.
  struct CompareHooks {
    // The summary: a text window with these lines, normal state, 400 x 350, no word wrap.
    std::function<void(const std::string& caption, const std::vector<std::string>& lines)> showSummary;
    // The identity matrix report: the saved file in a maximised text window, no word wrap.
    std::function<void(const std::string& caption, const std::string& path)> showReport;
  };
  static CompareHooks& compareHooks();

 private:
  // The first two selected sequences of class below 2 in record order (false after the message).
  bool selectedPair(int& first, int& second);
  // feature commands ------------------------------------------------------------------------
  // The Features menu, the residue pop-up's feature items, the features-only zoom and the
  // groups dialog (TAlignForm_featcmds.cpp); the editors are annotation/TseqFeaturesForm.
 public:
  void wireFeatureCommands();
  void EditFeatures1Click(QObject* sender = nullptr);
  void AnnotateSelection1Click(QObject* sender = nullptr);
  void Annotateselectedsequencesusingthefirstsequenceasatemplate1Click(QObject* sender = nullptr);
  void Updateannotationpositions1Click(QObject* sender = nullptr);
  void Sequencegroups1Click(QObject* sender = nullptr);
  // RNA tools ---------------------------------------------------------------------------------
  // The examiner's "Calculate", the RNA structure mask commands and the CT export
  // (TAlignForm_rnatools.cpp); the work is in rna/miexaminer.h, rna/ctexport.h and
  // model/rnamask.h.
 public:
  void wireRnaToolCommands();
  void MICalcClick(QObject* sender = nullptr);
  void CreateNewRNAStructureDefinition1Click(QObject* sender = nullptr);
  void SetasRNAstructuremask1Click(QObject* sender = nullptr);
  void Pairendsofselection1Click(QObject* sender = nullptr);
  void CTStructurefileforselectedRNAsequences1Click(QObject* sender = nullptr);
  // plasmid maps ------------------------------------------------------------------------------
  // "Create Plasmid from Sequence" in the Nucleic Acid submenu (TAlignForm_plasmid.cpp); the
  // window is plasmid/TvecMapForm. The last map opened, for tests.
 public:
  void wirePlasmidCommands();
  QPointer<QWidget> plasmidWindow;

  // Local BLAST ---------------------------------------------------------------------------
  // The Accessory menu's BLAST submenu: the search dialog and database creation
  // (TAlignForm_blast.cpp; the work is in blast/).
 public:
  plat::MenuDecl blastMenuDecl();
  void LocalBLAST1Click(QObject* sender = nullptr);
  void Createalocaldatabasefile1Click(QObject* sender = nullptr);
  void Createalocalnucleotidedatabasefile1Click(QObject* sender = nullptr);

  // rich text -------------------------------------------------------------------------------
  // Export > "Rich Text with current shaded view settings": every sequence through a hidden
  // graphic view, whose library installs the hook (TAlignForm_richtext.cpp).
 public:
  void RichTextwithcurrentshadedviewsettingspreferences1Click(QObject* sender = nullptr);
  static std::function<void(TAlignForm& source)>& richTextHook();
};

namespace alignform {
// The window a part belongs to: each part is a base of TAlignForm and of nothing else.
template <class Part>
TAlignForm& formOf(Part* part) {
  return static_cast<TAlignForm&>(*part);
}
template <class Part>
const TAlignForm& formOf(const Part* part) {
  return static_cast<const TAlignForm&>(*part);
}
}  // namespace alignform
