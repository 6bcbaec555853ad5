// Local BLAST: the search's argument list and its BLAST+ form, database lists, query
// texts, the search and database runs with a stand-in recorder, and real BLAST+ runs.
#include "blast/localblast.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace blast;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;
using Args = std::vector<std::string>;

namespace {

// The search and the database run as the commands start them, waited for here: each
// continues from the event loop when its program has ended.
SearchOutcome runSearch(const SearchRequest& r, std::string& refusal) {
  SearchOutcome out;
  bool done = false;
  if (!startSearch(r, refusal, [&](const SearchOutcome& o) {
        out = o;
        done = true;
      }))
    return out;
  EXPECT_FALSE(done);
  EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
  return out;
}

CreateOutcome createDatabase(bool protein, const std::string& chosen, const std::string& databaseDir,
                             const std::string& tempDir, const std::string& programDir) {
  CreateOutcome out;
  bool done = false;
  blast::createDatabase(protein, chosen, databaseDir, tempDir, programDir, [&](const CreateOutcome& o) {
    out = o;
    done = true;
  });
  EXPECT_FALSE(done);
  EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
  return out;
}

SearchInput baseInput() {
  SearchInput in;
  in.programDir = "/prog";
  in.databaseDir = "/db";
  in.queryFile = "/t/q";
  in.outputFile = "/t/o";
  return in;
}

TEST(SearchArguments, AsTheClassicProgramTakesThem) {
  struct Case {
    const char* what;
    std::function<void(SearchInput&)> set;
    Args args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"blastn preset", [](SearchInput& in) { in.nucDatabase = "ests"; },
       {"-p", "blastn", "-d", "/db/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "F", "-v",
        "500", "-b", "250", "-f", "0", "-g", "T"}},
      {"blastp preset", [](SearchInput& in) { in.program = "blastp", in.protDatabase = "prots", in.nucDatabase = "ests"; },
       {"-p", "blastp", "-d", "/db/prots", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "F", "-v",
        "500", "-b", "250", "-f", "0", "-g", "T"}},
      {"tblastx takes the nucleotide database",
       [](SearchInput& in) { in.program = "tblastx", in.protDatabase = "prots", in.nucDatabase = "ests"; },
       {"-p", "tblastx", "-d", "/db/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "F", "-v",
        "500", "-b", "250", "-f", "0", "-g", "T"}},
      {"PAM40 as the tables folder's file, filter on, ungapped",
       [](SearchInput& in) {
         in.program = "blastp", in.protDatabase = "prots", in.matrix = "PAM40", in.filtered = true, in.gapped = false;
       },
       {"-p", "blastp", "-d", "/db/prots", "-M", "/prog/tables/PAM40", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "T",
        "-v", "500", "-b", "250", "-f", "0", "-g", "F"}},
      {"comma locale", [](SearchInput& in) { in.nucDatabase = "ests", in.evalue = "0,001", in.decimalSeparator = ','; },
       {"-p", "blastn", "-d", "/db/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "0,001", "-F", "F", "-v",
        "500", "-b", "250", "-f", "0", "-g", "T"}},
      {"named output with a blank, numbers with blanks around",
       [](SearchInput& in) {
         in.nucDatabase = "ests", in.outputFile = "/my results/run 1.txt", in.hits = " 20 ", in.evalue = "1e-5";
       },
       {"-p", "blastn", "-d", "/db/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/my results/run 1.txt", "-e", "1e-05",
        "-F", "F", "-v", "20", "-b", "250", "-f", "0", "-g", "T"}},
      {"no nucleotide database", [](SearchInput& in) { in.protDatabase = "prots"; }, {},
       "No nucleotide database specified"},
      {"no protein database", [](SearchInput& in) { in.program = "blastx", in.nucDatabase = "ests"; }, {},
       "No protein database specified"},
      {"hits not an integer", [](SearchInput& in) { in.nucDatabase = "ests", in.hits = "5x"; }, {},
       "'5x' is not a valid integer value for \"Max number of hits to report\""},
      {"alignments not an integer", [](SearchInput& in) { in.nucDatabase = "ests", in.alignments = "2.5"; }, {},
       "'2.5' is not a valid integer value for \"Max number of alignments to show\""},
      {"threshold not an integer", [](SearchInput& in) { in.nucDatabase = "ests", in.threshold = ""; }, {},
       "'' is not a valid integer value for \"Threshold for extending hit\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchInput in = baseInput();
    c.set(in);
    const ArgumentList got = searchArguments(in);
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.args, c.args);
  }
}

