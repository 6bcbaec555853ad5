// Auto-feed: fed titles, the report, the writers' layouts, and the readseq conversions read
// back by readseq and Biopython.
#include "external/feed.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

using namespace external;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

// The title and text lists run side by side: the loop is driven by the titles, so texts must have
// at least as many entries. The index is the position in the list, as if the window held just
// these rows; a test that wants gaps between rows sets index afterwards.
std::vector<FeedSequence> seqsOf(const std::vector<std::string>& titles, const std::vector<std::string>& texts,
                                 int residueClass = 1) {
  // A deque keeps its elements in place when it grows at the end. In a vector, growth would move
  // the strings and leave earlier views dangling, short texts above all, since those usually lie
  // inside the string object itself.
  static std::deque<std::string> pool;  // the texts outlive every test's views
  std::vector<FeedSequence> out;
  for (size_t k = 0; k < titles.size(); ++k) out.push_back({titles[k], pool.emplace_back(texts[k]), residueClass, int(k)});
  return out;
}

// The feed as a run writes it, waited for here: it ends from the event loop.
bool writeFeed(const FeedRequest& r, const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles,
               std::string& error) {
  // The callback writes to these locals by reference, so this function has to wait for it before
  // returning.
  bool done = false, ok = false;
  external::writeFeed(r, seqs, titles, [&](bool fed, const std::string& why) {
    ok = fed;
    error = why;
    done = true;
  });
  // Completion has to come from the event loop, not from inside the call, even for a format such
  // as FASTA that needs no outside program. A caller may therefore finish its own setup after
  // starting the feed.
  EXPECT_FALSE(done);
  EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
  return ok;
}

// The title rules are tested without residues, so each title is paired with an empty text.
std::vector<FeedSequence> titled(const std::vector<std::string>& titles) {
  static const std::string empty;
  return seqsOf(titles, std::vector<std::string>(titles.size(), empty));
}

}  // namespace

