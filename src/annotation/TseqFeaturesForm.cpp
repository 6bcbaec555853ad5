/*
 * Runs a modal dialog that lists one row's features and lets the user add, change, delete and
 * reorder them or, once oneFeatureLayout has hidden the list, place a single feature with OK. The
 * edits go straight into the owner window's list through features(); the handlers then report to
 * the owner with featuresChanged and refill the list box, whose rows match the features by index.
 * Start and end each have a residue box and an alignment column box, converted through maps, so
 * ownerWindow, sequenceIndex and the maps must be set before a position is read. A blank box under
 * a multiple selection stands for differing values, which Modify leaves alone.
 */
#include "annotation/TseqFeaturesForm.h"

#include "documents/featurekeys.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

namespace {

// Descriptions hold their lines joined by CR LF, as the GenBank import makes them; the box
// shows them as lines.
QString descriptionText(const std::string& d) {
  QString s = plat::fromDocText(d);
  s.replace("\r\n", "\n");
  return s;
}
// The reverse of descriptionText: a CR goes in before each LF, so "a\nb" in the box is stored as
// "a\r\nb". Skipping this on the way back would make an untouched description compare as different
// from its stored text.
std::string descriptionFromBox(const QTextEdit* box) {
  std::string s = plat::toDocText(box->toPlainText());
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A number the dialog puts in a box itself (from the selected feature, or back after a
// resolve) is remembered with the box, so that only what the user typed counts as an entry.
void fillBox(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setProperty("dialogText", text);
}
// An empty box is not an entry, and neither is a number equal to the one fillBox stored. If the
// dialog put in 12 and the user retypes 12, the box still counts as filled by the dialog.
bool typedIn(const QLineEdit* box) {
  return !box->text().isEmpty() && box->text() != box->property("dialogText").toString();
}

}  // namespace

// Builds the controls for both uses of the dialog; contig shifts some positions and picks the
// feature limit and the default type. OK and Cancel start hidden, since they belong to the
// one-feature layout. emptyBoxes has to come after the swatch is created, because it sets the
// swatch colour.
FeatureEditorForm::FeatureEditorForm(QWidget* owner, bool contig) : plat::ModalForm(owner), contig_(contig) {
  setWindowTitle(contig ? "Edit Contig Features" : "Edit Sequence Features");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(671, contig ? 332 : 330);
  // The controls are placed by pixel as designed, for a small sans-serif face.
  QFont face("Arial");
  face.setStyleHint(QFont::SansSerif);
  face.setPointSize(8);
  setFont(face);
  // Returns the plain QWidget pointer, so each caller casts back to the type it has just created.
  // The object name is set to the same text as the member's name.
  auto place = [](QWidget* w, const char* name, int l, int t, int wd, int h) {
    w->setObjectName(name);
    w->setGeometry(l, t, wd, h);
    return w;
  };
  auto label = [&](const char* name, const char* text, int l, int t, int wd, int h) {
    return static_cast<QLabel*>(place(new QLabel(text, this), name, l, t, wd, h));
  };
  auto edit = [&](const char* name, int l, int t) {
    return static_cast<QLineEdit*>(place(new QLineEdit(this), name, l, t, 110, 21));
  };
  auto button = [&](const char* name, const char* text, int l, int t, int wd, int h) {
    return static_cast<QPushButton*>(place(new QPushButton(text, this), name, l, t, wd, h));
  };
  // The label widths are the designed ones; a font wider than the designer's still fits.
  Label1 = label("Label1", "Feature", contig ? 8 : 6, 12, 45, 13);
  Label3 = label("Label3", "|", contig ? 52 : 47, 12, 4, 13);
  Label2 = label("Label2", "Name", contig ? 83 : 97, contig ? 12 : 13, 40, 13);
  featuresListBox = static_cast<QListWidget*>(place(new QListWidget(this), "featuresListBox", 4, 29, 223, 297));
  featuresListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(8);
  featuresListBox->setFont(mono);
  upBtn = button("upBtn", "Up", 230, contig ? 76 : 83, 34, 25);
  downBtn = button("downBtn", "Down", 230, contig ? 103 : 110, 34, 25);
  Label10 = label("Label10", "Desc.", 235, 30, 30, 13);
  descriptionBox = static_cast<QTextEdit*>(place(new QTextEdit(this), "descriptionBox", 267, 30, 402, 144));
  descriptionBox->setAcceptRichText(false);
  descriptionBox->setLineWrapMode(QTextEdit::NoWrap);
  descriptionBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  descriptionBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Label4 = label("Label4", "Start", 238, 182, 28, 13);
  realStartBox = edit("realStartBox", 268, 177);
  Label5 = label("Label5", "End", 242, 204, 24, 13);
  realEndBox = edit("realEndBox", 268, 200);
  Label16 = label("Label16", "Name", 236, 225, 32, 13);
  nameBox = edit("nameBox", 268, 223);
  Label12 = label("Label12", "(first seq)", 381, 181, 60, 13);
  Label13 = label("Label13", "(first seq)", 381, 205, 60, 13);
  Label6 = label("Label6", "Alignment start", 388, 182, 84, 13);
  startBox = edit("startBox", 474, 177);
  Label7 = label("Label7", "Alignment end", 390, 204, 82, 13);
  endBox = edit("endBox", 474, 200);
  Label14 = label("Label14", "(first seq)", 628, 204, 60, 13);
  Label15 = label("Label15", "(first seq)", 628, 180, 60, 13);
  for (QLabel* l : {Label12, Label13, Label14, Label15}) l->hide();
  Label9 = label("Label9", "Shape", 436, 228, 36, 13);
  shapeBox = static_cast<QComboBox*>(place(new QComboBox(this), "shapeBox", 475, 224, 110, 21));
  // The row number in this box is what gets stored as the feature's shape, so the order is part of
  // the data: Diamond is 2. Reordering the entries would change the shape shown for existing
  // features.
  shapeBox->addItems({"Rectangle", "Oval", "Diamond", "Arrow"});
  Label8 = label("Label8", "Color", 440, 252, 32, 13);
  colorBtn = button("colorBtn", "", 475, 248, 110, 21);
  Label11 = label("Label11", "Type", 441, 275, 32, 13);
  typeBox = static_cast<QComboBox*>(place(new QComboBox(this), "typeBox", 475, 271, 110, 21));
  // Filled in the order of kFeatureKeys because the row number is stored as keyIndex; sorting the
  // box would break that match.
  for (std::string_view k : docs::kFeatureKeys) typeBox->addItem(plat::fromDocText(k));
  Button1 = button("Button1", "&Modify", 231, 249, 75, 25);
  Button2 = button("Button2", "&Delete", 231, 276, 75, 25);
  Button3 = button("Button3", "&Add new", 231, 303, 75, 25);
  okBtn = button("okBtn", "OK", 375, 302, 75, 25);
  cancelBtn = button("cancelBtn", "Cancel", 459, 302, 75, 25);
  closeBtn = button("closeBtn", "&Close", 591, 303, 75, 25);
  okBtn->hide();
  cancelBtn->hide();
  // The swatch lies inside the colour button; clicks pass through it to the button.
  colorSwatch = new QLabel(colorBtn);
  colorSwatch->setObjectName("colorSwatch");
  // An inset of 3 pixels on each side leaves a swatch of 104 by 15 in the button of 110 by 21, so
  // the button's edge stays visible.
  colorSwatch->setGeometry(3, 3, 110 - 6, 21 - 6);
  colorSwatch->setAttribute(Qt::WA_TransparentForMouseEvents);
  colorSwatch->setAutoFillBackground(true);
  // Filled from its own Window colour: a child takes its parent's role, a button's Button.
  colorSwatch->setBackgroundRole(QPalette::Window);
  emptyBoxes();

  // The handlers can throw, as resolve does for a bad number, and Qt does not support exceptions
  // that leave a slot, so each call runs inside plat::guard. New buttons should be connected the
  // same way.
  auto wire = [this](QPushButton* b, void (FeatureEditorForm::*h)()) {
    connect(b, &QPushButton::clicked, this, [this, h] { plat::guard([this, h] { (this->*h)(); }); });
  };
  wire(upBtn, &FeatureEditorForm::upBtnClick);
  wire(downBtn, &FeatureEditorForm::downBtnClick);
  wire(colorBtn, &FeatureEditorForm::colorBtnClick);
  wire(Button1, &FeatureEditorForm::Button1Click);
  wire(Button2, &FeatureEditorForm::Button2Click);
  wire(Button3, &FeatureEditorForm::Button3Click);
  wire(okBtn, &FeatureEditorForm::okBtnClick);
  wire(cancelBtn, &FeatureEditorForm::cancelBtnClick);
  wire(closeBtn, &FeatureEditorForm::closeBtnClick);
  connect(featuresListBox, &QListWidget::itemSelectionChanged, this,
          [this] { plat::guard([this] { featuresListBoxClick(); }); });
}

int FeatureEditorForm::maxFeatures() const {
  return contig_ ? annotation::kMaxContigRowFeatures : annotation::kMaxSequenceFeatures;
}

// Asks the owner for the list at each call and returns a reference, so a change takes effect at
// once. Closing the dialog with Close rolls nothing back here.
annotation::FeatureList& FeatureEditorForm::features() { return ownerWindow->featureRowFeatures(sequenceIndex); }

// The maps are taken from the row's text at this moment. They have to be built again if the text
// or sequenceIndex changes, or resolve and showColumns will work with the old columns.
void FeatureEditorForm::BuildPositionMaps() {
  maps = annotation::buildPositionMaps(ownerWindow->featureRowText(sequenceIndex));
}

// Takes the maps from a row other than sequenceIndex if asked; sequenceIndex itself stays, so
// features() still refers to the dialog's own row.
void FeatureEditorForm::RebuildPositionMaps(int sequence) {
  maps = annotation::buildPositionMaps(ownerWindow->featureRowText(sequence));
}

// Rebuilds the rows with signals blocked, so that clearing the list does not run
// featuresListBoxClick. The selection is lost, so callers that want to keep it take listSelection
// first and call restoreSelection afterwards.
void FeatureEditorForm::FillFeatureList() {
  const QSignalBlocker quiet(featuresListBox);
  featuresListBox->hide();
  featuresListBox->clear();
  const auto& list = features();
  for (size_t i = 0; i < list.size(); ++i)
    featuresListBox->addItem(plat::fromDocText(annotation::featureListEntry(int(i) + 1, list[i])));
  featuresListBox->show();
}

// Turns the list dialog into a form for one feature. The moves and the new width are relative to
// the current geometry, so this may run only once per dialog; a second call would shift everything
// again.
void FeatureEditorForm::oneFeatureLayout(bool apply) {
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                     static_cast<QWidget*>(featuresListBox), static_cast<QWidget*>(upBtn),
                     static_cast<QWidget*>(downBtn), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2),
                     static_cast<QWidget*>(Button3), static_cast<QWidget*>(closeBtn)})
    w->hide();
  // Only direct children are moved. The colour swatch is a child of its button and travels with
  // it. The description box, for example, goes from x 267 to 42 while the form narrows from 671 to
  // 456.
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o)) w->move(w->x() - 225, w->y());
  setFixedSize(width() - 215, height());
  okBtn->show();
  cancelBtn->show();
  if (!apply) return;
  std::vector<QWidget*> right = {Label6, Label7, Label8, Label11, startBox, endBox, colorBtn, typeBox};
  if (contig_) {
    right.push_back(Label9);
    right.push_back(shapeBox);
  }
  // Makes room for the "(first seq)" labels: the end box, moved from 474 to 249 above, goes on to
  // 289 and ends at 399, just left of its label at 403.
  for (QWidget* w : right) w->move(w->x() + 40, w->y());
  for (QLabel* l : {Label12, Label13, Label14, Label15}) l->show();
}

