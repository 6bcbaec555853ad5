// The standard template file: its layout, write-read-write round trips, the reader's line
// rules, and the residue comparison every import of standard features uses.
#include "contigimport/standardtemplate.h"
#include "documents/featurekeys.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

// Checks the template text that stdtemplate::write produces and what stdtemplate::read makes of
// it. The main path is a loop: features built here are written to text, read back and written
// again, and the two texts must match byte for byte. The writer turns key numbers into names
// through a callback and the reader turns names back through docs::featureKeyIndex, so both must
// agree on the key table. Hand-written texts then cover input the writer does not produce,
// including text that must end in a plat::Error.
std::string_view keyName(int key) { return docs::kFeatureKeyNames[size_t(key)]; }

docs::annotationStruct feature(int key, int32_t a, int32_t b, std::string name, std::string description,
                               int32_t shape = 0, int32_t color = 0xC0C0C0) {
  docs::annotationStruct f;
  f.keyIndex = key;
  f.trueStart = a;
  f.trueEnd = b;
  f.name = std::move(name);
  f.description = std::move(description);
  f.shape = shape;
  f.color = color;
  f.alignStart = f.alignEnd = 1;
  return f;
}

// The version text and origin path are fixed, so two outputs can differ only through the residues
// and features. The byte comparison of the round trips depends on this.
std::string write(std::string_view residues, const std::vector<docs::annotationStruct>& f) {
  return stdtemplate::write(residues, f, "Velmora version 2.0.9 (4/5/2001)", "/data/x.caf", &keyName);
}

TEST(StandardTemplate, LayoutOfOneFeature) {
  // Both "\n" and "\r\n" in a text come out as one line break. Continuation lines are indented to
  // where the value began, 11 blanks for NAME and 18 for DESCRIPTION, and the empty description
  // line keeps its 18 blanks.
  const std::string text = write("ACGTA", {feature(7, 2, 4, "a\nb", "one\r\ntwo\r\n\r\nthree", 3, 255)});
  EXPECT_EQ(text,
            "Velmora standard template\nGenerated with Velmora version 2.0.9 (4/5/2001)\n\nOrigin file: /data/x.caf\n"
            "Standard Length: 5\n\nBEGIN SEQUENCE\nACGTA\nEND SEQUENCE\n\nBEGIN FEATURES\n-\n     START: 2\n"
            "     END: 4\n     COLOR: 255\n     SHAPE: arrow\n     NAME: a\n           b\n"
            "     DESCRIPTION: one\n                  two\n                  \n                  three\n"
            "END FEATURES\n");
}

// Written, read and written again: the same bytes, whatever the length, keys and texts.
TEST(StandardTemplate, RoundTripsAreByteEqual) {
  // The sequence repeats every eight letters, which does not divide the line length of 50. The
  // second line therefore starts two letters further into the pattern, with GTTG instead of ACGT,
  // and a line written twice would not pass for the right one.
  const std::string r120 =
      "ACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAAC"
      "GTTGCAAC";
  // The list mixes empty names and descriptions, a start after its end (9 to 3), a single position
  // (2 to 2), colour 0, and a description with leading blanks and an empty line inside.
  const std::vector<docs::annotationStruct> features = {
      feature(0, 1, 5, "plain", ""),
      feature(7, 9, 3, "", "single line", 1, 0),
      feature(58, 2, 2, "two\nlines", "first line of it\r\nsecond line of it", 2, 12632256),
      feature(10, 4, 40, "x", "  indented\nshort\n\nafter an empty line"),
  };
  // These lengths give no residues, exactly one full line, two full lines, and two full lines with
  // a rest of 20.
  for (size_t n : {0, 50, 100, 120}) {
    SCOPED_TRACE(n);
    const std::string first = write(std::string_view(r120).substr(0, n), features);
    const stdtemplate::Template t = stdtemplate::read(first, "t.stp", &docs::featureKeyIndex);
    EXPECT_EQ(t.residues, r120.substr(0, n));
    ASSERT_EQ(t.features.size(), features.size());
    EXPECT_EQ(t.skipped, 0);
    EXPECT_EQ(t.features[0].keyIndex, 0);
    EXPECT_EQ(t.features[1].keyIndex, 7);
    EXPECT_EQ(t.features[2].keyIndex, 58);
    EXPECT_EQ(t.features[2].name, "two\nlines");
    // The description went in with "\r\n" and comes back with "\n". Comparing the read features
    // with the originals field by field would fail here, while the second writing still gives the
    // same text.
    EXPECT_EQ(t.features[2].description, "first line of it\nsecond line of it");
    EXPECT_EQ(t.features[3].description, "  indented\nshort\n\nafter an empty line");
    // This also covers the fields without a check of their own, such as colour, shape and
    // positions.
    EXPECT_EQ(write(t.residues, t.features), first);
  }
  // 100 residues: two full lines and an empty one before "END SEQUENCE"; 120: 50, 50, 20.
  EXPECT_NE(write(std::string_view(r120).substr(0, 100), {}).find(r120.substr(50, 50) + "\n\nEND SEQUENCE"),
            std::string::npos);
  EXPECT_NE(write(r120, {}).find(r120.substr(50, 50) + "\n" + r120.substr(100) + "\nEND SEQUENCE"), std::string::npos);
  EXPECT_NE(write("", {}).find("BEGIN SEQUENCE\n\nEND SEQUENCE"), std::string::npos);
}

