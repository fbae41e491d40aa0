#pragma once

#include <optional>

namespace tovalin::MenuBarVisibilityPolicy {

/// Rules on the own items' order and on whether folding can hide anything.

/// An own-order reading as the published flag: an unreadable order counts as ready.
bool resolvedAnchorReady(std::optional<bool> reading);

/// Whether the separators stand in the bar: always with the public spacer, and under the native
/// engine while the user places items by hand or a zone is marked.
bool usesPhysicalDividers(bool nativeEngineAvailable, bool manualPlacement, bool hasPlacementHighlight);

/// Whether a collapse can hide something. The native engine always can. The separators cannot
/// while their order is not confirmed or after the cliff search gave up; otherwise when the
/// collapse length is above 32 pt.
bool foldingIsEffective(bool nativeEngineAvailable, bool anchorReady, bool cliffGaveUp, double collapseLength);

/// A collapse is withheld only when the separators would do the hiding and their order is
/// known to be wrong; an unreadable order withholds nothing.
bool shouldWithholdCollapse(bool nativeEngineAvailable, std::optional<bool> orderIsCorrect);

} // namespace tovalin::MenuBarVisibilityPolicy
