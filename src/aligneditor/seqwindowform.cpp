/*
 * Builds the widgets of a sequence window and looks up its menu actions and controls by name.
 * Bars, tool buttons and body parts pass through named(), so queries such as buttonDown() find
 * them later by the same string. startForm() has to come first, because finishBar() and
 * buildBody() add to the layout it returns. The bar builders hand back a layout that is still open
 * for more widgets; finishBar() closes it and puts the bar into the root, so the order of those
 * calls is the order from top to bottom.
 */
#include "aligneditor/seqwindowform.h"

#include "aligneditor/menubuilders.h"
#include "platform/menus.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSizePolicy>
#include <QToolButton>
#include <QVBoxLayout>

namespace seqwin {

// Null means either an unknown name or a control of another class, since qobject_cast turns both
// into null.
QToolButton* NamedParts::button(const std::string& name) const { return qobject_cast<QToolButton*>(control(name)); }

QAction* NamedParts::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

QMenu* NamedParts::menu(const std::string& name) const {
  QAction* a = item(name);
  return a ? a->menu() : nullptr;
}

QWidget* NamedParts::control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

bool NamedParts::buttonDown(const std::string& name) const {
  QToolButton* b = button(name);
  return b && b->isChecked();
}

// An unknown name is ignored. The action is made checkable first because one that isn't reports
// itself unchecked whatever was set.
void NamedParts::setItemChecked(const std::string& name, bool checked) {
  if (QAction* a = item(name)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool NamedParts::itemChecked(const std::string& name) const {
  QAction* a = item(name);
  return a && a->isChecked();
}

// A second widget under the same name replaces the first in the lookup. The pointer comes back
// unchanged, which is why callers may cast it to the class they just created.
QWidget* NamedParts::named(QWidget* w, const char* name) {
  w->setObjectName(name);
  controls_[name] = w;
  return w;
}

QVBoxLayout* NamedParts::startForm(QWidget* form, QMenuBar*& bar) {
  auto* root = new QVBoxLayout(form);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  bar = new QMenuBar(form);
  bar->setObjectName("MainMenu");
  plat::keepAccessKeys(bar);
  root->setMenuBar(bar);
  return root;
}

QHBoxLayout* NamedParts::startSpeedBar(QWidget* form, QWidget*& bar, SpeedBoxes boxes) {
  bar = named(new QWidget(form), "SpeedBar");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 1, 2, 1);
  const menubuild::SpeedBarBoxes made =
      menubuild::buildSpeedBarBoxes(bar, [this](QWidget* w, const char* name) { return named(w, name); });
  boxes.fontBox = made.fontBox;
  boxes.fontSize = made.fontSize;
  boxes.editMode = made.editMode;
  boxes.editModeMode = made.editModeMode;
  boxes.shadeBox = made.shadeBox;
  boxes.dotCharBox = made.dotCharBox;
  // This list fixes the order from left to right. No stretch follows yet, so further buttons can
  // still be added directly after the boxes.
  for (QComboBox* b : {made.fontBox, made.fontSize, made.editMode, made.editModeMode, made.shadeBox, made.dotCharBox})
    layout->addWidget(b);
  return layout;
}

const NamedParts::ToolButton NamedParts::kStyleButtons[7] = {
    {"BoldButton", "B", "Sequences in bold type"},
    {"inColorButton", "Col", "Sequences in color"},
    {"monoButton", "B/W", "Monochrome"},
    {"normalColorButton", "N", "Normal view mode"},
    {"backColorButton", "Inv", "Back-colored view mode"},
    {"alignButton", "Str", "Information-based column shading"},
    {"backAlignButton", "StI", "Information-based background shading"}};

// The doubled ampersand in the last entry shows as one; a single one would mark an access key.
const NamedParts::ToolButton NamedParts::kEditButtons[8] = {
    {"reverseButton", "Rev", "Reverse mouse buttons"},
    {"insertButton", "+", "Insert gap with right mouse click"},
    {"deleteButton", "-", "Delete gap with right mouse click"},
    {"insertOtherButton", "+o", "Insert gap in all other sequences"},
    {"deleteOtherButton", "-o", "Delete gap in all other sequences"},
    {"shiftDownButton", "Blk", "Move downstream sequence as a locked block"},
    {"shiftUpButton", "Free", "Slide selected residues freely"},
    {"GandD", "G&&D", "Grab & Drag"}};

QHBoxLayout* NamedParts::startToolBar(QWidget* form, QWidget*& bar,
                                      std::initializer_list<std::span<const ToolButton>> groups) {
  bar = named(new QWidget(form), "Panel3");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 1, 2, 1);
  for (std::span<const ToolButton> group : groups)
    for (const ToolButton& b : group) {
      auto* t = new QToolButton(bar);
      named(t, b.name);
      t->setText(b.text);
      t->setToolTip(b.hint);
      // The buttons toggle independently: no exclusive group is set up here, so pressing one
      // doesn't release another.
      t->setCheckable(true);
      layout->addWidget(t);
    }
  return layout;
}

// Names in both lists must already be registered, as control() gives null for others and the
// result is used unchecked.
void NamedParts::finishBar(QVBoxLayout* root, QWidget* bar, QHBoxLayout* layout,
                           std::initializer_list<const char*> order, std::initializer_list<const char*> disabled) {
  for (const char* n : order) layout->addWidget(control(n));
  for (const char* n : disabled) control(n)->setEnabled(false);
  // Ignoring the width hint lets the window become narrower than the bar's row of buttons.
  bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The stretch must follow the last widget: it takes the spare width and keeps the controls
  // packed to the left.
  layout->addStretch(1);
  root->addWidget(bar);
}

void NamedParts::buildBody(QWidget* form, QVBoxLayout* root, int namesWidth, Body parts) {
  parts.body = named(new QWidget(form), "body");
  // Stretch 1 gives the body the spare height, as the bars are added with 0.
  root->addWidget(parts.body, 1);
  parts.panel1 = named(new QWidget(parts.body), "Panel1");
  parts.panel1->setGeometry(0, 0, namesWidth, 300);
  parts.panel2 = named(new QWidget(parts.panel1), "Panel2");
  parts.panel2->setGeometry(0, 0, namesWidth, 30);
  parts.names = named(new QWidget(parts.panel1), "Names");
  parts.namesBar = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Horizontal, parts.panel1), "NamesBar"));
  // With these steps the full range is 160 arrow clicks (800 / 5) or 20 pages (800 / 40).
  parts.namesBar->setRange(0, 800);
  parts.namesBar->setSingleStep(5);
  parts.namesBar->setPageStep(40);
  parts.rulerHost = named(new QWidget(parts.body), "rulerHost");
  parts.gridHost = named(new QWidget(parts.body), "gridHost");
  parts.horizontal = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Horizontal, parts.body), "HorizontalBar"));
  parts.vertical = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Vertical, parts.body), "VerticalBar"));
}

}  // namespace seqwin
