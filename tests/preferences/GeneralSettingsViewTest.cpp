/*
 * Drives the General page of the preferences window and compares three things after each action:
 * what the controls show, what is stored in the defaults, and what reached the simulated login
 * items, status bar or notification centre. A test usually prepares the simulated system first,
 * opens the window, then clicks or chooses and calls settle so that the changes arrive before it
 * looks. Settings are also written behind the page's back, to check that an open page follows the
 * store. The last tests cover the language menu, down to the pixels of its check marks.
 */
#include "preferences/views/GeneralSettingsView.h"
#include "app/LocalizationManager.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/SwitchControl.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::LoginItemStatus;
using platform::PropertyValue;

// Adds shortcuts for the launch-at-login row. They look up the control or the stored value again
// on each call, so they stay right after the window is closed and reopened or the page changes.
class GeneralSettingsViewTest : public testing::PreferencesFixture {
protected:
    GeneralSettingsView& general()
    {
        auto* view = dynamic_cast<GeneralSettingsView*>(page());
        EXPECT_TRUE(view);
        return *view;
    }
    // Null when the button is missing or is another kind of control, so asserting on it checks the
    // type as well.
    qt::SwitchControl* launchSwitch()
    {
        return dynamic_cast<qt::SwitchControl*>(button("Launch Tovalin Pro at Login"));
    }
    // The settings button stands for the whole approval note; the tests check its caption
    // separately where it matters.
    bool approvalShown() { return button("Open Login Items Settings") != nullptr; }
    // Empty when the key is absent or not a bool. A comparison with false therefore fails if
    // nothing was stored, instead of passing by a default.
    std::optional<bool> storedLaunchAtLogin()
    {
        auto read = defaults.readBool("launchAtLogin");
        return read.ok() ? std::optional<bool>(read.value) : std::nullopt;
    }
    sim::SimulatedLoginItems& loginItems() { return desktop.loginItems(); }
};

