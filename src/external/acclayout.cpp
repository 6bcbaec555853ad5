/*
 * Stacks the run dialog's controls downwards with a running y: check boxes, inputs, options box,
 * then the centred button row, whose bottom edge sets the form's height.
 */
#include "external/acclayout.h"

namespace external {

AccLayout layoutAccInterface(const AccLayoutInput& in) {
  AccLayout out;
  int x = 20;
  int y = in.description ? in.descTop + in.descHeight + 2 : 0;
  for (int n = 0; n < in.checkCount; ++n) {
    out.checks.push_back({20, y, 520, 17});
    y += 18;
  }
  for (bool box : in.inputHasCheckBox) {
    AccLayout::Input i;
    i.hasCheckBox = box;
    // An input with its own check box takes two rows, with the edit indented to 35 under the box.
    if (box) {
      i.checkBox = {x, y, 520, 17};
      x += 15;
      y += 18;
    }
    i.edit = {x, y, 180, 20};
    i.label = {x + 185, y + 2, 313, 20};
    out.inputs.push_back(i);
    x = 20;
    y += 21;
  }
  if (in.optionsBox) {
    out.options = {20, y + 5, 520, in.optionsHeight};
    y += in.optionsHeight + 7;
  }
  y += 5;
  // With the default sizes two buttons need 190 and start at 278 - 95 = 183; the documentation
  // button makes that 313 and 122.
  int w = in.runWidth + in.cancelWidth + 4;
  if (in.docButton) w += in.docWidth + 4;
  out.run = {in.clientWidth / 2 - w / 2, y, in.runWidth, in.buttonHeight};
  out.cancel = {out.run.left + in.runWidth + 4, y, in.cancelWidth, in.buttonHeight};
  out.doc = {out.cancel.left + in.cancelWidth + 4, y, in.docWidth, in.buttonHeight};
  out.clientHeight = out.run.bottom() + 10;
  return out;
}

}  // namespace external
