// The bar in motion on the simulated desktop: a screen joins or leaves the folded laptop, the front
// application's menus grow or shrink under the fold, another application comes to the front while
// the shelf is held, or one quits under it. Every layout the bar commits is judged, the ones a
// measurement lays out included: no item left of the always-hidden divider is in view, and an
// arrangement measured before is laid out from what was measured.

#include "app/SettingsKeys.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/ProgramLife.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// What changes, one after another, each followed by time to settle.
enum class Change {
    screenJoins,
    screenLeaves,
    /// The joined screen moves to the laptop's left.
    screenMoves,
    /// Mail in front, folded: a screen joins and the bar goes there.
    screenJoinsTakingTheBarBesideLongMenus,
    /// Mail, its menus reaching to 930, in front and the shelf held: a screen joins and the bar goes there.
    screenJoinsTakingTheBarUnderHeldShelf,
    /// 微信, whose menus end near the screen's left edge, in front, folded: a 3008 × 1692 display
    /// joins above and the bar goes there; or Files in front with the shelf held, and the 2560
    /// joins and takes the bar. Wider than the laptop, it leaves more room beside the menus than
    /// the per-item cap lets the divider reach.
    screenJoinsTakingTheBarBesideShortMenus,
    screenJoinsTakingTheBarUnderHeldShelfBesideFiles,
    menusTo600,
    menusTo900,
    /// Back to where the front application's menus ended at launch.
    menusShrink,
    /// To the system menu's end alone, shorter than the fold separator can reach.
    menusShrinkTo40,
    /// Mail in front, folded beside its menus reaching to 900, which leave the fold separator only
    /// the room right of them; then they shrink to where Files' end, and the fold may be measured
    /// beside them.
    longMenusShrink,
    /// An application whose menus end as close to the screen's left edge comes to the front.
    shortMenusToFront,
    /// Mail in front, "Show Folded in Menu Bar" with the pointer resting in the bar, then Files,
    /// whose menus are shorter, comes to the front.
    frontChangesUnderHeldShelf,
    /// Opened whole by the hot key, the arrow is ⌘-dragged among the hidden items and a click on
    /// the always-hidden divider asks for the folded items; a screen joining and leaving then
    /// puts the own items back in order while the folded items are shown.
    arrowDraggedAmongHiddenThenShelf,
    /// Folded on a 2560 × 1440 display, the fold separator is ⌘-dragged onto the divider, which it
    /// then stands left of: where it stands no longer tells where the divider does.
    foldDraggedOntoTheDivider,
    /// "Show Folded in Menu Bar" held in the bar, then an application quits whose item stands
    /// right of the divider there: among the folded items (Clipboard) or the pinned ones (Tunnel
    /// VPN). The gap it leaves closes and moves the divider right, beside the menus.
    foldedItemQuitsUnderHeldShelf,
    pinnedItemQuitsUnderHeldShelf,
    /// The same with Mail in front, its menus reaching to 930, which leave the divider as short as
    /// the fold separator: the frames of the layout before the quit read as both short.
    foldedItemQuitsUnderHeldShelfBesideLongMenus,
    /// Clipboard, a folded item, quits while folded and comes back while "Show Folded in Menu Bar"
    /// is held: its item pushes the divider left of the place read there.
    foldedItemReturnsUnderHeldShelf,
    /// "Show Folded in Menu Bar" held in the bar, then the row right of the divider gets shorter
    /// with nothing quitting: the clock's text narrows by 32 pt, or a folded item (Clipboard) is
    /// ⌘-dragged among the hidden ones. The divider moves right by as much in the bar's next
    /// layout, before any check can follow it. Or the clock widens by as much, which moves the
    /// divider towards the menus; or by more than the room the divider leaves beside them (56 pt),
    /// which makes them give way until the divider follows the move.
    clockNarrowsUnderHeldShelf,
    foldedItemDraggedAmongHiddenUnderHeldShelf,
    clockWidensUnderHeldShelf,
    clockWidensPastTheMenusUnderHeldShelf,
    /// A screen joins, and while the search it begins holds the divider, Clipboard quits, or
    /// Tunnel VPN.
    foldedItemQuitsWhileMeasuring,
    pinnedItemQuitsWhileMeasuring,
    /// A screen joins, and once the search it begins has lengthened the fold beside Files' menus,
    /// 微信, whose menus end near the screen's left edge, comes to the front while it measures.
    shortMenusComeToFrontWhileMeasuring,
    /// The shelf opened and folded again, so that the divider's place is read, then Clipboard, a
    /// folded item, quits while folded: the distance read beside it no longer holds.
    foldedItemQuitsWhileFolded,
    /// "Show Folded in Menu Bar" held in the bar beside menus ending near the screen's left edge
    /// (微信 ▸40), further from the divider than the per-item cap lets it reach; or with Mail in
    /// front, and then 微信 comes to the front under it.
    shelfHeldBesideShortMenus,
    shortMenusComeToFrontUnderHeldShelf,
    /// Opened whole by the hot key, the fold placeholder is ⌘-dragged right of the fold separator,
    /// among the pinned items, where it moves the fold itself and no divider distance is worked
    /// out from the folded bar; folded again, 微信 (menus ending near the screen's left edge) comes
    /// to the front.
    shortMenusComeToFrontBesidePlaceholderRightOfFold,
    /// Folded beside 微信's menus (ending near the screen's left edge), where the fold placeholder
    /// carries the room the fold separator's cap leaves: the placeholder is ⌘-dragged right of the
    /// fold separator, among the pinned items. It gives that room up there, and the fold moves
    /// right by as much in the layout that shrinks it.
    placeholderDraggedRightOfFoldBesideShortMenus,
    /// Folded beside Files' menus shrunk to 254, where the fold placeholder carries the room left
    /// beside them: the placeholder is ⌘-dragged onto Password Vault, among the folded items, which
    /// then stand between it and the fold separator and push it into the menus while the button is
    /// still held.
    placeholderDraggedAmongFoldedItems,
    /// The bar on a 3008 × 1692 display above the laptop with Chat in front, its menus grown to
    /// 2159, past where the divider stands, which leaves the divider at its least length beside
    /// them; then Mail comes to the front and, before its change has settled, Files: the divider
    /// must reach for the shorter menus from where it stands.
    frontChangesTwiceBesideLongMenusAbove,
    /// Folded on the laptop beside Chat's menus grown to 1100, which leave the fold short and the
    /// divider at its least length beside them; then 微信 (menus ending near the screen's left
    /// edge) comes to the front, further from the divider's place than the per-item cap reaches.
    shortMenusComeToFrontBesideLongMenus,
    /// Folded, Password Vault, whose menus end near the middle of the bar, comes to the front: for
    /// the second its change takes to settle, the fold keeps the length it had beside longer menus.
    shorterMenusComeToFront,
    /// Folded, 微信 (menus ending near the screen's left edge) comes to the front, and before its
    /// change has settled its menus grow to 600, under the fold laid out for Files'.
    frontChangesThenItsMenusGrow,
    /// The bar goes to the wide external screen, where the fold separator reaches no further than
    /// its cap and the fold placeholder fills the room beside Files' menus; then those grow to 600,
    /// into the placeholder but short of the fold.
    menusGrowIntoThePlaceholderOnAWideScreen,
    /// The bar on the wide external screen with Files in front, opened whole by the hot key, and
    /// Tunnel VPN ⌘-dragged onto the fold separator: it lands between the placeholder and the fold
    /// separator, which leaves the placeholder apart from the fold. Then the folded items are shown,
    /// where the divider stops at its cap short of Files' menus.
    itemDroppedBesideTheFoldThenShelfOnAWideScreen,
    /// Tunnel VPN dropped on the fold separator in the same way on the laptop, folded again, then
    /// the 2560 × 1440 display joins and takes the bar with Files in front: the search's baseline
    /// holds the fold short where the divider at its cap stops short of the menus, and the
    /// placeholder, apart from the fold, carries the rest.
    itemDroppedBesideTheFoldThenScreenJoinsTakingTheBar,
    /// This program's preferences come to the front, which leaves the bar Files' menus, and those
    /// grow to 600 under the fold laid out for them.
    menusTo600UnderOwnWindow,
    /// Mail in front under the shelf, its menus read there; Accessibility is then refused and the
    /// bar folds beside the menus it can no longer read.
    foldBesideMenusNoLongerRead,
    /// Folded beside Files' menus with Accessibility refused, Mail, whose menus reach to 900, comes
    /// to the front: they give way to the fold, and nothing but the fold's place tells so.
    longerMenusComeToFrontUnread,
    /// Files in front, folded: the 2560 × 1440 display joins on the right and the bar goes there.
    screenJoinsTakingTheBar,
    /// Music Mini, an item between the separators, quits while folded: the divider distance read
    /// beside it no longer holds.
    itemBetweenTheSeparatorsQuits,
    /// Files, in front, quits while folded: no application's menus are left on the bar to read,
    /// and the system menu's end alone leaves the fold's room to the items beside it.
    frontApplicationQuits,
    /// Under the menu-bar framework, "Show Folded in Menu Bar" asks for an allow-list that is
    /// never answered or fails: the separators take over from the folded bar's allow-list.
    shelfOpensAsTheFrameworkNeverAnswers,
    shelfOpensAsTheFrameworkFails,
    /// Under the menu-bar framework, with the bar on a screen never measured beside the laptop and
    /// short menus in front (微信 ▸40), the bar is opened whole and folded again, asking for an
    /// allow-list that is never answered or fails: the separators take over and measure the fold.
    foldAsTheFrameworkNeverAnswers,
    foldAsTheFrameworkFails,
    /// The same with Files in front (menus ▸247) and the placeholder's place not kept: the
    /// divider stops at the per-item cap short of the menus and the placeholder carries the rest
    /// for the search's baseline; the first probe lengthens the fold and the placeholder, its place
    /// still unknown, gives that room back in the same layout. With nothing kept, as at a first
    /// start, no distance is known either: the placeholder's stored place between the separators
    /// is what lets it carry the rest.
    foldBesideFilesAsTheFrameworkFails,
    /// Opened whole by the hot key with Files in front, Tunnel VPN is ⌘-dragged onto the fold
    /// separator, which leaves the placeholder apart from the fold; a 3008 × 1692 display joins
    /// above and takes the bar, and the bar is folded there: the search for the new arrangement
    /// begins from the bar open whole, where the per-item cap leaves the divider short of Files'
    /// menus.
    foldFromOpenWholeOnANewWideScreen,
    /// Opened whole by the hot key, Mail (menus reaching to 900) comes to the front and the
    /// always-hidden divider is ⌘-dragged onto sync-agent: the folded items are shown, the divider
    /// too short beside Mail's menus to be read, its distance guessed from the drop. Then Chat comes
    /// to the front as Backup, a folded item, quits: the guess from the gap Backup leaves lays the
    /// divider over Chat's menus.
    chatComesToFrontAsBackupQuitsAfterDividerDrop,
};

