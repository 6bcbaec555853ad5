/*
 * Tests the tables of preference keys and the functions that read and write those keys through
 * Velmora.ini. The first three tests look at the tables alone: order, duplicates, spelling, types
 * and default texts. The others set up temporary folders before opening the ini file, and three of
 * them walk allKeys() and pick the reader by each key's type, so a key added to either list is
 * tested without touching the loops. A value goes through settings::write into the file and comes
 * back through the typed readers, which fall back to a default when nothing usable is stored.
 */
#include "settings/prefkeys.h"

#include "harness/folders_fixture.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using settings::KeyType;
using settings::PrefKey;
namespace keys = settings::keys;

// Compares with case, although the file itself does not, so a changed capital in a table entry
// counts as missing. The result points at the table's own entry; nullptr means neither list has
// it.
const PrefKey* findExact(std::string_view section, std::string_view key) {
  for (const auto& k : settings::preferenceKeys())
    if (k.section == section && k.key == key) return &k;
  for (const auto& k : settings::otherKeys())
    if (k.section == section && k.key == key) return &k;
  return nullptr;
}

// Copies both lists, the dialog's keys first. The order is the same on each call, and the
// round-trip test depends on that to number the keys.
std::vector<PrefKey> allKeys() {
  std::vector<PrefKey> v(settings::preferenceKeys().begin(), settings::preferenceKeys().end());
  v.insert(v.end(), settings::otherKeys().begin(), settings::otherKeys().end());
  return v;
}

TEST(PrefKeys, TableHoldsTheDialogKeysSectionBySectionWithoutDuplicates) {
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"phrap contig editor", 79}, {"Mutual Information", 29}, {"Covariation", 11},
      {"Potential Pairings", 27},  {"ORF searching", 3},       {"Translation", 5},
      {"Consensus Sequence", 3},   {"Pairwise Alignment", 6},  {"General", 4},
      {"General Defaults", 2},     {"RNA Base Pairs", 5},      {"Preferences", 1}};
  std::vector<std::pair<std::string, size_t>> runs;
  // Counts runs and not totals: sections A A B A would give A 2, B 1, A 1, so a key placed away
  // from its section fails even when the totals are right.
  for (const auto& k : settings::preferenceKeys()) {
    if (runs.empty() || runs.back().first != k.section) runs.emplace_back(std::string(k.section), 0);
    ++runs.back().second;
  }
  EXPECT_EQ(runs, expected);  // each section one run, in the dialog's order
  // The twelve counts above add up to 175, so adding a key means changing its section's count and
  // this number together.
  EXPECT_EQ(settings::preferenceKeys().size(), 175u);

  // The file compares names without case, so a case-only difference is a collision too.
  auto all = allKeys();
  // Starting j after i compares each pair once and no key with itself. Section and key must both
  // match to collide; the same key name in two sections is allowed.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(plat::equalsNoCase(all[i].section, all[j].section) && plat::equalsNoCase(all[i].key, all[j].key))
          << all[i].section << " / " << all[i].key;
}

TEST(PrefKeys, LevelKeysAreFormedFromThePrefixAndTheLevelNumber) {
  for (int n = 1; n <= 10; ++n) {
    // The arrays start at 0 but the stored names at 1: n = 1 takes element 0, whose key is
    // "threshhold 1".
    const auto& t = keys::LevelThreshold[n - 1];
    const auto& c = keys::LevelColour[n - 1];
    const auto& f = keys::LevelFontColour[n - 1];
    EXPECT_EQ(t.key, "threshhold " + std::to_string(n));
    EXPECT_EQ(c.key, "color " + std::to_string(n));
    EXPECT_EQ(f.key, "font color " + std::to_string(n));
    // The arrays and the list are reached separately, so this makes sure that each level key is
    // also in the list, under the contig editor's section.
    for (const PrefKey* k : {&t, &c, &f}) EXPECT_NE(findExact("phrap contig editor", k->key), nullptr) << k->key;
  }
}

// One expected table entry. The default is text whatever the type, because the table holds it that
// way: a colour is "16777215" and a true Bool "1".
struct Spot {
  const char* section;
  const char* key;
  KeyType type;
  const char* def;
};