void FeatureEditorForm::showColumns(int first, int last) {
  // Empty residue numbers for columns past the row's text.
  auto residue = [&](int column) {
    if (column < 1 || column > maps.columnCount) return QString();
    return QString::number(maps.columnToResidue[size_t(column)]);
  };
  startBox->setText(QString::number(first));
  endBox->setText(QString::number(last));
  realStartBox->setText(residue(first));
  realEndBox->setText(residue(last));
}

void FeatureEditorForm::showFeature(const annotation::Feature& f, bool hasSelection, int selStart, int selEnd) {
  // A feature may be stored with its start after its end, so the overlap test needs the ordered
  // pair.
  const int lo = std::min(f.alignStart, f.alignEnd), hi = std::max(f.alignStart, f.alignEnd);
  // Two ranges overlap when the later start is not past the earlier end. For a feature at 10..20,
  // a selection of 18..30 gives 18 <= 20 and the boxes show the whole selection, 18 and 30; a
  // selection of 25..30 gives 25 <= 20, which fails, and the feature's own positions are shown.
  if (hasSelection && std::max(selStart, lo) <= std::min(selEnd, hi)) {
    showColumns(selStart, selEnd);
  } else {
    startBox->setText(QString::number(f.alignStart));
    endBox->setText(QString::number(f.alignEnd));
    realStartBox->setText(QString::number(f.trueStart));
    realEndBox->setText(QString::number(f.trueEnd));
  }
  // An index outside the box's entries shows as no choice (-1) instead of a wrong one.
  shapeBox->setCurrentIndex(f.shape >= 0 && f.shape < shapeBox->count() ? f.shape : -1);
  typeBox->setCurrentIndex(f.keyIndex >= 0 && f.keyIndex < typeBox->count() ? f.keyIndex : -1);
  QString desc = plat::fromDocText(f.description);
  desc.replace("\r\n", "\n");
  descriptionBox->setPlainText(desc);
  nameBox->setText(plat::fromDocText(f.name));
  setSwatchColor(f.color);
}

