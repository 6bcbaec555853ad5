// The main frame's matrix plotters: the RNA menu's empty plotter, tables opened by
// content, and the plotters other windows ask for.
#include "aligneditor/charthost.h"
#include "app/TAlignMainForm.h"
#include "matrixplot/TdPlotForm.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>

void TAlignMainForm::wireMatrixCommands() {
  wire("MatrixPlotter1", &TAlignMainForm::MatrixPlotter1Click);
  // The lookup can yield null, so the action is tested before it is enabled.
  if (QAction* a = item("MatrixPlotter1")) a->setEnabled(true);
}

void TAlignMainForm::MatrixPlotter1Click(QObject*) {
  // The empty path makes openMatrixTable skip its read, so the plotter opens without a table.
  openMatrixTable("", "Matrix Plotter: opened from Velmora Main Window");
}

QWidget* TAlignMainForm::openMatrixTable(const std::string& path, const std::string& caption, bool grey) {
  auto* w = new TdPlotForm(nullptr, chartHost(this));
  w->setWindowTitle(plat::fromDocText(caption));
  // Set before the table is read; when grey is false the form keeps the mode it was built with.
  if (grey) w->colourMode = false;
  if (!path.empty()) w->ReadDataTable(path);
  return w;
}

// Any kind but MatrixPlotter returns false before a window is made. True means a plotter was
// created, and says nothing about what ReadDataTable found.
bool TAlignMainForm::openPlotWindow(PlotWindow kind, const std::string& caption, QWidget* source,
                                    const std::string& tablePath) {
  (void)source;
  if (kind != PlotWindow::MatrixPlotter) return false;
  openMatrixTable(tablePath, caption);
  return true;
}
