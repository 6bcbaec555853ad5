// Translation in the alignment window: the commands of the Sequence and Alignment menus, the
// translation toggle panel's two boxes, and RunTranslation, which reads the selection and the
// boxes, lets the core in analysis/translation translate, and applies what it changed.
#include "aligneditor/TAlignForm.h"

#include "analysis/translation.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/largepages.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>

// The answer is true only for the Yes button; No, or whatever else messageBox returns, counts as a
// refusal. loadTranslationSettings asks through here when the window has a main window.
bool AlignMainWindow::askYesNo(const std::string& caption, const std::string& text) {
  return plat::messageBox(text, caption, plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

namespace {

// Looks through the top-level entries of the bar only. The name may sit on the menu or on the
// action that opens it, so both object names are compared. Without a match the result is nullptr,
// and the callers below then add nothing.
QMenu* menuNamed(QMenuBar* bar, const char* name) {
  for (QAction* a : bar->actions())
    if (QMenu* m = a->menu(); m && (m->objectName() == name || a->objectName() == name)) return m;
  return nullptr;
}

}  // namespace

// Runs on a window whose menus and check boxes already exist, as it extends and connects them.
// Each menu is looked up first, and its commands are left out when it is absent.
void alignform::TranslationCommands::wireTranslationCommands() {
  auto& w = alignform::formOf(this);
  using Handler = void (TranslationCommands::*)(QObject*);
  // Builds one menu entry, puts it before the given action and files it under its name in items_.
  // The handler keeps a reference to the window, so the window must outlive the entry.
  auto add = [&w = w](QMenu* m, const char* caption, const char* name, Handler h, QAction* before) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    // The sender passed on is nullptr. The member pointer belongs to TranslationCommands, which
    // TAlignForm derives from, so it can be called on the window directly.
    d.handler = [&w = w, h] { plat::guard([&w = w, h] { (w.*h)(nullptr); }); };
    QAction* a = plat::addMenuItem(m, d, before);
    w.items_[name] = a;
    return a;
  };
  if (QMenu* seq = menuNamed(w.MainMenu, "Sequence1")) {
    // After the Nucleic Acid submenu: the commands that change the selected sequences.
    QAction* before = nullptr;
    if (QAction* na = w.item("NucleicAcid1")) {
      const QList<QAction*> all = seq->actions();
      // With the submenu at index 2, the action at index 3 becomes the anchor. If the submenu is
      // last or not in this menu, the anchor stays nullptr. The four commands below share the one
      // anchor, so they keep the order in which they are added.
      const qsizetype at = all.indexOf(na);
      if (at >= 0 && at + 1 < all.size()) before = all[at + 1];
    }
    add(seq, "&Translate or Reverse-Translate (permanent)", "Simple1", &TAlignForm::Simple1Click, before);
    add(seq, "Translate in selected frame (permanent)", "Translateinselectedframepermanent1",
        &TAlignForm::Translateinselectedframepermanent1Click, before);
    add(seq, "To&ggle Translation", "ViewTranslation2", &TAlignForm::ViewTranslation2Click, before);
    add(seq, "Toggle translation in selected frame", "ToggleTranslation1", &TAlignForm::ToggleTranslation1Click,
        before);
  }
  if (QMenu* na = w.menu("NucleicAcid1")) {
    plat::MenuDecl sub;
    sub.caption = "Translate";
    sub.name = "Translate1";
    sub.items.resize(1);  // makes it a submenu; its items follow
    QAction* t = plat::addMenuItem(na, sub);
    w.items_["Translate1"] = t;
    // The submenu is named as well as its action, since menuNamed accepts a match on either.
    t->menu()->setObjectName("Translate1");
    add(t->menu(), "Frame &1", "Frame11", &TAlignForm::Frame11Click, nullptr);
    add(t->menu(), "Frame &2", "Frame21", &TAlignForm::Frame21Click, nullptr);
    add(t->menu(), "Frame &3", "Frame31", &TAlignForm::Frame31Click, nullptr);
    add(t->menu(), "Selection", "Selection1", &TAlignForm::Selection1Click, nullptr);
  }
  if (QMenu* align = menuNamed(w.MainMenu, "Alignment1"))
    add(align, "&Toggle Translation", "ViewTranslation1", &TAlignForm::ViewTranslation1Click, nullptr);

  if (QAction* a = w.item("TranslationToggleControl1")) {
    a->setCheckable(true);
    plat::setHandler(a, [&w = w] { plat::guard([&w = w] { w.TranslationToggleControl1Click(&w); }); });
  }
  // QCheckBox::clicked is not emitted by setChecked, unlike toggled. The boxes can therefore be
  // set from code in translationBoxClicked without coming back through these handlers.
  QObject::connect(w.ignoreCheck, &QCheckBox::clicked, &w,
                   [&w = w] { plat::guard([&w = w] { w.ignoreCheckClick(&w); }); });
  QObject::connect(w.forceCheck, &QCheckBox::clicked, &w,
                   [&w = w] { plat::guard([&w = w] { w.forceCheckClick(&w); }); });
}

// ---- The commands ---------------------------------------------------------------------------

// A second pane hands the command to the primary pane, which repaints both.
#define TRANSLATION_HAND_OVER(handler)                                      \
  if (auto& f = alignform::formOf(this); f.isSplitPartner && f.splitMain) { \
    f.splitMain->handler(f.splitMain);                                      \
    return;                                                                 \
  }

// Translates the selected records for good. The hand-over stands first, so a command given in the
// second pane takes its snapshot once, in the primary pane. The snapshot must come before
// RunTranslation, which overwrites the texts that Undo brings back.
void alignform::TranslationCommands::Simple1Click(QObject*) {
  auto& w = alignform::formOf(this);
  TRANSLATION_HAND_OVER(Simple1Click);
  w.doc.saveUndo();
  w.doc.modified = true;
  RunTranslation(true, 1, false, false, false);
}

// Same order as Simple1Click: hand over, snapshot, translate. Only the last argument differs,
// which tells the core to use the selected frame.
void alignform::TranslationCommands::Translateinselectedframepermanent1Click(QObject*) {
  auto& w = alignform::formOf(this);
  TRANSLATION_HAND_OVER(Translateinselectedframepermanent1Click);
  w.doc.saveUndo();
  w.doc.modified = true;
  RunTranslation(true, 1, false, false, true);
}

// A toggle takes no snapshot and does not mark the document itself; RunTranslation switches Undo
// off and decides whether the document has changed.
void alignform::TranslationCommands::ViewTranslation2Click(QObject*) {
  TRANSLATION_HAND_OVER(ViewTranslation2Click);
  RunTranslation(true, 1, true, false, false);
}

void alignform::TranslationCommands::ToggleTranslation1Click(QObject*) {
  TRANSLATION_HAND_OVER(ToggleTranslation1Click);
  RunTranslation(true, 1, true, false, true);
}

// Everything is selected first because RunTranslation works on selected records only; that makes
// this toggle cover the whole alignment.
void alignform::TranslationCommands::ViewTranslation1Click(QObject*) {
  auto& w = alignform::formOf(this);
  w.SelectAll1Click(&w);
  RunTranslation(true, 1, true, false, false);
}

// With modify false the result is a text report and the records stay as they are, so no snapshot
// is needed. The two commands after this one differ only in the frame number.
void alignform::TranslationCommands::Frame11Click(QObject*) {
  TRANSLATION_HAND_OVER(Frame11Click);
  RunTranslation(false, 1, false, false, false);
}

void alignform::TranslationCommands::Frame21Click(QObject*) {
  TRANSLATION_HAND_OVER(Frame21Click);
  RunTranslation(false, 2, false, false, false);
}

void alignform::TranslationCommands::Frame31Click(QObject*) {
  TRANSLATION_HAND_OVER(Frame31Click);
  RunTranslation(false, 3, false, false, false);
}

// Also a report, but fromSelection is set, so the core goes by the residue selection passed in
// with each record.
void alignform::TranslationCommands::Selection1Click(QObject*) {
  TRANSLATION_HAND_OVER(Selection1Click);
  RunTranslation(false, 1, false, true, false);
}

// ---- The toggle panel -----------------------------------------------------------------------

void alignform::TranslationCommands::translationBoxClicked(QCheckBox* box, QCheckBox* other, QObject* sender) {
  // Keeps the two boxes exclusive, saves the options, returns the focus to the edit line and then
  // brings the other pane into line.
  auto& w = alignform::formOf(this);
  if (w.initializing) return;
  // At most one of the two boxes is checked.
  if (box->isChecked()) other->setChecked(false);
  w.autoSaveOptions();
  box->clearFocus();
  if (w.Edit1 && w.Edit1->isVisible() && w.Edit1->isEnabled()) w.Edit1->setFocus();
  // Both panes show the same boxes; the engine reads the primary pane's.
  TAlignForm* partner = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
  // The sender ends the exchange. A click in pane A calls pane B with A as the sender; B finds
  // that its partner is the sender and stops there.
  if (partner && partner != sender) {
    partner->ignoreCheck->setChecked(w.ignoreCheck->isChecked());
    partner->forceCheck->setChecked(w.forceCheck->isChecked());
    // The partner has box objects of its own, so the clicked box and the other one are translated
    // into the partner's pair by their role.
    partner->translationBoxClicked(box == w.ignoreCheck ? partner->ignoreCheck : partner->forceCheck,
                                   box == w.ignoreCheck ? partner->forceCheck : partner->ignoreCheck, &w);
  }
}

void alignform::TranslationCommands::ignoreCheckClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  translationBoxClicked(w.ignoreCheck, w.forceCheck, sender);
}
void alignform::TranslationCommands::forceCheckClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  translationBoxClicked(w.forceCheck, w.ignoreCheck, sender);
}

