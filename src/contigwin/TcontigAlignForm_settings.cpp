// The contig window's settings: the keys of "phrap contig editor" read once at
// construction and applied at once, the view keys saved as defaults, the residue
// characters included in calculations, and what the preferences dialog pushes in.
#include "contigwin/TcontigAlignForm.h"

#include "contigwin/contiglayout.h"
#include "contigwin/contigshading.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QToolButton>

#include <charconv>

namespace {

constexpr const char* kIni = "Velmora.ini";
// Reading and saving share this section name and spell the keys separately, so a key renamed on
// one side has to be renamed on the other as well.
constexpr const char* kSection = "phrap contig editor";

}  // namespace

void TcontigAlignForm::LoadCalculationCharacters() {
  contigview::LoadCalculationCharacters(paint);
  // While the window is being constructed the characters are just loaded; the repaint is left out
  // until there is a finished window to paint.
  if (!life.constructing) RepaintSequences();
}

void TcontigAlignForm::FillFontBox() {
  QStringList fams = QFontDatabase::families();
  fams.sort();
  // Clearing first lets the box be filled again without listing the families twice.
  fontBox->clear();
  fontBox->addItems(fams);
}

// Reads each key with a fallback, so a missing ini file gives a complete set of defaults. Values
// go into the fields and the matching buttons, boxes and menu items together. The order counts:
// some later keys override what earlier ones set, and the title font is copied from the finished
// sequence font.
void TcontigAlignForm::readSettings() {
  plat::IniFile ini(kIni);
  auto b = [&](const char* key, bool def) { return ini.readBool(kSection, key, def); };
  auto n = [&](const char* key, int def) { return ini.readInteger(kSection, key, def); };
  auto both = [&](const char* btn, const char* menuItem, bool on) {
    setButtonDown(btn, on);
    if (menuItem) setItemChecked(menuItem, on);
  };
  // 1, 2.
  view.lineSpacing = plat::parseDouble(ini.readString(kSection, "Spacing", "0.85")).value_or(0.85);
  view.showControlBar = b("Show Control Bars", true);
  // 3.
  if (b("Color", false)) {
    view.inColor = true;
    setItemChecked("Color1", true);
    setButtonDown("inColorButton", true);
    setItemChecked("BlackWhite1", false);
  } else {
    view.inColor = false;
    setButtonDown("monoButton", true);
    setItemChecked("BlackWhite1", true);
  }
  // The document keeps its own copy of the colour choice, so both must be set together.
  doc.sequencesInColor = view.inColor;
  // 4.
  view.bold = b("Bold", false);
  if (view.bold) {
    setItemChecked("Bold1", true);
    setButtonDown("BoldButton", true);
    view.seqFont.setBold(true);
    view.titleFont.setBold(true);
  }
  // 5, 6.
  view.seqFont.setFamily(plat::fromDocText(ini.readString(kSection, "Font", "Courier New")));
  const int size = n("Size", 11);
  // Qt accepts point sizes above zero only, hence the lower bound of 1 for a zero or negative
  // value in the file.
  view.seqFont.setPointSize(std::max(1, size));
  // The copy brings family, size and weight along. Bold was put on seqFont before this, so the
  // title font keeps it.
  view.titleFont = view.seqFont;
  // The entries stand for sizes 5 to 25, so 11 selects index 6. Another size is still used for the
  // font, but the box shows no entry.
  fontSize->setCurrentIndex(size >= 5 && size <= 25 ? size - 5 : -1);
  // 7, 8.
  modes.editMode = n("Mode", 0);
  // An index of -1 leaves the box without a choice when the file holds a number outside 0 to 2.
  // The field keeps the number as read, and the menu checks follow from it.
  editMode->setCurrentIndex(modes.editMode >= 0 && modes.editMode <= 2 ? modes.editMode : -1);
  setItemChecked("SlideResidues1", modes.editMode == 0);
  setItemChecked("EditResidues1", modes.editMode == 1);
  // The second box applies to edit mode alone, so it is hidden in the other modes.
  editModeMode->setVisible(modes.editMode == 1);
  modes.editingMode = n("Editing Mode", 0);
  editModeMode->setCurrentIndex(modes.editingMode == 0 || modes.editingMode == 1 ? modes.editingMode : -1);
  if (editMode->currentIndex() == 2) setItemChecked("GrabDrag1", true);
  // 9 to 12.
  view.windowColor = plat::WinColor(n("Background Color", 0xFFFFFF));
  view.namesColor = plat::WinColor(n("Title Background Color", 0xFFFFFF));
  view.sequenceColor = plat::WinColor(n("Sequence Color", 0));
  view.titleColor = plat::WinColor(n("Title Color", 0));
  // 13.
  modes.reversedButtons = b("Reverse Buttons", false);
  both("reverseButton", "ReverseMouseButtonsforSequenceManipulation1", modes.reversedButtons);
  numSeqsLabel->setVisible(true);
  // 14 to 17.
  modes.insertGapMode = b("Insert", false);
  both("insertButton", "Insertgapwithrightmouseclick1", modes.insertGapMode);
  modes.deleteGapMode = b("Delete", false);
  both("deleteButton", "Deletegapwithrightmouseclick1", modes.deleteGapMode);
  modes.insertOthersMode = b("Insert Others", false);
  both("insertOtherButton", "Insertgapinallothersequenceswithrightmouseclick1", modes.insertOthersMode);
  modes.deleteOthersMode = b("Delete Others", false);
  both("deleteOtherButton", "Deletegapinallothersequenceswithrightmouseclick1", modes.deleteOthersMode);
  // 18.
  modes.shiftDownMode = b("shift down", true);
  // One button of the pair is pressed and the two menu items get opposite checks, all from the one
  // flag.
  setButtonDown(modes.shiftDownMode ? "shiftDownButton" : "shiftUpButton", true);
  setItemChecked("Movedownstreamsequenceasalockedblock1", modes.shiftDownMode);
  setItemChecked("Slideselectedresiduesfreely1", !modes.shiftDownMode);
  // 19 to 23: buttons only, besides phrap colouring.
  setButtonDown("normalColorButton", b("Normal Color", true));
  setButtonDown("backColorButton", b("Back Color", false));
  setButtonDown("alignButton", b("Align", false));
  paint.phrapColoring = b("phrap coloring", false);
  setButtonDown("phrapButton", paint.phrapColoring);
  setButtonDown("backAlignButton", b("Align Back", false));
  // 24, 25 replace the state key 3 gave the pair.
  setButtonDown("inColorButton", b("In Color", true));
  setButtonDown("monoButton", b("Monochrome", false));
  // 26, 27.
  view.autoUpdateOptions = b("Auto-Update", false);
  view.showPositionHint = b("Show sequence position by mouse", true);
  setItemChecked("Showsequencepositionbymousearrow1", view.showPositionHint);
  modes.titleClickEdit = false;
  setItemChecked("ChangeTitlesbyclickingselectedtitles1", false);
  // 28 to 33: the document's edit and consensus rules.
  doc.autoConvertEdits = b("auto convert edits", true);
  doc.editQuality = n("convert edits to quality of", 99);
  // The file holds a percentage and the document a fraction, so 60 becomes 0.6.
  doc.consensusThreshold = n("threshhold for contig consensus", 60) * 0.01;
  {
    // One character is used: the first of the text. An empty value counts as a blank, which also
    // avoids indexing into an empty string.
    const std::string c = ini.readString(kSection, "non-consensus phrap character", " ");
    doc.nonConsensusChar = c.empty() ? ' ' : c[0];
  }
  doc.countGapsForConsensus = b("count gaps for consensus", false);
  doc.includeGapsInConsensus = b("include gaps in the consensus", false);
  // 34 to 36.
  // 34 to 36, 39 and 40 with the matrix the similarity shading reads: the painters' settings.
  contigview::loadPaintSettings(paint, programDir);
  // 37.
  view.standardNumbering = b("standard numbering", false);
  setButtonDown("stdNumButton", view.standardNumbering);
  setItemChecked("StandardNumbering1", view.standardNumbering);
  // 38 is read with the menus (construction step 14). 39.
  // 41.
  for (int k = 0; k < menubuild::kRecentFiles; ++k)
    menus.recentFiles[size_t(k)] = settings::readString(ini, settings::keys::RecentFile[k]);
  // 42.
  doc.setUndoCapacity(n("number of undo levels", 4));
}

