#include "treeview/treelayout.h"

#include "documents/newick.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace treeview {

namespace {

inline int trunc_(double v) { return pixel(v); }

bool validIndex(const docs::Tree& t, int32_t i) { return i >= 0 && size_t(i) < t.nodes.size(); }

// Length from the root to every node, the root's own length left out. Groups come before
// their members in a read tree; a tree from elsewhere may not, so unknown parents are
// walked to, and a loop in the parent links counts as reaching the root.
std::vector<double> rootDistances(const docs::Tree& t) {
  const size_t n = t.nodes.size();
  std::vector<double> dist(n, 0.0);
  std::vector<char> known(n, 0);
  std::vector<int32_t> path;
  if (n) known[0] = 1;
  for (size_t i = 0; i < n; ++i) {
    if (known[i]) continue;
    path.clear();
    int32_t v = int32_t(i);
    while (validIndex(t, v) && !known[size_t(v)] && path.size() <= n) {
      path.push_back(v);
      v = t.nodes[size_t(v)].parent;
    }
    double d = validIndex(t, v) && known[size_t(v)] ? dist[size_t(v)] : 0.0;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      if (known[size_t(*it)]) continue;  // a loop met itself
      d += t.nodes[size_t(*it)].branchLength;
      dist[size_t(*it)] = d;
      known[size_t(*it)] = 1;
    }
  }
  return dist;
}

}  // namespace

int pixel(double v) {
  // A length far beyond the others puts a point millions of pixels away: it is held to a
  // range that an int and the painter take, in floating point before the conversion.
  constexpr double kFarthest = double(1 << 22);
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -kFarthest, kFarthest));
}

