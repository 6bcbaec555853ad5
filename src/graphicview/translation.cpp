/*
 * Turns rows of bases with gaps into lines of code letters, and code letters into the text shown.
 * parseStartCodons() makes the list that TranslateRow() searches a row for; from the first hit on,
 * the row is read codon by codon. The remaining functions find and store the path of the codon
 * table file.
 */
#include "graphicview/translation.h"

#include "analysis/codontable.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <fstream>

namespace graphicview {

char oneLetter(char code) {
  if (code < 'A' || code > kUnknownCode) return ' ';
  return analysis::kAminoCodes[size_t(code - 'A')];
}

std::string_view threeLetter(char code) {
  if (code < 'A' || code > kUnknownCode) return "   ";
  return analysis::kAminoNames[size_t(code - 'A')];
}

std::vector<std::string> parseStartCodons(std::string_view boxText) {
  std::vector<std::string> out;
  // "ANY" accepts the first codon, whereas text without a complete codon gives an empty list, and
  // TranslateRow() then leaves the whole row blank.
  if (boxText.empty()) return {"ANY"};
  std::string cur;
  auto close = [&] {
    if (cur.size() == 3) {
      out.push_back(cur);
      cur.clear();
    }
  };
  for (char ch : boxText) {
    const char c = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
    if (c == 'A' || c == 'C' || c == 'G' || c == 'N' || c == 'T' || c == 'U' || c == 'Y') cur += c;
    else if (c == ';') close();
  }
  close();
  if (out.size() > 10) out.resize(10);
  for (std::string& s : out)
    for (char& c : s)
      if (c == 'U') c = 'T';
  return out;
}

namespace {

bool isGap(char c) { return c == '~' || c == '-' || c == '.' || c == ' '; }

int baseCode(char c) {
  switch (c) {
    case 'A': case 'a': return 0;
    case 'C': case 'c': return 1;
    case 'G': case 'g': return 2;
    case 'T': case 't': case 'U': case 'u': return 3;
    // Over 63 even in the last place, where the weight is 1, so a single character that is no base
    // takes the codon number out of the table. T, C, A gives 48 + 4 + 0 = 52.
    default: return 65;
  }
}

}  // namespace

std::string TranslateRow(std::string_view s, const std::vector<std::string>& starts, const analysis::CodonTable* table) {
  const int n = int(s.size());
  std::string out(size_t(n), ' ');
  auto ch = [&](int pos) { return s[size_t(pos - 1)]; };  // positions from 1
  int p1 = 0, p2 = 0, p3 = 0;
  // Sets p1 to p3 to the next three bases from i, passing over gaps: "A-TG" from 1 gives 1, 3 and
  // 4. The limits leave room for the later bases, so near the end a position can still be a gap.
  auto codonAt = [&](int i) {
    p1 = i;
    while (p1 < n - 2 && isGap(ch(p1))) ++p1;
    p2 = p1 + 1;
    while (p2 < n - 1 && isGap(ch(p2))) ++p2;
    p3 = p2 + 1;
    while (p3 < n && isGap(ch(p3))) ++p3;
  };
  bool any = false;
  for (const std::string& c : starts) any = any || c == "ANY";

  int i = 1;
  bool found = false;
  while (!found && i <= n) {
    codonAt(i);
    if (p3 > n) break;  // fewer than three positions left
    std::string codon{ch(p1), ch(p2), ch(p3)};
    for (char& c : codon) {
      if (c == 'u' || c == 'U') c = 'T';
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    bool hit = any;
    for (const std::string& c : starts) hit = hit || c == codon;
    if (hit) {
      found = true;
      i = p1;
    } else {
      // The search moves by one base, so a start is found in any reading frame; after it, steps of
      // whole codons keep the frame.
      i = p1 + 1;
    }
  }
  if (!found) return out;

  while (i <= n) {
    codonAt(i);
    int number = 64;
    // With fewer than three positions left, number stays 64, and p3 = n makes this the last round.
    if (p1 > n || p2 > n || p3 > n) p3 = n;
    else number = 16 * baseCode(ch(p1)) + 4 * baseCode(ch(p2)) + baseCode(ch(p3));
    if (number < 64) {
      const int amino = table ? table->codonAmino[size_t(number)] : -1;
      out[size_t(p2 - 1)] = amino >= 0 && amino <= 20 ? char('A' + amino) : kUnknownCode;
    } else if (p2 <= n) {
      // The blank is a gap here too: a row padded with blanks to the longest row would
      // otherwise show X past its last residue.
      const bool blank = (p3 == n && isGap(ch(p3))) || p2 >= n || p1 >= n - 1;
      if (!blank) out[size_t(p2 - 1)] = kUnknownCode;
    }
    i = p3 + 1;
  }
  return out;
}

std::optional<std::string> viewCodonTablePath(const plat::IniFile& settings, const std::string& programDir) {
  const std::string fallback = plat::joinPath(plat::joinPath(programDir, "tables"), "codon.tab");
  // A stored file that can no longer be opened is passed over for the fallback.
  const std::string stored = settings.readString("Codon Table", "Codon Table", fallback);
  for (const std::string& p : {stored, fallback})
    if (std::ifstream(p, std::ios::binary)) return p;
  return std::nullopt;
}

bool rememberCodonTable(plat::IniFile& settings, const std::string& path) {
  return settings.writeString("Codon Table", "Codon Table", path);
}

}  // namespace graphicview
