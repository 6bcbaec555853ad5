// Spliced and translated rows of Biopython's GenBank test files against Biopython's own
// extraction: every record read with our GenBank reader, its CDS or exon features made by
// the feature import, spliced (and translated with the standard code) by the exports' model.
#include "analysis/codontable.h"
#include "annotation/splice.h"
#include "documents/gbfeatures.h"
#include "documents/featurekeys.h"
#include "documents/genbank.h"
#include "harness/folders_fixture.h"
#include "platform/stringlist.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kTests = "/usr/share/doc/python-biopython-doc/Tests/GenBank";

// For every test file with features of the key: a plain copy in the output folder, then per
// record "row<TAB>file<TAB>index<TAB>expected". The expected row joins the forward parts of
// all the record's features of the key in start order, as the export cuts them; a record
// with one such feature must equal Biopython's feature.extract(seq)(.translate()).
const char* const kScript = R"(
import glob, gzip, os, sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
from Bio.Seq import Seq
from Bio.SeqFeature import OneOfPosition
src, out, key, translate = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == '1'
for path in sorted(glob.glob(os.path.join(src, '*.gb*'))):
    name = os.path.basename(path).replace('.gz', '')
    if path.endswith('.bgz.gz') or name.startswith('bad_'):
        continue  # compressed twice, or locations broken on purpose
    opener = gzip.open if path.endswith('.gz') else open
    try:
        with opener(path, 'rt') as f:
            text = f.read()
        with opener(path, 'rt') as f:
            records = list(SeqIO.parse(f, 'genbank'))
    except Exception:
        continue
    if not any(ft.type == key for r in records for ft in r.features):
        continue
    try:
        if any(set(str(r.seq).upper()) - set('ACGTUNRYKMSWBDHV-') for r in records):
            continue  # protein records: the export refuses them
    except Exception:
        continue
    with open(os.path.join(out, name), 'w') as f:
        f.write(text)
    for i, r in enumerate(records):
        try:
            seq = str(r.seq)
        except Exception:
            break
        feats = [ft for ft in r.features if ft.type == key]
        # Left out: no location; strands mixed in one feature or parts not in column order
        # (trans-splicing, a join across the origin), which the export's column order
        # cannot follow; "one-of" positions, which the import reads differently.
        def odd(ft):
            if ft.location is None:
                return True
            ps = ft.location.parts
            if len(set(p.strand for p in ps)) > 1 or [int(p.start) for p in ps] != sorted(int(p.start) for p in ps):
                return True
            return any(isinstance(x, OneOfPosition) for p in ps for x in (p.start, p.end))
        if any(odd(ft) for ft in feats):
            print('row\t%s\t%d\t?' % (name, i))
            continue
        parts = []
        for ft in feats:
            for p in ft.location.parts:
                if p.strand != -1:
                    parts.append((int(p.start), int(p.end)))
        parts.sort(key=lambda p: p[0])
        joined = ''.join(seq[a:b] for a, b in parts)
        try:
            expected = str(Seq(joined).translate()) if translate else joined
        except Exception:
            expected = '?'
        forward = [ft for ft in feats if all(p.strand != -1 for p in ft.location.parts)]
        if len(forward) == 1 and len(feats) == 1:
            single = forward[0].extract(r.seq)
            assert str(single.translate() if translate else single) == expected
        if translate and any(c not in 'ACGTacgt' for c in joined):
            expected = '?'
        print('row\t%s\t%d\t%s' % (name, i, expected))
)";

// False when Python does not start, takes over 30 seconds or cannot import Bio, or when one known
// test file is absent. The wait comes first because the exit code means nothing before the process
// has ended.
bool haveBiopythonTests() {
  QProcess p;
  p.start(kPython, {"-c", "import Bio"});
  return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(QString(kTests) + "/NC_005816.gb.gz");
}

using Expected = std::map<std::string, std::map<int, std::string>>;

// Runs the script and reads its rows into a map from file to record index to expected row. The
// line "row", "x.gb", "0", "MK", split at tabs, becomes e["x.gb"][0] = "MK".
Expected runScript(const std::string& folder, const char* key, bool translate) {
  QProcess p;
  // With -c Python puts "-c" in sys.argv[0], so the test folder is argv[1] and the translate flag
  // argv[4]; the order here must match the script.
  p.start(kPython, {"-c", kScript, kTests, QString::fromStdString(folder), key, translate ? "1" : "0"});
  EXPECT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  Expected e;
  std::istringstream in(p.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string tag, file, index, row;
    std::getline(l, tag, '\t');
    std::getline(l, file, '\t');
    std::getline(l, index, '\t');
    // Takes the rest of the line. It may be empty, when a record has no forward parts, and an
    // empty row is a real expectation, unlike "?", which means that the record is not compared.
    std::getline(l, row);
    e[file][std::stoi(index)] = row;
  }
  return e;
}

