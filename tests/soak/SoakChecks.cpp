#include "tests/soak/SoakChecks.h"

#include "app/SettingsKeys.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/NativeArrowCheck.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/PlacementGuideController.h"
#include "iconshelf/ExternalMenuAccessSession.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/ItemCategory.h"
#include "model/NativeVisibilityEngine.h"
#include "model/SavedTierIndex.h"
#include "model/StatusItemManager.h"
#include "model/TextCase.h"
#include "platform/PlistCodec.h"
#include "program/OwnSettingsKeys.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/FoldPlaceholderPolicy.h"
#include "statusbar/IconShelfSeam.h"
#include "statusbar/MenuBarSamplingPolicy.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace tovalin::soak {

namespace {

/// The longest a main-queue turn may take: a message to a hung application waits out its
/// timeout, and a tracked menu runs inside one turn until it closes.
constexpr double kLongestTurn = 30.0;
constexpr size_t kMostPendingWork = 2000;
/// The program's own bookkeeping may grow with applications and screen arrangements, never
/// with time: a ceiling no honest use of this desktop reaches.
constexpr size_t kMostStoredEntries = 600;
constexpr size_t kMostBudgetEntries = 400;
/// Lines a quiet program may log a minute (the sampling tick must not log).
constexpr double kQuietLinesPerMinute = 30.0;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t entriesIn(const platform::PropertyValue& value)
{
    size_t n = 1;
    if (const auto* array = value.getIf<platform::PropertyValue::Array>())
        for (const auto& element : *array)
            n += entriesIn(element);
    if (const auto* dictionary = value.getIf<platform::PropertyValue::Dictionary>())
        for (const auto& [key, element] : *dictionary)
            n += entriesIn(element);
    return n;
}

std::optional<platform::Rect> laidOutFrame(SoakWorld& world, const char* name)
{
    const auto item = world.desktop.statusBar().find(name);
    if (!item || item->placement() == sim::ItemPlacement::absent)
        return std::nullopt;
    return item->committedFrame();
}

Finding ownOrder(SoakWorld& world)
{
    auto& bar = StatusBarController::shared();
    if (NativeVisibilityEngine::shared().isAvailable()) {
        // The system hides by allow-list and the separators hide nothing, so their order does not
        // matter; the arrow must stay reachable, which the arrow check sees to once per launch.
        const auto& check = CollapseCalibrationTestSeam::nativeArrowCheck(bar.calibration());
        if (StatusBarControllerTestSeam(bar).statusItemIsOnScreen(*bar.statusItem()) || check.isPending()
            || check.didRebuildThisLaunch())
            return std::nullopt;
        return "the arrow is off every screen and its check is neither pending nor spent: "
            + world.desktop.menuBarText();
    }
    const auto arrow = laidOutFrame(world, "tovalin_toggle");
    const auto fold = laidOutFrame(world, "tovalin_separator");
    const auto hidden = laidOutFrame(world, "tovalin_always_hidden_separator");
    const bool ordered = (!arrow || !fold || fold->minX() < arrow->minX())
        && (!fold || !hidden || hidden->minX() < fold->minX()) && (!arrow || !hidden || hidden->minX() < arrow->minX());
    if (ordered)
        return std::nullopt;
    // Folding over a wrong order hides the wrong items, so the bar must not stand folded over an
    // order it reads wrong unless a repair is under way. It may over one it cannot read (a
    // separator longer than 64 pt, as when folded or with the shelf's long divider), and an open
    // bar may hold a wrong order: the program reads the order at its checks, not at drags.
    const bool underWay
        = bar.calibration().ownOrderRepairInFlight() || PlacementGuideController::shared().isShowingAnchorRepair();
    if (StatusBarControllerTestSeam(bar).currentPresentation() != MenuBarPresentation::collapsed || underWay
        || StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor() != false)
        return std::nullopt;
    return "the bar is folded over an own order it reads wrong: " + world.desktop.menuBarText();
}

/// Right to left: the arrow, the fold separator with the placeholder next to it (when there is
/// one), the divider; and the placeholder known to stand beside the fold.
bool ownItemsStandInOrder(SoakWorld& world, const FoldPlaceholderController& placeholder)
{
    if (placeholder.item() && placeholder.placedBesideFold() != true)
        return false;
    std::vector<std::string> own;
    for (const auto& item : world.desktop.statusBar().orderedItems())
        if (item->owner().ownProcess)
            own.push_back(item->autosaveName());
    std::vector<std::string> expected{"tovalin_toggle", "tovalin_separator"};
    if (placeholder.item())
        expected.push_back("tovalin_fold_placeholder");
    expected.push_back("tovalin_always_hidden_separator");
    if (own != expected)
        return false;
    // Nothing of another application between the fold separator and the placeholder.
    bool afterFold = false;
    for (const auto& item : world.desktop.statusBar().orderedItems()) {
        if (item->autosaveName() == "tovalin_separator") {
            afterFold = true;
            continue;
        }
        if (afterFold)
            return item->owner().ownProcess || !placeholder.item();
    }
    return true;
}

/// A folded bar hides every folded and hidden item and leaves the pinned ones and the front
/// application's menus whole (with the menu-bar framework: the allow-list is in force), or its
/// notice says why not; an open bar promises nothing.
Finding foldKeepsItsPromise(SoakWorld& world)
{
    auto& bar = StatusBarController::shared();
    if (StatusBarControllerTestSeam(bar).currentPresentation() != MenuBarPresentation::collapsed)
        return std::nullopt;
    // The open shelf borrows the bar, and the program's own window in front is an activation the
    // fold does not follow: the bar is judged again once the user is back in another application.
    const auto& workspace = world.env->workspace();
    const auto front = workspace.frontmostApplication();
    if (IconShelfSeam::shared().active()
        || (front && front->processIdentifier == workspace.currentApplication().processIdentifier))
        return std::nullopt;
    // Own items dragged out of place while folded hide the wrong items. What the program can see
    // of it folded is the arrow pushed off the bar beside a fold separator in view; its folded
    // check finds that and runs the order check, so only that is owed until the bar opens again.
    if (!NativeVisibilityEngine::shared().isAvailable()
        && !ownItemsStandInOrder(world, StatusBarControllerTestSeam(bar).foldPlaceholder())) {
        const auto arrow = world.desktop.statusBar().find("tovalin_toggle");
        const auto fold = world.desktop.statusBar().find("tovalin_separator");
        const bool arrowLost = arrow && arrow->placement() == sim::ItemPlacement::pushedOff && fold
            && fold->placement() != sim::ItemPlacement::pushedOff;
        const bool takenUp = bar.calibration().ownOrderRepairInFlight()
            || PlacementGuideController::shared().isShowingAnchorRepair() || testing::foldNoticeShowsNow(bar);
        if (arrowLost && !takenUp)
            return "the arrow is off the folded bar and nothing takes it up: " + world.desktop.menuBarText();
        return std::nullopt;
    }
    // Pinned items the bar cannot show even when open are not the fold's to show: those it has no
    // room for, and those behind the camera notch, which stand there folded or not.
    std::set<std::string> pinnedTheOpenBarCannotShow;
    bool rightOfFold = true;
    for (const auto& item : world.desktop.statusBar().orderedItems()) {
        rightOfFold = rightOfFold && item->autosaveName() != "tovalin_separator";
        if (rightOfFold
            && (item->placement() == sim::ItemPlacement::pushedOff
                || item->placement() == sim::ItemPlacement::behindNotch))
            pinnedTheOpenBarCannotShow.insert(item->owner().label);
    }
    const auto breach = testing::foldPromiseBreach(world.desktop, bar, pinnedTheOpenBarCannotShow);
    if (breach.empty())
        return std::nullopt;
    return "the folded bar breaks its promise: " + breach + world.desktop.menuBarText();
}

/// Where another application's items stand on the bar, right to left: pinned between the arrow
/// and the fold separator, folded between it and the divider, hidden beyond (tier raw values; ""
/// right of the arrow).
struct AppOnBar {
    std::set<std::string> zones;
    bool allInView = true;
};

struct BarZones {
    std::map<std::string, AppOnBar> apps;
    /// The arrow and both separators are in view.
    bool separatorsInView = true;
};

/// Every application's items by zone, by lower-cased bundle identifier; absent while the own
/// items stand out of order, where the zones mean nothing.
std::optional<BarZones> appsByZone(SoakWorld& world)
{
    static const std::vector<std::pair<std::string_view, const char*>> separators{
        {MenuBarVisibilityPolicy::toggleAutosaveName, "always_visible"},
        {MenuBarVisibilityPolicy::foldSeparatorAutosaveName, "hidden"},
        {MenuBarVisibilityPolicy::hiddenSeparatorAutosaveName, "always_hidden"}};
    BarZones bar;
    size_t passed = 0;
    std::string zone;
    for (const auto& item : world.desktop.statusBar().orderedItems()) {
        if (item->owner().systemSide)
            continue;
        if (item->owner().ownProcess) {
            if (passed < separators.size() && item->autosaveName() == separators[passed].first) {
                zone = separators[passed++].second;
                bar.separatorsInView = bar.separatorsInView && item->placement() == sim::ItemPlacement::shown;
            } else if (item->autosaveName() != FoldPlaceholderPolicy::autosaveName)
                return std::nullopt;
            continue;
        }
        if (item->owner().bundleLower.empty())
            continue;
        auto& app = bar.apps[item->owner().bundleLower];
        app.zones.insert(zone);
        app.allInView = app.allInView && item->placement() == sim::ItemPlacement::shown;
    }
    if (passed != separators.size())
        return std::nullopt;
    return bar;
}

/// An application whose items all stand in the zone a bar open whole last showed them in is
/// listed under that zone's tab of the Icon Shelf, as the shelf's own tier filter reads it. Not
/// judged with the menu-bar framework, where tiers are the allow-list's, not zones.
Finding tabsFollowTheBar(SoakWorld& world)
{
    if (NativeVisibilityEngine::shared().isAvailable())
        return std::nullopt;
    const auto onBar = appsByZone(world);
    if (!onBar)
        return std::nullopt;
    auto& inventory = StatusItemManager::shared();
    const SavedTierIndex tabs(inventory.menuBarAssignments());
    for (const auto& item : inventory.items()) {
        const auto bundle = TextCase::lowercased(item->bundleId());
        const auto app = onBar->apps.find(bundle);
        const auto seen = world.zonesSeenWhole.find(bundle);
        if (app == onBar->apps.end() || seen == world.zonesSeenWhole.end() || app->second.zones.size() != 1
            || *app->second.zones.begin() != seen->second)
            continue;
        // A saved folded or hidden tier is the user's choice wherever the item stands, and an item
        // whose window no owner name ties to its application cannot be told from the others.
        if ((item->hasSavedTier() && item->category() != ItemCategory::alwaysVisible)
            || !inventory.attributedBundleIDs().contains(bundle))
            continue;
        const auto tab = tabs.lookupRaw(bundle);
        if (tab == seen->second)
            continue;
        const auto observed = inventory.observedZones().find(bundle);
        return "the Icon Shelf lists " + item->name() + " (" + bundle + ") under "
            + (tab ? "the tab " + *tab : std::string("no tab")) + ", the bar shows it under " + seen->second
            + " (zone last observed: "
            + (observed == inventory.observedZones().end() ? std::string("none") : observed->second)
            + "): " + world.desktop.menuBarText();
    }
    return std::nullopt;
}

Finding nothingBorrowedOutlivesItsOwner(SoakWorld& world, double restSeconds)
{
    auto& bar = StatusBarController::shared();
    auto& shelf = MenuBarAccessController::shared();
    // A press the item accepts without showing a menu leaves the shelf's session waiting for the
    // user's next click; its watchdog ends it, so a rest longer than that may see none.
    const bool shelfMayHoldIt = restSeconds < ExternalMenuAccessSession::watchdogDelay
        && (shelf.holdsMenuAccess() || shelf.activating() || shelf.discoverySession().isRunning());
    if (StatusBarControllerTestSeam(bar).externalMenuAccessActive() && !world.desktop.openForeignMenu()
        && !shelfMayHoldIt)
        return std::string("external-menu access outlives the menu it was for");
    if (StatusBarControllerTestSeam(bar).iconBarAccessActive() && !IconShelfSeam::shared().active())
        return std::string("the bar is still lent to the Icon Shelf, which is closed");
    auto& guide = PlacementGuideController::shared();
    if (guide.hasSession() && !(guide.panel() && guide.panel()->isVisible()))
        return std::string("a guide session outlives its panel");
    return std::nullopt;
}

Finding bookkeepingBounded(SoakWorld& world)
{
    const auto& budget = CollapseCalibrationTestSeam::recoveryBudget(StatusBarController::shared().calibration());
    const size_t budgetEntries = budget.didStep.size() + budget.didSearch.size() + budget.badUpperBoundByApp.size()
        + budget.badUpperBoundRecordedAt.size() + budget.collapseRetryAt.size() + budget.collapseRefusedNoticeAt.size();
    if (budgetEntries > kMostBudgetEntries)
        return "the collapse budget holds " + std::to_string(budgetEntries) + " entries";
    const auto& queue = NewAppLaunchCenter::shared().queue();
    if (queue.pending.size() > world.desktop.workspace().apps().size())
        return "the notice queue holds " + std::to_string(queue.pending.size()) + " waiting notices";
    size_t stored = 0;
    for (const auto& [key, value] : world.defaults.snapshot())
        stored += entriesIn(value);
    if (stored > kMostStoredEntries)
        return "the stored settings hold " + std::to_string(stored) + " values";
    return std::nullopt;
}

/// Every key in the store is one the program declares, holding the kind declared for it, and a
/// stored position is one of the program's own items: an undeclared name (a typo, a key added
/// beside the declarations) or another kind is written by no reader's rules.
Finding storedKeysDeclared(SoakWorld& world)
{
    static const std::set<std::string_view> ownItems{MenuBarVisibilityPolicy::toggleAutosaveName,
        MenuBarVisibilityPolicy::foldSeparatorAutosaveName, MenuBarVisibilityPolicy::hiddenSeparatorAutosaveName,
        FoldPlaceholderPolicy::autosaveName};
    for (const auto& [key, value] : world.defaults.snapshot()) {
        const auto kind = SettingsKeys::declaredKind(key);
        if (!kind)
            return "the settings hold the undeclared key \"" + key + "\"";
        if (!takesOwnSettingsValue(key, value))
            return "the settings hold a value of type " + std::string(platform::kindName(value)) + " under \"" + key
                + "\"";
        const std::string_view name(key);
        if (name.starts_with(SettingsKeys::ownItemPosition.name)
            && !ownItems.contains(name.substr(SettingsKeys::ownItemPosition.name.size())))
            return "the settings hold the position of an item not the program's: \"" + key + "\"";
    }
    return std::nullopt;
}

Finding settingsFileReadsBack(SoakWorld& world)
{
    std::string whyNot;
    const auto onDisk = platform::decodePlist(readFile(world.defaults.file()), &whyNot);
    if (!onDisk)
        return "the settings file cannot be read back: " + whyNot;
    const auto held = world.defaults.snapshot();
    if (*onDisk == held)
        return std::nullopt;
    for (const auto& [key, value] : held) {
        const auto it = onDisk->find(key);
        if (it == onDisk->end())
            return "the settings file lacks \"" + key + "\"";
        if (!(it->second == value))
            return "the settings file holds another value for \"" + key + "\"";
    }
    return std::string("the settings file holds keys the program no longer has");
}

} // namespace

