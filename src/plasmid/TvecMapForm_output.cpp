// The plasmid map window: stacking order, the drawing clipboard, pictures on the clipboard
// and in files, printing with its margins, and the update for a new enzyme table.
#include "aligneditor/TProgMeter.h"
#include "plasmid/TimageExportForm.h"
#include "plasmid/TprnSetupForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/canvassink.h"
#include "plasmid/mapbitmap.h"
#include "plasmid/maporder.h"
#include "plasmid/mapupdate.h"
#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/startfolder.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/metafile.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The map's images are drawn at this many pixels per inch; the ratios of an export and the
// printer's scale are taken against it.
constexpr double kScreenDpi = 96;

// The margin text: the decimal text of inches without trailing zeros, cut to three
// characters, with the locale's decimal separator.
QString marginText(double inches) {
  QString s = QString::number(inches, 'g', 15);
  s.replace('.', QLocale().decimalPoint());
  return s.left(3);
}

double marginValue(const QString& text) {
  bool ok = false;
  double v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) throw plat::Error("'" + plat::toDocText(text) + "' is not a valid floating point value");
  return v;
}

// The edit control of a text being typed on the map, when it has the keyboard focus.
template <class Fn>
bool inTextEntry(QWidget* form, Fn&& fn) {
  QWidget* w = form->focusWidget();
  if (!w || !form->isAncestorOf(w)) return false;
  if (auto* e = qobject_cast<QLineEdit*>(w)) return fn(e), true;
  if (auto* e = qobject_cast<QTextEdit*>(w)) return fn(e), true;
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return fn(e), true;
  return false;
}

}  // namespace

void TvecMapForm::wireOutputCommands() {
  auto wire = [this](const char* name, std::function<void()> h, const char* key = nullptr) {
    QAction* a = item(name);
    if (!a) return;
    a->setEnabled(true);
    if (key) a->setShortcut(QKeySequence(QString::fromLatin1(key)));
    connect(a, &QAction::triggered, this, [h = std::move(h)] { plat::guard(h); });
  };
  wire("BringtoFront1", [this] { BringtoFront1Click(); });
  wire("SendtoBack1", [this] { SendtoBack1Click(); });
  wire("BringForward1", [this] { BringForward1Click(); });
  wire("SendBackward1", [this] { SendBackward1Click(); });
  wire("Cut1", [this] { Cut1Click(); });
  wire("Copy1", [this] { Copy1Click(); });
  wire("Paste1", [this] { Paste1Click(); });
  wire("CopyImageAsaBitmap1", [this] { CopyImage1Click(); });
  wire("CopyImageAsaWindowsEnhancedMetafile1", [this] { CopyImageAsanEnhancedMetafile1Click(); });
  wire("ExportImage1", [this] { Export1Click(); });
  wire("Print1", [this] { Print1Click(); }, "Ctrl+P");
  wire("PrintSetup1", [this] { PrintSetup1Click(); });
  wire("UpdateVectorwithnewenzymetable1", [this] { UpdateVectorwithnewenaymetable1Click(); });
}

void TvecMapForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  // The scroll area keeps its own ranges; the caption double click needs the last height.
  QWidget* win = plat::outerWindow(*this);
  if (win->height() > 32) savedHeight = win->height();
}

// ---- Order --------------------------------------------------------------------------------

void TvecMapForm::orderCommand(int order) {
  plasmid::reorderSelection(doc, plasmid::Order(order));
  DrawMap();
  modified = true;
}

void TvecMapForm::BringForward1Click() { orderCommand(int(plasmid::Order::BringForward)); }
void TvecMapForm::SendBackward1Click() { orderCommand(int(plasmid::Order::SendBackward)); }
void TvecMapForm::BringtoFront1Click() { orderCommand(int(plasmid::Order::BringToFront)); }
void TvecMapForm::SendtoBack1Click() { orderCommand(int(plasmid::Order::SendToBack)); }

// ---- The drawing clipboard ------------------------------------------------------------------

void TvecMapForm::Copy1Click() {
  if (inTextEntry(this, [](auto* e) { e->copy(); })) return;
  const std::optional<plasmid::Rect> box = plasmid::copySelection(doc, drawClipboard());
  if (!box) return;
  // The selection's picture goes on the system clipboard as a bitmap.
  QImage picture(std::max(1, box->right - box->left), std::max(1, box->bottom - box->top), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    plat::Canvas c(picture);
    plasmid::CanvasMapSink sink(c);
    for (const plasmid::drawStruct& o : drawClipboard())
      plasmid::drawObject(o, {o.startPoint.x - box->left, o.startPoint.y - box->top},
                          {o.endPoint.x - box->left, o.endPoint.y - box->top}, sink, plasmid::PaintTarget::mapImage());
  }
  plat::copyBitmap(picture);
}

void TvecMapForm::Cut1Click() {
  if (inTextEntry(this, [](auto* e) { e->cut(); })) return;
  Copy1Click();
  Delete1Click();
}

