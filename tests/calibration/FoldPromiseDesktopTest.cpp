// The fold's promise on the simulated desktop, over screens, front applications and what a user
// does: once things settle, every folded and hidden item is off the visible bar while the pinned
// one stays in view and the front application's menus end where they end with the bar open, or a
// notice under the arrow says why not. The simulated bar is the judge here; the program reads
// none of what the judge reads.

#include "calibration/CollapseCalibration.h"
#include "calibration/RepairNoticeKind.h"
#include "guidance/FirstLaunchCoach.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/OnboardedLaptop.h"
#include "tests/support/ProgramLife.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

enum class Screens { laptop, small, external, unplugged, externalUntrusted, cappedBelowBound };
enum class Front { shortMenus, menus700, menus900 };
enum class Event {
    firstStart,
    coachCollapse,
    frontSwitch,
    orderRepair,
    launchQuit,
    pinnedNarrows,
    hungFront,
    screenAddedMidSearch,
    unpluggedMidSearch,
    pinnedDraggedOntoFold,
    menusShrinkInFront,
    shorterMenusInFront,
    arrowDraggedPastPinned,
    shelfFrontSwitch,
    shelfMenusChangeInFront,
};

struct Row {
    Screens screens;
    Front front;
    Event event;
};

const char* text(Screens s)
{
    switch (s) {
    case Screens::laptop:
        return "Laptop";
    case Screens::small:
        return "Screen1024";
    case Screens::external:
        return "External2560";
    case Screens::unplugged:
        return "Unplugged";
    case Screens::externalUntrusted:
        return "External2560Untrusted";
    case Screens::cappedBelowBound:
        return "LaptopCapped600";
    }
    return "";
}

const char* text(Front f)
{
    switch (f) {
    case Front::shortMenus:
        return "ShortMenus";
    case Front::menus700:
        return "Menus700";
    case Front::menus900:
        return "Menus900";
    }
    return "";
}

const char* text(Event e)
{
    switch (e) {
    case Event::firstStart:
        return "FirstStart";
    case Event::coachCollapse:
        return "CoachCollapse";
    case Event::frontSwitch:
        return "FrontSwitch";
    case Event::orderRepair:
        return "OrderRepair";
    case Event::launchQuit:
        return "LaunchQuit";
    case Event::pinnedNarrows:
        return "PinnedNarrows";
    case Event::hungFront:
        return "HungFront";
    case Event::screenAddedMidSearch:
        return "ScreenAddedMidSearch";
    case Event::unpluggedMidSearch:
        return "UnpluggedMidSearch";
    case Event::pinnedDraggedOntoFold:
        return "PinnedDraggedOntoFold";
    case Event::menusShrinkInFront:
        return "MenusShrinkInFront";
    case Event::shorterMenusInFront:
        return "ShorterMenusInFront";
    case Event::arrowDraggedPastPinned:
        return "ArrowDraggedPastPinned";
    case Event::shelfFrontSwitch:
        return "ShelfFrontSwitch";
    case Event::shelfMenusChangeInFront:
        return "ShelfMenusChangeInFront";
    }
    return "";
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::string(text(info.param.screens)) + "_" + text(info.param.front) + "_" + text(info.param.event);
}

/// An application with a status item of its own and short menus.
constexpr const char* kShortMenus = "com.example.weixin";
/// Another short-menu application to switch to when the row's own front application is that one.
constexpr const char* kOtherFront = "com.example.files";
/// A menu-bar application that is installed but not running.
constexpr const char* kLaunched = "com.example.pomodoro";
/// The pinned application, whose item starts wide in the row that narrows it while folded.
constexpr const char* kPinned = "com.example.tunnelvpn";
/// An application that answers no Accessibility message, its long menus unreadable.
constexpr const char* kHung = "com.example.chat";
/// The folded item left alone beside the divider in the row that brings shorter menus to the front.
constexpr const char* kFoldedAlone = "com.example.musicmini";
/// Virtual seconds after which whatever was started has come to rest.
constexpr double kSettle = 30;

const char* frontBundle(Front f)
{
    switch (f) {
    case Front::shortMenus:
        return kShortMenus;
    case Front::menus700:
        return "com.example.files";
    case Front::menus900:
        return "com.example.mail";
    }
    return "";
}

