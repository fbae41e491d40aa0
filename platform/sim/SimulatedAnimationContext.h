#pragma once

#include "platform/StatusBar.h"

namespace tovalin::sim {

/// Runs every group at once and counts them, so a test can see that changes were grouped.
class SimulatedAnimationContext final : public platform::AnimationContext {
public:
    void runAnimationGroup(double duration, bool allowsImplicitAnimation, const std::function<void()>& changes) override
    {
        ++m_groups;
        m_lastDuration = duration;
        m_lastAllowsImplicitAnimation = allowsImplicitAnimation;
        if (changes)
            changes();
    }
    int groupCount() const { return m_groups; }
    double lastDuration() const { return m_lastDuration; }
    bool lastAllowsImplicitAnimation() const { return m_lastAllowsImplicitAnimation; }

private:
    int m_groups = 0;
    double m_lastDuration = 0.0;
    bool m_lastAllowsImplicitAnimation = false;
};

} // namespace tovalin::sim
