#pragma once

#include "platform/EventPosting.h"
#include "platform/MainQueue.h"

#include <atomic>
#include <memory>

namespace tovalin::sim {

class SimulatedDesktop;

/// Posting events into the simulated window server. Reads and cursor moves hand over to the main
/// thread synchronously; a posted event is routed on the main queue in posting order (see
/// `SimulatedDesktop::deliverPosted`). Without post-event access, posted events are dropped as the
/// real system drops them: silently.
class SimulatedEventPosting final : public platform::EventPosting {
public:
    SimulatedEventPosting(SimulatedDesktop& desktop, platform::MainQueue& mainQueue);

    bool preflightPostEventAccess() const override { return m_access.load(); }
    bool isButtonDown(uint32_t button) const override;
    platform::Point cursorLocation() const override;
    void warpCursor(platform::Point topLeftLocation) override;
    void post(const platform::SyntheticMouseEvent& event) override;

    /// The user grants or takes back post-event access (any thread).
    void setAccess(bool granted) { m_access.store(granted); }
    /// Events posted so far (the driver's record, for tests and the console).
    int postedCount() const { return m_posted.load(); }

private:
    SimulatedDesktop& m_desktop;
    platform::MainQueue& m_mainQueue;
    std::atomic<bool> m_access{true};
    std::atomic<int> m_posted{0};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tovalin::sim