TEST(SearchArguments, TranslatedToEachBlastPlusProgram) {
  struct Case {
    Args classic;
    char separator;
    std::string program;
    Args args;
  };
  const std::vector<Case> cases = {
      {{"-p", "blastn", "-d", "/db dir/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "T", "-v",
        "500", "-b", "250", "-f", "0", "-g", "T"},
       '.', "blastn",
       {"-task", "blastn", "-db", "ests", "-query", "/t/q", "-out", "/t/o", "-evalue", "10", "-dust", "yes",
        "-num_descriptions", "500", "-num_alignments", "250"}},
      {{"-p", "blastn", "-d", "/db dir/ests", "-M", "/prog/tables/PAM40", "-i", "/t/q", "-o", "/t/o", "-e", "0,001",
        "-F", "F", "-v", "5", "-b", "6", "-f", "11", "-g", "F"},
       ',', "blastn",
       {"-task", "blastn", "-db", "ests", "-query", "/t/q", "-out", "/t/o", "-evalue", "0.001", "-dust", "no",
        "-num_descriptions", "5", "-num_alignments", "6", "-ungapped"}},
      {{"-p", "blastp", "-d", "/db dir/prots", "-M", "/prog/tables/PAM40", "-i", "/t/q", "-o", "/t/o", "-e", "0,01",
        "-F", "F", "-v", "500", "-b", "250", "-f", "11", "-g", "F"},
       ',', "blastp",
       {"-db", "prots", "-matrix", "PAM40", "-query", "/t/q", "-out", "/t/o", "-evalue", "0.01", "-seg", "no",
        "-num_descriptions", "500", "-num_alignments", "250", "-threshold", "11", "-ungapped", "-comp_based_stats", "F"}},
      {{"-p", "blastx", "-d", "/db/prots", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "T", "-v",
        "500", "-b", "250", "-f", "0", "-g", "T"},
       '.', "blastx",
       {"-db", "prots", "-matrix", "BLOSUM62", "-query", "/t/q", "-out", "/t/o", "-evalue", "10", "-seg", "yes",
        "-num_descriptions", "500", "-num_alignments", "250"}},
      {{"-p", "tblastn", "-d", "/db/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "F", "-v",
        "500", "-b", "250", "-f", "13", "-g", "F"},
       '.', "tblastn",
       {"-db", "ests", "-matrix", "BLOSUM62", "-query", "/t/q", "-out", "/t/o", "-evalue", "10", "-seg", "no",
        "-num_descriptions", "500", "-num_alignments", "250", "-threshold", "13", "-ungapped", "-comp_based_stats", "F"}},
      {{"-p", "tblastx", "-d", "/db/ests", "-M", "BLOSUM62", "-i", "/t/q", "-o", "/t/o", "-e", "10", "-F", "T", "-v",
        "500", "-b", "250", "-f", "0", "-g", "F"},
       '.', "tblastx",
       {"-db", "ests", "-matrix", "BLOSUM62", "-query", "/t/q", "-out", "/t/o", "-evalue", "10", "-seg", "yes",
        "-num_descriptions", "500", "-num_alignments", "250"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classic[1] + " " + c.classic[15]);
    const PlusCommand got = blastPlusCommand(c.classic, c.separator);
    EXPECT_EQ(got.program, c.program);
    EXPECT_EQ(got.workDir, plat::folderOf(c.classic[3]));
    EXPECT_EQ(got.args, c.args);
  }
}

TEST(DatabaseLists, IndexAndAliasFilesNamedWithoutTheirEnding) {
  const DatabaseLists l = listDatabases({"big.00.nin", "big.00.nsq", "big.01.nin", "big.nal", "ests.nhr", "ests.nin",
                                         "ests.nsq", "ests.fasta", "prots.pin", "prots.phr", "prots.psq", "x.PIN",
                                         "kinases.pal", "run.2024.pin"});
  EXPECT_EQ(l.nucleotide, (Args{"big", "ests"}));
  EXPECT_EQ(l.protein, (Args{"prots", "kinases", "run.2024"}));
}

TEST(QueryTexts, SixtyResiduesALineWithoutGaps) {
  const std::string r120(120, 'A'), r121 = std::string(121, 'C');
  EXPECT_EQ(queryFasta({{"a", r120}}), ">a\n" + std::string(60, 'A') + "\n" + std::string(60, 'A') + "\n");
  EXPECT_EQ(queryFasta({{"b", r121}}),
            ">b\n" + std::string(60, 'C') + "\n" + std::string(60, 'C') + "\nC\n");
  EXPECT_EQ(queryFasta({{"g", "AC-G~T.A"}, {"empty", ""}}), ">g\nACGTA\n>empty\n");
  const std::string row = std::string(4500, 'a') + "-*12" + std::string(4500, 'T');
  EXPECT_EQ(contigQuery("c1", row), ">c1\n" + std::string(4500, 'a') + std::string(4500, 'T'));
}

TEST(DatabaseNames, BlanksBecomeUnderscores) {
  EXPECT_EQ(databaseFileName("/home/u/my seqs/three prots.fasta"), "three_prots.fasta");
  EXPECT_EQ(databaseName("three_prots.fasta"), "three_prots");
  EXPECT_EQ(databaseName("noending"), "noending");
}

// ---- Runs with a stand-in recorder ------------------------------------------------------------

struct StandInTest : ::testing::Test {
  TempFolders tf;
  testing_support::ScriptedProcesses procs;
  std::string db, temp;
  void SetUp() override {
    db = tf.root() + "/blast dbs";
    temp = tf.root() + "/temp";
    plat::createFolders(db);
    plat::createFolders(temp);
    for (const char* p : {"apps/blastp", "apps/makeblastdb"}) {
      writeText(tf.program(p), "#!/bin/sh\nexit 0\n");
      chmod(tf.program(p).c_str(), 0755);
    }
  }
  SearchRequest request() {
    SearchRequest r;
    r.input.program = "blastp";
    r.input.protDatabase = "prots";
    r.input.programDir = tf.programDir();
    r.input.databaseDir = db;
    r.queryText = ">q\nMKV\n";
    r.queryTitle = "q";
    r.tempDir = temp;
    return r;
  }
  static std::string argAfter(const plat::ProcessRequest& req, const std::string& key) {
    for (size_t i = 0; i + 1 < req.args.size(); ++i)
      if (req.args[i] == key) return req.args[i + 1];
    return "";
  }
};

TEST_F(StandInTest, ExitStatusAndErrorsAreShownNotTheWaitingText) {
  procs.onRun = [](const plat::ProcessRequest&) {
    plat::ProcessResult r;
    r.started = true;
    r.exitCode = 3;
    r.errorTail = "BLAST Database error: No alias or index file found";
    return r;
  };
  std::string refusal;
  bool started = false;
  SearchRequest r = request();
  r.onStart = [&] { started = true; };
  const SearchOutcome out = runSearch(r, refusal);
  EXPECT_TRUE(refusal.empty());
  EXPECT_TRUE(started);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.caption, "Search Results: q");
  EXPECT_EQ(out.text, "blastp ended with exit status 3.\n\nBLAST Database error: No alias or index file found");
  ASSERT_EQ(procs.runs.size(), 1u);
  const plat::ProcessRequest& req = procs.runs[0];
  EXPECT_EQ(req.program, tf.program("apps/blastp"));
  EXPECT_EQ(req.workDir, db);
  EXPECT_EQ(argAfter(req, "-db"), "prots");
  // The query went to a scratch file of its own, gone after the search.
  EXPECT_NE(argAfter(req, "-query").find("~qrtemp.tmp"), std::string::npos);
  EXPECT_FALSE(plat::fileExists(argAfter(req, "-query")));
  // A program ended by a signal has no exit status to show.
  procs.onRun = [](const plat::ProcessRequest&) { return plat::ProcessResult{true, -1, "Killed\n"}; };
  EXPECT_EQ(runSearch(r, refusal).text, "blastp was ended by a signal.\n\nKilled\n");
}

