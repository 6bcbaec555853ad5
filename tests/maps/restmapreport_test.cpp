// The restriction map's texts: the sequence the window takes, the translation frames, and
// the two reports, byte for byte against reviewed golden files.
#include "analysis/codontable.h"
#include "harness/folders_fixture.h"
#include "maps/restmapreport.h"
#include "maps/sitesearch.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using maps::enzStruct;
using testing_support::fixture;
using testing_support::readText;

analysis::CodonTable standardCode() {
  return analysis::parseCodonTable(readText(std::string(VELMORA_SOURCE_DATA) + "/tables/codon.tab"));
}

std::vector<enzStruct> fixtureTable() {
  maps::EnzymeFilter all;
  all.degenerate = all.large = all.fourBase = all.fiveBase = true;
  auto r = maps::loadEnzymeFile(fixture("maps/enzyme.tab"), maps::LoadKind::Filtered, all);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.enzymes;
}

// Filler without A or G: no site of the fixture table reads in it on either strand.
std::string filler(size_t n) {
  const std::string unit = "TCCTTCTCTT";
  std::string s;
  while (s.size() < n) s += unit;
  return s.substr(0, n);
}

// Three enzymes cut after base 11: EcoRI and ApoI on GAATTC at 11, FokI from CATCC at 22.
std::string sequence80() {
  std::string s = filler(80);
  s.replace(10, 6, "GAATTC");
  s.replace(21, 5, "CATCC");
  return s;
}

// HindIII at 76..81 cuts after 77 and AluI after 79: names run past the block's end.
std::string sequence81() {
  std::string s = sequence80() + "T";
  s.replace(75, 6, "AAGCTT");
  return s;
}

// Seven AluI sites in the second block: a position list long enough to wrap.
std::string sequence160() {
  std::string s = sequence80() + filler(80);
  for (size_t j = 90; j <= 150; j += 10) s.replace(j - 1, 4, "AGCT");
  return s;
}

struct Mapped {
  std::vector<enzStruct> enzymes;
  maps::SiteMap sites;
};
Mapped search(const std::string& S, bool circular = false) {
  Mapped m{fixtureTable(), {}};
  m.sites = maps::findSites(S, m.enzymes, circular, maps::kMapCellCap);
  maps::storePositions(m.sites, m.enzymes);
  return m;
}

maps::MapReportOptions header() {
  maps::MapReportOptions o;
  o.versionText = "Velmora version 2.0.9 (4/5/2001)";
  o.title = "test Restriction Map";
  o.dateTime = "12/15/2026 1:00:00 PM";
  return o;
}

maps::MapReportOptions everything() {
  maps::MapReportOptions o = header();
  o.frames = {true, true, true, true, true, true};
  o.map = o.alphabetical = o.numeric = o.unique = o.few = o.frequencies = o.noCut = true;
  return o;
}

std::string report(const std::string& S, const maps::MapReportOptions& o) {
  const Mapped m = search(S, o.circular);
  const analysis::CodonTable code = standardCode();
  const auto lines = maps::frameLines(&code, S, maps::complementStrand(S), o.frames);
  return maps::mapReport(S, m.enzymes, m.sites, lines, o);
}

// On a mismatch the text written is kept next to the test binary for review.
void expectGolden(const std::string& actual, const std::string& name) {
  const std::string expected = readText(fixture("maps/" + name));
  if (actual != expected) {
    std::ofstream(name + ".actual", std::ios::binary) << actual;
    ADD_FAILURE() << "report differs from tests/fixtures/maps/" << name << "; written to " << name << ".actual";
  }
}

