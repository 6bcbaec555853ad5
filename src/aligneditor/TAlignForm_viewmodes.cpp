// The view-mode commands: Normal, Inverse (background coloured), Strength of Alignment,
// its inverse, and the colouring by RNA base pairs.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"

#include "platform/errors.h"
#include "platform/menus.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Each mode's value is its place in the item and button lists below.
enum class Mode { Normal = 0, Inverse = 1, Strength = 2, StrengthInverse = 3, BasePair = 7 };

// The two lists run in parallel: entry i of each belongs to the same view. Both need exactly eight
// entries, because the loops below count to 8. Places 4 to 6 have no Mode value; 5 and 6 are the
// feature views switched on by showFeatures.
const char* const kModeItems[] = {"NormalView1", "Inversebackgroundcolored1", "StrengthofAlignment1",
                                  "StrengthofAlignmetInverse1", "IdentitySimilarityshading1",
                                  "SequencesandGraphicalFeatures1", "GraphicalFeatures1", "RNABasePairs1"};
const char* const kModeButtons[] = {"normalColorButton", "backColorButton", "alignButton", "backAlignButton",
                                    "simIdButton", "featSeqButton", "featOnlyButton", "basePairBtn"};
}  // namespace

// Applies one mode to the pane and then to its partner. A second pane first hands the command to
// the primary pane, which does its own part and calls the second pane back with that pane as its
// own sender. This sender is what lets the second call pass the hand-over test instead of going
// round for ever.
static void runViewMode(TAlignForm& w, QObject* sender, Mode mode) {
  // While the window is still being set up, nothing is changed and no options are saved.
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    TAlignForm* m = w.splitMain;
    switch (mode) {
      case Mode::Normal: m->NormalView1Click(m); break;
      case Mode::Inverse: m->Inversebackgroundcolored1Click(m); break;
      case Mode::Strength: m->StrengthofAlignment1Click(m); break;
      case Mode::StrengthInverse: m->StrengthofAlignmetInverse1Click(m); break;
      case Mode::BasePair: m->basePairBtnClick(m); break;
    }
    return;
  }
  if (mode == Mode::BasePair) {
    // Pairs are read cell by cell: one column per residue.
    w.crunchFactor = 1;
    if (auto* track = qobject_cast<QSlider*>(w.control("crunchTrack"))) {
      // Without the blocker, setValue would emit valueChanged and run whatever is connected to the
      // slider, although the factor has just been set. Signals resume at the end of this block.
      const QSignalBlocker quiet(track);
      track->setValue(track->maximum());
      track->hide();
    }
    if (auto* l = qobject_cast<QLabel*>(w.control("crunchLabel"))) {
      l->setText("1:1");
      l->hide();
    }
  }
  const int idx = int(mode);
  // Mode::BasePair is 7, so only "RNABasePairs1" is checked and the other seven are cleared,
  // including the shading and feature views that have no Mode.
  for (int i = 0; i < 8; ++i) w.setItemChecked(kModeItems[i], i == idx);
  // At most one of the three flags is true. Normal and BasePair leave them all false.
  w.inverseShading = mode == Mode::Inverse;
  w.strengthShading = mode == Mode::Strength;
  w.strengthInverseShading = mode == Mode::StrengthInverse;
  TColorTable* table = w.colorTable();
  // The colour table holds its own copy of the flags, so it must be updated together with the
  // window's and before ApplyViewSettings.
  table->inverse = w.inverseShading;
  table->strength = w.strengthShading;
  table->strengthInverse = w.strengthInverseShading;
  table->background = w.windowColor;
  // One exclusive group: pressing this button releases the others.
  for (int i = 0; i < 8; ++i) w.setButtonDown(kModeButtons[i], i == idx);
  // Identity and similarity shading excludes these modes. It is kept both on the window and on
  // each row pair, so both have to be cleared.
  w.idSimShading = false;
  for (int k = 0; k < w.rowPairCount; ++k) w.seqRows[size_t(k)]->idSimShading = false;
  if (w.shadeBox) w.shadeBox->hide();
  w.ApplyViewSettings();
  if (mode == Mode::Strength || mode == Mode::StrengthInverse || mode == Mode::BasePair) w.RepaintSequences();
  // The partner is called with itself as the sender, so it applies the mode directly. A call with
  // another sender would be handed straight back to this pane.
  if (w.hasSplitPartner && w.splitPartnerPane) {
    TAlignForm* p = w.splitPartnerPane;
    switch (mode) {
      case Mode::Normal: p->NormalView1Click(p); break;
      case Mode::Inverse: p->Inversebackgroundcolored1Click(p); break;
      case Mode::Strength: p->StrengthofAlignment1Click(p); break;
      case Mode::StrengthInverse: p->StrengthofAlignmetInverse1Click(p); break;
      case Mode::BasePair: p->basePairBtnClick(p); break;
    }
  }
  w.autoSaveOptions();
}