TEST_F(StandInTest, AProgramThatWritesNothingIsReported) {
  std::string refusal;
  const SearchOutcome out = runSearch(request(), refusal);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.text, "blastp wrote no output.\n\n");
}

TEST_F(StandInTest, NamedOutputArrivesWholeUnderItsName) {
  const std::string target = tf.root() + "/out dir/result 1.txt";
  plat::createFolders(plat::folderOf(target));
  writeText(target, "the previous result\n");
  std::string seenAtRun;
  procs.onRun = [&](const plat::ProcessRequest& req) {
    seenAtRun = readText(target);
    writeText(argAfter(req, "-out"), "BLASTP 2.12.0+\nhits\n");
    plat::ProcessResult r;
    r.started = true;
    r.exitCode = 0;
    return r;
  };
  SearchRequest r = request();
  r.input.outputFile = target;
  std::string refusal;
  const SearchOutcome out = runSearch(r, refusal);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(seenAtRun, "the previous result\n");  // never pre-created or emptied
  EXPECT_EQ(readText(target), "BLASTP 2.12.0+\nhits\n");
  EXPECT_EQ(out.caption, "Blast output " + target);
  EXPECT_EQ(out.text, "BLASTP 2.12.0+\nhits\n");
  EXPECT_EQ(plat::listFiles(plat::folderOf(target)), (Args{"result 1.txt"}));
}

// A named output that can't be written at the end (here a folder took its name meanwhile)
// leaves the output in its window as an unsaved result, and says why beside it.
TEST_F(StandInTest, NamedOutputThatCannotBeWrittenStaysAsAnUnsavedResult) {
  const std::string target = tf.root() + "/result.txt";
  procs.onRun = [&](const plat::ProcessRequest& req) {
    writeText(argAfter(req, "-out"), "hits\n");
    plat::createFolders(target + "/taken");
    return plat::ProcessResult{true, 0};
  };
  SearchRequest r = request();
  r.input.outputFile = target;
  std::string refusal;
  const SearchOutcome out = runSearch(r, refusal);
  EXPECT_TRUE(out.ok);
  EXPECT_TRUE(out.unsaved);
  EXPECT_EQ(out.text, "hits\n");
  EXPECT_EQ(out.caption, "Search Results: q");
  EXPECT_EQ(out.notWritten.rfind("The output could not be written to " + target + ".\n", 0), 0u) << out.notWritten;
  EXPECT_GT(out.notWritten.size(), ("The output could not be written to " + target + ".\n").size());  // and why
}

