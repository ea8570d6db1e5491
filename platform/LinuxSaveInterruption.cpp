#include "platform/SaveInterruption.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int PartialFileSlots = PartialFileSlotCount;
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr const char* InterruptSignalNames[] = {"SIGINT", "SIGTERM", "SIGHUP"};
constexpr const char* OtherSignalName = "a signal";
constexpr int ExitStatusForSignal = 128;   // the shell's status of a command a signal ended

enum SlotState : int { SlotFree, SlotFilling, SlotActive };

// The states apart from the paths: setting up the states at start touches
// only them, and a path's page is touched only when a file is registered in
// its slot, so the many slots cost a process nothing until used.
std::atomic<int> slotStates[PartialFileSlots];
int slotFolders[PartialFileSlots];
char slotPaths[PartialFileSlots][PATH_MAX];

// Blocking the signals keeps the handler off the thread that is creating a
// partial file, but not off the others: without this count, a handler running
// on another thread could look at the slots after the file is made and before
// it is registered, and leave it behind. A creator announces itself and then
// looks whether a signal has arrived; the handler records the signal and then
// waits for the announced creators, so each file is either registered before
// the handler looks or never made.
std::atomic<int> filesBeingCreated{0};

// The copies in place under way (low bits) and the signal that arrived
// (high bits, 0 for none), in one word so that a copy cannot begin after the
// handler has decided to end the process, and a copy that ends cannot miss
// a signal that arrived while it ran.
constexpr int CopyCountMask = 0xFFFF;
constexpr int SignalShift = 16;
std::atomic<int> interruption{0};

std::atomic<InterruptionNotice> interruptionNotice{nullptr};

static_assert(sizeof(sigset_t) <= sizeof(InterruptMask::Saved), "the saved mask must fit its record");

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<InterruptionNotice>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

int CopiesUnderway(int state)
{
    return state & CopyCountMask;
}

int RecordedSignal(int state)
{
    return state >> SignalShift;
}

[[noreturn]] void WaitForTheEnd()
{
    for (;;)
        pause();
}

// Only async-signal-safe calls here: unlinkat, sigaction, pthread_sigmask,
// raise, and the notice, which is bound to the same.
[[noreturn]] void RemovePartialFilesAndDie(int signalNumber)
{
    while (filesBeingCreated.load() != 0) {
    }
    for (int ticket = 0; ticket < PartialFileSlots; ++ticket)
        if (slotStates[ticket].load(std::memory_order_acquire) == SlotActive)
            unlinkat(slotFolders[ticket], slotPaths[ticket], 0);
    if (const InterruptionNotice notice = interruptionNotice.load())
        notice(signalNumber);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    // Unblocked, so that the signal ends the process at once, whether this
    // runs in the handler (which blocks it) or after a copy in place.
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
    raise(signalNumber);
    _exit(ExitStatusForSignal + signalNumber);
}

void OnInterrupt(int signalNumber)
{
    const int error = errno;
    int state = interruption.load();
    do {
        // Already ending, or held until a copy in place is done; a second
        // Ctrl+C must not cut that copy short either.
        if (RecordedSignal(state) != 0) {
            errno = error;
            return;
        }
    } while (!interruption.compare_exchange_weak(state, state | signalNumber << SignalShift));
    if (CopiesUnderway(state) == 0)
        RemovePartialFilesAndDie(signalNumber);
    errno = error;
}

} // namespace

void InstallSaveInterruptHandlers()
{
    for (const int signalNumber : InterruptSignals) {
        struct sigaction previous {};
        if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        // The handler may return (a signal held during a copy in place): the
        // calls it interrupted go on rather than failing with EINTR.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int other : InterruptSignals)
            sigaddset(&action.sa_mask, other);
        sigaction(signalNumber, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int RegisterPartialFile(int folder, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length >= PATH_MAX)
        return -1;
    for (int ticket = 0; ticket < PartialFileSlots; ++ticket) {
        int expected = SlotFree;
        if (!slotStates[ticket].compare_exchange_strong(expected, SlotFilling, std::memory_order_acquire))
            continue;
        slotFolders[ticket] = folder;
        std::memcpy(slotPaths[ticket], name, length + 1);
        slotStates[ticket].store(SlotActive, std::memory_order_release);
        return ticket;
    }
    return -1;
}

void ForgetPartialFile(int ticket)
{
    if (ticket >= 0 && ticket < PartialFileSlots)
        slotStates[ticket].store(SlotFree, std::memory_order_release);
}

void BlockInterrupts(InterruptMask* saved)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : InterruptSignals)
        sigaddset(&blocked, signalNumber);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::memcpy(saved->Saved, &previous, sizeof previous);
    filesBeingCreated.fetch_add(1);
    if (RecordedSignal(interruption.load()) == 0)
        return;
    // The process ends as soon as the handler on another thread has removed
    // what is registered; a file made now would outlive it. Withdrawn first,
    // so that the handler does not wait for this thread.
    filesBeingCreated.fetch_sub(1);
    WaitForTheEnd();
}

void RestoreInterrupts(const InterruptMask* saved)
{
    filesBeingCreated.fetch_sub(1);
    sigset_t previous;
    std::memcpy(&previous, saved->Saved, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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
        RemovePartialFilesAndDie(RecordedSignal(state));
}

void SetInterruptionNotice(InterruptionNotice notice)
{
    interruptionNotice.store(notice);
}

const char* InterruptSignalName(int signalNumber)
{
    for (std::size_t i = 0; i < std::size(InterruptSignals); ++i)
        if (InterruptSignals[i] == signalNumber)
            return InterruptSignalNames[i];
    return OtherSignalName;
}