// Repaints without asking whether the window is still being constructed, unlike
// LoadCalculationCharacters. During construction readSettings loads the paint settings directly
// instead.
void TcontigAlignForm::LoadQualityShading() {
  contigview::LoadQualityShading(paint);
  RepaintSequences();
}

// Takes over the calculation characters, the quality shading and the consensus rules; fonts,
// colours and modes of this window stay as they are. While a build runs nothing is read, and the
// waiting flag records that the call has to be made again.
void TcontigAlignForm::applyPreferences() {
  // A build holds row indexes across its steps: a consensus row added under it would shift them.
  if (build.running) {
    build.preferencesWaiting = true;
    return;
  }
  // The codon table and the report options are read again on the next translation.
  translation.codonTableLoaded = false;
  LoadCalculationCharacters();
  LoadQualityShading();
  plat::IniFile ini(kIni);
  {
    const std::string c = ini.readString(kSection, "non-consensus phrap character", " ");
    doc.nonConsensusChar = c.empty() ? ' ' : c[0];
  }
  doc.countGapsForConsensus = ini.readBool(kSection, "count gaps for consensus", false);
  doc.includeGapsInConsensus = ini.readBool(kSection, "include gaps in the consensus", false);
  // The window keeps its own consensus threshold: the consensus is computed again with it.
  if (doc.rowCount() > 0) {
    // An existing consensus row is recalculated over its full length, because changed rules can
    // affect any column. Without one, ComputeConsensus is called instead. An empty document skips
    // all of this.
    if (doc.findConsensus() >= 0)
      doc.UpdateConsensusRange(1, doc.longestRow);
    else
      doc.ComputeConsensus();
    UpdateSummaryRows(0, doc.rowCount() - 1);
    RepaintSequences();
  }
}

