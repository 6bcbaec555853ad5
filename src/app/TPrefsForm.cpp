/*
 * Builds the tabbed preferences dialog from the list of settings keys, fills it from the ini file
 * and writes it back on saving. buildPages picks a control to suit each key and records the pair
 * in fields_, which load, sectionValues, invalidField and writeKeys then walk. The ten quality
 * levels also live in three arrays that the controls' signals update and that writeKeys saves
 * from. ApplyClick checks the fields, writes most keys in one batch, settles the two folders,
 * stores the RNA colours, and last makes the open alignment and contig windows take up the new
 * values.
 */
#include "app/TPrefsForm.h"
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TAlignForm.h"
#include "app/TAlignMainForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <map>

namespace {

using settings::KeyType;
using settings::PrefKey;

// load and ApplyClick both open this name, so what one saves the other reads back.
constexpr const char* kIni = "Velmora.ini";

// Control names of the keys, as the analyses that read the dialog know them.
struct ControlName {
  // Section and key are needed together, because texts such as "Alignment Numbering" and "Show
  // Nucleotides" occur in more than one section.
  std::string_view section, key;
  const char* name;
};
constexpr std::string_view P = settings::sections::PhrapContigEditor;
constexpr std::string_view MI = settings::sections::MutualInformation;
constexpr std::string_view CV = settings::sections::Covariation;
constexpr std::string_view PP = settings::sections::PotentialPairings;
// Matching is by exact text, so a spelling such as "Thresshold" has to stay the same as in the
// settings keys. A key without a row here gets an empty control name: its control can't be found
// by name, and its label is the key text.
constexpr ControlName kNames[] = {
    {P, "relative trace directory", "traceDirBox"}, {P, "relative phd file directory", "phdDirBox"},
    {P, "length of subsequence to test for directional orientation", "lengthForDirectionBox"},
    {P, "gap initiation penalty", "gipb"}, {P, "gap extension penalty", "gepb"}, {P, "match score", "msb"},
    {P, "mismatch penalty", "mmpb"}, {P, "shade phrap quality above or equal to", "aboveThresh"},
    {P, "above threshhold back color", "aboveThreshBack"}, {P, "above threshhold font color", "aboveThreshFont"},
    {P, "number of undo levels", "undoNumBox"}, {P, "auto-synchronize trace scrolling", "syncCheck"},
    {P, "synchronization point", "syncPointBox"}, {P, "auto open and close traces", "autoOpenCheck"},
    {P, "default number of traces", "numOpenBox"}, {P, "default trace height (pixels)", "traceHeightBox"},
    {P, "auto convert edits", "autoConvertCheck"}, {P, "convert edits to quality of", "autoConvertBox"},
    {P, "threshhold for contig consensus", "phrapConsPercentBox"},
    {P, "non-consensus phrap character", "phrapNonConsensBox"}, {P, "default global contig spacing", "defaultSpacingBox"},
    {P, "show ABI base calls on traces", "abiCallsCheck"}, {P, "show phred base calls on traces", "phredCallsCheck"},
    {P, "show contig on traces", "showContigCheck"}, {P, "show title bar on traces", "showTitlesCheck"},
    {P, "show quality bars on traces", "showQualCheck"}, {P, "low quality scanning", "lowQualCheck"},
    {P, "low quality scanning for non-matches to consensus", "lowQualNonConsCheck"},
    {P, "Low Quality Scan Window", "lowQualWindowBox"}, {P, "Low Quality Scan Thresshold", "lowQualThreshholdBox"},
    {P, "Low Quality Scan Window for non-matches to consensus", "lowQualNonConsWindowBox"},
    {P, "Low Quality Scan Thresshold for non-matches to consensus", "lowQualNonConsThreshholdBox"},
    {P, "Low Quality Threshhold Number of Bases", "lowQualNumThreshholdBox"},
    {P, "Low Quality Threshhold Number of Bases for non-matches to consensus", "lowQualNumNonConsThreshholdBox"},
    {P, "Edge of triangular matrix area to ignore for standard", "standardSpaceDropDown"},
    {P, "auto-adjust alignment speed-up parameter", "autoScaleDownCheck"},
    {P, "auto-choose alignment speed-up parameter", "autoScaleCheck"}, {P, "count gaps for consensus", "countGapsCheck"},
    {P, "include gaps in the consensus", "includeGapsCheck"}, {P, "Convert terminal gaps in nexus output", "convertGapsCheck"},
    {P, "Save consensus in nexus output", "saveConsensusCheck"}, {P, "Save standard in nexus output", "saveStandardCheck"},
    {P, "Save single sequences in nexus output", "singleSeqsCheck"},
    {P, "Put titles in single quotes in nexus output", "singleQuotesCheck"},
    {P, "Include genetic code in nexus output", "geneticCodeCheck"}, {P, "Use a primer naming convention", "nameConventionCheck"},
    {P, "Left side of naming convention", "convChar1Box"}, {P, "Right side of naming convention", "convChar2Box"},
    {MI, "Save Table", "saveTable"}, {MI, "Mxy", "MxyTab"}, {MI, "Full Table", "fullTab"}, {MI, "Half Table", "halfTab"},
    {MI, "R1", "R1Tab"}, {MI, "R2", "R2Tab"}, {MI, "Set Mxy to Hx when X is Y", "MxyEHx"},
    {MI, "Set Mxy to zero when X is Y", "MxyEZero"}, {MI, "PC File", "PCForm"}, {MI, "Mac File", "MacForm"},
    {MI, "Pbest", "PBTab"}, {MI, "Pbest Mxy", "pMxy"}, {MI, "Pbest R1", "pR1"}, {MI, "Pbest R2", "pR2"},
    {MI, "Pbest number", "PBScroll"}, {MI, "Nbest", "NBTab"}, {MI, "Nbest Mxy", "nMxy"}, {MI, "Nbest R1", "nR1"},
    {MI, "Nbest R2", "nR2"}, {MI, "Nbest number", "NBScroll"}, {MI, "Link To App", "ExLink"}, {MI, "App Path", "ExPath"},
    {MI, "Open in matrix plotter", "matrixOut"}, {MI, "Alignment Numbering", "MIalNum"}, {MI, "Mask Numbering", "MImNum"},
    {MI, "Nbest By Position", "nByPos"}, {MI, "Nbest All Data", "nAllData"}, {MI, "Pbest By Position", "pByPos"},
    {MI, "Pbest All Data", "pAllData"},
    {CV, "List", "covListTab"}, {CV, "Show Nucleotides", "showNuc"}, {CV, "Positions Only", "posOnly"},
    {CV, "Table", "covPlotTab"}, {CV, "Alignment Numbering", "covalNum"}, {CV, "Mask Numbering", "covmNum"},
    {CV, "Show Invariant", "showInv"}, {CV, "List Alignment Numbering", "lalNum"}, {CV, "List Mask Numbering", "lmaskNum"},
    {CV, "PC File Format", "covPCForm"}, {CV, "Macintosh File Format", "covMacForm"},
    {PP, "A-U pairs", "au"}, {PP, "G-C pairs", "gc"}, {PP, "G-U pairs", "gu"}, {PP, "gap-gap pairs", "gapgap"},
    {PP, "C-U pairs", "cu"}, {PP, "C-A pairs", "ca"}, {PP, "G-A pairs", "ga"}, {PP, "A-A pairs", "aa"},
    {PP, "G-G pairs", "gg"}, {PP, "C-C pairs", "cc"}, {PP, "U-U pairs", "uu"}, {PP, "A-gap pairs", "agap"},
    {PP, "C-gap pairs", "cgap"}, {PP, "G-gap pairs", "ggap"}, {PP, "U-gap pairs", "ugap"},
    {PP, "Alignment Numbering", "ppAlNum"}, {PP, "Mask Numbering", "ppMaskNum"}, {PP, "List", "ppList"},
    {PP, "Allowed Mismatches", "ppMismatch"}, {PP, "Table", "ppTable"}, {PP, "Table Integers", "ppInt"},
    {PP, "Table Frequencies", "ppFreq"}, {PP, "Show Nucleotides", "ppShowNuc"}, {PP, "Positions Only", "ppPosOnly"},
    {PP, "PC File Format", "ppPCForm"}, {PP, "Mac File Format", "ppMacForm"}, {PP, "Invariant Filtering", "ppFilter"},
    {settings::sections::OrfSearching, "start codon", "startCodonBox"},
    {settings::sections::OrfSearching, "minimum ORF size", "minSizeBox"},
    {settings::sections::OrfSearching, "stop codons", "stopsBox"},
    {settings::sections::Translation, "three letter codes", "threeLetterCheck"},
    {settings::sections::Translation, "one letter codes", "oneLetterCheck"},
    {settings::sections::Translation, "show selected nucleic acid only", "selectedOnlyCheck"},
    {settings::sections::Translation, "show entire nucleic acid sequence", "entireNucCheck"},
    {settings::sections::Translation, "show codon usage", "showCodonUsageCheck"},
    {settings::sections::ConsensusSequence, "threshhold", "consensusPercentScroll"},
    {settings::sections::ConsensusSequence, "non consensus character", "nonConsensusBox"},
    {settings::sections::ConsensusSequence, "include gaps", "includeGapsInConsensusCheck"},
    {settings::sections::PairwiseAlignment, "amino acid gap initiate penalty", "aaGapInitBox"},
    {settings::sections::PairwiseAlignment, "amino acid gap extend penalty", "aaGapExtendBox"},
    {settings::sections::PairwiseAlignment, "nucleotide gap initiate penalty", "nucGapInitBox"},
    {settings::sections::PairwiseAlignment, "nucleotide gap extend penalty", "nucGapExtendBox"},
    {settings::sections::PairwiseAlignment, "nucleotide match score", "baseMatchScoreBox"},
    {settings::sections::PairwiseAlignment, "nucleotide mismatch penalty", "baseMismatchScoreBox"},
    {settings::sections::General, "Verify revert to saved", "verifyRTSCheck"},
    {settings::sections::General, "Count non-included residues as positions", "countNonIncludesCheck"},
    {settings::sections::GeneralDefaults, "temp directory", "tempDirBox"},
    {settings::sections::GeneralDefaults, "BLAST database directory", "databaseDirBox"},
    {settings::sections::RnaBasePairs, "Watson-Crick", "wcBtn"}, {settings::sections::RnaBasePairs, "Wobble", "wbBtn"},
    {settings::sections::RnaBasePairs, "Mismatch", "ncBtn"},
    {settings::sections::RnaBasePairs, "involving unknown characters or gaps", "uBtn"},
    {settings::sections::RnaBasePairs, "single stranded", "ssBtn"},
};

// The captions of the dialog's own design; the other controls show their key.
struct Caption {
  const char* name;
  const char* text;
};
// Looked up by control name, not by key, so renaming a control in kNames also means renaming it
// here and in kRadioGroups.
constexpr Caption kCaptions[] = {
    {"saveTable", "Save Table"}, {"MxyTab", "M(x,y)"}, {"fullTab", "Calculate Full Table"},
    {"R1Tab", "Calculate R1"}, {"R2Tab", "Calculate R2"}, {"PBTab", "Pbest"}, {"NBTab", "Nbest"},
    {"nByPos", "by position"}, {"nAllData", "All data"}, {"pByPos", "by position"}, {"pAllData", "All data"},
    {"covListTab", "List"}, {"covPlotTab", "Table (5 = covariation, 0 = no covariation, 1 = invariant)"},
    {"showNuc", "Show Nucleotides"}, {"posOnly", "Positions Only"}, {"covalNum", "Alignment numbering"},
    {"covmNum", "Mask Numbering"}, {"showInv", "Show Invariant Positions"}, {"lalNum", "Alignment numbering"},
    {"lmaskNum", "Mask Numbering"}, {"covPCForm", "PC File Format"}, {"covMacForm", "Macintosh File Format"},
    {"au", "A-U"}, {"gc", "G-C"}, {"gu", "G-U"}, {"gapgap", "gap-gap"}, {"cu", "C-U"}, {"ca", "C-A"},
    {"ga", "G-A"}, {"aa", "A-A"}, {"gg", "G-G"}, {"cc", "C-C"}, {"uu", "U-U"}, {"agap", "A-gap"},
    {"cgap", "C-gap"}, {"ggap", "G-gap"}, {"ugap", "U-gap"},
    {"ppList", "List"}, {"ppTable", "Numerical Table"}, {"ppInt", "Integer"}, {"ppFreq", "Frequency"},
    {"ppAlNum", "Alignment Numbering"}, {"ppMaskNum", "Mask Numbering"}, {"ppShowNuc", "Show Nucleotides"},
    {"ppPosOnly", "Positions Only"}, {"ppPCForm", "PC File Format"}, {"ppMacForm", "Macintosh File Format"},
    {"ppFilter", "Filter invariant pairs"},
    {"syncCheck", "Synchronize trace scrolling"}, {"autoOpenCheck", "Auto open and close chromatograms"},
    {"autoConvertCheck", "Auto-convert edits to quality of "},
    {"autoScaleCheck", "Auto-choose alignment speed enhancement"}, {"geneticCodeCheck", "Include Genetic code table"},
};

// Null means there is no special caption, and buildPages then shows the key text. An empty name
// matches no row and ends up there too.
const char* captionOf(const std::string& name) {
  for (const Caption& c : kCaptions)
    if (name == c.name) return c.text;
  return nullptr;
}

// Radio buttons that exclude each other.
const std::vector<std::vector<std::string>> kRadioGroups = {
    {"fullTab", "halfTab"},     {"MxyEHx", "MxyEZero"},   {"PCForm", "MacForm"},   {"pMxy", "pR1", "pR2"},
    {"nMxy", "nR1", "nR2"},     {"MIalNum", "MImNum"},    {"nByPos", "nAllData"},  {"pByPos", "pAllData"},
    {"showNuc", "posOnly"},     {"covalNum", "covmNum"},  {"lalNum", "lmaskNum"},  {"covPCForm", "covMacForm"},
    {"ppAlNum", "ppMaskNum"},   {"ppInt", "ppFreq"},      {"ppShowNuc", "ppPosOnly"}, {"ppPCForm", "ppMacForm"},
    {"threeLetterCheck", "oneLetterCheck"}, {"selectedOnlyCheck", "entireNucCheck"}};

// Whole-number boxes: their text must convert before anything is written.
bool isWholeNumber(const QString& text, int* out = nullptr) {
  // Blanks around the number are dropped first because from_chars doesn't skip leading white
  // space. It takes a minus sign but no plus sign, so "-5" passes and "+5" doesn't.
  std::string s = text.trimmed().toStdString();
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "12a" stops at the letter and fails. A number too big for an
  // int sets ec and fails as well.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return false;
  // Written on success only, so after a failure the caller keeps the value it started with.
  if (out) *out = v;
  return true;
}

// The result is a tab index and must follow the order of the titles in buildPages. ORF searching
// and translation share page 4, and any section not named here lands on the last page, General.
int pageOf(std::string_view section) {
  namespace s = settings::sections;
  if (section == s::PhrapContigEditor) return 0;
  if (section == s::MutualInformation) return 1;
  if (section == s::Covariation) return 2;
  if (section == s::PotentialPairings) return 3;
  if (section == s::OrfSearching || section == s::Translation) return 4;
  if (section == s::ConsensusSequence) return 5;
  if (section == s::PairwiseAlignment) return 6;
  return 7;
}

// The stored colour has red in its low byte, then green, then blue. 0x0000FF is therefore pure
// red, and 0xFF8000 gives red 0, green 128, blue 255.
QColor qcolour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QComboBox* pickList(QWidget* parent, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  return c;
}
// Both ends are included. numbers(0, 100) has 101 items whose index equals their value, while
// numbers(1, 499) starts at 1, so there the index is one less than the value.
QStringList numbers(int from, int to) {
  QStringList l;
  for (int i = from; i <= to; ++i) l << QString::number(i);
  return l;
}

}  // namespace

