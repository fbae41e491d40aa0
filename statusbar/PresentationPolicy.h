#pragma once

#include "statusbar/MenuBarPresentation.h"

#include <optional>

namespace tovalin::MenuBarVisibilityPolicy {

/// The presentation actually laid out for the user's request (`isExpanded`, `isDeepExpanded`).
/// Everything is shown while the start-up collapse is not yet allowed, while onboarding is
/// unfinished, while the own items are known to be out of order and only the separators can
/// hide, and during manual placement. An order that cannot be read forces nothing.
MenuBarPresentation currentPresentation(bool startupCollapseAllowed, bool onboardingFinished,
    bool nativeEngineAvailable, std::optional<bool> orderIsCorrect, bool manualPlacement, bool isExpanded,
    bool isDeepExpanded);

} // namespace tovalin::MenuBarVisibilityPolicy
