/*
 * Tests how the separator's and the arrow's button and window frames become one measurement. The
 * separator's button is the preferred source, its window the second choice, and with neither
 * usable the edges are still reported but the source is none. The order relative to the arrow is
 * worked out separately, so it can be known when no width is usable. The first test checks the
 * printed form, the second the single fields.
 */
#include "calibration/SeparatorMeasurement.h"

#include <gtest/gtest.h>

using namespace tovalin;
using tovalin::platform::Rect;

namespace {

constexpr double kBarY = 1093;

// The frames share one height and y, so only the horizontal values can change a result.
Rect bar(double minX, double width)
{
    return Rect(minX, kBarY, width, 24);
}

// The arrow: button and window 22 pt wide at 1410.
const Rect kArrow = bar(1410, 22);

} // namespace

TEST(SeparatorMeasurement, ReadingRendersAsTheLogPrintsIt)
{
    const auto m = measureSeparatorFrames({bar(1386, 16), bar(1386, 16), kArrow, kArrow}, 16);
    ASSERT_TRUE(m);
    EXPECT_EQ(sampleText(*m),
        "src=button usable=true shared=false orderKnown=true leftOfToggle=true edge=1402 leading=1386 toggle=1410 "
        "buttonW=16 windowW=16 chosenW=16");
    // Printed numbers are cut off towards zero: the right edge -20.7 + 16.9 = -3.8 prints as -3.
    // The missing arrow prints as -1, and the unknown order as not left.
    const auto fractional
        = measureSeparatorFrames({bar(-20.7, 16.9), bar(-20.7, 16.9), std::nullopt, std::nullopt}, 16);
    ASSERT_TRUE(fractional);
    EXPECT_EQ(sampleText(*fractional),
        "src=button usable=true shared=false orderKnown=false leftOfToggle=false edge=-3 leading=-20 toggle=-1 "
        "buttonW=16 windowW=16 chosenW=16");
}

TEST(SeparatorMeasurement, SourceOrderAndSharedHosts)
{
    struct Case {
        const char* name;
        Rect button, window;
        std::optional<Rect> arrowButton, arrowWindow;
        double requested;
        MeasurementSource source;
        bool orderKnown, left, shared;
        double edge, leading, chosenWidth;
    };
    // Spans 1405 to 1445, wider than the arrow's button, so rows using it can tell the two arrow
    // frames apart.
    const Rect wideArrowWindow = bar(1405, 40);
    // Being left of the arrow takes more than 1 pt between the right edges: 1431 against 1432 is
    // not enough, though the order is known. At a request of 300 the 100 pt window no longer fits,
    // so the edges come from the button, 1410.5 and 1432, and the chosen width is 0.
    const Case cases[] = {
        {"no button width: the window", bar(1300, 0), bar(1362, 24), kArrow, kArrow, 24, MeasurementSource::window,
            true, true, false, 1386, 1362, 24},
        {"button 30 matches 16", bar(1372, 30), bar(1372, 30), kArrow, kArrow, 16, MeasurementSource::button, true,
            true, false, 1402, 1372, 30},
        {"button on the arrow's, window fits", bar(1410.5, 21.5), bar(1300, 100), kArrow, wideArrowWindow, 100,
            MeasurementSource::window, true, true, false, 1400, 1300, 100},
        {"button on the arrow's, window does not fit", bar(1410.5, 21.5), bar(1300, 100), kArrow, wideArrowWindow, 300,
            MeasurementSource::none, true, true, false, 1432, 1410.5, 0},
        {"button and window on the arrow's", kArrow, kArrow, kArrow, kArrow, 22, MeasurementSource::none, false, false,
            true, 1432, 1410, 0},
        {"right edge exactly 1 pt left of the arrow's", bar(1415, 16), bar(1415, 16), kArrow, kArrow, 16,
            MeasurementSource::button, true, false, false, 1431, 1415, 16},
        {"arrow unreadable: order from the windows", bar(1386, 16), bar(1386, 16), std::nullopt, kArrow, 16,
            MeasurementSource::button, true, true, false, 1402, 1386, 16},
        {"nothing of the arrow", bar(1386, 16), bar(1386, 16), std::nullopt, std::nullopt, 16,
            MeasurementSource::button, false, false, false, 1402, 1386, 16},
        {"stale at 600: edges from the button", bar(1386, 16), bar(1380, 22), kArrow, kArrow, 600,
            MeasurementSource::none, true, true, false, 1402, 1386, 0},
    };
    for (const auto& c : cases) {
        const auto m = measureSeparatorFrames({c.button, c.window, c.arrowButton, c.arrowWindow}, c.requested);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->source, c.source) << c.name;
        // Usable says the same as having a source, so the two must not drift apart.
        EXPECT_EQ(m->usable, c.source != MeasurementSource::none) << c.name;
        EXPECT_EQ(m->orderKnown, c.orderKnown) << c.name;
        EXPECT_EQ(m->separatorLeftOfToggle, c.left) << c.name;
        EXPECT_EQ(m->sharedHost, c.shared) << c.name;
        EXPECT_EQ(m->arrowFacingEdge, c.edge) << c.name;
        EXPECT_EQ(m->leadingEdge, c.leading) << c.name;
        EXPECT_EQ(m->chosenWidth, c.chosenWidth) << c.name;
        // The anchor comes from the arrow's button alone. The row with only the arrow's window
        // knows the order but has no anchor.
        EXPECT_EQ(m->toggleAnchor, c.arrowButton ? std::optional<double>(c.arrowButton->minX()) : std::nullopt)
            << c.name;
    }
    // With no width on either the button or the window there is no measurement at all, which
    // differs from one whose source is none.
    EXPECT_FALSE(measureSeparatorFrames({bar(1386, 0), bar(1386, 0), kArrow, kArrow}, 16));
}
