/*
 * Checks how a platform window is shown as Qt widgets: a frame with a title bar strip, the content
 * below it, and what becomes of them when the window is resized, hidden, closed or destroyed. Two
 * tests use the real preferences window, reached through the controller; a third uses a bare
 * panel. The last one, apart from windows, measures text with and without a width limit.
 */
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/WidgetView.h"
#include "preferences/views/PreferencesView.h"
#include "statusbar/StatusBarController.h"
#include "tests/qt/QtFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using platform::Rect;

class WindowHostTest : public testing::QtFixture { };

TEST_F(WindowHostTest, HostsTheViewUnderTheTitleBarAndFollowsTheWindow)
{
    createArrow();
    auto& controller = StatusBarController::shared();
    controller.openPreferences();
    auto window = StatusBarControllerTestSeam(controller).preferencesWindow();

    QWidget* frame = windows.frameOf(*window);
    QWidget* content = windows.contentOf(*window);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(content);
    EXPECT_TRUE(dynamic_cast<PreferencesView*>(content));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->size(), QSize(680, 668));
    // The title bar takes 28 at the top, so 640 of content make the frame 668 high.
    EXPECT_EQ(content->geometry(), QRect(0, 28, 680, 640));
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("Tovalin Pro · Preferences"));

    window->setContentSize(platform::Size{700, 600});
    EXPECT_EQ(content->geometry(), QRect(0, 28, 700, 600));

    window->orderOut();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(WindowHostTest, TheCloseButtonAsksTheWindowToClose)
{
    createArrow();
    auto& controller = StatusBarController::shared();
    controller.openPreferences();
    auto window = StatusBarControllerTestSeam(controller).preferencesWindow();
    QWidget* frame = windows.frameOf(*window);
    ASSERT_TRUE(frame);

    // Half-way down the title bar, near its left end. The click is sent to the frame itself, so
    // the frame's own mouse handling has to find the close button there.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(16, 14));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(StatusBarControllerTestSeam(controller).keepPreferencesVisible());
}

TEST_F(WindowHostTest, AViewOutlivesAFrameAndAFrameGoesWithItsWindow)
{
    auto label = std::make_shared<qt::WidgetView>(new QLabel(QStringLiteral("hello")));
    auto window = windows.makePanel(Rect(10, 10, 200, 50), platform::WindowStyleMask::borderless);
    window->setContentView(label);
    window->orderFrontRegardless();
    // A QPointer turns null when its widget is deleted, so the end of the frame can be checked
    // below without touching freed memory.
    QPointer<QWidget> frame = windows.frameOf(*window);
    ASSERT_TRUE(frame);
    EXPECT_EQ(label->widget()->parentWidget(), frame.data());
    EXPECT_GT(label->fittingSize().width, 0);

    window.reset();
    EXPECT_FALSE(frame) << "the frame goes with its window";
    ASSERT_TRUE(label->widget()) << "the view keeps its widget";
    // A Qt parent deletes its children, so the widget has to leave the frame before the frame
    // goes.
    EXPECT_FALSE(label->widget()->parentWidget());
}

TEST(QtTextMeasurerTest, MeasuresWithTheRealFontAndWraps)
{
    const qt::QtTextMeasurer measurer;
    const platform::TextStyle style{13, platform::FontWeight::regular};
    const auto oneLine = measurer.measure("Show all icons in the menu bar", style, std::nullopt);
    // Narrower than the single line measured above, so the text has to break and grow in height.
    const auto wrapped = measurer.measure("Show all icons in the menu bar", style, 80.0);
    EXPECT_GT(oneLine.width, 80);
    EXPECT_LE(wrapped.width, 80);
    EXPECT_GT(wrapped.height, oneLine.height);
    EXPECT_EQ(measurer.measure("", style, std::nullopt).width, 0);
}

} // namespace
} // namespace tovalin
