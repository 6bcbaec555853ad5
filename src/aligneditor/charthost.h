#pragma once
// The frame's commands for the chart window and the matrix plotter, from the frame an
// alignment window knows.
#include "analysis/TcForm.h"

class AlignMainWindow;

ChartHost chartHost(AlignMainWindow* mw, QWidget* self);
