#pragma once
// The save code and its callers have always found the safe file here; how a
// file is put in place differs by system, so it lives with the rest of that.
#include "platform/OutputFile.h"
