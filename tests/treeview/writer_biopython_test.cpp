// Trees the window saves read back in Biopython's Newick reader with the same groups,
// leaf names and lengths, and read back in ours as the same tree.
#include "documents/newick.h"
#include "harness/folders_fixture.h"
#include "treeview/treelayout.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

const char* const kPython = "/usr/bin/python3";
// Leaves as name<TAB>length, then each inner group as its sorted leaf names.
const char* const kScript = R"(
import sys
from io import StringIO
from Bio import Phylo
t = Phylo.read(StringIO(sys.argv[1]), 'newick')
for c in t.get_terminals():
    print('L\t%s\t%s' % (c.name, 'none' if c.branch_length is None else repr(float(c.branch_length))))
for c in t.get_nonterminals():
    print('G\t' + ' '.join(sorted(x.name for x in c.get_terminals())))
)";

bool haveBiopython() {
  QProcess p;
  p.start(kPython, {"-c", "from Bio import Phylo"});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The same lines made from our record.
std::multiset<std::string> ours(const docs::Tree& t, bool withLengths) {
  std::multiset<std::string> out;
  for (const auto& n : t.nodes) {
    if (!n.leaf) continue;
    char len[64];
    std::snprintf(len, sizeof len, "%.6g", n.branchLength);
    out.insert("L\t" + n.label + "\t" + (withLengths && n.branchLength != -1 ? std::string(len) : "none"));
  }
  for (size_t g = 0; g < t.nodes.size(); ++g) {
    if (t.nodes[g].leaf) continue;
    std::vector<std::string> names;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
      if (!t.nodes[i].leaf) continue;
      for (int32_t v = t.nodes[i].parent; v >= 0; v = t.nodes[size_t(v)].parent)
        if (size_t(v) == g) {
          names.push_back(t.nodes[i].label);
          break;
        }
    }
    std::sort(names.begin(), names.end());
    std::string line = "G\t";
    for (size_t k = 0; k < names.size(); ++k) line += (k ? " " : "") + names[k];
    out.insert(line);
  }
  return out;
}

std::multiset<std::string> theirs(const std::string& text) {
  QProcess p;
  p.start(kPython, {"-c", kScript, QString::fromStdString(text)});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::multiset<std::string> out;
  for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    QStringList f = line.split('\t');
    if (f[0] == "L" && f.size() == 3 && f[2] != "none") f[2] = QString::asprintf("%.6g", f[2].toDouble());
    out.insert(f.join('\t').toStdString());
  }
  return out;
}

TEST(WriterAgainstBiopython, SavedTreesReadBackTheSame) {
  if (!haveBiopython()) GTEST_SKIP() << "Biopython is not installed for " << kPython;
  struct Case {
    const char* text;
    int flip;  // a group to turn before saving, -1 none
  };
  for (const Case c : {Case{"((A:0.1,B:0.2):0.05,C:0.3);", -1}, Case{"((A:0.1,B:0.2):0.05,C:0.3);", 1},
                       Case{"(((a:1,b:2):3,(c:4,d:5):6):7,((e:8,f:9):10,g:11):12);", 0},
                       Case{"((A:0.3,B:-0.02):-0.1,C:0.25,D:-1.5e-2);", -1},
                       Case{"(A:0.1234567,B:0.00001,C:123456789);", -1}, Case{"((A,B),(C,(D,(E,F))));", 2},
                       Case{"(a:1,b:1,c:1,d:1,e:1,f:1,g:1,h:1,i:1,j:1,k:1,l:1);", -1}}) {
    docs::Tree t = docs::parseNewick(c.text).tree;
    const bool noDistance = docs::lengthMissing(t);
    if (noDistance) docs::fillPathLengths(t);
    if (c.flip >= 0) {
      ASSERT_TRUE(treeview::flipGroup(t, c.flip));
    }
    const std::string saved = docs::newickText(t, !noDistance);
    EXPECT_EQ(theirs(saved), ours(t, !noDistance)) << c.text << " saved as " << saved;
    // And ours reads its own file back to the same groups, names and lengths.
    const docs::Tree back = docs::parseNewick(saved).tree;
    EXPECT_EQ(ours(back, !noDistance), ours(t, !noDistance)) << saved;
  }
}

// ClustalW's trees (-tree, and -bootstrap with its support values in brackets) read as
// Biopython reads them, and still do once saved.
TEST(WriterAgainstBiopython, ClustalWTreesReadAsBiopythonReadsThem) {
  if (!haveBiopython()) GTEST_SKIP() << "Biopython is not installed for " << kPython;
  for (const char* name : {"treeview/clustalw_globins.ph", "treeview/clustalw_globins_bootstrap.phb"}) {
    const std::string text = testing_support::readText(testing_support::fixture(name));
    ASSERT_FALSE(text.empty()) << name;
    docs::Tree t = docs::parseNewick(text).tree;
    EXPECT_EQ(ours(t, true), theirs(text)) << name;
    const std::string saved = docs::newickText(t, true);
    EXPECT_EQ(theirs(saved), ours(t, true)) << saved;
  }
  docs::Tree boot = docs::parseNewick(testing_support::readText(
                                          testing_support::fixture("treeview/clustalw_globins_bootstrap.phb")))
                        .tree;
  EXPECT_EQ(boot.nodes[1].label, "100");  // the support value stays with its group
}

}  // namespace
