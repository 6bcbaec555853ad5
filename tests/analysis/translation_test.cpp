// The translation core: codon table reading and loading, the engine's cases, the toggle's
// round trip, agreement with Biopython and EMBOSS, and the report's text.
#include "analysis/translation.h"
#include "harness/vectorpaths.h"
#include "documents/formatcommon.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>

namespace {

using namespace analysis;
using testing_support::ScriptedDialogs;
using testing_support::TempFolders;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A codon line: name and codon, Number ending in column 23, Fraction in columns 40-43.
std::string line(const char* name, const char* codon, int number, double fraction) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%-8s%-3s%9d.00     15.62%10.2f", name, codon, number, fraction);
  return std::string(buf) + "\n";
}

const char* kHeader = "Codon usage\n\nAmAcid  Codon     Number    /1000     Fraction   ..\n\n";

CodonTable shipped() { return parseCodonTable(slurp(VELMORA_SOURCE_DATA "/tables/codon.tab")); }

// ---- The codon table file ------------------------------------------------------------------

TEST(CodonTableFile, Cases) {
  struct Case {
    const char* what;
    std::string body;
    std::map<std::string, char> code;  // codon -> letter ('X': not listed)
    std::map<char, std::string> preferred;  // amino letter -> reverse-translation codon
    const char* error;  // a plat::Error's text, or nullptr
  } cases[] = {
      {"lower case with U", line("gly", "ggu", 3, 1.0), {{"GGT", 'G'}, {"GGU", 'G'}, {"ggt", 'G'}}, {{'G', "ggu"}}, nullptr},
      {"missing codons stay unlisted", line("Met", "ATG", 5, 1.0), {{"ATG", 'M'}, {"GGG", 'X'}, {"AAA", 'X'}}, {{'M', "ATG"}}, nullptr},
      {"ties keep the first line", line("Lys", "AAG", 20, 0.5) + line("Lys", "AAA", 20, 0.5), {{"AAA", 'K'}}, {{'K', "AAG"}}, nullptr},
      {"largest Number wins", line("Lys", "AAG", 2, 0.5) + line("Lys", "AAA", 20, 0.5), {}, {{'K', "AAA"}}, nullptr},
      {"last line of a codon wins", line("Lys", "AAA", 1, 0.5) + line("Asn", "AAA", 1, 0.5), {{"AAA", 'N'}}, {}, nullptr},
      {"blank-led and short lines are skipped",
       " " + line("Met", "ATG", 5, 1.0) + "Met ATG\n" + "Trp     TGG        1\n" + line("Trp", "TGG", 1, 1.0),
       {{"ATG", 'X'}, {"TGG", 'W'}}, {}, nullptr},
      {"invalid codon skipped", line("Met", "ANG", 5, 1.0), {{"ATG", 'X'}}, {}, nullptr},
      {"a decimal in columns 17-20", "Gly     GGG     1.50                   0.25\n", {}, {}, "'1.50' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = kHeader + c.body;
    if (c.error) {
      try {
        parseCodonTable(text);
        ADD_FAILURE() << "no error";
      } catch (const plat::Error& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      continue;
    }
    const CodonTable t = parseCodonTable(text);
    for (const auto& [codon, letter] : c.code) EXPECT_EQ(translateCodon(t, codon[0], codon[1], codon[2]), letter) << codon;
    for (const auto& [amino, codon] : c.preferred) EXPECT_EQ(reverseTranslateText(t, std::string(1, amino), true), codon);
  }
  EXPECT_THROW(parseCodonTable(line("Met", "ATG", 5, 1.0)), NoAmAcidTag);
  // A header in any case is accepted; lines above it are not read.
  const CodonTable t = parseCodonTable(line("Met", "ATG", 5, 1.0) + "AMACID\n" + line("Trp", "TGG", 1, 1.0));
  EXPECT_EQ(listedCodons(t), 1);
}

// The codon table of a window: the configured path, the default, the prompt and the dialog.
struct LoadTest : ::testing::Test {
  TempFolders folders;
  ScriptedDialogs dialogs;
  int asked = 0;
  LocatePrompt yes = [this] { return ++asked, true; };
  LocatePrompt no = [this] { return ++asked, false; };
  std::string configured() { return plat::IniFile("Velmora.ini").readString("Codon Table", "Codon Table", "(none)"); }
};

TEST_F(LoadTest, ConfiguredThenDefaultThenLocated) {
  const std::string mine = folders.root() + "/mine.tab";
  testing_support::writeText(mine, std::string(kHeader) + line("Met", "ATG", 1, 1.0));
  plat::IniFile("Velmora.ini").writeString("Codon Table", "Codon Table", mine);
  std::optional<CodonTable> t = LoadCodonTable(folders.programDir(), no);
  ASSERT_TRUE(t);
  EXPECT_EQ(listedCodons(*t), 1);
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0], "The codon table file (" + mine +
                                           ")\nlists 1 of the 64 codons.\nCodons it does not list translate as X.");

  // A configured path that is gone: the default is read and not written back.
  plat::IniFile("Velmora.ini").writeString("Codon Table", "Codon Table", folders.root() + "/gone.tab");
  t = LoadCodonTable(folders.programDir(), no);
  ASSERT_TRUE(t);
  EXPECT_EQ(listedCodons(*t), 64);
  EXPECT_EQ(configured(), folders.root() + "/gone.tab");

  // Neither: the prompt; No ends it, Yes and a cancelled dialog end it, a chosen file is kept.
  std::remove(folders.program("tables/codon.tab").c_str());
  EXPECT_FALSE(LoadCodonTable(folders.programDir(), no));
  dialogs.answerOpen({});
  EXPECT_FALSE(LoadCodonTable(folders.programDir(), yes));
  dialogs.answerOpen({mine});
  t = LoadCodonTable(folders.programDir(), yes);
  ASSERT_TRUE(t);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(configured(), mine);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[0].title, "Locate table");
  EXPECT_EQ(dialogs.fileRequests[0].filter, "Table Files (*.tab)|*.tab|All Files (*.*)|*.*");
}