void shape(sim::Scenario& s, const Row& row)
{
    s.frontApplication = frontBundle(row.front);
    for (auto& app : s.apps) {
        if (row.front == Front::menus700 && app.bundleIdentifier == "com.example.files")
            app.menusWidth = 700;
        if (row.front == Front::menus900 && app.bundleIdentifier == "com.example.mail")
            app.menusWidth = 900;
    }
    for (auto& app : s.apps) {
        if (row.event == Event::pinnedNarrows && app.bundleIdentifier == kPinned)
            app.items.front().width = 150;
        // Pinned right of the arrow, the fold is measured with the arrow right beside it.
        if (row.event == Event::arrowDraggedPastPinned && app.bundleIdentifier == kPinned)
            app.items.front().position = 0.5;
        // One folded item alone between the divider and the placeholder: the placeholder has to
        // grow past the room it keeps beside the menus to push the divider at all.
        if (row.event == Event::shorterMenusInFront && app.bundleIdentifier != kFoldedAlone)
            for (auto& item : app.items)
                if (item.position && *item.position > s.ownPreferredPositions.at("tovalin_separator")
                    && *item.position < s.ownPreferredPositions.at("tovalin_always_hidden_separator"))
                    item.position = *item.position + 20;
        if (row.event == Event::hungFront && app.bundleIdentifier == kHung) {
            app.menusWidth = 900;
            app.accessibility.hung = true;
        }
    }
    switch (row.screens) {
    case Screens::laptop:
        break;
    case Screens::small: {
        sim::ScreenSetup screen;
        screen.name = "Display 1024";
        screen.frame = platform::Rect(0, 0, 1024, 768);
        screen.menuBarHeight = 24;
        s.screens = {screen};
        break;
    }
    case Screens::external:
    case Screens::unplugged:
        addExternal2560(s);
        break;
    case Screens::cappedBelowBound:
        // The bar ejects an item longer than 600 pt, far below the laptop's bound of 724.
        s.options.lengthCap = 600;
        break;
    case Screens::externalUntrusted:
        // Without Accessibility no application's menus can be read: the divider pushed off beside
        // them is all that tells where they end.
        addExternal2560(s);
        s.options.accessibilityTrusted = false;
        break;
    }
}

enum class Tier { pinned, folded, hidden };

