/*
 * Keeps the view's settings, rows, matrix, shading and translations in step. prepare() comes
 * first, as the shading needs padded rows and a loaded matrix. Later changes only set flags:
 * selectMatrix() marks the shading stale until computeShading() runs, and translations() does its
 * work when its flags ask for it.
 */
#include "graphicview/viewmodel.h"

#include "graphicview/translation.h"

namespace graphicview {

std::string ViewModel::prepare(const plat::IniFile& settingsFile, const SourceReadings& source) {
  settings = readSettings(settingsFile, decimalSeparator);
  // Copied before feature view forces its values, so writeBack() can pass on the settings as read.
  stored = settings;
  featureView = source.featureView;
  if (featureView) forceFeatureView(settings);
  included = source.included;
  padRows(rows);
  matrix.clear();  // every index back to 26 before the first matrix is read
  readSimilarityMatrix(programDir, settings.matrixName, matrix);
  if (featureView) return {};
  return computeShading();
}

void ViewModel::selectMatrix(const std::string& name) {
  if (name == settings.matrixName) return;
  settings.matrixName = name;
  readSimilarityMatrix(programDir, name, matrix);
  shadingStale = true;
}

std::string ViewModel::computeShading() {
  ComputeShading(rows, matrix, included, {settings.countNonIncluded, settings.shadeThreshold}, shading);
  setMarkColors(settings, shading);
  shadingStale = false;
  return warnIgnored ? shading.ignored : std::string();
}

const std::vector<std::string>& ViewModel::translations(const CodonLoader& load, std::string_view startCodonBox) {
  if (!codonTableLoaded) {
    codonTable = load();
    codonTableLoaded = true;
    // Lines made with another table no longer hold.
    rowsTranslated = false;
  }
  if (!rowsTranslated) {
    // The box is read only here, so a new text takes effect once rowsTranslated is cleared.
    const std::vector<std::string> starts = parseStartCodons(startCodonBox);
    rowTranslations.clear();
    for (const std::string& r : rows.rowResidues)
      rowTranslations.push_back(TranslateRow(r, starts, codonTable ? &*codonTable : nullptr));
    rowsTranslated = true;
  }
  return rowTranslations;
}

bool ViewModel::writeBack(plat::IniFile& settingsFile) const {
  return writeSettings(settingsFile, settings, featureView, stored);
}

}  // namespace graphicview
