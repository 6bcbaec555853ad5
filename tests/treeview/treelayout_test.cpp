// The tree drawing as numbers: node positions, rows, scale and scale bar, hidden
// distances, odd trees that must still end, and the two edits (rename, turning a group).
#include "treeview/treelayout.h"

#include "documents/newick.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using docs::Tree;
using treeview::LayoutInput;
using treeview::TreeLayout;

Tree parsed(const char* text) {
  docs::NewickParse p = docs::parseNewick(text);
  EXPECT_EQ(p.status, docs::NewickStatus::Ok) << text;
  if (docs::lengthMissing(p.tree)) {
    docs::fillPathLengths(p.tree);
    p.tree.lengthsMissing = true;
  }
  return p.tree;
}

LayoutInput input(const Tree& t, int width, int height, int labelWidth = 7) {
  LayoutInput in;
  in.width = width;
  in.height = height;
  in.textHeight = 14;
  in.labelWidth.assign(t.nodes.size(), labelWidth);
  in.noDistance = t.lengthsMissing;
  return in;
}

std::vector<std::string> topToBottom(const Tree& t) {
  std::vector<std::string> v;
  for (const auto& n : t.nodes)
    if (n.leaf) v.push_back(n.label);
  return v;
}

TEST(TreeLayout, PlacesTheSmallTreeOnA747By367Picture) {
  Tree t = parsed("((A:1,B:1):1,C:1);");
  const TreeLayout l = treeview::layoutTree(t, input(t, 747, 367));
  EXPECT_EQ(l.rowHeight, 104);
  EXPECT_DOUBLE_EQ(l.scale, 340);
  struct Where {
    int node;
    double x, y;
  };
  // Groups 0 and 1, then A, B, C.
  for (const Where w : {Where{2, 705, 25}, Where{3, 705, 129}, Where{4, 365, 233}, Where{1, 365, 77}, Where{0, 25, 155}}) {
    EXPECT_DOUBLE_EQ(t.nodes[size_t(w.node)].x, w.x) << w.node;
    EXPECT_DOUBLE_EQ(t.nodes[size_t(w.node)].y, w.y) << w.node;
  }
  // A's label stands 5 pixels right of its branch end, half a text height up.
  ASSERT_EQ(l.labels.size(), 3u);
  EXPECT_EQ(l.labels[0].x, 710);
  EXPECT_EQ(l.labels[0].y, 25 - 7);
  // The scale bar: 0.1 is 34 pixels, within a third and a thirtieth of 697.
  EXPECT_EQ(l.legend, TreeLayout::Legend::ScaleBar);
  EXPECT_DOUBLE_EQ(l.barValue, 0.1);
  EXPECT_EQ(l.legendText, "0.1");
  EXPECT_EQ(l.bar.x1, 25);
  EXPECT_EQ(l.bar.x2, 59);
  EXPECT_EQ(l.bar.y1, 367 - 30 + 10);
  EXPECT_EQ(l.boxes.size(), 2u);
}

TEST(TreeLayout, ScaleBarShrinksAndGrowsByTens) {
  struct Case {
    double scale;
    int inner;
    const char* text;
  };
  for (const Case c : {Case{340, 697, "0.1"}, Case{34000, 697, "0.001"}, Case{3, 697, "10"}, Case{0.3, 697, "100"}}) {
    const double e = treeview::scaleBarValue(c.scale, c.inner);
    EXPECT_EQ(treeview::generalNumber(e), c.text) << c.scale;
  }
  EXPECT_EQ(treeview::scaleBarValue(0, 697), 0);  // no scale: no bar, no endless growing
}

TEST(TreeLayout, HiddenDistancesEndEveryLeafAtOneDepthAndKeepTheLengths) {
  Tree t = parsed("((A:1,B:3):1,C:0.5);");
  LayoutInput in = input(t, 747, 367);
  in.hideDistances = true;
  const TreeLayout l = treeview::layoutTree(t, in);
  EXPECT_DOUBLE_EQ(t.nodes[2].x, t.nodes[3].x);
  EXPECT_DOUBLE_EQ(t.nodes[2].x, t.nodes[4].x);
  EXPECT_EQ(l.legend, TreeLayout::Legend::None);
  EXPECT_EQ(docs::newickText(t, true), "((A: 1,B: 3): 1,C: 0.5);");
}

TEST(TreeLayout, ATreeWithoutDistancesSaysSoWhenDistancesAreAsked) {
  Tree t = parsed("((A,B),C);");
  const TreeLayout l = treeview::layoutTree(t, input(t, 747, 367));
  EXPECT_EQ(l.legend, TreeLayout::Legend::NoDistanceNote);
  EXPECT_EQ(l.legendText, "No distance information in this tree");
  EXPECT_DOUBLE_EQ(t.nodes[2].x, t.nodes[4].x);  // the filled lengths
}

