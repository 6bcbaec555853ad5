// The read-only formats: GCG, raw and Clustal.
#include "doc_testing.h"
#include "harness/vectorpaths.h"

#include "documents/filekind.h"
#include "harness/folders_fixture.h"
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

// Feeds GCG, raw and Clustal texts to the readers and checks the titles, residues, type texts and
// document state they leave behind. GCG readers get their text directly, while raw and Clustal
// readers take a path, so those tests first write their input to the temporary folder. Some tests
// read into a local document; others use the shared one, whose host and dialogs record the closes,
// counts and messages that are compared afterwards. Where line ends matter, the same text is read
// again with each kind and must give the same records.
class ReadOnlyFormatsTest : public DocTest {
 protected:
  std::string fixtureText(const std::string& name) { return slurp(testing_support::fixture("documents/" + name)); }
  // Writes the text under a name in the temporary folder and returns its path.
  std::string file(const std::string& name, const std::string& text) {
    spit(path(name), text);
    return path(name);
  }
};

TEST_F(ReadOnlyFormatsTest, GcgTakesNameAndLettersWithEveryLineEnd) {
  testing_support::onEachVectorPath([&] {
    for (const auto& eol : kLineEnds) {
      SCOPED_TRACE(eolName(eol));
      AlignDocument d;
      EXPECT_TRUE(readGcg(d, withLineEnds(fixtureText("abc1.gcg"), eol)));
      ASSERT_EQ(d.seqCount(), 1);
      EXPECT_EQ(d[0].title, "ABC1");
      EXPECT_EQ(d[0].data.residues, "ACGTACGTACGTACGTACGTACGTA");
      EXPECT_EQ(d[0].typeText, "DNA");
      // No header texts are made up: a later GenBank save must not write junk lines.
      for (const std::string* h : {&d[0].locus, &d[0].definition, &d[0].accession, &d[0].pidNid, &d[0].dbSource,
                                   &d[0].keywords, &d[0].source, &d[0].reference, &d[0].comment, &d[0].features})
        EXPECT_EQ(*h, "");
      // The flag is down again after a completed read; the closing test below relies on it being
      // up during one.
      EXPECT_FALSE(d.loading);
    }
  });
}

// The fixture and GCG's usual layout are both recognised by content, and the header up
// to the dividing line gives no residues.
TEST_F(ReadOnlyFormatsTest, GcgUsualLayoutsOpenByContentWithoutHeaderLetters) {
  // The title is the first word of the description line. The position number 1 and the blanks
  // between groups are dropped, so 10 + 10 + 5 letters give the 25 residues.
  const std::string usual =
      "ABC1  from the collection, a description line\n\n"
      "  ABC1  Length: 25  December 14, 2026 10:00  Type: N  Check: 1234  ..\n\n"
      "       1  ACGTACGTAC GTACGTACGT ACGTA\n";
  for (const std::string& text : {fixtureText("abc1.gcg"), usual}) {
    for (const auto& eol : kLineEnds) {
      SCOPED_TRACE(text.substr(0, 10) + eolName(eol));
      const std::string t = withLineEnds(text, eol);
      EXPECT_EQ(kindName(detectFileKind(t)), std::string(kindName(FileKind::Gcg)));
      AlignDocument d;
      EXPECT_TRUE(readGcg(d, t));
      ASSERT_EQ(d.seqCount(), 1);
      EXPECT_EQ(d[0].title, "ABC1");
      EXPECT_EQ(d[0].data.residues, "ACGTACGTACGTACGTACGTACGTA");
    }
  }
}

TEST_F(ReadOnlyFormatsTest, GcgTypeComesFromTheFirst899Residues) {
  testing_support::onEachVectorPath([&] {
    // Only the first 899 residues count: after 899 A's the E's start at 900 and the type stays
    // DNA, while after 898 A's the E is number 899 and makes it Protein. Order matters too: EEU
    // ends as RNA, UUE as Protein.
    struct Case {
      std::string body;
      const char* type;
    } cases[] = {{std::string(899, 'A') + "EEE", "DNA"}, {std::string(898, 'A') + "E", "Protein"},
                 {"EEU", "RNA"}, {"UUE", "Protein"}};
    for (const auto& c : cases) {
      AlignDocument d;
      // Without a dividing line the first two lines are the header and residues begin on the
      // third.
      readGcg(d, "name\nline two\n" + c.body);
      ASSERT_EQ(d.seqCount(), 1);
      EXPECT_EQ(d[0].typeText, c.type);
    }
  });
}

