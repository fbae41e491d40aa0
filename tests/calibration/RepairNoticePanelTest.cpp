/*
 * Drives the notice panel through the calibration, then reads back its frame, kind and visibility.
 * The tests follow one notice from its appearance to its timeout, its replacement or its dismissal
 * by kind, with desktop.advance moving time on. The last two open a coach in the same place and
 * check that the notice gives way to it and comes back. The panel, the calibration and the coaches
 * are reached through shared controllers, so a test calls start() before it presents anything.
 */
#include "calibration/RepairNoticePanel.h"
#include "calibration/CollapseCalibration.h"
#include "guidance/FirstLaunchCoach.h"
#include "tests/guidance/GuideFixture.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using Kind = RepairNoticeKind;

/// The plain machine with the bar built; notices are shown through the calibration as its
/// callers do. Without views the text's measured height decides the panel's.
class RepairNotices : public testing::GuideFixture {
protected:
    // Fetched anew through the shared controller at each call, so no test holds on to a panel from
    // an earlier setup.
    RepairNoticePanel& notices() { return StatusBarController::shared().calibration().noticePanel(); }
    void present(std::string text, std::optional<std::string> action, Kind kind)
    {
        StatusBarController::shared().calibration().presentOrderRepairNotice(std::move(text), std::move(action), kind);
    }
    // Reads through the panel pointer, so a notice must have been presented first.
    platform::Rect frame() { return notices().panel()->frame(); }
};

TEST_F(RepairNotices, ANoticeHangsUnderTheArrowAndANewerOneReplacesItWithItsOwnTime)
{
    auto& bar = start();
    present("Organizing…", std::nullopt, Kind::order);
    ASSERT_TRUE(notices().isVisible());
    const auto arrow = *bar.arrowButtonScreenRect();
    const auto visible = bar.screenForStatusItem()->visibleFrame;
    EXPECT_EQ(frame().width(), 340);
    // 28 is the 14 pt padding above and below the label. The label's height is read back instead
    // of written out, because it depends on how the text is measured.
    EXPECT_EQ(frame().height(), notices().notice().labelHeight + 28);
    EXPECT_EQ(frame().maxY(), arrow.minY() - 8);
    // The arrow stands near the clock, so centring would leave the screen: 8 pt inside instead.
    EXPECT_EQ(frame().minX(), std::min(arrow.midX() - 170, visible.maxX() - 8 - 340));
    EXPECT_EQ(notices().panel()->level(), platform::WindowLevel::statusBar);
    EXPECT_FALSE(notices().panel()->isKeyWindow());

    desktop.advance(1);
    present("This app has many menus, so Tovalin made room.", std::nullopt, Kind::collapseAll);
    EXPECT_EQ(notices().kind(), Kind::collapseAll);
    // The first notice would have ended 2.5 s after it appeared, and by now 3.4 s have passed
    // since then. Still being visible shows that the replacement restarted the time; the next 0.2
    // s bring the second notice to 2.6 s.
    desktop.advance(2.4);
    EXPECT_TRUE(notices().isVisible()) << "2.5 s from its own appearance, not from the first's";
    desktop.advance(0.2);
    EXPECT_FALSE(notices().isVisible());
    EXPECT_EQ(notices().kind(), std::nullopt);

    present("Fold and Hide are not in effect.", "Repair Menu Bar Order…", Kind::order);
    // 64 is the 28 pt of padding plus 36 for the button's band.
    EXPECT_EQ(frame().height(), notices().notice().labelHeight + 64);
    desktop.advance(11.9);
    EXPECT_TRUE(notices().isVisible()) << "a notice with a button stays 12 s";
    desktop.advance(0.2);
    EXPECT_FALSE(notices().isVisible());
}

