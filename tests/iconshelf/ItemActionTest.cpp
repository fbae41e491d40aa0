/*
 * Checks what choosing a menu bar item does in another application: finding the item again, trying
 * its accessibility actions, falling back to a posted click, and answering the caller. The
 * fixture's act() carries one action through to its answer, whereas start() and finish() let a
 * test step in between; the Run they fill holds the answers, go-aheads and seconds. Results are
 * compared with the log, the simulated menu and the count of posted events, on a virtual clock.
 */
#include "model/TextCase.h"
#include "tests/iconshelf/MenuActionDesktop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

// Whether the menu opens and which code is answered are set apart from each other, so a case can
// open its menu and still report failure.
const sim::AXActionSetup kOpens{true, 0};
const sim::AXActionSetup kUnsupported{false, -25206};

std::string attempt(std::string_view bundle, std::string_view action, int code)
{
    return "tovalin iconShelf attempt bundle=" + std::string(bundle) + " action=" + std::string(action)
        + " result=" + std::to_string(code);
}

// The summary's elapsed milliseconds come from sums of virtual seconds, which may fall a hair
// short of the whole number; compared apart, within one.
constexpr std::string_view kElapsed = " elapsedMs=";

// Cuts each line at the elapsed field, which has to stay the last one in the summary. Attempt
// lines lack it and pass unchanged.
std::vector<std::string> withoutElapsed(std::vector<std::string> lines)
{
    for (auto& line : lines)
        if (auto at = line.find(kElapsed); at != std::string::npos)
            line.resize(at);
    return lines;
}

int elapsedMs(const std::vector<std::string>& lines)
{
    for (const auto& line : lines)
        if (auto at = line.find(kElapsed); at != std::string::npos)
            return std::stoi(line.substr(at + kElapsed.size()));
    return -1;
}

} // namespace

class ItemAction : public MenuActionDesktop { };

