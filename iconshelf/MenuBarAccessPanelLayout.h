#pragma once

#include "platform/Geometry.h"

#include <cstddef>

namespace tovalin {

/// Where the Icon Shelf's panel goes and how large it is: a wide, low bar whose right edge sits
/// just right of the arrow, inside the screen's visible frame. Pure; points, global coordinates
/// with y up.
namespace MenuBarAccessPanelLayout {

inline constexpr double maximumContentWidth = 1100;
/// The pending-applications menu that may stand in the row after the strip.
inline constexpr double pendingMenuWidth = 24;

/// The width the header and the strip want: picker, search control, Organize button, the
/// pending-applications menu when it stands in the row beside the strip, and one 44-pt cell per
/// item (at least 96 pt of strip), never more than 1,100 pt.
double contentWidth(
    double tierPickerWidth, double organizeWidth, bool searchExpanded, bool pendingMenuInRow, size_t itemCount);
/// The same with a line of text `textWidth` wide standing in the strip's place (the strip being
/// empty, no pending-applications menu stands beside it).
double contentWidthWithText(double tierPickerWidth, double organizeWidth, bool searchExpanded, double textWidth);
/// The content size on a screen whose visible frame is `visible`: the wanted width and the
/// model's height, each held inside the frame (but never under 280 × 120).
platform::Size contentSize(const platform::Rect& visible, double contentWidth, double panelHeight);
/// The frame's origin for a panel of `panelSize`: its right edge 8 pt right of `anchorMaxX` (the
/// arrow's right edge) and its top 10 pt under the visible frame's top, 8 pt inside the frame
/// wherever the frame leaves room; one the frame made narrower stands in the frame's middle.
platform::Point origin(const platform::Rect& visible, double anchorMaxX, platform::Size panelSize);

} // namespace MenuBarAccessPanelLayout

} // namespace tovalin
