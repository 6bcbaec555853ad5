/*
 * Draws a stretch of residues as a helical wheel into a picture that two scroll bars move about.
 * The text, its range and the title must be set first. StripGapCharacters comes before
 * BuildWheelImage, because the picture's size follows from the residue count, and DrawWheelOnImage
 * paints last. DrawWheel does the drawing for the screen picture, the printer and the metafile,
 * and takes its measures from hImage even on paper, so nothing is drawn until the picture has been
 * built.
 */
#include "analysis/ThelicalWheelForm.h"

#include "analysis/hydrophobicity.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

ThelicalWheelForm::ThelicalWheelForm(QWidget* owner, ChartHost mainWindow, std::string versionText)
    : plat::ChildForm(owner), host_(std::move(mainWindow)), versionText_(std::move(versionText)) {
  setObjectName("helicalWheelForm");
  setWindowTitle("Helical Wheel Projection");
  setAttribute(Qt::WA_DeleteOnClose);
  QVBoxLayout* root = plat::menuBarLayout(this, MainMenu);
  auto* body = new QWidget(this);
  body->setObjectName("body");
  root->addWidget(body, 1);
  // This label stays hidden; it only carries the font that sizes the circles and draws the
  // letters.
  screenFont = new QLabel("screenFont", body);
  screenFont->setObjectName("screenFont");
  screenFont->setFont(QFont("Arial", 8));
  screenFont->hide();
  horizScroll = new QScrollBar(Qt::Horizontal, body);
  horizScroll->setObjectName("horizScroll");
  vertScroll = new QScrollBar(Qt::Vertical, body);
  vertScroll->setObjectName("vertScroll");
  connect(horizScroll, &QScrollBar::valueChanged, this, [this] { horizScrollChange(); });
  connect(vertScroll, &QScrollBar::valueChanged, this, [this] { vertScrollChange(); });
  buildMenus();
  // The menu bar's height is added so that the body keeps 337 pixels. The scroll bars must exist
  // by now, since the resize event leads to FormResize, which places them.
  resize(578, 337 + MainMenu->sizeHint().height());
  plat::placeInFrame(this, host_.addChildWindow);
}

ThelicalWheelForm::~ThelicalWheelForm() = default;

void ThelicalWheelForm::buildMenus() {
  using plat::MenuDecl;
  using chartmenu::item;
  auto frame = [this](std::function<void()> ChartHost::*f) { return chartmenu::frame(host_, f); };
  const MenuDecl file = chartmenu::fileMenu(host_, [this] { close(); },
                                            {item("Print Setup", "PrintSetup11", [this] { PrintSetup11Click(); }),
                                             item("&Print", "Print1", [this] { Print1Click(); }, "Ctrl+P")});
  MenuDecl edit{"&Edit", "Edit1"};
  edit.items = {item("Copy as Bitmap", "CopyasBitmap1", [this] { CopyasBitmap1Click(); }),
                item("Copy as Metafile", "CopyasMetafile1", [this] { CopyasMetafile1Click(); })};
  // Tile and Cascade have no action in this window.
  const MenuDecl window = chartmenu::windowMenu(
      "&Window", {item("Tile", "Tile1", {}), item("Cascade", "Cascade1", {})});
  const MenuDecl help = chartmenu::helpMenu("&Help", {item("&Contents", "Contents1", frame(&ChartHost::contents)),
                                                      item("&About", "About1", frame(&ChartHost::about))});
  items_ = plat::buildMenuBar(MainMenu, {file, edit, window, help});
}

QAction* ThelicalWheelForm::item(const std::string& name) const { return plat::findItem(items_, name); }

int ThelicalWheelForm::screenDpi() const { return plat::screenDpi(); }

