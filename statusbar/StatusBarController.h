#pragma once

#include "app/BarCommands.h"
#include "app/OnboardingStore.h"
#include "calibration/CalibrationHost.h"
#include "calibration/FrontMenusEnd.h"
#include "calibration/PublicCollapseSizing.h"
#include "model/PlacementAnchors.h"
#include "model/PlacementZone.h"
#include "model/StatusBarSeam.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Screens.h"
#include "platform/Signal.h"
#include "platform/StatusBar.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"
#include "statusbar/MenuBarPresentation.h"
#include "statusbar/PresentationRequest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class AutoCollapseScheduler;
struct BarApplyPlan;
struct MenuBarVisibilityPlan;
class CollapseCalibration;
class Environment;
class FoldPlaceholderController;
class FrontmostTracker;
class MenuBarSampler;

/// The one controller of the menu bar (`StatusBarController::shared()`). Main thread.
///
/// It owns the program's own status items (the arrow, the fold separator, the always-hidden
/// divider and the fold placeholder), the user's presentation request, and the hiding engine
/// that turns the tiers into separator lengths or a system allow-list. Calibration is reached
/// only through `calibration()`.
///
/// The public functions are the ones other folders call. The timed helpers and the calibration
/// reach the rest through the hosts nested here; tests through `StatusBarControllerTestSeam`.
///
/// Member definitions are spread over files by concern: StatusBarController.cpp (construction,
/// subscriptions), StatusBarControllerLooks.cpp, StatusBarControllerApply.cpp,
/// StatusBarControllerAnchors.cpp, StatusBarControllerFrameLog.cpp and
/// StatusBarControllerPreferences.cpp (the preferences window and screen operations),
/// StatusBarControllerTimers.cpp (auto-collapse, front application, sampling),
/// StatusBarControllerPresentation.cpp, StatusBarControllerCollapse.cpp,
/// StatusBarControllerStartup.cpp, StatusBarControllerShelfHooks.cpp (the Icon Shelf's hold on
/// the bar), StatusBarControllerPlacementChrome.cpp (the guide's), StatusBarControllerClicks.cpp
/// and StatusBarControllerMenu.cpp (the context menu and its commands).
class StatusBarController final : public BarCommands, public StatusBarSeam {
public:
    /// The separators' length while the bar is open, points.
    static constexpr double expandedSeparatorLength = 16;
    /// The program's own identifier, always allowed in the bar.
    static constexpr std::string_view ownBundleID = "com.zellaklabs.tovalin";

    /// Builds the whole bar: seeds the own items' positions, creates them, restores the
    /// calibration memory, applies once (fully open: the start-up collapse is not allowed yet),
    /// subscribes, and hands the inventory the menu bar's screen.
    explicit StatusBarController(Environment& env);
    ~StatusBarController() override;
    StatusBarController(const StatusBarController&) = delete;
    StatusBarController& operator=(const StatusBarController&) = delete;

    static StatusBarController& shared();
    /// The last construction step, once the environment holds the controller: hands the inventory
    /// the menu bar's screen, which makes it read the own items' anchors from here.
    void didBecomeShared();
    /// Called once when the application has finished its own start-up; from then on the bar
    /// may collapse.
    void finishStartup();

    /// The arrow, absent until it exists.
    std::shared_ptr<platform::StatusItem> statusItem() const { return m_statusItem; }
    CollapseCalibration& calibration() { return *m_calibration; }
    const CollapseCalibration& calibration() const { return *m_calibration; }

    // --- Published state ----------------------------------------------------------------------
    const platform::Published<bool>& isExpanded() const { return m_presentation.isExpanded(); }
    const platform::Published<bool>& isDeepExpanded() const { return m_presentation.isDeepExpanded(); }
    const platform::Published<bool>& alwaysVisibleAnchorReady() const { return m_alwaysVisibleAnchorReady; }
    const platform::Published<bool>& foldingEffective() const { return m_foldingEffective; }