TEST_F(LoadTest, WithoutPromptTheSharedQuestionIsAsked) {
  plat::IniFile("Velmora.ini").writeString("Codon Table", "Codon Table", folders.root() + "/gone.tab");
  std::remove(folders.program("tables/codon.tab").c_str());
  dialogs.answerMessage(plat::No);
  EXPECT_FALSE(LoadCodonTable(folders.programDir(), nullptr));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Codon Table not found");
  EXPECT_EQ(dialogs.messages[0].text, "Locate the codon table?");
}

TEST_F(LoadTest, NoAmAcidTagIsReportedAndNothingLoads) {
  const std::string bad = folders.root() + "/bad.tab";
  testing_support::writeText(bad, line("Met", "ATG", 1, 1.0));
  plat::IniFile("Velmora.ini").writeString("Codon Table", "Codon Table", bad);
  EXPECT_FALSE(LoadCodonTable(folders.programDir(), no));
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0], "Check your codon table file.\nThe specified file (" + bad +
                                           ")\ndoes not appear to have the required\n\"AmAcid\" tag to be a "
                                           "gcg-format codon file");
}

// ---- The engine ------------------------------------------------------------------------------

// Preferred codons chosen by count: Met ATG, Ala GCC, Lys AAG, stop TGA; Cys only with
// Number 0, so it reverse-translates as NNN.
CodonTable weighted() {
  std::string text = kHeader;
  const CodonTable std = shipped();
  for (int n = 0; n < 64; ++n) {
    const int a = std.codonAmino[size_t(n)];
    const std::string& codon = std.codonText[size_t(n)];
    const int count = (codon == "GCC" || codon == "AAG" || codon == "TGA") ? 9 : a == 20 ? 0 : 1;
    text += line(std::string(kAminoNames[size_t(a)]).c_str(), codon.c_str(), count, 0.5);
  }
  return parseCodonTable(text);
}

TranslationInput rec(std::string_view text, int cls = 1) {
  TranslationInput r;
  r.residues = text;
  r.residueClass = cls;
  r.selected = true;
  return r;
}

