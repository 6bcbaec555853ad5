// Construction of the alignment window: defaults, saved view settings, feature-key
// names, the ruler texts and metrics, and the dynamic menus (bookmarks, accessory
// applications, shortcuts, recent files).
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/menubuilders.h"
#include "documents/featurekeys.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// A window is made in two stages. The constructor creates or joins a document, builds the controls
// and connects the commands; constructSteps then gives the fields their starting values inside
// guardOperation. In there, fixed defaults come first, readViewSettings lays the saved settings
// over them, and applyMetrics turns the resulting fonts into cell and ruler sizes. A second pane
// shares its document with the first, so the constructor copies the document fields those steps
// reset and puts them back afterwards. The settings are read from the ini file named here, grouped
// by the sections below.
constexpr const char* kIni = "Velmora.ini";
constexpr const char* kView = "View Default";
constexpr const char* kMode = "Default Mode";
constexpr const char* kToggling = "Translation Toggling";

}  // namespace

// Passes no shared document, so the window creates a fresh one of its own.
TAlignForm::TAlignForm(QWidget* owner, int slot, AlignMainWindow* main) : TAlignForm(owner, slot, main, nullptr) {}

TAlignForm::TAlignForm(QWidget* owner, int slot, AlignMainWindow* main, std::shared_ptr<docs::AlignDocument> shared)
    : plat::ChildForm(nullptr),
      docHolder_(shared ? std::move(shared) : std::make_shared<docs::AlignDocument>()),
      doc(*docHolder_) {
  // Every base and member is built: the parts may reach the window from here on.
  constructed_ = true;
  // A second pane joins a document that is already open: the construction steps that
  // start a fresh document must leave it as it is.
  const bool joining = docHolder_.use_count() > 1;
  // These are the document fields that constructSteps or readViewSettings overwrite. They are
  // copied before either runs and written back at the end when the pane is joining. A new reset of
  // a document field in those steps needs an entry here as well.
  struct Kept {
    int32_t formatCode, seqMask, numberingMask;
    bool modified, inColor;
  } const kept{doc.formatCode, doc.seqMaskIndex, doc.numberingMaskIndex, doc.modified, doc.sequencesInColor};
  // 1. The form with its controls and menus. The owner frees the window with itself.
  setObjectName("AlignForm");
  resize(700, 450);
  // The window is not a Qt child of its owner, so this signal ties their lifetimes together. It is
  // left out when the owner is the main window's frame. released_ is set before the deletion,
  // which deleteLater puts off to the event loop.
  if (owner && (!main || owner != main->frameWidget())) connect(owner, &QObject::destroyed, this, [this] {
      released_ = true;  // the registry went with its owner
      deleteLater();
    });
  // The document keeps the first pane as its host when a second one joins.
  if (!joining) doc.setHost(this);
  // The controls and menus must exist before the wire calls that follow, which attach commands to
  // them.
  buildForm();
  wireViewCommands();
  wireShortcutCommands();
  wireSaveCommands();
  wireImportCommands();
  wireGapEditCommands();
  wireKeyCommands();
  wireWindowCommands();
  wireTitleCommands();
  wireSearchCommands();
  wireSequenceCommands();
  wireRnaToolCommands();
  wireTranslationCommands();
  wireReadingFrameCommands();
  wireRestMapCommands();
  wireChartCommands();
  wireProfileCommands();
  wireFeatureCommands();
  wirePlasmidCommands();
  plat::guardOperation("setup of Alignment form", [&] {
    // While this is set, LoadAnalysisPreferences skips its repaint. mainWindow has to be set
    // before constructSteps, which reads the program folders from it.
    initializing = true;
    slotIndex = slot;
    mainWindow = main;
    constructSteps();
  });
  initializing = false;
  wireMouseCommands();
  wireSplitCommands();
  // Has to come after constructSteps, which clears the format code, both mask indexes and the
  // modified flag and reloads the colour setting.
  if (joining) {
    doc.formatCode = kept.formatCode;
    doc.seqMaskIndex = kept.seqMask;
    doc.numberingMaskIndex = kept.numberingMask;
    doc.modified = kept.modified;
    doc.sequencesInColor = kept.inColor;
  }
}

