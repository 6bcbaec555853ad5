#pragma once
// The warning that residue characters are being ignored by a computation; the dialog
// itself lives with the alignment window, which shows it too.
#include "aligneditor/TresidueWarnForm.h"

// The instance the program's entry function makes at start-up; it lives for the whole run.
extern TresidueWarnForm* residueWarnForm;
