/*
 * Tests the notices that tell the user a newly launched application's icon may be hidden. The
 * fixture adds stopped applications to the simulated desktop; a test launches them, moves
 * simulated time to either side of a limit and looks at the notice, the queue behind it and the
 * record of applications already seen. Notices show one at a time, and ignoring one, or its
 * running out, brings up the next. Arranging from a notice opens the guide's tour, which holds the
 * queue until the tour ends, so some tests follow the guide's session as well. The last test
 * checks how the notice, the toast and the guide's panel stack under the arrow.
 */
#include "app/SettingsKeys.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/StatusToastPresenter.h"
#include "model/MenuBarPlacementLedger.h"
#include "tests/guidance/GuideFixture.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using platform::ActivationPolicy;

// Builds an application with a single menu bar item. Without a path or an item position, those
// fields stay unset in the simulator's setup.
sim::AppSetup installed(std::string id, std::string name, ActivationPolicy policy,
    std::optional<std::string> path = std::nullopt, std::optional<double> itemPosition = std::nullopt)
{
    sim::AppSetup app;
    app.bundleIdentifier = std::move(id);
    app.name = std::move(name);
    app.activationPolicy = policy;
    app.bundlePath = std::move(path);
    // Not running at first, so that a test's launch is a real launch the centre can notice.
    app.running = false;
    sim::ItemSetup item;
    item.position = itemPosition;
    app.items = {item};
    return app;
}

/// The plain machine with applications to launch: two menu-bar applications and a regular one
/// in /Applications, bundles that are not top-level applications, and "Meter", running, whose
/// item sits between the arrow and the fold separator (resizing it moves the gaps the bar
/// samples).
class NewAppNotices : public testing::GuideFixture {
protected:
    static constexpr std::string_view clipper = "com.example.clipper";
    static constexpr std::string_view pinger = "com.example.pinger";

    // Filled in the constructor because start() copies extraApps into the scenario before loading
    // it; entries added later would not reach the desktop.
    NewAppNotices()
    {
        extraApps = {
            installed(std::string(clipper), "Clipper", ActivationPolicy::accessory),
            installed(std::string(pinger), "Pinger 100%", ActivationPolicy::accessory),
            installed("com.example.helper", "Helper", ActivationPolicy::accessory,
                "/Applications/Suite.app/Contents/Library/LoginItems/Helper.app"),
            installed(
                "com.example.plugin", "Sync", ActivationPolicy::accessory, "/Applications/Suite.app/PlugIns/Sync.app"),
            installed("com.example.loose", "Loose", ActivationPolicy::accessory, "/Users/someone/Downloads/Loose.app"),
            installed("com.example.tool", "Tool", ActivationPolicy::accessory, "/Applications/Utilities/Tool.app"),
            installed("com.example.daemon", "Daemon", ActivationPolicy::prohibited),
        };
        // One editor for each case of the regular-application test: once seen, an application is
        // not announced again, so the cases cannot share one.
        for (int i = 1; i <= 4; ++i) {
            extraApps.push_back(installed(
                "com.example.editor" + std::to_string(i), "Editor " + std::to_string(i), ActivationPolicy::regular));
            // The front application stays as it was, so a launch does not also bring a change of
            // application.
            extraApps.back().activatesOnLaunch = false;
        }
        // Position 1.5 falls between the arrow's stored 1 and the fold separator's 2, the defaults
        // of start().
        auto meter = installed("com.example.meter", "Meter", ActivationPolicy::accessory, std::nullopt, 1.5);
        meter.running = true;
        extraApps.push_back(meter);
    }

    NewAppLaunchCenter& center() { return NewAppLaunchCenter::shared(); }
    bool shown() { return center().isShowingNotice(); }
    std::string message() { return center().notice().message; }
    bool seen(std::string_view id) { return inventory().seenNoticeIDs().count(std::string(id)) > 0; }
    static std::string noticeFor(std::string_view name)
    {
        // The name stands between the Unicode characters U+2068 and U+2069, which isolate its text
        // direction, so a right-to-left name cannot reorder the sentence around it.
        return "The menu bar icon for “\u2068" + std::string(name) + "\u2069” may be in the hidden zone.";
    }
    /// Launches both menu-bar applications and waits for the first notice.
    void launchTwo()
    {
        // The launch order sets the queue order: Clipper is announced first and Pinger waits
        // behind it. The 3.1 s that follow pass the 3 s check.
        ASSERT_TRUE(desktop.launch(clipper));
        ASSERT_TRUE(desktop.launch(pinger));
        desktop.advance(3.1);
        ASSERT_TRUE(shown());
        ASSERT_EQ(message(), noticeFor("Clipper"));
    }
};

