// PHYLIP 3.2 (sequential) and 4 (interleaved) reading and writing.
#include "doc_testing.h"

#include "platform/errors.h"

using namespace docs;
using doctest::DocTest;
using doctest::kLineEnds;
using doctest::withLineEnds;
using doctest::eolName;
using doctest::residuesOf;
using doctest::titlesOf;
using doctest::typesOf;
using Strings = std::vector<std::string>;

namespace {

class PhylipTest : public DocTest {
 protected:
  // Residues of sequence s, column j: distinct per sequence so mixing up rows shows.
  static char res(int s, int j) { return "ACGT"[(s + j) % 4]; }
  static std::string row(int s, int from, int count, bool grouped) {
    std::string r;
    for (int j = from; j < from + count; ++j) {
      r += res(s, j);
      if (grouped && (j - from) % 10 == 9) r += ' ';
    }
    return r;
  }
  static std::string full(int s, int len) { return row(s, 0, len, false); }
};

TEST_F(PhylipTest, InterleavedBlocksJoinWithEveryLineEnd) {
  const char* names[] = {"seq1      ", "seq2 two  ", "s3        "};
  std::string text = " 3 120\n";
  for (int b = 0; b < 3; ++b) {
    const int k = b < 2 ? 50 : 20;
    for (int s = 0; s < 3; ++s) text += (b == 0 ? std::string(names[s]) : std::string("  ")) + row(s, 50 * b, k, true) + "\n";
    text += "\n";
  }
  for (const std::string tail : {"", "trailing words after the last block\n"}) {
    for (const auto& eol : kLineEnds) {
      SCOPED_TRACE(tail + eolName(eol));
      AlignDocument d;
      readPhylip4(d, withLineEnds(text + tail, eol));
      ASSERT_EQ(d.seqCount(), 3);
      for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(d[s].title, names[s]);
        EXPECT_EQ(d[s].data.residues, full(s, 120));
        EXPECT_EQ(d[s].typeText, "DNA");
      }
    }
  }
}

TEST_F(PhylipTest, SequentialNamesKeepTheirFillAndSequencesSpanLines) {
  const std::string text =
      "  2 25 I\n"
      "seq1      ACGTACGTAC GTACGTACGT\n  ACGTU\n"
      "longname12MKVEF\nMKVEFMKVEF\nMKVEFMKVEF\n";
  for (const auto& eol : kLineEnds) {
    SCOPED_TRACE(eolName(eol));
    AlignDocument d;
    readPhylip3(d, withLineEnds(text, eol));
    ASSERT_EQ(d.seqCount(), 2);
    EXPECT_EQ(d[0].title, "seq1      ");
    EXPECT_EQ(d[0].data.residues, "ACGTACGTACGTACGTACGTACGTU");
    EXPECT_EQ(d[0].typeText, "RNA");
    EXPECT_EQ(d[1].title, "longname12");
    EXPECT_EQ(d[1].data.residues, "MKVEFMKVEFMKVEFMKVEFMKVEF");
    EXPECT_EQ(d[1].typeText, "Protein");
    EXPECT_EQ(d[1].data.residueClass, ClassProtein);
  }
}

TEST_F(PhylipTest, LastDecidingLetterSetsTheType) {
  AlignDocument d;
  readPhylip3(d, "3 4\nu_then_e  UUEA\ne_then_u  EEUA\nnone      ACGT\n");
  EXPECT_EQ(d[0].typeText, "Protein");
  EXPECT_EQ(d[1].typeText, "RNA");
  EXPECT_EQ(d[2].typeText, "DNA");
}

