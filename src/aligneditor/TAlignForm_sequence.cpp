// Whole-sequence commands of the alignment window: gap locks, masks, the manipulations of
// the Sequence menu, gap-column removal and sorting. Each takes the undo snapshot, lets
// the document function in model/ do the work and repaints what changed.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/gaplockbuttons.h"
#include "aligneditor/model/seqcommands.h"
#include "aligneditor/model/sorting.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Looks for a top-level menu by object name, which may sit on the menu or on its action, and adds
// one at the end of the bar only when neither matches. The caption is not compared, so a menu that
// already exists keeps the text it has.
QMenu* topMenu(QMenuBar* bar, const char* caption, const char* name) {
  for (QAction* a : bar->actions())
    if (QMenu* m = a->menu(); m && (m->objectName() == name || a->objectName() == name)) return m;
  QMenu* m = bar->addMenu(plat::captionText(caption));
  m->setObjectName(name);
  // The search above accepts either name. Setting both lets a later call with the same name reach
  // this menu instead of adding a second one.
  m->menuAction()->setObjectName(name);
  return m;
}

}  // namespace

// Declares the menu entries as data, turns them into actions and then adds the gap buttons.
// MainMenu, Panel3 and both mask labels must exist by now, since they are dereferenced here or in
// ShowMaskLabels. Nothing here looks for an earlier run, so call it once per window.
void alignform::SequenceCommands::wireSequenceCommands() {
  auto& w = alignform::formOf(this);
  using plat::MenuDecl;
  // h is typed by the class that declares the command: this part, the window itself (the
  // single-sequence editor's openers) or the feature part (Sequence Groups).
  auto cmd = [&w = w](const char* caption, const char* name, auto h) {
    MenuDecl d;
    d.caption = caption;
    d.name = name;
    // The capture binds to the window itself, not to the local reference, so the handler stays
    // valid after this function returns, for as long as the window lives. The sender is null,
    // which in Delete and Paste differs from splitMain, so a partner pane still passes those two
    // on.
    d.handler = [&w = w, h] { plat::guard([&w = w, h] { (w.*h)(nullptr); }); };
    return d;
  };
  // A submenu entry has items in place of a handler; add below turns those items into actions.
  auto sub = [](const char* caption, const char* name, std::vector<MenuDecl> items) {
    MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.items = std::move(items);
    return d;
  };
  // Enters the item and its direct children in items_ under their names. Deeper levels would not
  // be entered, which suits the menus here, nested one level at most. An entry without a name,
  // such as the separator, gets no key. A declaration with items needs an action that has a menu,
  // because the children go into a->menu().
  auto add = [&w = w](QMenu* m, const MenuDecl& d) {
    QAction* a = plat::addMenuItem(m, d);
    if (!d.name.empty()) w.items_[d.name] = a;
    for (const MenuDecl& c : d.items) {
      QAction* ca = plat::addMenuItem(a->menu(), c);
      if (!c.name.empty()) w.items_[c.name] = ca;
    }
  };
  MenuDecl sep;
  sep.caption = "-";

  // A window without this menu gets no clipboard entries from here, whereas the Sequence and
  // Alignment menus are created when absent.
  if (QMenu* edit = w.menu("EditMenu")) {
    add(edit, sep);
    for (const MenuDecl& d : {cmd("Cop&y Sequence(s)", "CopySequences1", &TAlignForm::CopySequences1Click),
                              cmd("Cut Sequence(s)", "CutSequences1", &TAlignForm::CutSequences1Click),
                              cmd("Paste Sequence(s)", "PasteSequences1", &TAlignForm::PasteSequences1Click),
                              cmd("D&elete Sequence(s)", "DeleteSequences1", &TAlignForm::DeleteSequences1Click)})
      add(edit, d);
  }

  QMenu* seq = topMenu(w.MainMenu, "&Sequence", "Sequence1");
  // The single-sequence editor's openers.
  add(seq, cmd("&New Sequence", "NewSequence1", &TAlignForm::NewSequence1Click));
  add(seq, cmd("&Edit Sequence", "EditSequence1", &TAlignForm::EditSequence1Click));
  add(seq, cmd("Open at cursor position", "Openatcursorposition1", &TAlignForm::Openatcursorposition1Click));
  add(seq, sub("Manipulations", "Manipulations1",
               {cmd("lo&wercase", "lowercase1", &TAlignForm::lowercase1Click),
                cmd("&UPPERCASE", "UPPERCASE1", &TAlignForm::UPPERCASE1Click),
                cmd("&Reverse", "Reverse1", &TAlignForm::Reverse1Click),
                cmd("Remove numbers", "Removenumbers1", &TAlignForm::Removenumbers1Click)}));
  add(seq, sub("Nucleic Acid", "NucleicAcid1",
               {cmd("&Complement", "Complement1", &TAlignForm::Complement1Click),
                cmd("&Reverse Complement", "ReverseComplement1", &TAlignForm::ReverseComplement1Click),
                cmd("&DNA->RNA", "DNARNA1", &TAlignForm::DNARNA1Click),
                cmd("R&NA->DNA", "RNADNA1", &TAlignForm::RNADNA1Click)}));
  add(seq, sub("Gaps", "Gaps1",
               {cmd("&Lock Gaps", "LockGaps1", &TAlignForm::LockGaps1Click),
                cmd("&Unlock Gaps", "UnlockGaps1", &TAlignForm::UnlockGaps1Click),
                cmd("&Degap", "Degap1", &TAlignForm::Degap1Click)}));
  add(seq, sub("Mask", "Mask1",
               {cmd("Set as Sequence &Mask", "SetasMask1", &TAlignForm::SetasMask1Click),
                cmd("Set &as Numbering Mask", "SetasNumberingMask1", &TAlignForm::SetasNumberingMask1Click),
                cmd("Clear Masks", "ClearMask1", &TAlignForm::ClearMask1Click),
                cmd("Create New Mas&k", "CreateNewMask1", &TAlignForm::CreateNewMask1Click),
                cmd("Toggle Mask", "ToggleMask1", &TAlignForm::ToggleMask1Click)}));
  add(seq, sub("Sort", "Sort1",
               {cmd("By Title", "ByTitle1", &TAlignForm::ByTitle1Click),
                cmd("By Locus", "ByLocus1", &TAlignForm::ByLocus1Click),
                cmd("By Definition", "ByDefinition1", &TAlignForm::ByDefinition1Click),
                cmd("By Accession", "ByAccession1", &TAlignForm::ByAccession1Click),
                cmd("By PID or NID", "ByPIDorNID1", &TAlignForm::ByPIDorNID1Click),
                cmd("By Reference", "ByReference1", &TAlignForm::ByReference1Click),
                cmd("By Comment", "By1", &TAlignForm::By1Click),
                cmd("By residue frequency in selected column", "ByFrequencyinselectedcolumns1",
                    &TAlignForm::ByFrequencyinselectedcolumns1Click)}));
  add(seq, cmd("Sequence groups (or families)", "Sequencegroups1", &TAlignForm::Sequencegroups1Click));

  QMenu* align = topMenu(w.MainMenu, "&Alignment", "Alignment1");
  add(align, cmd("&Minimize Alignment", "MinimizeAlignment1", &TAlignForm::MinimizeAlignment1Click));
  add(align, cmd("Strip columns containing gaps", "Stipcolumnscontaininggaps1",
                 &TAlignForm::Stipcolumnscontaininggaps1Click));
  add(align, cmd("Minimize alignment to mask", "Minimizetomask1", &TAlignForm::Minimizetomask1Click));

  // The two whole-alignment gap buttons; one of them shows at a time.
  if (auto* bar = qobject_cast<QHBoxLayout*>(w.Panel3->layout())) {
    const gaplock::Buttons b = gaplock::addButtons(w.Panel3, bar, true, &w, [&w = w] { w.UnlockedClick(nullptr); },
                                                   [&w = w] { w.LockedClick(nullptr); });
    // UnlockedClick and LockedClick fetch the buttons by these names and use the result directly,
    // so both entries have to be in place before either command runs.
    w.controls_["Unlocked"] = b.unlocked;
    w.controls_["Locked"] = b.locked;
  }
  ShowMaskLabels();
}

