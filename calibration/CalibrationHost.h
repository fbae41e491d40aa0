#pragma once

#include "platform/Geometry.h"

#include <optional>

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

    // --- Anchors
    /// Whether the own items stand divider | fold separator | arrow; absent when it cannot be told.
    virtual std::optional<bool> readOwnItemOrder() const = 0;

    // --- Apply
    /// Makes the bar match its presentation now.
    virtual void applyVisibility() = 0;
};

} // namespace tovalin
