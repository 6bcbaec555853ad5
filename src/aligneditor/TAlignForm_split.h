#pragma once
// A split alignment window (TAlignForm_split.cpp): the splitter drags and frame watches, and
// what the other files call to bring the second pane in step.
#include <QObject>
#include <QPointer>

class TAlignForm;

struct AlignSplitState {
  bool splitterDragging = false, nameSplitDragging = false;
  bool following = false;  // one pane is placing the other
  QPointer<QObject> frameWatch, partnerFrameWatch;
};

namespace alignform {
// Places a side-by-side pane and the splitter after the window changed size.
void LayoutSplitPartner(TAlignForm& w);
// The other pane of a split shows what this pane changed in the document.
void partnerShowsRows(TAlignForm& w, int first, int last, bool lengthChanged);
}  // namespace alignform
