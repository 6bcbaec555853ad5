#pragma once
// Folder src/aligneditor: the alignment window, its row painters and dialogs; editing operations in model/.
// The alignment window: one document (AlignDocument) shown as a grid of residues with
// a names panel and a ruler. The class keeps what every concern shares: the document, the
// controls, the view and display state, construction (TAlignForm_construct.cpp, _menus.cpp,
// _open.cpp) and painting (the display files). Each group of commands is a part: a base class
// in its own header (TAlignForm_sequence.h, TAlignForm_save.h, ...) holding that concern's
// commands and state, which reaches the rest of the window through alignform::formOf. Being
// bases, the parts keep every name callable on the window itself. A helper that only its own
// file uses is a function local to that file.
//
// Only the window makes its parts (their constructors are private, TAlignForm their friend),
// and a part reaches the window only while the window is whole: never from the part's own
// constructor or destructor, which run before the window is built and after it is gone
// (formOf asserts it). A menu table calls a command through a member pointer of the class
// that declares it, so the call needs no conversion of the window's address.
//
// Which part owns which state (only the part's own files change it):
//   MouseCommands (_mouse.h)           the pointer and gesture state: pointer, the band, slide,
//                                      grab, marker-flag, anchor, ruler and names gestures,
//                                      tag, searchFromTop, rowHint
//   KeyCommands (_keys.h)              the caret's blink timer, the base pop-up, keyTarget
//   TitleCommands (_titles.h)          the title editor: nameEdit and its open, tag and
//                                      key-preview flags
//   FindCommands (_titles.h)           the two find dialogs and where the searches go on
//   SplitCommands (_split.h)           the splitter and its drags and frame watches (the
//                                      pane links themselves are the window's, below)
//   OptionCommands (_options.h)        the spacing up-down control
//   ImportCommands (_import.h)         the View Tree and Remove Tree items
//   TranslationCommands (_translate.h) the codon table and the translation options
//   MutualInfoCommands (_mutualinfo.h) the mutual information state (mutualInfo)
//   ChartCommands (_composition.h)     chartOpened, the tests' view of the charts opened
//   MapCommands (_restmap.h)           the last plasmid map opened
//   SequenceCommands, WebCommands, GapEditCommands, SaveCommands, WindowCommands,
//   LaunchCommands, ReadingFrameCommands, CompareCommands, FeatureCommands and
//   RnaToolCommands keep no state: they act on the document and on the window's state.
// The window itself keeps the document, the construction fields, the display state, the
// settings-driven view and edit modes, the pane links of a split view, the calculation
// settings, the dynamic menus, the controls and the row pools.
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/TAlignForm_gapedit.h"
#include "aligneditor/TAlignForm_keys.h"
#include "aligneditor/TAlignForm_commands.h"
#include "aligneditor/TAlignForm_import.h"
#include "aligneditor/TAlignForm_launch.h"
#include "aligneditor/TAlignForm_compare.h"
#include "aligneditor/TAlignForm_composition.h"
#include "aligneditor/TAlignForm_featcmds.h"
#include "aligneditor/TAlignForm_mouse.h"
#include "aligneditor/TAlignForm_mutualinfo.h"
#include "aligneditor/TAlignForm_options.h"
#include "aligneditor/TAlignForm_save.h"
#include "aligneditor/TAlignForm_readingframes.h"
#include "aligneditor/TAlignForm_restmap.h"
#include "aligneditor/TAlignForm_rnatools.h"
#include "aligneditor/TAlignForm_sequence.h"
#include "aligneditor/TAlignForm_web.h"
#include "aligneditor/TAlignForm_split.h"
#include "aligneditor/TAlignForm_titles.h"
#include "aligneditor/TAlignForm_translate.h"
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

#include <QFont>
#include <array>
#include <cassert>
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
namespace aledit {
struct Changed;
}
namespace gbfeat {
struct Options;
}

namespace alignform {
// Whether the window is whole: set by the window's constructor before it wires its parts and
// cleared when its destructor is done. It is a base ahead of the parts, so it exists while
// they are built and destroyed, and reads false then.
class ConstructedFlag {
 public:
  bool constructed() const { return constructed_; }

 private:
  friend class ::TAlignForm;
  bool constructed_ = false;
};
}  // namespace alignform

