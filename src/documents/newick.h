#pragma once
// Phylogenetic trees in the parenthesised Newick notation: one parser shared by the
// tree files opened on their own and the trees associated with an alignment, the
// filling of missing branch lengths and the tree writer.
#include "documents/aligndocument.h"

#include <string>
#include <string_view>

namespace docs {

enum class NewickStatus {
  Ok,
  Invalid,    // unbalanced parentheses or no '(': not a tree
  BadLength,  // a length text that is no decimal number; badText holds it
  End,        // no further '(' in the text
};

struct NewickParse {
  NewickStatus status = NewickStatus::End;
  Tree tree;            // nodes: groups in '(' order (0 is the root), then the leaves
  size_t next = 0;      // where the next tree may start (after the ';')
  std::string badText;  // the length text that could not be converted
};

// Reads the tree that starts at the first '(' at or after pos, up to its ';' or the end
// of the text. A name directly after ')' labels the group just closed (a support value);
// a name beginning with a single quote runs to the closing quote ('' is a quote) and may
// hold any character. A bracketed comment is passed over; right after a group (and its
// length) it labels the group when it has no label, as ClustalW's bootstrap values do.
// A length is ':' then blanks or colons, then an optional sign, digits and '.', with an
// optional exponent. Groups list all their members.
NewickParse parseNewick(std::string_view text, size_t pos = 0);

// The message of a length text that is no number.
std::string badLengthMessage(const std::string& text);

// Replaces every branch length so that each root-to-leaf path sums to 1 (the deepest
// leaves get steps of 1/depth; others share what is given and split the rest).
void fillPathLengths(Tree& tree);
// True when a node other than the root has no length.
bool lengthMissing(const Tree& tree);

// The tree as Newick text: labels, ")" then a group's label, ": " and the length in
// six significant digits when the tree has distances, ";" at the end.
std::string newickText(const Tree& tree, bool withDistances);

// Labels of the leaves in node order.
std::vector<std::string> leafLabels(const Tree& tree);

// Reads every tree of a tree file into the document's associated trees and reports as
// the import command does ("File ... not found.", the invalid-tree and limit messages).
// Returns the number of trees added.
int readTreeFile(AlignDocument& doc, const std::string& path);

// Puts an edited copy of an associated tree back in place of the record of the same id
// (its nodes and no-distance flag); the document then counts as changed. False when no
// record has that id (removed meanwhile, or the id is 0).
bool replaceTree(AlignDocument& doc, const Tree& edited);

// The warning of the tree import when a leaf of one of the trees from index first on has
// no sequence of the same title (upper-cased), or a tree has more leaves than the
// document has records; empty when all is well.
std::string treeTitleWarning(const AlignDocument& doc, size_t first);

}  // namespace docs
