// The chart window as the row and column graph of a matrix plotter.
#include "analysis/TcForm.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

// Turns one row or column of a plotter's table into an area chart and keeps the chart, number box,
// scroll bar and framed cell on the same line. OpenRowGraph sets the view up and needs sourcePlot
// to be in place. Key, box, scroll and radio button input then goes through moveToLine, which
// redraws with PlotMatrixLine and moves the plotter's frame; FollowPlot brings a move of the frame
// back here. Line indexes are 0-based, while the table's first and last bounds and the scroll bar
// count from 1.
QPointer<TcForm> TcForm::rowGraphLink;

void TcForm::ClearRowGraphLink() { rowGraphLink = nullptr; }

// Gives the table's own number for a 0-based line, or an empty string without a plotter or outside
// the labels.
std::string TcForm::lineLabel(int line) const {
  if (!sourcePlot) return {};
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  const auto& labels = columnMode ? t.columnLabels : t.rowLabels;
  return line >= 0 && size_t(line) < labels.size() ? std::to_string(labels[size_t(line)]) : std::string();
}

void TcForm::OpenRowGraph() {
  if (!sourcePlot) return;
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  if (t.empty()) return;
  setWindowTitle("M(xy) single row data plot");
  const bool framed = sourcePlot->selectedColumn() >= 0 && sourcePlot->selectedRow() >= 0;
  columnMode = false;
  const int line = framed ? sourcePlot->selectedRow() : t.firstRow - 1;
  graphTitle = "Row " + std::to_string(t.rowLabels[size_t(line)]);
  bottomCaption = "Column number";
  leftCaption = "Data value";
  plat::ChartAxis& left = chart().left;
  left.automatic = false;
  // The scale is set once from the whole table, so rows and columns shown later can be compared by
  // height. The step is an eighth of the maximum cut to one decimal: maxValue 7 gives 8.4, then
  // 10.5 cut to 10, so a step of 1.
  left.maximum = t.maxValue * 1.2;
  const double a = std::trunc(left.maximum * 0.125 * 10);
  left.increment = a * 0.1;
  left.minimum = 0;
  currentLine = line;
  laidOut = true;
  matrixMode = true;
  PlotMatrixLine(false, graphTitle, currentLine, leftCaption, bottomCaption);
  colorCheck->hide();
  for (QLabel* l : {xPosLabel, yPosLabel, valLabel}) {
    l->move(5, l->y());
    l->show();
  }
  matrixPanel->show();
  // The blockers hold until the method returns, so filling the box and the scroll bar does not
  // count as user input.
  const QSignalBlocker b1(rowNumBox), b2(rowScroll);
  rowNumBox->setText(QString::fromStdString(lineLabel(line)));
  rowLabel->setText("Row:");
  rowScroll->setRange(t.firstRow, t.lastRow);
  rowScroll->setValue(framed ? sourcePlot->selectedRow() + 1 : t.firstRow);
  horizCheck->setChecked(true);
  vertCheck->setChecked(false);
  FormResize();
}

void TcForm::PlotMatrixLine(bool colMode, const std::string& title, int line, const std::string& left,
                            const std::string& bottom) {
  if (!sourcePlot) return;
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  chart().title1.clear();
  chart().title2.clear();
  chart().setTitle(title);
  chart().left.caption = left;
  chart().bottom.caption = bottom;
  // The previous line's series goes first, so the chart holds a single area curve however often
  // the line changes.
  if (areaSeries) chart().removeSeries(areaSeries);
  areaSeries = &chart().addSeries(plat::SeriesKind::Area);
  areaSeries->marksVisible = false;
  areaSeries->color = 0x0000FF;  // red
  if (!colMode) {
    for (int c = t.firstColumn - 1; c <= t.lastColumn - 1; ++c) areaSeries->add(c + 1, t.at(line, c));
  } else {
    for (int r = t.firstRow - 1; r <= t.lastRow - 1; ++r) areaSeries->add(r + 1, t.at(r, line));
  }
  Chart1->update();
  // The marker and its read-outs belong to a point of the curve just replaced.
  if (marker->isVisible()) {
    hideMarkers();
    for (QLabel* l : {xPosLabel, yPosLabel, valLabel}) l->clear();
  }
}