// ---- Shared flow ----------------------------------------------------------------------------

void alignform::SequenceCommands::runRowCommand(const std::function<void()>& change, bool lengthChanges) {
  // The common path of most row commands. The snapshot comes before the change, so undo returns to
  // the state before it, and it is taken even if the change turns out to alter nothing. The
  // function is called before this returns, so a caller may capture its own locals by reference,
  // as Degap1Click does.
  auto& w = alignform::formOf(this);
  w.doc.saveUndo();
  change();
  w.ResiduesChanged();
  // Done before the repaint so that the rows are drawn with the new length. ToggleMask1Click and
  // the two DNA/RNA conversions pass false; the other callers pass true.
  if (lengthChanges) w.UpdateAlignmentLength();
  w.RepaintSequences();
  w.mirrorToPartner();
}

// Used after paste, delete and mask creation, where the number of rows can change and the layout
// has to follow. It takes no snapshot and leaves the alignment length alone: callers save undo
// before their change, and paste and delete update the length on the document first.
void alignform::SequenceCommands::afterRecordsMoved() {
  auto& w = alignform::formOf(this);
  w.ResiduesChanged();
  w.doc.showSequenceCount();
  w.UpdateLayout();
  w.RepaintSequences();
  ShowMaskLabels();
  w.mirrorToPartner();
}