TEST(TreeLayout, OddTreesEndAndPlaceWhatTheyCan) {
  // A group of one member sits at its member's height.
  Tree one = parsed("((A:1):1,B:1);");
  TreeLayout l = treeview::layoutTree(one, input(one, 747, 367));
  EXPECT_TRUE(l.placed[1]);
  EXPECT_DOUBLE_EQ(one.nodes[1].y, one.nodes[2].y);
  EXPECT_TRUE(l.placed[0]);
  // Groups only: nothing to draw, no division by zero.
  Tree groups = parsed("(());");
  l = treeview::layoutTree(groups, input(groups, 747, 367));
  EXPECT_TRUE(l.labels.empty());
  EXPECT_TRUE(l.lines.empty());
  // An empty group stays unplaced; the rest is drawn.
  Tree empty = parsed("((),A:1,B:1);");
  l = treeview::layoutTree(empty, input(empty, 747, 367));
  EXPECT_FALSE(l.placed[1]);
  EXPECT_TRUE(l.placed[0]);
  // All lengths 0: no scale, no bar.
  Tree zero = parsed("(A:0,B:0);");
  l = treeview::layoutTree(zero, input(zero, 747, 367));
  EXPECT_EQ(l.scale, 0);
  EXPECT_EQ(l.legend, TreeLayout::Legend::None);
  // Twelve members: all drawn, joined one to the next.
  Tree wide = parsed("(a:1,b:1,c:1,d:1,e:1,f:1,g:1,h:1,i:1,j:1,k:1,l:1);");
  l = treeview::layoutTree(wide, input(wide, 747, 700));
  EXPECT_EQ(l.labels.size(), 12u);
  EXPECT_TRUE(l.placed[0]);
}

// A length far beyond the others gives positions that an int cannot hold: the layout
// holds them within reach, on the side they belong to, and a sum that overflows to
// infinity draws at the margin.
TEST(TreeLayout, FarLengthsStayWithinReachOnTheirSide) {
  auto within = [](const TreeLayout& l) {
    for (const auto& s : l.lines)
      for (int v : {s.x1, s.x2, s.y1, s.y2})
        if (v < -(1 << 23) || v > (1 << 23)) return false;
    return true;
  };
  Tree root = parsed("(A:1,B:1):1e300;");
  TreeLayout l = treeview::layoutTree(root, input(root, 747, 367));
  EXPECT_TRUE(within(l));
  // The root's own branch runs from the margin far to the left.
  EXPECT_TRUE(std::any_of(l.lines.begin(), l.lines.end(),
                          [](const treeview::Segment& s) { return s.x1 == 25 && s.x2 < -100000; }));
  Tree group = parsed("((A:-1e15,B:-1e15):1e15,C:1);");
  l = treeview::layoutTree(group, input(group, 747, 367));
  EXPECT_TRUE(within(l));
  for (const auto& s : l.lines) EXPECT_GE(std::min(s.x1, s.x2), 0);  // nothing wraps round to the left
  Tree endless = parsed("((A:1e308):1e308,B:1);");
  l = treeview::layoutTree(endless, input(endless, 747, 367));
  EXPECT_TRUE(within(l));
  EXPECT_EQ(l.scale, 0);
}

// Neighbour-joining trees carry negative lengths, which reach left of the root: the
// drawing starts at the leftmost node, so every leaf and label stays inside the picture.
TEST(TreeLayout, NegativeLengthsKeepEveryLeafInView) {
  for (const char* text : {"(A:0.1,(B:-0.3,C:0.2):0.05,(D:-0.5,(E:0.02,F:-0.4):-0.1):0.03,G:0.1);",
                           "(Turkey:0.00321,(Salmo_gair:-0.01250,H._Sapiens:0.20401):0.05310,Chimp:0.10043);",
                           "(A:-1,B:-2);", "((A:-1,B:-2):5,C:1);"}) {
    SCOPED_TRACE(text);
    Tree t = parsed(text);
    const TreeLayout l = treeview::layoutTree(t, input(t, 747, 367, 40));
    EXPECT_GT(l.scale, 0);
    for (const auto& label : l.labels) {
      EXPECT_GE(t.nodes[size_t(label.node)].x, l.left);
      EXPECT_GE(label.x, 0);
      EXPECT_LE(label.x + 40, 747);
      // No line runs through a label: its row's branch ends left of it.
      const docs::TreeNode& leaf = t.nodes[size_t(label.node)];
      for (const auto& s : l.lines)
        if (s.y1 == s.y2 && s.y1 == treeview::pixel(leaf.y)) {
          EXPECT_LT(std::max(s.x1, s.x2), label.x) << leaf.label;
        }
    }
    for (const auto& s : l.lines) EXPECT_GE(std::min(s.x1, s.x2), l.left - 1);  // cut toward zero
    // Every placed group but the root is joined to its parent by its branch.
    for (size_t g = 1; g < t.nodes.size(); ++g) {
      if (t.nodes[g].leaf) continue;
      const int gx = treeview::pixel(t.nodes[g].x), gy = treeview::pixel(t.nodes[g].y);
      EXPECT_TRUE(std::any_of(l.lines.begin(), l.lines.end(), [&](const treeview::Segment& s) {
        return s.y1 == gy && s.y2 == gy && s.x1 == gx && s.x2 != gx;
      })) << g;
    }
    double leftmost = 1e9;
    for (size_t i = 0; i < t.nodes.size(); ++i)
      if (l.placed[i]) leftmost = std::min(leftmost, t.nodes[i].x);
    EXPECT_NEAR(leftmost, l.left, 1e-9);
  }
}