// ---- The engine -----------------------------------------------------------------------------

bool alignform::TranslationCommands::loadTranslationSettings() {
  auto& w = alignform::formOf(this);
  // The function passed in asks the user whether to locate the table, through the main window when
  // there is one and with a plain message box otherwise.
  std::optional<analysis::CodonTable> t = analysis::LoadCodonTable(w.programDir, [&w = w] {
    if (w.mainWindow) return w.mainWindow->askYesNo("Codon Table not found", "Locate the codon table?");
    return plat::messageBox("Locate the codon table?", "Codon Table not found", plat::Yes | plat::No,
                            plat::Icon::Question) == plat::Yes;
  });
  // On failure neither codonTable nor the loaded flag is touched, so the next command that needs
  // the table tries again.
  if (!t) return false;
  codonTable = std::make_shared<const analysis::CodonTable>(std::move(*t));
  plat::IniFile ini("Velmora.ini");
  translationOptions.selectedOnly = ini.readBool("Translation", "show selected nucleic acid only", false);
  translationOptions.threeLetter = ini.readBool("Translation", "three letter codes", true);
  translationOptions.codonUsage = ini.readBool("Translation", "show codon usage", true);
  // Set only after the table and the options are in place. RunTranslation loads again when this
  // flag is false, even if an older table is still held.
  w.translationSettingsLoaded = true;
  return true;
}

