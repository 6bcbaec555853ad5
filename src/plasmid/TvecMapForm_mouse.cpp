// The plasmid map window's mouse tools: text entry, shapes, moving and resizing objects,
// the selection rectangle, selecting and moving the map; Delete, Group and Ungroup; the
// text font and the object properties exchange. The edits are document functions
// (plasmid/mapedit.h); these handlers keep the modes and the drawing.
#include "plasmid/TobjPropForm.h"
#include "plasmid/TtoolForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/canvassink.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

namespace {
// Side of a selection handle, in image pixels. The same value goes to SetObjectSelected and
// handleRects, because a handle is taken away by inverting exactly the pixels that were inverted
// to show it.
constexpr int kHandleSize = 4;

// Tools that draw by dragging from one corner to the other. Tool 0 selects and tool 9 opens the
// text box, so 9 is left out of the range and 10 is added on its own.
bool isShapeTool(int tool) { return (tool >= 1 && tool <= 8) || tool == 10; }

// A double click on a status panel runs the palette's colour choice.
class DoubleClick : public QObject {
 public:
  // The watched label is also the parent, so Qt deletes the filter together with the label and the
  // captured window pointer is not kept any longer than that.
  DoubleClick(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
  // Returning false lets every other event go on to the label; true ends the double click here.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonDblClick) return false;
    plat::guard(f_);
    return true;
  }

 private:
  std::function<void()> f_;
};
}  // namespace

// ---- Controls and menu items -------------------------------------------------------------------

void TvecMapForm::buildMouseTools() {
  Panel2 = new QLabel(Panel1);
  Panel2->setObjectName("Panel2");
  Panel2->setMinimumWidth(150);
  // Index 0 puts the coordinates in front of whatever the row already holds.
  if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout())) row->insertWidget(0, Panel2);
  fillStatus->installEventFilter(new DoubleClick(fillStatus, [this] { fillStatusClick(); }));
  lineStatus->installEventFilter(new DoubleClick(lineStatus, [this] { lineStatusClick(); }));
  TtoolForm::make(this);
}

QLineEdit* TvecMapForm::textEditor() {
  if (!textEdit_) {
    // The text entry box lies on the image, so its position is in image pixels.
    textEdit_ = new QLineEdit(vecImage);
    textEdit_->setObjectName("textEdit");
    textEdit_->setFrame(false);
    textEdit_->hide();
  }
  return textEdit_;
}

TobjPropForm* TvecMapForm::objPropDialog() {
  if (!objPropDialog_) objPropDialog_ = new TobjPropForm(this);
  return objPropDialog_;
}

void TvecMapForm::wireMouseToolItems() {
  // A name without a menu item is passed over, and an item given no key keeps the shortcut text it
  // has.
  auto wire = [this](const char* name, std::function<void()> h, const char* key = "") {
    QAction* a = item(name);
    if (!a) return;
    plat::setHandler(a, std::move(h));
    if (*key) plat::setShortcutText(a, key);
  };
  wire("Delete1", [this] { Delete1Click(); }, "Del");
  wire("ObjectProperties1", [this] { ObjectProperties1Click(); });
  wire("Toolbox1", [this] { Toolbox1Click(); });
  wire("Font1", [this] { Font1Click(); });
  wire("Group1", [this] { group1Click(); });
  wire("Ungroup1", [this] { Ungroup1Click(); });
}

void TvecMapForm::Toolbox1Click() {
  // The palette is shared by the map windows, so it is bound to this one before it is shown. The
  // same goes for the two colour clicks below, whose choices must reach this window's
  // setNewColors.
  TtoolForm::bind(this);
  if (TtoolForm* t = TtoolForm::instance()) t->show();
}

void TvecMapForm::setNewColors(plasmid::Color line, plasmid::Color fill) {
  newLineColor = line;
  newFillColor = fill;
  showStatusColours();
}

void TvecMapForm::fillStatusClick() {
  TtoolForm::bind(this);
  TtoolForm::instance()->cBClick();
}

void TvecMapForm::lineStatusClick() {
  TtoolForm::bind(this);
  TtoolForm::instance()->pcBClick();
}