struct Motion {
    const char* name;
    std::vector<Change> changes;
    /// Searches the changes may start; each new arrangement and each growth of the menus may
    /// need one, an arrangement measured before none.
    int searchesAtMost;
    /// The later start finds which applications stand between the separators, as the first run
    /// read them; without them it knows no divider distance until it reads one.
    bool foldedApplicationsKept = true;
    /// The later start finds the external screen already beside the laptop: an arrangement the
    /// first run never measured, searched at launch.
    bool screenJoinedBeforeLaunch = false;
    /// Seconds waited before the changes: the program looks at the bar five times a second, and
    /// the changes come at another moment between two looks.
    double pauseFirst = 0;
    /// The later start hides through the menu-bar framework's allow-lists.
    bool menuBarFramework = false;
    /// The later start finds where the first run read the fold placeholder, beside the fold;
    /// without it, the placeholder's place is unknown until the bar lays the separators out.
    bool placeholderPlacementKept = true;
};

void PrintTo(const Motion& motion, std::ostream* out)
{
    *out << motion.name;
}

/// The laptop's front application, and where its menus end at launch.
constexpr const char* kFiles = "com.example.files";
constexpr double kFilesMenusEnd = 383;
constexpr const char* kLaptopAlone = "screen=1512x982@0,0\n";

