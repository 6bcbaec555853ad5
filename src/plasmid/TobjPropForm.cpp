/*
 * Builds the property dialog for one map object, either a text or a shape, and converts between
 * its widgets and a plasmid::ObjectProps. A caller runs showFor, which fills the fields and hides
 * those that do not fit the kind, then the form, then read, which lays the entries over a base
 * copy. Colours and font are kept as working copies in lineColor_, fillColor_ and dialogFont,
 * changed by their buttons and handed out only by read. chooseMapFont stands apart from the form
 * and can serve other callers.
 */
#include "plasmid/TobjPropForm.h"

#include "plasmid/canvassink.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Answers nothing when the font dialog is cancelled. Otherwise it begins with a copy of start and
// overwrites just what the answer really sets, so details the dialog leaves open keep their old
// values.
std::optional<plasmid::FontSpec> chooseMapFont(const plasmid::FontSpec& start, QWidget* parent) {
  QTextCharFormat initial;
  initial.setFont(plasmid::toQFont(start, 1.0, 96, true));
  // Family and size are set again after the font, so the dialog opens on the values of the spec
  // itself, whatever toQFont made of them.
  initial.setFontFamilies(QStringList{QString::fromStdString(start.name)});
  initial.setFontPointSize(start.size);
  const auto chosen = plat::chooseFont(initial, parent);
  if (!chosen) return std::nullopt;
  plasmid::FontSpec f = start;
  const QStringList families = chosen->fontFamilies().toStringList();
  if (!families.isEmpty()) f.name = families.front().toStdString();
  // An unset size reads as 0 and keeps the old one. The spec holds whole points, so 10.5 becomes
  // 11 and 0.4 is raised to 1.
  if (chosen->fontPointSize() > 0) f.size = std::max(1, int(std::lround(chosen->fontPointSize())));
  // Without the hasProperty test an unset weight would read as a default and switch bold off.
  // Weights below Bold, such as DemiBold, count as not bold.
  if (chosen->hasProperty(QTextFormat::FontWeight)) f.bold = chosen->fontWeight() >= QFont::Bold;
  if (chosen->hasProperty(QTextFormat::FontItalic)) f.italic = chosen->fontItalic();
  if (chosen->hasProperty(QTextFormat::FontUnderline)) f.underline = chosen->fontUnderline();
  if (chosen->hasProperty(QTextFormat::FontStrikeOut)) f.strikeOut = chosen->fontStrikeOut();
  return f;
}

namespace {

// Throws plat::Error with the typed text when it is no integer, an empty box included if parseInt
// refuses it, so a caller of read must be ready for it.
int32_t number(const QLineEdit* box) {
  const std::string t = plat::toDocText(box->text());
  const auto v = plat::parseInt(t);
  if (!v) throw plat::Error("'" + t + "' is not a valid integer value");
  return *v;
}

// Shows only on labels that fill their background, as the swatches are set to do.
void paintSwatch(QLabel* l, plasmid::Color c) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, plat::toQColor(c));
  l->setPalette(p);
}

}  // namespace

