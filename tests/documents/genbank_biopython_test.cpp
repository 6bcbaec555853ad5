// GenBank files we write, read back by an independent parser (Biopython).
#include "doc_testing.h"

#include "documents/featurekeys.h"
#include "documents/filekind.h"
#include "documents/gbfeatures.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"

#include <QProcess>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;
using doctest::residuesOf;
using doctest::titlesOf;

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
  Strings parse(const std::string& file) { return run(kScript, file); }
  // The lines a Python script prints about the file.
  static Strings run(const char* script, const std::string& file) {
    QProcess p;
    p.start(kPython, {"-c", script, QString::fromStdString(file)});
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

// Biopython's one_of.gb as a user edits it: its 5'UTR and exon entries made features, the
// exon deleted, the 5'UTR made to end at 2100 and a promoter added under a name. The saved
// table holds the features as edited, each once, the others as read; the added feature
// reads back under its name in Biopython and in our own import.
TEST_F(GenBankBiopythonTest, EditedImportedFeaturesAreSavedAsEdited) {
  const std::string original = "/usr/share/doc/python-biopython-doc/Tests/GenBank/one_of.gb.gz";
  if (!std::ifstream(original)) GTEST_SKIP() << original << " is not installed";
  const char* const features = R"(
import gzip, sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
opener = gzip.open if sys.argv[1].endswith('.gz') else open
with opener(sys.argv[1], 'rt') as f:
    for r in SeqIO.parse(f, 'genbank'):
        for ft in r.features:
            q = ';'.join('%s=%s' % (k, v) for k, vs in ft.qualifiers.items() for v in vs)
            print('%s\t%s\t%s' % (ft.type, ft.location, q))
)";
  QProcess unzip;
  unzip.start(kPython, {"-c", "import gzip,sys; sys.stdout.write(gzip.open(sys.argv[1],'rt').read())",
                        QString::fromStdString(original)});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  ASSERT_TRUE(readGenBank(doc, unzip.readAllStandardOutput().toStdString()));
  ASSERT_TRUE(gbfeat::importIntoRecord(doc[0], {.includeKeys = {"5'UTR", "exon"}}));
  auto& a = doc[0].annotations;
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(a[0].name, "5'UTR 1");
  ASSERT_EQ(a[1].name, "exon 1");
  a.erase(a.begin() + 1);
  a[0].trueEnd = 2100;
  a.push_back({.name = "my promoter", .trueStart = 100, .trueEnd = 200, .keyIndex = 41});
  ASSERT_TRUE(writeGenBank(doc, path("out.gb")));

  // Biopython: the original's features, the exon gone, the 5'UTR once with its new end and
  // its qualifier, the promoter last with its name.
  Strings expected;
  for (const std::string& f : run(features, original)) {
    if (f.rfind("exon\t", 0) == 0) continue;
    expected.push_back(f.rfind("5'UTR\t", 0) == 0 ? "5'UTR\t[1887:2100](+)\tgene=TMPO" : f);
  }
  ASSERT_EQ(expected.size(), 5u);
  expected.push_back("promoter\t[99:200](+)\tlabel=my promoter");
  EXPECT_EQ(run(features, path("out.gb")), expected);
  // The entries left as they were keep their location text.
  const std::string saved = slurp(path("out.gb"));
  EXPECT_NE(saved.find("     gene            join(1888..2509,U18267.1:1..270,U18268.1:1..309,\n"
                       "                     U18270.1:1..6905,U18269.1:1..128,U18271.1:1..3234)\n"),
            std::string::npos);

  // Our own reader and import: the promoter under its name.
  AlignDocument back;
  ASSERT_TRUE(readGenBank(back, saved));
  ASSERT_TRUE(gbfeat::importIntoRecord(back[0], {.includeKeys = {"5'UTR", "exon", "promoter"}}));
  Strings got;
  for (const auto& f : back[0].annotations)
    got.push_back(f.name + " " + std::to_string(f.trueStart) + ".." + std::to_string(f.trueEnd));
  EXPECT_EQ(got, (Strings{"5'UTR 1 1888..2100", "my promoter 100..200"}));
}