    // --- Expand, toggle and collapse (StatusBarControllerPresentation.cpp, ...Collapse.cpp) ----
    void expandBar(bool deep, bool userInitiated) override;
    void toggleBar(bool deep) override;
    void collapseBar(std::string_view reason) override;
    void showOnboardingRefusal(std::optional<std::string_view> refusedCollapse) override;
    /// The first-launch coach finished: what calibration held back while it showed may run.
    void noteOnboardingCoachFinished();

    // --- Icon Shelf and external-menu hooks (StatusBarControllerShelfHooks.cpp) ----------------
    // The whole contract by which the Icon Shelf borrows the bar. Expected order:
    // beginIconBarAccess → (beginExternalMenuAccess → revealExternalMenuItem → the press → …
    // → endExternalMenuAccess)* → endIconBarAccess.

    /// The shelf is about to open: collapses the bar; true when the shelf may open.
    bool beginIconBarAccess();
    /// The shelf closed; an open bar gets its auto-collapse back.
    void endIconBarAccess();
    /// The shelf starts opening another application's item or menu.
    void beginExternalMenuAccess();
    /// That menu closed or the attempt ended; safe to call more than once.
    void endExternalMenuAccess();
    /// Ends the access begun as `access` (see `externalMenuAccessSerial`) only while no later
    /// one has begun: a late end from an earlier activation leaves the newer one's menu alone.
    void endExternalMenuAccess(uint64_t access);
    /// Counts the external-menu accesses begun; the current one is the last.
    uint64_t externalMenuAccessSerial() const { return m_externalMenuAccessSerial; }
    /// Lets one application's items through the native engine before the shelf presses one;
    /// `completion` gets the apply's result, or true at once without the native engine.
    void revealExternalMenuItem(std::string bundleID, std::function<void(bool)> completion);

    // --- Placement chrome (StatusBarControllerPlacementChrome.cpp) ----------------------------
    // What the placement guide borrows: the bar fully open, the separators shown, the taught
    // zone marked and a point to aim at.

    void beginPlacementChrome(PlacementZone zone, bool openedByCollapseAttempt, bool userInitiated);
    void clearPlacementChrome();
    const std::optional<PlacementZone>& placementZoneHighlight() const { return m_placementZoneHighlight; }
    /// The guide's manual-adjustment actions: the bar fully open with no auto-collapse pending.
    void revealMenuBarForManualPlacement();
    /// Where in the menu bar the guide points for `zone`; absent when the arrow cannot be read.
    std::optional<platform::Point> menuBarGuideAnchor(PlacementZone zone) const;
    /// Emphasizes the separators that bound the marked zone; nothing without a mark.
    void paintPlacementHighlight();

    // --- Commands other windows offer (StatusBarControllerMenu.cpp) --------------------------
    void menuHideInSettings();
    void repairMenuBarOrder();

    // --- Own-item anchors (StatusBarControllerAnchors.cpp) ------------------------------------
    std::optional<PlacementAnchors> currentPlacementAnchors() const override;
    /// The inventory's onboarding gate: a refusal shows the bar fully open with the coach.
    bool requireOnboardingFinished() override { return !refuseUntilOnboarded(); }

    // --- The preferences window -------------------------------------------------------------
    /// Builds the window on first use, then on every call: refreshes its title, centres it on the
    /// arrow's screen and brings it to the front. With a bundle identifier the window opens on
    /// the Menu Bar Items tab focused on that application.
    void openPreferences(std::optional<std::string_view> focusing = std::nullopt);
    /// The preferences window is on screen and key: what the user does now happens in it.
    bool preferencesWindowIsKey() const
    {
        return m_preferencesWindow && m_preferencesWindow->isVisible() && m_preferencesWindow->isKeyWindow();
    }

    // --- Where the own items are ------------------------------------------------------------
    /// The arrow's screen; before its first layout the main screen; the first screen when the
    /// arrow's cannot be told; absent without screens.
    std::optional<platform::Screen> screenForStatusItem() const;
    /// The item's button in global coordinates, absent when it has no button or window, or lies
    /// on no connected screen.
    std::optional<platform::Rect> buttonScreenRect(const platform::StatusItem& item) const;
    std::optional<platform::Rect> arrowButtonScreenRect() const;

private:
    /// Tests read the bar's inner state and drive its inner steps through this seam alone.
    friend class StatusBarControllerTestSeam;

