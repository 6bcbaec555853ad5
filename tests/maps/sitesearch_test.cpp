// The site search: positions on both strands, circular windows, caps, progress and cancel, and
// a comparison with a literal per-window search on random sequences.
#include "harness/folders_fixture.h"
#include "maps/sitesearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using maps::enzStruct;
using maps::LoadKind;
using testing_support::fixture;

// A gtest ASSERT needs a void function, so a failed load is only an EXPECT here: the error is
// reported and the test goes on with whatever enzymes were returned.
std::vector<enzStruct> fixtureEnzymes() {
  auto r = maps::loadEnzymeFile(fixture("maps/enzyme.tab"), LoadKind::Plasmid);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.enzymes;
}

// Returns a reference into v, so the vector must outlive its use. A missing name throws, which
// ends the test instead of searching with a wrong enzyme.
const enzStruct& byName(const std::vector<enzStruct>& v, const std::string& name) {
  for (const auto& e : v)
    if (e.name == name) return e;
  throw std::runtime_error("no enzyme " + name);
}

// The search exactly as the windows did it: every start base, every enzyme, window by window.
struct Reference {
  // One list per enzyme, in table order; each holds the cuts in the order found, 500 at most.
  std::vector<std::vector<int32_t>> positions;
  // Indexed by position 0 to n, hence n + 1 entries; each holds the indexes of the enzymes cutting
  // there, up to the cap.
  std::vector<std::vector<int32_t>> cells;
};
Reference literalSearch(const std::string& sequence, const std::vector<enzStruct>& enz, bool circular, int cap) {
  std::string S;
  for (char c : sequence) S += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const int n = static_cast<int>(S.size());
  // Complemented base for base but not reversed, so C[i] stands opposite S[i] and the bottom
  // strand has to be read backwards through it.
  std::string C;
  for (char c : S) C += static_cast<char>(maps::complementOf(static_cast<unsigned char>(c)));
  Reference r;
  r.positions.resize(enz.size());
  r.cells.resize(static_cast<size_t>(n) + 1);
  auto acc = [](char a, char b) { return maps::accepts(static_cast<unsigned char>(a), static_cast<unsigned char>(b)); };
  auto record = [&](size_t k, int p) {
    // The remainder keeps the sign of the dividend in C++, so n is added before the second one.
    // With n = 30, position 0 gives -1, then 29, then 30.
    if (circular) p = ((p - 1) % n + n) % n + 1;  // every cut on the circle: 1 to n
    // Must come before both stores: a hit beyond the 500th enters neither the list nor the cell.
    if (r.positions[k].size() >= 500) return;
    r.positions[k].push_back(p);
    // On linear DNA a cut can fall outside the molecule, such as -7 or n + 7. It stays in the list
    // but has no cell to go into.
    if (p >= 0 && p <= n && static_cast<int>(r.cells[static_cast<size_t>(p)].size()) < cap)
      r.cells[static_cast<size_t>(p)].push_back(static_cast<int32_t>(k));
  };
  // Bases run outside and enzymes inside, so a cell fills by window start first and by table order
  // within one start. That order decides which enzymes get in before the cap.
  for (int j = 1; j <= n; ++j)
    for (size_t k = 0; k < enz.size(); ++k) {
      const std::string& rec = enz[k].recognition;
      const int L = enz[k].siteLength, c = enz[k].cut;
      // With no letters to compare, top would stay true and the enzyme would match at every base.
      if (L == 0) continue;
      // Takes the windows that need no wrapping. On a circle a window ending exactly at base n is
      // left to the other branch, so it is still examined only once.
      if (j + L - 1 < n || (j + L - 1 == n && !circular)) {
        bool top = true, bottom = true;
        for (int l = 1; l <= L; ++l) top = top && acc(rec[l - 1], S[j + l - 2]);
        // Reads the complement from the window's last base back to its first: l = 1 looks at C[j +
        // L - 2], l = L at C[j - 1].
        for (int l = 1; l <= L; ++l) bottom = bottom && acc(rec[l - 1], C[j + L - l - 1]);
        // The top strand wins, so a palindrome is recorded once. With L = 5 and c = 14, a top
        // window at 3 cuts at 17, and a bottom window at 20 cuts at 20 + 5 - 14 - 1 = 10.
        if (top) record(k, j + c);
        else if (bottom) record(k, j + L - c - 1);
      } else if (circular && j + L - 1 >= n) {
        // The tail from base j followed by as many bases from the start as the site still needs.
        // For n = 10, j = 8 and L = 6 that is bases 8 to 10 and then 1 to 3; for a window ending
        // at base n nothing is added.
        std::string W = S.substr(static_cast<size_t>(j - 1)) + S.substr(0, static_cast<size_t>(L - (n - j + 1)));
        // substr stops at the end of S, so W gets at most the tail and one whole turn. A
        // three-base circle gives six letters from base 1 but only five from base 2, too few for a
        // six-base site.
        if (static_cast<int>(W.size()) < L) continue;
        std::string WC;
        for (char x : W) WC += static_cast<char>(maps::complementOf(static_cast<unsigned char>(x)));
        bool top = true, bottom = true;
        for (int l = 1; l <= L; ++l) top = top && acc(rec[l - 1], W[l - 1]);
        for (int l = 1; l <= L; ++l) bottom = bottom && acc(rec[l - 1], WC[L - l]);
        int p;
        // Still counted on from j, so it may pass n; record brings it back. With n = 10, a window
        // at 8 with c = 5 gives 13, stored as 3.
        if (top) p = j + c;
        else if (bottom) p = j + L - c - 1;
        else continue;
        record(k, p);
      }
    }
  return r;
}

