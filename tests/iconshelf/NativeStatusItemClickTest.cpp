/*
 * Tests the click posted on a status item: first the geometry that decides whether an item's frame
 * lies fully in a visible part of a menu bar, then the click itself on a simulated desktop. The
 * click runs on a worker while the test moves virtual time, so its duration can be checked
 * exactly. It posts events after the target has been verified, reports whether a menu is open, and
 * returns the cursor unless the user moved it meanwhile. Refusals are checked through the returned
 * value, the count of posted events and the log.
 */
#include "iconshelf/NativeStatusItemClick.h"
#include "tests/iconshelf/MenuActionDesktop.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace tovalin;
using namespace tovalin::testing;
using platform::Rect;
using Strip = NativeStatusItemClick::ScreenStrip;

namespace {

// The defaults describe a plain display: no safe area at the top and no areas beside a camera
// housing.
platform::Screen screen(Rect frame, double topInset = 0, std::optional<Rect> left = {}, std::optional<Rect> right = {})
{
    platform::Screen s;
    s.frame = frame;
    s.safeAreaInsets.top = topInset;
    s.auxiliaryTopLeftArea = left;
    s.auxiliaryTopRightArea = right;
    return s;
}

} // namespace

TEST(NativeClickStrips, EachScreenGivesItsBarBandInTopLeftCoordinatesWithTheHousingCutOut)
{
    // Screen frames count y upwards, strips downwards from the first screen's top edge. A strip's
    // y is therefore 982 minus the screen's own top: the display on the right gives 982 - 1440 =
    // -458, the one below 982 - 0 = 982. The height is the larger of the safe area and the bar,
    // here 32 on the laptop. The housing is the gap between the two top areas: 660 to 852, 192
    // wide.
    const auto strips = NativeStatusItemClick::screenStrips(
        {
            // A notched laptop: 32 pt of safe area beside a 24 pt bar.
            screen(Rect(0, 0, 1512, 982), 32, Rect(0, 950, 660, 32), Rect(852, 950, 660, 32)),
            // A display below it and one to its right, taller.
            screen(Rect(0, -1080, 1920, 1080)),
            screen(Rect(1512, 0, 2560, 1440)),
            // Areas that overlap leave no gap.
            screen(Rect(-1000, 0, 1000, 800), 0, Rect(-1000, 776, 600, 24), Rect(-500, 776, 500, 24)),
        },
        24);
    EXPECT_EQ(strips,
        (std::vector<Strip>{
            {Rect(0, 0, 1512, 32), Rect(660, 0, 192, 32)},
            {Rect(0, 982, 1920, 24), std::nullopt},
            {Rect(1512, -458, 2560, 24), std::nullopt},
            {Rect(-1000, 182, 1000, 24), std::nullopt},
        }));
    EXPECT_TRUE(NativeStatusItemClick::screenStrips({}, 24).empty());

    struct Case {
        const char* why;
        Rect frame;
        std::optional<size_t> strip;
    };
    // An item must lie wholly inside one strip and clear of its housing. Edges may touch: 638 + 22
    // = 660 is accepted, while 650 + 22 = 672 reaches into the housing. An item at y 20 ends at
    // 44, below the 32 pt strip. An empty frame is in no strip.
    const Case cases[] = {
        {"wholly in the laptop's bar", Rect(1200, 4, 22, 24), 0},
        {"straddling the housing", Rect(650, 4, 22, 24), std::nullopt},
        {"under the housing", Rect(700, 4, 22, 24), std::nullopt},
        {"touching the housing's edge", Rect(638, 4, 22, 24), 0},
        {"in the bar of the display below", Rect(1800, 982, 22, 24), 1},
        {"hanging below the bar", Rect(1200, 20, 22, 24), std::nullopt},
        {"across two displays' bars", Rect(1500, 4, 22, 20), std::nullopt},
        {"no width", Rect(1200, 4, 0, 24), std::nullopt},
        {"no height", Rect(1200, 4, 22, 0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeStatusItemClick::stripHolding(c.frame, strips), c.strip) << c.why;
}

class NativeClick : public MenuActionDesktop {
protected:
    void SetUp() override
    {
        // The items offer no accessibility actions, so what opens a menu here is the posted click.
        // The imaged one also has an image element, which makes a hit test land on a child instead
        // of the item.
        auto imaged = menuItem("imaged", {});
        imaged.accessibility.imageElement = true;
        load({app("com.example.plain", "Plain", {menuItem("plain", {})}),
            app("com.example.imaged", "Imaged", {imaged})});
        scan();
    }

    struct Outcome {
        bool clicked = false;
        double seconds = 0;
    };
    /// Runs the click on a worker, as the item action does, until it returns.
    Outcome perform(
        std::string_view appName, std::function<bool()> canContinue = [] { return true; })
    {
        // Looked up before the worker starts, so the model is read on the test's own thread.
        const auto target = scanned(appName).element;
        platform::WorkerQueue worker("test.action", &loop);
        std::atomic<bool> done{false};
        Outcome out;
        const double begun = loop.uptime();
        // The job captures locals by reference, so this function must not return while it runs.
        worker.async([&] {
            out.clicked = NativeStatusItemClick::perform(env, target, canContinue);
            out.seconds = loop.uptime() - begun;
            // Set last: once the loop below sees it, `out` is completely written.
            done = true;
        });
        // The click's pauses are in virtual time, so they end only because this loop keeps
        // advancing it.
        while (!done.load())
            loop.advance(0.005);
        // `done` is set inside the job, slightly before the job returns; waiting for idle covers
        // that remainder before the locals go away.
        worker.waitUntilIdle();
        return out;
    }
    // Counts from the start of the test, so a test that has already clicked must compare with an
    // earlier reading.
    int posted() { return desktop.eventPosting().postedCount(); }
};

TEST_F(NativeClick, ClicksAVerifiedItemWithMarkedPlainEventsAndPutsTheCursorBack)
{
    std::vector<platform::Event> seen;
    auto monitor = env.input().addGlobalMonitor(
        platform::eventMask(platform::EventType::leftMouseDown) | platform::eventMask(platform::EventType::leftMouseUp),
        [&](const platform::Event& e) { seen.push_back(e); });
    // Command is held during the click, yet the events seen must carry no modifiers, or the item
    // would receive a Command-click.
    desktop.setModifierFlags(platform::ModifierFlags::command);
    desktop.movePointer({100, 500});

    // The hit test finds the item's image, whose parent is the item.
    const auto out = perform("Imaged");
    EXPECT_TRUE(out.clicked);
    EXPECT_NEAR(out.seconds, 0.07, 1e-9);
    EXPECT_EQ(desktop.openForeignMenu(), "Imaged");
    // One press and one release: a retry after a successful click would show up here as extra
    // events.
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& e : seen) {
        EXPECT_EQ(e.sourceUserData, NativeStatusItemClick::eventMarker);
        EXPECT_EQ(e.modifierFlags, 0u);
        EXPECT_EQ(e.clickCount, 1);
    }
    EXPECT_EQ(env.input().mouseLocation(), (platform::Point{100, 500}));
    EXPECT_TRUE(log.contains("menubar", "iconShelf nativeClick menuVisible=true"));

    // Already open: true at the first try, nothing posted.
    const int before = posted();
    EXPECT_TRUE(perform("Imaged").clicked);
    EXPECT_EQ(posted(), before);
}

TEST_F(NativeClick, AUserWhoMovedThePointerAwayKeepsIt)
{
    const auto target = scanned("Plain").element;
    platform::WorkerQueue worker("test.action", &loop);
    // Started by hand instead of through `perform`, which advances time until the click returns
    // and would leave no moment to move the pointer.
    worker.async([&] { NativeStatusItemClick::perform(env, target, [] { return true; }); });
    // After the mouse-up (0.04 s) and before the cursor is looked at again (0.07 s).
    loop.advance(0.05);
    desktop.movePointer({300, 300});
    loop.advance(1);
    worker.waitUntilIdle();
    EXPECT_EQ(env.input().mouseLocation(), (platform::Point{300, 300}));
}

TEST_F(NativeClick, RefusesWhatItCannotVerifyOrMayNotDo)
{
    // Pushed behind the camera housing: eight tries, 0.06 s apart, then the refusal.
    desktop.setScreens({[] {
        sim::ScreenSetup s;
        s.frame = Rect(0, 0, 1512, 982);
        s.notchWidth = 1400;
        s.notchHeight = 24;
        return s;
    }()});
    loop.advance(1);
    auto out = perform("Plain");
    EXPECT_FALSE(out.clicked);
    EXPECT_NEAR(out.seconds, 0.48, 1e-9);
    EXPECT_EQ(posted(), 0);
    EXPECT_TRUE(log.contains("menubar",
        "iconShelf nativeClick refused pid=" + std::to_string(pidOf("com.example.plain"))
            + " reason=unverified-target"));
    desktop.setScreens({sim::ScreenSetup{}});
    loop.advance(1);
    // Removes the refusal line just checked, so that the final check for no action lines covers
    // the cases below alone.
    log.clear();

    // A cancelled action stops before its first try.
    EXPECT_FALSE(perform("Plain", [] { return false; }).clicked);
    // A button the user holds, no post-event access, no trust: no click and no line.
    desktop.input().setPressedMouseButtons(platform::MouseButtons::right);
    EXPECT_FALSE(perform("Plain").clicked);
    desktop.input().setPressedMouseButtons(0);
    desktop.eventPosting().setAccess(false);
    EXPECT_FALSE(perform("Plain").clicked);
    desktop.eventPosting().setAccess(true);
    desktop.setAccessibilityTrusted(false);
    EXPECT_FALSE(perform("Plain").clicked);
    // The count was never reset, so zero here covers the whole test, including the eight tries
    // behind the housing.
    EXPECT_EQ(posted(), 0);
    EXPECT_TRUE(actionLines().empty());
}