// ---- colour panel ----

TColourPanel::TColourPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  // Without this the frame wouldn't paint its palette's Window colour, which is how setColour
  // shows the choice.
  setAutoFillBackground(true);
  setMinimumSize(40, 20);
  setColour(0xFFFFFF);
}

// Changes the panel without emitting picked. Code that sets a level colour this way must update
// the matching array itself, as load does.
void TColourPanel::setColour(unsigned c) {
  // Just the three colour bytes are kept, so the value handed out by colour_ stays within 0 to
  // 0xFFFFFF.
  colour_ = c & 0xFFFFFF;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, qcolour(colour_));
  setPalette(pal);
}

void TColourPanel::mousePressEvent(QMouseEvent*) { setFrameShadow(QFrame::Plain); }

// The panel behaves like a button: the colour chooser opens on release, and picked is emitted
// after a colour has been chosen.
void TColourPanel::mouseReleaseEvent(QMouseEvent* e) {
  setFrameShadow(QFrame::Raised);
  QPoint p = e->position().toPoint();
  // Qt sends the release to the widget that was pressed even when the mouse has moved off it, so
  // dragging away before letting go cancels the click.
  if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) return;
  if (auto c = plat::dialogs().chooseColor(colour_)) {
    setColour(*c);
    emit picked(colour_);
  }
}

