#include "app/UnderArrowPanels.h"
#include "app/NoticePanelFactory.h"
#include "tests/qt/PanelOverlaps.h"
#include "tests/support/DesktopFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovalin {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

/// Two notices and a coach-like panel hanging at the top right of the main screen. Nothing here
/// asks the notices to make way: every change goes straight to a panel, as a view or the window
/// server would make it.
class UnderArrowPanelsTest : public testing::DesktopFixture {
protected:
    struct Notice {
        std::shared_ptr<platform::Window> panel;
        /// Places it under the corner at its size, clear of the others.
        std::function<void()> place;
        platform::Subscription joined;

        void show()
        {
            place();
            panel->orderFrontRegardless();
        }
    };

    Rect visible() { return env.screens().screens().front().visibleFrame; }

    /// A notice of `height` that wants the top right corner, 8 pt in, and places itself there as
    /// the program's notices do: sized, placed, then shown.
    std::unique_ptr<Notice> showNotice(std::string identifier, double height)
    {
        auto notice = std::make_unique<Notice>();
        notice->panel = makeNoticePanel(windows, Size{340, height}, std::move(identifier));
        const auto panel = notice->panel;
        notice->place = [this, panel] {
            const Size size = panel->frame().size;
            const Point wanted{visible().maxX() - 8 - size.width, visible().maxY() - 8 - size.height};
            UnderArrowPanels::shared().place(*panel, wanted, visible());
        };
        notice->joined = UnderArrowPanels::shared().join({[panel] { return panel; }, notice->place});
        notice->show();
        return notice;
    }

    /// A hidden panel at the top right that the notices are to keep clear of.
    std::shared_ptr<platform::Window> watchedCoach()
    {
        auto coach = windows.makePanel(Rect(visible().maxX() - 8 - 300, visible().maxY() - 8 - 200, 300, 200),
            platform::WindowStyleMask::nonactivatingPanel);
        coach->setIdentifier("Coach");
        watching = UnderArrowPanels::shared().watch([coach] { return coach; });
        return coach;
    }

    std::vector<std::string> clashes() { return testing::panelClashes(windows, visible()); }

    platform::Subscription watching;
};

TEST_F(UnderArrowPanelsTest, AWatchedPanelThatShowsGrowsMovesOrHidesMovesTheNoticesByItself)
{
    auto coach = watchedCoach();
    const auto first = showNotice("First", 60);
    const auto second = showNotice("Second", 40);
    const double top = visible().maxY() - 8;
    ASSERT_EQ(first->panel->frame().maxY(), top);
    ASSERT_EQ(clashes(), std::vector<std::string>{});

    const Point aside{visible().minX() + 8, visible().maxY() - 8 - 320};
    const Point back{visible().maxX() - 8 - 300, visible().maxY() - 8 - 320};
    const struct {
        const char* change;
        std::function<void(platform::Window&)> apply;
        bool noticesBelowCoach;
    } steps[] = {
        {"shows", [](auto& w) { w.orderFrontRegardless(); }, true},
        {"grows",
            [](auto& w) {
                w.setContentSize(Size{300, 320});
            },
            true},
        {"moves away", [&](auto& w) { w.setFrameOrigin(aside); }, false},
        {"moves back", [&](auto& w) { w.setFrameOrigin(back); }, true},
        {"hides", [](auto& w) { w.orderOut(); }, false},
        {"shows again", [](auto& w) { w.makeKeyAndOrderFront(); }, true},
        {"closes", [](auto& w) { w.close(); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply(*coach);
        EXPECT_EQ(clashes(), std::vector<std::string>{});
        const double firstTop = step.noticesBelowCoach ? coach->frame().minY() - 8 : top;
        EXPECT_EQ(first->panel->frame().maxY(), firstTop);
        EXPECT_EQ(second->panel->frame().maxY(), first->panel->frame().minY() - 8);
    }
}

TEST_F(UnderArrowPanelsTest, ANoticeThatGoesOrIsPlacedAgainAtANewSizeMovesTheOthersByItself)
{
    const auto first = showNotice("First", 60);
    const auto second = showNotice("Second", 40);
    const double top = visible().maxY() - 8;

    // The notice above goes: the one below closes up.
    first->panel->orderOut();
    EXPECT_EQ(second->panel->frame().maxY(), top);

    // It comes back below the one that stayed, and that one grows and is placed again at its
    // new size: the two close up under the corner, one under the other.
    first->show();
    EXPECT_EQ(first->panel->frame().maxY(), second->panel->frame().minY() - 8);
    second->panel->setContentSize(Size{340, 200});
    second->place();
    EXPECT_EQ(clashes(), std::vector<std::string>{});
    auto upper = first->panel->frame();
    auto lower = second->panel->frame();
    if (lower.maxY() > upper.maxY())
        std::swap(upper, lower);
    EXPECT_EQ(upper.maxY(), top);
    EXPECT_EQ(lower.maxY(), upper.minY() - 8);
}

} // namespace
} // namespace tovalin
