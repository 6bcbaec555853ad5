// The contig window's analyses: the translation engine and its commands, the six-frame
// listings, Find next ORF, nucleotide composition, the identity matrix and the majority
// consensus row. The rows go to the alignment window's cores through contiganalysis.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/analysislaunch.h"
#include "aligneditor/sharedcommands.h"
#include "analysis/identitymatrix.h"
#include "contigwin/contiganalysis.h"
#include "contigwin/contigshading.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

namespace {

// Menu entries are bound to click handlers, and a handler gathers rows from doc, gives the work to
// contiganalysis or sharedcmd, then shows a report or changes the document. Translation commands
// meet in RunTranslation, which loads the codon table when it is first needed and keeps it in
// translation for later calls. With no row selected, the identity matrix and the consensus fall
// back to selecting all rows, while translation, six-frame listing and composition stop with a
// message. Commands that alter rows set doc.modified and refresh the window afterwards.
constexpr const char* kIni = "Velmora.ini";

}  // namespace

void TcontigAlignForm::wireAnalysisCommands() {
  // The action is kept in items_ under its object name, which is also how lockForBuild finds the
  // commands it switches off during a build. The handlers get a null sender, so a handler added
  // here must not use that argument.
  auto add = [this](QMenu* m, const char* caption, const char* name, void (TcontigAlignForm::*h)(QObject*)) {
    items_[name] = analysislaunch::addCommand(m, caption, name, [this, h] { (this->*h)(nullptr); });
  };
  if (QMenu* seq = menu("Sequence1")) {
    seq->addSeparator();
    add(seq, "&Translate or Reverse-Translate (permanent)", "Simple1", &TcontigAlignForm::Simple1Click);
    add(seq, "To&ggle Translation", "ViewTranslation2", &TcontigAlignForm::ViewTranslation2Click);
    QMenu* na = analysislaunch::subMenu(seq, "Nucleic Acid", "NucleicAcid1");
    QMenu* tr = analysislaunch::subMenu(na, "Translate", "Translate1");
    add(tr, "Frame &1", "Frame11", &TcontigAlignForm::Frame11Click);
    add(tr, "Frame &2", "Frame21", &TcontigAlignForm::Frame21Click);
    add(tr, "Frame &3", "Frame31", &TcontigAlignForm::Frame31Click);
    add(tr, "Selection", "Selection1", &TcontigAlignForm::Selection1Click);
    add(na, "Sorted Six-Frame Translation", "Sixframetranslation1", &TcontigAlignForm::Sixframetranslation1Click);
    add(na, "Unsorted Six-Frame Translation", "UnsortedSixFrameTranslation1",
        &TcontigAlignForm::UnsortedSixFrameTranslation1Click);
    add(na, "Find next &ORF", "FindnextORF1", &TcontigAlignForm::FindnextORF1Click);
    add(na, "N&ucleotide Composition", "NucleotideComposition1", &TcontigAlignForm::NucleotideComposition1Click);
    seq->addSeparator();
    add(seq, "Align two sequences (optimal GLOBAL alignment)", "AligntwosequencesoptimalGLOBALalignment1",
        &TcontigAlignForm::AligntwosequencesoptimalGLOBALalignment1Click);
    add(seq, "Align two sequences (allow ends to slide)", "Aligntwosequenceallowendstoslide1",
        &TcontigAlignForm::Aligntwosequenceallowendstoslide1Click);
    add(seq, "Calculate identity/similarity for two sequences ", "Calculateidentitysimilarityfortwosequences1",
        &TcontigAlignForm::Calculateidentitysimilarityfortwosequences1Click);
  }
  // This name differs from the Sequence menu's FindnextORF1 in the case of one letter. Both
  // entries run the same handler.
  if (QMenu* edit = menu("EditMenu")) add(edit, "Find Next ORF", "FindNextORF1", &TcontigAlignForm::FindnextORF1Click);
  QMenu* align = menu("Alignment1");
  // A window without an Alignment menu gets one here, placed before Jump1 or, failing that, before
  // Options2. With neither present, before is null and Qt appends the menu at the end. The menu's
  // own action is registered too, so it can be looked up like the commands.
  if (!align && MainMenu) {
    align = new QMenu(plat::captionText("A&lignment"), MainMenu);
    align->setObjectName("Alignment1");
    align->menuAction()->setObjectName("Alignment1");
    QAction* before = item("Jump1") ? item("Jump1") : item("Options2");
    MainMenu->insertMenu(before, align);
    items_["Alignment1"] = align->menuAction();
  }
  if (align) {
    add(align, "&Toggle Translation", "ViewTranslation1", &TcontigAlignForm::ViewTranslation1Click);
    add(align, "&Sequence Identity Matrix", "SequenceSimilarityMatrix1",
        &TcontigAlignForm::SequenceSimilarityMatrix1Click);
    add(align, "Create &Consensus Sequence", "CreateConsensusSequence1",
        &TcontigAlignForm::CreateConsensusSequence1Click);
    add(align, "Plot identities to first sequence with a dot", "Plotidentitiestofirstsequencewithadot1",
        &TcontigAlignForm::Plotidentitiestofirstsequencewithadot1Click);
  }
}