void TvecMapForm::pressSelectTool() {
  currentTool = 0;
  // The palette's button is pressed only while the palette is bound to this window; otherwise it
  // would change the tool display of another map.
  if (TtoolForm* t = TtoolForm::instance(); t && t->vecMap == this) t->pressTool(0);
}

plasmid::Rect TvecMapForm::mapBox() const {
  return {doc.map.topLeft.x, doc.map.topLeft.y, doc.map.bottomRight.x, doc.map.bottomRight.y};
}

// ---- Drag images ---------------------------------------------------------------------------------

void TvecMapForm::takeBackground() { dragBackground = shownImage.copy(); }

void TvecMapForm::restoreBackground() {
  // This runs on every mouse move of a drag. With equal size and format the pixels are copied into
  // the existing buffer, which saves allocating a picture for each step; otherwise a fresh copy
  // replaces it.
  if (dragBackground.size() == shownImage.size() && dragBackground.format() == shownImage.format())
    std::memcpy(shownImage.bits(), dragBackground.constBits(), size_t(shownImage.sizeInBytes()));
  else
    shownImage = dragBackground.copy();
  vecImage->update();
}

// Rebuilds the shown image from the bottom up: white, the map picture, then the objects not
// excluded. Unlike DrawObjects it draws no selection handles, so none end up in a drag background.
void TvecMapForm::drawBackgroundWithout(std::span<const int32_t> exclude) {
  plat::Canvas c(shownImage);
  c.fillRect(QRect(0, 0, doc.imageWidth, doc.imageHeight), 0xFFFFFF);
  c.painter().drawImage(0, 0, plasmidImage);
  plasmid::CanvasMapSink sink(c);
  plasmid::drawObjects(doc, sink, plasmid::PaintTarget::mapImage(), exclude);
}

// The selected objects at their current points, each with its handles.
void TvecMapForm::drawSelectionAt() {
  plat::Canvas c(shownImage);
  {
    plasmid::CanvasMapSink sink(c);
    for (int32_t p : doc.selection.items) {
      const plasmid::drawStruct& o = doc.objects[size_t(p)];
      plasmid::drawObject(o, o.startPoint, o.endPoint, sink, plasmid::PaintTarget::mapImage());
    }
  }
  // Filling with black in this mode inverts what lies beneath, white to black and black to white,
  // so the handles show on any fill. They are drawn after all the selected objects, so no object
  // covers them.
  c.setPenMode(plat::Canvas::PenMode::NotXor);
  for (int32_t p : doc.selection.items)
    for (const plasmid::Rect& r : plasmid::handleRects(doc.objects[size_t(p)], kHandleSize))
      c.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), 0);
  c.setPenMode(plat::Canvas::PenMode::Copy);
  vecImage->update();
}

// The selection rectangle and the map frame: a dotted black pen one pixel wide.
void TvecMapForm::drawFrame(const plasmid::Rect& r) {
  // The frame is drawn plainly, not inverted, so drawing it twice does not remove it; the callers
  // restore the background before the next one. No fill is given, which keeps the map inside it
  // visible.
  plat::Canvas c(shownImage);
  c.setDotted(true);
  c.rectangle(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)), 0, 1, std::nullopt);
  c.setDotted(false);
  vecImage->update();
}

// The objects that stay put go into the background once; only the selection is drawn per step.
void TvecMapForm::beginDrag() {
  drawBackgroundWithout(doc.selection.items);
  // The copy has to be taken between these two calls. Taken after drawSelectionAt, it would hold
  // the selection at its starting place, and every step would leave that image behind.
  takeBackground();
  drawSelectionAt();
}

// The format must take exactly two %d values, x then y, as asprintf does not check it.
void TvecMapForm::showPointer(const char* format, int x, int y) { Panel2->setText(QString::asprintf(format, x, y)); }

// ---- Text entry ------------------------------------------------------------------------------------

