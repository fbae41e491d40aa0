#pragma once

#include "app/PreferenceTab.h"
#include "platform/StatusBar.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

/// Every key the program reads or writes in its settings, each declared once with the kind of
/// value written under it and, where one fixed value stands for nothing stored, that default.
/// The names are as stored: settings files rely on them, so they keep their three styles
/// (prefixed with the bundle, snake case, camel case) and never change.
namespace tovalin::SettingsKeys {

enum class Kind {
    boolean,
    integer,
    /// An integer or a real.
    number,
    string,
    /// An array of strings.
    stringList,
    dictionary,
};

template <class T> constexpr Kind kindOf();
template <> constexpr Kind kindOf<bool>()
{
    return Kind::boolean;
}
template <> constexpr Kind kindOf<int64_t>()
{
    return Kind::integer;
}
template <> constexpr Kind kindOf<double>()
{
    return Kind::number;
}

/// A setting that reads as `fallback` while nothing usable is stored.
template <class T> struct Setting {
    static constexpr Kind kind = kindOf<T>();
    std::string_view name;
    T fallback;
};

/// A key with no fixed default: what nothing stored means is decided where it is read (said
/// beside each one), e.g. "nothing kept yet", a value worked out at run time, or an owner's enum.
template <Kind K> struct Key {
    static constexpr Kind kind = K;
    std::string_view name;
};

// The shell.

/// The hot key of the deep expansion: {keyCode, modifiers}; HotkeyManager's default chord when absent.
inline constexpr Key<Kind::dictionary> deepHotkey{"com.zellaklabs.tovalin.hotkey.deep"};
/// The chosen language's raw value; absent or unknown follows the system.
inline constexpr Key<Kind::string> language{"app_language"};
/// The preferences window's tab, as `PreferenceTab`'s stored number.
inline constexpr Setting<int64_t> preferenceTab{"preferences_selected_tab", rawValue(PreferenceTab::general)};
/// Whether the first-launch coach was finished.
inline constexpr Setting<bool> onboardingFinished{"com.zellaklabs.tovalin.onboarding.v1", false};

// The inventory.

/// Each application's tier: identifier → tier raw value.
inline constexpr Key<Kind::dictionary> tiers{"com.zellaklabs.tovalin.categories"};
/// Every application seen with an item; absent until the inventory is first seeded.
inline constexpr Key<Kind::stringList> knownApplications{"com.zellaklabs.tovalin.known_bundle_ids"};
/// The applications whose new-item notice was shown.
inline constexpr Key<Kind::stringList> noticedApplications{"com.zellaklabs.tovalin.noticed_bundle_ids"};
/// Applications pinned by an earlier version; read, never written.
inline constexpr Key<Kind::stringList> pins{"com.zellaklabs.tovalin.pins"};
/// Whether a new application's item brings its notice.
inline constexpr Setting<bool> newAppNotices{"com.zellaklabs.tovalin.notices.new_app", true};
/// The placement ledger's confirmed tiers: identifier → tier raw value.
inline constexpr Key<Kind::dictionary> placementSeated{"com.zellaklabs.tovalin.placement_seated"};
/// The applications the placement ledger still asks attention for.
inline constexpr Key<Kind::stringList> placementAttention{"com.zellaklabs.tovalin.placement_attention"};
/// The zone each application's icon was last seen in: identifier → tier raw value.
inline constexpr Key<Kind::dictionary> observedZones{"com.zellaklabs.tovalin.observed_zones"};

// The fold's lengths, each absent until learnt.

inline constexpr Key<Kind::string> cliffScreen{"com.zellaklabs.tovalin.cliff.screen"};
inline constexpr Key<Kind::number> cliffLength{"com.zellaklabs.tovalin.cliff.length"};
inline constexpr Key<Kind::number> cliffGap{"com.zellaklabs.tovalin.cliff.gap"};
inline constexpr Key<Kind::dictionary> cliffPerApp{"com.zellaklabs.tovalin.cliff.perApp"};
inline constexpr Key<Kind::dictionary> cliffMinGood{"com.zellaklabs.tovalin.cliff.minGood"};
inline constexpr Key<Kind::dictionary> cliffMaxGood{"com.zellaklabs.tovalin.cliff.maxGood"};
inline constexpr Key<Kind::dictionary> cliffGoodGap{"com.zellaklabs.tovalin.cliff.goodGap"};
inline constexpr Key<Kind::stringList> cliffMenuLimited{"com.zellaklabs.tovalin.cliff.menuLimited"};
inline constexpr Key<Kind::dictionary> cliffFoldTail{"com.zellaklabs.tovalin.cliff.foldTail"};
inline constexpr Key<Kind::dictionary> cliffFoldTailBase{"com.zellaklabs.tovalin.cliff.foldTailBase"};
/// The applications whose items stood between the two separators (the name is an earlier
/// version's, which kept the distance there).
inline constexpr Key<Kind::dictionary> dividerDistance{"com.zellaklabs.tovalin.divider_distance"};
/// Where the fold placeholder last stood beside the fold separator.
inline constexpr Key<Kind::dictionary> placeholderBesideFold{"com.zellaklabs.tovalin.placeholder_beside_fold"};

// The bar.

/// The seconds before the shown folded items fold again.
inline constexpr Setting<double> autoCollapseDelay{"autoCollapseDelay", 8};
/// Whether the fold placeholder is used; absent, the system version decides (FoldPlaceholderPolicy).
inline constexpr Key<Kind::boolean> foldPlaceholderEnabled{"foldPlaceholderEnabled"};
/// The placeholder's length while folded, as last fitted (the fallback also stands for a stored
/// value that is no finite number).
inline constexpr Setting<double> foldPlaceholderCollapsedLength{"foldPlaceholderCollapsedLength", 64};
/// The place of each of the program's own status items: this prefix followed by the item's
/// autosave name (`platform::preferredPositionKey`), as the platform keeps it; absent, the
/// platform places the item.
inline constexpr Key<Kind::number> ownItemPosition{platform::kPreferredPositionKeyPrefix};

// The pages and panels.

/// The stored mirror of the login-item switch; the system's status is what counts.
inline constexpr Setting<bool> launchAtLogin{"launchAtLogin", false};
/// The Icon Shelf's tab, as a tier raw value; absent or unknown shows all.
inline constexpr Key<Kind::string> iconShelfTier{"iconShelfSelectedTier"};
/// When the program first ran, in seconds since 1970; 0 stands for not yet.
inline constexpr Setting<double> installDate{"tovalin_install_date", 0};
/// The days the program was used, as "YYYY-MM-DD".
inline constexpr Key<Kind::stringList> reviewUseDays{"tovalin_review_use_days"};
inline constexpr Setting<int64_t> reviewEngagementCount{"tovalin_review_engagement_count", 0};

struct Declared {
    std::string_view name;
    Kind kind;
};

template <class K> constexpr Declared declared(const K& key)
{
    return {key.name, K::kind};
}

/// Every key with a name of its own (the own items' positions are a family by prefix).
inline constexpr std::array all{declared(deepHotkey), declared(language), declared(preferenceTab),
    declared(onboardingFinished), declared(tiers), declared(knownApplications), declared(noticedApplications),
    declared(pins), declared(newAppNotices), declared(placementSeated), declared(placementAttention),
    declared(observedZones), declared(cliffScreen), declared(cliffLength), declared(cliffGap), declared(cliffPerApp),
    declared(cliffMinGood), declared(cliffMaxGood), declared(cliffGoodGap), declared(cliffMenuLimited),
    declared(cliffFoldTail), declared(cliffFoldTailBase), declared(dividerDistance), declared(placeholderBesideFold),
    declared(autoCollapseDelay), declared(foldPlaceholderEnabled), declared(foldPlaceholderCollapsedLength),
    declared(launchAtLogin), declared(iconShelfTier), declared(installDate), declared(reviewUseDays),
    declared(reviewEngagementCount)};

/// The kind declared for a stored name, the own items' positions included; absent for a name
/// the program does not use.
constexpr std::optional<Kind> declaredKind(std::string_view name)
{
    for (const auto& key : all)
        if (key.name == name)
            return key.kind;
    if (name.starts_with(ownItemPosition.name))
        return ownItemPosition.kind;
    return std::nullopt;
}

} // namespace tovalin::SettingsKeys