// A named output takes the permissions a saved file takes: an existing one keeps its mode,
// a new one the usual mode, never a private scratch file's.
TEST_F(StandInTest, NamedOutputHasTheUsualPermissions) {
  procs.onRun = [&](const plat::ProcessRequest& req) {
    writeText(argAfter(req, "-out"), "hits\n");
    return plat::ProcessResult{true, 0};
  };
  const mode_t mask = umask(022);
  const std::string kept = tf.root() + "/kept.txt", fresh = tf.root() + "/fresh.txt";
  writeText(kept, "old\n");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  for (const auto& [file, mode] : {std::pair{kept, 0640u}, std::pair{fresh, 0644u}}) {
    SearchRequest r = request();
    r.input.outputFile = file;
    std::string refusal;
    EXPECT_TRUE(runSearch(r, refusal).ok) << refusal;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << file;
    EXPECT_EQ(readText(file), "hits\n");
  }
  umask(mask);
}

TEST_F(StandInTest, RefusalsComeBeforeAnythingRuns) {
  struct Case {
    const char* what;
    std::function<void(SearchRequest&)> set;
    std::string refusal;
  };
  const std::string missingFolder = tf.root() + "/no such folder";
  const std::vector<Case> cases = {
      {"unwritable output folder", [&](SearchRequest& r) { r.input.outputFile = missingFolder + "/out.txt"; },
       "The output file cannot be written in the folder " + missingFolder + "."},
      {"threshold not an integer", [](SearchRequest& r) { r.input.threshold = "abc"; },
       "'abc' is not a valid integer value for \"Threshold for extending hit\""},
      {"program missing", [](SearchRequest& r) { r.input.program = "tblastx", r.input.nucDatabase = "ests"; },
       "The program tblastx was not found in " + tf.program("apps") +
           " or on the search path (PATH).\nPlease install the package ncbi-blast+ (BLAST+)."},
  };
  const std::string path = getenv("PATH");
  setenv("PATH", "/nonexistent", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRequest r = request();
    c.set(r);
    std::string refusal;
    runSearch(r, refusal);
    EXPECT_EQ(refusal, c.refusal);
  }
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(procs.runs.empty());
}

TEST_F(StandInTest, DatabaseFailureNamesTheDatabaseAndBlastPlusReason) {
  writeText(tf.root() + "/in put.fa", ">a\r\nACGT\r\n");
  std::string copyAtRun;
  procs.onRun = [&](const plat::ProcessRequest& req) {
    copyAtRun = readText(req.workDir + "/in_put.fa");
    plat::ProcessResult r;
    r.started = true;
    r.exitCode = 1;
    r.errorTail = "BLAST options error: File in_put.fa does not exist\n";
    return r;
  };
  const CreateOutcome out = createDatabase(false, tf.root() + "/in put.fa", db, temp, tf.programDir());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, "makeblastdb could not create the database in_put in " + db +
                             " (exit status 1).\nBLAST options error: File in_put.fa does not exist");
  ASSERT_EQ(procs.runs.size(), 1u);
  EXPECT_EQ(copyAtRun, ">a\nACGT\n");  // the copy has LF line ends
  EXPECT_FALSE(plat::fileExists(db + "/in_put.fa"));  // and went with the failed run
  // makeblastdb works in a hidden folder of the run's own inside the database folder, gone now.
  EXPECT_EQ(plat::folderOf(procs.runs[0].workDir), db);
  EXPECT_EQ(plat::fileNameOf(procs.runs[0].workDir).rfind(".velmora-", 0), 0u) << procs.runs[0].workDir;
  EXPECT_FALSE(plat::folderExists(procs.runs[0].workDir));
  EXPECT_EQ(procs.runs[0].args, (Args{"-in", "in_put.fa", "-title", "in_put", "-dbtype", "nucl", "-out", "in_put"}));
  // The record: the messages, then the command with every value quoted.
  EXPECT_EQ(readText(temp + "/formatdb.bat"),
            "Echo off\nEcho Your database is being created.\nEcho The database will be placed in " + db +
                ".\nEcho a batch file called formatdb.bat will be created in your temp folder.\nEcho (" + temp +
                ")\ncd '" + db + "' && '" + tf.program("apps/makeblastdb") +
                "' '-in' 'in_put.fa' '-title' 'in_put' '-dbtype' 'nucl' '-out' 'in_put'\n");
  // An exit status of 0 without the index file is a failure too.
  procs.onRun = {};
  EXPECT_FALSE(createDatabase(false, tf.root() + "/in put.fa", db, temp, tf.programDir()).ok);
  // A database made says where it is.
  procs.onRun = [&](const plat::ProcessRequest& req) {
    writeText(req.workDir + "/in_put.nin", "");
    return plat::ProcessResult{true, 0};
  };
  const CreateOutcome made = createDatabase(false, tf.root() + "/in put.fa", db, temp, tf.programDir());
  EXPECT_TRUE(made.ok);
  EXPECT_EQ(made.message, "The nucleotide database in_put was made in " + db +
                              ".\nThe local BLAST search lists it from there.");
  EXPECT_EQ(plat::listFiles(db), (Args{"in_put.fa", "in_put.nin"}));
  EXPECT_EQ(readText(db + "/in_put.fa"), ">a\nACGT\n");
  EXPECT_EQ(createDatabase(true, tf.root() + "/none.fa", db, temp, tf.programDir()).message, "File not found");
}

