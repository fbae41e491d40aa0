// The Icon Shelf's controller on the default notched laptop: opening from the arrow, the panel's
// size and place, its keys, outside clicks, the rescans while it is open, closing, and the
// "Show All & Identify" discovery in both modes. Time is the virtual loop's.

#include "app/SettingsKeys.h"
#include "guidance/StatusToastPresenter.h"
#include "iconshelf/MenuBarAccessPanelLayout.h"
#include "iconshelf/NativeStatusItemClick.h"
#include "model/StatusItemManager.h"
#include "platform/EventPosting.h"
#include "platform/PropertyValue.h"
#include "platform/Window.h"
#include "tests/iconshelf/ShelfControllerFixture.h"
#include "tests/qt/PanelOverlaps.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <map>

namespace tovalin {
namespace {

using platform::PropertyValue;
using Outcome = MenuBarDiscoverySession::Outcome;

// The default laptop's items by owner name, in the shelf's order.
const std::vector<std::string> kEveryItem = {"Backup", "Chat", "Clipboard", "CloudDrive", "Control Center",
    "Control Center", "Control Center", "Control Center", "Focus Timer", "Music Mini", "Password Vault", "Screenshot",
    "Stats", "sync-agent", "Translate", "Tunnel VPN", "Weather", "微信"};

// The helpers read the desktop and the status bar anew at each call, so an expectation made after
// a fold or a screen change compares with the state of that moment.
class ShelfController : public testing::ShelfControllerFixture {
protected:
    platform::Rect visibleFrame() { return desktop.screens().screens().front().visibleFrame; }
    // Dereferenced without a check, so the arrow must already be on the bar: call it only after
    // launch().
    platform::Rect arrowRect() { return *StatusBarController::shared().arrowButtonScreenRect(); }
    bool folded()
    {
        return StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
            == MenuBarPresentation::collapsed;
    }
};

// The arrow is a toggle: the same clickArrow() opens the shelf here and closes it at the end. The
// bar must be folded first, which the assertion before the click makes sure of.
TEST_F(ShelfController, TheArrowOnTheNotchedLaptopOpensTheShelfUnderItAndASecondClickClosesIt)
{
    launch();
    ASSERT_TRUE(folded());
    clickArrow();
    ASSERT_TRUE(shelf().active());
    auto& bar = StatusBarController::shared();
    // While the shelf is open it borrows the bar, and this flag shows the loan. Closing has to
    // give it back, which is checked again after the second click.
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_EQ(count("state", "iconShelf opened"), 1);

    // Every item of every other application, in the name order.
    EXPECT_EQ(shownNames(), kEveryItem);

    // A status-bar-level key panel whose right edge is 8 pt right of the arrow, 10 pt under the bar.
    auto window = panel();
    // An assertion and not an expectation, because every check after it goes through this pointer.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->level(), platform::WindowLevel::statusBar);
    EXPECT_EQ(window->styleMask(), 0x8080u);
    EXPECT_EQ(window->collectionBehavior(), 0x102u);
    EXPECT_EQ(window->title(), "Icon Shelf");
    const auto frame = window->frame();
    EXPECT_EQ(frame.maxX(), arrowRect().maxX() + 8);
    EXPECT_EQ(frame.maxY(), visibleFrame().maxY() - 10);
    EXPECT_EQ(frame.height(), 64);
    // The expected width comes from the same layout function, fed with the model's current values,
    // so the check holds the window to the model and not to a number that changes with the items
    // or the labels.
    EXPECT_EQ(frame.width(),
        MenuBarAccessPanelLayout::contentWidth(model().tierPickerWidth(), model().organizeWidth(), false,
            model().pendingMenuInRow(), model().filtered().size()));
    // The model learns the width the window really got, so that the strip's viewport and the panel
    // cannot drift apart.
    EXPECT_EQ(model().viewportWidth(), frame.width());

    // The arrow's own action closes it again, and the bar is handed back.
    clickArrow();
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_EQ(count("state", "iconShelf closed"), 1);
    EXPECT_EQ(shelf().panel(), window) << "the panel is kept for the next opening";
}

// The notice is placed under the arrow first and has to make way for a panel that opens in the
// same spot, then go back without being shown again.
TEST_F(ShelfController, ANoticeUnderTheArrowStepsBelowTheShelfWhileItShowsAndComesBackWhenItCloses)
{
    launch();
    auto& toasts = StatusToastPresenter::shared();
    StatusItemManager::shared().showToast("Saved");
    loop.runUntilIdle();
    ASSERT_TRUE(toasts.panel() && toasts.panel()->isVisible());
    // Taken before the shelf opens, so that the last expectation can ask for exactly the same
    // frame and not just for some place near the arrow.
    const auto alone = toasts.panel()->frame();

    clickArrow();
    ASSERT_TRUE(shelf().active());
    ASSERT_TRUE(toasts.panel()->isVisible());
    EXPECT_EQ(testing::panelClashes(windows, visibleFrame()), std::vector<std::string>{});
    // Screen coordinates grow upwards, so the notice's top edge lies 8 pt below the panel's bottom
    // edge. With the visible frame ending at y = 900, the 64 pt panel spans 826 to 890 and the
    // notice's top is at 818.
    EXPECT_EQ(toasts.panel()->frame().maxY(), panel()->frame().minY() - 8);

    press("Escape");
    ASSERT_FALSE(shelf().active());
    ASSERT_TRUE(toasts.panel()->isVisible());
    EXPECT_EQ(toasts.panel()->frame(), alone);
}

// The presses build on one another: each expectation depends on the selection and the search state
// left by the keys before it, so a press cannot be moved or dropped alone.
TEST_F(ShelfController, KeysMoveTheSelectionOpenTheSearchAndEscapeStepsBackOneThingAtATime)
{
    launch();
    clickArrow();
    // Copied once at the start. The positions below are valid only while no rescan or filter
    // changes the strip, which is why the search comes after the selection steps.
    const auto ids = model().displayedIDs();
    ASSERT_GE(ids.size(), 3u);

    press("left"); // no selection yet: left and right belong to the search field
    EXPECT_FALSE(model().keyboardSelectionID());
    // With nothing selected, down enters the strip at its first item. From there the two rights
    // lead from 0 to 2, and up goes back one place to 1, just as left would in a single row.
    press("down");
    EXPECT_EQ(model().keyboardSelectionID(), ids[0]);
    press("right");
    press("right");
    EXPECT_EQ(model().keyboardSelectionID(), ids[2]);
    press("up");
    EXPECT_EQ(model().keyboardSelectionID(), ids[1]);

    press("cmd+shift+f");
    EXPECT_TRUE(model().searchExpanded());
    // The query is not part of the name that is shown, so a match proves that the search looks at
    // more than the visible text.
    model().setQuery("wx");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"微信"}));
    // Three presses undo three things: the first empties the query, the second folds the search
    // field, and only the third closes the shelf. The checks that the shelf is still active
    // between them guard that order.
    press("escape");
    EXPECT_EQ(model().query(), "");
    EXPECT_TRUE(shelf().active());
    press("escape");
    EXPECT_FALSE(model().searchExpanded());
    EXPECT_TRUE(shelf().active());
    press("escape");
    EXPECT_FALSE(shelf().active());

    // Closed, the shelf leaves keys alone.
    press("escape");
    EXPECT_FALSE(shelf().active());
}