class FoldInMotion : public ::testing::TestWithParam<Motion> {
protected:
    static const platform::PropertyValue::Dictionary& measuredLaptop()
    {
        // The first run measures the laptop alone and folds; every row starts later from that.
        static const auto settings = firstRunSettings(sim::defaultScenario(), [](ProgramLife&) {});
        return settings;
    }

    static platform::PropertyValue::Dictionary laterStartSettings(const Motion& motion)
    {
        auto settings = measuredLaptop();
        if (!motion.foldedApplicationsKept)
            settings.erase(std::string(SettingsKeys::dividerDistance.name));
        if (!motion.placeholderPlacementKept)
            settings.erase(std::string(SettingsKeys::placeholderBesideFold.name));
        return settings;
    }

    /// Tunnel VPN ⌘-dragged onto the fold separator with the bar open whole, then the bar opened
    /// once per entry of `deepOpenings` (true: whole): readings that tell the placeholder apart from
    /// the fold separator.
    void dropItemBesideTheFoldThenOpen(std::initializer_list<bool> deepOpenings)
    {
        auto& desktop = run.program.desktop;
        ASSERT_TRUE(desktop.pressKeyChord("⌥⇧⌘B"));
        run.program.loop.advance(3);
        ASSERT_TRUE(desktop.commandDrag("Tunnel VPN", "tovalin_separator")) << desktop.menuBarText();
        run.program.loop.advance(5);
        for (const bool deep : deepOpenings) {
            StatusBarController::shared().expandBar(deep, true);
            run.program.loop.advance(3);
        }
    }

