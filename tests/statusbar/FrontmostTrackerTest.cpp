/*
 * Drives a tracker of the front application through a simulated desktop and a clock the tests
 * advance by hand. An activation is normally logged and held for one second, a later one restarts
 * the wait, and the commit then has the host collapse, apply a length, hold or replan the shelf.
 * The fake host supplies the state the tracker asks about and records its orders, so a test sets
 * fields, activates, then advances the loop. The exceptions are covered too: menus that give way,
 * activations that leave the bar's owner alone, a running probe and an older system.
 */
#include "statusbar/FrontmostTracker.h"

#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tovalin {
namespace {

/// The bar and calibration as the tracker sees them; commits are recorded.
class FakeFrontmostHost final : public FrontmostTracker::Host {
public:
    MenuBarPresentation currentPresentation() const override { return presentation; }
    bool cliffProbeInFlight() const override { return probe; }
    void queueFrontmostChange() override { ++queued; }
    // Applications without an entry get 200, equal to the default fold length, so a commit with
    // nothing configured ends in hold rather than apply.
    double collapseLength(std::string_view bundleID) const override
    {
        const auto it = lengths.find(std::string(bundleID));
        return it != lengths.end() ? it->second : 200;
    }
    void readFrontMenusEnd() override { }
    void holdHiddenItemsBesideFrontMenus() override { ++heldHidden; }
    bool frontMenusGiveWayToFold() override { return menusGiveWay; }
    bool foldGaveWayWhileSettling() const override { return foldGaveWay; }
    double foldSeparatorLength() const override { return fold; }
    std::optional<std::string> menusReleaseBundle() const override { return released; }
    void invalidateLayoutChecks() override { ++invalidations; }
    void scheduleCollapsedCliffVerify() override { ++verifies; }
    void collapseForFrontmost() override { commits.push_back("collapse"); }
    // The tracker passes just the identifier; the length in the record is looked up here, and cut
    // to a whole number to keep the expected text short.
    void applyFrontmostLength(std::string_view bundleID) override
    {
        const auto length = collapseLength(bundleID);
        commits.push_back("apply " + std::string(bundleID) + " " + std::to_string(static_cast<int>(length)));
    }
    void holdFrontmostLength(std::string_view bundleID) override { commits.push_back("hold " + std::string(bundleID)); }
    void replanShelfForFrontmost() override { commits.push_back("replan shelf"); }
    bool nativeEngineAvailable() const override { return native; }
    void refreshNativeAllowList() override { ++nativeRefreshes; }
    void forgetCollapseBudget(std::string_view bundleID) override { forgotten.emplace_back(bundleID); }
    void rebaselineCollapse() override { ++rebaselines; }

    // The defaults describe a folded bar at rest, with nothing released, probed or giving way.
    MenuBarPresentation presentation = MenuBarPresentation::collapsed;
    bool probe = false;
    int queued = 0;
    std::map<std::string, double> lengths;
    double fold = 200;
    std::optional<std::string> released;
    int invalidations = 0;
    int heldHidden = 0;
    bool menusGiveWay = false;
    bool foldGaveWay = false;
    int verifies = 0;
    std::vector<std::string> commits;
    bool native = false;
    int nativeRefreshes = 0;
    std::vector<std::string> forgotten;
    int rebaselines = 0;
};

constexpr const char* kFiles = "com.example.files";
constexpr const char* kNotes = "com.example.notes";
constexpr const char* kMail = "com.example.mail";
/// An accessory application: its activation leaves the menu bar to the previous owner.
constexpr const char* kAccessory = "com.example.A";

class FrontmostTracking : public testing::DesktopFixture {
protected:
    // Notes and Mail are added here; the other two identifiers have to be in the plain scenario
    // already, or activate() fails. The version parameter lets a derived fixture go below 27.
    explicit FrontmostTracking(int osMajor = 27)
    {
        auto scenario = testing::plainScenario(osMajor);
        for (const auto& [id, name] : {std::pair{kNotes, "Notes"}, std::pair{kMail, "Mail"}}) {
            sim::AppSetup app;
            app.bundleIdentifier = id;
            app.name = name;
            app.menusWidth = 250;
            scenario.apps.push_back(app);
        }
        desktop.load(scenario);
    }

