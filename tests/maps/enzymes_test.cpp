// The enzyme table as the map windows read it: the hand-made fixture, the supplier block, the
// filtered and the plasmid loads, bad lines, the character tables and where the file is found.
#include "harness/folders_fixture.h"
#include "maps/enzymes.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

namespace {

using maps::EnzymeFilter;
using maps::LoadKind;
using testing_support::fixture;
using testing_support::readText;

std::string names(const std::vector<maps::enzStruct>& v) {
  std::string s;
  for (const auto& e : v) s += (s.empty() ? "" : " ") + e.name;
  return s;
}

const std::string kHead = "header\nREBASE codes\n  N   Northern\n..\n";

TEST(EnzymeTable, TheFixtureLoadsWithTheAatIILineAsThePartWritesIt) {
  const auto r = maps::loadEnzymeFile(fixture("maps/enzyme.tab"), LoadKind::Filtered);
  ASSERT_TRUE(r.ok()) << r.error;
  // The defaults drop 4-, 5-, large and degenerate sites, and the isoschizomer line.
  EXPECT_EQ(names(r.enzymes), "AatII EcoRI BamHI HindIII SmaI");
  const maps::enzStruct& a = r.enzymes[0];
  EXPECT_EQ(a.name, "AatII");
  EXPECT_EQ(a.cut, 5);
  EXPECT_EQ(a.site, "GACGT'C");
  EXPECT_EQ(a.recognition, "GACGTC");
  EXPECT_EQ(a.siteLength, 6);
  EXPECT_EQ(a.overhang, -4);
  EXPECT_EQ(a.isoschizomers, "ZraI");
  EXPECT_EQ(a.suppliers, "FKMNOR");
  EXPECT_EQ(a.positionCount(), 0);
  EXPECT_EQ(r.enzymes[1].isoschizomers, "none");  // "! >FKNR"
  EXPECT_EQ(r.enzymes[1].suppliers, "FKNR");

  const auto all = maps::loadEnzymeFile(fixture("maps/enzyme.tab"), LoadKind::Plasmid);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.enzymes.size(), 17u);
  for (const auto& e : all.enzymes) {
    EXPECT_TRUE(e.suppliers.empty()) << e.name;
    EXPECT_NE(e.name, "Ecl136II");
  }
}

TEST(EnzymeTable, SupplierBlockFillsTheManufacturerListInFileOrder) {
  const auto s = maps::readSupplierFile(fixture("maps/enzyme.tab"));
  ASSERT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.block.codes, "@FKNR");
  EXPECT_EQ(s.block.nameOf('@'), "All Enzymes");
  EXPECT_EQ(s.block.nameOf('K'), "Kappa Enzymes");
  EXPECT_EQ(s.block.nameOf('R'), "Roe and Partners");
  EXPECT_EQ(s.block.nameOf('B'), "");
}