class FoldPromise : public WindowFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        const Row row = GetParam();
        auto scenario = firstLaunchScenario();
        shape(scenario, row);
        laptop = scenario.screens.front();
        for (const auto& [name, position] : scenario.ownPreferredPositions)
            own[name] = position;
        for (const auto& app : scenario.apps)
            for (const auto& item : app.items)
                if (!app.systemSide)
                    tiers[app.name] = tierOf(item.position);
        if (row.event == Event::coachCollapse) {
            desktop.load(scenario);
            bar = &StatusBarController::shared();
            bar->finishStartup();
            rest(2);
            FirstLaunchCoach::shared().finishAndCollapse();
        } else {
            bar = &startOnboardedLaptop(desktop, [&](sim::Scenario& s) { s = scenario; });
        }
        // The start-up search probes for half a second when the screens change under it.
        if (row.event == Event::screenAddedMidSearch) {
            rest(0.5);
            desktop.setScreens({laptop, external2560RightOf(laptop)});
        } else if (row.event == Event::unpluggedMidSearch) {
            rest(0.5);
            desktop.setScreens({laptop});
        }
        rest(kSettle);
        if (row.screens == Screens::unplugged) {
            desktop.setScreens({laptop});
            rest(kSettle);
        }
    }

    Tier tierOf(std::optional<double> position) const
    {
        // An item the bar never saw before stands left of everything: hidden.
        if (!position || *position > own.at("tovalin_always_hidden_separator"))
            return Tier::hidden;
        return *position > own.at("tovalin_separator") ? Tier::folded : Tier::pinned;
    }

    void rest(double seconds) { loop.advance(seconds); }

    void happen(Event event, Front front)
    {
        switch (event) {
        case Event::firstStart:
        case Event::coachCollapse:
        case Event::screenAddedMidSearch:
        case Event::unpluggedMidSearch:
            return;
        case Event::frontSwitch: {
            const char* away = front == Front::shortMenus ? kOtherFront : kShortMenus;
            ASSERT_TRUE(desktop.activate(away));
            rest(kSettle);
            ASSERT_TRUE(desktop.activate(frontBundle(front)));
            rest(kSettle);
            return;
        }
        case Event::orderRepair:
            bar->expandBar(true, true);
            rest(1);
            // Beside menus that leave the arrow no room on the bar, there is nothing to drag.
            if (desktop.statusBar().find("tovalin_toggle")->placement() == sim::ItemPlacement::shown) {
                ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_always_hidden_separator"));
                rest(1);
            }
            // The user's collapse is withheld for the order and repairs it; the next one folds.
            bar->collapseBar("explicit");
            rest(3);
            bar->collapseBar("explicit");
            rest(kSettle);
            return;
        case Event::launchQuit:
            ASSERT_TRUE(desktop.launch(kLaunched));
            rest(5);
            ASSERT_TRUE(desktop.quit(kLaunched));
            rest(kSettle);
            return;
        case Event::pinnedNarrows:
            // The fold was measured beside the wide item; narrowed, it leaves the fold short.
            ASSERT_TRUE(desktop.resizeItem("Tunnel VPN", 22));
            rest(kSettle);
            return;
        case Event::hungFront:
            // Where the menus end cannot be read: the placeholder fitted beside the last ones must
            // not push these aside.
            ASSERT_TRUE(desktop.activate(kHung));
            rest(kSettle);
            return;
        case Event::pinnedDraggedOntoFold:
            // Dropped onto the fold while folded, the pinned item joins the folded ones.
            ASSERT_TRUE(desktop.commandDrag("Tunnel VPN", "tovalin_separator")) << story();
            tiers["Tunnel VPN"] = Tier::folded;
            rest(1);
            desktop.movePointer(platform::Point(500, 500));
            rest(kSettle);
            return;
        case Event::arrowDraggedPastPinned: {
            // Dropped right of the pinned item while folded, the arrow leaves that item between
            // itself and the fold: the fold stands where it stood, only farther from the arrow,
            // which the next application to come to the front must not take for an ejection.
            ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "Tunnel VPN")) << story();
            rest(1);
            desktop.movePointer(platform::Point(500, 500));
            rest(kSettle);
            ASSERT_TRUE(desktop.activate(front == Front::shortMenus ? kOtherFront : kShortMenus));
            rest(kSettle);
            return;
        }
        case Event::shelfFrontSwitch: {
            // The shelf shown beside short menus, then the row's application with longer ones
            // comes to the front while it stays: the divider is fitted to them in time.
            ASSERT_TRUE(desktop.activate(kShortMenus));
            rest(kSettle);
            bar->expandBar(true, true);
            rest(1);
            bar->expandBar(false, true);
            rest(2);
            ASSERT_TRUE(desktop.activate(frontBundle(front)));
            rest(2);
            const bool stoppedShort = log.count("menubar", "shelf hidden short of menus room=") > 0;
            EXPECT_EQ(shelfPromiseBreach(desktop, *bar, stoppedShort), "") << "2 s after the switch\n" << story();
            bar->collapseBar("explicit");
            rest(kSettle);
            return;
        }
        case Event::shelfMenusChangeInFront: {
            // The shelf held open by the pointer in the bar while the front application's menus
            // grow in place, step by step, then shrink: nothing tells the program, yet each layout
            // settles with the menus whole and the hidden items off.
            const auto screen = desktop.screens().statusItemScreen();
            ASSERT_TRUE(screen);
            desktop.movePointer(platform::Point(screen->frame.midX(), screen->frame.maxY() - 5));
            bar->expandBar(true, true);
            rest(1);
            bar->expandBar(false, true);
            rest(2);
            for (double end : {700.0, 900.0, 1000.0, 500.0}) {
                ASSERT_TRUE(desktop.setMenusWidth(frontBundle(front), end));
                rest(2);
                const bool stoppedShort = log.count("menubar", "shelf hidden short of menus room=") > 0;
                EXPECT_EQ(shelfPromiseBreach(desktop, *bar, stoppedShort), "")
                    << "2 s after the menus came to end at " << end << "\n"
                    << story();
            }
            desktop.movePointer(platform::Point(500, 500));
            bar->collapseBar("explicit");
            rest(kSettle);
            return;
        }
        case Event::menusShrinkInFront:
            // A document window closes and its menus go, with the application still in front.
            ASSERT_TRUE(desktop.setMenusWidth(frontBundle(front), 500));
            rest(kSettle);
            return;
        case Event::shorterMenusInFront:
            // The fold was fitted beside the long menus; the shorter ones leave the hidden items
            // in view between them and the divider, with room for the placeholder to cover them.
            ASSERT_TRUE(desktop.setMenusWidth(kShortMenus, 433));
            ASSERT_TRUE(desktop.activate(kShortMenus));
            rest(kSettle);
            return;
        }
    }

    /// The pinned items the bar does not show now.
    std::vector<std::string> pinnedOutOfView() const
    {
        std::vector<std::string> out;
        for (const auto& item : desktop.statusBar().orderedItems())
            if (isPinned(item->owner()) && item->placement() != sim::ItemPlacement::shown)
                out.push_back(item->owner().label);
        return out;
    }

    /// Items of applications the scenario does not list are hidden.
    bool isPinned(const sim::ItemOwner& owner) const
    {
        if (owner.ownProcess || owner.systemSide)
            return false;
        const auto found = tiers.find(owner.label);
        return found != tiers.end() && found->second == Tier::pinned;
    }

    std::string story() const
    {
        std::string all = desktop.menuBarText();
        for (const auto& l : log.lines("menubar"))
            all += "\n" + l;
        return all;
    }

    sim::ScreenSetup laptop;
    std::map<std::string, double> own;
    std::map<std::string, Tier> tiers;
    StatusBarController* bar = nullptr;
};

