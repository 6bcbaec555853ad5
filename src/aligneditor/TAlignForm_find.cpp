// Searching titles, residue texts and motifs; the found titles are selected and the found
// residues selected as a range and brought into view.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/find.h"
#include "aligneditor/model/motif.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QScrollBar>

#include <algorithm>

namespace {

void showFoundRange(TAlignForm& win, int seq, int first, int last);
void takeTitleRelease(TAlignForm& w);

// Selects columns first..last of a record in both panes and brings them into view.
void showFoundRange(TAlignForm& win, int seq, int first, int last) {
  auto select = [&](TAlignForm& w) {
    if (seq >= w.doc.seqCount()) return;
    auto& d = w.doc[seq].data;
    d.hasSelection = true;
    d.selStart = first;
    d.selEnd = last;
    w.ShiftSelectionToScroll(seq, w.hpos());
  };
  select(win);
  if (TAlignForm* o = win.partnerPane()) {
    select(*o);
    o->RefreshRow(seq);
  }
  // Into view: the columns when they lie outside, then the row.
  const int h = win.hpos();
  // hpos is the number of columns scrolled off to the left, so the first column on screen is h +
  // 1. With h = 0 and 80 visible columns, a match starting at column 81 scrolls and one starting
  // at column 80 does not.
  if (win.HorizontalBar && (h + win.visibleColumns < first || last + 1 < h)) {
    const int was = win.HorizontalBar->value();
    win.HorizontalBar->setValue(first - 1);
    // A scroll bar emits no change signal when its value stays the same, for example when the new
    // value is clipped at the maximum. The handler is then called directly, so that the pane is
    // still updated.
    if (win.HorizontalBar->value() == was) win.HorizontalBarChange();
  }
  const int v = win.vpos();
  // The row goes one below the top, which leaves a row of context above it; max keeps row 0 valid.
  // With v = 0 and 20 visible rows, rows 0 to 18 stay where they are and row 19 scrolls the bar to
  // 18.
  if (win.VerticalBar && (seq < v || seq > v + win.visibleRows - 2)) win.VerticalBar->setValue(std::max(0, seq - 1));
  win.RefreshRow(seq);
}

// Turns the one-time flag searchFromTop into findRestart and clears it. Both search entries call
// this before they read findRestart; otherwise a search would go on from a position that belongs
// to the old selection.
void takeTitleRelease(TAlignForm& w) {
  // A release in the names panel changed what is selected: the search starts from the top.
  if (w.searchFromTop) w.findRestart = true;
  w.searchFromTop = false;
}

}  // namespace

// The second argument is the object name by which wireSearchCommands later looks up the action, so
// the names in both methods must agree. A name that differs leaves its item without a handler,
// with no error.
plat::MenuDecl alignform::FindCommands::searchMenuDecl() {
  plat::MenuDecl search = plat::unwiredItem("&Search", "Search1");
  search.enabled = true;
  search.items = {plat::unwiredItem("Find in Titles", "FindinTitle1"),
                  plat::unwiredItem("Find in Next Title", "FindinNextTitle1"),
                  plat::unwiredItem("-", "N34"),
                  plat::unwiredItem("&Find", "Find1"),
                  plat::unwiredItem("Find &Next", "FindNext1"),
                  plat::unwiredItem("-", "N35"),
                  plat::unwiredItem("Search for user-defined motif", "Searchforuserdefinedmotif1")};
  for (auto& i : search.items)
    if (i.caption == "-") i.enabled = true;
  return search;
}

void alignform::FindCommands::wireSearchCommands() {
  auto& w = alignform::formOf(this);
  // Items that are not in the menu are skipped. Handlers run with a null sender, and w is captured
  // by reference.
  auto wire = [&w = w](const char* name, void (FindCommands::*handler)(QObject*)) {
    if (QAction* a = w.item(name)) plat::setHandler(a, [&w = w, handler] { (w.*handler)(nullptr); });
  };
  wire("FindinTitle1", &TAlignForm::FindinTitle1Click);
  wire("FindinNextTitle1", &TAlignForm::FindinNextTitle1Click);
  wire("Find1", &TAlignForm::Find1Click);
  wire("FindNext1", &TAlignForm::FindNext1Click);
  wire("Searchforuserdefinedmotif1", &TAlignForm::Searchforuserdefinedmotif1Click);
  nameFind = new plat::FindDialog(&w);
  nameFind->setObjectName("nameFind");
  nameFind->setWindowTitle("Find in Titles");
  QObject::connect(nameFind, &plat::FindDialog::find, &w, [&w = w] { plat::guard([&w = w] { w.nameFindFind(); }); });
  searchDialog = new plat::FindDialog(&w);
  searchDialog->setObjectName("searchDialog");
  QObject::connect(searchDialog, &plat::FindDialog::find, &w,
                   [&w = w] { plat::guard([&w = w] { w.searchDialogFind(); }); });
}

// ---- Selections -------------------------------------------------------------------------

// ---- Titles -----------------------------------------------------------------------------

void alignform::FindCommands::FindinTitle1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->FindinTitle1Click(sender);
  titleFindNext = false;
  nameFind->setDirectionHidden(true);
  nameFind->setDirectionDisabled(true);
  nameFind->execute();
}

void alignform::FindCommands::FindinNextTitle1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->FindinNextTitle1Click(sender);
  titleFindNext = true;
  nameFind->setDirectionHidden(false);
  nameFind->setDirectionDisabled(false);
  nameFind->execute();
}