TobjPropForm::TobjPropForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("objPropForm");
  setWindowTitle("Object Properties");
  auto* root = new QVBoxLayout(this);

  auto* pos = new QGroupBox("Position", this);
  auto* posRow = new QHBoxLayout(pos);
  auto box = [](const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(70);
    return e;
  };
  posRow->addWidget(new QLabel("X", pos));
  xBox = box("xBox", pos);
  posRow->addWidget(xBox);
  posRow->addWidget(new QLabel("Y", pos));
  yBox = box("yBox", pos);
  posRow->addWidget(yBox);
  root->addWidget(pos);

  auto* colours = new QGridLayout;
  auto swatch = [this](const char* name) {
    auto* s = new QLabel(this);
    s->setObjectName(name);
    s->setFixedSize(40, 18);
    s->setFrameShape(QFrame::Box);
    s->setAutoFillBackground(true);
    return s;
  };
  lineColorLabel = swatch("lineColorLabel");
  fillColorLabel = swatch("fillColorLabel");
  lineButton = new QToolButton(this);
  lineButton->setObjectName("lineButton");
  lineButton->setText("...");
  fillButton = new QToolButton(this);
  fillButton->setObjectName("fillButton");
  fillButton->setText("...");
  colours->addWidget(new QLabel("Line Color", this), 0, 0);
  colours->addWidget(lineColorLabel, 0, 1);
  colours->addWidget(lineButton, 0, 2);
  colours->addWidget(new QLabel("Fill Color", this), 1, 0);
  colours->addWidget(fillColorLabel, 1, 1);
  colours->addWidget(fillButton, 1, 2);
  root->addLayout(colours);

  fillGroup = new QGroupBox("Fill", this);
  fillGroup->setObjectName("fillGroup");
  auto* fillRow = new QHBoxLayout(fillGroup);
  // Both buttons share fillGroup as parent, which makes them exclusive; read() therefore needs to
  // look at filledCheck alone.
  clearCheck = new QRadioButton("Clear", fillGroup);
  clearCheck->setObjectName("clearCheck");
  filledCheck = new QRadioButton("Filled", fillGroup);
  filledCheck->setObjectName("filledCheck");
  fillRow->addWidget(clearCheck);
  fillRow->addWidget(filledCheck);
  root->addWidget(fillGroup);

  dimBevel = new QFrame(this);
  dimBevel->setObjectName("dimBevel");
  dimBevel->setFrameShape(QFrame::StyledPanel);
  auto* dim = new QGridLayout(dimBevel);
  dimLabel = new QLabel("Dimensions", dimBevel);
  dimLabel->setObjectName("dimLabel");
  heightLabel = new QLabel("Height", dimBevel);
  heightLabel->setObjectName("heightLabel");
  widthLabel = new QLabel("Width", dimBevel);
  widthLabel->setObjectName("widthLabel");
  heightBox = box("heightBox", dimBevel);
  widthBox = box("widthBox", dimBevel);
  dim->addWidget(dimLabel, 0, 0, 1, 2);
  dim->addWidget(heightLabel, 1, 0);
  dim->addWidget(heightBox, 1, 1);
  dim->addWidget(widthLabel, 2, 0);
  dim->addWidget(widthBox, 2, 1);
  root->addWidget(dimBevel);

  auto* textRow = new QHBoxLayout;
  textLabel = new QLabel("Text", this);
  textLabel->setObjectName("textLabel");
  textBox = new QLineEdit(this);
  textBox->setObjectName("textBox");
  textBox->setMinimumWidth(200);
  textRow->addWidget(textLabel);
  textRow->addWidget(textBox, 1);
  root->addLayout(textRow);

  auto* lineRow = new QHBoxLayout;
  lineLabel = new QLabel("Line Width", this);
  lineLabel->setObjectName("lineLabel");
  lineBox = new QComboBox(this);
  lineBox->setObjectName("lineBox");
  // Entry index is width - 1; showFor and read both depend on this.
  for (int w = 1; w <= 25; ++w) lineBox->addItem(QString::number(w));
  fontButton = new QPushButton("Font", this);
  fontButton->setObjectName("fontButton");
  lineRow->addWidget(lineLabel);
  lineRow->addWidget(lineBox);
  lineRow->addStretch(1);
  lineRow->addWidget(fontButton);
  root->addLayout(lineRow);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("Apply && Close", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  root->addLayout(buttons);

  connect(lineButton, &QToolButton::clicked, this, [this] { plat::guard([&] { lineButtonClick(); }); });
  connect(fillButton, &QToolButton::clicked, this, [this] { plat::guard([&] { fillButtonClick(); }); });
  connect(fontButton, &QPushButton::clicked, this, [this] { plat::guard([&] { fontButtonClick(); }); });
  // Apply does not check the number boxes; a bad entry comes to light in read(), after the form
  // has closed.
  connect(Button1, &QPushButton::clicked, this, [this] {
    applied = true;
    setModalResult(plat::mrOk);
  });
  // Cancel goes through reject, so it shares one path with the other ways of closing.
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

// Closing by the frame counts as Cancel.
void TobjPropForm::reject() {
  applied = false;
  plat::ModalForm::reject();
}

// Stores and paints together, so that the swatches show the very colours read() will hand out.
void TobjPropForm::setSwatches(plasmid::Color line, plasmid::Color fill) {
  lineColor_ = line;
  fillColor_ = fill;
  paintSwatch(lineColorLabel, line);
  paintSwatch(fillColorLabel, fill);
}

// The text flag must be the same here and in the later read(): the fields of the other kind are
// hidden and not filled, and may still hold entries of an earlier object.
void TobjPropForm::showFor(const plasmid::ObjectProps& p, bool text) {
  dialogFont = p.font;
  fillGroup->setVisible(!text);
  fontButton->setVisible(text);
  textBox->setVisible(text);
  textLabel->setVisible(text);
  // Hiding dimBevel takes the height and width boxes and their labels with it, as they are its
  // children. The casts give the list one common type.
  for (QWidget* w : {static_cast<QWidget*>(dimBevel), static_cast<QWidget*>(lineBox), static_cast<QWidget*>(lineLabel)})
    w->setVisible(!text);
  setSwatches(p.lineColor, p.fillColor);
  if (text) {
    textBox->setText(plat::fromDocText(p.text));
  } else {
    heightBox->setText(QString::number(p.height));
    widthBox->setText(QString::number(p.width));
    (p.filled ? filledCheck : clearCheck)->setChecked(true);
    // The width is clamped to the entries on offer: 0 selects "1" and 40 selects "25", and read()
    // then returns that value instead of the original.
    lineBox->setCurrentIndex(std::clamp(p.lineWidth - 1, 0, lineBox->count() - 1));
  }
  xBox->setText(QString::number(p.x));
  yBox->setText(QString::number(p.y));
}

// Starts from base so that what the form does not show for this kind survives, such as the font of
// a shape or the height of a text. Changes go into a local copy, so when number() throws on a bad
// box, base is untouched and no half-read result comes out.
plasmid::ObjectProps TobjPropForm::read(const plasmid::ObjectProps& base, bool text) const {
  plasmid::ObjectProps p = base;
  p.x = number(xBox);
  p.y = number(yBox);
  p.lineColor = lineColor_;
  p.fillColor = fillColor_;
  if (text) {
    p.text = plat::toDocText(textBox->text());
    p.font = dialogFont;
  } else {
    p.height = number(heightBox);
    p.width = number(widthBox);
    p.filled = filledCheck->isChecked();
    // Undoes the offset from showFor: index 4 is width 5.
    p.lineWidth = lineBox->currentIndex() + 1;
  }
  return p;
}

void TobjPropForm::lineButtonClick() {
  // The dialog opens on the present line colour, and an empty answer leaves both colours as they
  // are.
  if (const auto c = plat::dialogs().chooseColor(lineColor_)) setSwatches(plasmid::Color(*c), fillColor_);
}

void TobjPropForm::fillButtonClick() {
  if (const auto c = plat::dialogs().chooseColor(fillColor_)) setSwatches(lineColor_, plasmid::Color(*c));
}

void TobjPropForm::fontButtonClick() {
  // Only the working copy changes here; the object gets the font when read() is called for a text.
  if (const auto f = chooseMapFont(dialogFont, this)) dialogFont = *f;
}
