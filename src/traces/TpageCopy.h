#pragma once
// The small modal prompt of the trace windows: which page to copy as a picture ("Copy page"
// with a page list and "of N"), or, with the list hidden, a print scaling percentage.
#include "platform/forms.h"

#include <functional>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TpageCopy : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TpageCopy(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QComboBox* pNumBox = nullptr;
  QLabel* pageLabel = nullptr;
  QLineEdit* scaling = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;
  bool accepted = false;  // the user pressed OK

  void Button1Click();
  void Button2Click();

  // The page prompt: pages "1".."N", the first chosen, "of N".
  void offerPages(int pages);
  // The scaling prompt: "X" or "Y", the current percentage in the text box.
  void askScaling(char axis, double percent);
  // Shows the prompt; true when it was confirmed.
  bool ask();
};

namespace traces {
// The percentage typed in a scaling prompt: a number above 0, or nullopt with the reason.
std::optional<double> parseScalingPercent(const std::string& text, std::string* reason);
// The percentage shown: at most 15 significant digits.
std::string scalingPercentText(double percent);
// The trace windows' "other" print scaling of axis 'X' or 'Y': asks for a percentage of `base`
// (the factor at 100 %) and sets `factor`; `item` finds the window's menu item of a name, for
// the fixed scalings and "other1"/"other2" whose check marks follow the choice.
void askOtherPrintScaling(QWidget* owner, char axis, double& factor, double base,
                          const std::function<QAction*(const char*)>& item);
}  // namespace traces
