// The feature array operations behind the editors' buttons and the feature commands,
// without a window: position maps and the box rule, list lines, delete and reorder,
// placing a feature on selected rows, copying from a template, and the group table.
#include "annotation/featureedit.h"
#include "annotation/groups.h"
#include "documents/projectfile.h"
#include "harness/folders_fixture.h"

#include <gtest/gtest.h>

namespace {

using annotation::Feature;
using annotation::FeatureList;

// The residue range defaults to 0..0, so tests that look only at names, order or columns can leave
// it out.
Feature feat(const char* name, int as, int ae, int ts = 0, int te = 0) {
  Feature f;
  f.name = name;
  f.alignStart = as;
  f.alignEnd = ae;
  f.trueStart = ts;
  f.trueEnd = te;
  return f;
}

// Joins the names with no separator. With one-letter names the order of a whole list reads as one
// string, such as "bacd".
std::string names(const FeatureList& l) {
  std::string s;
  for (const auto& f : l) s += f.name;
  return s;
}

// Both maps are 1-based with an unused 0 in front. In "-AC--G." the residues A, C and G sit in
// columns 2, 3 and 6. A gap column takes the number of the residue that follows it, so columns 4
// and 5 both give 3. The gap after the last residue gives 4, one more than residueCount, so a
// caller must clamp before using that number as an index into residueToColumn.
TEST(FeatureEdit, PositionMapsNumberGapsAsTheNextResidue) {
  const auto m = annotation::buildPositionMaps("-AC--G.");
  EXPECT_EQ(m.columnCount, 7);
  EXPECT_EQ(m.residueCount, 3);
  EXPECT_EQ(m.residueToColumn, (std::vector<int32_t>{0, 2, 3, 6}));
  EXPECT_EQ(m.columnToResidue, (std::vector<int32_t>{0, 1, 1, 2, 3, 3, 3, 4}));
}

TEST(FeatureEdit, ResolvingABoxPairClampsAndPrefersTheResidueNumber) {
  const auto m = annotation::buildPositionMaps("AC--GT");  // 4 residues, 6 columns
  // The first two fields are the texts of the residue box and the column box. A given residue
  // number sets the column too, so "3" lands in column 5 of "AC--GT". A given column is kept even
  // on a gap: "3" stays column 3 and only its residue number is taken from the next residue, G.
  struct Case {
    const char* residue;
    const char* column;
    bool given;
    int wantResidue, wantColumn;
    bool both;
  } cases[] = {
      {"3", "", true, 3, 5, false},
      {"", "3", true, 3, 3, false},     // a gap column: the next residue
      {"2", "6", true, 2, 2, true},     // both: the residue number wins
      {"9", "", true, 4, 6, false},     // above the residues: the last one
      {"", "99", true, 4, 6, false},    // above the columns: the last one
      {"0", "", true, 1, 1, false},
      {"", "-5", true, 1, 1, false},
      {"", "", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::string bad;
    const auto p = annotation::resolvePosition(m, c.residue, c.column, &bad);
    ASSERT_EQ(p.has_value(), c.given) << c.residue << "/" << c.column;
    // Two blank boxes give no position but also leave bad empty. That is how a caller tells
    // "nothing entered" from text that is not a number.
    EXPECT_TRUE(bad.empty());
    if (!p) continue;
    EXPECT_EQ(p->residue, c.wantResidue) << c.residue << "/" << c.column;
    EXPECT_EQ(p->column, c.wantColumn) << c.residue << "/" << c.column;
    EXPECT_EQ(p->both, c.both);
  }
  // Trailing letters make the whole entry invalid: "1x" is not read as 1, and the offending text
  // is handed back for the message.
  std::string bad;
  EXPECT_FALSE(annotation::resolvePosition(m, "1x", "", &bad));
  EXPECT_EQ(bad, "1x");
}

// The number is padded to seven characters and the text after it is cut to thirty. The description
// stands in only while the name is empty.
TEST(FeatureEdit, ListLinePadsTheNumberAndCutsTheNameOrDescription) {
  Feature f;
  f.description = "a description longer than thirty characters";
  EXPECT_EQ(annotation::featureListEntry(12, f), "12     a description longer than thir");
  f.name = "exon 1";
  EXPECT_EQ(annotation::featureListEntry(1, f), "1      exon 1");
}

// A join read from GenBank is its head and pieces that name it; renamed, the head keeps them.
TEST(FeatureEdit, RenamingTheHeadOfAJoinTakesItsPiecesAlong) {
  // The fourth feature names "CDS 19", which begins with "CDS 1". It catches a rename that matches
  // a prefix instead of the whole name.
  FeatureList l{feat("CDS 1", 2, 4), feat("CDS 2", 7, 9), feat("CDS 3", 12, 14), feat("CDS 4", 20, 22)};
  l[1].description = "join #1 to CDS 1";
  l[2].description = "join #2 to CDS 1";
  l[3].description = "join #1 to CDS 19";
  // The caller renames the head itself before the call; followRename then updates the descriptions
  // that still hold the old name.
  l[0].name = "gene";
  annotation::followRename(l, "CDS 1", "gene");
  EXPECT_EQ(l[1].description, "join #1 to gene");
  EXPECT_EQ(l[2].description, "join #2 to gene");
  EXPECT_EQ(l[3].description, "join #1 to CDS 19");
  // Another feature still named as the head was: the pieces stay with that name.
  l.push_back(feat("gene", 30, 31));
  l[0].name = "other";
  annotation::followRename(l, "gene", "other");
  EXPECT_EQ(l[1].description, "join #1 to gene");
}

// A selected feature changes places with its neighbour and the selection travels with it, so
// repeated clicks keep moving the same feature. Up with b and d selected turns "abcd" into "badc"
// and the flags from 0101 into 1010.
TEST(FeatureEdit, DeleteAndMoveKeepTheOtherFeaturesInOrder) {
  struct Case {
    const char* op;
    std::vector<bool> sel;
    const char* want;
    std::vector<bool> wantSel;
  } cases[] = {
      {"delete", {false, true, false, true}, "ac", {}},
      {"delete", {true, true, true, true}, "", {}},
      {"up", {true, true, false, false}, "bacd", {true, false, false, false}},  // exchanged, only the first selected
      {"up", {true, false, false, false}, "abcd", {true, false, false, false}},  // the first stays first
      {"up", {false, false, true, false}, "acbd", {false, true, false, false}},
      {"up", {false, true, false, true}, "badc", {true, false, true, false}},
      {"down", {false, false, true, true}, "abdc", {false, false, false, true}},
      {"down", {false, false, false, true}, "abcd", {false, false, false, true}},  // the last stays last
      {"down", {true, false, false, false}, "bacd", {false, true, false, false}},
      {"down", {true, false, true, false}, "badc", {false, true, false, true}},
  };
  for (const Case& c : cases) {
    FeatureList l{feat("a", 1, 1), feat("b", 2, 2), feat("c", 3, 3), feat("d", 4, 4)};
    // The move functions rewrite the flags in place, so each case works on its own copy. The
    // delete cases leave wantSel empty because their flags are not compared afterwards.
    std::vector<bool> sel = c.sel;
    if (std::string(c.op) == "delete") {
      annotation::deleteFeatures(l, sel);
    } else if (std::string(c.op) == "up") {
      annotation::moveFeaturesUp(l, sel);
      EXPECT_EQ(sel, c.wantSel) << c.op << " " << c.want;
    } else {
      annotation::moveFeaturesDown(l, sel);
      EXPECT_EQ(sel, c.wantSel) << c.op << " " << c.want;
    }
    EXPECT_EQ(names(l), c.want) << c.op;
  }
}

// Columns 3 to 6 are shared by all target rows, but the residue numbers are worked out per row. In
// "ACGTACGT" they are residues 3 to 6; in "--GTAC--" two leading gaps make them 1 to 4.
TEST(FeatureEdit, PlacingAFeatureTakesEachRowsOwnResidueNumbers) {
  FeatureList a{feat("old", 1, 2, 1, 2)}, b, c;
  Feature proto;
  proto.name = "new";
  proto.color = 0xFF;
  const std::vector<annotation::RowTarget> targets = {{"a", "ACGTACGT", &a}, {"b", "--GTAC--", &b}};
  // An empty string means success; any other return value is the message for the user.
  EXPECT_EQ(annotation::placeFeature(targets, 3, 6, proto), "");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1], (Feature{"", "new", 3, 6, 3, 6, 0, 0xFF, 0}));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].trueStart, 1);
  EXPECT_EQ(b[0].trueEnd, 4);
  // Overwriting changes only the given feature.
  EXPECT_EQ(annotation::placeFeature({{"a", "ACGTACGT", &a}}, 5, 8, proto, 0), "");
  // The last argument of the call above is the 0-based index of the feature to overwrite. The
  // feature at index 1 keeps the start column 3 it got from the first placement.
  EXPECT_EQ(a[0].alignStart, 5);
  EXPECT_EQ(a[1].alignStart, 3);
}

