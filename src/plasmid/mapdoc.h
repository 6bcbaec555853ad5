#pragma once
// The plasmid map document: the map record with its marks, features and shown sites, the
// drawing objects on top with their groups and selection, and the fonts of the map. Plain
// C++: every command is a function on it, so tests run without a window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plasmid {

using Color = uint32_t;  // 0x00BBGGRR

inline constexpr int kMaxMarks = 100;
inline constexpr int kMaxFeatures = 50;
inline constexpr int kMaxShownSites = 250;
inline constexpr int kMaxObjects = 1000;
inline constexpr int kMaxGroups = 200;
inline constexpr int kMaxPoints = 8;
// The widest pen the dialogs offer, and the largest font size: a text as tall as the
// largest image (5000 pixels at 96 per inch). Files are held to these on reading.
inline constexpr int kMaxPenWidth = 25;
inline constexpr int kMaxFontPoints = 3750;

inline constexpr const char* kTooManyObjects = "The map holds the maximum of 1000 drawing objects";
inline constexpr const char* kTooManyGroups = "The map holds the maximum of 200 groups";

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};
// The rectangle that holds both points.
Rect boundsOf(Point a, Point b);

// A font as the file stores it: face, styles, size in points and colour.
struct FontSpec {
  std::string name = "Times New Roman";
  int32_t size = 12;
  bool bold = false, italic = false, underline = false, strikeOut = false;
  Color color = 0;
  bool operator==(const FontSpec&) const = default;
};

// One drawing object (TAlignMainForm::drawStruct).
struct drawStruct {
  uint8_t kind = 0;  // 1 line, 2/6 rectangle, 3/7 ellipse, 4/8 rounded rectangle, 9 text, 10 arrow
  Color lineColor = 0;
  Color fillColor = 0xFFFFFF;
  uint8_t shapeFlag = 0;
  Rect bounds;
  std::array<int32_t, 2> reserved{};
  Point startPoint, endPoint;
  bool selected = false;  // never saved
  int32_t groupIndex = -1;
  int32_t lineWidth = 1;
  int32_t pointCount = 0;
  std::array<Point, kMaxPoints> points{};
  std::string text;
  FontSpec font;
  int32_t featureIndex = -1;
  int32_t shownEnzIndex = -1;
  bool operator==(const drawStruct&) const = default;
};

struct drawGroupStruct {
  int32_t spare = 0;
  std::vector<int32_t> objects;    // every member, those of subgroups included
  std::vector<int32_t> subgroups;  // outermost groups of the members when this one was formed
  bool operator==(const drawGroupStruct&) const = default;
};

struct selectionStruct {
  std::vector<int32_t> items;  // in the order selected
};

struct showEnzStruct {
  std::string enzName;  // empty when enzIndex lies outside the loaded table
  int32_t enzIndex = 0;
  int32_t sitePos = 0;
  int32_t labelObject = -1;
  int32_t siteIndex = 0;
  bool labelPlaced = false;
  bool operator==(const showEnzStruct&) const = default;
};

struct featureStruct {
  uint8_t featType = 3;  // 0 wide arrow, 1 normal arrow, 2 wide box, 3 normal box
  std::string featName;
  int32_t featStart = 0, featEnd = 0;
  int32_t labelObject = -1;
  Color featLineColor = 0, featFillColor = 0;
  bool forward = true;
  bool crossesOrigin = false;
  bool labelPlaced = false;
  uint8_t spare = 0;  // the flag block's fourth byte, kept
  bool operator==(const featureStruct&) const = default;
};

