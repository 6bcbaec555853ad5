// The two batch files of a phred and phrap run, the refusals before a run, and the scaffolds.
#include "harness/folders_fixture.h"
#include "phredphrap/phredbatch.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace phredphrap;

namespace {

// The batch tests only compare generated text, so nothing at these paths gets executed here.
const Programs kPrograms{"/opt/p/phred", "/opt/p/phd2fasta", "/opt/p/cross_match", "/opt/p/phrap"};

}  // namespace

TEST(PhredBatch, BatchTexts) {
  // The initialisers of run give, in order, the output folder, the traces, the sample name,
  // whether to screen, and the vector file; first and second are the exact expected batch texts.
  struct Case {
    const char* what;
    RunSettings run;
    std::string first, second;
  };
  // With set -e, sh stops at the first failing command, so a later program does not work on what a
  // failed one left behind.
  const std::string head = "#!/bin/sh\nset -e\n";
  // Paths go inside single quotes, where sh expands nothing. A single quote in a name closes the
  // quoting, is added escaped and opens it again, so it's becomes 'it'\''s'. The -- keeps cp from
  // reading a name that begins with a dash as an option. The folder "/run1/" must give the same
  // paths as "/run1", without a doubled slash.
  const Case cases[] = {
      {"two traces, no screening: copies, phred, phd2fasta; phrap with quality 5",
       {"/run1", {"/data/a.ab1", "/data/b.ab1"}, "s1", false, ""},
       head + "cp -- '/data/a.ab1' '/run1/traces'\n"
              "cp -- '/data/b.ab1' '/run1/traces'\n"
              "'/opt/p/phred' -id '/run1/traces' -pd '/run1/phd_dir'\n"
              "'/opt/p/phd2fasta' -id '/run1/phd_dir' -os '/run1/s1.fasta' -oq '/run1/s1.fasta.qual'\n",
       head + "'/opt/p/phrap' '/run1/s1.fasta' -ace -default_qual 5\n"},
      {"screening: cross_match ends the first, the quality copy begins the second",
       {"/run1/", {"/data/a.ab1", "/data/b.ab1"}, "s1", true, "/v/vector.fa"},
       head + "cp -- '/data/a.ab1' '/run1/traces'\n"
              "cp -- '/data/b.ab1' '/run1/traces'\n"
              "'/opt/p/phred' -id '/run1/traces' -pd '/run1/phd_dir'\n"
              "'/opt/p/phd2fasta' -id '/run1/phd_dir' -os '/run1/s1.fasta' -oq '/run1/s1.fasta.qual'\n"
              "'/opt/p/cross_match' '/run1/s1.fasta' '/v/vector.fa' -screen -minscore 20 -minmatch 12 "
              ">'/run1/screen.txt'\n",
       head + "cp -- '/run1/s1.fasta.qual' '/run1/s1.fasta.screen.qual'\n"
              "'/opt/p/phrap' '/run1/s1.fasta.screen' -ace -default_qual 2 >'/run1/s1.log.txt'\n"},
      {"an empty sample name and no traces",
       {"/r", {}, "", false, ""},
       head + "'/opt/p/phred' -id '/r/traces' -pd '/r/phd_dir'\n"
              "'/opt/p/phd2fasta' -id '/r/phd_dir' -os '/r/.fasta' -oq '/r/.fasta.qual'\n",
       head + "'/opt/p/phrap' '/r/.fasta' -ace -default_qual 5\n"},
      {"quotes, blanks and $(...) stay inside their quotes",
       {"/o d/it's", {"/x/$(rm -rf ~) a.ab1"}, "s 'q'", true, "/v/`v`.fa"},
       head + "cp -- '/x/$(rm -rf ~) a.ab1' '/o d/it'\\''s/traces'\n"
              "'/opt/p/phred' -id '/o d/it'\\''s/traces' -pd '/o d/it'\\''s/phd_dir'\n"
              "'/opt/p/phd2fasta' -id '/o d/it'\\''s/phd_dir' -os '/o d/it'\\''s/s '\\''q'\\''.fasta' "
              "-oq '/o d/it'\\''s/s '\\''q'\\''.fasta.qual'\n"
              "'/opt/p/cross_match' '/o d/it'\\''s/s '\\''q'\\''.fasta' '/v/`v`.fa' -screen -minscore 20 -minmatch 12 "
              ">'/o d/it'\\''s/screen.txt'\n",
       head + "cp -- '/o d/it'\\''s/s '\\''q'\\''.fasta.qual' '/o d/it'\\''s/s '\\''q'\\''.fasta.screen.qual'\n"
              "'/opt/p/phrap' '/o d/it'\\''s/s '\\''q'\\''.fasta.screen' -ace -default_qual 2 "
              ">'/o d/it'\\''s/s '\\''q'\\''.log.txt'\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstBatchText(c.run, kPrograms), c.first) << c.what;
    EXPECT_EQ(secondBatchText(c.run, kPrograms), c.second) << c.what;
  }
  // The sample name stands between "auto" and the batch number: s1 and batch 1 give autos11.bat,
  // where only the last 1 is the batch. An empty name gives plain auto1.bat.
  RunSettings s{"/run1", {}, "s1", false, ""};
  EXPECT_EQ(firstBatchPath(s), "/run1/autos11.bat");
  EXPECT_EQ(secondBatchPath(s), "/run1/autos12.bat");
  s.sampleName.clear();
  EXPECT_EQ(firstBatchPath(s), "/run1/auto1.bat");
  EXPECT_EQ(secondBatchPath(s), "/run1/auto2.bat");
}

TEST(PhredBatch, RefusedFoldersAndSampleNames) {
  // The problem functions return a message for a refused value and an empty string for an accepted
  // one. A folder must begin with a slash, so "./run1" is refused like "run1".
  EXPECT_FALSE(outputFolderProblem("").empty());
  EXPECT_FALSE(outputFolderProblem("run1").empty());
  EXPECT_FALSE(outputFolderProblem("./run1").empty());
  EXPECT_TRUE(outputFolderProblem("/tmp/run1").empty());
  // A slash or two dots in a row are refused wherever they stand, as in x..y. A single dot,
  // blanks, quotes and $(x) pass, since quoting in the batch text takes care of them, and an empty
  // name is allowed too.
  for (const char* bad : {"a/b", "..", "x..y", "/"}) EXPECT_FALSE(sampleNameProblem(bad).empty()) << bad;
  for (const char* good : {"", "s1", "a.b", "s 'q' $(x)"}) EXPECT_TRUE(sampleNameProblem(good).empty()) << good;
  // The names come in the order the programs run, with cross_match before phrap.
  EXPECT_EQ(programNames(false), (std::vector<std::string>{"phred", "phd2fasta", "phrap"}));
  EXPECT_EQ(programNames(true), (std::vector<std::string>{"phred", "phd2fasta", "cross_match", "phrap"}));
}

TEST(PhredBatch, ScaffoldsOfMoreThanTenCharactersAreAppendedAfterALineEnd) {
  // Ten characters are still too few; the eleventh makes the text count as scaffolds.
  EXPECT_FALSE(scaffoldsApply("0123456789"));
  EXPECT_TRUE(scaffoldsApply("01234567890"));
  QTemporaryDir tmp;
  const std::string fasta = tmp.path().toStdString() + "/s.fasta";
  // The file already ends its last line, and the append still puts a line end first, which gives
  // the blank line expected below. The scaffold text itself gets no line end added.
  testing_support::writeText(fasta, ">r1\nACGT\n");
  ASSERT_TRUE(appendScaffolds(fasta, ">scaf\nGGGGCCCC"));
  EXPECT_EQ(testing_support::readText(fasta), ">r1\nACGT\n\n>scaf\nGGGGCCCC");
  // Appending to a file that does not exist reports failure.
  EXPECT_FALSE(appendScaffolds(tmp.path().toStdString() + "/missing.fasta", ">scaf\nGGGG"));
}