// Colours with the top bit set are written as unsigned numbers and read back; a signed one
// written by an earlier version reads as the same colour.
TEST(StandardTemplate, ColoursOfAllThirtyTwoBitsRoundTrip) {
  for (uint32_t colour : {0u, 0xC0C0C0u, 0x7FFFFFFFu, 0x80000000u, 0x80FF00FFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(colour);
    // The colour field is a signed 32-bit number, so 0x80000000 is held as a negative value, yet
    // the text must show 2147483648.
    const std::string text = write("ACGT", {feature(17, 1, 2, "c", "", 0, int32_t(colour))});
    EXPECT_NE(text.find("     COLOR: " + std::to_string(colour) + "\n"), std::string::npos);
    const auto t = stdtemplate::read(text, "c.stp", &docs::featureKeyIndex);
    ASSERT_EQ(t.features.size(), 1u);
    EXPECT_EQ(uint32_t(t.features[0].color), colour);
  }
  // Adding 2 to the power 32 to -2130771713 gives 2164195583, which is 0x80FF00FF. The feature has
  // no END line and is still kept; only a missing START drops one.
  const auto old = stdtemplate::read(
      "BEGIN SEQUENCE\nAC\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     START: 1\n     COLOR: -2130771713\nEND FEATURES\n",
      "o.stp", &docs::featureKeyIndex);
  ASSERT_EQ(old.features.size(), 1u);
  EXPECT_EQ(uint32_t(old.features[0].color), 0x80FF00FFu);
}

TEST(StandardTemplate, ReaderLineRules) {
  const std::string d18(18, ' ');
  // Markers, field names and shape names are matched without regard to case, and a colour may be
  // hexadecimal, so 0x10 reads as 16. The indented line beginning with "name" does not join the
  // description, which stays "a".
  const std::string text =
      "Velmora standard template\r\nBEGIN SEQUENCE\r\nacgt\r\nEND SEQUENCE\r\nbegin features\r\n"
      "     START: 9\r\n"  // before any key line: passed over
      "exon\r\n     start: 2\r\n     end:   3\r\n     color: 0x10\r\n     shape: Oval\r\n"
      "     description: a\r\n" + d18 + "name is not part\r\n\r\n     NAME: n\r\n"
      "gene\r\n     END: 4\r\n     NAME: no start\r\n"  // no START: left out
      "stem_loop \r\n     START: 1\r\n     END: 2\r\n     SHAPE: hexagon\r\n"
      "END FEATURES\r\n";
  const stdtemplate::Template t = stdtemplate::read(text, "t.stp", &docs::featureKeyIndex);
  EXPECT_EQ(t.residues, "acgt");
  ASSERT_EQ(t.features.size(), 2u);
  // Only the gene entry counts as skipped. The START line ahead of the first key belongs to no
  // feature and is not counted.
  EXPECT_EQ(t.skipped, 1);
  const auto& e = t.features[0];
  EXPECT_EQ(std::vector<int>({e.keyIndex, e.trueStart, e.trueEnd, e.color, e.shape}),
            std::vector<int>({docs::featureKeyIndex("exon"), 2, 3, 16, 1}));
  EXPECT_EQ(e.description, "a");
  EXPECT_EQ(e.name, "n");
  // The key line was "stem_loop " with a blank at its end, which must not stop the lookup.
  EXPECT_EQ(t.features[1].keyIndex, 58);
  // An unknown shape name falls back to shape 0 and raises no error.
  EXPECT_EQ(t.features[1].shape, 0);

  // A name that ends with a line break leaves an empty line, passed over.
  const auto broken = stdtemplate::read(write("AC", {feature(3, 1, 2, "ends\n", "d")}), "b", &docs::featureKeyIndex);
  ASSERT_EQ(broken.features.size(), 1u);
  EXPECT_EQ(broken.features[0].name, "ends");
  EXPECT_EQ(broken.features[0].description, "d");

  // An empty feature block is valid and gives an empty list, whereas a text without the "BEGIN
  // FEATURES" line is an error, as the cases below show.
  const auto empty =
      stdtemplate::read("BEGIN SEQUENCE\nAC\nEND SEQUENCE\nBEGIN FEATURES\nEND FEATURES\n", "e", &docs::featureKeyIndex);
  EXPECT_TRUE(empty.features.empty());

  // A colour may run from -2147483648 to 4294967295, and the last two cases lie one step outside
  // each end. The message quotes only the part the reader took as the number, which is "-" for -3
  // and nothing for "red".
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"Velmora standard template\n", "The template b.stp has no \"BEGIN SEQUENCE\" line"},
      {"BEGIN SEQUENCE\nAC\nEND SEQUENCE\n", "The template b.stp has no \"BEGIN FEATURES\" line"},
      {"BEGIN SEQUENCE\nAC\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     START: -3\nEND FEATURES\n",
       "'-' is not a valid integer value"},
      {"BEGIN SEQUENCE\nAC\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     COLOR: red\nEND FEATURES\n",
       "'' is not a valid integer value"},
      {"BEGIN SEQUENCE\nAC\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     COLOR: 4294967296\nEND FEATURES\n",
       "'4294967296' is not a valid integer value"},
      {"BEGIN SEQUENCE\nAC\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     COLOR: -2147483649\nEND FEATURES\n",
       "'-2147483649' is not a valid integer value"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    try {
      stdtemplate::read(b.text, "b.stp", &docs::featureKeyIndex);
      // Reached only when read returns normally, so a bad text that is accepted fails the test.
      ADD_FAILURE() << "read";
    } catch (const plat::Error& e) {
      EXPECT_EQ(std::string(e.what()), b.message);
    }
  }
}

TEST(StandardTemplate, SameResidues) {
  // Gap signs drop out on both sides and case is ignored, so "acgt" equals "AC-G~T.". A star in
  // the source keeps its place but is not compared: in "AC*T" the third position is passed over
  // and T still meets T. Two sequences without residues count as the same.
  struct Case {
    const char* source;
    const char* standard;
    bool same;
  } cases[] = {
      {"ACGT", "ACGT", true},
      {"acgt", "AC-G~T.", true},
      {"A-C", "AC", true},
      {"ACNT", "ACGT", false},   // a letter that differs
      {"AC*T", "ACGT", true},    // a non-letter of the source is not counted
      {"AC", "ACGT", false},     // only the start of the standard
      {"", "ACGT", false},       // empty
      {"ACGTA", "ACGT", false},  // longer
      {"", "--", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.standard);
    EXPECT_EQ(stdtemplate::SameResidues(c.source, c.standard), c.same);
  }
}

}  // namespace