// ---- the dialog ----

TPrefsForm::TPrefsForm(TAlignMainForm* frame, QWidget* owner) : plat::ModalForm(owner), frame_(frame) {
  setObjectName("PrefsForm");
  setWindowTitle("Preferences");
  // Has to come before the resize, which measures the tab bar, and before load, which looks up the
  // controls by name and through fields_.
  buildPages();
  // Wide enough for all eight page tabs in this platform's font.
  resize(std::max(560, TabbedNotebook1->tabBar()->sizeHint().width() + 24), 535);
  load();
}

// Compares section and key text, not addresses, so a separate copy of a key still finds its
// control. writeKeys and ApplyClick use the result at once, so the keys they ask for must keep
// their fields.
QWidget* TPrefsForm::controlOf(const PrefKey& k) const {
  for (const Field& f : fields_)
    if (f.key->section == k.section && f.key->key == k.key) return f.control;
  return nullptr;
}

// Reports what the dialog shows now, saved or not. Colour panels and the trace numbering row match
// none of the casts, so their keys are absent from the map. Scroll bars give their raw position,
// not the number in the readout beside them.
std::map<std::string, std::string> TPrefsForm::sectionValues(std::string_view section) const {
  std::map<std::string, std::string> out;
  for (const Field& f : fields_) {
    if (f.key->section != section) continue;
    const std::string key(f.key->key);
    if (auto* b = qobject_cast<QAbstractButton*>(f.control))
      out[key] = b->isChecked() ? "1" : "0";
    else if (auto* s = qobject_cast<QScrollBar*>(f.control))
      out[key] = std::to_string(s->value());
    else if (auto* e = qobject_cast<QLineEdit*>(f.control))
      out[key] = plat::toDocText(e->text());
    else if (auto* c = qobject_cast<QComboBox*>(f.control))
      out[key] = plat::toDocText(c->currentText());
  }
  return out;
}

// A name that belongs to no button counts as unchecked, so a misspelt name gives false without any
// error.
bool TPrefsForm::checked(const char* name) const {
  auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name));
  return b && b->isChecked();
}

