// The contig window's copies of the alignment window's searches, gap locks and sequence
// manipulations. The text rules are shared with the alignment window (model/find,
// model/motif, model/seqcommands); the contig rows are edited through contigreview so
// qualities, the edit track and the reads stay in step.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/gaplockbuttons.h"
#include "aligneditor/model/find.h"
#include "contigwin/contigreview.h"
#include "contigwin/contigshading.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The motif dialog searches the window it targets through this child.
class MotifTarget : public QWidget, public plat::MotifSearchTarget {
 public:
  // Being a child of the form, the target is deleted with it. It stays hidden because it only
  // forwards the dialog's call.
  MotifTarget(TcontigAlignForm* w) : QWidget(w), w_(w) {
    setObjectName("motifTarget");
    hide();
  }
  void SearchMotif() override { w_->SearchMotif(); }

 private:
  // Not owned: the form is the parent that deletes this object.
  TcontigAlignForm* w_;
};

}  // namespace

void TcontigAlignForm::wireReviewSearch() {
  // The items come from the alignment window's own declaration and are registered before wire()
  // looks them up by name below. The names used there therefore have to agree with that
  // declaration.
  if (QMenu* edit = menu("EditMenu")) {
    const plat::MenuDecl decl = TAlignForm::searchMenuDecl();
    QAction* a = plat::addMenuItem(edit, decl);
    items_[decl.name] = a;
    for (const plat::MenuDecl& c : decl.items) items_[c.name] = plat::addMenuItem(a->menu(), c);
  }
  auto wire = [this](const char* name, std::function<void()> fn) {
    if (QAction* a = item(name)) {
      plat::setHandler(a, [fn] { plat::guard(fn); });
      a->setEnabled(true);
    }
  };
  wire("FindinTitle1", [this] { FindinTitle1Click(); });
  wire("FindinNextTitle1", [this] { FindinNextTitle1Click(); });
  wire("Find1", [this] { Find1Click(); });
  wire("FindNext1", [this] { FindNext1Click(); });
  wire("Searchforuserdefinedmotif1", [this] { Searchforuserdefinedmotif1Click(); });
  // Both dialogs are made once and kept, so the text and options of the last search are still
  // there for the Next commands.
  finding.nameFind = new plat::FindDialog(this);
  finding.nameFind->setObjectName("nameFind");
  finding.nameFind->setWindowTitle("Find in Titles");
  connect(finding.nameFind, &plat::FindDialog::find, this, [this] { plat::guard([this] { nameFindFind(); }); });
  finding.searchDialog = new plat::FindDialog(this);
  finding.searchDialog->setObjectName("searchDialog");
  connect(finding.searchDialog, &plat::FindDialog::find, this, [this] { plat::guard([this] { searchDialogFind(); }); });
  finding.motifTarget = new MotifTarget(this);
}

void TcontigAlignForm::wireGapButtons() {
  // No Panel3, or one without a horizontal layout, means no gap buttons, and neither name is
  // registered.
  auto* bar = qobject_cast<QHBoxLayout*>(Panel3 ? Panel3->layout() : nullptr);
  if (!bar) return;
  const gaplock::Buttons b = gaplock::addButtons(Panel3, bar, false, this, [this] { UnlockedClick(nullptr); },
                                                 [this] { LockedClick(nullptr); });
  // UnlockedClick and LockedClick fetch the buttons under these two names and use them without a
  // null test, so the names must stay the same in all three places.
  controls_["Unlocked"] = b.unlocked;
  controls_["Locked"] = b.locked;
}

// ---- Found places ----------------------------------------------------------------------------------