void TvecMapForm::endTextEntry() {
  mouse.textEntering = false;
  // Text, position and height are read before the box is cleared. The width is measured in the
  // font the box was opened with, since Font1Click can change textFont while the box is open.
  const std::string text = plat::toDocText(textEditor()->text());
  const plasmid::Point at{textEditor()->x(), textEditor()->y()};
  const plasmid::Point size{measureText(mouse.entryFont, text).x, textEditor()->height()};
  textEditor()->hide();
  textEditor()->clear();
  placeNewObject(plasmid::newText(text, at, size, mouse.entryFont, newLineColor));
}

bool TvecMapForm::placeNewObject(plasmid::drawStruct object) {
  const int32_t p = plasmid::addObject(doc, std::move(object));
  // A negative index means the document took no object: the picture, the selection and modified
  // all stay as they were, and the caller can tell from the false.
  if (p < 0) {
    plat::showMessage(plasmid::kTooManyObjects);
    return false;
  }
  {
    plat::Canvas c(shownImage);
    plasmid::CanvasMapSink sink(c);
    const plasmid::drawStruct& o = doc.objects[size_t(p)];
    plasmid::drawObject(o, o.startPoint, o.endPoint, sink, plasmid::PaintTarget::mapImage());
  }
  // The old selection goes first, so the new object ends up as the only one with handles.
  DeselectAll();
  SetObjectSelected(p, kHandleSize, true);
  modified = true;
  return true;
}

// ---- Press, move, release -------------------------------------------------------------------------

void TvecMapForm::vecImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers keys, int x, int y) {
  ensurePictures();  // the mouse draws on the picture
  if (mouse.textEntering) {
    const int top = textEditor()->y(), left = textEditor()->x();
    // The box reaches to the right edge of the image, so only the width of the typed text counts
    // as being on it. With the box at x = 100 and 40 pixels of text, x = 140 is still on the text
    // and 141 is not. A press outside is used up by ending the entry and starts no tool.
    const int typed = measureText(mouse.entryFont, plat::toDocText(textEditor()->text())).x;
    const bool onText = top <= y && y <= top + textEditor()->height() && left <= x && x <= left + typed;
    if (!onText) {
      endTextEntry();
      return;
    }
  }
  if (currentTool == 9) {
    textEditor()->move(x, y);
    mouse.entryFont = textFont;
    textEditor()->setFont(plasmid::toQFont(textFont, 1.0));
    // The box runs from the press to the right edge: at x = 600 on an image 800 wide it gets 200
    // pixels, and never less than 1. The sample "AA" gives the height of a line in the chosen
    // font.
    textEditor()->resize(std::max(1, doc.imageWidth - x), measureText(textFont, "AA").y);
    textEditor()->show();
    textEditor()->setFocus();
    mouse.textEntering = true;
    modified = true;
    return;
  }
  if (currentTool == 0) {
    // The select tool tries handles first, then objects, then the selected map, and starts a
    // selection rectangle if all of them miss. overHandle and activeHandle come from the last
    // mouse move, not from this press.
    if (mouse.overHandle && !doc.selection.items.empty()) {
      mouse.resizing = true;
      beginDrag();
      // The fractions are taken once, at the start of the drag. Each step works the sizes out from
      // them again, so rounding does not build up however long the drag lasts.
      mouse.resizeFractions = plasmid::resizeFractions(doc, doc.selection.items);
      mouse.groupBox = mouse.resizeFractions.box;
      mouse.resizeAnchor = {x, y};
      return;
    }
    const int32_t p = plasmid::hitTest(doc, x, y);
    if (p >= 0) {
      const bool shift = keys.testFlag(Qt::ShiftModifier);
      const bool wasSelected = doc.objects[size_t(p)].selected;
      const int32_t g = doc.objects[size_t(p)].groupIndex;
      // Gives the object and the other members of its group the same state. Members already in
      // that state are skipped so that their handles are not inverted again, and the loop runs
      // over a copy of the member list. A group index outside the list means the object stands
      // alone.
      auto withGroup = [&](bool select) {
        SetObjectSelected(p, kHandleSize, select);
        if (g >= 0 && g < int32_t(doc.groups.size()))
          for (int32_t m : std::vector<int32_t>(doc.groups[size_t(g)].objects))
            if (m != p && doc.objects[size_t(m)].selected != select) SetObjectSelected(m, kHandleSize, select);
      };
      // A plain press on an unselected object replaces the selection, and Shift adds to it. On a
      // selected object Shift takes it out, while a plain press changes nothing, so that several
      // selected objects can be dragged together.
      if (!wasSelected && !shift) DeselectAll();
      if (!wasSelected)
        withGroup(true);
      else if (shift)
        withGroup(false);
      mouse.movingObjects = true;
      beginDrag();
      mouse.moveAnchor = {x, y};
      return;
    }
    DeselectAll();
    const plasmid::Rect box = mapBox();
    // The map moves only if an earlier click selected it; the first click inside its box merely
    // selects it on release.
    if (mouse.mapSelected && box.left <= x && x <= box.right && box.top <= y && y <= box.bottom) {
      mouse.movingMap = true;
      mouse.moveAnchor = {x, y};
      mouse.savedMapRect = box;
      takeBackground();
      return;
    }
    mouse.bandSelecting = true;
    mouse.mapSelected = false;
    // The corner starts at the press, so a release without any move gives a rectangle of no size,
    // which the release handler takes as a click.
    mouse.bandCorner = {x, y};
  }
  if (isShapeTool(currentTool) || mouse.bandSelecting) {
    if (!mouse.bandSelecting) mouse.drawing = true;
    mouse.dragOrigin = mouse.dragCurrent = {x, y};
    takeBackground();
    showPointer("Origin: (%d, %d)", x, y);
  }
}

