#pragma once
// Edits of a map's drawing objects with plain arguments: add, move, resize from fractions,
// delete, group, ungroup and the object-properties apply. Each says what it changed, so the
// window repaints only that and tests run without a window.
#include "plasmid/mapdoc.h"

#include <array>
#include <span>
#include <vector>

namespace plasmid {

// ---- Adding ---------------------------------------------------------------------------------

// Colours, width and font the window gives new objects.
struct NewObjectStyle {
  Color lineColor = 0, fillColor = 0xFFFFFF;
  int32_t lineWidth = 1;
  FontSpec font;
};

// A shape of kind (1..8, 10) dragged from start to end.
drawStruct newShape(uint8_t kind, Point start, Point end, const NewObjectStyle& style);
// A text object at start whose box is size (text width, box height); its colour is lineColor.
drawStruct newText(const std::string& text, Point start, Point size, const FontSpec& font, Color lineColor);

// Appends the object on top and returns its position; -1 when the map is full.
int32_t addObject(MapDocument& doc, drawStruct object);

// ---- Moving and resizing ---------------------------------------------------------------------

// Shifts both points of each named object by (dx, dy); bounds follow. True when a moved
// object labels a shown site (its leader line must follow).
bool moveObjects(MapDocument& doc, std::span<const int32_t> which, int32_t dx, int32_t dy);

// Where each object of a resize lies in the box around all of them: left, right, top and
// bottom of its bounds, start x, start y, end x, end y.
struct ResizeFractions {
  Rect box;
  std::vector<int32_t> objects;
  std::vector<std::array<double, 8>> f;
};
ResizeFractions resizeFractions(const MapDocument& doc, std::span<const int32_t> which);

// The box after its corner (1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right) moved
// by (dx, dy); it may come out empty or turned over.
Rect moveCorner(const Rect& box, int corner, int32_t dx, int32_t dy);

// Lays the objects out in box by their fractions. A text object keeps its proportions: its
// font height becomes its box height and its width the text's width in that font.
void resizeFromFractions(MapDocument& doc, const ResizeFractions& fr, const Rect& box, const TextMeasure& measure);

// A font whose character height is px pixels on the 96-dpi map image (fonts keep points).
int32_t pointsForPixels(int32_t px);

// ---- Delete, group, ungroup ------------------------------------------------------------------

struct DeleteResult {
  int32_t deleted = 0;
  // Shown sites whose labels were selected: their labels stay, to be removed with the site.
  std::vector<int32_t> siteLabels;
};
// Deletes the selected objects (taking their groups apart first); the selection ends empty.
DeleteResult deleteSelection(MapDocument& doc);

struct GroupResult {
  int32_t group = -1;    // the new group's number; -1 with an empty selection
  bool refused = false;  // the map already holds kMaxGroups groups
};
// Makes one group of the selection; grouped members' outermost groups become its subgroups.
GroupResult groupSelection(MapDocument& doc);

// Dissolves the outermost groups of the selected objects; members return to the subgroups
// they had. Returns the removed group numbers, ascending.
std::vector<int32_t> ungroupSelection(MapDocument& doc);

// ---- Object properties --------------------------------------------------------------------

// The corner of bounds on which startPoint lies (1 top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right, the last match counting), 0 for none.
int startCorner(const drawStruct& o);

struct ObjectProps {
  int32_t x = 0, y = 0;           // left and top
  int32_t width = 0, height = 0;  // shapes only
  Color lineColor = 0, fillColor = 0;
  bool filled = false;
  int32_t lineWidth = 1;          // shapes only
  std::string text;               // texts only
  FontSpec font;                  // texts only; its colour becomes lineColor
};
// What the dialog shows for object p.
ObjectProps objectProps(const drawStruct& o);
// Applies the dialog's values to object p; the title object's text becomes the map title.
void applyObjectProperties(MapDocument& doc, int32_t p, const ObjectProps& props, const TextMeasure& measure);

}  // namespace plasmid
