#pragma once
// Name control of a row: a windowless label on the names list, filled with its colour and
// its title written two pixels above its top.
#include "platform/windowless.h"

#include <QFont>
#include <string>

class TitleLabel : public plat::Windowless {
 public:
  TitleLabel() = default;
  void Paint(plat::Canvas& canvas) override;

  std::string text;
  QFont font;
  plat::WinColor color = 0xFFFFFF;      // background
  plat::WinColor fontColor = 0;
  int textTop = -2;
};