TEST(FeedTitles, TruncationSpacesAndRedundancies) {
  // The three flags are passed to prepareFeedTitles in this order, and out holds the complete list
  // of fed titles, position by position.
  struct Case {
    std::vector<std::string> in;
    bool truncate, spaces, redundancies;
    std::vector<std::string> out;
  };
  const std::vector<std::string> twelve(12, "abcdef");
  // A number replaces the end of a title instead of lengthening it: the ninth "abcdef" becomes
  // abcde9, the tenth gives up one more letter and becomes abcd10. Both members of a clash are
  // numbered, the first included, and "a" and "A" clash because case is ignored. In the ab, ab, a2
  // case the pair becomes a1 and a2, so the third title, which was unique at first, has to move on
  // to a3.
  const Case cases[] = {
      {{"Homo sapiens chr 1"}, true, true, false, {"Homo_sapie"}},
      {{"seq", "seq", "seq"}, false, false, true, {"se1", "se2", "se3"}},
      {{"a", "A"}, false, false, true, {"1", "2"}},
      {twelve, false, false, true,
       {"abcde1", "abcde2", "abcde3", "abcde4", "abcde5", "abcde6", "abcde7", "abcde8", "abcde9", "abcd10", "abcd11",
        "abcd12"}},
      // Too short for the number: padded first, never cut into.
      {std::vector<std::string>(10, "x"), false, false, true,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      // Empty titles.
      {{"", ""}, false, false, true, {"1", "2"}},
      // A renamed title that meets another fed title is renamed again.
      {{"ab", "ab", "a2"}, false, false, true, {"a1", "a2", "a3"}},
      {{"seq", "seq"}, false, false, false, {"seq", "seq"}},
  };
  for (const Case& c : cases) {
    FeedTitles f = prepareFeedTitles(titled(c.in), c.truncate, c.spaces, c.redundancies);
    EXPECT_EQ(f.titles, c.out) << c.in.front();
    // The flag is expected just where the redundancy pass was on and altered a title. The first
    // case changes its title through truncation and spaces alone, so it is left out here.
    if (c.redundancies && c.in != c.out) {
      EXPECT_TRUE(f.titlesChanged);
    }
    // No two fed titles are equal, ignoring case.
    if (c.redundancies) {
      // This checks the rule itself, pair by pair, apart from the literal lists above.
      for (size_t i = 0; i < f.titles.size(); ++i)
        for (size_t j = i + 1; j < f.titles.size(); ++j) EXPECT_NE(f.titles[i], f.titles[j]);
    }
  }
  // Truncation and space changes alone are no change to report.
  EXPECT_FALSE(prepareFeedTitles(titled({"Homo sapiens chr 1"}), true, true, true).titlesChanged);
}

TEST(FeedTitles, ReportListsEveryRenamedSequenceWithItsWindowNumber) {
  // Only the two equal titles are renamed, to du1 and du2, so "keep" has no line in the report.
  std::vector<FeedSequence> seqs = titled({"keep", "dup", "dup"});
  // These indices stand for rows 0, 3 and 7 of a larger window. The report prints index plus one,
  // so the renamed rows appear as 4 and 8 and not as 2 and 3, their places in the feed.
  seqs[0].index = 0, seqs[1].index = 3, seqs[2].index = 7;
  const FeedTitles f = prepareFeedTitles(seqs, false, false, true);
  // The run time comes in as ready text, so the expected report does not depend on the clock.
  EXPECT_EQ(titleChangeReport("Tool", "15/12/2026 13:00:00", "/data/a.fas", seqs, f),
            "Sequence title change report file\nTool\nRun date and time: 15/12/2026 13:00:00\n"
            "Titles are reported in order of original file\nSequences are numbered according to the original file\n"
            "File: /data/a.fas\n\n4: dup  -->  du1\n8: dup  -->  du2\n");
}

TEST(FeedWriters, Layouts) {
  const std::string acgt = "ACGTACGTACGT";
  const auto one = seqsOf({"s1"}, {acgt});
  // Twelve residues do not fill a line, so a single newline closes the record.
  EXPECT_EQ(fastaFeedText(one, {"s1"}, false, 0, 1), ">s1       12 bases\nACGTACGTACGT\n");
  const std::string fifty(50, 'A');
  // Residue class 0 is labelled amino acids, class 1 bases. Exactly 50 residues fill a line, which
  // ends with its own newline; the record's closing newline then leaves a blank line.
  EXPECT_EQ(fastaFeedText(seqsOf({"p"}, {fifty}, 0), {"p"}, false, 0, 1), ">p       50 amino acids\n" + fifty + "\n\n");
  EXPECT_EQ(fastaFeedText(seqsOf({"e"}, {""}), {"e"}, false, 0, 1), ">e       0 bases\n\n");
  // Degapped residues, the window's length.
  EXPECT_EQ(fastaFeedText(seqsOf({"g"}, {"AC-G.T~"}), {"g"}, true, 0, 1), ">g       7 bases\nACGT\n");

  // Residues come in blocks of five with a space after each full block, so the unfinished "GT" at
  // the end has none.
  EXPECT_EQ(genBankFeedText(one, {"s1"}, false),
            "LOCUS       s1       12 bases\nDEFINITION  s1     12 bases\nORIGIN\n\n\t1\tACGTA CGTAC GT\n//\n");
  const std::string sixty(60, 'C');
  // A line holds 50 residues and starts with the position of its first one, hence 51 on the second
  // line. The tenth block of a full line is followed directly by the newline, but the last line
  // stops after two full blocks and so keeps its trailing space.
  EXPECT_EQ(genBankFeedText(seqsOf({"t"}, {sixty}), {"t"}, false),
            "LOCUS       t       60 bases\nDEFINITION  t     60 bases\nORIGIN\n\n\t1\tCCCCC CCCCC CCCCC CCCCC CCCCC "
            "CCCCC CCCCC CCCCC CCCCC CCCCC\n\t51\tCCCCC CCCCC \n//\n");

  // The fed title goes into the entry code while the sequence's own title stays in the description
  // line. Protein gets P1 and bases DL. With no residues, the closing star follows the length text
  // directly.
  EXPECT_EQ(pirFeedText(seqsOf({"Long title"}, {""}, 0), {"fed"}, false), ">P1;fed\nLong title  0 amino acids*\n\n");
  EXPECT_EQ(pirFeedText(one, {"s1"}, false), ">DL;s1\ns1  12 bases\n ACGTACGTAC GT*\n\n");

  // PHYLIP: rows padded to the longest, '.' and '~' as '-', names in 13 columns.
  const auto two = seqsOf({"first title", "b"}, {"AC.GT~", "ACG"});
  EXPECT_EQ(phylip3FeedText(two, {"first title", "b"}, false), " 2 6 I\nfirst titl   AC-GT-\nb            ACG---\n");
  EXPECT_EQ(phylip4FeedText(two, {"first title", "b"}, false), " 2 6\nfirst titl   AC-GT-\nb            ACG---\n\n");
  const std::string hundred(100, 'T');
  // 100 is an exact multiple of the 50 residues on a line, the case in which the two PHYLIP
  // layouts differ most.
  const auto block = seqsOf({"x", "y"}, {hundred, hundred});
  // Five groups of ten, each with a space after it, make 55 characters, the last one a space.
  std::string line50;
  for (int k = 0; k < 5; ++k) line50 += std::string(10, 'T') + " ";
  const std::string pad(13, ' ');
  // The rows are interleaved: 50 residues of x, 50 of y, then the next 50 of both with blanks in
  // the name columns. Because 100 leaves no remainder, a last block follows that holds just the 13
  // blanks for each row.
  EXPECT_EQ(phylip4FeedText(block, {"x", "y"}, false), " 2 100\nx" + std::string(12, ' ') + line50 + "\ny" +
                                                           std::string(12, ' ') + line50 + "\n\n" + pad + line50 +
                                                           "\n" + pad + line50 + "\n\n" + pad + "\n" + pad + "\n\n");
  // Here a row is written to its end, and there is no extra block after an exact multiple of 50.
  // Taking 54 of the 55 characters drops the space after the fifth group, which this layout does
  // not write.
  EXPECT_EQ(phylip3FeedText(seqsOf({"x"}, {hundred}), {"x"}, false),
            " 1 100 I\nx" + std::string(12, ' ') + line50.substr(0, 54) + "\n" + pad + line50.substr(0, 54) + "\n");
}

TEST(FeedWriters, SeparateFastaFilesAndMoreRowsThanTheOldTable) {
  TempFolders tf;
  const std::string dir = tf.root();
  std::string err;
  const auto three = seqsOf({"a", "b", "c"}, {"A", "C", "G"});
  // The last field asks for one file per sequence. The first file keeps the requested name, and
  // the later ones get 1 and 2 appended after the extension.
  ASSERT_TRUE(writeFeed({FeedFasta, dir + "/in.fas", dir, tf.programDir(), false, true}, three, {"a", "b", "c"}, err));
  EXPECT_EQ(readText(dir + "/in.fas"), ">a       1 bases\nA\n");
  EXPECT_EQ(readText(dir + "/in.fas1"), ">b       1 bases\nC\n");
  EXPECT_EQ(readText(dir + "/in.fas2"), ">c       1 bases\nG\n");
  // PHYLIP 3 takes any number of rows.
  std::vector<std::string> titles(6000, "t");
  const auto many = seqsOf(titles, std::vector<std::string>(6000, "AC"));
  ASSERT_TRUE(writeFeed({FeedPhylip3, dir + "/p3", dir, tf.programDir()}, many, titles, err));
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // header line alone.
  EXPECT_EQ(readText(dir + "/p3").rfind(" 6000 2 I\n", 0), 0u);
}

// readseq conversions, through a stand-in that records its argv or fails.
TEST(FeedReadseq, StandInArgumentsAndFailures) {
  TempFolders tf;
  const std::string stand = tf.program("apps/readseq");
  writeText(stand,
            "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$FEED_RECORD\"\n"
            "[ -n \"$FEED_EXIT\" ] && { echo broken >&2; exit \"$FEED_EXIT\"; }\n"
            "[ -n \"$FEED_NOFILE\" ] && exit 0\nfor a; do case $a in -o=*) echo converted > \"${a#-o=}\";; esac; done\n");
  std::filesystem::permissions(stand, std::filesystem::perms::owner_all);
  // The blank in the folder name shows that paths reach readseq as single arguments; a split one
  // would take two lines in the record.
  const std::string run = tf.root() + "/run folder";
  ASSERT_TRUE(plat::createFolders(run));
  const std::string rec = tf.root() + "/rec";
  setenv("FEED_RECORD", rec.c_str(), 1);
  const auto two = seqsOf({"a", "b"}, {"ACGT", "AGGT"});
  std::string err;
  struct Case {
    int format;
    const char* flag;
  };
  for (Case c : {Case{FeedMsf, "-f=15"}, Case{FeedGcg, "-f=5"}, Case{FeedEmbl, "-f=4"}}) {
    const std::string fed = run + "/fed file";
    ASSERT_TRUE(writeFeed({c.format, fed, run, tf.programDir()}, two, {"a", "b"}, err)) << err;
    // readseq converts inside the run folder; the fed file takes its result afterwards.
    EXPECT_EQ(readText(rec), run + "\n-a\n" + c.flag + "\n" + run + "/~~temp.tmp\n-o=" + run + "/~~readseq.tmp\n");
    EXPECT_EQ(readText(fed), "converted\n");
    EXPECT_FALSE(plat::fileExists(run + "/~~readseq.tmp"));
    // The GenBank text is the input for all three conversions, and it stays in the run folder
    // afterwards.
    EXPECT_EQ(readText(run + "/~~temp.tmp"), genBankFeedText(two, {"a", "b"}, false));
  }
  setenv("FEED_EXIT", "3", 1);
  EXPECT_FALSE(writeFeed({FeedMsf, run + "/x.msf", run, tf.programDir()}, two, {"a", "b"}, err));
  // The message joins the target format, the exit code and what the program wrote to its error
  // output.
  EXPECT_EQ(err, "Error: readseq could not convert the fed sequences to MSF.\nreadseq ended with exit code 3.\nbroken");
  unsetenv("FEED_EXIT");
  setenv("FEED_NOFILE", "1", 1);
  EXPECT_FALSE(writeFeed({FeedEmbl, run + "/x.embl", run, tf.programDir()}, two, {"a", "b"}, err));
  // Exit code 0 is not enough, the result file must exist too. The message names the file the user
  // asked for, not the temporary one.
  EXPECT_EQ(err, "Error: readseq wrote no EMBL file " + run + "/x.embl.");
  unsetenv("FEED_NOFILE");
  unsetenv("FEED_RECORD");
}

// Every feed read back by readseq and by Biopython, sequences compared.
TEST(FeedReadseq, RealReadseqAndBiopythonReadTheFeedsBack) {
  TempFolders tf;
  const std::string readseq = plat::locateProgram("readseq.exe", tf.programDir());
  if (readseq.empty()) GTEST_SKIP() << "readseq is not installed (Debian package readseq)";
  const std::string run = tf.root() + "/with blank";
  ASSERT_TRUE(plat::createFolders(run));
  // Each text has 76 residues, so PHYLIP has nothing to pad, and a 50-residue line is overrun by
  // 26, which makes the readers join lines.
  const std::vector<std::string> texts = {std::string(73, 'A') + "CGT", "ACGTTGCA" + std::string(68, 'G'),
                                          std::string(76, 'T')};
  const auto seqs = seqsOf({"alpha", "beta", "gamma"}, texts);
  const std::vector<std::string> titles = {"alpha", "beta", "gamma"};
  struct Case {
    int format;
    const char* biopython;  // empty: no Biopython reader takes it (readseq's MSF header is not its)
  };
  for (Case c : {Case{FeedFasta, "fasta"}, Case{FeedGenBank, ""}, Case{FeedPhylip3, "phylip-sequential"},
                 Case{FeedPhylip4, "phylip"}, Case{FeedPir, "pir"}, Case{FeedMsf, ""}, Case{FeedGcg, ""},
                 Case{FeedEmbl, ""}}) {
    SCOPED_TRACE(c.format);
    const std::string fed = run + "/fed " + std::to_string(c.format);
    std::string err;
    ASSERT_TRUE(writeFeed({c.format, fed, run, tf.programDir()}, seqs, titles, err)) << err;
    // readseq reads it back as plain FASTA (PHYLIP 3's " I" makes it read the rows as
    // interleaved, so only Biopython reads that one back).
    const std::string back = run + "/back.fa";
    // Without this a result left by the previous format could pass for this one's.
    plat::removeFile(back);
    auto res = testing_support::runToEnd({readseq, {"-a", "-f=8", fed, "-o=" + back}, run, false});
    ASSERT_EQ(res.exitCode, 0) << res.errorTail;
    std::string residues;
    // Header lines are dropped and the rest joined, so the comparison does not depend on the line
    // width readseq chooses.
    for (const std::string& line : plat::splitLines(readText(back)))
      if (!line.empty() && line[0] != '>') residues += line;
    // GCG holds one sequence per file.
    const std::string expected = c.format == FeedGcg ? texts[0] : texts[0] + texts[1] + texts[2];
    if (c.format != FeedPhylip3) {
      EXPECT_EQ(residues, expected);
    }
    if (*c.biopython) {
      // Python's output is sent to the same back file, replacing the readseq result that was
      // already compared above.
      res = testing_support::runToEnd(
          {"/usr/bin/python3",
           {"-c",
            // The PHYLIP 3 header's " I" (the interleave toggle of PHYLIP 3 programs) is no
            // part of Biopython's layout.
            "import sys\nfrom Bio import SeqIO\nt = open(sys.argv[1]).read()\n"
            "if sys.argv[2] == 'phylip-sequential': t = t.replace(' I\\n', '\\n', 1)\n"
            "open(sys.argv[1] + '.bio', 'w').write(t)\n"
            "print(''.join(str(r.seq) for r in SeqIO.parse(sys.argv[1] + '.bio', sys.argv[2])))",
            fed, c.biopython},
           run, false, "", back});
      ASSERT_TRUE(res.started);
      // The skip leaves the whole test, so the remaining formats are not tried once Biopython
      // proves to be absent.
      if (res.exitCode != 0 && res.errorTail.find("No module named 'Bio'") != std::string::npos)
        GTEST_SKIP() << "Biopython is not installed (Debian package python3-biopython)";
      EXPECT_EQ(res.exitCode, 0) << res.errorTail;
      // print adds the final newline.
      EXPECT_EQ(readText(back), expected + "\n");
    }
  }
}