TEST_F(ItemAction, EachKindOfItemGivesItsOutcomeAttemptsLogAndTime)
{
    struct Case {
        std::string name;
        sim::ItemSetup item;
        // The application stops answering once it has been scanned, so the item is known but
        // cannot be found again. Its four reads and three pauses make 0.48 + 0.24 = 0.72 s.
        bool hangsAfterScan = false;
        bool accepted = false;
        bool menuOpen = false;
        int posted = 0;
        std::vector<std::string> lines;
        double seconds = 0;
    };
    auto noMenu = [](sim::ItemSetup setup) {
        setup.menu.clear();
        return setup;
    };
    // After a click the summary still names the last accessibility action and its code. The text
    // breaks off at `accepted` so that each case adds its own value.
    const std::string summaryNone = "resolved=true ready=true action=AXPress result=-25206 menuVisible=false accepted=";
    // An item that offers AXPress is pressed first and asked for its menu second. With neither
    // offered the order is AXShowMenu, AXPress, click. An answer of 0 ends the attempts, and the
    // summary then says menuVisible=false even where the menu opened.
    const std::vector<Case> cases = {
        {"Press", menuItem("press", {"AXPress", "AXShowMenu"}, kOpens, kOpens), false, true, true, 0,
            {attempt("com.example.press", "AXPress", 0),
                "tovalin iconShelf action resolved=true ready=true action=AXPress result=0 menuVisible=false "
                "accepted=true elapsedMs=0"},
            0},
        {"ShowOnly", menuItem("show", {"AXShowMenu"}, kUnsupported, kOpens), false, true, true, 0,
            {attempt("com.example.showonly", "AXShowMenu", 0),
                "tovalin iconShelf action resolved=true ready=true action=AXShowMenu result=0 menuVisible=false "
                "accepted=true elapsedMs=0"},
            0},
        {"RefusesPress", menuItem("refuses", {"AXPress", "AXShowMenu"}, kUnsupported, kOpens), false, true, true, 0,
            {attempt("com.example.refusespress", "AXPress", -25206),
                attempt("com.example.refusespress", "AXShowMenu", 0),
                "tovalin iconShelf action resolved=true ready=true action=AXShowMenu result=0 menuVisible=false "
                "accepted=true elapsedMs=0"},
            0},
        // Neither action: a marked click at the item's centre; its menu shows by the first check.
        {"Clicked", menuItem("clicked", {}), false, true, true, 2,
            {attempt("com.example.clicked", "AXShowMenu", -25206), attempt("com.example.clicked", "AXPress", -25206),
                "tovalin iconShelf nativeClick menuVisible=true",
                "tovalin iconShelf action " + summaryNone + "true elapsedMs=70"},
            0.07},
        // The click is posted and nothing opens: 0.07 s of posting and ten checks 0.06 s apart.
        {"Nothing", noMenu(menuItem("nothing", {})), false, false, false, 2,
            {attempt("com.example.nothing", "AXShowMenu", -25206), attempt("com.example.nothing", "AXPress", -25206),
                "tovalin iconShelf nativeClick menuVisible=false",
                "tovalin iconShelf action " + summaryNone + "false elapsedMs=670"},
            0.67},
        // A toggle answers 0 and shows nothing: that counts as done.
        {"Toggle", noMenu(menuItem("toggle", {"AXPress"})), false, true, false, 0,
            {attempt("com.example.toggle", "AXPress", 0),
                "tovalin iconShelf action resolved=true ready=true action=AXPress result=0 menuVisible=false "
                "accepted=true elapsedMs=0"},
            0},
        // Four reads of 0.12 s, 0.08 s apart; the clock starts after them.
        {"Hung", menuItem("hung", {"AXPress"}, kOpens), true, false, false, 0,
            {"tovalin iconShelf action resolved=false ready=false action=none result=-1 menuVisible=false "
             "accepted=false elapsedMs=0"},
            0.72},
        // The press reports failure although the menu opened: the menu decides, nothing more is tried.
        {"Slow", menuItem("slow", {"AXPress", "AXShowMenu"}, sim::AXActionSetup{true, -25204}, kOpens), false, true,
            true, 0,
            {attempt("com.example.slow", "AXPress", -25204),
                "tovalin iconShelf action resolved=true ready=true action=AXPress result=-25204 menuVisible=true "
                "accepted=true elapsedMs=0"},
            0},
    };

    // The bundle identifier is derived from the name, so RefusesPress becomes
    // com.example.refusespress; the expected lines and the hang set below depend on the same form.
    std::vector<sim::AppSetup> apps;
    for (const auto& c : cases)
        apps.push_back(app("com.example." + TextCase::lowercased(c.name), c.name, {c.item}));
    load(apps);
    scan();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One desktop serves the cases in turn. The menu left by the last one is closed and given
        // time to settle before the log is emptied, or its traces would count for the next.
        desktop.closeForeignMenu();
        loop.advance(1);
        log.clear();
        const int postedBefore = desktop.eventPosting().postedCount();
        const auto target = scanned(c.name);
        if (c.hangsAfterScan)
            desktop.workspace().setAccessibility("com.example." + TextCase::lowercased(c.name), {0.0, true, true});

        const auto run = act(target);

        EXPECT_EQ(run.answers, 1);
        EXPECT_EQ(run.accepted, c.accepted);
        // The go-ahead is asked for once the item is found, so the hung application never gets
        // that far.
        EXPECT_EQ(run.goAheads, c.hangsAfterScan ? 0 : 1);
        EXPECT_NEAR(run.seconds, c.seconds, 1e-6);
        EXPECT_EQ(withoutElapsed(actionLines()), withoutElapsed(c.lines));
        EXPECT_NEAR(elapsedMs(actionLines()), elapsedMs(c.lines), 1);
        EXPECT_EQ(desktop.openForeignMenu().has_value(), c.menuOpen);
        EXPECT_EQ(desktop.eventPosting().postedCount() - postedBefore, c.posted);
        EXPECT_FALSE(model().hasPendingAction());
        session.reset();
    }
}

TEST_F(ItemAction, ASupersededOrCancelledActionIsAnsweredFalseAtOnceAndItsWorkReportsNothing)
{
    auto slow = app("com.example.slow", "Slow", {menuItem("slow", {"AXPress"}, kOpens)});
    slow.accessibility.latency = 0.05;
    load({slow, app("com.example.fast", "Fast", {menuItem("fast", {"AXPress"}, kOpens)})});
    scan();

    Run first;
    start(scanned("Slow"), first);
    loop.advance(0.02);
    Run second;
    start(scanned("Fast"), second);
    // Starting the second action answers the first within the same call: the 0.02 s in `seconds`
    // is the moment of the takeover.
    EXPECT_EQ(first.answers, 1);
    EXPECT_EQ(first.accepted, false);
    EXPECT_NEAR(first.seconds, 0.02, 1e-9);
    finish(second);
    EXPECT_EQ(second.accepted, true);
    loop.advance(2);
    EXPECT_EQ(first.answers, 1);
    EXPECT_EQ(first.goAheads, 0);
    EXPECT_EQ(desktop.openForeignMenu(), "Fast");
    // The superseded work went on to its hand-off and stopped there.
    EXPECT_TRUE(log.contains("menubar", "iconShelf action resolved=true ready=false action=none result=-1"));

    desktop.closeForeignMenu();
    log.clear();
    Run cancelled;
    start(scanned("Slow"), cancelled);
    // cancel() answers before it returns: the loop is not advanced until after these checks.
    model().cancel();
    EXPECT_EQ(cancelled.answers, 1);
    EXPECT_EQ(cancelled.accepted, false);
    EXPECT_FALSE(model().hasPendingAction());
    loop.advance(2);
    EXPECT_EQ(cancelled.answers, 1);
    EXPECT_EQ(cancelled.goAheads, 0);
    EXPECT_FALSE(desktop.openForeignMenu().has_value());
}

