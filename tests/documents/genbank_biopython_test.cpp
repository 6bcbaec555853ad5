// GenBank files we write, read back by an independent parser (Biopython).
#include "doc_testing.h"

#include "documents/genbank.h"

#include <QProcess>

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;

namespace {

const char* const kPython = "/usr/bin/python3";

// Per record: "seq<TAB>residues", then "feature<TAB>type<TAB>start..end<TAB>+ or -" and
// "qualifier<TAB>key=value" lines.
const char* const kScript = R"(
import sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
for r in SeqIO.parse(sys.argv[1], 'genbank'):
    print('seq\t' + str(r.seq))
    for f in r.features:
        strand = '-' if f.location.strand == -1 else '+'
        print('feature\t%s\t%d..%d\t%s' % (f.type, int(f.location.start) + 1, int(f.location.end), strand))
        for k, vs in f.qualifiers.items():
            for v in vs:
                print('qualifier\t%s=%s' % (k, v))
)";

bool haveBiopython() {
  QProcess p;
  p.start(kPython, {"-c", "import Bio"});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::string upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return s;
}

class GenBankBiopythonTest : public DocTest {
 protected:
  void SetUp() override {
    if (!haveBiopython()) GTEST_SKIP() << "Biopython is not installed for " << kPython;
  }
  Strings parse(const std::string& file) {
    QProcess p;
    p.start(kPython, {"-c", kScript, QString::fromStdString(file)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Strings out;
    for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      out.push_back(line.toStdString());
    return out;
  }
  static std::string fixtureText(const std::string& name) {
    return slurp(std::string(VELMORA_FIXTURES) + "/documents/" + name);
  }
};

TEST_F(GenBankBiopythonTest, StoredHeadersAndFeatureTablesReadBackTheSame) {
  ASSERT_TRUE(readGenBank(doc, fixtureText("two_entries.gb")));
  add("gapped", "acgt-acgtn..acgtacgtacgtacgtacgtacgtacgtacgtacgtacgtacgt");
  ASSERT_TRUE(writeGenBank(doc, path("out.gb")));
  const Strings got = parse(path("out.gb"));
  const Strings expected = {
      "seq\t" + upper(doc[0].data.residues.str()),
      "feature\tsource\t1..120\t+",
      "qualifier\torganism=synthetic construct",
      "qualifier\tmol_type=other DNA",
      "feature\tgene\t10..90\t-",
      "qualifier\tgene=vlmA",
      "feature\tCDS\t10..90\t+",
      "qualifier\tgene=vlmA",
      "qualifier\tnote=a note that runs on and on over protein kinase words",
      "qualifier\ttranslation=MKV",
      "seq\t" + upper(doc[1].data.residues.str()),
      "feature\tsource\t1..64\t+",
      "qualifier\torganism=synthetic construct",
      "feature\tProtein\t1..64\t+",
      "qualifier\tproduct=hypothetical protein",
      "seq\t" + upper(doc[2].data.residues.str()),
  };
  EXPECT_EQ(got, expected);
}

TEST_F(GenBankBiopythonTest, FeaturesFromAnnotationsReadBackTheSame) {
  add("first", std::string(120, 'a') + std::string(57, 'c'));
  add("second", "MKVLEEQ", ClassProtein, "Protein");
  doc[0].annotations.push_back({"coding \"part\"\nsecond line", "", 3, 90, 3, 90, 0, 0, 10});
  doc[0].annotations.push_back({"/gene=\"vlmB\"\r\n/product=\"thing\"", "", 100, 177, 100, 177, 0, 0, 18});
  doc[1].annotations.push_back({"x", "", 2, 4, 2, 4, 0, 0, 58});
  ASSERT_TRUE(writeGenBankFeatures(doc, path("f.gb")));
  const Strings expected = {
      "seq\t" + upper(doc[0].data.residues.str()),
      "feature\tCDS\t3..90\t+",
      "qualifier\tnote=coding \"part\" second line",
      "feature\tGene\t100..177\t+",
      "qualifier\tgene=vlmB",
      "qualifier\tproduct=thing",
      "seq\tMKVLEEQ",
      "feature\tstem_loop\t2..4\t+",
      "qualifier\tnote=x",
  };
  EXPECT_EQ(parse(path("f.gb")), expected);
}

}  // namespace