// The FEATURES entries of a GenBank text as written: each key line with the lines below it.
Strings entryTexts(const std::string& text) {
  Strings entries;
  const size_t begin = text.find("\nFEATURES");
  if (begin == std::string::npos) return entries;
  // Up to the next keyword (BASE COUNT, ORIGIN).
  for (size_t line = text.find('\n', begin + 1) + 1; line < text.size() && text[line] == ' ';) {
    const size_t next = text.find('\n', line) + 1;
    if (text.compare(line, 5, "     ") == 0 && text[line + 5] != ' ') entries.emplace_back();
    if (!entries.empty()) entries.back() += text.substr(line, next - line);
    line = next;
  }
  return entries;
}

// Per file given: "file<TAB>path", one header line and "type<TAB>location<TAB>qualifiers"
// per feature.
const char* const kTableScript = R"(
import sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
for path in sys.argv[1:]:
    print('file\t' + path)
    for r in SeqIO.parse(path, 'genbank'):
        a = r.annotations
        print('header\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s' % (r.id, r.name, r.description, a.get('accessions'),
              a.get('sequence_version'), a.get('keywords'), a.get('organism'), a.get('taxonomy')))
        for f in r.features:
            q = ';'.join('%s=%s' % (k, v) for k, vs in f.qualifiers.items() for v in vs)
            print('%s\t%s\t%s' % (f.type, f.location, q))
)";

