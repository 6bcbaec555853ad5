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

QMenu* topMenu(QMenuBar* bar, const char* caption, const char* name) {
  for (QAction* a : bar->actions())
    if (QMenu* m = a->menu(); m && (m->objectName() == name || a->objectName() == name)) return m;
  QMenu* m = bar->addMenu(plat::captionText(caption));
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  return m;
}

}  // namespace

void TAlignForm::wireSequenceCommands() {
  using plat::MenuDecl;
  auto cmd = [this](const char* caption, const char* name, void (TAlignForm::*h)(QObject*)) {
    MenuDecl d;
    d.caption = caption;
    d.name = name;
    if (h) d.handler = [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); };
    else d.enabled = false;
    return d;
  };
  auto sub = [](const char* caption, const char* name, std::vector<MenuDecl> items) {
    MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.items = std::move(items);
    return d;
  };
  auto add = [this](QMenu* m, const MenuDecl& d) {
    QAction* a = plat::addMenuItem(m, d);
    if (!d.name.empty()) items_[d.name] = a;
    for (const MenuDecl& c : d.items) {
      QAction* ca = plat::addMenuItem(a->menu(), c);
      if (!c.name.empty()) items_[c.name] = ca;
    }
  };
  MenuDecl sep;
  sep.caption = "-";

  if (QMenu* edit = menu("EditMenu")) {
    add(edit, sep);
    for (const MenuDecl& d : {cmd("Cop&y Sequence(s)", "CopySequences1", &TAlignForm::CopySequences1Click),
                              cmd("Cut Sequence(s)", "CutSequences1", &TAlignForm::CutSequences1Click),
                              cmd("Paste Sequence(s)", "PasteSequences1", &TAlignForm::PasteSequences1Click),
                              cmd("D&elete Sequence(s)", "DeleteSequences1", &TAlignForm::DeleteSequences1Click)})
      add(edit, d);
  }

  QMenu* seq = topMenu(MainMenu, "&Sequence", "Sequence1");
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

  QMenu* align = topMenu(MainMenu, "&Alignment", "Alignment1");
  add(align, cmd("&Minimize Alignment", "MinimizeAlignment1", &TAlignForm::MinimizeAlignment1Click));
  add(align, cmd("Strip columns containing gaps", "Stipcolumnscontaininggaps1",
                 &TAlignForm::Stipcolumnscontaininggaps1Click));
  add(align, cmd("Minimize alignment to mask", "Minimizetomask1", &TAlignForm::Minimizetomask1Click));

  // The two whole-alignment gap buttons; one of them shows at a time.
  if (auto* bar = qobject_cast<QHBoxLayout*>(Panel3->layout())) {
    const gaplock::Buttons b = gaplock::addButtons(Panel3, bar, true, this, [this] { UnlockedClick(nullptr); },
                                                   [this] { LockedClick(nullptr); });
    controls_["Unlocked"] = b.unlocked;
    controls_["Locked"] = b.locked;
  }
  ShowMaskLabels();
}

// ---- Shared flow ----------------------------------------------------------------------------

void TAlignForm::runRowCommand(const std::function<void()>& change, bool lengthChanges) {
  doc.saveUndo();
  change();
  ResiduesChanged();
  if (lengthChanges) UpdateAlignmentLength();
  RepaintSequences();
  mirrorToPartner();
}

void TAlignForm::afterRecordsMoved() {
  ResiduesChanged();
  doc.showSequenceCount();
  UpdateLayout();
  RepaintSequences();
  ShowMaskLabels();
  mirrorToPartner();
}