void ThelicalWheelForm::StripGapCharacters() {
  // A selection may run past the end of a shorter row.
  if (regionOnly) {
    // The range counts from 1 and includes its end: 35 to 60 on a row of 40 becomes 35 to 40.
    // Wholly past the end, the start stays above the end.
    regionStart = std::max<int32_t>(regionStart, 1);
    regionEnd = std::min<int32_t>(regionEnd, int32_t(residueText.size()));
  }
  hydro::wheel::stripGaps(residueText, regionOnly, regionStart, regionEnd);
}

void ThelicalWheelForm::BuildWheelImage() {
  // Each build starts over with a new control, as the size depends on the residues.
  delete hImage;
  const QFontMetrics fm(screenFont->font());
  const int w = fm.horizontalAdvance('W'), h = fm.height();
  // Twice the larger of the letter's width and height leaves room for it in the circle: 11 by 14
  // pixels gives a diameter of 28 and a radius of 14.
  residueDiameter = std::max(2 * w, 2 * h);
  residueRadius = residueDiameter / 2;
  ringGap = 1;
  const int side = hydro::wheel::imageSide(std::max(0, residueCount()), residueDiameter);
  hImage = new plat::PictureControl(horizScroll->parentWidget(), "hImage");
  // The picture covers the whole control, so Qt need not clear the background first.
  hImage->setAttribute(Qt::WA_OpaquePaintEvent);
  hImage->setGeometry(0, imageTop, side, side);
  hImage->picture = QImage(side, side, QImage::Format_RGB32);
  hImage->picture.fill(Qt::white);
  // The new control would otherwise lie above its siblings, the scroll bars.
  hImage->lower();
  hImage->show();
}

// Measures are in screen pixels and multiplied by s, which stays 1 for the picture and the
// metafile. Printing works only inside a running print job.
void ThelicalWheelForm::DrawWheel(QPainter& canvas, bool printing) {
  if (!hImage) return;
  double s = 1;
  QRect page(0, 0, hImage->width(), hImage->height());
  if (printing) {
    plat::Printer& pr = plat::Printer::get();
    if (!pr.printing()) {
      plat::showMessage("Velmora detects a problem accessing the printer\nThere does not seem to be a printer installed");
      return;
    }
    // A 600 dpi printer and a 96 dpi screen give 6.25, so a picture 400 pixels wide has its centre
    // at dot 1250. The wheel keeps its screen size on paper and sits at the top left, not in the
    // middle of the page.
    s = double(pr.resolution()) / screenDpi();
    page = pr.pageRect();
    page.moveTo(0, 0);
  }
  const int cx = int(hImage->width() * 0.5 * s), cy = int(hImage->height() * 0.5 * s);
  const double r = innerDiameter * 0.5;
  const int n = residueCount();
  // Saved so that the pen, brush, font and hints set here do not stay behind on the caller's
  // painter.
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setRenderHint(QPainter::TextAntialiasing, false);
  canvas.fillRect(page, Qt::white);
  QPen pen(Qt::black);
  pen.setWidth(std::max(1, int(s)));
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  const QPoint tl(int(cx - r * s), int(cy - r * s)), br(int(cx + r * s), int(cy + r * s));
  // Built from a size because a QRect made from two corners includes the second one and would be a
  // pixel wider.
  canvas.drawEllipse(QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y())));
  QPolygon inner;
  // The line joins the first 19 residues at most; later ones get only their circle. 25 residues
  // still give 18 segments.
  for (int j = 0; j < std::min(n, 19); ++j) {
    const hydro::wheel::Point p = hydro::wheel::innerPoint(j, cx, cy, s);
    inner << QPoint(p.x, p.y);
  }
  if (inner.size() > 1) canvas.drawPolyline(inner);
  // Letters as the screen font draws them, without smoothing: pure white on the colour.
  QFont font = screenFont->font();
  font.setStyleStrategy(QFont::NoAntialias);
  canvas.setFont(font);
  // Measured for the canvas's device, so that letters are also centred in printer dots.
  const QFontMetrics fm(font, canvas.device());
  for (int j = 0; j < n; ++j) {
    // regionStart counts from 1: a start of 5 reads index 4 first.
    const char c = residueText[size_t(regionStart - 1 + j)];
    const QColor fill = plat::toQColor(hydro::wheel::residueColor(c));
    const hydro::wheel::Point p = hydro::wheel::residueCentre(j, cx, cy, residueRadius, s);
    canvas.setPen(pen);
    canvas.setBrush(fill);
    // A centre at 100 with radius 14 and s of 1 gives corners at 86 and 114. Circles are drawn in
    // residue order, so a later one covers an earlier one where they meet.
    const QPoint a(int(p.x - residueRadius * s), int(p.y - residueRadius * s));
    const QPoint b(int(p.x + residueRadius * s), int(p.y + residueRadius * s));
    canvas.drawEllipse(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())));
    const QString letter = QString(QChar::fromLatin1(c));
    const int tw = fm.horizontalAdvance(letter), th = fm.height();
    // A letter 7 wide and 14 high around (100, 100) starts at (97, 93), as the halves are cut to
    // whole pixels.
    const QRect box(p.x - tw / 2, p.y - th / 2, tw, th);
    canvas.fillRect(box, fill);
    canvas.setPen(Qt::white);
    canvas.drawText(box, Qt::AlignLeft | Qt::AlignTop, letter);
  }
  canvas.restore();
}

