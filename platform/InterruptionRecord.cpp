#include "platform/InterruptionRecord.h"

#include <atomic>

namespace {

// Held off a thread's own creations by the caller (a blocked signal, or the
// console's handler thread waiting), but not off the others': without this
// count, a handler running on another thread could look at the partial files
// after one is made and before it is registered, and leave it behind. A
// creator announces itself and then looks whether an interruption has
// arrived; the handler records it and then waits for the announced creators,
// so each file is either registered before the handler looks or never made.
std::atomic<int> filesBeingCreated{0};

// The copies in place under way (low bits) and the interruption that arrived
// (high bits, 0 for none), in one word so that a copy cannot begin after the
// handler has decided to end the process, and a copy that ends cannot miss
// an interruption that arrived while it ran.
constexpr int CopyCountMask = 0xFFFF;
constexpr int SignalShift = 16;
std::atomic<int> interruption{0};

std::atomic<InterruptionNotice> interruptionNotice{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<InterruptionNotice>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

int CopiesUnderway(int state)
{
    return state & CopyCountMask;
}

int RecordedSignal(int state)
{
    return state >> SignalShift;
}

} // namespace

InterruptionVerdict RecordInterruption(int signalNumber)
{
    int state = interruption.load();
    do {
        // Already ending, or held until a copy in place is done; a second
        // interruption must not cut that copy short either.
        if (RecordedSignal(state) != 0)
            return InterruptionVerdict::AlreadyRecorded;
    } while (!interruption.compare_exchange_weak(state, state | signalNumber << SignalShift));
    return CopiesUnderway(state) == 0 ? InterruptionVerdict::EndNow : InterruptionVerdict::HeldForCopies;
}

void EnterFileCreation()
{
    filesBeingCreated.fetch_add(1);
    if (RecordedSignal(interruption.load()) == 0)
        return;
    // The process ends as soon as the handler on another thread has removed
    // what is registered; a file made now would outlive it. Withdrawn first,
    // so that the handler does not wait for this thread.
    filesBeingCreated.fetch_sub(1);
    WaitForTheEnd();
}

void LeaveFileCreation()
{
    filesBeingCreated.fetch_sub(1);
}

bool FileCreationsUnderway()
{
    return filesBeingCreated.load() != 0;
}

InterruptionNotice CurrentInterruptionNotice()
{
    return interruptionNotice.load();
}

void HoldIfInterrupted()
{
    if (RecordedSignal(interruption.load()) != 0)
        WaitForTheEnd();
}

void BeginInPlaceWrite()
{
    int state = interruption.load();
    do {
        if (RecordedSignal(state) != 0)
            WaitForTheEnd();
    } while (!interruption.compare_exchange_weak(state, state + 1));
}

void EndInPlaceWrite()
{
    const int state = interruption.fetch_sub(1);
    if (CopiesUnderway(state) == 1 && RecordedSignal(state) != 0)
        EndFromInterruption(RecordedSignal(state));
}

void SetInterruptionNotice(InterruptionNotice notice)
{
    interruptionNotice.store(notice);
}
