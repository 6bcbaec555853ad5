/*
 * Carries values between editable texts or lists and the map document: properties, features, marks
 * and shown sites are read out, checked and written back. Owners and their text objects refer to
 * each other by index, a feature or site through labelObject and the object through featureIndex
 * or shownEnzIndex. The functions that add or remove entries keep both ends in step.
 * applyProperties does no range checks of its own and relies on values that readProperties has
 * passed.
 */
#include "plasmid/mapprops.h"

#include "maps/enzymes.h"
#include "plasmid/mapfile.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace plasmid {

namespace {

// Text objects keep the rectangle from their start to their end point; shapes the smallest
// rectangle that holds both.
void resetBounds(drawStruct& o) {
  if (o.kind == 9)
    o.bounds = {o.startPoint.x, o.startPoint.y, o.endPoint.x, o.endPoint.y};
  else
    o.bounds = boundsOf(o.startPoint, o.endPoint);
}

void shift(drawStruct& o, int32_t dx, int32_t dy) {
  o.startPoint.x += dx;
  o.startPoint.y += dy;
  o.endPoint.x += dx;
  o.endPoint.y += dy;
  resetBounds(o);
}

drawStruct textObject(const FontSpec& font, const std::string& text) {
  drawStruct o;
  o.kind = 9;
  o.font = font;
  o.text = text;
  return o;
}

void deselectAll(MapDocument& doc) {
  while (!doc.selection.items.empty()) setSelected(doc, doc.selection.items.back(), false);
  for (auto& o : doc.objects) o.selected = false;
}

// On failure out keeps its value and error holds the message to show.
bool readInt(const std::string& text, int32_t& out, std::string& error) {
  const std::optional<int> v = plat::parseInt(text);
  if (!v) {
    error = notAnInteger(text);
    return false;
  }
  out = *v;
  return true;
}

// Where the title goes for a title of the given size.
Point titlePosition(const plasmidStruct& m, Point size) {
  const int32_t r = int32_t(m.vecWidth * 0.5);
  const int32_t x = r + m.topLeft.x - size.x / 2;
  // Inside a circle the text is centred sideways and ends just above the middle; under a line it
  // goes 70 pixels below the box. Top-left (100, 100), width 400 and a 60 x 20 text give (270,
  // 278) on a circle.
  const int32_t y = m.circular ? m.topLeft.y + r - (2 * size.y + 4) / 2 : m.bottomRight.y + 70;
  return {x, y};
}

// The point of the backbone at base position p for a map of width w whose box starts at s.
Point anchorAt(const plasmidStruct& m, double p, int32_t w, Point s) {
  // Follows the painter's geometry at scale 1, so moves computed here match what is drawn.
  // m.seqLength must be above 0, as both branches divide by it.
  const int32_t r = int32_t(w * 0.5);
  if (m.circular) {
    const double a = p / m.seqLength * 2 * std::numbers::pi;
    return {int32_t(std::sin(a) * r) + r + s.x, r + s.y - int32_t(std::cos(a) * r)};
  }
  const double f = p / m.seqLength;
  return {int32_t(w * f) + s.x, s.y};
}

}  // namespace