void TvecMapForm::Paste1Click() {
  if (inTextEntry(this, [](auto* e) { e->paste(); })) return;
  const std::vector<plasmid::drawStruct>& clip = drawClipboard();
  if (clip.empty()) return;
  if (doc.objects.size() + clip.size() > size_t(plasmid::kMaxObjects)) {
    plat::showMessage(std::string(plasmid::kTooManyObjects) + ": the " + std::to_string(clip.size()) +
                      " copied objects were not pasted");
    return;
  }
  plasmid::pasteObjects(doc, clip);
  DrawObjects();
  modified = true;
}

// ---- Pictures --------------------------------------------------------------------------------

void TvecMapForm::CopyImage1Click() { plat::copyBitmap(picture()); }

std::unique_ptr<plat::Metafile> TvecMapForm::mapPicture(QSize size) {
  auto picture = std::make_unique<plat::Metafile>(size, int(kScreenDpi), int(kScreenDpi), true);
  picture->setDescription(plat::fromDocText(versionText.empty() ? std::string("Velmora") : versionText),
                          plat::fromDocText("Plasmid Image: " + doc.map.title));
  {
    plat::Canvas c(picture.get());
    plasmid::CanvasMapSink sink(c, kScreenDpi);
    plasmid::drawMap(doc, siteTables(), sink, plasmid::PaintTarget::exportPicture(exportDpi, kScreenDpi));
  }
  return picture;
}

void TvecMapForm::CopyImageAsanEnhancedMetafile1Click() {
  exportDpi = kScreenDpi;
  mapPicture(QSize(doc.imageWidth, doc.imageHeight))->copyToClipboard();
}

void TvecMapForm::Export1Click() {
  plat::FileRequest req;
  req.title = "Export Image";
  req.filter =
      "Bitmaps (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|PNG Images (*.png)|*.png|"
      "SVG Drawings (*.svg)|*.svg";
  req.initialDir = plat::documentFolder(fileName);
  const plat::FileAnswer a = plat::dialogs().saveFile(req);
  if (a.files.empty()) return;
  switch (a.filterIndex) {
    case 2: ExportEnhancedMetafile(a.files.front()); break;
    case 3: ExportMetafile(a.files.front()); break;
    case 4: ExportPng(a.files.front()); break;
    case 5: ExportSvg(a.files.front()); break;
    default: ExportBitmap(a.files.front()); break;
  }
}

namespace {

// The size of the picture at the export resolution, or none when the user cancelled.
std::optional<QSize> askExportSize(TvecMapForm* w, double& exportDpi) {
  TimageExportForm f(w, kScreenDpi);
  if (f.showModal() != plat::mrOk || f.cancelled) return std::nullopt;
  exportDpi = f.resolution;
  const double k = exportDpi / kScreenDpi;
  return QSize(int(k * w->doc.imageWidth), int(k * w->doc.imageHeight));
}

bool writePicture(const std::string& file, const QByteArray& bytes) { return plat::writePictureFile(file, bytes); }

// Whether a picture of this size may be made; false after saying why.
bool pictureSizeAllowed(QSize size) {
  if (size.isEmpty()) throw plat::Error("The map picture is empty at this resolution");
  // A picture this large would take gigabytes (a 5000 x 5000 map at 8:1 about 6.4 GB).
  if (int64_t(size.width()) * size.height() > TvecMapForm::kMaxExportPixels) {
    plat::showMessage("The picture would be " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                      " pixels, more than the " + std::to_string(TvecMapForm::kMaxExportPixels / 1000000) +
                      " million a picture may have.\nChoose a lower resolution or a smaller image size.");
    return false;
  }
  return true;
}

}  // namespace

QImage TvecMapForm::exportImage(QSize size) {
  if (!pictureSizeAllowed(size)) return {};
  QImage picture = plat::makeImage(size.width(), size.height());
  if (picture.isNull()) {
    plat::showMessage("There is not enough memory for a picture of " + std::to_string(size.width()) + " x " +
                      std::to_string(size.height()) + " pixels.\nChoose a lower resolution.");
    return {};
  }
  picture.fill(Qt::white);
  {
    plat::Canvas c(picture);
    plasmid::CanvasMapSink sink(c, kScreenDpi);
    plasmid::drawMap(doc, siteTables(), sink, plasmid::PaintTarget::exportPicture(exportDpi, kScreenDpi));
  }
  return picture;
}

