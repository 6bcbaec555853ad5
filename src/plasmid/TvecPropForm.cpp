/*
 * Builds the modal dialog for a map's properties and carries values between its controls and a
 * PropertyTexts, mostly as unchecked text. The map window sets vecMap, fills the controls with
 * setTexts, clears applied and shows the dialog; if applied is set afterwards, it reads texts()
 * back and has them checked. The feature and font buttons do not wait for that: they change
 * vecMap's document at once, so Cancel does not undo them. One instance is shared, so its controls
 * keep their contents between showings until they are filled again.
 */
#include "plasmid/TvecPropForm.h"

#include "plasmid/TaddFeatureForm.h"
#include "plasmid/TvecMapForm.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

// A QPointer turns null when the dialog is destroyed, so shared() then makes a new one instead of
// returning a dangling reference.
QPointer<TvecPropForm> TvecPropForm::shared_;

namespace {

void paintSwatch(QLabel* l, plasmid::Color c) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, plat::toQColor(c));
  l->setPalette(p);
}

QLabel* swatch(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFixedSize(24, 20);
  l->setFrameShape(QFrame::Box);
  // Without this the label would not paint its palette's Window colour, which is the one
  // paintSwatch sets.
  l->setAutoFillBackground(true);
  return l;
}

// Returns the widget with its concrete type, so that creating it, naming it and storing it in a
// member fit in one expression.
template <class T>
T* named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The font dialog works on character formats: a map font goes there and back.
QTextCharFormat formatOf(const plasmid::FontSpec& f) {
  QTextCharFormat c;
  c.setFontFamilies({QString::fromStdString(f.name)});
  // Qt needs a point size above zero, so a font with no usable size is offered as 12 points.
  c.setFontPointSize(f.size > 0 ? f.size : 12);
  c.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  c.setFontItalic(f.italic);
  c.setFontUnderline(f.underline);
  c.setFontStrikeOut(f.strikeOut);
  c.setForeground(plat::toQColor(f.color));
  return c;
}

// The old font comes in by value and serves as the fallback: a family, size or colour that the
// format leaves unset keeps its former value.
plasmid::FontSpec specOf(const QTextCharFormat& c, plasmid::FontSpec f) {
  const QStringList families = c.fontFamilies().toStringList();
  if (!families.isEmpty()) f.name = families.front().toStdString();
  // Map fonts have whole sizes, so this rounds to the nearest: 10.5 becomes 11 and 10.4 becomes
  // 10.
  if (c.fontPointSize() > 0) f.size = int32_t(c.fontPointSize() + 0.5);
  // The map font knows only bold or not, so a weight between normal and bold, such as demi-bold,
  // comes back as not bold.
  f.bold = c.fontWeight() >= QFont::Bold;
  f.italic = c.fontItalic();
  f.underline = c.fontUnderline();
  f.strikeOut = c.fontStrikeOut();
  if (c.foreground().style() != Qt::NoBrush) {
    const QColor q = c.foreground().color();
    // Red sits in the low byte, then green, then blue: red 255, green 128 and blue 0 give 255 +
    // 32768 = 33023. The colour boxes show such values as decimal numbers.
    f.color = plasmid::Color(q.red() | (q.green() << 8) | (q.blue() << 16));
  }
  return f;
}

}  // namespace

