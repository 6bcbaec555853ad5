// The phd reader on small fixtures and on Biopython's phd samples (checked against its own parser).
#include "tracereview/phdfile.h"
#include "traces/trace_testing.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <sstream>

using tracereview::parsePhd;
using tracereview::PhdParse;

namespace {

const std::string kHead = "BEGIN_SEQUENCE r1\n\nBEGIN_COMMENT\nCHROMAT_FILE: r1.ab1\nEND_COMMENT\n\n";

TEST(PhdReader, ThreeBasesPlainAndComplemented) {
  const std::string f = kHead + "BEGIN_DNA\na 9 6\nc 10 16\ng 22 25\nEND_DNA\nEND_SEQUENCE\n";
  // Complementing turns the bases but not the numbers: acg becomes CGT, while qualities and peaks
  // stay in file order in both passes. In the turned result, index 0 is therefore C (from the
  // file's g) beside 9 and 6, the values of the file's a.
  for (bool comp : {false, true}) {
    const PhdParse p = parsePhd(f, comp);
    ASSERT_EQ(p.status, PhdParse::Ok);
    EXPECT_EQ(p.calls.bases, comp ? "CGT" : "ACG");
    EXPECT_EQ(p.calls.count(), 3);
    EXPECT_EQ(p.calls.qualities, (std::vector<uint8_t>{9, 10, 22}));
    EXPECT_EQ(p.calls.peaks, (std::vector<int32_t>{6, 16, 25}));
    EXPECT_EQ(p.calls.maxQuality, 22);
  }
}

// A maxQuality of -1 stands for no calls. One bad number empties the whole result, even when
// earlier lines were good. Line ends count as plain white space between fields: in "a 9" followed
// by "c 10 16", the c is taken as the peak, which gives BadNumber.
TEST(PhdReader, BlockShapes) {
  struct Case {
    const char* name;
    std::string text;
    PhdParse::Status status;
    std::string bases;
    int maxQuality;
  } cases[] = {
      {"empty block", kHead + "BEGIN_DNA\nEND_DNA\n", PhdParse::Ok, "", -1},
      {"CR LF, blank and indented lines", kHead + "BEGIN_DNA\r\n\r\n  a 9 6\r\n   \r\nn 10 16\r\nEND_DNA\r\n",
       PhdParse::Ok, "AN", 10},
      {"CR alone", kHead + "BEGIN_DNA\ra 9 6\rc 10 16\rEND_DNA\r", PhdParse::Ok, "AC", 10},
      {"other characters unchanged", kHead + "BEGIN_DNA\nN 1 2\nX 1 3\n- 1 4\nEND_DNA\n", PhdParse::Ok, "NX-", 1},
      {"quality over 255", kHead + "BEGIN_DNA\na 300 6\nc 10 16\nEND_DNA\n", PhdParse::Ok, "AC", 300},
      {"lower-case begin_dna", kHead + "begin_dna\na 9 6\nEND_DNA\n", PhdParse::Ok, "", -1},
      {"no END: the lines up to the end", kHead + "BEGIN_DNA\na 9 6\nc 10 16\n", PhdParse::Ok, "AC", 10},
      {"nothing after BEGIN_DNA", "BEGIN_DNA", PhdParse::Ok, "", -1},
      {"not a phd file", "LOCUS x\nBEGIN_DNA\na 9 6\nEND\n", PhdParse::NotPhd, "", -1},
      {"too short", "BE", PhdParse::NotPhd, "", -1},
      {"bad quality", kHead + "BEGIN_DNA\na 9 6\nc x1 16\nEND_DNA\n", PhdParse::BadNumber, "", -1},
      {"bad peak", kHead + "BEGIN_DNA\na 9 6z\nEND_DNA\n", PhdParse::BadNumber, "", -1},
      {"two fields run into the next line", kHead + "BEGIN_DNA\na 9\nc 10 16\nEND_DNA\n", PhdParse::BadNumber, "",
       -1},
      {"truncated line at the end", kHead + "BEGIN_DNA\na 9", PhdParse::BadNumber, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PhdParse p = parsePhd(c.text, false);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.calls.bases, c.bases);
    EXPECT_EQ(p.calls.maxQuality, c.maxQuality);
    // Holds for the failed cases too, where count and both sizes are 0.
    EXPECT_EQ(size_t(p.calls.count()), p.calls.bases.size());
    EXPECT_EQ(p.calls.qualities.size(), p.calls.bases.size());
  }
}

TEST(PhdReader, QualityKeepsLowByteAndBadNumberNamesTheLine) {
  const PhdParse q = parsePhd(kHead + "BEGIN_DNA\na 300 6\nEND_DNA\n", false);
  // Each quality is stored in one byte, so 300 becomes 44; maxQuality still reports 300 for such a
  // file, as the table above expects.
  EXPECT_EQ(q.calls.qualities, (std::vector<uint8_t>{300 & 0xFF}));
  const PhdParse bad = parsePhd("BEGIN_SEQUENCE r\nBEGIN_DNA\na 9 6\nc x1 16\nEND_DNA\n", false);
  ASSERT_EQ(bad.status, PhdParse::BadNumber);
  EXPECT_EQ(tracereview::phdNumberMessage("/data/r.phd.1", bad),
            "Error reading /data/r.phd.1, line 4:\n'x1' is not a valid integer value");
}

// Every phd sample of Biopython: the first record as Bio.SeqIO's "phd" reader gives it.
TEST(PhdReader, AgreesWithBiopython) {
  const std::string dir = "/usr/share/doc/python-biopython-doc/Tests/Phd/";
  // phd_solexa begins with a comment line and has no peaks: not a file this reader takes
  const std::string solexa = tracetest::sampleAbi("../Phd/phd_solexa");
  // When this sample is absent the check is passed over, and the rest of the test still runs.
  if (!solexa.empty()) {
    EXPECT_EQ(parsePhd(solexa, false).status, PhdParse::NotPhd);
  }
  for (const char* name : {"phd1", "phd2", "phd_454"}) {
    SCOPED_TRACE(name);
    std::string bytes = tracetest::sampleAbi(std::string("../Phd/") + name);
    // The skip returns from the whole test, so samples later in the list are not compared either.
    if (bytes.empty()) GTEST_SKIP() << "python-biopython-doc's Phd samples are not installed";
    QProcess py;
    // The script falls back to the .gz copy when the plain file does not exist. It prints three
    // lines, sequence, qualities and peaks, in the order they are read below, and upper-cases the
    // bases because parsePhd does.
    py.start("/usr/bin/python3",
             {"-c",
              "import sys,gzip\nfrom Bio import SeqIO\np=sys.argv[1]\n"
              "import os\nh=gzip.open(p+'.gz','rt') if not os.path.exists(p) else open(p)\n"
              "r=next(SeqIO.parse(h,'phd'))\nprint(str(r.seq).upper())\n"
              "print(' '.join(map(str,r.letter_annotations['phred_quality'])))\n"
              "print(' '.join(map(str,r.letter_annotations['peak_location'])))\n",
              QString::fromStdString(dir + name)});
    // Covers a missing interpreter, a run over 60 seconds and a failed Biopython import, which
    // ends with a non-zero exit code.
    if (!py.waitForFinished(60000) || py.exitCode() != 0) GTEST_SKIP() << "Biopython is not available";
    std::istringstream out(py.readAllStandardOutput().toStdString());
    std::string seq, quals, peaks;
    std::getline(out, seq);
    std::getline(out, quals);
    std::getline(out, peaks);
    const PhdParse p = parsePhd(bytes, false);
    ASSERT_EQ(p.status, PhdParse::Ok);
    EXPECT_EQ(p.calls.bases, seq);
    std::ostringstream q, k;
    // Without the int cast a uint8_t would be streamed as a character. Spaces go between values
    // only, to match Python's join.
    for (size_t i = 0; i < p.calls.qualities.size(); ++i) q << (i ? " " : "") << int(p.calls.qualities[i]);
    for (size_t i = 0; i < p.calls.peaks.size(); ++i) k << (i ? " " : "") << p.calls.peaks[i];
    EXPECT_EQ(q.str(), quals);
    EXPECT_EQ(k.str(), peaks);
  }
}

}  // namespace
