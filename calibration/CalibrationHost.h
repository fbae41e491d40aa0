#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string>

namespace tovalin {

/// The bar as collapse calibration reaches it: readings of the own items on screen, the own-item
/// order, and the apply. The status bar controller implements it for the calibration it owns.
class CalibrationHost {
public:
    virtual ~CalibrationHost() = default;

    // --- Readings: button rectangles in screen coordinates, absent when they cannot be read or
    // lie on no connected screen.
    virtual std::optional<platform::Rect> foldSeparatorButtonRect() const = 0;
    virtual std::optional<platform::Rect> dividerButtonRect() const = 0;
    virtual std::optional<platform::Rect> arrowButtonRect() const = 0;
    /// The frame of the arrow's screen; absent without screens.
    virtual std::optional<platform::Rect> arrowScreenFrame() const = 0;
    virtual double foldSeparatorLength() const = 0;
    /// Whether the presentation in force is the folded bar.
    virtual bool isCollapsed() const = 0;

    // --- Anchors
    /// Whether the own items stand divider | fold separator | arrow; absent when it cannot be told.
    virtual std::optional<bool> readOwnItemOrder() const = 0;

    // --- Apply, and what calibration writes back
    /// Makes the bar match its presentation now.
    virtual void applyVisibility() = 0;
    /// A divider measurement succeeded: a start-up collapse waiting for the order may run now.
    virtual void startupCollapseFramesReady() = 0;
    virtual void publishAlwaysVisibleAnchorReady(bool ready) = 0;
    /// The application for whose menus the fold was released; absent when none.
    virtual void setMenusReleaseBundle(std::optional<std::string> bundleID) = 0;
};

} // namespace tovalin
