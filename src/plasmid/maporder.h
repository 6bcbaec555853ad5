#pragma once
// Stacking order of the selected drawing objects and the drawing clipboard's copy and
// paste, as functions on the map document.
#include "plasmid/mapdoc.h"

#include <optional>
#include <vector>

namespace plasmid {

enum class Order { BringForward, SendBackward, BringToFront, SendToBack };

// Moves every selected object one step or all the way up or down. The positions are
// visited in turn (from the top for the upward commands, from the bottom for the others)
// and each visit works on the order the earlier ones left, so two adjacent selected
// objects at the top trade places under Bring Forward. A moved object is deselected and
// selected again at its new place; every reference follows it.
void reorderSelection(MapDocument& doc, Order order);

// Copies the selected objects in stacking order into clipboard (emptied first), without
// their selection and their feature or site links, so a pasted label is free text. The
// box around their bounds; none when nothing is selected.
std::optional<Rect> copySelection(const MapDocument& doc, std::vector<drawStruct>& clipboard);

// Appends copies of the clipboard's objects at their own places, in no group, and selects
// exactly them. Nothing is pasted (false) when the map would pass kMaxObjects.
bool pasteObjects(MapDocument& doc, const std::vector<drawStruct>& clipboard);

}  // namespace plasmid