void TPrefsForm::buildPages() {
  auto* top = new QVBoxLayout(this);
  TabbedNotebook1 = new QTabWidget(this);
  TabbedNotebook1->setObjectName("TabbedNotebook1");
  top->addWidget(TabbedNotebook1);
  // Indexed by the result of pageOf. The titles below, the tabs and this array must keep the same
  // order and length.
  std::array<QFormLayout*, 8> forms{};
  const char* titles[] = {"phrap", "Mutual Information", "Covariation", "Potential Pairings",
                          "ORFs", "Consensus", "Pairwise Alignment", "General"};
  for (int i = 0; i < 8; ++i) {
    auto* area = new QScrollArea(TabbedNotebook1);
    auto* page = new QWidget(area);
    forms[size_t(i)] = new QFormLayout(page);
    // Long captions go above their fields, so every field shows without sideways scrolling.
    forms[size_t(i)]->setRowWrapPolicy(QFormLayout::WrapLongRows);
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TabbedNotebook1->addTab(area, titles[i]);
  }
  // Maps each radio button's name to its group. The buttons don't exist yet; they join their group
  // when the key loop creates them.
  std::map<std::string, QButtonGroup*> groupOf;
  for (const auto& g : kRadioGroups) {
    // Qt makes radio buttons with the same parent exclude each other, and those on one page share
    // a parent. Separate groups let "Calculate R1" style choices such as pMxy and nMxy be selected
    // side by side.
    auto* bg = new QButtonGroup(this);
    for (const auto& n : g) groupOf[n] = bg;
  }
  auto nameOf = [](const PrefKey& k) -> std::string {
    for (const ControlName& c : kNames)
      if (c.section == k.section && c.key == k.key) return c.name;
    return {};
  };
  // The level keys get one row per level; the residue lists and the page number are special.
  auto levelIndex = [](const PrefKey& k, const PrefKey (&arr)[10]) {
    // Gives the level from 0 to 9, or -1 when the key isn't in the array. The text comparison
    // catches a key that is a copy with another address.
    for (int i = 0; i < 10; ++i)
      if (&k == &arr[i] || (k.section == arr[i].section && k.key == arr[i].key)) return i;
    return -1;
  };
  // fields_ keeps the address of each key, so the list returned here must outlive the dialog. Its
  // order is also the order in which fields are loaded, checked and written.
  for (const PrefKey& k : settings::preferenceKeys()) {
    // The current page has no control of its own: load selects the tab from it, and writeKeys
    // saves the tab that is showing.
    if (k.section == settings::keys::CurrentPage.section) continue;
    // These two become the pairs of lists built after this loop, so they have no entry in fields_.
    if (k.key == settings::keys::NucleotideCharacters.key || k.key == settings::keys::AminoAcidCharacters.key) continue;
    QFormLayout* form = forms[size_t(pageOf(k.section))];
    QWidget* parent = form->parentWidget();
    QWidget* w = nullptr;
    std::string name = nameOf(k);
    const char* caption = captionOf(name);
    QString label = caption ? QString::fromLatin1(caption) : QString::fromStdString(std::string(k.key));
    // The chain tests the special keys first and falls back on the key's type. The level keys must
    // be caught here, or they would get a plain control that doesn't update the arrays.
    if (int lv = levelIndex(k, settings::keys::LevelThreshold); lv >= 0) {
      auto* c = pickList(parent, numbers(0, 100));
      // Names run from b1 to b10. load and writeKeys recognise the level lists by the leading "b",
      // so no other fixed pick list may have a name starting with that letter.
      name = QStringLiteral("b%1").arg(lv + 1).toStdString();
      // Item i shows the number i, so the index can be stored as the threshold itself.
      connect(c, &QComboBox::currentIndexChanged, this, [this, lv](int i) { qualityThreshold[size_t(lv)] = i; });
      w = c;
    } else if (int lc = levelIndex(k, settings::keys::LevelColour); lc >= 0) {
      auto* p = new TColourPanel(parent);
      name = QStringLiteral("cl%1").arg(lc + 1).toStdString();
      // picked comes only from a choice made with the mouse, so this runs for the user's changes
      // and not while load sets the panel.
      connect(p, &TColourPanel::picked, this, [this, lc](unsigned c) { qualityColor[size_t(lc)] = int(c); });
      w = p;
    } else if (int lf = levelIndex(k, settings::keys::LevelFontColour); lf >= 0) {
      auto* p = new TColourPanel(parent);
      name = QStringLiteral("fc%1").arg(lf + 1).toStdString();
      connect(p, &TColourPanel::picked, this, [this, lf](unsigned c) { qualityFontColor[size_t(lf)] = int(c); });
      w = p;
    } else if (&k == &settings::keys::TraceNumberingMode || k.key == settings::keys::TraceNumberingMode.key) {
      // One key is shown as four radio buttons. The field's control is the plain box around them,
      // so load and writeKeys have to test for this key before they try their casts.
      auto* box = new QWidget(parent);
      auto* h = new QHBoxLayout(box);
      h->setContentsMargins(0, 0, 0, 0);
      auto* bg = new QButtonGroup(box);
      for (auto [n, caption] : {std::pair{"abiNumCheck", "ABI"}, std::pair{"phredNumCheck", "phred"},
                                std::pair{"contigNumCheck", "contig"}, std::pair{"alignmentNumCheck", "alignment"}}) {
        auto* r = new QRadioButton(caption, box);
        r->setObjectName(n);
        bg->addButton(r);
        h->addWidget(r);
      }
      name.clear();
      w = box;
    } else if (name == "undoNumBox") {
      // Starts at 1, so load subtracts one to get the index and writeKeys adds it back: a value of
      // 20 is item 19.
      w = pickList(parent, numbers(1, 499));
    } else if (name == "standardSpaceDropDown") {
      // The "0 (None)" item takes index 0 and keeps the index equal to the value for the numbers 1
      // to 90.
      w = pickList(parent, QStringList{"0 (None)"} + numbers(1, 90));
    } else if (name == "ppMismatch") {
      w = pickList(parent, numbers(0, 10));
    } else if (name == "aboveThresh") {
      w = pickList(parent, numbers(0, 100));
    } else if (name == "startCodonBox") {
      auto* c = pickList(parent, {"ATG", "GTG", "CTG", "any"});
      // Being editable marks this box as text: load and writeKeys then use what is typed instead
      // of the item's index.
      c->setEditable(true);
      w = c;
    } else if (name == "PBScroll" || name == "NBScroll" || name == "consensusPercentScroll") {
      auto* box = new QWidget(parent);
      auto* h = new QHBoxLayout(box);
      h->setContentsMargins(0, 0, 0, 0);
      auto* s = new QScrollBar(Qt::Horizontal, box);
      auto* readout = new QLineEdit(box);
      readout->setReadOnly(true);
      readout->setMaximumWidth(60);
      h->addWidget(s, 1);
      h->addWidget(readout);
      // In all three scroll bars the position is the value stored, and the readout shows its
      // distance from a top value. They are set before the signal is connected, so the readout
      // text here stands until load refreshes it.
      if (name == "PBScroll") {
        // Position 95 reads as 5; the range of 50 to 100 therefore shows 50 down to 0.
        s->setRange(50, 100), s->setValue(50), PBScroll = s, PBNum = readout, readout->setObjectName("PBNum");
        readout->setText("10");
        connect(s, &QScrollBar::valueChanged, this, [this](int v) { PBNum->setText(QString::number(100 - v)); });
      } else if (name == "NBScroll") {
        // This is the range for "All data", where the readout counts down from 5000. Choosing "by
        // position" changes it to 1 to 100, and load picks the range that fits the settings.
        s->setRange(10, 5000), s->setValue(100), s->setSingleStep(10), s->setPageStep(10);
        NBScroll = s, NBNum = readout, readout->setObjectName("NBNum");
        readout->setText("10");
        connect(s, &QScrollBar::valueChanged, this, [this](int v) {
          // The choice is looked up on every change because the top value depends on it: position
          // 95 reads as 5 by position, and 4900 reads as 100 for all data.
          NBNum->setText(QString::number((checked("nAllData") ? 5000 : 100) - v));
        });
      } else {
        // Position 40 reads as 60 percent, and 40 is what goes into the ini file.
        s->setRange(0, 100), s->setValue(50), consensusPercentScroll = s, consensusPercentBox = readout;
        readout->setObjectName("consensusPercentBox");
        readout->setText("60");
        connect(s, &QScrollBar::valueChanged, this,
                [this](int v) { consensusPercentBox->setText(QString::number(100 - v)); });
      }
      s->setObjectName(QString::fromStdString(name));
      // The field must be the scroll bar, while the form row needs the box around it. The shared
      // ending below uses one widget for both, hence the continue.
      fields_.push_back({&k, s});
      form->addRow(label, box);
      continue;
    } else if (k.type == KeyType::Bool) {
      QAbstractButton* b = nullptr;
      // Membership in kRadioGroups decides the kind: a yes/no key listed there becomes a radio
      // button, and the others become check boxes.
      if (auto g = groupOf.find(name); g != groupOf.end()) {
        b = new QRadioButton(label, parent);
        g->second->addButton(b);
      } else {
        b = new QCheckBox(label, parent);
      }
      w = b;
      // The button carries its own text, so an empty label makes it take the whole row.
      label.clear();
    } else if (k.type == KeyType::Colour) {
      w = new TColourPanel(parent);
    } else if (name == "ExPath" || name == "tempDirBox" || name == "databaseDirBox") {
      // A path box with its "Browse" button beside it.
      auto* box = new QWidget(parent);
      auto* h = new QHBoxLayout(box);
      h->setContentsMargins(0, 0, 0, 0);
      auto* e = new QLineEdit(box);
      e->setObjectName(QString::fromStdString(name));
      auto* browse = new QPushButton("Browse", box);
      // The name belongs to the button, while e keeps the key's own name. Both are needed because
      // lookups go by object name.
      browse->setObjectName(name == "ExPath" ? "Button2" : name == "tempDirBox" ? "Button7" : "Button8");
      h->addWidget(e, 1);
      h->addWidget(browse);
      if (name == "ExPath")
        connect(browse, &QPushButton::clicked, this, [this, e] { plat::guard([this, e] { browseFile(e); }); });
      else
        connect(browse, &QPushButton::clicked, this, [this, e] { plat::guard([this, e] { browseFolder(e); }); });
      // The line edit is the field, not the box around it, so that the casts in load, invalidField
      // and writeKeys find it.
      fields_.push_back({&k, e});
      form->addRow(label, box);
      continue;
    } else {
      // Both text keys and whole-number keys arrive here. The type is looked at again in
      // invalidField and writeKeys, as the box itself accepts any text.
      w = new QLineEdit(parent);
    }
    if (!name.empty()) w->setObjectName(QString::fromStdString(name));
    // Level controls are recorded as well, so load can set them, but writeKeys skips them here and
    // saves the arrays instead.
    fields_.push_back({&k, w});
    if (label.isEmpty())
      form->addRow(w);
    else
      form->addRow(label, w);
  }
  // Residue lists on the General page.
  QFormLayout* general = forms[7];
  // inc and dont are references to the form's own pointers, so each call also fills in the members
  // that load and writeKeys use.
  auto listPair = [&](const char* caption, QListWidget*& inc, QListWidget*& dont, const char* incName,
                      const char* dontName, const char* toName, const char* backName) {
    auto* box = new QWidget(general->parentWidget());
    auto* h = new QHBoxLayout(box);
    inc = new QListWidget(box);
    dont = new QListWidget(box);
    inc->setObjectName(incName);
    dont->setObjectName(dontName);
    for (QListWidget* l : {inc, dont}) {
      l->setSelectionMode(QAbstractItemView::ExtendedSelection);
      l->setMaximumHeight(120);
    }
    auto* mid = new QVBoxLayout;
    auto* to = new QPushButton(">>", box);
    auto* back = new QPushButton("<<", box);
    to->setObjectName(toName);
    back->setObjectName(backName);
    mid->addWidget(to);
    mid->addWidget(back);
    h->addWidget(inc);
    h->addLayout(mid);
    h->addWidget(dont);
    // Plain pointer copies for the click handlers, which run long after this lambda has returned.
    QListWidget* a = inc;
    QListWidget* b = dont;
    // ">>" takes characters out of the included list and "<<" brings them back.
    connect(to, &QPushButton::clicked, this, [a, b] { moveSelected(a, b); });
    connect(back, &QPushButton::clicked, this, [a, b] { moveSelected(b, a); });
    general->addRow(caption, box);
  };
  listPair("Nucleotides (Include / Don't include)", nucIncludeBox, nucDontIncludeBox, "nucIncludeBox",
           "nucDontIncludeBox", "Button5", "Button4");
  listPair("Amino acids (Include / Don't include)", aminoIncludeBox, aminoDontIncludeBox, "aminoIncludeBox",
           "aminoDontIncludeBox", "Button3", "Button6");

  auto* buttons = new QHBoxLayout;
  // The doubled ampersand shows as one; a single one would be taken as the mark of a shortcut
  // letter.
  Apply = new QPushButton("Save && Close", this);
  Apply->setObjectName("Apply");
  Button1 = new QPushButton("Cancel", this);
  Button1->setObjectName("Button1");
  buttons->addStretch();
  buttons->addWidget(Apply);
  buttons->addWidget(Button1);
  top->addLayout(buttons);
  connect(Apply, &QPushButton::clicked, this, [this] { plat::guard([this] { ApplyClick(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  // Click rules: every check box and radio button re-runs the enabling rules.
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
      connect(b, &QAbstractButton::toggled, this, [this] { applyEnablingRules(); });
  // These outputs need the whole table: ticking one (by a click or from the settings
  // file) ticks "Calculate Full Table".
  for (const char* n : {"R1Tab", "R2Tab", "PBTab", "NBTab"})
    if (auto* b = findChild<QCheckBox*>(n))
      connect(b, &QAbstractButton::toggled, this, [this](bool on) {
        // Unticking leaves the full/half choice alone. applyEnablingRules makes it available again
        // once none of the four outputs needs the full table.
        if (!on) return;
        if (auto* full = findChild<QRadioButton*>("fullTab")) full->setChecked(true);
      });
  if (auto* n = findChild<QRadioButton*>("nByPos"))
    connect(n, &QAbstractButton::clicked, this, [this] {
      // Tied to clicked and not toggled, so load can select the button without losing the stored
      // position. 95 makes the readout 5.
      NBScroll->setRange(1, 100), NBScroll->setSingleStep(1), NBScroll->setPageStep(1), NBScroll->setValue(95);
      // Set directly because valueChanged isn't sent when the bar already stands at that position.
      NBNum->setText(QString::number(100 - NBScroll->value()));
    });
  if (auto* n = findChild<QRadioButton*>("nAllData"))
    connect(n, &QAbstractButton::clicked, this, [this] {
      // Position 4900 on this range reads as 100.
      NBScroll->setRange(10, 5000), NBScroll->setSingleStep(10), NBScroll->setPageStep(10), NBScroll->setValue(4900);
      NBNum->setText(QString::number(5000 - NBScroll->value()));
    });
}

// Fills every control from the ini file. The order counts: the N-best range before its position,
// the controls before the level arrays, and the enabling rules after all the buttons are set.
void TPrefsForm::load() {
  plat::IniFile ini(kIni);
  // Without a main form there is no program folder, and folder settings are worked out against an
  // empty path.
  const std::string programDir = frame_ ? frame_->programDir : std::string();
  // The N-best range follows the stored choice before its position is set.
  if (settings::readBool(ini, settings::keys::MiNbestAllData))
    NBScroll->setRange(10, 5000), NBScroll->setSingleStep(10), NBScroll->setPageStep(10);
  else if (settings::readBool(ini, settings::keys::MiNbestByPosition))
    NBScroll->setRange(1, 100), NBScroll->setSingleStep(1), NBScroll->setPageStep(1);
  for (const Field& f : fields_) {
    const PrefKey& k = *f.key;
    QWidget* w = f.control;
    if (k.key == settings::keys::TraceNumberingMode.key && k.section == settings::keys::TraceNumberingMode.section) {
      int m = settings::readInt(ini, k);
      // 2, 3 and 4 name their buttons; any other number, including 1, selects ABI.
      const char* n = m == 2 ? "phredNumCheck" : m == 3 ? "contigNumCheck" : m == 4 ? "alignmentNumCheck" : "abiNumCheck";
      findChild<QRadioButton*>(n)->setChecked(true);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      // Qt ignores setChecked(false) on the selected button of an exclusive group. The group
      // therefore changes only on a true value, and if two of its keys are stored as true the
      // later one in key order wins.
      b->setChecked(settings::readBool(ini, k));
    } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
      // setValue limits the number to the bar's range. Had the N-best range not been chosen first,
      // a stored 4900 would be cut to 100 on the 1 to 100 range.
      s->setValue(settings::readInt(ini, k));
      // Sent by hand because setValue is silent when the position doesn't change, and the readout
      // would then keep its starting text.
      emit s->valueChanged(s->value());
    } else if (auto* p = qobject_cast<TColourPanel*>(w)) {
      p->setColour(settings::readColour(ini, k));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->isEditable()) {
        c->setEditText(plat::fromDocText(settings::readString(ini, k)));
        // Typed text has no index, so the number handling below must not run for it.
        continue;
      }
      int v = settings::readInt(ini, k);
      if (w->objectName() == "undoNumBox") v -= 1;
      // These lists hold 0 to 100, but loading stops at 99: a stored 100 is shown as 99.
      if (w->objectName() == "aboveThresh" || w->objectName().startsWith('b')) v = std::clamp(v, 0, 99);
      // Keeps the index inside the list, whatever the file holds. For the allowed mismatches, with
      // items 0 to 10, a stored 25 selects 10.
      c->setCurrentIndex(std::clamp(v, 0, c->count() - 1));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // A default that depends on the program folder has to be built with programDir; other text
      // uses the key's own default. Whole numbers go through readInt, so the box starts with text
      // that passes invalidField.
      std::string text = k.type == KeyType::String
                             ? (k.base == settings::DefaultBase::ProgramFolder
                                    ? ini.readString(k.section, k.key, settings::defaultText(k, programDir))
                                    : settings::readString(ini, k))
                             : std::to_string(settings::readInt(ini, k));
      // The folders show where files really go, not the program folder's places.
      if (k.key == settings::keys::TempDirectory.key || k.key == settings::keys::BlastDatabaseDirectory.key) {
        const auto kind = k.key == settings::keys::TempDirectory.key ? TAlignMainForm::FolderKind::Temp
                                                                      : TAlignMainForm::FolderKind::Database;
        const std::string resolved = TAlignMainForm::resolveFolderSetting(text, programDir);
        const std::string real = TAlignMainForm::realFolderBase(resolved, programDir, kind);
        // The text is replaced only if the real folder differs, so a setting written with
        // placeholders otherwise stays as it was typed. ApplyClick follows the same rule.
        if (real != resolved) text = real;
      }
      e->setText(plat::fromDocText(text));
    }
  }
  // Must come after the controls. Setting a threshold list runs its handler, which may put a
  // limited value in the array; reading again restores the file's own. Colour panels send no
  // signal on loading, so their arrays are filled only here.
  for (int i = 0; i < 10; ++i) {
    qualityThreshold[size_t(i)] = settings::readInt(ini, settings::keys::LevelThreshold[i]);
    qualityColor[size_t(i)] = settings::readInt(ini, settings::keys::LevelColour[i]);
    qualityFontColor[size_t(i)] = settings::readInt(ini, settings::keys::LevelFontColour[i]);
  }
  // Splits the characters between the two lists: those stored are included in their stored order,
  // and the remaining printable ones are offered on the other side.
  auto fill = [](const std::string& stored, QListWidget* inc, QListWidget* dont) {
    inc->clear();
    dont->clear();
    std::string have;
    for (char ch : stored) {
      // Small letters are folded to capitals and repeats are dropped, so "acgA" gives A, C, G.
      char u = (ch >= 'a' && ch <= 'z') ? char(ch - 32) : ch;
      if (have.find(u) != std::string::npos) continue;
      have += u;
      inc->addItem(QString(QChar::fromLatin1(u)));
    }
    // 33 to 126 is printable ASCII without the space. Small letters are passed over because their
    // capitals stand for them.
    for (int c = 33; c <= 126; ++c) {
      if (c >= 'a' && c <= 'z') continue;
      if (have.find(char(c)) == std::string::npos) dont->addItem(QString(QChar(c)));
    }
  };
  fill(settings::readString(ini, settings::keys::NucleotideCharacters), nucIncludeBox, nucDontIncludeBox);
  fill(settings::readString(ini, settings::keys::AminoAcidCharacters), aminoIncludeBox, aminoDontIncludeBox);
  // The readouts follow the loaded positions and the N-best choice.
  PBNum->setText(QString::number(100 - PBScroll->value()));
  // Repeated now because nAllData may have been set after the bar was loaded, which would leave a
  // readout counted from the wrong top value.
  NBNum->setText(QString::number((checked("nAllData") ? 5000 : 100) - NBScroll->value()));
  consensusPercentBox->setText(QString::number(100 - consensusPercentScroll->value()));
  // A button whose state didn't change while loading sent no toggled signal, so the rules are run
  // once more for certain.
  applyEnablingRules();
  // The stored number is limited to the eight pages.
  TabbedNotebook1->setCurrentIndex(std::clamp(settings::readInt(ini, settings::keys::CurrentPage), 0, 7));
}

// Works out all the enabled states afresh from the buttons, so it can be called at any time and in
// any order. It changes no button's checked state, so it can't set itself off again.
void TPrefsForm::applyEnablingRules() {
  auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* n : names)
      if (auto* w = findChild<QWidget*>(QString::fromLatin1(n))) w->setEnabled(on);
  };
  const bool save = checked("saveTable"), mxy = checked("MxyTab"), r1 = checked("R1Tab"), r2 = checked("R2Tab");
  const bool pb = checked("PBTab"), nb = checked("NBTab");
  // Disabling leaves the values alone: a greyed control is still checked by invalidField and saved
  // by writeKeys.
  enable({"MxyTab", "R1Tab", "R2Tab", "MxyEHx", "MxyEZero", "matrixOut"}, save);
  // Full or half is a free choice only when M(x,y) is saved by itself. With R1, R2, Pbest or Nbest
  // ticked, the full table is already selected and the pair is locked.
  enable({"fullTab", "halfTab"}, save && mxy && !r1 && !r2 && !pb && !nb);
  enable({"PBScroll", "PBNum", "pMxy", "pR1", "pR2", "pAllData", "pByPos"}, pb);
  enable({"NBScroll", "NBNum", "nMxy", "nR1", "nR2", "nAllData", "nByPos"}, nb);
  enable({"showNuc", "posOnly", "showInv", "lalNum", "lmaskNum", "covPCForm", "covMacForm"}, checked("covListTab"));
  enable({"covalNum", "covmNum"}, checked("covPlotTab"));
  enable({"ppMismatch", "ppShowNuc", "ppPosOnly"}, checked("ppList"));
  enable({"ppInt", "ppFreq"}, checked("ppTable"));
  enable({"syncPointBox"}, checked("syncCheck"));
  // The default number of traces applies when traces aren't opened automatically, so this rule is
  // the reverse of the one for the synchronization point.
  enable({"numOpenBox"}, !checked("autoOpenCheck"));
  enable({"autoConvertBox"}, checked("autoConvertCheck"));
  // The two manual speed settings give way when the speed-up is chosen automatically.
  enable({"standardSpaceDropDown", "autoScaleDownCheck"}, !checked("autoScaleCheck"));
}

void TPrefsForm::moveSelected(QListWidget* from, QListWidget* to) {
  // Goes backwards so that taking a row out doesn't shift the rows still to be visited. Moved
  // items are therefore added in reverse: selecting A, C, G from the top appends G, C, A, and that
  // row order is what gets saved.
  for (int i = from->count() - 1; i >= 0; --i)
    if (from->item(i)->isSelected()) {
      // takeItem hands the item to us: copy its text across, then free it.
      QListWidgetItem* item = from->takeItem(i);
      to->addItem(item->text());
      delete item;
    }
}

// Returns the key text of the first field that can't be saved, or an empty string when all are
// fine. ApplyClick uses the text both to find the control and in its message.
std::string TPrefsForm::invalidField() const {
  for (const Field& f : fields_) {
    // Only typed text can be wrong here; the other controls can't hold a value outside their
    // choices. The readouts next to the scroll bars aren't in fields_.
    auto* e = qobject_cast<QLineEdit*>(f.control);
    if (!e) continue;
    const PrefKey& k = *f.key;
    const bool number = k.type == KeyType::Int;
    const bool folder = &k == &settings::keys::TempDirectory || &k == &settings::keys::BlastDatabaseDirectory ||
                        k.key == settings::keys::TempDirectory.key || k.key == settings::keys::BlastDatabaseDirectory.key;
    // An empty number box fails too, since isWholeNumber rejects empty text. A folder needs only
    // to be non-blank at this point; ApplyClick tries the folder itself later.
    if ((number && !isWholeNumber(e->text())) || (folder && e->text().trimmed().isEmpty())) return std::string(k.key);
  }
  return {};
}

// Expects invalidField to have passed. Returns false if any write failed, but carries on with the
// remaining keys, because &= still evaluates its right-hand side.
bool TPrefsForm::writeKeys(plat::IniFile& ini) {
  bool ok = true;
  for (const Field& f : fields_) {
    const PrefKey& k = *f.key;
    QWidget* w = f.control;
    // ApplyClick stores these once the folders have been tested, as the test decides which text is
    // kept.
    if (k.key == settings::keys::TempDirectory.key || k.key == settings::keys::BlastDatabaseDirectory.key) continue;
    // The RNA colours are written by ApplyClick after the folders.
    if (k.section == settings::sections::RnaBasePairs) continue;
    if (k.key == settings::keys::TraceNumberingMode.key && k.section == settings::keys::TraceNumberingMode.section) {
      // The reverse of the choice in load: 1 stands for ABI and is kept when none of the other
      // three is selected.
      int m = 1;
      if (checked("phredNumCheck")) m = 2;
      if (checked("contigNumCheck")) m = 3;
      if (checked("alignmentNumCheck")) m = 4;
      ok &= settings::write(ini, k, m);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      ok &= settings::write(ini, k, b->isChecked());
    } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
      // The raw position is stored, as load expects, not the number shown in the readout.
      ok &= settings::write(ini, k, s->value());
    } else if (qobject_cast<TColourPanel*>(w)) {
      continue;  // levels below; the "above" panels too
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // The editable test comes first because such a box may hold text that is in no list item.
      // For the fixed lists the index is the value, apart from the undo list, which is one off.
      if (c->isEditable())
        ok &= settings::write(ini, k, plat::toDocText(c->currentText()));
      else if (w->objectName().startsWith('b'))
        continue;  // level thresholds below
      else
        ok &= settings::write(ini, k, c->currentIndex() + (w->objectName() == "undoNumBox" ? 1 : 0));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (k.type == KeyType::Int) {
        int v = 0;
        // The check has already passed, so v is always filled in. Saving the number and not the
        // text turns " 12 " into 12.
        isWholeNumber(e->text(), &v);
        ok &= settings::write(ini, k, v);
      } else if (k.key == settings::keys::ConsensusNonConsensusCharacter.key ||
                 k.key == settings::keys::ContigNonConsensusCharacter.key) {
        std::string t = plat::toDocText(e->text());
        // These settings hold a single character: "-x" is saved as "-", and an empty box is saved
        // as a space.
        ok &= settings::write(ini, k, t.empty() ? std::string(" ") : t.substr(0, 1));
      } else {
        ok &= settings::write(ini, k, plat::toDocText(e->text()));
      }
    }
  }
  ok &= settings::write(ini, settings::keys::CurrentPage, TabbedNotebook1->currentIndex());
  // The arrays are the source here, not the controls. A level the user didn't touch is written
  // back exactly as it was read, even when the list could only show a limited value.
  for (int i = 0; i < 10; ++i) {
    ok &= settings::write(ini, settings::keys::LevelThreshold[i], qualityThreshold[size_t(i)]);
    ok &= settings::write(ini, settings::keys::LevelColour[i], qualityColor[size_t(i)]);
    ok &= settings::write(ini, settings::keys::LevelFontColour[i], qualityFontColor[size_t(i)]);
  }
  // The field loop passes over every colour panel, so these two are fetched by key and written
  // here.
  for (const PrefKey* k : {&settings::keys::AboveThresholdBackColour, &settings::keys::AboveThresholdFontColour})
    ok &= settings::write(ini, *k, static_cast<TColourPanel*>(controlOf(*k))->colour());
  // Joins the rows from top to bottom, so the order in the included list is the order in the file.
  auto joined = [](QListWidget* l) {
    std::string s;
    for (int i = 0; i < l->count(); ++i) s += plat::toDocText(l->item(i)->text());
    return s;
  };
  ok &= settings::write(ini, settings::keys::NucleotideCharacters, joined(nucIncludeBox));
  ok &= settings::write(ini, settings::keys::AminoAcidCharacters, joined(aminoIncludeBox));
  return ok;
}

