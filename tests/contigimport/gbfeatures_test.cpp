// The GenBank feature import's locations: a table of location forms, keys found only in the
// key column, and every location of Biopython's GenBank test files against Biopython's own
// location parts.
#include "documents/gbfeatures.h"
#include "documents/featurekeys.h"
#include "documents/genbank.h"
#include "platform/stringlist.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> describe(const std::vector<docs::annotationStruct>& made) {
  std::vector<std::string> got;
  for (const auto& f : made)
    got.push_back(f.name + " " + std::to_string(f.trueStart) + ".." + std::to_string(f.trueEnd) + " [" +
                  f.description + "]");
  return got;
}

TEST(GbFeatureLocations, EachFormGivesItsPieces) {
  const std::string q21(21, ' ');
  struct Case {
    const char* location;
    std::vector<std::string> got;  // name start..end [description]
  } cases[] = {
      {"<1..>567", {"gene 1 1..567 [/note=\"q\"]"}},
      {"complement(100..200)", {"gene 1 200..100 [/note=\"q\"]"}},
      {"complement(join(10..20,30..40))", {"gene 1 20..10 [/note=\"q\"]", "gene 2 40..30 [join #1 to gene 1]"}},
      {"join(1..10,complement(20..30))", {"gene 1 1..10 [/note=\"q\"]", "gene 2 30..20 [join #1 to gene 1]"}},
      {"join(complement(1..10),complement(20..30))",
       {"gene 1 10..1 [/note=\"q\"]", "gene 2 30..20 [join #1 to gene 1]"}},
      {"complement(join(complement(5..8),9..12))", {"gene 1 5..8 [/note=\"q\"]", "gene 2 12..9 [join #1 to gene 1]"}},
      {"order(1..4,7..9,12)",
       {"gene 1 1..4 [/note=\"q\"]", "gene 2 7..9 [join #1 to gene 1]", "gene 3 12..12 [join #2 to gene 1]"}},
      {"join(1..10,\n                     20..30)",
       {"gene 1 1..10 [/note=\"q\"]", "gene 2 20..30 [join #1 to gene 1]"}},
      {"12^13", {"gene 1 12..13 [/note=\"q\"]"}},
      {"345", {"gene 1 345..345 [/note=\"q\"]"}},
      {"AB000001.1:1..10", {}},
      {"join(AB000001.1:1..10,20..30)", {"gene 1 20..30 [/note=\"q\"]"}},
      {"join(20..30,AB000001.1:1..10,40..50)", {"gene 1 20..30 [/note=\"q\"]", "gene 2 40..50 [join #1 to gene 1]"}},
      // across the origin of a circular sequence of 4000 residues
      {"3990..5", {"gene 1 3990..4000 [/note=\"q\"]", "gene 2 1..5 [join #1 to gene 1]"}},
      {"complement(3990..5)", {"gene 1 4000..3990 [/note=\"q\"]", "gene 2 5..1 [join #1 to gene 1]"}},
      {"bond(12,63)", {"gene 1 12..12 [/note=\"q\"]", "gene 2 63..63 [join #1 to gene 1]"}},
      // one-of(...) stands for its first position
      {"one-of(1888,1901)..2200", {"gene 1 1888..2200 [/note=\"q\"]"}},
      {"complement(100..one-of(200,210))", {"gene 1 200..100 [/note=\"q\"]"}},
      {"join(one-of(5,7)..9,20..30)", {"gene 1 5..9 [/note=\"q\"]", "gene 2 20..30 [join #1 to gene 1]"}},
      // a negative position names no residue: the entry makes nothing
      {"complement(-2..492)", {}},
      {"-2..492", {}},
      {"5..-3", {}},
      {"join(1..10,-5..20)", {}},
      {"one-of(-4,2)..9", {}},
  };
  gbfeat::Options opt;
  opt.includeKeys = {"gene"};
  opt.sequenceLength = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    const std::string text = "     gene            " + std::string(c.location) + "\n" + q21 + "/note=\"q\"\n";
    EXPECT_EQ(describe(gbfeat::parseFeatures(text, opt, &docs::featureKeyIndex)), c.got);
  }
}

