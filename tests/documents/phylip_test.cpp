// PHYLIP 3.2 (sequential) and 4 (interleaved) reading and writing.
#include "doc_testing.h"
#include "harness/vectorpaths.h"

#include "documents/filekind.h"
#include "platform/errors.h"

#include <chrono>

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

// Computes residues from a fixed pattern, lays them out as PHYLIP text or as document rows, and
// checks what the readers, the writers, the layout detection and the fit check make of them.
// Reader tests compare titles, residues and types with what went into the text, many of them under
// several line ends. Writer tests compare the saved file with expected characters, and the round
// trip feeds each saved file back to its reader. Two widths recur: a reader takes the first ten
// columns of a record as its title, fill blanks included, while a writer puts thirteen columns
// before the residues.
class PhylipTest : public DocTest {
 protected:
  // Residues of sequence s, column j: distinct per sequence so mixing up rows shows.
  static char res(int s, int j) { return "ACGT"[(s + j) % 4]; }
  // Grouping puts a blank after each tenth residue, the last one included, so row(0, 0, 20, true)
  // is "ACGTACGTAC GTACGTACGT " with a blank at its end. Groups are counted from the row's own
  // start, and a count of 0 gives an empty text.
  static std::string row(int s, int from, int count, bool grouped) {
    std::string r;
    for (int j = from; j < from + count; ++j) {
      r += res(s, j);
      if (grouped && (j - from) % 10 == 9) r += ' ';
    }
    return r;
  }
  // Ungrouped residues, as a reader should return them. The pattern shifts by one letter per
  // sequence and repeats after four, so full(4, n) equals full(0, n) and only the names tell those
  // two apart.
  static std::string full(int s, int len) { return row(s, 0, len, false); }
};

TEST_F(PhylipTest, InterleavedBlocksJoinWithEveryLineEnd) {
  testing_support::onEachVectorPath([&] {
    const char* names[] = {"seq1      ", "seq2 two  ", "s3        "};
    std::string text = " 3 120\n";
    for (int b = 0; b < 3; ++b) {
      // Two full blocks and a short one make up the counted 120 columns: 50 + 50 + 20.
      const int k = b < 2 ? 50 : 20;
      // Names stand in the first block only, so in later blocks a row belongs to a sequence by its
      // order alone. The two leading blanks must not end up among the residues.
      for (int s = 0; s < 3; ++s) text += (b == 0 ? std::string(names[s]) : std::string("  ")) + row(s, 50 * b, k, true) + "\n";
      text += "\n";
    }
    // The rows already have all 120 residues when the tail comes, so its letters must not be added
    // to a sequence.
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
  });
}

TEST_F(PhylipTest, SequentialNamesKeepTheirFillAndSequencesSpanLines) {
  testing_support::onEachVectorPath([&] {
    // Both records hold 25 residues: 20 + 5 for the first, 5 + 10 + 10 for the second. The second
    // name fills all ten columns, so its residues follow without a blank and only the width
    // separates them.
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
  });
}

// The layout comes from the lines: every header style with every layout opens with its
// names and residues, whichever way the continuation lines begin.
TEST_F(PhylipTest, LayoutIsDecidedByTheLinesUnderEveryHeader) {
  // Each name is ten columns wide. Two have a blank inside, so a name cannot be taken to end at
  // its first blank.
  const char* names[] = {"Turkey    ", "Salmo gair", "H. Sapiens", "Chimp     ", "Gorilla   "};
  const int N = 5, L = 42;
  auto body = [&](const std::string& layout) {
    std::string t;
    if (layout == "one line") {
      for (int s = 0; s < N; ++s) t += std::string(names[s]) + row(s, 0, L, true) + "\n";
    } else if (layout == "wrapped flush" || layout == "wrapped indented") {
      // Flush continuation lines start in the column where a name would start, so indentation
      // cannot be what marks them.
      const std::string lead = layout == "wrapped flush" ? "" : "   ";
      for (int s = 0; s < N; ++s) t += std::string(names[s]) + row(s, 0, 30, true) + "\n" + lead + row(s, 30, 12, true) + "\n";
    } else {  // interleaved, with and without a blank line between the blocks
      // The first 30 of the 42 columns go into this block and the other 12 into the next. Any
      // layout text not matched above lands here, and only the exact text "interleaved" gets the
      // blank line.
      for (int s = 0; s < N; ++s) t += std::string(names[s]) + row(s, 0, 30, true) + "\n";
      if (layout == "interleaved") t += "\n";
      for (int s = 0; s < N; ++s) t += row(s, 30, 12, true) + "\n";
    }
    return t;
  };
  struct Case {
    const char* layout;
    FileKind kind;  // Unknown: either reader reads it alike
  } cases[] = {{"one line", FileKind::Unknown},
               {"wrapped flush", FileKind::Phylip3},
               {"wrapped indented", FileKind::Phylip3},
               {"interleaved", FileKind::Phylip4},
               {"interleaved, no blank line", FileKind::Phylip4}};
  for (const std::string header : {"  5    42\n", "5 42\n", " 5 42 I\n"}) {
    for (const Case& c : cases) {
      for (const auto& eol : kLineEnds) {
        SCOPED_TRACE(header + c.layout + eolName(eol));
        const std::string text = withLineEnds(header + body(c.layout), eol);
        const FileKind kind = detectFileKind(text);
        ASSERT_TRUE(kind == FileKind::Phylip3 || kind == FileKind::Phylip4) << kindName(kind);
        if (c.kind != FileKind::Unknown) {
          // Comparing the names instead of the enum values makes a failure show readable text.
          EXPECT_EQ(kindName(kind), std::string(kindName(c.kind)));
        }
        EXPECT_FALSE(phylipFit(text).refused());
        AlignDocument d;
        // The detected kind picks the reader, so detection and reading are checked together. For
        // one-line records either choice has to give the same rows.
        kind == FileKind::Phylip3 ? readPhylip3(d, text) : readPhylip4(d, text);
        ASSERT_EQ(d.seqCount(), N);
        for (int s = 0; s < N; ++s) {
          EXPECT_EQ(d[s].title, names[s]);
          EXPECT_EQ(d[s].data.residues, full(s, L));
        }
      }
    }
  }
}

