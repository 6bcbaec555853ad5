// Pictures and text out of the trace window: the bitmap copy, the information report and
// the value export.
#include "traces/TABIForm.h"

void TABIForm::Copytracewindowasabitmap1Click() {}
void TABIForm::Info1Click() {}
void TABIForm::Exporttracevalues1Click() {}
bool TABIForm::ExportTraceValues(const std::string&) { return false; }
