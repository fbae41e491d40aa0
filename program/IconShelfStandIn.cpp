/*
 * Tracks whether the bar is on loan: a show that the bar refuses leaves the state closed, and a
 * close without a successful show does nothing.
 */
#include "program/IconShelfStandIn.h"

#include "statusbar/StatusBarController.h"

namespace tovalin {

void IconShelfStandIn::show(std::optional<MenuBarAccessTier>)
{
    if (!StatusBarController::shared().beginIconBarAccess())
        return;
    m_active = true;
}

void IconShelfStandIn::close()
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
