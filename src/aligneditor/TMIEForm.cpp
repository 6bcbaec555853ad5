/*
 * Shows one mutual information result in a fixed-size window and offers it as print and text. The
 * constructor builds the widgets once and files the labels by name in a map; fill later writes the
 * numbers into them as text. The report reads its figures back from those labels, not from the
 * result, so it repeats what the window displays and has no values until fill has run.
 */
#include "aligneditor/TMIEForm.h"

#include "aligneditor/alignmainwindow.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {
// The index is the class number used in px, py and pxy, and the string is part of label names, so
// index 4 gives "XGAP" and "GAPGAP". Reordering the entries would put frequencies under the wrong
// heading.
const char* const kClass[] = {"A", "C", "G", "U", "GAP"};
}

// The base class gets no parent, so the owner's destruction is followed through a signal instead
// of Qt's parent deletion.
TMIEForm::TMIEForm(QWidget* owner, AlignMainWindow* main) : plat::ChildForm(nullptr), mainWindow(main) {
  setObjectName("MIEForm");
  setWindowTitle("Mutal Information Examination");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  buildForm();
  // Owned by the alignment window: it goes when that window goes.
  if (owner) connect(owner, &QObject::destroyed, this, [this] { Button1Click(); });
}

void TMIEForm::buildForm() {
  auto* bar = new QMenuBar(this);
  plat::keepAccessKeys(bar);
  bar->setObjectName("MainMenu1");
  QMenu* printMenu = bar->addMenu(plat::captionText("&Print"));
  printMenu->setObjectName("Print1");
  QAction* printItem = printMenu->addAction(plat::captionText("&Print"));
  printItem->setObjectName("Print2");
  printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(printItem, &QAction::triggered, this, [this] { plat::guard([this] { Print2Click(); }); });
  // The menu bar is an ordinary child placed by hand, so its height is measured and added to the
  // window height and to each y below it; otherwise it would cover the first row.
  const int top = bar->sizeHint().height();
  bar->setGeometry(0, 0, 527, top);
  setFixedSize(527, 322 + top);

  // Creates a label and files it under its name for fill and textReport. Callers pass y without
  // the menu bar, since top is added here; a repeated name would replace the earlier map entry.
  // The window is the label's Qt parent and deletes it, so the map holds plain pointers.
  auto make = [this, top](const std::string& name, int x, int y, int w, int h, const char* text = "") {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromStdString(name));
    l->setGeometry(x, y + top, w, h);
    labels_[name] = l;
    return l;
  };
  // Left column of bevelled value boxes.
  const char* const left[] = {"XLab", "YLab", "HxLab", "HyLab", "HxyLab", "MxyLab", "R1Lab", "R2Lab"};
  for (int i = 0; i < 8; ++i) {
    QLabel* l = make(left[i], 8, 8 + i * 26, 150, 22);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setIndent(4);
  }
  // The grid: X across (A, C, G, U, Gap), Y down.
  make("Label3", 170, 4, 350, 16, "Base Pair Frequencies:")->setAlignment(Qt::AlignHCenter);
  make("sequenceTotal", 170, 22, 350, 16)->setAlignment(Qt::AlignHCenter);
  // Column a starts at 258 + 51a, so the fifth runs from 462 to 513, and the X mark at 515 with
  // width 12 ends exactly at the window's 527.
  const int gx = 258, gy = 86, cw = 51, rh = 20;
  for (int a = 0; a < 5; ++a) {
    make(std::string("XH") + kClass[a], gx + a * cw, 44, cw, 16, a == 4 ? "Gap" : kClass[a])
        ->setAlignment(Qt::AlignHCenter);
    make(std::string("X") + kClass[a], gx + a * cw, 62, cw, 16)->setAlignment(Qt::AlignHCenter);
  }
  make("XAxis", gx + 5 * cw + 2, 44, 12, 16, "X");
  for (int b = 0; b < 5; ++b) {
    make(std::string("YH") + kClass[b], 166, gy + b * rh, 28, 16, b == 4 ? "Gap" : kClass[b]);
    make(std::string("Y") + kClass[b], 194, gy + b * rh, 62, 16);
    for (int a = 0; a < 5; ++a) {
      // Cell names put the X class first: "AC" is X = A, Y = C, the place of pxy[0][1] in fill.
      QLabel* cell = make(std::string(kClass[a]) + kClass[b], gx + a * cw, gy + b * rh, cw, 16);
      cell->setAlignment(Qt::AlignHCenter);
    }
  }
  make("YAxis", 170, gy + 5 * rh, 16, 16, "Y");
  const char* const captions[] = {"Mask Numbering:", "Mask Sequence:", "Numbering Mask:", "Alignment Positions:"};
  const char* const values[] = {"maskNLabel", "maskLabel", "numMaskLabel", "alignPosLabel"};
  for (int i = 0; i < 4; ++i) {
    make(std::string("Caption") + std::to_string(i), 8, 230 + i * 18, 120, 16, captions[i]);
    make(values[i], 134, 230 + i * 18, 200, 16);
  }
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Button1");
  close->setDefault(true);
  close->setGeometry(440, 286 + top, 75, 25);
  connect(close, &QPushButton::clicked, this, [this] { Button1Click(); });
  auto* text = new QPushButton("Text ->", this);
  text->setObjectName("Button2");
  text->setGeometry(356, 286 + top, 75, 25);
  connect(text, &QPushButton::clicked, this, [this] { plat::guard([this] { Button2Click(); }); });
  auto* print = new QToolButton(this);
  print->setObjectName("SpeedButton1");
  print->setText("Print");
  print->setToolTip("Print Form");
  print->setGeometry(356, 254 + top, 50, 25);
  connect(print, &QToolButton::clicked, this, [this] { plat::guard([this] { Print2Click(); }); });
}