namespace {

// What a record's file would hold: the nucleotides behind a toggled translation, else its text.
std::string_view savedNucleotides(const docs::seqStruct& s) {
  // A protein shown as "MK" with saved "ATGAAA" yields "ATGAAA"; a protein with nothing saved
  // yields its own text. The result is a view into the record, valid only until the record's text
  // is replaced.
  if (s.data.residueClass == docs::ClassProtein && !s.data.savedResidues.empty()) return s.data.savedResidues;
  return s.data.residues.view();
}
// The same rule for a record as it would be after the change, so that the two results can be
// compared.
std::string_view savedNucleotides(const analysis::TranslationChange& c) {
  if (c.residueClass == docs::ClassProtein && !c.saved.empty()) return c.saved;
  return c.residues.view();
}

}  // namespace

// Works in three stages: collect a view of every record, let the core compute the changes, then
// either write a report or apply them to the document. Nothing in the records is altered before
// the core has returned.
void alignform::TranslationCommands::RunTranslation(bool modify, int frame, bool toggle, bool fromSelection,
                                                    bool useSelectedFrame) {
  auto& w = alignform::formOf(this);
  std::vector<analysis::TranslationInput> in;
  // Fresh pages for many records: committed in one call, not a fault each.
  in.reserve(size_t(w.doc.seqCount()));
  // Done between reserve and resize, because resize is the first to write to this memory.
  if (in.capacity() > 4096) plat::commitFresh(in.data(), in.capacity() * sizeof(analysis::TranslationInput));
  in.resize(size_t(w.doc.seqCount()));
  // Reports and permanent translations need the codon table from the start. For a toggle the loop
  // below asks for it only when a selected record holds nucleotides.
  bool any = false, needTable = !modify || !toggle;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    const docs::seqStruct& s = w.doc[i];
    const int cls = s.data.residueClass;
    // These are views and pointers into the document, not copies, so the records must stay
    // unchanged while the list is in use. Unselected records are passed too, which keeps the index
    // here equal to the record's index.
    in[size_t(i)] = {s.data.residues.view(), s.data.savedResidues, cls,           s.selected,
                     s.data.hasSelection,    s.data.selStart,      s.data.selEnd, s.gapsLocked,
                     &s.data.residues,       &s.data.savedResidues};
    if (s.selected && cls < 2) {
      any = true;
      needTable = needTable || cls == docs::ClassNucleotide;
    }
  }
  if (!any) {
    plat::showMessage("No sequence selected");
    return;
  }
  // A toggle leaves no snapshot to go back to: Undo would undo an earlier command.
  if (modify && toggle) w.setUndoEnabled(false);
  // Putting toggled nucleotides back needs no genetic code, so saving never waits on it.
  if (needTable && (!w.translationSettingsLoaded || !codonTable) && !loadTranslationSettings()) return;

  analysis::TranslationArgs args;
  args.modify = modify;
  args.frame = frame;
  args.toggle = toggle;
  args.fromSelection = fromSelection;
  args.useSelectedFrame = useSelectedFrame;
  args.ignoreGaps = w.ignoreCheck && w.ignoreCheck->isChecked();
  args.forceContiguous = w.forceCheck && w.forceCheck->isChecked();
  // Stands in when toggled proteins are turned back before a table was ever loaded; the core takes
  // a reference and must be given one.
  static const analysis::CodonTable kNoTable;
  std::vector<analysis::TranslationChange> changes =
      analysis::runTranslation(codonTable ? *codonTable : kNoTable, in, args);
  in.clear();  // it points into the texts about to change
  // No changes means no report, no repaint and no change to the document.
  if (changes.empty()) return;

  if (!modify) {
    std::string report;
    analysis::ReportOptions o;
    o.selectedOnly = translationOptions.selectedOnly;
    o.threeLetter = translationOptions.threeLetter;
    o.codonUsage = translationOptions.codonUsage;
    // codonTable can be dereferenced here: modify is false, so needTable was true and a failed
    // load has already returned. The texts read are the untouched ones in the document, and the
    // caption shows the frame of the last change.
    for (const analysis::TranslationChange& c : changes)
      report +=
          analysis::translationReport(*codonTable, w.doc[c.index].title, w.doc[c.index].data.residues.view(), c, o);
    if (w.mainWindow)
      w.mainWindow->showTextReport(
          "Translation from " + w.doc.fileName + ": Frame " + std::to_string(changes.back().frame), report);
    return;
  }

  // Read before the texts change, since the new layout can move the bar.
  const int scroll = w.hpos();
  int newScroll = -1;
  for (analysis::TranslationChange& c : changes) {
    docs::seqStruct& s = w.doc[c.index];
    // A toggle only changes how a record is shown (saving turns it back); the document
    // changes when the nucleotides it would save change.
    if (!toggle || (c.textChanged && savedNucleotides(s) != savedNucleotides(c))) w.doc.modified = true;
    // The comparison above has to come before these moves, which replace the old text and empty
    // the change. The selection fields of the change are still read afterwards.
    if (c.textChanged) {
      s.data.residues = std::move(c.residues);
      s.data.savedResidues = std::move(c.saved);
      s.data.residueClass = c.residueClass;
      s.typeText = c.typeText;
      s.changed = true;
    }
    // The first moved selection keeps its place on the screen.
    if (c.moveSelection && newScroll < 0) newScroll = std::max(0, c.newSelStart - (s.data.selStart - scroll));
  }
  // The length and the layout are renewed before the bar is set, because the new position is
  // capped by the bar's maximum. For example, a selection moving from 31 to 11 with the bar at 20
  // sat 11 columns in, so the new position is 11 - 11 = 0; results below 0 are raised to 0.
  w.UpdateAlignmentLength();
  w.UpdateLayout();
  if (newScroll >= 0 && w.HorizontalBar) w.HorizontalBar->setValue(std::min(newScroll, w.HorizontalBar->maximum()));
  // The position is read again, as the bar may have stopped short of the wanted value.
  // SetResidueSelection gets columns counted from the left edge: start 31 with the bar at 20
  // becomes 31 - 1 - 20 = 10.
  const int hp = w.hpos();
  for (const analysis::TranslationChange& c : changes)
    if (c.moveSelection) w.SetResidueSelection(c.index, c.newSelStart - 1 - hp, c.newSelEnd - 1 - hp, hp, false);
  w.ResiduesChanged();
  w.RepaintSequences();
  w.partnerRepaints();
}