TEST(TranslationEngine, TextCases) {
  testing_support::onEachVectorPath([&] {
    const CodonTable t = weighted();
    struct Case {
      const char* in;
      int frame;
      bool ignore;
      const char* out;
    } cases[] = {
        {"AATGGCCA", 2, false, "MA"},    {"ATG---GCC", 1, false, "M-A"}, {"AT-GGCC", 1, false, "XG"},
        {"AT-GGCC", 1, true, "MA"},      {"ATGNNNGCC", 1, false, "MXA"}, {"ATGA.GGCC", 1, false, "MXA"},
        {"atgugg", 1, false, "MW"},      {"ATG~~~", 1, false, "M~"},     {"AT", 1, false, ""},
        {"ATGG-", 1, true, "M"},         {"A-T-G-G-C-C-", 1, true, "MA"}, {"TAATGA", 1, false, "**"},
        // Whole codons only, whatever the frame and the length left over.
        {"", 1, false, ""},              {"AA", 3, false, ""},           {"AATG", 3, false, ""},
        {"AATG", 2, false, "M"},         {"AATGG", 3, false, "W"},       {"ATGGCCA", 1, false, "MA"},
    };
    for (const Case& c : cases) EXPECT_EQ(translateText(t, c.in, c.frame, c.ignore), c.out) << c.in << " frame " << c.frame;
    EXPECT_EQ(reverseTranslateText(t, "M-*", true), "ATG---TGA");
    EXPECT_EQ(reverseTranslateText(t, "m~kXC.", true), "ATG~~~AAGNNNNNNNNN");
    EXPECT_EQ(reverseTranslateText(t, "mk", false), "NNNNNN");
    EXPECT_EQ(selectedFrame("--ATGGCC", 5), 3);
    EXPECT_EQ(selectedFrame("..ATGGCC", 3), 1);
    EXPECT_EQ(selectedFrame("---", 3), 1);
  });
}

// Translation codon by codon, as the rule reads: an all-gap codon gives its first gap, one
// that gaps split gives 'X'.
std::string codonByCodon(const CodonTable& t, std::string_view s, int frame) {
  std::string r;
  for (size_t off = size_t(frame); off + 2 <= s.size(); off += 3) {
    const char a = s[off - 1], b = s[off], c = s[off + 1];
    const int gaps = isCodonGap(a) + isCodonGap(b) + isCodonGap(c);
    r += gaps == 0 ? translateCodon(t, a, b, c) : gaps == 3 ? a : 'X';
  }
  return r;
}

// Runs of bases are translated many codons at a time: every letter must still follow the
// codon-by-codon rule, whatever byte breaks a run and wherever it falls, in every frame and
// for tables whose bases differ by case or share their low bits with another letter.
TEST(TranslationEngine, RunsOfBasesMatchCodonByCodon) {
  testing_support::onEachVectorPath([&] {
    CodonTable upperOnlyU = shipped();
    upperOnlyU.baseIndex['u'] = -1;  // 'U' is a base, 'u' is not
    CodonTable sharedBits = shipped();
    sharedBits.baseIndex['Q'] = 0;   // 'Q' and 'A' share their low four bits
    sharedBits.baseIndex['E'] = 2;   // 'E' and 'U' too, bases of different kinds
    const struct {
      const char* what;
      CodonTable table;
    } tables[] = {{"shipped", shipped()}, {"weighted", weighted()}, {"'u' no base", upperOnlyU}, {"shared low bits", sharedBits}};
    const std::string odd = std::string("N-~.QqEeuU*\x81\xc1\xd4\x01 ") + '\0';
    std::mt19937 g(21);
    auto bases = [&](size_t n, const char* alphabet) {
      std::string s(n, 'A');
      for (char& c : s) c = alphabet[g() % std::strlen(alphabet)];
      return s;
    };
    for (const auto& [what, t] : tables) {
      SCOPED_TRACE(what);
      std::vector<std::string> texts;
      for (const char* alphabet : {"ACGT", "acgtu", "ACGTUacgtu", "AQEU"})
        for (size_t n : {0, 2, 47, 48, 49, 50, 51, 95, 96, 97, 98, 144, 145, 3000}) texts.push_back(bases(n, alphabet));
      // Gaps now and then, or often, among long runs.
      for (size_t every : {7, 50, 97, 500}) {
        std::string s = bases(3000, "ACGT");
        for (size_t p = every; p < s.size(); p += every) s[p] = '-';
        texts.push_back(s);
      }
      // One odd byte at each place of a few runs.
      for (char c : odd)
        for (size_t at = 0; at < 100; ++at) {
          std::string s = bases(100, "ACGTacgtUu");
          s[at] = c;
          texts.push_back(s);
        }
      for (const std::string& s : texts)
        for (int frame : {1, 2, 3}) {
          const std::string want = codonByCodon(t, s, frame);
          ASSERT_EQ(translateText(t, s, frame, false), want) << "frame " << frame << ": " << s;
          std::vector<TranslationChange> run = runTranslation(t, {rec(s)}, [&] {
            TranslationArgs a;
            a.frame = frame;
            return a;
          }());
          ASSERT_EQ(run.at(0).residues.view(), want) << "frame " << frame << ": " << s;
        }
    }
  });
}

