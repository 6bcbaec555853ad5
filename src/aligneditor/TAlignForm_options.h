#pragma once
// The alignment window's display options and saved defaults (TAlignForm_options.cpp): colour,
// fonts, spacing, the colours of rows and titles, position hints, the control bar, the
// conservation plot, the saved view defaults with the menu shortcuts and auto-update.
#include "platform/canvas.h"

class QObject;
class QWidget;
class TAlignForm;

namespace alignform {

// A part of TAlignForm (see TAlignForm_sequence.h).
class OptionCommands {
 public:
  // Text colour that stands out on a background colour.
  static plat::WinColor ContrastColor(plat::WinColor background);
  void wireOptionCommands();
  void Font1Click(QObject* sender = nullptr);
  void fontBoxChange(QObject* sender = nullptr);
  void fontSizeChange(QObject* sender = nullptr);
  // position: where the up-down control stood after the click (10 at rest).
  void spacingUpDownClick(int position, QObject* sender = nullptr);
  void BackgroundColor1Click(QObject* sender = nullptr);
  void SequenceColor1Click(QObject* sender = nullptr);
  void TitlesBackground1Click(QObject* sender = nullptr);
  void TitleColor1Click(QObject* sender = nullptr);
  void SaveOptionsasDefault1Click(QObject* sender = nullptr);
  // Saves the view defaults when "Auto-Update View Options" is on; view commands end with it.
  void autoSaveOptions();
  QWidget* spacingUpDown = nullptr;

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  OptionCommands() = default;
  OptionCommands(const OptionCommands&) = delete;
  OptionCommands& operator=(const OptionCommands&) = delete;
};

}  // namespace alignform
