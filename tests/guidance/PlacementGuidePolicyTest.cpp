/*
 * Checks the decisions behind a guide that coaches the user through moving menu bar icons: where
 * its panel and ring go, when an order counts as restored, which zone a session aims at and what
 * the coach says. The functions get a session or a set of frames as values and return an answer,
 * so each case stands alone. A session's kind drives the target zone, the texts and the buttons,
 * while its two flags affect the status line. The geometry cases sit close to their limits, where
 * a changed comparison would show.
 */
#include "guidance/PlacementGuidePolicy.h"
#include "guidance/PlacementCoachPolicy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tovalin {
namespace {

// Fractions are rounded up and the result stays within 196 and 320. Ordered comparisons with NaN
// are false, so a plain clamp could let it through; it has to give the lower limit, or the panel
// would get an unusable height.
TEST(PlacementGuidePolicy, CoachHeightIsRoundedUpAndKeptWithinItsBounds)
{
    const struct {
        double fitting;
        double height;
    } cases[] = {{0, 196}, {150, 196}, {196.2, 197}, {250, 250}, {319.4, 320}, {500, 320}, {std::nan(""), 196}};
    for (const auto& c : cases)
        EXPECT_EQ(PlacementGuidePolicy::coachHeight(c.fitting), c.height) << c.fitting;
}

// The panel is 380 wide, so an anchor at 1000 gives 1000 - 190 = 810. At a frame width of 396, the
// panel plus two 8 pt margins, left + 8 is the only place that keeps both margins; anything
// narrower uses it too. The vertical place is the same in every case: 958 - 8 - 200 = 750.
TEST(PlacementGuidePolicy, CoachHangsUnderItsAnchorInsideTheVisibleFrame)
{
    const platform::Rect visible(0, 0, 1512, 958);
    const platform::Size size{380, 200};
    const struct {
        const char* name;
        platform::Rect frame;
        std::optional<double> anchorX;
        double left;
    } cases[] = {
        {"centred under the anchor", visible, 1000, 810},
        {"kept 8 pt from the left", visible, 100, 8},
        {"kept 8 pt from the right", visible, 1500, 1512 - 8 - 380},
        {"without an anchor: right end", visible, std::nullopt, 1512 - 380 - 8},
        {"a frame 390 wide: left + 8", platform::Rect(100, 0, 390, 958), 300, 108},
        {"a frame exactly 396 wide: left + 8", platform::Rect(100, 0, 396, 958), 400, 108},
    };
    for (const auto& c : cases) {
        const auto origin = PlacementGuidePolicy::coachOrigin(c.frame, size, c.anchorX);
        EXPECT_EQ(origin.x, c.left) << c.name;
        EXPECT_EQ(origin.y, 958 - 8 - 200) << c.name;
    }
}

// Numbers are cut towards zero, so 810.9 prints as 810 and -0.5 as 0 without a minus sign. A
// missing middle prints as -1, which keeps the line's layout the same.
TEST(PlacementGuidePolicy, AnchorLogLineTruncatesAndMarksAMissingAnchor)
{
    EXPECT_EQ(PlacementGuidePolicy::anchorLogLine({810.9, 750.5}, 1000.7, 958.2),
        "guide anchor x=810 y=750 mid=1000 barTop=958");
    EXPECT_EQ(
        PlacementGuidePolicy::anchorLogLine({-0.5, 3}, std::nullopt, 958), "guide anchor x=0 y=3 mid=-1 barTop=958");
}

TEST(PlacementGuidePolicy, AnchorSessionIsDoneOnlyOnceTheDividerIsBackLeftOfTheFoldSeparator)
{
    // Arrow right edge 1000, fold separator right edge 990 and 16 wide.
    const auto anchors = [](double hiddenMaxX, double normalWidth = 16, double normalMaxX = 990) {
        // The arrow spans 978 to 1000 and the divider is always 16 wide. With the defaults the
        // fold separator spans 974 to 990, so 974 is the edge the divider has to clear.
        return PlacementAnchors{
            978, 1000, normalMaxX - normalWidth, normalMaxX, normalWidth, hiddenMaxX - 16, hiddenMaxX, 16};
    };
    // One point of overlap is tolerated: 975 passes against the separator's left edge at 974,
    // while 976 does not. The other rows show that good positions alone are not enough: a running
    // repair, a 65 pt wide separator, or a divider edge of 0, read as no frame, each keep the
    // session waiting.
    const struct {
        const char* name;
        PlacementAnchors anchors;
        bool repairInFlight;
        bool done;
    } cases[] = {
        {"divider at 975: done", anchors(975), false, true},
        {"divider at 976: waits", anchors(976), false, false},
        {"a repair runs: waits", anchors(975), true, false},
        {"fold separator 65 wide: waits", anchors(900, 65), false, false},
        {"all three stacked: waits", PlacementAnchors{990, 1000, 990, 1000.5, 10, 990, 999.5, 10}, false, false},
        {"fold separator right of the arrow: waits", anchors(975, 16, 1000), false, false},
        {"no divider frame: waits", anchors(0), false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacementGuidePolicy::anchorOrderRestored(c.anchors, c.repairInFlight), c.done) << c.name;
}

// The name has to match and the window must be small in both directions. The 221 pt wide entry is
// skipped although it comes first for the application, and 40.5 pt of height is already too much.
// Among those that fit, list order decides.
TEST(PlacementGuidePolicy, RingGoesAroundTheFirstSmallEnoughWindowOfTheApplication)
{
    const std::vector<ForeignMenuBarWindow> windows = {
        {"Other", 100, 122, 22, 24},
        {"Notes", 200, 421, 221, 24},
        {"Notes", 500, 506, 6, 24},
        {"Notes", 600, 622, 22, 24},
    };
    const auto ring = PlacementGuidePolicy::ringWindow(windows, "Notes", "com.example.notes");
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->minX, 500) << "the 6 pt window gets the ring; the 221 pt one does not";
    EXPECT_FALSE(PlacementGuidePolicy::ringWindow({{"Notes", 0, 22, 22, 40.5}}, "Notes", ""));

    // The ring stands 3 pt out at each side: 600 - 3 = 597 and 22 + 6 = 28 wide. Vertically it
    // starts 2 pt below the given 958 and is 28 high, 4 more than the window.
    const auto frame = PlacementGuidePolicy::ringFrame(windows[3], 958);
    EXPECT_EQ(frame, platform::Rect(597, 956, 28, 28));
}

// An unknown category falls back to the folded zone, and having no session falls back to the
// always visible one, so callers get a zone in either case. Only the tour changes the confirm key.
TEST(PlacementGuidePolicy, TargetZoneAndConfirmTitleFollowTheSessionKind)
{
    using Kind = PlacementGuideSessionKind;
    const auto session = [](Kind kind) { return std::optional(PlacementGuideSession{kind, {}, {}, false, false}); };
    EXPECT_EQ(targetZone(std::nullopt), PlacementZone::alwaysVisible);
    EXPECT_EQ(targetZone(session(Kind::anchor())), PlacementZone::alwaysVisible);
    EXPECT_EQ(targetZone(session(Kind::tour())), PlacementZone::alwaysVisible);
    EXPECT_EQ(targetZone(session(Kind::app("always_visible"))), PlacementZone::alwaysVisible);
    EXPECT_EQ(targetZone(session(Kind::app("always_hidden"))), PlacementZone::alwaysHidden);
    EXPECT_EQ(targetZone(session(Kind::app("hidden"))), PlacementZone::folded);
    EXPECT_EQ(targetZone(session(Kind::app("bogus"))), PlacementZone::folded);

    EXPECT_EQ(PlacementGuidePolicy::confirmTitleKey(std::nullopt), "placement_confirm");
    EXPECT_EQ(PlacementGuidePolicy::confirmTitleKey(session(Kind::app("hidden"))), "placement_confirm");
    EXPECT_EQ(PlacementGuidePolicy::confirmTitleKey(session(Kind::anchor())), "placement_confirm");
    EXPECT_EQ(PlacementGuidePolicy::confirmTitleKey(session(Kind::tour())), "coach_done");
}

// --- The coach's texts --------------------------------------------------------------------------

/// Every text is its key, with a slot for the name where the key takes one.
std::string fakeTr(std::string_view key)
{
    return std::string(key) + " <%@>";
}

// The name is filled in for application sessions alone. Detection and icon sighting default to
// false, the state of a session that has just begun.
PlacementCoachContent coach(PlacementGuideSessionKind kind, bool detected = false, bool sawIcon = false)
{
    return PlacementCoachPolicy::content(
        PlacementGuideSession{kind, "com.example.notes", kind.isApp() ? "Notes" : "", detected, sawIcon}, fakeTr);
}

// The name is wrapped in U+2068 and U+2069, the Unicode direction isolates, so a right-to-left
// name cannot reorder the words around it. A slot left as %@ in an expected text shows that the
// name is not inserted there: of the bodies, only the folded one takes it.
TEST(PlacementCoachPolicy, TextsPerSessionKindAndWhichOnesCarryTheName)
{
    using Kind = PlacementGuideSessionKind;
    const struct {
        Kind kind;
        std::string title;
        std::string body;
    } cases[] = {
        {Kind::app("always_visible"), "placement_guide_visible_title <\u2068Notes\u2069>",
            "placement_guide_visible_body <%@>"},
        {Kind::app("always_hidden"), "placement_guide_hidden_title <\u2068Notes\u2069>",
            "placement_guide_hidden_body <%@>"},
        {Kind::app("hidden"), "placement_guide_folded_title <\u2068Notes\u2069>",
            "placement_guide_folded_body <\u2068Notes\u2069>"},
        {Kind::anchor(), "placement_guide_anchor_title <%@>", "placement_guide_anchor_body <%@>"},
        {Kind::tour(), "placement_guide_tour_title <%@>", "placement_guide_tour_body <%@>"},
    };
    for (const auto& c : cases) {
        const auto content = coach(c.kind);
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.body, c.body);
    }
}