// Looks up with find, so an unknown name yields null and adds no entry.
QLabel* TMIEForm::label(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

std::string TMIEForm::labelText(const std::string& name) const {
  QLabel* l = label(name);
  return l ? plat::toDocText(l->text()) : std::string();
}

// Each name given to set must have been made by buildForm, because the label found is used without
// a null test. The numbers go in with five decimals and the caller's separator, and the report
// inherits both.
void TMIEForm::fill(const rna::MIExamResult& r, char dec) {
  auto num = [dec](double v) { return plat::formatFloat("0.00000", v, dec); };
  auto set = [this](const std::string& name, const std::string& text) { label(name)->setText(plat::fromDocText(text)); };
  setWindowTitle(plat::fromDocText("Mutual Information: " + std::to_string(r.xTyped) + ", " +
                                   std::to_string(r.yTyped)));
  set("XLab", "X: " + std::to_string(r.xTyped));
  set("YLab", "Y: " + std::to_string(r.yTyped));
  set("HxLab", "H(x): " + num(r.hx));
  set("HyLab", "H(y): " + num(r.hy));
  set("HxyLab", "H(xy): " + num(r.hxy));
  set("MxyLab", "M(xy): " + num(r.mxy));
  set("R1Lab", "R1(xy): " + num(r.r1));
  set("R2Lab", "R2(xy): " + num(r.r2));
  for (int a = 0; a < 5; ++a) {
    set(std::string("X") + kClass[a], num(r.px[a]));
    set(std::string("Y") + kClass[a], num(r.py[a]));
    for (int b = 0; b < 5; ++b) set(std::string(kClass[a]) + kClass[b], num(r.pxy[a][b]));
  }
  set("sequenceTotal", std::to_string(r.n) + " Sequences Included in Analysis");
  set("maskNLabel", r.maskNumbering ? "Yes" : "No");
  set("maskLabel", r.seqMaskTitle.empty() ? "none" : r.seqMaskTitle);
  set("numMaskLabel", r.numberingMaskTitle.empty() ? "none" : r.numberingMaskTitle);
  set("alignPosLabel", std::to_string(r.xColumn) + ", " + std::to_string(r.yColumn));
  xTyped = r.xTyped, yTyped = r.yTyped, xColumn = r.xColumn, yColumn = r.yColumn;
}

std::string TMIEForm::textReport() const {
  auto t = [this](const char* name) { return labelText(name); };
  // Builds one Y line: the head, the Y frequency, then the five joint frequencies. A value such as
  // 0.25000 has seven characters, so with two blanks each column is nine wide, like the headings.
  auto row = [&](const char* head, const char* y) {
    std::string s = std::string(head) + t((std::string("Y") + y).c_str()) + " | ";
    for (int a = 0; a < 5; ++a) {
      if (a) s += "  ";
      s += t((std::string(kClass[a]) + y).c_str());
    }
    return s + "\n";
  };
  std::string o;
  o += "Mutual Information summary for position " + std::to_string(xTyped) + ", " + std::to_string(yTyped) + "\n";
  o += "\n";
  for (const char* n : {"HxLab", "HyLab", "HxyLab", "MxyLab", "R1Lab", "R2Lab"}) o += t(n) + "\n";
  o += "\n";
  o += "            | A        C        G        U        GAP\n";
  o += "            | " + t("XA") + "  " + t("XC") + "  " + t("XG") + "  " + t("XU") + "  " + t("XGAP") + "\n";
  o += "____________|____________________________________________\n";
  o += "            |\n";
  o += row("  A ", "A");
  o += row("  C ", "C");
  o += row("  G ", "G");
  o += row("  U ", "U");
  o += row("GAP ", "GAP");
  o += "\n";
  o += "Mask Numbering:      " + t("maskNLabel") + "\n";
  o += "Mask Sequence:       " + t("maskLabel") + "\n";
  o += "Numbering Mask:      " + t("numMaskLabel") + "\n";
  o += "Alignment Positions: " + t("alignPosLabel") + "\n";
  return o;
}

// In a frame the window sits in its MDI frame window, which must go with it.
void TMIEForm::Button1Click() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void TMIEForm::showNormalState() {
  // The MDI frame window carries the window state, so it is the one to restore when there is one.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showNormal();
  else showNormal();
}

void TMIEForm::Button2Click() {
  if (mainWindow) mainWindow->showTextReport(plat::toDocText(windowTitle()) + " Text Report", textReport());
}

// The picture is taken only after choose has returned true. grab renders the window with its child
// widgets, and the screen's dots per inch go along with the pixels.
void TMIEForm::Print2Click() {
  plat::Printer& printer = plat::Printer::get();
  if (!printer.choose(this)) return;
  const QImage image = grab().toImage();
  plat::BusyCursor busy;
  printer.printImage(image, plat::toDocText(windowTitle()), logicalDpiX());
}
