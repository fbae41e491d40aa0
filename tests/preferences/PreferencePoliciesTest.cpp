/*
 * Pins down the decisions behind the preferences pages as pure functions: plain values go in, and
 * a key, number, flag or small state comes out, with no window or event loop. Most tests walk a
 * table whose rows sit on both sides of a limit, and stream the row's name or input into the
 * failure message, since the rows share one assertion. The tests keep no state between them, so
 * their order does not matter.
 */
#include "app/BundleVersionPolicy.h"
#include "app/PreferenceTab.h"
#include "preferences/AboutPagePolicy.h"
#include "preferences/GeneralPagePolicy.h"
#include "preferences/ItemListPresentation.h"
#include "preferences/TierChoice.h"
#include "preferences/ZonesPagePolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::PropertyValue;

TEST(PreferenceTabs, OnlyTheFourStoredNumbersAreTabsAndTheBarShowsThemInOrder)
{
    // The raw number is not the position in the bar: about is stored as 4 but comes fourth, at
    // index 3. The gap at 3 has to stay, because renumbering would make a stored 4 mean something
    // else.
    const struct {
        int64_t raw;
        std::optional<PreferenceTab> tab;
    } cases[] = {
        {0, PreferenceTab::general},
        {1, PreferenceTab::items},
        {2, PreferenceTab::shortcuts},
        {3, std::nullopt},
        {4, PreferenceTab::about},
        {5, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreferenceTabs::fromRaw(c.raw), c.tab) << c.raw;
    EXPECT_EQ(PreferenceTabs::visibleCases(),
        (std::vector<PreferenceTab>{
            PreferenceTab::general, PreferenceTab::items, PreferenceTab::shortcuts, PreferenceTab::about}));
    // The flag switches the animation off by making it last 0 seconds.
    EXPECT_EQ(PreferenceTabs::switchAnimationSeconds(false), 0.15);
    EXPECT_EQ(PreferenceTabs::switchAnimationSeconds(true), 0.0);
}

TEST(GeneralPagePolicy, DelayTextCarriesTheRecommendedTagOnlyOnEightSeconds)
{
    // The tag depends on the number, not on the printed text: 7.99 prints as 8.0 after rounding to
    // one decimal and still gets no tag.
    const struct {
        const char* format;
        double seconds;
        const char* text;
    } cases[] = {
        {"%.1f seconds", 8.0, "8.0 seconds (Recommended)"},
        {"%.1f seconds", 2.5, "2.5 seconds"},
        {"%.1f seconds", 5.0, "5.0 seconds"},
        // Written elsewhere: shown as stored, one decimal, a point whatever the language.
        {"%.1f Sekunden", 12.0, "12.0 Sekunden"},
        {"%.1f 秒", 7.99, "8.0 秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralPagePolicy::autoCollapseDelayText(c.format, "(Recommended)", c.seconds), c.text);
}

TEST(GeneralPagePolicy, TheSwitchCallsTheSystemOnlyWhereItDiffers)
{
    using Action = GeneralPagePolicy::LoginSwitchAction;
    // Waiting counts as already on. The system is called only when the switch disagrees with
    // "enabled or waiting": turning it off while waiting applies, while turning it on while
    // waiting only refreshes the approval.
    const struct {
        const char* status;
        bool enabled;
        bool waiting;
        bool on;
        Action action;
    } cases[] = {
        {"enabled, on", true, false, true, Action::refreshApproval},
        {"enabled, off", true, false, false, Action::apply},
        {"waiting, on", false, true, true, Action::refreshApproval},
        {"waiting, off", false, true, false, Action::apply},
        {"not registered, on", false, false, true, Action::apply},
        {"not registered, off", false, false, false, Action::refreshApproval},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralPagePolicy::actionForSwitch(true, c.enabled, c.waiting, c.on), c.action) << c.status;
        // With the first argument false, the same rows must give nothing, whatever the other flags
        // say.
        EXPECT_EQ(GeneralPagePolicy::actionForSwitch(false, c.enabled, c.waiting, c.on), Action::nothing) << c.status;
    }
}

TEST(GeneralPagePolicy, TheSwitchShowsTheSystemsStateOnShowAndAfterEachResult)
{
    using State = GeneralPagePolicy::LoginSwitchState;
    // The first member of State follows the waiting flag, and the second is true when the item is
    // enabled or waiting. So waiting alone gives {true, true}: the switch is on and approval is
    // pending.
    EXPECT_EQ(GeneralPagePolicy::stateOnShow(true, true, false), (State{false, true}));
    EXPECT_EQ(GeneralPagePolicy::stateOnShow(true, false, true), (State{true, true}));
    EXPECT_EQ(GeneralPagePolicy::stateOnShow(true, false, false), (State{false, false}));
    EXPECT_EQ(GeneralPagePolicy::stateOnShow(false, true, true), (State{false, false})) << "no login items";

    // For these inputs the result equals stateOnShow(true, ...) with the same two flags. A failed
    // call therefore shows what the system reports, not what the click asked for: failed with
    // enabled still true leaves the switch on.
    EXPECT_EQ(GeneralPagePolicy::stateAfterApply(LoginItemApply::applied, true, false), (State{false, true}));
    EXPECT_EQ(GeneralPagePolicy::stateAfterApply(LoginItemApply::applied, false, false), (State{false, false}));
    EXPECT_EQ(GeneralPagePolicy::stateAfterApply(LoginItemApply::needsApproval, false, true), (State{true, true}));
    EXPECT_EQ(GeneralPagePolicy::stateAfterApply(LoginItemApply::failed, false, false), (State{false, false}));
    EXPECT_EQ(GeneralPagePolicy::stateAfterApply(LoginItemApply::failed, false, true), (State{true, true}));
    EXPECT_EQ(GeneralPagePolicy::stateAfterApply(LoginItemApply::failed, true, false), (State{false, true}));
}

TEST(AboutPagePolicy, SentencesFollowTheEngineAndTheSystemVersion)
{
    using Keys = std::array<std::string_view, 3>;
    // The first key is the same in the three cases. The last one changes between 25 and 26, and
    // the middle one is replaced when the engine flag is true.
    EXPECT_EQ(AboutPagePolicy::sentenceKeys(false, 25),
        (Keys{"about_sentence_click", "about_sentence_pinned", "about_sentence_arrange"}));
    EXPECT_EQ(AboutPagePolicy::sentenceKeys(false, 26),
        (Keys{"about_sentence_click", "about_sentence_pinned", "about_sentence_stats"}));
    EXPECT_EQ(AboutPagePolicy::sentenceKeys(true, 27),
        (Keys{"about_sentence_click", "direct_tiers_note", "about_sentence_stats"}));
}

TEST(ZonesPagePolicy, EveryGateTurnsAtTwentySix)
{
    // 25 and 26 are the two sides of the limit; 12 and 27 show that the answer holds further out.
    for (int major : {12, 25, 26, 27}) {
        const bool newSystem = major >= 26;
        EXPECT_EQ(ZonesPagePolicy::perAppGuidesEnabled(major), !newSystem) << major;
        EXPECT_EQ(ZonesPagePolicy::showsHideAppInSettings(major), newSystem) << major;
        // The count matters only below 26: with 3 the page is hidden there, with 0 it is shown.
        // From 26 on it is shown for both.
        EXPECT_EQ(ZonesPagePolicy::showsZonesPage(major, 3), newSystem) << major;
        EXPECT_TRUE(ZonesPagePolicy::showsZonesPage(major, 0)) << "nothing attributed: " << major;
    }
}

TEST(ZonesPagePolicy, WidthsFromTheAnchorsOrNoCaption)
{
    using Widths = ZonesPagePolicy::ZoneWidths;
    // Arrow 1000…1024; fold separator ending 30 pt left of it; divider right of the separator's
    // left edge by `gap`.
    auto anchors = [](double normalWidth, double hiddenWidth, double pinnedGap, double foldedGap) {
        PlacementAnchors a;
        // The edges are laid out from right to left, each from the one before, so the order of
        // these lines matters. For anchors(40, 16, 30, 80) the separator spans 930 to 970 and the
        // divider 834 to 850, which gives back the gaps 1000 - 970 = 30 and 930 - 850 = 80.
        a.toggleMinX = 1000;
        a.toggleMaxX = 1024;
        a.normalMaxX = 1000 - pinnedGap;
        a.normalMinX = a.normalMaxX - normalWidth;
        a.normalWidth = normalWidth;
        a.hiddenMaxX = a.normalMinX - foldedGap;
        a.hiddenMinX = a.hiddenMaxX - hiddenWidth;
        a.hiddenWidth = hiddenWidth;
        return a;
    };
    // A separator 41 wide counts as collapsed, so its gap of -50 is reported as 0. At 40 the gap
    // is measured and must be above zero, or there is no result. The gap to the arrow must be
    // positive too: 0 and -2 both give none. A zero width on either marker also gives none, even
    // with good gaps. The value 12.5 tells the rounding rules apart: away from zero gives 13, to
    // the even neighbour would give 12.
    const struct {
        const char* name;
        std::optional<PlacementAnchors> anchors;
        std::optional<Widths> widths;
    } cases[] = {
        {"no anchors", std::nullopt, std::nullopt},
        {"collapsed separator: folded 0", anchors(41, 16, 30, -50), Widths{30, 0}},
        {"40 pt separator is measured", anchors(40, 16, 30, 80), Widths{30, 80}},
        {"40 pt separator over the divider", anchors(40, 16, 30, 0), std::nullopt},
        {"arrow left of the separator", anchors(16, 16, -2, 80), std::nullopt},
        {"arrow touching the separator", anchors(16, 16, 0, 80), std::nullopt},
        {"halves away from zero", anchors(16, 16, 12.5, 7.5), Widths{13, 8}},
        {"just under a half", anchors(16, 16, 12.49, 7.49), Widths{12, 7}},
        {"divider without width", anchors(16, 0, 30, 80), std::nullopt},
        {"separator without width", anchors(0, 16, 30, 80), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZonesPagePolicy::measuredWidths(c.anchors), c.widths) << c.name;
}

TEST(ItemListPresentation, TrailingPaddingKeepsRowsEquallyWideUnderEveryScrollBar)
{
    // Padding is needed only with legacy bars and content that does not overflow by more than one
    // point: 301 - 300 = 1 keeps the 15, 301.5 - 300 = 1.5 drops it. A viewport of 0 or 1 counts
    // as not yet measured, so 900 points of content still get the 15.
    const struct {
        const char* name;
        bool overlay;
        double viewport;
        double content;
        double padding;
    } cases[] = {
        {"overlay bars, overflowing", true, 300, 900, 0},
        {"overlay bars, short", true, 300, 100, 0},
        {"legacy, shorter than the view", false, 300, 100, 15},
        {"legacy, taller by more than a point", false, 300, 301.5, 0},
        {"legacy, exactly a point taller", false, 300, 301, 15},
        {"legacy, before any measurement", false, 0, 900, 15},
        {"legacy, a one-point view", false, 1, 900, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemListPresentation::trailingPadding(c.overlay, 15, c.viewport, c.content), c.padding) << c.name;
}

TEST(ItemListPresentation, TextsAndMarksByFilterEngineAndSystem)
{
    using namespace ItemListPresentation;
    EXPECT_EQ(emptyStateTextKey(0, false), "empty_list_next");
    EXPECT_EQ(emptyStateTextKey(1, false), "empty_folded_tab");
    EXPECT_EQ(emptyStateTextKey(2, false), "empty_pinned_tab");
    EXPECT_EQ(emptyStateTextKey(3, false), "empty_hidden_tab");
    // An unknown filter number falls back to the text of filter 0.
    EXPECT_EQ(emptyStateTextKey(9, false), "empty_list_next");
    // A search without results takes precedence over the filter's own text.
    EXPECT_EQ(emptyStateTextKey(2, true), "search_no_results");
    // 1 and 3 are the filters whose empty texts above are the folded and the hidden one.
    EXPECT_EQ(warningTabs(false), (std::set<int>{1, 3}));
    EXPECT_TRUE(warningTabs(true).empty());
    EXPECT_EQ(headerSubtitleKey(true), "direct_catalog_note");
    // The first flag wins: no help key is given even though the second flag is true.
    EXPECT_EQ(headerHelpKey(true, true), std::nullopt);
    EXPECT_EQ(headerHelpKey(false, true), "zones_new_app_note");
    EXPECT_EQ(headerHelpKey(false, false), "tier_intent_explain");
    // The banner needs both a version below 26 and a count above zero; 26 with 4 items shows none.
    EXPECT_TRUE(showsUnplacedPinnedBanner(25, 1));
    EXPECT_FALSE(showsUnplacedPinnedBanner(25, 0));
    EXPECT_FALSE(showsUnplacedPinnedBanner(26, 4));
}

TEST(TierChoice, SegmentsFollowTheTiersOwnOrderAndIgnoreAnythingElse)
{
    EXPECT_EQ(TierChoice::categoryOfSegment(0), ItemCategory::alwaysVisible);
    EXPECT_EQ(TierChoice::categoryOfSegment(1), ItemCategory::hidden);
    EXPECT_EQ(TierChoice::categoryOfSegment(2), ItemCategory::alwaysHidden);
    // -1 and 3 lie just outside the segments 0 to 2 and must give no category rather than the
    // nearest one.
    EXPECT_EQ(TierChoice::categoryOfSegment(-1), std::nullopt);
    EXPECT_EQ(TierChoice::categoryOfSegment(3), std::nullopt);
    // The round trip fails if two categories share a segment or if a category is added without
    // one.
    for (auto category : ItemCategories::allCases)
        EXPECT_EQ(TierChoice::categoryOfSegment(TierChoice::segmentOf(category)), category);
}

TEST(BundleVersionPolicy, ShortVersionAndBuildFallBackByKind)
{
    // Only text is accepted, and a number is not converted: 2.3 as a number gives "1.0.0", and 45
    // as a number gives an empty build. An empty or absent short version also becomes "1.0.0",
    // while the build has no substitute and stays empty.
    const struct {
        const char* name;
        std::optional<PropertyValue> shortVersion;
        std::optional<PropertyValue> build;
        const char* shownShort;
        const char* shownBuild;
    } cases[] = {
        {"both texts", PropertyValue("2.3"), PropertyValue("45"), "2.3", "45"},
        {"empty short version", PropertyValue(""), PropertyValue("45"), "1.0.0", "45"},
        {"short version as a number", PropertyValue(2.3), PropertyValue("45"), "1.0.0", "45"},
        {"no build", PropertyValue("2.3"), std::nullopt, "2.3", ""},
        {"empty build stays empty", PropertyValue("2.3"), PropertyValue(""), "2.3", ""},
        {"build as a number", PropertyValue("2.3"), PropertyValue(int64_t{45}), "2.3", ""},
        {"no dictionary", std::nullopt, std::nullopt, "1.0.0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BundleVersionPolicy::shortVersion(c.shortVersion), c.shownShort) << c.name;
        EXPECT_EQ(BundleVersionPolicy::build(c.build), c.shownBuild) << c.name;
    }
}

} // namespace
} // namespace tovalin
