/*
 * Starts the status bar on a simulated desktop and checks what start-up leaves behind: the order
 * of the own items, their stored positions, the restored calibration memory and the observers for
 * menus, mouse, tiers and language. Values that start-up should read go into `defaults` before
 * `start()`, and the results are read from the bar, the log and `defaults` afterwards. Time passes
 * through `loop`, so the debounce and main-queue checks step it by hand.
 */
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "calibration/CalibrationMemoryStore.h"
#include "model/StatusItemManager.h"
#include "platform/Menu.h"
#include "tests/statusbar/BarFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using platform::PropertyValue;

class StatusBarConstruction : public testing::BarFixture {
protected:
    // Yields an empty optional when no number is stored for the item.
    std::optional<double> position(std::string_view name)
    {
        return defaults.readNumber(platform::preferredPositionKey(name)).optional();
    }
    // Call it before `start()`, which reads the stored positions when it lays out the items.
    void storePosition(std::string_view name, double value)
    {
        defaults.set(platform::preferredPositionKey(name), PropertyValue(value));
    }
};

// Items from left to right as `ownBar()` prints them. The bracketed numbers are part of the match,
// so a changed number fails the tests just as a changed order does.
constexpr std::string_view kOwnOrder = "tovalin_always_hidden_separator[16] tovalin_fold_placeholder[4] "
                                       "tovalin_separator[16] tovalin_toggle[24]";

TEST_F(StatusBarConstruction, FirstStartLaysOutTheOwnItemsInOrderFullyOpen)
{
    auto& bar = start();
    EXPECT_NE(ownBar().find(kOwnOrder), std::string::npos) << ownBar();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), MenuBarPresentation::deepExpanded)
        << "start-up collapse not allowed yet";
    // The anchor reading is compared with true because it is an optional: an empty reading fails
    // too, not just a false one.
    EXPECT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), true);
    EXPECT_TRUE(bar.alwaysVisibleAnchorReady().get());
    // The request flag stays false although the presentation is deepExpanded: the bar is held open
    // because start-up has not finished, not because anyone asked for it.
    EXPECT_FALSE(bar.isExpanded().get());
    EXPECT_TRUE(StatusItemManager::shared().menuBarScreenInstalled());
    EXPECT_EQ(StatusItemManager::shared().menuBarScreenFrame(), desktop.screens().screens().front().frame);
    EXPECT_TRUE(log.contains("menubar", "apply presentation=deepExpanded sizing=statusRegion"));
}

// Missing positions are counted down from the stored one: with the divider at 100, the separator
// gets 99 and the toggle 98. A larger number stands further left, so this gives the order divider,
// separator, toggle.
TEST_F(StatusBarConstruction, ASecondStartKeepsTheStoredPositionsAndFillsOnlyMissingOnes)
{
    // What an earlier run left: the divider alone.
    storePosition("tovalin_always_hidden_separator", 100);
    start();
    EXPECT_EQ(position("tovalin_toggle"), 98);
    EXPECT_EQ(position("tovalin_separator"), 99);
    EXPECT_EQ(position("tovalin_always_hidden_separator"), 100);
    EXPECT_NE(ownBar().find(kOwnOrder), std::string::npos) << ownBar();
}

// With a complete set nothing is filled in, so 1, 2 and 3 come back unchanged. Numbers this small
// put the own items at the right of the other applications' items, directly before the clock.
TEST_F(StatusBarConstruction, ARestartRestoresTheLayoutOfTheFirstRun)
{
    storePosition("tovalin_toggle", 1);
    storePosition("tovalin_separator", 2);
    storePosition("tovalin_always_hidden_separator", 3);
    start();
    EXPECT_EQ(position("tovalin_toggle"), 1);
    EXPECT_EQ(position("tovalin_separator"), 2);
    EXPECT_EQ(position("tovalin_always_hidden_separator"), 3);
    // Every other application's item now stands left of the own items.
    EXPECT_NE(ownBar().find(std::string(kOwnOrder) + " | Clock"), std::string::npos) << ownBar();
}

