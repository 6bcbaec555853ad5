#pragma once
// The form parts the alignment and contig windows build alike: controls and menu items kept by name, the
// menu bar, the speed and tool bars, and the display area with its names panel and scroll bars.
#include <initializer_list>
#include <map>
#include <span>
#include <string>

class QAction;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QMenuBar;
class QScrollBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace seqwin {

class NamedParts {
 public:
  // Controls and menu items by their form names.
  QToolButton* button(const std::string& name) const;
  QAction* item(const std::string& name) const;
  QMenu* menu(const std::string& name) const;
  QWidget* control(const std::string& name) const;
  bool buttonDown(const std::string& name) const;
  void setItemChecked(const std::string& name, bool checked);
  bool itemChecked(const std::string& name) const;

 protected:
  NamedParts() = default;
  ~NamedParts() = default;

  // Gives w its form name and keeps it under that name.
  QWidget* named(QWidget* w, const char* name);

  // The window's layout with the menu bar "MainMenu" on top, for the window's menus.
  QVBoxLayout* startForm(QWidget* form, QMenuBar*& bar);

  // The speed bar "SpeedBar", opened by the six boxes both windows have (font, size, edit
  // mode, insert or overwrite, shade threshold, dot character), already in its layout.
  struct SpeedBoxes {
    QComboBox *&fontBox, *&fontSize, *&editMode, *&editModeMode, *&shadeBox, *&dotCharBox;
  };
  QHBoxLayout* startSpeedBar(QWidget* form, QWidget*& bar, SpeedBoxes boxes);

  // The tool-button bar "Panel3": a checkable button for each entry, the groups in order.
  struct ToolButton {
    const char* name;
    const char* text;
    const char* hint;
  };
  QHBoxLayout* startToolBar(QWidget* form, QWidget*& bar, std::initializer_list<std::span<const ToolButton>> groups);
  // The groups both bars have: type, colour and the four view modes; then the gap, slide
  // and drag modes.
  static const ToolButton kStyleButtons[7];
  static const ToolButton kEditButtons[8];

  // Ends a bar: the controls named in `order` go in after what it holds, those in `disabled`
  // stand disabled, and the bar may be narrower than its controls, so a tiled window keeps
  // its rows in view.
  void finishBar(QVBoxLayout* root, QWidget* bar, QHBoxLayout* layout, std::initializer_list<const char*> order,
                 std::initializer_list<const char*> disabled);

  // The display area "body" under the bars: the names panel Panel1 (namesWidth wide) with
  // the ruler header Panel2, the names list and its scroll bar, then the ruler and grid
  // hosts and the two scroll bars of the rows. The layout code places them.
  struct Body {
    QWidget *&body, *&panel1, *&panel2, *&names;
    QScrollBar*& namesBar;
    QWidget *&rulerHost, *&gridHost;
    QScrollBar *&horizontal, *&vertical;
  };
  void buildBody(QWidget* form, QVBoxLayout* root, int namesWidth, Body parts);

 public:
  // By name; the window's command parts add the items and buttons they build.
  std::map<std::string, QAction*> items_;
  std::map<std::string, QWidget*> controls_;
};

}  // namespace seqwin