// Runs in two modes set by the menu handlers. Find-all drops the old title selection first and
// adds each hit. Find-next drops it only once there is a hit, so a search without result leaves
// the selected title as it was.
void alignform::FindCommands::nameFindFind() {
  auto& w = alignform::formOf(this);
  const std::string what = plat::toDocText(nameFind->findText());
  if (what.empty()) return;
  textsearch::TitleQuery q;
  q.what = what;
  q.wholeWord = nameFind->wholeWord();
  q.matchCase = nameFind->matchCase();
  q.nextMode = titleFindNext;
  q.down = nameFind->down();
  if (!titleFindNext) w.UnselectAllSequences(&w);
  const std::vector<int> hits = textsearch::findTitles(w.doc, q);
  for (int i : hits) {
    if (titleFindNext) w.UnselectAllSequences(&w);
    w.SelectSequence(i, &w);
  }
  if (!hits.empty() && w.VerticalBar) {
    // The (last) title found becomes the bottom row.
    const int was = w.VerticalBar->value();
    // With 20 visible rows and the last hit in row 30 the bar goes to 11, so rows 11 to 30 show.
    // An unchanged value sends no signal, which is why the repaint is then asked for directly.
    w.VerticalBar->setValue(std::max(0, hits.back() - w.visibleRows + 1));
    if (w.VerticalBar->value() == was) w.RepaintSequences();
  } else {
    w.RepaintSequences();
  }
  if (TAlignForm* o = w.partnerPane()) o->RepaintSequences();
  if (hits.empty())
    plat::showMessage(titleFindNext ? "No more occurrences found in titles" : "No occurrences found in titles");
  if (!titleFindNext) nameFind->hide();
}

// ---- Residues ---------------------------------------------------------------------------

void alignform::FindCommands::Find1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->Find1Click(sender);
  findRestart = true;
  searchDialog->execute();
}

// A restart begins at the first selected sequence, column 1. If no title is selected, all are
// selected first, since the search looks at selected sequences only. Without a restart, findSeq
// and findPos go on from the last hit.
void alignform::FindCommands::searchDialogFind() {
  auto& w = alignform::formOf(this);
  searchDialog->hide();
  takeTitleRelease(w);
  if (findRestart) {
    findSeq = -1;
    for (int i = 0; i < w.doc.seqCount() && findSeq < 0; ++i)
      if (w.doc[i].selected) findSeq = i;
    if (findSeq < 0) {
      // Nothing selected: every sequence is searched.
      for (int i = 0; i < w.doc.seqCount(); ++i) w.SelectSequence(i, &w);
      findSeq = 0;
    }
    findPos = 1;
  }
  w.ClearResidueSelection(&w);
  FindInSequences(plat::toDocText(searchDialog->findText()));
}

void alignform::FindCommands::FindNext1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->FindNext1Click(sender);
  takeTitleRelease(w);
  // After a failed search, or a changed title selection, there is no position to continue from, so
  // the dialog opens again instead.
  if (findRestart) return Find1Click(sender);
  FindInSequences(plat::toDocText(searchDialog->findText()));
}

void alignform::FindCommands::FindInSequences(const std::string& what) {
  auto& w = alignform::formOf(this);
  if (what.empty()) return;
  {
    // The inner block ends the life of this object before the message box below opens.
    plat::BusyCursor busy;
    plat::processMessages();
    const auto hit = textsearch::findInSelected(w.doc, what, findSeq, findPos, searchDialog->matchCase());
    if (hit) {
      w.ClearResidueSelection(&w);
      findSeq = hit->seq;
      findPos = hit->first + 1;  // the next search may find an overlapping match
      findRestart = false;
      showFoundRange(w, hit->seq, hit->first, hit->last);
    } else {
      findSeq = w.doc.seqCount();
      findRestart = true;
    }
  }
  if (findRestart)
    plat::showMessage(
        "No more occurrences found in selected sequences\nOnly selected sequences are searched\nTo search all "
        "sequences, select or unselect ALL titles");
  if (TAlignForm* o = w.partnerPane()) o->HorizontalBarChange();
}

// ---- Motifs -----------------------------------------------------------------------------

void alignform::FindCommands::Searchforuserdefinedmotif1Click(QObject*) {
  auto& w = alignform::formOf(this);
  plat::MotifSearch* m = plat::motifSearch();
  if (!m) return;
  // The target is set even when the motif window is already open, so it then works on this form;
  // the early return below keeps this form's search position.
  m->setTarget(&w);
  if (m->isShown()) return;
  w.searchSeq = 0;
  w.searchPos = 1;
  m->showModeless();
}

// Finds one match per call and keeps the place in searchSeq and searchPos. A changed pattern
// starts over at the first sequence, column 1. A failed search also resets the place, so the next
// call begins again from the top, and the last match stays highlighted.
void TAlignForm::SearchMotif() {
  plat::MotifSearch* m = plat::motifSearch();
  if (!m) return;
  const std::string pattern = m->pattern();
  if (pattern.empty()) return;
  if (m->patternChanged()) {
    searchSeq = 0;
    searchPos = 1;
    m->clearPatternChanged();
  }
  const motif::Compiled compiled = motif::compile(pattern, motif::Mode(int(m->mode())));
  const auto hit = motif::findNext(doc, compiled, searchSeq, searchPos);
  if (!hit) {
    searchSeq = 0;
    searchPos = 1;
    plat::showMessage("No more matches found in selected sequences");
    return;
  }
  ClearResidueSelection(this);
  searchSeq = hit->seq;
  // Continuing one column after the start lets matches overlap: a two-residue motif AA in AAA is
  // found at 1 to 2, then at 2 to 3.
  searchPos = hit->span.first + 1;
  showFoundRange(*this, hit->seq, hit->span.first, hit->span.last);
}
