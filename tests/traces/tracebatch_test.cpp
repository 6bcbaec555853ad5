// Batch conversion of ABI files to SCF and batch export of trace values: outputs, names and
// the log, without a window.
#include "trace_testing.h"

#include "traces/abireader.h"
#include "traces/scf.h"
#include "traces/tracebatch.h"
#include "traces/tracefile.h"

#include <filesystem>

using namespace traces;
using namespace tracetest;

namespace {

// The members are initialized in the order they are declared: dir needs tmp, and the other paths
// need dir, so the order must stay. The folder and its files go away with tmp.
struct BatchFolder {
  QTemporaryDir tmp;
  std::string dir = tmp.path().toStdString();
  std::string out = dir + "/out";
  std::string abi = dir + "/a/read1.ab1";
  // Shares the base name "read1" with the file above but lies in another folder, so both want the
  // same output name.
  std::string abiSameBase = dir + "/b/read1.abi";
  std::string scf = dir + "/a/read2.scf";
  std::string other = dir + "/a/notes.txt";
  std::string missing = dir + "/a/gone.ab1";
  std::string noExtension = dir + "/a/plain";
  std::string truncated = dir + "/a/cut.ab1";
  BatchFolder() {
    for (const char* sub : {"/out", "/a", "/b"}) std::filesystem::create_directories(dir + sub);
    const std::string bytes = thirtyBaseAbi([](int c, int j) { return c * 100 + j; }, [](int c, int j) { return c + j; });
    spit(abi, bytes);
    spit(abiSameBase, bytes);
    spit(noExtension, bytes);
    spit(truncated, bytes.substr(0, 40));  // passes the kind test, fails the reader
    // Starts with the ABI magic, yet must be refused as not being an ABI file.
    spit(other, "ABIF, but only as a word in a text\n");
    // The SCF input is made from the ABI record, so both hold the same bases.
    TraceRead r = readAnyTrace(u8(bytes), bytes.size(), abi);
    // EXPECT is used because the fatal ASSERT forms return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(writeScfFile(r.record, scf, "v", "d", false));
  }
};

// A log that does not exist gives no lines, since slurp then returns an empty text.
std::vector<std::string> logLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(slurp(path));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

TEST(TraceBatch, BaseNameIsTheNameUpToItsLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"/x/y/read.ab1", "read"}, {"/x/y.z/read", "read"}, {"/x/a.b.c", "a.b"}, {"read.scf", "read"}, {"/x/.scf", ""}};
  // Only a dot in the last path part counts, so the one in "/x/y.z/read" is ignored. A name that
  // begins with its only dot has an empty base.
  for (auto [path, base] : cases) EXPECT_EQ(batchBaseName(path), base) << path;
}

TEST(TraceBatch, ConversionLogsEveryFileAndWritesOnlyAbiFiles) {
  BatchFolder f;
  const BatchResult r = runTraceBatch(
      BatchJob::AbiToScf, {f.abi, f.scf, f.other, f.missing, f.truncated, f.abiSameBase, f.noExtension}, f.out,
      {"Velmora test", "1/2/2026", {}});
  // Every input gets one line, in input order. The SCF and text files fail the kind test and share
  // one message; the truncated file passes it, so its line carries the reader's own reason.
  const std::vector<std::string> expected = {
      f.abi + " to " + f.out + "/read1.scf: O.K.",
      "Error: " + f.scf + " Does not appear to be an ABI trace file",
      "Error: " + f.other + " Does not appear to be an ABI trace file",
      "Error: " + f.missing + ": Unable to open file",
      "Error: " + f.truncated + ": " + readAnyTraceFile(f.truncated).reason,
      // The same base name again does not replace the first file's output.
      f.abiSameBase + " to " + f.out + "/read1_2.scf: O.K.",
      f.noExtension + " to " + f.out + "/plain.scf: O.K.",
  };
  EXPECT_EQ(r.lines, expected);
  // Counts outputs, not inputs: the two read1 files and the one without an extension.
  EXPECT_EQ(r.written, 3);
  ASSERT_TRUE(r.logWritten);
  EXPECT_EQ(r.logPath, f.out + "/ABItoSCF.log");
  // The log file holds the same lines as the result.
  EXPECT_EQ(logLines(r.logPath), expected);
  for (const char* name : {"/read1.scf", "/read1_2.scf", "/plain.scf"}) {
    const TraceRead back = readAnyTraceFile(f.out + name);
    ASSERT_TRUE(back.ok) << name << ": " << back.reason;
    EXPECT_TRUE(back.record.fromScf);
    EXPECT_EQ(back.record.editableSequence, "GATCGATCGATCGATCGATCGATCGATCGA") << name;
  }
  // A refused input must not leave an output behind.
  EXPECT_FALSE(std::filesystem::exists(f.out + "/cut.scf"));
}

