/*
 * Defines the shared dialog pointer, null until the start-up code assigns it.
 */
#include "app/TresidueWarnForm.h"

TresidueWarnForm* residueWarnForm = nullptr;