TEST_F(ReadOnlyFormatsTest, GcgEdgeTexts) {
  AlignDocument empty;
  readGcg(empty, "");
  EXPECT_EQ(empty.seqCount(), 0);
  AlignDocument titleOnly;
  readGcg(titleOnly, "  only  a title");
  ASSERT_EQ(titleOnly.seqCount(), 1);
  EXPECT_EQ(titleOnly[0].title, "only");
  AlignDocument lfcr;
  // LF CR must count as one line end. Taken as two, it would make "len" the third line and put its
  // letters among the residues. The digits 12 are dropped.
  readGcg(lfcr, "t\n\rlen\n\rAC12GT");
  EXPECT_EQ(lfcr[0].data.residues, "ACGT");
}

// The reader lets the host process messages in the middle of a read. If the loading flag is
// cleared there, the read returns false and asks the host to close, once.
TEST_F(ReadOnlyFormatsTest, GcgStopsWhenTheWindowWasClosedDuringTheRead) {
  host.onProcessMessages = [&] {
    EXPECT_TRUE(doc.loading);
    doc.loading = false;  // what the window's close handler does
  };
  EXPECT_FALSE(readGcg(doc, "t\nx\nACGT"));
  EXPECT_EQ(host.closes, 1);
  EXPECT_FALSE(doc.loading);

  // The same text with a host that leaves the flag alone reads to the end and closes nothing.
  AlignDocument d;
  doctest::RecordingHost h;
  d.setHost(&h);
  EXPECT_TRUE(readGcg(d, "t\nx\nACGT"));
  EXPECT_EQ(h.closes, 0);
}

TEST_F(ReadOnlyFormatsTest, RawTitleComesFromTheFileName) {
  // Only the last extension is cut off, so ab.cd.txt keeps its inner dot.
  struct Case {
    const char* name;
    const char* title;
  } cases[] = {{"ab.cd.txt", "ab.cd"}, {"noext", "noext"}, {"seq.1", "seq"}};
  for (const auto& c : cases) {
    AlignDocument d;
    readRaw(d, file(c.name, "ac gt\tAC\r\n12U\n"));
    ASSERT_EQ(d.seqCount(), 1);
    EXPECT_EQ(d[0].title, c.title);
    // Blanks, tabs and line ends go, but digits and letter case stay, unlike in GCG where digits
    // are dropped.
    EXPECT_EQ(d[0].data.residues, "acgtAC12U");
    EXPECT_EQ(d[0].typeText, "RNA");
  }
  // The explicit length 6 keeps the NUL and the EF behind it in the file; reading ends at the NUL,
  // which leaves MKV.
  readRaw(doc, file("nul.seq", std::string("MKV\0EF", 6)));
  EXPECT_EQ(doc[0].data.residues, "MKV");
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.counts, Strings{"1 total sequences"});
}

TEST_F(ReadOnlyFormatsTest, MissingFilesAreReported) {
  const auto missing = path("nowhere.aln");
  readRaw(doc, missing);
  readClustal(doc, missing);
  EXPECT_EQ(dialogs.messageTexts(), Strings(2, "Error opening " + missing));
  EXPECT_EQ(doc.seqCount(), 0);
}

TEST_F(ReadOnlyFormatsTest, ClustalJoinsBlocksAndAddsTheConsensusRow) {
  testing_support::onEachVectorPath([&] {
    for (const auto& eol : kLineEnds) {
      SCOPED_TRACE(eolName(eol));
      AlignDocument d;
      doctest::RecordingHost h;
      d.setHost(&h);
      readClustal(d, file("t.aln", withLineEnds(fixtureText("three_in_two_blocks.aln"), eol)));
      ASSERT_EQ(d.seqCount(), 4);
      EXPECT_EQ(d[0].title, "seq1");
      EXPECT_EQ(d[1].title, "seq two");
      EXPECT_EQ(d[0].data.residues, "ACGTACGTAC-GTACGTAAAA");
      EXPECT_EQ(d[2].data.residues, "ACGTACCTACGGTACGTAAAG");
      const auto& cons = d[3];
      EXPECT_EQ(cons.title, "Clustal Consensus");
      // Blanks inside the row are kept so each mark stays under its column: the seventh is blank
      // because seq1 has G there and the third sequence C.
      EXPECT_EQ(cons.data.residues, "****** *** *********:");
      EXPECT_TRUE(cons.consensusRow);
      // The added row is marked as changed, yet the document as a whole must not count as
      // modified.
      EXPECT_TRUE(cons.changed);
      EXPECT_EQ(cons.typeText, "DNA");
      EXPECT_FALSE(d.modified);
      EXPECT_EQ(h.counts.back(), "4 total sequences");
    }
  });
}

