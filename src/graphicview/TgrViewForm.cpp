/*
 * Shows an alignment as a print preview and draws it one page at a time, to the screen, the
 * printer or a supplied canvas. Controls feed the model's settings, some through change handlers
 * and the rest when a page is drawn; DrawPage() then lays out the pages, refreshes translations
 * and shading, paints, and writes the settings back. The screen page is painted into drawBM, which
 * a child widget shows and the scroll bars move beneath the control panel. open() must fill the
 * model before PrepareView(), which holds drawing back with the preparing flag until the controls
 * match the settings.
 */
#include "graphicview/TgrViewForm.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TresidueWarnForm.h"
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/charthost.h"
#include "analysis/codontable.h"
#include "graphicview/translation.h"
#include "graphicview/viewrows.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/menus.h"
#include "platform/printer.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace graphicview;

namespace {

// The page image: draws the off-screen page it is given, in one copy.
class PageImage : public QWidget {
 public:
  // Keeps the address of the form's image, not a copy. The form can therefore assign a new QImage
  // to the same object when the page size changes, but that object has to exist for as long as
  // this widget paints.
  PageImage(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
    setObjectName("alPane");
    // Qt then skips erasing the background before a paint, which avoids flicker. In return
    // paintEvent() has to cover the whole widget, which it does because rebuildScreenImage() gives
    // the widget and the image the same size.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, *image_);
  }

 private:
  const QImage* image_;
};

// A label that runs its colour command when clicked, as its button does.
class ClickLabel : public QLabel {
 public:
  ClickLabel(const QString& text, QWidget* parent, std::function<void()> click)
      : QLabel(text, parent), click_(std::move(click)) {
    // A child label does not paint its palette's Window colour unless it fills its own background,
    // so without this the back colours set by colourLabel() would not show.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
  }
  void mousePressEvent(QMouseEvent*) override {
    if (click_) plat::guard(click_);
  }

 private:
  std::function<void()> click_;
};

// Changes a copy of the label's palette and sets it back, so the other palette roles stay as they
// were. The Window role is the back colour and WindowText the caption's colour.
void colourLabel(QLabel* l, plat::WinColor back, plat::WinColor text) {
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, plat::toQColor(back));
  pal.setColor(QPalette::WindowText, plat::toQColor(text));
  l->setPalette(pal);
}

// Check boxes and the settings flags they stand for.
struct CheckDecl {
  const char* name;
  const char* caption;
  // A pointer to the settings member, so one loop can copy the boxes either way between form and
  // settings. It is null for a box with no stored setting, and both loops test for that.
  bool ViewSettings::*flag;
};
// The order matters: buildForm() takes entries 19 to 24 by index for the colour panel, so a new
// entry belongs at the end unless those indexes are moved too. "showTitle" has no flag;
// layoutShape() and DrawPage() read its box directly.
const CheckDecl kChecks[] = {
    {"shadingCheck", "Id./Sim. Shading", &ViewSettings::shadedView},
    {"alignmentColorShadedCheck", "Id./Sim. Shading with color table", &ViewSettings::shadeWithAlignmentColors},
    {"inColorCheck", "Sequences in color", &ViewSettings::sequencesInColor},
    {"oneLetterCheck", "1-letter translations", &ViewSettings::oneLetterShown},
    {"threeLetterCheck", "3-letter translations", &ViewSettings::threeLetterShown},
    {"blockedCheck", "Blocks of 10 residues", &ViewSettings::blocksOf10},
    {"showTitles", "Titles on left", &ViewSettings::titlesLeft},
    {"titlesOnRight", "Titles on right", &ViewSettings::titlesRight},
    {"showRuler", "Show Ruler", &ViewSettings::rulerShown},
    {"titlesBold", "Titles Bold", &ViewSettings::titlesBolded},
    {"titlesItalicized", "Titles Italicized", &ViewSettings::titlesItalic},
    {"titlesUnderlined", "Titles Underlined", &ViewSettings::titlesUnderline},
    {"rulerBold", "Ruler Bold", &ViewSettings::rulerBolded},
    {"rulerItalicized", "Ruler in italics", &ViewSettings::rulerItalic},
    {"seqBold", "Sequences Bold", &ViewSettings::sequencesBolded},
    {"seqItalicized", "Sequences Italicized", &ViewSettings::sequencesItalic},
    {"showTitle", "Show main title", nullptr},
    {"numsLeftCheck", "numbers left of seqs", &ViewSettings::numbersLeft},
    {"numsRightCheck", "numbers right of seqs", &ViewSettings::numbersRight},
    {"outlineIdCheck", "Outline", &ViewSettings::outlineIdentities},
    {"outlineSimCheck", "Outline", &ViewSettings::outlineSimilarities},
    {"backColorCheck", "", &ViewSettings::backgroundSolid},
    {"idBackCheck", "", &ViewSettings::identityShadeSolid},
    {"simBackCheck", "", &ViewSettings::similarityShadeSolid},
    {"canvasColorCheck", "", &ViewSettings::canvasSolid},
};

// Whole-tenth inch values as the fields show them: "1", "0.9", "8.5".
std::string inchText(int tenths, char sep) {
  std::string s = std::to_string(tenths / 10);
  // The fraction is left off when it is zero: 110 gives "11", 85 gives "8.5" and 9 gives "0.9".
  if (tenths % 10) s += sep + std::to_string(tenths % 10);
  return s;
}

}  // namespace

// ---- construction -------------------------------------------------------------------------

TgrViewForm::TgrViewForm(QWidget* owner, AlignMainWindow* mw) : plat::ChildForm(nullptr), mainWindow(mw) {
  setObjectName("grViewForm");
  setWindowTitle("Alignment Print");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(860, 640);
  model.decimalSeparator = localeDecimalSeparator();
  buildForm();
  buildMenus();
  wireOutputCommands();
  settingsFile = std::make_unique<plat::IniFile>(kSettingsFile);
  FillFontBox();
  // An owner of another type leaves sourceWindow unset. Code that uses the source tests the
  // pointer first and otherwise works from the rows and included characters held by the model.
  if (auto* a = qobject_cast<TAlignForm*>(owner)) {
    sourceWindow = a;
    hasSource = true;
  }
  matBox->setCurrentIndex(0);
  seqFont = QFont("Courier New", 10);
}

TgrViewForm::~TgrViewForm() = default;

TgrViewForm* TgrViewForm::open(QWidget* owner, AlignMainWindow* mw, const std::string& caption,
                               const docs::GraphicRows& rows, const std::string& programDir,
                               const alignview::IncludedChars* included, const std::string& documentFile) {
  // Rows that cannot be shown are turned down before a window exists, so the caller gets null
  // after the user has seen the message.
  if (auto refused = refuseRows(rows)) {
    plat::showMessage(*refused);
    return nullptr;
  }
  auto* w = new TgrViewForm(owner, mw);
  w->setWindowTitle(plat::fromDocText(caption));
  w->documentFile = documentFile;
  w->model.rows = copyRows(rows);
  w->model.programDir = programDir;
  if (included) w->model.included = *included;
  if (mw) mw->addChildWindow(w);
  else w->show();
  // Comes last because it ends by drawing the first page, which needs the rows, and may need the
  // program directory to find the codon table.
  w->PrepareView();
  return w;
}

void TgrViewForm::installOpener() {
  // Puts a function in the alignment window's hook, so that window can open this view without
  // calling this class by name. The included characters are passed as null because the source
  // window is the owner, and sourceReadings() takes them from there.
  TAlignForm::windowHooks().graphicView = [](TAlignForm& source) {
    const docs::GraphicRows rows = docs::graphicViewRows(source.doc, source.referenceSeq);
    open(&source, source.mainWindow, "Graphic Print: " + source.doc.fileName, rows, source.programDir, nullptr,
         source.doc.fileName);
  };
}

