#include "iconshelf/MenuBarAccessModel.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "platform/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

/// The system font at the small control size, which the picker and the button use.
constexpr platform::TextStyle kSmallSystemFont{11.0, platform::FontWeight::regular};
/// The same in the chosen segment's weight.
constexpr platform::TextStyle kChosenSegmentFont{11.0, platform::FontWeight::semibold};
constexpr double kPickerSegmentsRoom = 80;
constexpr double kPickerMinimumWidth = 200;
constexpr double kButtonBezel = 24;
/// The smaller system font of the line an empty strip shows, and room on both sides of it.
constexpr platform::TextStyle kEmptyTextFont{10.0, platform::FontWeight::regular};
constexpr double kEmptyTextMargins = 16;

double singleLineWidth(
    const Environment& env, std::string_view key, const platform::TextStyle& style = kSmallSystemFont)
{
    return env.textMeasurer().measure(LocalizationManager::shared().tr(key), style, std::nullopt).width;
}

} // namespace

// Both are measured at every read: the language may have changed since the last one.
double MenuBarAccessModel::tierPickerWidth() const
{
    double labels = 0;
    // Each title as wide as it stands chosen, in the semibold face: a label that fits only in the
    // regular face is cut short the moment its segment is chosen.
    for (const auto tier : MenuBarAccessTiers::allCases)
        labels += singleLineWidth(m_env, labelKey(tier), kChosenSegmentFont);
    return std::max(std::ceil(labels) + kPickerSegmentsRoom, kPickerMinimumWidth);
}

double MenuBarAccessModel::organizeWidth() const
{
    return std::ceil(singleLineWidth(m_env, "iconbar.organize")) + kButtonBezel;
}

double MenuBarAccessModel::emptyTextWidth() const
{
    return std::ceil(singleLineWidth(m_env, items().empty() ? "iconbar.empty" : "iconbar.no_results", kEmptyTextFont))
        + kEmptyTextMargins;
}

} // namespace tovalin
