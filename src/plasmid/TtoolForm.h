#pragma once
// The tool palette "Tools": one for the program, bound to the plasmid map window made or
// activated last. It chooses the mouse tool, and the colours and pen width of new objects.
#include <QPointer>
#include <QWidget>

class QMenu;
class QToolButton;
class QAction;
class TvecMapForm;

class TtoolForm : public QWidget {
  Q_OBJECT
 public:
  // The palette if one exists.
  static TtoolForm* instance();
  // A new palette bound to w (an earlier one is freed), "Select Object" pressed.
  static TtoolForm* make(TvecMapForm* w);
  // Binds the palette to w, making one when none exists.
  static void bind(TvecMapForm* w);
  // Frees the palette (a plasmid window closed); the next window makes a new one.
  static void release();
  // w goes away: the palette no longer names it.
  static void forget(TvecMapForm* w);

  QPointer<TvecMapForm> vecMap;

  QToolButton *aB = nullptr, *pB = nullptr, *osB = nullptr, *ocB = nullptr, *csB = nullptr, *ccB = nullptr,
              *bB = nullptr, *tB = nullptr, *arrowButton = nullptr, *ToolButton1 = nullptr, *cB = nullptr,
              *pcB = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* lineWidthItems[15] = {};  // N1pt1 ... N15pt1

  // Presses the button of a tool (0, 1, 2, 3, 5, 6, 7, 9, 10) and makes it the window's tool.
  void pressTool(int tool);
  void ReleaseOtherButtons(QToolButton* pressed);
  void cBClick();
  void pcBClick();
  void ToolButton1Click();
  void UncheckLineWidths();
  void lineWidthClick(int width);

 private:
  TtoolForm();
  QToolButton* toolButton(int tool) const;
};