TAlignForm::~TAlignForm() {
  closing = true;
  if (hasSplitPartner) RemoveSplitPane();
  else dropSplitLinks();
  // Only the pane that is the host clears it; a closing second pane leaves the first one in charge
  // of the document.
  if (&doc.host() == static_cast<docs::DocumentHost*>(this)) doc.setHost(nullptr);
  constructed_ = false;  // the parts' destructors and the controls' deletion come next
}

// The order of the steps matters: fonts and spacing must be read before applyMetrics measures
// them, and the split flags and view settings must be in place before the translation toggle runs.
void TAlignForm::constructSteps() {
  // 2. Feature-key names.
  for (int i = 0; i < kFeatureKeys; ++i) featureKeyNames[size_t(i)] = docs::kFeatureKeyNames[size_t(i)];
  featureKeyCount = kFeatureKeys;
  // 3. The document and its snapshot start empty (a fresh AlignDocument).
  doc.formatCode = docs::FormatNone;
  doc.modified = false;
  // 4.
  inverseShading = strengthShading = strengthInverseShading = false;
  // Cleared before TranslationToggleControl1Click is called below, which would otherwise pass the
  // call on to splitMain.
  hasSplitPartner = isSplitPartner = splitSideBySide = false;
  spacing = 0.85;
  HorizontalBar->hide();
  VerticalBar->hide();
  // 5. Geometry.
  namesWidth = Panel1->width() + 1;
  // The designed names width fits the designed title font.
  namesCellWidth = std::max(1, QFontMetrics(QFont("Courier New", 11)).horizontalAdvance("AWMQ") / 4);
  placeHolder->resize(0, placeHolder->height());
  HorizontalBar->setValue(0);
  NamesBar->setValue(0);
  // 6.
  if (mainWindow) {
    // Without a main window these four keep the values they already had.
    editorExpanded = mainWindow->editorExpandedDefault();
    programDir = mainWindow->programFolder();
    tempDir = mainWindow->tempFolder();
    databaseDir = mainWindow->databaseFolder();
  }
  // 7.
  doc.sequencesInColor = false;
  setItemChecked("BlackWhite1", true);
  // BuildRulerTexts counts from this value, so it is set first.
  rulerStart = 1;
  BuildRulerTexts();
  rulerStartBox->setText("1");
  seqFont = QFont("Courier New");
  // A provisional size: readViewSettings replaces it with a point size, 11 unless another is
  // saved.
  seqFont.setPixelSize(15);
  titleFont = seqFont;
  tickFont = numberFont = seqFont;
  // 8.
  LoadAnalysisPreferences();
  // 9, 10.
  readViewSettings();
  // 11.
  doc.seqMaskIndex = doc.numberingMaskIndex = -1;
  searchSeq = searchPos = 0;
  // 12.
  applyMetrics();
  // 13.
  FillFontBox();
  // Comes after FillFontBox, which empties the list and would lose the choice.
  fontBox->setCurrentText(seqFont.family());
  rememberedHeight = height();
  // 14, 15, 16.
  buildBookmarkItems();
  buildAccessoryItems();
  applyMenuShortcuts();
  // 17.
  grabDrag = editModeIndex == 2;
  setButtonDown("GandD", grabDrag);
  // 18.
  {
    plat::IniFile ini(kIni);
    ignoreCheck->setChecked(ini.readBool(kToggling, "Ignore gaps in codons", false));
    forceCheck->setChecked(ini.readBool(kToggling, "Force contiguous codons", false));
  }
  // readViewSettings left the label in the state opposite to the saved one, so this single flip
  // brings all the translation controls to the saved state.
  TranslationToggleControl1Click();
  // 19.
  setItemChecked("AutoUpdateOptions1", autoUpdate);
  // Saving by hand is offered only while automatic saving is off.
  if (QAction* a = item("SaveOptionsasDefault1")) a->setVisible(!autoUpdate);
  // 20.
  if (!showControlBars) {
    SpeedBar->hide();
    Panel3->hide();
    // The same sum as in applyMetrics, taken again after the bars are hidden.
    rulerHeight = Panel1->y() + Panel2->height();
    if (QAction* a = item("ControlBar1")) a->setText("Show Control Bar");
  }
  // 21 and 23 place the ruler and the splitter: the layout code does that from these metrics.
  // 22. The decimal separator of the system's number format.
  {
    // Formats a sample number and takes its second character: "8,345" gives a comma and "8.345" a
    // point. The point is also the fallback when the text is too short.
    QString t = QLocale::system().toString(8.345, 'f', 3).left(5);
    decimalSeparator = t.size() >= 2 ? plat::toCp1252(t.mid(1, 1))[0] : '.';
  }
  // 24.
  {
    plat::IniFile ini(kIni);
    idSimCutoff = ini.readInteger(kView, "Id/Sim CutOff", 50);
  }
  // The list goes in steps of ten: a cut-off of 50 selects entry 5, anything below 1 entry 0, and
  // large values stop at the last entry.
  shadeBox->setCurrentIndex(idSimCutoff < 1 ? 0 : std::min(idSimCutoff / 10, shadeBox->count() - 1));
  referenceSeq = 0;
  dotCharBox->setCurrentIndex(1);
  dotCharBox->setVisible(conservationPlot);
  LoadSimilarityMatrix();
  // 25.
  {
    plat::IniFile ini(kIni);
    // The names must be loaded before makeRecentFileItems builds the menu from them.
    for (int k = 0; k < kRecentFiles; ++k)
      recentFiles[size_t(k)] = settings::readString(ini, settings::keys::RecentFile[k]);
  }
  makeRecentFileItems();
  // 27.
  openMaximized = mainWindow && !mainWindow->hasActiveChild();
  defaultFeatureColor = 0xC0C0C0;
  warnIgnoredResidues = true;
  doc.formatCode = docs::FormatNone;
}