// The confirm title still comes from the fallback key, so the button row has a label even when
// nothing is running.
TEST(PlacementCoachPolicy, WithoutASessionEverythingIsEmptyButTheConfirmRow)
{
    const auto content = PlacementCoachPolicy::content(std::nullopt, fakeTr);
    EXPECT_EQ(content.title, "");
    EXPECT_EQ(content.body, "");
    EXPECT_EQ(content.status, PlacementCoachContent::StatusLine::none);
    EXPECT_FALSE(content.offersOrderRepair);
    EXPECT_EQ(content.confirmTitle, "placement_confirm <%@>");
}

// Detection is checked ahead of the missing icon: a detected session shows the detected line even
// if no icon was ever seen. The sandbox note is for application sessions only, because the other
// kinds do not look for a foreign icon.
TEST(PlacementCoachPolicy, StatusLineAndButtons)
{
    using Kind = PlacementGuideSessionKind;
    using S = PlacementCoachContent::StatusLine;
    EXPECT_EQ(coach(Kind::app("hidden")).status, S::sandboxNote) << "no icon seen yet";
    EXPECT_EQ(coach(Kind::app("hidden"), false, true).status, S::none) << "icon seen, not in place";
    EXPECT_EQ(coach(Kind::tour()).status, S::none);
    for (const auto& kind : {Kind::app("hidden"), Kind::anchor(), Kind::tour()}) {
        const auto content = coach(kind, true, false);
        EXPECT_EQ(content.status, S::detected);
        EXPECT_EQ(content.statusText, "placement_detected <%@>");
    }

    // The anchor session offers a repair in place of a confirm button. Its title is therefore
    // emptied here, although confirmTitleKey still returns placement_confirm for that kind.
    const auto anchor = coach(Kind::anchor());
    EXPECT_TRUE(anchor.offersOrderRepair);
    EXPECT_EQ(anchor.confirmTitle, "") << "no confirm button for the order";
    EXPECT_EQ(anchor.status, S::none) << "and no note";
    EXPECT_EQ(coach(Kind::tour()).confirmTitle, "coach_done <%@>");
}

} // namespace
} // namespace tovalin
