/*
 * Exercises the menu that a right click on the bar's own items opens: its entries, its key
 * equivalents, where it attaches and what each choice changes. `startBar` prepares doubles, stored
 * positions and the simulated desktop before it reaches the shared controller, so tests call it
 * first. A test then reads the menu straight from the test seam, or goes through `rightClick`,
 * which scripts the user's choice and catches the menu while it is open. Results are read from the
 * two expansion flags, the counters in the doubles, the stored defaults and the log, and a test
 * that counts log lines may clear the log first.
 */
#include "app/HotkeyManager.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "model/NativeVisibilityEngine.h"
#include "model/PlacementGuideSeam.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/IconShelfSeam.h"
#include "tests/statusbar/BarFixture.h"
#include "tests/statusbar/CountingCoach.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/IdlePlacementGuide.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::PropertyValue;
using P = MenuBarPresentation;
namespace Mod = platform::ModifierFlags;

// The default that holds the tab an entry asked for: 4 after About, 1 after Arrange with the
// native engine, and absent after Preferences…, which names no tab.
constexpr std::string_view kSelectedTabKey = "preferences_selected_tab";

// Counts the slot tours asked for, which tells arranging by hand (one tour) from arranging with
// the native engine (none).
class TourCountingGuide final : public testing::IdlePlacementGuide {
public:
    void startSlotTour() override { ++tours; }
    int tours = 0;
};

/// The bar with windows (the preferences window opens from the menu), its own items right of A,
/// B and C, started, onboarded and allowed to collapse.
class ContextMenu : public testing::WindowFixture {
protected:
    StatusBarController& startBar(int osMajor = 27, bool nativeEngine = false)
    {
        // The doubles, the stored positions and the scenario go in before `shared()` is called
        // below, so the controller meets them when it starts on this desktop.
        env.install<FirstLaunchCoachSeam>(coach);
        env.install<PlacementGuideSeam>(guide);
        testing::placeOwnItemsRightOfOthers(defaults);
        auto scenario = testing::plainScenario(osMajor);
        scenario.menuBarFramework.present = nativeEngine;
        desktop.load(scenario);
        // Show All, Collapse and Arrange are refused while onboarding is unfinished, as the last
        // test shows, so it is marked done before a test can choose them.
        OnboardingStore::finish();
        auto& bar = StatusBarController::shared();
        show(bar, P::collapsed);
        return bar;
    }

    // Settles after the request, so that callers read the flags and the bar's text once the
    // simulated desktop has come to rest.
    void show(StatusBarController& bar, P presentation)
    {
        testing::requestPresentation(bar, presentation);
        desktop.settle();
    }

    /// Drags the divider right of the arrow, so the own order reads wrong and folding stops.
    void breakOwnOrder(StatusBarController& bar)
    {
        // The helper leaves the bar fully open with its repairs used up. The collapse asked for
        // next is the one that meets the wrong order, and `foldingEffective` reads false
        // afterwards.
        testing::breakOwnOrderPastItsRepairs(bar, desktop);
        show(bar, P::collapsed);
    }

    /// Right-clicks `item`; the user then chooses `entry`, or closes the menu without choosing.
    /// Returns the menu that opened (null when none did) and checks it was at the arrow.
    std::shared_ptr<platform::Menu> rightClick(
        StatusBarController& bar, std::string_view item, std::optional<std::string> entry = std::nullopt)
    {
        // The handler below writes to these two locals by reference, so its subscription must not
        // outlast this call.
        std::shared_ptr<platform::Menu> opened;
        bool atArrow = false;
        // The menu, its place and the shelf's state are sampled at the moment of opening. By the
        // time the click returns the menu is detached from the arrow again, and nothing of this
        // could be read.
        auto watch = desktop.menuTracker().menuOpened.connect([&](const platform::Menu&) {
            opened = desktop.menuTracker().trackedMenu();
            atArrow = bar.statusItem()->menu() == opened;
            shelfActiveWhenOpened = IconShelfSeam::shared().active();
        });
        // The script has to be in place before the click, because the menu opens and closes within
        // `rightClick`. An empty `entry` closes it without a choice.
        desktop.scriptMenu({0.5, std::move(entry)});
        EXPECT_TRUE(desktop.rightClick(item)) << item;
        EXPECT_TRUE(atArrow) << "the menu opens at the arrow for " << item;
        EXPECT_EQ(bar.statusItem()->menu(), nullptr) << "detached again after " << item;
        return opened;
    }

