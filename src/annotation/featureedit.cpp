/*
 * Works out where features lie on a gapped row and edits the row's feature list. A position is a
 * pair, a residue number and an alignment column, both counted from 1. buildPositionMaps gives the
 * lookups between the two, resolvePosition turns typed text into a pair, and modifyFeature stores
 * it. placeFeature needs no maps: it counts residues in each target's own text.
 */
#include "annotation/featureedit.h"

#include "contig/featurepos.h"
#include "platform/text.h"

#include <algorithm>

namespace annotation {

namespace {
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
}  // namespace

// Entry 0 of both maps is filler, so that they can be indexed from 1. For "A-C" columnToResidue is
// 0,1,2,2 and residueToColumn is 0,1,3, with residueCount 2: the gap in column 2 already carries
// the number of the C.
PositionMaps buildPositionMaps(std::string_view text) {
  PositionMaps m;
  m.columnCount = int(text.size());
  m.columnToResidue.assign(text.size() + 1, 0);
  m.residueToColumn.assign(1, 0);
  m.residueToColumn.reserve(text.size() + 1);
  int n = 1;
  for (int c = 1; c <= m.columnCount; ++c) {
    m.columnToResidue[size_t(c)] = n;
    if (!isGap(text[size_t(c - 1)])) {
      m.residueToColumn.push_back(c);
      ++n;
    }
  }
  m.residueCount = n - 1;
  return m;
}

std::optional<ResolvedPosition> resolvePosition(const PositionMaps& maps, std::string_view residueBox,
                                                std::string_view columnBox, std::string* badText) {
  auto number = [&](std::string_view box) -> std::optional<int> {
    std::optional<int> v = plat::parseInt(box);
    // Set for text that is no number and left alone for empty boxes, so a caller can tell a typing
    // error from nothing typed.
    if (!v && badText) *badText = std::string(box);
    return v;
  };
  ResolvedPosition p;
  if (!residueBox.empty()) {
    const auto v = number(residueBox);
    if (!v) return std::nullopt;
    p.both = !columnBox.empty();
    // The inner max keeps the upper bound at 1 or more on a row without residues, as std::clamp
    // needs ordered bounds. With 5 residues, a typed 9 becomes 5.
    p.residue = std::clamp(*v, 1, std::max(1, maps.residueCount));
    p.column = maps.residueCount > 0 ? maps.residueToColumn[size_t(p.residue)] : 1;
    return p;
  }
  if (columnBox.empty()) return std::nullopt;
  const auto v = number(columnBox);
  if (!v) return std::nullopt;
  p.column = std::clamp(*v, 1, std::max(1, maps.columnCount));
  // A column on a gap after the last residue gives residueCount + 1, which the residue box could
  // not produce.
  p.residue = maps.columnCount > 0 ? maps.columnToResidue[size_t(p.column)] : 1;
  return p;
}

std::string featureListEntry(int number, const Feature& f) {
  std::string s = std::to_string(number);
  if (s.size() < 7) s.resize(7, ' ');
  s += (f.name.empty() ? f.description : f.name).substr(0, 30);
  return s;
}

int deleteFeatures(FeatureList& list, const std::vector<bool>& selected) {
  size_t kept = 0;
  const size_t before = list.size();
  for (size_t i = 0; i < list.size(); ++i) {
    // Features beyond the end of a short flag list count as not selected and stay.
    if (i < selected.size() && selected[i]) continue;
    // The test avoids moving an element onto itself, which could empty its strings.
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.erase(list.begin() + long(kept), list.end());
  return int(before - kept);
}

bool moveFeaturesUp(FeatureList& list, std::vector<bool>& selected) {
  selected.resize(list.size(), false);
  bool moved = false;
  // Going from the top down, a moved feature lands on a place already passed, so it moves one step
  // per call. With B and C selected, A B C becomes B C A.
  for (size_t p = 1; p < list.size(); ++p)
    if (selected[p]) {
      std::swap(list[p - 1], list[p]);
      selected[p] = false;
      selected[p - 1] = true;
      moved = true;
    }
  return moved;
}

bool moveFeaturesDown(FeatureList& list, std::vector<bool>& selected) {
  selected.resize(list.size(), false);
  bool moved = false;
  // Runs from the last but one entry to the first, for the same reason as in moveFeaturesUp: the
  // other direction would carry one feature to the end. With 4 features the first p is 2; with
  // fewer than two the body never runs.
  for (size_t p = list.size() >= 2 ? list.size() - 1 : 0; p-- > 0;)
    if (selected[p]) {
      std::swap(list[p], list[p + 1]);
      selected[p] = false;
      selected[p + 1] = true;
      moved = true;
    }
  return moved;
}

void modifyFeature(Feature& f, const FeatureEdit& e) {
  if (e.start) {
    f.trueStart = e.start->residue;
    f.alignStart = e.start->column;
  }
  if (e.end) {
    f.trueEnd = e.end->residue;
    f.alignEnd = e.end->column;
  }
  if (e.shape) f.shape = *e.shape;
  if (e.keyIndex) f.keyIndex = *e.keyIndex;
  if (e.color) f.color = *e.color;
  if (e.description) f.description = *e.description;
  if (e.name) f.name = *e.name;
}

void followRename(FeatureList& list, const std::string& from, const std::string& to) {
  // The head must already bear its new name when this is called, or it is itself found under the
  // old one and nothing changes.
  if (from == to || std::any_of(list.begin(), list.end(), [&](const Feature& f) { return f.name == from; })) return;
  const std::string tail = " to " + from;
  for (Feature& f : list) {
    std::string& d = f.description;
    size_t p = 6;
    if (d.compare(0, p, "join #") != 0) continue;
    while (p < d.size() && d[p] >= '0' && d[p] <= '9') ++p;
    // For "join #12 to abc" p stops at 8, after the digits, and the name starts at 12, past " to
    // ". The length must match exactly, so a piece of "abc2" is left alone when "abc" is renamed.
    if (p > 6 && d.size() == p + tail.size() && d.compare(p, tail.size(), tail) == 0) d.replace(p + 4, from.size(), to);
  }
}

std::string placeFeature(const std::vector<RowTarget>& targets, int startColumn, int endColumn, const Feature& proto,
                         int overwriteIndex, int maxFeatures) {
  const int high = std::max(startColumn, endColumn);
  // All targets are checked before the second loop changes the first of them, so a refusal leaves
  // each list as it was.
  for (const RowTarget& t : targets) {
    // This also holds for an empty text, so an empty row is refused here.
    if (std::all_of(t.text.begin(), t.text.end(), isGap)) return "The sequence \"" + t.title + "\" has no residues to annotate.";
    if (int(t.text.size()) < high || std::min(startColumn, endColumn) < 1)
      return "The sequence \"" + t.title + "\" is shorter than the feature's alignment columns.";
    if (overwriteIndex >= 0 && overwriteIndex >= int(t.features->size()))
      return "The sequence \"" + t.title + "\" has no feature number " + std::to_string(overwriteIndex + 1) + ".";
    if (overwriteIndex < 0 && int(t.features->size()) >= maxFeatures)
      return "The sequence \"" + t.title + "\" already has " + std::to_string(maxFeatures) + " features.";
  }
  // The residue number at a column (of the next residue on a gap): one walk up to the
  // higher column per row, without building the row's maps.
  const int low = std::min(startColumn, endColumn);
  for (const RowTarget& t : targets) {
    const char* p = t.text.data();
    // Counts the residues left of the low column, then those left of the high one; one more is the
    // number at the column. For "A-CG" and columns 2 to 4, before is 1 and upTo is 2, so the
    // feature covers residues 2 to 3.
    const int before = int(std::count_if(p, p + low - 1, [](char c) { return !isGap(c); }));
    const int upTo = before + int(std::count_if(p + low - 1, p + high - 1, [](char c) { return !isGap(c); }));
    Feature f = proto;
    f.alignStart = startColumn;
    f.alignEnd = endColumn;
    // A feature whose start column is the higher one takes upTo for its start, so its orientation
    // is kept.
    f.trueStart = (startColumn == low ? before : upTo) + 1;
    f.trueEnd = (endColumn == low ? before : upTo) + 1;
    if (overwriteIndex >= 0)
      (*t.features)[size_t(overwriteIndex)] = std::move(f);
    else
      t.features->push_back(std::move(f));
  }
  return {};
}

void copyFeaturesFromTemplate(const FeatureList& templ, std::string_view targetText, FeatureList& target) {
  target = templ;
  contig::featureTrueFromColumns(targetText, target);
}

int featureAtColumn(const FeatureList& list, int column) {
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& a = list[i];
    if (std::min(a.alignStart, a.alignEnd) <= column && column <= std::max(a.alignStart, a.alignEnd)) return int(i);
  }
  return -1;
}

std::vector<int> annotateFromFirstSequence(docs::AlignDocument& doc) {
  std::vector<int> changed;
  if (doc.seqCount() == 0) return changed;
  const FeatureList& templ = doc[0].annotations;
  // Starting at 1 also keeps `templ`, a reference into the first record, from being overwritten
  // while it is read.
  for (int i = 1; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    copyFeaturesFromTemplate(templ, doc[i].data.residues.view(), doc[i].annotations);
    changed.push_back(i);
  }
  return changed;
}

}  // namespace annotation