bool TAlignForm::confirmLockedMinimize() {
  if (!seqcmd::anyLockedSequence(doc)) return true;
  return plat::messageBox("There are locked sequences in this alignment.\nDo you want to go ahead with the "
                          "minimization anyway?\nNote: Even the locked sequences may be affected.",
                          "Confirmation", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

void TAlignForm::ShowMaskLabels() {
  auto title = [this](int i) {
    return i >= 0 && i < doc.seqCount() ? plat::fromDocText(doc[i].title) : QStringLiteral("None");
  };
  maskLabel->setText(title(doc.seqMaskIndex));
  mask2Label->setText(title(doc.numberingMaskIndex));
}

// A second pane hands the command to the primary pane, which keeps both in step.
#define HAND_OVER(handler)                     \
  if (isSplitPartner && splitMain) {           \
    splitMain->handler(splitMain);             \
    return;                                    \
  }

// ---- Gap locks ------------------------------------------------------------------------------

void TAlignForm::LockGaps1Click(QObject*) {
  HAND_OVER(LockGaps1Click);
  runRowCommand([this] { seqcmd::lockGaps(doc, true); }, true);
}

void TAlignForm::UnlockGaps1Click(QObject*) {
  HAND_OVER(UnlockGaps1Click);
  runRowCommand([this] { seqcmd::lockGaps(doc, false); }, true);
}

void TAlignForm::UnlockedClick(QObject*) {
  HAND_OVER(UnlockedClick);
  // No undo snapshot: the buttons only convert gap characters back and forth.
  seqcmd::convertAllGaps(doc, true);
  ResiduesChanged();
  RepaintSequences();
  control("Unlocked")->hide();
  control("Locked")->show();
  mirrorToPartner();
}

void TAlignForm::LockedClick(QObject*) {
  if (initializing) return;
  HAND_OVER(LockedClick);
  seqcmd::convertAllGaps(doc, false);
  ResiduesChanged();
  RepaintSequences();
  control("Locked")->hide();
  control("Unlocked")->show();
  mirrorToPartner();
}

// ---- Masks ----------------------------------------------------------------------------------

void TAlignForm::SetasMask1Click(QObject*) {
  HAND_OVER(SetasMask1Click);
  const seqcmd::TitlePick p = seqcmd::pickSelectedTitle(doc);
  if (p.count > 1) {
    doc.seqMaskIndex = -1;
    plat::showMessage("More than one sequence selected");
  } else if (p.count == 1) {
    doc.seqMaskIndex = p.index;
    maskLabel->setText(plat::fromDocText(doc[p.index].title));
  } else {
    doc.seqMaskIndex = -1;
    plat::showMessage("No Mask Applied");
  }
  mirrorToPartner();
}

void TAlignForm::SetasNumberingMask1Click(QObject*) {
  HAND_OVER(SetasNumberingMask1Click);
  const seqcmd::TitlePick p = seqcmd::pickSelectedTitle(doc);
  if (p.count > 1) {
    doc.numberingMaskIndex = -1;
    plat::showMessage("More than one sequence selected");
  } else if (p.count == 1) {
    doc.numberingMaskIndex = p.index;
    mask2Label->setText(plat::fromDocText(doc[p.index].title));
  } else {
    doc.numberingMaskIndex = -1;
    plat::showMessage("No sequence selected");
  }
  mirrorToPartner();
}

void TAlignForm::ClearMask1Click(QObject*) {
  HAND_OVER(ClearMask1Click);
  doc.seqMaskIndex = doc.numberingMaskIndex = -1;
  ShowMaskLabels();
  mirrorToPartner();
}

void TAlignForm::CreateNewMask1Click(QObject*) {
  HAND_OVER(CreateNewMask1Click);
  doc.saveUndo();
  const int top = vpos();
  seqcmd::createMask(doc);
  if (VerticalBar) VerticalBar->setValue(top);
  afterRecordsMoved();
}

void TAlignForm::ToggleMask1Click(QObject*) {
  HAND_OVER(ToggleMask1Click);
  if (!seqcmd::validMask(doc)) {
    plat::showMessage("There is no mask!");
    return;
  }
  if (!doc[doc.seqMaskIndex].data.hasSelection) return;
  runRowCommand([this] { seqcmd::toggleMask(doc); }, false);
}

void TAlignForm::Minimizetomask1Click(QObject*) {
  HAND_OVER(Minimizetomask1Click);
  if (!confirmLockedMinimize()) return;
  if (!seqcmd::validMask(doc)) {
    plat::showMessage("There is no mask set");
    return;
  }
  plat::BusyCursor busy;
  doc.saveUndo();
  RevertToggledTranslations();
  seqcmd::minimizeToMask(doc);
  ResiduesChanged();
  UpdateAlignmentLength();
  RepaintSequences();
  mirrorToPartner();
}

// ---- Manipulations --------------------------------------------------------------------------

void TAlignForm::lowercase1Click(QObject*) {
  HAND_OVER(lowercase1Click);
  runRowCommand([this] { seqcmd::changeCase(doc, false); }, true);
}

void TAlignForm::UPPERCASE1Click(QObject*) {
  HAND_OVER(UPPERCASE1Click);
  runRowCommand([this] { seqcmd::changeCase(doc, true); }, true);
}

void TAlignForm::Reverse1Click(QObject*) {
  HAND_OVER(Reverse1Click);
  runRowCommand([this] { seqcmd::reverseSequences(doc); }, true);
}

void TAlignForm::Removenumbers1Click(QObject*) {
  HAND_OVER(Removenumbers1Click);
  runRowCommand([this] { seqcmd::removeNumbers(doc); }, true);
}

void TAlignForm::Complement1Click(QObject*) {
  HAND_OVER(Complement1Click);
  runRowCommand([this] { seqcmd::complementSequences(doc, false); }, true);
}

void TAlignForm::ReverseComplement1Click(QObject*) {
  HAND_OVER(ReverseComplement1Click);
  runRowCommand([this] { seqcmd::complementSequences(doc, true); }, true);
}

void TAlignForm::DNARNA1Click(QObject*) {
  HAND_OVER(DNARNA1Click);
  runRowCommand([this] { seqcmd::convertNucleicAcid(doc, true); }, false);
}

void TAlignForm::RNADNA1Click(QObject*) {
  HAND_OVER(RNADNA1Click);
  runRowCommand([this] { seqcmd::convertNucleicAcid(doc, false); }, false);
}

void TAlignForm::Degap1Click(QObject*) {
  HAND_OVER(Degap1Click);
  seqcmd::Changed ch;
  runRowCommand([this, &ch] { ch = seqcmd::degap(doc); }, true);
  // Rows as read from a file hold locked gaps only: say why nothing went.
  if (!ch.any() && seqcmd::lockedGapsInDegapScope(doc)) plat::showMessage(seqcmd::kDegapLockedGaps);
}

void TAlignForm::MinimizeAlignment1Click(QObject*) {
  HAND_OVER(MinimizeAlignment1Click);
  if (!confirmLockedMinimize()) return;
  plat::BusyCursor busy;
  runRowCommand([this] { seqcmd::minimizeAlignment(doc); }, true);
}

void TAlignForm::Stipcolumnscontaininggaps1Click(QObject*) {
  HAND_OVER(Stipcolumnscontaininggaps1Click);
  if (!confirmLockedMinimize()) return;
  plat::BusyCursor busy;
  runRowCommand(
      [this] {
        RevertToggledTranslations();
        seqcmd::stripGapColumns(doc);
      },
      true);
}

// ---- Sorting --------------------------------------------------------------------------------

void TAlignForm::sortText(int key) {
  doc.saveUndo();
  plat::BusyCursor busy;
  plat::processMessages();
  seqsort::sortByText(doc, seqsort::TextKey(key));
  ResiduesChanged();
  RepaintSequences();
  ShowMaskLabels();
  // The panes of a split hold one document and so one order: the other pane shows it too.
  partnerRepaints();
}

void TAlignForm::ByTitle1Click(QObject*) { sortText(int(seqsort::TextKey::Title)); }
void TAlignForm::ByLocus1Click(QObject*) { sortText(int(seqsort::TextKey::Locus)); }
void TAlignForm::ByDefinition1Click(QObject*) { sortText(int(seqsort::TextKey::Definition)); }
void TAlignForm::ByAccession1Click(QObject*) { sortText(int(seqsort::TextKey::Accession)); }
void TAlignForm::ByPIDorNID1Click(QObject*) { sortText(int(seqsort::TextKey::PidNid)); }
void TAlignForm::ByReference1Click(QObject*) { sortText(int(seqsort::TextKey::Reference)); }
void TAlignForm::By1Click(QObject*) { sortText(int(seqsort::TextKey::Comment)); }

void TAlignForm::ByFrequencyinselectedcolumns1Click(QObject*) {
  plat::BusyCursor busy;
  plat::processMessages();
  int first = 0, last = 0;
  switch (seqsort::selectedColumns(doc, first, last)) {
    case seqsort::ColumnCheck::NonSymmetric:
      plat::showMessage("There seems to be a non-symetric selection.\nPlease select the same range in all "
                        "sequences.\nYou can do this by selecting on the ruler.");
      return;
    case seqsort::ColumnCheck::NoColumns:
      plat::showMessage("There are no columns selected.");
      return;
    case seqsort::ColumnCheck::Ok: break;
  }
  doc.saveUndo();
  seqsort::sortByFrequency(doc, first, last, nucleotideIncluded, aminoIncluded);
  ResiduesChanged();
  RepaintSequences();
  ShowMaskLabels();
  partnerRepaints();
}