// Neither reading gives the counted taxa and sites: the file is refused on opening
// rather than read with residues for names; it is still taken for PHYLIP, so it is not
// offered to another reader.
TEST_F(PhylipTest, FilesNeitherLayoutReadsAreRefused) {
  const std::string a = std::string("alpha     ") + full(0, 12), b = std::string("beta      ") + full(1, 12);
  // Each text breaks one count. In the last case alpha has 6 + 6 residues and beta 12, so both
  // totals match the header, yet the rows of the first block differ in length.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a taxon missing", " 3 12\n" + a + "\n" + b + "\n"},
      {"rows shorter than counted", " 2 14\n" + a + "\n" + b + "\n"},
      {"rows longer than counted", " 2 10\n" + a + "\n" + b + "\n"},
      {"a record ends inside a line", " 2 12\n" + a + "AC\n" + b + "\n"},
      {"a name runs into the line end", " 2 4\nalpha\nACGT\nbeta\nACGT\n"},
      {"interleaved rows of unequal lengths", " 2 12\n" + a.substr(0, 16) + "\n" + b + "\n\n" + full(0, 6) + "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileKind kind = detectFileKind(c.text);
    EXPECT_TRUE(kind == FileKind::Phylip3 || kind == FileKind::Phylip4) << kindName(kind);
    EXPECT_TRUE(phylipFit(c.text).refused());
  }
  // Counts the readers refuse with their own messages are not refused here.
  EXPECT_FALSE(phylipFit("20001 5\nname      ACGTA\n").refused());
  // This count does not fit in 32 bits, so the fit check has to cope with a number too large for
  // an int.
  EXPECT_FALSE(phylipFit(" 99999999999 5\nname      ACGTA\n").refused());
  EXPECT_FALSE(phylipFit(" 0 0\n").refused());
}

