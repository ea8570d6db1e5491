#pragma once
#include <cstddef>

// A save that is cut short by an interruption (a signal; on Windows a
// console event such as Ctrl+C or the console's closing) must not leave a
// partial file behind. The handlers remove the partial files registered
// below and then end the process as the interruption itself would have, so
// that the exit status is what the shell expects of an interrupted command.
// "The signals" below are those interruptions.

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (a signal that was
// ignored when the program started stays ignored, as for nohup), and ignores
// SIGXFSZ so that a file size limit is an ordinary write error (EFBIG)
// rather than the silent end of the process; on Windows, a console control
// handler. Call once at start.
void InstallSaveInterruptHandlers();

// How many partial files can be known at once. The desktop app saves on its
// one thread, but a batch has a temporary file on every worker where the file
// system has no unnamed files; the slots are fixed so that the handler needs
// no allocation, and cost only address space until used.
inline constexpr int PartialFileSlotCount = 264;

// Names a partial file to remove if the process is interrupted: name within
// the open folder (or a path, with AT_FDCWD), which must stay open until the
// file is forgotten. Returns a ticket for ForgetPartialFile, or -1 when the
// name is too long or every slot is taken (the file is then simply not
// removed on interruption).
int RegisterPartialFile(int folder, const char* name);

// The file is complete, renamed or removed: no longer the handlers' business.
void ForgetPartialFile(int ticket);

// What BlockInterrupts saves for RestoreInterrupts: the system's own record
// (a signal mask), which callers only hand back.
struct InterruptMask {
    alignas(std::max_align_t) unsigned char Saved[128];
};

// Hold back the signals above while a partial file is created and
// registered, so that no file exists that a handler would not know of; a
// handler on another thread waits until the file is registered, and once a
// signal has arrived, entering never returns (the process is ending).
// Between the two, nothing that may take a lock (no allocation, no stdio).
void BlockInterrupts(InterruptMask* saved);
void RestoreInterrupts(const InterruptMask* saved);

// Never returns once one of the signals above has arrived: the process is
// ending, and what fails from then on (a temporary file the handler removed
// under a rename) is no failure to report. Called after the failure and
// before its report, it keeps back every report that the signal caused.
void HoldIfInterrupted();

// Around the copy of an image into a file written in place (its other hard
// links see it at once, so there is no old file to fall back on): a signal
// that arrives on any thread meanwhile is held, and acted on when the last
// such copy ends, so the file holds either its old content or the whole new
// one. Once a signal has arrived, beginning never returns.
void BeginInPlaceWrite();
void EndInPlaceWrite();

// A function the handler calls when the process is about to end from a
// signal, after the partial files are removed: it may use async-signal-safe
// calls only, and the data it reads must outlive the process or be taken
// away (null) inside a BlockInterrupts section. The number says which
// signal, in the system's own numbering: only InterruptSignalName reads it.
using InterruptionNotice = void (*)(int signalNumber);
void SetInterruptionNotice(InterruptionNotice notice);

// "SIGINT", "SIGTERM" or "SIGHUP"; on Windows "Ctrl+C", "Ctrl+Break" or "the
// console's closing"; "a signal" for any other. Async-signal-safe.
const char* InterruptSignalName(int signalNumber);