    std::shared_ptr<platform::StatusItem> separatorStatusItem() const { return m_separatorStatusItem; }
    std::shared_ptr<platform::StatusItem> alwaysHiddenSeparatorStatusItem() const
    {
        return m_alwaysHiddenSeparatorStatusItem;
    }
    FoldPlaceholderController& foldPlaceholder() { return *m_foldPlaceholder; }

    /// Set once the start-up sequence allows the first collapse.
    bool startupCollapseAllowed() const { return m_startupCollapseAllowed; }
    bool manualPlacement() const { return m_presentation.request().manualPlacement(); }
    bool iconBarAccessActive() const { return m_iconBarAccessActive; }
    bool externalMenuAccessActive() const { return m_externalMenuAccessActive; }
    /// The application whose menu the Icon Shelf is opening; it joins the allow-list.
    const std::optional<std::string>& externalMenuBundleID() const { return m_externalMenuBundleID; }
    /// A ⌘-drag of a status item is under way (the sampler follows it).
    bool rearrangeDragActive() const;
    int menuTrackingCount() const { return m_menuTrackingCount; }
    std::optional<double> lastOutsideMouseDown() const { return m_lastOutsideMouseDown; }

    // Timed helpers (StatusBarControllerTimers.cpp).
    AutoCollapseScheduler& autoCollapse() { return *m_autoCollapse; }
    FrontmostTracker& frontmostTracker() { return *m_frontmostTracker; }
    MenuBarSampler& menuBarSampler() { return *m_sampler; }
    bool isMouseInMenuBar(platform::Point point) const;

    /// Ends a deep or placement state in the normal shelf instead of collapsing.
    void dropToNormalExpandedShelf(bool armShelfTimer);
    /// Keeps the bar fully open because folding cannot work now.
    void stayExpandedBecauseFoldingFailed(std::string_view reason, bool offerAutomaticRepair);
    /// Says under the arrow that folding is not in effect, offering the order repair.
    void presentFoldingIneffectiveNotice();
    const std::optional<std::string>& menusReleaseBundle() const { return m_menusReleaseBundle; }

    void refreshPlacementMarker();

    // Status item clicks (StatusBarControllerClicks.cpp).
    /// The arrow's action: left mouse-down records the press; left mouse-up folds, unfolds or
    /// reveals (the Icon Shelf on a notched screen); right mouse-up opens the context menu.
    void statusItemClicked(platform::StatusBarButton& sender);
    /// The fold separator's action: toggles the folded icons, or opens the context menu.
    void separatorClicked(platform::StatusBarButton& sender);
    /// The always-hidden divider's action: toggles everything, or opens the context menu.
    void alwaysHiddenSeparatorClicked(platform::StatusBarButton& sender);

    /// The arrow's left mouse-down being tracked; all absent without one.
    struct ArrowPress {
        std::optional<double> at;
        std::optional<platform::Point> point;
        std::optional<platform::Point> frameOrigin;
    };
    const ArrowPress& arrowPress() const { return m_arrowPress; }

    // Context menu and its commands (StatusBarControllerMenu.cpp).
    /// Builds the menu afresh and shows it at the arrow, whichever item was right-clicked.
    void showContextMenu();
    /// The menu as it would show now (the version gate, folding and the hot key read now).
    std::shared_ptr<platform::Menu> makeContextMenu();
    void menuOpenIconBar();
    void menuExpandFolded();
    void menuShowAll();
    void menuCollapse();
    void menuArrange();
    void menuShowAbout();
    void quitApp();

    // Start-up (StatusBarControllerStartup.cpp).
    void cancelStartupCollapseRetry();
    bool startupCollapsePending() const { return m_startupCollapsePending; }
    int startupCollapseRetryAttempt() const { return m_startupCollapseRetryAttempt; }
    const std::optional<std::string>& startupCollapseWithheldReason() const { return m_startupCollapseWithheldReason; }

