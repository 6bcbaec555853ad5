#pragma once
// The main frame's commands as the chart, matrix plotter and helical wheel windows' menus run
// them, from the frame an alignment window knows.
#include "analysis/TcForm.h"

class AlignMainWindow;

ChartHost chartHost(AlignMainWindow* mw);