class TAlignForm : public plat::ChildForm,
                   public docs::DocumentHost,
                   public MainFrameChild,
                   public plat::CommandSink,
                   public plat::MotifSearchTarget,
                   public external::FeedSource,
                   public treeview::TreeKeeper,
                   public seqwin::NamedParts,
                   public alignform::ConstructedFlag,
                   public alignform::SequenceCommands,
                   public alignform::WebCommands,
                   public alignform::OptionCommands,
                   public alignform::SplitCommands,
                   public alignform::MouseCommands,
                   public alignform::GapEditCommands,
                   public alignform::KeyCommands,
                   public alignform::TitleCommands,
                   public alignform::FindCommands,
                   public alignform::SaveCommands,
                   public alignform::ImportCommands,
                   public alignform::WindowCommands,
                   public alignform::LaunchCommands,
                   public alignform::TranslationCommands,
                   public alignform::MutualInfoCommands,
                   public alignform::ChartCommands,
                   public alignform::ReadingFrameCommands,
                   public alignform::MapCommands,
                   public alignform::CompareCommands,
                   public alignform::FeatureCommands,
                   public alignform::RnaToolCommands {
  Q_OBJECT
  // Parts that reach the window's own construction state.
  friend class alignform::SplitCommands;
  friend class alignform::OptionCommands;
  friend class alignform::MouseCommands;  // its wiring makes the display hosts first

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
  // The file an untitled document was made from (a trace's sequence), as its caption names it.
  std::string madeFrom;
  // The document's source as reports name it: its file; while it has none of its own, the
  // file it was made from.
  std::string sourceName() const {
    return doc.formatCode == docs::FormatNone && !madeFrom.empty() ? madeFrom : doc.fileName;
  }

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
  std::string busyWith() const override;
  bool hasUnsavedWork() const override;
  bool askSaveWork() override;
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

  // The selected protein and nucleotide records, for an accessory that is fed sequences
  // (TAlignForm_clustal.cpp).
  external::FeedSet feedSet() const override;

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

 public:
  // The view and shading commands' wiring (TAlignForm_viewmodes.cpp, TAlignForm_idsim.cpp).
  void wireViewCommands();
  void wireShadingCommands();

  // The RNA menu (TAlignForm_menus.cpp); its commands are alignform::MutualInfoCommands.
  static plat::MenuDecl rnaMenuDecl(TAlignForm* w);

  // A tree window's edit of a tree this document keeps (TAlignForm_import.cpp).
  bool keepTreeEdit(const docs::Tree& tree) override;

  // What other concerns read or wire of the mouse gestures, the gap editing and the cursor
  // and keyboard editing; those are parts (TAlignForm_mouse.h, TAlignForm_gapedit.h,
  // TAlignForm_keys.h).
  int rowsTop() const { return rulerHeight; }  // the rows begin below the ruler
  bool inEditMode() const { return editModeIndex == 1; }
  QWidget* cursor = nullptr;  // the caret
  int popupSeq = -1, popupCol = 0;  // where the last right click opened the base pop-up
  // Openers of the single-sequence editor (the frame makes it; TAlignForm_names.cpp).
  void NewSequence1Click(QObject* sender = nullptr);
  void EditSequence1Click(QObject* sender = nullptr);
  void Openatcursorposition1Click(QObject* sender = nullptr);

  // The motif dialog's "Find Next" with this window as its target (TAlignForm_find.cpp); the
  // titles and searches themselves are parts (TAlignForm_titles.h).
  void SearchMotif() override;

  // The menu items of alignform::ReadingFrameCommands (TAlignForm_menus.cpp).
  void wireReadingFrameCommands();

  // The second pane: shared is the document of the pane this one joins (nullptr: a document
  // of its own).
  TAlignForm(QWidget* owner, int slot, AlignMainWindow* mainWindow, std::shared_ptr<docs::AlignDocument> shared);
  bool closing = false;  // the window began to close
};

namespace alignform {
// The window a part belongs to: each part is a base of TAlignForm and of nothing else. Only
// while the window is whole: not from a part's constructor or destructor.
template <class Part>
TAlignForm& formOf(Part* part) {
  TAlignForm& w = static_cast<TAlignForm&>(*part);
  assert(w.constructed() && "a part reached its window outside the window's lifetime");
  return w;
}
template <class Part>
const TAlignForm& formOf(const Part* part) {
  const TAlignForm& w = static_cast<const TAlignForm&>(*part);
  assert(w.constructed() && "a part reached its window outside the window's lifetime");
  return w;
}
}  // namespace alignform