// Returns null for an unknown name. Callers in this class use the result without a test, so the
// names they pass must be in kChecks and have had their box made by buildForm().
QCheckBox* TgrViewForm::check(const std::string& name) const {
  auto it = checks.find(name);
  return it == checks.end() ? nullptr : it->second;
}

QAction* TgrViewForm::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// Creates the controls at fixed places, gives them starting values and connects the handlers near
// the end, so that most starting values are set without running any handler. The places assume a
// narrow font; fitPanelToFont() then spreads them.
void TgrViewForm::buildForm() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  // Keeps the menu bar inside this window instead of handing it to a desktop-wide menu;
  // resizeEvent() reserves its height above the panels.
  MainMenu->setNativeMenuBar(false);

  speedPanel = new QWidget(this);
  speedPanel->setObjectName("speedPanel");
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->hide();
  QWidget* sp = speedPanel;
  auto label = [](QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    return l;
  };
  auto edit = [sp](const char* name, const char* text, int x, int y, int w) {
    auto* e = new QLineEdit(text, sp);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    return e;
  };
  // These bars are vertical, and their values run downwards, so a number is stored mirrored as max
  // + min - number. The up arrow then raises the number shown in the field.
  auto bar = [sp](const char* name, int x, int y, int min, int max) {
    auto* b = new QScrollBar(Qt::Vertical, sp);
    b->setObjectName(name);
    b->setGeometry(x, y, 16, 22);
    b->setRange(min, max);
    return b;
  };
  auto combo = [sp](const char* name, int x, int y, int w, bool editable) {
    auto* c = new QComboBox(sp);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 22);
    c->setEditable(editable);
    return c;
  };
  // Wraps a handler so that it runs through plat::guard(). The change handlers throw plat::Error
  // on bad text, and an exception must not pass out of a slot into Qt's event loop.
  auto guarded = [](std::function<void()> f) { return [f = std::move(f)] { plat::guard(f); }; };

  SpeedButton2 = new QToolButton(sp);
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setArrowType(Qt::UpArrow);
  SpeedButton2->setGeometry(2, 2, 18, 18);
  SpeedButton2->setStyleSheet("color: red");
  connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));

  // Row 1: font, matrix, numbering, title, buttons, page.
  label(sp, "Font:", 26, 6);
  fontBox = combo("fontBox", 60, 3, 170, false);
  label(sp, "Size:", 236, 6);
  fontSize = combo("fontSize", 266, 3, 52, false);
  fontSize->setToolTip("Residue Font Size");
  // The sizes start at 3, so a size's index is the size less 3. Index 7 below is 10 points, and
  // pushSettingsToControls() and CharacterFont1Click() rely on the same offset.
  for (int s = 3; s <= 64; ++s) fontSize->addItem(QString::number(s));
  fontSize->setCurrentIndex(7);
  label(sp, "Matrix", 326, 6);
  matBox = combo("matBox", 366, 3, 96, false);
  for (const char* m : kViewMatrixNames) matBox->addItem(m);
  label(sp, "Start numbers at", 470, 6);
  startAtBox = edit("startAtBox", "1", 568, 3, 48);
  label(sp, "Title", 624, 6);
  Edit2 = edit("Edit2", "", 652, 3, 200);

  // Row 2: the number fields with their bars.
  label(sp, "Residues per row", 4, 30);
  resRead = edit("resRead", "60", 4, 46, 44);
  resRead->setReadOnly(true);
  resScroll = bar("resScroll", 48, 46, 20, 2000);
  resScroll->setSingleStep(10);
  resScroll->setPageStep(10);
  label(sp, "Characters in titles", 100, 30);
  titleRead = edit("titleRead", "10", 100, 46, 36);
  titleRead->setReadOnly(true);
  titleScroll = bar("titleScroll", 136, 46, 5, 30);
  label(sp, "Threshhold (%)", 210, 30);
  threshhold = edit("threshhold", "50", 210, 46, 36);
  threshScroll = bar("threshScroll", 246, 46, 1, 100);
  label(sp, "for shading", 266, 50);
  label(sp, "Margins (inches)", 340, 30);
  const char sep = model.decimalSeparator;
  // One margin or page size: its caption, object names, the form members that receive the new
  // field and bar, its x place, and the bar's range in tenths of an inch. A page size thus runs
  // from 4.0 to 100.0 inches and a margin from 0 to 5.0.
  struct Inch {
    const char* caption;
    const char* field;
    const char* barName;
    QLineEdit** e;
    QScrollBar** b;
    int x, min, max;
  };
  const Inch inchDecls[] = {
      {"Left:", "leftMarg", "leftMargScroll", &leftMarg, &leftMargScroll, 340, 0, 50},
      {"Top:", "topMarg", "topMargScroll", &topMarg, &topMargScroll, 420, 0, 50},
      {"Right:", "rightMarg", "rightMargScroll", &rightMarg, &rightMargScroll, 500, 0, 50},
      {"Bottom:", "bottomMarg", "bottomMargScroll", &bottomMarg, &bottomMargScroll, 580, 0, 50},
      {"Page Height:", "pgHt", "pgHtScroll", &pgHt, &pgHtScroll, 670, 40, 1000},
      {"Page Width:", "pgWt", "pgWtScroll", &pgWt, &pgWtScroll, 760, 40, 1000},
  };
  for (const Inch& d : inchDecls) {
    label(sp, d.caption, d.x, 46);
    // A lower limit of 40 is what marks the two page sizes, so changing that limit in the table
    // would also change their starting text and bar value and drop their "in." label.
    const bool page = d.min == 40;
    *d.e = edit(d.field, page ? (d.field == std::string("pgHt") ? "11" : inchText(85, sep).c_str()) : "1", d.x,
                62, 40);
    *d.b = bar(d.barName, d.x + 40, 62, d.min, d.max);
    (*d.b)->setValue(d.max + d.min - (page ? (d.field == std::string("pgHt") ? 110 : 85) : 10));
    if (page) label(sp, "in.", d.x + 58, 66);
    QLineEdit* e = *d.e;
    QScrollBar* b = *d.b;
    // Field and bar update each other. The syncingInches flag, tested in both handlers, stops one
    // change from bouncing back and forth.
    connect(b, &QScrollBar::valueChanged, this, guarded([this, b, e] { inchBarChange(b, e); }));
    connect(e, &QLineEdit::textChanged, this, guarded([this, e, b] { inchFieldChange(e, b); }));
  }
  // The mirrored starting values: 60 residues puts the bar at 1960, 10 title characters at 25, and
  // a threshold of 50 at 51. The bars are not yet connected, so the fields keep the texts they
  // were made with.
  resScroll->setValue(2000 + 20 - 60);
  titleScroll->setValue(35 - 10);
  threshScroll->setValue(101 - 50);

  // Check boxes.
  auto box = [this, sp](const CheckDecl& d, QWidget* parent, int x, int y) {
    auto* c = new QCheckBox(d.caption, parent ? parent : sp);
    c->setObjectName(d.name);
    c->move(x, y);
    checks[d.name] = c;
    return c;
  };
  // Places of the boxes that sit directly on the control panel. A box missing from this map is
  // made further down, inside the colour panel; one made in neither place would leave check()
  // returning null when the handlers are connected.
  const std::map<std::string, std::pair<int, int>> at = {
      {"shadingCheck", {4, 92}},         {"alignmentColorShadedCheck", {4, 110}}, {"inColorCheck", {4, 128}},
      {"oneLetterCheck", {4, 146}},      {"threeLetterCheck", {4, 164}},          {"blockedCheck", {230, 92}},
      {"showTitles", {230, 110}},        {"titlesOnRight", {230, 128}},           {"showRuler", {230, 146}},
      {"showTitle", {230, 164}},         {"titlesBold", {380, 92}},               {"titlesItalicized", {380, 110}},
      {"titlesUnderlined", {380, 128}},  {"rulerBold", {380, 146}},               {"rulerItalicized", {380, 164}},
      {"seqBold", {530, 92}},            {"seqItalicized", {530, 110}},           {"numsLeftCheck", {530, 128}},
      {"numsRightCheck", {530, 146}},
  };
  Panel1 = new QWidget(sp);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(680, 88, 250, 104);
  for (const CheckDecl& d : kChecks) {
    auto it = at.find(d.name);
    if (it != at.end()) box(d, nullptr, it->second.first, it->second.second);
  }
  label(sp, "start codon(s) allowed", 104, 186);
  startCodonBox = combo("startCodonBox", 4, 182, 96, true);
  startCodonBox->addItems({"ATG", "ATG;TTG", "Any"});
  check("titlesBold")->setChecked(true);
  check("blockedCheck")->setChecked(true);

  // The colour panel: rows Normal, Identical, Similar, then canvas, titles and ruler.
  // A colour: its button, and beside it a label that chooses it too.
  struct Colour {
    const char* button;
    const char* lab;
    const char* text;
    ColourSlot slot;
    // The form member that receives the label, so that showColourLabels() can recolour it later.
    QLabel** store;
  };
  auto colour = [this, guarded](const Colour& c, int x, int y, int labWidth) {
    auto* b = new QPushButton(Panel1);
    b->setObjectName(c.button);
    b->setGeometry(x, y, 14, 16);
    // Copied out of c because some callers pass a temporary, which no longer exists when the
    // button is clicked.
    const ColourSlot slot = c.slot;
    connect(b, &QPushButton::clicked, this, guarded([this, slot] { colourClick(slot); }));
    auto* l = new ClickLabel(c.text, Panel1, [this, slot] { colourClick(slot); });
    l->setObjectName(c.lab);
    l->setGeometry(x + 16, y, labWidth, 16);
    *c.store = l;
  };
  // Rows Normal, Identical and Similar: font and back colours, then their check boxes.
  struct Row {
    const char* caption;
    Colour font, back;
    const CheckDecl* checks[2];
  };
  const Row rows[] = {
      {"Normal",
       {"normColorButton", "normColorLab", "Font", ColourSlot::Font, &normColorLab},
       {"backColorButton", "backColorLab", "Back", ColourSlot::Background, &backColorLab},
       {&kChecks[21], nullptr}},
      {"Identical",
       {"idForButton", "idForLab", "Font", ColourSlot::IdChar, &idForLab},
       {"idBackButton", "idBackLab", "Back", ColourSlot::IdShade, &idBackLab},
       {&kChecks[22], &kChecks[19]}},
      {"Similar",
       {"simForButton", "simForLab", "Font", ColourSlot::SimChar, &simForLab},
       {"simBackButton", "simBackLab", "Back", ColourSlot::SimShade, &simBackLab},
       {&kChecks[23], &kChecks[20]}},
  };
  // The three rows land at 2, 22 and 42, which leaves the canvas, title and ruler row its place at
  // 64.
  int y = 2;
  for (const Row& r : rows) {
    label(Panel1, r.caption, 0, y);
    colour(r.font, 56, y, 40);
    colour(r.back, 116, y, 40);
    for (int k = 0; k < 2; ++k)
      if (r.checks[k]) box(*r.checks[k], Panel1, 176 + 20 * k, y - 1);
    y += 20;
  }
  colour({"canvasColorButton", "canvasColorLab", "Canvas", ColourSlot::Canvas, &canvasColorLab}, 0, 64, 50);
  box(kChecks[24], Panel1, 68, 63);
  colour({"titleColorButton", "titleColorLab", "Titles", ColourSlot::Title, &titleColorLab}, 90, 64, 44);
  colour({"rulerColorButton", "rulerColorLab", "Ruler", ColourSlot::Ruler, &rulerColorLab}, 156, 64, 44);

  Button1 = new QPushButton("Redraw", sp);
  Button1->setObjectName("Button1");
  Button1->setGeometry(560, 170, 70, 24);
  connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
  Button2 = new QPushButton("AutoFit to Printer", sp);
  Button2->setObjectName("Button2");
  Button2->setGeometry(400, 184, 130, 22);
  Button2->setEnabled(false);
  pageLabel = new QLabel("Page 1", sp);
  pageLabel->setObjectName("pageLabel");
  pageLabel->setGeometry(640, 174, 80, 18);
  speedPanel->setGeometry(0, 0, 940, 212);
  // Runs once the panel has its size and its controls, because the spread is worked out from the
  // panel's width and the gaps between neighbouring controls.
  fitPanelToFont();

  SpeedButton1 = new QToolButton(Panel2);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setArrowType(Qt::DownArrow);
  SpeedButton1->setGeometry(2, 2, 18, 18);
  SpeedButton1->setStyleSheet("color: red");
  connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
  label(Panel2, "Note: This is a print preview.  It may copy to the clipboard slightly large.  To show control "
                "panel, press the red arrow (upper left)",
        26, 4);

  vertBar = new QScrollBar(Qt::Vertical, this);
  vertBar->setObjectName("vertBar");
  vertBar->setSingleStep(10);
  vertBar->setPageStep(100);
  horizBar = new QScrollBar(Qt::Horizontal, this);
  horizBar->setObjectName("horizBar");
  horizBar->setSingleStep(5);
  horizBar->setPageStep(50);
  connect(vertBar, &QScrollBar::valueChanged, this, guarded([this] { vertBarChange(); }));
  connect(horizBar, &QScrollBar::valueChanged, this, guarded([this] { horizBarChange(); }));
  // The widget is given the address of drawBM, a member of this form, so a page painted there
  // appears as soon as the widget updates. Lowering it lets the page pass beneath the panels and
  // scroll bars.
  alPane = new PageImage(this, &drawBM);
  alPane->lower();

  // Handlers.
  connect(fontBox, &QComboBox::activated, this, guarded([this] { fontBoxChange(); }));
  connect(fontSize, &QComboBox::activated, this, guarded([this] { fontSizeChange(); }));
  // The number travels one way: the bar writes the field, and the field's change handler stores
  // the setting. The page is not redrawn at that point; the new value shows at the next draw, such
  // as after Redraw.
  connect(resScroll, &QScrollBar::valueChanged, this, guarded([this] { resScrollChange(); }));
  connect(resRead, &QLineEdit::textChanged, this, guarded([this] { resReadChange(); }));
  connect(titleScroll, &QScrollBar::valueChanged, this, guarded([this] { titleScrollChange(); }));
  connect(titleRead, &QLineEdit::textChanged, this, guarded([this] { titleReadChange(); }));
  connect(threshScroll, &QScrollBar::valueChanged, this, guarded([this] { threshScrollChange(); }));
  connect(threshhold, &QLineEdit::textChanged, this, guarded([this] { threshholdChange(); }));
  // Unlike activated, currentTextChanged also reports typed text, which matters because this box
  // is editable.
  connect(startCodonBox, &QComboBox::currentTextChanged, this, [this] { startCodonBoxChange(); });
  // QCheckBox::clicked is not sent by setChecked(), so handlers can clear one another's boxes and
  // settings can be loaded without causing extra redraws.
  connect(check("shadingCheck"), &QCheckBox::clicked, this, guarded([this] { shadingCheckClick(); }));
  connect(check("alignmentColorShadedCheck"), &QCheckBox::clicked, this,
          guarded([this] { alignmentColorShadedCheckClick(); }));
  connect(check("inColorCheck"), &QCheckBox::clicked, this, guarded([this] { redrawAndUpdate(); }));
  for (const char* n : {"oneLetterCheck", "threeLetterCheck"}) {
    QCheckBox* c = check(n);
    connect(c, &QCheckBox::clicked, this, guarded([this, c] { translationCheckClick(c); }));
  }
  connect(check("blockedCheck"), &QCheckBox::clicked, this, guarded([this] { blockedCheckClick(); }));
  for (const CheckDecl& d : kChecks) {
    const std::string n = d.name;
    // These six have their own handlers, connected above; connecting them here as well would draw
    // the page twice for one click.
    if (n == "shadingCheck" || n == "alignmentColorShadedCheck" || n == "inColorCheck" || n == "oneLetterCheck" ||
        n == "threeLetterCheck" || n == "blockedCheck")
      continue;
    connect(check(n), &QCheckBox::clicked, this, guarded([this] { showTitleClick(); }));
  }
  QWidget::setTabOrder(pgHt, bottomMarg);
  QWidget::setTabOrder(bottomMarg, Button1);
}