void TvecMapForm::vecImageMouseMove(Qt::KeyboardModifiers, int x, int y) {
  ensurePictures();  // the mouse draws on the picture
  showPointer("Current: (%d, %d)", x, y);
  if (mouse.drawing) {
    restoreBackground();
    mouse.dragCurrent = {x, y};
    plasmid::NewObjectStyle style{newLineColor, newFillColor, newLineWidth, textFont};
    const plasmid::drawStruct band = plasmid::newShape(currentTool, mouse.dragOrigin, mouse.dragCurrent, style);
    plat::Canvas c(shownImage);
    plasmid::CanvasMapSink sink(c);
    plasmid::drawObject(band, band.startPoint, band.endPoint, sink, plasmid::PaintTarget::mapImage());
    return;
  }
  if (mouse.movingObjects) {
    restoreBackground();
    // Each step moves the objects by the distance since the previous one, then shifts the anchor.
    // Pressed at x = 100 and moved to 105 and 112, they go 5 and then 7, 12 in all. The release
    // adds whatever distance is left.
    plasmid::moveObjects(doc, doc.selection.items, x - mouse.moveAnchor.x, y - mouse.moveAnchor.y);
    drawSelectionAt();
    mouse.moveAnchor = {x, y};
    return;
  }
  if (mouse.resizing) {
    ResizeSelection(x, y);
    mouse.resizeAnchor = {x, y};
    return;
  }
  if (!doc.selection.items.empty()) {
    mouse.overHandle = false;
    for (int32_t p : doc.selection.items) {
      const plasmid::drawStruct& o = doc.objects[size_t(p)];
      // The first selected object with a handle under the pointer wins, and its corner number is
      // kept for a resize that may follow. Zero means no handle.
      const int corner = plasmid::handleAt(o, x, y);
      if (corner == 0) continue;
      mouse.activeHandle = corner;
      mouse.overHandle = true;
      if (o.kind == 1 || o.kind == 10)
        vecImage->setCursor(Qt::CrossCursor);
      else
        vecImage->setCursor(corner == 1 || corner == 4 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
      return;
    }
    vecImage->setCursor(Qt::ArrowCursor);
  }
  if (mouse.bandSelecting) {
    restoreBackground();
    mouse.bandCorner = {x, y};
    drawFrame(plasmid::boundsOf(mouse.dragOrigin, mouse.bandCorner));
  }
  if (mouse.movingMap) {
    restoreBackground();
    const int32_t dx = x - mouse.moveAnchor.x, dy = y - mouse.moveAnchor.y;
    // During the drag only the two corners and the frame move; the labels and objects wait for
    // applyMapMove on release. savedMapRect still holds the starting box for it.
    doc.map.topLeft = {doc.map.topLeft.x + dx, doc.map.topLeft.y + dy};
    doc.map.bottomRight = {doc.map.bottomRight.x + dx, doc.map.bottomRight.y + dy};
    drawFrame(mapBox());
    mouse.moveAnchor = {x, y};
  } else {
    vecImage->setCursor(Qt::ArrowCursor);
    mouse.overHandle = false;
  }
}

void TvecMapForm::ResizeSelection(int x, int y) {
  restoreBackground();
  // The box carries on from the previous step and moves by the distance since resizeAnchor, so the
  // caller must update the anchor after each call.
  const plasmid::Rect box = plasmid::moveCorner(mouse.groupBox, mouse.activeHandle, x - mouse.resizeAnchor.x,
                                                y - mouse.resizeAnchor.y);
  plasmid::resizeFromFractions(doc, mouse.resizeFractions, box,
                               [this](const plasmid::FontSpec& f, const std::string& t) { return measureText(f, t); });
  drawSelectionAt();
  mouse.groupBox = box;
}

void TvecMapForm::vecImageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  ensurePictures();  // the mouse draws on the picture
  if (mouse.drawing) {
    restoreBackground();
    mouse.drawing = false;
    const plasmid::Point origin = mouse.dragOrigin;
    // A line, rectangle or ellipse released on the row or column of its origin is not kept.
    if ((x != origin.x && y != origin.y) || currentTool == 10) {
      plasmid::NewObjectStyle style{newLineColor, newFillColor, newLineWidth, textFont};
      // The tool goes back to selecting only when the object was placed. After a refused or
      // dropped shape the drawing tool stays active for another try.
      if (placeNewObject(plasmid::newShape(currentTool, origin, {x, y}, style))) pressSelectTool();
    }
  }
  if (mouse.movingObjects) {
    mouse.movingObjects = false;
    restoreBackground();
    const bool siteLabel =
        plasmid::moveObjects(doc, doc.selection.items, x - mouse.moveAnchor.x, y - mouse.moveAnchor.y);
    // A moved site label takes its leader line along: the map itself is drawn again.
    if (siteLabel)
      DrawMap();
    else
      DrawObjects();
    currentTool = 0;
    modified = true;
  }
  if (mouse.resizing) {
    mouse.resizing = false;
    DrawObjects();
    currentTool = 0;
    modified = true;
    mouse.resizeFractions = {};
  }
  if (mouse.bandSelecting) {
    restoreBackground();
    const plasmid::Rect band = plasmid::boundsOf(mouse.dragOrigin, mouse.bandCorner);
    bool any = false;
    for (int32_t i = 0; i < int32_t(doc.objects.size()); ++i) {
      const plasmid::Rect& b = doc.objects[size_t(i)].bounds;
      // An object must lie wholly inside, with edges that touch counting as inside: a rectangle
      // from 10 to 50 takes an object from 10 to 50 but not one from 9 to 50.
      if (band.left <= b.left && b.right <= band.right && band.top <= b.top && b.bottom <= band.bottom) {
        SetObjectSelected(i, kHandleSize, true);
        mouse.mapSelected = false;
        any = true;
      }
    }
    const plasmid::Rect box = mapBox();
    // A click on the map that caught no object selects the map. The press has already cleared
    // mapSelected, so this test depends on the rectangle having no size and lying within the box.
    if (!any && band.left == band.right && band.top == band.bottom && !mouse.mapSelected && box.left <= band.left &&
        band.left <= box.right && box.top <= band.top && band.top <= box.bottom) {
      mouse.mapSelected = true;
      drawFrame(box);
    }
    mouse.bandSelecting = false;
    currentTool = 0;
    // Skipped when the map was just selected, as drawing it again would wipe out the frame.
    if (!mouse.mapSelected) DrawMap();
  }
  if (mouse.movingMap) {
    restoreBackground();
    mouse.movingMap = false;
    applyMapMove();
    mouse.mapSelected = true;
    // The frame comes last, around the box as applyMapMove left it.
    drawFrame(mapBox());
    currentTool = 0;
  }
}