// The script fills a temporary folder with plain copies and the expected rows; compare() takes the
// same copies through our reader, import and splicing and matches them record by record.
class SpliceBiopython : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without Biopython reports a
    // skip and not a failure.
    if (!haveBiopythonTests()) GTEST_SKIP() << "Biopython or its GenBank test files are not installed";
  }

  // Rows compared, per file: our rows must equal Biopython's for every record both read.
  int compare(const char* key, int keyNumber, bool translate) {
    // The folder is deleted when compare() returns, so the copies have to be read before then.
    QTemporaryDir dir;
    const Expected expected = runScript(dir.path().toStdString(), key, translate);
    // With no expected rows the loop below would compare nothing and raise no error.
    EXPECT_FALSE(expected.empty());
    // Filled when translating and otherwise left empty; the same flag guards its use further down.
    std::optional<analysis::CodonTable> table;
    if (translate) {
      std::string text;
      EXPECT_TRUE(plat::loadFile(std::string(VELMORA_FIXTURES) + "/annotation/table1.tab", text));
      table = analysis::parseCodonTable(text);
    }
    int compared = 0;
    for (const auto& [file, rows] : expected) {
      SCOPED_TRACE(file);
      std::string bytes;
      if (!plat::loadFile(dir.path().toStdString() + "/" + file, bytes)) {
        // A file that fails is reported and passed over, so one bad file does not hide the results
        // of the others.
        ADD_FAILURE() << "not copied";
        continue;
      }
      docs::AlignDocument doc;
      try {
        docs::readGenBank(doc, bytes);
      } catch (...) {
        ADD_FAILURE() << "the reader gave up";
        continue;
      }
      gbfeat::Options options;
      // Restricts the import to the key under test, the same one the script looked for.
      options.includeKeys = {key};
      for (int i = 0; i < doc.seqCount(); ++i) {
        auto& s = doc[i];
        // The key texts become numbers through the key table, and keyNumber has to be the number
        // of key there, or the splicing would find nothing. The features get their columns
        // afterwards, from the residues of the same record.
        s.annotations = gbfeat::parseFeatures(s.features, options, &docs::featureKeyIndex);
        gbfeat::placeInColumns(s.annotations, s.data.residues.view());
      }
      docs::AlignDocument out;
      if (annotation::buildSplicedDocument(doc, keyNumber, out) != annotation::SpliceRefusal::None) {
        ADD_FAILURE() << "a record read as protein";
        continue;
      }
      if (translate) annotation::translateDocument(out, *table, false);
      for (const auto& [index, want] : rows) {
        // The index counts records in the file and is used directly as the row of the spliced
        // document, so that document must keep the order of the records.
        if (want == "?" || index >= out.seqCount()) continue;  // ambiguity codes: read differently
        std::string got(out[index].data.residues.view());
        // Case is ignored for bases. A translation is left as it is, so a small letter in it would
        // fail against the expected row in capitals.
        if (!translate)
          for (char& c : got) c = char(std::toupper(static_cast<unsigned char>(c)));
        std::string upperWant = want;
        // The cast is needed because toupper is undefined for a negative char.
        for (char& c : upperWant) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(got, upperWant) << "record " << index;
        // Counted after the skip, so the total says how many rows were really checked.
        ++compared;
      }
    }
    return compared;
  }
};

TEST_F(SpliceBiopython, TranslatedCdsEqualsBiopython) {
  const int n = compare("CDS", annotation::kCdsKey, true);
  // Rows marked "?" are passed over without an error; the lower limit stops the test from passing
  // when nearly all of them were.
  EXPECT_GT(n, 5);
  std::cout << "[ translated rows compared: " << n << " ]\n";
}

TEST_F(SpliceBiopython, SplicedExonsEqualBiopython) {
  // No codon table is loaded here: the spliced bases themselves are compared.
  const int n = compare("exon", annotation::kExonKey, false);
  EXPECT_GT(n, 0);
  std::cout << "[ spliced rows compared: " << n << " ]\n";
}

}  // namespace
