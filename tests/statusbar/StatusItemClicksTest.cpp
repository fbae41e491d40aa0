/*
 * Drives clicks and drags on the bar's arrow and its two separators through a simulated desktop
 * and checks what the bar makes of them. A test calls startBar() first, which installs the coach,
 * guide and shelf, loads the screen and collapses the bar. Input then arrives as whole gestures,
 * as a separate press and release, or as clicks from code with no event. The outcome is read from
 * the two expansion flags, the shelf, the coach and counts of log lines. The log texts are
 * therefore part of what is checked: a line reworded in the bar must be changed here too.
 */
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "model/PlacementGuideSeam.h"
#include "platform/sim/SimulatedStatusItem.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/IconShelfSeam.h"
#include "tests/statusbar/BarFixture.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/IdlePlacementGuide.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tovalin {
namespace {

using platform::EventType;
using platform::PropertyValue;
using P = MenuBarPresentation;
namespace Mod = platform::ModifierFlags;

/// A guide whose session the test opens and closes.
class SwitchableGuide final : public testing::IdlePlacementGuide {
public:
    // Reads the field on each call, so a test can open or close the session in the middle of a
    // run.
    bool hasSession() const override { return session; }
    bool session = false;
};

/// A shelf without a panel, recording the tier each opening asks for.
class RecordingShelf final : public testing::BorrowingShelf {
public:
    void show(std::optional<MenuBarAccessTier> tier) override
    {
        // Recorded before the base class borrows the bar, so an opening the bar refuses is in the
        // list as well.
        tiers.push_back(tier);
        BorrowingShelf::show(tier);
    }
    // One entry per opening, in order. An entry of nullopt is an opening without a tier, not a
    // missing one, so the size counts the openings.
    std::vector<std::optional<MenuBarAccessTier>> tiers;
};

/// The bar with its own items right of A, B and C (folding works), on a screen with or without
/// a camera notch, started and onboarded.
class StatusItemClicks : public testing::BarFixture {
protected:
    StatusBarController& startBar(bool notch = false)
    {
        // The three test doubles go in before the bar is fetched and shown below. The fixture
        // keeps its own pointers to them, so tests can still change and read them afterwards.
        env.install<FirstLaunchCoachSeam>(coach);
        env.install<PlacementGuideSeam>(guide);
        env.install<IconShelfSeam>(shelf);
        placeOwnItemsRightOfOthers();
        auto scenario = testing::plainScenario(27);
        if (notch) {
            scenario.screens[0].menuBarHeight = 32;
            scenario.screens[0].notchWidth = 200;
            scenario.screens[0].notchHeight = 32;
        }
        // The notch values have to be set by now, since this is where the desktop receives the
        // scenario.
        desktop.load(scenario);
        // Without this an arrow click would only present the coach; the onboarding test sets the
        // flag back to false after startBar().
        OnboardingStore::finish();
        auto& bar = StatusBarController::shared();
        show(bar, P::collapsed);
        return bar;
    }

    /// One mouse event on the arrow, as the platform delivers it: the current event while the
    /// action runs. Lets a test put time and movement between press and release.
    void sendToArrow(EventType type)
    {
        // Modifiers and pointer position are read from the desktop at the moment of the call, so a
        // test sets both before sending the event. A failed ASSERT leaves only this helper, not
        // the test that called it.
        auto item = desktop.statusBar().find("tovalin_toggle");
        ASSERT_TRUE(item);
        platform::Event event;
        event.type = type;
        event.modifierFlags = desktop.input().modifierFlags();
        event.locationInScreen = desktop.input().mouseLocation();
        event.clickCount = 1;
        event.targetProcessIdentifier = desktop.scenario().ownProcessIdentifier;
        // The action runs between beginOwnEvent() and endEvent(), and only if the event was
        // accepted. endEvent() is called in both cases, so no event stays current for the next
        // step.
        if (desktop.input().beginOwnEvent(event))
            item->simulatedButton().sendAction();
        desktop.input().endEvent();
    }

