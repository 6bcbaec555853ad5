// The work document's translation: nucleotide rows to protein and protein rows back,
// with the genetic code and codon preferences of the codon table file.
#include "contigimport/TAlignForm2.h"

#include "analysis/codontable.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <fstream>
#include <optional>

namespace {

// A '.' is no gap here: it goes to the table lookup like a base.
bool isGapChar(char c) { return c == '-' || c == '~'; }

// No value means the file did not open; an empty file gives an empty string, so the caller tries
// no fallback for it.
std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// `frame` must be at least 1, since p - 1 indexes the codon's first base. Eight characters in
// frame 1 give codons at p = 1 and 4; the two left over are dropped.
std::string translate(const analysis::CodonTable& t, std::string_view s, int frame) {
  std::string out;
  for (size_t p = size_t(frame); p + 2 <= s.size(); p += 3) {
    const char a = s[p - 1], b = s[p], c = s[p + 1];
    const int gaps = isGapChar(a) + isGapChar(b) + isGapChar(c);
    // Only a codon of three gaps stays a gap, in its first character's form; a partly gapped one
    // becomes X.
    if (gaps == 3) {
      out += a;
    } else if (gaps > 0) {
      out += 'X';
    } else {
      const int n = t.codonNumber(a, b, c);
      const int amino = n < 0 ? -1 : t.codonAmino[size_t(n)];
      out += amino < 0 ? 'X' : analysis::kAminoCodes[size_t(amino)];
    }
  }
  return out;
}

std::string reverseTranslate(const analysis::CodonTable& t, std::string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    const int amino = u < 128 ? t.aminoIndex[u] : -1;
    if (amino >= 0) out += t.codonText[size_t(t.preferredCodon[size_t(amino)])];
    else if (ch == '-') out += "---";
    else if (ch == '~') out += "~~~";
    else out += "NNN";
  }
  return out;
}

// The kept nucleotides with the gaps of the protein text carried over.
std::string untoggle(const std::string& nucleotides, std::string_view protein) {
  // Whole-gap codons go out first, then the protein's present gaps come in: "ATG---GCC" with "MA-"
  // becomes "ATGGCC" and then "ATGGCC---".
  std::string n;
  for (size_t p = 0; p < nucleotides.size(); p += 3) {
    const std::string_view codon = std::string_view(nucleotides).substr(p, 3);
    if (codon.size() == 3 && isGapChar(codon[0]) && isGapChar(codon[1]) && isGapChar(codon[2])) continue;
    n.append(codon);
  }
  for (size_t p = 0; p < protein.size(); ++p) {
    if (!isGapChar(protein[p])) continue;
    // Going left to right, the earlier gaps are already in, so 3 * p is the right place; the cap
    // keeps insert from throwing past the end.
    n.insert(std::min(3 * p, n.size()), std::string(3, protein[p]));
  }
  return n;
}

}  // namespace

// Switches each chosen row between nucleotides and protein. With `toggle` the replaced text is
// kept in savedResidues, so going back restores the original codons; without it, reverse
// translation writes the preferred codon for each amino acid.
void TAlignForm2::RunTranslation(bool inPlace, int frame, bool toggle, bool fromSelection) {
  plat::guard([&] {
    if (selectedRows().empty()) {
      plat::showMessage("No sequence selected");
      return;
    }
    plat::IniFile ini("Velmora.ini");
    const std::string fallback = plat::joinPath(plat::joinPath(programDir, "tables"), "codon.tab");
    const std::string configured = ini.readString("Codon Table", "Codon Table", fallback);
    if (toggle) undoEnabled = false;
    std::optional<std::string> text = readWhole(configured);
    if (!text) text = readWhole(plat::findFileNoCase(fallback));
    if (!text) return;
    const analysis::CodonTable table = analysis::parseCodonTable(*text);
    // The frame report modes only wrote a report that nothing read: they change nothing.
    if (!inPlace) {
      UpdateAlignmentLength();
      return;
    }
    for (int i = 0; i < rowCount(); ++i) {
      seqStruct& s = row(i);
      // `fromSelection` only picks the rows that have a selection; the whole row is still
      // translated.
      if (!s.selected || (fromSelection && !s.data.hasSelection)) continue;
      if (s.data.residueClass == 1) {
        const std::string before = s.data.residues.str();
        s.data.residues = translate(table, before, frame);
        s.data.residueClass = 0;
        s.typeText = "Protein";
        // Without `toggle` the kept text is cleared, or a later toggle would bring back
        // nucleotides from an earlier state.
        s.data.savedResidues = toggle ? before : std::string();
        UpdateAlignmentLength();
        if (toggle && s.data.hasSelection) SetResidueSelection(i, s.data.selStart / 3, s.data.selEnd / 3, 0);
        continue;
      }
      if (!toggle) {
        s.data.residues = reverseTranslate(table, s.data.residues.view());
        s.data.residueClass = 1;
        s.typeText = "DNA";
      } else if (!s.data.savedResidues.empty()) {
        const std::string protein = s.data.residues.str();
        std::string back = untoggle(s.data.savedResidues, protein);
        s.typeText = back.find_first_of("Uu") != std::string::npos ? "RNA" : "DNA";
        s.data.residues = std::move(back);
        s.data.savedResidues = protein;
        s.data.residueClass = 1;
        if (s.data.hasSelection) SetResidueSelection(i, 3 * s.data.selStart - 3, 3 * s.data.selEnd - 3, 0);
      } else {
        // A protein row with no kept nucleotides cannot be toggled back and stays as it is.
        continue;
      }
      UpdateAlignmentLength();
    }
    UpdateAlignmentLength();
  });
}