// Asks only when some sequence is locked, and any answer but Yes stops the command. Callers ask
// before saving undo, so declining leaves both the document and the undo history as they were.
bool alignform::SequenceCommands::confirmLockedMinimize() {
  auto& w = alignform::formOf(this);
  if (!seqcmd::anyLockedSequence(w.doc)) return true;
  return plat::messageBox("There are locked sequences in this alignment.\nDo you want to go ahead with the "
                          "minimization anyway?\nNote: Even the locked sequences may be affected.",
                          "Confirmation", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

// The labels hold copies of the titles, so this has to run again whenever a mask index or the
// record order changes. An index outside the document reads as None: with 5 records, 0 to 4 show a
// title, while -1 and 5 show None.
void alignform::SequenceCommands::ShowMaskLabels() {
  auto& w = alignform::formOf(this);
  auto title = [&w = w](int i) {
    return i >= 0 && i < w.doc.seqCount() ? plat::fromDocText(w.doc[i].title) : QStringLiteral("None");
  };
  w.maskLabel->setText(title(w.doc.seqMaskIndex));
  w.mask2Label->setText(title(w.doc.numberingMaskIndex));
}

// A second pane hands the command to the primary pane, which keeps both in step.
#define HAND_OVER(handler)                                                         \
  if (auto& form = alignform::formOf(this); form.isSplitPartner && form.splitMain) { \
    form.splitMain->handler(form.splitMain);                                        \
    return;                                                                         \
  }

// ---- Gap locks ------------------------------------------------------------------------------

void alignform::SequenceCommands::LockGaps1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // The macro returns from this handler in a partner pane, so it must stand before any change to
  // the document. The primary pane then runs the whole command on its own form, including the
  // snapshot and the mirroring.
  HAND_OVER(LockGaps1Click);
  runRowCommand([&w = w] { seqcmd::lockGaps(w.doc, true); }, true);
}

void alignform::SequenceCommands::UnlockGaps1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(UnlockGaps1Click);
  runRowCommand([&w = w] { seqcmd::lockGaps(w.doc, false); }, true);
}

// The button is named for the state it shows, not for what a press does: pressing Unlocked locks
// every gap, then hides that button and shows Locked in its place.
void alignform::SequenceCommands::UnlockedClick(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(UnlockedClick);
  // No undo snapshot: the buttons only convert gap characters back and forth.
  seqcmd::convertAllGaps(w.doc, true);
  w.ResiduesChanged();
  w.RepaintSequences();
  w.control("Unlocked")->hide();
  w.control("Locked")->show();
  w.mirrorToPartner();
}

void alignform::SequenceCommands::LockedClick(QObject*) {
  auto& w = alignform::formOf(this);
  // While the window is initializing, neither the gaps nor the buttons change. The test stands
  // before the hand-over, so a partner pane checks its own flag first and the primary pane then
  // checks its own.
  if (w.initializing) return;
  HAND_OVER(LockedClick);
  seqcmd::convertAllGaps(w.doc, false);
  w.ResiduesChanged();
  w.RepaintSequences();
  w.control("Locked")->hide();
  w.control("Unlocked")->show();
  w.mirrorToPartner();
}

// ---- Masks ----------------------------------------------------------------------------------

void alignform::SequenceCommands::SetasMask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(SetasMask1Click);
  const seqcmd::TitlePick p = seqcmd::pickSelectedTitle(w.doc);
  if (p.count > 1) {
    // Picking several records, or none, drops the mask that was set before instead of keeping it;
    // -1 stands for no mask. The picked index is used only when the count is exactly one.
    w.doc.seqMaskIndex = -1;
    plat::showMessage("More than one sequence selected");
  } else if (p.count == 1) {
    w.doc.seqMaskIndex = p.index;
    w.maskLabel->setText(plat::fromDocText(w.doc[p.index].title));
  } else {
    w.doc.seqMaskIndex = -1;
    plat::showMessage("No Mask Applied");
  }
  w.mirrorToPartner();
}