// Returns true and closes the dialog on success. On a bad field it returns false, and on a write
// or folder failure it throws; in both cases no modal result is set, so the dialog stays open.
bool TPrefsForm::ApplyClick() {
  // Every field is checked before any key is written, so a typo leaves the file as it was.
  if (std::string bad = invalidField(); !bad.empty()) {
    for (const Field& f : fields_)
      if (f.key->key == bad) {
        // The tabs hold scroll areas, and the control lies several parents below one. indexOf
        // gives -1 for each parent until the walk reaches the scroll area that is the tab's page.
        for (QWidget* p = f.control; p; p = p->parentWidget())
          if (int i = TabbedNotebook1->indexOf(p); i >= 0) TabbedNotebook1->setCurrentIndex(i);
        f.control->setFocus();
      }
    plat::showMessage("\"" + bad + "\" must be a whole number" +
                      (bad.find("directory") != std::string::npos ? std::string(" or folder") : std::string()) +
                      "; nothing was saved.");
    return false;
  }
  plat::IniFile ini(kIni);
  {
    // Some 250 keys: the file is written once, not once per key.
    plat::IniFile::Batch batch(ini);
    const bool written = writeKeys(ini);
    // finish is called first so that it runs even when a key failed; with the tests the other way
    // round, a failed key would skip it.
    if (!batch.finish() || !written) throw plat::Error("Unable to write the preferences to " + ini.path());
  }
  const std::string programDir = frame_ ? frame_->programDir : std::string();
  std::string dirs[2];
  // Index 0 is the temporary folder and 1 the database folder. The i == 0 tests in the loop and
  // the later use of dirs[1] depend on this order.
  const PrefKey* keys[2] = {&settings::keys::TempDirectory, &settings::keys::BlastDatabaseDirectory};
  // The batch has been finished by now, so an error thrown in this loop doesn't undo the other
  // preferences. It does prevent the RNA colours from being written and the windows from being
  // updated.
  for (int i = 0; i < 2; ++i) {
    auto* box = static_cast<QLineEdit*>(controlOf(*keys[i]));
    std::string typed = plat::toDocText(box->text());
    const auto kind = i == 0 ? TAlignMainForm::FolderKind::Temp : TAlignMainForm::FolderKind::Database;
    const std::string resolved = TAlignMainForm::resolveFolderSetting(typed, programDir);
    std::string base = TAlignMainForm::realFolderBase(resolved, programDir, kind);
    // When the real folder is a different one, that folder is stored. Otherwise the typed text is
    // kept, placeholders included, though base is what gets created.
    if (base != resolved) typed = base;
    if (!plat::folderExists(base) && !plat::createFolders(base))
      throw plat::Error("Unable to create directory " + base);
    std::string folder = TAlignMainForm::workingFolder(base, kind);
    bool chosen = false;
    // Without a main form there is nothing to run the test, and the folder is accepted. chosen
    // tells whether base should be stored in place of the typed text.
    bool ok = frame_ ? frame_->testFolder(base, folder, kind, chosen) : true;
    // A folder that fails is not stored, so the ini file keeps its earlier entry. The user gets a
    // message, and saving goes on.
    if (ok)
      settings::write(ini, *keys[i], chosen ? base : typed);
    else
      plat::showMessage(i == 0 ? "Your temporary directory can still not be written to.\n"
                                 "Some functions will fail with \"File not found\" errors."
                               : "Your database directory can still not be written to.\n"
                                 "Attempts to create a BLAST database will fail.");
    dirs[i] = folder;
    // Takes effect for the running program straight away, even when the test failed and the
    // setting was left alone.
    if (frame_) (i == 0 ? frame_->tempDir : frame_->databaseDir) = folder;
  }
  for (const PrefKey* k : {&settings::keys::RnaWatsonCrick, &settings::keys::RnaWobble, &settings::keys::RnaMismatch,
                           &settings::keys::RnaUnknownOrGap, &settings::keys::RnaSingleStranded})
    settings::write(ini, *k, static_cast<TColourPanel*>(controlOf(*k))->colour());
  // Must follow the writes above, because the windows load their preferences again.
  pushIntoWindows(dirs[1]);
  setModalResult(plat::mrOk);
  return true;
}