Finding checkNothingHung(SoakWorld& world)
{
    const double longest = world.loop.takeLongestTurn();
    if (longest > kLongestTurn)
        return "the main thread stood still for " + std::to_string(longest) + " s in one turn";
    if (world.loop.pendingCount() > kMostPendingWork)
        return "the main queue holds " + std::to_string(world.loop.pendingCount()) + " items";
    return std::nullopt;
}

Finding checkAtRest(SoakWorld& world, uint64_t linesAfterFirstMinute, double restSeconds)
{
    if (auto finding = nothingBorrowedOutlivesItsOwner(world, restSeconds))
        return finding;
    for (auto check : {ownOrder, foldKeepsItsPromise, tabsFollowTheBar, bookkeepingBounded, settingsFileReadsBack,
             storedKeysDeclared})
        if (auto finding = check(world))
            return finding;
    const double quietSeconds = restSeconds - kRestMayStillBeBusy;
    if (restSeconds >= 600 && linesAfterFirstMinute > (quietSeconds / 60.0) * kQuietLinesPerMinute)
        return std::to_string(linesAfterFirstMinute) + " log lines in a quiet "
            + std::to_string(static_cast<int>(quietSeconds)) + " s";
    if (!world.settingsReports.empty())
        return "the settings store reported: " + world.settingsReports.front();
    return std::nullopt;
}