namespace {

void setSequencesInColor(TAlignForm& w, bool on, QObject* sender);
// The default for sender is given in the declaration only; C++ does not allow the definition
// further down to repeat it.
void Bold1Click(TAlignForm& w, QObject* sender = nullptr);
void featSeqButtonClick(TAlignForm& w, QObject* sender = nullptr);
void featOnlyButtonClick(TAlignForm& w, QObject* sender = nullptr);
void showFeatures(TAlignForm& w, bool only, QObject* sender);

// Uses the same exchange between panes as runViewMode: second pane to primary, then primary back
// to the second with itself as sender.
void setSequencesInColor(TAlignForm& w, bool on, QObject* sender) {
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    setSequencesInColor(*w.splitMain, on, w.splitMain);
    return;
  }
  w.doc.sequencesInColor = on;
  w.setItemChecked("Color1", on);
  w.setItemChecked("BlackWhite1", !on);
  w.setButtonDown("inColorButton", on);
  w.setButtonDown("monoButton", !on);
  // The colour choice is stored for the document and also for each record, so every record is set
  // and its row refreshed.
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    w.doc[i].data.inColor = on;
    w.RefreshRow(i);
  }
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) setSequencesInColor(*w.splitPartnerPane, on, w.splitPartnerPane);
}

void Bold1Click(TAlignForm& w, QObject* sender) {
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    Bold1Click(*w.splitMain, w.splitMain);
    return;
  }
  QAction* a = w.item("Bold1");
  // The new state is the opposite of the menu item's check mark as found here; without the item
  // the result is bold.
  const bool bold = !(a && a->isChecked());
  w.setItemChecked("Bold1", bold);
  w.setButtonDown("BoldButton", bold);
  // All four fonts change before applyMetrics and UpdateLayout, so the sizes and the layout are
  // worked out with the new weight and the repaint comes last.
  for (QFont* f : {&w.seqFont, &w.titleFont, &w.numberFont, &w.tickFont}) f->setBold(bold);
  w.applyMetrics();
  w.UpdateLayout();
  w.RepaintSequences();
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) Bold1Click(*w.splitPartnerPane, w.splitPartnerPane);
}

// The two graphical-feature views: they leave the shading modes and redraw at once.
void featSeqButtonClick(TAlignForm& w, QObject* sender) { showFeatures(w, false, sender); }

void featOnlyButtonClick(TAlignForm& w, QObject* sender) { showFeatures(w, true, sender); }

// Shared by both feature views, with only telling them apart. The hand-over keeps the value of
// only, so the primary pane and then the second pane end up in the same view.
void showFeatures(TAlignForm& w, bool only, QObject* sender) {
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    showFeatures(*w.splitMain, only, w.splitMain);
    return;
  }
  // The features-only view skips this block and keeps the current zoom.
  if (!only) {
    // The features and residues view starts the zoom over at 1:1.
    w.crunchFactor = 1;
    if (auto* track = qobject_cast<QSlider*>(w.control("crunchTrack"))) {
      const QSignalBlocker quiet(track);
      track->setValue(track->maximum());
    }
    if (auto* l = qobject_cast<QLabel*>(w.control("crunchLabel"))) l->setText("1:1");
  }
  // Clears the six other view items. The two feature items are left out because they are set from
  // only further down, one on and one off.
  for (const char* n : {"Inversebackgroundcolored1", "StrengthofAlignment1", "RNABasePairs1",
                        "StrengthofAlignmetInverse1", "IdentitySimilarityshading1", "NormalView1"})
    w.setItemChecked(n, false);
  w.inverseShading = w.strengthShading = w.strengthInverseShading = false;
  // All eight buttons are released before the one for this view is pressed, so the order of these
  // two steps matters.
  for (int i = 0; i < 8; ++i) w.setButtonDown(kModeButtons[i], false);
  w.setButtonDown(only ? "featOnlyButton" : "featSeqButton", true);
  w.setItemChecked("SequencesandGraphicalFeatures1", !only);
  w.setItemChecked("GraphicalFeatures1", only);
  w.idSimShading = false;
  for (int k = 0; k < w.rowPairCount; ++k) w.seqRows[size_t(k)]->idSimShading = false;
  if (w.shadeBox) w.shadeBox->hide();
  w.ApplyViewSettings();
  // The features-only view changes the scroll range and the ruler as well.
  w.UpdateLayout();
  w.RepaintSequences();
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) showFeatures(*w.splitPartnerPane, only, w.splitPartnerPane);
}

}  // namespace