// ---- Rebuilding a database: a run that fails, is cancelled or is killed -----------------------

// Every entry of a folder: a file by its bytes, anything else marked.
std::map<std::string, std::string> contents(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out[e.path().filename().string()] = e.is_regular_file() ? readText(e.path().string()) : "<folder>";
  return out;
}

std::map<std::string, std::string> filesOf(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const std::string& f : plat::listFiles(folder)) out[f] = readText(folder + "/" + f);
  return out;
}

// A database made again under its name takes the older one's place whole: the older one's files
// that the new run did not make go (a single volume replaced by a split database, and the
// reverse), once every new file is in place. Nothing else goes: not the other kind's database of
// that name, nor another name's, nor a file of the user's.
TEST_F(StandInTest, ADatabaseMadeAgainLeavesNothingOfTheOlderOne) {
  const Args single{"bigdb.ndb", "bigdb.nhr", "bigdb.nin", "bigdb.not", "bigdb.nsq", "bigdb.ntf", "bigdb.nto"};
  const Args split{"bigdb.00.nhr", "bigdb.00.nin", "bigdb.00.nsq", "bigdb.01.nhr", "bigdb.01.nin",
                   "bigdb.01.nsq", "bigdb.nal",    "bigdb.ndb",    "bigdb.not"};
  const Args protein{"bigdb.phr", "bigdb.pin", "bigdb.psq"};
  // Files of that name or like it that are no part of the database.
  const Args others{"bigdb.1.nin", "bigdb.fasta", "bigdb.nin.bak", "bigdb.txt", "bigdb2.nin", "otherdb.nin"};
  struct Case {
    const char* what;
    Args older, made;
    bool protein = false;
    const char* inTheWay = nullptr;  // a folder under one of the new names
  };
  const Case cases[] = {
      {"a single volume made again as a split database", single, split},
      {"a split database made again as a single volume", split, single},
      {"a split database made again with fewer volumes",
       split,
       {"bigdb.00.nhr", "bigdb.00.nin", "bigdb.00.nsq", "bigdb.nal"}},
      {"the protein database of that name made again", [&] {
         Args both = single;
         both.insert(both.end(), protein.begin(), protein.end());
         return both;
       }(), {"bigdb.pin", "bigdb.psq"}, true},
      {"a move refused: the older database stays whole", single, split, false, "bigdb.01.nsq"},
  };
  const std::string chosen = tf.root() + "/new files/bigdb.fasta";
  writeText(chosen, ">new\nTTTT\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(db);
    plat::createFolders(db);
    std::map<std::string, std::string> want;
    for (const Args* names : {&c.older, &others})
      for (const std::string& f : *names) writeText(db + "/" + f, "old " + f);
    if (c.inTheWay) plat::createFolders(db + "/" + c.inTheWay);
    const auto before = contents(db);
    procs.onRun = [&](const plat::ProcessRequest& req) {
      for (const std::string& f : c.made) writeText(req.workDir + "/" + f, "new " + f);
      return plat::ProcessResult{true, 0};
    };
    const CreateOutcome out = createDatabase(c.protein, chosen, db, temp, tf.programDir());
    if (c.inTheWay) {
      EXPECT_FALSE(out.ok);
      EXPECT_EQ(contents(db), before);
      continue;
    }
    ASSERT_TRUE(out.ok) << out.message;
    for (const std::string& f : others) want[f] = "old " + f;
    want["bigdb.fasta"] = ">new\nTTTT\n";
    for (const std::string& f : c.older)
      if ((f[f.size() - 3] == 'p') != c.protein) want[f] = "old " + f;  // the other kind's
    for (const std::string& f : c.made) want[f] = "new " + f;
    EXPECT_EQ(contents(db), want);
  }
}

