#include "preferences/ZonesPagePolicy.h"

namespace tovalin::ZonesPagePolicy {

bool showsHideAppInSettings(int majorVersion)
{
    return majorVersion > 25;
}

} // namespace tovalin::ZonesPagePolicy
