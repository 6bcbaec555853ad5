// Mouse handling of the contig window.
#include "contigwin/TcontigAlignForm.h"

void TcontigAlignForm::cancelPendingTitleClick() {}
