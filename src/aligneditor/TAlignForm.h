#pragma once
// Folder src/aligneditor: the alignment window, its row painters and dialogs; editing operations in model/.
// The alignment window: one document (AlignDocument) shown as a grid of residues with
// a names panel and a ruler. Methods live in TAlignForm_*.cpp by concern:
//   construct (constructor, view defaults, dynamic menus), open (reading by format
//   label, masks, recent files), menus (the window's menu declaration), and the display
//   files (layout, painting, view modes).
// This header keeps what every file shares (document, settings, controls, frame
// interplay); each other concern's members and state are in TAlignForm_<concern>.inc,
// included inside the class below, so a reader sees which file may change what.
#include "aligneditor/alignmainwindow.h"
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
                   public treeview::TreeKeeper {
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
  void basePairBtnClick(QObject* sender = nullptr);

  // ---- Construction helpers -------------------------------------------------------
  void LoadAnalysisPreferences();
  void CustomizeMenuShortcuts1Click(QObject* sender = nullptr);
  // "Add / Modify / Remove an Accessory Application": the main frame's definition dialog.
  void AddModifyRemoveanAccessoryApplication1Click(QObject* = nullptr) {
    if (mainWindow) mainWindow->accessorySetup(this);
  }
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
  // Gives every other alignment window of the frame this window's menu shortcuts.
  void shareMenuShortcuts();
  void wireShortcutCommands();
  void makeRecentFileItems();
  void applyMetrics();

  std::map<std::string, QAction*> items_;
  std::map<std::string, QWidget*> controls_;
  bool released_ = false;

 public:
  // Set by the constructor when the main frame had no active child: the window opens maximised.
  bool openMaximized = false;
 Q_SIGNALS:
  // Undo brought the records back as they were (said by both panes of a split view).
  void recordsRestored();

#ifndef Q_MOC_RUN  // moc needs only the signals above
#include "aligneditor/TAlignForm_display.inc"
#include "aligneditor/TAlignForm_save.inc"
#include "aligneditor/TAlignForm_mutualinfo.inc"
#include "aligneditor/TAlignForm_import.inc"
#include "aligneditor/TAlignForm_mouse.inc"
#include "aligneditor/TAlignForm_gapedit.inc"
#include "aligneditor/TAlignForm_keys.inc"
#include "aligneditor/TAlignForm_commands.inc"
#include "aligneditor/TAlignForm_titles.inc"
#endif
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

  // protein profiles ---------------------------------------------------------------------------
  // The nine hydrophobicity profile commands and the helical wheel (TAlignForm_profiles.cpp);
  // the windows are analysis/ThydroForm and analysis/ThelicalWheelForm.
 public:
  void wireProfileCommands();
  void hgh1Click(QObject* sender = nullptr);
  void HoppsWoodsHydrophilicityProfile1Click(QObject* sender = nullptr);
  void ParkerHPLCScaleHydrophobicityProfile1Click(QObject* sender = nullptr);
  void EisenbergScaleHydrophobicityProfile1Click(QObject* sender = nullptr);
  void CornetteScaleHydrophobicityProfile1Click(QObject* sender = nullptr);
  void BoykoScaleHydrophilicityProfile1Click(QObject* sender = nullptr);
  void EisenbergConsensusScaleHydrophobicity1Click(QObject* sender = nullptr);
  void EisenbergScaleMeanHydrophobicMomentProfile1Click(QObject* sender = nullptr);
  void HydrophobicMomentmatrixwithEisenbergconsensuscale1Click(QObject* sender = nullptr);
  void HelicalWheelDiagram1Click(QObject* sender = nullptr);

 private:
  void openProfileDialog(int scaleType, const char* caption);

#ifndef Q_MOC_RUN
#include "aligneditor/TAlignForm_readingframes.inc"
#endif
  // restriction maps ------------------------------------------------------------------------
  // "Restriction &Map" of the Nucleic Acid submenu and the Options menu's enzyme browser
  // (TAlignForm_restmap.cpp); the map window itself is src/maps, opened through the frame.
 public:
  void wireRestMapCommands();
  void RestrictionMap1Click(QObject* sender = nullptr);
  void ViewRestrictionEnzymesbyCompany1Click(QObject* sender = nullptr);

#ifndef Q_MOC_RUN
#include "aligneditor/TAlignForm_sequence.inc"
#include "aligneditor/TAlignForm_web.inc"
#include "aligneditor/TAlignForm_options.inc"
#include "aligneditor/TAlignForm_split.inc"
#include "aligneditor/TAlignForm_compare.inc"
#include "aligneditor/TAlignForm_featcmds.inc"
#include "aligneditor/TAlignForm_rnatools.inc"
#endif
  // plasmid maps ------------------------------------------------------------------------------
  // "Create Plasmid from Sequence" in the Nucleic Acid submenu (TAlignForm_plasmid.cpp); the
  // window is plasmid/TvecMapForm. The last map opened, for tests.
 public:
  void wirePlasmidCommands();
  void CreatePlasmidfromSequence1Click(QObject* sender = nullptr);
  QPointer<QWidget> plasmidWindow;

  // Local BLAST ---------------------------------------------------------------------------
  // The Accessory menu's BLAST submenu: the search dialog and database creation
  // (TAlignForm_blast.cpp; the work is in blast/).
 public:
  plat::MenuDecl blastMenuDecl();
  void LocalBLAST1Click(QObject* sender = nullptr);
  void Createalocaldatabasefile1Click(QObject* sender = nullptr);
  void Createalocalnucleotidedatabasefile1Click(QObject* sender = nullptr);
  void CreateLocalBlastDatabase(const std::string& proteinFlag);

  // rich text -------------------------------------------------------------------------------
  // Export > "Rich Text with current shaded view settings": every sequence through a hidden
  // graphic view, whose library installs the hook (TAlignForm_richtext.cpp).
 public:
  void RichTextwithcurrentshadedviewsettingspreferences1Click(QObject* sender = nullptr);
  static std::function<void(TAlignForm& source)>& richTextHook();
};
