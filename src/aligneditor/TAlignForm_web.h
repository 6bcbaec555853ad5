#pragma once
// The alignment window's web commands (TAlignForm_web.cpp): the World Wide Web, Help,
// Accessory and Window menus are shared with the contig window (seqwindowmenus); this part
// gives them and the BLAST and restriction-map launchers the window's place and its selected
// sequences, and runs the web commands directly.
#include "aligneditor/seqwindowmenus.h"

class QObject;
class TAlignForm;

namespace alignform {

// A part of TAlignForm (see TAlignForm_sequence.h).
class WebCommands {
 public:
  void NCBIBLASTovertheInternet1Click(QObject* sender = nullptr);
  void RestrictionMapping1Click(QObject* sender = nullptr);
  void NCBIBLASTontheWeb1Click(QObject* sender = nullptr);
  void NCBIPSIBLAST1Click(QObject* sender = nullptr);
  seqwin::MenuHooks sharedMenuHooks();

  // The window as the shared launchers read it. Rows of kind -1 are every selected
  // sequence, of kind 0 the selected nucleotide sequences, of any other kind the selected
  // nucleotide or protein sequences.
  seqwin::Place commandPlace();
  seqwin::Rows commandRows(int kind);

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  WebCommands() = default;
  WebCommands(const WebCommands&) = delete;
  WebCommands& operator=(const WebCommands&) = delete;
};

}  // namespace alignform
