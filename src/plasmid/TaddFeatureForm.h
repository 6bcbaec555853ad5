/*
 * Declares a form whose values travel as one FeatureTexts through setTexts and texts, with applied
 * telling the caller whether to use them.
 */
#pragma once
// "Add Vector Feature": the name, ends, colours and shape of one feature.
#include "plasmid/mapprops.h"
#include "platform/forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TaddFeatureForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TaddFeatureForm(QWidget* owner = nullptr);

  // Set by how the form is closed and not reset when it is shown again.
  bool applied = false;
  QLineEdit *featNameBox, *featStartBox, *featEndBox;
  QLabel *lineColorLabel, *fillColorLabel;
  QPushButton *SpeedButton2, *SpeedButton1;
  QCheckBox* originCheck;
  QComboBox* typeBox;
  QPushButton *applyButton, *cancelButton;

  plasmid::FeatureTexts texts() const;
  void setTexts(const plasmid::FeatureTexts& t);
  plasmid::Color lineColor() const { return lineColor_; }
  plasmid::Color fillColor() const { return fillColor_; }
  void setColors(plasmid::Color line, plasmid::Color fill);

  void applyButtonClick();
  void cancelButtonClick();
  void SpeedButton1Click();  // fill colour
  void SpeedButton2Click();  // line colour

 protected:
  void reject() override;

 private:
  // Written through setColors only, since a direct change would leave the swatches showing the old
  // colour.
  plasmid::Color lineColor_ = 0x0000FF, fillColor_ = 0x0000FF;  // red
};
