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

/// Every key with a name of its own, each declared once, here: `TOVALIN_SETTINGS_KEY(name, key)`
/// declares `name`, and the list of the program's own keys (`all`) is made of the same lines,
/// so no key can be declared and left out of it (a key left out would be trimmed first, as
/// another program's). The own items' positions are a family by prefix, declared below.
#define TOVALIN_SETTINGS_KEYS(TOVALIN_SETTINGS_KEY)                                                                    \
    /* The shell. */                                                                                                   \
    /* The hot key of the deep expansion: {keyCode, modifiers}; HotkeyManager's default chord when absent. */          \
    TOVALIN_SETTINGS_KEY(deepHotkey, Key<Kind::dictionary>{"com.zellaklabs.tovalin.hotkey.deep"})                      \
    /* The chosen language's raw value; absent or unknown follows the system. */                                       \
    TOVALIN_SETTINGS_KEY(language, Key<Kind::string>{"app_language"})                                                  \
    /* The preferences window's tab, as `PreferenceTab`'s stored number. */                                            \
    TOVALIN_SETTINGS_KEY(                                                                                              \
        preferenceTab, Setting<int64_t>{"preferences_selected_tab", rawValue(PreferenceTab::general)})                 \
    /* Whether the first-launch coach was finished. */                                                                 \
    TOVALIN_SETTINGS_KEY(onboardingFinished, Setting<bool>{"com.zellaklabs.tovalin.onboarding.v1", false})             \
                                                                                                                       \
    /* The inventory. */                                                                                               \
    /* Each application's tier: identifier → tier raw value. */                                                      \
    TOVALIN_SETTINGS_KEY(tiers, Key<Kind::dictionary>{"com.zellaklabs.tovalin.categories"})                            \
    /* Every application seen with an item; absent until the inventory is first seeded. */                             \
    TOVALIN_SETTINGS_KEY(knownApplications, Key<Kind::stringList>{"com.zellaklabs.tovalin.known_bundle_ids"})          \
    /* The applications whose new-item notice was shown. */                                                            \
    TOVALIN_SETTINGS_KEY(noticedApplications, Key<Kind::stringList>{"com.zellaklabs.tovalin.noticed_bundle_ids"})      \
    /* Applications pinned by an earlier version; read, never written. */                                              \
    TOVALIN_SETTINGS_KEY(pins, Key<Kind::stringList>{"com.zellaklabs.tovalin.pins"})                                   \
    /* Whether a new application's item brings its notice. */                                                          \
    TOVALIN_SETTINGS_KEY(newAppNotices, Setting<bool>{"com.zellaklabs.tovalin.notices.new_app", true})                 \
    /* The placement ledger's confirmed tiers: identifier → tier raw value. */                                       \
    TOVALIN_SETTINGS_KEY(placementSeated, Key<Kind::dictionary>{"com.zellaklabs.tovalin.placement_seated"})            \
    /* The applications the placement ledger still asks attention for. */                                              \
    TOVALIN_SETTINGS_KEY(placementAttention, Key<Kind::stringList>{"com.zellaklabs.tovalin.placement_attention"})      \
    /* The zone each application's icon was last seen in: identifier → tier raw value. */                            \
    TOVALIN_SETTINGS_KEY(observedZones, Key<Kind::dictionary>{"com.zellaklabs.tovalin.observed_zones"})                \
                                                                                                                       \
    /* The fold's lengths, each absent until learnt. */                                                                \
    TOVALIN_SETTINGS_KEY(cliffScreen, Key<Kind::string>{"com.zellaklabs.tovalin.cliff.screen"})                        \
    TOVALIN_SETTINGS_KEY(cliffLength, Key<Kind::number>{"com.zellaklabs.tovalin.cliff.length"})                        \
    TOVALIN_SETTINGS_KEY(cliffGap, Key<Kind::number>{"com.zellaklabs.tovalin.cliff.gap"})                              \
    TOVALIN_SETTINGS_KEY(cliffPerApp, Key<Kind::dictionary>{"com.zellaklabs.tovalin.cliff.perApp"})                    \
    TOVALIN_SETTINGS_KEY(cliffMinGood, Key<Kind::dictionary>{"com.zellaklabs.tovalin.cliff.minGood"})                  \
    TOVALIN_SETTINGS_KEY(cliffMaxGood, Key<Kind::dictionary>{"com.zellaklabs.tovalin.cliff.maxGood"})                  \
    TOVALIN_SETTINGS_KEY(cliffGoodGap, Key<Kind::dictionary>{"com.zellaklabs.tovalin.cliff.goodGap"})                  \
    TOVALIN_SETTINGS_KEY(cliffMenuLimited, Key<Kind::stringList>{"com.zellaklabs.tovalin.cliff.menuLimited"})          \
    TOVALIN_SETTINGS_KEY(cliffFoldTail, Key<Kind::dictionary>{"com.zellaklabs.tovalin.cliff.foldTail"})                \
    TOVALIN_SETTINGS_KEY(cliffFoldTailBase, Key<Kind::dictionary>{"com.zellaklabs.tovalin.cliff.foldTailBase"})        \
    /* The applications whose items stood between the two separators (the name is an earlier */                        \
    /* version's, which kept the distance there). */                                                                   \
    TOVALIN_SETTINGS_KEY(dividerDistance, Key<Kind::dictionary>{"com.zellaklabs.tovalin.divider_distance"})            \
    /* Where the fold placeholder last stood beside the fold separator. */                                             \
    TOVALIN_SETTINGS_KEY(                                                                                              \
        placeholderBesideFold, Key<Kind::dictionary>{"com.zellaklabs.tovalin.placeholder_beside_fold"})                \
                                                                                                                       \
    /* The bar. */                                                                                                     \
    /* The seconds before the shown folded items fold again. */                                                        \
    TOVALIN_SETTINGS_KEY(autoCollapseDelay, Setting<double>{"autoCollapseDelay", 8})                                   \
    /* Whether the fold placeholder is used; absent, the system version decides (FoldPlaceholderPolicy). */            \
    TOVALIN_SETTINGS_KEY(foldPlaceholderEnabled, Key<Kind::boolean>{"foldPlaceholderEnabled"})                         \
    /* The placeholder's length while folded, as last fitted (the fallback also stands for a stored */                 \
    /* value that is no finite number). */                                                                             \
    TOVALIN_SETTINGS_KEY(foldPlaceholderCollapsedLength, Setting<double>{"foldPlaceholderCollapsedLength", 64})        \
                                                                                                                       \
    /* The pages and panels. */                                                                                        \
    /* The stored mirror of the login-item switch; the system's status is what counts. */                              \
    TOVALIN_SETTINGS_KEY(launchAtLogin, Setting<bool>{"launchAtLogin", false})                                         \
    /* The Icon Shelf's tab, as a tier raw value; absent or unknown shows all. */                                      \
    TOVALIN_SETTINGS_KEY(iconShelfTier, Key<Kind::string>{"iconShelfSelectedTier"})                                    \
    /* When the program first ran, in seconds since 1970; 0 stands for not yet. */                                     \
    TOVALIN_SETTINGS_KEY(installDate, Setting<double>{"tovalin_install_date", 0})                                      \
    /* The days the program was used, as "YYYY-MM-DD". */                                                              \
    TOVALIN_SETTINGS_KEY(reviewUseDays, Key<Kind::stringList>{"tovalin_review_use_days"})                              \
    TOVALIN_SETTINGS_KEY(reviewEngagementCount, Setting<int64_t>{"tovalin_review_engagement_count", 0})

#define TOVALIN_DECLARE_SETTINGS_KEY(name, ...) inline constexpr auto name = __VA_ARGS__;
TOVALIN_SETTINGS_KEYS(TOVALIN_DECLARE_SETTINGS_KEY)
#undef TOVALIN_DECLARE_SETTINGS_KEY

/// The place of each of the program's own status items: this prefix followed by the item's
/// autosave name (`platform::preferredPositionKey`), as the platform keeps it; absent, the
/// platform places the item.
inline constexpr Key<Kind::number> ownItemPosition{platform::kPreferredPositionKeyPrefix};

struct Declared {
    std::string_view name;
    Kind kind;
};

template <class K> constexpr Declared declared(const K& key)
{
    return {key.name, K::kind};
}

/// Every key with a name of its own, from the same lines that declare them.
#define TOVALIN_LIST_SETTINGS_KEY(name, ...) declared(name),
inline constexpr std::array all{TOVALIN_SETTINGS_KEYS(TOVALIN_LIST_SETTINGS_KEY)};
#undef TOVALIN_LIST_SETTINGS_KEY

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
