#include "imagefile/SaveInterruption.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int PartialFileSlots = PartialFileSlotCount;
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { SlotFree, SlotFilling, SlotActive };

// The states apart from the paths: setting up the states at start touches
// only them, and a path's page is touched only when a file is registered in
// its slot, so the many slots cost a process nothing until used.
std::atomic<int> slotStates[PartialFileSlots];
char slotPaths[PartialFileSlots][PATH_MAX];

// Blocking the signals keeps the handler off the thread that is creating a
// partial file, but not off the others: without these two, a handler running
// on another thread could look at the slots after the file is made and before
// it is registered, and leave it behind. A creator announces itself and then
// looks whether the process is dying; the handler says that it is and then
// waits for the announced creators, so each file is either registered before
// the handler looks or never made.
std::atomic<int> filesBeingCreated{0};
std::atomic<bool> dying{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

// Only async-signal-safe calls here: unlink, sigaction, raise.
void RemovePartialFilesAndDie(int signalNumber)
{
    const int error = errno;
    dying.store(true);
    while (filesBeingCreated.load() != 0) {
    }
    for (int ticket = 0; ticket < PartialFileSlots; ++ticket)
        if (slotStates[ticket].load(std::memory_order_acquire) == SlotActive)
            unlink(slotPaths[ticket]);
    // SA_RESETHAND has restored the default action; the raised signal is
    // delivered as soon as this handler returns and ends the process.
    raise(signalNumber);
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
        action.sa_handler = RemovePartialFilesAndDie;
        action.sa_flags = SA_RESETHAND;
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

int RegisterPartialFile(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    for (int ticket = 0; ticket < PartialFileSlots; ++ticket) {
        int expected = SlotFree;
        if (!slotStates[ticket].compare_exchange_strong(expected, SlotFilling, std::memory_order_acquire))
            continue;
        std::memcpy(slotPaths[ticket], path, length + 1);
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

void BlockInterrupts(sigset_t* saved)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : InterruptSignals)
        sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, saved);
    filesBeingCreated.fetch_add(1);
    if (!dying.load())
        return;
    // The process ends as soon as the handler on another thread has removed
    // what is registered; a file made now would outlive it. Withdrawn first,
    // so that the handler does not wait for this thread.
    filesBeingCreated.fetch_sub(1);
    for (;;)
        pause();
}

void RestoreInterrupts(const sigset_t* saved)
{
    filesBeingCreated.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, saved, nullptr);
}
