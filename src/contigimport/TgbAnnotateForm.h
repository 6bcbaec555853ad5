#pragma once
// "Annotate from GenBank Features Field": which feature keys to import, the shape of the
// new features and whether they all take one colour.
#include "documents/gbfeatures.h"
#include "platform/forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TgbAnnotateForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TgbAnnotateForm(QWidget* owner = nullptr);

  QListWidget* excludeItemsBox;
  QListWidget* includeItemsBox;
  QPushButton* rightShiftBtn;
  QPushButton* leftShiftBtn;
  QLineEdit* addNewBox;
  QPushButton* addNewBtn;
  QComboBox* shapeBox;
  QPushButton* defColorBtn;
  QLabel* defColorSwatch;
  QCheckBox* useDefColorCheck;
  QPushButton* okBtn;
  QPushButton* cancelBtn;

  void rightShiftBtnClick();
  void leftShiftBtnClick();
  void addNewBtnClick();
  void defColorBtnClick();

  int32_t swatchColour() const { return swatch_; }
  void setSwatchColour(int32_t c);
  // What the import reads from the dialog.
  gbfeat::Options options() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int32_t swatch_ = 0xC0C0C0;
};
