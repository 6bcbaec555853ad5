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

namespace {

// Adds the profile commands and the helical wheel to the protein submenu and runs them on the
// window's document. A profile command goes from its table entry through runProfile to a modal
// dialog, which reaches the window through the callbacks set on its source. The wheel command
// picks one row, checks that residues remain once gaps are stripped, and fills and draws a
// separate wheel window. Both hand their chart windows to the window's chartOpened callback if one
// is set.
void openProfileDialog(TAlignForm& w, int scaleType, const char* caption) {
  ThydroForm form(&w, scaleType);
  ThydroForm::Source& src = form.source;
  docs::AlignDocument& doc = w.doc;
  // A function and not a finished list, so that each call reads the selection as it stands, for
  // example after selectAll has changed it. It holds the document by reference, and the residues
  // are views into its rows.
  src.rows = [&doc] {
    std::vector<ThydroForm::Row> rows;
    rows.reserve(size_t(doc.seqCount()));
    // The structure mask goes as what it is, whatever class its reader gave it.
    for (int i = 0; i < doc.seqCount(); ++i)
      rows.push_back({doc[i].title, doc[i].selected,
                      doc.analysisTakes(doc[i], docs::AlignDocument::Rows::Any) ? doc[i].data.residueClass
                                                                                 : int(docs::ClassStructureMask),
                      doc[i].data.residues.view()});
    return rows;
  };
  src.selectAll = [&w = w] { w.SelectAll1Click(&w); };
  src.tempDir = w.tempDir;
  src.decimalSeparator = w.decimalSeparator;
  src.chartHost = chartHost(w.mainWindow);
  src.chartOpened = [&w = w](TcForm* chart) {
    if (w.chartOpened) w.chartOpened(chart);
  };
  if (w.mainWindow) {
    AlignMainWindow* mw = w.mainWindow;
    src.openFileByContent = [mw](const std::string& path) { mw->openFileByContent(path, false, 0); };
  }
  if (caption) form.setWindowTitle(caption);
  form.showModal();
}

// The moment matrix takes exactly one selected sequence.
bool oneSequenceSelected(const TAlignForm& w) {
  int counted = 0;
  for (int i = 0; i < w.doc.seqCount(); ++i)
    counted += w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Sequences) ? 1 : 0;
  if (counted == 0) {
    plat::showMessage("No sequence selected");
    return false;
  }
  if (counted > 1) {
    plat::showMessage("This analysis may be run on a single sequence only");
    return false;
  }
  return true;
}

struct ProfileCommand {
  const char* caption;  // the menu item
  const char* name;
  int scaleType;
  const char* title;  // the dialog's caption (nullptr: its own)
};

// In the captions a single & marks the shortcut key and && shows as one &, while the dialog titles
// are plain text and write it once. The names are also the keys in items_, so two entries must not
// share one.
constexpr ProfileCommand kProfiles[] = {
    {"&Kyte && Doolittle Mean Hydrophobicity Profile", "hgh1", 1, nullptr},
    {"&Hopp && Woods Scale Mean Hydrophilicity", "HoppsWoodsHydrophilicityProfile1", 2,
     "Hopp & Woods Mean Hydrophobilicity"},
    {"&Parker HPLC Scale Mean Hydrophilicity Profile", "ParkerHPLCScaleHydrophobicityProfile1", 3,
     "Parker Scale Mean Hydrophilicity"},
    {"&Eisenberg Scale Mean Hydrophobicity Profile", "EisenbergScaleHydrophobicityProfile1", 4,
     "Eisenberg Scale Mean Hydrophobicity"},
    {"&Cornette Scale Mean Hydrophobicity Profile", "CornetteScaleHydrophobicityProfile1", 5,
     "Cornette Scale Mean Hydrophobicity"},
    {"&Boyko Scale Mean Hydrophilicity Profile", "BoykoScaleHydrophilicityProfile1", 6,
     "Boyko Scale Mean Hydrophilicity"},
    {"&Eisenberg Hydrophobic Moment Profile", "EisenbergConsensusScaleHydrophobicity1", 7,
     "Eisenberg Hydrophobic Moment"},
    {"&Mean Eisenberg Hydrophobic Moment Profile", "EisenbergScaleMeanHydrophobicMomentProfile1", 8,
     "Eisenberg Mean Hydrophobic Moment"},
    {"Hydrophobic Moment matrix with Eisenberg consensus scale", "HydrophobicMomentmatrixwithEisenbergconsensuscale1",
     9, "Hydrophobic Moment matrix"},
};