TEST(PrefKeys, ExactSpellingsTypesAndDefaults) {
  using enum KeyType;
  const Spot spots[] = {
      {"phrap contig editor", "relative phd file directory", String, "phd_Dir"},
      {"phrap contig editor", "length of subsequence to test for directional orientation", Int, "150"},
      {"phrap contig editor", "gap initiation penalty", String, "12"},
      {"phrap contig editor", "threshhold 1", Int, "0"},
      {"phrap contig editor", "color 10", Colour, "16777215"},
      {"phrap contig editor", "font color 7", Colour, "0"},
      {"phrap contig editor", "above threshhold back color", Colour, "16777215"},
      {"phrap contig editor", "number of undo levels", Int, "4"},
      {"phrap contig editor", "auto-synchronize trace scrolling", Bool, "1"},
      {"phrap contig editor", "default trace height (pixels)", Int, "200"},
      {"phrap contig editor", "threshhold for contig consensus", String, "60"},
      {"phrap contig editor", "non-consensus phrap character", String, " "},
      {"phrap contig editor", "show ABI base calls on traces", Bool, "1"},
      {"phrap contig editor", "Low Quality Scan Thresshold", Int, "20"},
      {"phrap contig editor", "Low Quality Threshhold Number of Bases for non-matches to consensus", Int, "7"},
      {"phrap contig editor", "Edge of triangular matrix area to ignore for standard", Int, "0"},
      {"phrap contig editor", "auto-choose alignment speed-up parameter", Bool, "0"},
      {"phrap contig editor", "Include genetic code in nexus output", Bool, "0"},
      {"phrap contig editor", "Right side of naming convention", String, "_"},
      {"Mutual Information", "Set Mxy to Hx when X is Y", Bool, "1"},
      {"Mutual Information", "Pbest number", Int, "95"},
      {"Mutual Information", "Nbest number", Int, "90"},
      {"Mutual Information", "App Path", String, "0"},
      {"Mutual Information", "Pbest All Data", Bool, "0"},
      {"Covariation", "Macintosh File Format", Bool, "0"},
      {"Covariation", "List Alignment Numbering", Bool, "1"},
      {"Potential Pairings", "gap-gap pairs", Bool, "1"},
      {"Potential Pairings", "U-gap pairs", Bool, "0"},
      {"Potential Pairings", "Allowed Mismatches", Int, "1"},
      {"Potential Pairings", "Table Frequencies", Bool, "1"},
      {"Potential Pairings", "Mac File Format", Bool, "0"},
      {"ORF searching", "stop codons", String, "UGA;UAA;UAG"},
      {"ORF searching", "minimum ORF size", Int, "50"},
      {"Translation", "show entire nucleic acid sequence", Bool, "1"},
      {"Consensus Sequence", "threshhold", Int, "40"},
      {"Consensus Sequence", "non consensus character", String, " "},
      {"Pairwise Alignment", "amino acid gap initiate penalty", Int, "8"},
      {"General", "Nucleotide characters included in calculations", String, "AGCT"},
      {"General", "Amino acid characters included in calculations", String, "ACDEFGHIKLMNPQRSTVWY"},
      {"RNA Base Pairs", "Watson-Crick", Colour, "32768"},
      {"RNA Base Pairs", "Wobble", Colour, "65535"},
      {"RNA Base Pairs", "Mismatch", Colour, "255"},
      {"RNA Base Pairs", "involving unknown characters or gaps", Colour, "0"},
      {"Preferences", "Current Page", Int, "0"},
      {"General Defaults", "Recent File 3", String, ""},
      {"General Defaults", "Open File Filter", Int, "1"},
      {"General Defaults", "Save File Filter", Int, "1"},
      {"WWW", "Default Browser", String, "none"},
  };
  for (const auto& s : spots) {
    const PrefKey* k = findExact(s.section, s.key);
    // Has to be an ASSERT: the next lines dereference k, so the test must stop at a key that was
    // not found.
    ASSERT_NE(k, nullptr) << s.section << " / " << s.key;
    EXPECT_EQ(k->type, s.type) << s.key;
    EXPECT_EQ(k->def, s.def) << s.key;
  }
  EXPECT_EQ(keys::TempDirectory.key, "temp directory");
  EXPECT_EQ(keys::BlastDatabaseDirectory.key, "BLAST database directory");
  // Here the index is the number in the name, unlike the level arrays, where element 0 carries
  // number 1.
  EXPECT_EQ(keys::RecentFile[2].key, "Recent File 2");
  EXPECT_EQ(keys::CodonTable.section, "Codon Table");
  EXPECT_EQ(keys::CodonTable.key, "Codon Table");
}

