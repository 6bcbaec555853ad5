/*
 * Fills the label's rectangle, then writes the title over it.
 */
#include "aligneditor/TitleLabel.h"

void TitleLabel::Paint(plat::Canvas& canvas) {
  canvas.fillRect(QRect(0, 0, width, height), color);
  canvas.setFont(font);
  canvas.setTextColor(fontColor);
  canvas.textOut(0, textTop, text, false);
}
