#pragma once
// "Object Properties": position, size, colours, fill, pen width, text and font of one
// drawing object. Each plasmid map window has its own.
#include "plasmid/mapedit.h"
#include "platform/forms.h"

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The font dialog on a stored font; nullopt when cancelled. The colour stays the start's.
std::optional<plasmid::FontSpec> chooseMapFont(const plasmid::FontSpec& start, QWidget* parent);

class TobjPropForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TobjPropForm(QWidget* owner);

  QLineEdit *xBox = nullptr, *yBox = nullptr, *heightBox = nullptr, *widthBox = nullptr, *textBox = nullptr;
  QLabel *lineColorLabel = nullptr, *fillColorLabel = nullptr, *dimLabel = nullptr, *heightLabel = nullptr,
         *widthLabel = nullptr, *textLabel = nullptr, *lineLabel = nullptr;
  QToolButton *lineButton = nullptr, *fillButton = nullptr;
  QGroupBox* fillGroup = nullptr;
  QRadioButton *clearCheck = nullptr, *filledCheck = nullptr;
  QFrame* dimBevel = nullptr;
  QComboBox* lineBox = nullptr;  // "1" to "25"
  QPushButton *fontButton = nullptr, *Button1 = nullptr, *Button2 = nullptr;
  bool applied = false;
  plasmid::FontSpec dialogFont;  // the font dialog's font

  // Fills the controls for an object; text objects show text and font, shapes their size.
  void showFor(const plasmid::ObjectProps& props, bool text);
  // The values as typed over base; a number that does not convert throws the conversion
  // error before anything is taken.
  plasmid::ObjectProps read(const plasmid::ObjectProps& base, bool text) const;
  plasmid::Color lineColor() const { return lineColor_; }
  plasmid::Color fillColor() const { return fillColor_; }
  void setSwatches(plasmid::Color line, plasmid::Color fill);

  void lineButtonClick();
  void fillButtonClick();
  void fontButtonClick();

 protected:
  void reject() override;

 private:
  plasmid::Color lineColor_ = 0, fillColor_ = 0;
};
