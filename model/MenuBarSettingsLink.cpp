#include "model/MenuBarSettingsLink.h"

namespace tovalin {

std::string_view MenuBarSettingsLink::url(int majorVersion)
{
    if (majorVersion < 13)
        return "x-apple.systempreferences:com.apple.preference.dock";
    return "x-apple.systempreferences:com.apple.ControlCenter-Settings.extension";
}

} // namespace tovalin
