#pragma once
// A split alignment window (TAlignForm_split.cpp): the splitter drags and frame watches, and
// what the other files call to bring the second pane in step.
#include "documents/aligndocument.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class TAlignForm;
class QWidget;

struct AlignSplitState {
  bool splitterDragging = false, nameSplitDragging = false;
  bool following = false;  // one pane is placing the other
  QPointer<QObject> frameWatch, partnerFrameWatch;
};

namespace alignform {

// The split and unsplit commands, the second pane and the two splitters: a part of TAlignForm
// (see TAlignForm_sequence.h). Both panes hold the one document, and so one undo snapshot;
// each pane keeps its own view (scroll positions, fonts, cells). A command changes the
// document once, in one pane, and both panes repaint what changed.
class SplitCommands {
 public:
  void wireSplitCommands();
  void SplitWindow1Click(QObject* sender = nullptr);            // "Split Window Horizontally"
  void SplitWindowVertically1Click(QObject* sender = nullptr);  // "Split Window Vertically", splitButton
  void RemoveSplitPane();
  void watchSplitFrames();  // both panes' frame windows report their moves and resizes
  // Drags of the two splitters; x in the splitter's own coordinates.
  void splitterMouseDown(int x);
  void splitterMouseMove(int x);
  void splitterMouseUp(int x);
  void nameSplitMouseDown(int x);
  void nameSplitMouseMove(int x);
  void nameSplitMouseUp(int x);
  void partnerRepaints();
  bool sharesDocumentWith(const TAlignForm& other) const;
  // Overwrites one record after one undo snapshot; both panes show the new text.
  void ReplaceSequence(int index, std::string title, docs::SharedText residues, std::string typeText,
                       int32_t residueClass, docs::HeaderTexts headers = {});
  void dropSplitLinks();

  QWidget* splitter = nullptr;  // between side-by-side panes
  AlignSplitState splitState;   // the splitter drags and frame watches

 private:
  void CreateSplitPane();

  friend class ::TAlignForm;  // only the window makes its parts
  SplitCommands() = default;
  SplitCommands(const SplitCommands&) = delete;
  SplitCommands& operator=(const SplitCommands&) = delete;
};

// Places a side-by-side pane and the splitter after the window changed size.
void LayoutSplitPartner(TAlignForm& w);
// The other pane of a split shows what this pane changed in the document.
void partnerShowsRows(TAlignForm& w, int first, int last, bool lengthChanged);
}  // namespace alignform