// An older nucleotide database "bigdb" made from bigdb.fasta, beside a file of the user's, and
// another bigdb.fasta elsewhere to make it again from; makeblastdb is a stand-in first on PATH.
struct Rebuild {
  std::string root, db, temp, bin, marker, chosen;
  explicit Rebuild(const std::string& r)
      : root(r), db(r + "/blast dbs"), temp(r + "/temp"), bin(r + "/bin"), marker(r + "/running"),
        chosen(r + "/new files/bigdb.fasta") {}
  void placeOlderDatabase() const {
    plat::createFolders(temp);
    for (const char* ext : {"nhr", "nin", "nsq", "ndb", "ntf", "not", "nto"})
      writeText(db + "/bigdb." + ext, std::string("\0\1old\xff", 6) + ext);
    writeText(db + "/bigdb.fasta", ">old\r\nACGT\r\n");
    chmod((db + "/bigdb.fasta").c_str(), 0640);
    writeText(db + "/notes.txt", "mine\n");
    writeText(chosen, ">new\nTTTT\n");
  }
  void standIn(const std::string& body) const {
    writeText(bin + "/makeblastdb", "#!/bin/sh\nwhile [ $# -gt 0 ]; do\n  case $1 in -in) in=$2;; -out) out=$2;; esac\n"
                                    "  shift\ndone\necho $$ > '" + root + "/pid'\n" + body);
    chmod((bin + "/makeblastdb").c_str(), 0755);
  }
  // What a run writes before it ends: half a database and makeblastdb's lock, then the mark.
  std::string junk() const {
    return "for e in nhr nin nsq ndb ntf; do printf junk > \"$out.$e\"; done\n: > \"$out.ndb-lock\"\n"
           "touch '" + marker + "'\n";
  }
};

// PATH with the stand-ins first, for one test.
struct PathFirst {
  std::string saved = getenv("PATH") ? getenv("PATH") : "";
  explicit PathFirst(const std::string& bin) { setenv("PATH", (bin + ":" + saved).c_str(), 1); }
  ~PathFirst() { setenv("PATH", saved.c_str(), 1); }
};

QWidget* progressWindow() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "runProgress" && t->isVisible()) return t;
  return nullptr;
}

// A run that fails, is ended by a signal or is cancelled leaves every file of the folder as it
// was, and the search never lists what it made; the user is told what happened.
TEST(DatabaseRebuildTest, AFailedOrCancelledRunLeavesEveryFileAsItWas) {
  TempFolders tf;
  const Rebuild r(tf.root());
  r.placeOlderDatabase();
  const PathFirst path(r.bin);
  struct Case {
    const char* what;
    std::string body;
    const char* chosen;  // its name among the user's files
    bool cancel;
    std::string message;
  };
  const std::string db = r.db;
  const Case cases[] = {
      {"exits 1 after writing junk", r.junk() + "echo 'Error: disk full' >&2\nexit 1\n", "bigdb.fasta", false,
       "makeblastdb could not create the database bigdb in " + db + " (exit status 1).\nError: disk full"},
      {"exits 0 without its index", "printf junk > \"$out.nsq\"\nexit 0\n", "bigdb.fasta", false,
       "makeblastdb could not create the database bigdb in " + db + "."},
      {"ended by a signal", r.junk() + "kill -9 $$\n", "bigdb.fasta", false,
       "makeblastdb could not create the database bigdb in " + db + " (makeblastdb was ended by a signal)."},
      {"cancelled, deaf to SIGTERM", r.junk() + "trap '' TERM\n/bin/sleep 30\n", "bigdb.fasta", true,
       "makeblastdb was cancelled: the database bigdb was not made, and nothing in " + db + " was changed."},
      {"a new database, cancelled", r.junk() + "/bin/sleep 30\n", "fresh.fa", true,
       "makeblastdb was cancelled: the database fresh was not made, and nothing in " + db + " was changed."},
  };
  const auto before = contents(db);
  const Args listed{"bigdb"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScriptedDialogs dialogs;
    r.standIn(c.body);
    plat::removeFile(r.marker);
    const std::string chosen = plat::folderOf(r.chosen) + "/" + c.chosen;
    writeText(chosen, ">new\nTTTT\n");
    dialogs.answerOpen({chosen});
    CreateLocalBlastDatabase(false, db, r.temp, tf.programDir());
    if (c.cancel) {
      ASSERT_TRUE(testing_support::waitUntil([&] { return progressWindow() && plat::fileExists(r.marker); }, 10000));
      // Half made, nothing of it is offered.
      EXPECT_EQ(listDatabaseFolder(db).nucleotide, listed);
      progressWindow()->findChild<QPushButton*>("cancelRun")->click();
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return !dialogs.messages.empty(); }, 15000));
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(contents(db), before);
    EXPECT_EQ(listDatabaseFolder(db).nucleotide, listed);
  }
}