// Also ends the mixed-colour state: the swatch is shown again and the "XXXXX" on the button goes
// away, so swatchShown becomes true and the colour counts for the next Modify or Add new.
void FeatureEditorForm::setSwatchColor(int32_t color) {
  swatchColor_ = color;
  QPalette p = colorSwatch->palette();
  p.setColor(QPalette::Window, plat::toQColor(plat::WinColor(color)));
  colorSwatch->setPalette(p);
  colorSwatch->show();
  colorBtn->setText("");
}

// Tests isHidden and not isVisible, because a widget whose window is not yet on screen is not
// visible even though nobody has hidden it.
bool FeatureEditorForm::swatchShown() const { return !colorSwatch->isHidden(); }

std::vector<bool> FeatureEditorForm::listSelection() const {
  std::vector<bool> sel(size_t(featuresListBox->count()), false);
  for (int i = 0; i < featuresListBox->count(); ++i) sel[size_t(i)] = featuresListBox->item(i)->isSelected();
  return sel;
}

// Selecting row by row would send a change signal for each row, so signals are blocked and the
// boxes are refreshed once at the end. The flags go by index; if the sizes differ, the extra ones
// are ignored.
void FeatureEditorForm::restoreSelection(const std::vector<bool>& sel) {
  {
    const QSignalBlocker quiet(featuresListBox);
    for (int i = 0; i < featuresListBox->count() && i < int(sel.size()); ++i)
      featuresListBox->item(i)->setSelected(sel[size_t(i)]);
  }
  featuresListBoxClick();
}