TEST_P(FoldPromise, HoldsFoldedAndInTheShelfOrANoticeSaysWhy)
{
    const Row row = GetParam();
    happen(row.event, row.front);
    const auto pinnedOffFolded = pinnedOutOfView();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar, {pinnedOffFolded.begin(), pinnedOffFolded.end()}), "") << story();
    // The shelf: the folded items come into view, the hidden ones stay off.
    bar->expandBar(false, true);
    rest(5);
    const bool stoppedShort = log.count("menubar", "shelf hidden short of menus room=") > 0;
    EXPECT_EQ(shelfPromiseBreach(desktop, *bar, stoppedShort), "") << story();
    // A pinned item is owed a place only where the open bar has room for it: on a narrow screen
    // beside long menus the bar itself pushes it off, fold or no fold.
    const auto pinnedOffOpen = pinnedOutOfView();
    for (const auto& label : pinnedOffFolded)
        EXPECT_NE(std::find(pinnedOffOpen.begin(), pinnedOffOpen.end(), label), pinnedOffOpen.end())
            << "pinned " << label << " out of view while folded\n"
            << story();
    // Folded again from the shelf.
    bar->collapseBar("explicit");
    rest(kSettle);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar, {pinnedOffOpen.begin(), pinnedOffOpen.end()}), "") << story();
}

// Screens × front applications × what happens.
std::vector<Row> allRows()
{
    std::vector<Row> rows;
    for (auto screens :
        {Screens::laptop, Screens::small, Screens::external, Screens::unplugged, Screens::externalUntrusted})
        for (auto front : {Front::shortMenus, Front::menus700, Front::menus900})
            for (auto event : {Event::firstStart, Event::coachCollapse, Event::frontSwitch, Event::orderRepair,
                     Event::launchQuit, Event::pinnedNarrows, Event::hungFront})
                rows.push_back({screens, front, event});
    // A per-item cap below the bound, and screens changing while the start-up search probes.
    rows.push_back({Screens::cappedBelowBound, Front::shortMenus, Event::firstStart});
    rows.push_back({Screens::laptop, Front::shortMenus, Event::screenAddedMidSearch});
    rows.push_back({Screens::external, Front::shortMenus, Event::unpluggedMidSearch});
    // A pinned item ⌘-dropped between the fold separator and the placeholder beside it.
    for (auto screens : {Screens::laptop, Screens::external})
        rows.push_back({screens, Front::shortMenus, Event::pinnedDraggedOntoFold});
    // The arrow ⌘-dragged past a pinned item while folded.
    for (auto screens : {Screens::laptop, Screens::external})
        for (auto front : {Front::shortMenus, Front::menus700})
            rows.push_back({screens, front, Event::arrowDraggedPastPinned});
    // An application with longer menus coming to the front of the expanded shelf.
    for (auto screens : {Screens::laptop, Screens::external})
        for (auto front : {Front::menus700, Front::menus900})
            rows.push_back({screens, front, Event::shelfFrontSwitch});
    // The front application's menus growing and shrinking in place under the held shelf.
    for (auto screens : {Screens::laptop, Screens::external})
        rows.push_back({screens, Front::shortMenus, Event::shelfMenusChangeInFront});
    // The front application's menus shrinking under the folded bar.
    rows.push_back({Screens::laptop, Front::menus900, Event::menusShrinkInFront});
    // Another application with shorter menus coming to the front of the folded bar.
    for (auto screens : {Screens::external, Screens::externalUntrusted})
        rows.push_back({screens, Front::menus900, Event::shorterMenusInFront});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Matrix, FoldPromise, ::testing::ValuesIn(allRows()), rowName);

} // namespace