TEST(PrefKeys, MissingFileGivesEveryDefault) {
  testing_support::TempFolders folders;
  const std::string dir = folders.programDir();
  plat::IniFile ini("Velmora.ini");
  // No ini file has been written, so each value read here can only be a default.
  for (const auto& k : allKeys()) {
    switch (k.type) {
      case KeyType::Bool: EXPECT_EQ(settings::readBool(ini, k), k.def != "0") << k.key; break;
      // -999 appears only if a default text does not parse as a number, which keeps such a text
      // from passing as a plain 0.
      case KeyType::Int: EXPECT_EQ(settings::readInt(ini, k), plat::strToIntDef(k.def, -999)) << k.key; break;
      case KeyType::Colour: EXPECT_EQ(settings::readColour(ini, k), unsigned(plat::strToIntDef(k.def, -999))) << k.key; break;
      // Some text defaults are folders or files below the program folder, so the expected text is
      // worked out from dir and not taken from k.def.
      case KeyType::String: EXPECT_EQ(settings::readString(ini, k), settings::defaultText(k, dir)) << k.key; break;
    }
  }
  EXPECT_EQ(settings::readColour(ini, keys::LevelColour[0]), 0xFFFFFFu);
  EXPECT_EQ(settings::readString(ini, keys::TempDirectory), dir + "/Temp");
  EXPECT_EQ(settings::readString(ini, keys::BlastDatabaseDirectory), dir + "/database");
  EXPECT_EQ(settings::readString(ini, keys::OpenFileDirectory), dir);
  EXPECT_EQ(settings::readString(ini, keys::SaveFileDirectory), dir);
  EXPECT_EQ(settings::readString(ini, keys::CodonTable), dir + "/tables/codon.tab");
  EXPECT_EQ(settings::readString(ini, keys::ContigNonConsensusCharacter), " ");
  EXPECT_FALSE(plat::fileExists(ini.path()));  // reading creates nothing
}

TEST(PrefKeys, TextThatIsNotAnIntegerGivesTheDefault) {
  testing_support::TempFolders folders;
  plat::IniFile ini("Velmora.ini");
  // Written straight to the ini file, past the typed settings::write. "12a" begins with digits, so
  // a reader that stopped at the first bad character would give 12 and not the default.
  for (const auto& k : allKeys())
    if (k.type != KeyType::String) ini.writeString(k.section, k.key, "12a");
  for (const auto& k : allKeys()) {
    switch (k.type) {
      case KeyType::Bool: EXPECT_EQ(settings::readBool(ini, k), k.def != "0") << k.key; break;
      case KeyType::Int: EXPECT_EQ(settings::readInt(ini, k), settings::defaultInt(k)) << k.key; break;
      case KeyType::Colour: EXPECT_EQ(settings::readColour(ini, k), unsigned(settings::defaultInt(k))) << k.key; break;
      // Any text is a valid String value, so there is no bad input to test.
      case KeyType::String: break;
    }
  }
  // Kept as text, but the contig window reads it as a number.
  settings::write(ini, keys::ContigConsensusThreshold, "sixty");
  EXPECT_EQ(settings::readString(ini, keys::ContigConsensusThreshold), "sixty");
  // The stored "sixty" is no number, so readInt gives the key's default, 60, while readString
  // still returns the text itself.
  EXPECT_EQ(settings::readInt(ini, keys::ContigConsensusThreshold), 60);
  settings::write(ini, keys::ContigConsensusThreshold, "75");
  EXPECT_EQ(settings::readInt(ini, keys::ContigConsensusThreshold), 75);
}

TEST(PrefKeys, ColoursOutsideTheRangeAreTakenToTheNearerEnd) {
  testing_support::TempFolders folders;
  plat::IniFile ini("Velmora.ini");
  // One step outside each end: -1 is below 0, and 16777216 is 0xFFFFFF + 1. The default of this
  // key is 0xFFFFFF, so the 0 read back below shows that the value was clamped and not replaced by
  // the default.
  settings::write(ini, keys::LevelColour[0], -1);
  settings::write(ini, keys::LevelFontColour[0], 16777216);
  EXPECT_EQ(settings::readColour(ini, keys::LevelColour[0]), 0u);
  EXPECT_EQ(settings::readColour(ini, keys::LevelFontColour[0]), 0xFFFFFFu);
}

