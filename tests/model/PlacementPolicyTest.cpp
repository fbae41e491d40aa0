/*
 * Checks with tables of rows how a horizontal extent in the menu bar becomes a zone, and how tier
 * strings are weighed against each other. The zone tests start from one fixed set of anchors, edit
 * a copy of it per row and compare the policy's answer with the row's expectation. The tier tests
 * need no geometry: they pass saved, confirmed and observed values straight in, with an empty
 * optional for "not known". The policy functions are called without any set-up between them, so
 * rows and tests can be reordered freely.
 */
#include "model/PlacementPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin;
namespace Policy = PlacementPolicy;
using Tier = std::optional<std::string_view>;

namespace {

// Arrow 1000–1024, fold separator 960–976, divider 900–916.
constexpr PlacementAnchors kAnchors{1000, 1024, 960, 976, 16, 900, 916, 16};

// Takes a plain function pointer, so the lambdas passed here cannot capture. The edit changes just
// the fields it names: setting normalWidth to 64 leaves the fold's edges at 960 and 976, which
// lets a row test the width limit by itself.
PlacementAnchors with(void (*edit)(PlacementAnchors&))
{
    PlacementAnchors a = kAnchors;
    edit(a);
    return a;
}

} // namespace

// Anchors count as usable when they are measured, short, not stacked and in order. The width limit
// grows with the expanded length: 4 × 16 = 64 passes and 64.5 fails, while for a length of 20 the
// limit is 80. Right edges at 100.5, 100 and 99.6 are stacked, but moving just the divider to 90
// is enough, although arrow and fold are still half a point apart. A divider ending at 1030 lies
// beyond the arrow's 1024 and is refused.
TEST(PlacementAnchorsUsable, MeasuredShortUnstackedAndLeftOfTheArrow)
{
    struct Case {
        const char* name;
        PlacementAnchors anchors;
        double expandedLength;
        bool usable;
    };
    const Case cases[] = {
        {"measured", kAnchors, 16, true},
        {"arrow unmeasured", with([](PlacementAnchors& a) { a.toggleMaxX = 0; }), 16, false},
        {"fold unmeasured", with([](PlacementAnchors& a) { a.normalMaxX = 0; }), 16, false},
        {"divider unmeasured", with([](PlacementAnchors& a) { a.hiddenMaxX = 0; }), 16, false},
        {"fold at the 64 limit", with([](PlacementAnchors& a) { a.normalWidth = 64; }), 16, true},
        {"fold past the 64 limit", with([](PlacementAnchors& a) { a.normalWidth = 64.5; }), 16, false},
        {"divider past the limit", with([](PlacementAnchors& a) { a.hiddenWidth = 65; }), 16, false},
        {"limit is 4L for L 20", with([](PlacementAnchors& a) { a.normalWidth = 80; }), 20, true},
        {"past 4L for L 20", with([](PlacementAnchors& a) { a.normalWidth = 80.5; }), 20, false},
        {"stacked right edges",
            with([](PlacementAnchors& a) { a.toggleMaxX = 100.5, a.normalMaxX = 100, a.hiddenMaxX = 99.6; }), 16,
            false},
        {"one edge apart",
            with([](PlacementAnchors& a) { a.toggleMaxX = 100.5, a.normalMaxX = 100, a.hiddenMaxX = 90; }), 16, true},
        {"divider right of the arrow", with([](PlacementAnchors& a) { a.hiddenMaxX = 1030; }), 16, false},
        {"divider right of the fold is allowed",
            with([](PlacementAnchors& a) { a.hiddenMinX = 980, a.hiddenMaxX = 996; }), 16, true},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
    // which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(Policy::anchorsUsable(c.anchors, c.expandedLength), c.usable) << c.name;
}

// The middle of the extent picks the zone. 995–1005 has its middle at 1000, the arrow's left edge,
// and already belongs to the system side. 965–975 has its middle at 970, inside the fold
// separator, and counts as pinned. An extent without width is its own middle: 900, the divider's
// left edge, is still folded, and 899 is hidden.
TEST(PlacementZoneOfExtent, MidpointDecides)
{
    using Z = PlacementZone;
    struct Case {
        double minX, maxX;
        std::optional<Z> zone;
    };
    const Case cases[] = {
        {980, 990, Z::alwaysVisible},
        {930, 950, Z::folded},
        {880, 890, Z::alwaysHidden},
        {1000, 1010, Z::systemSide},
        {995, 1005, Z::systemSide},
        {965, 975, Z::alwaysVisible},
        {905, 915, Z::folded},
        {976, 976, Z::alwaysVisible},
        {916, 916, Z::folded},
        {900, 900, Z::folded},
        {899, 899, Z::alwaysHidden},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::zone(c.minX, c.maxX, kAnchors, 16), c.zone) << c.minX << "–" << c.maxX;
    // The same extent that was pinned above has no zone once the arrow is unmeasured, because the
    // anchors are then unusable.
    EXPECT_EQ(Policy::zone(980, 990, with([](PlacementAnchors& a) { a.toggleMaxX = 0; }), 16), std::nullopt);
}

// Two readers with different answers to unknown text: targetZone falls back to folded, while
// fromRaw returns nothing. The folded zone is called "hidden" as a tier but "folded" as a raw zone
// value, so the two vocabularies must not be mixed. The system side has no tier at all.
TEST(PlacementTiers, TargetZoneIsCaseSensitive)
{
    EXPECT_EQ(Policy::targetZone("always_visible"), PlacementZone::alwaysVisible);
    EXPECT_EQ(Policy::targetZone("always_hidden"), PlacementZone::alwaysHidden);
    EXPECT_EQ(Policy::targetZone("hidden"), PlacementZone::folded);
    EXPECT_EQ(Policy::targetZone("Always_Visible"), PlacementZone::folded);
    EXPECT_EQ(PlacementZones::fromRaw("folded"), PlacementZone::folded);
    EXPECT_EQ(PlacementZones::fromRaw("Folded"), std::nullopt);
    EXPECT_EQ(tierRawValue(PlacementZone::systemSide), std::nullopt);
}

// A saved "hidden" or "always_hidden" wins outright. A saved "always_visible" is not shown on its
// own word: without an observation the row still reads "hidden". With nothing saved, an
// observation beats a confirmation, and text that is no tier counts for nothing, which leaves
// "hidden" as the fallback.
TEST(PlacementTiers, DisplayedTier)
{
    struct Case {
        const char* name;
        Tier saved, confirmed, observed;
        const char* shown;
    };
    const Case cases[] = {
        {"saved pinned alone shows folded", "always_visible", {}, {}, "hidden"},
        {"saved pinned, observed pinned", "always_visible", {}, "always_visible", "always_visible"},
        {"saved hidden wins over everything", "always_hidden", "always_visible", "always_visible", "always_hidden"},
        {"saved folded wins", "hidden", {}, "always_hidden", "hidden"},
        {"confirmation of pinned", {}, "always_visible", {}, "always_visible"},
        {"observed pinned beats confirmed folded", {}, "hidden", "always_visible", "always_visible"},
        {"observation beats confirmation", {}, "always_hidden", "hidden", "hidden"},
        {"confirmation that is no tier", {}, "sometimes", {}, "hidden"},
        {"confirmation alone", {}, "always_hidden", {}, "always_hidden"},
        {"saved string that is no tier is ignored", "Always_Hidden", {}, {}, "hidden"},
        {"nothing at all", {}, {}, {}, "hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::displayedTier(c.saved, c.confirmed, c.observed), c.shown) << c.name;
}

// A pinned item needs evidence to be in place: a confirmation or an observation will do, but a
// relaunch voids both. The folded tier is the other way round: with nothing known it is in place,
// even after a relaunch, and a sign of another tier puts it out of place.
TEST(PlacementTiers, OutOfPlace)
{
    struct Case {
        const char* name;
        const char* category;
        Tier confirmed;
        bool relaunched;
        Tier observed;
        bool outOfPlace;
    };
    const Case cases[] = {
        {"pinned, nothing known", "always_visible", {}, false, {}, true},
        {"pinned, confirmed and observed but relaunched", "always_visible", "always_visible", true, "always_visible",
            true},
        {"pinned, confirmed", "always_visible", "always_visible", false, {}, false},
        {"pinned, observed", "always_visible", {}, false, "always_visible", false},
        {"pinned, observed folded", "always_visible", "hidden", false, "hidden", true},
        {"folded, nothing known, relaunched", "hidden", {}, true, {}, false},
        {"hidden, observed pinned", "always_hidden", {}, false, "always_visible", true},
        {"folded, confirmed pinned", "hidden", "always_visible", false, {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::isOutOfPlace(c.category, c.confirmed, c.relaunched, c.observed), c.outOfPlace) << c.name;
}

// In these rows a click fails to assign a tier just for "always_visible" with a false first
// argument. For shouldGuide, true as first argument rules guiding out; otherwise the two tiers are
// compared exactly, so "hidden" and "Hidden" differ and guiding goes ahead.
TEST(PlacementTiers, TierChoice)
{
    EXPECT_TRUE(Policy::clickAssignsTier(true, "always_visible"));
    EXPECT_FALSE(Policy::clickAssignsTier(false, "always_visible"));
    EXPECT_TRUE(Policy::clickAssignsTier(false, "hidden"));

    EXPECT_FALSE(Policy::shouldGuide(true, "hidden", {}));
    EXPECT_TRUE(Policy::shouldGuide(false, "hidden", {}));
    EXPECT_FALSE(Policy::shouldGuide(false, "hidden", "hidden"));
    EXPECT_TRUE(Policy::shouldGuide(false, "hidden", "Hidden"));

    EXPECT_TRUE(Policy::reselectIsNoOp("hidden", "hidden"));
    EXPECT_FALSE(Policy::reselectIsNoOp("hidden", "always_hidden"));
}
