// The contig window's exports: "Export sequence alignment" with its seven writers, "Raw
// Text", the spliced and translated alignments. The bytes are contigexport's and the
// shared alignment writers'; this file asks for the file and the questions, and reports.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/savetypes.h"
#include "analysis/codontable.h"
#include "annotation/splice.h"
#include "contigwin/contigexport.h"
#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "settings/prefkeys.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QAction>

namespace {

using savetypes::kAllFilesFilter;
using savetypes::kChooseType;
using savetypes::kTextFilter;

}  // namespace

// ---- Export sequence alignment ----------------------------------------------------------------

void TcontigAlignForm::ExportSequenceAlignment1Click(QObject*) { SaveByFilter(); }

void TcontigAlignForm::SaveByFilter() {
  const auto a = savetypes::askSaveTarget(dialogFolder(), "", [this] { UntoggleTranslations(); });
  if (!a) return;
  const std::string name = savetypes::completeName(a->files.front(), a->filterIndex);
  if (name.empty() || !writeTest(name)) return;
  // An export is no save: the window keeps its file name, caption, modified state and
  // undo stack (so Undo stays as it was).
  plat::BusyCursor busy;
  writeByFilter(a->filterIndex, name);
}

bool TcontigAlignForm::writeByFilter(int filterIndex, const std::string& path) {
  switch (filterIndex) {
    case 1: return WriteGenBank(path);
    case 2: return WritePhylip4(path);
    case 3: return WritePhylip3(path);
    case 4: return WritePIR(path);
    case 5: return WriteFasta(path);
    case kTextFilter: return WriteFormattedText(path);
    case 7: return WriteProjectFile(path);
    default: return false;
  }
}

// ---- The writers ------------------------------------------------------------------------------

bool TcontigAlignForm::WriteGenBank(const std::string& path) {
  if (contigexport::consensusHasBlanks(doc) &&
      plat::messageBox("This document contains a consensus sequence which has spaces.\n"
                       "Because spaces will affect read-in of GenBank files\n"
                       "the spaces will be converted to a '?'.\n"
                       "Continue with save?",
                       "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
    return false;
  return docs::fmt::saveBytes(path, contigexport::genBankText(doc, featureKeyNames));
}

bool TcontigAlignForm::WriteFasta(const std::string& path) {
  if (!docs::fmt::consensusQuestion(doc.findConsensus() >= 0)) return false;
  return contigexport::writeFasta(doc, path);
}

// PHYLIP and NBRF/PIR write from a copy of the rows: padding and gap characters change in
// the file only, never in the window.
bool TcontigAlignForm::WritePhylip4(const std::string& path) {
  docs::AlignDocument copy;
  contigexport::copyRows(doc, copy);
  return docs::writePhylip4(copy, path);
}

bool TcontigAlignForm::WritePhylip3(const std::string& path) {
  docs::AlignDocument copy;
  contigexport::copyRows(doc, copy);
  return docs::writePhylip3(copy, path);
}

bool TcontigAlignForm::WritePIR(const std::string& path) {
  docs::AlignDocument copy;
  contigexport::copyRows(doc, copy);
  return docs::writePir(copy, path);
}

bool TcontigAlignForm::WriteFormattedText(const std::string& path) {
  int residuesPerRow = 60, titleChars = 10;
  if (!savetypes::askTextLayout(this, residuesPerRow, titleChars)) return false;
  docs::AlignDocument copy;
  contigexport::copyRows(doc, copy);
  return docs::writeFormattedText(copy, path, residuesPerRow, titleChars);
}

bool TcontigAlignForm::WriteProjectFile(const std::string& path) {
  return docs::fmt::saveBytes(path, contigexport::projectFileBytes(doc));
}

// ---- Raw text, spliced and translated alignments -------------------------------------------

void TcontigAlignForm::RawText1Click(QObject*) {
  plat::FileRequest r;
  r.title = "Export Raw Text";
  r.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  r.initialDir = dialogFolder();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  plat::BusyCursor busy;
  WriteFormattedText(a.files.front());
}

namespace {

bool exportSpliced(TcontigAlignForm& form, const std::string& path, int filterIndex, bool translated) {
  if (filterIndex < 1 || filterIndex >= kAllFilesFilter) {
    plat::showMessage(kChooseType);
    return false;
  }
  std::optional<analysis::CodonTable> table;
  if (translated) {
    // DNA under a translated alignment's name would pass for one: without a table, nothing.
    table = analysis::LoadCodonTable(form.programDir, {});
    if (!table) {
      plat::showMessage(annotation::kTranslatedExportNeedsTable);
      return false;
    }
  }
  // Every row but the consensus, as DNA, joined over its exon (or CDS) columns.
  docs::AlignDocument rows, spliced;
  contigexport::copyRows(form.doc, rows, {/*consensusRows=*/false, /*allNucleotide=*/true});
  annotation::buildSplicedDocument(rows, translated ? annotation::kCdsKey : annotation::kExonKey, spliced);
  plat::BusyCursor busy;
  if (table) {
    // The saved translation default: codons that gaps split are read across them, or 'X'.
    const bool ignoreGaps = plat::IniFile("Velmora.ini").readBool("Translation Toggling", "Ignore gaps in codons", false);
    annotation::translateDocument(spliced, *table, ignoreGaps);
  }
  return savetypes::writeAlignment(&form, spliced, filterIndex, path);
}

}  // namespace

bool TcontigAlignForm::ExportSplicedAlignment(const std::string& path, int filterIndex) {
  return exportSpliced(*this, path, filterIndex, false);
}

bool TcontigAlignForm::ExportTranslatedAlignment(const std::string& path, int filterIndex) {
  return exportSpliced(*this, path, filterIndex, true);
}

void TcontigAlignForm::Exportsplicedalignmentspliceexons1Click(QObject*) {
  const auto a = savetypes::askExportTarget(dialogFolder());
  // Only a file this export wrote is opened: never an older one of the same name.
  if (a && ExportSplicedAlignment(a->files.front(), a->filterIndex) && mainWindow)
    mainWindow->openFileByContent(a->files.front(), false, 0);
}

void TcontigAlignForm::Exporttranslatedalignment1Click(QObject*) {
  const auto a = savetypes::askExportTarget(dialogFolder());
  if (a && ExportTranslatedAlignment(a->files.front(), a->filterIndex) && mainWindow)
    mainWindow->openFileByContent(a->files.front(), false, 0);
}
