#pragma once
// The graphic view's data without its window: rows, settings, matrix, marks and translation
// lines, prepared in the order the view's preparation takes them.
#include "aligneditor/shading.h"
#include "aligneditor/simshading.h"
#include "analysis/codontable.h"
#include "graphicview/viewrows.h"
#include "graphicview/viewsettings.h"
#include "graphicview/viewshading.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class IniFile;
}

namespace graphicview {

// What the view reads of its source alignment window. The window hands these over while
// the source is open; once it has closed the view keeps the values it was given last.
struct SourceReadings {
  alignview::IncludedChars included;
  bool featureView = false;
};

class ViewModel {
 public:
  ViewRows rows;
  std::string programDir;
  char decimalSeparator = '.';
  ViewSettings settings;  // as the controls show them
  ViewSettings stored;    // as read from the file
  bool featureView = false;
  bool shadingStale = false;
  bool warnIgnored = true;
  alignview::SimMatrix matrix;
  alignview::IncludedChars included;
  Shading shading;
  bool codonTableLoaded = false;
  bool rowsTranslated = false;
  std::optional<analysis::CodonTable> codonTable;
  std::vector<std::string> rowTranslations;

  // Reads the settings, records the feature view (and forces its plain letters), prepares the
  // rows, reads the matrix and, unless in the feature view, computes the marks. Returns the
  // characters the warning lists (empty: no warning).
  std::string prepare(const plat::IniFile& settingsFile, const SourceReadings& source);
  // New readings of the open source; the feature view stays as first recorded.
  void refreshSource(const SourceReadings& source) { included = source.included; }
  // A matrix other than the one read: read it and recompute the marks before the next page.
  void selectMatrix(const std::string& name);
  // Recomputes the marks and their colours; returns the characters to warn about.
  std::string computeShading();
  // Mark of a cell (column from 1); the feature view has none.
  uint8_t mark(int row, int column) const { return featureView ? uint8_t(kPlain) : shading.mark(row, column); }

  // The translation lines, loading the codon table at most once (a loader that throws
  // leaves it to be tried again) and translating again after the start codons changed.
  using CodonLoader = std::function<std::optional<analysis::CodonTable>()>;
  const std::vector<std::string>& translations(const CodonLoader& load, std::string_view startCodonBox);
  void startCodonsChanged() { rowsTranslated = false; }

  // After a page: the 43 keys, in one write, only those that changed.
  bool writeBack(plat::IniFile& settingsFile) const;
};

}  // namespace graphicview