// Features as the user edits them after annotating, saved as GenBank straight away and
// after a project save and reopen: deleted entries are gone, changed ones are there once,
// in their place, with one /label, the entries nobody touched are as read byte for byte,
// the header is kept, and both saves are the same file.
TEST_F(GenBankBiopythonTest, EditedFeaturesSaveTheSameDirectlyAndThroughAProjectFile) {
  const std::string edits = std::string(VELMORA_FIXTURES) + "/documents/feature_edits.gb";
  const std::string oneOfGz = "/usr/share/doc/python-biopython-doc/Tests/GenBank/one_of.gb.gz";
  std::string oneOf;
  if (std::ifstream(oneOfGz)) {
    QProcess gunzip;
    gunzip.start("gzip", {"-dc", QString::fromStdString(oneOfGz)});
    ASSERT_TRUE(gunzip.waitForFinished(60000));
    oneOf = path("one_of.gb");
    spit(oneOf, gunzip.readAllStandardOutput().toStdString());
  }
  using Edit = std::function<void(std::vector<annotationStruct>&)>;
  auto named = [](std::vector<annotationStruct>& a, const std::string& name) -> annotationStruct& {
    for (auto& f : a)
      if (f.name == name) return f;
    throw std::runtime_error("no feature " + name);
  };
  auto erase = [](std::vector<annotationStruct>& a, const std::string& name) {
    const size_t before = a.size();
    std::erase_if(a, [&](const annotationStruct& f) { return f.name == name; });
    if (a.size() != before - 1) throw std::runtime_error("no single feature " + name);
  };
  const Strings listKeys = {"5'UTR", "exon", "CDS"};
  struct Case {
    const char* what;
    std::string file;
    Strings keys;
    Edit edit;
    std::map<size_t, std::string> changed;  // entry index -> what Biopython reads now ("" deleted)
    Strings added;                          // read after the table's own entries
  };
  const std::vector<Case> cases = {
      {"delete", edits, listKeys, [&](auto& a) { erase(a, "exon 1"); },
       {{3, ""}}, {}},
      {"change positions", edits, listKeys, [&](auto& a) { named(a, "ex2").trueEnd = 95; },
       {{5, "exon\t[50:95](+)\tlabel=ex2;number=2"}}, {}},
      {"rename a feature that has a label", edits, listKeys, [&](auto& a) { named(a, "ex2").name = "second exon"; },
       {{5, "exon\t[50:90](+)\tlabel=second exon;number=2"}}, {}},
      {"add", edits, listKeys,
       [](auto& a) { a.push_back({.name = "my promoter", .trueStart = 100, .trueEnd = 110, .keyIndex = 41}); },
       {}, {"promoter\t[99:110](+)\tlabel=my promoter"}},
      {"annotate with typed keys, then change them", edits, {"gene", "ncRNA"},
       [&](auto& a) {
         named(a, "gene 1").trueEnd = 115;
         named(a, "ncRNA 1").trueStart = 97;
       },
       {{2, "gene\t[0:115](+)\tgene=vlmA"}, {6, "ncRNA\t[96:110](+)\tncRNA_class=other;note=a small RNA"}}, {}},
      {"annotate with typed keys only", edits, {"gene", "ncRNA"}, [](auto&) {}, {}, {}},
      {"one_of.gb: exon deleted, 5'UTR made shorter", oneOf, {"5'UTR", "exon"},
       [&](auto& a) {
         erase(a, "exon 1");
         named(a, "5'UTR 1").trueEnd = 2100;
       },
       {{1, "5'UTR\t[1887:2100](+)\tgene=TMPO"}, {3, ""}}, {}},
  };

  struct Saved {
    const Case* c;
    std::string original, direct, reopened;
    std::vector<annotationStruct> features;  // as edited
  };
  std::vector<Saved> saved;
  QStringList files;
  for (const Case& c : cases) {
    if (c.file.empty()) continue;  // one_of.gb is not installed
    SCOPED_TRACE(c.what);
    AlignDocument d;
    ASSERT_TRUE(readGenBank(d, slurp(c.file)));
    ASSERT_TRUE(gbfeat::importIntoRecord(d[0], {.includeKeys = c.keys}));
    c.edit(d[0].annotations);
    const std::string n = std::to_string(saved.size());
    Saved s{&c, c.file, path(n + "-direct.gb"), path(n + "-reopened.gb"), d[0].annotations};
    ASSERT_TRUE(writeGenBank(d, s.direct));
    ASSERT_TRUE(writeProject(d, path(n + ".tvl")));
    AlignDocument back;
    ASSERT_EQ(readProject(back, path(n + ".tvl")), ProjectRead::Read);
    ASSERT_TRUE(writeGenBank(back, s.reopened));
    files << QString::fromStdString(c.file) << QString::fromStdString(s.direct) << QString::fromStdString(s.reopened);
    saved.push_back(std::move(s));
  }
  // One Biopython run reads them all.
  QProcess p;
  p.start(kPython, QStringList{"-c", kTableScript} + files);
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::map<std::string, Strings> read;
  std::string current;
  for (const auto& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    const std::string line = l.toStdString();
    if (line.rfind("file\t", 0) == 0) {
      current = line.substr(5);
      read[current].clear();  // an original read once per case
    } else {
      read[current].push_back(line);
    }
  }

  for (const Saved& s : saved) {
    const Case& c = *s.c;
    SCOPED_TRACE(c.what);
    // What Biopython reads of the original, edited as the case says.
    const Strings& before = read[s.original];
    ASSERT_FALSE(before.empty());
    Strings expected{before.front()};  // the header
    for (size_t e = 1; e < before.size(); ++e) {
      const auto it = c.changed.find(e - 1);
      if (it == c.changed.end()) expected.push_back(before[e]);
      else if (!it->second.empty()) expected.push_back(it->second);
    }
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    const std::string original = slurp(s.original), direct = slurp(s.direct);
    for (const std::string& file : {s.direct, s.reopened}) {
      SCOPED_TRACE(file);
      EXPECT_EQ(read[file], expected);
      // Entries nobody touched: byte for byte, in their order.
      const std::string text = slurp(file);
      const Strings entries = entryTexts(original);
      size_t at = 0;
      for (size_t e = 0; e < entries.size(); ++e) {
        if (c.changed.count(e)) continue;
        const size_t found = text.find(entries[e], at);
        EXPECT_NE(found, std::string::npos) << entries[e];
        if (found != std::string::npos) at = found + entries[e].size();
      }
      // Our own reader and import give the features as edited.
      AlignDocument back;
      ASSERT_TRUE(readGenBank(back, text));
      Strings keys = c.keys;
      if (!c.added.empty()) keys.push_back("promoter");
      ASSERT_TRUE(gbfeat::importIntoRecord(back[0], {.includeKeys = keys}));
      auto summary = [](const std::vector<annotationStruct>& a) {
        Strings out;
        for (const auto& f : a)
          out.push_back(f.name + " " + std::to_string(f.trueStart) + ".." + std::to_string(f.trueEnd) + " " +
                        std::to_string(f.keyIndex));
        return out;
      };
      EXPECT_EQ(summary(back[0].annotations), summary(s.features));
    }
    // A save after the reopen is the save before it.
    EXPECT_EQ(slurp(s.reopened), direct);
  }
}