    // Looks (StatusBarControllerLooks.cpp).
    /// Restyles the arrow from the flags; nothing without the arrow's button.
    void updateButtonAppearance();
    void styleFoldSeparator(platform::StatusBarButton* button, bool emphasized);
    void styleHiddenSeparator(platform::StatusBarButton* button, bool emphasized);
    /// Tool tips and accessibility texts of both separators.
    void labelSeparators();
    /// A non-empty title shows as text; an empty one shows the blank image.
    void showSeparatorButton(platform::StatusBarButton* button, const std::string& title);
    void updateLanguageStrings();

    // Applying the plan (StatusBarControllerApply.cpp).
    /// Makes the bar match the presentation in force: reads the bar and calibration, judges the
    /// plan (`planBarApply`), carries it out. `completion` gets true when the plan was carried
    /// out; with the separators it runs before they change.
    void applyVisibilityNow(std::function<void(bool)> completion = {});
    /// What an apply read (defined in StatusBarControllerApply.cpp).
    struct ApplyRead;
    /// Reads what the plan is judged from; calibration's part of the apply begins here.
    ApplyRead readForApply();
    /// Carries the plan out: the engine, the own items, the separators, what is published, the log
    /// lines and the placeholder, with calibration's steps at their fixed points.
    void carryOutApply(const ApplyRead& read, const BarApplyPlan& plan, std::function<void(bool)> completion);
    /// The allow-list engine's step; `completion` gets true at once on the spacers.
    void runHidingEngine(const BarApplyPlan& plan, std::function<void(bool)> completion);
    /// The divider's planned length and the one it gets (capped on the shelf).
    struct DividerLengths {
        double planned = 0;
        double target = 0;
    };
    DividerLengths dividerLengths(const ApplyRead& read, const BarApplyPlan& plan, bool measuring, bool screensChanged);
    /// While a cliff search holds the fold separator short of the fold: the divider's length that
    /// keeps the hidden items off the bar beside it, as the shelf would (while nothing tells where
    /// it stands, the longest length an item keeps its place at; the search's baseline reads it).
    /// The first search of a first start, with nothing measured yet, keeps its resting length.
    double dividerLengthWhileMeasuring(double foldLength);
    /// The longest length an own item keeps its place at on the arrow's screen.
    double longestItemLengthOnArrowScreen() const;
    /// The divider's length that keeps the hidden items off beside the front application's menus
    /// next to a fold separator of `foldLength`, as the shelf would; absent while the fold
    /// separator is not laid out on the arrow's screen.
    std::optional<double> dividerLengthBesideFold(double foldLength);
    /// Folded, the front application changed: until its change settles, the divider keeps the
    /// hidden items off beside its menus, wherever they end.
    void holdHiddenItemsBesideFrontMenus();
    /// The same while a search measures the fold: until its next length, the divider and the
    /// placeholder reach further for shorter menus, never less far.
    void holdHiddenItemsWhileMeasuring();
    /// Folded or with the folded items shown, the screens changed: before the bar lays itself out
    /// on them, the divider keeps the hidden items off where the fold separator will stand on the
    /// arrow's screen.
    void holdHiddenItemsAcrossScreenChange();
    /// How far the always-hidden divider's right edge stood from the fold separator's left edge,
    /// the placeholder's room aside, and whether the placeholder stood between them.
    struct DividerBesideFold {
        double gap = 0;
        bool placeholderBetween = false;
    };
    /// Read from the layout shown on `screen`, the fold at `fold`; absent where the divider is not
    /// in view left of it.
    std::optional<DividerBesideFold> dividerBesideFold(const platform::Rect& fold, const platform::Rect& screen) const;
    /// Folded at `foldLength` on the calibrated sizing: the divider's length that takes the hidden
    /// items off the bar beside whatever menus, where the per-item cap lets it; its resting length
    /// while no divider distance is known.
    double dividerLengthWhileFolded(double foldLength, const std::optional<FrontMenusEnd>& menusRead);
    /// Where the folded divider stands and what it reaches for: its arrow-facing edge, the arrow
    /// screen's left end, the menus' end there and the per-item cap.
    struct FoldedDividerPlace {
        double dividerMaxX = 0;
        double screenMinX = 0;
        double menusRight = 0;
        double itemCap = 0;
    };
    /// Absent while the menus' end, the divider distance or the fold separator's place on the
    /// arrow's screen is unknown.
    std::optional<FoldedDividerPlace> foldedDividerPlace(
        double foldLength, const std::optional<FrontMenusEnd>& menusRead);
    /// The divider's length at `place` once the placeholder between the separators has taken the
    /// room beyond the per-item cap it can carry, laid out for `presentation`.
    double dividerLengthBesidePlaceholder(FoldedDividerPlace place, MenuBarPresentation presentation);
    /// What the fold placeholder takes beyond its shelf length, standing between the separators.
    double placeholderBeyondShelf() const;
    /// How far right the fold separator moves once the bar lays out the placeholder standing right
    /// of it at its length now.
    double placeholderShiftRightOfFold() const;
    /// The fold separator's frame while it stands wholly on the arrow's `screen`: the divider is
    /// laid out beside it only there. Across a screen change, until the bar lays it out, where it will stand.
    std::optional<platform::Rect> foldSeparatorOnArrowScreen(const platform::Screen& screen) const;
    /// How much further left than on the shelf the divider stands, folded beside a fold separator
    /// of `foldLength`: the fold's and the placeholder's lengths beyond their shelf lengths.
    double foldedShiftBeyondShelf(double foldLength) const;
    /// Folded, with the separators hiding (the calibrated sizing, not the allow-list).
    bool foldedWithSeparators() const;
    /// `presentation` is shown, laid out by the separators' lengths (macOS 27 and later).
    bool shownWithSeparators(MenuBarPresentation presentation) const;
    /// Folded on the calibrated sizing: the divider takes its length beside the placeholder as it
    /// stands now (while a search measures, as the search has it).
    void keepFoldedDividerBesidePlaceholder(const std::optional<FrontMenusEnd>& menusRead);
    /// Sets the fold separator to a search's `length` with the divider beside it, in one layout.
    void setFoldLengthWhileMeasuring(double length);
    /// Sets both separators' looks and lengths; a fold separator held by a cliff probe keeps both.
    void setSeparators(const MenuBarVisibilityPlan& plan, double dividerLength, bool holdNormal);
    void logApply(const ApplyRead& read, const BarApplyPlan& apply, double dividerLength, bool holdNormal) const;
    /// Applies 0.15 s after the last of a burst of calls.
    void scheduleApply();
    /// The collapsed fold placeholder's length for the room the front application's menus leave
    /// beside a fold separator of `foldLength`; absent when not collapsed on the calibrated sizing
    /// or when the menus' end cannot be read. The menus are read here unless `menusRead` brings
    /// the apply's reading, which the fold's length was fitted to.
    std::optional<double> placeholderFit(MenuBarPresentation presentation,
        MenuBarVisibilityPolicy::PublicCollapseSizing sizing, double foldLength,
        const std::optional<FrontMenusEnd>& menusRead);
    /// Sizes the fold placeholder for the front application's menus without laying the rest of
    /// the bar out again (a change of front application that keeps the fold separator's length).
    void refitFoldPlaceholder();
    void keepOwnItemsVisible();
    MenuBarPresentation currentPresentation() const;
    MenuBarPresentationReading readPresentation() const;
    /// The front application's bundle identifier; "none" without one.
    std::string frontmostBundleID() const;

