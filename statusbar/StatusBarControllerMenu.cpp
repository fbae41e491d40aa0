/*
 * Builds the arrow's context menu, shows it, and carries out the commands chosen from it.
 * makeContextMenu binds each entry to a small function that calls one controller method, and
 * showContextMenu attaches the menu to the arrow just long enough to track it. The commands pass
 * the work on to the shelf, the expand and collapse methods, calibration, the preferences window
 * or the workspace. Commands that change the bar are held back until onboarding is finished,
 * either here or in expandWith.
 */
#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/HotkeyManager.h"
#include "app/LocalizationManager.h"
#include "app/PreferenceTab.h"
#include "app/SystemVersionGates.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "model/MenuBarSettingsLink.h"
#include "model/NativeVisibilityEngine.h"
#include "model/PlacementGuideSeam.h"
#include "platform/Menu.h"
#include "statusbar/IconShelfSeam.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovalin {

namespace {

constexpr std::string_view kMenuTitle = "Tovalin Pro";
} // namespace

// Called afresh for each showing, so the conditional entries and the hot key reflect the state at
// that moment.
std::shared_ptr<platform::Menu> StatusBarController::makeContextMenu()
{
    auto menu = std::make_shared<platform::Menu>(std::string(kMenuTitle));
    const auto& strings = LocalizationManager::shared();
    const auto token = m_liveness.token();
    // The menu may outlive the controller in a test's hands; a late choice then does nothing.
    using Command = void (*)(StatusBarController&);
    // Adds one entry, in the order of the calls. The command is a plain function pointer, so the
    // lambdas passed in must capture nothing and receive the controller as their argument.
    auto entry = [&](std::string_view key, Command command, std::string keyEquivalent, std::optional<uint64_t> mask) {
        platform::MenuItem item;
        item.title = strings.tr(key);
        item.action = [this, token, command] {
            if (token.alive())
                command(*this);
        };
        item.keyEquivalent = std::move(keyEquivalent);
        item.keyEquivalentModifierMask = mask;
        menu->addItem(std::move(item));
    };
    // A mask of zero states that there are no modifiers, while an absent mask leaves the choice to
    // the platform. The two are not interchangeable.
    constexpr std::optional<uint64_t> noModifiers = uint64_t{0};
    constexpr std::optional<uint64_t> platformDefault = std::nullopt;

    auto& hotkey = HotkeyManager::shared();
    entry(
        "iconbar.title", [](StatusBarController& bar) { bar.menuOpenIconBar(); }, "", noModifiers);
    entry(
        "iconbar.expand", [](StatusBarController& bar) { bar.menuExpandFolded(); }, "", noModifiers);
    // A hot key off the letter keys shows no key here, but keeps its modifiers.
    entry(
        "menu_show_all", [](StatusBarController& bar) { bar.menuShowAll(); }, hotkey.keyEquivalent(HotkeySlot::deep),
        hotkey.modifierMask(HotkeySlot::deep));
    entry(
        "menu_collapse", [](StatusBarController& bar) { bar.menuCollapse(); }, "", noModifiers);
    entry(
        "menu_arrange", [](StatusBarController& bar) { bar.menuArrange(); }, "", noModifiers);
    if (SystemVersionGates::systemHidesMenuBarItems(m_env.system().osMajorVersion()))
        entry(
            "menu_hide_in_settings", [](StatusBarController& bar) { bar.menuHideInSettings(); }, "", noModifiers);
    // Offered only while folding is ineffective, the same state in which toggleBar shows its
    // notice instead of folding.
    if (!m_foldingEffective.get())
        entry(
            "menu_repair_order", [](StatusBarController& bar) { bar.repairMenuBarOrder(); }, "", noModifiers);
    menu->addItem(platform::MenuItem::separator());
    entry(
        "menu_preferences", [](StatusBarController& bar) { bar.openPreferences(); }, ",", platformDefault);
    entry(
        "tab_about", [](StatusBarController& bar) { bar.menuShowAbout(); }, "", platformDefault);
    entry(
        "menu_quit", [](StatusBarController& bar) { bar.quitApp(); }, "q", platformDefault);
    return menu;
}

void StatusBarController::showContextMenu()
{
    // The shelf closes before the menu is built, and does so even when there turns out to be no
    // arrow button.
    IconShelfSeam::shared().close();
    auto menu = makeContextMenu();
    // Held here: the arrow may be replaced while its menu is tracked.
    auto arrow = m_statusItem;
    auto* button = arrow ? arrow->button() : nullptr;
    if (!button) {
        Diag::log("showContextMenu: no arrow button to show the menu at");
        return;
    }
    // The menu always opens at the arrow, whichever item was right-clicked. Tracking returns
    // after the menu closed; the arrow then goes back to sending its action.
    arrow->setMenu(menu);
    button->performClick();
    arrow->setMenu(nullptr);
}

void StatusBarController::menuOpenIconBar()
{
    IconShelfSeam::shared().show(std::nullopt);
}

// Needs no onboarding check of its own: expandWith refuses before it changes anything.
void StatusBarController::menuExpandFolded()
{
    expandBar(false, true);
}

void StatusBarController::menuShowAll()
{
    if (refuseUntilOnboarded())
        return;
    expandBar(true, true);
}

void StatusBarController::menuCollapse()
{
    // Passing the reason makes the refusal log a withheld collapse; the bar then opens fully and
    // the coach appears.
    if (refuseUntilOnboarded(CollapseReason::menu))
        return;
    collapseBar(CollapseReason::menu);
}

void StatusBarController::menuArrange()
{
    // Checked before the branch, because the route through the preferences never reaches the check
    // in expandWith.
    if (refuseUntilOnboarded())
        return;
    if (nativeEngineAvailable()) {
        // The system hides the icons itself: arranging means choosing tiers, not dragging.
        PreferenceTabs::select(m_env.defaults(), PreferenceTab::items);
        openPreferences();
        return;
    }
    // The deep expansion comes first, so that the tour starts on a bar that is already opened out.
    expandBar(true, true);
    PlacementGuideSeam::shared().startSlotTour();
}

void StatusBarController::menuHideInSettings()
{
    const auto url = MenuBarSettingsLink::url(m_env.system().osMajorVersion());
    if (!m_env.workspace().openURL(url))
        Diag::log("menuHideInSettings: could not open " + std::string(url));
}

void StatusBarController::repairMenuBarOrder()
{
    m_calibration->repairMenuBarOrder();
}

void StatusBarController::menuShowAbout()
{
    // The tab is selected before the window opens, and openPreferences leaves that choice alone
    // when it is given no bundle to focus.
    PreferenceTabs::select(m_env.defaults(), PreferenceTab::about);
    openPreferences();
}

void StatusBarController::quitApp()
{
    m_env.workspace().terminateCurrentApplication();
}

} // namespace tovalin
