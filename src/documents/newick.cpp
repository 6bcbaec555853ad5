/*
 * Turns Newick text into trees and back, and ties the trees to an alignment document. The Lexer
 * cuts the text into tokens; parseNewick runs it twice over the same stretch, first to check the
 * balance and count the nodes, then to fill a node list of exactly that size. Nodes refer to one
 * another by index, with node 0 as the root, and a branch length of -1 stands for none.
 * readTreeFile calls parseNewick again and again, going on from where the last tree ended, while
 * newickText writes labels so that the same Lexer can read them back.
 */
#include "documents/newick.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace docs {

namespace {

// Other is the comma. Characters that begin no token, such as line breaks between items, are
// skipped and yield nothing.
enum class Tok { Open, Close, Name, Length, Comment, Other, End };

// Differs from nameChar in the blank and the '.': both may stand inside a name but not begin it,
// so "A.1 b" is one name while blanks before it are skipped.
inline bool nameStart(unsigned char c) {
  return c >= 33 && c <= 126 && c != '(' && c != ')' && c != ',' && c != ':' && c != '.' && c != ';';
}
inline bool nameChar(unsigned char c) {
  return c >= 32 && c <= 126 && c != '(' && c != ')' && c != ',' && c != ':' && c != ';';
}
inline bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Splits one tree's text into items; stops at an unquoted ';' or the end of the text.
struct Lexer {
  std::string_view t;
  size_t i;
  // A view into t, so the source text must outlive it; name() makes the copy that is kept.
  std::string_view text;  // of the last name or length (quotes still doubled)
  bool quoted = false;

  Tok next() {
    while (i < t.size()) {
      const auto c = static_cast<unsigned char>(t[i]);
      // The ';' is not consumed: i stays on it, and parseNewick works out the start of the next
      // tree from there.
      if (c == ';') return Tok::End;
      if (c == '(') { ++i; return Tok::Open; }
      if (c == ')') { ++i; return Tok::Close; }
      if (c == ':') {
        ++i;
        while (i < t.size() && (t[i] == ' ' || t[i] == ':')) ++i;
        // Nothing numeric after the colon leaves an empty text, which toLength refuses, so
        // "(A:,B)" ends as BadLength.
        const size_t s = i;
        // Neighbour-joining gives negative lengths: a sign belongs to the number.
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        while (i < t.size() && (digit(static_cast<unsigned char>(t[i])) || t[i] == '.')) ++i;
        // An exponent belongs to the number when digits follow it.
        if (i > s && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
          // Looks ahead with j so that i moves only when digits are found: "1e-5" is taken whole,
          // while "1ex" gives the length "1" and leaves "ex" to the next token.
          size_t j = i + 1;
          if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
          if (j < t.size() && digit(static_cast<unsigned char>(t[j]))) {
            while (j < t.size() && digit(static_cast<unsigned char>(t[j]))) ++j;
            i = j;
          }
        }
        text = t.substr(s, i - s);
        return Tok::Length;
      }
      // A bracketed comment, where ClustalW's bootstrap trees put their support values.
      if (c == '[') {
        const size_t s = ++i;
        while (i < t.size() && t[i] != ']') ++i;
        text = t.substr(s, i - s);
        if (i < t.size()) ++i;
        return Tok::Comment;
      }
      // This test and the one for '[' must stand before nameStart, which would accept both
      // characters. An unclosed quote or bracket runs to the end of the text.
      if (c == '\'') {
        const size_t s = ++i;
        while (i < t.size()) {
          if (t[i] == '\'') {
            // A doubled quote is stepped over and stays doubled in text; name() halves it, so
            // 'it''s' comes out as it's.
            if (i + 1 < t.size() && t[i + 1] == '\'') { i += 2; continue; }
            break;
          }
          ++i;
        }
        text = t.substr(s, i - s);
        if (i < t.size()) ++i;  // the closing quote
        quoted = true;
        return Tok::Name;
      }
      if (nameStart(c)) {
        const size_t s = i;
        while (i < t.size() && nameChar(static_cast<unsigned char>(t[i]))) ++i;
        text = t.substr(s, i - s);
        quoted = false;
        return Tok::Name;
      }
      ++i;
      if (c == ',') return Tok::Other;  // ends a group's label place
    }
    return Tok::End;
  }

  std::string name() const {
    if (!quoted) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
      out += text[k];
      if (text[k] == '\'' && k + 1 < text.size() && text[k + 1] == '\'') ++k;
    }
    return out;
  }
};