TEST(PrefKeys, ReaderDefaultsDifferFromTheDialogAndLoseToAStoredValue) {
  namespace rd = settings::readerDefaults;
  testing_support::TempFolders folders;
  plat::IniFile ini("Velmora.ini");
  ASSERT_EQ(settings::readerDefaultList().size(), 8u);
  // An entry equal to the dialog's default would make no difference to its reader, so each one
  // must differ.
  for (const auto& r : settings::readerDefaultList())
    EXPECT_NE(r.def, settings::defaultText(*r.key, folders.programDir())) << r.key->key;

  // Nothing is stored yet, so the same setting gives two answers: 100 through the reader's entry
  // and 150 through the dialog's key.
  EXPECT_EQ(settings::readInt(ini, rd::AddAceContigsDirectionTestLength), 100);
  EXPECT_EQ(settings::readInt(ini, keys::DirectionTestLength), 150);
  EXPECT_FALSE(settings::readBool(ini, rd::TraceReviewAutoSync));
  EXPECT_TRUE(settings::readBool(ini, keys::AutoSyncTraceScrolling));
  EXPECT_FALSE(settings::readBool(ini, rd::TraceReviewAutoOpen));
  EXPECT_TRUE(settings::readBool(ini, keys::AutoOpenCloseTraces));
  EXPECT_TRUE(settings::readBool(ini, rd::ContigAlignerAutoChoose));
  EXPECT_FALSE(settings::readBool(ini, keys::AutoChooseSpeedUp));
  EXPECT_EQ(settings::readString(ini, rd::AlignmentNucleotideCharacters), "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-.");
  EXPECT_EQ(settings::readString(ini, keys::NucleotideCharacters), "AGCT");
  EXPECT_EQ(settings::readString(ini, rd::AlignmentAminoAcidCharacters), "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-.");
  // The text comes back as it stands, with the part in angle brackets and the backslash, and not
  // as a path below the program folder.
  EXPECT_EQ(settings::readString(ini, rd::MainFrameTempDirectory), "<Tervala>\\Temp");
  EXPECT_EQ(settings::readString(ini, rd::MainFrameDatabaseDirectory), "<Tervala>\\database");

  // Stored through the dialog's keys and read through the readers' entries. The values differ from
  // the readers' defaults, so 120 can be neither 100 nor 150 and must come from the file.
  settings::write(ini, keys::AutoSyncTraceScrolling, true);
  settings::write(ini, keys::DirectionTestLength, 120);
  settings::write(ini, keys::NucleotideCharacters, "ACGTN");
  EXPECT_TRUE(settings::readBool(ini, rd::TraceReviewAutoSync));
  EXPECT_EQ(settings::readInt(ini, rd::AddAceContigsDirectionTestLength), 120);
  EXPECT_EQ(settings::readString(ini, rd::AlignmentNucleotideCharacters), "ACGTN");
}

TEST(PrefKeys, WritesRoundTripThroughTheFile) {
  testing_support::TempFolders folders;
  {
    plat::IniFile ini("Velmora.ini");
    int i = 0;
    for (const auto& k : allKeys()) {
      // Counts keys of every type, so both loops give the same key the same number. It starts at
      // 1, so an Int key never gets its own default: a default of 50 at i = 10 is stored as 60.
      ++i;
      switch (k.type) {
        // Stores the opposite of the default, so a write that was lost shows up as the default on
        // reading.
        case KeyType::Bool: EXPECT_TRUE(settings::write(ini, k, k.def == "0")); break;
        case KeyType::Int: EXPECT_TRUE(settings::write(ini, k, settings::defaultInt(k) + i)); break;
        // Stays well below 0xFFFFFF, so clamping does not alter the number.
        case KeyType::Colour: EXPECT_TRUE(settings::write(ini, k, std::uint32_t(0x102030 + i))); break;
        case KeyType::String: EXPECT_TRUE(settings::write(ini, k, "v" + std::to_string(i))); break;
      }
    }
  }
  plat::IniFile::clearCache();  // read back what is on disk
  plat::IniFile ini("Velmora.ini");
  int i = 0;
  for (const auto& k : allKeys()) {
    ++i;
    switch (k.type) {
      case KeyType::Bool: EXPECT_EQ(settings::readBool(ini, k), k.def == "0") << k.key; break;
      case KeyType::Int: EXPECT_EQ(settings::readInt(ini, k), settings::defaultInt(k) + i) << k.key; break;
      case KeyType::Colour: EXPECT_EQ(settings::readColour(ini, k), std::uint32_t(0x102030 + i)) << k.key; break;
      case KeyType::String: EXPECT_EQ(settings::readString(ini, k), "v" + std::to_string(i)) << k.key; break;
    }
  }
  const std::string text = testing_support::readText(ini.path());
  EXPECT_NE(text.find("[phrap contig editor]\n"), std::string::npos);
  // The line breaks on both sides pin the whole line. This key's default is true, so its opposite
  // is stored as 0; the next key is the other way round.
  EXPECT_NE(text.find("\nauto convert edits=0\n"), std::string::npos);
  EXPECT_NE(text.find("\ncount gaps for consensus=1\n"), std::string::npos);
  // The value is left out because it is the default plus the key's place in the list, which moves
  // when keys are added before it.
  EXPECT_NE(text.find("\nLow Quality Scan Thresshold="), std::string::npos);

  // A bool key takes "1"/"0" whatever number it is given.
  settings::write(ini, keys::ShowCodonUsage, 5);
  EXPECT_EQ(ini.readString("Translation", "show codon usage", ""), "1");
  settings::write(ini, keys::ShowCodonUsage, false);
  EXPECT_EQ(ini.readString("Translation", "show codon usage", ""), "0");
  settings::write(ini, keys::RnaWobble, std::uint32_t(0xFFFF));
  // Colours are stored in decimal: 0xFFFF becomes 65535.
  EXPECT_EQ(ini.readString("RNA Base Pairs", "Wobble", ""), "65535");
}

}  // namespace