// ---- Translation ----------------------------------------------------------------------------

void TcontigAlignForm::Simple1Click(QObject*) { RunTranslation(true, 1, false, false); }
// Differs from the permanent translation above in the toggle flag alone.
void TcontigAlignForm::ViewTranslation2Click(QObject*) { RunTranslation(true, 1, true, false); }
// Selects all rows first, so the whole alignment is toggled and stays selected afterwards.
void TcontigAlignForm::ViewTranslation1Click(QObject*) {
  SelectAll1Click(nullptr);
  RunTranslation(true, 1, true, false);
}
// The three frame commands pass inPlace as false, so they produce a text report and leave the rows
// alone.
void TcontigAlignForm::Frame11Click(QObject*) { RunTranslation(false, 1, false, false); }
void TcontigAlignForm::Frame21Click(QObject*) { RunTranslation(false, 2, false, false); }
void TcontigAlignForm::Frame31Click(QObject*) { RunTranslation(false, 3, false, false); }
// Also a report, but fromSelection asks for the selected residues; the frame argument is a plain 1
// here.
void TcontigAlignForm::Selection1Click(QObject*) { RunTranslation(false, 1, false, true); }

// Returns false when no table could be loaded, with translation left untouched. The report options
// are read from the ini file in the same pass, so a later change there has no effect on
// RunTranslation while the loaded flag and the table are both set.
bool TcontigAlignForm::loadTranslationTables() {
  std::optional<analysis::CodonTable> t = analysis::LoadCodonTable(programDir, [this] {
    if (mainWindow) return mainWindow->askYesNo("Codon Table not found", "Locate the codon table?");
    return plat::messageBox("Locate the codon table?", "Codon Table not found", plat::Yes | plat::No,
                            plat::Icon::Question) == plat::Yes;
  });
  if (!t) return false;
  translation.table = std::make_shared<const analysis::CodonTable>(std::move(*t));
  plat::IniFile ini(kIni);
  translation.options.selectedOnly = ini.readBool("Translation", "show selected nucleic acid only", false);
  translation.options.threeLetter = ini.readBool("Translation", "three letter codes", true);
  translation.options.codonUsage = ini.readBool("Translation", "show codon usage", true);
  translation.codonTableLoaded = true;
  return true;
}