bool toLength(std::string_view s, double& v) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);  // from_chars takes only '-'
  if (s.empty() || s[0] == '+') return false;
  // The whole text must convert: "1.2.3" stops after 1.2 and is refused, as is a number beyond the
  // range of a double.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A label is written as it is unless the reader would take it apart (a name that holds
// ( ) , : ; or begins with a blank, '.', a quote or the '[' of a comment): then it is
// quoted. A leaf without a name is written as '' so that it stays a leaf.
void writeLabel(std::string& out, const std::string& label, bool leaf) {
  if (label.empty() && !leaf) return;
  // A quote or '[' matters only in first place, so O'Brien and A.1 go out as they are, while .5 is
  // quoted.
  bool plain = !label.empty() && nameStart(static_cast<unsigned char>(label[0])) && label[0] != '\'' &&
               label[0] != '[';
  for (size_t k = 0; plain && k < label.size(); ++k) plain = nameChar(static_cast<unsigned char>(label[k]));
  if (plain) {
    out += label;
    return;
  }
  out += '\'';
  for (char c : label) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
}

}  // namespace

std::string badLengthMessage(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

NewickParse parseNewick(std::string_view text, size_t pos) {
  NewickParse r;
  const size_t open = text.find('(', std::min(pos, text.size()));
  if (open == std::string_view::npos) {
    r.next = text.size();
    return r;
  }
  // Pass 1: balance and counts.
  int32_t groups = 0, leaves = 0, depth = 0;
  bool afterClose = false;
  Lexer lx{text, open, {}};
  for (Tok k; (k = lx.next()) != Tok::End;) {
    if (k == Tok::Open) {
      ++groups;
      ++depth;
      afterClose = false;
    } else if (k == Tok::Close) {
      // A ')' too many leaves depth at -1, which the check below reports as Invalid.
      if (--depth < 0) break;
      afterClose = true;
    } else if (k == Tok::Name) {
      // Pass 2 must tell a leaf from a group's label by the same rule, because the node list is
      // sized from this count. In "(A,B)C;" there are two leaves, and C is the label.
      if (!afterClose) ++leaves;
      afterClose = false;
    } else if (k == Tok::Length) {
      afterClose = false;
    } else if (k == Tok::Comment) {
      // leaves the place of a group's label as it was
    } else {
      afterClose = false;
    }
  }
  const size_t end = lx.i;
  // Set before any verdict on the tree, and past its ';' if there is one, so a caller that goes on
  // moves forward.
  r.next = end < text.size() ? end + 1 : end;
  if (depth != 0 || groups == 0) {
    r.status = NewickStatus::Invalid;
    return r;
  }

  // Pass 2: nodes.
  std::vector<TreeNode>& nodes = r.tree.nodes;
  nodes.resize(size_t(groups) + size_t(leaves));
  std::vector<int32_t> open_;  // groups not yet closed, innermost last
  open_.reserve(64);
  // Groups take the numbers from 0 and leaves those after them: "((A,B),C);" gives root 0, inner
  // group 1, then A, B and C as 2, 3 and 4. last is the node that a following length or label
  // belongs to.
  int32_t nextGroup = 0, nextLeaf = groups, current = -1, last = -1;
  afterClose = false;
  auto addChild = [&](int32_t parent, int32_t child) {
    nodes[size_t(child)].parent = parent;
    nodes[size_t(parent)].children.push_back(child);
  };
  lx = Lexer{text, open, {}};
  for (Tok k; (k = lx.next()) != Tok::End;) {
    switch (k) {
      case Tok::Open:
        current = nextGroup++;
        open_.push_back(current);
        afterClose = false;
        break;
      case Tok::Close:
        if (!open_.empty()) open_.pop_back();
        // A group is hung on its parent when it closes, which is still before its next sibling, so
        // children stand in text order. The root has no parent to join.
        if (current > 0) {
          // The stack is empty when a further group follows the closed root, as in "(A),(B)"; that
          // group then joins the root.
          const int32_t parent = open_.empty() ? 0 : open_.back();
          addChild(parent, current);
          last = current;
          current = parent;
        } else {
          last = 0;
        }
        afterClose = true;
        break;
      case Tok::Name:
        if (afterClose && last >= 0) {
          nodes[size_t(last)].label = lx.name();
        } else {
          const int32_t leaf = nextLeaf++;
          nodes[size_t(leaf)].leaf = true;
          nodes[size_t(leaf)].label = lx.name();
          addChild(current, leaf);
          last = leaf;
        }
        afterClose = false;
        break;
      case Tok::Length: {
        double v = 0;
        if (!toLength(lx.text, v)) {
          r.status = NewickStatus::BadLength;
          r.badText = std::string(lx.text);
          // No half-built tree is handed out; badText carries what the message needs.
          r.tree.nodes.clear();
          return r;
        }
        if (last >= 0) nodes[size_t(last)].branchLength = v;
        afterClose = false;
        break;
      }
      // The test is on last, not afterClose, because a length may come between: in
      // "(A,B):0.05[95]" the length has cleared afterClose, but last is still the group, which
      // gets the label 95.
      case Tok::Comment:
        // A support value in brackets becomes the group's label, as one written after ')'.
        if (last >= 0 && !nodes[size_t(last)].leaf && nodes[size_t(last)].label.empty())
          nodes[size_t(last)].label = std::string(lx.text);
        break;
      default: afterClose = false; break;
    }
  }
  r.status = NewickStatus::Ok;
  return r;
}

bool lengthMissing(const Tree& tree) {
  // Starts at 1 because the root has no branch above it.
  for (size_t i = 1; i < tree.nodes.size(); ++i)
    if (tree.nodes[i].branchLength == -1.0) return true;
  return false;
}

void fillPathLengths(Tree& tree) {
  auto& n = tree.nodes;
  const auto count = int32_t(n.size());
  // Gives -1 for a parent out of range or equal to the node itself, so the walks below never index
  // outside the list.
  auto validParent = [&](int32_t i) {
    const int32_t p = n[size_t(i)].parent;
    return p >= 0 && p < count && p != i ? p : -1;
  };
  for (auto& node : n) {
    node.visited = false;
    node.branchLength = 0;
  }
  // Depth of every node; a damaged parent chain (a loop) ends the walk at the node count.
  std::vector<int32_t> depth(size_t(count), -1);
  std::vector<int32_t> path;
  for (int32_t i = 0; i < count; ++i) {
    if (depth[size_t(i)] >= 0) continue;
    path.clear();
    int32_t v = i;
    while (v >= 0 && depth[size_t(v)] < 0 && int32_t(path.size()) <= count) {
      path.push_back(v);
      v = validParent(v);
    }
    // Numbers the path from its top down: 0 where the chain ended, or one more than the known
    // depth it ran into. Each node's depth is then reused by later walks.
    int32_t d = v >= 0 && depth[size_t(v)] >= 0 ? depth[size_t(v)] + 1 : 0;
    for (auto it = path.rbegin(); it != path.rend(); ++it) depth[size_t(*it)] = d++;
  }
  // The order decides the result. In "(((A,B),C),D)" A comes first and gives itself and both
  // groups above it 1/3; C then gets the remaining 2/3 and D a whole 1. Had C come first, the
  // outer group would have taken 1/2.
  std::vector<int32_t> leaves;
  for (int32_t i = 0; i < count; ++i)
    if (n[size_t(i)].leaf) leaves.push_back(i);
  // Deepest first; among equal depths the order does not change the result.
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](int32_t a, int32_t b) { return depth[size_t(a)] > depth[size_t(b)]; });
  // Visited nodes lie on whole paths up to the root, so a path's unvisited nodes are
  // its lower part; sum[] holds the length from a visited node up to the root.
  std::vector<double> sum(size_t(count), 0.0);
  for (int32_t leaf : leaves) {
    path.clear();
    int32_t v = leaf;
    while (v > 0 && !n[size_t(v)].visited && int32_t(path.size()) < count) {
      path.push_back(v);
      v = validParent(v);
    }
    if (v == 0) v = -1;  // the root itself counts for nothing
    const double s = v >= 0 && n[size_t(v)].visited ? sum[size_t(v)] : 0.0;
    // Nothing left to share out, as when the leaf is node 0 or already lies on a path done before;
    // it also keeps the division below from a zero count.
    if (path.empty()) continue;
    const double step = (1.0 - s) / double(path.size());
    double acc = s;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      TreeNode& node = n[size_t(*it)];
      // Groups with no leaf beneath them, and the root, are not reached here and keep the 0 set at
      // the start.
      node.branchLength = step;
      node.visited = true;
      acc += step;
      sum[size_t(*it)] = acc;
    }
  }
}