    // Separators come out as "---", so an expected list fixes their position as well as the
    // titles.
    static std::vector<std::string> titles(const platform::Menu& menu)
    {
        std::vector<std::string> out;
        for (const auto& item : menu.items())
            out.push_back(item.isSeparator ? "---" : item.title);
        return out;
    }
    // The reference points into `menu`, which must therefore outlive it. A title that is not found
    // yields a static default item, so the empty index is never dereferenced.
    static const platform::MenuItem& entry(const platform::Menu& menu, std::string_view title)
    {
        static const platform::MenuItem none;
        const auto index = menu.indexOfItem(title);
        return index ? menu.items()[*index] : none;
    }
    // Expanded first, deep expanded second: collapsed reads (false, false), `shelfExpanded` (true,
    // false) and `deepExpanded` (true, true).
    static std::pair<bool, bool> flags(StatusBarController& bar)
    {
        return {bar.isExpanded().get(), bar.isDeepExpanded().get()};
    }
    int count(std::string_view category, std::string_view fragment) { return log.count(category, fragment); }

    std::shared_ptr<testing::CountingCoach> coach = std::make_shared<testing::CountingCoach>();
    std::shared_ptr<TourCountingGuide> guide = std::make_shared<TourCountingGuide>();
    // Written by the handler in `rightClick`, so it tells about the last menu that opened and
    // means nothing before one has.
    bool shelfActiveWhenOpened = false;
};

// --- What the menu holds ------------------------------------------------------------------------

struct EntriesCase {
    int osMajor;
    // Serves twice: false makes the test break the own order, and the same value is then asserted
    // as a precondition.
    bool foldingEffective;
    std::vector<std::string> expected;
};

class ContextMenuEntries : public ContextMenu, public ::testing::WithParamInterface<EntriesCase> { };

TEST_P(ContextMenuEntries, FollowTheVersionAndWhetherFoldingWorks)
{
    const auto& c = GetParam();
    auto& bar = startBar(c.osMajor);
    if (!c.foldingEffective)
        breakOwnOrder(bar);
    // Asserted before the titles are compared, so that a setup which failed to stop folding is not
    // mistaken for a wrong menu.
    ASSERT_EQ(bar.foldingEffective().get(), c.foldingEffective) << desktop.menuBarText();
    EXPECT_EQ(titles(*StatusBarControllerTestSeam(bar).makeContextMenu()), c.expected);
}

const std::vector<std::string> kBase
    = {"Icon Shelf", "Show Folded in Menu Bar", "Show All", "Collapse", "Arrange Menu Bar…"};
const std::vector<std::string> kTail = {"---", "Preferences…", "About", "Quit Tovalin Pro"};

// Puts the entries that depend on the case between the fixed head and tail: for version 26 without
// folding, 5 + 2 + 4 = 11 titles.
std::vector<std::string> entries(std::vector<std::string> middle)
{
    auto out = kBase;
    out.insert(out.end(), middle.begin(), middle.end());
    out.insert(out.end(), kTail.begin(), kTail.end());
    return out;
}

// Versions 25 and 26 lie on either side of the change that adds the System Settings entry. Each is
// run with and without folding, since the repair entry depends on that alone and comes last of the
// middle entries.
INSTANTIATE_TEST_SUITE_P(ByVersionAndFolding, ContextMenuEntries,
    ::testing::Values(EntriesCase{25, true, entries({})}, EntriesCase{25, false, entries({"Repair Menu Bar Order…"})},
        EntriesCase{26, true, entries({"Hide an App in System Settings"})},
        EntriesCase{26, false, entries({"Hide an App in System Settings", "Repair Menu Bar Order…"})}),
    [](const ::testing::TestParamInfo<EntriesCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs the names to be
        // unique, hence "os25Folding" and "os25NotFolding".
        return "os" + std::to_string(info.param.osMajor) + (info.param.foldingEffective ? "Folding" : "NotFolding");
    });

