#pragma once
// The feature commands both sequence windows share: the editor opened over one of the
// window's rows (through its FeatureOwner) by "Edit Features", "Annotate Selection" and
// "Update annotation", and the Features menu filled from a table. Each window picks the
// row its own way (a split pane hands over, a contig window skips its consensus).
#include "annotation/featureedit.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FeatureEditorForm;
class FeatureOwner;
class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace featcmd {

// The one row of `rowCount` that `selected` picks, for "Edit Features"; -1 after telling
// the user that none or several are selected.
int singleSelectedRow(int rowCount, const std::function<bool(int)>& selected);
// "Edit Features": the list of the row's features.
void editFeatures(FeatureEditorForm& form, FeatureOwner& owner, int row);
// "Annotate Selection": one new feature over the selected columns, in the default colour;
// `prepare` sets what a window clears or chooses besides.
void annotateSelection(FeatureEditorForm& form, FeatureOwner& owner, int row, int selStart, int selEnd,
                       int32_t color, const std::function<void()>& prepare);
// The feature under `column` of a row's features (nullptr: no such row) for "Update
// annotation"; -1 after telling the user there is none.
int featureToUpdate(const annotation::FeatureList* features, int column);
// "Update annotation": the editor over feature `index` of the row.
void updateAnnotation(FeatureEditorForm& form, FeatureOwner& owner, int row, int index, bool hasSelection,
                      int selStart, int selEnd);

// The menu bar's Features menu, made before `before` when the bar has none yet.
QMenu* featuresMenu(QMenuBar* bar, const char* caption, QAction* before);
struct MenuItem {
  const char* caption;
  const char* name;
  std::function<void()> run;
};
// The items added to `menu`, each kept in `items` under its name and run for `window`.
void addItems(QObject* window, QMenu* menu, const std::vector<MenuItem>& table,
              std::map<std::string, QAction*>& items);

}  // namespace featcmd
