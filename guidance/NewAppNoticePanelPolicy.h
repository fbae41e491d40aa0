#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "platform/TextMeasurer.h"

#include <optional>

namespace tovalin {

/// The new-application notice panel's measures and place. Pure.
namespace NewAppNoticePanelPolicy {

inline constexpr double panelWidth = 320;
/// The message wraps at this width, 12 pt in from either side.
inline constexpr double labelWidth = 296;
inline constexpr double minLabelHeight = 18;
inline constexpr double maxLabelHeight = 240;
/// Around the message and the buttons.
inline constexpr double margin = 12;
/// Below the message: 12 pt margin, the 28 pt buttons and an 8 pt gap; above it 12 pt.
inline constexpr double chromeHeight = 60;
/// The panel keeps this far inside the visible frame and hangs this far below the arrow.
inline constexpr double screenMargin = 8;
/// The message's font: the system font at 13 pt, medium.
inline constexpr platform::TextStyle messageStyle{13.0, platform::FontWeight::medium};

/// The message's height: the measured height rounded up to a whole point, kept within 18…240.
double labelHeight(double measuredHeight);
inline double panelHeight(double labelHeight)
{
    return labelHeight + chromeHeight;
}
/// In points from the panel's bottom-left corner: the message above the buttons, Arrange at the
/// left and Ignore at the right.
platform::Rect labelFrame(double labelHeight);
platform::Rect arrangeFrame();
platform::Rect ignoreFrame();

/// The panel's bottom-left corner on `screen`: centred under the arrow's button rectangle when it
/// is larger than 1 × 1 pt, else at the top right of the screen; kept 8 pt inside the visible
/// frame, its top 8 pt below the anchor. Absent without a screen, and when the clamp lands at
/// exactly (0, 0), which the panel takes for "no place".
std::optional<platform::Point> origin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, double panelHeight);

} // namespace NewAppNoticePanelPolicy

} // namespace tovalin