// Follows the same flow as SetasMask1Click on a separate index. Neither command touches the
// other's index, so one record can serve as both masks.
void alignform::SequenceCommands::SetasNumberingMask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(SetasNumberingMask1Click);
  const seqcmd::TitlePick p = seqcmd::pickSelectedTitle(w.doc);
  if (p.count > 1) {
    w.doc.numberingMaskIndex = -1;
    plat::showMessage("More than one sequence selected");
  } else if (p.count == 1) {
    w.doc.numberingMaskIndex = p.index;
    w.mask2Label->setText(plat::fromDocText(w.doc[p.index].title));
  } else {
    w.doc.numberingMaskIndex = -1;
    plat::showMessage("No sequence selected");
  }
  w.mirrorToPartner();
}

void alignform::SequenceCommands::ClearMask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(ClearMask1Click);
  w.doc.seqMaskIndex = w.doc.numberingMaskIndex = -1;
  ShowMaskLabels();
  w.mirrorToPartner();
}

void alignform::SequenceCommands::CreateNewMask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(CreateNewMask1Click);
  w.doc.saveUndo();
  // The top row is read before the record is added and put back before afterRecordsMoved, so the
  // layout and repaint there start from the same scroll position.
  const int top = w.vpos();
  seqcmd::createMask(w.doc);
  if (w.VerticalBar) w.VerticalBar->setValue(top);
  afterRecordsMoved();
}

void alignform::SequenceCommands::ToggleMask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(ToggleMask1Click);
  if (!seqcmd::validMask(w.doc)) {
    plat::showMessage("There is no mask!");
    return;
  }
  // The mask record itself must hold the selection; one in another row does not count. validMask
  // has to pass first, because this line indexes the document with the mask index. Leaving here
  // also avoids an undo step for a command that does nothing.
  if (!w.doc[w.doc.seqMaskIndex].data.hasSelection) return;
  runRowCommand([&w = w] { seqcmd::toggleMask(w.doc); }, false);
}

void alignform::SequenceCommands::Minimizetomask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(Minimizetomask1Click);
  if (!confirmLockedMinimize()) return;
  if (!seqcmd::validMask(w.doc)) {
    plat::showMessage("There is no mask set");
    return;
  }
  // Created after the early exits, so the busy cursor is not yet up while the question or the
  // message is open.
  plat::BusyCursor busy;
  w.doc.saveUndo();
  // Placed after the snapshot, so undo also brings back the state before this call, and before the
  // column removal, which then works on the reverted rows. The steps from saveUndo on match
  // runRowCommand with a length change, so a change to that sequence belongs here too.
  w.RevertToggledTranslations();
  seqcmd::minimizeToMask(w.doc);
  w.ResiduesChanged();
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  w.mirrorToPartner();
}

// ---- Manipulations --------------------------------------------------------------------------

void alignform::SequenceCommands::lowercase1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(lowercase1Click);
  runRowCommand([&w = w] { seqcmd::changeCase(w.doc, false); }, true);
}

void alignform::SequenceCommands::UPPERCASE1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(UPPERCASE1Click);
  runRowCommand([&w = w] { seqcmd::changeCase(w.doc, true); }, true);
}

void alignform::SequenceCommands::Reverse1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(Reverse1Click);
  runRowCommand([&w = w] { seqcmd::reverseSequences(w.doc); }, true);
}

void alignform::SequenceCommands::Removenumbers1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(Removenumbers1Click);
  runRowCommand([&w = w] { seqcmd::removeNumbers(w.doc); }, true);
}

void alignform::SequenceCommands::Complement1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(Complement1Click);
  // One model function serves both complement commands; the flag adds the reversal and is true in
  // ReverseComplement1Click.
  runRowCommand([&w = w] { seqcmd::complementSequences(w.doc, false); }, true);
}

void alignform::SequenceCommands::ReverseComplement1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(ReverseComplement1Click);
  runRowCommand([&w = w] { seqcmd::complementSequences(w.doc, true); }, true);
}

void alignform::SequenceCommands::DNARNA1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(DNARNA1Click);
  // The first flag gives the direction, true for DNA to RNA and false for the way back. The last
  // one skips the length update.
  runRowCommand([&w = w] { seqcmd::convertNucleicAcid(w.doc, true); }, false);
}