TEST_F(NewAppNotices, AMenuBarApplicationIsAnnouncedUnderTheArrowThreeSecondsAfterItsLaunch)
{
    auto& bar = start();
    ASSERT_TRUE(desktop.launch(clipper));
    // 2.9 s and then 0.2 s more bracket the 3 s check from both sides.
    desktop.advance(2.9);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(seen(clipper)) << "the rescan after the launch records it; its notice still comes";

    desktop.advance(0.2);
    ASSERT_TRUE(shown());
    EXPECT_EQ(message(), noticeFor("Clipper"));
    const auto arrow = bar.arrowButtonScreenRect();
    ASSERT_TRUE(arrow);
    const auto frame = center().panel()->frame();
    // Half the width of 320 is 160, which centres the panel. The furthest right its left edge may
    // stand is 1512 - 8 - 320 = 1184, so the limit applies once the arrow's middle passes 1344.
    EXPECT_EQ(frame.minX(), std::min(arrow->midX() - 160, 1512.0 - 8 - 320)) << "centred, kept 8 pt inside";
    EXPECT_EQ(frame.maxY(), arrow->minY() - 8);
    EXPECT_EQ(frame.size, (platform::Size{320, center().notice().labelHeight + 60}));
    EXPECT_EQ(center().panel()->level(), platform::WindowLevel::statusBar);
    // The notice must not take the keyboard from the application the user is working in.
    EXPECT_FALSE(center().panel()->isKeyWindow());

    desktop.advance(20);
    EXPECT_FALSE(shown()) << "it dismisses itself after 20 s";

    // The second launch is a new one, but the application is already recorded as seen, and that
    // record keeps the notice away.
    ASSERT_TRUE(desktop.quit(clipper));
    ASSERT_TRUE(desktop.launch(clipper));
    desktop.advance(5);
    EXPECT_FALSE(shown()) << "once per application";
}

TEST_F(NewAppNotices, BundlesOutsideTheApplicationsFoldersAndSwitchedOffNoticesNeverShow)
{
    start();
    for (const char* id :
        {"com.example.helper", "com.example.plugin", "com.example.loose", "com.example.tool", "com.example.daemon"}) {
        ASSERT_TRUE(desktop.launch(id)) << id;
        // Five seconds pass the 3 s check, so a missing notice is a refusal and not a delay. Each
        // application is still marked as seen.
        desktop.advance(5);
        EXPECT_FALSE(shown()) << id;
        EXPECT_TRUE(seen(id)) << id;
    }

    // Switched off before its 3 s check: marked seen, and not announced once switched on again.
    ASSERT_TRUE(desktop.launch(clipper));
    // Notices go off at 1 s and stay off until 4 s, so the check at 3 s falls inside that time.
    desktop.advance(1);
    defaults.set(SettingsKeys::newAppNotices.name, false);
    desktop.advance(3);
    EXPECT_FALSE(shown());
    defaults.set(SettingsKeys::newAppNotices.name, true);
    ASSERT_TRUE(desktop.quit(clipper));
    ASSERT_TRUE(desktop.launch(clipper));
    desktop.advance(5);
    EXPECT_FALSE(shown());
}

