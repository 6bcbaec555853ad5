#pragma once
// The two ruler lines above the rows (tick marks, column numbers): each character is drawn
// in its own residue cell, so marks and numbers stand over their columns in any font.
#include "aligneditor/cellpaint.h"
#include "platform/windowless.h"

#include <QFont>
#include <string>

// What a ruler line reads from its window when it paints.
struct RulerOwner {
  bool contig = false;   // a contig window: its own features-only rule
  bool featOnly = false;
  int crunchFactor = 1;
  plat::WinColor windowColor = 0xFFFFFF;
};

class TruleLab : public plat::Windowless {
 public:
  explicit TruleLab(const RulerOwner* owner = nullptr) : ownerWindow(owner) {}
  void Paint(plat::Canvas& canvas) override;
  void contigAlignPaint(plat::Canvas& canvas);

  const RulerOwner* ownerWindow;
  std::string text;
  QFont font;
  plat::WinColor color = 0xFFFFFF;   // the brush behind each character
  plat::WinColor fontColor = 0;

 private:
  void drawCells(plat::Canvas& canvas, std::string_view s);
  alignview::CellCache cache_;
};