TEST_F(GeneralSettingsViewTest, OpeningShowsTheLoginItemsRealStateWithoutRegistering)
{
    const struct {
        const char* name;
        LoginItemStatus status;
        bool on;
        bool approval;
    } cases[] = {
        {"enabled while the mirror says off", LoginItemStatus::enabled, true, false},
        {"waiting for approval", LoginItemStatus::requiresApproval, true, true},
        {"not registered", LoginItemStatus::notRegistered, false, false},
        {"not found", LoginItemStatus::notFound, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a stored false. For the first two the value must turn true, which
        // shows that opening copies the service's state into the store and not the other way
        // round.
        defaults.set("launchAtLogin", PropertyValue(false));
        sim::LoginItemsOptions options;
        options.status = c.status;
        loginItems().load(options);
        open();
        ASSERT_TRUE(launchSwitch());
        // Waiting for approval counts as on: the switch is checked and only the note tells the two
        // states apart.
        EXPECT_EQ(launchSwitch()->isChecked(), c.on);
        EXPECT_EQ(storedLaunchAtLogin(), c.on);
        EXPECT_EQ(approvalShown(), c.approval);
        EXPECT_EQ(shows("macOS still needs approval in Login Items. The switch stays on."), c.approval);
        // Opening may read the status but must not change it, so both counters stay at zero.
        EXPECT_EQ(loginItems().registerCalls() + loginItems().unregisterCalls(), 0);
        window()->close();
    }
}

TEST_F(GeneralSettingsViewTest, TheApprovalNoteAndItsButtonLineUpWithTheRowText)
{
    sim::LoginItemsOptions options;
    options.status = LoginItemStatus::requiresApproval;
    loginItems().load(options);
    open();
    settle();
    // Finds the visible label with exactly this text and returns the left edge of its contents in
    // root coordinates. Using the contents rather than the widget leaves margins out, so labels
    // with different margins can be compared. If none matches, it records a failure and returns
    // -1.
    const auto textLeft = [&](const QString& text) {
        for (auto* label : root().findChildren<QLabel*>())
            if (label->isVisibleTo(&root()) && label->text() == text)
                return label->mapTo(&root(), label->contentsRect().topLeft()).x();
        ADD_FAILURE() << "no text " << text.toStdString();
        return -1;
    };
    const int rowText = textLeft(QStringLiteral("Launch Tovalin Pro at Login"));
    EXPECT_EQ(textLeft(QStringLiteral("macOS still needs approval in Login Items. The switch stays on.")), rowText);
    auto* settings = button("Open Login Items Settings");
    ASSERT_TRUE(settings);
    // The button is measured by its own outer edge, not by its title, so its border lines up with
    // the text above.
    EXPECT_EQ(settings->mapTo(&root(), QPoint(0, 0)).x(), rowText);
    QWidget* frame = windows.frameOf(*window());
    ASSERT_TRUE(frame);
    // The directory macro has to be a string literal, since it is joined to the file name at
    // compile time.
    EXPECT_TRUE(qt::Screenshot::savePng(
        qt::Screenshot::capture(*frame), QStringLiteral(TOVALIN_SCREENSHOT_DIR "/preferences-login-approval.png")));
}

// All steps share one window and one simulated service. The call counters keep adding up and each
// click turns over the state left by the step before, so the steps cannot be reordered or removed
// alone.
TEST_F(GeneralSettingsViewTest, TheSwitchGoesThroughEachResultOfTheLoginItemService)
{
    // Enabled.
    open();
    launchSwitch()->click();
    settle();
    EXPECT_EQ(loginItems().registerCalls(), 1);
    EXPECT_EQ(loginItems().status(), LoginItemStatus::enabled);
    EXPECT_TRUE(launchSwitch()->isChecked());
    EXPECT_EQ(storedLaunchAtLogin(), true);
    EXPECT_FALSE(approvalShown());

    // Off again: unregistered.
    launchSwitch()->click();
    settle();
    EXPECT_EQ(loginItems().unregisterCalls(), 1);
    EXPECT_FALSE(launchSwitch()->isChecked());

    // Needs approval: the switch stays on with the caption and the settings button.
    loginItems().setStatusAfterRegister(LoginItemStatus::requiresApproval);
    // The switch is off at this point, so the click registers, and the service answers with the
    // status set just above.
    launchSwitch()->click();
    settle();
    EXPECT_EQ(loginItems().registerCalls(), 2);
    EXPECT_TRUE(launchSwitch()->isChecked());
    EXPECT_TRUE(general().loginItemNeedsApproval());
    ASSERT_TRUE(approvalShown());
    click("Open Login Items Settings");
    EXPECT_EQ(loginItems().settingsOpened(), 1);

    // Turned off while waiting: unregistered, the caption goes.
    launchSwitch()->click();
    settle();
    // A login item that waits for approval is already registered, so turning the switch off has to
    // unregister it.
    EXPECT_EQ(loginItems().unregisterCalls(), 2);
    EXPECT_FALSE(launchSwitch()->isChecked());
    EXPECT_FALSE(approvalShown());

    // Failure: the switch turns itself back off and shows no caption.
    loginItems().setRegisterError(platform::LoginItemError{"error 1", "Operation not permitted"});
    launchSwitch()->click();
    settle();
    // The failed attempt still counts as a call. What must not remain is its effect: switch and
    // stored value both go back to off.
    EXPECT_EQ(loginItems().registerCalls(), 3);
    EXPECT_FALSE(launchSwitch()->isChecked());
    EXPECT_EQ(storedLaunchAtLogin(), false);
    EXPECT_FALSE(approvalShown());
    EXPECT_TRUE(log.contains("state", "launch-at-login failed: Operation not permitted"));
}

TEST_F(GeneralSettingsViewTest, BelowOS13NothingReachesTheLoginItemService)
{
    system.update([](auto& values) { values.osMajorVersion = 12; });
    // Stored as on before opening, so that the forced change to off can be seen.
    defaults.set("launchAtLogin", PropertyValue(true));
    open();
    ASSERT_TRUE(launchSwitch());
    EXPECT_FALSE(launchSwitch()->isEnabled());
    EXPECT_FALSE(launchSwitch()->isChecked()) << "forced off on show";
    EXPECT_EQ(storedLaunchAtLogin(), false);

    // Even a value written directly reaches nothing.
    defaults.set("launchAtLogin", PropertyValue(true));
    // The window is still open, so this gives the page the chance to react to the changed value.
    settle();
    EXPECT_FALSE(approvalShown());
    EXPECT_EQ(loginItems().callsWhileUnavailable(), 0);
    EXPECT_EQ(loginItems().registerCalls() + loginItems().unregisterCalls(), 0);
}

TEST_F(GeneralSettingsViewTest, TheDelayMenuStoresTheDelayThatTheNextAutoCollapseUses)
{
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.finishStartup();
    open();
    EXPECT_TRUE(button("Auto-Collapse Delay"));
    EXPECT_EQ(button("Auto-Collapse Delay")->text().toStdString(), "8.0 seconds (Recommended)");
    std::vector<std::string> items;
    for (auto* action : menuItems("Auto-Collapse Delay"))
        items.push_back(action->text().toStdString());
    EXPECT_EQ(
        items, (std::vector<std::string>{"2.5 seconds", "3.5 seconds", "5.0 seconds", "8.0 seconds (Recommended)"}));
    // No entry is checked at first, not even the one whose delay the button shows.
    const auto delayItems = menuItems("Auto-Collapse Delay");
    EXPECT_TRUE(
        std::none_of(delayItems.begin(), delayItems.end(), [](QAction* action) { return action->isChecked(); }));

    choose("Auto-Collapse Delay", "2.5 seconds");
    EXPECT_EQ(defaults.readNumber("autoCollapseDelay").valueOr(0), 2.5);
    EXPECT_EQ(button("Auto-Collapse Delay")->text().toStdString(), "2.5 seconds");

    desktop.movePointer({700, 400});
    bar.expandBar(false, true);
    ASSERT_TRUE(bar.isExpanded().get());
    // 2.4 stops just before the chosen 2.5 seconds and the next 0.2 ends at 2.6, just after. The
    // chosen delay is thus in force, since with the initial 8.0 the bar would still be open.
    loop.advance(2.4);
    EXPECT_TRUE(bar.isExpanded().get());
    loop.advance(0.2);
    EXPECT_FALSE(bar.isExpanded().get());

    // A value written elsewhere is shown as stored.
    defaults.set("autoCollapseDelay", PropertyValue(12.0));
    settle();
    // 12 is none of the four menu entries, yet the button shows it with one decimal and does not
    // fall back to the recommended delay.
    EXPECT_EQ(button("Auto-Collapse Delay")->text().toStdString(), "12.0 seconds");
}

TEST_F(GeneralSettingsViewTest, TheNoticeSwitchReadsOnWhenAbsentAndStoresWhatItShows)
{
    open();
    auto* notices = dynamic_cast<qt::SwitchControl*>(button("Notice when a new app launches"));
    ASSERT_TRUE(notices) << "a switch, not a checkbox";
    EXPECT_TRUE(notices->isChecked());
    notices->click();
    settle();
    // The fallback is true, so false can only come from a value that the click really stored.
    EXPECT_EQ(defaults.readBool(SettingsKeys::newAppNotices.name).valueOr(true), false);
    // The manager follows the same setting at once, without being told separately.
    EXPECT_FALSE(StatusItemManager::shared().noticesEnabled());
}

// A person turns a switch over with the pointer, with the keyboard, or through Accessibility,
// which sees a checkable control with its state and its name.
TEST_F(GeneralSettingsViewTest, TheSwitchTurnsOverByAClickTheKeyboardAndAccessibility)
{
    open();
    auto* notices = dynamic_cast<qt::SwitchControl*>(button("Notice when a new app launches"));
    ASSERT_TRUE(notices);
    // Reads the store anew on each call and takes an absent key as on, just as the switch does.
    auto stored = [&] { return defaults.readBool(SettingsKeys::newAppNotices.name).valueOr(true); };
    // Qt keeps ownership of the interface, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notices);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Notice when a new app launches");
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_TRUE(accessible->state().checked);

    // Sends real mouse events to the widget. The three ways alternate, on to off, off to on and on
    // to off, so each check sees a change made by its own step.
    QTest::mouseClick(notices, Qt::LeftButton, {}, notices->rect().center());
    settle();
    EXPECT_FALSE(notices->isChecked());
    EXPECT_FALSE(stored());
    EXPECT_FALSE(accessible->state().checked);

    // Gives the switch the focus before the space key is sent to it.
    notices->setFocus();
    QTest::keyClick(notices, Qt::Key_Space);
    settle();
    EXPECT_TRUE(notices->isChecked());
    EXPECT_TRUE(stored());

    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_FALSE(notices->isChecked());
    EXPECT_FALSE(stored());

    // Disabled, it turns over by none of them.
    notices->setEnabled(false);
    // The switch is off from the step before, so a turn by the mouse or by Accessibility would
    // show as on here and in the store.
    QTest::mouseClick(notices, Qt::LeftButton, {}, notices->rect().center());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_FALSE(notices->isChecked());
    EXPECT_FALSE(stored());
}

TEST_F(GeneralSettingsViewTest, TheLanguageMenuChangesEveryTextOfTheOpenWindow)
{
    open();
    // Taken before the change, to be compared with the German texts position by position. This
    // needs the same number of texts in the same order, hence the size assertion further down.
    const auto english = texts();
    auto items = menuItems("Follow System");
    ASSERT_EQ(items.size(), 10);
    std::vector<std::string> names;
    // Adding the mark to the name lets one comparison cover the entries, their order and which of
    // them is checked.
    for (auto* action : items)
        names.push_back(action->text().toStdString() + (action->isChecked() ? " ✓" : ""));
    EXPECT_EQ(names,
        (std::vector<std::string>{"Follow System ✓", "English", "简体中文", "繁體中文", "日本語", "한국어", "Deutsch",
            "Français", "Español", "Português"}));

    choose("Follow System", "Deutsch");
    EXPECT_EQ(defaults.readString("app_language").valueOr(""), "de");
    EXPECT_EQ(window()->title(), "Tovalin Pro · Einstellungen");
    const auto german = texts();
    ASSERT_EQ(german.size(), english.size());
    // Every text changed; the symbols are pictures, not texts.
    std::vector<std::string> unchanged;
    for (size_t i = 0; i < english.size(); ++i) {
        if (english[i] == german[i])
            unchanged.push_back(english[i]);
    }
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // texts that stayed English.
    EXPECT_EQ(unchanged, std::vector<std::string>{});
    EXPECT_TRUE(shows("Allgemein"));
    EXPECT_TRUE(button("Deutsch")) << "the menu names the chosen language in its own tongue";
    // The entry for the system language is translated like any other text, unlike the language
    // names.
    EXPECT_EQ(menuItems("Deutsch").at(0)->text().toStdString(), "Systemsprache");

    // The language already current is stored and announced again.
    int announced = 0;
    auto token = env.notifications().addObserver("appLanguageDidChange", [&](const auto&) { ++announced; });
    // The first argument finds the menu by the text it shows now, the second names the entry to
    // choose.
    choose("Deutsch", "Deutsch");
    // The observer was added after the first choice, so the one announcement belongs to choosing
    // the current language again.
    EXPECT_EQ(announced, 1);
}

TEST_F(GeneralSettingsViewTest, TheLanguageMenuMarksOnlyTheCurrentLanguageWithACheckMark)
{
    open();
    auto* menu = qobject_cast<QPushButton*>(button("Follow System"))->menu();
    ASSERT_TRUE(menu);
    // The menu has not been popped up, so it is given its natural size before it is drawn into an
    // image.
    menu->adjustSize();
    const QImage drawn = menu->grab().toImage();
    // The room before each entry's text: ink there is a mark (a check mark, or an empty box).
    const auto marked = [&](QAction* action) {
        // Takes the grey value near the entry's right end as the background, then scans the 20
        // columns from left + 2 to left + 21. One pixel that differs by more than 24 counts as a
        // mark: on a background of 240, a pixel of 215 does and one of 216 does not. Menu
        // positions serve directly as image pixels, which assumes a device pixel ratio of 1.
        const QRect entry = menu->actionGeometry(action);
        const int paper = qGray(drawn.pixel(entry.right() - 2, entry.center().y()));
        for (int y = entry.top() + 2; y < entry.bottom() - 1; ++y)
            for (int x = entry.left() + 2; x < entry.left() + 22; ++x)
                if (std::abs(qGray(drawn.pixel(x, y)) - paper) > 24)
                    return true;
        return false;
    };
    std::vector<std::string> withMark;
    for (auto* action : menu->actions())
        if (marked(action))
            withMark.push_back(action->text().toStdString());
    // An empty box would count as ink too, so the unchecked entries must have nothing at all drawn
    // in front of them.
    EXPECT_EQ(withMark, std::vector<std::string>{"Follow System"});
}

} // namespace
} // namespace tovalin