namespace {
// The width a control needs: a label its text's, a button its set width when it has one (Qt
// sizes the others to their captions when they are first shown).
int neededWidth(const QWidget* w) {
  if (qobject_cast<const QLabel*>(w)) return w->sizeHint().width();
  // Qt sets WA_Resized once a widget has been given a size. Before that, an unshown child reports
  // a default size unrelated to its caption, so its size hint is used instead.
  return w->testAttribute(Qt::WA_Resized) ? w->width() : w->sizeHint().width();
}

// How much the places must spread so that no caption runs into the next control on its row
// (or past its panel's right edge).
double spreadNeeded(const QWidget* parent) {
  double f = 1.0;
  const auto kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* w : kids) {
    if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w)) continue;
    const int centre = w->y() + w->sizeHint().height() / 2;
    int room = parent->width() - w->x();
    for (const QWidget* o : kids) {
      const int oh = o->testAttribute(Qt::WA_Resized) ? o->height() : o->sizeHint().height();
      if (o != w && o->x() > w->x() && centre >= o->y() && centre < o->y() + oh) room = std::min(room, o->x() - w->x());
    }
    // Two controls at the same x do not limit each other, but one placed at or beyond the panel's
    // right edge has no room, and dividing by it would give a useless factor.
    if (room > 0) f = std::max(f, double(neededWidth(w) + 2) / room);
  }
  return f;
}

