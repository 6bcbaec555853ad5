#pragma once
// Editing one row's features: the operations behind every button of the feature editors
// and the feature commands of both windows. Plain functions over a feature array and a
// row's aligned text, so they are tested without a window; the dialogs fill their boxes,
// call these and repaint.
#include "documents/aligndocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace annotation {

using Feature = docs::annotationStruct;
using FeatureList = std::vector<docs::annotationStruct>;

// Features one alignment row may hold in the editors; the contig editor keeps fewer.
constexpr int kMaxSequenceFeatures = 20000;
constexpr int kMaxContigRowFeatures = 10000;

// The two position maps of one aligned text. residueToColumn[r] (1..residueCount) is the
// column of the r-th residue; columnToResidue[c] (1..columnCount) the residue number at
// c or, on a gap, of the next residue (residueCount + 1 after the last one).
struct PositionMaps {
  int columnCount = 0;
  int residueCount = 0;
  std::vector<int32_t> residueToColumn;
  std::vector<int32_t> columnToResidue;
};
PositionMaps buildPositionMaps(std::string_view alignedText);

// One start or end as typed into a residue box and an alignment box. The residue number
// wins when given (both: `both` is set, for the editors' notice); numbers are clamped into
// the row's residues or columns. The map must have at least one residue.
struct ResolvedPosition {
  int32_t residue = 0;
  int32_t column = 0;
  bool both = false;
};
// Empty boxes give nullopt; a box that holds no integer gives its text in `badText`.
std::optional<ResolvedPosition> resolvePosition(const PositionMaps& maps, std::string_view residueBox,
                                                std::string_view columnBox, std::string* badText);

// The feature list line: the number left-aligned in 7 characters, then 30 characters of
// the name, or of the description when the name is empty.
std::string featureListEntry(int number, const Feature& f);

// Removes the features whose flag is set; the others keep their order. Returns how many went.
int deleteFeatures(FeatureList& list, const std::vector<bool>& selected);
// Each selected feature after the first (before the last) changes places with the one
// above (below) it; the selection moves with it. A selected first (last) feature stays.
// True when anything moved.
bool moveFeaturesUp(FeatureList& list, std::vector<bool>& selected);
bool moveFeaturesDown(FeatureList& list, std::vector<bool>& selected);

// The values of a Modify: an absent field leaves the feature's own.
struct FeatureEdit {
  std::optional<ResolvedPosition> start, end;
  std::optional<int32_t> shape, keyIndex, color;
  std::optional<std::string> description, name;
};
void modifyFeature(Feature& f, const FeatureEdit& e);
// The pieces of a join name their head ("join #<n> to <name>", as the GenBank import makes
// them): a head renamed from `from` to `to` takes them along, unless another feature still
// bears the old name (the pieces may then be its).
void followRename(FeatureList& list, const std::string& from, const std::string& to);

// A row that takes a feature placed by columns (OK of the apply and update modes).
struct RowTarget {
  std::string title;
  std::string_view text;
  FeatureList* features = nullptr;
};
// Places `proto` at the columns startColumn..endColumn of every target: residue numbers
// from each target's own text; append, or overwrite feature `overwriteIndex`. A target
// without residues, one whose text is shorter than the columns, or (overwriting) one
// without that feature stops the whole placement before anything changes, and the refusal
// names it. Returns the refusal, empty when placed.
std::string placeFeature(const std::vector<RowTarget>& targets, int startColumn, int endColumn, const Feature& proto,
                         int overwriteIndex = -1, int maxFeatures = kMaxSequenceFeatures);

// The template commands: each target's features become copies of the template's, then
// their residue numbers follow the target's own gaps (ends on gaps move inward; features
// over none of its residues go).
void copyFeaturesFromTemplate(const FeatureList& templ, std::string_view targetText, FeatureList& target);

// The first feature, in list order, whose columns (either orientation) hold `column`; -1 for none.
int featureAtColumn(const FeatureList& list, int column);

// "Annotate selected sequences using the first sequence as a template" on a document:
// every selected record after the first. Returns the records changed.
std::vector<int> annotateFromFirstSequence(docs::AlignDocument& doc);

}  // namespace annotation