// The VERSION line survives a save, with its accession or without one: Biopython's id keeps
// its version and the GI number stays.
TEST_F(GenBankBiopythonTest, TheVersionLineIsKept) {
  const std::string iroGz = "/usr/share/doc/python-biopython-doc/Tests/GenBank/iro.gb.gz";
  QStringList files;
  if (std::ifstream(iroGz)) {
    QProcess gunzip;
    gunzip.start("gzip", {"-dc", QString::fromStdString(iroGz)});
    ASSERT_TRUE(gunzip.waitForFinished(60000));
    spit(path("iro.gb"), gunzip.readAllStandardOutput().toStdString());
    files << QString::fromStdString(path("iro.gb"));
  }
  spit(path("alone.gb"), "LOCUS       X2 8 bp    DNA\nDEFINITION  no accession.\nVERSION     X2.4\n"
                         "ORIGIN\n        1 acgtacgt\n//\n");
  files << QString::fromStdString(path("alone.gb"));
  for (const QString& f : QStringList(files)) {
    AlignDocument d;
    ASSERT_TRUE(readGenBank(d, slurp(f.toStdString())));
    ASSERT_TRUE(writeGenBank(d, f.toStdString() + ".saved"));
    files << f + ".saved";
  }
  QProcess p;
  p.start(kPython, QStringList{"-c", R"(
import sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
for path in sys.argv[1:]:
    r = SeqIO.read(path, 'genbank')
    print('%s %s %s %s' % (r.id, r.annotations.get('sequence_version'), r.annotations.get('gi'),
                           r.annotations.get('accessions')))
)"} + files);
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const Strings got = [&] {
    Strings out;
    for (const auto& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      out.push_back(l.toStdString());
    return out;
  }();
  ASSERT_EQ(got.size(), size_t(files.size()));
  const size_t originals = got.size() / 2;
  for (size_t i = 0; i < originals; ++i) EXPECT_EQ(got[originals + i], got[i]) << files[int(i)].toStdString();
  if (originals == 2) {
    EXPECT_EQ(got[0], "AL109817.1 1 5731880 ['AL109817']");
  }
  EXPECT_EQ(got[originals - 1], "X2.4 4 None ['X2']");
}

// Saved files that read back in Biopython as the originals: a segmented entry keeps its
// SEGMENT and DBLINK lines (Biopython's own one_of.gb too, when installed), a note with a
// line that begins "features" keeps its words after two saves, and two imported entries
// with partial ends, saved from a project file older than the record of the import, keep
// their ends.
TEST_F(GenBankBiopythonTest, HeaderLinesNotesAndOlderProjectsReadBack) {
  const char* const script = R"(
import sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
for path in sys.argv[1:]:
    print('file\t' + path)
    for r in SeqIO.parse(path, 'genbank'):
        a = r.annotations
        print('record\t%s\t%s\t%s\t%s' % (r.id, a.get('segment'), ','.join(r.dbxrefs), r.seq))
        for f in r.features:
            q = ';'.join('%s=%s' % (k, v) for k, vs in f.qualifiers.items() for v in vs)
            print('%s\t%s\t%s' % (f.type, f.location, q))
)";
  const std::string residues = "ORIGIN\n        1 acgtacgt\n//\n";
  struct Case {
    const char* what;
    std::string text;
    std::function<void(AlignDocument&)> edit;
  };
  std::vector<Case> cases = {
      {"segmented",
       "LOCUS       HSTMPO1      8 bp    DNA             PRI       01-JUL-1995\n"
       "DEFINITION  Human thymopoietin (TMPO) gene, exon 1.\nACCESSION   U18266\n"
       "VERSION     U18266.1  GI:885676\nDBLINK      BioProject: PRJNA1\n            BioSample: SAMN1\n"
       "KEYWORDS    .\nSEGMENT     1 of 6\nSOURCE      human.\n  ORGANISM  Homo sapiens\n            Eukaryota.\n"
       "FEATURES             Location/Qualifiers\n     source          1..8\n" + residues,
       [](AlignDocument&) {}},
      {"a note line that begins with features",
       "LOCUS       X1 8 bp\nDEFINITION  t.\nFEATURES             Location/Qualifiers\n"
       "     misc_feature    2..6\n                     /note=\"a region with several\n"
       "                     features of interest\"\n" + residues,
       [](AlignDocument& d) {
         // The second save: of the first, read again.
         AlignDocument again;
         ASSERT_TRUE(readGenBank(again, genBankText(d, false)));
         d[0].features = again[0].features;
       }},
      {"an older project file",
       "LOCUS       X2 8 bp\nDEFINITION  t.\nFEATURES             Location/Qualifiers\n"
       "     gene            <1..>8\n                     /label=g6\n     gene            <1..>8\n" + residues,
       [this](AlignDocument& d) {
         ASSERT_TRUE(gbfeat::importIntoRecord(d[0], {.includeKeys = {"Gene"}}));
         d[0].importedFeatureKeys.clear();
         ASSERT_TRUE(writeProject(d, path("old.tvl")));
         AlignDocument reopened;
         ASSERT_EQ(readProject(reopened, path("old.tvl")), ProjectRead::Read);
         d[0].features = reopened[0].features;
         d[0].annotations = reopened[0].annotations;
         d[0].importedFeatureKeys = reopened[0].importedFeatureKeys;
       }},
  };
  const std::string oneOfGz = "/usr/share/doc/python-biopython-doc/Tests/GenBank/one_of.gb.gz";
  if (std::ifstream(oneOfGz)) {
    QProcess gunzip;
    gunzip.start("gzip", {"-dc", QString::fromStdString(oneOfGz)});
    ASSERT_TRUE(gunzip.waitForFinished(60000));
    cases.push_back({"one_of.gb", gunzip.readAllStandardOutput().toStdString(), [](AlignDocument&) {}});
  }
  QStringList files;
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const std::string original = path(std::to_string(k) + ".gb"), saved = path(std::to_string(k) + "-saved.gb");
    spit(original, c.text);
    AlignDocument d;
    ASSERT_TRUE(readGenBank(d, c.text));
    c.edit(d);
    ASSERT_TRUE(writeGenBank(d, saved));
    files << QString::fromStdString(original) << QString::fromStdString(saved);
    // Our own reader gives the same residues back.
    AlignDocument back;
    ASSERT_TRUE(readGenBank(back, slurp(saved)));
    EXPECT_EQ(residuesOf(back), residuesOf(d));
  }
  // One Biopython run reads them all: each saved file as its original.
  QProcess p;
  p.start(kPython, QStringList{"-c", script} + files);
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::map<std::string, Strings> read;
  std::string current;
  for (const auto& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    const std::string line = l.toStdString();
    if (line.rfind("file\t", 0) == 0) current = line.substr(5);
    else read[current].push_back(line);
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const Strings& before = read[path(std::to_string(k) + ".gb")];
    ASSERT_GT(before.size(), 1u);  // the record and its features
    EXPECT_EQ(read[path(std::to_string(k) + "-saved.gb")], before);
  }
}

