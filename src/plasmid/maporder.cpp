/*
 * Changes the stacking order of the selected objects and copies and pastes them through a
 * clipboard vector. A place in doc.objects is the stacking place, and doc.selection.items holds
 * such places, so an object's selected flag and that list must change together. Reordering and
 * pasting therefore select through setSelected.
 */
#include "plasmid/maporder.h"

#include <algorithm>

namespace plasmid {

namespace {

// Moves one selected object and selects it again at the end of the selection, as the
// window's deselect and select do.
void moveSelected(MapDocument& doc, int32_t from, int32_t to) {
  setSelected(doc, from, false);
  moveObject(doc, from, to);
  setSelected(doc, to, true);
}

}  // namespace

void reorderSelection(MapDocument& doc, Order order) {
  const int32_t n = int32_t(doc.objects.size());
  auto selected = [&](int32_t i) { return doc.objects[size_t(i)].selected; };
  switch (order) {
    case Order::BringForward:
      // Going down from the top, a moved object lands on a place already visited, so one command
      // lifts it by just one step.
      for (int32_t i = n - 1; i >= 0; --i)
        if (selected(i) && i < n - 1) moveSelected(doc, i, i + 1);
      break;
    case Order::SendBackward:
      for (int32_t i = 0; i < n; ++i)
        if (selected(i) && i > 0) moveSelected(doc, i, i - 1);
      break;
    case Order::BringToFront:
      // The lowest selected object is moved last and so ends on top.
      for (int32_t i = n - 1; i >= 0; --i)
        if (selected(i) && i < n - 1) moveSelected(doc, i, n - 1);
      break;
    case Order::SendToBack:
      for (int32_t i = 0; i < n; ++i)
        if (selected(i) && i > 0) moveSelected(doc, i, 0);
      break;
  }
}

std::optional<Rect> copySelection(const MapDocument& doc, std::vector<drawStruct>& clipboard) {
  clipboard.clear();
  std::optional<Rect> box;
  for (const drawStruct& o : doc.objects) {
    if (!o.selected) continue;
    drawStruct c = o;
    c.selected = false;
    // groupIndex is still the source's here; pasteObjects clears it.
    c.featureIndex = -1;
    c.shownEnzIndex = -1;
    clipboard.push_back(std::move(c));
    if (!box) {
      box = o.bounds;
    } else {
      box->left = std::min(box->left, o.bounds.left);
      box->top = std::min(box->top, o.bounds.top);
      box->right = std::max(box->right, o.bounds.right);
      box->bottom = std::max(box->bottom, o.bounds.bottom);
    }
  }
  return box;
}

bool pasteObjects(MapDocument& doc, const std::vector<drawStruct>& clipboard) {
  // Tested before anything changes, so a refused paste leaves objects and selection as they were.
  if (doc.objects.size() + clipboard.size() > size_t(kMaxObjects)) return false;
  if (clipboard.empty()) return true;
  for (int32_t p : doc.selection.items) doc.objects[size_t(p)].selected = false;
  doc.selection.items.clear();
  doc.objects.reserve(doc.objects.size() + clipboard.size());
  for (const drawStruct& c : clipboard) {
    drawStruct o = c;
    o.groupIndex = -1;
    o.selected = false;
    o.featureIndex = -1;
    o.shownEnzIndex = -1;
    doc.objects.push_back(std::move(o));
    setSelected(doc, int32_t(doc.objects.size()) - 1, true);
  }
  return true;
}

}  // namespace plasmid
