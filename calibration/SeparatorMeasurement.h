#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

namespace platform {
class StatusItem;
}

/// Which frame of a separator a reading took its edges from.
enum class MeasurementSource {
    button,
    window,
    none,
};

std::string_view text(MeasurementSource source);

/// One on-screen reading of an own separator. A reading that cannot be taken at all is absent,
/// never a measurement with flags set.
struct SeparatorMeasurement {
    /// maxX of the chosen frame: the edge that should stay put while the length changes.
    double arrowFacingEdge = 0;
    /// minX of the chosen frame: the edge that should follow the length.
    double leadingEdge = 0;
    double windowWidth = 0;
    double buttonWidth = 0;
    /// 0 when `source` is none.
    double chosenWidth = 0;
    bool usable = false;
    /// The order is unknown because the button or the window coincides with the arrow's.
    bool sharedHost = false;
    bool orderKnown = false;
    /// False whenever the order is not known.
    bool separatorLeftOfToggle = false;
    MeasurementSource source = MeasurementSource::none;
    /// The arrow button's left screen edge at the time of the reading.
    std::optional<double> toggleAnchor;

    bool operator==(const SeparatorMeasurement&) const = default;
};

/// The geometry one reading looks at: the separator's button rectangle and window frame in
/// screen coordinates, and the arrow's (each absent when it cannot be read).
struct SeparatorFrames {
    platform::Rect button;
    platform::Rect window;
    std::optional<platform::Rect> arrowButton;
    std::optional<platform::Rect> arrowWindow;
};

/// Minimum, maximum and width each differ by less than 1 pt.
bool framesCoincide(const platform::Rect& a, const platform::Rect& b);

/// Turns the frames into a reading for the length last set on the separator; absent when neither
/// the button nor the window has a positive width.
std::optional<SeparatorMeasurement> measureSeparatorFrames(const SeparatorFrames& frames, double requestedLength);

/// Reads `item` on screen: absent without a button or a window. The arrow's button rectangle
/// (absent when it cannot be read or lies on no screen) and window frame come from the caller.
std::optional<SeparatorMeasurement> measureSeparator(const platform::StatusItem& item, double requestedLength,
    std::optional<platform::Rect> arrowButton, std::optional<platform::Rect> arrowWindow);

/// The reading as log lines print it, numbers truncated toward zero.
std::string sampleText(const SeparatorMeasurement& measurement);

} // namespace tovalin