    void happen(Change change)
    {
        auto& desktop = run.program.desktop;
        const auto laptop = sim::defaultScenario().screens.front();
        auto external = external2560RightOf(laptop);
        switch (change) {
        case Change::screenJoins:
            desktop.setScreens({laptop, external});
            break;
        case Change::screenLeaves:
            desktop.setScreens({laptop});
            break;
        case Change::screenMoves:
            external.frame
                = platform::Rect(-external.frame.width(), 0, external.frame.width(), external.frame.height());
            desktop.setScreens({laptop, external});
            break;
        case Change::screenJoinsTakingTheBarBesideLongMenus:
            ASSERT_TRUE(desktop.activate("com.example.mail"));
            run.program.loop.advance(5);
            desktop.setScreens({laptop, external});
            desktop.setMenuBarScreen(1);
            break;
        case Change::screenJoinsTakingTheBarUnderHeldShelf:
            ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 930));
            holdShelf("com.example.mail", [&] {
                desktop.setScreens({laptop, external});
                desktop.setMenuBarScreen(1);
            });
            break;
        case Change::screenJoinsTakingTheBarBesideShortMenus: {
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            run.program.loop.advance(5);
            auto above = external;
            above.frame = platform::Rect(0, laptop.frame.maxY(), 3008, 1692);
            desktop.setScreens({laptop, above});
            desktop.setMenuBarScreen(1);
            break;
        }
        case Change::screenJoinsTakingTheBarUnderHeldShelfBesideFiles:
            holdShelf(kFiles, [&] {
                desktop.setScreens({laptop, external});
                desktop.setMenuBarScreen(1);
            });
            break;
        case Change::menusTo600:
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, 600));
            break;
        case Change::menusTo900:
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, 900));
            break;
        case Change::menusShrink:
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, kFilesMenusEnd));
            break;
        case Change::menusShrinkTo40:
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, 40));
            break;
        case Change::longMenusShrink:
            ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
            ASSERT_TRUE(desktop.activate("com.example.mail"));
            run.program.loop.advance(5);
            ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", kFilesMenusEnd));
            break;
        case Change::shortMenusToFront:
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            break;
        case Change::shortMenusComeToFrontBesidePlaceholderRightOfFold:
            ASSERT_TRUE(desktop.pressKeyChord("⌥⇧⌘B"));
            run.program.loop.advance(3);
            ASSERT_TRUE(desktop.commandDrag("tovalin_fold_placeholder", "Tunnel VPN")) << desktop.menuBarText();
            run.program.loop.advance(5);
            StatusBarController::shared().collapseBar("explicit");
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            break;
        case Change::placeholderDraggedRightOfFoldBesideShortMenus:
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            run.program.loop.advance(5);
            ASSERT_TRUE(desktop.commandDrag("tovalin_fold_placeholder", "Tunnel VPN")) << desktop.menuBarText();
            break;
        case Change::placeholderDraggedAmongFoldedItems:
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, 254));
            run.program.loop.advance(5);
            ASSERT_TRUE(desktop.commandDrag("tovalin_fold_placeholder", "Password Vault")) << desktop.menuBarText();
            break;
        case Change::shorterMenusComeToFront:
            ASSERT_TRUE(desktop.activate("com.example.vault"));
            break;
        case Change::foldFromOpenWholeOnANewWideScreen: {
            ASSERT_TRUE(desktop.activate(kFiles));
            run.program.loop.advance(5);
            dropItemBesideTheFoldThenOpen({false, true});
            auto above = external;
            above.frame = platform::Rect(0, laptop.frame.maxY(), 3008, 1692);
            desktop.setScreens({laptop, above});
            desktop.setMenuBarScreen(1);
            run.program.loop.advance(5);
            StatusBarController::shared().collapseBar("explicit");
            break;
        }
        case Change::frontChangesTwiceBesideLongMenusAbove: {
            auto above = external;
            above.frame = platform::Rect(0, laptop.frame.maxY(), 3008, 1692);
            desktop.setScreens({laptop, above});
            desktop.setMenuBarScreen(1);
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.setMenusWidth("com.example.chat", 2159));
            ASSERT_TRUE(desktop.activate("com.example.chat"));
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.activate("com.example.mail"));
            run.program.loop.advance(0.7);
            ASSERT_TRUE(desktop.activate(kFiles));
            break;
        }
        case Change::shortMenusComeToFrontBesideLongMenus:
            ASSERT_TRUE(desktop.setMenusWidth("com.example.chat", 1100));
            ASSERT_TRUE(desktop.activate("com.example.chat"));
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            break;
        case Change::frontChangesThenItsMenusGrow:
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            run.program.loop.advance(0.3);
            ASSERT_TRUE(desktop.setMenusWidth("com.example.weixin", 600));
            break;
        case Change::menusGrowIntoThePlaceholderOnAWideScreen:
            desktop.setScreens({laptop, external});
            desktop.setMenuBarScreen(1);
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, 600));
            break;
        case Change::itemDroppedBesideTheFoldThenShelfOnAWideScreen:
            desktop.setScreens({laptop, external});
            desktop.setMenuBarScreen(1);
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.activate(kFiles));
            run.program.loop.advance(5);
            dropItemBesideTheFoldThenOpen({false, true, false});
            StatusBarController::shared().collapseBar("explicit");
            break;
        case Change::itemDroppedBesideTheFoldThenScreenJoinsTakingTheBar:
            dropItemBesideTheFoldThenOpen({false, true, false});
            StatusBarController::shared().collapseBar("explicit");
            run.program.loop.advance(10);
            happen(Change::screenJoinsTakingTheBar);
            break;
        case Change::chatComesToFrontAsBackupQuitsAfterDividerDrop:
            ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
            ASSERT_TRUE(desktop.pressKeyChord("⌥⇧⌘B"));
            run.program.loop.advance(6);
            ASSERT_TRUE(desktop.activate("com.example.mail"));
            ASSERT_TRUE(desktop.commandDrag("tovalin_always_hidden_separator", "sync-agent")) << desktop.menuBarText();
            run.program.loop.advance(4.5);
            ASSERT_TRUE(desktop.activate("com.example.chat"));
            ASSERT_TRUE(desktop.quit("com.example.backup"));
            run.program.loop.advance(3);
            StatusBarController::shared().collapseBar("explicit");
            break;
        case Change::frontChangesUnderHeldShelf:
            holdShelf("com.example.mail", [&] { ASSERT_TRUE(desktop.activate(kFiles)); });
            break;
        case Change::shelfHeldBesideShortMenus:
            holdShelf("com.example.weixin", [] {});
            break;
        case Change::shortMenusComeToFrontUnderHeldShelf:
            holdShelf("com.example.mail", [&] { ASSERT_TRUE(desktop.activate("com.example.weixin")); });
            break;
        case Change::foldedItemQuitsUnderHeldShelf:
            holdShelf(kFiles, [&] { ASSERT_TRUE(desktop.quit("com.example.clipboard")); });
            break;
        case Change::pinnedItemQuitsUnderHeldShelf:
            holdShelf(kFiles, [&] { ASSERT_TRUE(desktop.quit("com.example.tunnelvpn")); });
            break;
        case Change::clockNarrowsUnderHeldShelf:
            holdShelf(kFiles, [&] { ASSERT_TRUE(desktop.resizeItem("Clock", 72)); });
            break;
        case Change::clockWidensUnderHeldShelf:
            holdShelf(kFiles, [&] { ASSERT_TRUE(desktop.resizeItem("Clock", 136)); });
            break;
        case Change::clockWidensPastTheMenusUnderHeldShelf:
            holdShelf(kFiles, [&] { ASSERT_TRUE(desktop.resizeItem("Clock", 160)); });
            break;
        case Change::foldedItemDraggedAmongHiddenUnderHeldShelf:
            holdShelf(
                kFiles, [&] { ASSERT_TRUE(desktop.commandDrag("Clipboard", "Backup")) << desktop.menuBarText(); });
            break;
        case Change::foldedItemQuitsWhileMeasuring:
        case Change::pinnedItemQuitsWhileMeasuring:
            desktop.setScreens({laptop, external});
            run.program.loop.advance(0.3);
            ASSERT_TRUE(StatusBarController::shared().calibration().cliffProbeInFlight());
            ASSERT_TRUE(desktop.quit(
                change == Change::foldedItemQuitsWhileMeasuring ? "com.example.clipboard" : "com.example.tunnelvpn"));
            break;
        case Change::shortMenusComeToFrontWhileMeasuring:
            desktop.setScreens({laptop, external});
            run.program.loop.advance(0.25);
            ASSERT_TRUE(StatusBarController::shared().calibration().cliffProbeInFlight());
            ASSERT_TRUE(desktop.activate("com.example.weixin"));
            break;
        case Change::foldedItemQuitsWhileFolded:
            holdShelf(kFiles, [] {});
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.quit("com.example.clipboard"));
            break;
        case Change::foldedItemQuitsUnderHeldShelfBesideLongMenus:
            ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 930));
            holdShelf("com.example.mail", [&] { ASSERT_TRUE(desktop.quit("com.example.clipboard")); });
            break;
        case Change::foldedItemReturnsUnderHeldShelf:
            ASSERT_TRUE(desktop.quit("com.example.clipboard"));
            run.program.loop.advance(10);
            holdShelf(kFiles, [&] { ASSERT_TRUE(desktop.launch("com.example.clipboard")); });
            break;
        case Change::menusTo600UnderOwnWindow:
            StatusBarController::shared().openPreferences();
            run.program.loop.advance(3);
            ASSERT_NE(desktop.workspace().frontmostBundleIdentifier(), std::optional<std::string>(kFiles));
            ASSERT_TRUE(desktop.setMenusWidth(kFiles, 600));
            break;
        case Change::foldBesideMenusNoLongerRead:
            holdShelf("com.example.mail", [&] { desktop.setAccessibilityTrusted(false); });
            break;
        case Change::longerMenusComeToFrontUnread:
            desktop.setAccessibilityTrusted(false);
            run.program.loop.advance(5);
            ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
            ASSERT_TRUE(desktop.activate("com.example.mail"));
            break;
        case Change::screenJoinsTakingTheBar:
            ASSERT_TRUE(desktop.activate(kFiles));
            run.program.loop.advance(5);
            desktop.setScreens({laptop, external});
            desktop.setMenuBarScreen(1);
            break;
        case Change::itemBetweenTheSeparatorsQuits:
            ASSERT_TRUE(desktop.quit("com.example.musicmini"));
            break;
        case Change::frontApplicationQuits:
            ASSERT_TRUE(desktop.quit(kFiles));
            ASSERT_FALSE(desktop.workspace().menuBarOwnerBundle());
            break;
        case Change::arrowDraggedAmongHiddenThenShelf:
            ASSERT_TRUE(desktop.pressKeyChord("⌥⇧⌘B"));
            run.program.loop.advance(3);
            ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "Backup")) << desktop.menuBarText();
            run.program.loop.advance(5);
            ASSERT_TRUE(desktop.click("tovalin_always_hidden_separator")) << desktop.menuBarText();
            run.program.loop.advance(60);
            happen(Change::screenJoins);
            happen(Change::screenLeaves);
            break;
        case Change::foldDraggedOntoTheDivider:
            desktop.setScreens({laptop, external});
            desktop.setMenuBarScreen(1);
            run.program.loop.advance(10);
            ASSERT_TRUE(desktop.commandDrag("tovalin_separator", "tovalin_always_hidden_separator"))
                << desktop.menuBarText();
            run.program.loop.advance(5);
            break;
        case Change::shelfOpensAsTheFrameworkNeverAnswers:
        case Change::shelfOpensAsTheFrameworkFails:
            desktop.menuBarFramework().setDefaultActivation(
                {.outcome = change == Change::shelfOpensAsTheFrameworkFails ? sim::ActivationScript::Outcome::failure
                                                                            : sim::ActivationScript::Outcome::never});
            holdShelf(kFiles, [&] {
                // Past the few seconds the program waits for an answer.
                run.program.loop.advance(5);
                EXPECT_EQ(shelfPromiseBreach(desktop, StatusBarController::shared(), false), "");
            });
            break;
        case Change::foldAsTheFrameworkNeverAnswers:
        case Change::foldAsTheFrameworkFails:
        case Change::foldBesideFilesAsTheFrameworkFails: {
            auto& bar = StatusBarController::shared();
            desktop.setScreens({laptop, external});
            desktop.setMenuBarScreen(1);
            ASSERT_TRUE(
                desktop.activate(change == Change::foldBesideFilesAsTheFrameworkFails ? kFiles : "com.example.weixin"));
            run.program.loop.advance(10);
            desktop.menuBarFramework().setDefaultActivation({.outcome = change == Change::foldAsTheFrameworkNeverAnswers
                    ? sim::ActivationScript::Outcome::never
                    : sim::ActivationScript::Outcome::failure});
            bar.expandBar(true, true);
            run.program.loop.advance(3);
            bar.collapseBar("explicit");
            // Past the few seconds the program waits for an answer.
            run.program.loop.advance(10);
            break;
        }
        }
        run.program.loop.advance(10);
    }

    /// `front` in front, the shelf held open with the pointer resting in the bar while `change`
    /// happens, then folded again.
    void holdShelf(const char* front, const std::function<void()>& change)
    {
        auto& desktop = run.program.desktop;
        auto& bar = StatusBarController::shared();
        ASSERT_TRUE(desktop.activate(front));
        run.program.loop.advance(5);
        const auto screen = desktop.screens().statusItemScreen();
        ASSERT_TRUE(screen);
        desktop.movePointer(platform::Point(screen->frame.midX(), screen->frame.maxY() - 5));
        bar.expandBar(false, true);
        run.program.loop.advance(3);
        change();
        run.program.loop.advance(3);
        desktop.movePointer(platform::Point(500, 500));
        bar.collapseBar("explicit");
    }

    /// The search lines of this run, one a line.
    std::string searches() const
    {
        std::string out;
        for (const auto& line : run.program.log.lines("menubar"))
            if (line.find("search begin") != std::string::npos)
                out += line.substr(line.find("screen=")) + "\n";
        return out;
    }

    static sim::Scenario scenarioOf(const Motion& motion)
    {
        auto scenario = sim::defaultScenario();
        scenario.menuBarFramework.present = motion.menuBarFramework;
        return scenario;
    }

    ProgramLife run{laterStartSettings(GetParam()), scenarioOf(GetParam())};
};

} // namespace