// Brings the open windows into line with the saved settings. Without a main form there are no
// windows to reach.
void TPrefsForm::pushIntoWindows(const std::string& databaseDir) {
  if (!frame_) return;
  for (int slot = 0; slot < TAlignMainForm::kSlots; ++slot) {
    TAlignForm* w = frame_->alignWindow(slot);
    // A slot can be empty, so each one is checked before use.
    if (!w) continue;
    // Cleared before the call below, so the window doesn't count its earlier translation settings
    // as loaded while it reads the new ones.
    w->translationSettingsLoaded = false;
    w->LoadAnalysisPreferences();
    // Assigned after the window has loaded its preferences, so the folder settled in ApplyClick
    // has the last word.
    w->databaseDir = databaseDir;
  }
  // Contig windows take the calculation characters, quality levels, non-consensus
  // character and gap rules, and compute their consensus again with their own threshold.
  for (TcontigAlignForm* c : frame_->findChildren<TcontigAlignForm*>()) c->applyPreferences();
}

// Nothing needs undoing: until ApplyClick runs, changes exist only in the controls and the level
// arrays of this form.
void TPrefsForm::Button1Click() { setModalResult(plat::mrCancel); }

// The dialog starts from the name now in the box. The choice goes into the box alone and reaches
// the ini file when the user saves.
void TPrefsForm::browseFile(QLineEdit* box) {
  plat::FileRequest r;  // OpenDialog1
  r.fileName = plat::toDocText(box->text());
  plat::FileAnswer a = plat::dialogs().openFile(r);
  // No files in the answer means nothing was picked, and the box keeps its text.
  if (!a.files.empty()) box->setText(plat::fromDocText(a.files.front()));
}

void TPrefsForm::browseFolder(QLineEdit* box) {
  // The chooser starts at the folder the box names, placeholders expanded.
  const std::string programDir = frame_ ? frame_->programDir : std::string();
  const std::string start = TAlignMainForm::resolveFolderSetting(plat::toDocText(box->text()), programDir);
  if (std::optional<std::string> pick = plat::dialogs().selectFolder("", start))
    box->setText(plat::fromDocText(*pick));
}