TEST_F(PhylipTest, ReadFinishesTheDocument) {
  doc.modified = true;
  readPhylip4(doc, "1 4\nname      ACGT\n");
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.counts, Strings{"1 total sequences"});
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(PhylipTest, BadHeadersRaiseConversionErrors) {
  for (auto reader : {&readPhylip3, &readPhylip4}) {
    AlignDocument d;
    EXPECT_THROW(reader(d, "x 10\nabc"), plat::Error);
    EXPECT_THROW(reader(d, "2 ten\nabc"), plat::Error);
    EXPECT_THROW(reader(d, "-2 10\nabc"), plat::Error);
    EXPECT_EQ(d.seqCount(), 0);
  }
  try {
    AlignDocument d;
    readPhylip3(d, "x 10\n");
  } catch (const plat::Error& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

TEST_F(PhylipTest, TooManySequencesForTheTableReadsNothing) {
  EXPECT_THROW(readPhylip4(doc, "20001 5\nname      ACGTA\n"), plat::SilentAbort);
  EXPECT_EQ(doc.seqCount(), 0);
  EXPECT_EQ(dialogs.messageTexts(),
            Strings{"This file holds more sequences than the 20000 supported; nothing was read."});
}

TEST_F(PhylipTest, ShortOrOddTextsNeverReadPastTheEnd) {
  struct Case {
    const char* text;
    int records;
  } cases[] = {{"3 10\nseq1      ACG", 1}, {"3 10\nseq", 1}, {"3 10", 0}, {"0 10\nabc\n", 0},
               {"2 1000000000\nseq1      ACGT\nseq2      ACGT\n", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AlignDocument d;
    readPhylip3(d, c.text);
    EXPECT_EQ(d.seqCount(), c.records);
    AlignDocument d4;
    readPhylip4(d4, c.text);  // the interleaved reader adds every declared row
  }
  AlignDocument d;
  readPhylip4(d, "3 10\nseq1      ACG");
  EXPECT_EQ(d.seqCount(), 3);
  EXPECT_EQ(d[0].data.residues, "ACG");
}

TEST_F(PhylipTest, InterleavedWriterBlocks) {
  add("first", full(0, 100));
  add("a title longer than ten", full(1, 100));
  ASSERT_TRUE(writePhylip4(doc, path("p4.phy")));
  std::string want = " 2 100\n";
  const std::string names[] = {"first        ", "a title lo   "};
  for (int b = 0; b < 3; ++b) {
    for (int s = 0; s < 2; ++s) want += (b == 0 ? names[s] : std::string(13, ' ')) + row(s, 50 * b, b < 2 ? 50 : 0, true) + "\n";
    want += "\n";
  }
  EXPECT_EQ(slurp(path("p4.phy")), want);
  EXPECT_EQ(doc.formatCode, FormatPhylip4);
  EXPECT_EQ(doc.fileName, path("p4.phy"));
  EXPECT_EQ(host.repaints, 1);

  AlignDocument d;
  d.addSequence("x", full(0, 120), "DNA", ClassNucleotide);
  ASSERT_TRUE(writePhylip4(d, path("p120.phy")));
  const std::string text = slurp(path("p120.phy"));
  EXPECT_NE(text.find("\n\n             " + row(0, 100, 20, true) + "\n\n"), std::string::npos);
}

TEST_F(PhylipTest, SequentialWriterLines) {
  add("seq", full(0, 120));
  add("two", full(1, 50));
  ASSERT_TRUE(writePhylip3(doc, path("p3.phy")));
  auto groups = [&](int s, int from, int count) {
    std::string r;
    for (int j = 0; j < count; ++j) {
      r += res(s, from + j);
      if ((j + 1) % 10 == 0 && (j + 1) % 50 != 0) r += ' ';
    }
    return r;
  };
  std::string want = " 2 120 I\n";
  want += "seq          " + groups(0, 0, 50) + "\n             " + groups(0, 50, 50) + "\n             " +
          groups(0, 100, 20) + "\n";
  want += "two          " + groups(1, 0, 50) + "\n             " + std::string(10, '-') + " " +
          std::string(10, '-') + " " + std::string(10, '-') + " " + std::string(10, '-') + " " +
          std::string(10, '-') + "\n             " + std::string(10, '-') + " " + std::string(10, '-') + " \n";
  EXPECT_EQ(slurp(path("p3.phy")), want);
  EXPECT_EQ(doc.formatCode, FormatPhylip3);
}

// The files get '-' for every gap and for the missing columns; the document keeps its rows.
TEST_F(PhylipTest, GapsAreNormalisedInTheFileOnly) {
  add("a", "AC.~G");
  add("b", "A");
  for (auto writer : {&writePhylip3, &writePhylip4}) {
    ASSERT_TRUE(writer(doc, path("n.phy")));
    const std::string text = slurp(path("n.phy"));
    EXPECT_NE(text.find("a            AC--G"), std::string::npos);
    EXPECT_NE(text.find("b            A----"), std::string::npos);
    EXPECT_EQ(residues(), (Strings{"AC.~G", "A"}));
  }
}

TEST_F(PhylipTest, ConsensusRowsAskAndAreLeftOut) {
  add("a", "ACGT");
  add("Consensus", "A?GT");
  doc[1].consensusRow = true;
  dialogs.answerMessage(plat::No);
  EXPECT_FALSE(writePhylip4(doc, path("c.phy")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("c.phy"))));
  dialogs.answerMessage(plat::Yes);
  ASSERT_TRUE(writePhylip3(doc, path("c.phy")));
  EXPECT_EQ(slurp(path("c.phy")), " 1 4 I\na            ACGT\n");
}

TEST_F(PhylipTest, RoundTripsThroughBothLayouts) {
  add("alpha", full(0, 137));
  add("beta", full(1, 137));
  add("gamma", full(2, 137));
  for (bool interleaved : {true, false}) {
    SCOPED_TRACE(interleaved ? "interleaved" : "sequential");
    const auto file = path("rt.phy");
    ASSERT_TRUE(interleaved ? writePhylip4(doc, file) : writePhylip3(doc, file));
    AlignDocument back;
    if (interleaved) readPhylip4(back, slurp(file));
    else readPhylip3(back, slurp(file));
    ASSERT_EQ(back.seqCount(), 3);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(back[s].data.residues, doc[s].data.residues);
      std::string t = doc[s].title;
      t.resize(10, ' ');
      EXPECT_EQ(back[s].title, t);
    }
  }
}

}  // namespace