// Old Macintosh line ends (CR alone): finding each line's end must not search the rest of
// the text for an LF every time, or a few megabytes take minutes.
TEST_F(PhylipTest, CarriageReturnOnlyFilesTakeAboutAsLongAsLineFeedFiles) {
  // 40 blocks of 3000 rows give 120000 lines and more than six million characters, enough for a
  // search through the rest of the text at each line to dominate the time.
  const int N = 3000, L = 2000;
  std::string text = " " + std::to_string(N) + " " + std::to_string(L) + "\n";
  for (int b = 0; b < L / 50; ++b) {
    for (int s = 0; s < N; ++s) {
      const std::string name = "t" + std::to_string(s);
      // The longest name, t2999, has five characters, so the unsigned subtraction for the padding
      // cannot wrap.
      text += (b == 0 ? name + std::string(10 - name.size(), ' ') : std::string()) + row(s, 50 * b, 50, true) + "\n";
    }
    text += "\n";
  }
  // Times detection and reading together, since both have to find line ends.
  auto seconds = [&](const std::string& t) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(detectFileKind(t), FileKind::Phylip4);
    AlignDocument d;
    readPhylip4(d, t);
    EXPECT_EQ(d.seqCount(), N);
    // A failed EXPECT does not stop the lambda, so the last row is looked at only when the count
    // is right.
    if (d.seqCount() == N) {
      EXPECT_EQ(d[N - 1].data.residues, full(N - 1, L));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double lf = seconds(text);
  // The line ends are converted before the call, outside the measured time.
  const double cr = seconds(withLineEnds(text, "\r"));
  // The limit is relative so that it holds on slow machines, and the added second absorbs noise on
  // short runs: 0.2 s for LF allows 2 s for CR.
  EXPECT_LT(cr, 5 * lf + 1.0) << "LF " << lf << " s, CR " << cr << " s";
}

TEST_F(PhylipTest, LastDecidingLetterSetsTheType) {
  testing_support::onEachVectorPath([&] {
    AlignDocument d;
    // U marks RNA and E marks protein, and the later of the two wins: UUEA ends as Protein, EEUA
    // as RNA. Without either letter ACGT stays DNA.
    readPhylip3(d, "3 4\nu_then_e  UUEA\ne_then_u  EEUA\nnone      ACGT\n");
    EXPECT_EQ(d[0].typeText, "Protein");
    EXPECT_EQ(d[1].typeText, "RNA");
    EXPECT_EQ(d[2].typeText, "DNA");
  });
}

TEST_F(PhylipTest, ReadFinishesTheDocument) {
  doc.modified = true;
  // Adding rows while reading must not leave the document marked as changed, and the host gets one
  // count and one repaint.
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
    // The same document went through all three failed reads, so none of them may have added a row
    // before throwing.
    EXPECT_EQ(d.seqCount(), 0);
  }
  // The loop above covers the throwing; this part pins the message, which quotes the offending
  // word.
  try {
    AlignDocument d;
    readPhylip3(d, "x 10\n");
  } catch (const plat::Error& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

TEST_F(PhylipTest, TooManySequencesForTheTableReadsNothing) {
  // One sequence over the limit. The user is told by the message checked below, and the abort
  // carries no text of its own.
  EXPECT_THROW(readPhylip4(doc, "20001 5\nname      ACGTA\n"), plat::SilentAbort);
  EXPECT_EQ(doc.seqCount(), 0);
  EXPECT_EQ(dialogs.messageTexts(),
            Strings{"This file holds more sequences than the 20000 supported; nothing was read."});
}

TEST_F(PhylipTest, ShortOrOddTextsNeverReadPastTheEnd) {
  testing_support::onEachVectorPath([&] {
    // The number of records is what the sequential reader gives. With a length of 1000000000 the
    // first record takes in the rest of the text, so the second name never starts a record and the
    // result is 1.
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
    // One row is present but three are declared: the interleaved reader still creates all three,
    // and the first keeps the residues it got.
    AlignDocument d;
    readPhylip4(d, "3 10\nseq1      ACG");
    EXPECT_EQ(d.seqCount(), 3);
    EXPECT_EQ(d[0].data.residues, "ACG");
  });
}

TEST_F(PhylipTest, InterleavedWriterBlocks) {
  add("first", full(0, 100));
  add("a title longer than ten", full(1, 100));
  ASSERT_TRUE(writePhylip4(doc, path("p4.phy")));
  std::string want = " 2 100\n";
  // Titles are cut or filled to ten columns and followed by three blanks, 13 in all; later blocks
  // have 13 blanks there.
  const std::string names[] = {"first        ", "a title lo   "};
  for (int b = 0; b < 3; ++b) {
    // At exactly 100 columns the expected file has a third block whose lines hold only the 13
    // blanks, hence the count of 0.
    for (int s = 0; s < 2; ++s) want += (b == 0 ? names[s] : std::string(13, ' ')) + row(s, 50 * b, b < 2 ? 50 : 0, true) + "\n";
    want += "\n";
  }
  EXPECT_EQ(slurp(path("p4.phy")), want);
  EXPECT_EQ(doc.formatCode, FormatPhylip4);
  EXPECT_EQ(doc.fileName, path("p4.phy"));
  EXPECT_EQ(host.repaints, 1);

  // A length that is no multiple of 50 puts the remainder in the last block, here columns 100 to
  // 119.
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
  // Unlike row(), this leaves out the blank after a full line of 50. A shorter last line still
  // ends in one, as after 20 residues.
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
  // The second row has 50 residues and is filled with '-' to the longest row's 120, so both
  // records take three lines.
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
    // Checked after each writer, so the second one also starts from the unchanged rows.
    EXPECT_EQ(residues(), (Strings{"AC.~G", "A"}));
  }
}

TEST_F(PhylipTest, ConsensusRowsAskAndAreLeftOut) {
  add("a", "ACGT");
  add("Consensus", "A?GT");
  doc[1].consensusRow = true;
  // Declining must stop the save before a file is created, which the next check relies on.
  dialogs.answerMessage(plat::No);
  EXPECT_FALSE(writePhylip4(doc, path("c.phy")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("c.phy"))));
  dialogs.answerMessage(plat::Yes);
  ASSERT_TRUE(writePhylip3(doc, path("c.phy")));
  // The header counts 1 sequence: the consensus row is missing from the count as well as from the
  // lines.
  EXPECT_EQ(slurp(path("c.phy")), " 1 4 I\na            ACGT\n");
}

TEST_F(PhylipTest, RoundTripsThroughBothLayouts) {
  // 137 columns make two full lines or blocks and a part of 37.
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
      // Titles come back with the fill the writer added, so "beta" returns with six blanks after
      // it.
      t.resize(10, ' ');
      EXPECT_EQ(back[s].title, t);
    }
  }
}

}  // namespace