void alignform::SequenceCommands::RNADNA1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(RNADNA1Click);
  runRowCommand([&w = w] { seqcmd::convertNucleicAcid(w.doc, false); }, false);
}

void alignform::SequenceCommands::Degap1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(Degap1Click);
  seqcmd::Changed ch;
  // The lambda writes its result into the local ch, which is filled by the time runRowCommand
  // returns and can be tested below.
  runRowCommand([&w = w, &ch] { ch = seqcmd::degap(w.doc); }, true);
  // Rows as read from a file hold locked gaps only: say why nothing went.
  if (!ch.any() && seqcmd::lockedGapsInDegapScope(w.doc)) plat::showMessage(seqcmd::kDegapLockedGaps);
}

void alignform::SequenceCommands::MinimizeAlignment1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(MinimizeAlignment1Click);
  if (!confirmLockedMinimize()) return;
  plat::BusyCursor busy;
  runRowCommand([&w = w] { seqcmd::minimizeAlignment(w.doc); }, true);
}

void alignform::SequenceCommands::Stipcolumnscontaininggaps1Click(QObject*) {
  auto& w = alignform::formOf(this);
  HAND_OVER(Stipcolumnscontaininggaps1Click);
  if (!confirmLockedMinimize()) return;
  plat::BusyCursor busy;
  runRowCommand(
      [&w = w] {
        // Called inside the change, and so after the snapshot runRowCommand takes: a single undo
        // covers both this and the stripped columns.
        w.RevertToggledTranslations();
        seqcmd::stripGapColumns(w.doc);
      },
      true);
}

// ---- Sorting --------------------------------------------------------------------------------

void alignform::SequenceCommands::sortText(int key) {
  // The key arrives as an int, so the header can declare this function without knowing
  // seqsort::TextKey; the cast below restores it. There is no hand-over to the primary pane: the
  // sort runs in whichever pane was used, and the other one is repainted at the end.
  auto& w = alignform::formOf(this);
  w.doc.saveUndo();
  plat::BusyCursor busy;
  // Pending events are handled here and may run other handlers, so do not carry values read from
  // the document across this call.
  plat::processMessages();
  seqsort::sortByText(w.doc, seqsort::TextKey(key));
  w.ResiduesChanged();
  w.RepaintSequences();
  // The labels find their titles by record index, and sorting gives records new positions, so the
  // titles are read again.
  ShowMaskLabels();
  // The panes of a split hold one document and so one order: the other pane shows it too.
  w.partnerRepaints();
}

void alignform::SequenceCommands::ByTitle1Click(QObject*) { sortText(int(seqsort::TextKey::Title)); }
void alignform::SequenceCommands::ByLocus1Click(QObject*) { sortText(int(seqsort::TextKey::Locus)); }
void alignform::SequenceCommands::ByDefinition1Click(QObject*) { sortText(int(seqsort::TextKey::Definition)); }
void alignform::SequenceCommands::ByAccession1Click(QObject*) { sortText(int(seqsort::TextKey::Accession)); }
void alignform::SequenceCommands::ByPIDorNID1Click(QObject*) { sortText(int(seqsort::TextKey::PidNid)); }
void alignform::SequenceCommands::ByReference1Click(QObject*) { sortText(int(seqsort::TextKey::Reference)); }
void alignform::SequenceCommands::By1Click(QObject*) { sortText(int(seqsort::TextKey::Comment)); }

void alignform::SequenceCommands::ByFrequencyinselectedcolumns1Click(QObject*) {
  auto& w = alignform::formOf(this);
  plat::BusyCursor busy;
  plat::processMessages();
  // The selection is read only after the pending events have run, so it reflects whatever they
  // changed.
  int first = 0, last = 0;
  switch (seqsort::selectedColumns(w.doc, first, last)) {
    case seqsort::ColumnCheck::NonSymmetric:
      plat::showMessage("There seems to be a non-symetric selection.\nPlease select the same range in all "
                        "sequences.\nYou can do this by selecting on the ruler.");
      return;
    case seqsort::ColumnCheck::NoColumns:
      plat::showMessage("There are no columns selected.");
      return;
    case seqsort::ColumnCheck::Ok: break;
  }
  // Reached only with a column range that passed the check, so a refused sort leaves no undo step
  // behind.
  w.doc.saveUndo();
  seqsort::sortByFrequency(w.doc, first, last, w.nucleotideIncluded, w.aminoIncluded);
  w.ResiduesChanged();
  w.RepaintSequences();
  ShowMaskLabels();
  w.partnerRepaints();
}
