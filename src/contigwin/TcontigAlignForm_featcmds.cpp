// The contig window's feature views and feature commands: the two feature buttons, the
// Features menu (edit, annotate the selection, copy from the standard) and "Update
// annotation". The editor and the feature array operations live in annotation/.
#include "contigwin/TcontigAlignForm.h"

#include "annotation/TseqFeaturesForm.h"
#include "annotation/featurecommands.h"
#include "annotation/featureedit.h"
#include "contigwin/contigshading.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Connects the contig's rows to the feature editor and adds the window's feature buttons and menu
// commands. The three editing commands settle on one row, wrap the window in a ContigFeatureOwner
// and pass it with a new form to featcmd, which reports changes back through featuresChanged. The
// owner holds only a reference, so it must not outlive the window; here it is a local of each
// command. Copying from the standard works on the rows directly and sets the modified flag itself.
class ContigFeatureOwner : public FeatureOwner {
 public:
  explicit ContigFeatureOwner(TcontigAlignForm& w) : w_(w) {}
  int featureRowCount() const override { return w_.doc.rowCount(); }
  std::string featureRowTitle(int row) const override { return w_.doc.row(row).title; }
  std::string_view featureRowText(int row) const override { return w_.doc.row(row).sequence().view(); }
  annotation::FeatureList& featureRowFeatures(int row) override { return w_.doc.row(row).annotations; }
  // A consensus row is refused even when it has a selection, the same rule AnnotateSelection1Click
  // uses to find its row.
  bool featureRowTakesSelection(int row) const override {
    const auto& r = w_.doc.row(row);
    return r.seqData.hasSelection && !r.isConsensus;
  }
  int32_t featureDefaultColor() const override { return int32_t(w_.defaultFeatureColor); }
  // The row number is ignored because the modified flag belongs to the whole document.
  void featuresChanged(int) override { w_.doc.modified = true; }
  void featuresRepaint() override { w_.RepaintSequences(); }

 private:
  TcontigAlignForm& w_;
};

}  // namespace

// Both feature buttons: the normal view without identity shading; the painters read which
// button is down. A button that was down is lifted by its click, and the rows show no features.
void TcontigAlignForm::featSeqButtonClick(QObject*) {
  // Read before setViewMode and put back after it, so the state the click left survives whatever
  // the mode change does to the buttons.
  const bool down = buttonDown("featSeqButton");
  setViewMode(contigview::ViewMode::Normal);
  setButtonDown("featSeqButton", down);
  // The call is a toggle, so it runs only while shading is on; without the test it would switch
  // shading on.
  if (paint.idSimShading) contigview::toggleIdSimShading(paint, painters());
  setButtonDown("simIdButton", false);
  setItemChecked("IdentitySimilarityshading1", false);
  if (shadeBox) shadeBox->setEnabled(false);
  RepaintSequences();
}

// Follows featSeqButtonClick step for step with the other button's name, so a change to one
// sequence usually belongs in both.
void TcontigAlignForm::featOnlyButtonClick(QObject*) {
  const bool down = buttonDown("featOnlyButton");
  setViewMode(contigview::ViewMode::Normal);
  setButtonDown("featOnlyButton", down);
  if (paint.idSimShading) contigview::toggleIdSimShading(paint, painters());
  setButtonDown("simIdButton", false);
  setItemChecked("IdentitySimilarityshading1", false);
  if (shadeBox) shadeBox->setEnabled(false);
  RepaintSequences();
}

// The row comes from the selected titles, not from selected residues. A negative answer ends the
// command before a form is built.
void TcontigAlignForm::EditFeatures1Click(QObject*) {
  const int row = featcmd::singleSelectedRow(doc.rowCount(), [this](int i) { return doc.row(i).titleSelected; });
  if (row < 0) return;
  ContigFeatureOwner owner(*this);
  TcontigFeaturesForm form(this);
  featcmd::editFeatures(form, owner, row);
  RepaintSequences();
}

// Takes the topmost row that has a selection and is not a consensus: with selections in rows 2 and
// 5, row 2 is annotated and row 5 is left alone.
void TcontigAlignForm::AnnotateSelection1Click(QObject*) {
  int row = -1;
  for (int i = 0; i < doc.rowCount() && row < 0; ++i)
    if (doc.row(i).seqData.hasSelection && !doc.row(i).isConsensus) row = i;
  if (row < 0) {
    plat::showMessage("There are no current selections.");
    return;
  }
  ContigFeatureOwner owner(*this);
  TcontigFeaturesForm form(this);
  const auto& d = doc.row(row).seqData;
  featcmd::annotateSelection(form, owner, row, d.selStart, d.selEnd, int32_t(defaultFeatureColor),
                             [&form] { form.typeBox->setCurrentIndex(0); });
}

