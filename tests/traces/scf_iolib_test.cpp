// Cross-checks with io_lib (staden-io-lib-utils): its SCF files of every version read by
// us equal its own dump, and our SCF files read by its tools hold what we wrote.
#include "trace_testing.h"

#include "traces/abireader.h"
#include "traces/scf.h"

#include <algorithm>
#include <map>

using namespace traces;
using namespace tracetest;

namespace {

// Each test runs in its own temporary folder and is skipped when one of the listed programs is
// absent. A GTEST_SKIP in SetUp keeps the test body from running, so the tests call the tools
// without looking for them again.
class IoLib : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"convert_trace", "makeSCF", "scf_update", "trace_dump", "scf_dump", "extract_seq",
                             "get_comment"})
      if (!haveProgram(tool)) GTEST_SKIP() << tool << " (staden-io-lib-utils) is not installed";
    ASSERT_TRUE(dir_.isValid());
  }
  std::string path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  static QString q(const std::string& s) { return QString::fromStdString(s); }

  // Unpacks a package sample into the temporary folder.
  std::string sample(const std::string& name) {
    const std::string bytes = sampleAbi(name);
    // The empty path tells the caller that the sample is not available, and the test then skips
    // itself.
    if (bytes.empty()) return {};
    spit(path(name), bytes);
    return path(name);
  }

  QTemporaryDir dir_;
};

const char* const kSamples[] = {"310.ab1", "3100.ab1", "3730.ab1", "A6_1-DB3.ab1", "nonascii_encoding.ab1"};

TEST_F(IoLib, TheirScfFilesOfEveryVersionReadAsTheirDumpSays) {
  int checked = 0;
  for (const char* name : kSamples) {
    const std::string abi = sample(name);
    if (abi.empty()) GTEST_SKIP() << "python-biopython-doc is not installed";
    const std::string v3 = path(std::string(name) + ".v3.scf");
    // convert_trace writes version 3 with 2-byte samples; the rest are made from it or the ABI file.
    QProcess conv;
    // convert_trace is used as a filter here, so both redirections must be set before the process
    // starts.
    conv.setStandardInputFile(q(abi));
    conv.setStandardOutputFile(q(v3));
    conv.start("convert_trace", {"-out_format", "scf"});
    ASSERT_TRUE(conv.waitForFinished(60000) && conv.exitCode() == 0) << name;
    struct Made {
      std::string file, version;
      int sampleSize;
    };
    std::vector<Made> made = {{v3, "3.00", 2}};
    const std::string v2 = path(std::string(name) + ".v2.scf");
    ASSERT_TRUE(runTool("scf_update", {"-v", "2", q(v3), q(v2)}).ok);
    made.push_back({v2, "2.02", 2});
    const std::string m2 = path(std::string(name) + ".m2.scf"), m3 = path(std::string(name) + ".m3.scf");
    // The -8 switch gives one-byte samples, and -2 or -3 picks the SCF version, which completes
    // the four pairs of version and sample size.
    ASSERT_TRUE(runTool("makeSCF", {"-8", "-2", q(abi), q(m2)}).ok);
    ASSERT_TRUE(runTool("makeSCF", {"-8", "-3", q(abi), q(m3)}).ok);
    made.push_back({m2, "2.02", 1});
    made.push_back({m3, "3.00", 1});
    for (const auto& m : made) {
      const std::string bytes = slurp(m.file);
      // A std::string has a readable zero after its last byte. The vector holds only the file's
      // bytes, so a memory checker can notice the reader going past the end.
      std::vector<uint8_t> exact(bytes.begin(), bytes.end());
      const auto r = readScf(exact.data(), exact.size(), m.file);
      ASSERT_TRUE(r.ok) << m.file << ": " << r.reason;
      EXPECT_EQ(r.record.scfVersion, m.version) << m.file;
      EXPECT_EQ(r.record.sampleSize, m.sampleSize) << m.file;
      const auto td = runTool("trace_dump", {q(m.file)});
      ASSERT_TRUE(td.ok) << m.file;
      const Dump d = parseDump(td.out);
      EXPECT_EQ(r.record.editableSequence, d.bases) << m.file;
      EXPECT_EQ(r.record.peakPositions, d.peaks) << m.file;
      for (size_t k = 0; k < 4; ++k) EXPECT_EQ(r.record.traces[k], d.channels[k]) << m.file << " channel " << k;
      // get_comment reads standard input, so a shell does the redirection. The word sh after the
      // script becomes $0 and the path $1, which stays quoted and so may hold spaces.
      const auto gc = runTool("/bin/sh", {"-c", "get_comment < \"$1\"", "sh", q(m.file)});
      EXPECT_EQ(r.record.comment + "\n", gc.out) << m.file;  // get_comment ends with a line feed
      ++checked;
    }
  }
  // Five samples with four files each; a new name in kSamples or a new entry in made changes this
  // count.
  EXPECT_EQ(checked, 20);
}