void TAlignForm::NormalView1Click(QObject* sender) { runViewMode(*this, sender, Mode::Normal); }
void TAlignForm::Inversebackgroundcolored1Click(QObject* sender) { runViewMode(*this, sender, Mode::Inverse); }
void TAlignForm::StrengthofAlignment1Click(QObject* sender) { runViewMode(*this, sender, Mode::Strength); }
void TAlignForm::StrengthofAlignmetInverse1Click(QObject* sender) {
  runViewMode(*this, sender, Mode::StrengthInverse);
}
void TAlignForm::basePairBtnClick(QObject* sender) { runViewMode(*this, sender, Mode::BasePair); }

// Sequences in colour or monochrome: the two buttons form a group of their own.
void TAlignForm::Color1Click(QObject* sender) { setSequencesInColor(*this, true, sender); }
void TAlignForm::BlackWhite1Click(QObject* sender) { setSequencesInColor(*this, false, sender); }

// Also called by RunTranslation to switch Undo off for a toggle. Windows without the menu item
// skip the first step but still pass the state to the partner.
void TAlignForm::setUndoEnabled(bool enabled) {
  if (QAction* undo = item("EditUndo")) undo->setEnabled(enabled);
  // The document tells its first pane; the second pane's Undo undoes the same snapshot.
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->setUndoEnabled(enabled);
}

// The second pane hands over so that the snapshot is restored once, from the primary pane.
void TAlignForm::EditUndoClick(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->EditUndoClick(splitMain);
    return;
  }
  // When there is nothing to restore, the command ends here without a repaint or a signal.
  if (!doc.restoreUndo()) return;
  ResiduesChanged();
  doc.showSequenceCount();
  RepaintSequences();
  partnerRepaints();
  // Sent after the records are back and both panes have been told to repaint. The second pane
  // emits its own signal, so listeners connected to either pane hear of it.
  Q_EMIT recordsRestored();
  if (hasSplitPartner && splitPartnerPane) Q_EMIT splitPartnerPane->recordsRestored();
}

// Connects each command's menu item and tool button to the same handler. The items and buttons are
// looked up by name, and those that do not exist are passed over.
void TAlignForm::wireViewCommands() {
  wireShadingCommands();
  wireOptionCommands();
  struct Command {
    const char* item;
    const char* button;
    std::function<void(TAlignForm&, QObject*)> handler;
  };
  // The tables are static and shared by all windows. This works because a handler gets its window
  // as an argument and stores none.
  static const Command commands[] = {
      {"NormalView1", "normalColorButton", &TAlignForm::NormalView1Click},
      {"Inversebackgroundcolored1", "backColorButton", &TAlignForm::Inversebackgroundcolored1Click},
      {"StrengthofAlignment1", "alignButton", &TAlignForm::StrengthofAlignment1Click},
      {"StrengthofAlignmetInverse1", "backAlignButton", &TAlignForm::StrengthofAlignmetInverse1Click},
      {"RNABasePairs1", "basePairBtn", &TAlignForm::basePairBtnClick},
  };
  // std::function accepts both member functions and the free functions of this file, which is why
  // Bold1Click and the feature views can stand beside the TAlignForm members.
  static const Command more[] = {
      {"Color1", "inColorButton", &TAlignForm::Color1Click},
      {"BlackWhite1", "monoButton", &TAlignForm::BlackWhite1Click},
      {"Bold1", "BoldButton", &Bold1Click},
      {"SequencesandGraphicalFeatures1", "featSeqButton", &featSeqButtonClick},
      {"GraphicalFeatures1", "featOnlyButton", &featOnlyButtonClick},
      {"EditUndo", nullptr, &TAlignForm::EditUndoClick},
  };
  auto wire = [this](const Command& c) {
    // The sender passed is nullptr, which never equals the pane. A command given in the second
    // pane is therefore handed to the primary one.
    auto run = [this, h = c.handler] { plat::guard([this, h] { h(*this, nullptr); }); };
    if (QAction* a = item(c.item)) plat::setHandler(a, [this, h = c.handler] { h(*this, nullptr); });
    if (c.button)
      if (QToolButton* b = button(c.button)) connect(b, &QToolButton::clicked, this, run);
  };
  for (const Command& c : commands) wire(c);
  for (const Command& c : more) wire(c);
  if (QToolButton* b = button("basePairBtn")) b->setEnabled(true);
  // Undo waits for a snapshot.
  setUndoEnabled(false);
  for (const char* n : {"Color1", "BlackWhite1", "Bold1"})
    if (QAction* a = item(n)) a->setCheckable(true);
  // The cast gives nullptr when the control is missing or is not a spin box, and the scroll speed
  // is then left unconnected.
  if (auto* speed = qobject_cast<QSpinBox*>(control("speedScroll")))
    connect(speed, &QSpinBox::valueChanged, this, [this](int v) { speedScrollChange(v); });
}
