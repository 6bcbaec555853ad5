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

const char* const kModeItems[] = {"NormalView1", "Inversebackgroundcolored1", "StrengthofAlignment1",
                                  "StrengthofAlignmetInverse1", "IdentitySimilarityshading1",
                                  "SequencesandGraphicalFeatures1", "GraphicalFeatures1", "RNABasePairs1"};
const char* const kModeButtons[] = {"normalColorButton", "backColorButton", "alignButton", "backAlignButton",
                                    "simIdButton", "featSeqButton", "featOnlyButton", "basePairBtn"};
}  // namespace

static void runViewMode(TAlignForm& w, QObject* sender, Mode mode) {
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
  for (int i = 0; i < 8; ++i) w.setItemChecked(kModeItems[i], i == idx);
  w.inverseShading = mode == Mode::Inverse;
  w.strengthShading = mode == Mode::Strength;
  w.strengthInverseShading = mode == Mode::StrengthInverse;
  TColorTable* table = w.colorTable();
  table->inverse = w.inverseShading;
  table->strength = w.strengthShading;
  table->strengthInverse = w.strengthInverseShading;
  table->background = w.windowColor;
  // One exclusive group: pressing this button releases the others.
  for (int i = 0; i < 8; ++i) w.setButtonDown(kModeButtons[i], i == idx);
  w.idSimShading = false;
  for (int k = 0; k < w.rowPairCount; ++k) w.seqRows[size_t(k)]->idSimShading = false;
  if (w.shadeBox) w.shadeBox->hide();
  w.ApplyViewSettings();
  if (mode == Mode::Strength || mode == Mode::StrengthInverse || mode == Mode::BasePair) w.RepaintSequences();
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

void TAlignForm::NormalView1Click(QObject* sender) { runViewMode(*this, sender, Mode::Normal); }
void TAlignForm::Inversebackgroundcolored1Click(QObject* sender) { runViewMode(*this, sender, Mode::Inverse); }
void TAlignForm::StrengthofAlignment1Click(QObject* sender) { runViewMode(*this, sender, Mode::Strength); }
void TAlignForm::StrengthofAlignmetInverse1Click(QObject* sender) {
  runViewMode(*this, sender, Mode::StrengthInverse);
}
void TAlignForm::basePairBtnClick(QObject* sender) { runViewMode(*this, sender, Mode::BasePair); }

// Sequences in colour or monochrome: the two buttons form a group of their own.
void TAlignForm::Color1Click(QObject* sender) { setSequencesInColor(true, sender); }
void TAlignForm::BlackWhite1Click(QObject* sender) { setSequencesInColor(false, sender); }

void TAlignForm::setSequencesInColor(bool on, QObject* sender) {
  if (initializing) return;
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->setSequencesInColor(on, splitMain);
    return;
  }
  doc.sequencesInColor = on;
  setItemChecked("Color1", on);
  setItemChecked("BlackWhite1", !on);
  setButtonDown("inColorButton", on);
  setButtonDown("monoButton", !on);
  for (int i = 0; i < doc.seqCount(); ++i) {
    doc[i].data.inColor = on;
    RefreshRow(i);
  }
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->setSequencesInColor(on, splitPartnerPane);
}

void TAlignForm::Bold1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->Bold1Click(splitMain);
    return;
  }
  QAction* a = item("Bold1");
  const bool bold = !(a && a->isChecked());
  setItemChecked("Bold1", bold);
  setButtonDown("BoldButton", bold);
  for (QFont* f : {&seqFont, &titleFont, &numberFont, &tickFont}) f->setBold(bold);
  applyMetrics();
  UpdateLayout();
  RepaintSequences();
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->Bold1Click(splitPartnerPane);
}

// The two graphical-feature views: they leave the shading modes and redraw at once.
void TAlignForm::featSeqButtonClick(QObject* sender) { showFeatures(false, sender); }
void TAlignForm::featOnlyButtonClick(QObject* sender) { showFeatures(true, sender); }