    platform::Point arrowCentre(StatusBarController& bar)
    {
        // Settling first lets pending layout finish, otherwise the rectangle could be the one from
        // before the last change. With no rectangle the result is the centre of an empty one.
        desktop.settle();
        return bar.arrowButtonScreenRect().value_or(platform::Rect{}).center();
    }

    int count(std::string_view category, std::string_view fragment) { return log.count(category, fragment); }
    // Expanded first, deep expanded second: collapsed reads (false, false), the shelf state (true,
    // false) and the deep state (true, true).
    static std::pair<bool, bool> flags(StatusBarController& bar)
    {
        return {bar.isExpanded().get(), bar.isDeepExpanded().get()};
    }
    // A press leaves a time, a pointer position and a frame origin behind. All three must be gone
    // after the release, or a later click would be measured against an old press.
    static bool pressCleared(StatusBarController& bar)
    {
        const auto& press = StatusBarControllerTestSeam(bar).arrowPress();
        return !press.at && !press.point && !press.frameOrigin;
    }

    std::shared_ptr<testing::CountingCoach> coach = std::make_shared<testing::CountingCoach>();
    std::shared_ptr<SwitchableGuide> guide = std::make_shared<SwitchableGuide>();
    std::shared_ptr<RecordingShelf> shelf = std::make_shared<RecordingShelf>();
};

// Runs each row as press, wait, optional movement, release. Command counts as a click up to 0.5 s
// and 2 pt in these rows, and as a drag at 1.2 s or 4 pt, so the limits lie between those values.
// An open guide turns an option-click into a plain one and a command-click into nothing.
TEST_F(StatusItemClicks, ArrowPressAndReleaseWithoutNotch)
{
    auto& bar = startBar();
    const struct {
        const char* name;
        uint64_t modifiers;
        double pressAge;
        double pointerMove;
        double frameMove;
        bool guideOpen;
        bool manualPlacement;
        // Absent: ignored as a ⌘-drag, nothing changes.
        std::optional<std::pair<bool, bool>> expected;
        // Must be set whenever expected is set, because it is appended to a std::string below; it
        // is null just for the ignored rows.
        const char* action;
    } cases[] = {
        {"plain click", 0, 0.1, 0, 0, false, false, std::make_pair(true, false), "expandFolded"},
        {"option-click", Mod::option, 0.1, 0, 0, false, false, std::make_pair(true, true), "expandAll"},
        {"option-click during a guide acts plain", Mod::option, 0.1, 0, 0, true, false, std::make_pair(true, false),
            "expandFolded"},
        {"quick command-click with a 2 pt wobble", Mod::command, 0.5, 2, 0, false, false, std::make_pair(true, true),
            "expandAll"},
        {"option and command together", Mod::option | Mod::command, 0.5, 0, 0, false, false, std::make_pair(true, true),
            "expandAll"},
        {"command held 1.2 s", Mod::command, 1.2, 0, 0, false, false, std::nullopt, nullptr},
        {"command with the pointer moved 4 pt", Mod::command, 0.5, 4, 0, false, false, std::nullopt, nullptr},
        {"command with the arrow moved 4 pt", Mod::command, 0.5, 0, 4, false, false, std::nullopt, nullptr},
        {"command during a guide", Mod::command, 0.5, 0, 0, true, false, std::nullopt, nullptr},
        {"command during manual placement", Mod::command, 0.5, 0, 0, false, true, std::nullopt, nullptr},
    };
    const double margin = desktop.options().rightMargin;
    for (const auto& c : cases) {
        show(bar, P::collapsed);
        if (c.manualPlacement)
            bar.revealMenuBarForManualPlacement();
        log.clear();
        guide->session = c.guideOpen;
        // Taken after the manual placement call, which may itself change what the bar shows. An
        // ignored click must leave exactly this state.
        const auto before = flags(bar);
        desktop.setModifierFlags(c.modifiers);
        const auto at = arrowCentre(bar);
        desktop.movePointer(at);

        sendToArrow(EventType::leftMouseDown);
        // The press alone must already store its time and the arrow's origin, as the release is
        // judged by the difference from them.
        EXPECT_TRUE(StatusBarControllerTestSeam(bar).arrowPress().at
            && StatusBarControllerTestSeam(bar).arrowPress().frameOrigin)
            << c.name;
        loop.advance(c.pressAge);
        // The pointer moves relative to the arrow's centre at the press. In the row where the
        // arrow moves it stays put, so that row tests the frame's movement alone.
        desktop.movePointer({at.x + c.pointerMove, at.y});
        if (c.frameMove != 0) {
            // Something right of the arrow grew: the arrow itself moved, as in a reordering drag.
            desktop.options().rightMargin = margin + c.frameMove;
            desktop.settle();
        }
        sendToArrow(EventType::leftMouseUp);

        if (c.expected) {
            EXPECT_EQ(flags(bar), *c.expected) << c.name;
            // The count covers press and release together, so 1 means that only one of the two
            // events acted.
            EXPECT_EQ(count("menubar", std::string("notch=false action=") + c.action), 1) << c.name;
        } else {
            EXPECT_EQ(flags(bar), before) << c.name;
            EXPECT_EQ(count("state", "statusItemClicked: ignored command drag or guide"), 1) << c.name;
            EXPECT_EQ(count("menubar", "status click"), 0) << c.name;
            EXPECT_EQ(count("state", "expandBar("), 0) << c.name;
        }
        EXPECT_TRUE(pressCleared(bar)) << c.name;

        // Put everything back, so the next row starts without modifiers, with the arrow in its
        // usual place and with no guide open.
        desktop.setModifierFlags(0);
        desktop.options().rightMargin = margin;
        guide->session = false;
    }
}

// Uses the desktop's whole drag gesture instead of hand-made events. The bar starts in the shelf
// state, so a drop taken for a click would show up in the log or in the flags.
TEST_F(StatusItemClicks, ARealCommandDragOfTheArrowIsNoClick)
{
    auto& bar = startBar();
    show(bar, P::shelfExpanded);
    log.clear();
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "A"));
    // Gives delayed reactions a second to run before the log and flags are read.
    loop.advance(1);
    EXPECT_EQ(count("state", "statusItemClicked fired, currentEvent=leftMouseDown"), 1);
    EXPECT_EQ(count("state", "statusItemClicked: ignored command drag or guide"), 1);
    EXPECT_EQ(count("menubar", "status click"), 0);
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    EXPECT_TRUE(pressCleared(bar));
}