void ThelicalWheelForm::DrawWheelOnImage() {
  if (!hImage) return;
  {
    // The painter must be finished before the picture is shown, hence the block around it.
    QPainter p(&hImage->picture);
    DrawWheel(p, false);
  }
  hImage->update();
}

void ThelicalWheelForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  FormResize();
}

void ThelicalWheelForm::FormResize() {
  QWidget* body = horizScroll->parentWidget();
  const int cw = body->width(), ch = body->height();
  const int sb = horizScroll->sizeHint().height(), vb = vertScroll->sizeHint().width();
  // Each bar stops short of the other, leaving the corner free.
  horizScroll->setGeometry(0, ch - sb, std::max(0, cw - vb), sb);
  vertScroll->setGeometry(cw - vb, 0, vb, std::max(0, ch - sb));
  horizScroll->raise();
  vertScroll->raise();
  if (!hImage) return;
  // The range is what the window cannot show, counting the strip under the other bar: 500 + 17 -
  // 337 gives 180. When the picture fits, the range is 0, and Qt pulls the value back with it,
  // which moves the picture home.
  vertScroll->setRange(0, std::max(0, hImage->height() + horizScroll->height() - ch));
  horizScroll->setRange(0, std::max(0, hImage->width() + vertScroll->width() - cw));
}

void ThelicalWheelForm::vertScrollChange() {
  // Only y changes here and only x in horizScrollChange, so the two directions stay independent.
  if (hImage) hImage->move(hImage->x(), imageTop - vertScroll->value());
}

void ThelicalWheelForm::horizScrollChange() {
  if (hImage) hImage->move(-horizScroll->value(), hImage->y());
}

void ThelicalWheelForm::PrintSetup11Click() { plat::Printer::get().setup(this); }

void ThelicalWheelForm::Print1Click() {
  // Nothing is printed when the printer choice is not confirmed.
  if (!plat::Printer::get().choose(this)) return;
  plat::printJob(plat::toDocText(windowTitle()), [this](plat::Printer& pr) { DrawWheel(pr.painter(), true); });
}

void ThelicalWheelForm::CopyasBitmap1Click() {
  // Copies the pixels last painted by DrawWheelOnImage, while the metafile below runs DrawWheel
  // again on its own painter at screen scale.
  if (hImage) plat::copyBitmap(hImage->picture);
}

void ThelicalWheelForm::CopyasMetafile1Click() {
  if (!hImage) return;
  const int dpi = screenDpi();
  plat::copyMetafile(hImage->size(), dpi, dpi, plat::fromDocText(versionText_),
                     plat::fromDocText("Helical Wheel: " + sequenceTitle), [this](QPainter& p) { DrawWheel(p, false); });
}