// Gathers the values from where each one lives: view and mode fields for some, buttons, boxes and
// the Bold menu item for others. A button must therefore show its true state at the time of the
// call.
void TcontigAlignForm::SaveOptionsasDefault1Click(QObject*) {
  plat::IniFile ini(kIni);
  auto w = [&](const char* key, bool v) { ini.writeBool(kSection, key, v); };
  auto i = [&](const char* key, int v) { ini.writeInteger(kSection, key, v); };
  w("Show Control Bars", view.showControlBar);
  w("Color", view.inColor);
  w("Bold", itemChecked("Bold1"));
  i("Size", view.seqFont.pointSize());
  {
    char buf[32];
    // Writes the shortest digits that read back as the same number, with a decimal point in any
    // locale, so 0.85 is stored as 0.85. The buffer is not terminated, which is why the string is
    // built from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, view.lineSpacing);
    ini.writeString(kSection, "Spacing", std::string(buf, r.ptr));
  }
  // The index of the box doubles as the mode number, so reordering its entries would change the
  // meaning of saved files.
  i("Mode", editMode->currentIndex());
  i("Editing Mode", editModeMode->currentIndex());
  i("Background Color", int(view.windowColor));
  i("Title Background Color", int(view.namesColor));
  i("Sequence Color", int(view.sequenceColor));
  i("Title Color", int(view.titleColor));
  ini.writeString(kSection, "Font", plat::toDocText(view.seqFont.family()));
  w("Insert", buttonDown("insertButton"));
  w("Delete", buttonDown("deleteButton"));
  w("Insert Others", buttonDown("insertOtherButton"));
  w("Delete Others", buttonDown("deleteOtherButton"));
  w("shift up", !modes.shiftDownMode);
  // This is the key readSettings goes by; the line before stores its opposite.
  w("shift down", modes.shiftDownMode);
  w("Normal Color", buttonDown("normalColorButton"));
  w("Back Color", buttonDown("backColorButton"));
  w("Align", buttonDown("alignButton"));
  w("Align Back", buttonDown("backAlignButton"));
  w("In Color", buttonDown("inColorButton"));
  w("Monochrome", buttonDown("monoButton"));
  w("Auto-Update", view.autoUpdateOptions);
  w("Show sequence position by mouse", view.showPositionHint);
  w("Change titles with mouse click", modes.titleClickEdit);
  w("Reverse Buttons", modes.reversedButtons);
  w("phrap coloring", paint.phrapColoring);
  w("standard numbering", view.standardNumbering);
}

void TcontigAlignForm::AutoUpdateOptions1Click(QObject*) {
  view.autoUpdateOptions = !view.autoUpdateOptions;
  setItemChecked("AutoUpdateOptions1", view.autoUpdateOptions);
  // Saving by hand is pointless while changes are saved automatically, so the menu item is hidden
  // for that time. Switching on saves at once, which also stores the flag itself for the next
  // window.
  if (QAction* a = item("SaveOptionsasDefault1")) a->setVisible(!view.autoUpdateOptions);
  if (view.autoUpdateOptions) SaveOptionsasDefault1Click();
}

// Can be called after any change of a view setting, since it does nothing unless automatic saving
// is on.
void TcontigAlignForm::autoSaveOptions() {
  if (view.autoUpdateOptions) SaveOptionsasDefault1Click();
}
