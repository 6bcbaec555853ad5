// The .ace parser against an independent one (Biopython's Bio.Sequencing.Ace) on the
// samples Debian ships with Biopython's tests and on generated files.
#include "contigimport/aceparser.h"
#include "harness/folders_fixture.h"

#include "../../bench/acegen.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kSamples = "/usr/share/doc/python-biopython-doc/Tests/Ace/";

// Writes the (gunzipped) file to argv[2] and prints one line per contig and per read.
const char* const kScript = R"(
import sys, gzip, warnings
warnings.simplefilter('ignore')
from Bio.Sequencing import Ace
src, dst = sys.argv[1], sys.argv[2]
data = gzip.open(src, 'rb').read() if src.endswith('.gz') else open(src, 'rb').read()
open(dst, 'wb').write(data)
for c in Ace.parse(open(dst)):
    print('contig\t%s\t%s\t%s\t%s' % (c.uorc, c.sequence, c.sequence.replace('*', ''), ' '.join(map(str, c.quality))))
    for af, r in zip(c.af, c.reads):
        ds = r.ds
        print('read\t%s\t%s\t%d\t%s\t%d %d %d %d\t%s\t%s\t%s\t%s\t%s' % (af.name, af.coru, af.padded_start,
              r.rd.sequence, r.qa.qual_clipping_start, r.qa.qual_clipping_end, r.qa.align_clipping_start,
              r.qa.align_clipping_end, ds.chromat_file if ds else '', ds.phd_file if ds else '',
              ds.chem if ds else '', ds.dye if ds else '', ds.time if ds else ''))
)";

// A missing interpreter makes waitForFinished return false, so it counts the same as a failed
// import, a crash or a wait of more than 30 seconds.
bool haveBiopython() {
  QProcess p;
  p.start(kPython, {"-c", "import Bio.Sequencing.Ace"});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same lines from our parser.
std::vector<std::string> ours(const std::string& bytes) {
  // The order of the fields, the tabs and the spaces must follow the print calls of kScript,
  // because the two outputs are compared as whole lines. A change to one side needs the same
  // change to the other.
  const ace::Parsed p = ace::parse(bytes);
  EXPECT_EQ(p.result.outcome, ace::Outcome::Complete) << ace::message(p.result, "x");
  std::vector<std::string> out;
  for (const ace::Contig& c : p.contigs) {
    std::string q;
    for (size_t i = 0; i < c.qualities.size(); ++i) q += (i ? " " : "") + std::to_string(c.qualities[i]);
    out.push_back("contig\t" + std::string(c.complemented ? "C" : "U") + "\t" + c.paddedConsensus + "\t" +
                  c.consensus + "\t" + q);
    for (const ace::Read& r : c.reads) {
      out.push_back("read\t" + r.name + "\t" + (r.complemented ? "C" : "U") + "\t" + std::to_string(r.paddedStart) +
                    "\t" + r.paddedText + "\t" + std::to_string(r.qualClipStart) + " " +
                    std::to_string(r.qualClipEnd) + " " + std::to_string(r.alignClipStart) + " " +
                    std::to_string(r.alignClipEnd) + "\t" + r.chromatFile + "\t" + r.phdFile + "\t" + r.chem +
                    "\t" + r.dye + "\t" + r.time);
    }
  }
  return out;
}

// A test hands compare() a source file. theirs() has Python write the unpacked bytes to a copy and
// print its lines, then ours() parses that copy, so both parsers work from the same bytes and the
// C++ side needs no gunzip.
class AceBiopythonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a fatal failure in SetUp keeps the test body from running.
    if (!haveBiopython()) GTEST_SKIP() << "Biopython is not installed for " << kPython;
    ASSERT_TRUE(dir.isValid());
  }
  // Biopython's lines for src; the bytes it read are left in copy.
  std::vector<std::string> theirs(const std::string& src, const std::string& copy) {
    QProcess p;
    p.start(kPython, {"-c", kScript, QString::fromStdString(src), QString::fromStdString(copy)});
    // ASSERT needs a function that returns void, so these checks do not stop the helper; a run
    // that printed nothing is caught by the check for empty lines in compare().
    EXPECT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<std::string> out;
    // The output ends in a line end, so split gives an empty last piece, which is left out.
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
      if (!l.isEmpty()) out.push_back(l.toStdString());
    return out;
  }
  void compare(const std::string& src) {
    const std::string copy = dir.filePath("copy.ace").toStdString();
    // This must come before slurp(copy), as the script is what writes the copy.
    const auto expected = theirs(src, copy);
    ASSERT_FALSE(expected.empty());
    const auto got = ours(slurp(copy));
    // The loop indexes both vectors by the same position, so unequal counts have to end the
    // comparison here.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i;
  }
  QTemporaryDir dir;
};

TEST_F(AceBiopythonTest, DebianSamplesMatchFieldForField) {
  for (const char* name : {"consed_sample.ace.gz", "contig1.ace.gz", "seq.cap.ace.gz"}) {
    const std::string src = std::string(kSamples) + name;
    // The skip returns from the whole test, so samples after the first missing one are not
    // compared.
    if (!std::ifstream(src).good()) GTEST_SKIP() << src << " is not installed (python-biopython-doc)";
    SCOPED_TRACE(name);
    compare(src);
  }
}

TEST_F(AceBiopythonTest, GeneratedFilesMatchFieldForField) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    acegen::Shape shape;
    shape.seed = seed;
    shape.contigs = 4;
    const std::string src = dir.filePath("gen.ace").toStdString();
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before Python opens it. Each seed writes over the file of the one before.
    std::ofstream(src, std::ios::binary) << acegen::generate(shape);
    SCOPED_TRACE(seed);
    compare(src);
  }
}

}  // namespace