TEST_F(ContextMenu, KeyEquivalentsAndModifierMasks)
{
    auto& bar = startBar();
    const auto menu = StatusBarControllerTestSeam(bar).makeContextMenu();
    EXPECT_EQ(menu->title(), "Tovalin Pro");
    for (auto title :
        {"Icon Shelf", "Show Folded in Menu Bar", "Collapse", "Arrange Menu Bar…", "Hide an App in System Settings"}) {
        EXPECT_EQ(entry(*menu, title).keyEquivalent, "") << title;
        // A mask of 0 is a stored value meaning no modifiers. It differs from the empty mask of
        // the last three entries, which leaves the platform's default in force.
        EXPECT_EQ(entry(*menu, title).keyEquivalentModifierMask, uint64_t{0}) << title;
    }
    // The global hot key, ⌥⇧⌘B by default.
    EXPECT_EQ(entry(*menu, "Show All").keyEquivalent, "b");
    EXPECT_EQ(entry(*menu, "Show All").keyEquivalentModifierMask, Mod::command | Mod::option | Mod::shift);
    // The platform's default modifier (command) for the rest.
    EXPECT_EQ(entry(*menu, "Preferences…").keyEquivalent, ",");
    EXPECT_EQ(entry(*menu, "About").keyEquivalent, "");
    EXPECT_EQ(entry(*menu, "Quit Tovalin Pro").keyEquivalent, "q");
    for (auto title : {"Preferences…", "About", "Quit Tovalin Pro"})
        EXPECT_FALSE(entry(*menu, title).keyEquivalentModifierMask) << title;
}

TEST_F(ContextMenu, AHotKeyOffTheLetterKeysShowsNoKeyButKeepsItsModifiers)
{
    constexpr uint16_t kF5 = 96;
    // Stored before the bar starts. The chord leaves out shift, so the mask expected below can
    // only come from it and not from the default chord.
    defaults.set(SettingsKeys::deepHotkey.name, HotkeyChord{kF5, Mod::command | Mod::option}.storedForm());
    auto& bar = startBar();
    const auto menu = StatusBarControllerTestSeam(bar).makeContextMenu();
    EXPECT_EQ(entry(*menu, "Show All").keyEquivalent, "");
    EXPECT_EQ(entry(*menu, "Show All").keyEquivalentModifierMask, Mod::command | Mod::option);
}

// --- Showing it ---------------------------------------------------------------------------------

TEST_F(ContextMenu, RightClickOnAnyOwnItemOpensOneMenuAtTheArrow)
{
    auto& bar = startBar();
    for (auto item : {"tovalin_toggle", "tovalin_separator", "tovalin_always_hidden_separator"}) {
        // Opened anew for each item. The pair (true, false) differs from both the collapsed and
        // the fully open bar, so a menu that changed either flag would show.
        show(bar, P::shelfExpanded);
        ASSERT_TRUE(rightClick(bar, item)) << item;
        // Closed without a choice: the bar is as it was.
        EXPECT_EQ(flags(bar), std::make_pair(true, false)) << item;
    }
}

TEST_F(ContextMenu, RightClickWhileTheShelfIsOpenClosesItFirst)
{
    auto& bar = startBar();
    IconShelfSeam::shared().show(std::nullopt);
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    ASSERT_TRUE(rightClick(bar, "tovalin_toggle"));
    // `rightClick` has returned a menu, so the handler did write this flag: false means the shelf
    // was closed before the menu opened, not by its closing.
    EXPECT_FALSE(shelfActiveWhenOpened);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
}

TEST_F(ContextMenu, ChoosingAnEntryChangesTheBar)
{
    // Each case starts where its entry has something to change: Collapse goes from (true, true) to
    // (false, false). Icon Shelf leaves both flags alone, so only `shelfOpen` proves that it
    // worked.
    auto& bar = startBar();
    const struct {
        const char* entry;
        P from;
        std::pair<bool, bool> expected;
        bool shelfOpen;
    } cases[] = {
        {"Icon Shelf", P::collapsed, {false, false}, true},
        {"Show Folded in Menu Bar", P::collapsed, {true, false}, false},
        {"Show All", P::collapsed, {true, true}, false},
        {"Collapse", P::deepExpanded, {false, false}, false},
        {"Arrange Menu Bar…", P::collapsed, {true, true}, false},
    };
    for (const auto& c : cases) {
        show(bar, c.from);
        rightClick(bar, "tovalin_toggle", c.entry);
        EXPECT_EQ(flags(bar), c.expected) << c.entry;
        EXPECT_EQ(IconShelfSeam::shared().active(), c.shelfOpen) << c.entry;
        // Closes what the Icon Shelf entry opened, so that the next case does not read it as its
        // own result.
        IconShelfSeam::shared().close();
    }
    // The log is not cleared in the loop, yet the count is 1: the collapses made by `show` carry
    // another reason.
    EXPECT_EQ(count("menubar", "collapse reason=menu"), 1);
    EXPECT_EQ(guide->tours, 1) << "arranging by hand starts the tour";
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).preferencesWindow());
}

