#pragma once
// The helical wheel: one sequence or region placed around a circle at 100 degrees per
// residue, each residue a circle coloured by its Eisenberg consensus hydrophobicity (red
// hydrophobic, blue hydrophilic). One drawing routine serves the screen image, the printer
// and the metafile.
#include "analysis/TcForm.h"
#include "platform/forms.h"
#include "platform/picturewindow.h"

#include <QImage>
#include <cstdint>
#include <map>
#include <string>

class QAction;
class QLabel;
class QMenuBar;
class QPainter;
class QScrollBar;

class ThelicalWheelForm : public plat::ChildForm {
  Q_OBJECT
 public:
  // The frame's commands come through the same host the chart window uses.
  ThelicalWheelForm(QWidget* owner, ChartHost mainWindow, std::string versionText = {});
  ~ThelicalWheelForm() override;

  std::string sequenceTitle;
  std::string residueText;
  bool regionOnly = false;
  int32_t regionStart = 0, regionEnd = 0;  // 1-based, inclusive
  int32_t innerDiameter = 250;
  double marginFactor = 1.0;
  int32_t residueDiameter = 0;
  int32_t residueRadius = 0;
  int32_t ringGap = 1;
  int32_t imageTop = 0;

  plat::PictureControl* hImage = nullptr;  // the wheel's picture, moved by the scroll bars
  QLabel* screenFont;
  QScrollBar *horizScroll, *vertScroll;
  QMenuBar* MainMenu;

  void StripGapCharacters();
  void BuildWheelImage();
  // Paints the wheel; printing scales it from the screen's resolution to the device's.
  void DrawWheel(QPainter& canvas, bool printing);
  // Draws on hImage's own picture.
  void DrawWheelOnImage();
  void FormResize();

  void Print1Click();
  void PrintSetup11Click();
  void CopyasBitmap1Click();
  void CopyasMetafile1Click();
  void vertScrollChange();
  void horizScrollChange();

  int residueCount() const { return regionEnd - regionStart + 1; }
  QAction* item(const std::string& name) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildMenus();
  int screenDpi() const;
  ChartHost host_;
  std::string versionText_;
  std::map<std::string, QAction*> items_;
};