// Loads the boxes from the selected features, leaving a box blank where they differ. With nothing
// selected it returns early and the boxes keep their contents.
void FeatureEditorForm::featuresListBoxClick() {
  const auto& list = features();
  const annotation::Feature* first = nullptr;
  const annotation::Feature* prev = nullptr;
  bool dStart = false, dEnd = false, dTrueStart = false, dTrueEnd = false, dShape = false, dType = false,
       dColor = false, dDesc = false, dName = false;
  for (int i = 0; i < featuresListBox->count() && i < int(list.size()); ++i) {
    if (!featuresListBox->item(i)->isSelected()) continue;
    const annotation::Feature& f = list[size_t(i)];
    // Comparing each feature with the selected one before it is enough: if no neighbouring pair
    // differs, all are equal. For starts 5, 5, 7 the third differs from the second, and the flag
    // then stays set.
    if (prev) {
      dStart |= f.alignStart != prev->alignStart;
      dEnd |= f.alignEnd != prev->alignEnd;
      dTrueStart |= f.trueStart != prev->trueStart;
      dTrueEnd |= f.trueEnd != prev->trueEnd;
      dShape |= f.shape != prev->shape;
      dType |= f.keyIndex != prev->keyIndex;
      dColor |= f.color != prev->color;
      dDesc |= f.description != prev->description;
      dName |= f.name != prev->name;
    } else {
      first = &f;
    }
    prev = &f;
  }
  if (!first) return;
  // Goes through fillBox so that these numbers do not count as typed; resolve then lets a column
  // the user types win over the residue number loaded here.
  auto number = [](QLineEdit* box, bool differs, int v) { fillBox(box, differs ? QString() : QString::number(v)); };
  number(startBox, dStart, first->alignStart);
  number(endBox, dEnd, first->alignEnd);
  number(realStartBox, dTrueStart, first->trueStart);
  number(realEndBox, dTrueEnd, first->trueEnd);
  shapeBox->setCurrentIndex(dShape || first->shape < 0 || first->shape >= shapeBox->count() ? -1 : first->shape);
  typeBox->setCurrentIndex(dType || first->keyIndex < 0 || first->keyIndex >= typeBox->count() ? -1
                                                                                                 : first->keyIndex);
  // swatchColor_ keeps its earlier value here; the hidden swatch is what tells Modify not to apply
  // it.
  if (dColor) {
    colorSwatch->hide();
    colorBtn->setText("XXXXX");
  } else {
    setSwatchColor(first->color);
  }
  descriptionBox->setPlainText(dDesc ? QString() : descriptionText(first->description));
  nameBox->setText(dName ? QString() : plat::fromDocText(first->name));
}

