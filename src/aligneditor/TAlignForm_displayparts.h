#pragma once
// The alignment window's painting parts, kept out of TAlignForm.h so that the window's
// header stays light.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TNames.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "aligneditor/layout.h"
#include "aligneditor/shading.h"

#include <memory>
#include <vector>

struct TAlignForm::DisplayParts {
  SeqPaintContext ctx;
  RulerOwner rulerOwner;
  alignview::ColumnStats stats;
  std::unique_ptr<TColorTable> ownTable;  // a window without a main frame (tests)
  std::vector<std::unique_ptr<TSeqLabel>> rows;
  std::vector<std::unique_ptr<TitleLabel>> titles;
  std::unique_ptr<TruleLab> tick, numbers;
  bool connected = false;
};
