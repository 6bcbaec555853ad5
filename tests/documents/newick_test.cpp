// The Newick reader, the filling of lengths, the writer and the tree import of a document;
// the reader is checked against Biopython's Bio.Phylo on the same texts.
#include "doc_testing.h"

#include "documents/newick.h"

#include <QProcess>
#include <cmath>

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;

namespace {

Tree parsed(const std::string& text) {
  NewickParse p = parseNewick(text);
  EXPECT_EQ(p.status, NewickStatus::Ok) << text;
  return p.tree;
}

// "label:parent:length" per node, in node order; groups are "(" + label.
Strings shape(const Tree& t) {
  Strings v;
  for (const auto& n : t.nodes) {
    char len[32];
    std::snprintf(len, sizeof len, "%g", n.branchLength);
    v.push_back((n.leaf ? "" : "(") + n.label + ":" + std::to_string(n.parent) + ":" + len);
  }
  return v;
}

TEST(Newick, NodesAreGroupsInOpeningOrderThenLeavesInNameOrder) {
  const Tree t = parsed("(A:0.1,(B:0.2,C:0.3):0.4);");
  EXPECT_EQ(shape(t), (Strings{"(:-1:-1", "(:0:0.4", "A:0:0.1", "B:1:0.2", "C:1:0.3"}));
  // A, then the group at its closing
  EXPECT_EQ(t.nodes[0].children, (std::vector<int32_t>{2, 1}));
}

struct Case {
  const char* text;
  Strings nodes;
};

TEST(Newick, ReadsNamesLengthsLabelsAndNesting) {
  const Case cases[] = {
      // A label after ')' is the group's own (a support value), not one more leaf.
      {"((A,B)90,C);", {"(:-1:-1", "(90:0:-1", "A:1:-1", "B:1:-1", "C:0:-1"}},
      {"((A:1,B:2)0.95:0.5,C:3)root;", {"(root:-1:-1", "(0.95:0:0.5", "A:1:1", "B:1:2", "C:0:3"}},
      // Names keep inner blanks and dots; quoted names may hold anything, '' is a quote.
      {"(Homo sapiens:0.1,Pan.t:0.2);", {"(:-1:-1", "Homo sapiens:0:0.1", "Pan.t:0:0.2"}},
      {"('A,(x)':1,'it''s':2);", {"(:-1:-1", "A,(x):0:1", "it's:0:2"}},
      // Blanks and colons before a length; exponents belong to the number.
      {"(A: :0.5,B:1e-05,C:2.5E+2);", {"(:-1:-1", "A:0:0.5", "B:0:1e-05", "C:0:250"}},
      // Signed lengths, as neighbour-joining writes them.
      {"(A:-0.05,(B:0.2,C:-2e-3):-0.4,D:+0.5);",
       {"(:-1:-1", "(:0:-0.4", "A:0:-0.05", "B:1:0.2", "C:1:-0.002", "D:0:0.5"}},
      // The root's own length, and no ';' at the end of the text.
      {"(A:1,B:2):0.5", {"(:-1:0.5", "A:0:1", "B:0:2"}},
      {"(((A,B),C),(D,E));",
       {"(:-1:-1", "(:0:-1", "(:1:-1", "(:0:-1", "A:2:-1", "B:2:-1", "C:1:-1", "D:3:-1", "E:3:-1"}},
      // Line breaks between items.
      {"(\r\nA:1,\nB:2\n);", {"(:-1:-1", "A:0:1", "B:0:2"}},
      // ClustalW's bootstrap values in brackets label their groups; other comments go.
      {"((A:0.1,B:0.2):0.3[100],C:0.4[note])[98];", {"(98:-1:-1", "(100:0:0.3", "A:1:0.1", "B:1:0.2", "C:0:0.4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(parsed(c.text)), c.nodes) << c.text;
}

TEST(Newick, RejectsUnbalancedTextsAndBadLengths) {
  for (const char* bad : {"(A,B));", "((A,B);", "A;"}) {
    NewickParse p = parseNewick(bad);
    EXPECT_NE(p.status, NewickStatus::Ok) << bad;
    EXPECT_TRUE(p.tree.nodes.empty()) << bad;
  }
  for (const char* bad : {"(A:-,B);", "(A:+-1,B);", "(A:.,B);", "(A:1.2.3,B);", "(A:,B);"}) {
    NewickParse p = parseNewick(bad);
    EXPECT_EQ(p.status, NewickStatus::BadLength) << bad;
    EXPECT_TRUE(p.tree.nodes.empty()) << bad;  // no half-built tree
  }
  EXPECT_EQ(badLengthMessage(""), "'' is not a valid floating point value");
}

TEST(Newick, AGroupKeepsAllItsMembersAndTheWriterWritesThem) {
  const Tree t = parsed("(a,b,c,d,e,f,g,h,i,j,k,l);");
  ASSERT_EQ(t.nodes.size(), 13u);
  EXPECT_EQ(t.nodes[0].children.size(), 12u);
  EXPECT_EQ(t.nodes[11].label, "k");
  EXPECT_EQ(t.nodes[11].parent, 0);
  // An eleventh member used to be dropped on save.
  EXPECT_EQ(newickText(t, false), "(a,b,c,d,e,f,g,h,i,j,k,l);");
}

TEST(Newick, TreesFollowOneAnotherAfterTheirSemicolons) {
  const std::string text = "(A,B);\n((C,D),E);\n";
  NewickParse p1 = parseNewick(text);
  NewickParse p2 = parseNewick(text, p1.next);
  NewickParse p3 = parseNewick(text, p2.next);
  EXPECT_EQ(leafLabels(p1.tree), (Strings{"A", "B"}));
  EXPECT_EQ(leafLabels(p2.tree), (Strings{"C", "D", "E"}));
  EXPECT_EQ(p3.status, NewickStatus::End);
}

TEST(Newick, FillingMakesEveryPathSumToOne) {
  Tree t = parsed("((A,B),C);");
  EXPECT_TRUE(lengthMissing(t));
  fillPathLengths(t);
  EXPECT_EQ(shape(t), (Strings{"(:-1:0", "(:0:0.5", "A:1:0.5", "B:1:0.5", "C:0:1"}));
  // Given lengths are replaced too, and paths of every depth sum to 1.
  Tree u = parsed("(((A:1,B),C:2),(D,(E,(F,G))),H);");
  fillPathLengths(u);
  for (size_t i = 0; i < u.nodes.size(); ++i) {
    if (!u.nodes[i].leaf) continue;
    double s = 0;
    for (int32_t v = int32_t(i); v > 0; v = u.nodes[size_t(v)].parent) s += u.nodes[size_t(v)].branchLength;
    EXPECT_NEAR(s, 1.0, 1e-12) << u.nodes[i].label;
  }
  EXPECT_FALSE(lengthMissing(parsed("(A:1,B:2);")));
  EXPECT_TRUE(lengthMissing(parsed("((A:1,B:2):1,C);")));
}

TEST(Newick, WriterFormatsAsTheViewerSaves) {
  EXPECT_EQ(newickText(parsed("((A:0.1,B:0.2):0.05,C:0.3);"), true), "((A: 0.1,B: 0.2): 0.05,C: 0.3);");
  EXPECT_EQ(newickText(parsed("((A,B),C);"), false), "((A,B),C);");
  EXPECT_EQ(newickText(parsed("(A:1,B:2):0.5;"), true), "(A: 1,B: 2): 0.5;");
  EXPECT_EQ(newickText(parsed("(A:0.1234567,B:0.00001);"), true), "(A: 0.123457,B: 1e-05);");
  EXPECT_EQ(newickText(parsed("((A,B)90,C);"), true), "((A,B)90,C);");
  EXPECT_EQ(newickText(parsed("((),A);"), true), "((),A);");
  // Names read from quotes that a bare name cannot hold are written quoted (a quote
  // inside a name needs none), so the saved file reads back with the same members.
  EXPECT_EQ(newickText(parsed("('A,(x)':1,'it''s':2,'.5':3,B c:4);"), true),
            "('A,(x)': 1,it's: 2,'.5': 3,B c: 4);");
  // What the writer gives reads back to the same tree.
  const Tree t = parsed("((A:0.1,B:0.00001)80:0.05,(C:3,D:4):1,E:0.3);");
  EXPECT_EQ(shape(parsed(newickText(t, true))), shape(t));
}

// A label that the reader would take as syntax is quoted, and an empty leaf name keeps
// its leaf: each saved tree reads back with the same nodes.
TEST(Newick, SavedLabelsReadBackAsTheSameNodes) {
  struct Case {
    const char* read;
    const char* written;
  };
  for (const Case c : {Case{"('[x]':1,B:2);", "('[x]': 1,B: 2);"},
                       Case{"('[':1,'a[b]':2);", "('[': 1,a[b]: 2);"},
                       Case{"('':1,B:2);", "('': 1,B: 2);"},
                       Case{"((A,''),'');", "((A,''),'');"},
                       Case{"((A,B)'[90]',C);", "((A,B)'[90]',C);"}}) {
    const Tree t = parsed(c.read);
    const std::string text = newickText(t, true);
    EXPECT_EQ(text, c.written) << c.read;
    EXPECT_EQ(shape(parsed(text)), shape(t)) << c.read;
  }
}

TEST(Newick, DeepTreesNeitherRecurseNorSlowDown) {
  // A caterpillar of 20000 leaves: depth 20000.
  std::string s;
  const int n = 20000;
  for (int i = 0; i < n - 1; ++i) s += "(L" + std::to_string(i) + ":1,";
  s += "L" + std::to_string(n - 1) + ":1";
  for (int i = 0; i < n - 1; ++i) s += "):1";
  s += ";";
  Tree t = parsed(s);
  EXPECT_EQ(t.nodes.size(), size_t(2 * n - 1));
  EXPECT_EQ(shape(parsed(newickText(t, true))), shape(t));
  fillPathLengths(t);
  EXPECT_NEAR(t.nodes.back().branchLength, 1.0 / (n - 1), 1e-12);
}

// ---- The tree import of a document -------------------------------------------------------

class TreeImportTest : public DocTest {};

TEST_F(TreeImportTest, ReadsEveryTreeOfTheFile) {
  spit(path("t.phy"), "(A:0.1,B:0.2);\n((A,B),C);\n");
  EXPECT_EQ(readTreeFile(doc, path("t.phy")), 2);
  ASSERT_EQ(doc.trees.size(), 2u);
  EXPECT_FALSE(doc.trees[1].lengthsMissing);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TreeImportTest, InvalidFirstTreeIsReportedLaterOnesEndSilently) {
  spit(path("bad.phy"), "((A,B);");
  EXPECT_EQ(readTreeFile(doc, path("bad.phy")), 0);
  spit(path("half.phy"), "(A,B);\n(C,D));");
  EXPECT_EQ(readTreeFile(doc, path("half.phy")), 1);
  EXPECT_EQ(readTreeFile(doc, path("missing.phy")), 0);
  EXPECT_EQ(dialogs.messageTexts(),
            (Strings{"File: " + path("bad.phy") + "\ndoes not appear to be a valid Phylip-formatted tree",
                     "File " + path("missing.phy") + " not found."}));
}

// An edited copy goes back to the record of its id, wherever that record now stands.
TEST_F(TreeImportTest, AnEditedCopyReplacesTheRecordOfItsId) {
  spit(path("t.phy"), "(A:1,B:2);\n(C:1,D:2);\n(E:1,F:2);\n");
  ASSERT_EQ(readTreeFile(doc, path("t.phy")), 3);
  doc.trees[2].id = newTreeId();
  Tree copy = doc.trees[2];
  copy.nodes[1].label = "Z";
  doc.trees.erase(doc.trees.begin());  // the record moves
  doc.modified = false;
  EXPECT_TRUE(replaceTree(doc, copy));
  EXPECT_EQ(newickText(doc.trees[1], true), "(Z: 1,F: 2);");
  EXPECT_EQ(newickText(doc.trees[0], true), "(C: 1,D: 2);");
  EXPECT_TRUE(doc.modified);
  doc.trees.pop_back();  // and goes
  EXPECT_FALSE(replaceTree(doc, copy));
  copy.id = 0;
  EXPECT_FALSE(replaceTree(doc, copy));
  EXPECT_EQ(doc.trees.size(), 1u);
}

TEST_F(TreeImportTest, StopsAtFiftyTrees) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "(A,B);";
  spit(path("many.phy"), text);
  EXPECT_EQ(readTreeFile(doc, path("many.phy")), 50);
  EXPECT_EQ(dialogs.messageTexts(), (Strings{"You have reached the limit for number of associated trees (50)"}));
}

TEST_F(TreeImportTest, WarnsWhenLeavesAndTitlesDisagree) {
  add("alpha", "AC");
  add("Beta", "AC");
  spit(path("t.phy"), "(ALPHA,beta);(alpha,gamma);");
  ASSERT_EQ(readTreeFile(doc, path("t.phy")), 2);
  EXPECT_EQ(treeTitleWarning(doc, 0),
            "Warning:  Not all sequence titles in at least one tree exactly match the titles in the alignment.");
  EXPECT_EQ(treeTitleWarning(doc, 1),
            "Warning:  Not all sequence titles in at least one tree exactly match the titles in the alignment.");
  doc.trees.pop_back();
  EXPECT_EQ(treeTitleWarning(doc, 0), "");
  spit(path("dup.phy"), "(alpha,alpha,beta);");
  readTreeFile(doc, path("dup.phy"));
  EXPECT_EQ(treeTitleWarning(doc, 1),
            "Warning: There are more leaves in at least one tree than sequences in this alignment!");
}

// ---- Against Biopython ----------------------------------------------------------------------

const char* const kPython = "/usr/bin/python3";
// One line per leaf: name<TAB>length ("none" when missing), in file order.
const char* const kScript = R"(
import sys
from io import StringIO
from Bio import Phylo
t = Phylo.read(StringIO(sys.argv[1]), 'newick')
for c in t.get_terminals():
    print('%s\t%s' % (c.name, 'none' if c.branch_length is None else repr(float(c.branch_length))))
)";

bool haveBiopython() {
  QProcess p;
  p.start(kPython, {"-c", "from Bio import Phylo"});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(NewickBiopython, LeafNamesAndLengthsAgree) {
  if (!haveBiopython()) GTEST_SKIP() << "Biopython is not installed for " << kPython;
  const char* texts[] = {
      "(A:0.1,(B:0.2,C:0.3):0.4);",
      "((A,B)90,C);",
      "((A:0.12,B:0.2)95:0.5,(C:1.5,D:2.25)70:0.25,E:3);",
      "('Homo sapiens':0.1,'Pan troglodytes':0.2,Gorilla:0.3);",
      "(((a:1,b:2):3,(c:4,d:5):6):7,((e:8,f:9):10,g:11):12);",
      "(A:1e-05,B:2.5E+2,C);",
      "((A:0.3,B:-0.02):-0.1,C:0.25,D:-1.5e-2);",
      "((A,B),(C,(D,(E,F))));",
  };
  for (const char* text : texts) {
    QProcess p;
    p.start(kPython, {"-c", kScript, QString::fromLatin1(text)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Strings theirs;
    for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      theirs.push_back(line.toStdString());
    Strings ours;
    const Tree t = parsed(text);
    for (const auto& n : t.nodes) {
      if (!n.leaf) continue;
      char len[64];
      std::snprintf(len, sizeof len, "%.17g", n.branchLength);
      ours.push_back(n.label + "\t" + (n.branchLength == -1.0 ? std::string("none") : std::string(len)));
    }
    // Compare the numbers as numbers: Python's repr and %.17g may spell one value apart.
    ASSERT_EQ(ours.size(), theirs.size()) << text;
    for (size_t i = 0; i < ours.size(); ++i) {
      const auto a = QString::fromStdString(ours[i]).split('\t'), b = QString::fromStdString(theirs[i]).split('\t');
      EXPECT_EQ(a[0], b[0]) << text;
      if (a[1] == "none" || b[1] == "none") EXPECT_EQ(a[1], b[1]) << text << " " << a[0].toStdString();
      else EXPECT_EQ(a[1].toDouble(), b[1].toDouble()) << text << " " << a[0].toStdString();
    }
  }
}

}  // namespace
