// The internet BLAST search as data: the query, the result names, the client's words,
// the gap costs per matrix, the script and how a finished run is judged.
#include "harness/folders_fixture.h"
#include "platform/folders.h"
#include "web/blastquery.h"

#include <gtest/gtest.h>

#include <functional>

using testing_support::readText;
using testing_support::writeText;

namespace {

// Checks the parts of an Internet BLAST search that need no running client: plain values go in,
// and the query text, file names, argument lists, script text and verdict come back to be
// compared. Most tests walk a table of cases and name the case when a comparison fails. Only the
// tests of output names and of finished runs touch the disk, each in a temporary folder of its
// own. The output name test depends on the order of its cases, because each reserved file changes
// the name that the next case gets.
TEST(BlastQuery, BuildsFastaEntriesOfLettersOnly) {
  struct Case {
    const char* name;
    // The third value of an entry decides the program: 1 leads to blastn, 0 to blastp. Entries
    // that differ in it clear sameType and leave the text empty, while an empty selection still
    // counts as one type.
    std::vector<web::QueryEntry> selected;
    bool sameType;
    std::string text, program;
  } cases[] = {
      {"nothing selected", {}, true, "", "blastn"},
      {"three nucleotide sequences, entries joined by single line feeds",
       {{"a", "AC-GT", 1}, {"b", "ggg", 1}, {"c", "T", 1}}, true, ">a\nACGT\n>b\nggg\n>c\nT", "blastn"},
      {"gaps, stops, digits, blanks and codes above 127 are dropped",
       {{"p", std::string("M~K.V-L*A 12\xe9W"), 0}}, true, ">p\nMKVLAW", "blastp"},
      {"a mask row after protein rows", {{"p", "MK", 0}, {"m", "xx", 0}}, true, ">p\nMK\n>m\nxx", "blastp"},
      {"protein then nucleotide", {{"p", "MK", 0}, {"n", "AC", 1}}, false, "", "blastn"},
      {"nucleotide, nucleotide, protein", {{"n", "AC", 1}, {"m", "GT", 1}, {"p", "MK", 0}}, false, "", "blastn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    web::Query q = web::buildQuery(c.selected);
    EXPECT_EQ(q.sameType, c.sameType);
    EXPECT_EQ(q.text, c.text);
    // For mixed types the program has no meaning to a caller, so the value in the table is not
    // compared.
    if (c.sameType) {
      EXPECT_EQ(q.program, c.program);
    }
  }
}

TEST(BlastQuery, OutputNamesGrowByTheirCounter) {
  testing_support::TempFolders folders;
  const std::string dir = folders.root() + "/t";
  plat::createFolders(dir);
  struct Case {
    bool html;
    std::string want;
  } cases[] = {{true, "~out.html"}, {true, "~out1.html"}, {true, "~out12.html"}, {false, "~out.txt"},
               {true, "~out123.html"}, {false, "~out1.txt"}};
  // Each pass leaves its file behind, so the order counts. The html names grow by one digit a
  // time, ~out, ~out1, ~out12, ~out123, while the txt names keep a count of their own: ~out.txt is
  // still free after three html files.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // Asking for the name must not create the file, or the reservation that follows would already
    // get the next longer name.
    EXPECT_EQ(web::nextOutputName(dir, c.html), dir + "/" + c.want);
    std::string reserved = web::reserveOutputFile(dir, c.html);
    EXPECT_EQ(reserved, dir + "/" + c.want);
    // Reserved at once, so a search started alongside takes the next name.
    EXPECT_EQ(readText(reserved), "..");
  }
}

TEST(BlastQuery, DefaultWordsAndChoicesReachTheClientAsSeparateWords) {
  web::BlastOptions o;
  EXPECT_EQ(web::blastArguments(o, "/t/q", "/t/~out.html"),
            (std::vector<std::string>{"-i", "/t/q", "-T", "T", "-p", "blastn", "-d", "nr", "-o", "/t/~out.html", "-e",
                                      "10", "-F", "T", "-g", "T", "-m", "0", "-M", "BLOSUM62", "-G", "11", "-E", "1",
                                      "-v", "100", "-b", "50"}));
  // The indexes below follow the flag and value pairs of the full list above, with values at the
  // odd places: 3 belongs to -T, 7 to -d, 13 to -F, 15 to -g and 17 to -m.
  o.html = false;
  o.database = "mouse ests";
  o.alignmentView = 6;
  o.filter = false;
  o.gapped = false;
  auto args = web::blastArguments(o, "q", "o");
  EXPECT_EQ(args[3], "F");
  EXPECT_EQ(args[7], "mouse ests");  // one word, blank and all
  EXPECT_EQ(args[13], "F");
  EXPECT_EQ(args[15], "F");
  EXPECT_EQ(args[17], "6");
}

// BLAST+'s remote mode: each dialog choice mapped to its option, per program.
TEST(BlastQuery, RemoteArgumentsForBlastPlus) {
  using Args = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void(web::BlastOptions&)> set;
    Args want;
  };
  const Case cases[] = {
      {"defaults (blastn)", [](web::BlastOptions&) {},
       {"-remote", "-db", "nr", "-query", "q", "-out", "o", "-task", "blastn", "-evalue", "10", "-dust", "yes",
        "-outfmt", "0", "-num_descriptions", "100", "-num_alignments", "50", "-html"}},
      {"blastp, text, ungapped, no filter, blunt flat view",
       [](web::BlastOptions& o) {
         o.program = "blastp", o.database = "swiss prot", o.html = false, o.gapped = false, o.filter = false;
         // The view number is translated for BLAST+: 6 becomes -outfmt 4 here and 5 becomes 2 in
         // the tblastx case, whereas the older client above gets its 6 unchanged after -m.
         o.alignmentView = 6, o.matrix = "PAM30", o.expect = "0.01";
       },
       {"-remote", "-db", "swiss prot", "-query", "q", "-out", "o", "-evalue", "0.01", "-seg", "no", "-ungapped",
        "-matrix", "PAM30", "-outfmt", "4", "-num_descriptions", "100", "-num_alignments", "50"}},
      {"blastx gapped with the matrix's gap costs",
       [](web::BlastOptions& o) { o.program = "blastx", o.matrix = "BLOSUM45", o.gapInit = "14", o.gapExtend = "2"; },
       {"-remote", "-db", "nr", "-query", "q", "-out", "o", "-evalue", "10", "-seg", "yes", "-matrix", "BLOSUM45",
        "-gapopen", "14", "-gapextend", "2", "-outfmt", "0", "-num_descriptions", "100", "-num_alignments", "50",
        "-html"}},
      {"tblastx is never gapped nor given gap costs",
       [](web::BlastOptions& o) { o.program = "tblastx", o.gapped = false, o.alignmentView = 5; },
       {"-remote", "-db", "nr", "-query", "q", "-out", "o", "-evalue", "10", "-seg", "yes", "-matrix", "BLOSUM62",
        "-outfmt", "2", "-num_descriptions", "100", "-num_alignments", "50", "-html"}},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults, so its function sets only what differs and nothing
    // carries over from the case before.
    web::BlastOptions o;
    c.set(o);
    EXPECT_EQ(web::remoteArguments(o, "q", "o"), c.want) << c.what;
  }
}

