/*
 * Checks how menu bar windows of other programs are tied to an application and how their place is
 * read as a tier. A window is first matched by its owner's name, then filtered by size, and its
 * extent is compared with the anchors. Functions that look for a place return nothing when no
 * window fits or the anchors cannot be read, which differs from a definite answer. The last two
 * tests cover the list of attributed identifiers and the choice of windows on one screen.
 */
#include "model/MenuBarAttribution.h"
#include "model/PlacementPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin;
namespace Policy = PlacementPolicy;

namespace {

// Gives the ranges used below: pinned between 976 and 1000, folded between 916 and 960, hidden
// left of 900, and the system side from 1000 on.
constexpr PlacementAnchors kAnchors{1000, 1024, 960, 976, 16, 900, 916, 16};

// Derives the right edge from the left edge and the width, so the three cannot disagree. The
// default size of 22 × 24 passes the size filter; rows that test the filter override it.
ForeignMenuBarWindow window(std::string owner, double minX, double width = 22, double height = 24)
{
    return {std::move(owner), minX, minX + width, width, height};
}

} // namespace

// The owner is trimmed and compared without regard to case with the application's name, the whole
// identifier and its last piece. One-character names and last pieces are left out, as they would
// match by chance, but a whole identifier of one character still counts. The system's owners and
// the program's own names never match here, even where name and owner are equal.
TEST(OwnerMatching, NamesIdentifiersAndSystemOwners)
{
    struct Case {
        const char* owner;
        const char* appName;
        const char* bundleID;
        bool matches;
    };
    const Case cases[] = {
        {"Stats", "stats", "eu.exelban.Stats", true},
        {"  STATS\n", "Stats", "x.y.z", true},
        {"Stats", "Other", "eu.exelban.stats", true}, // last piece
        {"stats", "Other", "eu.exelban.stats.", true}, // trailing dot dropped
        {"s", "Other", "x.y.s", false}, // one-character last piece
        {"x.y.s", "Other", "X.Y.S", true}, // whole identifier
        {"q", "Q", "x.y.z", false}, // one-letter name never compared
        {"q", "Q", "q", true}, // ...but the identifier still is
        {"  Control Center ", "Control Center", "com.apple.controlcenter", false},
        {"SystemUIServer", "SystemUIServer", "com.apple.systemuiserver", false},
        {"Tovalin", "Tovalin", "com.zellaklabs.tovalin", false},
        {"ZQTovalin", "ZQTovalin", "com.zellaklabs.zqtovalin", false},
        {"", "", "", false},
        {"Stats", "Stats Helper", "", false}, // no identifier to fall back on
        {"Ÿ", "ÿ", "x.y.z", false}, // one character even in UTF-8
        {"Émoji", "éMOJI", "x.y.z", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::ownerMatches(c.owner, c.appName, c.bundleID), c.matches)
            << c.owner << " / " << c.appName << " / " << c.bundleID;
}

// Windows of the wrong size are passed over, then the first one left decides. For "Stats" that is
// 975–997 with its middle at 986, so the later window at 880 has no say.
TEST(ObservedZone, FirstCandidateWindowInListOrderDecides)
{
    const std::vector<ForeignMenuBarWindow> windows = {
        window("Stats", 930, 22, 41), // too tall: not a candidate
        window("Stats", 935, 6), // too narrow for a zone
        window("Stats", 975), // mid 986: pinned
        window("Stats", 880), // later candidate, ignored
        window("Other", 880),
    };
    EXPECT_EQ(Policy::observedZone("Stats", "eu.exelban.stats", windows, kAnchors, 16), "always_visible");
    EXPECT_EQ(Policy::observedZone("Other", "x.other", windows, kAnchors, 16), "always_hidden");
    EXPECT_EQ(Policy::observedZone("Missing", "x.missing", windows, kAnchors, 16), std::nullopt);
    EXPECT_EQ(Policy::observedZone("Stats", "eu.exelban.stats", windows, std::nullopt, 16), std::nullopt);
    auto unmeasured = kAnchors;
    unmeasured.hiddenMaxX = 0;
    EXPECT_EQ(Policy::observedZone("Stats", "eu.exelban.stats", windows, unmeasured, 16), std::nullopt);
    // 1030–1052 lies on the system side, a zone without a tier, so there is nothing to report.
    EXPECT_EQ(Policy::observedZone("Clock", "x.clock", {window("Clock", 1030)}, kAnchors, 16), std::nullopt);
    // A width of 220 is still a candidate and 221 is not. The wide window spans 700–920, and its
    // middle, 810, puts it left of the divider.
    EXPECT_EQ(Policy::observedZone("Wide", "x.wide", {window("Wide", 700, 220)}, kAnchors, 16), "always_hidden");
    EXPECT_EQ(Policy::observedZone("Wide", "x.wide", {window("Wide", 700, 221)}, kAnchors, 16), std::nullopt);
}

// With a divider 611 points long the middle of a window says too little, so a window must lie
// wholly clear of the separators. Each window here is 22 wide: at 413 it ends exactly at 435 and
// still counts as hidden, at 420 it reaches to 442, over the divider, and has no zone.
TEST(ObservedZone, BesideTheShelfsLongDividerOnlyWindowsClearOfItTellTheirZone)
{
    // The shelf: arrow 1254–1278, fold separator 1200–1216, the divider 435–1046 reaching the
    // menus; what stands left of it is pushed off, stacked at the menus' end at 435 or before.
    constexpr PlacementAnchors shelf{1254, 1278, 1200, 1216, 16, 435, 1046, 611};
    // These two conditions make the rows meaningful: the divider is far beyond the 64 limit for
    // short separators, so the zones can come just from the shelf reading.
    ASSERT_FALSE(Policy::anchorsUsable(shelf, 16));
    ASSERT_TRUE(Policy::shelfZonesReadable(shelf, 16));
    struct Case {
        const char* what;
        double minX;
        std::optional<std::string> zone;
    };
    const Case cases[] = {
        {"pinned", 1224, "always_visible"},
        {"folded beside the divider", 1054, "hidden"},
        {"folded beside the fold", 1166, "hidden"},
        {"dropped left of the divider, in view", 405, "always_hidden"},
        {"stacked at the divider's left end", 413, "always_hidden"},
        {"over the divider's left end", 420, std::nullopt},
        {"over the divider's right end", 1030, std::nullopt},
        {"on the system side", 1286, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::observedZone("Item", "x.item", {window("Item", c.minX)}, shelf, 16), c.zone) << c.what;

    // Not the shelf's layout: the fold long too, the divider right of the fold, or short.
    auto folded = shelf;
    // 1216 − 740 = 476, so the edges still match the longer width and the length alone rules this
    // layout out.
    folded.normalWidth = 740;
    folded.normalMinX = 476;
    auto crossed = shelf;
    // Puts the divider's right edge at 1204, four points past the fold's left edge at 1200.
    crossed.hiddenMaxX = crossed.normalMinX + 4;
    auto resting = shelf;
    resting.hiddenWidth = 16;
    resting.hiddenMinX = 1030;
    for (const auto& anchors : {folded, crossed})
        EXPECT_FALSE(Policy::shelfZonesReadable(anchors, 16));
    EXPECT_FALSE(Policy::shelfZonesReadable(resting, 16)) << "short separators are read whole";
}

// Unlike observedZone, the first window does not decide: the one at 975 is pinned, but the one at
// 930 has its middle at 941 and makes the answer true for folded. False means that candidates were
// found but none in that zone; nothing means that no window matched or the anchors are stacked.
TEST(ObservedZone, ForeignItemInTargetZoneLooksAtEveryCandidate)
{
    const std::vector<ForeignMenuBarWindow> windows = {window("Stats", 975), window("Stats", 930)};
    EXPECT_EQ(Policy::foreignItemInTargetZone("Stats", "x.stats", windows, kAnchors, PlacementZone::folded, 16), true);
    EXPECT_EQ(
        Policy::foreignItemInTargetZone("Stats", "x.stats", windows, kAnchors, PlacementZone::alwaysHidden, 16), false);
    EXPECT_EQ(
        Policy::foreignItemInTargetZone("Nope", "x.nope", windows, kAnchors, PlacementZone::folded, 16), std::nullopt);
    auto stacked = kAnchors;
    stacked.normalMaxX = stacked.hiddenMaxX = stacked.toggleMaxX;
    EXPECT_EQ(
        Policy::foreignItemInTargetZone("Stats", "x.stats", windows, stacked, PlacementZone::folded, 16), std::nullopt);
}

// Attribution asks less of a window than zone reading: a width of 6 is enough, but a width or
// height of 0, or a height of 41, is not. Identifiers come back in lower case and once each, so
// "x.bar" and "X.Bar" give one entry, and an empty identifier is skipped. The window "q" yields
// nothing, although ownerMatches accepts that owner for the identifier "q".
TEST(MenuBarAttributionRules, FirstIdentifierDecidesAndAnyPositiveWidthCounts)
{
    const std::vector<ForeignMenuBarWindow> windows = {
        window("Stats", 930, 6), // narrow, still attributed
        window("Tall", 100, 22, 41), // too tall
        window("Flat", 200, 22, 0), // no height
        window("Zero", 300, 0), // no width
        window("q", 400),
        window("Bar", 500),
    };
    const std::vector<MenuBarAttribution::App> apps = {
        {"eu.exelban.Stats", "Stats"},
        {"EU.EXELBAN.STATS", "Stats Again"},
        {"x.tall", "Tall"},
        {"x.flat", "Flat"},
        {"x.zero", "Zero"},
        {"q", "Q"},
        {"", "Bar"},
        {"x.bar", "Bar"},
        {"X.Bar", "Bar"},
    };
    EXPECT_EQ(MenuBarAttribution::bundleIDs(apps, windows), (std::vector<std::string>{"eu.exelban.stats", "x.bar"}));
}

// Without a left screen edge the list comes back unchanged. With the screen at 0–1512, "A" ends at
// −8 and is dropped, while "B" at −10 to 12 and "C" at 1500 to 1522 overhang an edge and are kept.
// The order of the list is preserved.
TEST(MenuBarAttributionRules, WindowsOnTheStatusItemScreen)
{
    const std::vector<ForeignMenuBarWindow> windows
        = {window("A", -30), window("B", -10), window("C", 1500), window("D", 1490)};
    EXPECT_EQ(Policy::windowsOnStatusItemScreen(windows, std::nullopt, 1512.0), windows);
    const auto kept = Policy::windowsOnStatusItemScreen(windows, 0.0, 1512.0);
    // Must be an ASSERT: the lines below index the result and would read past its end if it were
    // shorter.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].ownerName, "B");
    EXPECT_EQ(kept[1].ownerName, "C");
    EXPECT_EQ(kept[2].ownerName, "D");
}
