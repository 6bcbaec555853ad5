// "Export final data" (NEXUS, with the coding-feature dialog) and the export through
// readseq of the rows as the GenBank writer writes them.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TcdnTypeForm.h"
#include "aligneditor/readseqexport.h"
#include "contigwin/contignexus.h"
#include "documents/formatcommon.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRadioButton>

// Saves the contig as NEXUS text under a name the user picks, and hands its rows to readseq for
// other formats. The first two filters of the final export go straight to WriteNexus, the other
// two reach it through ExportFullData. WriteNexus takes its switches from the ini file and its
// coding key from a modal dialog, builds the whole text in memory and then saves it. The readseq
// export passes WriteGenBank as a callback to produce its input.
void TcontigAlignForm::ExportFinalData1Click(QObject*) {
  plat::FileRequest r;
  r.title = "Export Final Data";
  r.filter = "Nexus File (*.nex)|*.nex|Nexus File (*.nex, *.*)|*.*|Text File (*.txt)|*.txt|All Files (*.*) |*.*";
  r.initialDir = dialogFolder();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  if (a.filterIndex >= 3)
    ExportFullData(a.files.front());
  else
    WriteNexus(a.files.front());
}

// Filters 3 and 4 arrive here. The result is WriteNexus's own, so it is false when the coding
// dialog is cancelled.
bool TcontigAlignForm::ExportFullData(const std::string& path) {
  plat::showMessage("The full data dump is not yet implemented.\nThe data will be exported in nexus format");
  return WriteNexus(path);
}

bool TcontigAlignForm::WriteNexus(const std::string& path) {
  UpdateAlignmentLength();
  const plat::IniFile ini("Velmora.ini");
  const char* section = "phrap contig editor";
  contignexus::Settings settings;
  // When a key is absent from the ini file its default applies: terminal gaps are converted and
  // the other five switches are off.
  settings.convertTerminalGaps = ini.readBool(section, "Convert terminal gaps in nexus output", true);
  settings.saveConsensus = ini.readBool(section, "Save consensus in nexus output", false);
  settings.saveStandard = ini.readBool(section, "Save standard in nexus output", false);
  settings.singleSequences = ini.readBool(section, "Save single sequences in nexus output", false);
  settings.quoteTitles = ini.readBool(section, "Put titles in single quotes in nexus output", false);
  settings.geneticCode = ini.readBool(section, "Include genetic code in nexus output", false);

  contignexus::Choice choice;
  {
    // The choices are copied out before the form goes away with this block. An answer other than
    // OK returns before the path is touched.
    TcdnTypeForm form(this);
    if (form.showModal() != plat::mrOk) return false;
    choice.codingKey = form.cdsCheck->isChecked() ? contignexus::kCdsKey : contignexus::kExonKey;
    choice.alignmentPositions = form.alignPosCheck->isChecked();
  }
  contignexus::Context context;
  context.versionText = mainWindow ? mainWindow->versionText() : std::string();
  context.fileName = fileName;
  context.dateTime = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();

  std::string text;
  {
    plat::BusyCursor busy;
    for (const std::string& line : contignexus::nexusLines(doc, settings, choice, context)) {
      // Each line gets its own line end, so the last one has it too.
      text += line;
      text += '\n';
    }
  }
  return docs::fmt::saveBytes(path, text);
}

void TcontigAlignForm::Export1Click(QObject*) {
  const auto a = readseqexport::askTarget("Export Sequence Alignment", dialogFolder());
  if (!a) return;
  const std::string folder = mainWindow ? mainWindow->tempFolder() : QDir::tempPath().toStdString();
  plat::createFolders(folder);
  // A declined consensus question or a failed write ends the export.
  readseqexport::run(programDir, folder, a->files.front(), a->filterIndex,
                     [this](const std::string& input) { return WriteGenBank(input); }, this);
}
