/*
 * Picks the settings address by system version; the views point to string literals, so they stay
 * valid for good.
 */
#include "model/MenuBarSettingsLink.h"

#include "app/SystemVersionGates.h"

namespace tovalin {

std::string_view MenuBarSettingsLink::url(int majorVersion)
{
    if (SystemVersionGates::hasControlCenterSettings(majorVersion))
        return "x-apple.systempreferences:com.apple.ControlCenter-Settings.extension";
    return "x-apple.systempreferences:com.apple.preference.dock";
}

} // namespace tovalin
