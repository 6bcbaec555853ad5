/*
 * Edits a map's drawing objects in place, naming an object by its position in doc.objects and a
 * group by its position in doc.groups. Bounds hold the ordered box, while startPoint and endPoint
 * keep the direction of the drag, so each edit here updates both. A resize runs in steps:
 * resizeFractions records the layout, moveCorner gives the new outer box, and resizeFromFractions
 * lays the objects out in it. deleteSelection uses ungroupSelection to free objects from their
 * groups before removing them. Since groups are stored by number, dissolving one renumbers those
 * above it.
 */
#include "plasmid/mapedit.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace plasmid {

namespace {

// Reals become pixels by truncation toward zero; far-off values stop at the integer range.
int32_t trunc32(double v) {
  // NaN is the one value unequal to itself; clamp would let it through, and converting it to an
  // integer is undefined.
  if (!(v == v)) return 0;
  // The clamp comes before the cast because an out-of-range double has no defined integer value.
  // 2.9 gives 2 and -2.9 gives -2.
  return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// The sum is formed in 64 bits, so INT32_MAX plus 1 stops at INT32_MAX instead of wrapping.
int32_t clampAdd(int32_t a, int64_t d) { return int32_t(std::clamp<int64_t>(a + d, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---- Adding ---------------------------------------------------------------------------------

drawStruct newShape(uint8_t kind, Point start, Point end, const NewObjectStyle& style) {
  drawStruct o;
  o.kind = kind;
  o.lineColor = style.lineColor;
  o.fillColor = style.fillColor;
  o.shapeFlag = 1;
  o.startPoint = start;
  o.endPoint = end;
  o.bounds = boundsOf(start, end);
  o.lineWidth = style.lineWidth;
  o.font = style.font;
  return o;
}

drawStruct newText(const std::string& text, Point start, Point size, const FontSpec& font, Color lineColor) {
  drawStruct o;
  o.kind = 9;
  o.font = font;
  o.shapeFlag = 0;
  o.fillColor = 0xFFFFFF;
  o.lineColor = lineColor;
  o.startPoint = start;
  o.endPoint = {clampAdd(start.x, size.x), clampAdd(start.y, size.y)};
  o.bounds = boundsOf(o.startPoint, o.endPoint);
  o.text = text;
  return o;
}

int32_t addObject(MapDocument& doc, drawStruct object) {
  // The object is moved into the document; its position is read from the size after the append, so
  // the first object of an empty map gets 0.
  if (!appendObject(doc, std::move(object))) return -1;
  return int32_t(doc.objects.size()) - 1;
}

// ---- Moving and resizing ---------------------------------------------------------------------

bool moveObjects(MapDocument& doc, std::span<const int32_t> which, int32_t dx, int32_t dy) {
  bool siteLabel = false;
  // Positions outside the document are skipped, while one listed twice is shifted twice.
  for (int32_t p : which) {
    if (p < 0 || p >= int32_t(doc.objects.size())) continue;
    drawStruct& o = doc.objects[size_t(p)];
    o.startPoint = {clampAdd(o.startPoint.x, dx), clampAdd(o.startPoint.y, dy)};
    o.endPoint = {clampAdd(o.endPoint.x, dx), clampAdd(o.endPoint.y, dy)};
    o.bounds = boundsOf(o.startPoint, o.endPoint);
    siteLabel = siteLabel || o.shownEnzIndex != -1;
  }
  return siteLabel;
}

// Works in two passes, because the fractions need the finished outer box: the first pass joins the
// bounds and keeps the valid positions, the second divides by the joined size.
ResizeFractions resizeFractions(const MapDocument& doc, std::span<const int32_t> which) {
  ResizeFractions fr;
  bool first = true;
  for (int32_t p : which) {
    if (p < 0 || p >= int32_t(doc.objects.size())) continue;
    const Rect& b = doc.objects[size_t(p)].bounds;
    if (first) {
      fr.box = b;
      first = false;
    } else {
      fr.box = {std::min(fr.box.left, b.left), std::min(fr.box.top, b.top), std::max(fr.box.right, b.right),
                std::max(fr.box.bottom, b.bottom)};
    }
    // Only valid positions are kept, which makes objects and f parallel: f[i] belongs to
    // objects[i].
    fr.objects.push_back(p);
  }
  double w = double(fr.box.right) - fr.box.left, h = double(fr.box.bottom) - fr.box.top;
  // With no extent the bounds' distances from the edge are 0 too; the tiny divisor turns 0/0, a
  // NaN, into a plain 0.
  if (w == 0) w = 1e-7;
  if (h == 0) h = 1e-7;
  const double L = fr.box.left, T = fr.box.top;
  for (int32_t p : fr.objects) {
    const drawStruct& o = doc.objects[size_t(p)];
    // In a box with left 100 and width 200, an object whose left is 150 gets (150 - 100) / 200 =
    // 0.25.
    std::array<double, 8> f{(o.bounds.left - L) / w,     (o.bounds.right - L) / w,   (o.bounds.top - T) / h,
                            (o.bounds.bottom - T) / h,   (o.startPoint.x - L) / w,   (o.startPoint.y - T) / h,
                            (o.endPoint.x - L) / w,      (o.endPoint.y - T) / h};
    // A right or bottom fraction of 0 means the object is flat against the left or top edge.
    // Scaling 0 could never give it an extent, so 1 lets it span the new box; the end point
    // follows in the same way.
    if (f[1] == 0) f[1] = 1;
    if (f[3] == 0) f[3] = 1;
    if (f[4] == 0 && f[6] == 0) f[6] = 1;
    if (f[5] == 0 && f[7] == 0) f[7] = 1;
    fr.f.push_back(f);
  }
  return fr;
}

Rect moveCorner(const Rect& box, int corner, int32_t dx, int32_t dy) {
  // The moved corner carries two edges and the opposite corner stays fixed. Corner 2 of (0, 0,
  // 100, 50) moved by (10, -5) gives (0, -5, 110, 50).
  Rect r = box;
  if (corner == 1 || corner == 3) r.left = clampAdd(r.left, dx);
  if (corner == 2 || corner == 4) r.right = clampAdd(r.right, dx);
  if (corner == 1 || corner == 2) r.top = clampAdd(r.top, dy);
  if (corner == 3 || corner == 4) r.bottom = clampAdd(r.bottom, dy);
  return r;
}

int32_t pointsForPixels(int32_t px) {
  // 16 pixels give 16 * 72 / 96 = 12 points. The lower limit of 1 covers a zero or negative
  // height.
  return std::clamp<int32_t>(int32_t(std::lround(px * 72.0 / 96.0)), 1, kMaxFontPoints);
}

// The result depends on the recorded fractions and the given box, not on where the objects lie
// now, so repeated calls with one set of fractions add up no rounding.
void resizeFromFractions(MapDocument& doc, const ResizeFractions& fr, const Rect& box, const TextMeasure& measure) {
  const double L = box.left, T = box.top;
  // Both sizes turn negative when the box is turned over, which mirrors the points.
  const double W = double(box.right) - box.left, H = double(box.bottom) - box.top;
  for (size_t i = 0; i < fr.objects.size(); ++i) {
    const int32_t p = fr.objects[i];
    if (p < 0 || p >= int32_t(doc.objects.size())) continue;
    const auto& f = fr.f[i];
    drawStruct& o = doc.objects[size_t(p)];
    o.startPoint = {trunc32(L + f[4] * W), trunc32(T + f[5] * H)};
    o.endPoint = {trunc32(L + f[6] * W), trunc32(T + f[7] * H)};
    const int32_t l = trunc32(L + f[0] * W), r = trunc32(L + f[1] * W);
    const int32_t t = trunc32(T + f[2] * H), b = trunc32(T + f[3] * H);
    // With left 100 and right 50, the fractions 0 and 1 give l = 100 and r = 50; ordering them
    // keeps the bounds at 50 to 100.
    o.bounds = {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
    if (o.kind == 9) {
      // The size must be set before measuring, since the width is that of the text in the new
      // font. The difference is taken in 64 bits and capped to fit the parameter.
      o.font.size = pointsForPixels(int32_t(std::min<int64_t>(int64_t(o.bounds.bottom) - o.bounds.top, INT32_MAX / 2)));
      o.bounds.right = clampAdd(o.bounds.left, measure(o.font, o.text).x);
      o.startPoint = {o.bounds.left, o.bounds.top};
      o.endPoint = {o.bounds.right, o.bounds.bottom};
    }
  }
}

// ---- Delete, group, ungroup ------------------------------------------------------------------

DeleteResult deleteSelection(MapDocument& doc) {
  DeleteResult res;
  if (doc.selection.items.empty()) return res;
  // Groups are taken apart first, one level per selected object still grouped.
  for (size_t i = doc.selection.items.size(); i-- > 0;) {
    // One call takes a level off the whole selection, so the group is looked up afresh each time.
    // With two selected members of a group inside a group, the first call returns both to the
    // inner group and the second frees them.
    const int32_t p = doc.selection.items[i];
    if (doc.objects[size_t(p)].groupIndex != -1) ungroupSelection(doc);
  }
  // A copy is needed because the selection is emptied while the positions are still valid, before
  // any removal.
  std::vector<int32_t> doomed = doc.selection.items;
  for (int32_t p : doomed) doc.objects[size_t(p)].selected = false;
  doc.selection.items.clear();
  std::sort(doomed.begin(), doomed.end());
  // Going from the highest position down keeps the lower ones valid: removing 5 leaves 2 in place,
  // whereas removing 2 first would shift 5.
  for (size_t i = doomed.size(); i-- > 0;) {
    const int32_t p = doomed[i];
    const int32_t site = doc.objects[size_t(p)].shownEnzIndex;
    if (site != -1) {
      // A site label goes with its site, never alone.
      res.siteLabels.insert(res.siteLabels.begin(), site);
      continue;
    }
    removeObject(doc, p);
    ++res.deleted;
  }
  return res;
}

GroupResult groupSelection(MapDocument& doc) {
  GroupResult res;
  if (doc.selection.items.empty()) return res;
  // Tested before any object is touched, so a refusal leaves the document unchanged.
  if (int32_t(doc.groups.size()) >= kMaxGroups) {
    res.refused = true;
    return res;
  }
  const int32_t g = int32_t(doc.groups.size());
  drawGroupStruct group;
  for (int32_t p : doc.selection.items) {
    drawStruct& o = doc.objects[size_t(p)];
    group.objects.push_back(p);
    // The old group must be noted before groupIndex is overwritten, or the nesting is lost.
    // Members in groups 0, 0 and none, joined as group 1, give the single subgroup 0.
    if (o.groupIndex != -1 &&
        std::find(group.subgroups.begin(), group.subgroups.end(), o.groupIndex) == group.subgroups.end())
      group.subgroups.push_back(o.groupIndex);
    o.groupIndex = g;
  }
  doc.groups.push_back(std::move(group));
  res.group = g;
  return res;
}

std::vector<int32_t> ungroupSelection(MapDocument& doc) {
  std::vector<int32_t> gone;
  const int32_t n = int32_t(doc.objects.size());
  const int32_t ng = int32_t(doc.groups.size());
  for (int32_t p : doc.selection.items) {
    const int32_t g = doc.objects[size_t(p)].groupIndex;
    // A group shared by several selected members is listed once.
    if (g >= 0 && g < ng && std::find(gone.begin(), gone.end(), g) == gone.end()) gone.push_back(g);
  }
  if (gone.empty()) return gone;
  for (int32_t g : gone) {
    // Members are cleared first and then handed to their subgroups; the other order would wipe the
    // subgroup numbers again.
    for (int32_t p : doc.groups[size_t(g)].objects)
      if (p >= 0 && p < n) doc.objects[size_t(p)].groupIndex = -1;
    for (int32_t s : doc.groups[size_t(g)].subgroups) {
      if (s < 0 || s >= ng) continue;
      for (int32_t p : doc.groups[size_t(s)].objects)
        if (p >= 0 && p < n) doc.objects[size_t(p)].groupIndex = s;
    }
  }
  // The order serves the binary search, the erasing from the top and the returned list.
  std::sort(gone.begin(), gone.end());
  // Groups above a removed one move down: their listed members and the subgroup entries
  // naming them follow. Whatever still named a removed group (a member returned to a
  // subgroup removed by the same command, a subgroup entry) names none afterwards.
  std::vector<int32_t> renumber(size_t(ng), 0);
  // With four groups and group 1 removed, renumber becomes 0, -1, 1, 2.
  int32_t next = 0;
  for (int32_t g = 0; g < ng; ++g)
    renumber[size_t(g)] = std::binary_search(gone.begin(), gone.end(), g) ? -1 : next++;
  auto mapped = [&](int32_t g) { return g >= 0 && g < ng ? renumber[size_t(g)] : -1; };
  for (auto& o : doc.objects)
    if (o.groupIndex != -1) o.groupIndex = mapped(o.groupIndex);
  // Ascending order matters: when a moved subgroup and its moved enclosing group list the same
  // object, the later, higher number stays.
  for (int32_t g = 0; g < ng; ++g) {
    const int32_t to = renumber[size_t(g)];
    if (to < 0 || to == g) continue;
    for (int32_t p : doc.groups[size_t(g)].objects)
      if (p >= 0 && p < n) doc.objects[size_t(p)].groupIndex = to;
  }
  // Erasing from the highest number down keeps the remaining entries of gone valid.
  for (size_t i = gone.size(); i-- > 0;) doc.groups.erase(doc.groups.begin() + gone[i]);
  for (auto& g : doc.groups) {
    std::vector<int32_t> subs;
    for (int32_t s : g.subgroups)
      if (mapped(s) >= 0) subs.push_back(mapped(s));
    g.subgroups = std::move(subs);
  }
  return gone;
}

// ---- Object properties --------------------------------------------------------------------

int startCorner(const drawStruct& o) {
  const Rect& b = o.bounds;
  const Point s = o.startPoint;
  // On a flat box corners coincide: a horizontal line drawn from the left matches 1 and 3, and 3
  // is returned.
  int c = 0;
  if (s == Point{b.left, b.top}) c = 1;
  if (s == Point{b.right, b.top}) c = 2;
  if (s == Point{b.left, b.bottom}) c = 3;
  if (s == Point{b.right, b.bottom}) c = 4;
  return c;
}

ObjectProps objectProps(const drawStruct& o) {
  ObjectProps p;
  p.x = o.bounds.left;
  p.y = o.bounds.top;
  p.font = o.font;
  if (o.kind == 9) {
    p.text = o.text;
    // A text has one colour, its font's, so both colours show it; its width and height stay 0.
    p.lineColor = p.fillColor = o.font.color;
  } else {
    p.lineColor = o.lineColor;
    p.fillColor = o.fillColor;
    p.width = int32_t(std::clamp<int64_t>(int64_t(o.bounds.right) - o.bounds.left, INT32_MIN, INT32_MAX));
    p.height = int32_t(std::clamp<int64_t>(int64_t(o.bounds.bottom) - o.bounds.top, INT32_MIN, INT32_MAX));
    p.filled = o.kind == 6 || o.kind == 7;
    p.lineWidth = o.lineWidth;
  }
  return p;
}

void applyObjectProperties(MapDocument& doc, int32_t p, const ObjectProps& props, const TextMeasure& measure) {
  if (p < 0 || p >= int32_t(doc.objects.size())) return;
  drawStruct& o = doc.objects[size_t(p)];
  // Taken from the old bounds, because the new ones are written below and the drag direction could
  // no longer be told.
  const int c = startCorner(o);
  if (o.kind == 9) {
    o.font = props.font;
    o.font.color = props.lineColor;
    o.text = props.text;
    // A text's box comes from measuring it, so props.width and props.height are not used here.
    const Point size = measure(o.font, o.text);
    o.bounds = {props.x, props.y, clampAdd(props.x, size.x), clampAdd(props.y, size.y)};
    if (p == doc.map.titleObject) doc.map.title = o.text;
  } else {
    o.lineColor = props.lineColor;
    o.fillColor = props.fillColor;
    const int32_t r = clampAdd(props.x, props.width), b = clampAdd(props.y, props.height);
    // A negative width or height still gives a box with left <= right and top <= bottom.
    o.bounds = {std::min(props.x, r), std::min(props.y, b), std::max(props.x, r), std::max(props.y, b)};
    // Kinds 2 and 3 have 6 and 7 as filled counterparts; other kinds ignore the flag.
    if (props.filled) {
      if (o.kind == 2) o.kind = 6;
      if (o.kind == 3) o.kind = 7;
    } else {
      if (o.kind == 6) o.kind = 2;
      if (o.kind == 7) o.kind = 3;
    }
    o.lineWidth = props.lineWidth;
  }
  const Rect& b = o.bounds;
  // Puts startPoint back on the corner it had and endPoint on the opposite one; 0 leaves both
  // points as they were.
  switch (c) {
    case 1: o.startPoint = {b.left, b.top}, o.endPoint = {b.right, b.bottom}; break;
    case 2: o.startPoint = {b.right, b.top}, o.endPoint = {b.left, b.bottom}; break;
    case 3: o.startPoint = {b.left, b.bottom}, o.endPoint = {b.right, b.top}; break;
    case 4: o.startPoint = {b.right, b.bottom}, o.endPoint = {b.left, b.top}; break;
    default: break;
  }
}

}  // namespace plasmid