// Scales across only; rows and heights stay. Widths are scaled for controls that were given one,
// while the others are just moved and keep the size Qt picks for their captions.
void spreadPlaces(QWidget* parent, double f) {
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect g = w->geometry();
    if (w->testAttribute(Qt::WA_Resized))
      w->setGeometry(int(g.x() * f + 0.5), g.y(), int(g.width() * f + 0.5), g.height());
    else
      w->move(int(g.x() * f + 0.5), g.y());
  }
}
}  // namespace

// The panel's places were drawn for a narrower font than most Linux desktops use: spread them
// evenly so that every caption shows whole.
void TgrViewForm::fitPanelToFont() {
  // The colour panel spreads within itself; the rest spreads around it.
  const double inner = spreadNeeded(Panel1);
  // The inner panel comes first, since its final width is needed below. Its spread leaves the
  // positions of the controls outside it alone.
  if (inner > 1.0) {
    spreadPlaces(Panel1, inner);
    Panel1->resize(int(Panel1->width() * inner + 0.5), Panel1->height());
  }
  const double outer = spreadNeeded(speedPanel);
  const int panelWidth = Panel1->width();
  if (outer > 1.0) spreadPlaces(speedPanel, outer);
  // The outer spread also widened this panel, though its contents were already spread, so its own
  // width is put back. With an inner factor of 1.2 and an outer one of 1.1 it is 300 wide at x
  // 748; its right edge is 1047, so the control panel becomes 1057 wide and not 1034.
  Panel1->resize(panelWidth, Panel1->height());
  speedPanel->resize(std::max(int(940 * outer + 0.5), Panel1->geometry().right() + 10), speedPanel->height());
}

void TgrViewForm::buildMenus() {
  using plat::MenuDecl;
  auto decl = [](const char* caption, const char* name, std::function<void()> h = {}) {
    MenuDecl d;
    d.caption = caption;
    d.name = name;
    // Captions that only open a submenu, and separators, pass no function, and their handler stays
    // unset.
    if (h) d.handler = [h = std::move(h)] { plat::guard(h); };
    return d;
  };
  // Makes an item that calls a main window method. The window is tested when the item is chosen,
  // so without a main window the item does nothing.
  auto frame = [this, decl](const char* caption, const char* name, void (AlignMainWindow::*fn)()) {
    return decl(caption, name, [this, fn] {
      if (mainWindow) (mainWindow->*fn)();
    });
  };
  MenuDecl open = frame("&Open Alignment", "FileOpenItem", &AlignMainWindow::openFiles);
  open.shortcut = plat::kOpenShortcut;
  MenuDecl file = decl("&File", "File1");
  file.items = {frame("&New Alignment", "FileNewItem", &AlignMainWindow::newAlignment),
                open,
                frame("New from Clipboard", "NewfromClipboard1", &AlignMainWindow::newFromClipboard),
                frame("New Text", "NewText1", &AlignMainWindow::newText),
                frame("Open as &Text", "OpenAs1", &AlignMainWindow::openAsText),
                decl("-", "N1"),
                decl("&Close", "FileCloseItem", [this] { close(); }),
                decl("-", "N2"),
                plat::unwiredItem("Export as Rich Text", "ExportasRichText1"),
                decl("-", "N3"),
                plat::unwiredItem("Print Setup", "FilePrintSetupItem"),
                plat::unwiredItem("&Print", "FilePrintItem"),
                decl("-", "N4"),
                decl("&Exit", "FileExitItem", [this] {
                  // Exit closes the whole application frame when there is one; a view opened
                  // without a frame closes just itself.
                  if (QWidget* f = mainWindow ? mainWindow->frameWidget() : nullptr) f->close();
                  else close();
                })};
  MenuDecl edit = decl("&Edit", "Edit1");
  edit.items = {plat::unwiredItem("&Copy Page as a Bitmap", "CopyPageasaBitmap1"),
                plat::unwiredItem("Copy Page as an Enhanced Windows Metafile", "CopyPageasanEnhancedWindowsMetafile1")};
  MenuDecl font = decl("Font", "Font1");
  font.items = {decl("Character &Font", "CharacterFont1", [this] { CharacterFont1Click(); })};
  // Window and Help take the frame's groups, so they replace the frame's own while this
  // window is active instead of appearing twice.
  const ChartHost host = chartHost(mainWindow);
  const MenuDecl window = chartmenu::windowMenu(
      "&Window", {chartmenu::item("Tile", "Tile1", chartmenu::frame(host, &ChartHost::tile)),
                  chartmenu::item("Cascade", "Cascade1", chartmenu::frame(host, &ChartHost::cascade))});
  const MenuDecl help =
      chartmenu::helpMenu("&Help", {chartmenu::item("Contents", "Contents1", chartmenu::frame(host, &ChartHost::contents)),
                                    chartmenu::item("About", "About1", chartmenu::frame(host, &ChartHost::about))});
  // The returned actions are kept by name, which is how item() finds them later.
  items_ = plat::buildMenuBar(MainMenu, {file, edit, font, window, help});
}

