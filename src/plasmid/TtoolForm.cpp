/*
 * Keeps a single floating palette whose buttons act on the map window in vecMap. A table drives
 * the constructor, which makes the buttons, their lazily drawn icons and the pen width menu.
 * Clicks write the tool, colours or width into the bound window, and without one the colour
 * buttons do nothing. The static methods create, rebind and free the palette through one guarded
 * pointer, which turns null when the widget is deleted.
 */
#include "plasmid/TtoolForm.h"

#include "plasmid/TvecMapForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picturewindow.h"
#include "platform/style.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// Owned by the map window it serves (a closing map frees it with itself).
QPointer<TtoolForm> gPalette;

// The name is at once the object name, the key for the icon and the key that fills the matching
// member pointer, so a renamed entry must change in all three places.
struct ToolDef {
  const char* name;
  const char* hint;
  int tool;  // -1: not a tool
};

// The buttons in palette order, two to a row.
constexpr ToolDef kButtons[] = {
    {"aB", "Select Object", 0},         {"pB", "Pencil Tool", 1},      {"osB", "Hollow Rectangle", 2},
    {"ocB", "Hollow Ellipse", 3},       {"csB", "Solid Rectangle", 6}, {"ccB", "Solid Ellipse", 7},
    {"bB", "Paint Brush (not yet active)", 5}, {"tB", "Text", 9},      {"arrowButton", "Draw arrow", 10},
    {"ToolButton1", "ToolButton1", -1}, {"cB", "Fill Color", -1},      {"pcB", "Pen Color", -1},
};

// The button pictures, drawn in place of the form's picture list.
QIcon drawIcon(const char* name) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  const std::string n = name;
  if (n == "aB") {
    const QPoint arrow[] = {{6, 3}, {6, 16}, {9, 13}, {12, 18}, {14, 17}, {11, 12}, {15, 12}};
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 7);
  } else if (n == "pB") {
    p.drawLine(4, 16, 16, 4);
  } else if (n == "osB") {
    p.drawRect(3, 5, 14, 10);
  } else if (n == "ocB") {
    p.drawEllipse(3, 5, 14, 10);
  } else if (n == "csB") {
    p.setBrush(Qt::gray);
    p.drawRect(3, 5, 14, 10);
  } else if (n == "ccB") {
    p.setBrush(Qt::gray);
    p.drawEllipse(3, 5, 14, 10);
  } else if (n == "bB") {
    p.setPen(QPen(Qt::gray, 3));
    p.drawLine(5, 15, 14, 6);
  } else if (n == "tB") {
    QFont f("Times New Roman");
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, "A");
  } else if (n == "arrowButton") {
    p.drawLine(3, 16, 15, 4);
    p.setBrush(Qt::black);
    const QPoint head[] = {{16, 3}, {10, 6}, {13, 9}};
    p.drawPolygon(head, 3);
  } else if (n == "ToolButton1") {
    for (int i = 0; i < 4; ++i) p.fillRect(3, 4 + i * 4, 14, i + 1, Qt::black);
  } else if (n == "cB") {
    p.setBrush(Qt::yellow);
    p.drawRect(3, 3, 14, 14);
  } else if (n == "pcB") {
    p.setPen(QPen(Qt::red, 2));
    p.drawRect(4, 4, 12, 12);
  }
  return QIcon(pm);
}

// A button picture drawn when it is first shown: a palette that is made with its map window
// but never painted (a print from a fresh start) loads no fonts for its buttons.
QIcon iconFor(const char* name) {
  // The lambda keeps only the pointer, so name must outlive the icon; the names in kButtons are
  // string literals and do.
  return plat::lazyIcon([name] { return drawIcon(name); }, QSize(20, 20));
}

}  // namespace

TtoolForm* TtoolForm::instance() { return gPalette; }

TtoolForm* TtoolForm::make(TvecMapForm* w) {
  release();
  gPalette = new TtoolForm();
  gPalette->vecMap = w;
  plat::keepPaletteWith(gPalette, w);
  // Comes after vecMap is set, because pressTool also writes the tool into the bound window.
  gPalette->pressTool(0);
  return gPalette;
}

void TtoolForm::bind(TvecMapForm* w) {
  if (!gPalette) {
    gPalette = new TtoolForm();
    // Sets only the look of the button: setChecked does not emit clicked, so pressTool does not
    // run and the window's currentTool is left alone.
    gPalette->aB->setChecked(true);
  }
  gPalette->vecMap = w;
  plat::keepPaletteWith(gPalette, w);
}

// Deleting null does nothing, so this may be called without a palette.
void TtoolForm::release() { delete gPalette.data(); }

void TtoolForm::forget(TvecMapForm* w) {
  // A window that is not the bound one leaves the palette's binding as it is.
  if (gPalette && gPalette->vecMap == w) gPalette->vecMap = nullptr;
}