// ---- Delete, group, ungroup --------------------------------------------------------------------

void TvecMapForm::Delete1Click() {
  if (doc.selection.items.empty()) return;
  const plasmid::DeleteResult r = plasmid::deleteSelection(doc);
  DrawObjects();
  modified = true;
  // A single site label also takes its site off the map, which is then drawn again. With several,
  // only the message appears and no site is removed here.
  if (r.siteLabels.size() == 1) {
    removeSiteWithLabel(r.siteLabels.front());
  } else if (r.siteLabels.size() > 1) {
    plat::showMessage("Delete enzymes one at a time or use the restriction enzyme dialog");
  }
}

void TvecMapForm::group1Click() {
  const plasmid::GroupResult r = plasmid::groupSelection(doc);
  // A refused grouping returns before modified is set, so it does not bring up the save question
  // by itself.
  if (r.refused) {
    plat::showMessage(plasmid::kTooManyGroups);
    return;
  }
  modified = true;
}

void TvecMapForm::Ungroup1Click() {
  plasmid::ungroupSelection(doc);
  modified = true;
}

// ---- Text font and object properties ---------------------------------------------------------------

void TvecMapForm::Font1Click() {
  // A cancelled choice keeps the old font. A new one applies to text begun afterwards; an open
  // text box keeps its own.
  if (const auto chosen = chooseMapFont(textFont, this)) textFont = *chosen;
}

