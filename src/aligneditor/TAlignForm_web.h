#pragma once
// The alignment window's web commands (TAlignForm_web.cpp): the World Wide Web, Help,
// Accessory and Window menus are shared with the contig window (seqwindowmenus); this part
// gives them the window's place and its selected sequences, and runs them directly.
#include "aligneditor/seqwindowmenus.h"

class QObject;

namespace alignform {

// A part of TAlignForm (see TAlignForm_sequence.h).
class WebCommands {
 public:
  void NCBIBLASTovertheInternet1Click(QObject* sender = nullptr);
  void RestrictionMapping1Click(QObject* sender = nullptr);
  void NCBIBLASTontheWeb1Click(QObject* sender = nullptr);
  void NCBIPSIBLAST1Click(QObject* sender = nullptr);
  seqwin::MenuHooks sharedMenuHooks();

 private:
  seqwin::WebPlace webPlace();
  // kind -1 internet BLAST, 0 the restriction map, 1-6 the other form pages.
  seqwin::WebRows webRows(int kind);
};

}  // namespace alignform
