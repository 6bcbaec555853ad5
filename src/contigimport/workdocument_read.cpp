// The work document's reading: a file by its content, the standard template, and the
// GenBank feature import its GenBank reading ends with.
#include "contigimport/workdocument.h"

#include "contigimport/TgbAnnotateForm.h"
#include "documents/gbfeatures.h"
#include "contigimport/standardtemplate.h"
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
#include <fstream>

namespace {

// Folds ASCII letters only and leaves other bytes as they are, so the length stays the same and
// the locale plays no part.
std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return o;
}

}  // namespace

// The code is the key's place in the list counted from 1, in either letter case: "cds" gives 11.
// An unknown key gives 0. Reordering the list would renumber the codes.
int TAlignForm2::FeatureTypeCode(std::string_view key) {
  static const char* const kCodes[] = {"EXON", "INTRON", "SECSTR", "GENE", "REGION",     "SITE",
                                       "TRNA", "MRNA",   "RBS",    "TERMINATOR", "CDS", "PROTEIN"};
  const std::string u = upper(key);
  for (int i = 0; i < 12; ++i)
    if (u == kCodes[i]) return i + 1;
  return 0;
}

// Tries the formats in turn, and the first match wins. Fixed signatures come before the looser
// tests; a file that matches none adds no rows and gets no message here.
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
    // Only the heading's position counts: in "CLUSTAL W (1.8) multiple sequence alignment" the
    // words stand at 0 and 34, within the limits of 9 and 50.
    const size_t alignment = head.find("ALIGNMENT", 6);
    if (clustal != std::string::npos && clustal <= 9 && alignment != std::string::npos && alignment <= 50) {
      docs::readClustal(doc, path);
      return;
    }
    // The text formats are judged up to the first NUL; the raw test at the end looks at the whole
    // text and so still sees one.
    const std::string_view t = docs::fmt::untilNul(all);
    if (docs::isGenBankText(t)) {
      const int before = rowCount();
      const bool finished = docs::readGenBank(doc, t);
      // The feature dialog opens only if the reading added rows. The import goes over selected
      // rows, so row 0 is selected first.
      if (finished && !closed && rowCount() > before) {
        SelectSequence(0);
        AnnotateFromGenBankFeatures();
      }
      return;
    }
    // These markers begin with '>' as FASTA headers do, so they are looked for before the FASTA
    // test.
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
    // The explicit length 6 makes the NUL one of the characters searched for. Line breaks are
    // allowed, but one space in the first 5000 bytes rules the file out.
    if (first.find_first_of(std::string_view(" \\<>=\0", 6)) == std::string_view::npos) docs::readRaw(doc, path);
  });
}

void TAlignForm2::ReadStandardTemplate(const std::string& path) {
  std::string text;
  if (const plat::FileRead r = plat::readWholeFile(path, text); !r.ok()) {
    plat::showMessage(r.message);
    return;
  }
  stdtemplate::Template t =
      stdtemplate::read(text, plat::fileNameOf(path), &TAlignForm2::FeatureTypeCode);
  if (AddSequence("standard", t.residues, "DNA", 1, {}, false, false) == AddStatus::Full) return;
  // Row 0 has to be the row just added. A full document returns earlier, so its row 0 keeps its
  // own annotations.
  row(0).annotations = std::move(t.features);
}

// Cancel, or a dialog with nothing in its include list, leaves every row as it was. The options
// are read once and serve all selected rows.
void TAlignForm2::AnnotateFromGenBankFeatures() {
  TgbAnnotateForm dialog;
  dialog.setSwatchColour(featureColour);
  if (dialog.showModal() != plat::mrOk || dialog.includeItemsBox->count() == 0) return;
  const gbfeat::Options options = dialog.options();
  for (int i = 0; i < rowCount(); ++i)
    if (row(i).selected) ImportGenBankFeatures(i, options);
}

void TAlignForm2::ImportGenBankFeatures(int r, const gbfeat::Options& given) {
  seqStruct& s = row(r);
  if (s.features.empty()) return;
  gbfeat::Options options = given;
  // Set for each row on a copy of the options, since rows differ in length.
  options.sequenceLength = gbfeat::residueCount(s.data.residues.view());
  auto made = gbfeat::parseFeatures(s.features, options, &TAlignForm2::FeatureTypeCode);
  if (made.empty()) return;
  // Parsed positions count residues, while annotations need columns: in AC--GT residue 3 stands in
  // column 5. The placing must therefore follow the parsing.
  gbfeat::placeInColumns(made, s.data.residues.view());
  // Replaces the row's annotations rather than adding to them; the early returns above keep the
  // old ones.
  s.annotations = std::move(made);
}