// Builds two strings that are drawn by column. The tick line repeats a five-character group 153
// times, 765 characters, with the bar at each fifth place. The number line is 55 blanks with the
// multiples of ten written over them: from a start of 1, "10" begins at index 9 and "40" at index
// 39; from a start of 95, "100" begins at index 5.
void TAlignForm::BuildRulerTexts() {
  rulerTicks.clear();
  rulerTicks.reserve(765);
  for (int i = 0; i < 153; ++i) rulerTicks += "''''|";
  rulerNumbers.assign(55, ' ');
  // The largest offset is 48, which leaves seven places of the 55 for the digits of the last
  // number.
  for (int n = rulerStart; n <= rulerStart + 48; ++n) {
    if (n % 10 != 0) continue;
    const std::string num = std::to_string(n);
    // The number begins under its column (counted from the ruler's start) and
    // overwrites the blanks there, so the line keeps its length.
    const size_t at = size_t(n - rulerStart);
    if (at >= rulerNumbers.size()) continue;
    const std::string part = num.substr(0, rulerNumbers.size() - at);
    rulerNumbers.replace(at, part.size(), part);
  }
}

// Sets the fields and the matching buttons and menu ticks together, so that they agree. The second
// argument of each read is the value used when the key is absent. Nothing is measured here;
// applyMetrics has to follow for the fonts and spacing to take effect.
void TAlignForm::readViewSettings() {
  plat::IniFile ini(kIni);
  auto b = [&](const char* key, bool def) { return ini.readBool(kView, key, def); };
  auto setDown = [&](const char* btn, const char* menuItem, bool on) {
    setButtonDown(btn, on);
    if (menuItem) setItemChecked(menuItem, on);
  };

  // Text that can't be parsed as a number gives 0.85, the same as a missing key.
  spacing = plat::parseDouble(ini.readString(kView, "Spacing", "0.85")).value_or(0.85);
  showControlBars = b("Show Control Bars", true);

  doc.sequencesInColor = b("Color", false);
  setItemChecked("Color1", doc.sequencesInColor);
  setItemChecked("BlackWhite1", !doc.sequencesInColor);
  // Colour and monochrome are one choice: one button of the pair stands pressed.
  if (QToolButton* in = button("inColorButton"); in && !in->group()) {
    auto* pair = new QButtonGroup(this);
    pair->setExclusive(true);
    pair->addButton(in);
    if (QToolButton* mono = button("monoButton")) pair->addButton(mono);
  }
  setButtonDown(doc.sequencesInColor ? "inColorButton" : "monoButton", true);

  // Bold is set before the family and size, which leave the weight alone, so the copies of seqFont
  // made further down carry it too.
  if (b("Bold", false)) {
    setItemChecked("Bold1", true);
    setButtonDown("BoldButton", true);
    for (QFont* f : {&seqFont, &titleFont, &numberFont, &tickFont}) f->setBold(true);
  }
  seqFont.setFamily(plat::fromDocText(ini.readString(kView, "Font", "Courier New")));
  const int size = ini.readInteger(kView, "Size", 11);
  seqFont.setPointSize(std::max(1, size));
  titleFont = seqFont;
  // Entry 0 stands for size 5, so the default of 11 selects entry 6.
  fontSize->setCurrentIndex(size - 5);

  editModeIndex = ini.readInteger(kMode, "Mode", 0);
  // A saved mode outside 0 to 2 leaves the box without a choice and none of the three menu items
  // ticked.
  editMode->setCurrentIndex(editModeIndex >= 0 && editModeIndex <= 2 ? editModeIndex : -1);
  setItemChecked("SlideResidues1", editModeIndex == 0);
  setItemChecked("EditResidues1", editModeIndex == 1);
  setItemChecked("GrabDrag1", editModeIndex == 2);
  editModeMode->setVisible(editModeIndex == 1);
  overwriteMode = ini.readBool(kMode, "Overwrite Mode", false);
  editModeMode->setCurrentIndex(overwriteMode ? 1 : 0);

  windowColor = plat::WinColor(ini.readInteger(kView, "Background Color", 0xFFFFFF));
  namesColor = plat::WinColor(ini.readInteger(kView, "Title Background Color", 0xFFFFFF));
  sequenceColor = plat::WinColor(ini.readInteger(kView, "Sequence Color", 0));
  titleColor = plat::WinColor(ini.readInteger(kView, "Title Color", 0));
  tickFont = numberFont = seqFont;

  const bool mi = b("Mutual Information Examiner", false);
  MILabel->setVisible(mi);
  for (const char* n : {"xLab", "yLab", "xValue", "yValue", "MICalc", "maskNums"}) control(n)->setVisible(mi);
  setItemChecked("MIExam", mi);
  setButtonDown("MIButton", mi);
  // The sequence count and the controls above take turns: one is shown exactly when the other is
  // hidden.
  numSeqsLabel->setVisible(!mi);

  reverseButtons = b("Reverse Buttons", false);
  setDown("reverseButton", "ReverseMouseButtonsforSequenceManipulation1", reverseButtons);
  // The toggle handler below flips the controls, so they start opposite to the setting.
  toggleLabel->setVisible(!b("Translation Toggle Control", false));

  insertGapMode = b("Insert", false);
  setDown("insertButton", "Insertgapwithrightmouseclick1", insertGapMode);
  deleteGapMode = b("Delete", false);
  setDown("deleteButton", "Deletegapwithrightmouseclick1", deleteGapMode);
  insertOthersMode = b("Insert Others", false);
  setDown("insertOtherButton", "Insertgapinallothersequenceswithrightmouseclick1", insertOthersMode);
  deleteOthersMode = b("Delete Others", false);
  setDown("deleteOtherButton", "Deletegapinallothersequenceswithrightmouseclick1", deleteOthersMode);
  lockedBlockMove = b("shift down", true);
  setDown("shiftDownButton", "Movedownstreamsequenceasalockedblock1", lockedBlockMove);
  // The two buttons show one flag from both sides, so this one takes the negated value.
  setDown("shiftUpButton", "Slideselectedresiduesfreely1", !lockedBlockMove);

  setDown("normalColorButton", "NormalView1", b("Normal Color", true));
  setDown("backColorButton", "Inversebackgroundcolored1", b("Back Color", false));
  setDown("alignButton", "StrengthofAlignment1", b("Align", false));
  setDown("backAlignButton", "StrengthofAlignmetInverse1", b("Align Back", false));
  idSimShading = b("Similarity/Identity shading", false);
  setDown("simIdButton", "IdentitySimilarityshading1", idSimShading);
  // The cut-off box belongs to the identity/similarity view.
  shadeBox->setVisible(idSimShading);
  setDown("featSeqButton", "SequencesandGraphicalFeatures1", b("Sequences and Features", false));
  setDown("featOnlyButton", "GraphicalFeatures1", b("Features only", false));
  conservationPlot = b("Conservation plot", false);
  setDown("dotConsButton", "Conservationplot1", conservationPlot);
  if (b("In Color", true)) setButtonDown("inColorButton", true);
  if (b("Monochrome", false)) setButtonDown("monoButton", true);
  autoUpdate = b("Auto-Update", false);
  showPositionHint = b("Show sequence position by mouse", true);
  setItemChecked("Showsequencepositionbymousearrow1", showPositionHint);
  changeTitlesByClick = b("Change titles with mouse click", true);
  setItemChecked("ChangeTitlesbyclickingselectedtitles1", changeTitlesByClick);
  setButtonDown("ignoreAnchors", b("Ignore column anchors when aligning", false));
}

