#pragma once
// The rectangular drawing of a phylogenetic tree as plain numbers: where every node,
// branch, label and the scale bar go on a canvas of a given size. The window paints
// what this returns, on the screen and on paper alike.
#include "documents/aligndocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace treeview {

struct LayoutInput {
  int width = 0, height = 0;  // the canvas
  double r = 1;               // printer text height over screen text height; 1 on the screen
  int textHeight = 0;         // height of "AA" in the drawing font
  std::vector<int> labelWidth;  // per node; only leaves are read
  bool hideDistances = false;   // "Don't View Distances" is down
  bool noDistance = false;      // the tree carries no distance information
};

struct Segment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct LabelPlace {
  int32_t node = -1;
  int x = 0, y = 0;  // top left corner of the text
};

struct TreeLayout {
  int left = 0, right = 0, top = 0, bottom = 0;
  int rowHeight = 0;
  double scale = 0;     // pixels per unit of length; 0 when no leaf lies beyond the root
  std::vector<Segment> lines;  // branches and the vertical joins, in drawing order
  std::vector<int32_t> boxes;  // placed groups, boxed on the screen
  std::vector<LabelPlace> labels;
  std::vector<char> placed;    // per node
  // Below the tree: a scale bar with its value, or the no-distance note, or nothing.
  enum class Legend { None, NoDistanceNote, ScaleBar } legend = Legend::None;
  Segment bar;
  double barValue = 0;
  std::string legendText;
  int legendX = 0, legendY = 0;  // top left corner of the legend text
};

// Lays the tree out, keeping each placed node's position in its x and y. With hidden
// distances the filled lengths are used and the real ones stay as they were.
TreeLayout layoutTree(docs::Tree& tree, const LayoutInput& in);

// The scale bar's length in units: 0.1 shrunk or grown by tens to between a thirtieth
// and a third of the width between the margins. 0 when scale is not above 0.
double scaleBarValue(double scale, int innerWidth);

// A position in pixels: cut toward zero, held within a few million pixels either way; 0
// for a position that is no number.
int pixel(double v);

// The general number format, up to 15 significant digits ("0.1", "0.01", "10").
std::string generalNumber(double v);

// The node at a point: a placed group by its 9 x 9 box, a leaf by its label (labelHeight
// per node, as labelWidth); -1 when none. Lowest node number first.
int32_t hitNode(const docs::Tree& tree, const TreeLayout& layout, const std::vector<int>& labelWidth,
                const std::vector<int>& labelHeight, int x, int y);

// Turns a group upside down: the leaves below it reverse their order from top to bottom,
// each keeping its label, length and parent; member lists follow. False (nothing changed)
// when no leaf lies below the group.
bool flipGroup(docs::Tree& tree, int32_t group);

// Gives a leaf a new label; false when the text is empty or the node no leaf.
bool renameLeaf(docs::Tree& tree, int32_t leaf, const std::string& label);

}  // namespace treeview