// The chosen file's read and its copy are the run's first part, on a thread of their own: while
// the read is held the command has returned, the windows are served and the run's progress
// window is up; its Cancel ends the run there, makeblastdb never starts, the folder stays as it
// was and the user is told as for a cancelled makeblastdb.
TEST(DatabaseRebuildTest, TheCopyIsPartOfTheRunAndItsCancelChangesNothing) {
  TempFolders tf;
  const Rebuild r(tf.root());
  r.placeOlderDatabase();
  const PathFirst path(r.bin);
  // It would make a whole new database at once, should it ever run.
  r.standIn("touch '" + r.marker + "'\nfor e in nhr nin nsq; do printf new > \"$out.$e\"; done\nexit 0\n");
  const auto before = contents(r.db);
  std::atomic<bool> reading{false}, release{false};
  struct HeldRead {
    std::atomic<bool>& release;
    ~HeldRead() {
      release = true;
      testing_support::waitForRuns();
      plat::setWholeFileReadStep(nullptr);
    }
  } held{release};
  const std::string chosen = r.chosen;
  plat::setWholeFileReadStep([&reading, &release, chosen](const std::string& at) {
    if (at != chosen) return;
    reading = true;
    for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    reading = false;
  });
  testing_support::ScriptedDialogs dialogs;
  dialogs.answerOpen({chosen});
  CreateLocalBlastDatabase(false, r.db, r.temp, tf.programDir());
  ASSERT_TRUE(testing_support::waitUntil([&] { return reading && progressWindow(); }, 8000));
  progressWindow()->findChild<QPushButton*>("cancelRun")->click();
  release = true;
  ASSERT_TRUE(testing_support::waitUntil([&] { return !dialogs.messages.empty(); }, 15000));
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"makeblastdb was cancelled: the database bigdb was not made, and nothing in " +
                                     r.db + " was changed."});
  EXPECT_EQ(contents(r.db), before);
  EXPECT_FALSE(plat::fileExists(r.marker));
  EXPECT_EQ(plat::runsWaitedFor(), 0);
}

