// The plasmid map window: construction, a new map from a sequence, the images, saving,
// the save question and closing.
#include "plasmid/TvecMapForm.h"

#include "plasmid/TtoolForm.h"
#include "plasmid/TvecPropForm.h"
#include "plasmid/canvassink.h"
#include "plasmid/mapfile.h"
#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/startfolder.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cctype>

namespace {
constexpr int kHandleSize = 4;
constexpr const char* kCaptionPrefix = "Tervala Vector Map: ";
}  // namespace

std::vector<plasmid::drawStruct>& drawClipboard() {
  static std::vector<plasmid::drawStruct> clipboard;
  return clipboard;
}

// ---- Construction ----------------------------------------------------------------------

TvecMapForm::TvecMapForm(QWidget* owner, ChartHost host, std::string programDir, std::string settingsDir)
    : TvecMapForm(owner, std::move(host), std::move(programDir), std::move(settingsDir), std::nullopt) {}

TvecMapForm::TvecMapForm(QWidget* owner, ChartHost host, std::string programDir, std::string settingsDir,
                         std::optional<QSize> imageSize)
    : plat::ChildForm(owner), host_(std::move(host)) {
  // The text box below is the first text: the font configuration is read meanwhile.
  plat::warmUpFonts();
  setObjectName("vecMapForm");
  resize(820, 640);
  tablesFolder = plat::joinPath(programDir, "tables");
  settingsFolder = std::move(settingsDir);
  buildForm();
  buildMenus();
  // The images are as wide as the client area and as high as a new map's image, unless a
  // map of another size is on its way.
  const QSize size = imageSize.value_or(QSize(800, newMapDefaults.imageHeight));
  setImageSize(size.width(), size.height());
  plat::waitForFonts();
  buildMouseTools();
  wireOutputCommands();
  versionText = host_.versionText;
  savedHeight = height();
  showStatusColours();
  // One inch of the printer is the page origin.
  const int dpi = plat::Printer::get().resolution();
  if (dpi > 0) printOrigin = {dpi, dpi};
  modified = true;
  fileName = "Untitled";
  // A new map is known by its caption: no two open windows share one.
  keepCaptionUnique();
  updateCaption();
  plat::placeInFrame(this, host_.addChildWindow, host_.hasActiveChild);
}

TvecMapForm::~TvecMapForm() {
  TtoolForm::forget(this);
}

void TvecMapForm::buildForm() {
  QVBoxLayout* root = plat::menuBarLayout(this, MainMenu);
  // The caption double click rolls the window up to its caption: no minimum height.
  root->setSizeConstraint(QLayout::SetNoConstraint);
  scroller = new QScrollArea(this);
  scroller->setObjectName("scroller");
  scroller->setWidgetResizable(false);
  vecImage = new plat::PictureControl(scroller, "vecImage");
  vecImage->setMouseTracking(true);
  vecImage->source = [this]() -> const QImage& { return picture(); };
  vecImage->pressed = [this](QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    vecImageMouseDown(e->button(), e->modifiers(), at.x(), at.y());
  };
  vecImage->released = [this](QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    vecImageMouseUp(e->button(), e->modifiers(), at.x(), at.y());
  };
  vecImage->moved = [this](QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    vecImageMouseMove(e->modifiers(), at.x(), at.y());
  };
  vecImage->doubleClicked = [this](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) EditObjectProperties(e->position().toPoint().x(), e->position().toPoint().y());
  };
  scroller->setWidget(vecImage);
  root->addWidget(scroller, 1);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(22);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 2, 4, 2);
  auto swatch = [this, row](const char* name, const char* caption) {
    auto* label = new QLabel(caption, Panel1);
    row->addWidget(label);
    auto* s = new QLabel(Panel1);
    s->setObjectName(name);
    s->setFixedSize(40, 16);
    s->setFrameShape(QFrame::Box);
    s->setAutoFillBackground(true);
    row->addWidget(s);
    return s;
  };
  lineStatus = swatch("lineStatus", "Line");
  fillStatus = swatch("fillStatus", "Fill");
  row->addStretch(1);
  root->addWidget(Panel1);
}