TEST_F(ReadOnlyFormatsTest, ClustalConsensusRowNeedsAMark) {
  // Residues start at offset 3 in these rows, and the closing 4 is a count that must not end up in
  // them.
  const std::string head = "CLUSTAL\n\na  ACGU 4\nb  ACGA 4\n";
  AlignDocument none;
  readClustal(none, file("none.aln", head + "        \n\n"));
  EXPECT_EQ(none.seqCount(), 2);
  EXPECT_EQ(none[0].typeText, "RNA");

  AlignDocument last;
  readClustal(last, file("last.aln", head + "      *\n"));
  ASSERT_EQ(last.seqCount(), 3);
  // The star is at offset 6 in its line and the residues start at 3, so three blanks come before
  // it.
  EXPECT_EQ(last[2].data.residues, "   *");
  EXPECT_EQ(last[2].typeText, "RNA");
}

// Files as aligners write them: every one reads the records it holds.
TEST_F(ReadOnlyFormatsTest, ClustalReadsWhatTheFileHolds) {
  testing_support::onEachVectorPath([&] {
    struct Case {
      const char* what;
      std::string text;
      Strings titles, residues;
    };
    const std::string full = "a-name-that-fills ";  // 17 bytes of name and one blank: the usual column
    // No case has a conservation mark, so the expected titles also show that no consensus row is
    // added.
    const Case cases[] = {
        {"one block, no line end", "CLUSTAL\n\nseq1  ACGT\nseq2  ACGA", {"seq1", "seq2"}, {"ACGT", "ACGA"}},
        {"one block ending in one LF", "CLUSTAL W\n\nseq1  ACGT\nseq2  ACGA\n", {"seq1", "seq2"}, {"ACGT", "ACGA"}},
        {"one block ending in CR LF", "CLUSTAL W\r\n\r\nseq1  ACGT\r\nseq2  ACGA\r\n", {"seq1", "seq2"},
         {"ACGT", "ACGA"}},
        {"blocks without conservation lines",
         "CLUSTAL W\n\nseq1  AC\nseq2  AG\nseq3  AT\n\nseq1  GG\nseq2  CC\nseq3  TT\n\nseq1  A\nseq2  C\nseq3  G\n",
         {"seq1", "seq2", "seq3"}, {"ACGGA", "AGCCC", "ATTTG"}},
        {"a name that fills its column",
         "CLUSTAL W\n\n" + full + "ACGT\nshort             ACGA\n\n" + full + "TT\nshort             GG\n",
         {"a-name-that-fills", "short"}, {"ACGTTT", "ACGAGG"}},
        {"empty text", "", {}, {}},
    };
    for (const auto& c : cases) {
      AlignDocument d;
      readClustal(d, file("case.aln", c.text));
      EXPECT_EQ(titlesOf(d), c.titles) << c.what;
      EXPECT_EQ(residuesOf(d), c.residues) << c.what;
    }
  });
}

TEST_F(ReadOnlyFormatsTest, ClustalWithMoreRowsThanTheTableReadsNothing) {
  std::string text = "CLUSTAL\n\n";
  // The loop includes its upper bound, which gives one row more than the table holds, the smallest
  // file that must be refused.
  for (int i = 0; i <= kMaxSequences; ++i) text += "s" + std::to_string(i) + "  AC\n";
  text += "\n";
  // The message is shown before the abort is thrown, and no rows from the part already read may
  // remain in the document.
  EXPECT_THROW(readClustal(doc, file("big.aln", text)), plat::SilentAbort);
  EXPECT_EQ(doc.seqCount(), 0);
  EXPECT_EQ(dialogs.messageTexts(),
            Strings{"This file holds more sequences than the 20000 supported; nothing was read."});
}

}  // namespace