void TAlignForm::showFeatures(bool only, QObject* sender) {
  if (initializing) return;
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->showFeatures(only, splitMain);
    return;
  }
  if (!only) {
    // The features and residues view starts the zoom over at 1:1.
    crunchFactor = 1;
    if (auto* track = qobject_cast<QSlider*>(control("crunchTrack"))) {
      const QSignalBlocker quiet(track);
      track->setValue(track->maximum());
    }
    if (auto* l = qobject_cast<QLabel*>(control("crunchLabel"))) l->setText("1:1");
  }
  for (const char* n : {"Inversebackgroundcolored1", "StrengthofAlignment1", "RNABasePairs1",
                        "StrengthofAlignmetInverse1", "IdentitySimilarityshading1", "NormalView1"})
    setItemChecked(n, false);
  inverseShading = strengthShading = strengthInverseShading = false;
  for (int i = 0; i < 8; ++i) setButtonDown(kModeButtons[i], false);
  setButtonDown(only ? "featOnlyButton" : "featSeqButton", true);
  setItemChecked("SequencesandGraphicalFeatures1", !only);
  setItemChecked("GraphicalFeatures1", only);
  idSimShading = false;
  for (int k = 0; k < rowPairCount; ++k) seqRows[size_t(k)]->idSimShading = false;
  if (shadeBox) shadeBox->hide();
  ApplyViewSettings();
  // The features-only view changes the scroll range and the ruler as well.
  UpdateLayout();
  RepaintSequences();
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->showFeatures(only, splitPartnerPane);
}

void TAlignForm::setUndoEnabled(bool enabled) {
  if (QAction* undo = item("EditUndo")) undo->setEnabled(enabled);
  // The document tells its first pane; the second pane's Undo undoes the same snapshot.
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->setUndoEnabled(enabled);
}

void TAlignForm::EditUndoClick(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->EditUndoClick(splitMain);
    return;
  }
  if (!doc.restoreUndo()) return;
  ResiduesChanged();
  doc.showSequenceCount();
  RepaintSequences();
  partnerRepaints();
  Q_EMIT recordsRestored();
  if (hasSplitPartner && splitPartnerPane) Q_EMIT splitPartnerPane->recordsRestored();
}

void TAlignForm::wireViewCommands() {
  wireShadingCommands();
  wireOptionCommands();
  struct Command {
    const char* item;
    const char* button;
    void (TAlignForm::*handler)(QObject*);
  };
  static const Command commands[] = {
      {"NormalView1", "normalColorButton", &TAlignForm::NormalView1Click},
      {"Inversebackgroundcolored1", "backColorButton", &TAlignForm::Inversebackgroundcolored1Click},
      {"StrengthofAlignment1", "alignButton", &TAlignForm::StrengthofAlignment1Click},
      {"StrengthofAlignmetInverse1", "backAlignButton", &TAlignForm::StrengthofAlignmetInverse1Click},
      {"RNABasePairs1", "basePairBtn", &TAlignForm::basePairBtnClick},
  };
  static const Command more[] = {
      {"Color1", "inColorButton", &TAlignForm::Color1Click},
      {"BlackWhite1", "monoButton", &TAlignForm::BlackWhite1Click},
      {"Bold1", "BoldButton", &TAlignForm::Bold1Click},
      {"SequencesandGraphicalFeatures1", "featSeqButton", &TAlignForm::featSeqButtonClick},
      {"GraphicalFeatures1", "featOnlyButton", &TAlignForm::featOnlyButtonClick},
      {"EditUndo", nullptr, &TAlignForm::EditUndoClick},
  };
  auto wire = [this](const Command& c) {
    auto run = [this, h = c.handler] { plat::guard([this, h] { (this->*h)(nullptr); }); };
    if (QAction* a = item(c.item)) plat::setHandler(a, [this, h = c.handler] { (this->*h)(nullptr); });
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
  if (auto* speed = qobject_cast<QSpinBox*>(control("speedScroll")))
    connect(speed, &QSpinBox::valueChanged, this, [this](int v) { speedScrollChange(v); });
}