// Three clicks must be told apart: one in the panel, one this program made itself and one by the
// user. Only the last may close the shelf.
TEST_F(ShelfController, ClicksElsewhereCloseTheShelfButNotItsOwnClicksThePanelOrTheOpeningClick)
{
    launch();
    clickArrow();
    ASSERT_TRUE(shelf().active());

    // Inside the panel.
    ASSERT_TRUE(desktop.clickOwnWindow(panel()->windowNumber(), panel()->frame().center()));
    // Clicks reach the shelf through the event loop, so time has to pass before the shelf's being
    // still open proves anything.
    settle(0.1);
    EXPECT_TRUE(shelf().active());

    // A click this program posts on another application's item carries the marker.
    platform::SyntheticMouseEvent marked;
    marked.location = platform::Point{200, 500};
    // The marked press and release land on the very point where the user's click follows, so the
    // place cannot explain why these two leave the shelf open.
    marked.sourceUserData = NativeStatusItemClick::eventMarker;
    env.eventPosting().post(marked);
    marked.type = platform::EventType::leftMouseUp;
    env.eventPosting().post(marked);
    settle(0.1);
    EXPECT_TRUE(shelf().active());

    // The user's click on the desktop.
    desktop.clickAt(platform::Point{200, 500});
    settle(0.1);
    EXPECT_FALSE(shelf().active());
}