TEST_F(StatusItemClicks, ACommandDragOfASeparatorIsNoClick)
{
    // Dropped where the folded items show, the bar keeps showing them: the release is the drop.
    auto& bar = startBar();
    for (const auto& [separator, onto] : {std::pair{"tovalin_separator", "tovalin_toggle"},
             std::pair{"tovalin_always_hidden_separator", "tovalin_separator"}}) {
        SCOPED_TRACE(separator);
        show(bar, P::shelfExpanded);
        log.clear();
        // Created after show(), so the layouts of the setup are not judged, and anew for each
        // separator, so one drag's breaches don't count against the other.
        testing::EveryLayoutJudge judge(desktop, testing::hiddenItemInViewBreach);
        ASSERT_TRUE(desktop.commandDrag(separator, onto));
        loop.advance(1);
        EXPECT_EQ(count("state", "toggleBar("), 0);
        EXPECT_EQ(flags(bar), std::make_pair(true, false));
        EXPECT_EQ(judge.breaches(), "");
    }
}

TEST_F(StatusItemClicks, OnANotchedScreenTheArrowOpensAndClosesTheShelf)
{
    auto& bar = startBar(true);
    ASSERT_TRUE(desktop.click("tovalin_toggle"));
    EXPECT_TRUE(shelf->active());
    // A plain click passes no tier, and the list holds one entry because the shelf was opened
    // once.
    EXPECT_EQ(shelf->tiers, (std::vector<std::optional<MenuBarAccessTier>>{std::nullopt}));
    EXPECT_EQ(count("menubar", "status click option=false notch=true action=openShelf"), 1);

    ASSERT_TRUE(desktop.click("tovalin_toggle"));
    EXPECT_FALSE(shelf->active());
    EXPECT_EQ(shelf->tiers.size(), 1u) << "the second click only closes";

    // An option-click opens on every tier, also over an open shelf.
    desktop.setModifierFlags(Mod::option);
    // The first round meets a closed shelf, the second an open one. Both must call show(), so the
    // list grows from 1 to 2 and then to 3 entries.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(desktop.click("tovalin_toggle"));
        EXPECT_TRUE(shelf->active());
        ASSERT_EQ(shelf->tiers.size(), 2u + i);
        EXPECT_EQ(shelf->tiers.back(), MenuBarAccessTier::all);
    }
    EXPECT_EQ(count("menubar", "status click option=true notch=true action=openShelfAll"), 2);
    // The bar itself never opened: the shelf lists the icons instead.
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
}

