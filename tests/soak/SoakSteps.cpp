/*
 * Supplies what a soak run can do to the simulated desktop and to the program's shared
 * controllers. Each step has a kind, a weight and an act. The act returns the text of what it did,
 * or nothing when there was nothing to act on, which runSoak turns into a rest. Choices are drawn
 * from the Random handed in, so the number and order of draws, the order of the list and the
 * weights all belong to what a seed replays. soakSteps gives out one of four lists built once, and
 * restSeconds draws how long a rest lasts.
 */
#include "tests/soak/SoakSteps.h"

#include "app/AppLanguage.h"
#include "app/LocalizationManager.h"
#include "guidance/FirstLaunchCoach.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/PlacementGuideController.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/ItemCategory.h"
#include "model/StatusItemManager.h"
#include "platform/sim/ScreenArrangement.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovalin::soak {

namespace {

// "click own item" draws an index from 0 to 2, so a name added here is picked only once that range
// grows too.
constexpr std::array<const char*, 3> kOwnItems
    = {"tovalin_toggle", "tovalin_separator", "tovalin_always_hidden_separator"};
// The "guide" and "tier" steps index this with a draw from 0 to 2; keep the size and those ranges
// together.
constexpr std::array<ItemCategory, 3> kTiers
    = {ItemCategory::alwaysVisible, ItemCategory::hidden, ItemCategory::alwaysHidden};

// The list must not be empty: size() - 1 would wrap round to the largest size_t and the index
// would run outside it. The result refers into the list, so the list has to outlive its use.
template <class T> const T& pick(Random& random, const std::vector<T>& from)
{
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

bool chance(Random& random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

/// How the driver names an item: this program's by autosave name, another's by its label.
std::string itemName(const sim::SimulatedStatusItem& item)
{
    return item.owner().ownProcess ? item.autosaveName() : item.owner().label;
}

// Names in bar order, either this program's or the others', with system-side items left out of
// both. Two items of one owner give the same label twice, which makes that label likelier to be
// picked.
std::vector<std::string> barItems(SoakWorld& world, bool own)
{
    std::vector<std::string> names;
    for (const auto& item : world.desktop.statusBar().orderedItems())
        if (item->owner().ownProcess == own && !item->owner().systemSide)
            names.push_back(itemName(*item));
    return names;
}

/// Applications by bundle identifier: running or not, of a policy or any.
std::vector<const sim::SimulatedWorkspace::App*> apps(SoakWorld& world, bool running, bool regularOnly = false)
{
    // The pointers lead into the workspace's own list, so they are for use before anything is
    // launched, quit or restarted.
    std::vector<const sim::SimulatedWorkspace::App*> out;
    for (const auto& app : world.desktop.workspace().apps())
        if (app.running == running && !app.setup.bundleIdentifier.empty() && !app.setup.systemSide
            && (!regularOnly || app.setup.activationPolicy == platform::ActivationPolicy::regular))
            out.push_back(&app);
    return out;
}

// Picks one application and hands its bundle identifier to the act. With no candidate it returns
// nothing and draws nothing.
std::optional<std::string> onApp(SoakWorld& world, Random& random, bool running, bool regularOnly, const char* verb,
    const std::function<bool(const std::string&)>& act)
{
    const auto candidates = apps(world, running, regularOnly);
    if (candidates.empty())
        return std::nullopt;
    // Copied rather than referred to, because the act may change the application list the
    // candidate points into.
    const std::string bundle = pick(random, candidates)->setup.bundleIdentifier;
    // The act's answer is not used: the text says what was asked for, even if the desktop returned
    // false.
    act(bundle);
    return std::string(verb) + " " + bundle;
}

sim::ScreenSetup externalScreen(double x, double y, double width, double height)
{
    sim::ScreenSetup screen;
    screen.name = "External " + std::to_string(static_cast<int>(width));
    screen.frame = platform::Rect(x, y, width, height);
    return screen;
}

/// The laptop alone, or with an external display on one of its sides.
std::optional<std::string> arrangeScreens(SoakWorld& world, Random& random)
{
    // The first display is kept and treated as the laptop, and any others are replaced. The list
    // must hold at least one.
    auto screens = world.desktop.scenario().screens;
    const auto laptop = screens.front();
    // Four equally likely outcomes; 0 leaves the laptop alone.
    const int choice = std::uniform_int_distribution<int>(0, 3)(random);
    std::vector<sim::ScreenSetup> next{laptop};
    std::string what = "laptop alone";
    if (choice == 1) {
        next.push_back(externalScreen(laptop.frame.maxX(), 0, 2560, 1440));
        what = "2560x1440 on the right";
    } else if (choice == 2) {
        // The right edge falls at -1920 + 1920 = 0, where a laptop placed at the origin begins.
        next.push_back(externalScreen(-1920, 0, 1920, 1080));
        what = "1920x1080 on the left";
    } else if (choice == 3) {
        next.push_back(externalScreen(0, laptop.frame.maxY(), 3008, 1692));
        what = "3008x1692 above";
    }
    world.desktop.setScreens(next);
    // The external display was added second, so its index is 1. With the laptop alone the test
    // stops at the size and no chance is drawn.
    if (next.size() > 1 && chance(random, 0.3)) {
        world.desktop.setMenuBarScreen(1);
        what += ", menu bar there";
    }
    return "screens: " + what;
}

/// A display joins, leaves or moves, as a laptop is docked, undocked or its displays rearranged;
/// the menu bar with the arrow stays on its display where that one stays, or goes to another.
std::optional<std::string> changeScreens(SoakWorld& world, Random& random)
{
    static const std::vector<std::pair<double, double>> sizes = {{2560, 1440}, {1920, 1080}, {3008, 1692}, {1512, 982}};
    static const std::vector<std::pair<sim::ScreenSide, const char*>> sides = {{sim::ScreenSide::right, "right"},
        {sim::ScreenSide::left, "left"}, {sim::ScreenSide::above, "above"}, {sim::ScreenSide::below, "below"}};
    // A copy, which the branches below rework before it is handed back whole through setScreens.
    auto screens = world.desktop.scenario().screens;
    const int count = static_cast<int>(screens.size());
    int barScreen = world.desktop.scenario().options.statusItemScreen;
    // An index that names no display counts as the first one, so the arithmetic below works on a
    // real index.
    if (barScreen < 0 || barScreen >= count)
        barScreen = 0;
    const auto index = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    int nextBarScreen = barScreen;
    std::string what;
    const double roll = std::uniform_real_distribution<double>(0, 1)(random);
    // One display can only be joined by another. With two, the roll gives 40% joins, 30% leaves
    // and 30% moves. With three or more nothing joins, so 70% leaves and 30% moves.
    if (count == 1 || (count < 3 && roll < 0.4)) {
        const auto& [width, height] = pick(random, sizes);
        const auto& [side, sideName] = pick(random, sides);
        screens = sim::ScreenArrangement::added(std::move(screens), width, height, side);
        what = std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)) + " joins "
            + sideName;
        // The count was taken before the display joined, so it is the new one's index as long as
        // it is added at the end: with displays 0 and 1, the third is 2.
        if (chance(random, 0.3))
            nextBarScreen = count;
    } else if (roll < 0.7) {
        // Indexes after the one that leaves drop by one. With the bar on 2, losing 0 gives 2 - 1 =
        // 1 and losing 2 gives 0; with the bar on 0, losing 1 leaves it at 0.
        const int gone = index(count);
        screens = sim::ScreenArrangement::removed(std::move(screens), static_cast<size_t>(gone));
        what = "screen " + std::to_string(gone) + " leaves";
        // The system takes the bar to the primary display when its own goes.
        nextBarScreen = gone == barScreen ? 0 : barScreen - (gone < barScreen ? 1 : 0);
    } else {
        const int moving = index(count);
        const auto& [side, sideName] = pick(random, sides);
        screens = sim::ScreenArrangement::moved(std::move(screens), static_cast<size_t>(moving), side);
        what = "screen " + std::to_string(moving) + " moves " + sideName;
        // The bar's new place is drawn from all displays, the present one included, so it changes
        // less often than 30% of the time.
        if (chance(random, 0.3))
            nextBarScreen = index(count);
    }
    world.desktop.setScreens(std::move(screens));
    // The option is read afresh after the screens have changed, and the bar is moved only when it
    // names another display than the one wanted.
    if (nextBarScreen != world.desktop.scenario().options.statusItemScreen)
        world.desktop.setMenuBarScreen(nextBarScreen);
    return "screens: " + what
        + (nextBarScreen == barScreen ? ", the bar stays"
                                      : ", the bar goes to screen " + std::to_string(nextBarScreen));
}

/// The front application's menus grow or shrink while the bar is folded, as when a document
/// opens or closes.
std::optional<std::string> changeFrontMenus(SoakWorld& world, Random& random)
{
    const auto bundle = world.desktop.workspace().menuBarOwnerBundle();
    const auto screen = world.desktop.screens().statusItemScreen();
    // Applies only while the bar is folded, with a known menu owner and a display to measure on.
    // The screen is tested here because it is dereferenced right below.
    if (StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
            != MenuBarPresentation::collapsed
        || !bundle || bundle->empty() || !screen)
        return std::nullopt;
    const double width = screen->frame.width();
    // Measured from the display's left edge: menus ending at 1812 on a display that begins at 1512
    // are 300 wide.
    const double now = world.desktop.statusBar().shownMenusRight() - screen->frame.minX();
    // Narrow menus always grow, without a chance being drawn. That keeps the shrinking range in
    // order: at 200 it runs from 120 to 160, while below 160 its ends would be swapped.
    const bool grow = now < 200 || chance(random, 0.5);
    // The upper bound is raised to now + 40 where three quarters of the display is less. On a
    // width of 1512 that is 1134, so menus at 1100 get the single value 1140 instead of a reversed
    // range.
    const double next = grow
        ? std::uniform_real_distribution<double>(now + 40, std::max(now + 40, width * 0.75))(random)
        : std::uniform_real_distribution<double>(120, now - 40)(random);
    world.desktop.setMenusWidth(*bundle, std::round(next));
    return "menus of " + *bundle + (grow ? " grow to " : " shrink to ") + std::to_string(static_cast<int>(next));
}

// Position and weight decide which step a given draw lands on, so inserting, reordering or
// reweighting an entry changes the run of each seed. The weights here add up to 76.
std::vector<SoakStep> makeSteps()
{
    std::vector<SoakStep> steps;
    steps.push_back({"launch", 6, [](SoakWorld& w, Random& r) {
                         return onApp(
                             w, r, false, false, "launch", [&](const std::string& b) { return w.desktop.launch(b); });
                     }});
    steps.push_back({"quit", 5, [](SoakWorld& w, Random& r) {
                         return onApp(
                             w, r, true, false, "quit", [&](const std::string& b) { return w.desktop.quit(b); });
                     }});
    // Only running applications with the regular activation policy are candidates, unlike for
    // "launch" and "quit".
    steps.push_back({"activate", 6, [](SoakWorld& w, Random& r) {
                         return onApp(
                             w, r, true, true, "activate", [&](const std::string& b) { return w.desktop.activate(b); });
                     }});
    steps.push_back({"hot key", 6, [](SoakWorld& w, Random&) -> std::optional<std::string> {
                         w.desktop.pressKeyChord("⌥⇧⌘B");
                         return "hot key";
                     }});
    steps.push_back({"click own item", 6, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         const std::string item = kOwnItems[std::uniform_int_distribution<size_t>(0, 2)(r)];
                         const bool right = chance(r, 0.4);
                         // A menu that opens is closed again by the user a moment later.
                         w.desktop.scriptMenu(sim::MenuScript{0.5, std::nullopt});
                         // The menu script has to be set before this, since the click may open the
                         // menu. A click that returns false still counts as a step, marked with
                         // kNotSeen, and does not become a rest.
                         const bool clicked = right ? w.desktop.rightClick(item) : w.desktop.click(item);
                         return std::string(right ? "right-click " : "click ") + item
                             + (clicked ? std::string() : kNotSeen);
                     }});
    steps.push_back({"click other item", 3, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         const auto names = barItems(w, false);
                         if (names.empty())
                             return std::nullopt;
                         const auto& name = pick(r, names);
                         w.desktop.click(name);
                         return "click " + name;
                     }});
    // runSoak skips its checks at rest while another application's menu is open, so this step is
    // one way they come to run again.
    steps.push_back({"close other menu", 3, [](SoakWorld& w, Random&) -> std::optional<std::string> {
                         if (!w.desktop.openForeignMenu())
                             return std::nullopt;
                         w.desktop.closeForeignMenu();
                         return "close the other application's menu";
                     }});
    steps.push_back({"command-drag", 4, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         auto names = barItems(w, false);
                         const auto own = barItems(w, true);
                         // Own items are dragged less often than others, as people do.
                         if (chance(r, 0.25))
                             names = own;
                         // Targets are the items of both sides, whichever side the dragged one
                         // comes from. Fewer than two in all leaves nothing to drag past.
                         auto targets = barItems(w, false);
                         targets.insert(targets.end(), own.begin(), own.end());
                         if (names.empty() || targets.size() < 2)
                             return std::nullopt;
                         // Drawn independently, so item and target can turn out to be the same
                         // name.
                         const auto& item = pick(r, names);
                         const auto& target = pick(r, targets);
                         // An item out of view (behind the notch, pushed off) cannot be grabbed.
                         const bool dragged = w.desktop.commandDrag(item, target);
                         // runSoak matches the "command-drag " at the start and kNotSeen at the
                         // end to tell whether a drag took place. Change the wording in both
                         // places.
                         return "command-drag " + item + " onto " + target + (dragged ? std::string() : kNotSeen);
                     }});
    steps.push_back({"screens", 2, arrangeScreens});
    steps.push_back({"sleep and wake", 1, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         const double hours = std::uniform_real_distribution<double>(0.5, 9.0)(r);
                         // The time passes inside the step, with the loop running, and the wake
                         // comes at its end. A draw of 1.5 hours is told as "sleep 90 min, wake".
                         w.wait(hours * 3600);
                         w.desktop.wake();
                         return "sleep " + std::to_string(static_cast<int>(hours * 60)) + " min, wake";
                     }});
    steps.push_back({"space", 3, [](SoakWorld& w, Random&) -> std::optional<std::string> {
                         w.desktop.switchSpace();
                         return "switch Space";
                     }});
    steps.push_back({"answer notice", 4, [](SoakWorld&, Random& r) -> std::optional<std::string> {
                         auto& notices = NewAppLaunchCenter::shared();
                         if (!notices.isShowingNotice())
                             return std::nullopt;
                         if (chance(r, 0.5)) {
                             notices.arrangeClicked();
                             return "notice: Arrange";
                         }
                         notices.ignoreClicked();
                         return "notice: ignore";
                     }});
    steps.push_back({"guide", 4, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         auto& guide = PlacementGuideController::shared();
                         // An open session is ended before another can begin: half the time
                         // confirmed, otherwise cancelled.
                         if (guide.hasSession()) {
                             if (chance(r, 0.5)) {
                                 guide.confirm();
                                 return "guide: confirm";
                             }
                             guide.cancel();
                             return "guide: cancel";
                         }
                         if (chance(r, 0.3)) {
                             guide.startSlotTour();
                             return "guide: arrangement tour";
                         }
                         return onApp(w, r, true, false, "guide: place", [&](const std::string& b) {
                             // The identifier was just taken from the running applications, so the
                             // lookup finds one and the result is used without a test.
                             const auto* app = w.desktop.workspace().app(b);
                             guide.startApp(b, app->setup.name, kTiers[std::uniform_int_distribution<size_t>(0, 2)(r)]);
                             return true;
                         });
                     }});
    steps.push_back({"tier", 5, [](SoakWorld& w, Random& r) {
                         // The chance is drawn before onApp picks, and it gives 80% running
                         // applications and 20% that are not running, so tiers also change for
                         // those without an item in the bar at the time.
                         return onApp(w, r, chance(r, 0.8), false, "tier change of", [&](const std::string& b) {
                             StatusItemManager::shared().setCategory(
                                 b, kTiers[std::uniform_int_distribution<size_t>(0, 2)(r)]);
                             return true;
                         });
                     }});
    steps.push_back({"language", 2, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         if (chance(r, 0.3)) {
                             // The last entry is an empty list: a system that names no preferred
                             // language.
                             static const std::vector<std::vector<std::string>> systems
                                 = {{"en-US"}, {"ja-JP", "en-US"}, {"zh-Hans-CN"}, {"de-DE"}, {}};
                             w.desktop.setPreferredLanguages(pick(r, systems));
                             return std::string("system languages changed");
                         }
                         const auto& all = AppLanguages::allCases;
                         // Copied into a vector because pick takes only that.
                         const std::vector<AppLanguage> choices(all.begin(), all.end());
                         const auto language = pick(r, choices);
                         LocalizationManager::shared().setCurrentLanguage(language);
                         return "language " + std::string(rawValue(language));
                     }});
    steps.push_back({"native framework", 1, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         // Without the framework nothing is drawn. With it, the setting stays as
                         // the default until this step is picked again.
                         if (!w.desktop.scenario().menuBarFramework.present)
                             return std::nullopt;
                         sim::ActivationScript script;
                         // Outcomes 0 and 3 both succeed and differ only in delay, 0.05 s against
                         // 3 s. The names below are indexed by this number, so their order must
                         // follow it.
                         const int outcome = std::uniform_int_distribution<int>(0, 3)(r);
                         script.outcome = outcome == 1 ? sim::ActivationScript::Outcome::failure
                             : outcome == 2            ? sim::ActivationScript::Outcome::never
                                                       : sim::ActivationScript::Outcome::success;
                         script.delay = outcome == 3 ? 3.0 : 0.05;
                         w.desktop.menuBarFramework().setDefaultActivation(script);
                         static const char* const names[] = {"succeed", "fail", "never answer", "answer late"};
                         return std::string("the menu-bar framework's activations now ") + names[outcome];
                     }});
    steps.push_back({"coach", 3, [](SoakWorld&, Random&) -> std::optional<std::string> {
                         auto& coach = FirstLaunchCoach::shared();
                         if (!coach.isVisible())
                             return std::nullopt;
                         coach.next();
                         return "coach: next";
                     }});
    steps.push_back({"reopen", 1, [](SoakWorld& w, Random&) -> std::optional<std::string> {
                         w.desktop.reopen();
                         return "reopen (preferences)";
                     }});
    steps.push_back({"close window", 2, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         // Only what has a close box: panels close through their own buttons.
                         std::vector<std::shared_ptr<sim::SimulatedWindow>> shown;
                         // The shared pointers keep the chosen window alive while it closes, even
                         // if the desktop lets go of it. Both style bits are needed for a window
                         // to count.
                         for (const auto& window : w.windows.visibleWindows())
                             if ((window->styleMask() & platform::WindowStyleMask::titled)
                                 && (window->styleMask() & platform::WindowStyleMask::closable))
                                 shown.push_back(window);
                         if (shown.empty())
                             return std::nullopt;
                         pick(r, shown)->performClose();
                         return std::string("close a window");
                     }});
    steps.push_back({"shelf", 3, [](SoakWorld&, Random& r) -> std::optional<std::string> {
                         auto& shelf = MenuBarAccessController::shared();
                         if (!shelf.active()) {
                             // The empty entry opens the shelf without naming a tier, one time in
                             // five.
                             static const std::vector<std::optional<MenuBarAccessTier>> tiers
                                 = {std::nullopt, MenuBarAccessTier::all, MenuBarAccessTier::pinned,
                                     MenuBarAccessTier::folded, MenuBarAccessTier::hidden};
                             const auto tier = pick(r, tiers);
                             shelf.show(tier);
                             return std::string("shelf: open") + (tier ? " on a tier" : "");
                         }
                         // For an open shelf: 35% close, 30% search, 25% open the selected item's
                         // menu, and the remaining 10% show all and identify.
                         const double roll = std::uniform_real_distribution<double>(0, 1)(r);
                         if (roll < 0.35) {
                             shelf.close();
                             return std::string("shelf: close");
                         }
                         if (roll < 0.65) {
                             // A piece of a listed name, or text that matches nothing.
                             const auto& items = shelf.model().items();
                             std::string query = "\x1b[0m%s 微";
                             if (!items.empty() && chance(r, 0.8)) {
                                 const auto& name = pick(r, items).entry.appName;
                                 // Cuts by bytes, not characters: "Weather" gives "Wea", while a
                                 // name in a multi-byte script may be cut inside a character.
                                 // Names under three bytes are taken whole.
                                 query = name.substr(0, std::min<size_t>(name.size(), 3));
                             }
                             shelf.model().setQuery(query);
                             // Tells the length and not the query, which may hold control
                             // characters or part of a character.
                             return "shelf: search " + std::to_string(query.size()) + " bytes";
                         }
                         if (roll < 0.9) {
                             shelf.activateSelection();
                             return std::string("shelf: open the first item's menu");
                         }
                         shelf.discoverHiddenItems();
                         return std::string("shelf: show all and identify");
                     }});
    steps.push_back({"clock text", 2, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         const double width = std::uniform_real_distribution<double>(60, 140)(r);
                         w.desktop.resizeItem("Clock", width);
                         return "clock " + std::to_string(static_cast<int>(width)) + " pt";
                     }});
    steps.push_back({"trust", 1, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         // Drawn without regard to the present state, so it may set what already
                         // holds. Trust taken back stays so until a later "trust" step grants it.
                         const bool trusted = chance(r, 0.8);
                         w.desktop.setAccessibilityTrusted(trusted);
                         return std::string(trusted ? "Accessibility trusted" : "Accessibility trust taken back");
                     }});
    steps.push_back({"pointer", 3, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                         // The range is fixed at 1512 by 982 from the origin, whatever displays
                         // are there at the time.
                         const double x = std::uniform_real_distribution<double>(0, 1512)(r);
                         const double y = std::uniform_real_distribution<double>(0, 982)(r);
                         w.desktop.movePointer(platform::Point(x, y));
                         return "pointer " + std::to_string(static_cast<int>(x)) + ","
                             + std::to_string(static_cast<int>(y));
                     }});
    return steps;
}

