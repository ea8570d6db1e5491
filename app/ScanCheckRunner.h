#pragma once
#include "app/FiguresLine.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

// Runs the dialog's scan checks on a worker thread, one at a time, each
// after its request's delay, and reports on the interface thread. A newer
// request replaces one that waits; one that arrives while a check runs waits
// for it, so the reader's memory is never needed twice at once.
class ScanCheckRunner final : public QObject {
public:
    using Report = std::function<void(std::uint64_t generation, const ScanCheck& result)>;
    // What a check is: CheckOutputScans, or a stand-in in the tests.
    using Check = std::function<ScanCheck(const BarcodeSettings& settings)>;

    ScanCheckRunner(Report report, QObject* parent, Check check = CheckOutputScans);
    // Waits for a running check: it uses the face and the renderer, which
    // must outlive it. The size limit on checks keeps that wait short.
    ~ScanCheckRunner() override;

    void Request(const ScanCheckRequest& request);
    void Cancel();
    bool Running() const { return worker_.joinable(); }

private:
    void StartWaiting();
    void Finish(std::uint64_t generation, const ScanCheck& result);

    Report report_;
    Check check_;
    QTimer delay_;
    std::optional<ScanCheckRequest> waiting_;
    std::thread worker_;
};
