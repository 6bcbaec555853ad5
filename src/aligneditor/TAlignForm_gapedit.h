#pragma once
// Gap editing with the mouse in the alignment window (TAlignForm_gapedit.cpp): where the
// residue gestures of TAlignForm_mouse.cpp hand over a slide, a drag or a release in the
// marker-flag or anchor mode.
class TAlignForm;

namespace alignform {
// Gives the other pane of a split copies of this pane's features of one sequence.
void MirrorFeaturesToPartner(TAlignForm& w, int index);
bool MarkerAnchorRelease(TAlignForm& w, int x, int y);
void SlideMove(TAlignForm& w, bool shift, int x, int y);
void SlideRelease(TAlignForm& w, int x, int y, bool shift, bool ctrl);
// Where the residue gestures hand over: the grab-and-drag press, a slide's or drag's
// move and release, and a release in the marker-flag or anchor mode (true when handled).
void SlidePress(TAlignForm& w, int index, int x, int y);
}  // namespace alignform