// A valid file without a DEFINITION line opens as GenBank by its LOCUS line, and its
// table gives the features Biopython reads.
TEST_F(GenBankBiopythonTest, AFileWithoutDefinitionOpensAsGenBank) {
  const std::string gz = "/usr/share/doc/python-biopython-doc/Tests/GenBank/pBAD30.gb.gz";
  if (!std::ifstream(gz)) GTEST_SKIP() << gz << " is not installed";
  QProcess gunzip;
  gunzip.start("gzip", {"-dc", QString::fromStdString(gz)});
  ASSERT_TRUE(gunzip.waitForFinished(60000));
  const std::string text = gunzip.readAllStandardOutput().toStdString();
  ASSERT_EQ(text.find("DEFINITION"), std::string::npos);
  spit(path("pBAD30.gb"), text);
  const Strings types = run(R"(
import sys, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
for f in SeqIO.read(sys.argv[1], 'genbank').features: print(f.type)
)", path("pBAD30.gb"));
  ASSERT_EQ(types.size(), 13u);

  EXPECT_EQ(detectFileKind(text), FileKind::GenBank);
  ASSERT_TRUE(readGenBank(doc, text));
  ASSERT_EQ(doc.seqCount(), 1);
  Strings keys;
  for (const std::string& t : types)
    if (std::find(keys.begin(), keys.end(), t) == keys.end()) keys.push_back(t);
  ASSERT_TRUE(gbfeat::importIntoRecord(doc[0], {.includeKeys = keys}));
  ASSERT_EQ(doc[0].annotations.size(), 13u);
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(doc[0].annotations[i].keyIndex, featureKeyIndex(types[i])) << i;
}