    // Own-item order and folding state (StatusBarControllerAnchors.cpp).
    /// Whether the own items stand divider | fold separator | arrow; absent when it cannot be
    /// told now.
    std::optional<bool> readAlwaysVisibleAnchor() const;
    /// The same, keeping the fold separator's frame it read first (left absent when it read none).
    std::optional<bool> readAlwaysVisibleAnchor(std::optional<platform::Rect>& foldFrame) const;
    /// Whether both separators stand on the bar with a frame to read.
    bool separatorsLaidOut() const;
    void publishFoldingEffective();

    // Own-item frame log (StatusBarControllerFrameLog.cpp).
    void scheduleFrameLog(std::string reason);
    void logOwnItemFrames(std::string_view reason);
    /// Both separators' buttons show the lengths set on them.
    bool separatorFramesSettled() const;
    std::string frameSummary(std::string_view label, const platform::StatusItem* item) const;
    static std::string rectText(const platform::Rect& rect);

    // The preferences window.
    /// Moves a window inside its screen's visible frame (8 pt margin) when it is not already.
    void clampOnScreen(platform::Window& window);
    /// True from the moment the preferences window is shown until it closes.
    bool keepPreferencesVisible() const { return m_keepPreferencesVisible; }
    /// The preferences window, absent until first opened, then kept for the run.
    std::shared_ptr<platform::Window> preferencesWindow() const { return m_preferencesWindow; }

