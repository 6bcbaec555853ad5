#include "platform/printer.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <zlib.h>

namespace {
// Set while a print job runs: Qt compresses the page streams of its PDF output at zlib's
// default level and has no setting for it. A trace page holds tens of thousands of line
// points, and the fastest level writes them four times quicker for a file about a sixth
// larger, so print jobs ask for that one.
std::atomic<bool> fastDeflate{false};
}  // namespace

// Qt's PDF engine starts each compressed stream through this zlib entry; the program's own
// definition takes precedence over the library's and hands on to the general entry, which
// is what zlib's own does. Only a request for the default level while printing changes.
extern "C" int deflateInit_(z_streamp strm, int level, const char* version, int streamSize) {
  if (level == Z_DEFAULT_COMPRESSION && fastDeflate.load(std::memory_order_relaxed)) level = Z_BEST_SPEED;
  return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

namespace plat {

namespace {
Printer::DialogScript& script() {
  static Printer::DialogScript s;
  return s;
}
Printer::DialogScript& setupScript() {
  static Printer::DialogScript s;
  return s;
}
}  // namespace

void Printer::warmUp() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading the print system's plugin (and the network and crypto libraries behind it)
    // costs a first print a dozen milliseconds or more; done on the side once the windows are
    // up, the first QPrinter finds it loaded. The handles stay open, as Qt keeps its plugins.
    const QString dir = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport");
    std::vector<std::string> files;
    for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
      files.push_back(QFile::encodeName(f.absoluteFilePath()).toStdString());
    if (files.empty()) return;
    std::thread([files = std::move(files)] {
      for (const std::string& f : files) dlopen(f.c_str(), RTLD_LAZY);
    }).detach();
  });
}

Printer& Printer::get() {
  static Printer p;
  return p;
}

// The device waits for its first use: making it asks the print system for printers.
Printer::Printer() = default;

Printer::~Printer() {
  if (painter_ && painter_->isActive()) painter_->end();
}

// QPrinter writes PDF by itself when it finds no printer, so asking the print system again
// here would only repeat its query.
QPrinter& Printer::device() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!pdfFile_.empty()) {
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setOutputFileName(QString::fromStdString(pdfFile_));
      pdfFile_.clear();
    }
  }
  return *printer_;
}

bool Printer::printersInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

void Printer::setDialogScript(DialogScript s) { script() = std::move(s); }
void Printer::setSetupScript(DialogScript s) { setupScript() = std::move(s); }

void Printer::setPdfFile(const std::string& path) {
  if (!printer_) {
    pdfFile_ = path;
    return;
  }
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(QString::fromStdString(path));
}

std::string Printer::pdfFile() const { return printer_ ? printer_->outputFileName().toStdString() : pdfFile_; }

bool Printer::choose(QWidget* parent, int pageCount) {
  // Every job prints all its pages unless this dialog asks for a range; a device not yet
  // made starts out so.
  if (printer_) {
    printer_->setPrintRange(QPrinter::AllPages);
    printer_->setFromTo(0, 0);
  }
  if (script()) return script()(*this);
  if (!printersInstalled()) {
    FileRequest r;
    r.title = "Print to PDF";
    r.filter = "PDF Files (*.PDF)|*.PDF";
    r.defaultExt = "pdf";
    FileAnswer a = dialogs().saveFile(r);
    if (a.files.empty()) return false;
    setPdfFile(a.files.front());
    return true;
  }
  // The system dialog offers the printers and "Print to File" (PDF).
  device().setOutputFileName(QString());
  printer_->setOutputFormat(QPrinter::NativeFormat);
  QPrintDialog d(printer_.get(), parent);
  d.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (pageCount > 0) d.setMinMax(1, pageCount);
  return d.exec() == QDialog::Accepted;
}

bool Printer::setup(QWidget* parent) {
  if (setupScript()) return setupScript()(*this);
  QPageSetupDialog d(&device(), parent);
  return d.exec() == QDialog::Accepted;
}

std::pair<int, int> Printer::pagesToPrint(int pageCount) const {
  const int last = std::max(0, pageCount - 1);
  if (!printer_ || printer_->printRange() != QPrinter::PageRange || printer_->fromPage() < 1) return {0, last};
  const int from = std::min(printer_->fromPage() - 1, last);
  const int to = printer_->toPage() < 1 ? last : std::clamp(printer_->toPage() - 1, from, last);
  return {from, to};
}

bool Printer::printDocument(const QTextDocument& doc, const std::string& title) {
  device().setDocName(QString::fromStdString(title));
  const QString out = printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName() : QString();
  if (!out.isEmpty()) QFile::remove(out);
  fastDeflate = true;
  doc.print(printer_.get());
  fastDeflate = false;
  // QTextDocument reports nothing; a missing output file means the job failed.
  if (!out.isEmpty() && !QFileInfo(out).isFile()) throw Error("Unable to print to \"" + out.toStdString() + "\"");
  return true;
}

bool Printer::printImage(const QImage& image, const std::string& title, int screenDpi) {
  if (!beginDoc(title)) return false;
  const QRect page = pageRect();
  double scale = double(resolution()) / std::max(1, screenDpi);
  if (image.width() * scale > page.width()) scale = double(page.width()) / std::max(1, image.width());
  if (image.height() * scale > page.height()) scale = double(page.height()) / std::max(1, image.height());
  painter().drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
  return endDoc();
}

bool Printer::beginDoc(const std::string& title) {
  QPagedPaintDevice* target = nullptr;
  if (!printer_ && !pdfFile_.empty()) {
    // The device a printer would be for this file: Qt's PDF engine at the printer's
    // resolution, with the same page and title.
    writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(pdfFile_));
    writer_->setResolution(kDefaultResolution);
    writer_->setTitle(QString::fromStdString(title));
    target = writer_.get();
  } else {
    device().setDocName(QString::fromStdString(title));
    target = printer_.get();
  }
  painter_ = std::make_unique<QPainter>();
  fastDeflate = true;
  if (!painter_->begin(target)) {
    fastDeflate = false;
    painter_.reset();
    writer_.reset();
    throw Error("Printing failed: the printer could not be started");
  }
  return true;
}

QPainter& Printer::painter() {
  if (!painter_) throw Error("Printing not in progress");
  return *painter_;
}

bool Printer::newPage() { return painter_ && (writer_ ? writer_->newPage() : printer_->newPage()); }

bool Printer::endDoc() {
  if (!painter_) return false;
  bool ok = painter_->end();
  painter_.reset();
  writer_.reset();
  fastDeflate = false;
  return ok;
}

bool Printer::printing() const { return painter_ && painter_->isActive(); }

QRect Printer::pageRect() {
  if (writer_) return writer_->pageLayout().paintRectPixels(writer_->resolution());
  return device().pageLayout().paintRectPixels(device().resolution());
}

int Printer::resolution() const { return printer_ ? printer_->resolution() : kDefaultResolution; }

}  // namespace plat