TvecPropForm::TvecPropForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("vecPropForm");
  setWindowTitle("Vector Properties");
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  root->addLayout(top);

  auto* type = new QGroupBox("Type ", this);
  auto* typeRows = new QVBoxLayout(type);
  RadioButton1 = named(new QRadioButton("Circular", type), "RadioButton1");
  RadioButton2 = named(new QRadioButton("Linear", type), "RadioButton2");
  typeRows->addWidget(RadioButton1);
  typeRows->addWidget(RadioButton2);
  styleBox = named(new QComboBox(type), "styleBox");
  styleBox->addItems({"Single Line", "Double Line", "Double Line FIlled"});
  // The user cannot change the style while the box is disabled, but setTexts still selects an
  // entry and texts() hands its index back, so the map's style survives an Apply.
  styleBox->setEnabled(false);
  typeRows->addWidget(styleBox);
  top->addWidget(type);

  auto* grid = new QGridLayout;
  top->addLayout(grid, 1);
  int row = 0;
  // The row counter is shared by reference and moves on with each call, so the order of the calls
  // is the order of the rows on screen.
  auto add = [&](const char* caption, QWidget* w, QWidget* extra = nullptr, QWidget* extra2 = nullptr) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(w, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    if (extra2) grid->addWidget(extra2, row, 3);
    ++row;
  };
  titleBox = named(new QLineEdit(this), "titleBox");
  add("Title", titleBox);
  lengthBox = named(new QLineEdit(this), "lengthBox");
  // For display only: LoadPropertiesDialog fills it from the map, and texts() does not read it.
  lengthBox->setReadOnly(true);
  add("Length", lengthBox);
  lineColorBox = named(new QLineEdit(this), "lineColorBox");
  lineColorLabel = swatch(this, "lineColorLabel");
  SpeedButton2 = named(new QPushButton("...", this), "SpeedButton2");
  add("Line Color", lineColorBox, lineColorLabel, SpeedButton2);
  fillColorBox = named(new QLineEdit(this), "fillColorBox");
  fillColorLabel = swatch(this, "fillColorLabel");
  SpeedButton1 = named(new QPushButton("...", this), "SpeedButton1");
  add("Fill Color", fillColorBox, fillColorLabel, SpeedButton1);
  lwBox = named(new QComboBox(this), "lwBox");
  // Line width travels as the entry's text, not its index. A width outside 1 to 20 matches no
  // entry, so setTexts leaves the box without a choice and texts() then returns an empty string.
  for (int i = 1; i <= 20; ++i) lwBox->addItem(QString::number(i));
  add("Line Width", lwBox);

  auto* poly = new QGroupBox("Polylinker", this);
  auto* polyGrid = new QGridLayout(poly);
  polyFromBox = named(new QLineEdit(poly), "polyFromBox");
  polyToBox = named(new QLineEdit(poly), "polyToBox");
  polyGrid->addWidget(new QLabel("From ", poly), 0, 0);
  polyGrid->addWidget(polyFromBox, 0, 1);
  polyGrid->addWidget(new QLabel("To", poly), 0, 2);
  polyGrid->addWidget(polyToBox, 0, 3);
  showPolyLinkerCheck = named(new QCheckBox("Show Polylinker below vector", poly), "showPolyLinkerCheck");
  showUniqueCheck = named(new QCheckBox("Show unique restriction sites in polylinker", poly), "showUniqueCheck");
  showOnMapCheck = named(new QCheckBox("Mark beginning and end on map", poly), "showOnMapCheck");
  polyGrid->addWidget(showPolyLinkerCheck, 1, 0, 1, 4);
  polyGrid->addWidget(showUniqueCheck, 2, 0, 1, 4);
  polyGrid->addWidget(showOnMapCheck, 3, 0, 1, 4);
  typeSizeBox = named(new QComboBox(poly), "typeSizeBox");
  // Type size travels as the entry's index, unlike the line width: index 0 is size 4 and index 6
  // is size 10. Changing the first size here would shift the meaning of typeSizeEntry.
  for (int i = 4; i <= 16; ++i) typeSizeBox->addItem(QString::number(i));
  polyGrid->addWidget(new QLabel("Type Size", poly), 4, 0);
  polyGrid->addWidget(typeSizeBox, 4, 1);
  root->addWidget(poly);

  auto* sizes = new QHBoxLayout;
  root->addLayout(sizes);
  auto* vec = new QGroupBox("Vector Size", this);
  auto* vecRow = new QHBoxLayout(vec);
  vecWidthBox = named(new QLineEdit(vec), "vecWidthBox");
  vecRow->addWidget(new QLabel("Width", vec));
  vecRow->addWidget(vecWidthBox);
  vecRow->addWidget(new QLabel("Pixels", vec));
  sizes->addWidget(vec);
  auto* image = new QGroupBox("Image Size", this);
  auto* imageRow = new QHBoxLayout(image);
  imageHeightBox = named(new QLineEdit(image), "imageHeightBox");
  imageWidthBox = named(new QLineEdit(image), "imageWidthBox");
  imageRow->addWidget(new QLabel("Height", image));
  imageRow->addWidget(imageHeightBox);
  imageRow->addWidget(new QLabel("Width", image));
  imageRow->addWidget(imageWidthBox);
  sizes->addWidget(image);

  auto* feats = new QGroupBox("Features", this);
  auto* featRow = new QHBoxLayout(feats);
  featuresBox = named(new QComboBox(feats), "featuresBox");
  featuresBox->setMinimumWidth(140);
  addFeatureButton = named(new QPushButton("Add New", feats), "addFeatureButton");
  modifyButton = named(new QPushButton("Modify", feats), "modifyButton");
  deleteButton = named(new QPushButton("Delete", feats), "deleteButton");
  featRow->addWidget(featuresBox, 1);
  featRow->addWidget(addFeatureButton);
  featRow->addWidget(modifyButton);
  featRow->addWidget(deleteButton);
  root->addWidget(feats);

  translationGroup = named(new QGroupBox("Translation", this), "translationGroup");
  auto* frames = new QHBoxLayout(translationGroup);
  for (const char* f : {"none", "Frame 1", "Frame 2", "Frame 3", "Frame -1", "Frame -2", "Frame -3"}) {
    auto* b = new QRadioButton(f, translationGroup);
    b->setChecked(std::string(f) == "none");
    b->setEnabled(std::string(f) == "none");
    frames->addWidget(b);
  }
  root->addWidget(translationGroup);

  auto* buttons = new QHBoxLayout;
  Button2 = named(new QPushButton("Mark Font", this), "Button2");
  Button3 = named(new QPushButton("Feature Font", this), "Button3");
  // Qt reads a single ampersand in a caption as a shortcut mark; doubled, it appears as one plain
  // ampersand.
  applyButton = named(new QPushButton("Apply && Close", this), "applyButton");
  cancelButton = named(new QPushButton("Cancel", this), "cancelButton");
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addStretch(1);
  buttons->addWidget(applyButton);
  buttons->addWidget(cancelButton);
  root->addLayout(buttons);

  auto on = [this](QPushButton* b, void (TvecPropForm::*f)()) {
    // The inner lambda copies the member pointer, since it runs long after this constructor has
    // returned. The handler runs within plat::guard because Qt does not support exceptions leaving
    // a slot.
    connect(b, &QPushButton::clicked, this, [this, f] { plat::guard([&] { (this->*f)(); }); });
  };
  on(applyButton, &TvecPropForm::applyButtonClick);
  on(cancelButton, &TvecPropForm::cancelButtonClick);
  on(addFeatureButton, &TvecPropForm::addFeatureButtonClick);
  on(modifyButton, &TvecPropForm::modifyButtonClick);
  on(deleteButton, &TvecPropForm::deleteButtonClick);
  on(Button2, &TvecPropForm::Button2Click);
  on(Button3, &TvecPropForm::Button3Click);
  on(SpeedButton1, &TvecPropForm::SpeedButton1Click);
  on(SpeedButton2, &TvecPropForm::SpeedButton2Click);
  // The swatch follows typing and also setTexts, since both change the text. Text that is no
  // number leaves the last colour standing, so a half-typed entry does not disturb it.
  connect(lineColorBox, &QLineEdit::textChanged, this,
          [this](const QString& t) { if (auto c = plat::parseInt(t.toStdString())) paintSwatch(lineColorLabel, plasmid::Color(*c)); });
  connect(fillColorBox, &QLineEdit::textChanged, this,
          [this](const QString& t) { if (auto c = plat::parseInt(t.toStdString())) paintSwatch(fillColorLabel, plasmid::Color(*c)); });
}