TtoolForm::TtoolForm() : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("toolForm");
  setWindowTitle("Tools");
  // Closing the palette only hides it, so its pressed tool and checked width survive until it is
  // shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // A palette: showing it or picking a tool leaves the keyboard with the map window, so the
  // frame's shortcuts and typing still reach the window shown active.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  int i = 0;
  for (const ToolDef& d : kButtons) {
    auto* b = new QToolButton(this);
    b->setObjectName(d.name);
    // The line width button's hint is just its name, so it gets no tooltip; the two colour buttons
    // also have tool -1 but keep theirs.
    b->setToolTip(d.tool == -1 && std::string(d.name) == "ToolButton1" ? QString() : QString(d.hint));
    b->setIcon(iconFor(d.name));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(29, 30);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Two columns: the entry with index 9, ToolButton1, lands in row 4, column 1.
    grid->addWidget(b, i / 2, i % 2);
    ++i;
    const std::string n = d.name;
    if (d.tool >= 0) {
      b->setCheckable(true);
      const int tool = d.tool;
      connect(b, &QToolButton::clicked, this, [this, tool] { plat::guard([&] { pressTool(tool); }); });
    }
    if (n == "aB") aB = b;
    if (n == "pB") pB = b;
    if (n == "osB") osB = b;
    if (n == "ocB") ocB = b;
    if (n == "csB") csB = b;
    if (n == "ccB") ccB = b;
    if (n == "bB") bB = b;
    if (n == "tB") tB = b;
    if (n == "arrowButton") arrowButton = b;
    if (n == "ToolButton1") ToolButton1 = b;
    if (n == "cB") cB = b;
    if (n == "pcB") pcB = b;
  }
  bB->setEnabled(false);
  connect(cB, &QToolButton::clicked, this, [this] { plat::guard([&] { cBClick(); }); });
  connect(pcB, &QToolButton::clicked, this, [this] { plat::guard([&] { pcBClick(); }); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { plat::guard([&] { ToolButton1Click(); }); });
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  for (int w = 1; w <= 15; ++w) {
    QAction* a = PopupMenu1->addAction(QString("%1 pt").arg(w));
    a->setObjectName(QString("N%1pt1").arg(w));
    a->setCheckable(true);
    a->setChecked(w == 1);
    connect(a, &QAction::triggered, this, [this, w] { plat::guard([&] { lineWidthClick(w); }); });
    lineWidthItems[w - 1] = a;
  }
  setFixedSize(sizeHint());
}

// The numbers must agree with those in kButtons. A number without a button, such as 4 or 8, gives
// nullptr, and pressTool then changes nothing.
QToolButton* TtoolForm::toolButton(int tool) const {
  switch (tool) {
    case 0: return aB;
    case 1: return pB;
    case 2: return osB;
    case 3: return ocB;
    case 5: return bB;
    case 6: return csB;
    case 7: return ccB;
    case 9: return tB;
    case 10: return arrowButton;
    default: return nullptr;
  }
}

void TtoolForm::pressTool(int tool) {
  QToolButton* b = toolButton(tool);
  if (!b) return;
  // A click on the button already down has just toggled it off, so it is checked again here.
  b->setChecked(true);
  ReleaseOtherButtons(b);
  if (vecMap) vecMap->currentTool = uint8_t(tool);
}

void TtoolForm::ReleaseOtherButtons(QToolButton* pressed) {
  // cB and pcB are not checkable, so setChecked has no effect on them.
  for (QToolButton* b : {aB, pB, osB, ocB, csB, ccB, bB, tB, arrowButton, cB, pcB})
    if (b != pressed) b->setChecked(false);
}

void TtoolForm::cBClick() {
  if (!vecMap) return;
  // A cancelled dialog gives no value and both colours stay. setNewColors takes line then fill, so
  // the colour not being chosen is passed back unchanged.
  if (const auto c = plat::dialogs().chooseColor(vecMap->newFillColor))
    vecMap->setNewColors(vecMap->newLineColor, plasmid::Color(*c));
}

void TtoolForm::pcBClick() {
  if (!vecMap) return;
  if (const auto c = plat::dialogs().chooseColor(vecMap->newLineColor))
    vecMap->setNewColors(plasmid::Color(*c), vecMap->newFillColor);
}

void TtoolForm::ToolButton1Click() {
  const int frameTop = frameGeometry().top(), frameHeight = frameGeometry().height();
  // Frame top plus frame height minus client height is the top of the client area when the frame's
  // extra height is all above it. With top 100, frame height 210 and client height 180 that is
  // 130, and the menu opens at 282. Rows are 30 high, so ToolButton1 in row 4 ends at 150 and the
  // menu starts 2 pixels below it.
  PopupMenu1->popup(QPoint(x() + 30, frameTop + frameHeight - height() + 152));
}

void TtoolForm::UncheckLineWidths() {
  for (QAction* a : lineWidthItems) a->setChecked(false);
}

// The width must be 1 to 15, since it indexes lineWidthItems as width - 1. The actions are in no
// exclusive group, so all are cleared first and the chosen one is checked last, which also
// restores an item that the click itself toggled off.
void TtoolForm::lineWidthClick(int width) {
  UncheckLineWidths();
  if (vecMap) vecMap->newLineWidth = width;
  lineWidthItems[width - 1]->setChecked(true);
}
