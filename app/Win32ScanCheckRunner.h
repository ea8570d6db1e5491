#pragma once
#include "app/FiguresLine.h"
#include "settings/ScanCheck.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

// Runs the dialog's scan checks on a worker thread, one at a time, each
// after its request's delay, and reports on the interface thread. A newer
// request replaces one that waits; one that arrives while a check runs
// waits for it, so the reader's memory is never needed twice at once.
// The window's timer and a posted message carry the events: its procedure
// hands the timer's WM_TIMER to OnTimer and the message to OnFinished.
class Win32ScanCheckRunner {
public:
    using Report = std::function<void(std::uint64_t generation, const ScanCheck& result)>;
    using Check = std::function<ScanCheck(const BarcodeSettings& settings)>;

    Win32ScanCheckRunner(HWND window, UINT_PTR timerId, UINT finishedMessage, Report report,
                         Check check = CheckOutputScans);
    // Waits for a running check: it uses the face and the renderer, which
    // must outlive it. The size limit on checks keeps that wait short.
    ~Win32ScanCheckRunner();
    Win32ScanCheckRunner(const Win32ScanCheckRunner&) = delete;
    Win32ScanCheckRunner& operator=(const Win32ScanCheckRunner&) = delete;

    void Request(const ScanCheckRequest& request);
    void Cancel();
    void OnTimer();
    void OnFinished();

private:
    void StartWaiting();

    HWND window_;
    UINT_PTR timerId_;
    UINT finishedMessage_;
    Report report_;
    Check check_;
    bool delaying_ = false;
    std::optional<ScanCheckRequest> waiting_;
    // Written by the worker before it posts; read once it has been joined.
    std::uint64_t finishedGeneration_ = 0;
    ScanCheck finishedResult_{};
    std::thread worker_;
};
