#include "app/Win32ScanCheckRunner.h"

#include <utility>

Win32ScanCheckRunner::Win32ScanCheckRunner(HWND window, UINT_PTR timerId, UINT finishedMessage, Report report,
                                           Check check)
    : window_(window), timerId_(timerId), finishedMessage_(finishedMessage), report_(std::move(report)),
      check_(std::move(check))
{
}

Win32ScanCheckRunner::~Win32ScanCheckRunner()
{
    // The worker's report, posted to a window that may be gone, is dropped.
    if (worker_.joinable())
        worker_.join();
}

void Win32ScanCheckRunner::Request(const ScanCheckRequest& request)
{
    waiting_ = request;
    // A later keystroke moves the start of a delayed check further out.
    delaying_ = SetTimer(window_, timerId_, static_cast<UINT>(request.DelayMs > 0 ? request.DelayMs : 0), nullptr) != 0;
    if (!delaying_)
        StartWaiting();
}

void Win32ScanCheckRunner::Cancel()
{
    waiting_.reset();
    KillTimer(window_, timerId_);
    delaying_ = false;
}

void Win32ScanCheckRunner::OnTimer()
{
    KillTimer(window_, timerId_);
    delaying_ = false;
    StartWaiting();
}

void Win32ScanCheckRunner::StartWaiting()
{
    // A running check ends with OnFinished, which starts the waiting one.
    if (!waiting_ || worker_.joinable() || delaying_)
        return;
    const ScanCheckRequest request = *std::exchange(waiting_, std::nullopt);
    worker_ = std::thread([this, request] {
        finishedResult_ = check_(request.Settings);
        finishedGeneration_ = request.Generation;
        PostMessageW(window_, finishedMessage_, 0, 0);
    });
}

void Win32ScanCheckRunner::OnFinished()
{
    if (!worker_.joinable())
        return;
    worker_.join();
    report_(finishedGeneration_, finishedResult_);
    StartWaiting();
}