// The owner counts only when the dialog has to be made; later calls ignore it and return the
// existing one. A caller must therefore set vecMap itself rather than rely on having passed its
// window here.
TvecPropForm& TvecPropForm::shared(QWidget* owner) {
  if (!shared_) shared_ = new TvecPropForm(owner);
  return *shared_;
}

// Unlike shared(), this does not create the dialog: the result is null when there is none.
TvecPropForm* TvecPropForm::existing() { return shared_.data(); }

plasmid::PropertyTexts TvecPropForm::texts() const {
  plasmid::PropertyTexts t;
  t.circular = RadioButton1->isChecked();
  t.styleEntry = styleBox->currentIndex();
  t.title = plat::toDocText(titleBox->text());
  t.vecWidth = vecWidthBox->text().toStdString();
  t.lineWidth = lwBox->currentIndex() < 0 ? std::string() : lwBox->currentText().toStdString();
  t.lineColor = lineColorBox->text().toStdString();
  t.fillColor = fillColorBox->text().toStdString();
  t.polyFrom = polyFromBox->text().toStdString();
  t.polyTo = polyToBox->text().toStdString();
  t.showPolylinker = showPolyLinkerCheck->isChecked();
  t.showUnique = showUniqueCheck->isChecked();
  t.markPolyEnds = showOnMapCheck->isChecked();
  t.typeSizeEntry = typeSizeBox->currentIndex();
  t.imageWidth = imageWidthBox->text().toStdString();
  t.imageHeight = imageHeightBox->text().toStdString();
  return t;
}

void TvecPropForm::setTexts(const plasmid::PropertyTexts& t) {
  // A negative style entry leaves both the type buttons and the style box as they stand. Otherwise
  // checking one radio button is enough, because Qt unchecks its neighbour in the same group box.
  if (t.styleEntry >= 0) {
    (t.circular ? RadioButton1 : RadioButton2)->setChecked(true);
    styleBox->setCurrentIndex(t.styleEntry);
  }
  titleBox->setText(plat::fromDocText(t.title));
  vecWidthBox->setText(QString::fromStdString(t.vecWidth));
  // An empty width clears the choice, the counterpart of texts() returning an empty string when
  // nothing is chosen.
  lwBox->setCurrentIndex(t.lineWidth.empty() ? -1 : lwBox->findText(QString::fromStdString(t.lineWidth)));
  lineColorBox->setText(QString::fromStdString(t.lineColor));
  fillColorBox->setText(QString::fromStdString(t.fillColor));
  polyFromBox->setText(QString::fromStdString(t.polyFrom));
  polyToBox->setText(QString::fromStdString(t.polyTo));
  showPolyLinkerCheck->setChecked(t.showPolylinker);
  showUniqueCheck->setChecked(t.showUnique);
  showOnMapCheck->setChecked(t.markPolyEnds);
  typeSizeBox->setCurrentIndex(t.typeSizeEntry);
  imageWidthBox->setText(QString::fromStdString(t.imageWidth));
  imageHeightBox->setText(QString::fromStdString(t.imageHeight));
}

