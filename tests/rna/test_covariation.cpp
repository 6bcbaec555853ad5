// Covariation, potential pairings and the nucleotide summary: the shared preparation,
// the file layouts against golden files, and both analyses against a brute-force
// reference script on random alignments.
#include "rna/covariation.h"
#include "rna/ntsummary.h"
#include "rna/pairings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

using rna::Out;
using rna::RnaHeader;
using rna::RnaPrep;

// A file that cannot be opened reads as empty text, so a missing golden file fails the comparison
// with any real result. Binary mode keeps the CR LF line ends as they are.
std::string golden(const std::string& name) {
  std::ifstream f(std::string(VELMORA_RNA_TESTS) + "/golden/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// VELMORA_WRITE_GOLDEN=1 rewrites a golden file from the result (to review by hand).
void expectGolden(const std::string& name, const std::string& text) {
  // The temporary stream is closed at the end of its statement, so the comparison below reads back
  // what was just written and passes. A run with the variable set therefore proves nothing about
  // the result.
  if (std::getenv("VELMORA_WRITE_GOLDEN")) {
    std::ofstream(std::string(VELMORA_RNA_TESTS) + "/golden/" + name, std::ios::binary) << text;
  }
  EXPECT_EQ(text, golden(name)) << name;
}

RnaPrep prepOf(const std::vector<std::string>& seqs, std::optional<std::string> mask = {},
               std::optional<std::string> numbering = {}) {
  // A mask that is not given leaves the field at its default, which is different from passing an
  // empty text.
  rna::PrepInput in;
  for (const auto& s : seqs) in.seqs.push_back(s);
  if (mask) in.seqMask = *mask;
  if (numbering) in.numberingMask = *numbering;
  return RnaPrep(in);
}

RnaHeader header() {
  // Version, time and title are fixed because they are printed into reports that are compared with
  // golden files.
  RnaHeader h;
  h.versionText = "Velmora version 2.0.9 (4/5/2001)";
  h.dateTime = "12/15/2026 9:30:00 AM";
  h.title = "/data/pair.fas";
  return h;
}

// ---- preparation ------------------------------------------------------------------------

TEST(RnaPrep, NormalisesPadsAndNumbers) {
  const std::vector<std::string> seqs = {"ac-GU.*t", "Nu", "xyz~"};
  // The sequence mask is shorter than the alignment: columns past its end are out.
  const RnaPrep p = prepOf(seqs, std::string("*-**.*"), std::string("AA-A~"));
  ASSERT_EQ(p.P, 3);
  ASSERT_EQ(p.L, 8);
  // Each text is one column read down the three sequences. Letters become upper case while U and T
  // stay apart, the gap signs - . * all become ~, and rows that end early are filled with ~.
  const char* columns[] = {"ANX", "CUY", "~~Z", "G~~", "U~~", "~~~", "~~~", "T~~"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(p.column(c), columns[c]) << c;
  EXPECT_EQ(p.inMask, (std::vector<uint8_t>{1, 0, 1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(p.numbered, (std::vector<uint8_t>{1, 1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(p.numbers(true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Without alignment numbering a column's number is the count of numbered columns up to and
  // including it. Columns 1, 2 and 4 are numbered here, so column 3 repeats the 2 and everything
  // from column 4 on reads 3.
  EXPECT_EQ(p.numbers(false), (std::vector<int>{1, 2, 2, 3, 3, 3, 3, 3}));
  EXPECT_EQ(p.separator(), "-----------");
}

TEST(RnaPrep, WideAlignmentsTurnTheSameAsResidueByResidue) {
  // Sizes on and off the 16-wide tiles, ragged ends, every byte value.
  std::mt19937 rng(7);
  for (const auto& [P, L] : {std::pair{16, 16}, {37, 53}, {48, 15}, {5, 70}, {33, 33}}) {
    std::vector<std::string> seqs(static_cast<size_t>(P));
    for (std::string& s : seqs) {
      // About one row in four gets a random length, which may be 0.
      s.resize(rng() % 4 == 0 ? rng() % size_t(L) : size_t(L));
      for (char& c : s) c = char(rng() % 256);
    }
    // The first row always has full length; otherwise all rows could come out short and p.L would
    // not be L.
    seqs[0].resize(size_t(L), 'a');
    const RnaPrep p = prepOf(seqs);
    ASSERT_EQ(p.L, L);
    for (int c = 0; c < L; ++c)
      for (int k = 0; k < P; ++k) {
        const std::string& s = seqs[size_t(k)];
        const char want = size_t(c) < s.size() ? rna::normaliseResidue(s[size_t(c)]) : '~';
        ASSERT_EQ(p.column(c)[size_t(k)], want) << P << "x" << L << " column " << c << " sequence " << k;
      }
  }
}

// ---- covariation ------------------------------------------------------------------------

TEST(Covariation, WatsonCrickVerdictIsAsymmetric) {
  struct Case {
    const char *x, *y;
    bool pairs;
  };
  // The first column decides what is asked of the second: A, C, G, U and T each accept only their
  // partners or a gap, while N, R or a gap in the first column accepts what stands opposite. So N
  // with C passes and A with N does not. In the two-letter cases each letter is one sequence, and
  // AG with UA fails on its second, G with A.
  const Case cases[] = {
      {"A", "U", true},  {"A", "T", true},  {"A", "~", true},  {"A", "C", false}, {"A", "N", false},
      {"U", "A", true},  {"U", "G", true},  {"T", "G", true},  {"U", "C", false}, {"G", "C", true},
      {"G", "U", true},  {"G", "T", true},  {"G", "A", false}, {"C", "G", true},  {"C", "U", false},
      {"N", "C", true},  {"~", "A", true},  {"R", "R", true},  {"AG", "UU", true}, {"AG", "UA", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rna::watsonCrickOrGU(c.x, c.y), c.pairs) << c.x << " " << c.y;
    // The same pair in the middle of long columns that pair everywhere else.
    for (const size_t at : {0, 7, 16, 21, 37}) {
      // A-U before the pair and C-G after it always pair, so the verdict rests on the case alone.
      // The offsets put it at the start, inside and at the edge of 16-wide blocks.
      std::string m = std::string(at, 'A') + c.x + std::string(40, 'G'), u = std::string(at, 'U') + c.y + std::string(40, 'C');
      EXPECT_EQ(rna::watsonCrickOrGU(m, u), c.pairs) << c.x << " " << c.y << " at " << at;
    }
  }
}

TEST(Covariation, ElevenOrMoreResiduesAreComparedAsGroupsNotDigitTexts) {
  // Column 1 groups 1..11 with the last sequence beside the first (classes 1..11,1);
  // column 2 groups 1..10, then the first again, then a new one (1..10,1,11). Written as
  // decimal digits one after the other both read "12345678910111".
  const std::string a = "ABCDEFGHIJKA", b = "ABCDEFGHIJAK";
  std::vector<std::string> seqs;
  // The third column repeats the first, so a true partner exists beside the false one.
  for (size_t k = 0; k < a.size(); ++k) seqs.push_back(std::string{a[k], b[k], a[k]});
  const RnaPrep p = prepOf(seqs);
  rna::Covariation cov(p);
  // The patterns of all columns are made before partners are asked for, since a partner is found
  // only among columns already computed.
  for (int c = 0; c < 3; ++c) cov.computeColumn(c);
  EXPECT_EQ(cov.partners(0), std::vector<int>{2});
  EXPECT_TRUE(cov.partners(1).empty());
}

TEST(Covariation, ListsAndTablesOfTheTwoSequenceExample) {
  // The columns read AU, CG, GC and UA. Each changes between the two sequences, so all of them
  // covary with one another.
  const RnaPrep p = prepOf({"ACGU", "UGCA"});
  struct Case {
    const char* golden;
    bool nucleotides, invariant, mac;
  };
  for (const Case& c : {Case{"cov_acgu_list.txt", true, false, false},
                        Case{"cov_acgu_positions_mac.txt", false, true, true}}) {
    rna::CovSettings s;
    s.showNucleotides = c.nucleotides;
    s.showInvariant = c.invariant;
    s.mac = c.mac;
    RnaHeader h = header();
    // The flag is set in both the settings and the header, which are separate inputs to the run.
    h.mac = c.mac;
    Out list;
    EXPECT_FALSE(rna::runCovariation(p, s, h, &list, nullptr, nullptr));
    expectGolden(c.golden, list.text);
  }
  // The table: every off-diagonal cell 5, comma-separated.
  rna::CovSettings s;
  RnaHeader h = header();
  h.tableSeparator = ',';
  Out table;
  rna::runCovariation(p, s, h, nullptr, &table, nullptr);
  expectGolden("cov_acgu_table.txt", table.text);
}

TEST(Covariation, InvariantColumnsMasksAndMaskNumbering) {
  // Columns 1 and 2 invariant; 3, 5 and 6 covary, 6 through its gaps; column 4 is
  // outside the mask; the numbering mask leaves out column 2, so columns 1 and 2 both
  // read 1.
  const RnaPrep p = prepOf({"GCA-G-", "GCG.UA", "gcA*g."}, std::string("***-**"), std::string("A-AAAA"));
  RnaHeader h = header();
  h.hasSeqMask = h.hasNumberingMask = true;
  h.seqMaskTitle = "Stems";
  h.numberingMaskTitle = "E. coli";
  rna::CovSettings s;
  s.showInvariant = true;
  // With both flags off, list and table use the numbering mask's count, and columns 1 to 6 read 1,
  // 1, 2, 3, 4, 5.
  s.listAlignmentNumbering = false;
  s.tableAlignmentNumbering = false;
  s.table = true;
  Out list, table;
  rna::runCovariation(p, s, h, &list, &table, nullptr);
  expectGolden("cov_masked_list.txt", list.text);
  expectGolden("cov_masked_table.txt", table.text);
}

TEST(Covariation, CancelEndsEveryPassWithItsLastColumn) {
  const RnaPrep p = prepOf({"ACGUACGUAC", "UGCAUGCAUG"});
  rna::CovSettings s;
  s.showNucleotides = false;
  s.table = true;
  std::vector<int> steps;
  Out list, table;
  const bool cancelled = rna::runCovariation(p, s, header(), &list, &table, [&](int c) {
    steps.push_back(c);
    // The callback gets 0-based columns, so the stop comes at column 4, before its pattern is
    // made.
    return c == 3;
  });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));  // later passes ask no more
  // Patterns of columns 1 to 3 and 10 only: the list holds column 10 alone, with the
  // partners whose patterns were made (C with A and with C violate, C-G and G-C pair).
  EXPECT_EQ(list.text.substr(list.text.rfind("\r\n\r\n") + 4),
            "10, 1    Watson-Crick and/or G-U violations\r\n2    Watson-Crick and/or G-U violations\r\n"
            "3    All potential Watson Crick or G-U pairs\r\n");
  // The search starts at size - 3 to step over the line end that closes the table, so it finds the
  // one before the last row. In that row only columns 1 to 3 have patterns to compare, hence three
  // cells of 5 and zeros after them.
  EXPECT_EQ(table.text.substr(table.text.rfind("\r\n", table.text.size() - 3) + 2),
            "10\t5\t5\t5\t0\t0\t0\t0\t0\t0\t0\r\n");
}

// ---- potential pairings -------------------------------------------------------------------

TEST(Pairings, CodesAndDefaultClasses) {
  const std::string chars = "AaGgCcUuTt~*-.NnRx";
  // A is 2, G is 3, C is 5, U and T are 9, the gap signs are 14 and anything else is 0. Two codes
  // are added to name a pair.
  const int codes[] = {2, 2, 3, 3, 5, 5, 9, 9, 9, 9, 14, 14, 14, 14, 0, 0, 0, 0};
  for (size_t k = 0; k < chars.size(); ++k) EXPECT_EQ(rna::pairingCode(chars[k]), codes[k]) << chars[k];
  // Where char is signed this value is negative, so it also checks that such a byte is not used as
  // a raw table index.
  EXPECT_EQ(rna::pairingCode(char(0xC4)), 0);
  std::vector<int> sums;
  for (const auto& c : rna::kPairClasses) sums.push_back(c.sum);
  std::sort(sums.begin(), sums.end());
  // No two classes may share a sum, because the sum alone selects the entry in the allowed table.
  EXPECT_EQ(std::unique(sums.begin(), sums.end()), sums.end());
  const rna::PpSettings d;
  // The defaults are G-C (3 + 5 = 8), A-U (2 + 9 = 11), G-U (3 + 9 = 12) and gap with gap (14 + 14
  // = 28). That last sum is the largest, so the table needs 29 entries.
  for (int sum = 0; sum < 29; ++sum) EXPECT_EQ(d.allowed[size_t(sum)], sum == 8 || sum == 11 || sum == 12 || sum == 28);
  const rna::PpSettings s = rna::ppSettingsFromValues(
      {{"A-A pairs", "1"}, {"gap-gap pairs", "0"}, {"Allowed Mismatches", "7"}, {"Table Frequencies", "0"}});
  EXPECT_TRUE(s.allowed[4]);
  EXPECT_FALSE(s.allowed[28]);
  EXPECT_EQ(s.mismatches, 7);
  EXPECT_FALSE(s.frequencies);
  // A value that is no number gives the allowance 1.
  EXPECT_EQ(rna::ppSettingsFromValues({{"Allowed Mismatches", "x"}}).mismatches, 1);
}

TEST(Pairings, FrequencyCells) {
  struct Case {
    double f;
    char sep;
    const char* text;
  };
  // Places past the fourth are cut off, not rounded: two thirds gives 0.6666 and 0.99989 gives
  // 0.9998. The exception is at the top, where 0.9999 already reads 1.0000.
  const Case cases[] = {{0, '.', "0.0000"},          {0.00009, ',', "0,0000"}, {0.0001, '.', "0.0001"},
                        {0.5, '.', "0.5000"},        {2.0 / 3, '.', "0.6666"}, {0.25, ',', "0,2500"},
                        {0.99989, '.', "0.9998"},    {0.9999, '.', "1.0000"},  {1, ',', "1,0000"}};
  for (const Case& c : cases) EXPECT_EQ(rna::frequencyCell(c.f, c.sep), c.text) << c.f;
}

TEST(Pairings, TheNineColumnExample) {
  const RnaPrep p = prepOf({"GGGAAACCC", "GGGAAACCU"});
  const rna::PpSettings d;
  const rna::PairCounter j(p, d.allowed);
  // J counts the sequences in which the two columns form an allowed pair. Column 1 is G in both
  // and column 9 is C, then U, so G-C and G-U make 2; columns 4 and 5 give A-A, which is not
  // allowed by default, so 0.
  EXPECT_EQ(j.J(0, 8), 2);
  EXPECT_EQ(j.J(8, 0), 2);
  EXPECT_EQ(j.J(0, 7), 2);
  EXPECT_EQ(j.J(3, 4), 0);
  EXPECT_TRUE(j.invariant(0));
  EXPECT_FALSE(j.invariant(8));

  struct Case {
    const char* golden;
    int mismatches;
    bool nucleotides, table, frequencies, filter;
  };
  for (const Case& c : {Case{"pp_nine_m1_list.txt", 1, true, false, false, false},
                        Case{"pp_nine_m0_positions.txt", 0, false, false, false, true},
                        Case{"pp_nine_counts.txt", 1, true, true, false, false},
                        Case{"pp_nine_frequencies.txt", 1, true, true, true, false}}) {
    rna::PpSettings s;
    s.mismatches = c.mismatches;
    s.showNucleotides = c.nucleotides;
    s.frequencies = c.frequencies;
    s.filterInvariant = c.filter;
    Out out;
    // List and table go to the same Out, but only one of them is asked for in each run; a null
    // pointer leaves the other out.
    rna::runPairings(p, s, header(), c.table ? nullptr : &out, c.table ? &out : nullptr, nullptr);
    expectGolden(c.golden, out.text);
  }
}

TEST(Pairings, MismatchAllowanceAndInvariantFilter) {
  // m = P lets every pair through, J = 0 included; the filter drops a pair only when both
  // columns are invariant.
  const RnaPrep p = prepOf({"AAN", "AAC"});
  auto listed = [&](int m, bool filter) {
    rna::PpSettings s;
    s.mismatches = m;
    s.showNucleotides = false;
    s.filterInvariant = filter;
    Out out;
    rna::runPairings(p, s, header(), &out, nullptr, nullptr);
    int lines = 0;
    // Each listed pair prints this phrase once, so counting it counts the pairs.
    for (size_t at = out.text.find(" mis-matches"); at != std::string::npos; at = out.text.find(" mis-matches", at + 1))
      ++lines;
    return lines;
  };
  // The three columns make 3 x 3 = 9 ordered pairs, a column with itself included. Columns 1 and 2
  // are invariant, so the filter takes out the 4 pairs among them and leaves 5. An allowance above
  // the number of sequences changes nothing.
  EXPECT_EQ(listed(0, false), 0);
  EXPECT_EQ(listed(2, false), 9);
  EXPECT_EQ(listed(2, true), 5);
  EXPECT_EQ(listed(10, false), 9);
}

TEST(Pairings, CancelGoesOnWithTheLastColumn) {
  const RnaPrep p = prepOf({"GGGAAACCC", "GGGAAACCU"});
  rna::PpSettings s;
  s.frequencies = false;
  Out table;
  std::vector<int> steps;
  EXPECT_TRUE(rna::runPairings(p, s, header(), nullptr, &table, [&](int c) {
    steps.push_back(c);
    return c == 2;
  }));
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
  // Rows 1, 2 and 9; row 9 is counted although rows 3 to 8 were not: C and U pair with
  // G in both sequences, U with A in one, neither with C.
  EXPECT_NE(table.text.find("\r\n2\t"), std::string::npos);
  EXPECT_EQ(table.text.find("\r\n3\t"), std::string::npos);
  // This table has no line end after its last row, so the last CR LF stands right before that row.
  EXPECT_EQ(table.text.substr(table.text.rfind("\r\n") + 2), "9\t2\t2\t2\t1\t1\t1\t0\t0\t0");
}

// ---- the positional nucleotide summary ------------------------------------------------

TEST(NtSummary, CountsPerColumn) {
  const std::vector<std::string_view> rows = {"GGGGa", "CCCCU", "AA*N-", "TT"};
  const rna::NtCounts n = rna::nucleotideCounts(rows, 5);
  // The first count is A, the fourth U and T together, the fifth the gap sign. The row TT ends
  // before this column and adds nothing, not even a gap.
  EXPECT_EQ(n[4], (std::array<int, 5>{1, 0, 0, 1, 1}));
  EXPECT_EQ(n[3], (std::array<int, 5>{0, 1, 1, 0, 0}));  // 'N' counts nowhere
  EXPECT_EQ(n[2], (std::array<int, 5>{0, 1, 1, 0, 0}));  // neither does '*'
  EXPECT_EQ(n[0], (std::array<int, 5>{1, 1, 1, 1, 0}));
}

TEST(NtSummary, AlignmentAndContigReports) {
  const std::vector<std::string_view> rows = {"GGGGa", "CCCCU", "AA*N-"};
  const rna::NtCounts n = rna::nucleotideCounts(rows, 5);
  rna::NtSummaryInput in;
  in.fileName = "/data/five.fas";
  expectGolden("nt_plain.txt", rna::alignmentNtSummary(in, n));
  // The input is kept from report to report, so the third one has both the sequence mask and the
  // numbering mask.
  in.seqMask = "AC--G";  // columns 1, 2 and 5
  in.seqMaskTitle = "Mask";
  expectGolden("nt_mask.txt", rna::alignmentNtSummary(in, n));
  in.numberingMask = "A-AA";  // shorter than the alignment: its last residue number holds
  in.numberingMaskTitle = "Numbers";
  expectGolden("nt_mask_numbering.txt", rna::alignmentNtSummary(in, n));
  expectGolden("nt_contig.txt", rna::contigNtSummary("/data/c.ctg", n));
}

// ---- the brute-force reference ----------------------------------------------------------

std::string runCapture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    // A script that fails part way may have printed some rows already; dropping them keeps a
    // partial result from passing as a complete one.
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

// Compares every ordered pair of columns in the mask; returns the pairs compared.
int compareWithReference(const std::vector<std::string>& seqs, const std::optional<std::string>& mask,
                         const std::array<bool, 29>& allowed, const std::string& folder) {
  const std::string fasta = folder + "/aln.fas";
  {
    // The inner block closes the stream, so the whole file is on disk before the script opens it.
    std::ofstream f(fasta, std::ios::binary);
    for (size_t i = 0; i < seqs.size(); ++i) f << ">s" << i << "\n" << seqs[i] << "\n";
  }
  std::string sums;
  for (int k = 0; k < 29; ++k)
    if (allowed[size_t(k)]) sums += std::to_string(k) + ",";
  // Single quotes keep the shell from expanding the * and ~ that a mask holds. The sums are passed
  // as a list such as 8,11,12,28, with a comma after each.
  std::string cmd = "/usr/bin/python3 '" VELMORA_RNA_TESTS "/cov_reference.py' '" + fasta + "' --allowed '" + sums + "'";
  if (mask) cmd += " --mask '" + *mask + "'";
  const std::string out = runCapture(cmd);
  // This does not stop the function: with no output the loop below reads nothing and 0 is
  // returned, which the callers reject as well.
  EXPECT_FALSE(out.empty()) << cmd;
  const RnaPrep p = prepOf(seqs, mask);
  rna::Covariation cov(p);
  for (int c = 0; c < p.L; ++c) cov.computeColumn(c);
  const rna::PairCounter counter(p, allowed);
  std::istringstream in(out);
  int i, j, covary, wc, J, pairs = 0;
  // Each row holds five numbers: two columns counted from 1, the covariation flag, the pairing
  // verdict and the count J. The calls below take columns from 0, hence the - 1.
  while (in >> i >> j >> covary >> wc >> J) {
    const std::vector<int> partners = cov.partners(i - 1);
    const bool ours = std::find(partners.begin(), partners.end(), j - 1) != partners.end();
    EXPECT_EQ(ours, covary != 0) << i << "," << j;
    // The pairing verdict is compared for covarying pairs only.
    if (covary) {
      EXPECT_EQ(rna::watsonCrickOrGU(p.column(i - 1), p.column(j - 1)), wc != 0) << i << "," << j;
    }
    EXPECT_EQ(counter.J(i - 1, j - 1), J) << i << "," << j;
    ++pairs;
  }
  return pairs;
}

TEST(CovariationReference, AgreesOnRandomAlignments) {
  // The process number keeps test runs going on at the same time out of each other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("cov_ref_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::mt19937 rng(15122026);
  // Up to 24 kinds of letter, so that some columns hold more residues than a handful.
  const std::string alphabet = "AGCUTagcut-.*~NRnXYKMSWB";
  int covarying = 0;
  for (int trial = 0; trial < 8; ++trial) {
    // This gives 2 to 61 sequences and 4 to 43 columns, so the L - 2 used below is at least 2.
    const int n = 2 + int(rng() % 60), L = 4 + int(rng() % 40);
    // Columns copied from a few templates with their letters swapped, so that patterns
    // repeat and some pairs covary.
    std::vector<std::string> cols;
    for (int c = 0; c < L; ++c) {
      std::string col;
      // The first two columns are always new, so there is something to copy from later.
      if (c >= 2 && rng() % 2 == 0) {
        col = cols[rng() % cols.size()];
        const char from = col[0], to = alphabet[rng() % alphabet.size()];
        // Swapping two letters both ways is one to one, so equal residues stay equal and different
        // ones stay different. It works on the raw letters, before case and gap signs are unified,
        // so a swap can still alter the final pattern.
        for (char& ch : col) ch = ch == from ? to : ch == to ? from : ch;
      } else {
        const int kinds = 1 + int(rng() % 6);
        // Draws from the first 4 to 24 letters; the alphabet has exactly 24, so the index stays
        // inside it.
        for (int k = 0; k < n; ++k) col += alphabet[rng() % size_t(kinds * 4)];
      }
      cols.push_back(col);
    }
    std::vector<std::string> seqs(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < L; ++c) seqs[size_t(k)] += cols[size_t(c)][size_t(k)];
    // The first row keeps its full length, so the alignment still has L columns.
    if (n > 3) seqs[1].resize(size_t(L) - 2);  // a short row
    std::optional<std::string> mask;
    if (trial % 2 == 1) {
      mask.emplace();
      for (int k = 0; k < L - 2; ++k) *mask += "*-.~A*"[rng() % 6];  // shorter than L
    }
    std::array<bool, 29> allowed = rna::PpSettings().allowed;
    // The first four trials use the default pairs, the last four a random choice of classes.
    if (trial >= 4)
      for (const auto& c : rna::kPairClasses) allowed[size_t(c.sum)] = rng() % 2 == 0;
    EXPECT_GT(compareWithReference(seqs, mask, allowed, folder.string()), 0);
    const RnaPrep p = prepOf(seqs, mask);
    rna::Covariation cov(p);
    for (int c = 0; c < p.L; ++c) cov.computeColumn(c);
    // Counted over all trials, since a single random alignment need not hold a covarying pair.
    for (int c = 0; c < p.L; ++c) covarying += int(cov.partners(c).size());
  }
  EXPECT_GT(covarying, 0);  // the set exercises covarying pairs
  std::filesystem::remove_all(folder);
}

// Any nucleic-acid FASTA alignment: VELMORA_COV_FASTA=path (and VELMORA_COV_MASK=text).
TEST(CovariationReference, AgreesOnAGivenAlignment) {
  const char* path = std::getenv("VELMORA_COV_FASTA");
  if (!path) GTEST_SKIP() << "set VELMORA_COV_FASTA to a FASTA alignment to compare it";
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> seqs;
  for (std::string line; std::getline(f, line);) {
    // getline removes only the LF, so the CR of a CR LF file would otherwise be taken as a
    // residue.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A title line starts a new sequence and its text is dropped. The lines after it are joined
    // without blanks, and anything before the first title is ignored.
    if (!line.empty() && line[0] == '>')
      seqs.emplace_back();
    else if (!seqs.empty())
      for (char ch : line)
        if (ch != ' ' && ch != '\t') seqs.back() += ch;
  }
  // Checked before the folder is made, so a failure here leaves nothing behind.
  ASSERT_GE(seqs.size(), 2u);
  const auto folder = std::filesystem::temp_directory_path() / ("cov_given_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::optional<std::string> mask;
  if (const char* m = std::getenv("VELMORA_COV_MASK")) mask = m;
  EXPECT_GT(compareWithReference(seqs, mask, rna::PpSettings().allowed, folder.string()), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