// Sub-keywords outside the writer's list, keys outside the feature table, untitled
// records and titles with blanks: the output must still read in other tools, every
// line where they expect it. Biopython's warnings are collected to show what it still
// objects to.
TEST_F(GenBankBiopythonTest, OurOutputReadsWithoutRefusalsOrMergedFeatures) {
  const std::string entry =
      "LOCUS       X1                        20 bp    DNA     linear   SYN 01-JAN-2000\n"
      "DEFINITION  first entry.\n"
      "ACCESSION   X1\n"
      "SOURCE      synthetic construct\n"
      "  ORGANISM  synthetic construct\n"
      "            other sequences; artificial sequences.\n"
      "REFERENCE   1  (bases 1 to 20)\n"
      "  AUTHORS   Doe,J.\n"
      "  CONSRTM   The Velmora Consortium\n"
      "  TITLE     Direct Submission\n"
      "  JOURNAL   Unpublished\n"
      "   PUBMED   12345\n"
      "FEATURES             Location/Qualifiers\n"
      "     source          1..20\n"
      "                     /organism=\"synthetic construct\"\n"
      "     regulatory      2..5\n"
      "                     /regulatory_class=\"promoter\"\n"
      "     ncRNA           6..9\n"
      "                     /ncRNA_class=\"other\"\n"
      "ORIGIN\n"
      "        1 acgtacgtac gtacgtacgt\n"
      "//\n";
  ASSERT_TRUE(readGenBank(doc, entry));
  add("", "ACGTACGT");
  add("two words", "ACGTACGT");
  ASSERT_TRUE(writeGenBank(doc, path("out.gb")));

  QProcess p;
  p.start(kPython, {"-c", R"(
import sys, warnings
warnings.simplefilter('always')
from Bio import SeqIO
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter('always')
    for r in SeqIO.parse(sys.argv[1], 'genbank'):
        print('record\t' + r.name + '\t' + str(r.seq))
        for ref in r.annotations.get('references', []):
            print('reference\t' + ref.authors + '\t' + ref.consrtm + '\t' + ref.journal + '\t' + ref.pubmed_id)
        if 'organism' in r.annotations: print('organism\t' + r.annotations['organism'])
        for f in r.features:
            print('feature\t%s\t%d..%d' % (f.type, int(f.location.start) + 1, int(f.location.end)))
for w in caught:
    print('warning\t' + str(w.message).split('\n')[0], file=sys.stderr)
)", QString::fromStdString(path("out.gb"))});
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  ASSERT_EQ(p.exitCode(), 0) << err;
  Strings got;
  for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    got.push_back(line.toStdString());
  const Strings expected = {
      "record\tX1\tACGTACGTACGTACGTACGT",
      "reference\tDoe,J.\tThe Velmora Consortium\tUnpublished\t12345",
      "organism\tsynthetic construct",
      "feature\tsource\t1..20",
      "feature\tregulatory\t2..5",
      "feature\tncRNA\t6..9",
      "record\tSeq2\tACGTACGT",
      "record\ttwo_words\tACGTACGT",
  };
  EXPECT_EQ(got, expected);
  // What Biopython still says about our layout, for the record (see the test's comment).
  std::cout << "Biopython warnings:\n" << err;
  // Reopened here, the records are as they were.
  AlignDocument back;
  ASSERT_TRUE(readGenBank(back, slurp(path("out.gb"))));
  EXPECT_EQ(titlesOf(back), (Strings{"first entry.", "", "two words"}));
  EXPECT_EQ(back.seqMaskIndex, -1);
}

}  // namespace