void TvecMapForm::ObjectProperties1Click() {
  int32_t top = -1;
  for (int32_t i = 0; i < int32_t(doc.objects.size()); ++i)
    if (doc.objects[size_t(i)].selected) top = i;
  if (top < 0) return;
  const uint8_t tool = currentTool;
  // EditObjectProperties does nothing under any other tool. The destructor of restore puts the
  // tool back on every way out, an exception included.
  currentTool = 0;
  struct Restore {
    uint8_t& t;
    uint8_t v;
    ~Restore() { t = v; }
  } restore{currentTool, tool};
  const plasmid::Rect& b = doc.objects[size_t(top)].bounds;
  // The object is handed over as a point, one pixel inside its bounds, and hitTest looks it up
  // again: bounds starting at (40, 30) give (41, 31).
  EditObjectProperties(b.left + 1, b.top + 1);
}

void TvecMapForm::EditObjectProperties(int x, int y) {
  if (currentTool != 0) return;
  const int32_t p = plasmid::hitTest(doc, x, y);
  if (p < 0) return;
  const plasmid::drawStruct& o = doc.objects[size_t(p)];
  const plasmid::ObjectProps shown = plasmid::objectProps(o);
  objPropDialog()->showFor(shown, o.kind == 9);
  // Only "Apply && Close" applies: a frame close is a Cancel even after an earlier apply.
  objPropDialog()->applied = false;
  objPropDialog()->showModal();
  if (!objPropDialog()->applied) return;
  // Every number is read before anything changes: a bad one leaves the object as it was.
  const plasmid::ObjectProps props = objPropDialog()->read(shown, o.kind == 9);
  plasmid::applyObjectProperties(doc, p, props,
                                 [this](const plasmid::FontSpec& f, const std::string& t) { return measureText(f, t); });
  DrawMap();
  modified = true;
}

// ---- The map itself -----------------------------------------------------------------------------

void TvecMapForm::applyMapMove() {
  // The map is laid out at its moved box by the properties apply, loaded with this map's
  // own values; the drawing objects move with the box.
  LoadPropertiesDialog();
  // The map already holds the moved corners, so the old corner must be passed in to give the
  // distance for the objects: from (100, 100) to (130, 90) they move by (30, -10).
  ApplyPropertiesDialog({mouse.savedMapRect.left, mouse.savedMapRect.top});
}

void TvecMapForm::removeSiteWithLabel(int32_t site) {
  // The site goes before the map is drawn, so that the new picture no longer shows it.
  RemoveShownSite(site);
  DrawMap();
  modified = true;
}