std::string generalNumber(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

double scaleBarValue(double scale, int innerWidth) {
  if (!(scale > 0) || innerWidth <= 0) return 0;
  double e = 0.1;
  bool shrunk = false;
  while (e * scale > double(innerWidth / 3)) {
    e *= 0.1;
    shrunk = true;
  }
  if (!shrunk)
    while (e * scale < double(innerWidth / 30)) e *= 10;
  return e;
}

TreeLayout layoutTree(docs::Tree& tree, const LayoutInput& in) {
  TreeLayout out;
  auto& nodes = tree.nodes;
  const auto count = int32_t(nodes.size());
  if (count == 0) return out;
  const double r = in.r;
  const bool printer = r != 1;
  out.left = printer ? trunc_(25 * r * 3) : 25;
  out.right = printer ? trunc_(25 * r * 3) : 25;
  out.top = printer ? trunc_(25 * r * 3) : 25;
  out.bottom = printer ? trunc_(30 * r * 3) : 30;
  out.placed.assign(size_t(count), 0);
  const int half = in.textHeight / 2;

  std::vector<double> kept;
  if (in.hideDistances) {
    kept.reserve(nodes.size());
    for (const auto& node : nodes) kept.push_back(node.branchLength);
    docs::fillPathLengths(tree);
  }

  std::vector<int32_t> leaves;
  for (int32_t i = 0; i < count; ++i)
    if (nodes[size_t(i)].leaf) leaves.push_back(i);
  const auto n = int32_t(leaves.size());

  // A tree of groups only has no rows: nothing is drawn.
  if (n > 0) {
    out.rowHeight = (in.height - out.top - out.bottom) / n;
    const std::vector<double> dist = rootDistances(tree);
    double greatest = 0;
    int widest = 0;
    // A leaf's label starts right of its whole branch: past its parent when the length is negative.
    auto labelDist = [&](int32_t leaf) {
      const double b = nodes[size_t(leaf)].branchLength;
      return b < 0 && b != -1.0 ? dist[size_t(leaf)] - b : dist[size_t(leaf)];
    };
    for (int32_t leaf : leaves) {
      greatest = std::max(greatest, labelDist(leaf));
      if (size_t(leaf) < in.labelWidth.size()) widest = std::max(widest, in.labelWidth[size_t(leaf)]);
    }
    // Negative lengths (neighbour-joining gives them) put nodes left of the root: the
    // drawing then starts at the leftmost node, so that every leaf stays in view.
    double least = 0;
    for (double d : dist) least = std::min(least, d);
    // All lengths 0: every leaf stands at the left margin, no scale bar.
    const double span = greatest - least;
    if (span > 0 && std::isfinite(span)) out.scale = double(in.width - out.left - out.right - widest - 10) / span;
    const double scale = out.scale;
    const double origin = out.left - least * scale;

    out.labels.reserve(leaves.size());
    out.lines.reserve(nodes.size() * 2);
    for (int32_t i = 0; i < n; ++i) {
      docs::TreeNode& leaf = nodes[size_t(leaves[size_t(i)])];
      const int y = out.top + i * out.rowHeight;
      const double d = dist[size_t(leaves[size_t(i)])];
      leaf.x = origin + d * scale;
      leaf.y = y;
      out.labels.push_back({leaves[size_t(i)], trunc_(origin + labelDist(leaves[size_t(i)]) * scale) + 5, y - half});
      out.placed[size_t(leaves[size_t(i)])] = 1;
      out.lines.push_back({trunc_(leaf.x), y, trunc_(leaf.x - leaf.branchLength * scale), y});
    }

    // Groups: placed once two members are, midway between them, by a sweep that runs
    // forward from the first leaf, turns at the last node and at node 0, and stops when
    // every node is placed or a whole round placed nothing more.
    auto place = [&](int32_t p, double x, double y) {
      docs::TreeNode& g = nodes[size_t(p)];
      g.x = x;
      g.y = y;
      // -1 is "no length given"; a negative length of a neighbour-joining tree is drawn.
      if (g.branchLength != -1.0)
        out.lines.push_back({trunc_(g.x), trunc_(g.y), trunc_(g.x - g.branchLength * scale), trunc_(g.y)});
      out.placed[size_t(p)] = 1;
      out.boxes.push_back(p);
    };
    auto examine = [&](int32_t a) -> bool {
      const docs::TreeNode& A = nodes[size_t(a)];
      if (!out.placed[size_t(a)] || !validIndex(tree, A.parent) || A.parent == a) return false;
      const int32_t p = A.parent;
      if (out.placed[size_t(p)]) return false;
      int32_t c = -1;
      for (int32_t m : nodes[size_t(p)].children)
        if (m != a && validIndex(tree, m) && out.placed[size_t(m)] && nodes[size_t(m)].parent == p && (c < 0 || m < c))
          c = m;
      if (c >= 0) {
        const docs::TreeNode& C = nodes[size_t(c)];
        place(p, C.x - C.branchLength * scale, (C.y + A.y) * 0.5);
        out.lines.push_back({trunc_(nodes[size_t(p)].x), trunc_(C.y), trunc_(nodes[size_t(p)].x), trunc_(A.y)});
        return true;
      }
      // A group of one member sits at its member's height.
      if (nodes[size_t(p)].children.size() == 1 && nodes[size_t(p)].children[0] == a) {
        place(p, A.x - A.branchLength * scale, A.y);
        return true;
      }
      return false;
    };
    int32_t unplaced = count - n;
    int32_t idx = leaves.front();
    int dir = 1;
    int64_t sinceProgress = 0;
    while (unplaced > 0 && sinceProgress <= 2 * int64_t(count) + 2) {
      if (examine(idx)) {
        --unplaced;
        sinceProgress = 0;
      } else {
        ++sinceProgress;
      }
      idx += dir;
      if (idx >= count) {
        idx = count - 1;
        dir = -1;
      } else if (idx < 0) {
        idx = 0;
        dir = 1;
      }
    }
    // Members after the second: joined to the one listed before each.
    for (int32_t g = 0; g < count; ++g) {
      const docs::TreeNode& G = nodes[size_t(g)];
      if (G.leaf || G.children.size() <= 2 || !out.placed[size_t(g)]) continue;
      for (size_t k = 1; k < G.children.size(); ++k) {
        const int32_t a = G.children[k], b = G.children[k - 1];
        if (!validIndex(tree, a) || !validIndex(tree, b) || !out.placed[size_t(a)] || !out.placed[size_t(b)]) continue;
        out.lines.push_back({trunc_(G.x), trunc_(nodes[size_t(a)].y), trunc_(G.x), trunc_(nodes[size_t(b)].y)});
      }
    }

    // Legend.
    const int dy = trunc_(in.height - out.bottom + 10 * r);
    out.legendX = out.left;
    out.legendY = dy - in.textHeight;
    if (in.noDistance || in.hideDistances) {
      if (!in.hideDistances) {
        out.legend = TreeLayout::Legend::NoDistanceNote;
        out.legendText = "No distance information in this tree";
      }
    } else if (scale > 0) {
      out.barValue = scaleBarValue(scale, in.width - out.left - out.right);
      out.legend = TreeLayout::Legend::ScaleBar;
      out.bar = {out.left, dy, trunc_(out.left + out.barValue * scale), dy};
      out.legendText = generalNumber(out.barValue);
    }
  }

  if (in.hideDistances)
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i].branchLength = kept[i];
  return out;
}

