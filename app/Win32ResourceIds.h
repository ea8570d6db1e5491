#pragma once
// Ids of the resources linked into the program, shared by the resource
// script and the code; macros because the resource compiler reads them.
#define LUMISTRAND_ICON_RESOURCE 1
