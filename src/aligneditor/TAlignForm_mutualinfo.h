#pragma once
// What the alignment window keeps between runs of its mutual-information, covariation and
// pairing commands (TAlignForm_mutualinfo.cpp, TAlignForm_covariation.cpp).
#include <string>

struct AlignMutualInfoState {
  int tableFilter = 1;       // SaveDialog1 keeps the filter last used in this window
  std::string listFileName;  // SaveDialog2 shows the name last chosen in it
  bool running = false;      // the window stays open and unchanged meanwhile
};