TEST_F(StatusBarConstruction, RestoresOnlyCalibrationMemoryThatFitsTheScreen)
{
    namespace Store = CalibrationMemoryStore;
    // Must equal the key of the simulated screen, or nothing below would be restored.
    // Per-application entries append a tab and the bundle identifier to it.
    const std::string screen = "1512x982@0,0";
    PropertyValue::Dictionary perApp{
        {screen + "\tcom.example.files", PropertyValue(500.0)}, {screen + "\tcom.example.a", PropertyValue(20.0)}};
    defaults.set(SettingsKeys::cliffPerApp.name, PropertyValue(perApp));
    PropertyValue::Dictionary badMinimum{{screen, PropertyValue("wide")}};
    defaults.set(SettingsKeys::cliffMinGood.name, PropertyValue(badMinimum));
    // One tail that fits and two that are dropped: 800 does not fit this screen, and the last key
    // names a different screen part.
    PropertyValue::Dictionary tails{{screen + "\tcom.example.files", PropertyValue(700.0)},
        {screen + "\tcom.example.b", PropertyValue(800.0)}, {"nowidth\tcom.example.c", PropertyValue(100.0)}};
    defaults.set(SettingsKeys::cliffFoldTail.name, PropertyValue(tails));
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(screen));
    defaults.set(SettingsKeys::cliffLength.name, PropertyValue(700.0));

    // The restore runs inside `start()`, so each seed above has to be in place by now. The files
    // application has 500 remembered and a fold tail of 700, and the larger one wins.
    auto& calibration = start().calibration();
    EXPECT_EQ(calibration.collapseLength("com.example.files", calibration.lastMenusRoom("com.example.files")), 700)
        << "the kept fold tail raises the remembered 500";
    // No gap was stored with the record, and it comes back as -1.
    EXPECT_EQ(calibration.cliffRecordForThisArrangement(), (CliffRecord{screen, 700, -1}));
    EXPECT_TRUE(log.contains("menubar",
        "cliff restore skipped key=com.zellaklabs.tovalin.cliff.minGood entry=1512x982@0,0 reason=not-a-number"));
    EXPECT_TRUE(log.contains("menubar", "collapse tail restore length=700 frontmost=com.example.files"));
    EXPECT_TRUE(
        log.contains("menubar", "cliff restore length=700 screen=1512x982@0,0 gap=-1 frontmost=com.example.files"));
    // The cleaned memory is written back: the length that hides nothing and the tails that do
    // not fit are gone.
    EXPECT_EQ(defaults.readNumberMap(SettingsKeys::cliffPerApp.name).value,
        (std::map<std::string, double>{{screen + "\tcom.example.files", 500}}));
    EXPECT_EQ(defaults.readNumberMap(SettingsKeys::cliffFoldTail.name).value,
        (std::map<std::string, double>{{screen + "\tcom.example.files", 700}}));
    // The text "wide" was the sole entry of this map. Once it is skipped, the whole key is removed
    // instead of an empty map being stored.
    EXPECT_FALSE(defaults.object(SettingsKeys::cliffMinGood.name));
}

class StoredCliffRecord : public StatusBarConstruction,
                          public ::testing::WithParamInterface<std::pair<const char*, double>> { };

// Start-up ignores an unsuitable record but does not erase it, unlike the per-application maps,
// which are cleaned in place.
TEST_P(StoredCliffRecord, OfAnotherArrangementOrThatHidesNothingIsNotRestored)
{
    const auto [key, length] = GetParam();
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(std::string(key)));
    defaults.set(SettingsKeys::cliffLength.name, PropertyValue(length));
    EXPECT_FALSE(start().calibration().cliffRecordForThisArrangement());
    EXPECT_EQ(defaults.readNumber(SettingsKeys::cliffLength.name).optional(), length)
        << "the stored record stays for a later launch";
}

// Each case breaks one condition: the first has the right screen but a length too short to hide
// anything, the second a usable length of 700 under another screen's key.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredCliffRecord, ::testing::Values(std::pair{"1512x982@0,0", 32.0}, std::pair{"1920x1080@0,0", 700.0}));

// Ten ends without a begin must leave 0. A plain decrement would reach -10, and the following
// begin would then read -9 instead of 1. The loop is not run between post and check, so the count
// has to change inside the notification itself.
TEST_F(StatusBarConstruction, MenuTrackingIsCountedAtOnceAndNeverBelowZero)
{
    auto& bar = start();
    for (int i = 0; i < 10; ++i)
        env.notifications().post(std::string(platform::kMenuDidEndTracking));
    EXPECT_EQ(StatusBarControllerTestSeam(bar).menuTrackingCount(), 0);
    env.notifications().post(std::string(platform::kMenuDidBeginTracking));
    EXPECT_EQ(StatusBarControllerTestSeam(bar).menuTrackingCount(), 1) << "no main hop";
}

