#pragma once
// "Vector Properties": the whole map's title, type and style, backbone, polylinker, image
// size and features, and the mark and feature fonts. One dialog for the program, bound to
// the map window that loaded it last.
#include "plasmid/mapdoc.h"
#include "plasmid/mapprops.h"
#include "platform/forms.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TvecMapForm;
class TaddFeatureForm;

class TvecPropForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TvecPropForm(QWidget* owner = nullptr);

  // The program's one dialog, made on first use; it goes with the window that made it.
  static TvecPropForm& shared(QWidget* owner);
  static TvecPropForm* existing();

  bool applied = false;
  TvecMapForm* vecMap = nullptr;
  TaddFeatureForm* addFeatureDialog = nullptr;
  int32_t defaultVectorWidth = 250, defaultVectorHeight = 250, defaultImageHeight = 600;
  int32_t defaultLineWidth = 2;
  plasmid::Color defaultLineColor = 0, defaultFillColor = 0;
  uint8_t defaultStyle = 2;

  QRadioButton *RadioButton1, *RadioButton2;
  QComboBox* styleBox;
  QLineEdit *titleBox, *lengthBox;
  QLineEdit* lineColorBox;
  QLabel* lineColorLabel;
  QPushButton* SpeedButton2;
  QLineEdit* fillColorBox;
  QLabel* fillColorLabel;
  QPushButton* SpeedButton1;
  QComboBox* lwBox;
  QLineEdit *polyFromBox, *polyToBox;
  QCheckBox *showPolyLinkerCheck, *showUniqueCheck, *showOnMapCheck;
  QComboBox* typeSizeBox;
  QLineEdit *vecWidthBox, *imageHeightBox, *imageWidthBox;
  QComboBox* featuresBox;
  QPushButton *addFeatureButton, *modifyButton, *deleteButton;
  QPushButton *Button2, *Button3;
  QGroupBox* translationGroup;
  QPushButton *applyButton, *cancelButton;

  // The controls as the user left them, and set from a map.
  plasmid::PropertyTexts texts() const;
  void setTexts(const plasmid::PropertyTexts& t);

  void applyButtonClick();
  void cancelButtonClick();
  void addFeatureButtonClick();
  void modifyButtonClick();
  void deleteButtonClick();
  void DeleteFeature(int i);
  void Button2Click();  // mark font
  void Button3Click();  // feature font
  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  // A close by the frame or Escape is Cancel.
  void reject() override;

 private:
  static QPointer<TvecPropForm> shared_;
};
