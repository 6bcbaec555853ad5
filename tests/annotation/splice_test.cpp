// Spliced rows and the true-positions table.
#include "annotation/splice.h"
#include "annotation/truepositions.h"

#include "analysis/codontable.h"
#include "documents/formatcommon.h"
#include "platform/stringlist.h"

#include <gtest/gtest.h>

namespace {

docs::annotationStruct feature(int start, int end, int key) {
  docs::annotationStruct f;
  f.alignStart = start;
  f.alignEnd = end;
  f.keyIndex = key;
  return f;
}

TEST(Splice, PiecesJoinInColumnOrder) {
  using annotation::kCdsKey;
  using annotation::kExonKey;
  struct Case {
    const char* what;
    const char* text;
    std::vector<docs::annotationStruct> features;
    const char* joined;
  };
  const Case cases[] = {
      {"in column order", "AACCGGTT", {feature(1, 2, kExonKey), feature(5, 6, kExonKey)}, "AAGG"},
      {"given in reverse order", "AACCGGTT", {feature(5, 6, kExonKey), feature(1, 2, kExonKey)}, "AAGG"},
      {"overlapping pieces repeat", "AACCGGTT", {feature(2, 4, kExonKey), feature(3, 5, kExonKey)}, "ACCCCG"},
      {"gaps kept", "AA--GGTT", {feature(1, 5, kExonKey)}, "AA--G"},
      {"partly outside the row", "AACC", {feature(3, 9, kExonKey), feature(-2, 1, kExonKey)}, "ACC"},
      {"wholly outside the row", "AACC", {feature(6, 9, kExonKey)}, ""},
      {"reversed contributes nothing", "AACCGGTT", {feature(6, 3, kExonKey), feature(7, 8, kExonKey)}, "TT"},
      {"other keys ignored", "AACCGGTT", {feature(1, 2, kCdsKey), feature(3, 4, kExonKey)}, "CC"},
      {"none", "AACCGGTT", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(annotation::spliceFeatures(c.text, c.features, kExonKey), c.joined) << c.what;
}

TEST(Splice, EqualStartsFollowTheExchangeSort) {
  // Starts 5, 5, 1: the 1 is exchanged with the first 5, which then stands behind the
  // second, so the two pieces that start at 5 come out in the opposite order.
  std::vector<docs::annotationStruct> fs{feature(5, 5, 17), feature(5, 6, 17), feature(1, 1, 17)};
  EXPECT_EQ(annotation::spliceFeatures("ABCDEFGH", fs, 17), "AEFE");
}

TEST(Splice, DocumentRefusesProteinsAndSkipsComments) {
  docs::AlignDocument src;
  auto& a = src.addSequence("a", std::string("AACCGGTT"), "DNA", docs::ClassNucleotide, {"LOCUS a"});
  a.annotations = {feature(3, 4, 17)};
  src.addSequence("note", std::string("text"), "Comment", 2);
  src.addSequence("b", std::string("AAAA"), "DNA", docs::ClassNucleotide);
  docs::AlignDocument out;
  ASSERT_EQ(annotation::buildSplicedDocument(src, 17, out), annotation::SpliceRefusal::None);
  ASSERT_EQ(out.seqCount(), 2);
  EXPECT_EQ(out[0].title, "a");
  EXPECT_EQ(out[0].data.residues.str(), "CC");
  EXPECT_EQ(out[0].locus, "LOCUS a");
  EXPECT_EQ(out[0].typeText, "DNA");
  EXPECT_EQ(out[1].data.residues.str(), "");  // no exon: an empty row

  src.addSequence("p", std::string("MKV"), "Protein", docs::ClassProtein);
  docs::AlignDocument refused;
  EXPECT_EQ(annotation::buildSplicedDocument(src, 17, refused), annotation::SpliceRefusal::ProteinPresent);
  EXPECT_EQ(refused.seqCount(), 0);
}

// The one-pass translated document equals the spliced document translated afterwards,
// record for record: texts, class, type, headers; and it refuses proteins alike.
TEST(Splice, TranslatedInOnePassEqualsSpliceThenTranslate) {
  std::string table;
  ASSERT_TRUE(plat::loadFile(std::string(VELMORA_FIXTURES) + "/annotation/table1.tab", table));
  const analysis::CodonTable t = analysis::parseCodonTable(table);
  using annotation::kCdsKey;
  docs::AlignDocument src;
  auto& a = src.addSequence("a", std::string("ATGAAA-CCTTTTAGGTAA"), "DNA", docs::ClassNucleotide, {"LOCUS a"});
  a.annotations = {feature(10, 19, kCdsKey), feature(1, 8, kCdsKey), feature(3, 1, kCdsKey)};
  src.addSequence("note", std::string("text"), "Comment", 2);
  src.addSequence("b", std::string("ACGTNNACG"), "DNA", docs::ClassNucleotide).annotations = {feature(1, 9, kCdsKey)};
  src.addSequence("c", std::string("ACGT"), "DNA", docs::ClassNucleotide);
  docs::AlignDocument twoPass, onePass;
  ASSERT_EQ(annotation::buildSplicedDocument(src, kCdsKey, twoPass), annotation::SpliceRefusal::None);
  annotation::translateDocument(twoPass, t, false);
  ASSERT_EQ(annotation::buildTranslatedDocument(src, kCdsKey, t, onePass), annotation::SpliceRefusal::None);
  ASSERT_EQ(onePass.seqCount(), twoPass.seqCount());
  for (int i = 0; i < onePass.seqCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(onePass[i].title, twoPass[i].title);
    EXPECT_EQ(onePass[i].data.residues.str(), twoPass[i].data.residues.str());
    EXPECT_EQ(onePass[i].data.residueClass, twoPass[i].data.residueClass);
    EXPECT_EQ(onePass[i].typeText, twoPass[i].typeText);
    EXPECT_EQ(onePass[i].locus, twoPass[i].locus);
    EXPECT_EQ(onePass[i].lengthAtLoad, twoPass[i].lengthAtLoad);
  }
  EXPECT_EQ(onePass.alignLength, twoPass.alignLength);
  // Records translated side by side in parts land in their own rows.
  docs::fmt::partSettings().from = 1;
  docs::fmt::partSettings().parts = 3;
  docs::AlignDocument inParts;
  ASSERT_EQ(annotation::buildTranslatedDocument(src, kCdsKey, t, inParts), annotation::SpliceRefusal::None);
  docs::fmt::partSettings() = docs::fmt::PartSettings{};
  ASSERT_EQ(inParts.seqCount(), twoPass.seqCount());
  for (int i = 0; i < inParts.seqCount(); ++i) EXPECT_EQ(inParts[i].data.residues.str(), twoPass[i].data.residues.str());
  src.addSequence("p", std::string("MKV"), "Protein", docs::ClassProtein);
  docs::AlignDocument refused;
  EXPECT_EQ(annotation::buildTranslatedDocument(src, kCdsKey, t, refused), annotation::SpliceRefusal::ProteinPresent);
  EXPECT_EQ(refused.seqCount(), 0);
}

TEST(TruePositions, ColumnNumbers) {
  EXPECT_EQ(annotation::columnPositions("A-C-", 5), (std::vector<int>{1, 2, 2, 3, -1}));
  EXPECT_EQ(annotation::columnPositions("~.AC", 4), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(annotation::columnPositions("", 2), (std::vector<int>{-1, -1}));
}

TEST(TruePositions, TableOfSelectedRows) {
  docs::AlignDocument doc;
  doc.addSequence("first sequence title", std::string("A-C-"), "DNA", 1).selected = true;
  doc.addSequence("skipped", std::string("GGGGG"), "DNA", 1);
  doc.addSequence("b", std::string("TT"), "DNA", 1).selected = true;
  EXPECT_EQ(annotation::truePositionsTable(doc, '\t'),
            "\tfirst sequence \t\tb\n"
            "Align Pos\tRes\tTrue Pos\tRes\tTrue Pos\n"
            "1\tA\t1\tT\t1\n"
            "2\t-\t2\tT\t2\n"
            "3\tC\t2\t \t-1\n"
            "4\t-\t3\t \t-1\n"
            "5\t \t-1\t \t-1\n");
  doc[2].selected = false;
  EXPECT_EQ(annotation::truePositionsTable(doc, ','),
            ",first sequence \nAlign Pos,Res,True Pos\n1,A,1\n2,-,2\n3,C,2\n4,-,3\n5, ,-1\n");
}

}  // namespace
