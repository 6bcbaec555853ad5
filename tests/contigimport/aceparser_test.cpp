// The .ace parser on hand-made files: the layout's rules, the faults it mends, both
// layouts, line ends, and files cut short at every byte.
#include "contigimport/aceparser.h"

#include "../../bench/acegen.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>

using ace::Outcome;

namespace {

// One contig record with the given name, consensus lines, BQ text and reads.
struct R {
  // What follows "AF " on the line: the read's name, U or C for its direction, and its padded
  // start. The parsed read takes its name from here, not from the RD line.
  std::string af;    // "read1 U 1"
  std::string text;  // RD sequence lines
  // Quality clip start and end, then alignment clip start and end.
  std::string qa = "1 4 1 4";
  std::string ds = "DS CHROMAT_FILE: r.ab1 PHD_FILE: r.ab1.phd.1 CHEM: term DYE: big TIME: Thu Sep 12 15:42:38 1996";
};
// Builds one record of the new layout. The padded length 10 on the CO line and the name x and
// length 4 on the RD lines are fixed whatever the arguments, so the expected results do not rest
// on them, and reads are paired with AF lines by order. Only the read count on the CO line follows
// the arguments; a test that needs conflicting counts inserts an AF line afterwards.
std::string contig(const std::string& name, const std::string& consensus, const std::string& bq,
                   const std::vector<R>& reads, bool withBs = true) {
  std::string s = "CO " + name + " 10 " + std::to_string(reads.size()) + " 1 U\n" + consensus + "\n\nBQ\n" + bq +
                  "\n\n";
  for (const R& r : reads) s += "AF " + r.af + "\n";
  if (withBs) s += "BS 1 4 x\n";
  s += "\n";
  for (const R& r : reads) s += "RD x 4 0 0\n" + r.text + "\n\nQA " + r.qa + "\n" + r.ds + "\n\n";
  return s;
}
// Takes 15 lines of the file: CO on the 1st, BQ on the 4th, its values on the 5th, AF on the 7th,
// RD on the 10th, QA on the 13th and DS on the 14th, then a blank line. The line numbers in
// expected messages are counted from this.
std::string simple(int n) { return contig("Contig" + std::to_string(n), "ACGT", "10 20 30 40", {{"r1 U 1", "ACGT"}}); }

// Gives an empty string when gzip cannot start, fails or takes over 30 seconds; EveryCut takes an
// empty sample as one that is not installed and skips it.
std::string gunzip(const std::string& path) {
  QProcess p;
  p.start("gzip", {"-dc", QString::fromStdString(path)});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

TEST(AceParser, ThreeContigsInOrderGiveThreeContigs) {
  // The AS line announces 120 reads while the contigs hold 3, and the result must still be
  // Complete, with no message.
  const auto p = ace::parse("AS 3 120\n\n" + simple(1) + simple(2) + simple(3));
  EXPECT_EQ(p.result.outcome, Outcome::Complete);
  ASSERT_EQ(p.contigs.size(), 3u);
  EXPECT_EQ(p.contigs[2].consensus, "ACGT");
  EXPECT_EQ(ace::message(p.result, "run7.screen.ace"), "");
}

TEST(AceParser, FailuresAndWhatStays) {
  const std::string five = contig("Contig2", "ACGT", "1 2 3 4",
                                  {{"a U 1", "ACGT"}, {"b U 1", "ACGT"}, {"c U 1", "ACGT"}, {"d U 1", "ACGT"}});
  std::string fiveAf = five;
  // The extra AF line goes in just before the base segments, so the record has five AF lines but
  // four RD blocks, and the CO line still says four.
  fiveAf.insert(fiveAf.find("BS 1"), "AF e U 1\n");
  struct Case {
    const char* what;
    std::string text;
    Outcome outcome;
    size_t kept;
    std::string message;
  } cases[] = {
      {"numbers with a gap", "AS 2 2\n" + simple(1) + simple(3), Outcome::Complete, 2, ""},
      {"a contig cut short", "AS 3 3\n" + simple(1) + simple(3) + "CO Contig4 10 1 1 U\nACGT\n\nBQ\n1 2 3 4\n",
       Outcome::NotSequential, 2, "File f.ace ends inside contig Contig4\nusing the 2 contigs before it"},
      {"the second contig cut short", "AS 2 2\n" + simple(1) + "CO Contig2 10 1 1 U\nACGT\n",
       Outcome::NotSequential, 1, "File f.ace ends inside contig Contig2\nusing the contig before it"},
      {"the only contig cut short", "AS 1 1\nCO Contig9 10 1 1 U\nACGT\n", Outcome::NotSequential, 0,
       "File f.ace ends inside contig Contig9\nnot using contigs from file f.ace"},
      {"five AF, four RD", "AS 3 3\n" + simple(1) + fiveAf + simple(3), Outcome::ReadCountMismatch, 0,
       "File f.ace has a contig with a conflicting number of reads vs. alignment start definitions\n"
       "not using contigs from file f.ace"},
      {"no contigs", "AS 0 0\n\nWA{\nx y 1\n}\n", Outcome::NoContigs, 0, "File f.ace has no contigs"},
      {"empty file", "", Outcome::NotAce, 0, "File f.ace does not appear to be a valid .ace file"},
      {"a bad start", "AS 2 2\n" + simple(1) + contig("Contig2", "AC", "1 2", {{"r U 12-", "AC"}}),
       Outcome::Malformed, 0, "File f.ace, line 23: \"12-\" is not a valid padded start\nnot using contigs from file f.ace"},
      {"a contig name without number", "AS 1 1\n" + contig("Contigx", "AC", "1 2", {{"r U 1", "AC"}}),
       Outcome::Complete, 1, ""},
      {"a QA line of three numbers", "AS 1 1\n" + contig("Contig1", "AC", "1 2", {{"r U 1", "AC", "1 2 3", "DS "}}),
       Outcome::Malformed, 0, "File f.ace, line 14: the clip value is missing\nnot using contigs from file f.ace"},
      {"a quality beyond 8 bits", "AS 1 1\n" + contig("Contig1", "AC", "1 256", {}), Outcome::Malformed, 0,
       "File f.ace, line 6: \"256\" is not a base quality (0 to 255)\nnot using contigs from file f.ace"},
      {"a read without QA", "AS 1 1\nCO Contig1 2 1 1 U\nAC\n\nBQ\n1 2\n\nAF r U 1\n\nRD r 2 0 0\nAC\n",
       Outcome::Malformed, 0, "File f.ace, line 10: the read of line 10 has no QA line\nnot using contigs from file f.ace"},
      {"a read ending at the largest position", "AS 1 1\n" + contig("Contig1", "AC", "1 2", {{"r U 2147483646", "AC"}}),
       Outcome::Complete, 1, ""},
      {"a read ending past the largest position",
       "AS 1 1\n" + contig("Contig1", "AC", "1 2", {{"r U 2147483647", "AC"}}), Outcome::Malformed, 0,
       "File f.ace, line 2: the read \"r\" ends outside the positions of 32 bits\nnot using contigs from file f.ace"},
      {"an empty read at the smallest position",
       "AS 1 1\n" + contig("Contig1", "AC", "1 2", {{"r U -2147483648", ""}}), Outcome::Malformed, 0,
       "File f.ace, line 2: the read \"r\" ends outside the positions of 32 bits\nnot using contigs from file f.ace"},
      {"an old-layout read ending past the largest position",
       "DNA Contig1\nAC\nAssembled_from r 2147483647 2\nDNA r\nAC\nSequence r\nClipping 1 2 1 2\n", Outcome::Malformed,
       0, "File f.ace, line 1: the read \"r\" ends outside the positions of 32 bits\nnot using contigs from file f.ace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = ace::parse(c.text);
    // These checks are not fatal and nothing below indexes the contigs, so one wrong case does not
    // hide the others.
    EXPECT_EQ(p.result.outcome, c.outcome);
    EXPECT_EQ(p.contigs.size(), c.kept);
    EXPECT_EQ(ace::message(p.result, "f.ace"), c.message);
  }
}

// Sequences and qualities that run over several lines are joined. The three qualities for four
// bases stay three, so the parser neither pads the list nor rejects the contig.
TEST(AceParser, ConsensusQualitiesAndPlacements) {
  std::string read500(500, 'A');
  // The C at the end of the CO line marks the contig as complemented. The read's 500 bases are
  // split into two lines of 250.
  const std::string text = "AS 1 1\n\nCO Contig1 5 1 1 C\nac*\ngt\n\nBQ\n20 20\n35\n\nAF read1 C -12\n"
                           "BS 1 5 read1\n\nRD read1 500 0 0\n" + read500.substr(0, 250) + "\n" + read500.substr(250) +
                           "\n\nQA 3 490 5 480\nDS \n";
  const auto p = ace::parse(text);
  ASSERT_EQ(p.contigs.size(), 1u);
  const ace::Contig& c = p.contigs[0];
  EXPECT_TRUE(c.complemented);
  EXPECT_EQ(c.paddedConsensus, "ac*gt");
  // The consensus is the padded one without its pad: "ac*gt" gives "acgt", in the same lower case.
  EXPECT_EQ(c.consensus, "acgt");
  EXPECT_EQ(c.qualities, (std::vector<uint8_t>{20, 20, 35}));
  ASSERT_EQ(c.reads.size(), 1u);
  const ace::Read& r = c.reads[0];
  EXPECT_EQ(r.name, "read1");
  EXPECT_TRUE(r.complemented);
  EXPECT_EQ(r.paddedStart, -12);
  // The end is inclusive: -12 + 500 - 1 = 487.
  EXPECT_EQ(r.paddedEnd(), 487);
  EXPECT_EQ(std::vector<int32_t>({r.qualClipStart, r.qualClipEnd, r.alignClipStart, r.alignClipEnd}),
            std::vector<int32_t>({3, 490, 5, 480}));
  // A DS line without keys leaves the file names empty, and joinReadPath turns an empty name into
  // "none" instead of a path that ends at the folder.
  EXPECT_EQ(r.chromatFile, "");
  EXPECT_EQ(ace::joinReadPath("/run/edit_dir", "Traces", r.chromatFile), "none");
}

// The time holds spaces and colons of its own, so it cannot end at the first space: it runs to the
// next key or to the end of the line. In the second case it has to stop before "CHEM:", in the
// third before "DYE:". Keys without a field here, such as VERSION and TEMPLATE, must not leak into
// the values beside them, and a key that is absent leaves its value empty.
TEST(AceParser, DsValuesAreFoundByKeyInAnyOrder) {
  struct Case {
    const char* ds;
    std::vector<std::string> values;  // chromat, phd, chem, dye, time
  } cases[] = {
      {"DS CHROMAT_FILE: r1.ab1 PHD_FILE: r1.ab1.phd.1 CHEM: term DYE: big TIME: Thu Sep 12 15:42:38 1996",
       {"r1.ab1", "r1.ab1.phd.1", "term", "big", "Thu Sep 12 15:42:38 1996"}},
      {"DS CHROMAT_FILE: r1.ab1 PHD_FILE: r1.ab1.phd.1 TIME: Thu Sep 12 15:42:38 1996 CHEM: term DYE: big",
       {"r1.ab1", "r1.ab1.phd.1", "term", "big", "Thu Sep 12 15:42:38 1996"}},
      {"DS VERSION: 1 TIME: Thu Sep 12 15:42:38 1996 DYE: big CHEM: term TEMPLATE: t1 PHD_FILE: r1.phd.1 "
       "CHROMAT_FILE: r1",
       {"r1", "r1.phd.1", "term", "big", "Thu Sep 12 15:42:38 1996"}},
      {"DS CHROMAT_FILE: r1 PHD_FILE: r1.phd.1 TIME: Thu Sep 12 15:42:38 1996",
       {"r1", "r1.phd.1", "", "", "Thu Sep 12 15:42:38 1996"}},
      {"DS PHD_FILE: p CHROMAT_FILE: c", {"c", "p", "", "", ""}},
      {"DS ", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ds);
    const auto p = ace::parse("AS 1 1\n" + contig("Contig1", "ACGT", "1 1 1 1", {{"r U 1", "ACGT", "1 4 1 4", c.ds}}));
    ASSERT_EQ(p.contigs.size(), 1u);
    const ace::Read& r = p.contigs[0].reads[0];
    EXPECT_EQ(std::vector<std::string>({r.chromatFile, r.phdFile, r.chem, r.dye, r.time}), c.values);
  }
}

// One slash joins the parts whether or not the first folder already ends in one, and an empty
// folder adds no slash. An empty file name gives "none" whatever the folders are.
TEST(AceParser, ReadPathsJoinTheFoldersWithSlashes) {
  EXPECT_EQ(ace::joinReadPath("/run/edit_dir", "Traces", "r1.ab1"), "/run/edit_dir/Traces/r1.ab1");
  EXPECT_EQ(ace::joinReadPath("/run/edit_dir/", "phd_Dir", "r1.phd.1"), "/run/edit_dir/phd_Dir/r1.phd.1");
  EXPECT_EQ(ace::joinReadPath("/run/edit_dir", "", "r1.ab1"), "/run/edit_dir/r1.ab1");
  EXPECT_EQ(ace::joinReadPath("", "Traces", "r1.ab1"), "Traces/r1.ab1");
  EXPECT_EQ(ace::joinReadPath("/run", "Traces", ""), "none");
}

TEST(AceParser, NamingRule) {
  ace::NamingRule on;
  on.enabled = true;
  struct Case {
    const char* token;
    const char* name;
  } cases[] = {{"K26-clone12_T7.ab1", "clone12"}, {"abc", "abc"}, {"abc-", "abc-"}, {"a_b-cd", "cd"},
               {"x-_y", "x-_y"}, {"", "?????"}};
  for (const Case& c : cases) EXPECT_EQ(on.apply(c.token), c.name) << c.token;
  // A rule that was not enabled hands the token back unchanged.
  EXPECT_EQ(ace::NamingRule{}.apply("K26-clone12_T7.ab1"), "K26-clone12_T7.ab1");
  // Marks may be longer than one character, and the whole opening mark has to be stepped over:
  // "a<<bc>>d" gives "bc", not "<bc".
  ace::NamingRule longMarks{true, "<<", ">>"};
  EXPECT_EQ(longMarks.apply("a<<bc>>d"), "bc");

  // The parser itself applies the rule to the name on the AF line.
  const auto p = ace::parse("AS 1 1\n" + contig("Contig1", "ACGT", "1 1 1 1", {{"K26-clone12_T7.ab1 U 1", "ACGT"}}), on);
  ASSERT_EQ(p.contigs.size(), 1u);
  EXPECT_EQ(p.contigs[0].reads[0].name, "clone12");
}

TEST(AceParser, RecordsCountOnlyAtTheStartOfALineAndTagsArePassedOver) {
  // A tag holding "CO " and "RD " text, between reads and after the last contig.
  std::string c1 = simple(1);
  // Taken as records, the CO line would open a third contig and the RD line would give the first
  // contig a second read. In the closing tags below, the "C}" line ends the inner comment but not
  // the tag, which ends at a line holding only "}".
  c1 += "RT{\nx comment consed 1 2 990101:101010\nCO Contig7 in a tag\nRD not a read\n}\n\n";
  const std::string text = "AS 2 2\n" + c1 + simple(2) +
                           "CT{\nContig1 comment consed 1 5 990101\nCOMMENT{\nCO Contig3\n}\nC}\n}\n"
                           "WA{\nphrapAssembly phrap 990101\nCO Contig9 x\n}\n";
  const auto p = ace::parse(text);
  EXPECT_EQ(p.result.outcome, Outcome::Complete) << ace::message(p.result, "f");
  ASSERT_EQ(p.contigs.size(), 2u);
  EXPECT_EQ(p.contigs[0].reads.size(), 1u);
}

// With no BS lines, the AF list is followed directly by the reads. The second contig has more
// reads than the first, so reads counted towards the wrong contig would show in the sizes.
TEST(AceParser, ContigsWithoutBaseSegmentsKeepTheirOwnReads) {
  const std::string text = "AS 2 3\n" + contig("Contig1", "ACGT", "1 1 1 1", {{"a U 1", "ACGT"}}, false) +
                           contig("Contig2", "ACGT", "1 1 1 1", {{"b U 1", "ACGT"}, {"c C 2", "CGT"}}, false);
  const auto p = ace::parse(text);
  ASSERT_EQ(p.result.outcome, Outcome::Complete);
  ASSERT_EQ(p.contigs.size(), 2u);
  EXPECT_EQ(p.contigs[0].reads.size(), 1u);
  EXPECT_EQ(p.contigs[1].reads.size(), 2u);
  EXPECT_EQ(p.contigs[1].reads[1].name, "c");
}

TEST(AceParser, LastValueWithoutLineEndIsKept) {
  // The text stops right after the last digit of the QA line, with no line end and no DS line, and
  // the contig still counts as whole.
  const std::string text = "AS 1 1\nCO Contig1 4 1 1 U\nACGT\n\nBQ\n1 2 3 4\n\nAF r U 1\n\nRD r 4 0 0\nACGT\n\nQA 1 4 1 4";
  const auto p = ace::parse(text);
  ASSERT_EQ(p.contigs.size(), 1u);
  EXPECT_EQ(p.contigs[0].reads[0].alignClipEnd, 4);
}

// The same text is parsed with LF, CRLF and CR line ends, and the LF result is what the other two
// are held against.
TEST(AceParser, LineEndsOfEveryKindReadTheSame) {
  acegen::Shape shape;
  shape.contigs = 2;
  const std::string lf = acegen::generate(shape);
  std::string crlf, cr;
  for (char c : lf) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  const auto a = ace::parse(lf), b = ace::parse(crlf), c = ace::parse(cr);
  // Fatal, because the loops below index two contigs in each result.
  ASSERT_EQ(a.contigs.size(), 2u);
  for (const auto* o : {&b, &c}) {
    ASSERT_EQ(o->contigs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(o->contigs[i].paddedConsensus, a.contigs[i].paddedConsensus);
      EXPECT_EQ(o->contigs[i].qualities, a.contigs[i].qualities);
      ASSERT_EQ(o->contigs[i].reads.size(), a.contigs[i].reads.size());
      EXPECT_EQ(o->contigs[i].reads.back().paddedText, a.contigs[i].reads.back().paddedText);
      // The time runs to the end of its line, so a CR left on the line would show up in it.
      EXPECT_EQ(o->contigs[i].reads.back().time, a.contigs[i].reads.back().time);
    }
  }
}

// Base qualities: every run of digits is the next quality, whatever separates the runs, a
// run of any length up to 255 (leading zeros too), at every offset in a long line.
TEST(AceParser, BaseQualityLinesOfEveryShape) {
  // 24 values, with 255 as the largest allowed. "007" must read as 7 and the 19-digit run as 42,
  // so a run is judged by its value and not by its length.
  const std::string values = "7 12 3 45 100 6 78 9 255 0 1 23 45 67 8 90 12 3 4 56 007 0000000000000000042 199 5";
  const std::vector<uint8_t> want = {7, 12, 3, 45, 100, 6, 78, 9, 255, 0, 1, 23, 45, 67,
                                     8, 90, 12, 3, 4, 56, 7, 42, 199, 5};
  // The separators include a letter and a byte above 127, which is negative where char is signed.
  for (const char* gap : {" ", "  ", "\t", ", ", "x", "\xe9"}) {
    std::string line;
    for (char c : values) line += c == ' ' ? gap : std::string(1, c);
    // Leading spaces move the runs of digits through 16 successive offsets, so a reader that takes
    // several bytes at a time meets them at different places in its block. The trailing spaces
    // vary from none to two, so the line does not always end on a digit.
    for (size_t shift = 0; shift < 16; ++shift) {
      const std::string bq = std::string(shift, ' ') + line + std::string(shift % 3, ' ');
      SCOPED_TRACE("\"" + bq + "\"");
      // The contig has four bases and 24 qualities, and the surplus is kept without complaint.
      const auto p = ace::parse("AS 1 1\n\n" + contig("Contig1", "ACGT", bq, {{"r1 U 1", "ACGT"}}));
      ASSERT_EQ(p.result.outcome, Outcome::Complete);
      EXPECT_EQ(p.contigs[0].qualities, want);
    }
  }
  // The failing runs: a plain 256 amid valid values, 256 behind leading zeros near the end of a
  // long line, and 20 digits, which exceed even an unsigned 64-bit number and so must not wrap
  // round to something that looks valid.
  struct Bad {
    std::string bq, run;
  } bad[] = {
      {"10 20 30 40 50 60 70 80 90 256 1 2 3 4 5 6 7 8", "256"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 0000000000000000256", "0000000000000000256"},
      {"99999999999999999999 1", "99999999999999999999"},
  };
  for (const Bad& b : bad) {
    const auto p = ace::parse("AS 1 1\n\n" + contig("Contig1", "ACGT", b.bq, {{"r1 U 1", "ACGT"}}));
    EXPECT_EQ(p.result.outcome, Outcome::Malformed);
    EXPECT_EQ(p.result.line, 7u);
    // The message quotes the run as it stands in the file, with its leading zeros.
    EXPECT_EQ(p.result.detail, "\"" + b.run + "\" is not a base quality (0 to 255)");
  }
}

TEST(AceParser, TablesGrowPastTheOldLimitsAndPositionsTakeThirtyTwoBits) {
  acegen::Shape shape;
  shape.contigs = 1;
  // Equal minimum and maximum fix the size, which lets the read count below be checked exactly.
  shape.minConsensus = shape.maxConsensus = 70000;
  shape.minReads = shape.maxReads = 1200;
  shape.minReadLength = 30;
  shape.maxReadLength = 40;
  const auto p = ace::parse(acegen::generate(shape));
  ASSERT_EQ(p.contigs.size(), 1u);
  const ace::Contig& c = p.contigs[0];
  EXPECT_EQ(c.reads.size(), 1200u);
  // Holds because the qualities belong to the bases without pads; the padded consensus may be
  // longer.
  EXPECT_EQ(c.qualities.size(), c.consensus.size());
  EXPECT_GT(c.qualities.size(), 50000u);
  int32_t maxStart = 0;
  for (const auto& r : c.reads) maxStart = std::max(maxStart, r.paddedStart);
  // 32767 is the largest signed 16-bit number, so a start beyond it shows that positions are not
  // kept in 16 bits.
  EXPECT_GT(maxStart, 32767);
}

// The old layout, written from its description.
const char* const kOld =
    "DNA Contig1\n"
    "ACG*TACGTA\n"
    "CGT\n"
    "\n"
    "BaseQuality : Contig1\n"
    "20 20 20 30 30 30\n"
    "30 30 30 40 40 40\n"
    "\n"
    "Assembled_from* r1.s1 1 10\n"
    "Assembled_from r1.s1 1 10\n"
    "Assembled_from* K26-r2_x.comp 4 13\n"
    "Assembled_from K26-r2_x.comp -3 13\n"
    "\n"
    "Base_segment* 1 10 r1.s1 1 10\n"
    "Base_segment 1 10 r1.s1 1 10\n"
    "\n"
    "DNA r1.s1\n"
    "ACG*TACGTA\n"
    "\n"
    "Sequence r1.s1\n"
    "Clipping* 2 9\n"
    "Clipping 2 9\n"
    "Description CHROMAT_FILE: r1.s1 PHD_FILE: r1.s1.phd.1 TIME: Thu Sep 12 15:42:38 1996 \n"
    "\n"
    "DNA K26-r2_x.comp\n"
    "TACGTACG\n"
    "\n"
    "Sequence K26-r2_x.comp\n"
    "Clipping 1 8 -2 7\n"
    "\n"
    "DNA Contig2\n"
    "AC\n"
    "\n"
    "BaseQuality : Contig2\n"
    "9 9\n"
    "\n"
    "Assembled_from r3 1 2\n"
    "Base_segment 1 2 r3 1 2\n"
    "\n"
    "DNA r3\n"
    "AC\n"
    "Sequence r3\n"
    "Clipping 1 2 1 2\n";

// Most placements and clips in this text come twice, with a star after the key and without. The
// second read tells which one counts: its starred line says 4 and its plain line -3, and -3 is
// expected. The first contig's bases stand on two lines, 13 characters in all, of which one is a
// pad, so 12 remain in the consensus and 12 qualities go with them.
TEST(AceParser, OldLayout) {
  const auto p = ace::parse(kOld);
  EXPECT_EQ(p.result.outcome, Outcome::Complete);
  EXPECT_TRUE(p.result.oldLayout);
  ASSERT_EQ(p.contigs.size(), 2u);
  const ace::Contig& c = p.contigs[0];
  EXPECT_FALSE(c.complemented);
  EXPECT_EQ(c.paddedConsensus, "ACG*TACGTACGT");
  EXPECT_EQ(c.consensus, "ACGTACGTACGT");
  EXPECT_EQ(c.qualities.size(), 12u);
  ASSERT_EQ(c.reads.size(), 2u);
  EXPECT_EQ(c.reads[0].name, "r1.s1");
  EXPECT_FALSE(c.reads[0].complemented);
  EXPECT_EQ(c.reads[0].paddedStart, 1);
  EXPECT_EQ(c.reads[0].paddedText, "ACG*TACGTA");
  // A Clipping line with two numbers gives both pairs, so 2 9 becomes the quality clip and the
  // alignment clip. With four numbers, as for the second read, the last two are the alignment
  // clip.
  EXPECT_EQ(std::vector<int32_t>({c.reads[0].qualClipStart, c.reads[0].qualClipEnd, c.reads[0].alignClipStart,
                                  c.reads[0].alignClipEnd}),
            std::vector<int32_t>({2, 9, 2, 9}));
  EXPECT_EQ(c.reads[0].chromatFile, "r1.s1");
  EXPECT_EQ(c.reads[0].phdFile, "r1.s1.phd.1");
  EXPECT_EQ(c.reads[0].time, "Thu Sep 12 15:42:38 1996");
  // The Description line names neither chemistry nor dye, which gives "unknown" here, whereas the
  // new layout leaves such values empty.
  EXPECT_EQ(c.reads[0].chem, "unknown");
  EXPECT_EQ(c.reads[0].dye, "unknown");
  EXPECT_EQ(c.reads[1].name, "K26-r2_x.comp");
  // None of this read's lines has a U or C field; the ".comp" at the end of its name is what sets
  // it apart from the first read.
  EXPECT_TRUE(c.reads[1].complemented);
  EXPECT_EQ(c.reads[1].paddedStart, -3);
  EXPECT_EQ(c.reads[1].alignClipStart, -2);
  // This read has no Description line at all.
  EXPECT_EQ(c.reads[1].chromatFile, "");

  ace::NamingRule on;
  on.enabled = true;
  // The rule shortens the reported name, but the read's blocks are still found under the full name
  // in the file.
  EXPECT_EQ(ace::parse(kOld, on).contigs[0].reads[1].name, "r2");

  const auto none = ace::parse("no contigs here\n");
  EXPECT_EQ(none.result.outcome, Outcome::NotAce);
  EXPECT_EQ(ace::message(none.result, "x.ace"), "File x.ace does not appear to be a valid .ace file");

  // A second contig with a read block too many: the file is no valid .ace file, and its first contig goes too.
  std::string extra = kOld;
  // Contig2 places one read, r3, and now has two read blocks.
  extra += "DNA r4\nAC\nSequence r4\nClipping 1 2 1 2\n";
  const auto bad = ace::parse(extra);
  EXPECT_EQ(bad.result.outcome, Outcome::NotAce);
  EXPECT_TRUE(bad.contigs.empty());
}

// Numbers may jump, as from 1 to 3, and a name may be in lower case with leading zeros. Names are
// kept as written, and contigs are not renumbered or sorted.
TEST(AceParser, ContigsLoadInFileOrderUnderTheirOwnNames) {
  const auto p = ace::parse("AS 3 3\n" + simple(1) + simple(3) + contig("contig00007", "AC", "1 2", {{"r U 1", "AC"}}));
  EXPECT_EQ(p.result.outcome, Outcome::Complete);
  std::vector<std::string> names;
  for (const auto& c : p.contigs) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Contig1", "Contig3", "contig00007"}));

  std::string old = kOld;
  // 11 is the length of "DNA Contig2", so just that header is replaced and the rest of the contig
  // stays.
  old.replace(old.find("DNA Contig2"), 11, "DNA Contig5");
  const auto o = ace::parse(old);
  EXPECT_EQ(o.result.outcome, Outcome::Complete);
  ASSERT_EQ(o.contigs.size(), 2u);
  EXPECT_EQ(o.contigs[1].name, "Contig5");
}

// Every cut of every sample gives contigs or a message, never a crash. One test per
// sample, so they run side by side.
std::string cutSample(const std::string& name) {
  // The shape is kept small because each cut parses the text again from its start, so the work
  // grows much faster than the sample.
  if (name == "generated") {
    acegen::Shape shape;
    shape.contigs = 2;
    shape.maxConsensus = 400;
    shape.maxReads = 4;
    shape.maxReadLength = 100;
    return acegen::generate(shape);
  }
  if (name == "old_layout") return kOld;
  return gunzip("/usr/share/doc/python-biopython-doc/Tests/Ace/" + name + ".ace.gz");
}

// A tag block opener: two capital letters and '{' ("CT{", "RT{", "WA{", "WR{").
bool isTagOpen(std::string_view line) {
  return line.size() >= 3 && std::isupper(static_cast<unsigned char>(line[0])) &&
         std::isupper(static_cast<unsigned char>(line[1])) && line[2] == '{';
}

// A line the reader takes fields from: one that starts with a record key of either layout.
bool isRecordLine(std::string_view line) {
  // The old layout's keys have no space after them, "DNA " apart, so that starred lines such as
  // "Clipping*" match too. "BQ" has none because it stands alone on its line.
  static constexpr std::string_view kKeys[] = {
      "AS ", "CO ", "BQ", "AF ", "BS ", "RD ", "QA ", "DS",  // the new layout
      "DNA ", "Sequence", "Assembled_from", "Base_segment", "BaseQuality", "Clipping", "Description"};
  if (isTagOpen(line)) return true;
  for (std::string_view k : kKeys)
    if (line.substr(0, k.size()) == k) return true;
  return false;
}

// Where to cut: every byte of the first 4 KB; every byte of every record line and of every
// tag block (its fields stand on the lines after the opener), so each field is cut in the
// middle; around every line end; and one byte in 61 of the body lines (bases, qualities),
// which the reader takes whole, so one cut inside them is like any other.
std::vector<size_t> cutPoints(const std::string& bytes) {
  constexpr size_t kHead = 4096;
  // One flag for each possible cut, including the one after the last byte. A last line without a
  // line end is filled up to that extra place, so the vector needs size + 1 entries.
  std::vector<bool> fields(bytes.size() + 1, false);
  bool inTag = false;
  for (size_t start = 0; start < bytes.size();) {
    // find gives npos on a last line without a line end, and min turns that into the end of the
    // text.
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view line(bytes.data() + start, end - start);
    // The range takes in the line end itself, so the cut just before it is marked as well.
    if (inTag || isRecordLine(line)) std::fill(fields.begin() + long(start), fields.begin() + long(end) + 1, true);
    if (inTag) {  // up to its closing "}" line
      const size_t first = line.find_first_not_of(" \t\r"), last = line.find_last_not_of(" \t\r");
      // A blank line has no first character, and testing for that first keeps substr from being
      // called with npos, which would throw. Such a line does not close the tag.
      inTag = first == line.npos || line.substr(first, last - first + 1) != "}";
    } else {
      inTag = isTagOpen(line);
    }
    start = end + 1;
  }
  std::vector<size_t> cuts;
  // i is the number of bytes kept, so the loop runs up to and including the full size, and the
  // whole sample is one of the cuts.
  for (size_t i = 0; i <= bytes.size(); ++i) {
    // Three cuts for each line end: just before it, just after it, and one byte into the next
    // line.
    const bool nearLineEnd = (i > 0 && bytes[i - 1] == '\n') || (i < bytes.size() && bytes[i] == '\n') ||
                             (i > 1 && bytes[i - 2] == '\n');
    if (i <= kHead || i == bytes.size() || fields[i] || nearLineEnd || i % 61 == 0) cuts.push_back(i);
  }
  return cuts;
}

// The first `cut` bytes in a buffer of exactly that size, so that reading past the cut
// reads past the buffer (which AddressSanitizer reports), not into the rest of the file.
class Cut {
 public:
  // The cut must not exceed bytes.size(). A cut of 0 is allowed: it makes a zero-length array and
  // copies nothing.
  Cut(std::string_view bytes, size_t cut) : bytes_(new char[cut]), size_(cut) { std::memcpy(bytes_.get(), bytes.data(), cut); }
  // The view points into this object's buffer and is valid only while the object lives.
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

// The parameter is a sample name for cutSample(), not the text itself.
class EveryCut : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryCut, GivesContigsOrAMessage) {
  const std::string bytes = cutSample(GetParam());
  if (bytes.empty()) GTEST_SKIP() << GetParam() << " is not installed (python-biopython-doc)";
  size_t withContigs = 0, withMessage = 0;
  for (const size_t cut : cutPoints(bytes)) {
    // The temporary Cut is gone after this statement, so what is read from the result below must
    // not point into its buffer.
    const auto p = ace::parse(Cut(bytes, cut).view());
    const bool rows = !p.contigs.empty();
    const bool said = !ace::message(p.result, "f").empty();
    // A failure is recorded and the loop goes on, so one run lists all the cuts that give neither.
    if (!rows && !said) ADD_FAILURE() << "cut at " << cut << ": neither contigs nor a message";
    withContigs += rows;
    withMessage += said;
  }
  // Both kinds must occur. Without this, a parser that answered each cut with a message, even the
  // uncut file, would pass the loop.
  EXPECT_GT(withContigs, 0u);
  EXPECT_GT(withMessage, 0u);
}

INSTANTIATE_TEST_SUITE_P(Samples, EveryCut,
                         ::testing::Values("consed_sample", "contig1", "seq.cap", "generated", "old_layout"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "seq.cap" becomes "seq_cap".
                           std::string n = info.param;
                           for (char& c : n) c = c == '.' ? '_' : c;
                           return n;
                         });

// What a cut inside each record gives.
TEST(AceParser, CutsInsideEachRecord) {
  const std::string full = "AS 1 1\n" + contig("Contig1", "ACGTAC", "1 2 3 4 5 6", {{"r1 U 1", "ACGTAC"}, {"r2 C 2", "CGTA"}});
  struct Case {
    const char* where;  // the cut is made just after this text's first occurrence
    Outcome outcome;
    size_t contigs;
    size_t reads;
  } cases[] = {
      {"AS", Outcome::NotAce, 0, 0},
      {"AS 1 1\n", Outcome::NoContigs, 0, 0},
      {"CO Con", Outcome::NotSequential, 0, 0},
      {"CO Contig1", Outcome::NotSequential, 0, 0},
      {"ACGTAC\n\nBQ\n1 2 3", Outcome::NotSequential, 0, 0},
      {"AF r1 U 1\nAF r2 C", Outcome::Malformed, 0, 0},
      {"AF r1 U 1\nAF r2 C 2\n", Outcome::NotSequential, 0, 0},
      {"RD x 4 0 0\nACG", Outcome::Malformed, 0, 0},
      {"QA 1 4 1", Outcome::Malformed, 0, 0},
      {"QA 1 4 1 4\nDS CHROMAT_FILE: r.a", Outcome::NotSequential, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const size_t at = full.find(c.where);
    ASSERT_NE(at, std::string::npos);
    // Cutting at the offset plus the length keeps the searched text itself: "AS" is found at 0, so
    // two bytes remain.
    const auto p = ace::parse(Cut(full, at + std::strlen(c.where)).view());
    EXPECT_EQ(p.result.outcome, c.outcome);
    ASSERT_EQ(p.contigs.size(), c.contigs);
    if (c.contigs) {
      EXPECT_EQ(p.contigs[0].reads.size(), c.reads);
    }
  }
}

}  // namespace

namespace {

// A file read through a small window gives what the same bytes in memory give, whatever
// the line ends and wherever a window edge falls.
TEST(AceParser, FilesReadThroughAWindowMatchTheirBytes) {
  // Small shapes again, since the file is read once for each pair of line ending and window size,
  // and a window of one byte makes for many reads.
  acegen::Shape shape;
  shape.contigs = 2;
  shape.maxConsensus = 300;
  shape.maxReads = 3;
  shape.maxReadLength = 90;
  const std::string lf = acegen::generate(shape);
  std::string crlf, cr;
  for (char c : lf) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  // Named by process: test runs of other checkouts share the temporary folder.
  const std::string path = ::testing::TempDir() + "/window" + std::to_string(::getpid()) + ".ace";
  for (const std::string* text : std::vector<const std::string*>{&lf, &crlf, &cr}) {
    // The stream is a temporary, so the file is written out and closed before parseFile opens it.
    // Opening it this way also empties it of the previous text.
    std::ofstream(path, std::ios::binary) << *text;
    const auto whole = ace::parse(*text);
    ASSERT_EQ(whole.contigs.size(), 2u);
    // With one byte, a CRLF pair can never lie in a single window. The larger sizes put window
    // edges at various places inside lines, and a line may be longer than the window.
    for (size_t window : {1u, 2u, 7u, 64u, 1000u}) {
      SCOPED_TRACE(window);
      std::vector<ace::Contig> got;
      // Contigs are handed over one at a time as they are finished, and the callback takes each by
      // move. Returning true asks for the next one.
      const auto r = ace::parseFile(path, {}, [&](ace::Contig&& c) {
        got.push_back(std::move(c));
        return true;
      }, window);
      // An empty optional means that the file could not be opened, as checked for the missing path
      // below; faults in the contents are reported in the outcome instead.
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->outcome, ace::Outcome::Complete);
      ASSERT_EQ(got.size(), 2u);
      for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(got[i].paddedConsensus, whole.contigs[i].paddedConsensus);
        EXPECT_EQ(got[i].qualities, whole.contigs[i].qualities);
        ASSERT_EQ(got[i].reads.size(), whole.contigs[i].reads.size());
        for (size_t k = 0; k < got[i].reads.size(); ++k) {
          EXPECT_EQ(got[i].reads[k].paddedText, whole.contigs[i].reads[k].paddedText);
          EXPECT_EQ(got[i].reads[k].time, whole.contigs[i].reads[k].time);
          EXPECT_EQ(got[i].reads[k].alignClipEnd, whole.contigs[i].reads[k].alignClipEnd);
        }
      }
    }
  }
  EXPECT_FALSE(ace::parseFile(path + ".missing", {}, [](ace::Contig&&) { return true; }).has_value());
  // The file's last line ends in a CR at a window's edge, with nothing behind it.
  for (const std::string text : {"AS 1 1\rCO Contig13\r", "AS 1 1\r\nCO Contig13\r", "AS 1 1\nCO Contig13 2 1 0 U\r"}) {
    std::ofstream(path, std::ios::binary) << text;
    const auto whole = ace::parse(text);
    // Starting at one byte and going one past the length puts a window edge after each byte of the
    // text in turn, and also covers a window that holds the whole file with room to spare.
    for (size_t window = 1; window <= text.size() + 1; ++window) {
      SCOPED_TRACE(window);
      const auto r = ace::parseFile(path, {}, [](ace::Contig&&) { return true; }, window);
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->outcome, whole.result.outcome);
      // If a CRLF split by a window edge were counted as two line ends, the line number would
      // differ from that of the parse in memory.
      EXPECT_EQ(r->line, whole.result.line);
      EXPECT_EQ(r->contigsHanded, whole.result.contigsHanded);
    }
  }
  std::remove(path.c_str());
}

}  // namespace
