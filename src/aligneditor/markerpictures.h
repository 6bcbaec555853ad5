#pragma once
// The pictures of the marker flags. A flag on the ruler keeps the top its picture was
// given when it was made (where it was placed, or where a project file's row puts it),
// whatever the rows' scroll, while its row counts in rows of the document.
#include <optional>

class QWidget;
namespace docs {
struct Marker;
}

namespace markerpics {

// The top of the picture that shows flag m on the ruler in `client`, once it has one.
std::optional<int> rulerFlagTop(const QWidget* client, const docs::Marker& m);

}  // namespace markerpics