void TcontigAlignForm::showFoundColumns(int row, int first, int last) {
  const int h = hpos();
  // Scrolls only if the hit is out of view. At scroll 100 with 80 visible columns, a hit starting
  // at 250 sets the bar to 249, which puts its first residue in cell 0 at the left edge.
  if (h + layout.visibleCols < first || last + 1 < h) HorizontalBar->setValue(std::max(0, first - 1));
  const int v = vpos();
  if (row < v || row > v + layout.visibleRows - 2) VerticalBar->setValue(std::max(0, row - 1));
  // Taken again after the possible scroll, because the selection is given in cells relative to the
  // current position.
  const int hp = hpos();
  SetResidueSelection(row, first - hp - 1, last - hp - 1, hp, true);
  RefreshRow(row);
}

// ---- Titles -------------------------------------------------------------------------------------------

void TcontigAlignForm::FindinTitle1Click(QObject*) {
  // The flag tells nameFindFind which of the two commands opened the shared dialog. This one marks
  // all matching titles at once, so a direction would mean nothing and is hidden.
  finding.titleFindNext = false;
  finding.nameFind->setDirectionHidden(true);
  finding.nameFind->setDirectionDisabled(true);
  finding.nameFind->execute();
}

void TcontigAlignForm::FindinNextTitle1Click(QObject*) {
  finding.titleFindNext = true;
  finding.nameFind->setDirectionHidden(false);
  finding.nameFind->setDirectionDisabled(false);
  finding.nameFind->execute();
}

// Serves both title commands. The first selects every hit and hides the dialog; the second moves
// the selection to the next hit and leaves the dialog open for another step.
void TcontigAlignForm::nameFindFind() {
  const std::string what = plat::toDocText(finding.nameFind->findText());
  if (what.empty()) return;
  textsearch::TitleQuery q;
  q.what = what;
  q.wholeWord = finding.nameFind->wholeWord();
  q.matchCase = finding.nameFind->matchCase();
  q.nextMode = finding.titleFindNext;
  q.down = finding.nameFind->down();
  // In next mode the selection has to survive until findTitles has run, because it is passed in as
  // the place to go on from.
  if (!finding.titleFindNext) UnselectAllSequences();
  const std::vector<int> hits = textsearch::findTitles(
      doc.rowCount(), [this](int i) { return std::string_view(doc.row(i).title); },
      [this](int i) { return doc.row(i).titleSelected; }, q);
  for (int i : hits) {
    // Clearing before each hit leaves just that one title selected, while the other mode adds hit
    // to hit.
    if (finding.titleFindNext) UnselectAllSequences();
    SelectSequence(i);
  }
  // Brings the last hit to the bottom of the view: row 40 with 20 visible rows sets the bar to 21.
  if (!hits.empty()) VerticalBar->setValue(std::max(0, hits.back() - layout.visibleRows + 1));
  RepaintSequences();
  if (hits.empty())
    plat::showMessage(finding.titleFindNext ? "No more occurrences found in titles" : "No occurrences found in titles");
  if (!finding.titleFindNext) finding.nameFind->hide();
}

// ---- Residues -------------------------------------------------------------------------------------

void TcontigAlignForm::Find1Click(QObject*) {
  // Makes searchDialogFind choose its starting row anew instead of going on from the last hit.
  finding.findRestart = true;
  finding.searchDialog->execute();
}

void TcontigAlignForm::searchDialogFind() {
  finding.searchDialog->hide();
  if (finding.findRestart) {
    // A restart begins at the first selected title. With no title selected, all rows become
    // selected and stay so, since the search looks only at selected rows.
    finding.findRow = -1;
    for (int i = 0; i < doc.rowCount() && finding.findRow < 0; ++i)
      if (doc.row(i).titleSelected) finding.findRow = i;
    if (finding.findRow < 0) {
      // Nothing selected: every row is searched.
      for (int i = 0; i < doc.rowCount(); ++i) SelectSequence(i);
      finding.findRow = 0;
    }
    finding.findPos = 1;
  }
  ClearResidueSelection();
  FindInSequences(plat::toDocText(finding.searchDialog->findText()));
}

void TcontigAlignForm::FindNext1Click(QObject*) {
  // After a search that ran out, the flag is set, so Find Next opens the dialog and starts over.
  if (finding.findRestart) return Find1Click();
  FindInSequences(plat::toDocText(finding.searchDialog->findText()));
}