TEST_F(ContextMenu, PreferencesAboutSettingsAndQuit)
{
    auto& bar = startBar();
    rightClick(bar, "tovalin_toggle", "Preferences…");
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).preferencesWindow());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).preferencesWindow()->isVisible());
    EXPECT_FALSE(defaults.has(kSelectedTabKey)) << "the window keeps its own tab";
    // Closed so that a visible window after About is the work of that entry and not left over from
    // Preferences….
    StatusBarControllerTestSeam(bar).preferencesWindow()->close();

    rightClick(bar, "tovalin_toggle", "About");
    EXPECT_EQ(defaults.object(kSelectedTabKey), PropertyValue(int64_t{4}));
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).preferencesWindow()->isVisible());

    rightClick(bar, "tovalin_separator", "Hide an App in System Settings");
    EXPECT_EQ(desktop.workspace().openedURLs(),
        std::vector<std::string>{"x-apple.systempreferences:com.apple.ControlCenter-Settings.extension"});

    // Read before the choice too, which ties the single request to Quit and not to an earlier
    // entry.
    EXPECT_EQ(desktop.workspace().terminationRequests(), 0);
    rightClick(bar, "tovalin_toggle", "Quit Tovalin Pro");
    EXPECT_EQ(desktop.workspace().terminationRequests(), 1);
}

TEST_F(ContextMenu, ArrangeWithTheNativeEngineOpensTheItemsTabWithoutExpanding)
{
    auto& bar = startBar(27, true);
    ASSERT_TRUE(NativeVisibilityEngine::shared().isAvailable());
    // Emptied after the start, so that the zero count of `expandBar(` below covers the click
    // alone.
    log.clear();
    rightClick(bar, "tovalin_toggle", "Arrange Menu Bar…");
    EXPECT_EQ(defaults.object(kSelectedTabKey), PropertyValue(int64_t{1}));
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).preferencesWindow());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).preferencesWindow()->isVisible());
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
    EXPECT_EQ(count("state", "expandBar("), 0);
    EXPECT_EQ(guide->tours, 0);
}

TEST_F(ContextMenu, ShowAllCollapseAndArrangeWaitForOnboarding)
{
    // The native engine would make Arrange open the preferences window; the gate comes first.
    auto& bar = startBar(27, true);
    defaults.set(SettingsKeys::onboardingFinished.name, PropertyValue(false));
    int presented = 0;
    for (auto title : {"Show All", "Collapse", "Arrange Menu Bar…"}) {
        // A refused entry leaves the bar fully open, so each round finishes onboarding again,
        // collapses the bar, and only then takes onboarding back before the click.
        OnboardingStore::finish();
        show(bar, P::collapsed);
        defaults.set(SettingsKeys::onboardingFinished.name, PropertyValue(false));
        log.clear();
        rightClick(bar, "tovalin_toggle", title);
        EXPECT_EQ(flags(bar), std::make_pair(true, true)) << title;
        EXPECT_EQ(coach->presented, ++presented) << title;
        // Show All would end with the same two flags if it ran. The absence of this line is what
        // tells the refusal from an expansion.
        EXPECT_EQ(count("state", "expandBar("), 0) << title;
        // The gate refuses before the collapse runs; only the refused collapse is logged.
        EXPECT_EQ(count("menubar", "collapse reason="), 0) << title;
        EXPECT_EQ(count("menubar", "collapse blocked"), 0) << title;
        EXPECT_EQ(count("menubar", "collapse withheld reason=onboarding trigger=menu"),
            std::string_view(title) == "Collapse" ? 1 : 0)
            << title;
    }
    // With the native engine, Arrange would have opened the window and stored tab 1, so both being
    // absent shows that its action never ran.
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).preferencesWindow());
    EXPECT_FALSE(defaults.has(kSelectedTabKey));
    EXPECT_EQ(guide->tours, 0);
}

} // namespace
} // namespace tovalin
