/*
 * Edits and checks the map document. An object is known by its index in doc.objects, and the
 * selection, groups, title, features and shown sites hold such indexes, so removing or moving an
 * object ends in renumberObjects. initNewMap fills a document from a sequence. orderMarks and
 * orderShownSites sort their lists and set the label levels, which match the lists by index and go
 * stale when a list changes. checkInvariants tests that the references agree.
 */
#include "plasmid/mapdoc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <utility>

namespace plasmid {

// The points may come in any order: (50, 10) and (20, 40) give left 20, top 10, right 50, bottom
// 40.
Rect boundsOf(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool appendObject(MapDocument& doc, drawStruct object) {
  if (int(doc.objects.size()) >= kMaxObjects) return false;
  doc.objects.push_back(std::move(object));
  return true;
}

// newIndex takes positions from before the change, so each stored reference must pass through it
// just once. The objects' own groupIndex, featureIndex and shownEnzIndex point into other lists
// and stay as they are. A group that loses its last member remains, empty, so the numbers of the
// other groups still hold.
void renumberObjects(MapDocument& doc, const std::function<int32_t(int32_t)>& newIndex) {
  auto follow = [&](int32_t& ref) {
    // A negative reference means no object; it is not a position that newIndex could map.
    if (ref < 0) return;
    ref = newIndex(ref);
  };
  std::vector<int32_t> kept;
  for (int32_t p : doc.selection.items) {
    const int32_t q = newIndex(p);
    if (q >= 0) kept.push_back(q);
  }
  doc.selection.items = std::move(kept);
  for (auto& g : doc.groups) {
    std::vector<int32_t> members;
    for (int32_t p : g.objects) {
      const int32_t q = newIndex(p);
      if (q >= 0) members.push_back(q);
    }
    g.objects = std::move(members);
  }
  if (doc.map.titleObject >= 0) {
    follow(doc.map.titleObject);
    if (doc.map.titleObject < 0) doc.map.title.clear();
  }
  for (auto& f : doc.map.features) follow(f.labelObject);
  for (auto& s : doc.map.shownSites) follow(s.labelObject);
}

void removeObject(MapDocument& doc, int32_t p) {
  if (p < 0 || p >= int32_t(doc.objects.size())) return;
  doc.objects.erase(doc.objects.begin() + p);
  // Removing 2 from five objects turns 3 into 2 and 4 into 3, while references to 2 itself become
  // -1.
  renumberObjects(doc, [p](int32_t i) { return i == p ? -1 : i > p ? i - 1 : i; });
}

void moveObject(MapDocument& doc, int32_t from, int32_t to) {
  const int32_t n = int32_t(doc.objects.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  drawStruct o = std::move(doc.objects[size_t(from)]);
  doc.objects.erase(doc.objects.begin() + from);
  // The list is one shorter after the erase, so inserting at `to` gives the object that final
  // index in either direction. Moving 1 to 3 takes 1 to 3, 2 to 1 and 3 to 2, as the mapping below
  // repeats.
  doc.objects.insert(doc.objects.begin() + to, std::move(o));
  renumberObjects(doc, [from, to](int32_t i) {
    if (i == from) return to;
    if (from < to && i > from && i <= to) return i - 1;
    if (to < from && i >= to && i < from) return i + 1;
    return i;
  });
}

// The object's flag and the selection list change together, as checkInvariants demands. Selecting
// an object that is already listed keeps its place in the order.
bool setSelected(MapDocument& doc, int32_t p, bool select) {
  if (p < 0 || p >= int32_t(doc.objects.size())) return false;
  doc.objects[size_t(p)].selected = select;
  auto& items = doc.selection.items;
  auto it = std::find(items.begin(), items.end(), p);
  if (!select) {
    if (it != items.end()) items.erase(it);
  } else if (it == items.end() && int(items.size()) < kMaxObjects) {
    items.push_back(p);
  }
  return true;
}

int32_t hitTest(const MapDocument& doc, int32_t x, int32_t y) {
  for (int32_t i = int32_t(doc.objects.size()) - 1; i >= 0; --i) {
    const Rect& b = doc.objects[size_t(i)].bounds;
    if (b.left <= x && x <= b.right && b.top <= y && y <= b.bottom) return i;
  }
  return -1;
}

int handleAt(const drawStruct& o, int32_t x, int32_t y) {
  const Rect& b = o.bounds;
  const Point corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.left, b.bottom}, {b.right, b.bottom}};
  const bool ends = o.kind == 1 || o.kind == 10;
  for (int c = 0; c < 4; ++c) {
    const Point k = corners[c];
    // 64-bit values keep the sums below from overflowing for coordinates near the 32-bit limits.
    // The comparisons are strict: a corner at 100 answers to x from 97 to 103. When corners lie
    // close together, the lowest number wins.
    const int64_t cx = k.x, cy = k.y;
    if (!(cx - 4 < x && x < cx + 4 && cy - 4 < y && y < cy + 4)) continue;
    if (ends && !(k == o.startPoint || k == o.endPoint)) continue;
    return c + 1;
  }
  return 0;
}

// The order is not that of handleAt's numbers: the second rectangle here is bottom-left, while 2
// there is top-right.
std::vector<Rect> handleRects(const drawStruct& o, int h) {
  std::vector<Point> at;
  if (o.kind == 1 || o.kind == 10) {
    at = {o.startPoint, o.endPoint};
  } else {
    const Rect& b = o.bounds;
    at = {{b.left, b.top}, {b.left, b.bottom}, {b.right, b.top}, {b.right, b.bottom}};
  }
  std::vector<Rect> r;
  // Coordinates from the 64-bit sums stop at the 32-bit limits instead of wrapping, so left never
  // passes right for a positive h.
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  for (Point p : at)
    r.push_back({clamp(int64_t(p.x) - h), clamp(int64_t(p.y) - h), clamp(int64_t(p.x) + h), clamp(int64_t(p.y) + h)});
  return r;
}

// Returns the first mismatch found. Each index is range-checked before it is used to look anything
// up, so a damaged document can be passed in.
std::string checkInvariants(const MapDocument& doc) {
  const int32_t n = int32_t(doc.objects.size());
  const int32_t ng = int32_t(doc.groups.size());
  auto obj = [n](int32_t i) { return i >= 0 && i < n; };
  if (n > kMaxObjects) return "more than 1000 objects";
  if (ng > kMaxGroups) return "more than 200 groups";
  std::set<int32_t> seen;
  for (int32_t p : doc.selection.items) {
    if (!obj(p)) return "selection names object " + std::to_string(p) + " of " + std::to_string(n);
    if (!seen.insert(p).second) return "object " + std::to_string(p) + " selected twice";
    if (!doc.objects[size_t(p)].selected) return "object " + std::to_string(p) + " listed but not selected";
  }
  for (int32_t i = 0; i < n; ++i) {
    const drawStruct& o = doc.objects[size_t(i)];
    if (o.selected && !seen.count(i)) return "object " + std::to_string(i) + " selected but not listed";
    if (o.groupIndex != -1) {
      if (o.groupIndex < 0 || o.groupIndex >= ng) return "object " + std::to_string(i) + " in no group";
      // Only this direction is tested: a group also lists the members of its subgroups, so an
      // object may stand in several groups while groupIndex names one.
      const auto& m = doc.groups[size_t(o.groupIndex)].objects;
      if (std::find(m.begin(), m.end(), i) == m.end())
        return "group " + std::to_string(o.groupIndex) + " does not hold object " + std::to_string(i);
    }
    if (o.pointCount < 0 || o.pointCount > kMaxPoints) return "object " + std::to_string(i) + " point count";
    // A label and its feature must name each other. This catches an object pointing at the wrong
    // feature; the loop over the features below catches the reverse. Shown sites are handled the
    // same way.
    if (o.featureIndex != -1 &&
        (o.featureIndex < 0 || o.featureIndex >= int32_t(doc.map.features.size()) ||
         doc.map.features[size_t(o.featureIndex)].labelObject != i))
      return "object " + std::to_string(i) + " labels no such feature";
    if (o.shownEnzIndex != -1 &&
        (o.shownEnzIndex < 0 || o.shownEnzIndex >= int32_t(doc.map.shownSites.size()) ||
         doc.map.shownSites[size_t(o.shownEnzIndex)].labelObject != i))
      return "object " + std::to_string(i) + " labels no such site";
  }
  for (int32_t g = 0; g < ng; ++g) {
    for (int32_t p : doc.groups[size_t(g)].objects)
      if (!obj(p)) return "group " + std::to_string(g) + " names object " + std::to_string(p);
    for (int32_t s : doc.groups[size_t(g)].subgroups)
      if (s < 0 || s >= ng) return "group " + std::to_string(g) + " names group " + std::to_string(s);
  }
  if (doc.map.titleObject != -1 && !obj(doc.map.titleObject)) return "title object out of range";
  for (size_t f = 0; f < doc.map.features.size(); ++f) {
    const int32_t l = doc.map.features[f].labelObject;
    if (l != -1 && (!obj(l) || doc.objects[size_t(l)].featureIndex != int32_t(f)))
      return "feature " + std::to_string(f) + " label reference";
  }
  for (size_t s = 0; s < doc.map.shownSites.size(); ++s) {
    const int32_t l = doc.map.shownSites[s].labelObject;
    if (l != -1 && (!obj(l) || doc.objects[size_t(l)].shownEnzIndex != int32_t(s)))
      return "shown site " + std::to_string(s) + " label reference";
  }
  return {};
}

// The division drops the remainder: 1234 gives steps of 123, so the marks are 1, 124, 247 and so
// on to 1108. Below 10 the step is 0 and all ten marks are 1.
std::vector<int32_t> newMarks(int32_t n) {
  std::vector<int32_t> m{1};
  for (int32_t i = 1; i <= 9; ++i) m.push_back(i * (n / 10) + 1);
  return m;
}

// Fields not assigned here, such as circular, showUnique and the image size, keep the values doc
// came with. The label levels are not set either; that is left to orderMarks and orderShownSites.
void initNewMap(MapDocument& doc, const std::string& sequence, const std::string& seqName,
                const NewMapDefaults& d, const TextMeasure& measure) {
  doc.sequence = sequence;
  plasmidStruct& m = doc.map;
  m.topLeft = {100, 75};
  m.bottomRight = {100 + d.vecWidth, 75 + d.vecHeight};
  m.seqLength = int32_t(sequence.size());
  m.vecWidth = d.vecWidth;
  m.style = d.style;
  m.vecLineWidth = d.vecLineWidth;
  m.vecLineColor = d.vecLineColor;
  m.vecFillColor = d.vecFillColor;
  m.marks = newMarks(m.seqLength);
  m.markIntervals = 10;
  m.title = seqName;
  m.features.clear();
  m.shownSites.clear();
  m.showPolylinker = false;
  m.polyFrom = m.polyTo = 0;
  m.markPolyEnds = false;
  m.typeSize = 8;

  const int32_t r = m.vecWidth / 2;
  const std::string T = m.title;
  const std::string S = std::to_string(m.seqLength) + " bp";
  const Point tSize = measure(doc.mapFont, T);
  const Point sSize = measure(doc.mapFont, S);
  // The two lines, 4 pixels apart, are centred as one block on a point vecWidth / 2 right of and
  // below the top left. With the default box and texts 18 high, the block is 40 high, the title
  // starts at y = 75 + 125 - 20 = 180 and the size at 202.
  const Point tPos{m.topLeft.x + r - tSize.x / 2, m.topLeft.y + r - (2 * tSize.y + 4) / 2};
  const Point sPos{m.topLeft.x + r - sSize.x / 2, tPos.y + tSize.y + 4};
  auto text = [&](const std::string& s, Point at, Point size) {
    drawStruct o;
    o.kind = 9;
    o.font = doc.mapFont;
    o.text = s;
    o.startPoint = at;
    o.endPoint = {at.x + size.x, at.y + size.y};
    o.bounds = boundsOf(o.startPoint, o.endPoint);
    return o;
  };
  // Groups and selection hold indexes into the old objects, so they must go with them.
  doc.objects.clear();
  doc.groups.clear();
  doc.selection.items.clear();
  doc.objects.push_back(text(T, tPos, tSize));
  doc.objects.push_back(text(S, sPos, sSize));
  // The title text was pushed first, hence index 0.
  m.titleObject = 0;
}

namespace {

// Close neighbours (closer than a 45th of the length) get rising levels.
std::vector<int32_t> levelsFor(const std::vector<int32_t>& pos, int32_t seqLength) {
  // pos must be ascending, since the inner loop stops at the first neighbour that is far enough
  // away. For a length of 5000 the limit g is 111, and marks at 100, 150 and 180 get levels 0, 1
  // and 2: the first raises both others to 1, then the second raises the third. When g comes to 0,
  // as for a length of 40, all levels stay 0.
  const int32_t count = int32_t(pos.size());
  const int32_t g = int32_t(double(seqLength) * 0.022222222222222223);
  std::vector<int32_t> level(size_t(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t b = 1;; ++b) {
      const int32_t j = i + b;
      if (j >= count || int64_t(pos[size_t(j)]) - pos[size_t(i)] >= g) break;
      if (level[size_t(j)] == level[size_t(i)]) {
        if (i >= seqLength / 2)
          ++level[size_t(j - 1)];
        else
          ++level[size_t(j)];
      }
    }
  }
  return level;
}

}  // namespace

// Sorting comes first because levelsFor needs ascending positions and its result is matched to the
// marks by index.
void orderMarks(MapDocument& doc) {
  auto& marks = doc.map.marks;
  for (size_t i = 0; i < marks.size(); ++i)
    for (size_t j = i + 1; j < marks.size(); ++j)
      if (marks[j] < marks[i]) std::swap(marks[i], marks[j]);
  doc.markLevels = levelsFor(marks, doc.map.seqLength);
}

void orderShownSites(MapDocument& doc) {
  auto& sites = doc.map.shownSites;
  const int32_t n = int32_t(doc.objects.size());
  // Points a site's label object back at the site's new index; a site without a label has nothing
  // to update.
  auto relabel = [&](size_t k) {
    const int32_t l = sites[k].labelObject;
    if (l >= 0 && l < n) doc.objects[size_t(l)].shownEnzIndex = int32_t(k);
  };
  for (size_t i = 0; i < sites.size(); ++i)
    for (size_t j = i + 1; j < sites.size(); ++j)
      if (sites[j].sitePos < sites[i].sitePos) {
        // labelObject travels with its site, so only the back references need mending. Sites at
        // 900 and 300 with labels 4 and 5 swap, after which object 5 holds index 0 and object 4
        // holds index 1.
        std::swap(sites[i], sites[j]);
        relabel(i);
        relabel(j);
      }
  std::vector<int32_t> pos;
  for (const auto& s : sites) pos.push_back(s.sitePos);
  doc.siteLevels = levelsFor(pos, doc.map.seqLength);
}

}  // namespace plasmid