void TgrViewForm::FillFontBox() {
  QStringList fams = QFontDatabase::families();
  fams.sort();
  fontBox->clear();
  fontBox->addItems(fams);
}

// ---- preparation --------------------------------------------------------------------------

SourceReadings TgrViewForm::sourceReadings() const {
  SourceReadings r;
  if (TAlignForm* s = sourceWindow.data()) {
    r.included = alignview::IncludedChars::from(s->aminoIncluded, s->nucleotideIncluded);
    r.featureView = s->buttonDown("featSeqButton") || s->buttonDown("featOnlyButton");
  } else {
    r.included = model.included;
  }
  return r;
}

void TgrViewForm::PrepareView() {
  // Setting the controls below runs their change handlers. While this flag is on, DrawPage() and
  // vertBarChange() return at once, so no page is drawn from half-loaded settings.
  preparing = true;
  std::string ignored = model.prepare(*settingsFile, sourceReadings());
  const ViewSettings& s = model.settings;
  // Keeps a zero or negative size from the settings out of QFont, which needs a positive point
  // size.
  seqFont = QFont(QString::fromStdString(s.fontName), std::max(1, s.fontSize));
  const bool landscape = plat::Printer::get().device().pageLayout().orientation() == QPageLayout::Landscape;
  const auto size = pageSizeTexts(landscape, model.decimalSeparator);
  pgHt->setText(QString::fromStdString(size[0]));
  pgWt->setText(QString::fromStdString(size[1]));
  int m = matBox->findText(QString::fromStdString(s.matrixName));
  // A matrix name that is not in the list gives -1, and the first matrix is chosen instead.
  matBox->setCurrentIndex(m < 0 ? 0 : m);
  // The feature view is drawn without identity or similarity shading, as refreshShading() and
  // DrawPage() also arrange, so the boxes for shading, sequence style, blocks and translations are
  // greyed.
  if (model.featureView)
    for (const char* n : {"shadingCheck", "alignmentColorShadedCheck", "inColorCheck", "seqBold", "seqItalicized",
                          "blockedCheck", "threeLetterCheck", "oneLetterCheck"})
      check(n)->setEnabled(false);
  pushSettingsToControls();
  pageStartBlock = pageStartLine = 0;
  pageStartTranslation = false;
  // Has to be cleared before the DrawPage() call at the end, which would otherwise return without
  // drawing.
  preparing = false;
  if (!ignored.empty() && model.warnIgnored) {
    TresidueWarnForm form(this);
    form.setIgnored(ignored);
    form.showModal();
    if (form.notifyCheck->isChecked()) model.warnIgnored = false;
  }
  DrawPage(false, 0, false);
}

void TgrViewForm::pushSettingsToControls() {
  const ViewSettings& s = model.settings;
  QSignalBlocker b1(fontSize), b2(fontBox);
  // Sizes outside the list are clamped: 10 points gives index 7, 2 points gives -1, which shows no
  // size, and 70 points shows the last entry, 64. The font itself keeps its real size.
  fontSize->setCurrentIndex(std::clamp(seqFont.pointSize() - 3, -1, fontSize->count() - 1));
  // A font that is not installed is still used (by its substitute); the box then shows none.
  fontBox->setCurrentIndex(fontBox->findText(seqFont.family()));
  showColourLabels();
  for (const CheckDecl& d : kChecks)
    if (d.flag) check(d.name)->setChecked(s.*d.flag);
  // The text change runs resReadChange(), which stores the same number in the settings again, so
  // the value is not altered by being shown.
  resRead->setText(QString::number(s.residuesPerLine));
  titleRead->setText(QString::number(s.titleCharacters));
  {
    // A stored number may lie outside its bar's range. With 10 residues the bar is asked for 2010
    // and stops at 2000; if its signal got through, resScrollChange() would write 20 into the
    // field and so into the settings.
    QSignalBlocker r(resScroll), t(titleScroll), th(threshScroll);
    resScroll->setValue(resScroll->maximum() + resScroll->minimum() - s.residuesPerLine);
    titleScroll->setValue(titleScroll->maximum() + titleScroll->minimum() - s.titleCharacters);
    threshScroll->setValue(threshScroll->maximum() + threshScroll->minimum() - s.shadeThreshold);
  }
  threshhold->setText(QString::number(s.shadeThreshold));
  leftMarg->setText(QString::fromStdString(s.leftMargin));
  topMarg->setText(QString::fromStdString(s.topMargin));
  rightMarg->setText(QString::fromStdString(s.rightMargin));
  bottomMarg->setText(QString::fromStdString(s.bottomMargin));
}

// Both labels of a row show the pair of colours together, so a choice can be judged as it will
// look. Canvas, title and ruler have a single colour each and get a contrasting partner to stay
// readable.
void TgrViewForm::showColourLabels() {
  const ViewSettings& s = model.settings;
  colourLabel(normColorLab, s.backgroundColor, s.fontColor);
  colourLabel(backColorLab, s.backgroundColor, s.fontColor);
  colourLabel(idForLab, s.identityShade, s.identityCharColor);
  colourLabel(idBackLab, s.identityShade, s.identityCharColor);
  colourLabel(simForLab, s.similarityShade, s.similarityCharColor);
  colourLabel(simBackLab, s.similarityShade, s.similarityCharColor);
  colourLabel(canvasColorLab, s.canvasColor, ContrastColor(s.canvasColor));
  colourLabel(titleColorLab, ContrastColor(s.titleColor), s.titleColor);
  colourLabel(rulerColorLab, ContrastColor(s.rulerColor), s.rulerColor);
}

// The opposite direction to pushSettingsToControls(), run at the start of a draw. Residues per
// row, title characters, threshold and colours are left out because their handlers store them when
// they change.
void TgrViewForm::readChecksIntoSettings() {
  ViewSettings& s = model.settings;
  for (const CheckDecl& d : kChecks)
    if (d.flag) s.*d.flag = check(d.name)->isChecked();
  s.leftMargin = leftMarg->text().toStdString();
  s.topMargin = topMarg->text().toStdString();
  s.rightMargin = rightMarg->text().toStdString();
  s.bottomMargin = bottomMarg->text().toStdString();
  s.fontName = seqFont.family().toStdString();
  s.fontSize = seqFont.pointSize();
}

// ---- layout and drawing -------------------------------------------------------------------

FontMetricsOnDevice TgrViewForm::printerMetrics() const {
  QPrinter& printer = plat::Printer::get().device();
  FontMetricsOnDevice m = measureFont(seqFont, &printer);
  m.dpiX = printer.logicalDpiX();
  m.dpiY = printer.logicalDpiY();
  return m;
}

FontMetricsOnDevice TgrViewForm::screenMetrics() const {
  FontMetricsOnDevice m = measureFont(seqFont, alPane);
  m.dpiX = alPane->logicalDpiX();
  m.dpiY = alPane->logicalDpiY();
  return m;
}

LayoutShape TgrViewForm::layoutShape() const {
  const ViewSettings& s = model.settings;
  LayoutShape l;
  l.rowCount = model.rows.rowCount();
  l.longestRow = model.rows.longestRow;
  l.residuesPerLine = s.residuesPerLine;
  l.rulerShown = check("showRuler")->isChecked();
  l.translations = check("oneLetterCheck")->isChecked() || check("threeLetterCheck")->isChecked();
  l.mainTitle = check("showTitle")->isChecked();
  return l;
}

