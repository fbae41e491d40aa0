/*
 * Brings back the app's arrow under the native engine when it is not on screen. A request goes
 * through schedule(), which leaves a waiting check alone; run() then tests the same condition
 * again, rebuilds the arrow through the host and applies visibility. The launch flag ties the two
 * together: once set, neither path goes any further.
 */
#include "calibration/NativeArrowCheck.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CalibrationHost.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "calibration/OwnOrderRepairRules.h"
#include "model/NativeVisibilityEngine.h"
#include "platform/MainQueue.h"
#include "platform/StatusBar.h"

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

constexpr double kCheckDelay = 1.2;

} // namespace

NativeArrowCheck::NativeArrowCheck(Environment& env, CalibrationHost& host)
    : m_env(env)
    , m_host(host)
{
}

bool NativeArrowCheck::shouldRecreate() const
{
    return Policy::shouldRecreateNativeToggle(
        NativeVisibilityEngine::shared().isAvailable(), m_host.arrowIsOnScreen(), m_didRebuildThisLaunch);
}

void NativeArrowCheck::schedule()
{
    if (m_check.isPending() || !shouldRecreate())
        return;
    // The closure holds a bare `this`, so the token keeps it from running on a destroyed object.
    m_check.replace(m_env.mainQueue().asyncAfter(kCheckDelay, [this, token = m_liveness.token()] {
        if (token.alive())
            run();
    }));
}

void NativeArrowCheck::run()
{
    m_check.cancel();
    // The arrow may have come back, or the engine gone, while the check waited.
    if (!shouldRecreate())
        return;
    // Set before the host is called, so an apply that asks for another check during the rebuild is
    // turned away.
    m_didRebuildThisLaunch = true;
    m_host.removeOwnItem(CalibrationHost::OwnItem::arrow);
    const double position = Policy::nativeFallbackPreferredPosition;
    // Stored before the arrow is created again, so the new item finds this number.
    m_env.defaults().set(platform::preferredPositionKey(Policy::toggleAutosaveName), platform::PropertyValue(position));
    m_host.createOwnItem(CalibrationHost::OwnItem::arrow);
    m_host.ownItemsRecreated();
    MenuBarLog::log("native toggle repair reason=offscreen position=" + std::to_string(LogNumber::truncated(position)));
    m_host.applyVisibility();
}

} // namespace tovalin
