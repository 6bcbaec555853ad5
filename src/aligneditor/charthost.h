#pragma once
// The main frame's commands as the chart and helical wheel windows' menus run them.
#include "analysis/TcForm.h"

class AlignMainWindow;

ChartHost chartHostFor(AlignMainWindow* mw);