void FeatureEditorForm::colorBtnClick() {
  // A cancelled chooser returns nothing, and both the colour and a mixed "XXXXX" state stay as
  // they were.
  if (auto c = plat::dialogs().chooseColor(unsigned(swatchColor_))) setSwatchColor(int32_t(*c));
}

bool FeatureEditorForm::hasResidues() {
  if (maps.residueCount > 0) return true;
  plat::showMessage("The sequence \"" + ownerWindow->featureRowTitle(sequenceIndex) +
                    "\" has no residues to annotate.");
  return false;
}

// Turns one residue and column pair into a position and writes both resolved numbers back. An
// unreadable number is thrown as an error, while an empty result without a bad text is handed to
// the caller, which Modify takes as no change to that end.
std::optional<annotation::ResolvedPosition> FeatureEditorForm::resolve(QLineEdit* residueBox, QLineEdit* columnBox,
                                                                       bool end, bool notice) {
  // Only what the user typed counts as an entry: a typed column wins over a residue number
  // the dialog filled in, and the notice is for two typed numbers.
  const bool typedResidue = typedIn(residueBox), typedColumn = typedIn(columnBox);
  std::string residueText = plat::toDocText(residueBox->text());
  // If the dialog filled in residue 12 and column 15 and the user changes the column to 40, the 12
  // is stale. Dropping it leaves column 40 to decide, and the residue box is refilled from the
  // result.
  if (typedColumn && !typedResidue) residueText.clear();
  std::string bad;
  const auto p = annotation::resolvePosition(maps, residueText, plat::toDocText(columnBox->text()), &bad);
  if (!p) {
    if (!bad.empty()) throw plat::Error("'" + bad + "' is not a valid integer value");
    return p;
  }
  if (p->both && notice && typedResidue && typedColumn)
    plat::showMessage(end ? "There are entries for both the true end position and the alignment end position.\n"
                            "The true end position will be used."
                          : "There are entries for both the true start position and the alignment start position.\n"
                            "The true start position will be used.");
  // Both numbers now count as filled in by the dialog, so when Modify calls again for the next
  // selected feature, the notice about two entries does not come up a second time.
  fillBox(residueBox, QString::number(p->residue));
  fillBox(columnBox, QString::number(p->column));
  return p;
}

// One box of each pair is enough, since resolve works out the other. Add new and OK need this
// check because they dereference the resolved positions.
bool FeatureEditorForm::checkStartEnd() {
  if (startBox->text().isEmpty() && realStartBox->text().isEmpty()) {
    plat::showMessage("Feature must have a start position");
    return false;
  }
  if (endBox->text().isEmpty() && realEndBox->text().isEmpty()) {
    plat::showMessage("Feature must have an end position");
    return false;
  }
  return true;
}