// Entries refused for a negative position are named by key and location as written; the
// entries around them are made as usual.
TEST(GbFeatureLocations, NegativePositionsAreRefusedAndNamed) {
  const std::string q21(21, ' ');
  const std::string text = "     gene            complement(-2..492)\n" + q21 + "/gene=\"x\"\n" +
                           "     gene            10..20\n     CDS             -7..30  \n" +
                           "     5'UTR           one-of(1888,1901)..2200\n";
  gbfeat::Options opt;
  opt.includeKeys = {"gene", "CDS", "5'UTR"};
  std::vector<std::string> refused;
  EXPECT_EQ(describe(gbfeat::parseFeatures(text, opt, &docs::featureKeyIndex, &refused)),
            (std::vector<std::string>{"gene 1 10..20 []", "5'UTR 1 1888..2200 []"}));
  EXPECT_EQ(refused, (std::vector<std::string>{"gene complement(-2..492)", "CDS -7..30"}));
  EXPECT_EQ(gbfeat::refusedMessage(refused),
            "These GenBank entries made no feature: their locations hold a negative position.\n"
            "\ngene complement(-2..492)\nCDS -7..30");
  EXPECT_EQ(gbfeat::refusedMessage({}), "");
}

// Keys are the first word of a feature line: not inside a longer key, not in a qualifier,
// and keys of every length (up to the 15 characters the key column holds) are found.
TEST(GbFeatureLocations, KeysOnlyInTheKeyColumn) {
  const std::string q21(21, ' ');
  const std::string text = "     misc_gene       1..5\n" + q21 + "/gene=\"gene  10..20\"\n" + q21 +
                           "/note=\"CDS  30..40\"\n     gene            7..9\n     prim_transcript 11..19\n" +
                           "     misc_recomb     21..29\n" + q21 + "gene  50..60\n     CDS             2..4\n";
  gbfeat::Options opt;
  opt.includeKeys = {"gene", "prim_transcript", "misc_recomb", "CDS"};
  EXPECT_EQ(describe(gbfeat::parseFeatures(text, opt, &docs::featureKeyIndex)),
            (std::vector<std::string>{"gene 1 7..9 []", "prim_transcript 1 11..19 []",
                                      "misc_recomb 1 21..29 [gene  50..60]", "CDS 1 2..4 []"}));
}

// Names count per key; colours follow the key's place in the include list.
TEST(GbFeatureLocations, NamesCountPerKeyAndColoursByListPlace) {
  const std::string text =
      "     CDS             1..3\n     gene            4..6\n     CDS             7..9\n     exon            1..2\n";
  gbfeat::Options opt;
  opt.includeKeys = {"exon", "gene", "CDS"};
  const auto made = gbfeat::parseFeatures(text, opt, &docs::featureKeyIndex);
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[0].name, "CDS 1");
  EXPECT_EQ(made[2].name, "CDS 2");
  EXPECT_EQ(made[0].color, 0x00FFFF);  // third key: yellow
  EXPECT_EQ(made[1].color, 0xFFFF00);  // second key: aqua
  EXPECT_EQ(made[3].color, 0xC0C0C0);  // first key: silver
  opt.maxFeatures = 2;
  EXPECT_EQ(gbfeat::parseFeatures(text, opt, &docs::featureKeyIndex).size(), 2u);
}

// A feature saved with a name carries it as /label: the import names the feature by it
// (and the later pieces of its join after it), quoted or not; the counter runs on.
TEST(GbFeatureLocations, ALabelNamesTheFeature) {
  const std::string q21(21, ' ');
  const std::string text = "     exon            1..3\n" + q21 + "/label=first exon\n" + q21 + "/number=1\n" +
                           "     exon            join(5..6,8..9)\n" + q21 + "/note=\"x\"\n" + q21 +
                           "/label=\"the \"\"other\"\"\n" + q21 + "one\"\n" +
                           "     exon            11..12\n" + q21 + "/label=\n";
  gbfeat::Options opt;
  opt.includeKeys = {"exon"};
  EXPECT_EQ(describe(gbfeat::parseFeatures(text, opt, &docs::featureKeyIndex)),
            (std::vector<std::string>{"first exon 1..3 [/label=first exon\r\n/number=1]",
                                      "the \"other\" one 5..6 [/note=\"x\"\r\n/label=\"the \"\"other\"\"\r\none\"]",
                                      "exon 3 8..9 [join #1 to the \"other\" one]", "exon 4 11..12 [/label=]"}));
  EXPECT_EQ(gbfeat::labelQualifier("/gene=\"g\"\r\n  /label=abc  "), "abc");
  EXPECT_EQ(gbfeat::labelQualifier("/note=\"/label=no\""), std::nullopt);
}

// ---- Biopython's test files ----------------------------------------------------------------

const char* const kPython = "/usr/bin/python3";
const char* const kTests = "/usr/share/doc/python-biopython-doc/Tests/GenBank";

