#pragma once
#include "platform/SaveInterruption.h"

// What every system's interruption handling keeps alike: the record of the
// interruption that arrived, the copies in place that hold it back, and the
// threads creating partial files that its end must wait for. Only lock-free
// atomics, so that a signal handler may use all of it.

// Each system's own ending, given by its interruption file: WaitForTheEnd
// parks the calling thread while the process ends; EndFromInterruption
// removes what is partial, calls the notice and ends the process as the
// interruption would.
[[noreturn]] void WaitForTheEnd();
[[noreturn]] void EndFromInterruption(int signalNumber);

enum class InterruptionVerdict {
    AlreadyRecorded,   // one arrived before: the process is ending, or will once the copies in place end
    HeldForCopies,     // recorded; the last copy in place to end ends the process
    EndNow,            // recorded, and nothing holds it back
};

// What a handler does first with an interruption (signalNumber > 0).
InterruptionVerdict RecordInterruption(int signalNumber);

// Around the creation and registration of a partial file. Entering never
// returns once an interruption is recorded: a file made then would outlive
// the removal.
void EnterFileCreation();
void LeaveFileCreation();

// Whether a thread is between EnterFileCreation and LeaveFileCreation;
// EndFromInterruption waits for none before it removes the partial files.
bool FileCreationsUnderway();

InterruptionNotice CurrentInterruptionNotice();