// Only the capitals of site become the recognition, so "G'AATTC" gives six letters and "''" gives
// none. The cut is not taken from the apostrophe; the caller must pass a value that fits it.
enzStruct enzyme(const std::string& name, const std::string& site, int cut) {
  enzStruct e;
  e.name = name;
  e.site = site;
  for (char c : site)
    if (c >= 'A' && c <= 'Z') e.recognition += c;
  e.siteLength = static_cast<int32_t>(e.recognition.size());
  e.cut = cut;
  return e;
}

std::vector<int32_t> cell(const maps::SiteMap& m, int32_t p) {
  auto s = m.enzymesAt(p);
  return {s.begin(), s.end()};
}

TEST(SiteSearch, SearchCases) {
  const auto fx = fixtureEnzymes();
  struct Case {
    const char* what;
    std::string sequence;
    std::vector<enzStruct> enzymes;
    bool circular;
    // One list per enzyme of the case, in the same order; an empty inner list means the enzyme
    // must find nothing.
    std::vector<std::vector<int32_t>> positions;
  };
  const Case cases[] = {
      {"a site ending at base n on linear DNA", "TTTTGAATTC", {byName(fx, "EcoRI")}, false, {{6}}},
      {"a site across the origin, reduced by n", "GTCTTTTGAC", {byName(fx, "AatII")}, true, {{3}}},
      {"no site across the origin on linear DNA", "GTCTTTTGAC", {byName(fx, "AatII")}, false, {{}}},
      {"a site ending at base n on circular DNA, once", "TTTTGAATTC", {byName(fx, "EcoRI")}, true, {{6}}},
      {"a palindrome once, from the top strand", "AGGATCCA", {byName(fx, "BamHI")}, false, {{3}}},
      {"bottom-strand GGATG at 20..24 gives 10", std::string(19, 'A') + "CATCC" + std::string(6, 'A'),
       {byName(fx, "FokI")}, false, {{10}}},
      {"top-strand GGATG: the cut beyond the end stays in the list", "AAGGATGAAA", {byName(fx, "FokI")}, false,
       {{17}}},
      {"a cut before the site", "GACAAAAAATCTTTTTTTTTTT", {byName(fx, "Hin4I")}, false, {{-7}}},
      // On a circle every cut lands on the molecule, 1 to n.
      {"a cut past base n of a circle comes round", std::string(45, 'A') + "GGATG" + std::string(6, 'A'),
       {byName(fx, "FokI")}, true, {{4}}},
      {"a bottom-strand cut before base 1 of a circle comes round", "A" + std::string("CATCC") + std::string(24, 'A'),
       {byName(fx, "FokI")}, true, {{22}}},
      {"a cut before base 1 of a circle is one after base n", std::string(9, 'A') + "CATCC" + std::string(16, 'A'),
       {byName(fx, "FokI")}, true, {{30}}},
      {"a cut before the site on a circle", "GACAAAAAATCTTTTTTTTTTT", {byName(fx, "Hin4I")}, true, {{15}}},
      {"recognition N accepts any base", "AACCATGGAA", {byName(fx, "BsaJI")}, false, {{4}}},
      {"a sequence N is accepted only by a recognition N", "GANTTCCCNNGG",
       {byName(fx, "EcoRI"), byName(fx, "BsaJI")}, false, {{}, {8}}},
      {"R, Y, W and S", "GAATTTGATTCGTGAC",
       {byName(fx, "ApoI"), byName(fx, "TfiI"), byName(fx, "Tsp45I"), byName(fx, "HincII")}, false,
       {{2}, {8}, {12}, {}}},
      {"lower case counts as upper case", "ttgaattc", {byName(fx, "EcoRI")}, false, {{4}}},
      {"bytes outside the tables match only themselves", std::string("\xC9GAATTC\x7F", 8),
       {byName(fx, "EcoRI"), enzyme("Odd", "GGG", 1)}, true, {{3}, {}}},
      {"circular DNA shorter than the site", "GAA", {byName(fx, "EcoRI")}, true, {{}}},
      {"a site without letters finds nothing", "ACGT", {enzyme("Empty", "''", 0)}, true, {{}}},
  };
  for (const Case& c : cases) {
    const auto m = maps::findSites(c.sequence, c.enzymes, c.circular, maps::kMapCellCap);
    EXPECT_EQ(m.positions, c.positions) << c.what;
    // The reference is held to the same hand-written positions, so the random tests below compare
    // against a search that has itself been checked.
    const auto ref = literalSearch(c.sequence, c.enzymes, c.circular, maps::kMapCellCap);
    EXPECT_EQ(ref.positions, c.positions) << c.what << " (literal search)";
  }
}

