#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "model/NativeVisibilityEngine.h"
#include "model/PlacementGuideSeam.h"
#include "model/StatusItemManager.h"
#include "platform/Menu.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/FoldPlaceholderPlacementStore.h"
#include "statusbar/FoldPlaceholderPolicy.h"
#include "statusbar/FrontmostTracker.h"
#include "statusbar/MenuBarSampler.h"
#include "statusbar/StoredOwnPosition.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovalin {

namespace {

using platform::eventMask;
using platform::EventType;

constexpr platform::EventMask kArrowSendMask
    = eventMask(EventType::leftMouseDown) | eventMask(EventType::leftMouseUp) | eventMask(EventType::rightMouseUp);
constexpr platform::EventMask kSeparatorSendMask
    = eventMask(EventType::leftMouseUp) | eventMask(EventType::rightMouseUp);

std::optional<std::string> bundleIDOfNotifiedApplication(const platform::Notification& notification)
{
    auto app = platform::applicationFromNotification(notification);
    return app ? app->bundleIdentifier : std::nullopt;
}

} // namespace

StatusBarController::StatusBarController(Environment& env)
    : m_env(env)
    , m_foldPlaceholder(std::make_unique<FoldPlaceholderController>(env,
          std::string(MenuBarVisibilityPolicy::foldSeparatorAutosaveName),
          std::string(MenuBarVisibilityPolicy::hiddenSeparatorAutosaveName)))
    , m_calibration(makeCalibration())
{
    m_firstFoldPending = !m_onboardingFinished.isFinished() || !m_env.defaults().has(SettingsKeys::cliffScreen.name);
    // The arrow starts the sampler as soon as it exists, so the helpers come first.
    createTimedHelpers();
    // The platform places an item by its stored position when it is created, so the positions
    // must be in place before any item exists.
    const double positionReach = seedPreferredPositions();
    createOwnItems(positionReach);
    m_calibration->restoreCliffCache();
    // The start-up collapse is not allowed yet, so this lays out everything shown.
    applyVisibilityNow();
    subscribe();
    installOutsideMouseDownMonitor();
    // Handing the inventory the menu bar's screen follows in didBecomeShared().
}

StatusBarController& StatusBarController::shared()
{
    return Environment::current().shared<StatusBarController>();
}

double StatusBarController::seedPreferredPositions()
{
    using namespace MenuBarVisibilityPolicy;
    using Positions = std::array<std::optional<double>, 3>;
    auto& defaults = m_env.defaults();
    const std::array<std::string_view, 3> names{
        toggleAutosaveName, foldSeparatorAutosaveName, hiddenSeparatorAutosaveName};
    const double reach = StoredOwnPosition::reachNow();
    std::array<StoredOwnPosition::Reading, 3> stored;
    for (size_t i = 0; i < names.size(); ++i)
        stored[i] = StoredOwnPosition::read(defaults, names[i], reach);
    // A stored position that names no place on the bar (a hand edit, another program) says
    // nothing of where the item stood. Seeding it from its neighbours would move the fold across
    // the user's items, so the fold separator and the divider take their place back from where
    // the placeholder last read beside them, when the placeholder still stands where it was read;
    // the arrow goes right of the fold separator and of every item on its right.
    const auto kept = FoldPlaceholderPlacementStore::load(defaults);
    const auto placeholder = StoredOwnPosition::read(defaults, FoldPlaceholderPolicy::autosaveName, reach).usable;
    const auto onBar = [reach](std::optional<double> position) {
        return position && storedPositionNamesAPlace(*position, reach) ? position : std::nullopt;
    };
    const bool keptHolds = kept && placeholder && kept->placeholder == *placeholder;
    Positions positions{stored[0].usable, stored[1].usable, stored[2].usable};
    std::array<std::string_view, 3> from{"fold", "placement", "placement"};
    if (keptHolds && stored[1].ignored)
        positions[1] = onBar(kept->fold);
    if (keptHolds && stored[2].ignored)
        positions[2] = onBar(kept->hidden);
    if (!positions[0] && stored[0].ignored && positions[1])
        positions[0] = arrowPositionRightOfFold(*positions[1]);
    for (size_t i = 0; i < names.size(); ++i) {
        if (stored[i].ignored)
            StoredOwnPosition::logIgnored(names[i], *stored[i].ignored, positions[i], from[i]);
    }
    const auto seeded = seededPreferredPositions(positions[0], positions[1], positions[2]);
    const Positions seededPositions = seeded ? Positions{seeded->arrow, seeded->fold, seeded->hidden} : Positions{};
    for (size_t i = 0; i < names.size(); ++i) {
        const auto key = platform::preferredPositionKey(names[i]);
        const bool ignored = stored[i].ignored.has_value();
        const auto value = positions[i] ? positions[i] : seededPositions[i];
        if (value && (ignored || !stored[i].usable))
            defaults.set(key, platform::PropertyValue(*value));
        else if (ignored)
            defaults.remove(key);
    }
    return reach;
}