void TcontigAlignForm::FindInSequences(const std::string& what) {
  if (what.empty()) return;
  const auto hit =
      contigreview::findInSelectedRows(doc, what, finding.findRow, finding.findPos, finding.searchDialog->matchCase());
  if (!hit) {
    // Moves the position past the last row and asks for a restart, so the next Find Next does not
    // search from a stale place.
    finding.findRow = doc.rowCount();
    finding.findRestart = true;
    plat::showMessage(
        "No more occurrences found in selected sequences\nOnly selected sequences are searched\nTo search all "
        "sequences, select or unselect ALL titles");
    return;
  }
  ClearResidueSelection();
  finding.findRow = hit->row;
  // The next search starts one column after the start of this hit, not after its end, so
  // overlapping hits are found: a hit at 12 to 15 goes on from 13.
  finding.findPos = hit->first + 1;
  finding.findRestart = false;
  showFoundColumns(hit->row, hit->first, hit->last);
}

// ---- Motifs ----------------------------------------------------------------------------------------

void TcontigAlignForm::Searchforuserdefinedmotif1Click(QObject*) {
  plat::MotifSearch* m = plat::motifSearch();
  if (!m) return;
  // The dialog is shared, so this window names itself as target each time and the search begins
  // again at the first row. If the dialog is already open, it is only redirected.
  m->setTarget(finding.motifTarget);
  finding.motifRow = 0;
  finding.motifPos = 1;
  if (!m->isShown()) m->showModeless();
}

void TcontigAlignForm::SearchMotif() {
  plat::MotifSearch* m = plat::motifSearch();
  if (!m) return;
  const std::string pattern = m->pattern();
  if (pattern.empty()) return;
  // A new pattern starts from the top. Clearing the flag lets the following calls with the same
  // pattern go on from the last hit.
  if (m->patternChanged()) {
    finding.motifRow = 0;
    finding.motifPos = 1;
    m->clearPatternChanged();
  }
  const motif::Compiled compiled = motif::compile(pattern, motif::Mode(int(m->mode())));
  const auto hit = contigreview::findMotifInSelectedRows(doc, compiled, finding.motifRow, finding.motifPos);
  if (!hit) {
    // A miss goes back to the start, so the next call searches from the first row again without
    // reopening anything.
    finding.motifRow = 0;
    finding.motifPos = 1;
    plat::showMessage("No more matches found in selected sequences");
    return;
  }
  ClearResidueSelection();
  finding.motifRow = hit->row;
  finding.motifPos = hit->first + 1;
  showFoundColumns(hit->row, hit->first, hit->last);
}

// ---- Gap locks ----------------------------------------------------------------------------------------

void TcontigAlignForm::lockSelectedGaps(bool lock) {
  std::vector<int> rows;
  bool titleRow = false;
  // Lock and unlock differ only in the flag. The call reports the rows it touched, and only those
  // are redrawn.
  contig::UndoRecord rec = contigreview::lockGaps(doc, lock, rows, titleRow);
  if (rec) doc.PushUndo(std::move(rec));
  for (int r : rows) RefreshRow(r);
  UpdateAlignmentLength();
}

void TcontigAlignForm::LockGaps1Click(QObject*) { lockSelectedGaps(true); }
void TcontigAlignForm::UnlockGaps1Click(QObject*) { lockSelectedGaps(false); }

void TcontigAlignForm::UnlockedClick(QObject*) {
  // No record: the buttons only turn gap characters back and forth.
  contigreview::convertAllGaps(doc, true);
  RepaintSequences();
  // One button takes the other's place, so just the one that undoes the present state can be
  // clicked.
  control("Unlocked")->hide();
  control("Locked")->show();
}

void TcontigAlignForm::LockedClick(QObject*) {
  contigreview::convertAllGaps(doc, false);
  RepaintSequences();
  control("Locked")->hide();
  control("Unlocked")->show();
}

