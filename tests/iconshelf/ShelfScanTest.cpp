/*
 * Checks the model's scan of other applications' menu bar items on a simulated desktop: what is
 * read, kept and logged, and what happens when a scan is superseded, cancelled, left without trust
 * or outlived by nothing. A test loads its applications first, then starts a scan and lets virtual
 * time run until the result is published. Latency and timeouts cost only virtual seconds, so the
 * time bounds are exact enough to assert. Results are read from the model, from the shared
 * inventory that receives the catalog, and from the log.
 */
#include "tests/iconshelf/ShelfDesktop.h"

#include "model/StatusItemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

bool logged(const sim::MemoryLogSink& log, const std::string& text)
{
    return log.contains("menubar", text);
}

} // namespace

class ShelfScan : public ShelfDesktop { };

TEST_F(ShelfScan, ListsEveryOtherApplicationsItemsInNameOrderAndHandsOverTheCatalog)
{
    // An application with neither a bundle identifier nor a bundle path must still be listed; only
    // its name and process are left to know it by.
    auto bare = app("", "Bare Tool", {item("bare", "Bare")});
    bare.bundlePath.reset();
    load({
        app("com.example.Ten", "App 10", {item("ten", "Ten")}),
        app("com.example.two", "App 2", {item("two", "Two")}),
        app("com.example.zeta", "zeta", {item("zeta", "Zeta")}),
        bare,
    });
    // Diagnostics are switched on for the lines per owner that are checked at the end.
    scan(true);

    // The order is that of names as people read them: 2 comes before 10, and "zeta" is sorted
    // without regard to its small letter.
    EXPECT_EQ(
        names(), (std::vector<std::string>{"A", "App 2", "App 10", "B", "Bare Tool", "C", "Control Center", "zeta"}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(model().isLoading());
    std::set<std::string> ids;
    for (const auto& i : model().items()) {
        EXPECT_TRUE(std::regex_match(i.id(), std::regex("[0-9]+:[0-9]+"))) << i.id();
        EXPECT_TRUE(i.frame.has_value()) << i.id();
        ids.insert(i.id());
    }
    // The set swallows duplicates, so equal sizes mean that no two items share an identifier.
    EXPECT_EQ(ids.size(), model().items().size());

    const auto& inventory = StatusItemManager::shared();
    EXPECT_TRUE(inventory.accessibleMenuBarCatalogReady());
    // The catalog holds bundle identifiers in lower case, "com.example.ten" for "com.example.Ten",
    // and an empty one for the tool that has none. The log below keeps the original spelling.
    EXPECT_EQ(inventory.accessibleMenuBarBundleIDs(),
        (StatusItemManager::BundleIDSet{"", "com.apple.controlcenter", "com.example.a", "com.example.b",
            "com.example.c", "com.example.ten", "com.example.two", "com.example.zeta"}));
    EXPECT_TRUE(logged(log, "iconShelf scan observed=8 retained=0 total=8"));
    EXPECT_TRUE(logged(
        log, "iconShelf owner=com.example.Ten pid=" + std::to_string(pidOf("com.example.Ten")) + " extrasError=0"));
    // An application without items is read all the same and reported with zero children, so
    // silence in the log means it was not visited.
    EXPECT_TRUE(logged(log, "iconShelf owner=com.example.files children=0"));
    EXPECT_TRUE(logged(log, "iconShelf owner=unknown children=1"));
    // The program's own process is never read.
    EXPECT_FALSE(logged(log, "pid=4242 "));
}

TEST_F(ShelfScan, KeepsMenuBarItemsAndButtonsWithTheFirstTitleThatIsNotBlank)
{
    // More items than the model keeps for one application, so that the limit of 80 shows.
    std::vector<sim::ItemSetup> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(item("many-" + std::to_string(i), "Item " + std::to_string(i)));
    for (auto& m : many)
        m.width = 4;

    // Four items, of which two must go: one has a role that is not wanted, and one has a role that
    // cannot be read. The others test the title: a blank one gives way to the description, and one
    // with no usable text at all stays empty without costing the item its place.
    auto menu = item("menu", "Menu");
    menu.accessibility.role = "AXMenu";
    auto noRole = item("norole", "No role");
    noRole.accessibility.unreadable = {{"AXRole", -25204}};
    auto described = item("described", " ");
    described.accessibility.role = "AXButton";
    described.accessibility.description = " Leading";
    auto untitled = item("untitled");
    untitled.accessibility.unreadable = {{"AXTitle", -25205}, {"AXDescription", -25212}};
    // The help text is answered with a number here, which must not be turned into a title.
    untitled.accessibility.numberValued = {{"AXHelp", 3.0}};
    untitled.accessibility.identifier = "com.example.odd.clock";
    untitled.accessibility.actions = {"AXPress", "AXShowMenu"};

    // More items than the bar has room for: read those pushed off as well.
    load({app("com.example.many", "Many", many), app("com.example.odd", "Odd", {menu, noRole, described, untitled})},
        [](sim::Scenario& s) { s.options.hiddenItemsReading = sim::HiddenItemsReading::lastShownFrame; });
    scan(true);

    const auto& items = model().items();
    const auto many80 = std::count_if(
        items.begin(), items.end(), [](const auto& i) { return i.entry.bundleID == "com.example.many"; });
    EXPECT_EQ(many80, 80);
    // The children are counted before the limit is applied, so the log says 100 where the list has
    // 80.
    EXPECT_TRUE(logged(log, "iconShelf owner=com.example.many children=100"));

    // Bar order is the application's business: tell the two kept items apart by their texts.
    const AccessibleStatusItem* withDescription = nullptr;
    const AccessibleStatusItem* withoutTitle = nullptr;
    int odd = 0;
    // The two pointers lead into the model's own list and stay valid because no refresh runs
    // before they are read.
    for (const auto& i : items) {
        if (i.entry.bundleID != "com.example.odd")
            continue;
        ++odd;
        (i.accessibilityID ? withoutTitle : withDescription) = &i;
    }
    ASSERT_EQ(odd, 2);
    ASSERT_TRUE(withDescription && withoutTitle);
    // The blank before the word is kept: blanks decide whether a title is used, but the chosen one
    // is not trimmed.
    EXPECT_EQ(withDescription->entry.title, " Leading");
    EXPECT_EQ(withDescription->entry.accessibilityIdentifier, "");
    EXPECT_EQ(withoutTitle->entry.title, "");
    EXPECT_EQ(withoutTitle->accessibilityID, "com.example.odd.clock");
    EXPECT_EQ(withoutTitle->entry.accessibilityIdentifier, "com.example.odd.clock");
    EXPECT_EQ(withoutTitle->actions, (std::vector<std::string>{"AXPress", "AXShowMenu"}));
}

TEST_F(ShelfScan, ASupersedingRefreshStopsTheOldScanWithinOneItemsReads)
{
    std::vector<sim::ItemSetup> items;
    for (int i = 0; i < 20; ++i)
        items.push_back(item("slow-" + std::to_string(i), "Slow " + std::to_string(i)));
    auto slow = app("com.example.slow", "Slow", items);
    slow.accessibility.latency = 0.01;
    load({slow});

    // One undisturbed scan tells how long a scan takes here.
    const double alone = [&] {
        model().refresh(true, false, {});
        return finishScan();
    }();
    // Gives the last bound its force. With more than 0.2 s for a scan, over 0.1 s of the old one
    // is left at half time; had it run to its end, the rest would exceed the 0.09 s allowed on
    // top.
    ASSERT_GT(alone, 0.2);

    int first = 0;
    int second = 0;
    model().refresh(true, false, [&] { ++first; });
    loop.advance(alone / 2);
    model().refresh(true, false, [&] { ++second; });
    // The flag covers the new scan as well: replacing one by the other must not make the model
    // look finished.
    EXPECT_TRUE(model().isLoading());
    const double rest = finishScan();

    // A superseded scan never reports, so a caller whose refresh was replaced must not wait for
    // its callback.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The old scan ends at its next check: one item's reads (at most eight messages) at most.
    EXPECT_LE(rest, alone + 8 * 0.01 + 0.01);
    // The twenty slow items and the four of the plain machine, each once, although part of them
    // had been read by the old scan.
    EXPECT_EQ(model().items().size(), 24U);
}

// The list lands on the one it replaces, which the scan's worker merges with: an item whose
// application still runs but shows it no more is kept for one list, without a frame, also when
// a later refresh superseded the first, and only while missing items are kept.
TEST_F(ShelfScan, AnItemItsApplicationStoppedShowingIsKeptForOneListWithoutItsFrame)
{
    load({app("com.example.mail", "Mail", {item("mail", "Mail")})});
    scan();
    ASSERT_EQ(model().items().size(), 5U);
    // Only the item goes; the process keeps running, which is what sets this case apart from an
    // application that quit.
    desktop.statusBar().removeStatusItem(desktop.statusBar().find("mail"));

    completions = 0;
    // Replaced at once by the next refresh, before it can publish. The kept item must survive
    // this, since the merge starts from the list on show and not from a scan that was dropped.
    model().refresh(true, false, {});
    model().refresh(true, false, [this] { ++completions; });
    finishScan();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "Control Center", "Mail"}));
    // Mail comes last by name, so back() is the kept item.
    EXPECT_FALSE(model().items().back().frame.has_value());
    EXPECT_TRUE(logged(log, "iconShelf scan observed=4 retained=1 total=5"));
    // The inventory's catalog still counts the kept item.
    EXPECT_TRUE(StatusItemManager::shared().hasAccessibleMenuBarItem("com.example.mail"));

    // Without keeping, the list is just what was observed, and the catalog loses the application
    // together with its item.
    model().refresh(false, false, {});
    finishScan();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "Control Center"}));
    EXPECT_FALSE(StatusItemManager::shared().hasAccessibleMenuBarItem("com.example.mail"));
}