// Applies the boxes to each selected feature, setting only the fields that hold a value. The
// selection is read first because refilling the list clears it.
void FeatureEditorForm::Button1Click() {
  const std::vector<bool> sel = listSelection();
  const int selected = int(std::count(sel.begin(), sel.end(), true));
  if (selected == 0) return;
  if (!hasResidues()) return;
  // A conversion error stops the loop; what it already changed stays changed and counts.
  struct Changed {
    FeatureEditorForm* f;
    bool any = false;
    // Runs on a normal return and also while an error thrown by resolve unwinds, so the owner
    // hears of features changed before the error. It reports once, however many were changed.
    ~Changed() {
      if (any) f->ownerWindow->featuresChanged(f->sequenceIndex);
    }
  } changed{this};
  for (size_t i = 0; i < sel.size() && i < features().size(); ++i) {
    if (!sel[i]) continue;
    annotation::FeatureEdit e;
    e.start = resolve(realStartBox, startBox, false, true);
    e.end = resolve(realEndBox, endBox, true, true);
    if (shapeBox->currentIndex() >= 0) e.shape = shapeBox->currentIndex();
    if (typeBox->currentIndex() >= 0) e.keyIndex = typeBox->currentIndex();
    if (swatchShown()) e.color = swatchColor_;
    // With several features selected, a blank box cannot be told from differing texts, so it
    // changes nothing. With one selected, blank is a real value and clears the description; the
    // name below follows the same rule.
    if (!descriptionBox->toPlainText().isEmpty() || selected == 1) e.description = descriptionFromBox(descriptionBox);
    if (!nameBox->text().isEmpty() || selected == 1) e.name = plat::toDocText(nameBox->text());
    // Copied before modifyFeature overwrites the name, since followRename needs both the old and
    // the new one.
    const std::string oldName = features()[i].name;
    annotation::modifyFeature(features()[i], e);
    if (e.name) annotation::followRename(features(), oldName, *e.name);
    changed.any = true;
  }
  FillFeatureList();
  restoreSelection(sel);
}

void FeatureEditorForm::Button3Click() {
  if (!checkStartEnd()) return;
  if (!hasResidues()) return;
  // Checked before the positions are resolved, so a full list is refused without changing the
  // boxes or showing the notice about two entries.
  if (int(features().size()) >= maxFeatures()) {
    plat::showMessage("A sequence can hold at most " + std::to_string(maxFeatures()) + " features.");
    return;
  }
  const auto s = resolve(realStartBox, startBox, false, true);
  const auto e = resolve(realEndBox, endBox, true, true);
  // No choice is -1, which must not be stored as an index, so the first entry is taken. Setting
  // the box as well shows the user what was used.
  if (shapeBox->currentIndex() < 0) shapeBox->setCurrentIndex(0);
  if (typeBox->currentIndex() < 0) typeBox->setCurrentIndex(0);
  annotation::Feature f;
  f.trueStart = s->residue;
  f.alignStart = s->column;
  f.trueEnd = e->residue;
  f.alignEnd = e->column;
  f.shape = shapeBox->currentIndex();
  f.keyIndex = typeBox->currentIndex();
  // A hidden swatch means the last selection had mixed colours, so no single colour applies and
  // the owner's default is used.
  f.color = swatchShown() ? swatchColor_ : ownerWindow->featureDefaultColor();
  f.description = descriptionFromBox(descriptionBox);
  f.name = plat::toDocText(nameBox->text());
  features().push_back(std::move(f));
  ownerWindow->featuresChanged(sequenceIndex);
  FillFeatureList();
  // The new feature was appended, so selecting the last row alone highlights it and loads its
  // values into the boxes.
  std::vector<bool> sel(features().size(), false);
  sel.back() = true;
  restoreSelection(sel);
}