    /// Brings an application to the front and delivers the activation, as the workspace
    /// notification does.
    void activate(std::string_view bundleID)
    {
        // A failed assertion in a helper returns from the helper alone: the notification is
        // skipped, but the calling test runs on.
        ASSERT_TRUE(desktop.activate(bundleID)) << bundleID;
        tracker.noteFrontmostApplication();
    }
    std::vector<std::string> frontmostLines() const
    {
        auto lines = log.lines("menubar");
        // Other menu bar messages are dropped, so that counts and back() refer to change lines.
        std::erase_if(lines, [](const std::string& l) { return l.find("frontmost change") == std::string::npos; });
        return lines;
    }

    // Declared before the tracker, which is built on a reference to it, and so also destroyed
    // after it.
    FakeFrontmostHost bar;
    FrontmostTracker tracker{env, bar};
};

TEST_F(FrontmostTracking, OnlyTheLastOfABurstOfActivationsIsCommittedAfterOneSecond)
{
    // The activations fall at 0, 0.3 and 0.6 s; the last one restarts the wait, which puts the
    // commit at 1.6 s.
    activate(kNotes);
    loop.advance(0.3);
    activate(kMail);
    loop.advance(0.3);
    activate(kFiles);
    // The from value moves on with every activation, although neither Notes nor Mail was
    // committed.
    EXPECT_EQ(frontmostLines(),
        (std::vector<std::string>{
            "tovalin frontmost change from=none to=com.example.notes action=debounce length=200",
            "tovalin frontmost change from=com.example.notes to=com.example.mail action=debounce length=200",
            "tovalin frontmost change from=com.example.mail to=com.example.files action=debounce length=200",
        }));
    EXPECT_EQ(bar.invalidations, 3);
    EXPECT_EQ(bar.heldHidden, 3) << "folded, every change keeps the hidden items off until it settles";
    // This stops at 1.5 s, by when a wait counted from the first or second activation would have
    // run out.
    loop.advance(0.9);
    EXPECT_TRUE(bar.commits.empty());
    loop.advance(0.1);
    EXPECT_EQ(bar.commits, std::vector<std::string>{"hold com.example.files"});
    EXPECT_EQ(frontmostLines().back(),
        "tovalin frontmost change from=com.example.mail to=com.example.files action=hold length=200");
    EXPECT_EQ(tracker.collapseFrontmostID(), kFiles);
}

TEST_F(FrontmostTracking, LongerMenusThatGiveWayToTheFoldAreCommittedAtOnce)
{
    // Notes is committed first, so that Mail's change starts from a settled bar and the cleared
    // list holds nothing but Mail's commits.
    activate(kNotes);
    loop.advance(1);
    bar.commits.clear();
    bar.lengths[kMail] = 150;
    bar.menusGiveWay = true;
    activate(kMail);
    EXPECT_EQ(bar.commits, std::vector<std::string>{"apply com.example.mail 150"}) << "not a second later";
    EXPECT_EQ(bar.heldHidden, 1) << "only the first change waited";
    // A one-second wait that had survived the immediate commit would add a second entry here.
    loop.advance(2);
    EXPECT_EQ(bar.commits.size(), 1u) << "the pending commit went with it";
    EXPECT_EQ(tracker.collapseFrontmostID(), kMail);
}

TEST_F(FrontmostTracking, MenusThatGiveWayWhileTheChangeSettlesCommitItAtTheNextLook)
{
    activate(kNotes);
    loop.advance(1);
    bar.commits.clear();
    bar.lengths[kMail] = 150;
    activate(kMail);
    loop.advance(0.3);
    // A look does not commit by itself; the host must also report that the fold gave way.
    tracker.noteFoldedLayoutLooked();
    EXPECT_TRUE(bar.commits.empty()) << "the fold stayed where it was";
    // Mail's menus laid out, or grew, after the change and moved the fold aside.
    bar.foldGaveWay = true;
    tracker.noteFoldedLayoutLooked();
    EXPECT_EQ(bar.commits, std::vector<std::string>{"apply com.example.mail 150"}) << "not at the end of the second";
    loop.advance(2);
    // The fold still reports having given way, so it is the lack of a pending change that keeps
    // this look from committing again.
    tracker.noteFoldedLayoutLooked();
    EXPECT_EQ(bar.commits.size(), 1u) << "the pending commit went with it, and nothing is left to commit";
    EXPECT_EQ(tracker.collapseFrontmostID(), kMail);
}

TEST_F(FrontmostTracking, TheCommitReReadsTheFrontApplicationAndDropsAStaleTarget)
{
    activate(kNotes);
    loop.advance(0.5);
    // A panel of an accessory application comes up before the change settles.
    activate(kAccessory);
    // Runs well past the end of Notes' wait. By then the accessory is in front, which no longer
    // matches the target that was waiting.
    loop.advance(2);
    EXPECT_TRUE(bar.commits.empty());
    EXPECT_EQ(frontmostLines().size(), 2u) << "no commit line for the stale target";
}

TEST_F(FrontmostTracking, IgnoredActivationsLeaveTheTrackedApplicationAndOweALayoutCheck)
{
    // Sets the tracked application without a commit, so the from value in the lines below is
    // known.
    tracker.setCollapseFrontmostID(kFiles);

    // The program's own window.
    desktop.workspace().activateCurrentApplication(true);
    tracker.noteFrontmostApplication();
    EXPECT_EQ(frontmostLines().back(),
        "tovalin frontmost change from=com.example.files to=com.zellaklabs.tovalin.direct action=ignore length=200");
    EXPECT_EQ(bar.invalidations, 0);
    EXPECT_FALSE(tracker.collapseVerifySkipped());

    // A background application: pending checks are dropped and one is owed.
    activate(kAccessory);
    EXPECT_EQ(frontmostLines().back(),
        "tovalin frontmost change from=com.example.files to=com.example.A action=ignore length=200");
    EXPECT_EQ(bar.invalidations, 1);
    EXPECT_TRUE(tracker.collapseVerifySkipped());
    EXPECT_EQ(tracker.collapseFrontmostID(), kFiles);

    // The previous application returns to a bar that already fits it: no debounce.
    activate(kFiles);
    EXPECT_EQ(frontmostLines().back(),
        "tovalin frontmost change from=com.example.files to=com.example.files action=hold length=200");
    EXPECT_FALSE(tracker.commitPending());
    EXPECT_EQ(bar.verifies, 1);
    EXPECT_FALSE(tracker.collapseVerifySkipped());
    EXPECT_TRUE(bar.commits.empty());
    EXPECT_EQ(bar.heldHidden, 0) << "the menus did not change";
}

TEST_F(FrontmostTracking, ActivationsDuringAProbeAreOnlyQueued)
{
    // With a probe in flight the change is handed to the host before anything is logged or a wait
    // is started.
    bar.probe = true;
    activate(kNotes);
    EXPECT_EQ(bar.queued, 1);
    EXPECT_TRUE(frontmostLines().empty());
    EXPECT_FALSE(tracker.commitPending());
}

class FrontmostTrackingBefore27 : public FrontmostTracking {
protected:
    // The same desktop and applications, on major version 26.
    FrontmostTrackingBefore27()
        : FrontmostTracking(26)
    {
    }
};

TEST_F(FrontmostTrackingBefore27, ActivationsDoNothingAtAll)
{
    activate(kNotes);
    // Two seconds are enough to expose a wait that was started without a log line.
    loop.advance(2);
    EXPECT_TRUE(log.lines("menubar").empty());
    EXPECT_EQ(bar.invalidations, 0);
    EXPECT_TRUE(bar.commits.empty());
}

TEST_F(FrontmostTracking, TheCommitFitsTheBarToTheNewApplication)
{
    struct Case {
        const char* name;
        std::optional<std::string> released;
        MenuBarPresentation presentation;
        double fold;
        double length;
        const char* action;
        std::vector<std::string> commits;
    };
    // A fold of 200 against 150 is 50 points off and gets applied; 150.5 is half a point off and
    // is held. The release for Notes leads to collapse even though both lengths are 200. A fully
    // open bar gets its log line but no order, while an expanded shelf is replanned.
    const Case cases[] = {
        {"menus got room for another application", kNotes, MenuBarPresentation::collapsed, 200, 200, "collapse",
            {"collapse"}},
        {"separator off by more than a point", std::nullopt, MenuBarPresentation::collapsed, 200, 150, "apply",
            {"apply com.example.mail 150"}},
        {"separator within a point", std::nullopt, MenuBarPresentation::collapsed, 150.5, 150, "hold",
            {"hold com.example.mail"}},
        {"expanded shelf", std::nullopt, MenuBarPresentation::shelfExpanded, 16, 150, "expanded", {"replan shelf"}},
        {"fully open bar", std::nullopt, MenuBarPresentation::deepExpanded, 16, 150, "expanded", {}},
        {"shelf opened after making room for this application", std::string("COM.example.mail"),
            MenuBarPresentation::shelfExpanded, 16, 150, "released", {"replan shelf"}},
        {"open bar that made room for this application", std::string("COM.example.mail"),
            MenuBarPresentation::deepExpanded, 16, 150, "released", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host and tracker per case keep earlier commits out and make from read none. The
        // log is shared, which is why just its last line is compared.
        FakeFrontmostHost fake;
        fake.released = c.released;
        fake.presentation = c.presentation;
        fake.fold = c.fold;
        fake.lengths[kMail] = c.length;
        FrontmostTracker fresh(env, fake);
        // The desktop is called directly because the fixture's activate() would notify the
        // fixture's own tracker and add its lines to the log.
        desktop.activate(kMail);
        fresh.noteFrontmostApplication();
        loop.advance(1);
        EXPECT_EQ(fake.commits, c.commits);
        EXPECT_EQ(frontmostLines().back(),
            "tovalin frontmost change from=none to=com.example.mail action=" + std::string(c.action)
                + " length=" + std::to_string(static_cast<int>(c.length)));
        // Puts Files back in front, so that the next case's activation of Mail is a real change.
        desktop.activate(kFiles);
    }
}

TEST_F(FrontmostTracking, ALaunchOrQuitClearsThatApplicationsBudgetAndRebaselinesAFoldedBar)
{
    struct Case {
        const char* name;
        std::optional<std::string_view> bundleID;
        bool native;
        MenuBarPresentation presentation;
        std::vector<std::string> forgotten;
        int nativeRefreshes;
        int rebaselines;
    };
    // The identifier is lower-cased before the budget is forgotten and logged; a missing one skips
    // both. Rebaselining depends on the folded presentation, not on the identifier, and the native
    // refresh follows the engine flag.
    const Case cases[] = {
        {"upper-case identifier, folded", "com.Example.UPPER", false, MenuBarPresentation::collapsed,
            {"com.example.upper"}, 0, 1},
        {"native engine, open", "com.example.x", true, MenuBarPresentation::shelfExpanded, {"com.example.x"}, 1, 0},
        {"no identifier", std::nullopt, false, MenuBarPresentation::collapsed, {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        FakeFrontmostHost fake;
        fake.native = c.native;
        fake.presentation = c.presentation;
        FrontmostTracker fresh(env, fake);
        // Moves the clock on, so that a stamp equal to now must have been taken by the call below.
        loop.advance(5);
        fresh.noteMenuBarMembershipChanged(c.bundleID);
        EXPECT_EQ(fresh.menuBarMembershipChangedAt(), loop.now());
        EXPECT_EQ(fake.forgotten, c.forgotten);
        EXPECT_EQ(fake.nativeRefreshes, c.nativeRefreshes);
        EXPECT_EQ(fake.rebaselines, c.rebaselines);
        const auto lines = log.lines("menubar");
        if (c.forgotten.empty())
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::string>{"tovalin collapse budget cleared bundle=" + c.forgotten.front()});
    }
}

} // namespace
} // namespace tovalin