// Must run again after a change of font or spacing. The cell width is the mean advance of four
// letters, at least 1 so that the division at the end is defined. The row height is cut to whole
// pixels: a font height of 18 at a spacing of 0.85 gives 15.3, so 15.
void TAlignForm::applyMetrics() {
  QFontMetrics fm(seqFont);
  cellWidth = std::max(1, fm.horizontalAdvance("AWMQ") / 4);
  rowHeight = int(fm.height() * spacing);
  tickFont = numberFont = seqFont;
  const int tickH = QFontMetrics(tickFont).height();
  const int numH = QFontMetrics(numberFont).height();
  // Half a tick line plus a full number line: heights of 18 and 18 give 9 + 18 = 27.
  Panel2->resize(Panel2->width(), tickH / 2 + numH);
  rulerHeight = Panel1->y() + Panel2->height();
  // A larger title font widens the names by as much, so as many title characters stay in
  // view; the splitter sets the width in between.
  const int titleCell = std::max(1, QFontMetrics(titleFont).horizontalAdvance("AWMQ") / 4);
  if (namesCellWidth > 0 && titleCell != namesCellWidth) {
    // Scales by the ratio of the new cell to the old: 120 pixels at a cell of 8 become 150 at a
    // cell of 10. The result is never below 12.
    const int wide = std::max(12, int(std::lround(double(namesWidth) * titleCell / namesCellWidth)));
    // A shown window keeps its splitter in reach; one still being built has no width yet.
    namesWidth = body->isVisible() && body->width() > 24 ? std::min(wide, body->width() - 12) : wide;
  }
  // Stored only after the scaling, which needs the old value; storing it means a repeated call
  // with the same font changes nothing.
  namesCellWidth = titleCell;
  // Uses the final names width: a body of 700 with 150 for the names and cells of 10 shows 55
  // columns.
  visibleColumns = (body->width() - namesWidth) / cellWidth;
}

