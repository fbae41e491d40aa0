/*
 * Keeps track of which applications count as already noticed and hands launches on to the notice
 * seam. The methods here lower-case an identifier before they look it up or insert it, so spelling
 * differences in case do not matter. Marking one as seen puts it in both sets and writes them to
 * the defaults, while a launch is forwarded without consulting either set.
 */
#include "model/StatusItemManager.h"

#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "model/NewAppLaunchSeam.h"
#include "model/TextCase.h"

namespace tovalin {

bool StatusItemManager::launchNoticeAlreadySeen(std::string_view bundleID) const
{
    const std::string id = TextCase::lowercased(bundleID);
    return m_knownBundleIds.count(id) > 0 || m_seenNoticeIDs.count(id) > 0;
}

bool StatusItemManager::noticesEnabled() const
{
    return m_env.defaults().boolValue(SettingsKeys::newAppNotices.name, SettingsKeys::newAppNotices.fallback);
}

void StatusItemManager::markLaunchNoticeSeen(std::string_view bundleID)
{
    const std::string id = TextCase::lowercased(bundleID);
    if (id.empty())
        return;
    m_seenNoticeIDs.insert(id);
    m_knownBundleIds.insert(id);
    // Must come before the store call, which returns early while the sets still count as stored;
    // the new identifier would then stay in memory only.
    noticeSetsChanged();
    // Both lists are rewritten every time; the sets keep them sorted ascending.
    storeNoticeSets();
}

void StatusItemManager::noteLaunchForNotice(const std::optional<platform::RunningApplication>& app)
{
    if (!app)
        return;
    NewAppActivationKind kind = NewAppActivationKind::other;
    switch (app->activationPolicy) {
    case platform::ActivationPolicy::accessory:
        kind = NewAppActivationKind::accessory;
        break;
    case platform::ActivationPolicy::regular:
        kind = NewAppActivationKind::regular;
        break;
    case platform::ActivationPolicy::prohibited:
        break;
    }
    NewAppLaunchSeam::shared().noteLaunch(app->bundleIdentifier, app->localizedName, kind, app->bundlePath);
}

} // namespace tovalin