TEST_F(ShelfScan, AHungApplicationCostsItsTimeoutAndNothingMore)
{
    auto hung = app("com.example.hung", "Hung", {item("hung", "Hung")});
    hung.accessibility.hung = true;
    load({hung});

    model().refresh(true, true, [this] { ++completions; });
    const double elapsed = finishScan();

    EXPECT_EQ(completions, 1);
    EXPECT_GE(elapsed, 0.12);
    // The hung application is given up after 0.12 s; the 0.02 s on top is all the others may take.
    // A second attempt on it would break the bound.
    EXPECT_LE(elapsed, 0.12 + 0.02);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "Control Center"}));
    EXPECT_TRUE(logged(log,
        "iconShelf owner=com.example.hung pid=" + std::to_string(pidOf("com.example.hung")) + " extrasError=-25204"));
}

TEST_F(ShelfScan, TrustSwitchedOffEmptiesTheListAtOnceAndOnAgainBringsItBack)
{
    load({});
    scan();
    ASSERT_EQ(model().items().size(), 4U);

    desktop.setAccessibilityTrusted(false);
    // Set beforehand to show who clears it: a refresh without trust leaves the message standing,
    // while the rescan started by the button below removes it.
    model().setErrorKey("iconbar.not_found");
    bool calledBeforeReturn = false;
    model().refresh(true, false, [&] { calledBeforeReturn = true; });
    // Without trust there is nothing to wait for, so the callback runs inside refresh(). Callers
    // must be ready for it before the call returns.
    EXPECT_TRUE(calledBeforeReturn);
    EXPECT_FALSE(model().trusted());
    EXPECT_TRUE(model().items().empty());
    EXPECT_FALSE(model().isLoading());
    EXPECT_EQ(model().errorKey(), "iconbar.not_found");
    // The catalog is marked as not ready as well as emptied, so that an empty set is not taken for
    // a bar without items.
    EXPECT_FALSE(StatusItemManager::shared().accessibleMenuBarCatalogReady());
    EXPECT_TRUE(StatusItemManager::shared().accessibleMenuBarBundleIDs().empty());
    // The error key set above is still there; the controller's permission test, which sets none,
    // finds a panel of 100.
    EXPECT_EQ(model().panelHeight(), 128);

    // Without trust the button sends the user to the settings; with it, it rescans.
    model().openAccessibilitySettings();
    EXPECT_EQ(desktop.workspace().openedURLs(),
        (std::vector<std::string>{std::string(MenuBarAccessModel::accessibilitySettingsURL)}));
    desktop.setAccessibilityTrusted(true);
    model().openAccessibilitySettings();
    EXPECT_TRUE(model().isLoading());
    EXPECT_EQ(model().errorKey(), std::nullopt);
    finishScan();
    EXPECT_TRUE(model().trusted());
    EXPECT_EQ(model().items().size(), 4U);
    // Still one address: the second press went to the rescan and did not open the settings again.
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 1U);
    EXPECT_EQ(model().panelHeight(), 64);
}