TEST_F(StatusBarConstruction, TierChangesHopToMainAndCoalesceIntoOneApply)
{
    start();
    // Start-up logs applies of its own, which would spoil the count below.
    log.clear();
    env.notifications().post(std::string(NotificationNames::itemCategoryDidChange));
    loop.advance(0.1);
    env.notifications().post(std::string(NotificationNames::menuBarCatalogDidChange));
    // Now 0.24 s after the first post and 0.14 s after the second. Had the second post not
    // restarted the wait, the first one's apply would already be in the log; it arrives in the
    // next 0.02 s instead.
    loop.advance(0.14);
    EXPECT_FALSE(log.contains("menubar", "apply presentation="));
    loop.advance(0.02);
    const auto lines = log.lines("menubar");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("apply presentation=") != std::string::npos; }),
        1);
}

TEST_F(StatusBarConstruction, AMouseDownInAnotherApplicationIsRemembered)
{
    auto& bar = start();
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).lastOutsideMouseDown());
    // Moves the clock away from the start time, so that the comparison with `loop.now()` shows the
    // click's own time was recorded.
    loop.advance(3);
    desktop.clickAt(platform::Point{100, 500});
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).lastOutsideMouseDown());
    EXPECT_EQ(*StatusBarControllerTestSeam(bar).lastOutsideMouseDown(), loop.now());
}

struct ArrowLookCase {
    MenuBarPresentation presentation;
    bool shelfOpen;
    std::string symbol;
    // Button title expected when the platform has no image for `symbol`.
    std::string fallback;
};

TEST_F(StatusBarConstruction, TheArrowFollowsTheFlagsWithATextFallback)
{
    const ArrowLookCase cases[] = {
        {MenuBarPresentation::collapsed, false, "chevron.left", "\xE2\x97\x80"},
        {MenuBarPresentation::shelfExpanded, false, "chevron.down", "\xE2\x96\xBC"},
        {MenuBarPresentation::deepExpanded, false, "chevron.down.circle.fill", "\xE2\x96\xBC\xC2\xB7"},
        // The open shelf shows its own symbol; the text fallback still follows the folded bar.
        {MenuBarPresentation::collapsed, true, "chevron.down", "\xE2\x97\x80"},
    };
    auto& bar = start();
    auto* button = bar.statusItem()->button();
    for (const auto& c : cases) {
        show(bar, c.presentation);
        if (c.shelfOpen) {
            // Opened after `show()`, so the bar beneath is still folded when the arrow changes to
            // the open-shelf symbol.
            ASSERT_TRUE(bar.beginIconBarAccess());
        }
        ASSERT_TRUE(button->image());
        EXPECT_EQ(button->image()->symbolName, c.symbol);
        EXPECT_TRUE(button->title().empty());
        EXPECT_NE(button->toolTip().find('\n'), std::string::npos);

        // Takes the symbol away and redraws. Image and title replace each other: with an image the
        // title is empty, without one the title carries the fallback.
        desktop.options().missingSymbols.insert(c.symbol);
        StatusBarControllerTestSeam(bar).updateButtonAppearance();
        EXPECT_FALSE(button->image());
        EXPECT_EQ(button->title(), c.fallback);
        // Needed before the next round: the second and fourth cases share "chevron.down", so a
        // symbol left missing would fail the later one.
        desktop.options().missingSymbols.clear();
        if (c.shelfOpen)
            bar.endIconBarAccess();
    }
}

TEST_F(StatusBarConstruction, AChangeOfLanguageRestylesTheOwnItemsOnTheNextTurn)
{
    auto& bar = start();
    auto& strings = LocalizationManager::shared();
    // These button pointers are kept across the language change, so the checks below also show
    // that the existing buttons are restyled in place.
    const auto* arrow = bar.statusItem()->button();
    const auto* fold = StatusBarControllerTestSeam(bar).separatorStatusItem()->button();
    const std::string englishArrow = arrow->toolTip();
    const std::string englishFold = fold->toolTip();

    strings.setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(arrow->toolTip(), englishArrow) << "the restyle hops to the main queue";
    loop.runUntilIdle();
    // The deep-expanded text is expected because start-up has not finished and the bar still
    // stands fully open.
    EXPECT_EQ(
        arrow->toolTip(), strings.tr("tooltip_status_deep_expanded") + "\n" + strings.tr("tooltip_right_click_menu"));
    EXPECT_NE(arrow->toolTip(), englishArrow);
    EXPECT_NE(fold->toolTip(), englishFold);
}

} // namespace
} // namespace tovalin
