#include "statusbar/PresentationPolicy.h"

#include "statusbar/OwnItemAnchorPolicy.h"

namespace tovalin::MenuBarVisibilityPolicy {

MenuBarPresentation currentPresentation(bool startupCollapseAllowed, bool onboardingFinished,
    bool nativeEngineAvailable, std::optional<bool> orderIsCorrect, bool manualPlacement, bool isExpanded,
    bool isDeepExpanded)
{
    if (!startupCollapseAllowed || !onboardingFinished)
        return MenuBarPresentation::deepExpanded;
    // Folding cannot work with the separators out of order: show everything instead.
    if (shouldWithholdCollapse(nativeEngineAvailable, orderIsCorrect) || manualPlacement)
        return MenuBarPresentation::deepExpanded;
    if (isExpanded && isDeepExpanded)
        return MenuBarPresentation::deepExpanded;
    if (isExpanded)
        return MenuBarPresentation::shelfExpanded;
    return MenuBarPresentation::collapsed;
}

} // namespace tovalin::MenuBarVisibilityPolicy