void TvecMapForm::buildMenus() {
  using plat::MenuDecl;
  using chartmenu::item;
  auto frame = [this](std::function<void()> ChartHost::*f) { return chartmenu::frame(host_, f); };
  auto later = [](const char* caption, const char* name) { return plat::unwiredItem(caption, name); };
  const MenuDecl sep = chartmenu::separator();
  MenuDecl file{"&File", "File1"};
  file.items = {item("&New Alignment", "NewAlignment1", frame(&ChartHost::newAlignment)),
                item("&Open ...", "Open1", frame(&ChartHost::openAlignment), plat::kOpenShortcut),
                item("New from Clipboard", "NewfromClipboard1", frame(&ChartHost::newFromClipboard)),
                item("New Text", "NewText1", frame(&ChartHost::newText)),
                item("Open As &Text", "OpenAsText1", frame(&ChartHost::openAsText)),
                sep,
                item("&Save", "Save1", [this] { Save1Click(); }, "Ctrl+S"),
                item("Save &As ...", "SaveAs1", [this] { SaveAs1Click(); }),
                later("Export Image ...", "ExportImage1"),
                item("&Close", "Close1", [this] { close(); }),
                sep,
                later("&Print", "Print1"),
                later("Print Setup", "PrintSetup1"),
                sep,
                item("&Exit", "Exit1", frame(&ChartHost::exitProgram))};
  MenuDecl edit{"&Edit", "Edit1"};
  edit.items = {later("Copy Image As a Bitmap", "CopyImageAsaBitmap1"),
                later("Copy Image As a Windows Enhanced Metafile", "CopyImageAsaWindowsEnhancedMetafile1"),
                sep,
                later("Cu&t", "Cut1"),
                later("&Copy", "Copy1"),
                later("&Paste", "Paste1"),
                later("&Delete", "Delete1"),
                sep,
                later("Object Properties", "ObjectProperties1")};
  MenuDecl view{"&View", "View1"};
  view.items = {later("Toolbox", "Toolbox1")};
  MenuDecl text{"&Text", "Text1"};
  text.items = {later("Font", "Font1")};
  MenuDecl vector{"Ve&ctor", "Vector1"};  // Alt+V is the View menu's
  // properties, features, marks and sites
  vector.items = {item("Properties", "Properties1", [this] { Properties1Click(); }),
                  item("Add Feature", "AddFeature1", [this] { AddElement1Click(); }),
                  item("Positional Marks", "PositionalMarks1", [this] { PositionalMarks1Click(); }),
                  item("Restriction Sites", "RestrictionSites1", [this] { RestrictionSites1Click(); }),
                  later("Update Vector with new enzyme table", "UpdateVectorwithnewenzymetable1")};
  MenuDecl order{"Order", "Order1"};
  order.items = {later("Bring to Front", "BringtoFront1"), later("Send to Back", "SendtoBack1"),
                 later("Bring Forward", "BringForward1"), later("Send Backward", "SendBackward1")};
  MenuDecl arrange{"&Arrange", "Arrange1"};
  arrange.items = {order, later("&Group", "Group1"), later("&Ungroup", "Ungroup1")};
  // The frame's own Window menu follows these in its bar.
  items_ = plat::buildMenuBar(MainMenu, {file, edit, view, text, vector, arrange});
  wireMouseToolItems();
}

QAction* TvecMapForm::item(const std::string& name) const { return plat::findItem(items_, name); }

void TvecMapForm::setImageSize(int width, int height) {
  doc.imageWidth = width;
  doc.imageHeight = height;
  if (tempImage.isNull()) tempImage = QImage(8, 8, QImage::Format_RGB32);
  vecImage->setFixedSize(width, height);
  if (!pictured_) return;
  // Images of the size already are cleared rather than made again on fresh memory.
  if (plasmidImage.size() != QSize(width, height)) plasmidImage = plat::makeImage(width, height);
  plasmidImage.fill(Qt::white);
  if (shownImage.size() != QSize(width, height)) shownImage = plat::makeImage(width, height);
  shownImage.fill(Qt::white);
}

void TvecMapForm::ensurePictures() {
  if (pictured_) return;
  pictured_ = true;
  setImageSize(doc.imageWidth, doc.imageHeight);
  DrawMap();
}

void TvecMapForm::updateCaption() { setWindowTitle(plat::fromDocText(kCaptionPrefix + fileName)); }

void TvecMapForm::showStatusColours() {
  auto paint = [](QLabel* l, plasmid::Color c) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, plat::toQColor(c));
    l->setPalette(p);
  };
  paint(lineStatus, newLineColor);
  paint(fillStatus, newFillColor);
}

void TvecMapForm::showEvent(QShowEvent* e) {
  plat::ChildForm::showEvent(e);
  Toolbox1Click();
  if (!filterInstalled_ && parentWidget()) {
    parentWidget()->installEventFilter(this);
    filterInstalled_ = true;
  }
}

bool TvecMapForm::eventFilter(QObject* watched, QEvent* e) {
  if (plat::isCaptionDoubleClick(*this, watched, e)) {
    captionDoubleClick();
    return true;
  }
  return plat::ChildForm::eventFilter(watched, e);
}

void TvecMapForm::captionDoubleClick() { plat::rollUpOrDown(*this, savedHeight); }

void TvecMapForm::formActivate() {
  TtoolForm::bind(this);
  TvecPropForm::shared(this).addFeatureDialog = addFeatureDialog();
}