bool TvecMapForm::ExportBitmap(const std::string& file) {
  const std::optional<QSize> size = askExportSize(this, exportDpi);
  if (!size || !pictureSizeAllowed(*size)) return false;
  const plasmid::PaintTarget target = plasmid::PaintTarget::exportPicture(exportDpi, kScreenDpi);
  // A large picture takes seconds: once the drawing has gone on for a moment the progress
  // window follows it, and its Cancel stops with nothing written. The window is modal
  // meanwhile, so the map cannot change or close under the drawing.
  std::unique_ptr<TProgMeter> meter;
  const int64_t started = plat::services().millisecondsSinceEpoch();
  const int width = size->width(), height = size->height();
  auto drawBand = [&](QImage& band, int top) {
    {
      QPainter p(&band);
      p.translate(0, -top);
      plat::Canvas c(p);
      plasmid::CanvasMapSink sink(c, kScreenDpi);
      plasmid::drawMap(doc, siteTables(), sink, target);
    }
    if (top == 0) return;  // the last band: the file is all but written
    if (!meter && plat::services().millisecondsSinceEpoch() - started >= kExportProgressAfterMs) {
      meter = std::make_unique<TProgMeter>(this);
      meter->setWindowModality(Qt::ApplicationModal);
      meter->start("Exporting the map as a bitmap ... Please be patient",
                   std::to_string(width) + " x " + std::to_string(height) + " pixels");
    }
    if (!meter) return;
    meter->setPercent(int(int64_t(height - top) * 100 / height));
    plat::processMessages();
    if (meter->cancelled) throw plat::SilentAbort();
  };
  std::string reason;
  bool ok = false;
  try {
    ok = plasmid::writeBitmapBands(file, width, height, exportDpi, drawBand, reason);
  } catch (const plat::SilentAbort&) {
    return false;  // the unfinished file goes with the write: nothing is left behind
  }
  meter.reset();
  if (!ok) plat::showMessage("The picture could not be written to " + file + "\n" + reason);
  return ok;
}

bool TvecMapForm::ExportEnhancedMetafile(const std::string& file) {
  const std::optional<QSize> size = askExportSize(this, exportDpi);
  if (!size) return false;
  return writePicture(file, mapPicture(*size)->toEmf());
}

bool TvecMapForm::ExportMetafile(const std::string& file) {
  const std::optional<QSize> size = askExportSize(this, exportDpi);
  if (!size) return false;
  return writePicture(file, mapPicture(*size)->toWmf());
}

// The same drawing as the bitmap and the metafiles, in the formats other programs here read.
bool TvecMapForm::ExportPng(const std::string& file) {
  const std::optional<QSize> size = askExportSize(this, exportDpi);
  if (!size) return false;
  QImage picture = exportImage(*size);
  if (picture.isNull()) return false;
  const int ppm = int(std::lround(exportDpi / 0.0254));
  picture.setDotsPerMeterX(ppm);
  picture.setDotsPerMeterY(ppm);
  return writePicture(file, plat::encodeImage(picture, "PNG"));
}

bool TvecMapForm::ExportSvg(const std::string& file) {
  const std::optional<QSize> size = askExportSize(this, exportDpi);
  if (!size) return false;
  return writePicture(file, mapPicture(*size)->toSvg());
}

// ---- Printing ---------------------------------------------------------------------------------

void TvecMapForm::Print1Click() {
  plat::Printer& printer = plat::Printer::get();
  {
    const plat::DocumentFolderHint beside(fileName);  // a PDF file goes beside the map
    if (!printer.choose(this)) return;
  }
  // Straight onto the job's pages: the page is the map drawn once, nothing to hold first.
  const bool finished = plat::printJob(doc.map.title.empty() ? "Plasmid map" : doc.map.title, [this](plat::Printer& p) {
    plat::Canvas c(p.painter());
    plasmid::CanvasMapSink sink(c, kScreenDpi, true);
    plasmid::drawMap(doc, siteTables(), sink, plasmid::PaintTarget::printer(p.resolution(), kScreenDpi, printOrigin));
  });
  if (!finished) throw plat::Error("The printer could not finish the job");
}

void TvecMapForm::PrintSetup1Click() {
  TprnSetupForm f(this);
  const int dpi = plat::Printer::get().resolution();
  if (dpi > 0) {
    f.lmBox->setText(marginText(double(printOrigin.x) / dpi));
    f.tmBox->setText(marginText(double(printOrigin.y) / dpi));
  }
  if (f.showModal() != plat::mrOk || !f.applied) return;
  // The printer chosen in the dialog gives the pixels per inch.
  const int px = plat::Printer::get().resolution();
  printOrigin.x = int32_t(marginValue(f.lmBox->text()) * px);
  printOrigin.y = int32_t(marginValue(f.tmBox->text()) * px);
}

// ---- A new enzyme table --------------------------------------------------------------------------

void TvecMapForm::UpdateVectorwithnewenaymetable1Click() {
  plat::showMessage("Please select your old enzyme table");
  plat::FileRequest req;
  const plat::FileAnswer a = plat::dialogs().openFile(req);
  if (a.files.empty()) return;
  if (!FindRestrictionSites(a.files.front())) {
    FindRestrictionSites(enzymeTablePath());
    return;
  }
  const std::vector<maps::enzStruct> oldTable = enzymes;
  if (!FindRestrictionSites(enzymeTablePath())) return;
  const plasmid::UpdateResult r = plasmid::updateShownSites(doc, oldTable, enzymes);
  for (const std::string& m : r.messages) plat::showMessage(m);
  for (int32_t p : std::vector<int32_t>(doc.selection.items))
    if (p >= int32_t(doc.objects.size())) plasmid::setSelected(doc, p, false);
  DrawMap();
  if (r.changed) modified = true;
}
