#pragma once
// Titles and searching in the alignment window: the in-place title editor, the Rename
// commands and the ruler start box (TAlignForm_titles.cpp); the title, residue and motif
// searches (TAlignForm_find.cpp). The work is done by the functions in model/titles.h,
// model/find.h and model/motif.h.
#include <string>

class QLineEdit;
class QObject;
class TAlignForm;
namespace plat {
class FindDialog;
struct MenuDecl;
}  // namespace plat

namespace alignform {

// A part of TAlignForm: the window derives from it, so the names panel, the keys, the
// scroll bars and the tests name the title editor on the window itself.
class TitleCommands {
 public:
  void wireTitleCommands();
  static plat::MenuDecl renameMenuDecl();
  // The title editor: a box laid over one title row of the names list.
  QLineEdit* nameEdit = nullptr;
  bool nameEditOpen = false;      // the box is shown
  int nameEditTag = -1;           // the sequence being edited
  // A click in the box within 400 ms of the window's Tag (tag, set by the title release
  // that opened it), or at -2, counts as the second click of a double click.
  bool keyPreview = true;         // the window's keys are off while the box has the focus
  // scroll: move the rows by one when the row lies outside them (the arrow keys); a click
  // on a selected title opens the box where it is.
  void StartTitleEdit(int index, bool scroll = true);
  // Commits a non-empty text; also run before scrolls and by a press in the names panel.
  void nameEditExit(QObject* sender = nullptr);
  void nameEditMouseUp();
  // The other pane of a split window (nullptr when there is none).
  TAlignForm* partnerPane() const;

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  TitleCommands() = default;
  TitleCommands(const TitleCommands&) = delete;
  TitleCommands& operator=(const TitleCommands&) = delete;
};

// A part of TAlignForm: the title, residue and motif searches. The motif dialog's
// "Find Next" (SearchMotif) stays on the window, which is the dialog's target.
class FindCommands {
 public:
  void wireSearchCommands();
  static plat::MenuDecl searchMenuDecl();
  plat::FindDialog* nameFind = nullptr;      // titles
  plat::FindDialog* searchDialog = nullptr;  // residues
  bool titleFindNext = false;                // "Find in Next Title" rather than "Find in Titles"
  int findSeq = 0;                           // residue search: record and column where it goes on
  int findPos = 1;
  bool findRestart = true;                   // the next residue search starts from the top
  void FindinTitle1Click(QObject* sender = nullptr);
  void FindinNextTitle1Click(QObject* sender = nullptr);
  void nameFindFind();
  void Find1Click(QObject* sender = nullptr);
  void searchDialogFind();
  void FindNext1Click(QObject* sender = nullptr);
  void FindInSequences(const std::string& what);
  void Searchforuserdefinedmotif1Click(QObject* sender = nullptr);

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  FindCommands() = default;
  FindCommands(const FindCommands&) = delete;
  FindCommands& operator=(const FindCommands&) = delete;
};

}  // namespace alignform