// Toggles a record's text forth and back as the window's toggle would.
struct Toggled {
  std::string protein, saved, back, type;
};
Toggled toggleTwice(const CodonTable& t, const std::string& text, bool ignore, bool force, const std::string& edit = "") {
  TranslationArgs a;
  a.toggle = true;
  a.ignoreGaps = ignore;
  a.forceContiguous = force;
  std::vector<TranslationChange> one = runTranslation(t, {rec(text)}, a);
  Toggled r{one.at(0).residues.str(), one.at(0).saved, "", ""};
  TranslationInput p = rec(edit.empty() ? r.protein : edit, 0);
  p.saved = r.saved;
  std::vector<TranslationChange> two = runTranslation(t, {p}, a);
  r.back = two.at(0).residues.str();
  r.type = two.at(0).typeText;
  return r;
}

TEST(TranslationEngine, ToggleCases) {
  const CodonTable t = weighted();
  struct Case {
    const char* in;
    bool ignore, force;
    const char* edit;  // the protein as the user left it, or ""
    const char* protein;
    const char* saved;
    const char* back;
  } cases[] = {
      {"ATG---GCC", false, false, "", "M-A", "ATG---GCC", "ATG---GCC"},
      {"ATG~~~GCC", false, false, "", "M~A", "ATG~~~GCC", "ATG---GCC"},
      {"ATG~~~GCC", true, false, "", "M~A", "ATG~~~GCC", "ATG~~~GCC"},
      {"AT-GGCC", false, true, "", "M~A", "ATG~~~GCC", "ATG---GCC"},
      {"ATGGCCAAG", false, false, "M-AK", "MAK", "ATGGCCAAG", "ATG---GCCAAG"},
      {"ATGGCCAAG", true, false, "MA-K", "MAK", "ATGGCCAAG", "ATGGCC---AAG"},
      {"AUGGCC", false, false, "", "MA", "AUGGCC", "AUGGCC"},
      {"ATGGC", false, false, "", "M", "ATGGC", "ATGGC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const Toggled r = toggleTwice(t, c.in, c.ignore, c.force, c.edit);
    EXPECT_EQ(r.protein, c.protein);
    EXPECT_EQ(r.saved, c.saved);
    EXPECT_EQ(r.back, c.back);
    EXPECT_EQ(r.type, std::string(c.back).find('U') != std::string::npos ? "RNA" : "DNA");
  }
}

// A permanent run lays every protein into one shared block, translated in parts side by
// side; each record must get its own letters whatever part it falls in.
TEST(TranslationEngine, PermanentRunInParts) {
  const CodonTable t = weighted();
  std::mt19937 g(5);
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) {
    std::string s(g() % 40, 'A');
    for (char& c : s) c = "ACGT-N"[g() % 6];
    texts.push_back(s);
  }
  docs::fmt::partSettings().from = 1;
  docs::fmt::partSettings().parts = 4;
  for (int frame : {1, 2, 3}) {
    std::vector<TranslationInput> in;
    for (const std::string& s : texts) in.push_back(rec(s));
    in[7] = rec("MKV", 0);  // a protein row among them goes its own way
    in[9].selected = false;
    TranslationArgs a;
    a.frame = frame;
    const std::vector<TranslationChange> c = runTranslation(t, in, a);
    ASSERT_EQ(c.size(), texts.size() - 1);
    for (const TranslationChange& ch : c) {
      const size_t i = size_t(ch.index);
      if (i == 7) EXPECT_EQ(ch.residues, reverseTranslateText(t, "MKV", true));
      else EXPECT_EQ(ch.residues, translateText(t, texts[i], frame, false)) << "record " << i << " frame " << frame;
    }
  }
  docs::fmt::partSettings() = docs::fmt::PartSettings{};
}