// Two kinds of change are told apart: launches and quits come in bursts and share one delayed
// rescan, while a new screen layout moves the panel and cannot wait.
TEST_F(ShelfController, LaunchesAndQuitsRescanOnceHalfASecondAfterTheLastAndAScreenChangeAtOnce)
{
    launch();
    clickArrow();
    // The generation goes up by one with each rescan, so comparing it with this value counts scans
    // without looking at what they found.
    const auto scans = model().generation();
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(0.3);
    ASSERT_TRUE(desktop.quit("com.example.weather"));
    loop.advance(0.3);
    ASSERT_TRUE(desktop.launch("com.example.recorder"));
    // The changes come at 0, 0.3 and 0.6 s, and each one restarts the half second. At 1.09 s the
    // last wait has 0.01 s left; at 1.11 s it is over and one scan, not three, has been started.
    loop.advance(0.49);
    EXPECT_EQ(model().generation(), scans);
    EXPECT_TRUE(shelf().rescanPending());
    loop.advance(0.02);
    EXPECT_EQ(model().generation(), scans + 1);
    // The generation has already moved, but the list is filled only when the scan has read the
    // applications, so the names are looked at after this wait.
    settle();
    const auto names = shownNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Pomodoro"), names.end());

    // A copy of the default screen with only its frame replaced, so that the smaller size is the
    // one thing that changes.
    auto screen = sim::defaultScenario().screens.front();
    screen.frame = platform::Rect(0, 0, 1280, 800);
    desktop.setScreens({screen});
    // The clock is not advanced here as it was for the launches: the rescan has to come without
    // the half-second wait.
    loop.runUntilIdle();
    EXPECT_EQ(model().generation(), scans + 2);
    // The panel was placed for the wider screen and has to be moved as well. Its right edge may
    // reach 1272 at most, which leaves 8 pt to the edge of the screen.
    EXPECT_LE(panel()->frame().maxX(), 1280 - 8);
}

// Both ways of closing must leave the controller able to open again, so the shelf is shown a
// second time between them.
TEST_F(ShelfController, ASpaceChangeClosesTheShelfAndTheCloseBoxOnlyOrdersThePanelOut)
{
    launch();
    clickArrow();
    desktop.switchSpace();
    loop.runUntilIdle();
    EXPECT_FALSE(shelf().active());

    shelf().show(std::nullopt);
    ASSERT_TRUE(shelf().active());
    // The close box ends the shelf's session but keeps the window object: it is ordered out and
    // not closed, because the next opening uses the same panel.
    panel()->performClose();
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(panel()->isClosed());
    EXPECT_FALSE(panel()->isVisible());
}

// No notification is sent to the shelf when trust changes, so the test only flips the switch and
// lets time pass. A poll that stopped while the shelf is open would leave the old list standing.
TEST_F(ShelfController, ThePermissionPollRescansWithinASecondOfTrustChanging)
{
    launch();
    clickArrow();
    ASSERT_TRUE(model().trusted());
    ASSERT_FALSE(model().items().empty());
    desktop.accessibility().setTrusted(false);
    loop.advance(1.0);
    EXPECT_FALSE(model().trusted());
    EXPECT_TRUE(model().items().empty());
    // With items to show the panel is 64 pt high, so the frame must follow the model when trust
    // goes, without the shelf being opened again.
    EXPECT_EQ(panel()->frame().height(), 100) << "the permission request is taller";
    desktop.accessibility().setTrusted(true);
    settle(2.0); // the next tick, and the scan it starts
    EXPECT_TRUE(model().trusted());
    EXPECT_FALSE(model().items().empty());
}

TEST_F(ShelfController, ShowWithATierSwitchesTheFilterAndARefusedBarOpensNothing)
{
    launch();
    clickArrow();
    // A query and a selection are set up first, because show() with a tier has to clear both:
    // under another filter they could hide everything or point at an item that is not shown.
    model().setQuery("chat");
    model().setKeyboardSelectionID(model().displayedIDs().front());
    shelf().show(MenuBarAccessTier::hidden);
    EXPECT_TRUE(shelf().active());
    EXPECT_EQ(model().selectedTier(), MenuBarAccessTier::hidden);
    EXPECT_EQ(model().query(), "");
    EXPECT_FALSE(model().keyboardSelectionID());
    // The stored words are not the enumerator names: the hidden tier is saved as "always_hidden",
    // while the plain "hidden" stands for the folded tier.
    EXPECT_EQ(defaults.readString(SettingsKeys::iconShelfTier.name).valueOr(""), "always_hidden");
    // The refusal below has to meet a closed shelf, otherwise an opening left from before would be
    // mistaken for a new one.
    shelf().close();

    // Before onboarding the bar stays open with the coach and lends itself to nobody.
    defaults.set(SettingsKeys::onboardingFinished.name, PropertyValue(false));
    shelf().show(MenuBarAccessTier::folded);
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(model().selectedTier(), MenuBarAccessTier::folded) << "the tier stands";
}

