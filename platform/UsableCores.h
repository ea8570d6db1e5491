#pragma once

// The cores this process may run on (an affinity mask, a container's share),
// not all that the machine has; at least 1.
int UsableCoreCount();