// Row a is acceptable in every case and comes first, so all targets have to be checked before the
// first one is written. An overwrite of -1 adds a feature. Other values are 0-based, while the
// message counts from 1: index 0 is reported as "feature number 1".
TEST(FeatureEdit, PlacingRefusesRowsItCannotNumberAndChangesNothing) {
  FeatureList a{feat("x", 1, 1)}, shortRow, empty;
  Feature proto;
  struct Case {
    std::vector<annotation::RowTarget> targets;
    int overwrite;
    const char* message;
  } cases[] = {
      {{{"a", "ACGTACGT", &a}, {"short", "ACG", &shortRow}}, -1,
       "The sequence \"short\" is shorter than the feature's alignment columns."},
      {{{"a", "ACGTACGT", &a}, {"gaps", "--------", &empty}}, -1, "The sequence \"gaps\" has no residues to annotate."},
      {{{"a", "ACGTACGT", &a}, {"none", "ACGTACGT", &empty}}, 0, "The sequence \"none\" has no feature number 1."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(annotation::placeFeature(c.targets, 2, 6, proto, c.overwrite), c.message);
    EXPECT_EQ(names(a), "x");
    EXPECT_TRUE(shortRow.empty() && empty.empty());
  }
  // The final argument caps the features per row. A list already at the cap of 3 refuses an
  // addition.
  FeatureList full(3);
  EXPECT_EQ(annotation::placeFeature({{"full", "ACGTACGT", &full}}, 1, 2, proto, -1, 3),
            "The sequence \"full\" already has 3 features.");
}

// A start on a gap moves forward to the next residue and an end on a gap moves back to the
// previous one. In "AC----GTAC" the feature on columns 3 to 6 therefore starts at column 7
// (residue 3) and ends at column 2 (residue 2). The template's "tail" ends at column 12, past the
// ten columns of the text, so its end is pulled in to column 10.
TEST(FeatureEdit, TemplateFeaturesFollowTheTargetsGaps) {
  // The template "ACGTACGTAC" with three features; each target has its own gaps.
  const FeatureList templ{feat("whole", 1, 10, 1, 10), feat("mid", 3, 6, 3, 6), feat("tail", 8, 12, 8, 10)};
  struct Case {
    const char* text;
    std::vector<std::array<int, 4>> want;  // alignStart, alignEnd, trueStart, trueEnd
  } cases[] = {
      {"ACGTACGTAC", {{1, 10, 1, 10}, {3, 6, 3, 6}, {8, 10, 8, 10}}},
      // An end on the target's gaps moves onto its last residue before them.
      {"ACGT--GTAC", {{1, 10, 1, 8}, {3, 4, 3, 4}, {8, 10, 6, 8}}},
      // A feature over gaps only comes out reversed.
      {"AC----GTAC", {{1, 10, 1, 6}, {7, 2, 3, 2}, {8, 10, 4, 6}}},
      // No residue at or after the start: the feature goes.
      {"ACGTAC----", {{1, 6, 1, 6}, {3, 6, 3, 6}}},
  };
  for (const Case& c : cases) {
    // The target starts with a feature of its own; the size check below shows that copying
    // replaces the list instead of adding to it.
    FeatureList target{feat("old", 1, 1)};
    annotation::copyFeaturesFromTemplate(templ, c.text, target);
    ASSERT_EQ(target.size(), c.want.size()) << c.text;
    for (size_t i = 0; i < target.size(); ++i) {
      const auto& f = target[i];
      EXPECT_EQ((std::array<int, 4>{f.alignStart, f.alignEnd, f.trueStart, f.trueEnd}), c.want[i]) << c.text << " " << i;
      // Pairing by index holds because the one feature that is dropped, in the last case, is the
      // last of the template.
      EXPECT_EQ(f.name, templ[i].name);
    }
  }
}

TEST(FeatureEdit, TemplateCommandChangesOnlySelectedRowsAfterTheFirst) {
  docs::AlignDocument doc;
  doc.addSequence("t", std::string("ACGTAC"), "DNA", docs::ClassNucleotide);
  doc.addSequence("u", std::string("AC--AC"), "DNA", docs::ClassNucleotide);
  doc.addSequence("v", std::string("ACGTAC"), "DNA", docs::ClassNucleotide);
  doc[0].annotations = {feat("f", 2, 5, 2, 5)};
  doc[0].selected = true;
  // With only the template row selected there is nothing to change, and the returned list of
  // changed row indexes is empty.
  EXPECT_TRUE(annotation::annotateFromFirstSequence(doc).empty());
  doc[1].selected = true;
  EXPECT_EQ(annotation::annotateFromFirstSequence(doc), std::vector<int>{1});
  EXPECT_EQ(doc[1].annotations.size(), 1u);
  // Column 5 of "AC--AC" is the third residue, so the end is renumbered from the template's 5 to
  // 3.
  EXPECT_EQ(doc[1].annotations[0].trueEnd, 3);
  EXPECT_TRUE(doc[2].annotations.empty());
}

// Where features overlap, the lowest index wins: column 3 lies in both "a" and "b" and gives 0.
// "rev" runs from 9 down to 6 and still covers column 7. A column outside all of them gives -1.
TEST(FeatureEdit, FeatureUnderAColumnIsFoundInEitherOrientation) {
  const FeatureList l{feat("a", 2, 4), feat("rev", 9, 6), feat("b", 3, 8)};
  EXPECT_EQ(annotation::featureAtColumn(l, 3), 0);
  EXPECT_EQ(annotation::featureAtColumn(l, 7), 1);
  EXPECT_EQ(annotation::featureAtColumn(l, 1), -1);
  EXPECT_EQ(annotation::featureAtColumn(l, 10), -1);
}

// Each test gets a fresh document with five ungrouped rows.
struct GroupTable : ::testing::Test {
  docs::AlignDocument doc;
  void SetUp() override {
    for (const char* t : {"s0", "s1", "s2", "s3", "s4"})
      doc.addSequence(t, std::string("ACGT"), "DNA", docs::ClassNucleotide);
  }
  // Writes one character per row: the group's index as a digit, or a dot for a negative index,
  // which means no group. It is readable only while there are at most ten groups.
  std::string groupOf() const {
    std::string s;
    for (const auto& r : doc.seqs) s += r->groupIndex < 0 ? '.' : char('0' + r->groupIndex);
    return s;
  }
};

TEST_F(GroupTable, AddRefusesEmptyAndDuplicateNamesIgnoringCase) {
  EXPECT_EQ(annotation::addGroup(doc, "ABC", "d", 0xFF, true), "");
  EXPECT_EQ(annotation::addGroup(doc, "abc", "", 0, false), "That name is already in use.\nPlease specifiy a unique group name.");
  EXPECT_EQ(annotation::addGroup(doc, "", "", 0, false), "There is no group name specified.");
  // The refused calls must leave the table as it was: one group, still with the colour and lock of
  // the first call.
  ASSERT_EQ(doc.groups.size(), 1u);
  EXPECT_EQ(doc.groups[0].name, "ABC");
  EXPECT_EQ(doc.groups[0].color, 0xFF);
  EXPECT_TRUE(doc.groups[0].lockAlignment);
}

// Rows store their group as an index into doc.groups, so deleting a group shifts the indexes of
// those behind it. From "0212.", deleting A frees row 0 and turns B from 1 into 0 and C from 2
// into 1, which gives ".101.".
TEST_F(GroupTable, DeletingGroupsFreesTheirMembersAndRenumbersTheRest) {
  struct Case {
    std::vector<bool> sel;
    const char* want;
    std::vector<std::string> names;
  } cases[] = {
      {{true, false, false}, ".101.", {"B", "C"}},
      {{false, true, false}, "01.1.", {"A", "C"}},
      {{true, false, true}, "..0..", {"B"}},
      {{true, true, true}, ".....", {}},
  };
  for (const Case& c : cases) {
    doc.groups.clear();
    for (const char* n : {"A", "B", "C"}) annotation::addGroup(doc, n, "", 0, false);
    annotation::setGroupMembers(doc, 0, {&doc[0]}, {});
    annotation::setGroupMembers(doc, 1, {&doc[2]}, {});
    annotation::setGroupMembers(doc, 2, {&doc[3], &doc[1]}, {});
    EXPECT_EQ(groupOf(), "0212.");
    annotation::deleteGroups(doc, c.sel);
    EXPECT_EQ(groupOf(), c.want);
    std::vector<std::string> names;
    for (const auto& g : doc.groups) names.push_back(g.name);
    // The expected string has exactly five characters, one per row, so its dots count the rows
    // that should be ungrouped.
    EXPECT_EQ(names, c.names);
    // Freed members are available again.
    EXPECT_EQ(annotation::ungroupedSequences(doc).size(), size_t(std::count(c.want, c.want + 5, '.')));
    // The document is shared by all cases and clearing doc.groups does not touch the rows, so
    // their indexes are reset here before the next case.
    for (auto& s : doc.seqs) s->groupIndex = -1;
  }
}

TEST_F(GroupTable, MembersKeepTheOrderTheyWereGiven) {
  annotation::addGroup(doc, "A", "", 0, false);
  annotation::setGroupMembers(doc, 0, {&doc[3], &doc[1]}, {});
  EXPECT_EQ(doc.groups[0].members, (std::vector<docs::seqStruct*>{&doc[3], &doc[1]}));
  // The third argument lists the rows that leave the group; row 3 loses its index and counts as
  // ungrouped again.
  annotation::setGroupMembers(doc, 0, {&doc[1]}, {&doc[3]});
  EXPECT_EQ(groupOf(), ".0...");
  EXPECT_EQ(annotation::ungroupedSequences(doc).size(), 4u);
}

// Saving comes after a group deletion and a feature move, so the file has to hold the renumbered
// state. B was index 1 and becomes 0, which rows 2 and 4 must show after reading.
TEST_F(GroupTable, GroupsAndEditedFeaturesComeBackFromTheProjectFile) {
  testing_support::TempFolders folders;
  annotation::addGroup(doc, "A", "first", 0x0000FF, true);
  annotation::addGroup(doc, "B", "", 0x00FF00, false);
  annotation::setGroupMembers(doc, 1, {&doc[4], &doc[2]}, {});
  annotation::deleteGroups(doc, {true, false});
  // A reference into the document, so the edits below are part of what is written.
  FeatureList& f = doc[2].annotations;
  f = {feat("x", 1, 2, 1, 2), feat("y", 3, 4, 3, 4)};
  std::vector<bool> sel{false, true};
  annotation::moveFeaturesUp(f, sel);
  const std::string path = folders.root() + "/groups.tvl";
  ASSERT_TRUE(docs::writeProject(doc, path));
  docs::AlignDocument back;
  ASSERT_EQ(docs::readProject(back, path), docs::ProjectRead::Read);
  ASSERT_EQ(back.groups.size(), 1u);
  EXPECT_EQ(back.groups[0].name, "B");
  EXPECT_EQ(back.groups[0].color, 0x00FF00);
  std::string index;
  // Spelled out again because groupOf reads the fixture's own document, not the one read back.
  for (const auto& r : back.seqs) index += r->groupIndex < 0 ? '.' : char('0' + r->groupIndex);
  EXPECT_EQ(index, "..0.0");
  EXPECT_EQ(names(back[2].annotations), "yx");
}

}  // namespace
