// The feature exports: the true sequence positions table, GenBank with the features as
// FEATURES tables, and the spliced and translated alignments built from exon and CDS
// features. The work is the annotation model's; these ask for the file and report.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/savetypes.h"

#include "analysis/codontable.h"
#include "annotation/splice.h"
#include "annotation/truepositions.h"
#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/startfolder.h"

#include <optional>

namespace {

// A written export replaces the target whole or leaves it; a failure names the file and why.
bool writeExport(const std::string& path, std::string_view bytes) {
  std::string reason;
  if (plat::writeFileAtomic(path, bytes, reason)) return true;
  plat::showMessage("Unable to write " + path + "\n" + reason);
  return false;
}

}  // namespace

void alignform::SaveCommands::TrueSequencepositionsofselectedsequences1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->TrueSequencepositionsofselectedsequences1Click(sender);
    return;
  }
  bool any = false;
  for (int i = 0; i < w.doc.seqCount() && !any; ++i) any = w.doc[i].selected;
  if (!any) {
    plat::showMessage("There are no selected sequences.");
    return;
  }
  plat::FileRequest r;
  r.title = "Save exported file as ...";
  r.filter = "Text File (*.txt) (tab delimited)|*.txt|Comma Delimited Table (*.csv)|*.csv|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  if (a.filterIndex == 3)
    plat::showMessage("The file type was not specified.\nthe default of tab-delimited will be used.");
  const char separator = a.filterIndex == 2 ? ',' : '\t';
  std::string table;
  {
    plat::BusyCursor busy;
    table = annotation::truePositionsTable(w.doc, separator);
  }
  writeExport(a.files.front(), table);
}

void alignform::SaveCommands::GeneBankformatwithfeatureannotationsforFEATURESfiled1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->GeneBankformatwithfeatureannotationsforFEATURESfiled1Click(sender);
    return;
  }
  plat::FileRequest r;
  r.title = "Export GenBank File ...";
  r.filter = "GenBank Files (*.gb, *.gbk, *.gen)|*.gb; *.gbk; *.gen|All FIles (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  WriteGenBankFeatures(a.files.front());
}

bool alignform::SaveCommands::WriteGenBankFeatures(const std::string& path) {
  auto& w = alignform::formOf(this);
  if (!docs::fmt::consensusQuestion(w.doc)) return false;
  plat::BusyCursor busy;
  return writeExport(path, docs::genBankText(w.doc, true));
}

namespace {

enum class SplicedKind { Exons, TranslatedCds };

}  // namespace

void alignform::SaveCommands::Splicedalignment1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->Splicedalignment1Click(sender);
    return;
  }
  const auto a = savetypes::askExportTarget(plat::documentFolder(w.doc.fileName));
  if (!a) return;
  // Only a file this export wrote is opened: never an older one of the same name.
  if (ExportSplicedAlignment(a->files.front(), a->filterIndex) && w.mainWindow)
    w.mainWindow->openFileByContent(a->files.front(), false, 0);
}

void alignform::SaveCommands::Translatedalignment1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->Translatedalignment1Click(sender);
    return;
  }
  const auto a = savetypes::askExportTarget(plat::documentFolder(w.doc.fileName));
  if (!a) return;
  if (ExportTranslatedAlignment(a->files.front(), a->filterIndex) && w.mainWindow)
    w.mainWindow->openFileByContent(a->files.front(), false, 0);
}

namespace {

bool exportSpliced(TAlignForm& form, docs::AlignDocument& source, const std::string& path, int filterIndex,
                   SplicedKind kind) {
  docs::AlignDocument spliced;
  const int key = kind == SplicedKind::Exons ? annotation::kExonKey : annotation::kCdsKey;
  if (annotation::anyProtein(source)) {
    plat::showMessage("Some of the sequences in the alignment are not nucleic acid sequences");
    return false;
  }
  if (kind == SplicedKind::Exons) {
    plat::BusyCursor busy;
    annotation::buildSplicedDocument(source, key, spliced);
    return form.writeByFilter(spliced, filterIndex, path);
  }
  // DNA under a translated alignment's name would pass for one: without a table, nothing.
  const std::optional<analysis::CodonTable> table = analysis::LoadCodonTable(form.programDir, {});
  if (!table) {
    plat::showMessage(annotation::kTranslatedExportNeedsTable);
    return false;
  }
  // The saved translation default: codons that gaps split are read across them, or 'X'.
  const bool ignoreGaps = plat::IniFile("Velmora.ini").readBool("Translation Toggling", "Ignore gaps in codons", false);
  plat::BusyCursor busy;
  if (ignoreGaps) {
    annotation::buildSplicedDocument(source, key, spliced);
    annotation::translateDocument(spliced, *table, true);
  } else {
    annotation::buildTranslatedDocument(source, key, *table, spliced);
  }
  return form.writeByFilter(spliced, filterIndex, path);
}

}  // namespace

bool alignform::SaveCommands::ExportSplicedAlignment(const std::string& path, int filterIndex) {
  auto& w = alignform::formOf(this);
  return exportSpliced(w, w.doc, path, filterIndex, SplicedKind::Exons);
}

bool alignform::SaveCommands::ExportTranslatedAlignment(const std::string& path, int filterIndex) {
  auto& w = alignform::formOf(this);
  return exportSpliced(w, w.doc, path, filterIndex, SplicedKind::TranslatedCds);
}