TEST(SiteSearch, SixHundredSitesKeepTheFirstFiveHundred) {
  std::string seq;
  for (int i = 0; i < 600; ++i) seq += "GAATTC";
  const std::vector<enzStruct> e = {enzyme("EcoRI", "G'AATTC", 1)};
  const auto m = maps::findSites(seq, e, true, maps::kPlasmidCellCap);
  // Fatal on purpose, because the loop after it indexes up to 499.
  ASSERT_EQ(m.positions[0].size(), 500u);
  // Copy i starts at base 6i + 1 and is cut one base further on, which gives 6i + 2; the last one
  // kept is at 2996.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(m.positions[0][static_cast<size_t>(i)], 6 * i + 2);
  EXPECT_EQ(m.countAt(2 + 6 * 499), 1);
  EXPECT_EQ(m.countAt(2 + 6 * 500), 0);  // the 501st site is not recorded at all
}

TEST(SiteSearch, CellsHoldTheFirstTenOrTwentyFourFoundAndEveryEnzymeKeepsItsPosition) {
  std::vector<enzStruct> e;
  for (int i = 0; i < 30; ++i) e.push_back(enzyme("E" + std::to_string(i), "G'AATTC", 1));
  // A second site at another base, for the first and the last enzyme of the table.
  e.push_back(enzyme("Late", "AA'TT", 2));
  // Inserting at the front moves the thirty equal enzymes to indexes 1 to 30 and leaves "Late" at
  // 31; the expected indexes below rest on this.
  e.insert(e.begin(), enzyme("First", "AA'TT", 2));
  const std::string seq = "CCGAATTCCC";
  for (int cap : {maps::kMapCellCap, maps::kPlasmidCellCap}) {
    const auto m = maps::findSites(seq, e, false, cap);
    std::vector<int32_t> want;
    // GAATTC starts at base 3, so all thirty cut at 4 and the cell keeps indexes 1 to cap.
    for (int k = 1; k <= cap; ++k) want.push_back(k);
    EXPECT_EQ(cell(m, 4), want) << cap;
    // The cap limits the cells only; enzymes that found no room in the cell must still have their
    // position.
    for (size_t k = 1; k <= 30; ++k) EXPECT_EQ(m.positions[k], std::vector<int32_t>{4});
    EXPECT_EQ(m.positions[0], std::vector<int32_t>{6});
    EXPECT_EQ(cell(m, 6), (std::vector<int32_t>{0, 31}));
    EXPECT_EQ(m.cutPositions(), (std::vector<int32_t>{4, 6}));
  }
}

TEST(SiteSearch, ProgressFromFiftyThousandAndOneBasesWithCancel) {
  const std::vector<enzStruct> e = {enzyme("EcoRI", "G'AATTC", 1)};
  std::vector<int> none, hundred;
  maps::findSites(std::string(50000, 'A'), e, false, 10, [&](int v) {
    none.push_back(v);
    return true;
  });
  // 49995 + 6 makes 50001 bases, the shortest length expected to report progress. The site starts
  // at 49996 and so cuts at 49997.
  const auto m = maps::findSites(std::string(49995, 'A') + "GAATTC", e, false, 10, [&](int v) {
    hundred.push_back(v);
    return true;
  });
  EXPECT_TRUE(none.empty());
  ASSERT_EQ(hundred.size(), 100u);
  for (int v = 0; v < 100; ++v) EXPECT_EQ(hundred[static_cast<size_t>(v)], v);
  EXPECT_FALSE(m.cancelled);
  EXPECT_EQ(m.positions[0], std::vector<int32_t>{49997});
  int calls = 0;
  // The callback first returns false at 5, so it is called for 0 to 5, six times, and must not be
  // called again after that.
  const auto stopped = maps::findSites(std::string(60000, 'A'), e, false, 10, [&](int v) {
    ++calls;
    return v < 5;
  });
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_EQ(calls, 6);
}