// Proteins of a megabyte and more go into a mapped block whose pages each part commits for
// its own records: part ends fall inside pages, and a page two parts share must keep both
// parts' letters, whatever the number of parts.
TEST(TranslationEngine, PermanentRunInPartsIntoAMappedBlock) {
  const CodonTable t = weighted();
  std::mt19937 g(11);
  std::vector<std::string> texts(900);
  for (std::string& s : texts) {
    s.resize(4000 + g() % 1000);
    for (char& c : s) c = "ACGTTGCA-N"[g() % 10];
  }
  std::vector<TranslationInput> in;
  for (const std::string& s : texts) in.push_back(rec(s));
  in[300] = rec("MKVW", 0);
  in[301].selected = false;
  docs::fmt::partSettings().from = 1;
  for (size_t parts : {1, 3, 4, 7}) {
    docs::fmt::partSettings().parts = parts;
    const std::vector<TranslationChange> c = runTranslation(t, in, {});
    ASSERT_EQ(c.size(), texts.size() - 1);
    for (const TranslationChange& ch : c) {
      const size_t i = size_t(ch.index);
      const std::string want = i == 300 ? reverseTranslateText(t, "MKVW", true) : translateText(t, texts[i], 1, false);
      ASSERT_EQ(ch.residues, want) << "record " << i << " in " << parts << " parts";
    }
  }
  docs::fmt::partSettings() = docs::fmt::PartSettings{};
}

// Pieces read as one text: codons that span pieces, pieces of 0-2 bases, gaps at the seams.
TEST(TranslationEngine, JoinedPiecesReadAsOneText) {
  const CodonTable t = weighted();
  std::mt19937 g(11);
  for (int round = 0; round < 300; ++round) {
    std::string text(g() % 50, 'A');
    for (char& c : text) c = "ACGTACGT-~N"[g() % 11];
    std::vector<std::string_view> pieces;
    for (size_t at = 0; at < text.size() || g() % 4 == 0;) {
      const size_t n = std::min<size_t>(text.size() - at, g() % 5);
      pieces.push_back(std::string_view(text).substr(at, n));
      at += n;
      if (at >= text.size() && g() % 2) break;
    }
    std::string out(text.size() / 3, '?');
    translateJoined(t, pieces, out.data());
    EXPECT_EQ(out, translateText(t, text, 1, false)) << text;
  }
}