TEST_F(ShelfController, EachTierListsTheItemsSeenInItsZoneWhileTheBarWasOpen)
{
    // No tier saved: an item's tier is the zone it was last seen in while the bar showed it;
    // the folded bar under the shelf shows none and takes none away.
    launch();
    clickArrow();
    // Goes through the three tiers by setting the model's filter and reading the strip, then puts
    // the filter back to all, so that it can be called again without side effects on the next
    // step.
    auto tiers = [&] {
        std::map<MenuBarAccessTier, std::vector<std::string>> shown;
        for (const auto tier : {MenuBarAccessTier::pinned, MenuBarAccessTier::folded, MenuBarAccessTier::hidden}) {
            model().setSelectedTier(tier);
            shown[tier] = shownNames();
        }
        model().setSelectedTier(MenuBarAccessTier::all);
        return shown;
    };
    // This local name hides the fixture's folded() for the rest of the test, which is why the
    // assertion below asks the seam directly.
    const auto folded = tiers();
    shelf().discoverHiddenItems();
    loop.advance(4);
    // The bar must be folded again before the second reading. Only then do the hidden items in the
    // list prove that zones seen while it was open are remembered.
    ASSERT_TRUE(StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
        == MenuBarPresentation::collapsed);
    const auto seen = tiers();
    EXPECT_EQ(folded.at(MenuBarAccessTier::pinned), std::vector<std::string>{"Tunnel VPN"})
        << "seen at start-up, before the first fold";
    EXPECT_EQ(seen.at(MenuBarAccessTier::pinned), std::vector<std::string>{"Tunnel VPN"});
    EXPECT_EQ(seen.at(MenuBarAccessTier::hidden),
        (std::vector<std::string>{"Backup", "Chat", "Focus Timer", "Screenshot", "Stats", "Translate", "微信"}));
    EXPECT_FALSE(seen.at(MenuBarAccessTier::folded).empty());
}

// --- Discovery ----------------------------------------------------------------------------------

TEST_F(ShelfController, DiscoveryOnTheSeparatorsShowsEverythingScansThreeTimesAndFolds)
{
    // Folded items cannot be read until they are shown.
    launch([](sim::Scenario& s) { s.options.hiddenItemsReading = sim::HiddenItemsReading::absent; });
    clickArrow();
    const auto before = shownNames();
    // The strip is incomplete at first, which gives the discovery something to find; without this
    // check the full list at the end would prove little.
    EXPECT_LT(before.size(), kEveryItem.size());
    EXPECT_EQ(std::find(before.begin(), before.end(), "微信"), before.end());
    auto& bar = StatusBarController::shared();
    shelf().discoverHiddenItems();
    EXPECT_TRUE(model().isDiscovering());
    // The bar is opened within the call itself, before any time has passed, so that the first scan
    // already meets shown items.
    EXPECT_TRUE(bar.isDeepExpanded().get());
    const auto scans = count("menubar", "iconShelf scan observed=");
    loop.advance(4);
    // The count was taken after the discovery began, so the scan made on opening is not in it and
    // the three are the discovery's own.
    EXPECT_EQ(count("menubar", "iconShelf scan observed="), scans + 3);
    // The total is the length of kEveryItem, 18, with the four Control Center entries counted one
    // by one.
    EXPECT_EQ(count("menubar", "iconShelf discovery finished outcome=completed total=18"), 1);
    EXPECT_EQ(count("menubar", "collapse reason=icon-shelf-discovery"), 1);
    EXPECT_TRUE(folded());
    EXPECT_FALSE(model().isDiscovering());
    EXPECT_FALSE(model().errorKey());
    EXPECT_TRUE(shelf().active());
    // What was read while everything showed stays listed.
    EXPECT_EQ(shownNames(), kEveryItem);
}

