/*
 * Gives typed access to three stored settings, keeping the key names and fallbacks out of the
 * callers. A getter, its setter and its observer use the same SettingsKeys entry, so a change of
 * key must reach all three. The object caches nothing: each read goes to the store.
 */
#include "preferences/GeneralSettings.h"

#include "app/SettingsKeys.h"
#include "platform/UserDefaults.h"

namespace tovalin {

// Only a reference is kept, so the store must outlive this object.
GeneralSettings::GeneralSettings(platform::UserDefaults& defaults)
    : m_defaults(defaults)
{
}

bool GeneralSettings::launchAtLogin() const
{
    return m_defaults.boolValue(SettingsKeys::launchAtLogin.name, SettingsKeys::launchAtLogin.fallback);
}

void GeneralSettings::setLaunchAtLogin(bool on)
{
    // This writes the stored flag alone; it does not register or unregister the login item.
    m_defaults.set(SettingsKeys::launchAtLogin.name, platform::PropertyValue(on));
}

bool GeneralSettings::newAppNotices() const
{
    return m_defaults.boolValue(SettingsKeys::newAppNotices.name, SettingsKeys::newAppNotices.fallback);
}

void GeneralSettings::setNewAppNotices(bool on)
{
    m_defaults.set(SettingsKeys::newAppNotices.name, platform::PropertyValue(on));
}

double GeneralSettings::autoCollapseDelay() const
{
    // The fallback stands in when no number can be read for the key.
    return m_defaults.readNumber(SettingsKeys::autoCollapseDelay.name)
        .valueOr(SettingsKeys::autoCollapseDelay.fallback);
}

void GeneralSettings::setAutoCollapseDelay(double seconds)
{
    m_defaults.set(SettingsKeys::autoCollapseDelay.name, platform::PropertyValue(seconds));
}

platform::Subscription GeneralSettings::onLaunchAtLoginChange(std::function<void()> observer)
{
    // The observer receives no value and has to call the getter. The subscription passes to the
    // caller; no copy is kept here.
    return m_defaults.observe(SettingsKeys::launchAtLogin.name, std::move(observer));
}

platform::Subscription GeneralSettings::onNewAppNoticesChange(std::function<void()> observer)
{
    return m_defaults.observe(SettingsKeys::newAppNotices.name, std::move(observer));
}

platform::Subscription GeneralSettings::onAutoCollapseDelayChange(std::function<void()> observer)
{
    return m_defaults.observe(SettingsKeys::autoCollapseDelay.name, std::move(observer));
}

} // namespace tovalin