// The child's part: a rebuild started, then this program killed outright while makeblastdb runs.
[[noreturn]] void rebuildAndGetKilled(const Rebuild& r, const std::string& programDir) {
  // The run must not hold this child's pipe to the test, or the test would wait for the run.
  for (int fd = 3; fd < 1024; ++fd)
    if (const int flags = ::fcntl(fd, F_GETFD); flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  blast::createDatabase(false, r.chosen, r.db, r.temp, programDir, [](const CreateOutcome&) {});
  testing_support::waitUntil([&] { return plat::fileExists(r.marker); }, 15000);
  ::kill(::getpid(), SIGKILL);
  ::_exit(3);
}

// The program killed outright while makeblastdb runs leaves the older database as it was;
// the next run removes the folder the killed one left and puts the new database in place.
TEST(DatabaseRebuildDeathTest, TheProgramKilledMidRunLeavesTheOlderDatabase) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its top and takes the folders made here.
  constexpr const char* kHanded = "VELMORA_TEST_REBUILD_ROOT";
  std::optional<TempFolders> tf;
  if (!getenv(kHanded)) {
    tf.emplace();
    setenv(kHanded, tf->root().c_str(), 1);
  }
  const Rebuild r(getenv(kHanded));
  const std::string programDir = plat::programFolder();
  const PathFirst path(r.bin);
  if (tf) {
    r.placeOlderDatabase();
    r.standIn(r.junk() + "trap '' TERM\n/bin/sleep 30\n");
    // This program has looked through the folder before (as its first run there does), so only
    // a look at each run finds what a program killed since has left.
    plat::removeAbandonedPrivateFolders(r.db);
  }
  const auto before = filesOf(r.db);
  EXPECT_EXIT(rebuildAndGetKilled(r, programDir), testing::KilledBySignal(SIGKILL), "");
  unsetenv(kHanded);
  const pid_t standIn = pid_t(std::atoi(readText(r.root + "/pid").c_str()));
  ASSERT_GT(standIn, 0);
  testing_support::waitUntil([&] { return ::kill(standIn, 0) != 0; }, 5000);
  if (::kill(standIn, 0) == 0) ::kill(-standIn, SIGKILL);

  EXPECT_EQ(filesOf(r.db), before);
  EXPECT_EQ(listDatabaseFolder(r.db).nucleotide, Args{"bigdb"});
  const auto left = contents(r.db);
  ASSERT_EQ(left.size(), before.size() + 1);  // the killed run's folder
  EXPECT_EQ(left.begin()->first.rfind(".velmora-", 0), 0u) << left.begin()->first;

  // Made again: the new files replace the older ones, and no folder stays behind.
  r.standIn("cp \"$in\" \"$out.nsq\"\nprintf new > \"$out.nin\"\nprintf new > \"$out.nhr\"\n");
  const CreateOutcome made = createDatabase(false, r.chosen, r.db, r.temp, programDir);
  ASSERT_TRUE(made.ok) << made.message;
  auto want = before;
  want["bigdb.fasta"] = want["bigdb.nsq"] = ">new\nTTTT\n";
  want["bigdb.nin"] = want["bigdb.nhr"] = "new";
  // The older database's files the new run did not make went with it.
  for (const char* ext : {"ndb", "ntf", "not", "nto"}) want.erase(std::string("bigdb.") + ext);
  EXPECT_EQ(contents(r.db), want);
  struct stat st {};
  ASSERT_EQ(stat((r.db + "/bigdb.fasta").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // a file replaced keeps its permissions
}

// ---- Real BLAST+ ------------------------------------------------------------------------------

struct RealBlastTest : ::testing::Test {
  TempFolders tf;
  std::string db, temp, files;
  void SetUp() override {
    if (plat::locateProgram("makeblastdb", tf.programDir()).empty()) GTEST_SKIP() << "ncbi-blast+ is not installed";
    db = tf.root() + "/blast dbs";
    temp = tf.root() + "/temp";
    files = tf.root() + "/my files";
    plat::createFolders(temp);
    plat::createFolders(files);
  }
  std::string place(const char* fixture, const char* as) {
    const std::string to = files + "/" + as;
    std::filesystem::copy_file(testing_support::fixture(std::string("blast/") + fixture), to);
    return to;
  }
  SearchRequest request(const std::string& program, const std::string& query) {
    SearchRequest r;
    r.input.program = program;
    r.input.programDir = tf.programDir();
    r.input.databaseDir = db;
    r.queryText = query;
    r.queryTitle = "one";
    r.tempDir = temp;
    return r;
  }
  static std::string record(const std::string& fasta, const std::string& name) {
    const size_t at = fasta.find(">" + name);
    return fasta.substr(at, fasta.find('>', at + 1) - at);
  }
};

TEST_F(RealBlastTest, ProteinDatabaseWithBlanksThenASearchFindsTheRecord) {
  const std::string chosen = place("prots3.fasta", "three prots.fasta");
  const CreateOutcome made = createDatabase(true, chosen, db, temp, tf.programDir());
  ASSERT_TRUE(made.ok) << made.message;
  EXPECT_EQ(made.database, "three_prots");
  const std::string copy = readText(db + "/three_prots.fasta");
  EXPECT_NE(copy.find(">kinase_alpha\n"), std::string::npos);
  EXPECT_EQ(listDatabaseFolder(db).protein, (Args{"three_prots"}));
  EXPECT_TRUE(listDatabaseFolder(db).nucleotide.empty());

  SearchRequest r = request("blastp", record(readText(chosen), "lipase_beta"));
  r.input.protDatabase = "three_prots";
  std::string refusal;
  const SearchOutcome out = runSearch(r, refusal);
  ASSERT_TRUE(refusal.empty()) << refusal;
  ASSERT_TRUE(out.ok) << out.text;
  EXPECT_EQ(out.caption, "Search Results: one");
  EXPECT_NE(out.text.find("BLASTP"), std::string::npos);
  EXPECT_NE(out.text.find("lipase_beta"), std::string::npos);

  // Ungapped and filtered, as the dialog sends it once a matrix other than BLOSUM62 was chosen.
  r.input.gapped = false;
  r.input.filtered = true;
  const SearchOutcome ungapped = runSearch(r, refusal);
  ASSERT_TRUE(ungapped.ok) << ungapped.text;
  EXPECT_NE(ungapped.text.find("lipase_beta"), std::string::npos);
}

TEST_F(RealBlastTest, NucleotideSearchUnfiltered) {
  const CreateOutcome made = createDatabase(false, place("nucs3.fasta", "three nucs.fa"), db, temp, tf.programDir());
  ASSERT_TRUE(made.ok) << made.message;
  EXPECT_EQ(listDatabaseFolder(db).nucleotide, (Args{"three_nucs"}));
  SearchRequest r = request("blastn", record(readText(files + "/three nucs.fa"), "matK_fragment"));
  r.input.nucDatabase = "three_nucs";
  r.input.filtered = false;
  r.input.evalue = "0.001";
  const std::string named = files + "/blastn result.txt";
  r.input.outputFile = named;
  std::string refusal;
  const SearchOutcome out = runSearch(r, refusal);
  ASSERT_TRUE(out.ok) << refusal << out.text;
  EXPECT_EQ(out.caption, "Blast output " + named);
  EXPECT_NE(readText(named).find("matK_fragment"), std::string::npos);
}

TEST_F(RealBlastTest, AMatrixBlastPlusRefusesShowsItsMessage) {
  ASSERT_TRUE(createDatabase(true, place("prots3.fasta", "p.fasta"), db, temp, tf.programDir()).ok);
  SearchRequest r = request("blastp", record(readText(files + "/p.fasta"), "kinase_alpha"));
  r.input.protDatabase = "p";
  r.input.matrix = "PAM40";
  r.input.gapped = false;
  std::string refusal;
  const SearchOutcome out = runSearch(r, refusal);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.text.find("PAM40 is not a supported matrix"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.rfind("blastp ended with exit status 3.\n\nBLAST query/options error: PAM40 is not a supported matrix", 0), 0u);
}

}  // namespace