bool TgrViewForm::readInches(PageInches& out) {
  auto read = [this](QLineEdit* e, double& v) {
    const std::string t = plat::toCp1252(e->text());
    const auto d = plat::parseDouble(t, model.decimalSeparator);
    // Bad text leaves by an exception that names it, so the function returns true or does not
    // return at all.
    if (!d) throw plat::Error("'" + t + "' is not a valid floating point value");
    v = *d;
  };
  read(pgHt, out.height);
  read(pgWt, out.width);
  read(leftMarg, out.left);
  read(topMarg, out.top);
  read(rightMarg, out.right);
  read(bottomMarg, out.bottom);
  return true;
}

PageGeometry TgrViewForm::computeLayout() {
  // The fields are read into a copy. If a later field is bad, the exception leaves the earlier
  // page size and margins whole instead of mixing new and old values.
  PageInches in = inches;
  readInches(in);
  inches = in;
  return layoutPages(printerMetrics(), screenMetrics(), inches, layoutShape());
}

// Uses the codon table named in the settings or program directory, and otherwise asks the user for
// one. The result is empty when the user declines or cancels, the file cannot be loaded, or the
// parser reports NoAmAcidTag; other errors pass to the caller.
std::optional<analysis::CodonTable> TgrViewForm::loadCodonTable() {
  std::optional<std::string> path = viewCodonTablePath(*settingsFile, model.programDir);
  if (!path) {
    const bool yes = mainWindow ? mainWindow->askYesNo("Codon Table not found", "Locate the codon table?")
                                : plat::messageBox("Locate the codon table?", "Codon Table not found",
                                                   plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
    if (!yes) return std::nullopt;
    const std::string chosen = analysis::askCodonTablePath();
    if (chosen.empty()) return std::nullopt;
    rememberCodonTable(*settingsFile, chosen);
    path = chosen;
  }
  std::string text;
  if (!plat::loadFile(*path, text)) return std::nullopt;
  try {
    return analysis::parseCodonTable(text);
  } catch (const analysis::NoAmAcidTag&) {
    return std::nullopt;
  }
}

int TgrViewForm::panelBottom() const {
  // isHidden() tells whether the strip itself was hidden, which is right even before the window is
  // first shown; isVisible() would be false at that time for both panels.
  const QWidget* p = Panel2->isHidden() ? speedPanel : Panel2;
  // QRect::bottom() is the last row inside the rectangle, so one more is the first free row. A
  // 212-pixel panel at y 22 ends at 233, and the result is 234.
  return p->geometry().bottom() + 1;
}

ScreenFrame TgrViewForm::screenFrame() const {
  ScreenFrame f;
  f.clientWidth = width();
  f.clientHeight = height();
  f.vertBarWidth = vertBar->width();
  f.horizBarHeight = horizBar->height();
  f.panelBottom = panelBottom();
  return f;
}

// Places the page widget, sets the scroll ranges and resizes the image for the current layout.
// DrawPage() must already have stored geometry, inches and the screen resolution.
void TgrViewForm::rebuildScreenImage() {
  const ScreenFrame f = screenFrame();
  alPane->setGeometry(int(inches.left * screenDpiX - horizBar->value()), imageTop(inches, screenDpiY, f),
                      geometry.imageWidth, geometry.imageHeight);
  {
    // Lowering a maximum can move the bar and send valueChanged. Unblocked, that would run
    // vertBarChange(), which may call DrawPage() again from inside the draw now under way.
    QSignalBlocker h(horizBar), v(vertBar);
    horizBar->setMaximum(horizontalRange(geometry, inches, screenDpiX, f));
    vertBar->setMaximum(verticalRange(geometry, inches, screenDpiY, f));
  }
  // The image is kept while its size stays the same. The lower bound of 1 matters because a QImage
  // with a zero side is null and cannot be painted on.
  if (drawBM.size() != QSize(geometry.imageWidth, geometry.imageHeight))
    drawBM = QImage(std::max(1, geometry.imageWidth), std::max(1, geometry.imageHeight), QImage::Format_RGB32);
}

void TgrViewForm::refreshShading() {
  // The matrix box has no change handler, so its choice is picked up here, at the next draw.
  model.selectMatrix(matBox->currentText().toStdString());
  // Shading is recomputed only after something that affects it has changed, so turning pages uses
  // the result already in the model.
  if (model.shadingStale && !model.featureView) {
    const std::string ignored = model.computeShading();
    if (!ignored.empty()) {
      TresidueWarnForm form(this);
      form.setIgnored(ignored);
      form.showModal();
      if (form.notifyCheck->isChecked()) model.warnIgnored = false;
    }
  }
}

// Draws one page, counted from 0. With toPrinter it goes to the printer's painter and leaves the
// screen image and page label alone; with toMetafile it goes to metafileCanvas if one is set;
// otherwise it goes to drawBM. Bad inch text throws from the layout step before anything is
// painted.
void TgrViewForm::DrawPage(bool toPrinter, int pageIndex, bool toMetafile) {
  if (preparing) return;
  const ViewSettings& s = model.settings;
  TAlignForm* source = sourceWindow.data();
  if (source) model.refreshSource(sourceReadings());
  // Comes before anything is taken from s, which refers to the model's own settings and so sees
  // the new values at once.
  readChecksIntoSettings();
  const std::vector<std::string>* translations = nullptr;
  if (s.oneLetterShown || s.threeLetterShown)
    translations = &model.translations([this] { return loadCodonTable(); }, plat::toCp1252(startCodonBox->currentText()));
  plat::BusyCursor busy;

  // The layout; margins or a font that leave no room keep the page last drawn.
  const PageGeometry g = computeLayout();
  if (!g.ok()) {
    // Redraws are frequent, so the same layout problem is reported once and not at each click. A
    // layout that works clears the text, and the problem will be told again if it returns.
    if (g.problem != lastProblem) {
      lastProblem = g.problem;
      plat::showMessage(g.problem);
    }
    return;
  }
  lastProblem.clear();
  geometry = g;
  screenDpiX = alPane->logicalDpiX();
  screenDpiY = alPane->logicalDpiY();

  refreshShading();

  // The starting number: a bad one is told once per change, and numbering starts at 1.
  const std::string startText = plat::toCp1252(startAtBox->text());
  if (const auto n = plat::parseInt(startText)) {
    // The offset is what is added to a count starting at 1: a start of 101 gives 100, and a start
    // of 1 gives 0.
    numberOffset = *n - 1;
    badStartText.clear();
  } else {
    numberOffset = 0;
    if (startText != badStartText) {
      badStartText = startText;
      plat::showMessage("Not a valid starting number");
    }
  }

  // The requested page may no longer exist after a change of size or font: index 6 becomes 2 when
  // three pages are left. std::clamp needs its low end not above its high end, so an accepted
  // layout must have at least one page.
  pageIndex = std::clamp(pageIndex, 0, geometry.pageCount - 1);
  const PageOrigin origin = pageOrigin(geometry, s.rulerShown, s.oneLetterShown || s.threeLetterShown, pageIndex);
  pageStartBlock = origin.block;
  pageStartLine = origin.line;
  pageStartTranslation = origin.translationLine;

  if (!toPrinter) rebuildScreenImage();

  // Collects what drawPage() needs. Several members are pointers into the model or the shared
  // colour table, so this object is meant for this one call and must not be kept.
  PageInput in;
  in.rows = &model.rows;
  in.settings = &s;
  in.shading = model.featureView ? nullptr : &model.shading;
  in.translations = translations;
  TColorTable* colours = mainWindow ? mainWindow->sharedColorTable() : nullptr;
  in.colors = colours ? &colours->rows : nullptr;
  in.blocksOf10 = s.blocksOf10;
  in.outlineIdentities = s.outlineIdentities;
  in.outlineSimilarities = s.outlineSimilarities;
  in.showTitle = check("showTitle")->isChecked();
  in.title = plat::toCp1252(Edit2->text());
  in.numberOffset = numberOffset;
  if (source && source->conservationPlot) {
    in.dotsMode = true;
    in.dotText = plat::toCp1252(source->dotCharBox->currentText());
    // The reference index is checked against the document as it is now; outside it, the reference
    // residues stay empty.
    if (source->referenceSeq >= 0 && source->referenceSeq < source->doc.seqCount())
      in.referenceResidues = std::string(source->doc[source->referenceSeq].data.residues.view());
    in.included = &model.included;
  }
  in.linesPerPage = geometry.linesPerPage;
  in.blockCount = geometry.blockCount;
  in.origin = origin;

  std::unique_ptr<QPainter> own;
  QPainter* painter = nullptr;
  if (toPrinter) {
    const FontMetricsOnDevice pm = printerMetrics();
    painter = &plat::Printer::get().painter();
    in.lineHeight = pm.lineHeight;
    // Takes the wider of the layout's cell and the printer font's own cell, so that printed
    // characters do not run into each other.
    in.cellWidth = std::max(geometry.cellWidth, pm.cellWidth);
    // The margin in inches becomes device dots: 0.5 inch at 600 dots per inch starts the page at
    // 300. The screen branch leaves the origin alone, because there the page widget itself is
    // placed at the margin.
    in.x0 = int(inches.left * pm.dpiX);
    in.y0 = int(inches.top * pm.dpiY);
    in.penScale = geometry.sizeRatio;
  } else {
    painter = toMetafile && metafileCanvas ? metafileCanvas : nullptr;
    if (!painter) {
      // The image still holds the page drawn before, which would otherwise show through the new
      // one.
      drawBM.fill(Qt::white);
      own = std::make_unique<QPainter>(&drawBM);
      painter = own.get();
    }
    in.lineHeight = geometry.lineHeight;
    in.cellWidth = geometry.cellWidth;
    in.areaWidth = geometry.imageWidth;
    in.areaHeight = geometry.imageHeight;
  }
  lineHeight = in.lineHeight;
  cellWidth = in.cellWidth;
  {
    PainterPageSink sink(*painter, pageFonts(s));
    drawPage(in, sink);
  }
  own.reset();
  if (!toPrinter && !toMetafile) alPane->update();
  // Settings are saved by each draw that gets this far; a refused layout returned earlier and
  // saves nothing.
  model.writeBack(*settingsFile);
  // The label names the page on screen: printed pages leave it alone.
  if (!toPrinter) pageLabel->setText("Page " + QString::number(pageIndex + 1));
}

void TgrViewForm::redrawAndUpdate() {
  DrawPage(false, currentPage, false);
  // DrawPage() puts the image back at the top-of-page position, so this moves it to where the
  // scroll bar stands. It also works out the current page afresh, since a new layout may have
  // changed the number of pages.
  vertBarChange();
}

void TgrViewForm::vertBarChange() {
  // Until the first layout there are no block lines, and the page cannot be found from the bar's
  // position.
  if (preparing || geometry.blockLines == 0) return;
  const ScreenFrame f = screenFrame();
  const int old = currentPage;
  currentPage = pageAtPosition(geometry, inches, screenDpiY, f, vertBar->value());
  pageLabel->setText("Page " + QString::number(currentPage + 1));
  // One bar runs through all the pages. Movement within a page just shifts the widget, and the
  // page is drawn again when the position passes into another one. The draw comes before the
  // geometry is read below, because it places the widget itself.
  if (geometry.pageCount >= 2 && currentPage != old) DrawPage(false, currentPage, false);
  QRect r = alPane->geometry();
  r.moveTop(imageTopAtPosition(geometry, inches, screenDpiY, f, vertBar->value(), currentPage));
  alPane->setGeometry(r);
}

void TgrViewForm::horizBarChange() {
  QRect r = alPane->geometry();
  r.moveLeft(int(inches.left * screenDpiX - horizBar->value()));
  alPane->setGeometry(r);
}

// Fits the bars into the space below whichever panel is showing. The horizontal bar stops short of
// the vertical one, and lengths are held at zero or more for very small windows.
void TgrViewForm::placeBars() {
  const int top = panelBottom();
  const int bw = vertBar->sizeHint().width(), bh = horizBar->sizeHint().height();
  vertBar->setGeometry(width() - bw, top, bw, std::max(0, height() - top - bh));
  horizBar->setGeometry(0, height() - bh, std::max(0, width() - bw), bh);
  vertBar->raise();
  horizBar->raise();
  // Raised after the bars, so the panels lie on top and the page slides beneath them when
  // scrolled.
  speedPanel->raise();
  Panel2->raise();
}

void TgrViewForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  // A hidden menu bar takes no height, and the panels then start at the top edge.
  const int menuH = MainMenu->isHidden() ? 0 : MainMenu->sizeHint().height();
  MainMenu->setGeometry(0, 0, width(), menuH);
  speedPanel->move(0, menuH);
  Panel2->setGeometry(0, menuH, width(), 24);
  // Needs the panels in their new places, because panelBottom() reads their geometry.
  placeBars();
  if (geometry.blockLines) {
    // The vertical range depends on the window's height too: it is kept in step with it.
    QSignalBlocker h(horizBar), v(vertBar);
    horizBar->setMaximum(horizontalRange(geometry, inches, screenDpiX, screenFrame()));
    vertBar->setMaximum(verticalRange(geometry, inches, screenDpiY, screenFrame()));
  }
}

