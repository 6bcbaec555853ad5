#pragma once
// Gap editing with the mouse in the alignment window (TAlignForm_gapedit.cpp): where the
// residue gestures of TAlignForm_mouse.cpp hand over a slide, a drag or a release in the
// marker-flag or anchor mode. The gap clicks and the option buttons form
// alignform::GapEditCommands, a part of the window. The part holds no fields, so it shares
// the window's address and a window member pointer to one of its commands calls it cleanly
// under the sanitizer; where the last right click opened the base pop-up is the window's.
class QObject;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the mouse dispatch, the contig window
// and the tests name these commands on the window itself.
class GapEditCommands {
 public:
  void SeqRightClick(int x, int y, bool shift);
  // The option buttons, each also the handler of its menu item.
  void insertButtonClick(QObject* sender = nullptr);
  void deleteButtonClick(QObject* sender = nullptr);
  void insertOtherButtonClick(QObject* sender = nullptr);
  void deleteOtherButtonClick(QObject* sender = nullptr);
  void shiftUpButtonClick(QObject* sender = nullptr);
  void shiftDownButtonClick(QObject* sender = nullptr);
  void ignoreAnchorsClick(QObject* sender = nullptr);
  void GandDClick(QObject* sender = nullptr);
  void addRemoveFlagsButtonClick(QObject* sender = nullptr);
  void anchorButtonClick(QObject* sender = nullptr);
  // Adds the flag and anchor buttons and gives the option controls their handlers.
  void wireGapEditCommands();

 private:
  // Handlers as the part's own member pointers: the sanitizer takes a call through a window
  // member pointer to a member of a part for a call on the wrong type.
  bool optionHandlerStarts(void (GapEditCommands::*handler)(QObject*), QObject* sender);
  void optionHandlerEnds(void (GapEditCommands::*handler)(QObject*));

  friend class ::TAlignForm;  // only the window makes its parts
  GapEditCommands() = default;
  GapEditCommands(const GapEditCommands&) = delete;
  GapEditCommands& operator=(const GapEditCommands&) = delete;
};

// Gives the other pane of a split copies of this pane's features of one sequence.
void MirrorFeaturesToPartner(TAlignForm& w, int index);
bool MarkerAnchorRelease(TAlignForm& w, int x, int y);
void SlideMove(TAlignForm& w, bool shift, int x, int y);
void SlideRelease(TAlignForm& w, int x, int y, bool shift, bool ctrl);
// Where the residue gestures hand over: the grab-and-drag press, a slide's or drag's
// move and release, and a release in the marker-flag or anchor mode (true when handled).
void SlidePress(TAlignForm& w, int index, int x, int y);
}  // namespace alignform