void TAlignForm::LoadAnalysisPreferences() {
  plat::IniFile ini(kIni);
  std::string nucleotide =
      alignview::includedSet(settings::readString(ini, settings::readerDefaults::AlignmentNucleotideCharacters));
  std::string amino = alignview::includedSet(settings::readString(ini, settings::readerDefaults::AlignmentAminoAcidCharacters));
  const bool countOthers = settings::readBool(ini, settings::keys::CountNonIncludedResidues);
  // Compares with the values in use before they are replaced below. A change in either set or in
  // the counting rule lets the residue warning be asked again.
  if (nucleotide != nucleotideIncluded || amino != aminoIncluded || countOthers != countNonIncluded)
    residueWarningAsked = false;
  nucleotideIncluded = std::move(nucleotide);
  aminoIncluded = std::move(amino);
  countNonIncluded = countOthers;
  using namespace settings::keys;
  // The order here fixes what each index of basePairColors means to the rows that receive the
  // array.
  const settings::PrefKey* colours[5] = {&RnaWatsonCrick, &RnaWobble, &RnaMismatch, &RnaUnknownOrGap,
                                         &RnaSingleStranded};
  for (int i = 0; i < 5; ++i) basePairColors[size_t(i)] = plat::WinColor(settings::readInt(ini, *colours[i]));
  for (int k = 0; k < rowPairCount; ++k) seqRows[size_t(k)]->setPairColors(basePairColors);
  // No repaint while a document is loading or the window is still being built.
  if (!doc.loading && !initializing) RepaintSequences();
}