TEST_F(ItemAction, CancelledBetweenTheTwoActionsTriesNoSecondActionAndPostsNoClick)
{
    load({app("com.example.mute", "Mute", {menuItem("mute", {})})});
    scan();
    std::optional<bool> accepted;
    // perform() is called directly because the go-ahead callback has to slow the application down
    // after the item was found and before its first action.
    model().perform(
        scanned("Mute"),
        [this](const platform::AXElement&) {
            // From here each message takes half a second.
            desktop.workspace().setAccessibility("com.example.mute", {0.5, false, true});
            return true;
        },
        [&](bool ok) { accepted = ok; });
    // 0.25 s falls halfway through the first message. That one still finishes at 0.5 s and is
    // logged, hence elapsedMs=500, but the cancel takes effect before AXPress or a click.
    loop.advance(0.25);
    model().cancel();
    EXPECT_EQ(accepted, false);
    loop.advance(2);

    EXPECT_EQ(actionLines(),
        (std::vector<std::string>{attempt("com.example.mute", "AXShowMenu", -25206),
            "tovalin iconShelf action resolved=true ready=true action=AXShowMenu result=-25206 menuVisible=false "
            "accepted=false elapsedMs=500"}));
    EXPECT_EQ(desktop.eventPosting().postedCount(), 0);
}

TEST_F(ItemAction, FindsTheItemAgainByElementIdentifierTitleOrAsTheOwnersOnlyItem)
{
    auto twin = [](std::string name) {
        auto setup = menuItem(std::move(name), {"AXPress"});
        setup.accessibility.title = "Same";
        return setup;
    };
    load({app("com.example.solo", "Solo", {menuItem("solo", {"AXPress"})}),
        app("com.example.twins", "Twins", {twin("twin-1"), twin("twin-2")})});
    scan();
    const auto solo = scanned("Solo");
    const int soloPid = solo.element.processIdentifier();
    // An element of the same process that the application no longer lists.
    const platform::AXElement gone(soloPid, 987654321);

    // The element is still listed, so it decides, although the title and identifier no longer fit
    // and a count of 5 rules out taking a lone item.
    auto renamed = solo;
    renamed.entry.title = "Renamed";
    renamed.accessibilityID = "elsewhere";
    EXPECT_EQ(MenuBarAccessModel::resolve(env, renamed, 5), solo.element);

    // With the element gone and no identifier, the changed title finds nothing either. What is
    // left is the last argument: at 1 the owner's single item is taken, at 2 that would be a
    // guess, so nothing is.
    auto lost = renamed;
    lost.element = gone;
    lost.accessibilityID.reset();
    EXPECT_EQ(MenuBarAccessModel::resolve(env, lost, 1), solo.element);
    EXPECT_EQ(MenuBarAccessModel::resolve(env, lost, 2), std::nullopt);
    // This title does fit the item, so a count of 2 no longer matters.
    lost.entry.title = "Status";
    EXPECT_EQ(MenuBarAccessModel::resolve(env, lost, 2), solo.element);

    // A different bundle identifier rules the item out even with a live element and a count of 1.
    auto otherBundle = solo;
    otherBundle.entry.bundleID = "com.example.other";
    EXPECT_EQ(MenuBarAccessModel::resolve(env, otherBundle, 1), std::nullopt);

    // Two items of one title and no identifier: none is chosen, after four tries 0.08 s apart.
    auto twinItem = scanned("Twins");
    // The made-up element forces the search on to the titles, which are equal. Four tries have
    // three pauses between them: 3 times 0.08 s is 0.24 s.
    twinItem.element = platform::AXElement(twinItem.element.processIdentifier(), 987654322);
    const auto run = act(twinItem);
    EXPECT_EQ(run.accepted, false);
    EXPECT_EQ(run.goAheads, 0);
    EXPECT_NEAR(run.seconds, 0.24, 1e-9);
    EXPECT_TRUE(log.contains("menubar", "iconShelf action resolved=false ready=false action=none result=-1"));
}