// Works on the cell stored in gesture, whatever titles are selected. A row outside the document
// passes a null list, and a negative index ends the command before the row is used again.
void TcontigAlignForm::Updateannotationpositions1Click(QObject*) {
  const int row = gesture.popRow, col = gesture.popColumn;
  const int index =
      featcmd::featureToUpdate(row >= 0 && row < doc.rowCount() ? &doc.row(row).annotations : nullptr, col);
  if (index < 0) return;
  ContigFeatureOwner owner(*this);
  TcontigFeaturesForm form(this);
  const auto& d = doc.row(row).seqData;
  // The row under the pop-up need not have a selection, so hasSelection travels with the two
  // bounds.
  featcmd::updateAnnotation(form, owner, row, index, d.hasSelection, d.selStart, d.selEnd);
}

void TcontigAlignForm::Annotateallsequencesusingthestandardastemplate1Click(QObject*) {
  bool any = false;
  for (int i = 0; i < doc.rowCount() && !any; ++i) any = doc.row(i).titleSelected;
  if (!any) plat::showMessage("There are no sequences selected.");
  int standard = -1;
  // The loop does not stop at a match, so if several rows are marked as standard the last one is
  // used.
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).isStandard) standard = i;
  if (standard < 0) {
    plat::showMessage("There is no standard.");
    return;
  }
  // Taken as a copy, so the template stays fixed while the lists of other rows are written.
  const annotation::FeatureList templ = doc.row(standard).annotations;
  bool changed = false;
  if (!templ.empty())
    for (int i = 0; i < doc.rowCount(); ++i) {
      auto& r = doc.row(i);
      // The standard is skipped even when its title is selected, since it would otherwise receive
      // its own features again.
      if (!r.titleSelected || r.isConsensus || i == standard) continue;
      annotation::copyFeaturesFromTemplate(templ, r.sequence().view(), r.annotations);
      changed = true;
    }
  // An empty template or no eligible row leaves the modified flag as it was; the repaint happens
  // either way.
  if (changed) doc.modified = true;
  RepaintSequences();
}

// Counts the features whose columns include the given one, both ends included. Start and end may
// be stored in either order, hence min and max: a feature from 90 to 40 covers column 60. If
// another from 50 to 70 covers it too, the count is 2 and the item is hidden, because the command
// could not tell which one is meant.
void TcontigAlignForm::ShowUpdateAnnotationItem(int row, int column) {
  if (!updateAnnotationItem) return;
  int matched = 0;
  if (row >= 0 && row < doc.rowCount())
    for (const auto& f : doc.row(row).annotations)
      if (column >= std::min(f.alignStart, f.alignEnd) && column <= std::max(f.alignStart, f.alignEnd)) ++matched;
  updateAnnotationItem->setVisible(matched == 1);
}

// Enables and connects the two feature items of a pop-up menu. The helper returns null when the
// menu lacks an item, so updateAnnotationItem may be null and ShowUpdateAnnotationItem tests for
// that.
void TcontigAlignForm::wireFeaturePopUp(QMenu* pop) {
  auto wire = [this, pop](const char* name, void (TcontigAlignForm::*h)(QObject*)) {
    QAction* a = pop->findChild<QAction*>(name);
    if (!a) return a;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); });
    return a;
  };
  wire("AnnotateSelection1", &TcontigAlignForm::AnnotateSelection1Click);
  updateAnnotationItem = wire("Updateannotationpositions1", &TcontigAlignForm::Updateannotationpositions1Click);
  // Shown by the readout while the pointer rests over exactly one feature.
  if (updateAnnotationItem) updateAnnotationItem->setVisible(false);
}

// Buttons that the window does not have are skipped. The handlers ignore their sender argument, so
// the wrapper passes null, and each runs inside plat::guard like the pop-up items.
void TcontigAlignForm::wireFeatureCommands() {
  auto run = [this](void (TcontigAlignForm::*h)(QObject*)) {
    return [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); };
  };
  for (const auto& [name, handler] : {std::pair{"featSeqButton", &TcontigAlignForm::featSeqButtonClick},
                                      std::pair{"featOnlyButton", &TcontigAlignForm::featOnlyButtonClick}})
    if (QToolButton* b = button(name)) {
      b->setEnabled(true);
      connect(b, &QToolButton::clicked, this, run(handler));
    }
  // Options2 is the reference item for the Features menu, with Window1 as the substitute when the
  // window has no Options2.
  QMenu* features =
      featcmd::featuresMenu(MainMenu, "Features", item("Options2") ? item("Options2") : item("Window1"));
  featcmd::addItems(this, features,
                    {{"Edit Features", "EditFeatures1", run(&TcontigAlignForm::EditFeatures1Click)},
                     {"Annotate Selection", "AnnotateSelection1", run(&TcontigAlignForm::AnnotateSelection1Click)},
                     {"Annotate sequences using the standard as template",
                      "Annotateallsequencesusingthestandardastemplate1",
                      run(&TcontigAlignForm::Annotateallsequencesusingthestandardastemplate1Click)}},
                    items_);
}
