/*
 * Opens the shared feature editor in its three modes and fills the Features menu.
 * singleSelectedRow and featureToUpdate find the row or feature to work on; they show the message
 * themselves, so a result of -1 means the user has already been told. Each opener writes the owner
 * and row into the form before BuildPositionMaps, then sets up its mode and ends in showModal.
 */
#include "annotation/featurecommands.h"

#include "annotation/TseqFeaturesForm.h"
#include "platform/dialogs.h"
#include "platform/menus.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>

namespace featcmd {

int singleSelectedRow(int rowCount, const std::function<bool(int)>& selected) {
  int count = 0, last = -1;
  // The scan ends at the second hit, which is enough to tell one from several.
  for (int i = 0; i < rowCount && count < 2; ++i)
    if (selected(i)) {
      ++count;
      last = i;
    }
  if (count == 0) {
    plat::showMessage("There are no sequences selected.");
    return -1;
  }
  if (count > 1) {
    plat::showMessage("There is more than one sequence selected.");
    return -1;
  }
  return last;
}

void editFeatures(FeatureEditorForm& form, FeatureOwner& owner, int row) {
  form.ownerWindow = &owner;
  form.sequenceIndex = row;
  form.BuildPositionMaps();
  form.FillFeatureList();
  form.showModal();
}

void annotateSelection(FeatureEditorForm& form, FeatureOwner& owner, int row, int selStart, int selEnd,
                       int32_t color, const std::function<void()>& prepare) {
  form.ownerWindow = &owner;
  form.sequenceIndex = row;
  form.BuildPositionMaps();
  form.oneFeatureLayout(true);
  form.showColumns(selStart, selEnd);
  form.shapeBox->setCurrentIndex(0);
  form.setSwatchColor(color);
  form.descriptionBox->clear();
  // Runs after the defaults above, so whatever a window sets here wins over them.
  if (prepare) prepare();
  form.applyToSelection = true;
  form.showModal();
}

int featureToUpdate(const annotation::FeatureList* features, int column) {
  const int index = features ? annotation::featureAtColumn(*features, column) : -1;
  if (index < 0) plat::showMessage("There does not seem to be a feature here");
  return index;
}

void updateAnnotation(FeatureEditorForm& form, FeatureOwner& owner, int row, int index, bool hasSelection,
                      int selStart, int selEnd) {
  form.ownerWindow = &owner;
  form.sequenceIndex = row;
  form.applyToSelection = false;
  form.featureIndex = index;
  form.BuildPositionMaps();
  form.oneFeatureLayout(false);
  // The index is not checked here: it must be a valid one for this same row, as featureToUpdate
  // returns it.
  const annotation::Feature& f = owner.featureRowFeatures(row)[size_t(index)];
  form.showFeature(f, hasSelection, selStart, selEnd);
  form.showModal();
}

QMenu* featuresMenu(QMenuBar* bar, const char* caption, QAction* before) {
  for (QAction* a : bar->actions())
    if (a->objectName() == "Features1" && a->menu()) return a->menu();
  auto* features = new QMenu(plat::captionText(caption), bar);
  features->setObjectName("Features1");
  // The search above compares the names of actions, not of menus, so without this line a second
  // call would add a second menu.
  features->menuAction()->setObjectName("Features1");
  bar->insertMenu(before, features);
  return features;
}

void addItems(QObject* window, QMenu* menu, const std::vector<MenuItem>& table,
              std::map<std::string, QAction*>& items) {
  for (const MenuItem& i : table) {
    QAction* a = menu->addAction(plat::captionText(i.caption));
    a->setObjectName(i.name);
    // A name that occurs twice in the table keeps both menu items, but the map holds the later
    // one.
    items[i.name] = a;
    QObject::connect(a, &QAction::triggered, window, i.run);
  }
}

}  // namespace featcmd