void FeatureEditorForm::Button2Click() {
  const std::vector<bool> sel = listSelection();
  const int n = int(std::count(sel.begin(), sel.end(), true));
  if (n == 0) return;
  const std::string text = "Are you sure you want to delete " +
                           (n == 1 ? std::string("this feature?") : "these " + std::to_string(n) + " features?");
  // Any answer other than Yes leaves the list and the boxes untouched.
  if (plat::messageBox(text, "Delete Features?", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes) return;
  annotation::deleteFeatures(features(), sel);
  ownerWindow->featuresChanged(sequenceIndex);
  FillFeatureList();
  // The deleted features' values, key and colour too, would otherwise go into the next Add
  // new unseen.
  emptyBoxes();
}

// Uses fillBox with an empty text so that the remembered number is cleared too; otherwise retyping
// the old number would not count as an entry. White also brings back a swatch hidden by mixed
// colours.
void FeatureEditorForm::emptyBoxes() {
  for (QLineEdit* box : {startBox, endBox, realStartBox, realEndBox, nameBox}) fillBox(box, QString());
  descriptionBox->clear();
  shapeBox->setCurrentIndex(0);
  typeBox->setCurrentIndex(contig_ ? 0 : -1);
  setSwatchColor(0xFFFFFF);
}

// sel is handed to the move and then used to restore the selection by index, so by then it has to
// describe the new order. The owner is told only when the move reports a change; the list is
// refilled either way.
void FeatureEditorForm::upBtnClick() {
  std::vector<bool> sel = listSelection();
  if (std::find(sel.begin(), sel.end(), true) == sel.end()) return;
  if (annotation::moveFeaturesUp(features(), sel)) ownerWindow->featuresChanged(sequenceIndex);
  FillFeatureList();
  restoreSelection(sel);
}

void FeatureEditorForm::downBtnClick() {
  std::vector<bool> sel = listSelection();
  if (std::find(sel.begin(), sel.end(), true) == sel.end()) return;
  if (annotation::moveFeaturesDown(features(), sel)) ownerWindow->featuresChanged(sequenceIndex);
  FillFeatureList();
  restoreSelection(sel);
}

// Builds one prototype feature and places it in the target rows. A refusal is shown and leaves the
// dialog open, so the user can correct the entries; the rows are reported and the modal result set
// only after success.
void FeatureEditorForm::okBtnClick() {
  if (!checkStartEnd()) return;
  if (!hasResidues()) return;
  // The last argument turns off the notice about two entries.
  const auto s = resolve(realStartBox, startBox, false, false);
  const auto e = resolve(realEndBox, endBox, true, false);
  if (shapeBox->currentIndex() < 0) shapeBox->setCurrentIndex(0);
  if (typeBox->currentIndex() < 0) typeBox->setCurrentIndex(0);
  annotation::Feature proto;
  proto.shape = shapeBox->currentIndex();
  proto.keyIndex = typeBox->currentIndex();
  proto.color = swatchShown() ? swatchColor_ : ownerWindow->featureDefaultColor();
  proto.description = descriptionFromBox(descriptionBox);
  proto.name = plat::toDocText(nameBox->text());
  // Apply: every row with a residue selection. Update: only the dialog's own feature.
  std::vector<int> rows;
  if (applyToSelection) {
    for (int r = 0; r < ownerWindow->featureRowCount(); ++r)
      if (ownerWindow->featureRowTakesSelection(r)) rows.push_back(r);
  } else {
    rows.push_back(sequenceIndex);
  }
  // Each target holds a pointer to the owner's own feature list, so these lists must stay in place
  // until placeFeature returns.
  std::vector<annotation::RowTarget> targets;
  for (int r : rows)
    targets.push_back({ownerWindow->featureRowTitle(r), ownerWindow->featureRowText(r), &ownerWindow->featureRowFeatures(r)});
  // Positions are passed as columns, since one column can have a different residue number in each
  // row because of gaps. The index is -1 when applying to a selection, where no existing feature
  // is being updated.
  const std::string refusal = annotation::placeFeature(targets, s->column, e->column, proto,
                                                       applyToSelection ? -1 : featureIndex, maxFeatures());
  if (!refusal.empty()) {
    plat::showMessage(refusal);
    return;
  }
  for (int r : rows) ownerWindow->featuresChanged(r);
  ownerWindow->featuresRepaint();
  setModalResult(plat::mrOk);
}

// Gives the same result as Cancel even after edits were made: those are already in the owner's
// list, so mrCancel does not mean that nothing changed.
void FeatureEditorForm::closeBtnClick() { setModalResult(plat::mrCancel); }
void FeatureEditorForm::cancelBtnClick() { setModalResult(plat::mrCancel); }