TEST(TranslationEngine, RecordsThatTakePart) {
  const CodonTable t = weighted();
  std::vector<TranslationInput> in = {rec("ATGGCC"), rec("ATGAAG"), rec("MA", 0), rec("ACGT", 3), rec("ATG")};
  in[1].gapsLocked = true;
  in[4].selected = false;
  TranslationArgs permanent;
  std::vector<TranslationChange> c = runTranslation(t, in, permanent);
  ASSERT_EQ(c.size(), 2u);  // the gaps-locked row, the mask and the unselected row stay
  EXPECT_EQ(c[0].residues, "MA");
  EXPECT_EQ(c[0].typeText, "Protein");
  EXPECT_EQ(c[0].saved, "");
  EXPECT_EQ(c[1].index, 2);
  EXPECT_EQ(c[1].residues, "ATGGCC");
  EXPECT_EQ(c[1].typeText, "DNA");

  TranslationArgs toggle;
  toggle.toggle = true;
  c = runTranslation(t, in, toggle);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1].residues, "MK");      // the toggle takes gaps-locked rows
  EXPECT_FALSE(c[2].textChanged);      // a protein never translated stays as it is

  TranslationArgs report;
  report.modify = false;
  report.frame = 2;
  c = runTranslation(t, in, report);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_FALSE(c[0].textChanged);
  EXPECT_EQ(c[0].translation, "W");
  EXPECT_EQ(c[2].translation, "");

  // From the selection: its columns give the range and the frame, which stays for later rows.
  std::vector<TranslationInput> sel = {rec("CCATGGCCAAG"), rec("AAAAAA"), rec("ATGGCCAAG")};
  sel[0].hasSelection = true;
  sel[0].selStart = 3;
  sel[0].selEnd = 8;
  sel[2].hasSelection = true;
  sel[2].selStart = 1;
  sel[2].selEnd = 3;
  report.frame = 1;
  report.fromSelection = true;
  c = runTranslation(t, sel, report);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].frame, 3);
  EXPECT_EQ(c[0].translation, "MA ");
  EXPECT_EQ(c[1].translation, "M  ");

  // The selected frame counts from the row's first residue; the selection moves with the toggle.
  std::vector<TranslationInput> framed = {rec("CCATGGCC")};
  framed[0].hasSelection = true;
  framed[0].selStart = 3;
  framed[0].selEnd = 8;
  toggle.useSelectedFrame = true;
  c = runTranslation(t, framed, toggle);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].residues, "MA");
  EXPECT_EQ(c[0].frame, 3);
  EXPECT_TRUE(c[0].moveSelection);
  EXPECT_EQ(c[0].newSelStart, 2);
  EXPECT_EQ(c[0].newSelEnd, 3);
}

// The force pass as the rule states it, inserting and deleting in place.
std::string forceByTheRule(std::string w) {
  auto gap = [&](size_t p) { return isCodonGap(w[p - 1]); };
  auto run = [&](size_t from) {
    size_t k = 0;
    while (from + k + 1 <= w.size() && gap(from + k)) ++k;
    return k;
  };
  for (size_t p = 1; w.size() >= 2 && p <= w.size() - 2; p += 3) {
    if (!gap(p)) {
      const size_t k = run(p + 1);
      w.erase(p, k);
      w.insert(p + 1, k, '~');
      const size_t l = run(p + 2);
      w.erase(p + 1, l);
      w.insert(p + 2, l, '~');
    } else {
      if (!gap(p + 1)) w.insert(p, 1, '~');
      if (!gap(p + 2)) w.insert(p + 1, 1, '~');
    }
  }
  return w;
}

std::string randomText(std::mt19937& g, size_t maxLen, const char* alphabet) {
  const size_t n = std::uniform_int_distribution<size_t>(0, maxLen)(g);
  const size_t k = std::char_traits<char>::length(alphabet);
  std::string s;
  for (size_t i = 0; i < n; ++i) s += alphabet[std::uniform_int_distribution<size_t>(0, k - 1)(g)];
  return s;
}

TEST(TranslationEngine, ForcePassFollowsTheRuleInOnePass) {
  std::mt19937 g(7);
  for (int i = 0; i < 3000; ++i) {
    const std::string s = randomText(g, 40, "ACGT---~");
    ASSERT_EQ(forceContiguousCodons(s), forceByTheRule(s)) << s;
  }
}

// The kept nucleotides brought back as the rule states it, without gaps read across: the
// all-gap codons dropped, then a codon taken for each protein letter and three dashes for
// each protein gap, the rest after.
std::string restoreByTheRule(const std::string& nuc, const std::string& protein) {
  std::vector<std::string> codons;
  for (size_t x = 0; x < nuc.size(); x += 3) {
    const std::string c = nuc.substr(x, 3);
    if (c.size() == 3 && isCodonGap(c[0]) && isCodonGap(c[1]) && isCodonGap(c[2])) continue;
    codons.push_back(c);
  }
  std::string out;
  size_t k = 0;
  for (char ch : protein) {
    if (isCodonGap(ch)) out += "---";
    else if (k < codons.size()) out += codons[k++];
  }
  for (; k < codons.size(); ++k) out += codons[k];
  return out;
}