TEST_F(ShelfController, DiscoveryWithTheEngineRevealsEachRunningOwnerWithASavedTierInOrder)
{
    // The tiers must be saved before launch(). Two of the three owners run in the default
    // scenario; the pomodoro application does not and must be passed over.
    defaults.set(SettingsKeys::tiers.name,
        PropertyValue(PropertyValue::Dictionary{{"com.example.stats", PropertyValue("always_hidden")},
            {"com.example.chat", PropertyValue("hidden")}, {"com.example.pomodoro", PropertyValue("hidden")}}));
    launch([](sim::Scenario& s) { s.menuBarFramework.present = true; });
    clickArrow();
    shelf().discoverHiddenItems();
    // With the engine the bar is lent out for single owners and not opened as a whole, so another
    // flag than in the separator test shows that discovery is under way.
    EXPECT_TRUE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
    loop.advance(10);
    const auto lines = log.lines("menubar");
    // Collects what follows the first equals sign of each revealing line, in log order: "...
    // revealing owner=com.example.chat" gives "com.example.chat". The comparison below therefore
    // checks the sequence as well as the set.
    std::vector<std::string> revealed;
    for (const auto& line : lines)
        if (line.find("iconShelf discovery revealing owner=") != std::string::npos)
            revealed.push_back(line.substr(line.find('=') + 1));
    EXPECT_EQ(revealed, (std::vector<std::string>{"com.example.chat", "com.example.stats"}))
        << "a not running application is not revealed";
    EXPECT_EQ(count("menubar", "iconShelf discovery finished outcome=completed"), 1);
    EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
    // Besides the loan itself, the owner it was made for has to be cleared, or the bar would still
    // hold the last revealed application.
    EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuBundleID());
}

TEST_F(ShelfController, DiscoveryWhoseRevealTheEngineCannotCarryOutFailsWithTheErrorLine)
{
    defaults.set(SettingsKeys::tiers.name,
        PropertyValue(PropertyValue::Dictionary{{"com.example.stats", PropertyValue("always_hidden")}}));
    launch([](sim::Scenario& s) { s.menuBarFramework.present = true; });
    clickArrow();
    sim::ActivationScript refused;
    refused.outcome = sim::ActivationScript::Outcome::failure;
    // The script applies to the next activation only. It is set right before the discovery, and
    // just one owner has a saved tier, so the refusal meets that reveal.
    desktop.menuBarFramework().scriptNextActivation(refused);
    shelf().discoverHiddenItems();
    loop.advance(2);
    EXPECT_EQ(count("menubar", "iconShelf discovery finished outcome=failed"), 1);
    // The user sees the same message for a refused reveal and for a timeout; only the outcome in
    // the log tells the two apart.
    EXPECT_EQ(model().errorKey(), "iconbar.discover_timeout");
}

// The time limit covers the discovery as a whole, so scans that are each still making progress are
// cut off too.
TEST_F(ShelfController, DiscoveryWhoseScansAreTooSlowTimesOutAfterFiveSeconds)
{
    launch([](sim::Scenario& s) {
        for (auto& app : s.apps)
            app.accessibility.latency = 0.1;
    });
    clickArrow();
    // The scan started by opening the shelf is slow as well. It gets time to end first, so that
    // the five seconds measured below belong to the discovery alone.
    settle(20);
    shelf().discoverHiddenItems();
    loop.advance(4.99);
    EXPECT_TRUE(model().isDiscovering());
    // Brings the time since the start from 4.99 to 5.01 s, one step on each side of the limit.
    loop.advance(0.02);
    EXPECT_EQ(count("menubar", "iconShelf discovery finished outcome=timedOut"), 1);
    EXPECT_EQ(model().errorKey(), "iconbar.discover_timeout");
    // Giving up must not leave the bar open: the fold belongs to every ending, also to failing
    // ones.
    EXPECT_TRUE(folded());
}

TEST_F(ShelfController, ClosingTheShelfCancelsDiscoveryWhichStillFoldsTheBarButShowsNoError)
{
    launch();
    clickArrow();
    shelf().discoverHiddenItems();
    // Long enough for the discovery to be under way and well short of its end, so close() really
    // interrupts it.
    loop.advance(0.5);
    shelf().close();
    EXPECT_EQ(count("menubar", "iconShelf discovery finished outcome=cancelled"), 1);
    EXPECT_EQ(count("menubar", "collapse reason=icon-shelf-discovery"), 1);
    EXPECT_TRUE(folded());
    EXPECT_FALSE(model().errorKey());
    EXPECT_FALSE(model().isDiscovering());
    // Runs past the five-second limit and any scan still planned. The count below leaves out the
    // outcome, so a late completion or timeout would show up as a second line.
    loop.advance(10);
    EXPECT_EQ(count("menubar", "iconShelf discovery finished"), 1);
}

} // namespace
} // namespace tovalin
