#pragma once

#include "platform/MainQueue.h"

#include <QObject>

namespace tovalin::qt {

/// The running program's main queue on the Qt event loop. Nested event loops (menus, modal
/// windows) keep it running, so every mode behaves as "common".
class QtMainQueue final : public platform::MainQueue {
public:
    QtMainQueue();
    ~QtMainQueue() override;

    void async(std::function<void()> work) override;
    platform::WorkItem asyncAfter(double seconds, std::function<void()> work,
        platform::RunLoopModes modes = platform::RunLoopModes::common) override;
    platform::WorkItem scheduleRepeating(double interval, std::function<void()> tick,
        platform::RunLoopModes modes = platform::RunLoopModes::common) override;
    bool isMainThread() const override;
    void sync(std::function<void()> work) override;

private:
    QObject* m_context;
};

} // namespace tovalin::qt