// Computes the changes for the title-selected rows first and applies them afterwards. With inPlace
// false the changes become a report; with inPlace true they are written to the rows with an undo
// record, and the scroll position and residue selections are carried over to the new columns.
void TcontigAlignForm::RunTranslation(bool inPlace, int frame, bool toggle, bool fromSelection) {
  bool any = false;
  for (int i = 0; i < doc.rowCount() && !any; ++i) any = doc.row(i).titleSelected;
  if (!any) {
    plat::showMessage("No sequence selected");
    return;
  }
  // The user is asked to locate a codon table only if this particular request needs one, so other
  // requests still work without it.
  const bool needTable = contiganalysis::translationNeedsTable(doc, inPlace, toggle, fromSelection);
  if (needTable && (!translation.codonTableLoaded || !translation.table) && !loadTranslationTables()) return;
  // An empty table stands in so that the calls below have something to refer to; it is reached
  // when no table is loaded and none is needed.
  static const analysis::CodonTable kNoTable;
  const analysis::CodonTable& table = translation.table ? *translation.table : kNoTable;
  // Made after the table has been loaded, so a question about the missing table does not appear
  // under a busy cursor.
  plat::BusyCursor busy;
  std::vector<analysis::TranslationChange> changes =
      contiganalysis::translateRows(table, doc, inPlace, frame, toggle, fromSelection);
  // Leaving here keeps the document unmodified and the undo list as it was. It also makes
  // changes.back() valid below.
  if (changes.empty()) return;

  if (!inPlace) {
    // The report goes to its window from memory: no file in the current folder. The rows
    // stay as they were.
    const std::string report = contiganalysis::translationReport(table, doc, changes, translation.options);
    if (mainWindow)
      mainWindow->showTextReport("Translation from " + fileName + ": Frame " + std::to_string(changes.back().frame),
                                 report);
    return;
  }
  doc.modified = true;

  // Where the first re-selected row's selection stood on the screen.
  const int scroll = hpos();
  // Has to be read before applyTranslation changes the rows; -1 means that no change moves a
  // selection, and the scroll step is then skipped.
  int oldStart = -1;
  for (const analysis::TranslationChange& c : changes)
    if (c.moveSelection) {
      oldStart = doc.row(c.index).seqData.selStart;
      break;
    }
  std::vector<int> rows;
  // Fills rows with the indexes to pass to afterManipulation. The returned record can be empty,
  // and then nothing is pushed for undo.
  contig::UndoRecord rec = contiganalysis::applyTranslation(doc, changes, toggle, rows);
  if (rec) doc.PushUndo(std::move(rec));
  UpdateAlignmentLength();
  UpdateLayout();
  if (oldStart >= 0) {
    for (const analysis::TranslationChange& c : changes)
      if (c.moveSelection) {
        // Keeps the selection at the same distance from the left edge. With an old start of 50 and
        // a scroll of 40 the distance is 10, so a new start of 150 scrolls to 140. A new start of
        // 5 would give -5, which is clamped to 0.
        HorizontalBar->setValue(std::clamp(c.newSelStart - (oldStart - scroll), 0, HorizontalBar->maximum()));
        break;
      }
  }
  // Read again because the bar may have moved. SetResidueSelection takes zero-based columns
  // counted from the scroll position, while newSelStart counts from 1: at scroll 140, column 150
  // becomes 150 - 1 - 140 = 9.
  const int hp = hpos();
  for (const analysis::TranslationChange& c : changes)
    if (c.moveSelection) SetResidueSelection(c.index, c.newSelStart - 1 - hp, c.newSelEnd - 1 - hp, hp, true);
  afterManipulation(rows);
}

// Puts rows that show a translation back to nucleotides. If there are none, it returns before
// touching the title selection.
void TcontigAlignForm::UntoggleTranslations() {
  bool any = false;
  for (int i = 0; i < doc.rowCount() && !any; ++i) {
    const seqStruct& r = doc.row(i);
    // Saved nucleotides are what tells a translated row from one that was protein to begin with;
    // the latter has nothing to go back to.
    any = r.seqType == 0 && !r.seqData.savedNucleotides.empty();
  }
  if (!any) return;
  // Exactly the rows that show a translation are toggled back, gaps edited in the protein
  // view carried over.
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    // RunTranslation picks its rows by titleSelected, so the current title selection is
    // overwritten here and not put back.
    r.titleSelected = r.seqType == 0 && !r.seqData.savedNucleotides.empty();
  }
  RunTranslation(true, 1, true, false);
}

// ---- Six-frame translation and Find next ORF ------------------------------------------------

void TcontigAlignForm::Sixframetranslation1Click(QObject*) {
  const std::vector<int> rows = contiganalysis::selectedRows(doc);
  if (rows.empty()) {
    plat::showMessage("No sequence selected");
    return;
  }
  // Sized once, before the loop: plainText may return a view into the buffer it is given, and
  // growing the vector later could move the buffers and leave those views dangling.
  std::vector<std::string> scratch(rows.size());
  std::vector<sharedcmd::NamedText> texts;
  for (size_t k = 0; k < rows.size(); ++k)
    texts.push_back({contiganalysis::plainText(doc.row(rows[k]), scratch[k]), doc.row(rows[k]).title});
  sharedcmd::sixFrameTranslation(this, mainWindow, programDir, texts, true, fileName);
}

void TcontigAlignForm::UnsortedSixFrameTranslation1Click(QObject*) {
  const std::vector<int> rows = contiganalysis::selectedRows(doc);
  if (rows.empty()) {
    plat::showMessage("No sequence selected");
    return;
  }
  // The unsorted listing takes a single row, unlike the sorted one, which accepts several.
  if (rows.size() > 1) {
    plat::showMessage("More than one sequence selected");
    return;
  }
  std::string scratch;
  const seqStruct& r = doc.row(rows.front());
  sharedcmd::sixFrameTranslation(this, mainWindow, programDir, {{contiganalysis::plainText(r, scratch), r.title}},
                                 false, fileName);
}

void TcontigAlignForm::FindnextORF1Click(QObject*) { FindNextORF(); }

