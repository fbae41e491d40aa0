#include "iconshelf/MenuBarAccessPanelLayout.h"

#include <algorithm>

namespace tovalin::MenuBarAccessPanelLayout {

namespace {

constexpr double kPadding = 24;
constexpr double kRowSpacing = 8;
constexpr double kSearchFieldWidth = 160;
constexpr double kMagnifierWidth = 28;
constexpr double kCellWidth = 44;
constexpr double kMinimumStripWidth = 96;
constexpr double kMinimumWidth = 280;
constexpr double kMinimumHeight = 120;
constexpr double kInset = 8;
constexpr double kGapUnderMenuBar = 10;
/// The width a panel leaves of a frame too narrow for all it wants.
constexpr double kFrameRoom = 32;

} // namespace

double contentWidth(
    double tierPickerWidth, double organizeWidth, bool searchExpanded, bool pendingMenuInRow, size_t itemCount)
{
    const double search = searchExpanded ? kSearchFieldWidth : kMagnifierWidth;
    const double strip = std::max(kCellWidth * static_cast<double>(itemCount), kMinimumStripWidth);
    // The menu takes its width and one more gap of the row from the strip unless counted here.
    const double pendingMenu = pendingMenuInRow ? pendingMenuWidth + kRowSpacing : 0;
    return std::min(
        tierPickerWidth + kPadding + search + organizeWidth + kPadding + pendingMenu + strip, maximumContentWidth);
}

double contentWidthWithText(double tierPickerWidth, double organizeWidth, bool searchExpanded, double textWidth)
{
    const double search = searchExpanded ? kSearchFieldWidth : kMagnifierWidth;
    const double strip = std::max(textWidth, kMinimumStripWidth);
    return std::min(tierPickerWidth + kPadding + search + organizeWidth + kPadding + strip, maximumContentWidth);
}

platform::Size contentSize(const platform::Rect& visible, double contentWidth, double panelHeight)
{
    return platform::Size{std::min(std::max(visible.width() - kFrameRoom, kMinimumWidth), contentWidth),
        std::min(std::max(visible.height() - 40, kMinimumHeight), panelHeight)};
}

platform::Point origin(const platform::Rect& visible, double anchorMaxX, platform::Size panelSize)
{
    const double pw = panelSize.width;
    const double ph = panelSize.height;
    double x = visible.minX() + kInset;
    if (pw >= visible.width() - kFrameRoom && pw < visible.width() - 2 * kInset)
        // As wide as the frame lets it be: it cannot hang from the arrow, so it stands in the
        // middle, the same room on either side.
        x = visible.minX() + (visible.width() - pw) / 2;
    else if ((visible.maxX() - kInset) - (visible.minX() + kInset) > pw)
        x = std::min(visible.maxX() - kInset - pw, std::max(visible.minX() + kInset, anchorMaxX + kInset - pw));
    double y = visible.minY() + kInset;
    if (visible.height() - 16 > ph)
        y = std::min(visible.maxY() - ph, std::max(visible.minY() + kInset, visible.maxY() - kGapUnderMenuBar - ph));
    return platform::Point{x, y};
}

} // namespace tovalin::MenuBarAccessPanelLayout
