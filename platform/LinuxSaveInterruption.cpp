#include "platform/SaveInterruption.h"

#include "platform/InterruptionRecord.h"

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

static_assert(sizeof(sigset_t) <= sizeof(InterruptMask::Saved), "the saved mask must fit its record");

void OnInterrupt(int signalNumber)
{
    const int error = errno;
    if (RecordInterruption(signalNumber) == InterruptionVerdict::EndNow)
        EndFromInterruption(signalNumber);
    errno = error;
}

} // namespace

[[noreturn]] void WaitForTheEnd()
{
    for (;;)
        pause();
}

// Only async-signal-safe calls here: unlinkat, sigaction, pthread_sigmask,
// raise, and the notice, which is bound to the same.
[[noreturn]] void EndFromInterruption(int signalNumber)
{
    while (FileCreationsUnderway()) {
    }
    for (int ticket = 0; ticket < PartialFileSlots; ++ticket)
        if (slotStates[ticket].load(std::memory_order_acquire) == SlotActive)
            unlinkat(slotFolders[ticket], slotPaths[ticket], 0);
    if (const InterruptionNotice notice = CurrentInterruptionNotice())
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
    EnterFileCreation();
}

void RestoreInterrupts(const InterruptMask* saved)
{
    LeaveFileCreation();
    sigset_t previous;
    std::memcpy(&previous, saved->Saved, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

const char* InterruptSignalName(int signalNumber)
{
    for (std::size_t i = 0; i < std::size(InterruptSignals); ++i)
        if (InterruptSignals[i] == signalNumber)
            return InterruptSignalNames[i];
    return OtherSignalName;
}
