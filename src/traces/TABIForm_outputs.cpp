// Pictures and text out of the trace window: the bitmap copy, the information report and
// the value export.
#include "platform/dialogs.h"
#include "platform/atomicfile.h"
#include "platform/picturewindow.h"
#include "platform/startfolder.h"
#include "traces/TABIForm.h"
#include "traces/traceexport.h"

#include <QPainter>

namespace {

const char* const kExportFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// A text field from its ninth character on; empty when it is shorter.
std::string fromNinth(const std::string& s) { return s.size() > 8 ? s.substr(8) : std::string(); }

}  // namespace

// Builds the picture from the two images the last paint left, so nothing is laid out or drawn
// again. The trace image sets the width: a wider strip is cut at the right, a narrower one leaves
// white beside it.
QImage TABIForm::windowBitmap() const {
  QImage out(traceImage.width(), baseImage.height() + traceImage.height(), QImage::Format_RGB32);
  // A QImage made from a size starts with undefined pixels, so it is filled before anything is
  // drawn into it.
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, baseImage);
  p.drawImage(0, baseImage.height(), traceImage);
  return out;
}

void TABIForm::Copytracewindowasabitmap1Click() { plat::copyBitmap(windowBitmap()); }

// Works from the record alone, so it needs no window. The line breaks at the end of some entries
// leave blank lines between the report's sections.
std::vector<std::string> TABIForm::InfoReportEntries(const traces::TraceRecord& t, const std::string& version) {
  std::vector<std::string> e;
  // An SCF record gets its own short report and returns here; everything below is for ABI records.
  if (t.fromScf) {
    e.push_back("SCF trace file information\n" + version + "\n");
    e.push_back("SCF Version: " + t.scfVersion);
    e.push_back("Code Set: " + t.codeSetName);
    e.push_back("Precision (bytes): " + std::to_string(t.sampleSize) + "\n");
    e.push_back(t.comment);
    return e;
  }
  // Both separators are accepted: "runs/a.ab1" and "runs\a.ab1" both give "a.ab1", and a name with
  // neither is kept whole.
  const size_t slash = t.fileName.find_last_of("/\\");
  const std::string bare = slash == std::string::npos ? t.fileName : t.fileName.substr(slash + 1);
  // The base order may hold fewer than four letters. A channel without one gets a blank, so its
  // strength still appears, as " :0".
  auto letter = [&](size_t i) { return i < t.baseOrder.size() ? t.baseOrder[i] : ' '; };
  std::string signal = "Signal:         ";
  for (size_t i = 0; i < 4; ++i) {
    if (i) signal += ' ';
    signal += letter(i);
    signal += ':' + std::to_string(t.signalStrengths[i]);
  }
  e.push_back("ABI trace file information\n" + version + "\n");
  e.push_back("File:           " + bare);
  e.push_back("Sample:         " + t.sampleName);
  e.push_back("Comment:        " + t.comment);
  e.push_back("Lane:           " + std::to_string(t.lane));
  // Starting at 0, substr is valid even for an empty order, which then gives an empty field.
  e.push_back("Order:          " + t.baseOrder.substr(0, 4));
  e.push_back(signal);
  e.push_back("Dyeset/Primer:  " + t.dyeSetPrimer);
  e.push_back("Matrix:         " + t.matrixName);
  e.push_back("Points:         " + std::to_string(t.firstPoint) + " to " + std::to_string(t.lastPoint));
  e.push_back("Run date:       " + std::to_string(t.runMonth) + "/" + std::to_string(t.runDay) + "/" +
              std::to_string(t.runYear));
  e.push_back("Model:         " + t.modelName);
  e.push_back("Version:        " + fromNinth(t.softwareVersion));
  return e;
}

void TABIForm::Info1Click() {
  // The main window supplies the version text and also shows the report, so without one nothing
  // happens.
  if (mainWindow) mainWindow->showTextReport(InfoReportEntries(trace, mainWindow->versionText()));
}

void TABIForm::Exporttracevalues1Click() {
  plat::FileRequest r;
  r.title = "Save As";
  r.filter = kExportFilter;
  r.initialDir = plat::documentFolder(trace.fileName);
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  // No file in the answer means no name was chosen, and nothing is written.
  if (a.files.empty()) return;
  // A file that could not be written is reported, as every save of this window is.
  if (!ExportTraceValues(a.files.front()))
    plat::showMessage(plat::saveFailedText(a.files.front(), plat::lastWriteFailure()));
}

bool TABIForm::ExportTraceValues(const std::string& path) {
  // Unlike the report, the export goes on without a main window, with an empty version text.
  const std::string version = mainWindow ? mainWindow->versionText() : std::string();
  // The bases in file order, beside their peaks, whichever way the window shows them.
  const std::string& bases = traces::shownText(trace, view.editableShown, false);
  return traces::exportTraceValues(path, trace, {version, bases, {}});
}