TEST_F(StatusItemClicks, WithoutNotchAPlainClickClosesAnOpenShelfAndUnfolds)
{
    auto& bar = startBar();
    shelf->show(std::nullopt);
    // show() leaves the shelf inactive when the bar refuses to be borrowed, and the rest of the
    // test would then prove nothing about closing.
    ASSERT_TRUE(shelf->active());
    ASSERT_TRUE(desktop.click("tovalin_toggle"));
    EXPECT_FALSE(shelf->active());
    // The shelf hands the bar back in close(), so this checks that the click went through close()
    // and the loan has ended.
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
}

TEST_F(StatusItemClicks, BeforeOnboardingTheArrowOnlyShowsTheCoach)
{
    auto& bar = startBar();
    defaults.set(SettingsKeys::onboardingFinished.name, PropertyValue(false));
    log.clear();
    ASSERT_TRUE(desktop.click("tovalin_toggle"));
    // A plain click normally gives (true, false). Before onboarding is finished both flags are
    // set, and the handler returns before it logs a click or its modifiers, yet it still clears
    // the press.
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    EXPECT_EQ(coach->presented, 1);
    EXPECT_TRUE(pressCleared(bar));
    EXPECT_EQ(count("menubar", "status click"), 0);
    EXPECT_EQ(count("state", "statusItemClicked: isOption"), 0);
}

// Walks one bar through the states without resetting it: collapsed, shelf, deep, shelf, then
// collapsed again. Each step relies on the one before, so the order of the clicks matters.
TEST_F(StatusItemClicks, SeparatorsToggleOnLeftClicksAndOpenTheMenuOnRightClicks)
{
    auto& bar = startBar();
    ASSERT_TRUE(desktop.click("tovalin_separator"));
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    ASSERT_TRUE(desktop.click("tovalin_always_hidden_separator"));
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    ASSERT_TRUE(desktop.click("tovalin_always_hidden_separator"));
    EXPECT_EQ(flags(bar), std::make_pair(true, false)) << "deep toggles back to the shelf";

    int opened = 0;
    auto watch = desktop.menuTracker().menuOpened.connect([&](const platform::Menu&) { ++opened; });
    desktop.scriptMenu({0.5, std::nullopt});
    // Drops the lines of the left clicks above, so the zero count below speaks for the right click
    // alone.
    log.clear();
    ASSERT_TRUE(desktop.rightClick("tovalin_always_hidden_separator"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    EXPECT_EQ(count("state", "toggleBar("), 0);

    ASSERT_TRUE(desktop.click("tovalin_separator"));
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
}

TEST_F(StatusItemClicks, ClicksFromCodeWithoutAnEvent)
{
    auto& bar = startBar();
    // The separators need the event to tell left from right; without one they do nothing.
    StatusBarControllerTestSeam(bar).separatorStatusItem()->button()->performClick();
    StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->button()->performClick();
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
    // The arrow takes it as a plain release.
    bar.statusItem()->button()->performClick();
    // The same result as the plain click in the table, though no press was recorded beforehand.
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    EXPECT_EQ(count("state", "statusItemClicked fired, currentEvent=nil"), 1);
}

} // namespace
} // namespace tovalin