std::string notAnInteger(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

// ---- Style ------------------------------------------------------------------------------

uint8_t styleCode(bool circular, int entry) {
  static constexpr uint8_t kCircular[3] = {2, 0, 5}, kLinear[3] = {3, 1, 4};
  // Clamping makes -1 mean entry 0, so applyProperties leaves out the call for an unknown style.
  entry = std::clamp(entry, 0, 2);
  return circular ? kCircular[entry] : kLinear[entry];
}

// The inverse of styleCode: circular entry 1 becomes code 0, and code 0 comes back as circular
// entry 1. An unknown code gives no choice, which the callers pass on as entry -1.
std::optional<StyleChoice> styleChoice(uint8_t style) {
  switch (style) {
    case 2: return StyleChoice{true, 0};
    case 0: return StyleChoice{true, 1};
    case 5: return StyleChoice{true, 2};
    case 3: return StyleChoice{false, 0};
    case 1: return StyleChoice{false, 1};
    case 4: return StyleChoice{false, 2};
    default: return std::nullopt;
  }
}

// ---- Properties -------------------------------------------------------------------------

PropertyTexts propertyTextsOf(const MapDocument& doc) {
  const plasmidStruct& m = doc.map;
  PropertyTexts t;
  if (const auto c = styleChoice(m.style)) {
    t.circular = c->circular;
    t.styleEntry = c->entry;
  } else {
    t.circular = m.circular;
    t.styleEntry = -1;
  }
  t.title = m.title;
  t.vecWidth = std::to_string(m.vecWidth);
  // A width outside 1 to 20 is left out, so the text stays as PropertyTexts starts it.
  if (m.vecLineWidth >= 1 && m.vecLineWidth <= 20) t.lineWidth = std::to_string(m.vecLineWidth);
  t.lineColor = std::to_string(m.vecLineColor);
  t.fillColor = std::to_string(m.vecFillColor);
  t.polyFrom = std::to_string(m.polyFrom);
  t.polyTo = std::to_string(m.polyTo);
  t.showPolylinker = m.showPolylinker;
  t.showUnique = m.showUnique;
  t.markPolyEnds = m.markPolyEnds;
  // Entries 0 to 12 stand for sizes 4 to 16, so size 10 is entry 6. Any other size is -1, for
  // which applyProperties keeps the stored size.
  t.typeSizeEntry = m.typeSize >= 4 && m.typeSize <= 16 ? m.typeSize - 4 : -1;
  t.imageWidth = std::to_string(doc.imageWidth);
  t.imageHeight = std::to_string(doc.imageHeight);
  return t;
}

// There are two kinds of failure. A text that is no number ends the reading at once and leaves
// props unfilled; a value out of range is replaced by the document's own, and props is still
// filled, with the reason in error.
PropertyCheck readProperties(const PropertyTexts& t, const MapDocument& doc) {
  PropertyCheck check;
  MapProperties p;
  p.circular = t.circular;
  p.styleEntry = t.styleEntry;
  p.title = t.title;
  int32_t lineColor = 0, fillColor = 0;
  if (!readInt(t.vecWidth, p.vecWidth, check.error) || !readInt(t.lineWidth, p.vecLineWidth, check.error) ||
      !readInt(t.lineColor, lineColor, check.error) || !readInt(t.fillColor, fillColor, check.error) ||
      !readInt(t.polyFrom, p.polyFrom, check.error) || !readInt(t.polyTo, p.polyTo, check.error) ||
      !readInt(t.imageHeight, p.imageHeight, check.error) || !readInt(t.imageWidth, p.imageWidth, check.error))
    return check;
  p.lineColor = Color(lineColor);
  p.fillColor = Color(fillColor);
  p.showPolylinker = t.showPolylinker;
  p.showUnique = t.showUnique;
  p.markPolyEnds = t.markPolyEnds;
  p.typeSizeEntry = t.typeSizeEntry;
  // The painter reads the bases between the ends: new ends must lie on the sequence.
  const plasmidStruct& m = doc.map;
  // An end that was not edited passes even when it lies off the sequence, so other properties of
  // such a map can still be changed. With 1000 bases, typing 0 over 10 is refused.
  auto outside = [&](int32_t v, int32_t old) { return v != old && (v < 1 || v > m.seqLength); };
  // One bad end restores both, so a new end is not paired with an old one.
  if (outside(p.polyFrom, m.polyFrom) || outside(p.polyTo, m.polyTo)) {
    check.error = "The polylinker must lie between 1 and " + std::to_string(m.seqLength) +
                  ".\nThe polylinker stays from " + std::to_string(m.polyFrom) + " to " + std::to_string(m.polyTo) + ".";
    p.polyFrom = m.polyFrom;
    p.polyTo = m.polyTo;
  }
  // The reader takes images of 1 to kMaxImageSide pixels a side: a map is never saved
  // into a file it cannot open again.
  auto badSide = [](int32_t v) { return v < 1 || v > kMaxImageSide; };
  if (badSide(p.imageWidth) || badSide(p.imageHeight)) {
    const std::string size = "The image width and height must lie between 1 and " + std::to_string(kMaxImageSide) +
                             " pixels.\nThe image stays " + std::to_string(doc.imageWidth) + " x " +
                             std::to_string(doc.imageHeight) + ".";
    check.error = check.error.empty() ? size : check.error + "\n" + size;
    p.imageWidth = doc.imageWidth;
    p.imageHeight = doc.imageHeight;
  }
  check.props = p;
  return check;
}

MapProperties propertiesOf(const MapDocument& doc) {
  const plasmidStruct& m = doc.map;
  MapProperties p;
  if (const auto c = styleChoice(m.style)) {
    p.circular = c->circular;
    p.styleEntry = c->entry;
  } else {
    p.circular = m.circular;
    p.styleEntry = -1;
  }
  p.title = m.title;
  p.vecWidth = m.vecWidth;
  p.vecLineWidth = m.vecLineWidth;
  p.lineColor = m.vecLineColor;
  p.fillColor = m.vecFillColor;
  p.polyFrom = m.polyFrom;
  p.polyTo = m.polyTo;
  p.showPolylinker = m.showPolylinker;
  p.showUnique = m.showUnique;
  p.markPolyEnds = m.markPolyEnds;
  p.typeSizeEntry = m.typeSize >= 4 && m.typeSize <= 16 ? m.typeSize - 4 : -1;
  p.imageWidth = doc.imageWidth;
  p.imageHeight = doc.imageHeight;
  return p;
}

// Writes p into the document in an order that matters: the box first, since the title's place
// depends on it, then title and marks, and the object moves last. saved is the top-left corner
// from before, while m.topLeft already holds the new one.
PropertiesChange applyProperties(MapDocument& doc, const MapProperties& p, Point saved, const TextMeasure& measure) {
  plasmidStruct& m = doc.map;
  PropertiesChange ch;
  const int32_t w0 = m.vecWidth;
  m.vecWidth = p.vecWidth;
  m.vecLineWidth = p.vecLineWidth;
  int32_t h;
  ch.typeChanged = m.circular != p.circular;
  m.circular = p.circular;
  if (p.styleEntry >= 0) m.style = styleCode(p.circular, p.styleEntry);
  // A line's box is only as high as the line is thick.
  h = p.circular ? m.vecWidth : m.vecLineWidth;
  m.bottomRight = {m.topLeft.x + m.vecWidth, m.topLeft.y + h};
  m.title = p.title;

  const Point size = measure(doc.mapFont, m.title);
  const Point at = titlePosition(m, size);
  if (!m.title.empty()) {
    if (m.titleObject < 0 || m.titleObject >= int32_t(doc.objects.size())) {
      drawStruct o = textObject(doc.mapFont, m.title);
      o.startPoint = at;
      o.endPoint = {at.x + size.x, at.y + size.y};
      resetBounds(o);
      // titleObject is set only after the append succeeded, so a refusal leaves no index to a
      // missing object.
      if (appendObject(doc, std::move(o))) {
        m.titleObject = int32_t(doc.objects.size()) - 1;
        ch.titleAdded = true;
      } else {
        ch.titleRefused = true;
      }
    } else {
      doc.objects[size_t(m.titleObject)].text = m.title;
    }
  }

  m.vecLineColor = p.lineColor;
  m.vecFillColor = p.fillColor;
  m.polyFrom = p.polyFrom;
  m.polyTo = p.polyTo;
  m.showPolylinker = p.showPolylinker;
  m.showUnique = p.showUnique;
  m.markPolyEnds = p.markPolyEnds;
  if (p.typeSizeEntry >= 0) m.typeSize = uint8_t(p.typeSizeEntry + 4);

  ch.imageResized = doc.imageWidth != p.imageWidth || doc.imageHeight != p.imageHeight;
  doc.imageWidth = p.imageWidth;
  doc.imageHeight = p.imageHeight;

  if (m.markPolyEnds) {
    ch.markRefused = addMark(doc, m.polyFrom) == MarkAdd::Full;
    // addMark stands left of || so that the second end is added even when the first was refused.
    ch.markRefused = (addMark(doc, m.polyTo) == MarkAdd::Full) || ch.markRefused;
  } else {
    // Marks are matched by position alone, so one set by hand at either end goes too.
    removeMark(doc, m.polyFrom);
    removeMark(doc, m.polyTo);
  }

  const int32_t dx = m.topLeft.x - saved.x, dy = m.topLeft.y - saved.y;
  // A change of shape counts as a move even when dx and dy are 0.
  if (dx != 0 || dy != 0 || ch.typeChanged) {
    for (auto& o : doc.objects) shift(o, dx, dy);
    ch.objectsMoved = true;
  }

  if (m.vecWidth != w0) {
    ch.widthChanged = true;
    const int32_t nObjects = int32_t(doc.objects.size());
    // anchorAt divides by seqLength, so with an empty sequence no label is moved here.
    for (int32_t i = 0; i < nObjects && m.seqLength > 0; ++i) {
      drawStruct& o = doc.objects[size_t(i)];
      // from is the anchor point at the old width, to the one at the new; shifting by the
      // difference keeps the label's distance from its anchor. On a circle widened from 400 to 600
      // with its corner unchanged, a label at a quarter turn moves by (200, 100).
      Point from, to;
      if (o.shownEnzIndex >= 0 && o.shownEnzIndex < int32_t(m.shownSites.size())) {
        const double pos = m.shownSites[size_t(o.shownEnzIndex)].sitePos;
        to = anchorAt(m, pos, m.vecWidth, m.topLeft);
        from = anchorAt(m, pos, w0, saved);
      } else if (o.featureIndex >= 0 && o.featureIndex < int32_t(m.features.size())) {
        const featureStruct& f = m.features[size_t(o.featureIndex)];
        const double pos = (double(f.featStart) + f.featEnd) * 0.5;
        to = anchorAt(m, pos, m.vecWidth, m.topLeft);
        from = anchorAt(m, pos, w0, m.topLeft);
      } else {
        continue;
      }
      shift(o, to.x - from.x, to.y - from.y);
    }
    if (m.titleObject >= 0 && m.titleObject < nObjects) {
      drawStruct& t = doc.objects[size_t(m.titleObject)];
      // The title is placed anew instead of shifted, with its size measured in its own font.
      const Point ts = measure(t.font, m.title);
      const Point ta = titlePosition(m, ts);
      t.startPoint = ta;
      t.endPoint = {ta.x + ts.x, ta.y + ts.y};
      resetBounds(t);
    }
  }
  return ch;
}

// ---- Features ---------------------------------------------------------------------------

FeatureTexts featureTextsOf(const MapDocument& doc, int32_t i) {
  FeatureTexts t;
  if (i < 0 || i >= int32_t(doc.map.features.size())) return t;
  const featureStruct& f = doc.map.features[size_t(i)];
  // A feature whose label was deleted keeps its own name.
  if (f.labelObject >= 0 && f.labelObject < int32_t(doc.objects.size()))
    t.name = doc.objects[size_t(f.labelObject)].text;
  else
    t.name = f.featName;
  // The list runs opposite to the type codes: type 0 is entry 3, and storeFeature turns it back.
  t.typeEntry = std::clamp(3 - int(f.featType), 0, 3);
  t.crossesOrigin = f.crossesOrigin;
  t.start = std::to_string(f.featStart);
  t.end = std::to_string(f.featEnd);
  t.lineColor = f.featLineColor;
  t.fillColor = f.featFillColor;
  return t;
}

// i equal to the count adds a feature, a smaller i replaces one. Every refusal returns before the
// first change, so the document is then as it was.
FeatureResult storeFeature(MapDocument& doc, int32_t i, const FeatureTexts& t, const TextMeasure& measure) {
  auto& features = doc.map.features;
  const int32_t count = int32_t(features.size());
  if (i >= kMaxFeatures) return {FeatureStore::Full, kTooManyFeatures};
  if (i < 0 || i > count) return {FeatureStore::NoSuchFeature, {}};
  FeatureResult res;
  int32_t start = 0, end = 0;
  if (!readInt(t.start, start, res.error) || !readInt(t.end, end, res.error)) {
    res.result = FeatureStore::BadNumber;
    return res;
  }
  const bool adding = i == count;
  if (adding && int32_t(doc.objects.size()) >= kMaxObjects) return {FeatureStore::Full, kTooManyObjects};

  // An edit starts from a copy of the stored feature, so labelObject and labelPlaced carry over.
  featureStruct f = adding ? featureStruct{} : features[size_t(i)];
  f.featName = t.name;
  if (adding) {
    drawStruct label = textObject(doc.featureFont, t.name);
    label.featureIndex = i;
    doc.objects.push_back(std::move(label));
    f.labelObject = int32_t(doc.objects.size()) - 1;
    // The next drawing sees this and gives the label its first position.
    f.labelPlaced = false;
  } else if (f.labelObject >= 0 && f.labelObject < int32_t(doc.objects.size())) {
    drawStruct& label = doc.objects[size_t(f.labelObject)];
    label.text = t.name;
    const Point size = measure(label.font, t.name);
    // The top-left corner stays where it is, and the label grows or shrinks to the right and down.
    label.bounds.right = label.bounds.left + size.x;
    label.bounds.bottom = label.bounds.top + size.y;
    label.endPoint = {label.bounds.right, label.bounds.bottom};
  }
  f.featLineColor = t.lineColor;
  f.featFillColor = t.fillColor;
  f.featStart = start;
  f.featEnd = end;
  f.featType = uint8_t(3 - std::clamp(t.typeEntry, 0, 3));
  // The order of the ends gives the direction, and crossing the origin reverses it: from 900 to
  // 100 across the origin is forward, although the end is smaller.
  f.forward = end >= start;
  f.crossesOrigin = t.crossesOrigin;
  if (t.crossesOrigin) f.forward = !f.forward;
  if (adding)
    features.push_back(std::move(f));
  else
    features[size_t(i)] = std::move(f);
  return res;
}

// The label object stays in the map as free text. Features after i move down one place, so the
// featureIndex in their labels is written again.
bool deleteFeature(MapDocument& doc, int32_t i) {
  auto& features = doc.map.features;
  if (i < 0 || i >= int32_t(features.size())) return false;
  const int32_t n = int32_t(doc.objects.size());
  auto label = [&](int32_t k) -> drawStruct* {
    const int32_t l = features[size_t(k)].labelObject;
    return l >= 0 && l < n ? &doc.objects[size_t(l)] : nullptr;
  };
  if (drawStruct* o = label(i)) o->featureIndex = -1;
  features.erase(features.begin() + i);
  for (int32_t k = i; k < int32_t(features.size()); ++k)
    if (drawStruct* o = label(k)) o->featureIndex = k;
  return true;
}

// ---- Marks ------------------------------------------------------------------------------

MarkAdd addMark(MapDocument& doc, int32_t p) {
  auto& marks = doc.map.marks;
  // The limit is tested first, so a full list answers Full even for a position it already holds.
  if (int32_t(marks.size()) >= kMaxMarks) return MarkAdd::Full;
  if (std::find(marks.begin(), marks.end(), p) != marks.end()) return MarkAdd::Present;
  marks.push_back(p);
  return MarkAdd::Added;
}

bool removeMark(MapDocument& doc, int32_t p) {
  auto& marks = doc.map.marks;
  const auto it = std::find(marks.begin(), marks.end(), p);
  if (it == marks.end()) return false;
  marks.erase(it);
  return true;
}

MarkLists markLists(MapDocument& doc) {
  orderMarks(doc);
  const int32_t n = std::max(doc.map.seqLength, 0);
  // One flag per base, indexed by the base itself, with place 0 unused. It saves a search through
  // the marks for each base.
  std::vector<char> shown(size_t(n) + 1, 0);
  MarkLists lists;
  lists.show = doc.map.marks;
  for (int32_t p : doc.map.marks)
    if (p >= 1 && p <= n) shown[size_t(p)] = 1;
  lists.dontShow.reserve(size_t(n));
  for (int32_t p = 1; p <= n; ++p)
    if (!shown[size_t(p)]) lists.dontShow.push_back(p);
  return lists;
}

// The spacing is a whole number: 1000 bases and n = 4 give 1, 251, 501 and 751, and a linear map
// also gets 1000.
std::vector<int32_t> intervalMarks(int32_t seqLength, int n, bool circular) {
  std::vector<int32_t> marks;
  if (n <= 0) return marks;
  marks.push_back(1);
  for (int i = 1; i < n; ++i) marks.push_back(i * (seqLength / n) + 1);
  if (!circular) marks.push_back(seqLength);
  return marks;
}

// Replaces all marks. Interval marks take the room first and are cut at kMaxMarks without being
// counted; the result counts only entries of show that found the list full.
int applyMarks(MapDocument& doc, int n, const std::vector<int32_t>& show) {
  doc.map.marks = intervalMarks(doc.map.seqLength, n, doc.map.circular);
  if (int32_t(doc.map.marks.size()) > kMaxMarks) doc.map.marks.resize(size_t(kMaxMarks));
  int refused = 0;
  for (int32_t p : show)
    if (addMark(doc, p) == MarkAdd::Full) ++refused;
  doc.map.markIntervals = n;
  return refused;
}

// ---- Shown sites ------------------------------------------------------------------------

std::string siteEntry(const std::string& name, int32_t pos, bool unique) {
  std::string e = name;
  // Pads the name to nine columns, or adds one blank after a longer name: EcoRI at 1234, unique,
  // becomes the name, four blanks, 1234 and U. parseSiteEntry relies on the blank.
  e.append(name.size() < 9 ? 9 - name.size() : 1, ' ');
  e += std::to_string(pos);
  if (unique) e += " U";
  return e;
}

std::optional<SiteKey> parseSiteEntry(const std::string& entry) {
  // The name ends at the first blank and the number at the next, so a trailing U is ignored. A
  // name containing blanks does not survive the round trip.
  const size_t blank = entry.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  SiteKey k;
  k.name = entry.substr(0, blank);
  const size_t from = entry.find_first_not_of(' ', blank);
  if (from == std::string::npos) return std::nullopt;
  const size_t to = entry.find(' ', from);
  const std::optional<int> pos = plat::parseInt(entry.substr(from, to == std::string::npos ? to : to - from));
  if (!pos) return std::nullopt;
  k.pos = *pos;
  return k;
}

namespace {
bool inTable(const showEnzStruct& s, const std::vector<maps::enzStruct>& enzymes) {
  return s.enzIndex >= 0 && size_t(s.enzIndex) < enzymes.size();
}
}  // namespace

SiteLists siteLists(MapDocument& doc, const std::vector<maps::enzStruct>& enzymes) {
  orderShownSites(doc);
  const size_t ne = enzymes.size();
  // Five flags per enzyme are enough, as only enzymes with one to five sites are offered below.
  std::vector<std::array<char, 5>> shown(ne, std::array<char, 5>{});
  SiteLists lists;
  for (const showEnzStruct& s : doc.map.shownSites) {
    const bool known = inTable(s, enzymes);
    if (known && s.siteIndex >= 0 && s.siteIndex < 5) shown[size_t(s.enzIndex)][size_t(s.siteIndex)] = 1;
    const bool unique = known && enzymes[size_t(s.enzIndex)].positions.size() == 1;
    lists.show.push_back(siteEntry(s.enzName, s.sitePos, unique));
  }
  for (size_t e = 0; e < ne; ++e) {
    const auto& pos = enzymes[e].positions;
    const size_t c = pos.size();
    if (c < 1 || c > 5) continue;
    for (size_t l = 0; l < c; ++l)
      if (!shown[e][l]) lists.dontShow.push_back(siteEntry(enzymes[e].name, pos[l], c == 1));
  }
  return lists;
}

// While there is room, adds a site with its label object for every table entry that matches name
// and position. A site already shown is left alone and answers Nothing, as does an entry that
// cannot be parsed or is not in the table.
SiteAdd addShownSite(MapDocument& doc, const std::string& entry, const std::vector<maps::enzStruct>& enzymes) {
  auto& sites = doc.map.shownSites;
  if (int32_t(sites.size()) >= kMaxShownSites) return SiteAdd::Full;
  const std::optional<SiteKey> key = parseSiteEntry(entry);
  if (!key || key->name.empty()) return SiteAdd::Nothing;
  for (const auto& s : sites)
    if (s.enzName == key->name && s.sitePos == key->pos) return SiteAdd::Nothing;
  SiteAdd result = SiteAdd::Nothing;
  for (size_t e = 0; e < enzymes.size(); ++e) {
    if (enzymes[e].name != key->name) continue;
    const auto& pos = enzymes[e].positions;
    for (size_t l = 0; l < pos.size() && int32_t(sites.size()) < kMaxShownSites; ++l) {
      if (pos[l] != key->pos) continue;
      if (int32_t(doc.objects.size()) >= kMaxObjects) return SiteAdd::ObjectsFull;
      showEnzStruct s;
      s.enzName = key->name;
      s.sitePos = key->pos;
      s.enzIndex = int32_t(e);
      s.siteIndex = int32_t(l);
      drawStruct label = textObject(doc.markFont, key->name + " " + std::to_string(key->pos));
      // shownEnzIndex is read before the site is pushed and labelObject after the object is, so
      // both name the right place.
      label.shownEnzIndex = int32_t(sites.size());
      doc.objects.push_back(std::move(label));
      s.labelObject = int32_t(doc.objects.size()) - 1;
      sites.push_back(std::move(s));
      result = SiteAdd::Added;
    }
  }
  return result;
}

bool removeShownSite(MapDocument& doc, int32_t i) {
  auto& sites = doc.map.shownSites;
  if (i < 0 || i >= int32_t(sites.size())) return false;
  const int32_t label = sites[size_t(i)].labelObject;
  deselectAll(doc);
  sites[size_t(i)].labelObject = -1;
  if (label >= 0 && label < int32_t(doc.objects.size())) {
    doc.objects[size_t(label)].shownEnzIndex = -1;
    removeObject(doc, label);
  }
  sites.erase(sites.begin() + i);
  const int32_t n = int32_t(doc.objects.size());
  // Later sites have moved down one place, so their labels get the new index. labelObject is read
  // only now, after the object list has shrunk.
  for (int32_t k = i; k < int32_t(sites.size()); ++k) {
    const int32_t l = sites[size_t(k)].labelObject;
    if (l >= 0 && l < n) doc.objects[size_t(l)].shownEnzIndex = k;
  }
  return true;
}

// Removes before it adds, which frees room for new sites. Sites that stay in the list are not made
// anew and keep their label objects.
std::vector<std::string> applySites(MapDocument& doc, const std::vector<std::string>& show, const std::vector<maps::enzStruct>& enzymes) {
  deselectAll(doc);
  std::set<std::pair<std::string, int32_t>> keep;
  for (const std::string& e : show)
    if (const auto k = parseSiteEntry(e)) keep.insert({k->name, k->pos});
  // Backwards, so that erasing a site does not move one still to be visited.
  for (int32_t i = int32_t(doc.map.shownSites.size()) - 1; i >= 0; --i) {
    const showEnzStruct& s = doc.map.shownSites[size_t(i)];
    if (!keep.count({s.enzName, s.sitePos})) removeShownSite(doc, i);
  }
  std::vector<std::string> refused;
  for (const std::string& e : show) {
    const SiteAdd a = addShownSite(doc, e, enzymes);
    if (a == SiteAdd::Full) refused.push_back(kTooManySites);
    if (a == SiteAdd::ObjectsFull) refused.push_back(kTooManyObjects);
  }
  return refused;
}

}  // namespace plasmid