// ---- controls -----------------------------------------------------------------------------

void TgrViewForm::fontBoxChange() {
  seqFont.setFamily(fontBox->currentText());
  model.shadingStale = true;
  redrawAndUpdate();
}

void TgrViewForm::fontSizeChange() {
  bool ok = false;
  const int size = fontSize->currentText().toInt(&ok);
  if (!ok) throw plat::Error("'" + plat::toCp1252(fontSize->currentText()) + "' is not a valid integer value");
  seqFont.setPointSize(size);
  model.shadingStale = true;
  redrawAndUpdate();
}

// Undoes the mirrored value: with the range 20 to 2000, a bar at 1960 gives 60. Setting the text
// then runs resReadChange(), which stores it.
void TgrViewForm::resScrollChange() {
  resRead->setText(QString::number(resScroll->maximum() + resScroll->minimum() - resScroll->value()));
}

void TgrViewForm::resReadChange() {
  const auto v = plat::parseInt(plat::toCp1252(resRead->text()));
  // Thrown before the assignment, so the setting keeps its last good number.
  if (!v) throw plat::Error("'" + plat::toCp1252(resRead->text()) + "' is not a valid integer value");
  model.settings.residuesPerLine = *v;
}

// 35 is the sum of the bar's limits, 5 and 30, and must change with them.
void TgrViewForm::titleScrollChange() { titleRead->setText(QString::number(35 - titleScroll->value())); }

void TgrViewForm::titleReadChange() {
  const auto v = plat::parseInt(plat::toCp1252(titleRead->text()));
  if (!v) throw plat::Error("'" + plat::toCp1252(titleRead->text()) + "' is not a valid integer value");
  model.settings.titleCharacters = *v;
}

