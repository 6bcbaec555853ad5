#pragma once
// "Image Export": the resolution of an exported map picture as a ratio to the screen's.
#include "platform/forms.h"

#include <array>

class QRadioButton;

class TimageExportForm : public plat::ModalForm {
  Q_OBJECT
 public:
  // screenDpi: the screen's pixels per inch, which the ratios multiply.
  explicit TimageExportForm(QWidget* owner, double screenDpi = 96);
  double resolution = 96;
  bool cancelled = false;
  // Closing by the frame is a Cancel.
  void reject() override;
  QRadioButton *dpi1to2 = nullptr, *dpi1to1 = nullptr;
  std::array<QRadioButton*, 7> dpiNto1{};  // dpi2to1 .. dpi8to1
  void Button1Click();
  void Button2Click();


 private:
  double screenDpi_;
};
