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
constexpr double kPickerSegmentsRoom = 80;
constexpr double kPickerMinimumWidth = 200;
constexpr double kButtonBezel = 24;

double singleLineWidth(const Environment& env, std::string_view key)
{
    return env.textMeasurer().measure(LocalizationManager::shared().tr(key), kSmallSystemFont, std::nullopt).width;
}

} // namespace

// Both are measured at every read: the language may have changed since the last one.
double MenuBarAccessModel::tierPickerWidth() const
{
    double labels = 0;
    for (const auto tier : MenuBarAccessTiers::allCases)
        labels += singleLineWidth(m_env, labelKey(tier));
    return std::max(std::ceil(labels) + kPickerSegmentsRoom, kPickerMinimumWidth);
}

double MenuBarAccessModel::organizeWidth() const
{
    return std::ceil(singleLineWidth(m_env, "iconbar.organize")) + kButtonBezel;
}

} // namespace tovalin
