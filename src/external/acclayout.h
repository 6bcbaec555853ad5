#pragma once
// Where the run dialog's controls go: a pure function of the definition and the
// designed sizes of the form.
#include <vector>

namespace external {

struct AccRect {
  int left = 0, top = 0, width = 0, height = 0;
  int bottom() const { return top + height; }
  bool operator==(const AccRect&) const = default;
};

struct AccLayoutInput {
  bool description = false;
  int checkCount = 0;
  std::vector<bool> inputHasCheckBox;  // per input option
  bool optionsBox = false;
  bool docButton = false;
  // Designed sizes.
  int clientWidth = 556;
  int descTop = 6, descHeight = 49;
  int optionsHeight = 41;
  int runWidth = 93, cancelWidth = 93, docWidth = 119, buttonHeight = 25;
};

struct AccLayout {
  std::vector<AccRect> checks;
  struct Input {
    bool hasCheckBox = false;
    AccRect checkBox, edit, label;
  };
  std::vector<Input> inputs;
  AccRect options;  // meaningful when the options box is shown
  AccRect run, cancel, doc;
  int clientHeight = 0;
};

AccLayout layoutAccInterface(const AccLayoutInput& in);

}  // namespace external