void TcontigAlignForm::FindNextORF() {
  const orfsearch::Settings s = analysislaunch::orfSettings();
  const orfsearch::Result found = contiganalysis::findNextOrf(doc, s);
  // When the search is not accepted, the current selection and scroll position stay as they are.
  if (!analysislaunch::orfFound(found, s)) return;
  ClearResidueSelection(nullptr);
  // The ORF's first column becomes the first one shown; the rows stay where they are.
  HorizontalBar->setValue(std::min(found.first - 1, HorizontalBar->maximum()));
  // The bar may have stopped at its maximum, so the offset is taken from where it really stands.
  // For an ORF starting at column 301 the bar is set to 300 and the start is offset 0; with a
  // maximum of 250 the offset is 301 - 1 - 250 = 50.
  const int hp = hpos();
  SetResidueSelection(found.row, found.first - 1 - hp, found.last - 1 - hp, hp, true);
  const contig::seqData& d = doc.row(found.row).seqData;
  // The ruler's columns, as every other selection label of the window shows them.
  posLabel->setText(QString("%1 to %2").arg(d.selStart).arg(d.selEnd));
}

// ---- Composition ---------------------------------------------------------------------------

void TcontigAlignForm::NucleotideComposition1Click(QObject*) {
  // No fallback to all rows here, unlike the identity matrix and the consensus.
  if (contiganalysis::selectedRows(doc).empty()) {
    plat::showMessage("No Sequence is selected");
    return;
  }
  plat::BusyCursor busy;
  // The report goes to its window from memory: no file in the current folder.
  const std::string report = contiganalysis::compositionReport(doc, decimalSeparator);
  if (mainWindow) mainWindow->showTextReport("Nucleotide Composition: " + fileName, report);
}

// ---- Identity matrix and consensus --------------------------------------------------------------

void TcontigAlignForm::SequenceSimilarityMatrix1Click(QObject*) { WriteIdentityMatrix(); }

// Compares the selected rows, or all rows if none is selected, in which case they remain selected.
// At least two rows are needed after that fallback.
void TcontigAlignForm::WriteIdentityMatrix() {
  std::vector<int> rows = contiganalysis::selectedRows(doc);
  if (rows.empty()) {
    SelectAll1Click(nullptr);
    rows = contiganalysis::selectedRows(doc);
  }
  if (rows.size() < 2) {
    plat::showMessage("Less than two sequences are selected!");
    return;
  }
  plat::BusyCursor busy;
  // Sized up front for the same reason as in the six-frame listing: the texts may view these
  // buffers.
  std::vector<std::string> scratch(rows.size());
  analysis::IdentityInput in;
  analysis::IdentityReport report;
  for (size_t k = 0; k < rows.size(); ++k) {
    const seqStruct& r = doc.row(rows[k]);
    in.texts.push_back(contiganalysis::plainText(r, scratch[k]));
    // texts, classes and titles are parallel, one entry per row in the same order. Types 1 and 0
    // pass through and any other type becomes 2, so a row of type 5 would be given class 2.
    in.classes.push_back(r.seqType == 1 ? 1 : r.seqType == 0 ? 0 : 2);
    report.titles.push_back(r.title);
  }
  in.nucleotideSet = paint.nucleotideCalcChars;
  in.aminoSet = paint.aminoAcidCalcChars;
  report.fileName = fileName;
  report.decimal = decimalSeparator;
  const std::string path = sharedcmd::writeIdentityMatrixFile(this, in, report);
  // An empty path means there is no file to show, and the command ends without a message of its
  // own.
  if (path.empty()) return;
  if (mainWindow) mainWindow->showReportFile("Identity Matrix: " + fileName, path);
}

void TcontigAlignForm::CreateConsensusSequence1Click(QObject*) {
  // Row 0 is read further down for its type, so an empty document has to leave here.
  if (doc.rowCount() == 0) return;
  const analysis::ConsensusSettings s = analysislaunch::consensusSettings();
  std::vector<int> rows = contiganalysis::selectedRows(doc);
  if (rows.empty()) {
    SelectAll1Click(nullptr);
    rows = contiganalysis::selectedRows(doc);
  }
  // Brings longestRow up to date before it is passed on as the length of the consensus.
  doc.updateAlignmentLength();
  std::string text = contiganalysis::majorityConsensus(doc, rows, doc.longestRow, s);
  // At the row limit nothing is added, without a message.
  if (doc.rowCount() >= contig::kMaxContigRows) return;
  // The new row takes its type from the first row of the document, whichever rows were selected.
  const seqStruct& first = doc.row(0);
  if (!doc.addSequence("Consensus", contig::SharedText(std::move(text)), first.typeName, first.seqType, true)) return;
  doc.modified = true;
  // The new row is the last one, so its index is where the refresh starts.
  afterRowsImported(doc.rowCount() - 1);
  if (VerticalBar && VerticalBar->isVisible()) VerticalBar->setValue(VerticalBar->maximum());
}