std::string newickText(const Tree& tree, bool withDistances) {
  std::string out;
  const auto& n = tree.nodes;
  if (n.empty()) return ";";
  const auto count = int32_t(n.size());
  auto writeEnd = [&](const TreeNode& node) {
    if (!node.leaf) out += ')';
    writeLabel(out, node.label, node.leaf);
    if (withDistances && node.branchLength != -1.0) {
      char buf[64];
      // Independent of the locale, so the decimal sign is a point as toLength expects; 1/3 is
      // written as 0.333333. The blank after the colon is skipped by the Lexer.
      auto r = std::to_chars(buf, buf + sizeof buf, node.branchLength, std::chars_format::general, 6);
      out += ": ";
      out.append(buf, r.ptr);
    }
  };
  // Depth first without recursion: (node, next child place).
  struct Step {
    int32_t v, k;
    bool opened;
  };
  std::vector<Step> stack{{0, 0, false}};
  // Keeps a damaged tree from looping: a child index that was already written, or is out of range,
  // is passed over.
  std::vector<char> seen(size_t(count), 0);
  seen[0] = 1;
  while (!stack.empty()) {
    // These are references into the stack's top entry. A push may move the entries, so k and
    // opened are updated before it and not touched after.
    auto& [v, k, opened] = stack.back();
    const TreeNode& node = n[size_t(v)];
    int32_t child = -1;
    while (size_t(k) < node.children.size()) {
      const int32_t c = node.children[size_t(k)];
      if (c >= 0 && c < count && !seen[size_t(c)]) {
        child = c;
        break;
      }
      ++k;
    }
    if (child >= 0) {
      // The first child opens the bracket and later ones get a comma; writeEnd closes it once the
      // children are done.
      out += opened ? ',' : '(';
      opened = true;
      ++k;
      seen[size_t(child)] = 1;
      stack.push_back({child, 0, false});
      continue;
    }
    // A group without listed members still reads back as a group.
    if (!node.leaf && !opened) out += '(';
    writeEnd(node);
    stack.pop_back();
  }
  out += ';';
  return out;
}