TEST_F(IoLib, OurScfFilesReadByTheirTools) {
  for (const char* name : kSamples) {
    const std::string abi = sample(name);
    if (abi.empty()) GTEST_SKIP() << "python-biopython-doc is not installed";
    const std::string bytes = slurp(abi);
    auto a = readAbi(u8(bytes), bytes.size(), abi);
    ASSERT_TRUE(a.ok) << name;
    TraceRecord t = a.record;
    const std::string out = path(std::string(name) + ".ours.scf");
    // The checks below compare with t as it stands after this call, its comment included.
    ASSERT_TRUE(writeScfFile(t, out, "Velmora 2.0.9", "12/14/2026"));

    const auto sd = runTool("scf_dump", {q(out)});
    ASSERT_TRUE(sd.ok) << name << sd.err;
    const Dump s = parseDump(sd.out);
    EXPECT_EQ(s.header.at("version"), "3.00");
    EXPECT_EQ(s.header.at("sample_size"), "2");
    EXPECT_EQ(s.header.at("samples"), std::to_string(t.traceCounts[0]));
    EXPECT_EQ(s.header.at("bases"), std::to_string(t.editableSequence.size()));
    EXPECT_EQ(s.bases, t.editableSequence) << name;
    EXPECT_EQ(s.peaks, t.peakPositions) << name;
    EXPECT_EQ(s.comment, t.comment + "\n") << name;

    const auto td = runTool("trace_dump", {q(out)});
    ASSERT_TRUE(td.ok) << name;
    const Dump d = parseDump(td.out);
    EXPECT_EQ(d.bases, t.editableSequence) << name;
    EXPECT_EQ(d.peaks, t.peakPositions) << name;
    for (size_t k = 0; k < 4; ++k) {
      // SCF keeps the channels in the order A, C, G, T, while the record's follow baseOrder, which
      // must contain all four letters. With GATC, A comes from traces[1] and C from traces[3].
      const auto& src = t.traces[t.baseOrder.find("ACGT"[k])];
      std::vector<int32_t> want(src.size());
      // SCF samples here are unsigned 16-bit numbers and the record's are signed, so -1 is
      // expected as 0 and 70000 as 65535.
      std::transform(src.begin(), src.end(), want.begin(), [](int32_t v) { return std::clamp(v, 0, 65535); });
      EXPECT_EQ(s.channels[k], want) << name << " scf_dump channel " << k;
      EXPECT_EQ(d.channels[k], want) << name << " trace_dump channel " << k;
    }

    const auto es = runTool("extract_seq", {q(out)});
    ASSERT_TRUE(es.ok) << name;
    std::string seq = es.out;
    // The line feeds in the tool's output are not part of the sequence.
    seq.erase(std::remove(seq.begin(), seq.end(), '\n'), seq.end());
    EXPECT_EQ(seq, t.editableSequence) << name;

    const auto gc = runTool("/bin/sh", {"-c", "get_comment < \"$1\"", "sh", q(out)});
    ASSERT_TRUE(gc.ok) << name;
    EXPECT_EQ(gc.out, t.comment + "\n") << name;
  }
}

}  // namespace