namespace {

/// The laptop with Mail's long menus in front and a 1920-pt display on its right.
class FoldAcrossScreens : public WindowFixture {
protected:
    void SetUp() override
    {
        bar = &startOnboardedLaptop(desktop, [](sim::Scenario& s) {
            s.frontApplication = "com.example.mail";
            for (auto& app : s.apps)
                if (app.bundleIdentifier == "com.example.mail")
                    app.menusWidth = 900;
            sim::ScreenSetup external;
            external.name = "External 1920";
            external.frame = platform::Rect(s.screens.front().frame.maxX(), 0, 1920, 1080);
            s.screens.push_back(external);
        });
        loop.advance(kSettle);
    }

    /// The promise holds without a notice: moving the bar is no reason to give up folding.
    std::string breachOrNotice() const
    {
        if (bar->calibration().noticePanel().kind())
            return "a notice shows";
        return foldPromiseBreach(desktop, *bar);
    }

    StatusBarController* bar = nullptr;
};

TEST_F(FoldAcrossScreens, TheBarMovingToTheOtherDisplayWhileFoldedFoldsForThatDisplay)
{
    ASSERT_EQ(breachOrNotice(), "") << desktop.menuBarText();
    // The fold measured on the laptop is too short beside the same menus on the wider display.
    desktop.setMenuBarScreen(1);
    loop.advance(kSettle);
    EXPECT_EQ(breachOrNotice(), "") << desktop.menuBarText();
    // Back on the laptop the wider display's fold would push the menus aside.
    desktop.setMenuBarScreen(0);
    loop.advance(kSettle);
    EXPECT_EQ(breachOrNotice(), "") << desktop.menuBarText();
}

} // namespace

namespace {

/// A restart into the fold the run before stored, on the onboarded laptop alone or with a 2560
/// display right of it holding the bar. The bar is built open and folds in the same turn, before
/// any own item has a frame: every layout it shows is judged as it is shown, from the first.
class FoldAfterRestart : public ::testing::TestWithParam<bool> {
protected:
    static sim::Scenario scenario()
    {
        auto scenario = sim::defaultScenario();
        if (GetParam())
            addExternal2560(scenario);
        return scenario;
    }
};

} // namespace

TEST_P(FoldAfterRestart, TheFirstLayoutShownIsFoldedWithNothingHiddenInView)
{
    const auto settings = firstRunSettings(scenario(), [](ProgramLife& first) {
        ASSERT_EQ(foldPromiseBreach(first.program.desktop, StatusBarController::shared()), "")
            << first.program.desktop.menuBarText();
    });
    ProgramLife run(settings, scenario());
    EveryLayoutJudge judge(run.program.desktop);
    run.launch();
    run.program.loop.advance(10);
    EXPECT_EQ(run.program.log.count("menubar", "search begin"), 0) << "the restart folds from the stored length";
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, FoldAfterRestart, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "External2560" : "Laptop"; });

