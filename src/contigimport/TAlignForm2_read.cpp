// The work document's reading: a file by its content, the standard template, and the
// GenBank feature import its GenBank reading ends with.
#include "contigimport/TAlignForm2.h"

#include "contigimport/TgbAnnotateForm.h"
#include "contigimport/gbfeatureimport.h"
#include "documents/filekind.h"
#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/stringlist.h"

#include <QListWidget>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return o;
}

// `word` must be in capitals, as only the line is folded; a line shorter than the word does not
// match.
bool headIs(std::string_view line, std::string_view word) { return upper(line.substr(0, word.size())) == word; }

size_t firstNonBlank(std::string_view l) {
  size_t b = 0;
  while (b < l.size() && l[b] == ' ') ++b;
  return b;
}

}  // namespace

// Codes count from 1 in the order of the list, whatever the key's case: "cds" stands at index 10
// and gives 11. An unlisted key gives 0.
int TAlignForm2::FeatureTypeCode(std::string_view key) {
  static const char* const kCodes[] = {"EXON", "INTRON", "SECSTR", "GENE", "REGION",     "SITE",
                                       "TRNA", "MRNA",   "RBS",    "TERMINATOR", "CDS", "PROTEIN"};
  const std::string u = upper(key);
  for (int i = 0; i < 12; ++i)
    if (u == kCodes[i]) return i + 1;
  return 0;
}

// Tries the formats in a fixed order and the first match ends the search, so moving a test can
// send a file to another reader. A file that fits none adds nothing and shows no message here.
void TAlignForm2::ReadFileByContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    plat::showMessage("File not found");
    return;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  plat::guard([&] {
    const std::string_view all(text);
    if (upper(all.substr(0, 22)) == "**TERVALA PROJECT FILE") {
      docs::readProject(doc, path);
      return;
    }
    if (upper(all.substr(0, 25)) == "VELMORA STANDARD TEMPLATE") {
      ReadStandardTemplate(path);
      return;
    }
    const std::string head = upper(docs::fmt::untilNul(all.substr(0, 60)));
    const size_t clustal = head.find("CLUSTAL");
    // In "CLUSTAL W (1.8) multiple sequence alignment" the two words are at 0 and 34, inside the
    // limits of 9 and 50.
    const size_t alignment = head.find("ALIGNMENT", 6);
    if (clustal != std::string::npos && clustal <= 9 && alignment != std::string::npos && alignment <= 50) {
      docs::readClustal(doc, path);
      return;
    }
    const std::string_view t = docs::fmt::untilNul(all);
    if (t.find("LOCUS") != t.npos && t.find("DEFINITION") != t.npos && t.find("ORIGIN") != t.npos) {
      const int before = rowCount();
      const bool finished = docs::readGenBank(doc, t);
      // The import needs a finished read, a document not closed and a new row. It works on
      // selected rows, so the selection comes first.
      if (finished && !closed && rowCount() > before) {
        SelectSequence(0);
        AnnotateFromGenBankFeatures();
      }
      return;
    }
    for (const char* m : {">P1;", ">DL;", ">F1;", ">DC;", ">RL;", ">RC;", ">N1;", ">N3;"}) {
      if (t.find(m) != t.npos) {
        docs::readPir(doc, t);
        return;
      }
    }
    if (docs::isFastaText(t)) {
      docs::readFasta(doc, t);
      return;
    }
    if (const int v = docs::phylipVersion(t)) {
      v == 3 ? docs::readPhylip3(doc, t) : docs::readPhylip4(doc, t);
      return;
    }
    if (docs::isGcgText(t)) {
      docs::readGcg(doc, t);
      return;
    }
    const std::string_view first = all.substr(0, 5000);
    // The length 6 takes the NUL into the set, where a plain C string would end before it. Blanks
    // rule raw text out too; line ends do not.
    if (first.find_first_of(std::string_view(" \\<>=\0", 6)) == std::string_view::npos) docs::readRaw(doc, path);
  });
}