// Forced codons turned on and back over many records at once, run in parts side by side:
// each record as the rules give it alone, whatever part it falls in, also after the user
// added or removed protein gaps.
TEST(TranslationEngine, ForcedToggleOfManyRecordsMatchesTheRules) {
  const CodonTable t = shipped();
  std::mt19937 g(23);
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) texts.push_back(randomText(g, 40, "ACGT---~"));
  docs::fmt::partSettings().from = 1;
  docs::fmt::partSettings().parts = 4;
  TranslationArgs a;
  a.toggle = true;
  a.forceContiguous = true;
  std::vector<TranslationInput> in;
  for (const std::string& s : texts) in.push_back(rec(s));
  const std::vector<TranslationChange> on = runTranslation(t, in, a);
  ASSERT_EQ(on.size(), texts.size());
  std::vector<std::string> proteins, saved;
  for (size_t i = 0; i < on.size(); ++i) {
    const std::string forced = forceByTheRule(texts[i]);
    ASSERT_EQ(on[i].saved, forced) << texts[i];
    ASSERT_EQ(on[i].residues, translateText(t, forced, 1, false)) << texts[i];
    std::string p = on[i].residues.str();
    // Every third record edited: a gap added, one removed.
    if (i % 3 == 1) p.insert(g() % (p.size() + 1), 1, '-');
    if (i % 3 == 2 && p.find('-') != std::string::npos) p.erase(p.find('-'), 1);
    proteins.push_back(p);
    saved.push_back(on[i].saved);
  }
  std::vector<TranslationInput> back;
  for (size_t i = 0; i < proteins.size(); ++i) {
    back.push_back(rec(proteins[i], 0));
    back.back().saved = saved[i];
  }
  const std::vector<TranslationChange> off = runTranslation(t, back, a);
  docs::fmt::partSettings() = docs::fmt::PartSettings{};
  ASSERT_EQ(off.size(), texts.size());
  for (size_t i = 0; i < off.size(); ++i) {
    if (saved[i].empty()) {  // nothing kept: the protein stays
      EXPECT_FALSE(off[i].textChanged);
      continue;
    }
    EXPECT_EQ(off[i].residues, restoreByTheRule(saved[i], proteins[i])) << saved[i] << " / " << proteins[i];
    EXPECT_EQ(off[i].saved, proteins[i]);
    EXPECT_EQ(off[i].residueClass, 1);
  }
}

// Records of very different sizes put the part boundaries anywhere: all the weight in the
// last record (so the parts before it take it whole), in the first, or in the middle. Every
// record must come out as it does alone, in a permanent run and in a forced toggle.
TEST(TranslationEngine, PartsOverRecordsOfVeryDifferentSizes) {
  const CodonTable t = shipped();
  const std::string small = "ATGGCC", big = [] {
    std::string s;
    for (int k = 0; k < 1500; ++k) s += "ATGAAG-CC";
    return s;
  }();
  const std::vector<std::vector<const std::string*>> layouts = {
      {&small, &big},         {&big, &small},         {&small, &small, &big},
      {&small, &big, &small}, {&big, &small, &small}, {&small, &small, &small, &big},
  };
  docs::fmt::partSettings().from = 1;
  for (size_t parts : {2, 3, 4}) {
    docs::fmt::partSettings().parts = parts;
    for (size_t l = 0; l < layouts.size(); ++l) {
      std::vector<TranslationInput> in;
      for (const std::string* s : layouts[l]) in.push_back(rec(*s));
      for (const bool forced : {false, true}) {
        SCOPED_TRACE("layout " + std::to_string(l) + ", " + std::to_string(parts) + " parts" +
                     (forced ? ", forced" : ""));
        TranslationArgs a;
        a.toggle = a.forceContiguous = forced;
        const std::vector<TranslationChange> c = runTranslation(t, in, a);
        ASSERT_EQ(c.size(), in.size());
        for (size_t i = 0; i < c.size(); ++i) {
          const std::string& text = *layouts[l][i];
          const std::string nuc = forced ? forceByTheRule(text) : text;
          EXPECT_EQ(c[i].residues, translateText(t, nuc, 1, false)) << "record " << i;
        }
      }
    }
  }
  docs::fmt::partSettings() = docs::fmt::PartSettings{};
}