    // Where the own items are.
    std::optional<platform::Screen> toggleScreen() const { return screenForStatusItem(); }
    /// The arrow's button; null without the arrow or its button.
    platform::StatusBarButton* statusButton() const;
    /// Whether the middle of the item's button is on some screen.
    bool statusItemIsOnScreen(const platform::StatusItem& item) const;
    /// The item's window is pushed off the bar (it shows nowhere, stacked behind the overflow
    /// chevron); false while it can be seen or cannot be read.
    bool statusItemIsPushedOff(const platform::StatusItem& item) const;

    static constexpr double kScreenMargin = 8.0;
    class TimerHosts;
    class CalibrationHosting;
    /// Makes the calibration with this controller as its host (StatusBarControllerCalibrationHost.cpp).
    std::unique_ptr<CollapseCalibration> makeCalibration();

    void placePreferencesWindow(platform::Window& window);
    std::vector<platform::Rect> screenFrames() const;

    // Construction (StatusBarController.cpp).
    /// How large a stored own position may be and name a place on the bar.
    double seedPreferredPositions();
    void createOwnItems(double positionReach);
    /// Creates one own item with its autosave name, action, send mask and look.
    void createOwnItem(CalibrationHost::OwnItem which);
    void subscribe();
    void installOutsideMouseDownMonitor();
    /// Runs `work` on the main queue later, unless the controller is gone by then.
    void hopToMain(std::function<void(StatusBarController&)> work);
    void handleScreenParametersChange();
    void handleWakeOrSpaceChange();
    // Hooks of the front-application tracking, start-up, placement chrome and sampling work.
    void createTimedHelpers();
    void noteFrontmostApplication();
    void noteMenuBarMembershipChanged(std::optional<std::string> bundleID);
    void startupCollapseFramesReady();
    void startMenuBarSampling();
    void recordArrowPress();
    /// Whether this release and the recorded press make a command-click rather than a ⌘-drag.
    bool commandClickQualifies(bool guideOrManualOpen) const;
    void clearArrowPress() { m_arrowPress = {}; }
    /// The shared body of the two separators' actions.
    void handleSeparatorClick(bool deep);

    // Presentation helpers.
    /// Refuses a user-facing operation while onboarding is unfinished; true when it refused.
    /// The onboarding gate of the user-facing operations: true (and the refusal shown) while the
    /// coach is unfinished. `refusedCollapse` names the collapse the operation would make.
    bool refuseUntilOnboarded(std::optional<std::string_view> refusedCollapse = std::nullopt);
    /// "collapse withheld reason=<why> trigger=<the collapse's reason>".
    static void logCollapseWithheld(std::string_view why, std::string_view trigger);
    /// Takes the change of the request and restyles the arrow.
    void present(PresentationChange change);
    /// The same, then lays the bar out: the common end of every change of presentation.
    void presentAndApply(PresentationChange change);
    /// `expandBar` with the change it takes: the user's expand, or the start of a manual placement.
    void expandWith(PresentationChange change, bool userInitiated);
    /// Drops a folded bar to the shelf, without auto-collapse, so the front application's menus
    /// get back the room the fold took.
    void releaseFoldForAppMenus();
    /// Opens every tier once the own items' order was repaired, ending any placement.
    void openFullyAfterOrderRepair();
    void openFullyAndPresentCoach();
    void refrontPreferencesWindow();
    void scheduleAutoCollapseAfterExpand(bool deep);