TEST(RestrictionMapReport, GoldenReports) {
  const struct {
    std::string sequence;
    maps::MapReportOptions options;
    const char* golden;
  } cases[] = {
      {sequence80(), header(), "restmap_80.txt"},
      {sequence81(), header(), "restmap_81.txt"},
      {sequence160(), everything(), "restmap_160_all.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    expectGolden(report(c.sequence, c.options), c.golden);
  }
}

TEST(RestrictionMapReport, AllBoxesClearLeavesTheHeaderOnly) {
  maps::MapReportOptions o = header();
  o.map = o.alphabetical = o.few = o.noCut = false;
  o.title.clear();
  o.circular = true;
  EXPECT_EQ(report(sequence80(), o),
            "Velmora version 2.0.9 (4/5/2001) Restriction Mapping Utility\n\n"
            "12/15/2026 1:00:00 PM\n80 base pairs\nCircular DNA (the ends are joined)\nTranslations:  none\n\n");
}

// Where a text starts in its line, from 0.
size_t columnOf(const std::string& report, const std::string& text) {
  const size_t at = report.find(text);
  if (at == std::string::npos) return std::string::npos;
  return at - (report.rfind('\n', at) + 1);
}

TEST(RestrictionMapReport, BlocksAndNameLines) {
  const std::string r80 = report(sequence80(), header());
  const std::string S = sequence80();
  // One block whose top line ends with three blanks and 80.
  EXPECT_NE(r80.find("1       " + S + "   80\n"), std::string::npos);
  EXPECT_EQ(r80.find("81 "), std::string::npos);
  // The three names at base 12 stand on three successive lines, each under base 12.
  const std::string under12(8 + 11, ' ');
  const size_t a = r80.find("\n" + under12 + "EcoRI   ");
  const size_t b = r80.find("\n" + under12 + "ApoI   ");
  const size_t c = r80.find("\n" + under12 + "FokI   ");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);

  // 81 bases: a second block of base 81 alone; a name running past base 80 is written whole.
  const std::string r81 = report(sequence81(), header());
  EXPECT_NE(r81.find("\n81      T   81\n81      A   81\n"), std::string::npos);
  EXPECT_EQ(columnOf(r81, "HindIII   \n"), 8 + 76);  // under base 77, on the EcoRI line
  EXPECT_EQ(columnOf(r81, "AluI   \n"), 8 + 78);     // under base 79, on the next line

  // 160 bases: exactly two blocks.
  const std::string r160 = report(sequence160(), header());
  EXPECT_NE(r160.find("\n81      "), std::string::npos);
  EXPECT_NE(r160.find("   160\n"), std::string::npos);
  EXPECT_EQ(r160.find("\n161"), std::string::npos);
}

TEST(RestrictionMapReport, PositionListWrapsUnderTheList) {
  const std::string r = report(sequence160(), header());
  // AluI: seven sites; the list wraps before the seventh onto a line of 51 blanks.
  EXPECT_NE(r.find("AluI      AG'CT                         7          92, 102, 112, 122, 132, 142, \n" +
                   std::string(51, ' ') + "152\n"),
            std::string::npos)
      << r;
}

TEST(RestrictionMapReport, SelectedEnzymeReport) {
  std::vector<enzStruct> two = fixtureTable();
  two.resize(2);
  EXPECT_EQ(maps::enzymeTableReport(two),
            "Restriction Enzyme Table:\n\n"
            "AatII     GACGT'C                       cuts at 5\t\tleaves -4 overhang\t\tIsoschizomers: ZraI.\n"
            "EcoRI     G'AATTC                       cuts at 1\t\tleaves 4 overhang\t\tIsoschizomers: none.\n");
}

TEST(RestrictionMapFrames, TranslateFrame) {
  const analysis::CodonTable code = standardCode();
  analysis::CodonTable partial = code;
  partial.codonAmino[size_t(code.codonNumber('T', 'G', 'G'))] = -1;  // a codon the file leaves out
  const struct {
    const analysis::CodonTable* table;
    const char* bases;
    const char* translation;
  } cases[] = {
      {&code, "ATGAAATAG", "M  K  *  "},
      {&code, "ATGNAA", "M  X  "},                      // N gives X
      {&code, "atgaaauag", "M  K  *  "},                // lower case and U
      {&partial, "TGGATG", "X  M  "},                   // an unlisted codon is X, not G
      {nullptr, "ATGAAA", "X  X  "},                    // no table read: X throughout
      {&code, "ATGAA", "M  "},                          // bases left over add nothing
      {&code, "AT\xe9GGG", "X  G  "},                   // a code above 127 is no base
  };
  for (const auto& c : cases) EXPECT_EQ(maps::TranslateFrame(c.table, c.bases), c.translation) << c.bases;
}

TEST(RestrictionMapFrames, LettersStandUnderTheMiddleBase) {
  const analysis::CodonTable code = standardCode();
  const std::string S = "ATGAAATAG";
  const auto lines = maps::frameLines(&code, S, maps::complementStrand(S), {true, true, true, true, true, true});
  EXPECT_EQ(lines[0], " M  K  *  ");  // under bases 2, 5 and 8
  EXPECT_EQ(lines[1], "  *  N  ");    // TGA AAT from base 2
  EXPECT_EQ(lines[2], "   E  I  ");  // GAA ATA from base 3
  // Frame -1: the codon of the complements of bases n, n-1, n-2 (CTA: L) under base n-1.
  ASSERT_EQ(lines[3].size(), S.size());
  EXPECT_EQ(lines[3], " H  F  L ");
  EXPECT_EQ(lines[4].size(), S.size());
  EXPECT_EQ(lines[5].size(), S.size());
}

TEST(RestrictionMapSequence, DocumentRowsBecomeDna) {
  EXPECT_EQ(maps::mapSequenceText("ACGU-UA"), "ACGTTA");
  EXPECT_EQ(maps::mapSequenceText("a~c.g*u(t)-"), "acgtt");
}

}  // namespace
