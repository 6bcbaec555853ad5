#pragma once
// Controls the text windows share: the font boxes and the ruler of the rich-text windows (the
// text window and the alignment print preview), and the residues-per-row and title-width boxes
// of the alignment's text layouts (the print preview and the text export).
#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QScrollBar;
class QToolButton;
namespace plat {
class RichEdit;
}

// The font boxes of a rich-text tool bar: the font name, the size and its up-down control.
struct FontBoxes {
  QComboBox* name = nullptr;
  QLineEdit* size = nullptr;
  QScrollBar* upDown = nullptr;
};
// Adds the boxes to the bar's row; the up-down control writes its position into the size box.
FontBoxes addFontBoxes(QWidget* bar, QHBoxLayout* row);
// Fills the name box with the installed families, keeping its text; `updating` is set meanwhile.
void fillFontList(QComboBox* name, bool& updating);
// Gives the selection the family the name box names, when the box lists it.
void applyFontName(const QComboBox* name, plat::RichEdit& edit);
// The font dialog for the selection; the text has the focus afterwards.
void chooseSelectionFont(plat::RichEdit& edit, QWidget* owner);
// The font size box's number for the selection, or with wholeWhenEmpty and nothing selected
// for the whole text (the caret stays). A number out of 1..1638 is put back in range with a
// message and the up-down control follows.
void applyFontSize(QLineEdit* box, QScrollBar* upDown, plat::RichEdit& edit, bool wholeWhenEmpty);

// The Undo, Cut, Copy and Paste buttons of a rich-text tool bar act on the text.
void wireEditButtons(QToolButton* undo, QToolButton* cut, QToolButton* copy, QToolButton* paste, plat::RichEdit* edit);

// The ruler over a rich-text pane, named "Ruler", 26 high: a tick at each tab stop (eight 'x'
// of its font apart), and the line "RulerLine" along it, as wide as the ruler leaves room for.
class TextRuler : public QWidget {
 public:
  // caption: the ruler's text, a tick for each of its tabs; none: ticks across the whole width.
  explicit TextRuler(QWidget* parent, std::function<std::string()> caption = {});
  QFrame* line() const { return line_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  std::function<std::string()> caption_;
  QFrame* line_;
};

// The residues-per-row and title-width boxes, each a number with an up-down bar whose upper
// arrow counts up: residues 20..200 in steps of 10, title characters 5..30.
struct LayoutBoxes {
  QLineEdit* resRead = nullptr;
  QScrollBar* resScroll = nullptr;
  QLineEdit* titleRead = nullptr;
  QScrollBar* titleScroll = nullptr;
};
struct LayoutBoxLabels {
  const char* residues;
  const char* title;
  int residuesShown;      // the residue box's first number
  bool titleEditable;     // the title box takes typing as well
  int barHeight;
};
// Puts the boxes in rows 0 and 1 of the grid (label, number, bar) and keeps each number in
// step with its bar.
LayoutBoxes addLayoutBoxes(QWidget* parent, QGridLayout* grid, const LayoutBoxLabels& l);
// A vertical up-down bar.
QScrollBar* upDownBar(QWidget* parent, const char* name, int min, int max, int step, int position, int height);
