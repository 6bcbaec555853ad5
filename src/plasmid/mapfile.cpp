/*
 * Turns a MapDocument into the bytes of a plasmid map file and back. plasmidBytes and
 * readPlasmidBytes walk the same fields in the same order, so a change to one needs its match in
 * the other. Reader keeps the first failure and then yields zeros, which lets reading run straight
 * on between checks. Once all is read, references by position are tested against what was loaded.
 * Enzyme names are not in the file, so nameShownSites fills them in afterwards from an enzyme
 * list.
 */
#include "plasmid/mapfile.h"

#include "maps/enzymes.h"
#include "platform/folders.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plasmid {

namespace {

// Its length must stay 12, the number of bytes that writer and reader both take for it.
constexpr const char* kTrailer = "*v4.3.5plus*";

// Collects the file in out. Integers are split into bytes by shifting, so the layout does not
// depend on the machine's byte order.
class Writer {
 public:
  std::string out;
  void raw(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  void i32(int32_t v) {
    const uint32_t u = uint32_t(v);
    // Lowest byte first: 258 is written as 2, 1, 0, 0.
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    raw(b, 4);
  }
  void u32(uint32_t v) { i32(int32_t(v)); }
  void bytes4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const char x[4] = {char(a), char(b), char(c), char(d)};
    raw(x, 4);
  }
  // The length goes before the bytes and no terminator follows: "ACG" becomes 3, 0, 0, 0 and then
  // the three letters.
  void str(const std::string& s) {
    i32(int32_t(s.size()));
    out += s;
  }
  void point(Point p) {
    i32(p.x);
    i32(p.y);
  }
  void rect(const Rect& r) {
    i32(r.left);
    i32(r.top);
    i32(r.right);
    i32(r.bottom);
  }
  // With an empty name this takes 28 bytes, a part of the least object size that the reader
  // assumes.
  void font(const FontSpec& f) {
    str(f.name);
    i32(f.bold);
    i32(f.italic);
    i32(f.underline);
    i32(f.strikeOut);
    i32(f.size);
    u32(f.color);
  }
};

// Reads little-endian items; the first shortfall sets the reason and every later read
// returns zeros, so the caller checks once per item group.
class Reader {
 public:
  // Holds a view, not a copy, so the bytes must outlive the reader.
  explicit Reader(std::string_view b) : b_(b) {}
  std::string error;
  size_t left() const { return b_.size() - at_; }
  size_t offset() const { return at_; }
  bool failed() const { return !error.empty(); }
  // Later failures follow from the first one, so only the first reason is kept.
  void fail(const std::string& why) {
    if (error.empty()) error = why;
  }
  // Tests without advancing. Reads move at_ only after it succeeds, so at_ never passes the end
  // and left() cannot wrap.
  bool need(size_t n, const char* what) {
    if (failed()) return false;
    if (left() < n) {
      fail(std::string("the file ends inside ") + what);
      return false;
    }
    return true;
  }
  int32_t i32(const char* what) {
    if (!need(4, what)) return 0;
    uint32_t u = 0;
    // Starts at the highest byte: 2, 1, 0, 0 gives 258. The cast to uint8_t stops bytes above 127
    // from spreading their sign over the result.
    for (int k = 3; k >= 0; --k) u = (u << 8) | uint8_t(b_[at_ + size_t(k)]);
    at_ += 4;
    return int32_t(u);
  }
  std::array<uint8_t, 4> bytes4(const char* what) {
    std::array<uint8_t, 4> r{};
    if (!need(4, what)) return r;
    for (int k = 0; k < 4; ++k) r[size_t(k)] = uint8_t(b_[at_ + size_t(k)]);
    at_ += 4;
    return r;
  }
  uint8_t u8(const char* what) {
    if (!need(1, what)) return 0;
    return uint8_t(b_[at_++]);
  }
  std::string str(const char* what) {
    const int32_t n = i32(what);
    if (failed()) return {};
    // The negative case is tested first, because as a size_t it would become a huge length.
    if (n < 0 || size_t(n) > left()) {
      fail(std::string("the length of ") + what + " (" + std::to_string(n) + ") runs past the end of the file");
      return {};
    }
    std::string s(b_.substr(at_, size_t(n)));
    at_ += size_t(n);
    return s;
  }
  Point point(const char* what) {
    Point p;
    p.x = i32(what);
    p.y = i32(what);
    return p;
  }
  Rect rect(const char* what) {
    Rect r;
    r.left = i32(what);
    r.top = i32(what);
    r.right = i32(what);
    r.bottom = i32(what);
    return r;
  }
  FontSpec font(const char* what) {
    FontSpec f;
    f.name = str(what);
    // Flags are stored as four-byte integers, and only a positive value counts as set.
    f.bold = i32(what) > 0;
    f.italic = i32(what) > 0;
    f.underline = i32(what) > 0;
    f.strikeOut = i32(what) > 0;
    // A damaged size never reaches the drawing (the magnitude of INT_MIN does not exist).
    f.size = std::clamp(i32(what), -kMaxFontPoints, kMaxFontPoints);
    f.color = uint32_t(i32(what));
    return f;
  }
  // A count in 0..cap that also fits the bytes left at minBytes each.
  int32_t count(const char* what, int32_t cap, size_t minBytes) {
    const int32_t n = i32(what);
    if (failed()) return 0;
    // The cap also limits the product below. With 1000 bytes left at 108 each, 9 items pass (972)
    // and 10 are refused (1080). A minBytes of 0 turns that second test off, and a failure returns
    // 0 so that loops over the count do not run.
    if (n < 0 || n > cap) {
      fail(std::string("it counts ") + std::to_string(n) + " " + what + " (at most " + std::to_string(cap) + ")");
      return 0;
    }
    if (size_t(n) * minBytes > left()) {
      fail(std::string("it counts ") + std::to_string(n) + " " + what + ", more than the file holds");
      return 0;
    }
    return n;
  }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

bool upperEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

}  // namespace

std::string plasmidBytes(const MapDocument& doc) {
  const plasmidStruct& m = doc.map;
  Writer w;
  // Written without a length, since the reader compares a fixed 24 bytes.
  w.raw(kPlasmidMagic, 24);
  w.str(doc.sequence);
  // The reader takes only the first byte of these four, and a later copy of the style replaces
  // even that.
  w.bytes4(m.style, 0, 0, uint8_t(m.vecLineColor & 0xFF));
  w.str(m.title);
  w.i32(doc.imageHeight);
  w.i32(doc.imageWidth);
  // This field and vecWidth are written again after seqLength; on reading, the second copies win.
  w.i32(m.reserved1);
  w.i32(m.vecWidth);
  w.bytes4(m.circular, 0, 0, 0);
  // Three overlapping windows onto six one-byte fields; typeSize is stored only here.
  const uint8_t f[6] = {m.showPolylinker, m.showUnique, m.markPolyEnds, m.typeSize, m.reserved2, m.style};
  // The windows are bytes 0 to 3, 1 to 4 and 2 to 5, twelve bytes in all.
  for (int k = 0; k < 3; ++k) w.bytes4(f[k], f[k + 1], f[k + 2], f[k + 3]);
  w.u32(m.vecLineColor);
  w.u32(m.vecFillColor);
  w.point(m.topLeft);
  w.point(m.bottomRight);
  // The reader refuses the file unless this equals the length of the sequence written above.
  w.i32(m.seqLength);
  w.i32(m.reserved1);
  w.i32(m.vecWidth);
  w.i32(m.vecLineWidth);
  w.i32(m.polyFrom);
  w.i32(m.polyTo);
  // A single byte without padding, so the integers after it are no longer at multiples of four
  // from here.
  w.raw(&m.reserved2, 1);
  // The counts stand in the order marks, features, shown sites, but the records follow as shown
  // sites, marks, features.
  w.i32(int32_t(m.marks.size()));
  w.i32(int32_t(m.features.size()));
  w.i32(int32_t(m.shownSites.size()));
  w.i32(m.markIntervals);
  for (const auto& s : m.shownSites) {
    w.i32(s.enzIndex);
    w.i32(s.sitePos);
    w.i32(s.labelObject);
  }
  for (int32_t p : m.marks) w.i32(p);
  for (const auto& ft : m.features) {
    w.bytes4(ft.featType, 0, 0, 0);
    w.str(ft.featName);
    w.i32(ft.featStart);
    w.i32(ft.featEnd);
    w.i32(ft.labelObject);
    w.u32(ft.featLineColor);
    w.u32(ft.featFillColor);
    // Two overlapping windows again, the second shifted by one byte. The reader takes forward from
    // the first, and crossesOrigin and spare from the second.
    w.bytes4(ft.forward, ft.crossesOrigin, ft.labelPlaced, ft.spare);
    w.bytes4(ft.crossesOrigin, ft.labelPlaced, ft.spare, 0);
  }
  w.font(doc.mapFont);
  w.i32(int32_t(doc.objects.size()));
  for (const auto& o : doc.objects) {
    w.bytes4(o.kind, 0, 0, 0);
    w.u32(o.lineColor);
    w.u32(o.fillColor);
    w.bytes4(o.shapeFlag, 0, 0, 0);
    w.rect(o.bounds);
    w.point(o.startPoint);
    w.point(o.endPoint);
    w.i32(o.pointCount);
    // The count and kMaxPoints both bound the loop, so only points in use are stored.
    for (int32_t k = 0; k < o.pointCount && k < kMaxPoints; ++k) w.point(o.points[size_t(k)]);
    w.i32(o.reserved[0]);
    w.i32(o.reserved[1]);
    w.i32(o.groupIndex);
    w.i32(o.lineWidth);
    w.str(o.text);
    w.font(o.font);
    w.i32(o.featureIndex);
    w.i32(o.shownEnzIndex);
  }
  w.i32(int32_t(doc.groups.size()));
  for (const auto& g : doc.groups) {
    // Both counts come before either list, which lets the reader test their total size before
    // reading a member.
    w.i32(int32_t(g.objects.size()));
    w.i32(int32_t(g.subgroups.size()));
    w.i32(g.spare);
    for (int32_t p : g.objects) w.i32(p);
    for (int32_t s : g.subgroups) w.i32(s);
  }
  w.raw(kTrailer, 12);
  w.i32(m.titleObject);
  // A member of a local object is not moved on return by itself; without std::move the whole file
  // image would be copied.
  return std::move(w.out);
}

ReadResult readPlasmidBytes(std::string_view bytes) {
  // On failure the document in the result may be partly filled, so error has to be looked at
  // before doc is used.
  ReadResult res;
  MapDocument& doc = res.doc;
  plasmidStruct& m = doc.map;
  // The length is tested first, and letter case in the opening bytes does not matter. wrongMagic
  // sets this case apart from a damaged map.
  if (bytes.size() < 24 || !upperEquals(bytes.substr(0, 24), kPlasmidMagic)) {
    res.error = kNotPlasmidFile;
    res.wrongMagic = true;
    return res;
  }
  Reader r(bytes.substr(24));
  doc.sequence = r.str("the sequence");
  // Value checks ask for failed() first, because after a shortfall the zeros would be judged as if
  // the file held them.
  if (!r.failed() && doc.sequence.empty()) r.fail("its sequence is empty");
  const auto b3 = r.bytes4("the style");
  m.style = b3[0];
  m.title = r.str("the title");
  doc.imageHeight = r.i32("the image size");
  doc.imageWidth = r.i32("the image size");
  if (!r.failed() && (doc.imageHeight < 1 || doc.imageHeight > kMaxImageSide || doc.imageWidth < 1 ||
                      doc.imageWidth > kMaxImageSide))
    r.fail("its image size " + std::to_string(doc.imageWidth) + " x " + std::to_string(doc.imageHeight) +
           " is outside 1 to " + std::to_string(kMaxImageSide) + " pixels");
  m.reserved1 = r.i32("the map record");
  m.vecWidth = r.i32("the map record");
  m.circular = r.bytes4("the map record")[0] != 0;
  uint8_t f[6] = {};
  // Each window overwrites what it shares with the one before, so the last copy of a byte is the
  // one kept.
  for (int k = 0; k < 3; ++k) {
    const auto b = r.bytes4("the map record");
    for (int j = 0; j < 4; ++j) f[k + j] = b[size_t(j)];
  }
  m.showPolylinker = f[0] != 0;
  m.showUnique = f[1] != 0;
  m.markPolyEnds = f[2] != 0;
  m.typeSize = f[3];
  m.reserved2 = f[4];
  m.style = f[5];
  m.vecLineColor = uint32_t(r.i32("the map record"));
  m.vecFillColor = uint32_t(r.i32("the map record"));
  m.topLeft = r.point("the map record");
  m.bottomRight = r.point("the map record");
  const int32_t seqLength = r.i32("the map record");
  if (!r.failed() && seqLength != int32_t(doc.sequence.size()))
    r.fail("it gives the sequence length " + std::to_string(seqLength) + " for a sequence of " +
           std::to_string(doc.sequence.size()) + " bases");
  m.seqLength = int32_t(doc.sequence.size());
  m.reserved1 = r.i32("the map record");
  m.vecWidth = r.i32("the map record");
  m.vecLineWidth = std::clamp(r.i32("the map record"), 0, kMaxPenWidth);
  m.polyFrom = r.i32("the map record");
  m.polyTo = r.i32("the map record");
  m.reserved2 = r.u8("the map record");
  // The counts pass a minBytes of 0 because other fields and other lists still lie between them
  // and their records; the sizes are tested together below.
  const int32_t markCount = r.count("marks", kMaxMarks, 0);
  const int32_t featureCount = r.count("features", kMaxFeatures, 0);
  const int32_t shownCount = r.count("shown sites", kMaxShownSites, 0);
  m.markIntervals = r.i32("the map record");
  // A site takes 12 bytes, a mark 4 and a feature at least 36 with an empty name. Ten sites, five
  // marks and two features need 120 + 20 + 72 = 212.
  if (!r.failed() && (size_t(shownCount) * 12 + size_t(markCount) * 4 + size_t(featureCount) * 36) > r.left())
    r.fail("its marks, features and shown sites run past the end of the file");
  // Stops before the lists are filled, so a bad count allocates nothing.
  if (r.failed()) {
    res.error = r.error;
    return res;
  }
  for (int32_t k = 0; k < shownCount && !r.failed(); ++k) {
    showEnzStruct s;
    s.enzIndex = r.i32("a shown site");
    s.sitePos = r.i32("a shown site");
    s.labelObject = r.i32("a shown site");
    // The file holds no such flag for a site, so a loaded label counts as placed. enzName and
    // siteIndex wait for nameShownSites.
    s.labelPlaced = true;
    m.shownSites.push_back(std::move(s));
  }
  for (int32_t k = 0; k < markCount && !r.failed(); ++k) m.marks.push_back(r.i32("the marks"));
  for (int32_t k = 0; k < featureCount && !r.failed(); ++k) {
    featureStruct ft;
    ft.featType = r.bytes4("a feature")[0];
    ft.featName = r.str("a feature name");
    ft.featStart = r.i32("a feature");
    ft.featEnd = r.i32("a feature");
    ft.labelObject = r.i32("a feature");
    ft.featLineColor = uint32_t(r.i32("a feature"));
    ft.featFillColor = uint32_t(r.i32("a feature"));
    const auto a = r.bytes4("a feature");
    const auto b = r.bytes4("a feature");
    ft.forward = a[0] != 0;
    ft.crossesOrigin = b[0] != 0;
    ft.spare = b[2];
    // Set regardless of the stored byte, which is read but not used.
    ft.labelPlaced = true;
    m.features.push_back(std::move(ft));
  }
  doc.mapFont = r.font("the map font");
  // An object takes at least 108 bytes, a group 12.
  const int32_t drawCount = r.count("drawing objects", kMaxObjects, 108);
  // The count has already been held to what the remaining bytes can back, so a damaged one cannot
  // ask for huge storage.
  doc.objects.reserve(size_t(drawCount));
  for (int32_t k = 0; k < drawCount && !r.failed(); ++k) {
    drawStruct o;
    o.kind = r.bytes4("a drawing object")[0];
    o.lineColor = uint32_t(r.i32("a drawing object"));
    o.fillColor = uint32_t(r.i32("a drawing object"));
    o.shapeFlag = r.bytes4("a drawing object")[0];
    o.bounds = r.rect("a drawing object");
    o.startPoint = r.point("a drawing object");
    o.endPoint = r.point("a drawing object");
    // Each point takes two integers, 8 bytes. A refused count comes back as 0, so the loop below
    // then reads nothing.
    o.pointCount = r.count("points of a drawing object", kMaxPoints, 8);
    for (int32_t j = 0; j < o.pointCount; ++j) o.points[size_t(j)] = r.point("a drawing object");
    o.reserved[0] = r.i32("a drawing object");
    o.reserved[1] = r.i32("a drawing object");
    o.groupIndex = r.i32("a drawing object");
    o.lineWidth = std::clamp(r.i32("a drawing object"), 0, kMaxPenWidth);
    o.text = r.str("the text of a drawing object");
    o.font = r.font("the font of a drawing object");
    o.featureIndex = r.i32("a drawing object");
    o.shownEnzIndex = r.i32("a drawing object");
    doc.objects.push_back(std::move(o));
  }
  const int32_t groupCount = r.count("groups", kMaxGroups, 12);
  for (int32_t k = 0; k < groupCount && !r.failed(); ++k) {
    drawGroupStruct g;
    const int32_t members = r.i32("a group");
    const int32_t subgroups = r.i32("a group");
    g.spare = r.i32("a group");
    // Limiting both numbers first keeps negative values out of the size_t sum below. Three members
    // and one subgroup then need 16 bytes.
    if (!r.failed() && (members < 0 || members > kMaxObjects || subgroups < 0 || subgroups > kMaxGroups))
      r.fail("a group counts " + std::to_string(members) + " members and " + std::to_string(subgroups) +
             " subgroups");
    if (!r.failed() && (size_t(members) + size_t(subgroups)) * 4 > r.left())
      r.fail("a group lists more members than the file holds");
    for (int32_t j = 0; j < members && !r.failed(); ++j) g.objects.push_back(r.i32("a group"));
    for (int32_t j = 0; j < subgroups && !r.failed(); ++j) g.subgroups.push_back(r.i32("a group"));
    doc.groups.push_back(std::move(g));
  }
  // Stays -1 when the file ends after its groups or continues with something other than the
  // trailer; neither is an error.
  m.titleObject = -1;
  if (!r.failed() && r.left() >= 12) {
    // Reader's view starts after the opening bytes, so the place in the full data is counted from
    // the end: 100 bytes with 16 left give 84.
    const size_t at = bytes.size() - r.left();
    if (upperEquals(bytes.substr(at, 12), kTrailer)) {
      // The comparison above did not advance the reader, so three reads of four bytes step over
      // the trailer.
      r.bytes4("the trailer");
      r.bytes4("the trailer");
      r.bytes4("the trailer");
      m.titleObject = r.i32("the title object");
    }
  }
  if (r.failed()) {
    res.error = r.error;
    return res;
  }

  // Every reference by position names something that exists.
  const int32_t n = int32_t(doc.objects.size());
  const int32_t ng = int32_t(doc.groups.size());
  // -1 stands for no object; any other number must be a position in the list. These tests wait
  // until now because labels are read before the objects they name.
  auto objectRef = [n](int32_t i) { return i == -1 || (i >= 0 && i < n); };
  std::string& e = res.error;
  if (!objectRef(m.titleObject)) e = "its title object " + std::to_string(m.titleObject) + " does not exist";
  // The loops run only while e is empty, so a later section never replaces the reason found in an
  // earlier one.
  for (size_t k = 0; e.empty() && k < m.shownSites.size(); ++k)
    if (!objectRef(m.shownSites[k].labelObject)) e = "the label of shown site " + std::to_string(k + 1) + " does not exist";
  for (size_t k = 0; e.empty() && k < m.features.size(); ++k)
    if (!objectRef(m.features[k].labelObject)) e = "the label of feature " + std::to_string(k + 1) + " does not exist";
  for (int32_t k = 0; e.empty() && k < n; ++k) {
    const drawStruct& o = doc.objects[size_t(k)];
    if (o.groupIndex != -1 && (o.groupIndex < 0 || o.groupIndex >= ng))
      e = "drawing object " + std::to_string(k + 1) + " names a group that does not exist";
    else if (o.featureIndex != -1 && (o.featureIndex < 0 || o.featureIndex >= int32_t(m.features.size())))
      e = "drawing object " + std::to_string(k + 1) + " labels a feature that does not exist";
    else if (o.shownEnzIndex != -1 && (o.shownEnzIndex < 0 || o.shownEnzIndex >= int32_t(m.shownSites.size())))
      e = "drawing object " + std::to_string(k + 1) + " labels a shown site that does not exist";
  }
  // Members and subgroups are tested against the final counts, since a group may list one that is
  // stored after it.
  for (int32_t g = 0; e.empty() && g < ng; ++g) {
    for (int32_t p : doc.groups[size_t(g)].objects)
      if (p < 0 || p >= n) e = "group " + std::to_string(g + 1) + " names a drawing object that does not exist";
    for (int32_t s : doc.groups[size_t(g)].subgroups)
      if (s < 0 || s >= ng) e = "group " + std::to_string(g + 1) + " names a group that does not exist";
  }
  return res;
}

void nameShownSites(MapDocument& doc, const std::vector<maps::enzStruct>& enzymes) {
  for (auto& s : doc.map.shownSites) {
    // Cleared first, so a repeated call with another list leaves no old name behind. An index
    // outside the list keeps the empty name and site 0.
    s.enzName.clear();
    s.siteIndex = 0;
    if (s.enzIndex < 0 || size_t(s.enzIndex) >= enzymes.size()) continue;
    const maps::enzStruct& z = enzymes[size_t(s.enzIndex)];
    s.enzName = z.name;
    // The search does not stop at a match, so with equal positions the last one counts; without a
    // match siteIndex stays 0.
    for (size_t j = 0; j < z.positions.size(); ++j)
      if (z.positions[j] == s.sitePos) s.siteIndex = int32_t(j);
  }
}

std::string readFailureMessage(const std::string& path, const std::string& reason) {
  // The reasons set by the reader are clauses without a full stop, which is added here.
  return path + "\ncannot be opened as a plasmid map: " + reason + ".";
}

bool writePlasmidFile(const std::string& path, const MapDocument& doc, std::string& reason) {
  // The complete image is built in memory before the file is written; success and reason come from
  // writeFileAtomic.
  return plat::writeFileAtomic(path, plasmidBytes(doc), reason);
}

}  // namespace plasmid
