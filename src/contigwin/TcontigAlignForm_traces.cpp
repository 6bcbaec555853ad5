// Opening trace review windows from the contig window.
#include "contigwin/TcontigAlignForm.h"

void TcontigAlignForm::SeqDblClick(int, int) {}
void TcontigAlignForm::NamesDblClick(int, int) {}
void TcontigAlignForm::OpenTraceSummaryAt(int, int) {}
void TcontigAlignForm::OpenTraceSummary(int) {}