// ---- Enzymes and a new map --------------------------------------------------------------

std::string TvecMapForm::enzymeTablePath() const {
  const std::string found = maps::findEnzymeTable(settingsFolder, plat::folderOf(tablesFolder));
  return found.empty() ? plat::joinPath(tablesFolder, "enzyme.tab") : found;
}

bool TvecMapForm::FindRestrictionSites(const std::string& path) {
  enzymes.clear();
  // Without a usable table the map goes on without sites, after the one message the
  // restriction map window shows too.
  const std::string problem =
      maps::enzymeTableMessage(plat::fileExists(path) ? path : std::string(), settingsFolder, plat::folderOf(tablesFolder));
  bool ok = true;
  if (!problem.empty()) {
    plat::showMessage(problem);
  } else {
    maps::LoadResult loaded = maps::loadEnzymeFile(path, maps::LoadKind::Plasmid);
    if (loaded.ok()) {
      enzymes = std::move(loaded.enzymes);
    } else {
      plat::showMessage(loaded.error);
      ok = false;
    }
  }
  complement.resize(doc.sequence.size());
  for (size_t i = 0; i < doc.sequence.size(); ++i) complement[i] = char(maps::complementOf(uint8_t(doc.sequence[i])));
  sites = maps::findSites(doc.sequence, enzymes, true, maps::kPlasmidCellCap);
  maps::storePositions(sites, enzymes);
  return ok;
}

plasmid::Point TvecMapForm::measureText(const plasmid::FontSpec& font, const std::string& text) {
  plat::Canvas c(tempImage);
  c.setFont(plasmid::toQFont(font, 1.0));
  return {c.textWidth(text), c.textHeight(text)};
}

plasmid::SiteTables TvecMapForm::siteTables() const {
  plasmid::SiteTables t;
  t.enzymes = &enzymes;
  t.sites = &sites;
  t.complement = complement;
  return t;
}

void TvecMapForm::InitNewMap() {
  setImageSize(doc.imageWidth, doc.imageHeight);
  plasmid::initNewMap(doc, doc.sequence, seqName, newMapDefaults,
                      [this](const plasmid::FontSpec& f, const std::string& t) { return measureText(f, t); });
  DrawMap();
  modified = true;
}

// ---- Drawing -------------------------------------------------------------------------------

void TvecMapForm::DrawMap() {
  if (!pictured_) {
    // The layout the drawing would leave in the map, measured as on the picture.
    plat::Canvas c(tempImage);
    plasmid::MeasuringMapSink sink(c);
    plasmid::drawMapBody(doc, siteTables(), sink, plasmid::PaintTarget::mapImage());
    vecImage->update();
    return;
  }
  {
    plat::Canvas c(plasmidImage);
    plasmid::CanvasMapSink sink(c);
    plasmid::drawMapBody(doc, siteTables(), sink, plasmid::PaintTarget::mapImage());
  }
  DrawObjects();
}

void TvecMapForm::DrawObjects(std::span<const int32_t> exclude) {
  if (!pictured_) {
    vecImage->update();
    return;
  }
  {
    plat::Canvas c(shownImage);
    c.fillRect(QRect(0, 0, doc.imageWidth, doc.imageHeight), 0xFFFFFF);
    c.painter().drawImage(0, 0, plasmidImage);
    plasmid::CanvasMapSink sink(c);
    plasmid::drawObjects(doc, sink, plasmid::PaintTarget::mapImage(), exclude);
  }
  // The selection stays visible: its handles are drawn again over the fresh picture.
  const std::vector<int32_t> selected = doc.selection.items;
  for (int32_t p : selected) SetObjectSelected(p, kHandleSize, true);
  vecImage->update();
}

void TvecMapForm::SetObjectSelected(int32_t p, int h, bool select) {
  if (!plasmid::setSelected(doc, p, select)) return;
  if (!pictured_) {
    vecImage->update();
    return;
  }
  plat::Canvas c(shownImage);
  c.setPenMode(plat::Canvas::PenMode::NotXor);
  for (const plasmid::Rect& r : plasmid::handleRects(doc.objects[size_t(p)], h))
    c.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), 0);
  c.setPenMode(plat::Canvas::PenMode::Copy);
  vecImage->update();
}

void TvecMapForm::DeselectAll() {
  while (!doc.selection.items.empty()) SetObjectSelected(doc.selection.items.back(), kHandleSize, false);
}

// ---- File ---------------------------------------------------------------------------------------