// Parses the whole template before touching the document: the sequence section must come before
// the features, and a missing line or bad number throws before AddSequence runs, so no half-read
// row is left.
void TAlignForm2::ReadStandardTemplate(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const plat::StringList lines = plat::splitLines(text);
  const std::string name = plat::fileNameOf(path);
  // Matches at the start of a line, in either case. It throws when nothing is found, so the
  // callers may use the index unchecked.
  auto find = [&](size_t from, std::string_view word) {
    for (size_t i = from; i < lines.size(); ++i)
      if (headIs(lines[i], word)) return i;
    throw plat::Error("The template " + name + " has no \"" + std::string(word) + "\" line");
  };
  auto digits = [&](std::string_view l, size_t p) {
    while (p < l.size() && l[p] == ' ') ++p;
    int32_t v = 0;
    size_t e = p;
    while (e < l.size() && l[e] >= '0' && l[e] <= '9') ++e;
    // Nine digits at most keep the value within int32_t: 999999999 fits, while ten digits might
    // not.
    if (e == p || e - p > 9) throw plat::Error("'" + std::string(l.substr(p, e - p)) + "' is not a valid integer value");
    for (size_t k = p; k < e; ++k) v = v * 10 + (l[k] - '0');
    return v;
  };

  const size_t seqBegin = find(0, "BEGIN SEQUENCE");
  const size_t seqEnd = find(seqBegin + 1, "END SEQUENCE");
  std::string sequence;
  for (size_t i = seqBegin + 1; i < seqEnd; ++i) sequence += lines[i];
  const size_t featBegin = find(seqEnd, "BEGIN FEATURES");
  const size_t featEnd = find(featBegin + 1, "END FEATURES");

  constexpr size_t kMaxTemplateFeatures = 10000;
  std::vector<annotationStruct> features;
  annotationStruct* current = nullptr;
  bool skipping = false;
  for (size_t i = featBegin + 1; i < featEnd; ++i) {
    const std::string& l = lines[i];
    if (l.size() < 2) throw plat::Error("The template " + name + " has an empty line among its features");
    if (l[0] != ' ') {
      std::string key = l;
      while (!key.empty() && key.back() == ' ') key.pop_back();
      current = nullptr;
      // UNDEFINED features, and those past the limit, leave `current` null, so their field lines
      // are passed over.
      skipping = upper(key) == "UNDEFINED";
      if (skipping || features.size() >= kMaxTemplateFeatures) continue;
      annotationStruct f;
      f.alignStart = f.alignEnd = 1;
      f.keyIndex = FeatureTypeCode(key);
      features.push_back(f);
      current = &features.back();
      continue;
    }
    if (!current || skipping) continue;
    const size_t b = firstNonBlank(l);
    const std::string_view at = std::string_view(l).substr(b);
    if (headIs(at, "START: ")) {
      // For "  START: 25" b is 2, so the digits are sought from offset 9.
      current->trueStart = digits(l, b + 7);
    } else if (headIs(at, "END: ")) {
      current->trueEnd = digits(l, b + 5);
    } else if (headIs(at, "COLOR: ")) {
      size_t p = b + 7;
      while (p < l.size() && l[p] == ' ') ++p;
      size_t e = p;
      while (e < l.size() && (std::isxdigit(static_cast<unsigned char>(l[e])) || l[e] == 'x')) ++e;
      const std::string v = l.substr(p, e - p);
      try {
        // "0x0000FF" is read in base 16 and gives 255; without 0x the text is taken as decimal, so
        // "ff" ends in the error below.
        const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x');
        current->color = int32_t(std::stol(hex ? v.substr(2) : v, nullptr, hex ? 16 : 10));
      } catch (const std::exception&) {
        throw plat::Error("'" + v + "' is not a valid integer value");
      }
    } else if (headIs(at, "SHAPE: ")) {
      const std::string w = upper(l.size() > 12 ? std::string_view(l).substr(12) : std::string_view());
      if (w.rfind("RECTANGLE", 0) == 0) current->shape = 0;
      else if (w.rfind("OVAL", 0) == 0) current->shape = 1;
      else if (w.rfind("DIAMOND", 0) == 0) current->shape = 2;
      else if (w.rfind("ARROW", 0) == 0) current->shape = 3;
    } else if (headIs(at, "DESCRIPTION: ")) {
      current->description = l.substr(b + 13);
      // Later lines belong to the description while they are indented, have more than five
      // characters after the indent and do not open with one of the field words below. Each is
      // joined after a newline, without its indent.
      while (i + 1 < featEnd) {
        const std::string& n = lines[i + 1];
        const size_t nb = firstNonBlank(n);
        if (n.empty() || n[0] != ' ' || nb + 5 >= n.size()) break;
        const std::string_view rest = std::string_view(n).substr(nb);
        if (headIs(rest, "STAR") || headIs(rest, "END:") || headIs(rest, "COLO") || headIs(rest, "SHAP") ||
            headIs(rest, "NAME"))
          break;
        current->description += '\n';
        current->description += rest;
        ++i;
      }
    } else if (headIs(at, "NAME: ")) {
      current->name = l.substr(b + 6);
    }
  }
  // A full document drops the features too; they are moved in only once the row exists.
  if (AddSequence("standard", sequence, "DNA", 1, {}, false, false) == AddStatus::Full) return;
  row(0).annotations = std::move(features);
}

// The options are read once and serve each selected row. Leaving the dialog without OK, or with an
// empty include list, keeps the annotations as they are.
void TAlignForm2::AnnotateFromGenBankFeatures() {
  TgbAnnotateForm dialog;
  dialog.setSwatchColour(featureColour);
  if (dialog.showModal() != plat::mrOk || dialog.includeItemsBox->count() == 0) return;
  const gbfeat::Options options = dialog.options();
  for (int i = 0; i < rowCount(); ++i)
    if (row(i).selected) ImportGenBankFeatures(i, options);
}

// Replaces the row's annotations instead of adding to them. Features are parsed first and then
// placed along the row's residues; when the row has no feature text or parsing yields nothing, the
// old annotations stay.
void TAlignForm2::ImportGenBankFeatures(int r, const gbfeat::Options& options) {
  seqStruct& s = row(r);
  if (s.features.empty()) return;
  auto made = gbfeat::parseFeatures(s.features, options, &TAlignForm2::FeatureTypeCode);
  if (made.empty()) return;
  gbfeat::placeInColumns(made, s.data.residues.view());
  s.annotations = std::move(made);
}