TEST_F(NewAppNotices, ARegularApplicationIsAnnouncedOnlyWhenTheGapsMoveThreeToTenSecondsAfterItsLaunch)
{
    auto& bar = start();
    // Meter quitting or starting again moves the gap between the arrow and the fold separator;
    // the bar reports the move once the workspace has been quiet for 2 s.
    const struct {
        const char* name;
        std::optional<double> meterChangeAt;
        /// By when the notice shows after the launch; absent: never.
        std::optional<double> noticeBy;
    } cases[] = {
        {"gaps reported moved at 3 s: noticed then", 1, 3.5},
        {"gaps reported moved at 5.5 s: noticed at once", 3.5, 6},
        {"gaps reported moved at 12.5 s: seen without a notice", 10.5, std::nullopt},
        {"no gap change: seen without a notice", std::nullopt, std::nullopt},
    };
    // Carried across the cases, because each change flips Meter: it quits in the first case,
    // starts in the second and quits in the third.
    bool meterRunning = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "com.example.editor" + std::to_string(++n);
        // The bar samples its gaps only while it is open.
        bar.expandBar(true, true);
        // Longer than the 2 s of quiet, so a gap move left from the case before is reported before
        // this launch.
        desktop.advance(3);
        ASSERT_TRUE(desktop.launch(id));
        double t = 0;
        // Moves in steps of 0.1 s and stops as soon as a notice shows, so t then holds the time it
        // appeared, to within a step. The 1e-9 absorbs the rounding error of adding 0.1
        // repeatedly.
        const auto runTo = [&](double until) {
            for (; t + 0.1 <= until + 1e-9 && !shown(); t += 0.1)
                desktop.advance(0.1);
        };
        if (c.meterChangeAt) {
            runTo(*c.meterChangeAt);
            ASSERT_TRUE(meterRunning ? desktop.quit("com.example.meter") : desktop.launch("com.example.meter"));
            meterRunning = !meterRunning;
        }
        // When the change came later than 2.9 s, t is already past that and this does nothing; the
        // check below then covers the time up to the change.
        runTo(2.9);
        EXPECT_FALSE(shown()) << "never before 3 s";
        // Without a notice due, the run goes on to 14 s, beyond the latest report at 12.5 s.
        runTo(c.noticeBy.value_or(14));
        EXPECT_EQ(shown(), c.noticeBy.has_value()) << "at " << t;
        if (c.noticeBy) {
            // The notice may not come before the quiet time is over; 0.05 s, half a step, allows
            // for rounding in t.
            EXPECT_GE(t, *c.meterChangeAt + 2 - 0.05);
            EXPECT_EQ(message(), noticeFor("Editor " + std::to_string(n)));
            // Closes the notice before the next case, where runTo would otherwise stop at once
            // because one is still showing.
            center().ignoreClicked();
        }
        EXPECT_TRUE(seen(id));
    }
}

TEST_F(NewAppNotices, ASecondNoticeWaitsForTheFirstToBeIgnoredOrToDismissItself)
{
    start();
    launchTwo();
    // The pending list holds only the waiting application; the one on show has already left it.
    EXPECT_EQ(center().queue().pending, (std::vector<std::string>{std::string(pinger)}));
    center().ignoreClicked();
    ASSERT_TRUE(shown());
    EXPECT_EQ(message(), noticeFor("Pinger 100%")) << "a name with % is printed as it is";
    // The second notice gets its own 20 s, counted from when it appeared and not from the launch.
    desktop.advance(19.9);
    EXPECT_TRUE(shown());
    desktop.advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(center().queue(), NewAppNoticeQueue{});
}