void TvecPropForm::applyButtonClick() {
  // Properties1Click decides by this flag and ignores the modal result, so it has to be set before
  // the dialog closes.
  applied = true;
  setModalResult(plat::mrOk);
}

void TvecPropForm::cancelButtonClick() {
  applied = false;
  setModalResult(plat::mrCancel);
}

// Escape reaches a Qt dialog through reject() without passing the Cancel button, so the flag is
// cleared here as well.
void TvecPropForm::reject() {
  applied = false;
  plat::ModalForm::reject();
}

void TvecPropForm::addFeatureButtonClick() {
  if (!vecMap) return;
  // AddElement1Click returns nothing, so the feature count tells whether one was stored: 3 before
  // and 4 after means yes, while 3 and 3 means the user cancelled or the feature was refused.
  const size_t before = vecMap->doc.map.features.size();
  vecMap->AddElement1Click();
  if (vecMap->doc.map.features.size() > before) {
    // The new feature is the last in the map, so appending its name keeps the list's indexes equal
    // to the map's.
    featuresBox->addItem(plat::fromDocText(vecMap->doc.map.features.back().featName));
    // AddElement1Click has already drawn the map by now, so this can show only in a later drawing,
    // such as the one Properties1Click makes after Cancel.
    vecMap->doc.map.features.back().labelPlaced = false;
  }
}

void TvecPropForm::modifyButtonClick() {
  if (!vecMap || featuresBox->count() == 0) return;
  vecMap->ModifyFeature(featuresBox->currentIndex());
}

void TvecPropForm::deleteButtonClick() {
  if (!vecMap || featuresBox->count() == 0) return;
  const std::string text = plat::toDocText(featuresBox->currentText());
  // Only an explicit Yes deletes; any other answer leaves the map and the list alone.
  if (plat::messageBox("Are you sure you want to delete " + text + "?", "Confirmation", plat::Yes | plat::No,
                       plat::Icon::Question) == plat::Yes)
    DeleteFeature(featuresBox->currentIndex());
}

void TvecPropForm::DeleteFeature(int i) {
  // The map goes first, and the entry is removed only if that succeeded, so the two lists stay in
  // step. Nothing is redrawn here; Properties1Click draws the map after the dialog is cancelled.
  if (!vecMap || !plasmid::deleteFeature(vecMap->doc, i)) return;
  featuresBox->removeItem(i);
}

void TvecPropForm::Button2Click() {
  if (!vecMap) return;
  // An empty answer from the font dialog leaves the font alone. The current font is passed to
  // specOf too, so that attributes missing from the answer are kept.
  if (auto c = plat::chooseFont(formatOf(vecMap->doc.markFont), this))
    vecMap->doc.markFont = specOf(*c, vecMap->doc.markFont);
}

void TvecPropForm::Button3Click() {
  if (!vecMap) return;
  if (auto c = plat::chooseFont(formatOf(vecMap->doc.featureFont), this))
    vecMap->doc.featureFont = specOf(*c, vecMap->doc.featureFont);
}

void TvecPropForm::SpeedButton1Click() {
  // Text that is no number starts the colour dialog at 0, which is black. The choice goes only
  // into the text box and swatch; the map gets it when the properties are applied.
  const auto now = plat::parseInt(fillColorBox->text().toStdString());
  if (auto c = plat::dialogs().chooseColor(unsigned(now.value_or(0)))) {
    fillColorBox->setText(QString::number(*c));
    paintSwatch(fillColorLabel, *c);
  }
}

// Button 2 serves the line colour and button 1 the fill colour, the reverse of their order on
// screen.
void TvecPropForm::SpeedButton2Click() {
  const auto now = plat::parseInt(lineColorBox->text().toStdString());
  if (auto c = plat::dialogs().chooseColor(unsigned(now.value_or(0)))) {
    lineColorBox->setText(QString::number(*c));
    // Painted directly as well, because textChanged stays silent when the chosen colour gives the
    // same text that was already there.
    paintSwatch(lineColorLabel, *c);
  }
}