void StatusBarController::createOwnItems(double positionReach)
{
    createOwnItem(CalibrationHost::OwnItem::arrow);
    createOwnItem(CalibrationHost::OwnItem::foldSeparator);
    m_foldPlaceholder->install(positionReach);
    createOwnItem(CalibrationHost::OwnItem::divider);
}

void StatusBarController::createOwnItem(CalibrationHost::OwnItem which)
{
    using namespace MenuBarVisibilityPolicy;
    using OwnItem = CalibrationHost::OwnItem;
    auto& bar = m_env.statusBar();
    auto act = [this, token = m_liveness.token()](void (StatusBarController::*action)(platform::StatusBarButton&)) {
        return [this, token, action](platform::StatusBarButton& sender) {
            if (token.alive())
                (this->*action)(sender);
        };
    };
    // The two separators differ only in their slot, name, click and look.
    using Click = void (StatusBarController::*)(platform::StatusBarButton&);
    using Style = void (StatusBarController::*)(platform::StatusBarButton*, bool);
    auto makeSeparator
        = [&](std::shared_ptr<platform::StatusItem>& slot, std::string_view name, Click click, Style style) {
              slot = bar.statusItem(expandedSeparatorLength);
              slot->setAutosaveName(std::string(name));
              slot->setVisible(true);
              if (auto* button = slot->button()) {
                  button->setAction(act(click));
                  button->sendActionOn(kSeparatorSendMask);
                  (this->*style)(button, false);
              }
          };
    switch (which) {
    case OwnItem::arrow:
        m_statusItem = bar.statusItem(platform::kVariableStatusItemLength);
        m_statusItem->setAutosaveName(std::string(toggleAutosaveName));
        m_statusItem->setVisible(true);
        if (auto* button = m_statusItem->button()) {
            updateButtonAppearance();
            button->setAction(act(&StatusBarController::statusItemClicked));
            button->sendActionOn(kArrowSendMask);
            startMenuBarSampling();
        }
        return;
    case OwnItem::foldSeparator:
        makeSeparator(m_separatorStatusItem, foldSeparatorAutosaveName, &StatusBarController::separatorClicked,
            &StatusBarController::styleFoldSeparator);
        return;
    case OwnItem::divider:
        makeSeparator(m_alwaysHiddenSeparatorStatusItem, hiddenSeparatorAutosaveName,
            &StatusBarController::alwaysHiddenSeparatorClicked, &StatusBarController::styleHiddenSeparator);
        return;
    }
}

void StatusBarController::hopToMain(std::function<void(StatusBarController&)> work)
{
    m_env.mainQueue().async([this, token = m_liveness.token(), work = std::move(work)] {
        if (token.alive())
            work(*this);
    });
}

