// Translation in the alignment window: the commands of the Sequence and Alignment menus, the
// translation toggle panel's two boxes, and RunTranslation, which reads the selection and the
// boxes, lets the core in analysis/translation translate, and applies what it changed.
#include "aligneditor/TAlignForm.h"

#include "analysis/translation.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>

bool AlignMainWindow::askYesNo(const std::string& caption, const std::string& text) {
  return plat::messageBox(text, caption, plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

namespace {

QMenu* menuNamed(QMenuBar* bar, const char* name) {
  for (QAction* a : bar->actions())
    if (QMenu* m = a->menu(); m && (m->objectName() == name || a->objectName() == name)) return m;
  return nullptr;
}

}  // namespace

void TAlignForm::wireTranslationCommands() {
  using Handler = void (TAlignForm::*)(QObject*);
  auto add = [this](QMenu* m, const char* caption, const char* name, Handler h, QAction* before) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.handler = [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); };
    QAction* a = plat::addMenuItem(m, d, before);
    items_[name] = a;
    return a;
  };
  if (QMenu* seq = menuNamed(MainMenu, "Sequence1")) {
    // After the Nucleic Acid submenu: the commands that change the selected sequences.
    QAction* before = nullptr;
    if (QAction* na = item("NucleicAcid1")) {
      const QList<QAction*> all = seq->actions();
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
  if (QMenu* na = menu("NucleicAcid1")) {
    plat::MenuDecl sub;
    sub.caption = "Translate";
    sub.name = "Translate1";
    sub.items.resize(1);  // makes it a submenu; its items follow
    QAction* t = plat::addMenuItem(na, sub);
    items_["Translate1"] = t;
    t->menu()->setObjectName("Translate1");
    add(t->menu(), "Frame &1", "Frame11", &TAlignForm::Frame11Click, nullptr);
    add(t->menu(), "Frame &2", "Frame21", &TAlignForm::Frame21Click, nullptr);
    add(t->menu(), "Frame &3", "Frame31", &TAlignForm::Frame31Click, nullptr);
    add(t->menu(), "Selection", "Selection1", &TAlignForm::Selection1Click, nullptr);
  }
  if (QMenu* align = menuNamed(MainMenu, "Alignment1"))
    add(align, "&Toggle Translation", "ViewTranslation1", &TAlignForm::ViewTranslation1Click, nullptr);

  if (QAction* a = item("TranslationToggleControl1")) {
    a->setCheckable(true);
    plat::setHandler(a, [this] { plat::guard([this] { TranslationToggleControl1Click(this); }); });
  }
  connect(ignoreCheck, &QCheckBox::clicked, this, [this] { plat::guard([this] { ignoreCheckClick(this); }); });
  connect(forceCheck, &QCheckBox::clicked, this, [this] { plat::guard([this] { forceCheckClick(this); }); });
}

// ---- The commands ---------------------------------------------------------------------------

// A second pane hands the command to the primary pane, which repaints both.
#define TRANSLATION_HAND_OVER(handler) \
  if (isSplitPartner && splitMain) {   \
    splitMain->handler(splitMain);     \
    return;                            \
  }

void TAlignForm::Simple1Click(QObject*) {
  TRANSLATION_HAND_OVER(Simple1Click);
  doc.saveUndo();
  doc.modified = true;
  RunTranslation(true, 1, false, false, false);
}

void TAlignForm::Translateinselectedframepermanent1Click(QObject*) {
  TRANSLATION_HAND_OVER(Translateinselectedframepermanent1Click);
  doc.saveUndo();
  doc.modified = true;
  RunTranslation(true, 1, false, false, true);
}

void TAlignForm::ViewTranslation2Click(QObject*) {
  TRANSLATION_HAND_OVER(ViewTranslation2Click);
  RunTranslation(true, 1, true, false, false);
}

void TAlignForm::ToggleTranslation1Click(QObject*) {
  TRANSLATION_HAND_OVER(ToggleTranslation1Click);
  RunTranslation(true, 1, true, false, true);
}

void TAlignForm::ViewTranslation1Click(QObject*) {
  SelectAll1Click(this);
  RunTranslation(true, 1, true, false, false);
}

void TAlignForm::Frame11Click(QObject*) {
  TRANSLATION_HAND_OVER(Frame11Click);
  RunTranslation(false, 1, false, false, false);
}

void TAlignForm::Frame21Click(QObject*) {
  TRANSLATION_HAND_OVER(Frame21Click);
  RunTranslation(false, 2, false, false, false);
}

void TAlignForm::Frame31Click(QObject*) {
  TRANSLATION_HAND_OVER(Frame31Click);
  RunTranslation(false, 3, false, false, false);
}

void TAlignForm::Selection1Click(QObject*) {
  TRANSLATION_HAND_OVER(Selection1Click);
  RunTranslation(false, 1, false, true, false);
}

// ---- The toggle panel -----------------------------------------------------------------------

void TAlignForm::translationBoxClicked(QCheckBox* box, QCheckBox* other, QObject* sender) {
  if (initializing) return;
  // At most one of the two boxes is checked.
  if (box->isChecked()) other->setChecked(false);
  autoSaveOptions();
  box->clearFocus();
  if (Edit1 && Edit1->isVisible() && Edit1->isEnabled()) Edit1->setFocus();
  // Both panes show the same boxes; the engine reads the primary pane's.
  TAlignForm* partner = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
  if (partner && partner != sender) {
    partner->ignoreCheck->setChecked(ignoreCheck->isChecked());
    partner->forceCheck->setChecked(forceCheck->isChecked());
    partner->translationBoxClicked(box == ignoreCheck ? partner->ignoreCheck : partner->forceCheck,
                                   box == ignoreCheck ? partner->forceCheck : partner->ignoreCheck, this);
  }
}

void TAlignForm::ignoreCheckClick(QObject* sender) { translationBoxClicked(ignoreCheck, forceCheck, sender); }
void TAlignForm::forceCheckClick(QObject* sender) { translationBoxClicked(forceCheck, ignoreCheck, sender); }

// ---- The engine -----------------------------------------------------------------------------

bool TAlignForm::loadTranslationSettings() {
  std::optional<analysis::CodonTable> t = analysis::LoadCodonTable(programDir, [this] {
    if (mainWindow) return mainWindow->askYesNo("Codon Table not found", "Locate the codon table?");
    return plat::messageBox("Locate the codon table?", "Codon Table not found", plat::Yes | plat::No,
                            plat::Icon::Question) == plat::Yes;
  });
  if (!t) return false;
  codonTable = std::make_shared<const analysis::CodonTable>(std::move(*t));
  plat::IniFile ini("Velmora.ini");
  translationOptions.selectedOnly = ini.readBool("Translation", "show selected nucleic acid only", false);
  translationOptions.threeLetter = ini.readBool("Translation", "three letter codes", true);
  translationOptions.codonUsage = ini.readBool("Translation", "show codon usage", true);
  translationSettingsLoaded = true;
  return true;
}

namespace {

// What a record's file would hold: the nucleotides behind a toggled translation, else its text.
std::string_view savedNucleotides(const docs::seqStruct& s) {
  if (s.data.residueClass == docs::ClassProtein && !s.data.savedResidues.empty()) return s.data.savedResidues;
  return s.data.residues.view();
}
std::string_view savedNucleotides(const analysis::TranslationChange& c) {
  if (c.residueClass == docs::ClassProtein && !c.saved.empty()) return c.saved;
  return c.residues.view();
}

}  // namespace

void TAlignForm::RunTranslation(bool modify, int frame, bool toggle, bool fromSelection, bool useSelectedFrame) {
  std::vector<analysis::TranslationInput> in(size_t(doc.seqCount()));
  bool any = false, needTable = !modify || !toggle;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& s = doc[i];
    const int cls = s.data.residueClass;
    in[size_t(i)] = {s.data.residues.view(), s.data.savedResidues, cls,           s.selected, s.data.hasSelection,
                     s.data.selStart,        s.data.selEnd,        s.gapsLocked, &s.data.residues, &s.data.savedResidues};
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
  if (modify && toggle) setUndoEnabled(false);
  // Putting toggled nucleotides back needs no genetic code, so saving never waits on it.
  if (needTable && (!translationSettingsLoaded || !codonTable) && !loadTranslationSettings()) return;

  analysis::TranslationArgs args;
  args.modify = modify;
  args.frame = frame;
  args.toggle = toggle;
  args.fromSelection = fromSelection;
  args.useSelectedFrame = useSelectedFrame;
  args.ignoreGaps = ignoreCheck && ignoreCheck->isChecked();
  args.forceContiguous = forceCheck && forceCheck->isChecked();
  static const analysis::CodonTable kNoTable;
  std::vector<analysis::TranslationChange> changes =
      analysis::runTranslation(codonTable ? *codonTable : kNoTable, in, args);
  in.clear();  // it points into the texts about to change
  if (changes.empty()) return;

  if (!modify) {
    std::string report;
    analysis::ReportOptions o;
    o.selectedOnly = translationOptions.selectedOnly;
    o.threeLetter = translationOptions.threeLetter;
    o.codonUsage = translationOptions.codonUsage;
    for (const analysis::TranslationChange& c : changes)
      report += analysis::translationReport(*codonTable, doc[c.index].title, doc[c.index].data.residues.view(), c, o);
    if (mainWindow)
      mainWindow->showTextReport("Translation from " + doc.fileName + ": Frame " + std::to_string(changes.back().frame),
                                 report);
    return;
  }

  const int scroll = hpos();
  int newScroll = -1;
  for (analysis::TranslationChange& c : changes) {
    docs::seqStruct& s = doc[c.index];
    // A toggle only changes how a record is shown (saving turns it back); the document
    // changes when the nucleotides it would save change.
    if (!toggle || (c.textChanged && savedNucleotides(s) != savedNucleotides(c))) doc.modified = true;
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
  UpdateAlignmentLength();
  UpdateLayout();
  if (newScroll >= 0 && HorizontalBar) HorizontalBar->setValue(std::min(newScroll, HorizontalBar->maximum()));
  const int hp = hpos();
  for (const analysis::TranslationChange& c : changes)
    if (c.moveSelection) SetResidueSelection(c.index, c.newSelStart - 1 - hp, c.newSelEnd - 1 - hp, hp, false);
  ResiduesChanged();
  RepaintSequences();
  partnerRepaints();
}