TEST_F(RepairNotices, EachCallerTakesDownOnlyItsOwnKinds)
{
    start();
    auto& calibration = StatusBarController::shared().calibration();
    // Braces with auto give a std::initializer_list, whose elements live as long as this variable,
    // so it can be passed to several dismissals.
    const auto collapseKinds = {Kind::collapseSome, Kind::collapseAll, Kind::collapseEjected};

    present("all", std::nullopt, Kind::collapseAll);
    // The kind on show is not in this list, so the call must leave the notice alone.
    calibration.dismissNotice({Kind::collapseSome});
    EXPECT_EQ(notices().kind(), Kind::collapseAll);
    calibration.dismissNotice(collapseKinds);
    EXPECT_FALSE(notices().isVisible());
    EXPECT_EQ(notices().kind(), std::nullopt);

    present("busy", std::nullopt, Kind::order);
    calibration.dismissNotice(collapseKinds);
    EXPECT_TRUE(notices().isVisible());
    // A dismissal cancels the timer: the next notice is not cut short by the old one.
    calibration.dismissNotice({Kind::order});
    // The dismissed notice's 2.5 s would run out half a second after the next one appears. One
    // more second passes that moment, while the new notice has used only 1 s of its own time.
    desktop.advance(2);
    present("again", std::nullopt, Kind::order);
    desktop.advance(1);
    EXPECT_TRUE(notices().isVisible());
}

TEST_F(RepairNotices, TheTextsHeightSizesThePanelWithinItsBounds)
{
    start();
    present("", std::nullopt, Kind::order);
    EXPECT_EQ(notices().notice().labelHeight, 18);
    std::string longText;
    for (int i = 0; i < 2000; ++i)
        longText += "words ";
    present(longText, std::nullopt, Kind::order);
    EXPECT_EQ(notices().notice().labelHeight, 360);
    // The label stops at 360 however long the text is, and the padding makes it 388.
    EXPECT_EQ(frame().height(), 388);
}

TEST_F(RepairNotices, TheNoticeMakesWayForTheCoachesAndReturnsUnderTheArrowWhenTheyAreGone)
{
    auto& bar = start();
    present("Fold and Hide are not in effect.", "Repair Menu Bar Order…", Kind::order);
    // This is the notice's top edge when nothing is in its way. The check below it makes sure the
    // notice starts there, or the later return would prove nothing.
    const double underArrow = bar.arrowButtonScreenRect()->minY() - 8;
    ASSERT_EQ(frame().maxY(), underArrow);

    // A coach that opens over the notice pushes it down, and it follows the coach as it grows.
    auto& guide = PlacementGuideController::shared();
    guide.startSlotTour();
    EXPECT_EQ(frame().maxY(), guide.panel()->frame().minY() - 8);
    // The coach changes size without a new notice being presented, so the notice has to be placed
    // again in answer to the coach's own change.
    guide.noteContentHeight(300);
    EXPECT_EQ(guide.panel()->frame().height(), 300);
    EXPECT_EQ(frame().maxY(), guide.panel()->frame().minY() - 8);
    // A notice that comes while the coach shows stands below it at once.
    present("Organizing…", std::nullopt, Kind::order);
    EXPECT_EQ(frame().maxY(), guide.panel()->frame().minY() - 8);
    // Closing the coach must move the notice back up, not take it down with the coach.
    guide.cancel();
    EXPECT_TRUE(notices().isVisible());
    EXPECT_EQ(frame().maxY(), underArrow);
}

TEST_F(RepairNotices, TheFirstLaunchCoachKeepsTheNoticeBelowIt)
{
    auto& bar = start(25, false, false);
    auto& coach = FirstLaunchCoach::shared();
    coach.present(bar.statusItem());
    // Without a visible coach there is no frame to stand below, so the test stops here.
    ASSERT_TRUE(coach.isVisible());
    present("Tovalin’s icons are back in order.", std::nullopt, Kind::order);
    EXPECT_EQ(frame().maxY(), coach.panel()->frame().minY() - 8);
    coach.noteContentHeight(200);
    // The gap is measured from the coach's current frame, so it holds for the new height too.
    EXPECT_EQ(frame().maxY(), coach.panel()->frame().minY() - 8);
    coach.finishAndCollapse();
    EXPECT_EQ(frame().maxY(), bar.arrowButtonScreenRect()->minY() - 8);
}

} // namespace
} // namespace tovalin