void StatusBarController::subscribe()
{
    auto& center = m_env.notifications();
    auto& workspace = m_env.workspace().notificationCenter();
    auto token = m_liveness.token();
    auto hop = [this](std::function<void(StatusBarController&)> work) {
        return [this, work = std::move(work)](const platform::Notification&) { hopToMain(work); };
    };

    m_cancellables.push_back(center.addObserver(std::string(NotificationNames::itemCategoryDidChange),
        hop([](StatusBarController& bar) { bar.scheduleApply(); })));
    m_cancellables.push_back(center.addObserver(std::string(NotificationNames::menuBarCatalogDidChange),
        hop([](StatusBarController& bar) { bar.scheduleApply(); })));
    m_cancellables.push_back(center.addObserver(std::string(platform::kScreenParametersDidChange),
        hop([](StatusBarController& bar) { bar.handleScreenParametersChange(); })));
    for (auto name : {platform::kWorkspaceDidWake, platform::kWorkspaceActiveSpaceDidChange})
        m_cancellables.push_back(workspace.addObserver(
            std::string(name), hop([](StatusBarController& bar) { bar.handleWakeOrSpaceChange(); })));
    m_cancellables.push_back(workspace.addObserver(std::string(platform::kWorkspaceDidActivateApplication),
        hop([](StatusBarController& bar) { bar.noteFrontmostApplication(); })));
    for (auto name : {platform::kWorkspaceDidLaunchApplication, platform::kWorkspaceDidTerminateApplication}) {
        m_cancellables.push_back(workspace.addObserver(std::string(name), [this](const platform::Notification& n) {
            // Read on the posting thread: the notification is gone by the time the hop runs.
            auto bundleID = bundleIDOfNotifiedApplication(n);
            hopToMain([bundleID](StatusBarController& bar) { bar.noteMenuBarMembershipChanged(bundleID); });
        }));
    }
    // Menu tracking is counted at once: the auto-collapse asks for it while the menu is open.
    m_cancellables.push_back(
        center.addObserver(std::string(platform::kMenuDidBeginTracking), [this, token](const platform::Notification&) {
            if (token.alive())
                ++m_menuTrackingCount;
        }));
    m_cancellables.push_back(
        center.addObserver(std::string(platform::kMenuDidEndTracking), [this, token](const platform::Notification&) {
            if (token.alive())
                m_menuTrackingCount = std::max(0, m_menuTrackingCount - 1);
        }));
    m_cancellables.push_back(center.addObserver(std::string(NotificationNames::nativeVisibilityAvailabilityDidChange),
        [this, token](const platform::Notification&) {
            // The inventory's lists depend on the engine whether or not the bar is still here.
            StatusItemManager::shared().scanRunningApplications();
            // At once: the engine gave up and released its allow-list, and until the separators
            // are laid out the bar would show every item.
            if (token.alive())
                applyVisibilityNow();
        }));
    m_cancellables.push_back(center.addObserver(std::string(NotificationNames::appLanguageDidChange),
        hop([](StatusBarController& bar) { bar.updateLanguageStrings(); })));
}

void StatusBarController::handleScreenParametersChange()
{
    m_calibration->allowAutomaticOrderRepairOffer();
    m_calibration->screensChanged();
    holdHiddenItemsAcrossScreenChange();
    // The apply asks for the allow-list afresh; released first, the bar would show every item
    // until the new one is in force.
    if (nativeEngineAvailable())
        NativeVisibilityEngine::shared().renewOnNextCollapse();
    scheduleApply();
    FirstLaunchCoachSeam::shared().relayout();
    PlacementGuideSeam::shared().reposition();
    if (m_preferencesWindow && m_preferencesWindow->isVisible())
        clampOnScreen(*m_preferencesWindow);
    m_calibration->scheduleOrderRepairCheck();
}

void StatusBarController::handleWakeOrSpaceChange()
{
    m_calibration->allowAutomaticOrderRepairOffer();
    if (nativeEngineAvailable())
        NativeVisibilityEngine::shared().renewOnNextCollapse();
    scheduleApply();
    m_calibration->scheduleOrderRepairCheck();
}

void StatusBarController::installOutsideMouseDownMonitor()
{
    m_outsideMouseMonitor = m_env.input().addGlobalMonitor(
        eventMask(EventType::leftMouseDown), [this, token = m_liveness.token()](const platform::Event&) {
            if (token.alive())
                m_lastOutsideMouseDown = m_env.clock().now();
        });
}

void StatusBarController::didBecomeShared()
{
    auto& inventory = StatusItemManager::shared();
    // Installing refreshes the attribution of the menu-bar windows once.
    inventory.installMenuBarScreen([this, token = m_liveness.token()]() -> std::optional<platform::Rect> {
        if (!token.alive())
            return std::nullopt;
        auto screen = screenForStatusItem();
        return screen ? std::optional<platform::Rect>(screen->frame) : std::nullopt;
    });
}

} // namespace tovalin