// Starts the program again in the same scenario, with a fresh choice of visiting applications.
SoakStep restartStep()
{
    return {"restart", 2, [](SoakWorld& w, Random& r) -> std::optional<std::string> {
                auto scenario = w.desktop.scenario();
                const auto& visitors = visitingApplications();
                // Visitors from earlier restarts are taken out first; otherwise one that is drawn
                // again would be listed twice.
                std::erase_if(scenario.apps, [&](const sim::AppSetup& app) {
                    return std::any_of(visitors.begin(), visitors.end(),
                        [&](const auto& visitor) { return visitor.bundleIdentifier == app.bundleIdentifier; });
                });
                std::string present;
                for (const auto& visitor : visitors) {
                    // Each visitor is drawn on its own at even odds, so anything from none to all
                    // of them may be present.
                    if (!chance(r, 0.5))
                        continue;
                    scenario.apps.push_back(visitor);
                    present += (present.empty() ? "" : ", ") + visitor.name;
                }
                w.restart(std::move(scenario));
                return "restart, visiting: " + (present.empty() ? std::string("none") : present);
            }};
}

} // namespace

// The lists are built on the first call and live to the end of the process, so the reference and
// the steps in it stay valid between runs.
const std::vector<SoakStep>& soakSteps(bool restarts, bool screenAndMenuChanges)
{
    // New kinds go last, each set of them behind its own switch, so a seed keeps the world it was
    // found in.
    static const auto make = [](bool withRestarts, bool withScreenAndMenuChanges) {
        auto all = makeSteps();
        if (withRestarts)
            all.push_back(restartStep());
        if (withScreenAndMenuChanges) {
            all.push_back({"screen change", 2, changeScreens});
            all.push_back({"front menus change", 2, changeFrontMenus});
        }
        return all;
    };
    static const std::array<std::vector<SoakStep>, 4> sets
        = {make(false, false), make(true, false), make(false, true), make(true, true)};
    // Restarts count 1 and screen and menu changes 2, matching the order above: restarts alone
    // give set 1, changes alone set 2, both set 3.
    return sets[(restarts ? 1 : 0) + (screenAndMenuChanges ? 2 : 0)];
}

// 60% of rests last 0.1 to 5 s, 30% last 5 to 90 s and 10% last 90 to 1800 s, about 110 s on
// average. The checks at rest need 20 s, which 0.3 × 70/85 + 0.1, or about 35% of rests, reach.
double restSeconds(Random& random)
{
    const double roll = std::uniform_real_distribution<double>(0, 1)(random);
    if (roll < 0.6)
        return std::uniform_real_distribution<double>(0.1, 5)(random);
    if (roll < 0.9)
        return std::uniform_real_distribution<double>(5, 90)(random);
    return std::uniform_real_distribution<double>(90, 1800)(random);
}

} // namespace tovalin::soak
