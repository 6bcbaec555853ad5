// The graphic view's pages going out: File > "&Print" and "Print Setup", Edit > "&Copy Page as a
// Bitmap" and "Copy Page as an Enhanced Windows Metafile", File > "Export as Rich Text", and the
// alignment and contig windows' "Rich Text with current shaded view settings" on a hidden view.
#include "graphicview/TgrViewForm.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/alignmainwindow.h"
#include "graphicview/pageoutput.h"
#include "graphicview/rtfexport.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "platform/startfolder.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

using namespace graphicview;

void TgrViewForm::wireOutputCommands() {
  auto wire = [this](const char* name, void (TgrViewForm::*handler)()) {
    if (QAction* a = item(name)) {
      plat::setHandler(a, [this, handler] { (this->*handler)(); });
      a->setEnabled(true);
    }
  };
  wire("FilePrintItem", &TgrViewForm::Print1Click);
  wire("FilePrintSetupItem", &TgrViewForm::PrintSetup1Click);
  wire("CopyPageasaBitmap1", &TgrViewForm::Copytoclipboard1Click);
  wire("CopyPageasanEnhancedWindowsMetafile1", &TgrViewForm::CopyPageasanEnhancedWindowsMetafile1Click);
  wire("ExportasRichText1", &TgrViewForm::ExportasRichText1Click);
}

// ---- printing ------------------------------------------------------------------------------

void TgrViewForm::Print1Click() {
  // The current page first: this brings the page count and the layout up to date.
  DrawPage(false, currentPage, false);
  if (geometry.blockLines == 0) return;  // the layout has no room for a line
  plat::Printer& printer = plat::Printer::get();
  if (!printer.choose(this, geometry.pageCount)) return;
  std::tie(printFirstPage, printLastPage) = printer.pagesToPrint(geometry.pageCount);
  plat::BusyCursor busy;
  try {
    if (!printer.beginDoc(plat::toDocText(windowTitle()))) throw plat::Error("The printer could not start the job");
    printPages(
        printFirstPage, printLastPage, [this](int page) { DrawPage(true, page, false); },
        [&printer] {
          if (!printer.newPage()) throw plat::Error("The printer could not start a new page");
        });
    if (!printer.endDoc()) throw plat::Error("The printer could not finish the job");
  } catch (...) {
    // The job is ended whatever went wrong, so the printer is free for the next one.
    if (printer.printing()) printer.endDoc();
    throw;
  }
}

void TgrViewForm::PrintSetup1Click() {
  plat::Printer& printer = plat::Printer::get();
  auto landscape = [&printer] { return printer.device().pageLayout().orientation() == QPageLayout::Landscape; };
  const bool was = landscape();
  printer.setup(this);  // confirmed or not, only the orientation counts
  const auto turned = turnedPage({plat::toCp1252(pgHt->text()), plat::toCp1252(pgWt->text())}, was, landscape(),
                                 model.decimalSeparator);
  if (!turned) return;
  pgHt->setText(plat::fromCp1252(turned->height));
  pgWt->setText(plat::fromCp1252(turned->width));
  pageStartBlock = pageStartLine = 0;
  vertBar->setValue(0);
  DrawPage(false, 0, false);
}

// ---- page pictures -------------------------------------------------------------------------

void TgrViewForm::Copytoclipboard1Click() {
  // The page as last drawn; nothing is redrawn, so a setting changed since does not show.
  QGuiApplication::clipboard()->setImage(drawBM);
}

void TgrViewForm::CopyPageasanEnhancedWindowsMetafile1Click() {
  const QSize size = drawBM.size();
  if (size.isEmpty()) return;
  plat::Metafile picture(size, int(screenDpiX), int(screenDpiY), true);
  const plat::ScreenSize screen = plat::services().screen();
  picture.setReferenceSize(QSize(screen.width, screen.height));
  {
    QPainter p(&picture);
    metafileCanvas = &p;
    try {
      DrawPage(false, currentPage, true);
    } catch (...) {
      metafileCanvas = nullptr;
      throw;
    }
    metafileCanvas = nullptr;
  }
  picture.setDescription(QStringLiteral("Velmora"), windowTitle() + QStringLiteral(" page %1").arg(currentPage + 1));
  picture.copyToClipboard();
  // The preview shows the same page again.
  DrawPage(false, currentPage, false);
}

// ---- rich text -----------------------------------------------------------------------------

bool TgrViewForm::exportRichText(const std::string& path) {
  const ViewSettings& s = model.settings;
  readChecksIntoSettings();
  if (s.oneLetterShown || s.threeLetterShown)
    model.translations([this] { return loadCodonTable(); }, plat::toCp1252(startCodonBox->currentText()));
  refreshShading();
  RtfExportOptions o;
  // A bad starting number numbers from 1, as the page on screen does.
  if (const auto offset = numberingOffset(plat::toCp1252(startAtBox->text()))) {
    o.offset = *offset;
  } else {
    plat::showMessage("Not a valid starting number");
    o.offset = 0;
  }
  o.showTitle = check("showTitle")->isChecked();
  o.mainTitle = plat::toDocText(Edit2->text());
  o.pageStartBlock = pageStartBlock;
  o.pageStartLine = pageStartLine;
  TColorTable* table = mainWindow ? mainWindow->sharedColorTable() : nullptr;
  const colortab::Rows colours = table ? table->rows : colortab::Rows{};
  plat::BusyCursor busy;
  std::string reason;
  const bool ok = writeRtfExport(path, model, colours, o, reason);
  pageStartLine = 0;
  if (!ok) plat::showMessage("The file " + path + " could not be written" + (reason.empty() ? "" : ": " + reason));
  return ok;
}

void TgrViewForm::ExportasRichText1Click() {
  plat::FileRequest r;
  r.filter = "Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*";
  r.initialDir = plat::documentFolder(documentFile);
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  exportRichText(a.files.front());  // the name as chosen: no extension is added
}

void TgrViewForm::exportHidden(QWidget* owner, AlignMainWindow* mw, const std::string& caption,
                               const docs::GraphicRows& rows, const std::string& programDir,
                               const alignview::IncludedChars* included, const std::string& documentFile) {
  if (auto refused = refuseRows(rows)) {
    plat::showMessage(*refused);
    return;
  }
  // Never shown: the view only lays out and writes, and is gone when the command ends.
  std::unique_ptr<TgrViewForm> w(new TgrViewForm(owner, mw));
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setWindowTitle(plat::fromDocText(caption));
  w->documentFile = documentFile;
  w->model.rows = copyRows(rows);
  w->model.programDir = programDir;
  if (included) w->model.included = *included;
  w->PrepareView();
  if (owner) {
    owner->raise();
    owner->activateWindow();
  }
  w->ExportasRichText1Click();
}

void TgrViewForm::installRichTextOpener() {
  TAlignForm::richTextHook() = [](TAlignForm& source) {
    const docs::GraphicRows rows = docs::graphicViewRows(source.doc, source.referenceSeq, docs::GraphicRowsFor::RichText);
    exportHidden(&source, source.mainWindow, "Graphic Print: " + source.doc.fileName, rows, source.programDir, nullptr,
                 source.doc.fileName);
  };
}

