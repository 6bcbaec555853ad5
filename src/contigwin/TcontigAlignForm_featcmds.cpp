// The contig window's feature views and feature commands: the two feature buttons, the
// Features menu (edit, annotate the selection, copy from the standard) and "Update
// annotation". The editor and the feature array operations live in annotation/.
#include "contigwin/TcontigAlignForm.h"

#include "annotation/TseqFeaturesForm.h"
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

class ContigFeatureOwner : public FeatureOwner {
 public:
  explicit ContigFeatureOwner(TcontigAlignForm& w) : w_(w) {}
  int featureRowCount() const override { return w_.doc.rowCount(); }
  std::string featureRowTitle(int row) const override { return w_.doc.row(row).title; }
  std::string_view featureRowText(int row) const override { return w_.doc.row(row).sequence().view(); }
  annotation::FeatureList& featureRowFeatures(int row) override { return w_.doc.row(row).annotations; }
  bool featureRowTakesSelection(int row) const override {
    const auto& r = w_.doc.row(row);
    return r.seqData.hasSelection && !r.isConsensus;
  }
  int32_t featureDefaultColor() const override { return int32_t(w_.defaultFeatureColor); }
  void featuresChanged(int) override { w_.doc.modified = true; }
  void featuresRepaint() override { w_.RepaintSequences(); }

 private:
  TcontigAlignForm& w_;
};

}  // namespace

// Both feature buttons: the normal view without identity shading; the painters read which
// button is down. A button that was down is lifted by its click, and the rows show no features.
void TcontigAlignForm::featSeqButtonClick(QObject*) {
  const bool down = buttonDown("featSeqButton");
  setViewMode(contigview::ViewMode::Normal);
  setButtonDown("featSeqButton", down);
  if (paint.idSimShading) contigview::toggleIdSimShading(paint, painters());
  setButtonDown("simIdButton", false);
  setItemChecked("IdentitySimilarityshading1", false);
  if (shadeBox) shadeBox->setEnabled(false);
  RepaintSequences();
}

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

void TcontigAlignForm::EditFeatures1Click(QObject*) {
  int count = 0, last = -1;
  for (int i = 0; i < doc.rowCount() && count < 2; ++i)
    if (doc.row(i).titleSelected) {
      ++count;
      last = i;
    }
  if (count == 0) {
    plat::showMessage("There are no sequences selected.");
    return;
  }
  if (count > 1) {
    plat::showMessage("There is more than one sequence selected.");
    return;
  }
  ContigFeatureOwner owner(*this);
  TcontigFeaturesForm form(this);
  form.ownerWindow = &owner;
  form.sequenceIndex = last;
  form.BuildPositionMaps();
  form.FillFeatureList();
  form.showModal();
  RepaintSequences();
}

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
  form.ownerWindow = &owner;
  form.sequenceIndex = row;
  form.BuildPositionMaps();
  form.oneFeatureLayout(true);
  const auto& d = doc.row(row).seqData;
  form.showColumns(d.selStart, d.selEnd);
  form.shapeBox->setCurrentIndex(0);
  form.typeBox->setCurrentIndex(0);
  form.setSwatchColor(int32_t(defaultFeatureColor));
  form.descriptionBox->clear();
  form.applyToSelection = true;
  form.showModal();
}

void TcontigAlignForm::Updateannotationpositions1Click(QObject*) {
  const int row = gesture.popRow, col = gesture.popColumn;
  const int index = row >= 0 && row < doc.rowCount() ? annotation::featureAtColumn(doc.row(row).annotations, col) : -1;
  if (index < 0) {
    plat::showMessage("There does not seem to be a feature here");
    return;
  }
  ContigFeatureOwner owner(*this);
  TcontigFeaturesForm form(this);
  form.ownerWindow = &owner;
  form.sequenceIndex = row;
  form.applyToSelection = false;
  form.featureIndex = index;
  form.BuildPositionMaps();
  form.oneFeatureLayout(false);
  const annotation::Feature& f = doc.row(row).annotations[size_t(index)];
  const auto& d = doc.row(row).seqData;
  form.showFeature(f, d.hasSelection, d.selStart, d.selEnd);
  form.showModal();
}

void TcontigAlignForm::Annotateallsequencesusingthestandardastemplate1Click(QObject*) {
  bool any = false;
  for (int i = 0; i < doc.rowCount() && !any; ++i) any = doc.row(i).titleSelected;
  if (!any) plat::showMessage("There are no sequences selected.");
  int standard = -1;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).isStandard) standard = i;
  if (standard < 0) {
    plat::showMessage("There is no standard.");
    return;
  }
  const annotation::FeatureList templ = doc.row(standard).annotations;
  bool changed = false;
  if (!templ.empty())
    for (int i = 0; i < doc.rowCount(); ++i) {
      auto& r = doc.row(i);
      if (!r.titleSelected || r.isConsensus || i == standard) continue;
      annotation::copyFeaturesFromTemplate(templ, r.sequence().view(), r.annotations);
      changed = true;
    }
  if (changed) doc.modified = true;
  RepaintSequences();
}

void TcontigAlignForm::ShowUpdateAnnotationItem(int row, int column) {
  if (!updateAnnotationItem) return;
  int matched = 0;
  if (row >= 0 && row < doc.rowCount())
    for (const auto& f : doc.row(row).annotations)
      if (column >= std::min(f.alignStart, f.alignEnd) && column <= std::max(f.alignStart, f.alignEnd)) ++matched;
  updateAnnotationItem->setVisible(matched == 1);
}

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
  QMenu* features = nullptr;
  for (QAction* a : MainMenu->actions())
    if (a->objectName() == "Features1" && a->menu()) features = a->menu();
  if (!features) {
    features = new QMenu(plat::captionText("Features"), MainMenu);
    features->setObjectName("Features1");
    features->menuAction()->setObjectName("Features1");
    MainMenu->insertMenu(item("Options2") ? item("Options2") : item("Window1"), features);
  }
  struct Item {
    const char* caption;
    const char* name;
    void (TcontigAlignForm::*handler)(QObject*);
  };
  static const Item items[] = {
      {"Edit Features", "EditFeatures1", &TcontigAlignForm::EditFeatures1Click},
      {"Annotate Selection", "AnnotateSelection1", &TcontigAlignForm::AnnotateSelection1Click},
      {"Annotate sequences using the standard as template", "Annotateallsequencesusingthestandardastemplate1",
       &TcontigAlignForm::Annotateallsequencesusingthestandardastemplate1Click},
  };
  for (const Item& i : items) {
    QAction* a = features->addAction(plat::captionText(i.caption));
    a->setObjectName(i.name);
    items_[i.name] = a;
    connect(a, &QAction::triggered, this, run(i.handler));
  }
}
