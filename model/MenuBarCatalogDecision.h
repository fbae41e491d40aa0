#pragma once

#include "platform/Workspace.h"

namespace tovalin {

/// Which of the inventory's lists an application is filed under.
enum class MenuBarCatalogSection {
    /// Takes part in menu-bar rules (the inventory's `items`).
    likely,
    /// A running ordinary application offered apart (`otherRunningItems`).
    otherRunning,
};

/// An application's activation policy as the catalog sees it; the prohibited policy is `other`.
enum class MenuBarActivationKind {
    accessory,
    regular,
    other,
};

/// Accessory and regular as they are; every other policy (prohibited) is `other`.
inline MenuBarActivationKind activationKind(platform::ActivationPolicy policy)
{
    switch (policy) {
    case platform::ActivationPolicy::accessory:
        return MenuBarActivationKind::accessory;
    case platform::ActivationPolicy::regular:
        return MenuBarActivationKind::regular;
    case platform::ActivationPolicy::prohibited:
        break;
    }
    return MenuBarActivationKind::other;
}

/// The catalog's verdict on one scanned application.
struct MenuBarCatalogDecision {
    MenuBarCatalogSection section = MenuBarCatalogSection::likely;
    bool recommended = false;
    bool participates = false;

    bool operator==(const MenuBarCatalogDecision&) const = default;
};

} // namespace tovalin
