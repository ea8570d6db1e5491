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

struct PartialFileSlot {
    std::atomic<int> State;
    char Path[PATH_MAX];
};

// Zero from the start, in the zero-filled data of the program: the path
// left uninitialised made the compiler clear every slot's state at start-up,
// touching a fresh page per slot (264 page faults, some 3 ms of every run).
constinit PartialFileSlot partialFiles[PartialFileSlots]{};

static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

// Only async-signal-safe calls here: unlink, sigaction, raise.
void RemovePartialFilesAndDie(int signalNumber)
{
    const int error = errno;
    for (auto& slot : partialFiles)
        if (slot.State.load(std::memory_order_acquire) == SlotActive)
            unlink(slot.Path);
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
        auto& slot = partialFiles[ticket];
        if (!slot.State.compare_exchange_strong(expected, SlotFilling, std::memory_order_acquire))
            continue;
        std::memcpy(slot.Path, path, length + 1);
        slot.State.store(SlotActive, std::memory_order_release);
        return ticket;
    }
    return -1;
}

void ForgetPartialFile(int ticket)
{
    if (ticket >= 0 && ticket < PartialFileSlots)
        partialFiles[ticket].State.store(SlotFree, std::memory_order_release);
}

void BlockInterrupts(sigset_t* saved)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : InterruptSignals)
        sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, saved);
}

void RestoreInterrupts(const sigset_t* saved)
{
    pthread_sigmask(SIG_SETMASK, saved, nullptr);
}