int32_t hitNode(const docs::Tree& tree, const TreeLayout& layout, const std::vector<int>& labelWidth,
                const std::vector<int>& labelHeight, int x, int y) {
  const auto count = int32_t(tree.nodes.size());
  for (int32_t i = 0; i < count && size_t(i) < layout.placed.size(); ++i) {
    if (!layout.placed[size_t(i)]) continue;
    const docs::TreeNode& node = tree.nodes[size_t(i)];
    if (node.leaf) {
      const int w = size_t(i) < labelWidth.size() ? labelWidth[size_t(i)] : 0;
      const int h = size_t(i) < labelHeight.size() ? labelHeight[size_t(i)] / 2 : 0;
      if (x >= node.x + 5 && x <= node.x + 5 + w && y >= node.y - h && y <= node.y + h) return i;
    } else if (x >= node.x - 4 && x <= node.x + 4 && y >= node.y - 4 && y <= node.y + 4) {
      return i;
    }
  }
  return -1;
}

bool flipGroup(docs::Tree& tree, int32_t group) {
  auto& nodes = tree.nodes;
  const auto count = int32_t(nodes.size());
  if (!validIndex(tree, group)) return false;
  // below[v]: 1 when v's chain of parents reaches the group, 0 when not, -1 unknown.
  std::vector<signed char> below(size_t(count), -1);
  below[size_t(group)] = 1;
  std::vector<int32_t> path;
  std::vector<int32_t> leaves;
  for (int32_t i = 0; i < count; ++i) {
    if (!nodes[size_t(i)].leaf) continue;
    path.clear();
    int32_t v = nodes[size_t(i)].parent;
    while (validIndex(tree, v) && below[size_t(v)] < 0 && int32_t(path.size()) <= count) {
      path.push_back(v);
      v = nodes[size_t(v)].parent;
    }
    const signed char answer = validIndex(tree, v) && below[size_t(v)] > 0 ? 1 : 0;
    for (int32_t p : path) below[size_t(p)] = answer;
    if (answer) leaves.push_back(i);
  }
  if (leaves.empty()) return false;
  for (size_t a = 0, b = leaves.size() - 1; a < b; ++a, --b) std::swap(nodes[size_t(leaves[a])], nodes[size_t(leaves[b])]);

  // Member lists: an entry whose node now has another parent takes an unlisted node of
  // this parent, the highest-numbered first.
  std::vector<int32_t> parents;
  for (int32_t leaf : leaves) parents.push_back(nodes[size_t(leaf)].parent);
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (int32_t p : parents) {
    if (!validIndex(tree, p)) continue;
    auto& list = nodes[size_t(p)].children;
    std::vector<int32_t> unlisted;
    for (int32_t leaf : leaves)
      if (nodes[size_t(leaf)].parent == p && std::find(list.begin(), list.end(), leaf) == list.end())
        unlisted.push_back(leaf);
    for (auto& entry : list) {
      if (unlisted.empty()) break;
      if (validIndex(tree, entry) && nodes[size_t(entry)].parent == p) continue;
      entry = unlisted.back();
      unlisted.pop_back();
    }
  }

  // The writer follows the member lists, the drawing the leaf numbers: every group at or
  // below the turned one lists its members in the order of their first leaf, so that the
  // saved tree reads back as drawn.
  std::vector<int32_t> firstLeaf(size_t(count), INT32_MAX);
  for (int32_t i = 0; i < count; ++i) {
    if (!nodes[size_t(i)].leaf) continue;
    int32_t v = i;
    for (int32_t steps = 0; validIndex(tree, v) && firstLeaf[size_t(v)] > i && steps <= count; ++steps) {
      firstLeaf[size_t(v)] = i;
      v = nodes[size_t(v)].parent;
    }
  }
  auto key = [&](int32_t m) { return validIndex(tree, m) ? firstLeaf[size_t(m)] : INT32_MAX; };
  for (int32_t g = 0; g < count; ++g) {
    if (nodes[size_t(g)].leaf || below[size_t(g)] != 1) continue;
    auto& list = nodes[size_t(g)].children;
    std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
  }
  return true;
}

bool renameLeaf(docs::Tree& tree, int32_t leaf, const std::string& label) {
  if (label.empty() || !validIndex(tree, leaf) || !tree.nodes[size_t(leaf)].leaf) return false;
  tree.nodes[size_t(leaf)].label = label;
  return true;
}

}  // namespace treeview