TEST(TreeLayout, TurningAGroupReversesItsLeaves) {
  Tree t = parsed("((A,B),C);");
  ASSERT_TRUE(treeview::flipGroup(t, 1));
  EXPECT_EQ(topToBottom(t), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(docs::newickText(t, false), "((B,A),C);");
  Tree u = parsed("((A,B),C);");
  ASSERT_TRUE(treeview::flipGroup(u, 0));
  EXPECT_EQ(topToBottom(u), (std::vector<std::string>{"C", "B", "A"}));
  // Every member list names nodes of that group, each once.
  for (size_t g = 0; g < u.nodes.size(); ++g)
    for (int32_t m : u.nodes[g].children) EXPECT_EQ(u.nodes[size_t(m)].parent, int32_t(g));
  // The saved tree reads back in the order drawn, sub-groups and all.
  EXPECT_EQ(docs::newickText(u, false), "(C,(B,A));");
  EXPECT_EQ(topToBottom(docs::parseNewick(docs::newickText(u, false)).tree), topToBottom(u));
  Tree v = parsed("(((A:1,B:2):3,(C:4,D:5):6):7,E:8);");
  ASSERT_TRUE(treeview::flipGroup(v, 1));
  EXPECT_EQ(docs::newickText(v, true), "(((D: 5,C: 4): 6,(B: 2,A: 1): 3): 7,E: 8);");
  ASSERT_TRUE(treeview::flipGroup(v, 0));
  EXPECT_EQ(docs::newickText(v, true), "(E: 8,((A: 1,B: 2): 3,(C: 4,D: 5): 6): 7);");
  // A group without leaves below changes nothing.
  Tree e = parsed("((),A);");
  EXPECT_FALSE(treeview::flipGroup(e, 1));
}

TEST(TreeLayout, RenameTakesOnlyANonEmptyLabelForALeaf) {
  Tree t = parsed("((A:1,B:2):1,C:3);");
  EXPECT_TRUE(treeview::renameLeaf(t, 2, "Homo sapiens"));
  EXPECT_FALSE(treeview::renameLeaf(t, 3, ""));
  EXPECT_FALSE(treeview::renameLeaf(t, 1, "group"));
  EXPECT_EQ(docs::newickText(t, true), "((Homo sapiens: 1,B: 2): 1,C: 3);");
}

TEST(TreeLayout, HitsGroupBoxesAndLeafLabels) {
  Tree t = parsed("((A:1,B:1):1,C:1);");
  const TreeLayout l = treeview::layoutTree(t, input(t, 747, 367));
  const std::vector<int> w(t.nodes.size(), 7), h(t.nodes.size(), 14);
  EXPECT_EQ(treeview::hitNode(t, l, w, h, 365 + 3, 77 - 3), 1);  // the group box
  EXPECT_EQ(treeview::hitNode(t, l, w, h, 712, 25), 2);          // A's label
  EXPECT_EQ(treeview::hitNode(t, l, w, h, 705, 25), -1);         // A's branch end
  EXPECT_EQ(treeview::hitNode(t, l, w, h, 300, 300), -1);
}

TEST(TreeLayout, ADeepTreeLaysOutInOneGo) {
  // A caterpillar of 10000 leaves.
  std::string s;
  const int n = 10000;
  for (int i = 1; i < n; ++i) s += '(';
  s += "L0:1";
  for (int i = 1; i < n; ++i) s += ",L" + std::to_string(i) + ":1)";
  s += ';';
  Tree t = parsed(s.c_str());
  const TreeLayout l = treeview::layoutTree(t, input(t, 800, 55 + n * 14));
  for (size_t i = 0; i < t.nodes.size(); ++i) ASSERT_TRUE(l.placed[i]) << i;
}

}  // namespace
