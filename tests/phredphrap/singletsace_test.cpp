// .ace files made from a singlets report: layout, bases and qualities from .phd files or the
// singlet's letters, and the file read back by our reader and Biopython's.
#include "contigimport/aceparser.h"
#include "harness/folders_fixture.h"
#include "phredphrap/singletsace.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

using namespace phredphrap;
using testing_support::readText;
using testing_support::writeText;

namespace {

const char* const kVersion = "Velmora version 2.0.9 (4/5/2001)";

// A .phd file of the given bases; base i has quality (i % 60) + 1 and peak 10 i.
std::string phdFile(const std::string& name, const std::string& bases) {
  std::string t = "BEGIN_SEQUENCE " + name + "\n\nBEGIN_COMMENT\n\nCHROMAT_FILE: " + name + "\n\nEND_COMMENT\n\nBEGIN_DNA\n";
  // Bases are written in lower case although the tests expect capitals in the contig, so every
  // .phd test also checks that conversion.
  for (size_t i = 0; i < bases.size(); ++i)
    t += std::string(1, char(std::tolower(bases[i]))) + " " + std::to_string(i % 60 + 1) + " " + std::to_string(10 * i) +
         "\n";
  return t + "END_DNA\n\nEND_SEQUENCE\n";
}

// Appends whole units and cuts the excess: "GATTACA" to 6000 grows to 858 units, 6006 letters,
// then loses 6. The unit must not be empty, or the loop would not end.
std::string repeat(const std::string& unit, size_t length) {
  std::string s;
  while (s.size() < length) s += unit;
  s.resize(length);
  return s;
}

// Members are initialised in the order declared, each path from the one before, so tmp must stay
// first. The singlets file itself is not created: its path only names the folder and appears in
// the WA block.
struct SinglesFolder {
  QTemporaryDir tmp;
  std::string dir = tmp.path().toStdString();
  std::string singlets = dir + "/run.fasta.singlets";
  std::string phdDir = dir + "/phd_dir";
  SinglesFolder() { std::filesystem::create_directories(phdDir); }
};

}  // namespace

TEST(SingletsAce, OneSingletWithItsPhdFile) {
  SinglesFolder f;
  const std::string bases = repeat("ACGTTGCA", 120);
  writeText(f.phdDir + "/r1.ab1.phd.1", phdFile("r1.ab1", bases));
  // The entry's own letters are NNNN, so any N in the result would show that the .phd file was
  // passed over.
  const std::string in = ">r1.ab1  CHROMAT_FILE: r1.ab1 PHD_FILE: r1.ab1.phd.1 TIME: x\nNNNN\n";
  const SingletsAce a = singletsToAce(in, f.singlets, f.phdDir, kVersion);
  // 120 bases give lines of 50, 50 and 20, then an empty line.
  std::string lines = bases.substr(0, 50) + "\n" + bases.substr(50, 50) + "\n" + bases.substr(100) + "\n\n";
  std::string q;
  // Qualities break after 50 values like the bases, each with a space before it; value 61 starts
  // again at 1.
  for (int i = 0; i < 120; ++i) q += " " + std::to_string(i % 60 + 1) + ((i + 1) % 50 == 0 ? "\n" : "");
  const std::string expected = "AS 1 1\n\nCO Contig1 120 1 1 U\n" + lines + "BQ\n" + q +
                               "\n\nAF r1.ab1 U 1\nBS 1 120 r1.ab1\n\nRD r1.ab1 120 0 0\n" + lines +
                               "QA 1 120 1 120\nDS CHROMAT_FILE: r1.ab1 PHD_FILE: r1.ab1.phd.1 TIME: x\n\n"
                               "WA{\nphrap_params no code -- artificial phrap file\nConvert singlets to Ace: " +
                               f.singlets + "\n" + kVersion + "\n}\n\n";
  EXPECT_EQ(a.text, expected);
  EXPECT_EQ(a.entries, 1);
  EXPECT_EQ(a.fromPhd, 1);
}

TEST(SingletsAce, EntriesWithoutAReadablePhdFileTakeTheirLettersWithQuality5) {
  SinglesFolder f;
  writeText(f.phdDir + "/bad.phd.1", "not a phd file\n");
  // This file is valid and does exist, so its case below can only give fromPhd 0 if the path out
  // of the folder is refused.
  writeText(f.dir + "/outside.phd.1", phdFile("o", "ACGT"));
  struct Case {
    const char* what;
    std::string header;
  };
  const Case cases[] = {{"missing .phd file", "PHD_FILE: gone.phd.1"},
                        {"no PHD_FILE tag", "CHROMAT_FILE: x"},
                        {"a .phd file that does not read", "PHD_FILE: bad.phd.1"},
                        {"a .phd name leading out of its folder", "PHD_FILE: ../outside.phd.1"}};
  for (const Case& c : cases) {
    // Space, digits, carriage return and '*' are dropped and both lines joined, leaving the six
    // letters acgtNN in their own case.
    const std::string in = ">r2 " + c.header + "\nac gt12\r\nNN*\n";
    const SingletsAce a = singletsToAce(in, f.singlets, f.phdDir, kVersion);
    EXPECT_EQ(a.fromPhd, 0) << c.what;
    EXPECT_NE(a.text.find("CO Contig1 6 1 1 U\nacgtNN\n\nBQ\n 5 5 5 5 5 5\n\nAF r2 U 1\n"), std::string::npos)
        << c.what << "\n" << a.text;
  }
}

