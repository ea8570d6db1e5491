#include "app/ScanCheckRunner.h"

#include <QMetaObject>

#include <utility>

ScanCheckRunner::ScanCheckRunner(Report report, QObject* parent, Check check)
    : QObject(parent), report_(std::move(report)), check_(std::move(check))
{
    delay_.setSingleShot(true);
    connect(&delay_, &QTimer::timeout, this, &ScanCheckRunner::StartWaiting);
}

ScanCheckRunner::~ScanCheckRunner()
{
    // The worker's report, posted to this object, is discarded with it.
    if (worker_.joinable())
        worker_.join();
}

void ScanCheckRunner::Request(const ScanCheckRequest& request)
{
    waiting_ = request;
    // A later keystroke moves the start of a delayed check further out.
    delay_.start(request.DelayMs);
}

void ScanCheckRunner::Cancel()
{
    waiting_.reset();
    delay_.stop();
}

void ScanCheckRunner::StartWaiting()
{
    // A running check ends with Finish, which starts the waiting one.
    if (!waiting_ || worker_.joinable() || delay_.isActive())
        return;
    const ScanCheckRequest request = *std::exchange(waiting_, std::nullopt);
    worker_ = std::thread([this, request] {
        const ScanCheck result = check_(request.Settings);
        QMetaObject::invokeMethod(
            this, [this, generation = request.Generation, result] { Finish(generation, result); },
            Qt::QueuedConnection);
    });
}

void ScanCheckRunner::Finish(std::uint64_t generation, const ScanCheck& result)
{
    worker_.join();
    report_(generation, result);
    StartWaiting();
}
