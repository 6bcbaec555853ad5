/*
 * Default way to show a child window; null is ignored.
 */
#include "aligneditor/alignmainwindow.h"

#include <QWidget>

void AlignMainWindow::addChildWindow(QWidget* w) {
  if (w) w->show();
}
