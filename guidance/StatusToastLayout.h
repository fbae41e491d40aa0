#pragma once

#include "platform/Geometry.h"
#include "platform/TextMeasurer.h"

namespace tovalin {

/// The measures of the status toast's panel under the arrow. Pure; points.
namespace StatusToastLayout {

/// The text's font: the system font at 13 pt, medium, as the notices under the arrow.
inline constexpr platform::TextStyle messageStyle{13.0, platform::FontWeight::medium};
inline constexpr double insetX = 14;
inline constexpr double insetY = 9;
/// A longer text wraps at this width.
inline constexpr double maxTextWidth = 312;
inline constexpr double cornerRadius = 10;

/// The panel around a text of `textSize` (as measured wrapping at `maxTextWidth`): the text,
/// rounded up to whole points, with the insets around it.
platform::Size panelSize(platform::Size textSize);

} // namespace StatusToastLayout

} // namespace tovalin
