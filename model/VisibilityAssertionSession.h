#pragma once

#include "model/VisibilityAssertionHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovalin {

/// The native engine's bookkeeping of system assertions: one per distinct allow-list. When the
/// allow-list changes while an assertion is active, the old one stays in force (held) until the
/// new one is active. Generation numbers make late activation results and time-outs of
/// superseded requests harmless. Main thread only.
class VisibilityAssertionSession : public std::enable_shared_from_this<VisibilityAssertionSession> {
public:
    using Completion = std::function<void(bool)>;
    using Make = std::function<std::shared_ptr<VisibilityAssertionHandle>(const std::vector<std::string>& ids)>;
    /// Schedules the action once after the activation time-out; returns what cancels it.
    using ScheduleTimeout = std::function<std::function<void()>(std::function<void()> action)>;
    using OnFailure = std::function<void()>;

    static std::shared_ptr<VisibilityAssertionSession> create(
        Make make, ScheduleTimeout scheduleTimeout, OnFailure onFailure);

    void collapse(const std::vector<std::string>& allowedBundleIDs, Completion done = {});
    void expand();
    /// The next collapse makes a fresh assertion even for the allow-list in force, which stays in
    /// force until the fresh one is active: the bar never shows everything in between.
    void renewOnNextCollapse() { m_renewDue = true; }

    uint64_t generation() const { return m_generation; }
    /// The wanted allow-list, if any, and whether its assertion is active.
    const std::vector<std::string>* currentIDs() const { return m_current ? &m_current->ids : nullptr; }
    bool currentIsReady() const { return m_current && m_current->ready; }
    const std::vector<std::string>* heldActiveIDs() const { return m_heldActive ? &m_heldActive->ids : nullptr; }

    /// The allow-list key: exact duplicates removed, sorted by code point.
    static std::vector<std::string> requestKey(const std::vector<std::string>& ids);

    VisibilityAssertionSession(Make make, ScheduleTimeout scheduleTimeout, OnFailure onFailure);

private:
    struct Request {
        uint64_t generation = 0;
        std::vector<std::string> ids;
        bool ready = false;
        std::shared_ptr<VisibilityAssertionHandle> handle;
        std::vector<Completion> waiters;
        std::function<void()> cancelTimeout;
    };
    using RequestPtr = std::shared_ptr<Request>;

    bool isLive(const RequestPtr& request) const;
    void onTimeout(const std::shared_ptr<Request>& request);
    void onResult(const std::shared_ptr<VisibilityAssertionHandle>& handle, const std::shared_ptr<Request>& request,
        bool success);
    void fail(const RequestPtr& request);
    std::vector<Completion> detach(const RequestPtr& request);
    void retire(const RequestPtr& request);
    static void callAll(const std::vector<Completion>& waiters, bool result);

    Make m_make;
    ScheduleTimeout m_scheduleTimeout;
    OnFailure m_onFailure;
    uint64_t m_generation = 0;
    RequestPtr m_current;
    RequestPtr m_heldActive;
    bool m_renewDue = false;
};

} // namespace tovalin