// In the second pane of a split view each profile command runs in the first pane.
void runProfile(TAlignForm& pane, const ProfileCommand& c) {
  TAlignForm& w = pane.isSplitPartner && pane.splitMain ? *pane.splitMain : pane;
  // Just scale type 9 is held to one selected sequence here; the others open the dialog whatever
  // is selected, and the dialog gets the selected flag of each row.
  if (c.scaleType == 9 && !oneSequenceSelected(w)) return;
  openProfileDialog(w, c.scaleType, c.title);
}

void helicalWheel(TAlignForm& w) {
  const docs::AlignDocument& doc = w.doc;
  int found = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& r = doc[i];
    // A row qualifies by being selected whole or by holding a selected region, and counts once if
    // it has both. Row 2 selected and a region in row 5 make two candidates, which is refused.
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
  // A region may be stored with its end before its start: 40 to 12 becomes 12 to 40 here, which
  // the range test and the caption below rely on.
  if (r.data.hasSelection && first > last) std::swap(first, last);
  // Nothing would be left to place on the wheel.
  {
    std::string probe = text;
    // The trial strip works on a copy and on clipped bounds, so the full text and the original
    // region still go to the wheel. In a text of 60 residues a region from 5 to 90 is tried as 5
    // to 60. An end below the start after stripping means that nothing is left.
    int32_t s = std::max<int32_t>(first, 1), e = std::min<int32_t>(last, int32_t(probe.size()));
    hydro::wheel::stripGaps(probe, r.data.hasSelection, s, e);
    if (e < s) {
      plat::showMessage(r.data.hasSelection ? "The selected region holds no residues"
                                            : "The sequence holds no residues");
      return;
    }
  }
  auto* wheel =
      new ThelicalWheelForm(nullptr, chartHost(w.mainWindow), w.mainWindow ? w.mainWindow->versionText() : "");
  std::string caption = "Helical Wheel Diagram: " + r.title;
  // These are positions in the row as the document holds it, gaps included and not clipped to the
  // text length.
  if (r.data.hasSelection) caption += ": " + std::to_string(first) + " to " + std::to_string(last);
  wheel->setWindowTitle(plat::fromDocText(caption));
  wheel->residueText = std::move(text);
  wheel->sequenceTitle = r.title;
  wheel->regionOnly = r.data.hasSelection;
  wheel->regionStart = first;
  wheel->regionEnd = last;
  // These calls take no arguments and work from the fields set above, so text and region must be
  // in place first. Gaps go before the image is built, and the image is built before it is drawn
  // on.
  wheel->StripGapCharacters();
  wheel->BuildWheelImage();
  wheel->DrawWheelOnImage();
  wheel->FormResize();
  if (w.chartOpened) w.chartOpened(wheel);
}

}  // namespace

void alignform::ChartCommands::wireProfileCommands() {
  auto& w = alignform::formOf(this);
  QMenu* protein = w.menu("Protein1");
  if (!protein) return;
  auto add = [&w = w, protein](const char* caption, const char* name, std::function<void()> run) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.handler = [run = std::move(run)] { plat::guard(run); };
    w.items_[name] = plat::addMenuItem(protein, d);
  };
  // The handler keeps a reference to the table entry, which stays valid after the loop because
  // kProfiles has static storage.
  for (const ProfileCommand& c : kProfiles) add(c.caption, c.name, [&w = w, &c] { runProfile(w, c); });
  add("Helical Wheel Diagram", "HelicalWheelDiagram1", [&w = w] { helicalWheel(w); });
}
