/*
 * Drives the fold placeholder's controller mostly with made-up frames and checks where it takes
 * the placeholder to stand, how long it makes it and what it keeps for the next run. `install`
 * builds a fresh controller over the same stored defaults, so calling it again plays the next run.
 * Readings passed to `check` settle `placedBesideFold`, and `apply` turns that state, together
 * with the stored length, the fitted length and the shelf's carry, into the item's length. A test
 * therefore takes its readings before it applies a presentation.
 */
#include "statusbar/FoldPlaceholderController.h"
#include "app/SettingsKeys.h"
#include "statusbar/FoldPlaceholderPlacementStore.h"
#include "statusbar/StoredOwnPosition.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovalin {
namespace {

using platform::PropertyValue;
using platform::Rect;

// The defaults and the log belong to the fixture and outlast each controller, which is how one
// test can store something and see what the following `install` makes of it.
class FoldPlaceholder : public testing::DesktopFixture {
protected:
    // Replaces the controller of an earlier call, so a reference returned before is no longer
    // valid after the next `install`.
    FoldPlaceholderController& install(int osMajor = 27)
    {
        desktop.load(testing::plainScenario(osMajor));
        placeholder
            = std::make_unique<FoldPlaceholderController>(env, "tovalin_separator", "tovalin_always_hidden_separator");
        placeholder->install(StoredOwnPosition::reachNow());
        return *placeholder;
    }
    /// A placeholder 4 pt wide ending `gap` points left of a fold separator at 1196.
    bool read(double gap, MenuBarPresentation presentation = MenuBarPresentation::shelfExpanded)
    {
        // With a gap of 8 the placeholder spans 1184 to 1188 and the fold separator starts at
        // 1196. The divider stands at 1100, so the placeholder is between the separators for the
        // gaps used here. The result is true when the reading settles or flips the placement; the
        // final false means that the reading is not blocked.
        return placeholder->check(
            Rect(1192 - gap, 958, 4, 24), Rect(1196, 958, 16, 24), Rect(1100, 958, 16, 24), presentation, false);
    }
    std::unique_ptr<FoldPlaceholderController> placeholder;
};

TEST_F(FoldPlaceholder, IsOffBeforeMacOS27OrWhenTurnedOff)
{
    auto& off = install(26);
    EXPECT_FALSE(off.item());
    EXPECT_TRUE(log.contains("menubar", "placeholder state=disabled"));
    // The frames are 6 pt apart, closer than the 8 pt that confirms a placement in the tests
    // below, so the refusal comes from being off and not from the distance.
    EXPECT_FALSE(
        off.check(Rect(0, 0, 4, 24), Rect(10, 0, 16, 24), std::nullopt, MenuBarPresentation::collapsed, false));
    EXPECT_EQ(off.frameSummary(std::nullopt), "placeholder off");

    defaults.set("foldPlaceholderEnabled", PropertyValue("no"));
    EXPECT_TRUE(install(27).item()) << "a flag that is not a boolean counts as on";
}

TEST_F(FoldPlaceholder, IsSeededBesideTheFoldSeparator)
{
    // The seed must fall strictly between the two separators, or the placeholder would start on
    // the wrong side of one. Here 1200.25 fits between 1200 and 1201; positions 2 and 25, in the
    // test of kept placements, give 2.5.
    defaults.set(platform::preferredPositionKey("tovalin_separator"), PropertyValue(1200.0));
    defaults.set(platform::preferredPositionKey("tovalin_always_hidden_separator"), PropertyValue(1201.0));
    install();
    EXPECT_EQ(defaults.readNumber(platform::preferredPositionKey("tovalin_fold_placeholder")).value, 1200.25);
    EXPECT_TRUE(log.contains("menubar", "placeholder seed position=1200.25"));
    EXPECT_TRUE(log.contains("menubar", "placeholder state=installed length=4.0"));
}

TEST_F(FoldPlaceholder, ConfirmedOnceWhileCollapsedThenNeedsTwoMisplacedReadingsToFlip)
{
    auto& p = install();
    // While collapsed, a wide gap neither confirms nor denies: it leaves the placement open, and
    // the 8 pt reading that follows can still settle it.
    EXPECT_FALSE(read(20, MenuBarPresentation::collapsed)) << "a gap confirms nothing while collapsed";
    EXPECT_TRUE(read(8, MenuBarPresentation::collapsed));
    EXPECT_EQ(p.placedBesideFold(), true);
    EXPECT_TRUE(log.contains("menubar",
        "placeholder placement=adjacent presentation=collapsed confirmed=startup "
        "x=1184 maxX=1188 foldMinX=1196"));

    // 12 pt counts as a gap where 8 pt did not. The first such reading is logged but flips
    // nothing, so a single late frame cannot undo a confirmed placement.
    EXPECT_FALSE(read(12));
    EXPECT_TRUE(log.contains("menubar", "placeholder placement=gap(12.0) presentation=shelfExpanded"));
    EXPECT_TRUE(log.contains("menubar", "placeholder needs manual placement"));
    // An unread frame in between starts the count again.
    EXPECT_FALSE(
        p.check(std::nullopt, Rect(1196, 958, 16, 24), std::nullopt, MenuBarPresentation::shelfExpanded, false));
    // The reading of 12 before the unread frame no longer counts, so this is the first of a new
    // pair and the next one flips the placement.
    EXPECT_FALSE(read(12));
    EXPECT_TRUE(read(12));
    EXPECT_EQ(p.placedBesideFold(), false);
    EXPECT_FALSE(p.check(std::nullopt, std::nullopt, std::nullopt, MenuBarPresentation::shelfExpanded, true))
        << "blocked";
}

// The next run starts placed beside the fold only while the own items' stored positions are the
// ones the placement was read at: the bar puts them back by those.
TEST_F(FoldPlaceholder, AReadingBesideTheFoldIsKeptForTheNextRunAtTheSamePositions)
{
    namespace Store = FoldPlaceholderPlacementStore;
    auto position = [&](std::string_view name, double value) {
        defaults.set(platform::preferredPositionKey(name), PropertyValue(value));
    };
    position("tovalin_separator", 2);
    position("tovalin_always_hidden_separator", 25);
    install();
    // The first run has positions but no stored placement, so the answer is empty, which is
    // different from false: not known, as against known to be misplaced.
    EXPECT_EQ(placeholder->placedBesideFold(), std::nullopt) << "nothing kept yet";
    ASSERT_TRUE(read(8, MenuBarPresentation::collapsed));
    // Only 2 and 25 were set by the test; the 2.5 is the seed written by `install`. The reading
    // beside the fold is what stores the three together.
    const Store::OwnPositions kept{2, 2.5, 25};
    // Puts all three positions back, since the round before may have moved one of them to 2.25.
    auto positionsAsKept = [&] {
        position("tovalin_separator", kept.fold);
        position("tovalin_fold_placeholder", kept.placeholder);
        position("tovalin_always_hidden_separator", *kept.hidden);
    };
    EXPECT_EQ(Store::load(defaults), kept);

    const std::string keptLine = "placeholder placement=adjacent confirmed=kept fold=2.0 placeholder=2.5 hidden=25.0";
    // The empty name moves nothing and is the control. In the other rounds one position becomes
    // 2.25, which equals none of 2, 2.5 and 25, so a single mismatch is enough to drop the kept
    // placement.
    for (const auto& [moved, expected] :
        std::vector<std::pair<std::string, std::optional<bool>>>{{"", true}, {"tovalin_separator", std::nullopt},
            {"tovalin_fold_placeholder", std::nullopt}, {"tovalin_always_hidden_separator", std::nullopt}}) {
        SCOPED_TRACE(moved.empty() ? "the same positions" : moved + " moved");
        log.clear();
        // Stored again in each round, so that no round depends on what the controller before it
        // left in the defaults.
        Store::store(defaults, kept);
        positionsAsKept();
        if (!moved.empty())
            position(moved, 2.25);
        install();
        EXPECT_EQ(placeholder->placedBesideFold(), expected);
        EXPECT_EQ(log.contains("menubar", keptLine), expected.has_value());
    }

    // Read misplaced twice: the next run reads it again.
    Store::store(defaults, kept);
    positionsAsKept();
    install();
    ASSERT_EQ(placeholder->placedBesideFold(), true);
    // The kept placement obeys the same rule as a confirmed one: one misplaced reading changes
    // nothing, while the second flips it and also erases what was stored.
    EXPECT_FALSE(read(12));
    EXPECT_TRUE(read(12));
    EXPECT_FALSE(defaults.has(SettingsKeys::placeholderBesideFold.name));

    log.clear();
    // A damaged entry: the position is text instead of a number and the others are absent. It has
    // to be ignored with a log line, leaving the placement unknown as in a first run.
    defaults.set(SettingsKeys::placeholderBesideFold.name,
        PropertyValue(PropertyValue::Dictionary{{"fold", PropertyValue("2")}}));
    install();
    EXPECT_EQ(placeholder->placedBesideFold(), std::nullopt);
    EXPECT_TRUE(log.contains("menubar", "placeholder placement ignored stored positions"));
}

TEST_F(FoldPlaceholder, ShowsAGripWhileMisplacedAndTheCollapsedLengthBesideTheFold)
{
    auto& p = install();
    auto item = p.item();
    // Without this reading the placement would be unknown, and the stored length is meant for a
    // placeholder beside the fold.
    read(8, MenuBarPresentation::collapsed);
    defaults.set("foldPlaceholderCollapsedLength", PropertyValue(148.0));
    p.apply(MenuBarPresentation::collapsed);
    EXPECT_EQ(item->length(), 148);
    EXPECT_TRUE(log.contains("menubar", "placeholder length=148.0 presentation=collapsed placed=true"));

    // Two readings, because one alone would leave the placement as it was and no grip would show.
    read(30);
    read(30);
    p.apply(MenuBarPresentation::shelfExpanded);
    EXPECT_EQ(item->length(), 18);
    EXPECT_EQ(item->button()->title(), "\xE2\xA0\xBF");
    EXPECT_NE(item->button()->toolTip().find("placeholder"), std::string::npos);

    // One reading is enough on the way back: the grip, its tool tip and the 18 pt length go at
    // once, while losing the place takes two.
    read(8);
    p.apply(MenuBarPresentation::shelfExpanded);
    EXPECT_EQ(item->length(), 4);
    EXPECT_EQ(item->button()->title(), "");
    EXPECT_EQ(item->button()->toolTip(), "");

    // Suppression wins over the placement and the stored 148: the item is hidden although the
    // collapsed presentation would give it a length.
    p.setSuppressed(true);
    p.apply(MenuBarPresentation::collapsed);
    EXPECT_FALSE(item->isVisible());
}

// On the shelf the placeholder carries the room the divider's per-item cap leaves beside the menus:
// wherever it stands between the separators its length pushes the divider, an item between it and
// the fold separator or not; right of the fold separator or left of the divider it pushes nothing.
TEST_F(FoldPlaceholder, CarriesTheShelfRoomWhereverItStandsBetweenTheSeparators)
{
    auto& p = install();
    auto item = p.item();
    read(8, MenuBarPresentation::collapsed);
    // The carry is added to the length the placeholder would have anyway: 4 + 100 = 104 here, and
    // 18 + 100 = 118 once it shows its grip.
    p.setShelfCarry(100);
    p.apply(MenuBarPresentation::shelfExpanded);
    EXPECT_EQ(item->length(), 104);

    read(30);
    read(30);
    ASSERT_EQ(p.placedBesideFold(), false);
    p.apply(MenuBarPresentation::shelfExpanded);
    EXPECT_EQ(item->length(), 118) << "apart from the fold separator, still right of the divider";

    const auto fold = Rect(1196, 958, 16, 24);
    const auto divider = Rect(1100, 958, 16, 24);
    // The placement is already false, so one reading will do: the side is judged by the latest
    // frames. At 1220 the placeholder is past the fold separator, which ends at 1212, and the
    // carry drops out, leaving the grip's 18.
    p.check(Rect(1220, 958, 4, 24), fold, divider, MenuBarPresentation::shelfExpanded, false);
    p.apply(MenuBarPresentation::shelfExpanded);
    EXPECT_EQ(item->length(), 18) << "right of the fold separator";
    // Now it spans 1090 to 1094, short of the divider at 1100, so the carry stays out on this side
    // too.
    p.check(Rect(1090, 958, 4, 24), fold, divider, MenuBarPresentation::shelfExpanded, false);
    p.apply(MenuBarPresentation::shelfExpanded);
    EXPECT_EQ(item->length(), 18) << "left of the divider";
}

TEST_F(FoldPlaceholder, TheLengthFittedToTheFrontMenusWinsOverTheStoredOneEitherWay)
{
    auto& p = install();
    auto item = p.item();
    read(8, MenuBarPresentation::collapsed);
    // Long menus left the stored length short; short ones in front need the room they leave.
    defaults.set("foldPlaceholderCollapsedLength", PropertyValue(16.0));
    // The fit is set apart from the stored length and does not overwrite it, which is why the 16
    // is still there when the fit is cleared at the end.
    p.setCollapsedFit(420);
    p.apply(MenuBarPresentation::collapsed);
    EXPECT_EQ(item->length(), 420);
    // A newer fit replaces the older one, so the length can shrink from 420 to 40 as well as grow.
    p.setCollapsedFit(40);
    p.apply(MenuBarPresentation::collapsed);
    EXPECT_EQ(item->length(), 40);
    // Menus whose end cannot be read: the stored length serves.
    p.setCollapsedFit(std::nullopt);
    p.apply(MenuBarPresentation::collapsed);
    EXPECT_EQ(item->length(), 16);
}

TEST_F(FoldPlaceholder, RemembersAnUnderfoldOnlyWhenItMovesByMoreThanFourPoints)
{
    auto& p = install();
    // Between the menus' end at 700 and the edge at 900 lie 200 pt. The length takes 148 of them
    // and leaves 52 free.
    p.noteUnderfold(900, 700, 1512, MenuBarPresentation::collapsed);
    EXPECT_EQ(p.collapsedLength(), 148);
    EXPECT_TRUE(log.contains("menubar", "placeholder collapsed length=148.0 edge=900 menusRight=700"));
    // The edge at 903 would give 203 - 52 = 151, only 3 more than the length remembered, so the
    // 148 stays and small shifts do not rewrite it.
    p.noteUnderfold(903, 700, 1512, MenuBarPresentation::collapsed);
    EXPECT_EQ(p.collapsedLength(), 148);
}

TEST_F(FoldPlaceholder, AFitBelowTheCollapsedFloorIsTheLengthLoggedStoredAndApplied)
{
    auto& p = install();
    read(8, MenuBarPresentation::collapsed);
    // 40 pt between the menus and the fold leave less than the chevron's room and the margin.
    p.noteUnderfold(740, 700, 1512, MenuBarPresentation::collapsed);
    // Of 40 pt nothing is left once the 52 are kept free, so the floor of 4 stands in. The item,
    // the remembered length and the log must agree on it; none may carry the negative result.
    EXPECT_EQ(p.item()->length(), 4);
    EXPECT_EQ(p.collapsedLength(), 4);
    EXPECT_TRUE(log.contains("menubar", "placeholder collapsed length=4.0 edge=740 menusRight=700"));
}

TEST_F(FoldPlaceholder, StandsApartFromTheFoldOnlyWhenPlacedBesideItAndAnItemInViewIsBetween)
{
    auto& p = install();
    // Time has to pass first, so that item A has a committed frame to build the other frames from.
    loop.advance(1);
    const Rect item = desktop.statusBar().find("A")->committedFrame();
    // A real item is needed, as only two frames are passed and whatever lies between them must be
    // found on the simulated bar. The fold separator starts 20 pt right of A; the placeholder ends
    // 2 pt left of it, which puts A between them.
    const Rect fold(item.maxX() + 20, item.minY(), 16, 24);
    const Rect leftOfItem(item.minX() - 6, item.minY(), 4, 24);
    EXPECT_FALSE(p.standsApartFromFold(leftOfItem, fold)) << "its place beside the fold is not known yet";
    // These frames have nothing to do with A's. The reading serves only to make the placement
    // known, without which the same two frames were just answered with false.
    read(8, MenuBarPresentation::collapsed);
    ASSERT_EQ(p.placedBesideFold(), true);

    EXPECT_TRUE(p.standsApartFromFold(leftOfItem, fold));
    // The same gap with nothing in it is a frame that has not caught up.
    EXPECT_FALSE(p.standsApartFromFold(Rect(item.maxX() + 2, item.minY(), 4, 24), fold));
    EXPECT_FALSE(p.standsApartFromFold(Rect(fold.minX() - 8, item.minY(), 4, 24), fold)) << "adjacent";
    // An unread frame is no evidence of standing apart, so the answer is false and not a guess.
    EXPECT_FALSE(p.standsApartFromFold(std::nullopt, fold));
}

} // namespace
} // namespace tovalin