// ---- Manipulations ------------------------------------------------------------------------------------

void TcontigAlignForm::afterManipulation(const std::vector<int>& rows) {
  // The common end of the manipulations: rows lists what changed. With an empty list nothing is
  // redrawn and only the length is refreshed; otherwise the consensus is recomputed over all
  // columns, since a reversed row can differ in every one of them.
  for (int r : rows) RefreshRow(r);
  UpdateAlignmentLength();
  if (!rows.empty()) {
    doc.UpdateConsensusRange(1, doc.longestRow);
    contigview::invalidateShading(paint);
    RepaintSequences();
    for (int r : rows) UpdateSummaryRows(r, r);
  }
}

void TcontigAlignForm::lowercase1Click(QObject*) { afterManipulation(contigreview::changeCase(doc, false)); }
void TcontigAlignForm::UPPERCASE1Click(QObject*) { afterManipulation(contigreview::changeCase(doc, true)); }
void TcontigAlignForm::Reverse1Click(QObject*) { afterManipulation(contigreview::reverseRows(doc)); }
void TcontigAlignForm::Complement1Click(QObject*) { afterManipulation(contigreview::complementRows(doc, false)); }
void TcontigAlignForm::ReverseComplement1Click(QObject*) {
  const auto rows = contigreview::complementRows(doc, true);
  afterManipulation(rows);
  // Trace windows are refreshed last, when the rows already have their new orientation.
  for (int r : rows) doc.RefreshTraceWindowsOfRow(r);
}
void TcontigAlignForm::DNARNA1Click(QObject*) { afterManipulation(contigreview::convertNucleicAcid(doc, true)); }
void TcontigAlignForm::RNADNA1Click(QObject*) { afterManipulation(contigreview::convertNucleicAcid(doc, false)); }

void TcontigAlignForm::Degap1Click(QObject*) {
  std::vector<int> rows;
  int first = 0;
  contig::UndoRecord rec = contigreview::degap(doc, rows, first);
  if (rec) doc.PushUndo(std::move(rec));
  for (int r : rows) {
    const contig::seqData& d = doc.row(r).seqData;
    // Removing gaps moves the residues, so a partial selection is fitted to the current scroll
    // position before afterManipulation repaints. Rows selected by title are left out.
    if (d.hasSelection && !doc.row(r).titleSelected) ShiftSelectionToScroll(r, hpos());
  }
  afterManipulation(rows);
}

void TcontigAlignForm::removeColumnsWithRecord(const std::vector<int>& columns) {
  // An empty list returns before any record is made, so a command that finds nothing adds no undo
  // step.
  if (columns.empty()) return;
  plat::BusyCursor busy;
  // One record for every changed row: an older record alone would put old layouts back.
  contig::UndoRecord rec;
  const auto rows = contigreview::removeColumns(doc, columns, &rec);
  if (rec) doc.PushUndo(std::move(rec));
  UpdateAlignmentLength();
  doc.UpdateConsensusRange(1, doc.longestRow);
  contigview::invalidateShading(paint);
  RepaintSequences();
  // Removing a column can move bases in every row, so all the summary rows are refreshed, not just
  // those in rows.
  UpdateSummaryRows(0, doc.rowCount() - 1);
}

void TcontigAlignForm::MinimizeAlignment1Click(QObject*) {
  UntoggleTranslations();
  doc.updateAlignmentLength();
  // The false leaves '?' out of what counts as empty. Here the removal can be undone, unlike in
  // MinimizeAlignmentincluding1Click, so no question is asked.
  removeColumnsWithRecord(contigreview::emptyColumns(doc, false));
}

void TcontigAlignForm::Stipcolumnscontaininggaps1Click(QObject*) {
  // The same order as in MinimizeAlignment1Click: the column numbers must be taken from rows
  // without translations and with a current length.
  UntoggleTranslations();
  doc.updateAlignmentLength();
  removeColumnsWithRecord(contigreview::gapColumns(doc));
}
