#pragma once
// The result of one examined column pair: entropies, mutual information, the ratios, the
// column frequencies and the 5 x 5 grid of joint frequencies (X across, Y down), with
// printing and a fixed-layout text report.
#include "platform/forms.h"
#include "rna/miexaminer.h"

#include <map>
#include <string>

class AlignMainWindow;
class QLabel;

class TMIEForm : public plat::ChildForm {
 public:
  TMIEForm(QWidget* owner, AlignMainWindow* mainWindow);

  // Fills captions and labels from r ("0.00000" with the decimal separator).
  void fill(const rna::MIExamResult& r, char decimalSeparator);
  // The label of the window description's name ("HxLab", "AC", "maskNLabel", ...).
  QLabel* label(const std::string& name) const;
  std::string labelText(const std::string& name) const;
  // "Text ->": the report's lines, as the text window receives them.
  std::string textReport() const;

  void Button1Click();  // "Close"
  // Shows the window in the normal state (not maximised like the frame's other windows).
  void showNormalState();
  void Button2Click();  // "Text ->"
  void Print2Click();   // print tool button and "&Print"

  AlignMainWindow* mainWindow;
  int32_t xTyped = 0, yTyped = 0, xColumn = 0, yColumn = 0;

 private:
  void buildForm();
  std::map<std::string, QLabel*> labels_;
};
