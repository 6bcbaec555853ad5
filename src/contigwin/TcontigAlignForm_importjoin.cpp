// Joining two pieces of one contig ("Join contigs together") and removing the pieces once
// joined ("Delete original sequences that were joined").
#include "contigwin/TcontigAlignForm.h"

#include "contigwin/TjoinContigsForm.h"
#include "contigwin/contigjoin.h"
#include "contigwin/contigshading.h"
#include "platform/dialogs.h"

// Joining starts from the two rows contigjoin picks in the document; the join form gets this
// window and both row numbers, then runs modally. afterJoin brings the labels, consensus and
// painting up to date, and the delete command hands the joined originals to DeleteSequences1Click.
void TcontigAlignForm::Joincontigstogether1Click(QObject*) { StartJoin(); }

void TcontigAlignForm::StartJoin() {
  int first = -1, second = -1;
  const contigjoin::Found found = contigjoin::findJoinRows(doc, first, second);
  if (found != contigjoin::Found::Rows) {
    plat::showMessage(contigjoin::refusalText(found));
    return;
  }
  TjoinContigsForm f(this);
  f.contigWindow = this;
  f.plan.firstRow = first;
  f.plan.secondRow = second;
  f.PrepareJoin();
  f.showModal();
}

void TcontigAlignForm::afterJoin(int row) {
  MakeSummaryLabels(row);
  clampCursor();
  RepaintSequences();
  LayoutSummaryPanel();
  UpdateAlignmentLength();
  UpdateSummaryRows(0, doc.rowCount() - 1);
  doc.UpdateConsensusRange(1, doc.longestRow);
  contigview::invalidateShading(paint);
  ShowSequenceCount();
  RepaintSequences();
  LayoutSummaryPanel();
}

void TcontigAlignForm::Deleteoriginalsequencesthatwerejoined1Click(QObject*) {
  const std::vector<int> rows = contigjoin::selectedJoinedOriginals(doc);
  if (rows.empty()) return;
  if (plat::messageBox("You are about to delete original contig sequences.\nAre you sure you want to do this now?",
                       "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
    return;
  // The deletion takes rows by their selected titles, so an older selection is dropped first or
  // its rows would go too.
  UnselectAll1Click();
  for (int i : rows) {
    SelectSequence(i);
    // DeleteSequences1Click counts rows at level 2 for a question of its own; at level 1 the user
    // is not asked twice.
    doc.row(i).joinLevel = 1;
  }
  DeleteSequences1Click();
}