TEST(SiteSearch, AgreesWithTheLiteralSearchOnRandomSequences) {
  auto enz = fixtureEnzymes();
  // Sites longer than some sequences, and one as long as a whole turn.
  enz.push_back(enzyme("Long", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNACGT", 3));
  // The negative cut puts positions before the site: on linear DNA a match at base 1 gives -2,
  // which belongs in the list but in no cell.
  enz.push_back(enzyme("Two", "AC", -3));
  // A fixed seed, and a generator whose output the standard defines, so a failing round comes back
  // the same on the next run.
  std::mt19937 rng(12345);
  const std::string letters = "ACGTACGTACGTNRYWSacgt";
  for (int round = 0; round < 300; ++round) {
    // The first hundred rounds use 1 to 12 bases, where windows wrap or do not fit at all; the
    // later ones go up to 300.
    const size_t n = 1 + rng() % (round < 100 ? 12 : 300);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += letters[rng() % letters.size()];
    const bool circular = round % 2 == 0;
    // Circularity alternates by twos and the cap by threes, so six rounds in a row cover all four
    // combinations.
    const int cap = round % 3 == 0 ? maps::kMapCellCap : maps::kPlasmidCellCap;
    const auto m = maps::findSites(s, enz, circular, cap);
    const auto ref = literalSearch(s, enz, circular, cap);
    ASSERT_EQ(m.positions, ref.positions) << s << (circular ? " circular" : " linear");
    for (size_t p = 0; p <= n; ++p)
      ASSERT_EQ(cell(m, static_cast<int32_t>(p)), ref.cells[p]) << s << " at " << p;
  }
}

TEST(SiteSearch, PlasmidSearchIsTheCircularMapSearchWithFiltersLiftedMinusIsoschizomerLines) {
  maps::EnzymeFilter lifted;
  lifted.listAll = true;
  const auto mapTable = maps::loadEnzymeFile(fixture("maps/enzyme.tab"), LoadKind::Filtered, lifted);
  const auto plasmidTable = maps::loadEnzymeFile(fixture("maps/enzyme.tab"), LoadKind::Plasmid);
  ASSERT_TRUE(mapTable.ok() && plasmidTable.ok());
  // Fatal, since the loop walks both tables with one index.
  ASSERT_EQ(mapTable.enzymes.size(), plasmidTable.enzymes.size());
  for (size_t k = 0; k < mapTable.enzymes.size(); ++k) {
    EXPECT_EQ(mapTable.enzymes[k].name, plasmidTable.enzymes[k].name);
    EXPECT_EQ(mapTable.enzymes[k].recognition, plasmidTable.enzymes[k].recognition);
    EXPECT_EQ(mapTable.enzymes[k].cut, plasmidTable.enzymes[k].cut);
  }
  std::mt19937 rng(7);
  std::string s;
  for (int i = 0; i < 5000; ++i) s += "ACGT"[rng() % 4];
  // The caps differ, 10 against 24, but they bear only on the cells, so the position lists can be
  // compared directly.
  EXPECT_EQ(maps::findSites(s, mapTable.enzymes, true, 10).positions,
            maps::findSites(s, plasmidTable.enzymes, true, 24).positions);
}

TEST(SiteSearch, LongSequencesSplitAcrossThreadsAgreeWithOnePass) {
  auto enz = fixtureEnzymes();
  std::mt19937 rng(99);
  std::string s;
  for (int i = 0; i < 400000; ++i) s += "ACGTN"[rng() % 5];
  for (bool circular : {false, true}) {
    const auto whole = maps::findSites(s, enz, circular, 24);
    // A callback that never cancels must leave the positions as they are without one.
    const auto withProgress = maps::findSites(s, enz, circular, 24, [](int) { return true; });
    const auto ref = literalSearch(s, enz, circular, 24);
    EXPECT_EQ(whole.positions, ref.positions);
    EXPECT_EQ(withProgress.positions, ref.positions);
    // Visits only the cells the search reports as cut, and uses each position as an index into the
    // reference, so cutPositions must stay within 0 to n.
    for (int32_t p : whole.cutPositions()) ASSERT_EQ(cell(whole, p), ref.cells[static_cast<size_t>(p)]);
  }
}

}  // namespace
