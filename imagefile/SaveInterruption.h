#pragma once
// The save code and its callers have always found the interruption handling
// here; it lives with the rest of what differs by system.
#include "platform/SaveInterruption.h"
