#pragma once

#include "statusbar/MenuBarPresentation.h"
#include "statusbar/PresentationRequest.h"

#include <optional>

namespace tovalin::MenuBarVisibilityPolicy {

/// The presentation actually laid out for the request. Everything is shown while the start-up
/// collapse is not yet allowed, while onboarding is unfinished, while the own items are known to
/// be out of order and only the separators can hide, and during manual placement. An order that
/// cannot be read forces nothing.
MenuBarPresentation currentPresentation(bool startupCollapseAllowed, bool onboardingFinished,
    bool nativeEngineAvailable, std::optional<bool> orderIsCorrect, PresentationRequest request);

} // namespace tovalin::MenuBarVisibilityPolicy