// A plain copy of every readable test file in the output folder, then "R<TAB>file<TAB>records"
// and per feature "F<TAB>file<TAB>record<TAB>key<TAB>parts", parts as start:end;... in
// residue numbers (end before start on the minus strand), parts in other entries left out;
// "?" for a feature without location or with one-of, between or unknown positions.
const char* const kScript = R"(
import glob, gzip, os, sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
from Bio.SeqFeature import OneOfPosition, BetweenPosition, UncertainPosition, UnknownPosition
src, out = sys.argv[1], sys.argv[2]
for path in sorted(glob.glob(os.path.join(src, '*.gb*'))):
    name = os.path.basename(path).replace('.gz', '')
    if path.endswith('.bgz.gz') or name.startswith('bad_'):
        continue
    opener = gzip.open if path.endswith('.gz') else open
    try:
        with opener(path, 'rt') as f:
            text = f.read()
        with opener(path, 'rt') as f:
            records = list(SeqIO.parse(f, 'genbank'))
    except Exception:
        continue
    with open(os.path.join(out, name), 'w') as f:
        f.write(text)
    print('R\t%s\t%d' % (name, len(records)))
    for i, r in enumerate(records):
        for ft in r.features:
            loc = ft.location
            if loc is None:
                print('F\t%s\t%d\t%s\t?' % (name, i, ft.type))
                continue
            odd = False
            parts = []
            for p in loc.parts:
                if any(isinstance(x, (OneOfPosition, BetweenPosition, UncertainPosition, UnknownPosition))
                       for x in (p.start, p.end)):
                    odd = True
                if p.ref:
                    continue
                a, b = int(p.start) + 1, int(p.end)
                if b < a:  # a site between two residues (12^13): the two residues
                    a, b = b, a
                if p.strand == -1:
                    a, b = b, a
                parts.append('%d:%d' % (a, b))
            print('F\t%s\t%d\t%s\t%s' % (name, i, ft.type, '?' if odd else ';'.join(parts)))
)";

bool haveBiopythonTests() {
  QProcess p;
  p.start(kPython, {"-c", "import Bio"});
  return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(QString(kTests) + "/NC_005816.gb.gz");
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

TEST(GbFeatureLocations, EveryLocationOfBiopythonsTestFilesEqualsItsParts) {
  if (!haveBiopythonTests()) GTEST_SKIP() << "Biopython or its GenBank test files are not installed";
  QTemporaryDir dir;
  QProcess p;
  p.start(kPython, {"-c", kScript, kTests, dir.path()});
  ASSERT_TRUE(p.waitForFinished(300000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

  // file -> record -> key -> the features' parts in file order
  std::map<std::string, std::map<int, std::map<std::string, std::vector<std::string>>>> want;
  std::map<std::string, int> records;
  std::istringstream in(p.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(in, line);) {
    const auto f = split(line, '\t');
    if (f.size() == 3 && f[0] == "R") records[f[1]] = std::stoi(f[2]);
    if (f.size() >= 4 && f[0] == "F") want[f[1]][std::stoi(f[2])][f[3]].push_back(f.size() > 4 ? f[4] : "");
  }
  ASSERT_FALSE(records.empty());
  int compared = 0, lengthOfLongestKey = 0;
  for (const auto& [file, count] : records) {
    SCOPED_TRACE(file);
    std::string bytes;
    ASSERT_TRUE(plat::loadFile(dir.path().toStdString() + "/" + file, bytes));
    docs::AlignDocument doc;
    try {
      docs::readGenBank(doc, bytes);
    } catch (...) {
      continue;  // files our reader refuses are the reader's tests' concern
    }
    if (doc.seqCount() != count) continue;
    for (const auto& [record, keys] : want[file]) {
      for (const auto& [key, features] : keys) {
        SCOPED_TRACE("record " + std::to_string(record) + " key " + key);
        gbfeat::Options opt;
        opt.includeKeys = {key};
        opt.maxFeatures = 1000000;
        opt.sequenceLength = gbfeat::residueCount(doc[record].data.residues.view());
        const auto made = gbfeat::parseFeatures(doc[record].features, opt, &docs::featureKeyIndex);
        size_t next = 0;
        for (const std::string& parts : features) {
          if (parts == "?") break;  // our pieces of it cannot be told apart: the rest is not compared
          std::vector<std::string> expected = split(parts, ';');
          std::vector<std::string> got;
          for (size_t n = 0; n < expected.size() && next < made.size(); ++n, ++next)
            got.push_back(std::to_string(made[next].trueStart) + ":" + std::to_string(made[next].trueEnd));
          std::sort(expected.begin(), expected.end());
          std::sort(got.begin(), got.end());
          EXPECT_EQ(got, expected);
          ++compared;
          lengthOfLongestKey = std::max(lengthOfLongestKey, int(key.size()));
        }
      }
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GE(lengthOfLongestKey, 14);
  std::cout << "[ locations compared: " << compared << " ]\n";
}

}  // namespace