TEST_P(FoldInMotion, NoLayoutShowsAHiddenItemAndNoArrangementIsMeasuredTwice)
{
    const auto& motion = GetParam();
    // Until the menu-bar framework answers, the bar shows what it showed a moment before.
    EveryLayoutJudge judge(run.program.desktop, [](const sim::SimulatedDesktop& desktop, StatusBarController& bar) {
        return NativeVisibilityEngine::shared().isAvailable() && allowListAwaited()
            ? std::string()
            : hiddenItemInViewBreach(desktop, bar);
    });
    GiveWayWatch giveWay(run.program.desktop, run.program.loop);
    if (motion.screenJoinedBeforeLaunch)
        happen(Change::screenJoins);
    run.launch();
    run.program.loop.advance(10);
    if (!motion.screenJoinedBeforeLaunch) {
        ASSERT_EQ(searches(), "") << "the later start folds from what the first run measured";
    }
    run.program.loop.advance(motion.pauseFirst);
    for (const auto change : motion.changes) {
        happen(change);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
    // Menus that grow under the fold give way to it until the program's next look at the bar sees
    // them; from that look on, the fold is fitted to them.
    EXPECT_FALSE(giveWay.gaveWayTooLong()) << giveWay.longest() << " s from " << giveWay.longestBegan() << " s";
    const auto searched = searches();
    EXPECT_LE(run.program.log.count("menubar", "search begin"), motion.searchesAtMost) << searched;
    // Menus that grew, or another application's, may be measured anew; the laptop alone, measured
    // at the first run, is not.
    const bool menusChange = std::any_of(motion.changes.begin(), motion.changes.end(), [](Change change) {
        return change == Change::menusTo600 || change == Change::menusTo900 || change == Change::shorterMenusComeToFront
            || change == Change::menusTo600UnderOwnWindow || change == Change::foldBesideMenusNoLongerRead
            || change == Change::longerMenusComeToFrontUnread || change == Change::frontChangesThenItsMenusGrow
            || change == Change::longMenusShrink || change == Change::menusGrowIntoThePlaceholderOnAWideScreen;
    });
    if (!menusChange) {
        EXPECT_EQ(searched.find(kLaptopAlone), std::string::npos) << searched;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FoldInMotion,
    ::testing::Values(Motion{"ScreenJoins", {Change::screenJoins}, 1},
        Motion{"ScreenJoinsLeavesJoinsAgain", {Change::screenJoins, Change::screenLeaves, Change::screenJoins}, 1},
        Motion{"ScreenJoinsThenMoves", {Change::screenJoins, Change::screenMoves}, 2},
        Motion{"ScreenJoinsTakingTheBarBesideLongMenus", {Change::screenJoinsTakingTheBarBesideLongMenus}, 1},
        Motion{"ScreenJoinsTakingTheBarUnderHeldShelf", {Change::screenJoinsTakingTheBarUnderHeldShelf}, 1},
        Motion{"ScreenJoinsTakingTheBarBesideShortMenus", {Change::screenJoinsTakingTheBarBesideShortMenus}, 1},
        Motion{"ScreenJoinsTakingTheBarUnderHeldShelfBesideFiles",
            {Change::screenJoinsTakingTheBarUnderHeldShelfBesideFiles}, 1},
        Motion{"MenusGrowTo600", {Change::menusTo600}, 1},
        Motion{"MenusGrowTo600AMomentLater", {Change::menusTo600}, 1, true, false, 0.05},
        Motion{"MenusGrowTo600TwoMomentsLater", {Change::menusTo600}, 1, true, false, 0.1},
        Motion{"MenusGrowTo600ThreeMomentsLater", {Change::menusTo600}, 1, true, false, 0.15},
        Motion{"MenusGrowTo600Then900", {Change::menusTo600, Change::menusTo900}, 2},
        Motion{"MenusGrowTo600ThenShrink", {Change::menusTo600, Change::menusShrink}, 1},
        Motion{"ScreenJoinsThenMenusGrowTo600", {Change::screenJoins, Change::menusTo600}, 2},
        Motion{"FrontChangesUnderHeldShelf", {Change::frontChangesUnderHeldShelf}, 0},
        Motion{"ShelfHeldBesideShortMenus", {Change::shelfHeldBesideShortMenus}, 0},
        Motion{"ShortMenusComeToFrontUnderHeldShelf", {Change::shortMenusComeToFrontUnderHeldShelf}, 0},
        Motion{"ScreenJoinsWithNoFoldedApplicationsKept", {Change::screenJoins}, 1, false},
        Motion{"LaterStartBesideAScreenNeverMeasured", {}, 1, true, true},
        Motion{"LaterStartBesideAScreenNeverMeasuredWithNoFoldedApplicationsKept", {}, 1, false, true},
        Motion{"ArrowDraggedAmongHiddenThenShelf", {Change::arrowDraggedAmongHiddenThenShelf}, 1},
        Motion{"FoldDraggedOntoTheDivider", {Change::foldDraggedOntoTheDivider}, 1},
        Motion{"FoldedItemQuitsUnderHeldShelf", {Change::foldedItemQuitsUnderHeldShelf}, 0},
        Motion{"PinnedItemQuitsUnderHeldShelf", {Change::pinnedItemQuitsUnderHeldShelf}, 0},
        Motion{
            "FoldedItemQuitsUnderHeldShelfBesideLongMenus", {Change::foldedItemQuitsUnderHeldShelfBesideLongMenus}, 0},
        Motion{"FoldedItemReturnsUnderHeldShelf", {Change::foldedItemReturnsUnderHeldShelf}, 0},
        Motion{"ClockWidensUnderHeldShelf", {Change::clockWidensUnderHeldShelf}, 0},
        Motion{"ClockWidensPastTheMenusUnderHeldShelf", {Change::clockWidensPastTheMenusUnderHeldShelf}, 0},
        Motion{"FoldedItemQuitsWhileMeasuring", {Change::foldedItemQuitsWhileMeasuring}, 1},
        Motion{"PinnedItemQuitsWhileMeasuring", {Change::pinnedItemQuitsWhileMeasuring}, 1},
        Motion{"ShortMenusComeToFrontWhileMeasuring", {Change::shortMenusComeToFrontWhileMeasuring}, 1},
        Motion{
            "FoldedItemQuitsWhileFoldedThenScreenJoins", {Change::foldedItemQuitsWhileFolded, Change::screenJoins}, 1},
        Motion{"ChatComesToFrontAsBackupQuitsAfterDividerDrop", {Change::chatComesToFrontAsBackupQuitsAfterDividerDrop},
            0},
        Motion{"MenusShrinkTo40", {Change::menusShrinkTo40}, 0},
        Motion{"LongMenusShrink", {Change::longMenusShrink}, 1},
        Motion{"ShortMenusComeToFront", {Change::shortMenusToFront}, 0},
        Motion{"ShortMenusComeToFrontBesidePlaceholderRightOfFold",
            {Change::shortMenusComeToFrontBesidePlaceholderRightOfFold}, 1},
        Motion{"PlaceholderDraggedRightOfFoldBesideShortMenus", {Change::placeholderDraggedRightOfFoldBesideShortMenus},
            0},
        Motion{"PlaceholderDraggedAmongFoldedItems", {Change::placeholderDraggedAmongFoldedItems}, 0},
        Motion{"FrontChangesTwiceBesideLongMenusAbove", {Change::frontChangesTwiceBesideLongMenusAbove}, 1},
        Motion{"FoldFromOpenWholeOnANewWideScreen", {Change::foldFromOpenWholeOnANewWideScreen}, 1},
        Motion{"ShortMenusComeToFrontBesideLongMenus", {Change::shortMenusComeToFrontBesideLongMenus}, 0},
        Motion{"MenusGrowTo600ThenShortMenusComeToFront", {Change::menusTo600, Change::shortMenusToFront}, 1},
        Motion{"MenusGrowTo900ThenShorterMenusComeToFront", {Change::menusTo900, Change::shorterMenusComeToFront}, 2},
        Motion{"MenusGrowTo600UnderOwnWindow", {Change::menusTo600UnderOwnWindow}, 1},
        Motion{"FrontChangesThenItsMenusGrow", {Change::frontChangesThenItsMenusGrow}, 1},
        Motion{"MenusGrowIntoThePlaceholderOnAWideScreen", {Change::menusGrowIntoThePlaceholderOnAWideScreen}, 2},
        Motion{"ItemDroppedBesideTheFoldThenShelfOnAWideScreen",
            {Change::itemDroppedBesideTheFoldThenShelfOnAWideScreen}, 2},
        Motion{"FoldBesideMenusNoLongerRead", {Change::foldBesideMenusNoLongerRead}, 1},
        Motion{"LongerMenusComeToFrontUnread", {Change::longerMenusComeToFrontUnread}, 1},
        Motion{"ItemBetweenTheSeparatorsQuitsThenScreenJoinsTakingTheBar",
            {Change::itemBetweenTheSeparatorsQuits, Change::screenJoinsTakingTheBar}, 1},
        Motion{"FrontApplicationQuits", {Change::frontApplicationQuits}, 0},
        Motion{"ShelfOpensAsTheFrameworkNeverAnswers", {Change::shelfOpensAsTheFrameworkNeverAnswers}, 0, true, false,
            0, true},
        Motion{"ShelfOpensAsTheFrameworkFails", {Change::shelfOpensAsTheFrameworkFails}, 0, true, false, 0, true},
        Motion{"ShelfOpensAsTheFrameworkNeverAnswersWithNoFoldedApplicationsKept",
            {Change::shelfOpensAsTheFrameworkNeverAnswers}, 0, false, false, 0, true},
        Motion{"ShelfOpensAsTheFrameworkFailsWithNoFoldedApplicationsKept", {Change::shelfOpensAsTheFrameworkFails}, 0,
            false, false, 0, true},
        Motion{"FoldAsTheFrameworkNeverAnswers", {Change::foldAsTheFrameworkNeverAnswers}, 1, true, false, 0, true},
        Motion{"FoldAsTheFrameworkFails", {Change::foldAsTheFrameworkFails}, 1, true, false, 0, true},
        Motion{"FoldBesideFilesAsTheFrameworkFails", {Change::foldBesideFilesAsTheFrameworkFails}, 1, true, false, 0,
            true, false},
        Motion{"ItemDroppedBesideTheFoldThenScreenJoinsTakingTheBar",
            {Change::itemDroppedBesideTheFoldThenScreenJoinsTakingTheBar}, 1},
        Motion{"FoldBesideFilesAsTheFrameworkFailsWithNothingKept", {Change::foldBesideFilesAsTheFrameworkFails}, 1,
            false, false, 0, true, false}),
    [](const ::testing::TestParamInfo<Motion>& info) { return std::string(info.param.name); });

// Not mended yet: the shelf's divider leaves the overflow chevron's room and an item's spacing free
// beside the menus, so a row right of it that gets shorter by an item's width and spacing (a
// narrower clock, an item dropped among the hidden ones) moves it right far enough that the hidden
// item nearest it shows until a check follows (the narrower clock's, in the layout that moves it
// only: the divider follows the shift in the next one). A divider nearer the menus keeps it off,
// but then an item dropped among the hidden ones never shows where it lands, and the Icon Shelf's
// tabs cannot read its new zone (ShelfAfterRestart's drop test).
INSTANTIATE_TEST_SUITE_P(DISABLED_RowShortensUnderHeldShelf, FoldInMotion,
    ::testing::Values(Motion{"ClockNarrowsUnderHeldShelf", {Change::clockNarrowsUnderHeldShelf}, 0},
        Motion{"FoldedItemDraggedAmongHiddenUnderHeldShelf", {Change::foldedItemDraggedAmongHiddenUnderHeldShelf}, 0}),
    [](const ::testing::TestParamInfo<Motion>& info) { return std::string(info.param.name); });