namespace {

/// What a person sees wrong on one screen's bar line as the console prints it: menus that gave
/// way, or another application's item left of the fold separator without a mark that keeps it out
/// of view. Empty when nothing is; a line without the fold separator is judged as no fold.
std::string barLineBreach(const std::string& line)
{
    std::string breach;
    if (line.find("gave way") != std::string::npos)
        breach += "menus gave way; ";
    const auto itemsStart = line.find(" | ", line.find(" | ") + 3);
    const auto itemsEnd = line.rfind(" | ");
    if (itemsStart == std::string::npos || itemsEnd <= itemsStart)
        return breach + "no status items; ";
    const std::string items = line.substr(itemsStart + 3, itemsEnd - itemsStart - 3);
    if (items.find("tovalin_separator[") == std::string::npos)
        return breach + "no fold separator; ";
    const std::regex item(R"(\s*([^\[]+)\[([0-9.]+)( [a-z]+)?\])");
    for (auto it = std::sregex_iterator(items.begin(), items.end(), item); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        if (name == "tovalin_separator")
            break;
        if (name.rfind("tovalin_", 0) != 0 && !(*it)[3].matched)
            breach += name + " is in view; ";
    }
    return breach;
}

/// A person's judgement of the bar: its line, and whether a notice under the arrow shows.
std::string barLineAndNoticeBreach(const sim::SimulatedDesktop& desktop, StatusBarController& bar)
{
    auto found = barLineBreach(desktop.menuBarText());
    if (bar.calibration().noticePanel().kind())
        found += "a notice shows; ";
    return found;
}

/// One application with a single item between the fold separator and the arrow (beside the pinned
/// Tunnel VPN), installed between two runs or launched during the second.
struct NewPinnedItem {
    double width;
    bool betweenRuns;
};

void PrintTo(const NewPinnedItem& row, std::ostream* out)
{
    *out << row.width << " pt " << (row.betweenRuns ? "between the runs" : "launched during the run");
}

constexpr const char* kNewPinned = "com.example.newpin";

sim::Scenario withNewPinnedItem(const NewPinnedItem& row)
{
    auto scenario = sim::defaultScenario();
    sim::AppSetup app;
    app.bundleIdentifier = kNewPinned;
    app.name = "New Pin";
    app.activationPolicy = platform::ActivationPolicy::accessory;
    app.running = row.betweenRuns;
    sim::ItemSetup item;
    item.width = row.width;
    item.position = 2.5;
    app.items.push_back(item);
    scenario.apps.push_back(app);
    return scenario;
}

class FoldAfterRestartWithANewPinnedItem : public ::testing::TestWithParam<NewPinnedItem> { };

} // namespace

TEST_P(FoldAfterRestartWithANewPinnedItem, StaysFoldedWithNothingHiddenInViewAndNoNotice)
{
    const auto settings = firstRunSettings(sim::defaultScenario(), [](ProgramLife& first) {
        ASSERT_EQ(barLineBreach(first.program.desktop.menuBarText()), "") << first.program.desktop.menuBarText();
    });
    ProgramLife run(settings, withNewPinnedItem(GetParam()));
    EveryLayoutJudge judge(run.program.desktop, barLineAndNoticeBreach);
    run.launch();
    if (!GetParam().betweenRuns) {
        ASSERT_TRUE(run.program.desktop.launch(kNewPinned));
    }
    run.program.loop.advance(60);
    judge.judge();
    const auto line = run.program.desktop.menuBarText();
    EXPECT_GT(judge.judged(), 1);
    EXPECT_EQ(judge.breaches(), "");
    EXPECT_NE(line.find("New Pin[" + std::to_string(static_cast<int>(GetParam().width)) + "] Tunnel VPN[22]"),
        std::string::npos)
        << "the new item stands pinned, in view: " << line;
    for (const char* step : {"notice", "released for app menus", "collapse step-down", "collapse search once"})
        EXPECT_EQ(run.program.log.count("menubar", step), 0) << step;
}

INSTANTIATE_TEST_SUITE_P(Rows, FoldAfterRestartWithANewPinnedItem,
    ::testing::Values(
        NewPinnedItem{22, true}, NewPinnedItem{60, true}, NewPinnedItem{22, false}, NewPinnedItem{60, false}),
    [](const ::testing::TestParamInfo<NewPinnedItem>& info) {
        return "Width" + std::to_string(static_cast<int>(info.param.width))
            + (info.param.betweenRuns ? "_BetweenRuns" : "_LaunchedDuringTheRun");
    });