TEST(TraceBatch, ExportWritesAbiAndScfFilesAndShowsProgress) {
  BatchFolder f;
  std::vector<std::pair<int, int>> steps;
  BatchOptions o{"Velmora test", "1/2/2026", [&](int i, int n) { steps.emplace_back(i, n); }};
  // The output folder is given with a trailing slash here; the logged paths must still have just
  // one.
  const BatchResult r = runTraceBatch(BatchJob::ExportValues, {f.abi, f.scf, f.other}, f.out + "/", o);
  // This job takes SCF files as well, and its refusal speaks of a sequence trace file instead of
  // an ABI one.
  const std::vector<std::string> expected = {
      f.abi + " to " + f.out + "/read1.txt: O.K.",
      f.scf + " to " + f.out + "/read2.txt: O.K.",
      "Error: " + f.other + " Does not appear to be a sequence trace file",
  };
  EXPECT_EQ(logLines(f.out + "/TraceData.log"), expected);
  // Progress is reported once per input with an index from 0 and the total, and the refused file
  // counts too.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
  const std::string abiText = slurp(f.out + "/read1.txt"), scfText = slurp(f.out + "/read2.txt");
  EXPECT_NE(abiText.find("Velmora test"), std::string::npos);
  EXPECT_FALSE(scfText.empty());
}

TEST(TraceBatch, AnOutputThatCannotBeWrittenIsAnError) {
  BatchFolder f;
  // A folder where the output file should go: the rename over it fails.
  std::filesystem::create_directories(f.out + "/read1.scf/inside");
  const BatchResult r = runTraceBatch(BatchJob::AbiToScf, {f.abi}, f.out, {"v", "d", {}});
  ASSERT_EQ(r.lines.size(), 1u);
  // The name stays read1.scf although a folder already has it; it does not move on to read1_2.scf
  // as it does for a name used twice in one run.
  EXPECT_EQ(r.lines[0], "Error: " + f.abi + " to " + f.out + "/read1.scf: Unable to write file");
  EXPECT_EQ(r.written, 0);
}

// The batch reads each ABI file into the record of the file before it, reusing its room: a
// shorter file without raw channels, peaks or sample name must come out as if read alone.
TEST(TraceBatch, EachFileComesOutAsIfReadAlone) {
  const std::string big = thirtyBaseAbi([](int c, int j) { return c * 100 + j; }, [](int c, int j) { return c + j; });
  AbiBuilder b;
  // Six samples a channel against the 300 of the big file, so anything not cut back to size would
  // show as a longer channel.
  for (int c = 1; c <= 4; ++c) b.samples("DATA", c + 8, {c, 7, 3 * c, 1, 0, 2});
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "GA");
  b.chars("PBAS", 2, "GA");
  const std::string small = b.bytes();
  const std::string cut = big.substr(0, 40);

  TraceRead reused;
  readAbi(u8(big), big.size(), "big.ab1", reused);
  ASSERT_TRUE(reused.ok) << reused.reason;
  // The order covers a short file after a long one, a refused file after a good one, and a good
  // file after a refused one, where the old reason has to be cleared.
  for (const std::string* next : {&small, &cut, &small}) {
    readAbi(u8(*next), next->size(), "next.ab1", reused);
    const TraceRead alone = readAbi(u8(*next), next->size(), "next.ab1");
    EXPECT_EQ(reused.ok, alone.ok);
    EXPECT_EQ(reused.reason, alone.reason);
    // Compared after the refused file too: a failed read must leave the same record as one that
    // started empty.
    const TraceRecord &a = reused.record, &e = alone.record;
    EXPECT_EQ(a.traces, e.traces);
    EXPECT_EQ(a.rawTraces, e.rawTraces);
    EXPECT_EQ(a.traceCounts, e.traceCounts);
    EXPECT_EQ(a.rawCounts, e.rawCounts);
    EXPECT_EQ(std::tie(a.traceMax, a.rawMax, a.rawMin), std::tie(e.traceMax, e.rawMax, e.rawMin));
    EXPECT_EQ(a.peakPositions, e.peakPositions);
    EXPECT_EQ(std::tie(a.calledSequence, a.sampleName, a.fileName), std::tie(e.calledSequence, e.sampleName, e.fileName));
    // Comparing the written bytes also covers what reaches the file without a check of its own
    // above.
    EXPECT_EQ(scfBytes(a, "c"), scfBytes(e, "c"));
  }

  // The same through the batch: the short file's output after the long one's equals its
  // output converted alone.
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  for (const char* sub : {"/in", "/both", "/alone"}) std::filesystem::create_directories(dir + sub);
  spit(dir + "/in/long.ab1", big);
  spit(dir + "/in/short.ab1", small);
  // The progress callback is left empty, which the batch accepts.
  const BatchOptions o{"v", "d", {}};
  // The long file must come first, so that the short one is read into a record that already holds
  // more.
  EXPECT_EQ(runTraceBatch(BatchJob::AbiToScf, {dir + "/in/long.ab1", dir + "/in/short.ab1"}, dir + "/both", o).written, 2);
  EXPECT_EQ(runTraceBatch(BatchJob::AbiToScf, {dir + "/in/short.ab1"}, dir + "/alone", o).written, 1);
  EXPECT_EQ(slurp(dir + "/both/short.scf"), slurp(dir + "/alone/short.scf"));
}
