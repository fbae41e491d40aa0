/*
 * Reduces the request and the start-up, onboarding and order conditions to one presentation; the
 * first test that matches decides, so reasons to show everything outrank the request.
 */
#include "statusbar/PresentationPolicy.h"

#include "statusbar/OwnItemAnchorPolicy.h"

namespace tovalin::MenuBarVisibilityPolicy {

MenuBarPresentation currentPresentation(bool startupCollapseAllowed, bool onboardingFinished,
    bool nativeEngineAvailable, std::optional<bool> orderIsCorrect, PresentationRequest request)
{
    if (!startupCollapseAllowed || !onboardingFinished)
        return MenuBarPresentation::deepExpanded;
    // Folding cannot work with the separators out of order: show everything instead.
    if (shouldWithholdCollapse(nativeEngineAvailable, orderIsCorrect) || request.manualPlacement())
        return MenuBarPresentation::deepExpanded;
    // A shelf asked for during placement is not deep, so it relies on the placement test above;
    // without that it would fall through to the shelf.
    if (request.deep())
        return MenuBarPresentation::deepExpanded;
    if (request.expanded())
        return MenuBarPresentation::shelfExpanded;
    return MenuBarPresentation::collapsed;
}

} // namespace tovalin::MenuBarVisibilityPolicy
