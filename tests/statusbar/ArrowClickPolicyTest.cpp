/*
 * Table tests of the pure functions behind a click on the arrow. The first table tells a
 * command-click from the end of a command-drag by pointer travel, arrow frame travel and press
 * age. The second test maps pairs of flags to actions, and the third runs one mouse event with its
 * surrounding facts through the whole decision. That last table sets commandClickQualifies by
 * hand, so it doesn't exercise the distance and age rules of the first.
 */
#include "statusbar/ArrowClickPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;

TEST(ArrowClick, CommandClickIsToldApartFromACommandDrag)
{
    // The defaults describe a perfect click: press and release at the same point, the arrow's
    // frame unmoved, half a second old. Each case spoils only what its name says.
    struct Press {
        std::optional<double> downX = 100, downY = 1110;
        double upX = 100, upY = 1110;
        std::optional<double> downFrameX = 1460, downFrameY = 1093, upFrameX = 1460, upFrameY = 1093;
        std::optional<double> age = 0.5;
    };
    struct Case {
        const char* name;
        bool command, guide;
        Press press;
        bool reveals;
    };
    // Shifts the release only. Moving by (2.2, 2.2) keeps each axis under 3 pt but travels about
    // 3.1 pt, so that case fails if the axes are checked one by one.
    auto moved = [](double dx, double dy) {
        Press p;
        p.upX += dx;
        p.upY += dy;
        return p;
    };
    // The pointer stays still here. A frame going from 1460 to 1464 is enough to refuse the click.
    auto frameMoved = [](double dx) {
        Press p;
        p.upFrameX = *p.upFrameX + dx;
        return p;
    };
    auto aged = [](std::optional<double> age) {
        Press p;
        p.age = age;
        return p;
    };
    // Dropping only the x coordinate is enough to make the press point unknown, and that refuses
    // the click.
    Press noDown;
    noDown.downX.reset();
    Press noFrame;
    noFrame.upFrameY.reset();
    // The 40 pt frame shift would refuse the click if it were compared. With the press-time x gone
    // the expected result is a reveal, so one missing coordinate switches the frame check off.
    Press noFrameMoved = frameMoved(40);
    noFrameMoved.downFrameX.reset();

    // The two limits differ at their edge: a move of exactly 3 pt still passes, while an age of
    // exactly 1 s is already too old.
    const Case cases[] = {
        {"short still command-click", true, false, {}, true},
        {"pointer moved 2 pt", true, false, moved(2, 0), true},
        {"pointer moved 3 pt (the tolerance)", true, false, moved(3, 0), true},
        {"pointer moved 4 pt", true, false, moved(4, 0), false},
        {"pointer moved diagonally past 3 pt", true, false, moved(2.2, 2.2), false},
        {"arrow frame moved 4 pt: items were reordered", true, false, frameMoved(4), false},
        {"frame unknown: only the pointer counts", true, false, noFrame, true},
        {"one frame coordinate unknown", true, false, noFrameMoved, true},
        {"held 1.2 s", true, false, aged(1.2), false},
        {"held exactly 1 s", true, false, aged(1.0), false},
        {"press in the future", true, false, aged(-0.1), false},
        {"no press recorded", true, false, aged(std::nullopt), false},
        {"no press point", true, false, noDown, false},
        {"guide or manual placement open", true, true, {}, false},
        {"no command key", false, false, {}, false},
    };
    for (const auto& c : cases) {
        const Press& p = c.press;
        // Tolerance and maximum age are the policy's own constants, so changing either one breaks
        // the boundary rows above.
        EXPECT_EQ(commandClickRevealsHidden(c.command, c.guide, p.downX, p.downY, p.upX, p.upY, p.downFrameX,
                      p.downFrameY, p.upFrameX, p.upFrameY, p.age, commandClickTolerance, commandClickMaxPressAge),
            c.reveals)
            << c.name;
    }
}

TEST(ArrowClick, RevealAndNotchChooseTheAction)
{
    // In these rows the second flag decides: once it is set, the first makes no difference.
    EXPECT_EQ(arrowClickAction(true, false), ArrowClickAction::toggleFoldedIcons);
    EXPECT_EQ(arrowClickAction(false, true), ArrowClickAction::revealHidden);
    EXPECT_EQ(arrowClickAction(true, true), ArrowClickAction::revealHidden);

    // The first flag chooses the shelf over expanding in the bar, the second widens either one
    // from the folded items to all.
    EXPECT_EQ(arrowAction(true, false), ArrowAction::openShelf);
    EXPECT_EQ(arrowAction(true, true), ArrowAction::openShelfAll);
    EXPECT_EQ(arrowAction(false, false), ArrowAction::expandFolded);
    EXPECT_EQ(arrowAction(false, true), ArrowAction::expandAll);
    EXPECT_EQ(text(ArrowAction::openShelfAll), "openShelfAll");
}

TEST(ArrowClick, DecisionForOneClick)
{
    using Step = ArrowClickStep;
    using Event = ArrowClickEvent;
    // `action` counts only in rows whose step is act; the other rows carry expandFolded as a
    // filler.
    struct Case {
        const char* name;
        ArrowClickFacts facts;
        Step step;
        ArrowAction action;
    };
    // Starts from default facts, which the first row shows to be an onboarded plain release, and
    // applies one change.
    auto facts = [](auto change) {
        ArrowClickFacts f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"plain release", {}, Step::act, ArrowAction::expandFolded},
        {"right button opens the menu, even before onboarding", facts([](auto& f) {
             f.event = Event::rightMouseUp;
             f.onboarded = false;
         }),
            Step::showContextMenu, ArrowAction::expandFolded},
        {"a press is only remembered", facts([](auto& f) {
             f.event = Event::leftMouseDown;
             f.command = true;
         }),
            Step::recordPress, ArrowAction::expandFolded},
        {"before onboarding the coach comes first", facts([](auto& f) {
             f.onboarded = false;
             f.option = true;
         }),
            Step::awaitOnboarding, ArrowAction::expandFolded},
        {"option reveals everything", facts([](auto& f) { f.option = true; }), Step::act, ArrowAction::expandAll},
        {"option during placement only toggles", facts([](auto& f) {
             f.option = true;
             f.guideOrManualOpen = true;
         }),
            Step::act, ArrowAction::expandFolded},
        {"a command-click reveals everything", facts([](auto& f) {
             f.command = true;
             f.commandClickQualifies = true;
         }),
            Step::act, ArrowAction::expandAll},
        {"a command-release ending a drag does nothing", facts([](auto& f) {
             // Option alone would reveal everything, but a command-release that does not qualify
             // as a click wins over it.
             f.command = true;
             f.option = true;
         }),
            Step::ignoreCommandDrag, ArrowAction::expandFolded},
        {"notch: the shelf", facts([](auto& f) { f.notch = true; }), Step::act, ArrowAction::openShelf},
        {"notch with option: the shelf on every tier", facts([](auto& f) {
             f.notch = true;
             f.option = true;
         }),
            Step::act, ArrowAction::openShelfAll},
    };
    for (const auto& c : cases) {
        const auto decision = decideArrowClick(c.facts);
        EXPECT_EQ(decision.step, c.step) << c.name;
        if (c.step == Step::act) {
            EXPECT_EQ(decision.action, c.action) << c.name;
        }
    }
}