    // Start-up retries.
    void scheduleStartupCollapseRetry(std::string reason);
    void performStartupCollapseRetry(std::string reason);
    bool startupMayFold() const;

    // Apply helpers (StatusBarControllerApply.cpp).
    bool nativeEngineAvailable() const;
    std::vector<std::string> ownBundleIDs() const;
    std::vector<std::string> runningBundleIDs() const;

    Environment& m_env;
    platform::Liveness m_liveness;
    BarPresentation m_presentation;
    platform::Published<bool> m_alwaysVisibleAnchorReady{true};
    platform::Published<bool> m_foldingEffective{false};

    std::shared_ptr<platform::StatusItem> m_statusItem;
    std::shared_ptr<platform::StatusItem> m_separatorStatusItem;
    std::shared_ptr<platform::StatusItem> m_alwaysHiddenSeparatorStatusItem;
    std::unique_ptr<FoldPlaceholderController> m_foldPlaceholder;
    std::unique_ptr<CalibrationHost> m_calibrationHost;
    std::unique_ptr<CollapseCalibration> m_calibration;
    std::shared_ptr<platform::Window> m_preferencesWindow;
    bool m_keepPreferencesVisible = false;
    /// The running search keeps the hidden items off: it is not this run's first fold, or it began
    /// with a divider distance known or with something measured before.
    bool m_hiddenHeldWhileMeasuring = false;
    int m_measuringSearch = -1;
    /// This run's first fold, by a search or by the menu-bar framework, is yet to come, and nothing
    /// was ever measured: a first start, where the bar showed everything under the coach a moment
    /// before. A later start that measured once holds the hidden items off whatever it searches.
    bool m_firstFoldPending = false;
    /// The arrow's screen the bar was last laid out on, and, after the screens changed until the
    /// next apply, how far the fold separator's right edge stood from that screen's right end: the
    /// bar keeps that inset on the arrow's new screen, a guess its first layout confirms. While it
    /// is set, the arrow's screen is the one the bar goes to, not the one its window still shows.
    std::optional<platform::Rect> m_arrowScreenLaidOut;
    std::optional<double> m_foldInsetAcrossScreenChange;
    /// Likewise what stood between the always-hidden divider and the fold on that screen.
    std::optional<DividerBesideFold> m_dividerBesideFoldAcrossScreenChange;
    std::vector<platform::Subscription> m_cancellables;
    bool m_startupCollapseAllowed = false;
    /// Asked at every presentation, five times a second by the sampler.
    OnboardingStore::FinishedWatch m_onboardingFinished{m_env.defaults()};
    platform::WorkSlot m_categorySyncWorkItem;
    bool m_iconBarAccessActive = false;
    bool m_externalMenuAccessActive = false;
    uint64_t m_externalMenuAccessSerial = 0;
    std::optional<std::string> m_externalMenuBundleID;
    ArrowPress m_arrowPress;
    int m_frameLogGeneration = 0;
    std::optional<PlacementZone> m_placementZoneHighlight;
    int m_menuTrackingCount = 0;
    platform::Subscription m_outsideMouseMonitor;
    std::optional<double> m_lastOutsideMouseDown;
    std::optional<std::string> m_menusReleaseBundle;
    std::optional<std::string> m_startupCollapseWithheldReason;
    bool m_startupCollapsePending = false;
    int m_startupCollapseRetryAttempt = 0;
    platform::WorkSlot m_startupCollapseRetryWork;
    // Declared last so they go first: their hosts read the members above.
    std::shared_ptr<TimerHosts> m_timerHosts;
    std::unique_ptr<AutoCollapseScheduler> m_autoCollapse;
    std::unique_ptr<FrontmostTracker> m_frontmostTracker;
    std::unique_ptr<MenuBarSampler> m_sampler;
};

} // namespace tovalin
