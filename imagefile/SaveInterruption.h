#pragma once
#include <signal.h>

// A save that is cut short by a signal must not leave a partial file behind.
// The handlers remove the partial files registered below and then end the
// process with the signal's own default action, so that the exit status is
// what the shell expects of an interrupted command.

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (a signal that was
// ignored when the program started stays ignored, as for nohup), and ignores
// SIGXFSZ so that a file size limit is an ordinary write error (EFBIG)
// rather than the silent end of the process. Call once at start.
void InstallSaveInterruptHandlers();

// How many partial files can be known at once. The desktop app saves on its
// one thread, but a batch has a temporary file on every worker where the file
// system has no unnamed files; the slots are fixed so that the handler needs
// no allocation, and cost only address space until used.
inline constexpr int PartialFileSlotCount = 264;

// Names a partial file to remove if the process is interrupted. Returns a
// ticket for ForgetPartialFile, or -1 when the path is too long or every slot
// is taken (the file is then simply not removed on interruption).
int RegisterPartialFile(const char* path);

// The file is complete, renamed or removed: no longer the handlers' business.
void ForgetPartialFile(int ticket);

// Hold back the signals above while a partial file is created and
// registered, so that no file exists that a handler would not know of; a
// handler on another thread waits until the file is registered. Between the
// two, nothing that may take a lock (no allocation).
void BlockInterrupts(sigset_t* saved);
void RestoreInterrupts(const sigset_t* saved);
