#pragma once
#include "tests/cli/CliProcess.h"
#include "tests/support/HeapPeak.h"

#include <unistd.h>

// The program whose memory a test measures from outside (peak resident size,
// an address-space limit): the shipped build's. Under AddressSanitizer this
// build's program carries shadow memory and a quarantine that swamp such
// figures, so it is the plain build's program when one is known
// (LUMISTRAND_PLAIN_BUILD), else null and the test is skipped.
inline const char* MeasuredCliPath()
{
#if !LUMISTRAND_ADDRESS_SANITIZER
    return LUMISTRAND_CLI_PATH;
#elif defined(LUMISTRAND_PLAIN_CLI_PATH)
    return access(LUMISTRAND_PLAIN_CLI_PATH, X_OK) == 0 ? LUMISTRAND_PLAIN_CLI_PATH : nullptr;
#else
    return nullptr;
#endif
}