void TAlignForm::FillFontBox() {
  QStringList fams = QFontDatabase::families();
  fams.sort();
  fontBox->clear();
  fontBox->addItems(fams);
}

// Flips the translation controls in both panes of a split. A second pane hands the call to the
// main pane, which changes itself, saves the options once and then changes its partner.
void TAlignForm::TranslationToggleControl1Click(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->TranslationToggleControl1Click();
    return;
  }
  auto apply = [](TAlignForm* w) {
    // Asks isHidden and not isVisible because this also runs during construction: in a window not
    // yet shown isVisible is false for each control, while isHidden reports what was set on the
    // label itself.
    if (!w->toggleLabel->isHidden()) {
      w->ignoreCheck->hide();
      w->toggleLabel->hide();
      w->forceCheck->hide();
      w->setItemChecked("TranslationToggleControl1", false);
      // The cut-off box comes back only if the identity/similarity view is on.
      if (w->idSimShading) w->shadeBox->show();
    } else {
      w->ignoreCheck->show();
      w->toggleLabel->show();
      w->forceCheck->show();
      w->setItemChecked("TranslationToggleControl1", true);
      // Turning the translation controls on closes the mutual information controls along with
      // their menu tick and button, and brings back the sequence count in their place.
      w->MILabel->hide();
      for (const char* n : {"xLab", "yLab", "xValue", "yValue", "MICalc", "maskNums"}) w->control(n)->hide();
      w->setItemChecked("MIExam", false);
      w->setButtonDown("MIButton", false);
      w->doc.showSequenceCount();
      w->numSeqsLabel->show();
      w->shadeBox->hide();
    }
  };
  apply(this);
  autoSaveOptions();
  // The partner flips from the state of its own label, not from that of the main pane.
  if (hasSplitPartner && splitPartnerPane) apply(splitPartnerPane);
}

void TAlignForm::buildBookmarkItems() {
  menubuild::buildBookmarkItems(programDir, menu("Internet1"), bookmarkItems, bookmarkAddresses, bookmarkCount);
}

void TAlignForm::buildAccessoryItems() {
  accessoryCount = menubuild::buildAccessoryItems(programDir, menu("Accessory1"), accessoryItems);
  // ClustalW stands in the menu, defined accessories or not; its separator only before them.
  if (QAction* a = item("NClustal1")) a->setVisible(accessoryCount > 0);
}

void TAlignForm::makeRecentFileItems() { menubuild::makeRecentFileItems(menu("FileMenu"), recentFiles, recentFileItems); }

// A name without a button is ignored. setChecked does not emit clicked, so a handler connected to
// that signal doesn't run when settings are loaded.
void TAlignForm::setButtonDown(const std::string& name, bool down) {
  if (QToolButton* b = button(name)) b->setChecked(down);
}