TEST(SingletsAce, ContigsAreNumberedInFileOrderAndTheAsLineCountsThem) {
  SinglesFolder f;
  // A '>' inside a header starts no entry and is not counted.
  const std::string in = ">a x>y\nAAAA\n>b\nCCCC\n>c\nGGGG\n";
  const SingletsAce a = singletsToAce(in, f.singlets, f.phdDir, kVersion);
  EXPECT_EQ(a.entries, 3);
  // The two numbers are contigs and reads, equal because each singlet becomes a contig of one
  // read.
  EXPECT_EQ(a.text.substr(0, 8), "AS 3 3\n\n");
  const ace::Parsed p = ace::parse(a.text);
  ASSERT_EQ(p.result.outcome, ace::Outcome::Complete) << ace::message(p.result, "x.ace");
  ASSERT_EQ(p.contigs.size(), 3u);
  const char* names[] = {"a", "b", "c"};
  const char* bases[] = {"AAAA", "CCCC", "GGGG"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p.contigs[i].consensus, bases[i]);
    ASSERT_EQ(p.contigs[i].reads.size(), 1u);
    EXPECT_EQ(p.contigs[i].reads[0].name, names[i]);
    EXPECT_EQ(p.contigs[i].qualities, std::vector<uint8_t>(4, 5));
  }
}

// A read whose last line of bases is "DS" or "BQ" reads back whole.
TEST(SingletsAce, BaseLinesThatReadLikeKeysReadBack) {
  SinglesFolder f;
  // repeat takes a length, so these have 52, 52, 2, 2 and 102 bases. With 50 bases to a line, the
  // last line is exactly the two letters of a key.
  const std::string bases[] = {repeat("ACGT", 50) + "DS", repeat("ACGT", 50) + "BQ", "BQ", "DS",
                               repeat("ACGT", 100) + "BQ"};
  std::string in;
  // No file called "none" exists, so the letters are used, but the name must still reach the
  // read's phdFile.
  for (size_t i = 0; i < std::size(bases); ++i) in += ">r" + std::to_string(i) + " PHD_FILE: none\n" + bases[i] + "\n";
  const SingletsAce a = singletsToAce(in, f.singlets, f.phdDir, kVersion);
  const ace::Parsed p = ace::parse(a.text);
  ASSERT_EQ(p.result.outcome, ace::Outcome::Complete) << ace::message(p.result, "x.ace");
  ASSERT_EQ(p.contigs.size(), std::size(bases));
  for (size_t i = 0; i < std::size(bases); ++i) {
    SCOPED_TRACE(bases[i]);
    EXPECT_EQ(p.contigs[i].consensus, bases[i]);
    EXPECT_EQ(p.contigs[i].qualities.size(), bases[i].size());
    ASSERT_EQ(p.contigs[i].reads.size(), 1u);
    EXPECT_EQ(p.contigs[i].reads[0].paddedText, bases[i]);
    EXPECT_EQ(p.contigs[i].reads[0].phdFile, "none");
  }
}

TEST(SingletsAce, LongReadsKeepEveryQuality) {
  SinglesFolder f;
  const std::string bases = repeat("GATTACA", 6000);  // beyond the 5000 of a fixed table
  writeText(f.phdDir + "/long.phd.1", phdFile("long", bases));
  // The entry has no letters of its own, so bases and qualities can come only from the .phd file.
  const SingletsAce a = singletsToAce(">long PHD_FILE: long.phd.1\n", f.singlets, f.phdDir, kVersion);
  const ace::Parsed p = ace::parse(a.text);
  ASSERT_EQ(p.contigs.size(), 1u);
  EXPECT_EQ(p.contigs[0].consensus, bases);
  ASSERT_EQ(p.contigs[0].qualities.size(), 6000u);
  // 5999 is 99 * 60 + 59, so the last quality is 60.
  EXPECT_EQ(p.contigs[0].qualities[5999], 5999 % 60 + 1);
}

TEST(SingletsAce, PhdFolderIsFoundWhateverItsCase) {
  SinglesFolder f;  // phred made "phd_dir"; the setting's default says "phd_Dir"
  EXPECT_EQ(phdFolderFor(f.singlets, kPhdFolderDefault), f.phdDir);
  // With no folder of that name in any case, the name is joined as given to the folder of the
  // singlets file.
  EXPECT_EQ(phdFolderFor(f.singlets, "other"), f.dir + "/other");
}

TEST(SingletsAce, BiopythonReadsTheFile) {
  // The result is also nonzero when python3 cannot be started, so both a missing interpreter and a
  // missing module skip the test.
  if (QProcess::execute("/usr/bin/python3", {"-c", "import Bio.Sequencing.Ace"}) != 0)
    GTEST_SKIP() << "Biopython is missing: install python3-biopython";
  SinglesFolder f;
  const std::string b1 = repeat("ACGTTGCA", 100);  // a multiple of 50: two empty lines follow
  writeText(f.phdDir + "/r1.phd.1", phdFile("r1", b1));
  // The second entry falls back to its letters, ACGTAC and GT, joined to 8 bases of quality 5.
  const std::string in = ">r1 PHD_FILE: r1.phd.1\n>r2 PHD_FILE: none.phd.1\nACGTAC\nGT\n";
  const SingletsAce a = singletsToAce(in, f.singlets, f.phdDir, kVersion);
  const std::string ace = f.singlets + ".ace";
  writeText(ace, a.text);
  QProcess py;
  py.start("/usr/bin/python3", {QString(VELMORA_FIXTURES) + "/phredphrap/read_ace.py", QString::fromStdString(ace)});
  // Also false when the script did not start or ran past 60 seconds; the exit code means something
  // only after this.
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  std::string q1;
  for (int i = 0; i < 100; ++i) q1 += (i ? " " : "") + std::to_string(i % 60 + 1);
  EXPECT_EQ(py.readAllStandardOutput().toStdString(),
            "Contig1 100 1 r1\n" + b1 + "\n" + q1 + "\nContig2 8 1 r2\nACGTACGT\n5 5 5 5 5 5 5 5\n");
}