TEST(EnzymeTable, SupplierBlockCases) {
  struct Case {
    const char* what;
    std::string text;
    std::string codes;
    const char* error;  // part of the message, or nullptr
  };
  std::string many = "REBASE CODES for suppliers\n";
  for (char c = 'A'; c <= 'Z'; ++c) many += std::string(" ") + c + "  Name " + c + "\n";
  many += " A  Twenty-seventh\n..\n";
  const Case cases[] = {
      {"no REBASE codes line", "just a header\n..\nEcoRI 1 G'AATTC 4 ! >N\n", "@", nullptr},
      {"short lines skipped, case of the start ignored", "rebase CODES\n\nab\n  K   Kay\n..\n K  not a supplier\n",
       "@K", nullptr},
      {"letters outside A-Z skipped", "REBASE codes\n  k   lower\n  [   bracket\n  N   En\n..\n", "@N", nullptr},
      {"more than 26 suppliers: the rest skipped", many, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr},
      {"no code letter", "REBASE codes\n  12 34\n..\n", "@", "line 2"},
      {"no name", "REBASE codes\n  K    \n..\n", "@", "line 2"},
  };
  for (const Case& c : cases) {
    const auto s = maps::readSupplierBlock(c.text, "t.tab");
    if (c.error) {
      EXPECT_NE(s.error.find(c.error), std::string::npos) << c.what << ": " << s.error;
      EXPECT_NE(s.error.find("t.tab"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(s.error, "") << c.what;
      EXPECT_EQ(s.block.codes, c.codes) << c.what;
    }
  }
}

TEST(EnzymeTable, LoaderCases) {
  EnzymeFilter none;
  EnzymeFilter degen;
  degen.degenerate = true;
  EnzymeFilter four;
  four.fourBase = true;
  EnzymeFilter five;
  five.fiveBase = true;
  EnzymeFilter large;
  large.large = true;
  EnzymeFilter iso;
  iso.isoschizomers = true;
  EnzymeFilter listAll;
  listAll.listAll = true;
  EnzymeFilter byN;
  byN.supplier = 'N';
  EnzymeFilter byNAll = byN;
  byNAll.listAll = true;
  std::string longIso(1500, 'x');
  struct Case {
    const char* what;
    std::string body;  // after the ".." line
    EnzymeFilter filter;
    LoadKind kind;
    const char* expect;  // names, or the error's field when error
    int errorLine = 0;
  };
  const std::string three = "EcoRI 1 G'AATTC 4 ! >FN\nTaqI 1 T'CGA 2 ! >N\nBamHI 1 G'GATCC 4 ! >F\n";
  const Case cases[] = {
      {"empty enzyme section", "", none, LoadKind::Filtered, ""},
      {"three with the second dropped", three, none, LoadKind::Filtered, "EcoRI BamHI"},
      {"blank and short lines skipped", "\n   \nEcoRI 1 G'AATTC 4 ! >N\nabcde\n\nBamHI 1 G'GATCC 4 ! >N\n", none,
       LoadKind::Filtered, "EcoRI BamHI"},
      {"4-base cutters kept on request", three, four, LoadKind::Filtered, "EcoRI TaqI BamHI"},
      {"5-base sites", "FokI 14 GGATG 4 ! >N\nDdeI 1 C'TNAG 3 ! >N\n", five, LoadKind::Filtered, "FokI"},
      {"degenerate sites kept on request", "DdeI 1 C'TNAG 3 ! >N\nHincII 3 GTY'RAC 0 ! >N\n", degen,
       LoadKind::Filtered, "HincII"},
      {"7 letters dropped, 6 never by size", "BbvCI 2 CC'TCAGC 3 ! >N\nEcoRI 1 G'AATTC 4 ! >N\n", none,
       LoadKind::Filtered, "EcoRI"},
      {"large sites kept on request", "BbvCI 2 CC'TCAGC 3 ! >N\n", large, LoadKind::Filtered, "BbvCI"},
      {"listAll lifts degeneracy and size", "DdeI 1 C'TNAG 3 ! >N\nBbvCI 2 CC'TCAGC 3 ! >N\n", listAll,
       LoadKind::Filtered, "DdeI BbvCI"},
      {"isoschizomer line only on request", "EcoRI 1 G'AATTC 4 ! >N\n;Ecl136II 3 GAG'CTC 0 ! SacI >F\n", none,
       LoadKind::Filtered, "EcoRI"},
      {"isoschizomer line read without ';'", ";Ecl136II 3 GAG'CTC 0 ! SacI >F\n", iso, LoadKind::Filtered,
       "Ecl136II"},
      {"listAll lifts no isoschizomer filter", ";Ecl136II 3 GAG'CTC 0 ! SacI >F\n", listAll, LoadKind::Filtered, ""},
      {"a supplier filters", three, byNAll, LoadKind::Filtered, "EcoRI TaqI"},
      {"a supplier filter is not lifted by listAll", "BamHI 1 G'GATCC 4 ! >F\n", byNAll, LoadKind::Filtered, ""},
      {"a line without '>' has no supplier", "BamHI 1 G'GATCC 4 ! none\n", byN, LoadKind::Filtered, ""},
      {"plasmid: nothing filtered, ';' never read",
       "DdeI 1 C'TNAG 3 ! >N\n;Ecl136II 3 GAG'CTC 0 ! >F\nBbvCI 2 CC'TCAGC 3 ! >N\nTaqI 1 T'CGA 2 ! >N\n", iso,
       LoadKind::Plasmid, "DdeI BbvCI TaqI"},
      {"a line longer than 999 characters does not end the table",
       "BamHI 1 G'GATCC 4 ! " + longIso + " >F\nEcoRI 1 G'AATTC 4 ! >F\n", none, LoadKind::Filtered, "BamHI EcoRI"},
      {"several blanks between fields", "EcoRI    1    G'AATTC    4   !!  x   >F\n", none, LoadKind::Filtered,
       "EcoRI"},
      // Bad lines: the field is named with the line (the body starts on line 5).
      {"cut not a number", "EcoRI 1 G'AATTC 4 ! >N\nBamHI one G'GATCC 4 ! >N\n", none, LoadKind::Filtered, "cut", 6},
      {"overhang not a number", "BamHI 1 G'GATCC 4x ! >N\n", none, LoadKind::Filtered, "overhang", 5},
      {"no site", "BamHI 1", none, LoadKind::Plasmid, "cut", 5},
      {"overhang is the last field", "BamHI 1 G'GATCC 4\n", none, LoadKind::Filtered, "overhang", 5},
      {"nothing after the overhang but '!'", "BamHI 1 G'GATCC 4 ! !\n", none, LoadKind::Filtered, "isoschizomers", 5},
      {"a line starting with a blank", "   BamHI 1 G'GATCC 4 ! >F\n", none, LoadKind::Filtered, "name", 5},
  };
  for (const Case& c : cases) {
    const auto r = maps::loadEnzymes(kHead + c.body, "t.tab", c.kind, c.filter);
    if (c.errorLine) {
      EXPECT_TRUE(r.enzymes.empty()) << c.what;  // callers keep no half-read table
      EXPECT_NE(r.error.find("t.tab, line " + std::to_string(c.errorLine)), std::string::npos)
          << c.what << ": " << r.error;
      EXPECT_NE(r.error.find(std::string("\"") + c.expect + "\""), std::string::npos) << c.what << ": " << r.error;
    } else {
      EXPECT_TRUE(r.ok()) << c.what << ": " << r.error;
      EXPECT_EQ(names(r.enzymes), c.expect) << c.what;
    }
  }
}

TEST(EnzymeTable, WithoutTheEndLineThereAreNoEnzymes) {
  const auto r = maps::loadEnzymes("REBASE codes\n N Nor\nEcoRI 1 G'AATTC 4 ! >N\n", "t", LoadKind::Plasmid);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.enzymes.empty());
  EXPECT_FALSE(maps::loadEnzymeFile("/nonexistent/enzyme.tab", LoadKind::Plasmid).ok());
}

TEST(EnzymeTable, MatchAndComplementTables) {
  const std::pair<char, const char*> iupac[] = {{'R', "AG"},  {'K', "GT"},  {'Y', "CT"},  {'S', "CG"},
                                                {'M', "AC"},  {'W', "AT"},  {'B', "CGT"}, {'V', "ACG"},
                                                {'D', "AGT"}, {'H', "ACT"}, {'N', "ACGNT"}};
  for (auto [r, ok] : iupac)
    for (int s = 0; s < 256; ++s) {
      const bool want = s == r || (s != 0 && std::string(ok).find(static_cast<char>(s)) != std::string::npos);
      EXPECT_EQ(maps::accepts(static_cast<unsigned char>(r), static_cast<unsigned char>(s)), want)
          << r << " against " << s;
    }
  EXPECT_FALSE(maps::accepts('A', 'N'));  // a sequence N is accepted only by a recognition N
  EXPECT_FALSE(maps::accepts('T', 'U'));
  EXPECT_TRUE(maps::accepts(200, 200));  // beyond the tables: only itself
  EXPECT_FALSE(maps::accepts('N', 200));
  const std::string from = "ATCGRYKMSWBVDHNU", to = "TAGCYRKMSWBVDHNU";
  for (size_t i = 0; i < from.size(); ++i)
    EXPECT_EQ(maps::complementOf(static_cast<unsigned char>(from[i])), static_cast<unsigned char>(to[i]));
  for (int c : {0, 90, 91, 92, 127, 128, 255}) EXPECT_EQ(maps::complementOf(static_cast<unsigned char>(c)), c);
}

TEST(EnzymeTable, FoundInTheSettingsFolderFirstThenTheProgramTables) {
  testing_support::TempFolders f;
  const std::string settings = f.settingsDir(), program = f.programDir();
  plat::removeFile(f.program("tables/enzyme.tab"));
  EXPECT_EQ(maps::findEnzymeTable(settings, program), "");
  const std::string msg = maps::missingEnzymeTableMessage(settings, program);
  for (const std::string& part : {std::string("enzyme.tab"), settings, program + "/tables",
                                  std::string("scripts/enzyme-table")})
    EXPECT_NE(msg.find(part), std::string::npos) << part;
  testing_support::writeText(f.program("tables/enzyme.tab"), "program");
  EXPECT_EQ(readText(maps::findEnzymeTable(settings, program)), "program");
  testing_support::writeText(f.settings("enzyme.tab"), "settings");
  EXPECT_EQ(readText(maps::findEnzymeTable(settings, program)), "settings");
}

}  // namespace