TEST_F(ShelfScan, CancelKeepsTheListAndAnswersAPendingActionOnce)
{
    auto slow = app("com.example.slow", "Slow", {item("slow", "Slow")});
    slow.accessibility.latency = 0.05;
    load({slow});
    scan();
    // A copy, so that the item handed to perform() and the comparison at the end do not depend on
    // the model's list.
    const auto before = model().items();

    int answered = 0;
    std::optional<bool> accepted;
    const auto slowItem
        = std::find_if(before.begin(), before.end(), [](const auto& i) { return i.entry.appName == "Slow"; });
    ASSERT_NE(slowItem, before.end());
    // The action itself would succeed, so an answer of false can only come from the cancelling.
    model().perform(
        *slowItem, [](const platform::AXElement&) { return true; },
        [&](bool ok) {
            ++answered;
            accepted = ok;
        });
    model().refresh(true, false, [this] { ++completions; });
    // Just past one answer at 0.05 s each, so the work is under way and not finished when it is
    // cancelled.
    loop.advance(0.06);
    model().cancel();
    EXPECT_FALSE(model().isLoading());
    // The second call finds nothing pending and must not answer the action again.
    model().cancel();
    // Gives late answers from the slow application time to arrive; none may change the list or the
    // counts.
    loop.advance(1.0);

    EXPECT_EQ(completions, 1); // only the first scan's
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(accepted, false);
    ASSERT_EQ(model().items().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(model().items()[i].entry, before[i].entry);
}

// The worker must not outlive the model or call back into it, so destroying the model has to end
// the scan from whatever point it has reached.
TEST_F(ShelfScan, TheModelGoneMidScanPublishesNothingAndLeavesNoWaitBehind)
{
    auto slow = app("com.example.slow", "Slow", {item("slow-1", "One"), item("slow-2", "Two")});
    slow.accessibility.latency = 0.05;
    load({slow});
    model().refresh(true, false, [this] { ++completions; });
    loop.advance(0.06);
    // The scan waits on the clock or for the main thread right now; taking the model down must
    // neither hang nor let the scan's merge reach the gone model.
    dropModel();
    // Anything left behind would run in this second, and either the callback or the scan's log
    // line would give it away.
    loop.advance(1.0);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(log.contains("menubar", "iconShelf scan observed="));
}

TEST_F(ShelfScan, HostileTextsFromApplicationsAreKeptAsTheyCameAndSearchable)
{
    // Bytes that are not valid UTF-8: a lead byte without its continuation, and two bytes that
    // never occur in it. The title used further down is a three-byte character cut off after two.
    const std::string invalidUtf8 = "Bad\xC3\x28 \xFF\xFE name";
    const std::string huge(10 * 1024, 'x');
    auto hostile = app(
        "com.example.%s%n", "%s%n%@ \u202Eevil\u202C", {item("format", "%1$s %n \x07 \u200F"), item("huge", huge)});
    auto broken = app("com.example.broken", invalidUtf8, {item("broken", "\xE4\xB8")});
    load({hostile, broken});
    scan(true);

    std::set<std::string> titles;
    // The titles are compared byte for byte: nothing may be repaired, shortened or read as a
    // format string on the way from the application to the list.
    for (const auto& i : model().items())
        titles.insert(i.entry.title);
    EXPECT_TRUE(titles.contains("%1$s %n \x07 \u200F"));
    EXPECT_TRUE(titles.contains(huge));
    EXPECT_TRUE(titles.contains("\xE4\xB8"));
    EXPECT_TRUE(logged(log, "iconShelf owner=com.example.%s%n children=2"));

    // Searching has to cope with the same texts on both sides. A query may itself be an invalid
    // byte, and "xxxx xxxx" asks for two words that both lie in the one long run of letters.
    for (const char* query : {"%n", "evil", "bad", "\xFF", "xxxx xxxx", "\xE4\xB8"}) {
        model().setQuery(query);
        EXPECT_FALSE(model().filtered().empty()) << query;
    }
    model().setQuery("%n");
    // Both items of the application match, the one with the huge title through the application's
    // name.
    EXPECT_EQ(model().filtered().size(), 2U);
    model().setQuery("name");
    EXPECT_EQ(model().filtered().size(), 1U) << "the valid rest of a broken name still matches";
}
