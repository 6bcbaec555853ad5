// The view-mode commands: Normal, Inverse (background coloured), Strength of Alignment
// and its inverse.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"

#include "platform/errors.h"
#include "platform/menus.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

namespace {
enum class Mode { Normal, Inverse, Strength, StrengthInverse };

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
    }
    return;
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
  if (mode == Mode::Strength || mode == Mode::StrengthInverse) w.RepaintSequences();
  if (w.hasSplitPartner && w.splitPartnerPane) {
    TAlignForm* p = w.splitPartnerPane;
    switch (mode) {
      case Mode::Normal: p->NormalView1Click(p); break;
      case Mode::Inverse: p->Inversebackgroundcolored1Click(p); break;
      case Mode::Strength: p->StrengthofAlignment1Click(p); break;
      case Mode::StrengthInverse: p->StrengthofAlignmetInverse1Click(p); break;
    }
  }
}

void TAlignForm::NormalView1Click(QObject* sender) { runViewMode(*this, sender, Mode::Normal); }
void TAlignForm::Inversebackgroundcolored1Click(QObject* sender) { runViewMode(*this, sender, Mode::Inverse); }
void TAlignForm::StrengthofAlignment1Click(QObject* sender) { runViewMode(*this, sender, Mode::Strength); }
void TAlignForm::StrengthofAlignmetInverse1Click(QObject* sender) {
  runViewMode(*this, sender, Mode::StrengthInverse);
}

void TAlignForm::wireViewCommands() {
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
  };
  for (const Command& c : commands) {
    auto run = [this, h = c.handler] { plat::guard([this, h] { (this->*h)(nullptr); }); };
    if (QAction* a = item(c.item)) plat::setHandler(a, [this, h = c.handler] { (this->*h)(nullptr); });
    if (QToolButton* b = button(c.button)) connect(b, &QToolButton::clicked, this, run);
  }
}
