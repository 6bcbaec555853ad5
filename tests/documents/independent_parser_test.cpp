// Files we write, read back by an independent parser (Biopython).
#include "doc_testing.h"

#include <QProcess>

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;

namespace {

// Sends a document through disk and back: one of our writers saves it, a Python child process
// reads the file with Biopython, and the records are compared as title, tab and residues, in
// document order. Each test fills the document first, then writes and parses one format after
// another. Where Python or Biopython cannot be run, the tests are skipped instead of failing.
const char* const kPython = "/usr/bin/python3";

// Prints "title<TAB>residues" per record. PHYLIP option letters after the two header
// numbers are legal but unknown to Biopython, so the script drops them first.
const char* const kScript = R"(
import io, sys
from Bio import SeqIO
fmt, path = sys.argv[1], sys.argv[2]
text = open(path, newline='').read()
if fmt.startswith('phylip'):
    first, rest = text.split('\n', 1)
    text = ' '.join(first.split()[:2]) + '\n' + rest
for r in SeqIO.parse(io.StringIO(text), fmt):
    title = r.description if fmt == 'fasta' else r.id
    print(title + '\t' + str(r.seq))
)";

bool haveBiopython() {
  QProcess p;
  p.start(kPython, {"-c", "import Bio"});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class IndependentParserTest : public DocTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so parse() can count a Python error as a
    // failure.
    if (!haveBiopython()) GTEST_SKIP() << "Biopython is not installed for " << kPython;
  }
  Strings parse(const std::string& format, const std::string& file) {
    QProcess p;
    p.start(kPython, {"-c", kScript, QString::fromStdString(format), QString::fromStdString(file)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Strings out;
    // The newline after the last record would give an empty part. A record line holds at least its
    // tab, so no record is dropped.
    for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      out.push_back(line.toStdString());
    return out;
  }
  void fillDocument() {
    std::string a, b, c;
    // 137 is prime, so a writer that wraps at any width from 2 to 136 ends on a partial line.
    for (int j = 0; j < 137; ++j) {
      a += "ACGT-"[j % 5];
      b += "TTGCA"[j % 5];
      c += "GACT"[j % 4];
    }
    add("alpha", a);
    add("beta_2", b);
    add("gamma.3", c);
  }
  Strings expected() const {
    Strings e;
    for (const auto& s : doc.seqs) e.push_back(s->title + "\t" + std::string(s->data.residues));
    return e;
  }
};

TEST_F(IndependentParserTest, FastaAndPirReadBackTheSame) {
  fillDocument();
  // Its 11 residues against 137 are fine in FASTA and PIR, but PHYLIP needs rows of equal length.
  add("protein", "MKVEFLLQ-WY", ClassProtein, "Protein");
  ASSERT_TRUE(writeFasta(doc, path("x.fas")));
  EXPECT_EQ(parse("fasta", path("x.fas")), expected());
  ASSERT_TRUE(writePir(doc, path("x.pir")));
  EXPECT_EQ(parse("pir", path("x.pir")), expected());
}

TEST_F(IndependentParserTest, PhylipLayoutsReadBackTheSame) {
  fillDocument();
  ASSERT_TRUE(writePhylip4(doc, path("x4.phy")));
  EXPECT_EQ(parse("phylip", path("x4.phy")), expected());
  ASSERT_TRUE(writePhylip3(doc, path("x3.phy")));
  EXPECT_EQ(parse("phylip-sequential", path("x3.phy")), expected());
}

}  // namespace