// 101 is the sum of the bar's limits, 1 and 100. The link is one way: a threshold typed into the
// field does not move the bar.
void TgrViewForm::threshScrollChange() { threshhold->setText(QString::number(101 - threshScroll->value())); }

void TgrViewForm::threshholdChange() {
  const auto v = plat::parseInt(plat::toCp1252(threshhold->text()));
  if (!v) throw plat::Error("'" + plat::toCp1252(threshhold->text()) + "' is not a valid integer value");
  model.settings.shadeThreshold = *v;
  // Marks the shading for the next draw instead of redrawing here, so a number can be typed digit
  // by digit without a recalculation at each key.
  model.shadingStale = true;
}

void TgrViewForm::inchBarChange(QScrollBar* bar, QLineEdit* field) {
  if (syncingInches) return;
  const QScopedValueRollback<bool> busy(syncingInches, true);
  field->setText(QString::fromStdString(
      inchText(bar->maximum() + bar->minimum() - bar->value(), model.decimalSeparator)));
}

void TgrViewForm::inchFieldChange(QLineEdit* field, QScrollBar* bar) {
  if (syncingInches) return;
  // Restores the flag on every way out, including the throw below; otherwise one bad text would
  // cut field and bar apart for good.
  const QScopedValueRollback<bool> busy(syncingInches, true);
  const std::string t = plat::toCp1252(field->text());
  const auto v = plat::parseDouble(t, model.decimalSeparator);
  // For a page width of 8.27 the tenths are cut to 82 and the bar goes to 958. Without the flag
  // the bar would write 8.2 back over the typed text. A width of 120 asks for -160 and is held at
  // 40.
  if (!v) throw plat::Error("'" + t + "' is not a valid floating point value");
  // The bar keeps its position inside its range; the field keeps the text as typed.
  bar->setValue(std::clamp(bar->maximum() + bar->minimum() - int(*v * 10), bar->minimum(), bar->maximum()));
}

void TgrViewForm::colourClick(ColourSlot slot) {
  ViewSettings& s = model.settings;
  plat::WinColor* target = nullptr;
  // Background, canvas, title and ruler open the dialog on the colour last chosen in it, which
  // makes it easy to give several of them the same one. The others open on their present colour.
  bool fromLast = false;
  switch (slot) {
    case ColourSlot::Font: target = &s.fontColor; break;
    case ColourSlot::Background: target = &s.backgroundColor, fromLast = true; break;
    case ColourSlot::IdChar: target = &s.identityCharColor; break;
    case ColourSlot::IdShade: target = &s.identityShade; break;
    case ColourSlot::SimChar: target = &s.similarityCharColor; break;
    case ColourSlot::SimShade: target = &s.similarityShade; break;
    case ColourSlot::Canvas: target = &s.canvasColor, fromLast = true; break;
    case ColourSlot::Title: target = &s.titleColor, fromLast = true; break;
    case ColourSlot::Ruler: target = &s.rulerColor, fromLast = true; break;
  }
  const auto chosen = plat::dialogs().chooseColor(fromLast ? lastDialogColour : *target);
  // Cancelling changes nothing, neither the colour nor the remembered one.
  if (!chosen) return;
  lastDialogColour = *chosen;
  *target = *chosen;
  showColourLabels();
  model.shadingStale = true;
  redrawAndUpdate();
}

void TgrViewForm::shadingCheckClick() { shadingKindClick("shadingCheck", "alignmentColorShadedCheck"); }

void TgrViewForm::alignmentColorShadedCheckClick() { shadingKindClick("alignmentColorShadedCheck", "shadingCheck"); }

void TgrViewForm::shadingKindClick(const char* clicked, const char* otherKind) {
  // The two kinds of shading exclude each other; a change of kind shades again.
  QCheckBox* other = check(otherKind);
  if (check(clicked)->isChecked()) {
    // Marked stale only when one kind directly replaces the other. Clearing a box, or ticking it
    // while the other is off, just redraws with the shading at hand.
    if (other->isChecked()) model.shadingStale = true;
    other->setChecked(false);
  }
  redrawAndUpdate();
}

// One-letter and three-letter translations exclude each other, and both exclude blocks of ten.
// Only the clicked kind's flag is set here; the cleared boxes reach the settings when DrawPage()
// reads the checks.
void TgrViewForm::translationCheckClick(QCheckBox* box) {
  const bool one = box == check("oneLetterCheck");
  bool& flag = one ? model.settings.oneLetterShown : model.settings.threeLetterShown;
  if (box->isChecked()) {
    check(one ? "threeLetterCheck" : "oneLetterCheck")->setChecked(false);
    check("blockedCheck")->setChecked(false);
    flag = true;
  } else {
    flag = false;
  }
  redrawAndUpdate();
}

// The other half of the rule in translationCheckClick(): a click on this box, whether it ticks or
// clears it, turns both translations off.
void TgrViewForm::blockedCheckClick() {
  check("oneLetterCheck")->setChecked(false);
  check("threeLetterCheck")->setChecked(false);
  model.settings.oneLetterShown = model.settings.threeLetterShown = false;
  redrawAndUpdate();
}

// Shared by the boxes without a handler of their own; their new state is read from the controls
// during the draw.
void TgrViewForm::showTitleClick() { redrawAndUpdate(); }

// Tells the model that the codons changed but does not draw; DrawPage() passes the box's text to
// the model when translations are next needed.
void TgrViewForm::startCodonBoxChange() { model.startCodonsChanged(); }

// Goes back to the first page and draws it with the present values, including those whose handlers
// do not redraw.
void TgrViewForm::Button1Click() {
  pageStartBlock = pageStartLine = 0;
  pageStartTranslation = false;
  currentPage = 0;
  {
    // Without the block, moving the bar would run vertBarChange(), which could draw a page from
    // the old layout just before the real draw.
    QSignalBlocker b(vertBar);
    vertBar->setValue(0);
  }
  DrawPage(false, 0, false);
  QRect r = alPane->geometry();
  // DrawPage() places the image only when it accepts the layout. Doing it here too brings the old
  // image to the top, in step with the bar, when the layout is refused.
  r.moveTop(imageTop(inches, screenDpiY, screenFrame()));
  alPane->setGeometry(r);
}

// Swaps the full control panel for the thin strip. The panels change first, since placeBars() and
// the draw both measure the space from the one that is showing.
void TgrViewForm::SpeedButton2Click() {
  speedPanel->hide();
  Panel2->show();
  placeBars();
  DrawPage(false, currentPage, false);
}

void TgrViewForm::SpeedButton1Click() {
  Panel2->hide();
  speedPanel->show();
  placeBars();
  DrawPage(false, currentPage, false);
}

void TgrViewForm::CharacterFont1Click() {
  QTextCharFormat initial;
  initial.setFont(seqFont);
  initial.setForeground(plat::toQColor(model.settings.fontColor));
  const auto chosen = plat::chooseFont(initial, this);
  if (!chosen) return;
  const plat::WinColor colour = plat::toWinColor(chosen->foreground().color());
  // The colour counts as a shading change, as in colourClick(); a new family or size alone does
  // not mark it here.
  if (colour != model.settings.fontColor) model.shadingStale = true;
  seqFont = chosen->font();
  const int f = fontBox->findText(seqFont.family());
  // A family missing from the list leaves the box as it was, while the font is used all the same.
  // Setting the boxes does not send activated, so the new font shows at the next draw.
  if (f >= 0) fontBox->setCurrentIndex(f);
  fontSize->setCurrentIndex(std::clamp(seqFont.pointSize() - 3, -1, fontSize->count() - 1));
  model.settings.fontColor = colour;
  showColourLabels();
}
