#include "statusbar/IconShelfSeam.h"

#include "statusbar/StatusBarController.h"

namespace tovalin {

void IconShelfSeam::show(std::optional<MenuBarAccessTier>)
{
    // The filter belongs to the shelf's panel, which this stand-in does not have.
    if (!StatusBarController::shared().beginIconBarAccess())
        return;
    m_active = true;
}

void IconShelfSeam::close()
{
    if (!m_active)
        return;
    m_active = false;
    auto& bar = StatusBarController::shared();
    if (bar.externalMenuAccessActive())
        bar.endExternalMenuAccess();
    bar.endIconBarAccess();
}

} // namespace tovalin
