#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "platform/TextMeasurer.h"

#include <optional>

namespace tovalin {

/// The measures, place and lifetime of the notice under the arrow. Pure; AppKit coordinates
/// (origin bottom left), points and seconds.
namespace RepairNoticeLayout {

inline constexpr double panelWidth = 340;
/// The text wraps at this width, `inset` in from either side.
inline constexpr double labelWidth = 312;
inline constexpr double inset = 14;
inline constexpr double minLabelHeight = 18;
/// A longer text is cut off at this height.
inline constexpr double maxLabelHeight = 360;
inline constexpr double buttonHeight = 28;
/// The button and the gap above it.
inline constexpr double actionBand = 36;
/// The text's font: the system font at 13 pt, medium.
inline constexpr platform::TextStyle messageStyle{13.0, platform::FontWeight::medium};

/// A notice with a button stays long enough to read and decide; one without only confirms.
inline constexpr double dismissDelayWithAction = 12;
inline constexpr double dismissDelayWithoutAction = 2.5;

/// The measured text height rounded up to a whole point, kept within 18…360.
double labelHeight(double measuredHeight);
/// The text with `inset` above and below, and the button's band when there is a button.
double panelHeight(double labelHeight, bool hasAction);
platform::Rect labelFrame(double labelHeight, bool hasAction);
platform::Rect buttonFrame();
double dismissDelay(bool hasAction);

/// The panel's bottom-left corner: centred under a usable arrow rectangle, else at the top right
/// of the screen; then kept inside the screen's visible frame. Without a screen the wanted place
/// stands unclamped; absent (the panel stays where it is) with neither a screen nor an arrow.
std::optional<platform::Point> origin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, double panelHeight);

} // namespace RepairNoticeLayout

} // namespace tovalin
