/*
 * Sorts GenBank feature keys into an excluded and an included list and collects the shape and
 * colour for the new features. The standard keys start as excluded, the arrow buttons move
 * selected rows across, and options() reads the included list straight from the widget. The colour
 * is held in swatch_, and setSwatchColour() keeps that number and the painted patch in step. OK
 * and Cancel merely set the modal result; options() answers the same after either, so the caller
 * has to look at the result first.
 */
#include "contigimport/TgbAnnotateForm.h"

#include "documents/featurekeys.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The index moves on only past a row that stays, because taking a row out shifts the next one into
// its place. With A and B selected out of A, B, C, index 0 is handled three times before it
// advances. Moved rows go to the end of the other list.
void moveSelected(QListWidget* from, QListWidget* to) {
  for (int i = 0; i < from->count();) {
    if (from->item(i)->isSelected()) {
      to->addItem(from->item(i)->text());
      // takeItem() gives the row up to the caller, so it must be deleted here.
      delete from->takeItem(i);
    } else {
      ++i;
    }
  }
}

}  // namespace

TgbAnnotateForm::TgbAnnotateForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("gbAnnotateForm");
  setWindowTitle("Annotate from GenBank Features Field");
  setFixedSize(456, 303);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto label = [&](const char* text, int x, int y) {
    auto* l = new QLabel(text, this);
    l->move(x, y);
    return l;
  };
  label("Don't Include", 8, 4);
  label("Defining Tag", 8, 20);
  label("Include", 248, 4);
  label("Defining Tag ", 248, 20);
  excludeItemsBox = new QListWidget(this);
  excludeItemsBox->setObjectName("excludeItemsBox");
  excludeItemsBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  excludeItemsBox->setFont(fixed);
  excludeItemsBox->setGeometry(8, 38, 180, 160);
  // The length is passed along because a string_view need not end in a zero byte.
  for (std::string_view k : docs::kFeatureKeys) excludeItemsBox->addItem(QString::fromLatin1(k.data(), qsizetype(k.size())));
  includeItemsBox = new QListWidget(this);
  includeItemsBox->setObjectName("includeItemsBox");
  includeItemsBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  includeItemsBox->setFont(fixed);
  includeItemsBox->setGeometry(248, 38, 180, 160);
  rightShiftBtn = new QPushButton(">>", this);
  rightShiftBtn->setObjectName("rightShiftBtn");
  rightShiftBtn->setGeometry(196, 80, 44, 25);
  leftShiftBtn = new QPushButton("<<", this);
  leftShiftBtn->setObjectName("leftShiftBtn");
  leftShiftBtn->setGeometry(196, 120, 44, 25);
  addNewBox = new QLineEdit(this);
  addNewBox->setObjectName("addNewBox");
  addNewBox->setGeometry(8, 206, 120, 22);
  addNewBtn = new QPushButton("Add New Descriptor", this);
  addNewBtn->setObjectName("addNewBtn");
  addNewBtn->setGeometry(132, 204, 130, 25);
  label("Default shape for features", 8, 238);
  shapeBox = new QComboBox(this);
  shapeBox->setObjectName("shapeBox");
  // options() hands out the row number as the shape, 0 for Rectangle up to 3 for Arrow, so the
  // order here matters.
  shapeBox->addItems({"Rectangle", "Oval", "Diamond", "Arrow"});
  shapeBox->setCurrentIndex(0);
  shapeBox->setGeometry(8, 254, 120, 22);
  defColorBtn = new QPushButton(this);
  defColorBtn->setObjectName("defColorBtn");
  defColorBtn->setGeometry(140, 250, 40, 30);
  defColorSwatch = new QLabel(defColorBtn);
  defColorSwatch->setObjectName("defColorSwatch");
  defColorSwatch->setGeometry(3, 3, defColorBtn->width() - 6, defColorBtn->height() - 6);
  defColorSwatch->setAutoFillBackground(true);
  // Filled from its own Window colour: a child takes its parent's role, a button's Button.
  defColorSwatch->setBackgroundRole(QPalette::Window);
  // The patch covers the middle of the button and receives the mouse there; the filter makes a
  // release on it act like a button click.
  defColorSwatch->installEventFilter(this);
  useDefColorCheck = new QCheckBox("Default color for features", this);
  useDefColorCheck->setObjectName("useDefColorCheck");
  useDefColorCheck->setChecked(false);
  useDefColorCheck->setGeometry(188, 256, 170, 20);
  okBtn = new QPushButton("OK", this);
  okBtn->setObjectName("okBtn");
  okBtn->setGeometry(370, 234, 75, 25);
  cancelBtn = new QPushButton("Cancel", this);
  cancelBtn->setObjectName("cancelBtn");
  cancelBtn->setGeometry(370, 266, 75, 25);
  setSwatchColour(swatch_);

  connect(rightShiftBtn, &QPushButton::clicked, this, [this] { rightShiftBtnClick(); });
  connect(leftShiftBtn, &QPushButton::clicked, this, [this] { leftShiftBtnClick(); });
  connect(addNewBtn, &QPushButton::clicked, this, [this] { addNewBtnClick(); });
  connect(defColorBtn, &QPushButton::clicked, this, [this] { defColorBtnClick(); });
  connect(okBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  connect(cancelBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
}

void TgbAnnotateForm::rightShiftBtnClick() { moveSelected(excludeItemsBox, includeItemsBox); }
void TgbAnnotateForm::leftShiftBtnClick() { moveSelected(includeItemsBox, excludeItemsBox); }

// A new key joins the excluded list and counts only once it is moved across.
void TgbAnnotateForm::addNewBtnClick() {
  if (!addNewBox->text().isEmpty()) excludeItemsBox->addItem(addNewBox->text());
}

void TgbAnnotateForm::defColorBtnClick() {
  if (const auto c = plat::dialogs().chooseColor(unsigned(swatch_))) setSwatchColour(int32_t(*c));
}

// Red is the low byte, then green, then blue: 0x0000FF paints pure red and 0xFF0000 pure blue.
void TgbAnnotateForm::setSwatchColour(int32_t c) {
  swatch_ = c;
  QPalette p = defColorSwatch->palette();
  p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  defColorSwatch->setPalette(p);
}

bool TgbAnnotateForm::eventFilter(QObject* o, QEvent* e) {
  if (o == defColorSwatch && e->type() == QEvent::MouseButtonRelease) {
    defColorBtnClick();
    return true;
  }
  return plat::ModalForm::eventFilter(o, e);
}

gbfeat::Options TgbAnnotateForm::options() const {
  gbfeat::Options o;
  for (int i = 0; i < includeItemsBox->count(); ++i) o.includeKeys.push_back(includeItemsBox->item(i)->text().toStdString());
  // currentIndex() is -1 when nothing is chosen; that becomes 0, the rectangle.
  o.shape = std::max(shapeBox->currentIndex(), 0);
  o.useDefaultColour = useDefColorCheck->isChecked();
  // Filled in even when the box is unticked; useDefaultColour carries the tick.
  o.defaultColour = swatch_;
  return o;
}
