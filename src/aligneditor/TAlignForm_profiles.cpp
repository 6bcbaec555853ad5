// The Protein submenu's profile commands and the helical wheel: the window checks the
// selection and hands its records to the profile dialog or the wheel window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/charthost.h"
#include "analysis/ThelicalWheelForm.h"
#include "analysis/ThydroForm.h"
#include "analysis/hydrophobicity.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

void TAlignForm::wireProfileCommands() {
  QMenu* protein = menu("Protein1");
  if (!protein) return;
  auto add = [this, protein](const char* caption, const char* name, void (TAlignForm::*h)(QObject*)) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.handler = [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); };
    items_[name] = plat::addMenuItem(protein, d);
  };
  add("&Kyte && Doolittle Mean Hydrophobicity Profile", "hgh1", &TAlignForm::hgh1Click);
  add("&Hopp && Woods Scale Mean Hydrophilicity", "HoppsWoodsHydrophilicityProfile1",
      &TAlignForm::HoppsWoodsHydrophilicityProfile1Click);
  add("&Parker HPLC Scale Mean Hydrophilicity Profile", "ParkerHPLCScaleHydrophobicityProfile1",
      &TAlignForm::ParkerHPLCScaleHydrophobicityProfile1Click);
  add("&Eisenberg Scale Mean Hydrophobicity Profile", "EisenbergScaleHydrophobicityProfile1",
      &TAlignForm::EisenbergScaleHydrophobicityProfile1Click);
  add("&Cornette Scale Mean Hydrophobicity Profile", "CornetteScaleHydrophobicityProfile1",
      &TAlignForm::CornetteScaleHydrophobicityProfile1Click);
  add("&Boyko Scale Mean Hydrophilicity Profile", "BoykoScaleHydrophilicityProfile1",
      &TAlignForm::BoykoScaleHydrophilicityProfile1Click);
  add("&Eisenberg Hydrophobic Moment Profile", "EisenbergConsensusScaleHydrophobicity1",
      &TAlignForm::EisenbergConsensusScaleHydrophobicity1Click);
  add("&Mean Eisenberg Hydrophobic Moment Profile", "EisenbergScaleMeanHydrophobicMomentProfile1",
      &TAlignForm::EisenbergScaleMeanHydrophobicMomentProfile1Click);
  add("Hydrophobic Moment matrix with Eisenberg consensus scale",
      "HydrophobicMomentmatrixwithEisenbergconsensuscale1",
      &TAlignForm::HydrophobicMomentmatrixwithEisenbergconsensuscale1Click);
  add("Helical Wheel Diagram", "HelicalWheelDiagram1", &TAlignForm::HelicalWheelDiagram1Click);
}

// In the second pane of a split view each profile command runs in the first pane.
#define PROFILE_HAND_OVER(handler)                      \
  if (isSplitPartner && splitMain) {                    \
    splitMain->handler(splitMain);                      \
    return;                                             \
  }

void TAlignForm::hgh1Click(QObject*) {
  PROFILE_HAND_OVER(hgh1Click);
  openProfileDialog(1, nullptr);
}
void TAlignForm::HoppsWoodsHydrophilicityProfile1Click(QObject*) {
  PROFILE_HAND_OVER(HoppsWoodsHydrophilicityProfile1Click);
  openProfileDialog(2, "Hopp & Woods Mean Hydrophobilicity");
}
void TAlignForm::ParkerHPLCScaleHydrophobicityProfile1Click(QObject*) {
  PROFILE_HAND_OVER(ParkerHPLCScaleHydrophobicityProfile1Click);
  openProfileDialog(3, "Parker Scale Mean Hydrophilicity");
}
void TAlignForm::EisenbergScaleHydrophobicityProfile1Click(QObject*) {
  PROFILE_HAND_OVER(EisenbergScaleHydrophobicityProfile1Click);
  openProfileDialog(4, "Eisenberg Scale Mean Hydrophobicity");
}
void TAlignForm::CornetteScaleHydrophobicityProfile1Click(QObject*) {
  PROFILE_HAND_OVER(CornetteScaleHydrophobicityProfile1Click);
  openProfileDialog(5, "Cornette Scale Mean Hydrophobicity");
}
void TAlignForm::BoykoScaleHydrophilicityProfile1Click(QObject*) {
  PROFILE_HAND_OVER(BoykoScaleHydrophilicityProfile1Click);
  openProfileDialog(6, "Boyko Scale Mean Hydrophilicity");
}
void TAlignForm::EisenbergConsensusScaleHydrophobicity1Click(QObject*) {
  PROFILE_HAND_OVER(EisenbergConsensusScaleHydrophobicity1Click);
  openProfileDialog(7, "Eisenberg Hydrophobic Moment");
}
void TAlignForm::EisenbergScaleMeanHydrophobicMomentProfile1Click(QObject*) {
  PROFILE_HAND_OVER(EisenbergScaleMeanHydrophobicMomentProfile1Click);
  openProfileDialog(8, "Eisenberg Mean Hydrophobic Moment");
}

