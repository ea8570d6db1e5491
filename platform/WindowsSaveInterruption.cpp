#include "platform/SaveInterruption.h"

#include "platform/InterruptionRecord.h"

#include <iterator>
#include <windows.h>

// A console event is handled on a thread of its own that the system starts
// for it, while the others go on: so the handler takes the place of the
// signal handler, with the same record of creators and copies, and ends the
// process itself. It ends it with TerminateProcess, as the default handler
// would (STATUS_CONTROL_C_EXIT), and not with ExitProcess, which would run
// the C runtime's and the libraries' cleanup under locks that the other
// threads, stopped anywhere, may hold.
//
// The temporary files of a save are delete-pending until their commit,
// which runs inside a BlockInterrupts section: the system removes them as
// the process ends, so no name needs to be known here.

namespace {

constexpr DWORD HandledEvents[] = {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT,
                                   CTRL_SHUTDOWN_EVENT};
constexpr const char* HandledEventNames[] = {"Ctrl+C", "Ctrl+Break", "the console's closing", "logoff",
                                             "shutdown"};
constexpr const char* OtherEventName = "a signal";
constexpr UINT InterruptedExitCode = 0xC000013A;   // STATUS_CONTROL_C_EXIT

// 0 is Ctrl+C's own code and "nothing arrived" in the interruption
// record, so the events are recorded one up.
int SignalNumberOf(DWORD event)
{
    return static_cast<int>(event) + 1;
}

bool IsHandled(DWORD event)
{
    for (const DWORD handled : HandledEvents)
        if (handled == event)
            return true;
    return false;
}

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (!IsHandled(event))
        return FALSE;
    const int signalNumber = SignalNumberOf(event);
    if (RecordInterruption(signalNumber) == InterruptionVerdict::EndNow)
        EndFromInterruption(signalNumber);
    // Ending already, or held until a copy in place is done. The console's
    // closing ends the process once this returns, so it waits here for the
    // end the other thread or the copy brings.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForTheEnd();
    return TRUE;
}

} // namespace

[[noreturn]] void WaitForTheEnd()
{
    for (;;)
        Sleep(INFINITE);
}

// The temporary files are delete-pending from their first moment, so ending
// the process removes them; only the creations under way are waited for.
[[noreturn]] void EndFromInterruption(int signalNumber)
{
    while (FileCreationsUnderway())
        SwitchToThread();
    if (const InterruptionNotice notice = CurrentInterruptionNotice())
        notice(signalNumber);
    TerminateProcess(GetCurrentProcess(), InterruptedExitCode);
    WaitForTheEnd();
}

void InstallSaveInterruptHandlers()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// Nothing here needs a name to remove: see the top of the file.
int RegisterPartialFile(int, const char*)
{
    return -1;
}

void ForgetPartialFile(int)
{
}

void BlockInterrupts(InterruptMask*)
{
    EnterFileCreation();
}

void RestoreInterrupts(const InterruptMask*)
{
    LeaveFileCreation();
}

const char* InterruptSignalName(int signalNumber)
{
    for (std::size_t i = 0; i < std::size(HandledEvents); ++i)
        if (SignalNumberOf(HandledEvents[i]) == signalNumber)
            return HandledEventNames[i];
    return OtherEventName;
}
