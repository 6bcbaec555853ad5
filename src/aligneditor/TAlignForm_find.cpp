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
  if (win.HorizontalBar && (h + win.visibleColumns < first || last + 1 < h)) {
    const int was = win.HorizontalBar->value();
    win.HorizontalBar->setValue(first - 1);
    if (win.HorizontalBar->value() == was) win.HorizontalBarChange();
  }
  const int v = win.vpos();
  if (win.VerticalBar && (seq < v || seq > v + win.visibleRows - 2)) win.VerticalBar->setValue(std::max(0, seq - 1));
  win.RefreshRow(seq);
}

void takeTitleRelease(TAlignForm& w) {
  // A release in the names panel changed what is selected: the search starts from the top.
  if (w.searchFromTop) w.findRestart = true;
  w.searchFromTop = false;
}

}  // namespace

plat::MenuDecl TAlignForm::searchMenuDecl() {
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

void TAlignForm::wireSearchCommands() {
  auto wire = [this](const char* name, void (TAlignForm::*handler)(QObject*)) {
    if (QAction* a = item(name)) plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
  };
  wire("FindinTitle1", &TAlignForm::FindinTitle1Click);
  wire("FindinNextTitle1", &TAlignForm::FindinNextTitle1Click);
  wire("Find1", &TAlignForm::Find1Click);
  wire("FindNext1", &TAlignForm::FindNext1Click);
  wire("Searchforuserdefinedmotif1", &TAlignForm::Searchforuserdefinedmotif1Click);
  nameFind = new plat::FindDialog(this);
  nameFind->setObjectName("nameFind");
  nameFind->setWindowTitle("Find in Titles");
  connect(nameFind, &plat::FindDialog::find, this, [this] { plat::guard([this] { nameFindFind(); }); });
  searchDialog = new plat::FindDialog(this);
  searchDialog->setObjectName("searchDialog");
  connect(searchDialog, &plat::FindDialog::find, this, [this] { plat::guard([this] { searchDialogFind(); }); });
}

// ---- Selections -------------------------------------------------------------------------

// ---- Titles -----------------------------------------------------------------------------

void TAlignForm::FindinTitle1Click(QObject* sender) {
  if (isSplitPartner && splitMain) return splitMain->FindinTitle1Click(sender);
  titleFindNext = false;
  nameFind->setDirectionHidden(true);
  nameFind->setDirectionDisabled(true);
  nameFind->execute();
}

void TAlignForm::FindinNextTitle1Click(QObject* sender) {
  if (isSplitPartner && splitMain) return splitMain->FindinNextTitle1Click(sender);
  titleFindNext = true;
  nameFind->setDirectionHidden(false);
  nameFind->setDirectionDisabled(false);
  nameFind->execute();
}

void TAlignForm::nameFindFind() {
  const std::string what = plat::toDocText(nameFind->findText());
  if (what.empty()) return;
  textsearch::TitleQuery q;
  q.what = what;
  q.wholeWord = nameFind->wholeWord();
  q.matchCase = nameFind->matchCase();
  q.nextMode = titleFindNext;
  q.down = nameFind->down();
  if (!titleFindNext) UnselectAllSequences(this);
  const std::vector<int> hits = textsearch::findTitles(doc, q);
  for (int i : hits) {
    if (titleFindNext) UnselectAllSequences(this);
    SelectSequence(i, this);
  }
  if (!hits.empty() && VerticalBar) {
    // The (last) title found becomes the bottom row.
    const int was = VerticalBar->value();
    VerticalBar->setValue(std::max(0, hits.back() - visibleRows + 1));
    if (VerticalBar->value() == was) RepaintSequences();
  } else {
    RepaintSequences();
  }
  if (TAlignForm* o = partnerPane()) o->RepaintSequences();
  if (hits.empty())
    plat::showMessage(titleFindNext ? "No more occurrences found in titles" : "No occurrences found in titles");
  if (!titleFindNext) nameFind->hide();
}

// ---- Residues ---------------------------------------------------------------------------

void TAlignForm::Find1Click(QObject* sender) {
  if (isSplitPartner && splitMain) return splitMain->Find1Click(sender);
  findRestart = true;
  searchDialog->execute();
}

void TAlignForm::searchDialogFind() {
  searchDialog->hide();
  takeTitleRelease(*this);
  if (findRestart) {
    findSeq = -1;
    for (int i = 0; i < doc.seqCount() && findSeq < 0; ++i)
      if (doc[i].selected) findSeq = i;
    if (findSeq < 0) {
      // Nothing selected: every sequence is searched.
      for (int i = 0; i < doc.seqCount(); ++i) SelectSequence(i, this);
      findSeq = 0;
    }
    findPos = 1;
  }
  ClearResidueSelection(this);
  FindInSequences(plat::toDocText(searchDialog->findText()));
}

void TAlignForm::FindNext1Click(QObject* sender) {
  if (isSplitPartner && splitMain) return splitMain->FindNext1Click(sender);
  takeTitleRelease(*this);
  if (findRestart) return Find1Click(sender);
  FindInSequences(plat::toDocText(searchDialog->findText()));
}

void TAlignForm::FindInSequences(const std::string& what) {
  if (what.empty()) return;
  {
    plat::BusyCursor busy;
    plat::processMessages();
    const auto hit = textsearch::findInSelected(doc, what, findSeq, findPos, searchDialog->matchCase());
    if (hit) {
      ClearResidueSelection(this);
      findSeq = hit->seq;
      findPos = hit->first + 1;  // the next search may find an overlapping match
      findRestart = false;
      showFoundRange(*this, hit->seq, hit->first, hit->last);
    } else {
      findSeq = doc.seqCount();
      findRestart = true;
    }
  }
  if (findRestart)
    plat::showMessage(
        "No more occurrences found in selected sequences\nOnly selected sequences are searched\nTo search all "
        "sequences, select or unselect ALL titles");
  if (TAlignForm* o = partnerPane()) o->HorizontalBarChange();
}

// ---- Motifs -----------------------------------------------------------------------------

void TAlignForm::Searchforuserdefinedmotif1Click(QObject*) {
  plat::MotifSearch* m = plat::motifSearch();
  if (!m) return;
  m->setTarget(this);
  if (m->isShown()) return;
  searchSeq = 0;
  searchPos = 1;
  m->showModeless();
}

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
  searchPos = hit->span.first + 1;
  showFoundRange(*this, hit->seq, hit->span.first, hit->span.last);
}
