/*
 * Checks the rules that turn an engine, a presentation and a set of tracked apps into a plan for
 * the menu bar, by calling them directly without a desktop. The first table fixes the separator
 * lengths and titles as numbers. The tests of plan() then check the allow list, and compare the
 * separator fields with separatorLengths() instead of repeating those numbers. The last test
 * covers the two inputs chosen beforehand: the legacy length for a screen width and the sizing for
 * a system version.
 */
#include "statusbar/MenuBarVisibilityPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using Engine = MenuBarHidingEngine;
using P = MenuBarPresentation;
using Sizing = PublicCollapseSizing;

namespace {

// The resting length of a separator, handed to the rules as a parameter. It is also the floor in
// the status region rows below.
constexpr double E = 16;
const std::string kGlyph(foldSeparatorGlyph);
const std::string kEye(hiddenSeparatorSymbol);

// One app per category, so each presentation can be told apart by which of the three it lets
// through.
const std::vector<MenuBarTrackedApp> kApps = {
    {"com.example.Pinned", ItemCategory::alwaysVisible},
    {"com.example.Folded", ItemCategory::hidden},
    {"com.example.Hidden", ItemCategory::alwaysHidden},
};
const std::vector<std::string> kOwn = {"com.zellaklabs.tovalin", "com.zellaklabs.tovalin.direct"};
// All tracked apps are running, so one that is absent from an allow list was left out for its
// category. The app's own identifiers are not in here, yet they must still be allowed.
const std::vector<std::string> kRunning = {"com.example.Pinned", "com.example.Folded", "com.example.Hidden"};

bool contains(const std::vector<std::string>& list, std::string_view id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// With the native engine both separators have no length and no title. With the spacer engine,
// collapsing stretches the normal separator, the shelf state stretches only the always-hidden one,
// and the deep state leaves both at rest.
TEST(SeparatorLengths, FollowTheEngineThePresentationAndTheSizing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Engine engine;
        P presentation;
        double collapsed;
        Sizing sizing;
        // Matters only for the shelf state with status region sizing; other rows pass 100 too and
        // their lengths don't depend on it.
        std::optional<double> distance;
        // In order: normal length, always-hidden length, normal title, always-hidden title.
        SeparatorLengths expected;
    };
    // In the status region row with distance 100, the length is 600 - 100 - 24 = 476. With
    // distance 570 the same sum gives 6, below the resting 16, so 16 is used. A distance that is
    // missing, zero or negative, or a collapsed length that is not a number, also falls back to
    // 16.
    const Case cases[] = {
        {"native collapsed", Engine::nativeAllowList, P::collapsed, 600, Sizing::legacy, 100, {0, 0, "", ""}},
        {"native deep", Engine::nativeAllowList, P::deepExpanded, 600, Sizing::statusRegion, {}, {0, 0, "", ""}},
        {"collapsed legacy", Engine::publicSpacer, P::collapsed, 3024, Sizing::legacy, {}, {3024, 3024, "", ""}},
        {"collapsed status region keeps the divider short", Engine::publicSpacer, P::collapsed, 600,
            Sizing::statusRegion, 100, {600, E, "", ""}},
        {"shelf legacy", Engine::publicSpacer, P::shelfExpanded, 3024, Sizing::legacy, 100, {E, 3024, kGlyph, ""}},
        {"shelf status region from the distance", Engine::publicSpacer, P::shelfExpanded, 600, Sizing::statusRegion,
            100, {E, 476, kGlyph, ""}},
        {"shelf status region, room below the resting length", Engine::publicSpacer, P::shelfExpanded, 600,
            Sizing::statusRegion, 570, {E, E, kGlyph, ""}},
        {"shelf status region, zero distance", Engine::publicSpacer, P::shelfExpanded, 600, Sizing::statusRegion, 0,
            {E, E, kGlyph, ""}},
        {"shelf status region, negative distance", Engine::publicSpacer, P::shelfExpanded, 600, Sizing::statusRegion,
            -5, {E, E, kGlyph, ""}},
        {"shelf status region, no distance", Engine::publicSpacer, P::shelfExpanded, 600, Sizing::statusRegion, {},
            {E, E, kGlyph, ""}},
        {"shelf status region, room not a number", Engine::publicSpacer, P::shelfExpanded, nan, Sizing::statusRegion,
            100, {E, E, kGlyph, ""}},
        {"deep", Engine::publicSpacer, P::deepExpanded, 600, Sizing::statusRegion, 100, {E, E, kGlyph, kEye}},
        {"deep legacy", Engine::publicSpacer, P::deepExpanded, 3024, Sizing::legacy, {}, {E, E, kGlyph, kEye}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(separatorLengths(c.engine, c.presentation, E, c.collapsed, c.sizing, c.distance), c.expected)
            << c.name;
}

TEST(VisibilityPlan, NativeAllowListGrowsWithThePresentation)
{
    const auto collapsed
        = plan(kApps, Engine::nativeAllowList, P::collapsed, E, 600, kOwn, kRunning, Sizing::legacy, std::nullopt);
    // The list is optional, so it is asserted before it is dereferenced.
    ASSERT_TRUE(collapsed.allowedBundleIDs);
    EXPECT_TRUE(contains(*collapsed.allowedBundleIDs, "com.example.Pinned"));
    EXPECT_FALSE(contains(*collapsed.allowedBundleIDs, "com.example.Folded"));
    EXPECT_FALSE(contains(*collapsed.allowedBundleIDs, "com.example.Hidden"));
    EXPECT_TRUE(collapsed.menuBarUsesAlwaysVisibleBundleIDs);
    EXPECT_EQ(collapsed.normalSeparatorLength, 0);
    EXPECT_EQ(collapsed.alwaysHiddenSeparatorLength, 0);

    const auto shelf
        = plan(kApps, Engine::nativeAllowList, P::shelfExpanded, E, 600, kOwn, kRunning, Sizing::legacy, 100.0);
    ASSERT_TRUE(shelf.allowedBundleIDs);
    EXPECT_TRUE(contains(*shelf.allowedBundleIDs, "com.example.Pinned"));
    EXPECT_TRUE(contains(*shelf.allowedBundleIDs, "com.example.Folded"));
    EXPECT_FALSE(contains(*shelf.allowedBundleIDs, "com.example.Hidden"));
    EXPECT_FALSE(shelf.menuBarUsesAlwaysVisibleBundleIDs);

    const auto deep
        = plan(kApps, Engine::nativeAllowList, P::deepExpanded, E, 600, kOwn, kRunning, Sizing::legacy, std::nullopt);
    // Deep expansion has no list at all, which is not the same as a list naming every app: nothing
    // is filtered.
    EXPECT_EQ(deep.allowedBundleIDs, std::nullopt);
    EXPECT_FALSE(deep.menuBarUsesAlwaysVisibleBundleIDs);
    EXPECT_EQ(deep.normalSeparatorTitle, "");
    EXPECT_EQ(deep.engine, Engine::nativeAllowList);
    EXPECT_EQ(deep.presentation, P::deepExpanded);
}

TEST(VisibilityPlan, CollapsedWithNothingPinnedStillAllowsTheOwnAndSystemItems)
{
    const std::vector<MenuBarTrackedApp> folded = {{"com.example.Folded", ItemCategory::hidden}};
    const auto result
        = plan(folded, Engine::nativeAllowList, P::collapsed, E, 600, kOwn, kRunning, Sizing::legacy, std::nullopt);
    ASSERT_TRUE(result.allowedBundleIDs);
    // The empty first argument stands for no pinned apps. Comparing whole lists also fixes their
    // order.
    EXPECT_EQ(*result.allowedBundleIDs, expandAllowedBundleIDs({}, kOwn, kRunning));
    EXPECT_TRUE(contains(*result.allowedBundleIDs, "com.zellaklabs.tovalin"));
    // This identifier is in neither kOwn nor kRunning, so expandAllowedBundleIDs() adds it by
    // itself.
    EXPECT_TRUE(contains(*result.allowedBundleIDs, "com.apple.controlcenter"));
    EXPECT_TRUE(result.menuBarUsesAlwaysVisibleBundleIDs);
}

// separatorLengths() takes no apps, so equal fields also show that the tracked apps have no
// influence on the lengths. In the shelf state both sides should give 16 and 476.
TEST(VisibilityPlan, PublicSpacerHasNoAllowListAndCarriesTheSeparatorFields)
{
    for (const P presentation : {P::collapsed, P::shelfExpanded, P::deepExpanded}) {
        const auto result
            = plan(kApps, Engine::publicSpacer, presentation, E, 600, kOwn, kRunning, Sizing::statusRegion, 100.0);
        EXPECT_EQ(result.allowedBundleIDs, std::nullopt) << text(presentation);
        EXPECT_FALSE(result.menuBarUsesAlwaysVisibleBundleIDs) << text(presentation);
        const auto lengths = separatorLengths(Engine::publicSpacer, presentation, E, 600, Sizing::statusRegion, 100.0);
        EXPECT_EQ(result.normalSeparatorLength, lengths.normalSeparatorLength) << text(presentation);
        EXPECT_EQ(result.alwaysHiddenSeparatorLength, lengths.alwaysHiddenSeparatorLength) << text(presentation);
        EXPECT_EQ(result.normalSeparatorTitle, lengths.normalSeparatorTitle) << text(presentation);
        EXPECT_EQ(result.alwaysHiddenSeparatorTitle, lengths.alwaysHiddenSeparatorTitle) << text(presentation);
    }
}

// Equality of plans compares the list in order, so the same identifiers in another order count as
// a changed plan. Code that builds the list has to keep its order stable for equal input to give
// equal plans.
TEST(VisibilityPlan, AllowListOrderMakesPlansDiffer)
{
    auto a = plan(kApps, Engine::nativeAllowList, P::shelfExpanded, E, 600, kOwn, kRunning, Sizing::legacy, {});
    auto b = a;
    EXPECT_EQ(a, b);
    // The swap needs two entries to exchange.
    ASSERT_GE(b.allowedBundleIDs->size(), 2u);
    std::swap((*b.allowedBundleIDs)[0], (*b.allowedBundleIDs)[1]);
    EXPECT_NE(a, b);
    b.allowedBundleIDs.reset();
    EXPECT_NE(a, b);
}

TEST(CollapsedLengthRules, LegacyLengthAndSizingByVersion)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Twice the width, kept between 600 and 10000: 1512 gives 3024, 250 would give 500 and is
    // raised to 600, 6000 would give 12000 and is cut to 10000. 300 and 5000 land exactly on the
    // limits. Comparisons with NaN are false, so a width that is not a number needs care to end at
    // 600.
    const std::pair<double, double> legacy[] = {
        {1512, 3024},
        {250, 600},
        {300, 600},
        {6000, 10000},
        {5000, 10000},
        {0, 600},
        {nan, 600},
    };
    for (const auto& [width, length] : legacy)
        EXPECT_EQ(legacyCollapsedSeparatorLength(width), length) << width;

    // The switch comes at 27 and holds for the version after it.
    EXPECT_FALSE(collapseUsesStatusRegionCliff(26));
    EXPECT_TRUE(collapseUsesStatusRegionCliff(27));
    EXPECT_TRUE(collapseUsesStatusRegionCliff(28));

    EXPECT_EQ(publicCollapseSizing(false, 27), Sizing::statusRegion);
    // True as the first argument forces legacy sizing even on a version that would use the status
    // region.
    EXPECT_EQ(publicCollapseSizing(true, 27), Sizing::legacy);
    EXPECT_EQ(publicCollapseSizing(false, 26), Sizing::legacy);
    EXPECT_EQ(text(Sizing::statusRegion), "statusRegion");
    EXPECT_EQ(text(Engine::publicSpacer), "publicSpacer");
    EXPECT_EQ(text(P::shelfExpanded), "shelfExpanded");
}