std::vector<std::string> leafLabels(const Tree& tree) {
  std::vector<std::string> v;
  for (const auto& node : tree.nodes)
    if (node.leaf) v.push_back(node.label);
  return v;
}

int readTreeFile(AlignDocument& doc, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    plat::showMessage("File " + path + " not found.");
    return 0;
  }
  // Read whole, since parseNewick works with positions in one text and pos carries over from tree
  // to tree.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int added = 0;
  size_t pos = 0;
  while (true) {
    if (doc.trees.size() >= size_t(kMaxTrees)) {
      // The limit is reported only if another '(' follows; a file that fills the list exactly ends
      // quietly.
      if (bytes.find('(', pos) != std::string::npos)
        plat::showMessage("You have reached the limit for number of associated trees (50)");
      break;
    }
    NewickParse p = parseNewick(bytes, pos);
    if (p.status == NewickStatus::End) break;
    if (p.status == NewickStatus::BadLength) {
      plat::showMessage(badLengthMessage(p.badText));
      break;
    }
    // Trees read before the fault stay in the document. After at least one good tree, unbalanced
    // text ends the reading without a message, unlike a bad length, which is reported either way.
    if (p.status == NewickStatus::Invalid) {
      if (added == 0)
        plat::showMessage("File: " + path + "\n" + "does not appear to be a valid Phylip-formatted tree");
      break;
    }
    p.tree.lengthsMissing = false;
    doc.trees.push_back(std::move(p.tree));
    ++added;
    pos = p.next;
  }
  return added;
}

bool replaceTree(AlignDocument& doc, const Tree& edited) {
  // Id 0 marks no record, so it must not match trees whose id is also 0.
  if (edited.id == 0) return false;
  for (Tree& t : doc.trees) {
    if (t.id != edited.id) continue;
    // Only the nodes and the flag are taken over; the record keeps its place in the list and its
    // other fields.
    t.nodes = edited.nodes;
    t.lengthsMissing = edited.lengthsMissing;
    doc.modified = true;
    return true;
  }
  return false;
}

std::string treeTitleWarning(const AlignDocument& doc, size_t first) {
  std::vector<std::string> titles;
  titles.reserve(size_t(doc.seqCount()));
  for (const auto& s : doc.seqs) titles.push_back(plat::upper(s->title));
  // Sorted for the binary search below; both sides are upper-cased, so case does not matter in the
  // match.
  std::sort(titles.begin(), titles.end());
  for (size_t t = first; t < doc.trees.size(); ++t) {
    size_t leaves = 0;
    for (const auto& node : doc.trees[t].nodes) {
      if (!node.leaf) continue;
      ++leaves;
      if (!std::binary_search(titles.begin(), titles.end(), plat::upper(node.label)))
        return "Warning:  Not all sequence titles in at least one tree exactly match the titles in the alignment.";
    }
    // Catches what the title search cannot: with one record A and two leaves named A, both names
    // are found, yet there are more leaves than records.
    if (size_t(doc.seqCount()) < leaves)
      return "Warning: There are more leaves in at least one tree than sequences in this alignment!";
  }
  return {};
}

}  // namespace docs
