#include "program/OwnSettingsKeys.h"

#include "app/LocalizationManager.h"
#include "app/PreferenceTab.h"
#include "guidance/ReviewPromptCenter.h"
#include "iconshelf/MenuBarAccessModel.h"
#include "platform/StatusBar.h"
#include "preferences/GeneralPagePolicy.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FoldPlaceholderPolicy.h"

#include <algorithm>
#include <array>

namespace tovalin {

namespace {

/// The prefix of the keys the program names after itself (the onboarding flag, the tiers, the
/// fold's lengths, what it last saw on the bar).
constexpr std::string_view kBundlePrefix = "com.zellaklabs.tovalin.";

constexpr std::array kUnprefixedKeys{
    LocalizationManager::languageKey,
    kPreferenceTabDefaultsKey,
    AutoCollapseScheduler::delayDefaultsKey,
    FoldPlaceholderPolicy::enabledKey,
    FoldPlaceholderPolicy::collapsedLengthKey,
    GeneralPagePolicy::launchAtLoginDefaultsKey,
    MenuBarAccessModel::selectedTierKey,
    ReviewPromptCenter::installDateKey,
    ReviewPromptCenter::useDaysKey,
    ReviewPromptCenter::engagementCountKey,
};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool isOwnSettingsKey(std::string_view key)
{
    return startsWith(key, kBundlePrefix) || startsWith(key, platform::kPreferredPositionKeyPrefix)
        || std::find(kUnprefixedKeys.begin(), kUnprefixedKeys.end(), key) != kUnprefixedKeys.end();
}

} // namespace tovalin