TEST(BlastQuery, GapCostsPerMatrix) {
  struct Case {
    const char* matrix;
    const char* init;
    const char* extend;
  } cases[] = {{"BLOSUM62", "11", "1"}, {"BLOSUM80", "10", "1"}, {"BLOSUM45", "14", "2"},
               {"PAM30", "9", "1"},     {"PAM70", "10", "1"},    {"other", "", ""}};
  // A matrix name outside the known five gives two empty strings rather than the costs of a
  // default matrix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matrix);
    EXPECT_EQ(web::gapCostsFor(c.matrix), (std::pair<std::string, std::string>{c.init, c.extend}));
  }
}

TEST(BlastQuery, ScriptQuotesEveryWordAndEndsWithTheCommand) {
  std::string s = web::blastScriptText("/opt/my apps/blastcl3", {"-d", "mouse ests", "-i", "/t/it's"});
  EXPECT_EQ(s.substr(0, 10), "#!/bin/sh\n");
  EXPECT_NE(s.find("echo 'Your query is being sent'\n"), std::string::npos);
  EXPECT_NE(s.find("echo 'You may continue using Tervala in the meantime'\necho .\necho .\n"), std::string::npos);
  // A single quote cannot stand inside a single-quoted shell word, so the word is closed, an
  // escaped quote added and the word opened again: it's becomes 'it'\''s'.
  const std::string last = "'/opt/my apps/blastcl3' '-d' 'mouse ests' '-i' '/t/it'\\''s'";
  // Without this check a script shorter than the expected ending would make the unsigned
  // subtraction below wrap round.
  ASSERT_GE(s.size(), last.size());
  EXPECT_EQ(s.substr(s.size() - last.size()), last);  // no line end after the command
}

TEST(BlastQuery, FinishedRunsAreJudgedByExitStatusAndResult) {
  testing_support::TempFolders folders;
  const std::string out = folders.root() + "/~out.html";
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    bool started;
    int exit;
    std::string tail;
    std::vector<std::string> wantParts;  // empty: the result opens
  } cases[] = {
      {"a written result", "<html>hit</html>", true, 0, "", {}},
      {"the placeholder left as it was", "..", true, 0, "", {"It wrote no result to " + out + "."}},
      {"an empty result", "", true, 0, "", {"It wrote no result"}},
      {"no file at all", nullptr, true, 0, "", {"It wrote no result"}},
      {"a failing client, its last lines of error", "..", true, 1, "a\nb\nc\nd\ne\nf\nlast words\n",
       {"The BLAST client ended with exit status 1.", "\nIt wrote no result", "\nc\nd\ne\nf\nlast words"}},
      {"a result but a failing exit", "<html/>", true, 2, "", {"exit status 2"}},
      {"never started", nullptr, false, -1, "", {"could not be started"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed first so that a case with null content really has none, and no case is
    // judged by the result of the one before.
    plat::removeFile(out);
    if (c.content) writeText(out, c.content);
    std::string report = web::judgeResult(out, c.started, c.exit, c.tail);
    if (c.wantParts.empty()) {
      EXPECT_EQ(report, "");
    }
    // Each part is looked for by itself, so a case states what the report must contain and leaves
    // the rest of its wording open.
    for (const auto& p : c.wantParts) EXPECT_NE(report.find(p), std::string::npos) << report;
  }
}

}  // namespace