TvecMapForm* TvecMapForm::OpenPlasmidFile(const std::string& path, ChartHost host, const std::string& programDir,
                                          const std::string& settingsDir) {
  // The font configuration is not read ahead here: a message about a bad file would then
  // read it on this thread at the same time, which the library does not take safely.
  std::string bytes;
  if (!plat::loadFile(path, bytes)) {
    plat::showMessage("File not found");
    return nullptr;
  }
  plasmid::ReadResult read = plasmid::readPlasmidBytes(bytes);
  if (!read.ok()) {
    plat::showMessage(read.wrongMagic ? read.error : plasmid::readFailureMessage(path, read.error));
    return nullptr;
  }
  // The window's images are made at the map's size once, and the map read here is its map.
  auto* w = new TvecMapForm(nullptr, std::move(host), programDir, settingsDir,
                            QSize(read.doc.imageWidth, read.doc.imageHeight));
  if (!w->takeMap(path, std::move(read.doc))) {
    w->modified = false;
    w->close();
    return nullptr;
  }
  return w;
}

TvecMapForm* TvecMapForm::CreateFromSequence(std::string_view residues, const std::string& title, ChartHost host,
                                             const std::string& programDir, const std::string& settingsDir) {
  if (residues.find_first_of("-~.") != std::string_view::npos) {
    plat::showMessage("This sequence has gaps in it. Please degap it before doing a plasmid map");
    return nullptr;
  }
  // Every angle of the map is a position divided by the length.
  if (residues.empty()) {
    plat::showMessage("This sequence is empty: a plasmid map needs at least one base");
    return nullptr;
  }
  auto* w = new TvecMapForm(nullptr, std::move(host), programDir, settingsDir);
  w->doc.sequence.assign(residues);
  for (char& c : w->doc.sequence) c = char(std::toupper(uint8_t(c)));
  w->seqName = title;
  // A table that cannot be read gives a map without sites, after its message: never one
  // without its sequence, which no reader would take back.
  w->FindRestrictionSites(w->enzymeTablePath());
  w->InitNewMap();
  return w;
}

bool TvecMapForm::ReadPlasmidFile(const std::string& path) {
  std::string bytes;
  if (!plat::loadFile(path, bytes)) {
    plat::showMessage("File not found");
    return false;
  }
  plasmid::ReadResult r = plasmid::readPlasmidBytes(bytes);
  if (!r.ok()) {
    plat::showMessage(r.wrongMagic ? r.error : plasmid::readFailureMessage(path, r.error));
    return false;
  }
  return takeMap(path, std::move(r.doc));
}

bool TvecMapForm::takeMap(const std::string& path, plasmid::MapDocument&& read) {
  // The window's fonts for labels and marks stay; the map font comes from the file.
  read.markFont = doc.markFont;
  read.featureFont = doc.featureFont;
  doc = std::move(read);
  if (!FindRestrictionSites(enzymeTablePath())) return false;
  plasmid::nameShownSites(doc, enzymes);
  setImageSize(doc.imageWidth, doc.imageHeight);
  fileName = path;
  updateCaption();
  DrawMap();
  modified = false;
  return true;
}

bool TvecMapForm::WritePlasmidFile(const std::string& path) {
  if (pictured_) {
    doc.imageWidth = shownImage.width();
    doc.imageHeight = shownImage.height();
  }
  std::string reason;
  if (!plasmid::writePlasmidFile(path, doc, reason)) {
    plat::showMessage("The plasmid map could not be saved to " + path + "\n" + reason);
    return false;
  }
  fileName = path;
  updateCaption();
  modified = false;
  return true;
}

bool TvecMapForm::Save1Click() {
  if (fileName != "Untitled") return WritePlasmidFile(fileName);
  return SaveAs1Click();
}

bool TvecMapForm::SaveAs1Click() {
  plat::FileRequest req;
  req.filter = "plasmid Files (*.pmd)|*.pmd|All Files (*.*)|*.*";
  req.fileName = fileName == "Untitled" ? std::string() : fileName;
  req.initialDir = plat::documentFolder(fileName);
  const plat::FileAnswer a = plat::dialogs().saveFile(req);
  if (a.files.empty()) return false;
  return WritePlasmidFile(a.files.front());
}

bool TvecMapForm::AskSaveChanges() {
  // A map that was not saved after Yes (save dialog cancelled, write failed) stays open.
  // A map without a file is named as its caption names it, which no other open window shows.
  std::string name = fileName;
  if (name == "Untitled") {
    name = plat::toDocText(windowTitle());
    if (name.rfind(kCaptionPrefix, 0) == 0) name.erase(0, std::string(kCaptionPrefix).size());
  }
  return plat::askSaveChanges("file " + name, [this] { return Save1Click(); });
}

bool TvecMapForm::hasUnsavedWork() const { return modified; }

bool TvecMapForm::askSaveWork() { return AskSaveChanges(); }

void TvecMapForm::formClose() {
  TtoolForm::release();
}