void TAlignForm::HydrophobicMomentmatrixwithEisenbergconsensuscale1Click(QObject*) {
  PROFILE_HAND_OVER(HydrophobicMomentmatrixwithEisenbergconsensuscale1Click);
  int counted = 0;
  for (int i = 0; i < doc.seqCount(); ++i) counted += doc[i].selected && doc[i].data.residueClass < 2 ? 1 : 0;
  if (counted == 0) {
    plat::showMessage("No sequence selected");
    return;
  }
  if (counted > 1) {
    plat::showMessage("This analysis may be run on a single sequence only");
    return;
  }
  openProfileDialog(9, "Hydrophobic Moment matrix");
}

void TAlignForm::openProfileDialog(int scaleType, const char* caption) {
  ThydroForm form(this, scaleType);
  ThydroForm::Source& src = form.source;
  src.rows = [this] {
    std::vector<ThydroForm::Row> rows;
    rows.reserve(size_t(doc.seqCount()));
    for (int i = 0; i < doc.seqCount(); ++i)
      rows.push_back({doc[i].title, doc[i].selected, doc[i].data.residueClass, doc[i].data.residues.view()});
    return rows;
  };
  src.selectAll = [this] { SelectAll1Click(this); };
  src.tempDir = tempDir;
  src.decimalSeparator = decimalSeparator;
  src.chartHost = chartHost(mainWindow);
  src.chartOpened = [this](TcForm* chart) {
    if (chartOpened) chartOpened(chart);
  };
  if (mainWindow) {
    AlignMainWindow* mw = mainWindow;
    src.openFileByContent = [mw](const std::string& path) { mw->openFileByContent(path, false, 0); };
  }
  if (caption) form.setWindowTitle(caption);
  form.showModal();
}

void TAlignForm::HelicalWheelDiagram1Click(QObject*) {
  int found = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& r = doc[i];
    if (r.data.residueClass >= 2 || !(r.selected || r.data.hasSelection)) continue;
    if (found >= 0) {
      plat::showMessage("More than one sequence is selected or has a selected region");
      return;
    }
    found = i;
  }
  if (found < 0) {
    plat::showMessage("No sequence or sequence region is selected");
    return;
  }
  const docs::seqStruct& r = doc[found];
  std::string text(r.data.residues.view());
  int32_t first = r.data.selStart, last = r.data.selEnd;
  if (r.data.hasSelection && first > last) std::swap(first, last);
  // Nothing would be left to place on the wheel.
  {
    std::string probe = text;
    int32_t s = std::max<int32_t>(first, 1), e = std::min<int32_t>(last, int32_t(probe.size()));
    hydro::wheel::stripGaps(probe, r.data.hasSelection, s, e);
    if (e < s) {
      plat::showMessage(r.data.hasSelection ? "The selected region holds no residues"
                                            : "The sequence holds no residues");
      return;
    }
  }
  auto* wheel = new ThelicalWheelForm(nullptr, chartHost(mainWindow), mainWindow ? mainWindow->versionText() : "");
  std::string caption = "Helcal Wheel Diagram: " + r.title;
  if (r.data.hasSelection) caption += ": " + std::to_string(first) + " to " + std::to_string(last);
  wheel->setWindowTitle(plat::fromDocText(caption));
  wheel->residueText = std::move(text);
  wheel->sequenceTitle = r.title;
  wheel->regionOnly = r.data.hasSelection;
  wheel->regionStart = first;
  wheel->regionEnd = last;
  wheel->StripGapCharacters();
  wheel->BuildWheelImage();
  wheel->DrawWheelOnImage();
  wheel->FormResize();
  if (chartOpened) chartOpened(wheel);
}