TEST(TranslationEngine, ToggleTwiceGivesTheTextBack) {
  const CodonTable t = shipped();
  std::mt19937 g(11);
  for (int i = 0; i < 3000; ++i) {
    const std::string s = randomText(g, 60, "ACGTN----");
    for (bool ignore : {false, true}) {
      const Toggled r = toggleTwice(t, s, ignore, false);
      ASSERT_EQ(r.back, s) << s << (ignore ? " ignoring gaps" : "");
    }
  }
}

// ---- Against Biopython and EMBOSS --------------------------------------------------------------

TEST(TranslationEngine, FramesMatchBiopythonAndTranseq) {
  // frames.txt: "<id> <frame> <NCBI table> <protein>", made by make_fixtures.py from Biopython
  // and checked there against transeq.
  const std::string dir = testing_support::fixture("translation");
  const CodonTable standard = shipped();
  const CodonTable table2 = parseCodonTable(slurp(dir + "/table2.tab"));
  std::map<std::string, std::string> seqs;
  {
    std::istringstream in(slurp(dir + "/cds.fasta"));
    std::string l, id;
    while (std::getline(in, l))
      if (!l.empty() && l[0] == '>') id = l.substr(1);
      else seqs[id] += l;
  }
  std::istringstream in(slurp(dir + "/frames.txt"));
  std::string id, protein;
  int frame = 0, code = 0, checked = 0;
  while (in >> id >> frame >> code >> protein) {
    ASSERT_TRUE(seqs.count(id));
    EXPECT_EQ(translateText(code == 2 ? table2 : standard, seqs[id], frame, false), protein) << id << " " << frame;
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

// ---- The report -----------------------------------------------------------------------------

TEST(TranslationReport, GoldenFiles) {
  const CodonTable t = shipped();
  const std::string dir = testing_support::fixture("translation");
  // 48 nucleotides with an N codon and a gap codon; a selection of columns 5-40.
  const std::string text = "ATGGCCAAGTTTNNNGGG---TGGCACAAAGGGCCCTTTAAACCCGGG";
  struct Case {
    const char* golden;
    int frame;
    bool fromSelection, selectedOnly, threeLetter;
  } cases[] = {
      {"report_frame1.txt", 1, false, false, true},
      {"report_frame3_one_letter.txt", 3, false, false, false},
      {"report_selection.txt", 1, true, false, true},
      {"report_selection_only.txt", 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TranslationInput r = rec(text);
    r.hasSelection = true;
    r.selStart = 5;
    r.selEnd = 40;
    TranslationArgs a;
    a.modify = false;
    a.frame = c.frame;
    a.fromSelection = c.fromSelection;
    const std::vector<TranslationChange> ch = runTranslation(t, {r}, a);
    ASSERT_EQ(ch.size(), 1u);
    ReportOptions o;
    o.selectedOnly = c.selectedOnly;
    o.threeLetter = c.threeLetter;
    const std::string got = translationReport(t, "seq one", text, ch[0], o);
    if (std::getenv("VELMORA_WRITE_GOLDEN")) testing_support::writeText(dir + "/" + c.golden, got);
    EXPECT_EQ(got, slurp(dir + "/" + c.golden));
  }
}

TEST(TranslationReport, ProteinAndShortSelectionsReadNothingPastTheText) {
  const CodonTable t = shipped();
  TranslationChange c;
  c.frame = 2;
  c.rangeStart = 2;
  c.rangeEnd = 7;
  c.translation = "";
  ReportOptions o;
  o.selectedOnly = true;
  o.codonUsage = false;
  EXPECT_EQ(translationReport(t, "p", "MK", c, o), ">p\n\n\n\n\n\n");
}

}  // namespace
