#pragma once
// Moved to the platform layer so subsystem windows can implement it.
#include "platform/childwindow.h"