TEST_F(NewAppNotices, WithNoScreenNothingShowsAndTheQueueMovesOn)
{
    start();
    ASSERT_TRUE(desktop.launch(clipper));
    ASSERT_TRUE(desktop.launch(pinger));
    // The screens go after the launches but before the 3 s check, so both notices come due with
    // nowhere to show. They are dropped and not kept for later, and both applications still count
    // as seen.
    desktop.setScreens({});
    desktop.advance(3.1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(center().queue(), NewAppNoticeQueue{});
    EXPECT_TRUE(seen(clipper) && seen(pinger));
}

TEST_F(NewAppNotices, ArrangeOpensTheTourAndHoldsTheNextNoticeUntilTheTourIsDone)
{
    start();
    launchTwo();
    center().arrangeClicked();
    EXPECT_FALSE(shown());
    ASSERT_TRUE(session());
    EXPECT_TRUE(session()->kind.isTour());
    EXPECT_TRUE(center().holdingForArrange());
    // 30 s is longer than a notice's own 20 s but short of the tour's 60 s limit, so only the hold
    // is tested.
    desktop.advance(30);
    EXPECT_FALSE(shown()) << "held while the tour runs";

    // Confirming ends the tour and folds the bar, and the end of the tour releases the waiting
    // notice.
    guide().confirm();
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(message(), noticeFor("Pinger 100%"));
}

TEST_F(NewAppNotices, AfterSixtySecondsArrangeConfirmsItsTourAndShowsTheNextNotice)
{
    start();
    launchTwo();
    center().arrangeClicked();
    // 59.9 s and then 0.2 s more bracket the 60 s after which the centre confirms the tour by
    // itself.
    desktop.advance(59.9);
    EXPECT_TRUE(session());
    desktop.advance(0.2);
    EXPECT_FALSE(session());
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(message(), noticeFor("Pinger 100%"));
}

TEST_F(NewAppNotices, ArrangeWhileTheGuideDeclinesShowsTheNextNoticeAtOnce)
{
    start(25, true); // the native engine hides items itself: no tour
    launchTwo();
    center().arrangeClicked();
    // No session opened, so there is no tour end to wait for; holding here would keep the queue
    // stuck.
    EXPECT_FALSE(session());
    EXPECT_FALSE(center().holdingForArrange());
    ASSERT_TRUE(shown());
    EXPECT_EQ(message(), noticeFor("Pinger 100%"));
}

TEST_F(NewAppNotices, ASessionThatReplacesTheArrangedTourIsNeverConfirmedByItsTimeout)
{
    start();
    launchTwo();
    center().arrangeClicked();
    desktop.advance(10);
    chooseTier(A, ItemCategory::alwaysVisible); // A sits hidden: the guide waits for the drag
    ASSERT_TRUE(session());
    ASSERT_TRUE(session()->kind.isApp());
    EXPECT_FALSE(center().holdingForArrange()) << "the tour ended when it was replaced";
    ASSERT_TRUE(shown());
    EXPECT_EQ(message(), noticeFor("Pinger 100%"));

    center().ignoreClicked();
    // 10 s before the replacement and 55 s now make 65 s since the arrange click, past the 60 s
    // limit. A timeout still tied to whatever session is open would have confirmed this one.
    desktop.advance(55);
    ASSERT_TRUE(session()) << "the application's session is the user's to finish";
    EXPECT_TRUE(session()->kind.isApp());
    EXPECT_FALSE(session()->detected);
    EXPECT_EQ(count("collapse reason=guide-finished"), 0);
    // Confirming would have recorded a category for the application, so an empty ledger entry
    // shows that nothing was confirmed for the user.
    EXPECT_FALSE(MenuBarPlacementLedger::shared().confirmedCategory(std::string(A)));
}

TEST_F(NewAppNotices, TheNoticeAndTheToastStandClearOfTheCoachAndOfEachOtherAndCloseUpWhenOneGoes)
{
    auto& bar = start();
    auto& toasts = StatusToastPresenter::shared();
    const auto top = [](const std::shared_ptr<platform::Window>& panel) { return panel->frame().maxY(); };
    // Screen coordinates grow upwards, so the place below a panel is its bottom edge less a gap of
    // 8 pt, and the next panel's top edge has to meet it.
    const auto below = [](const std::shared_ptr<platform::Window>& panel) { return panel->frame().minY() - 8; };
    // Read once, before a panel opens, and used for whichever panel stands first under the arrow.
    const double underArrow = bar.arrowButtonScreenRect()->minY() - 8;
    ASSERT_TRUE(desktop.launch(clipper));
    desktop.advance(3.1);
    ASSERT_TRUE(shown());
    const auto notice = center().panel();
    EXPECT_EQ(top(notice), underArrow);

    // A toast that comes while the notice shows hangs below it; a coach that opens pushes both down.
    inventory().showToast("Pinned 'Clipper'");
    const auto toast = toasts.panel();
    ASSERT_TRUE(toast && toast->isVisible());
    EXPECT_EQ(top(notice), underArrow);
    EXPECT_EQ(top(toast), below(notice));
    // The guide's panel takes the place under the arrow although it opened last; the notice and
    // the toast move down and keep their order.
    guide().startSlotTour();
    ASSERT_TRUE(guide().panel()->isVisible());
    EXPECT_EQ(top(notice), below(guide().panel()));
    EXPECT_EQ(top(toast), below(notice));

    // As each goes, those below it close up, in their order.
    guide().cancel();
    EXPECT_EQ(top(notice), underArrow);
    EXPECT_EQ(top(toast), below(notice));
    center().ignoreClicked();
    // With the guide and the notice both gone, the toast moves up to the place right under the
    // arrow.
    EXPECT_EQ(top(toast), underArrow);
    desktop.advance(3);
    EXPECT_FALSE(toast->isVisible());
}

} // namespace
} // namespace tovalin