// TvecMapForm::plasmidStruct; the counts are the sizes of the three lists.
struct plasmidStruct {
  Point topLeft{100, 75}, bottomRight{350, 325};
  int32_t seqLength = 0;
  int32_t reserved1 = 0;
  int32_t vecWidth = 250;
  int32_t vecLineWidth = 2;
  int32_t titleObject = -1;
  int32_t polyFrom = 0, polyTo = 0;
  bool showPolylinker = false, showUnique = false, markPolyEnds = false;
  uint8_t typeSize = 8;
  uint8_t reserved2 = 0;
  uint8_t style = 2;  // 0..5; 2 circular single line, 3 linear single line
  Color vecLineColor = 0, vecFillColor = 0;
  bool circular = true;
  int32_t markIntervals = 10;
  std::vector<showEnzStruct> shownSites;
  std::vector<int32_t> marks;
  std::vector<featureStruct> features;
  std::string title;
  bool operator==(const plasmidStruct&) const = default;
};

// The whole map of one window, as saved and drawn.
struct MapDocument {
  std::string sequence;  // upper case
  plasmidStruct map;
  int32_t imageWidth = 800, imageHeight = 600;
  // Each map keeps its own fonts: the map font is saved, the mark and feature fonts are not.
  FontSpec mapFont{"Times New Roman", 12};
  FontSpec markFont{"Arial", 8};
  FontSpec featureFont{"Arial", 8};
  std::vector<drawStruct> objects;  // stacking order: the last lies on top
  std::vector<drawGroupStruct> groups;
  selectionStruct selection;
  // Label levels of the marks and shown sites, set by orderMarks and orderShownSites.
  std::vector<int32_t> markLevels, siteLevels;
};

// ---- Objects ----------------------------------------------------------------------------

// Appends an object; false (nothing changed) when the map already holds kMaxObjects.
bool appendObject(MapDocument& doc, drawStruct object);

// Renumbers every reference to drawing objects after the list was reordered or shortened:
// newIndex(old) gives an object's new position, or -1 when it was removed. Selection, group
// members, the title object and the label references of features and shown sites follow; a
// removed title object clears the title, removed labels leave -1.
void renumberObjects(MapDocument& doc, const std::function<int32_t(int32_t)>& newIndex);

// Removes the object at p and renumbers every reference.
void removeObject(MapDocument& doc, int32_t p);
// Moves the object at from to position to (stacking order) and renumbers every reference.
void moveObject(MapDocument& doc, int32_t from, int32_t to);

// Selection: selecting appends once, deselecting removes. False when p names no object.
bool setSelected(MapDocument& doc, int32_t p, bool select);

// The topmost object whose bounds hold (x, y), edges included; -1 when none.
int32_t hitTest(const MapDocument& doc, int32_t x, int32_t y);
// The corner 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right of the object's bounds
// within 4 pixels of (x, y); lines and arrows count only corners where an end point lies.
// 0 when none.
int handleAt(const drawStruct& object, int32_t x, int32_t y);
// The handle rectangles of one object (size h): line ends, or the corners top-left,
// bottom-left, top-right, bottom-right; right and bottom edges excluded.
std::vector<Rect> handleRects(const drawStruct& object, int h);

// Empty when every reference is sound; otherwise what is wrong (for tests).
std::string checkInvariants(const MapDocument& doc);

// ---- A new map ------------------------------------------------------------------------

// The settings a new map takes from the properties dialog.
struct NewMapDefaults {
  int32_t vecWidth = 250, vecHeight = 250, imageHeight = 600;
  uint8_t style = 2;
  int32_t vecLineWidth = 2;
  Color vecLineColor = 0, vecFillColor = 0;
};

// Width and height of a text in a font, as the window's image measures it.
using TextMeasure = std::function<Point(const FontSpec& font, const std::string& text)>;

// The ten marks of a new map of length n.
std::vector<int32_t> newMarks(int32_t n);

// Sets up a new map of sequence: box, style, marks, title and the title and size texts.
void initNewMap(MapDocument& doc, const std::string& sequence, const std::string& seqName,
                const NewMapDefaults& defaults, const TextMeasure& measure);

// ---- Ordering before drawing ------------------------------------------------------------

// Sorts the marks ascending and gives close marks different label levels.
void orderMarks(MapDocument& doc);
// Sorts the shown sites by position (their label objects follow) and sets their levels.
void orderShownSites(MapDocument& doc);

}  // namespace plasmid