void TcForm::moveToLine(int line, bool fromPlot) {
  if (!sourcePlot) return;
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  currentLine = line;
  graphTitle = (columnMode ? "Column " : "Row ") + lineLabel(line);
  bottomCaption = columnMode ? "Row number" : "Column number";
  PlotMatrixLine(columnMode, graphTitle, currentLine, leftCaption, bottomCaption);
  {
    // syncing_ is not raised yet, so the blockers are what stops these two writes from signalling
    // a second move.
    const QSignalBlocker b1(rowNumBox), b2(rowScroll);
    rowNumBox->setText(QString::fromStdString(lineLabel(line)));
    rowScroll->setValue(line + 1);
  }
  (void)t;
  // The plotter's frame moves along when a cell is framed there.
  if (!fromPlot && !syncing_) {
    const int c = sourcePlot->selectedColumn(), r = sourcePlot->selectedRow();
    if (c >= 0 && r >= 0) {
      syncing_ = true;
      if (columnMode) sourcePlot->SelectCell(line, r);
      else sourcePlot->SelectCell(c, line);
      syncing_ = false;
    }
  }
}

void TcForm::FollowPlot() {
  if (!sourcePlot || !matrixMode || syncing_) return;
  const int line = columnMode ? sourcePlot->selectedColumn() : sourcePlot->selectedRow();
  // When the frame is gone the last line stays on show.
  if (line < 0) return;
  moveToLine(line, true);
}

void TcForm::keyPressEvent(QKeyEvent* e) {
  // A focused scroll bar handles the arrows itself; otherwise they step the line and go no
  // further.
  if (matrixMode && !rowScroll->hasFocus() && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
    FormKeyDown(e->key());
    return;
  }
  plat::ChildForm::keyPressEvent(e);
}

void TcForm::FormKeyDown(int key) {
  if (!matrixMode || !sourcePlot) return;
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  const int lo = (columnMode ? t.firstColumn : t.firstRow) - 1, hi = (columnMode ? t.lastColumn : t.lastRow) - 1;
  int line = currentLine;
  if (key == Qt::Key_Down) ++line;
  else if (key == Qt::Key_Up) --line;
  line = std::clamp(line, lo, hi);
  if (line != currentLine) moveToLine(line, false);
}

void TcForm::rowNumBoxChange() {
  if (!matrixMode || !sourcePlot || syncing_) return;
  const std::string text = plat::toDocText(rowNumBox->text());
  if (text.empty()) return;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    plat::showMessage(text + " is not a valid integer");
    return;
  }
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  const auto& labels = columnMode ? t.columnLabels : t.rowLabels;
  const int lo = (columnMode ? t.firstColumn : t.firstRow) - 1, hi = (columnMode ? t.lastColumn : t.lastRow) - 1;
  // The text is compared with the labels as written, so "007" does not find label 7. The first
  // match wins, and an unknown number leaves the graph as it is.
  for (int i = lo; i <= hi && size_t(i) < labels.size(); ++i)
    if (std::to_string(labels[size_t(i)]) == text) {
      moveToLine(i, false);
      return;
    }
}

void TcForm::rowScrollChange() {
  if (!matrixMode || !sourcePlot || syncing_) return;
  moveToLine(rowScroll->value() - 1, false);
}

void TcForm::horizCheckClick() {
  if (!matrixMode || !sourcePlot) return;
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  columnMode = false;
  int line = currentLine;
  if (sourcePlot->selectedColumn() >= 0 && sourcePlot->selectedRow() >= 0) line = sourcePlot->selectedRow();
  line = std::clamp(line, t.firstRow - 1, t.lastRow - 1);
  {
    // A new range can force a new scroll value, and its signal would start a move before the line
    // is settled; moveToLine sets the value afterwards.
    const QSignalBlocker b(rowScroll);
    rowScroll->setRange(t.firstRow, t.lastRow);
  }
  rowLabel->setText("Row:");
  moveToLine(line, false);
}

void TcForm::vertCheckClick() {
  if (!matrixMode || !sourcePlot) return;
  const analysis::MatrixTable& t = sourcePlot->matrixTable();
  columnMode = true;
  int line = currentLine;
  // The framed cell decides which column opens, so switching direction keeps that cell on the
  // curve.
  if (sourcePlot->selectedColumn() >= 0 && sourcePlot->selectedRow() >= 0) line = sourcePlot->selectedColumn();
  line = std::clamp(line, t.firstColumn - 1, t.lastColumn - 1);
  {
    const QSignalBlocker b(rowScroll);
    rowScroll->setRange(t.firstColumn, t.lastColumn);
  }
  rowLabel->setText("Column:");
  moveToLine(line, false);
}