void noteZonesSeenWhole(SoakWorld& world, std::optional<double> restSeconds, bool dragged)
{
    const bool openWhole = StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
        == MenuBarPresentation::deepExpanded;
    const bool readingBegins = dragged || (openWhole && !world.wasOpenWhole);
    world.zonesReadSinceRest = world.zonesReadSinceRest || readingBegins;
    world.wasOpenWhole = openWhole;
    const auto onBar = appsByZone(world);
    // Zones read over own items out of order mean nothing, and an application seen in one zone
    // and since moved to another may have moved where the program could not see it.
    if (!onBar) {
        world.zonesSeenWhole.clear();
        world.inViewSinceReading.clear();
        return;
    }
    // The program reads what is in view when it reads: an item that comes into view only later
    // (the front application's menus got shorter, a display joined) was not read.
    std::set<std::string> inView;
    for (const auto& [bundle, app] : onBar->apps)
        if (app.allInView)
            inView.insert(bundle);
    if (readingBegins && !restSeconds)
        world.inViewSinceReading = std::move(inView);
    else
        std::erase_if(world.inViewSinceReading, [&](const auto& bundle) { return !inView.contains(bundle); });
    std::erase_if(world.zonesSeenWhole, [&](const auto& seen) {
        const auto app = onBar->apps.find(seen.first);
        return app != onBar->apps.end() && app->second.zones != std::set<std::string>{seen.second};
    });
    // The program reads the bar a moment after it opens whole, and a ⌘-drag only once its sampler
    // has seen the button up and the drop has settled: a rest that ends sooner (the next step may
    // close the bar or cancel that reading) shows what the program has not read yet, so the
    // reading waits for a longer rest.
    const double longestReading = world.desktop.options().dragDuration + MenuBarVisibilityPolicy::menuBarSampleInterval
        + MenuBarVisibilityPolicy::dragGapsSettleDelay;
    if (!restSeconds || *restSeconds < longestReading)
        return;
    const bool read = std::exchange(world.zonesReadSinceRest, false);
    if (!read || !openWhole || NativeVisibilityEngine::shared().isAvailable() || !onBar->separatorsInView)
        return;
    for (const auto& [bundle, app] : onBar->apps) {
        if (app.zones.size() == 1 && app.allInView && !app.zones.begin()->empty()
            && world.inViewSinceReading.contains(bundle))
            world.zonesSeenWhole[bundle] = *app.zones.begin();
    }
}

Finding checkAfterTerminate(SoakWorld& world)
{
    if (world.desktop.menuBarFramework().activeAssertionCount() > 0)
        return std::string("an allow-list assertion outlives the program");
    // The program's items leave with its process.
    world.desktop.statusBar().removeItemsOf(world.env->workspace().currentApplication().processIdentifier);
    world.desktop.settle();
    if (world.desktop.statusBar().allowListFilter())
        return "the bar still shows only an allow-list after the program quit: " + world.desktop.menuBarText();
    if (auto finding = storedKeysDeclared(world))
        return finding;
    return settingsFileReadsBack(world);
}

} // namespace tovalin::soak
