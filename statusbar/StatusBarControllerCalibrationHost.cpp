/*
 * Lets the collapse calibration look at and steer the status bar without holding the controller's
 * type: questions are answered from the controller's own items, their button frames and the window
 * list, and commands are passed on to the controller. The adapter keeps nothing but a reference to
 * the controller, so an answer reflects the bar at the moment of the call and can change once an
 * item is resized, removed or made anew. Two kinds of frame run through it: the plain button
 * frame, which may outlive an item's place on the bar, and the shown frame, which also needs the
 * window list to report the item's window on screen. The controller builds the adapter first and
 * then the calibration on top of it.
 */
#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CollapseCalibration.h"
#include "model/PlacementGuideSeam.h"
#include "platform/Event.h"
#include "platform/StatusBarButton.h"
#include "platform/WindowList.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/FoldPlaceholderPolicy.h"
#include "statusbar/FrontmostTracker.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

/// The bar as its calibration sees it.
class StatusBarController::CalibrationHosting final : public CalibrationHost {
public:
    explicit CalibrationHosting(StatusBarController& bar)
        : m_bar(bar)
    {
    }

    std::optional<platform::Rect> foldSeparatorButtonRect() const override
    {
        return rectOf(m_bar.m_separatorStatusItem.get());
    }
    std::optional<platform::Rect> dividerButtonRect() const override
    {
        return rectOf(m_bar.m_alwaysHiddenSeparatorStatusItem.get());
    }
    std::optional<platform::Rect> arrowButtonRect() const override { return m_bar.arrowButtonScreenRect(); }
    std::optional<platform::Rect> arrowScreenFrame() const override
    {
        // The window's screen, as the usual answer, is read without copying its description; the
        // screens changed and the bar not laid out on them yet, the screen it goes to.
        if (const auto* button = m_bar.statusButton();
            button && button->window() && !m_bar.m_foldInsetAcrossScreenChange)
            if (auto frame = button->window()->screenFrame())
                return frame;
        // Reached when the button has no window, when its window gives no screen frame, or while
        // the fold inset is held across a screen change, in which case the window's own answer is
        // passed over even if it has one.
        if (auto screen = m_bar.screenForStatusItem())
            return screen->frame;
        return std::nullopt;
    }
    std::optional<platform::Screen> arrowScreen() const override { return m_bar.screenForStatusItem(); }
    double foldSeparatorLength() const override
    {
        // Zero also stands for a missing item, so a caller cannot tell that apart from an item of
        // zero length; dividerLength answers the same way.
        return m_bar.m_separatorStatusItem ? m_bar.m_separatorStatusItem->length() : 0;
    }
    std::vector<platform::Rect> shownFoldItemRects() const override
    {
        std::vector<platform::Rect> rects;
        // One copy of the window list serves both items, so they are judged against the same
        // moment.
        const auto windows = onScreenWindows();
        // The result holds none, one or two frames, the fold separator first. A lone frame does
        // not say which of the two items it belongs to.
        for (const auto* item : {m_bar.m_separatorStatusItem.get(), m_bar.m_foldPlaceholder->item().get()})
            if (const auto rect = shownRectOf(item, windows))
                rects.push_back(*rect);
        return rects;
    }
    std::optional<platform::Rect> shownDividerRect() const override
    {
        // Empty both for a missing divider and for one the window list does not show, whereas
        // dividerButtonRect still gives the frame of a divider that was pushed off.
        return shownRectOf(m_bar.m_alwaysHiddenSeparatorStatusItem.get(), onScreenWindows());
    }
    std::vector<platform::Rect> windowsBesideFoldSeparator() const override
    {
        const auto* fold = m_bar.m_separatorStatusItem.get();
        const auto* button = fold ? fold->button() : nullptr;
        return windowsInRowOf(button ? button->window() : nullptr);
    }
    std::vector<platform::Rect> windowsBesideArrow() const override
    {
        const auto* button = m_bar.statusButton();
        return windowsInRowOf(button ? button->window() : nullptr);
    }
    bool isCollapsed() const override { return m_bar.currentPresentation() == MenuBarPresentation::collapsed; }
    std::optional<double> foldedDividerShiftToShelf() const override
    {
        // Tells how much width the placeholder gives up between divider and fold when it goes from
        // its present width to its shelf length. An empty answer means the question does not apply
        // or cannot be measured; 0.0 means it was measured and nothing shifts.
        const auto& placeholder = *m_bar.m_foldPlaceholder;
        if (placeholder.storedRightOfFold())
            return std::nullopt;
        // The divider has to be shown on screen, while the fold separator only needs a button
        // frame.
        const auto divider = shownRectOf(m_bar.m_alwaysHiddenSeparatorStatusItem.get(), onScreenWindows());
        const auto fold = rectOf(m_bar.m_separatorStatusItem.get());
        if (!divider || !fold)
            return std::nullopt;
        const auto item = placeholder.item();
        const auto rect = item && item->isVisible() ? rectOf(item.get()) : std::nullopt;
        // The placeholder counts only when it lies wholly between divider and fold; touching edges
        // are allowed. With the divider ending at 100 and the fold starting at 140, a placeholder
        // from 100 to 130 passes, while one from 98 to 128 overlaps the divider and gives 0.0.
        if (!rect || rect->minX() < divider->maxX() || rect->maxX() > fold->minX())
            return 0.0;
        // A placeholder 30 wide with a shelf length of 8 gives 22. With 8 and 30 the difference is
        // negative and is clamped to 0, so growth is never reported as a shift.
        return std::max(0.0, rect->width() - shelfLengthOf(placeholder));
    }
    double placeholderShelfLength() const override
    {
        const auto& placeholder = *m_bar.m_foldPlaceholder;
        const auto item = placeholder.item();
        // Asked as an apply shows the own items, before the placeholder follows them.
        if (!item || placeholder.isSuppressed() || placeholder.storedRightOfFold())
            return 0;
        return shelfLengthOf(placeholder);
    }
    std::optional<SeparatorMeasurement> measureFoldSeparator(double requestedLength) const override
    {
        const auto& fold = m_bar.m_separatorStatusItem;
        if (!fold)
            return std::nullopt;
        // A missing arrow button or window does not stop the measurement; the arrow's window frame
        // is then passed as empty. Only a missing separator ends it here. measureDivider follows
        // the same steps.
        const auto* arrowButton = m_bar.statusButton();
        const auto* arrowWindow = arrowButton ? arrowButton->window() : nullptr;
        return measureSeparator(*fold, requestedLength, m_bar.arrowButtonScreenRect(),
            arrowWindow ? std::optional(arrowWindow->frame()) : std::nullopt);
    }
    std::optional<SeparatorMeasurement> measureDivider(double requestedLength) const override
    {
        const auto& divider = m_bar.m_alwaysHiddenSeparatorStatusItem;
        if (!divider)
            return std::nullopt;
        const auto* arrowButton = m_bar.statusButton();
        const auto* arrowWindow = arrowButton ? arrowButton->window() : nullptr;
        return measureSeparator(*divider, requestedLength, m_bar.arrowButtonScreenRect(),
            arrowWindow ? std::optional(arrowWindow->frame()) : std::nullopt);
    }
    double dividerLength() const override
    {
        return m_bar.m_alwaysHiddenSeparatorStatusItem ? m_bar.m_alwaysHiddenSeparatorStatusItem->length() : 0;
    }
    MenuBarVisibilityPolicy::DividerSignals dividerSignals() const override
    {
        // Filled in stages, each needing the one before: without an item or a button the function
        // returns early, and the later fields, the length included, keep their defaults.
        MenuBarVisibilityPolicy::DividerSignals signals;
        const auto* divider = m_bar.m_alwaysHiddenSeparatorStatusItem.get();
        signals.hasItem = divider != nullptr;
        const auto* button = divider ? divider->button() : nullptr;
        signals.hasButton = button != nullptr;
        if (!button)
            return signals;
        if (const auto* window = button->window()) {
            // Set only when there is a window, so a button without one leaves both the screen and
            // the occlusion fields at their defaults.
            signals.screenNil = !window->screen();
            signals.occlusion = window->occlusionState();
        }
        if (const auto rect = m_bar.buttonScreenRect(*divider))
            signals.buttonWidth = rect->width();
        signals.length = divider->length();
        return signals;
    }
    bool isShelfExpanded() const override { return m_bar.currentPresentation() == MenuBarPresentation::shelfExpanded; }
    std::optional<std::string> menusReleaseBundle() const override { return m_bar.m_menusReleaseBundle; }
    bool placementOrDeepExpanded() const override { return m_bar.m_presentation.request().deepOrPlacement(); }
    bool isMouseInMenuBar(platform::Point point) const override { return m_bar.isMouseInMenuBar(point); }
    bool nativeEngineAvailable() const override { return m_bar.nativeEngineAvailable(); }
    std::optional<double> menuBarMembershipChangedAt() const override
    {
        return m_bar.m_frontmostTracker->menuBarMembershipChangedAt();
    }
    const std::optional<std::string>& collapseFrontmostID() const override
    {
        return m_bar.m_frontmostTracker->collapseFrontmostID();
    }
    void forgetCollapseFrontmostID() override
    {
        if (m_bar.m_frontmostTracker)
            m_bar.m_frontmostTracker->setCollapseFrontmostID(std::nullopt);
    }
    void noteCollapseVerifySkipped() override { m_bar.m_frontmostTracker->noteCollapseVerifySkipped(); }
    bool noteUnderfold(double foldLeadingEdge, double menusRight, double screenWidth) override
    {
        auto& placeholder = *m_bar.m_foldPlaceholder;
        // The placeholder's right edge is measured before noteUnderfold is told of the room, so
        // the edge belongs to the layout in which the underfold was seen. A placeholder that is
        // not shown contributes no edge.
        const auto shown = shownRectOf(placeholder.item().get(), onScreenWindows());
        const double roomEdge = FoldPlaceholderPolicy::roomEdge(
            foldLeadingEdge, shown ? std::optional<double>(shown->maxX()) : std::nullopt);
        const bool stored = placeholder.noteUnderfold(roomEdge, menusRight, screenWidth, m_bar.currentPresentation());
        // Runs whatever noteUnderfold answered; the return value is still the placeholder's answer
        // from before this step.
        m_bar.keepFoldedDividerBesidePlaceholder(std::nullopt);
        return stored;
    }
    bool placeholderStandsRightOfFold() const override { return m_bar.m_foldPlaceholder->storedRightOfFold(); }
    bool placeholderStandsApartFromFold() const override
    {
        auto& placeholder = *m_bar.m_foldPlaceholder;
        // Plain button frames are handed over here, so an item the window list does not show can
        // still take part; either one may be empty.
        return placeholder.standsApartFromFold(
            rectOf(placeholder.item().get()), rectOf(m_bar.m_separatorStatusItem.get()));
    }
    bool reseatPlaceholderBesideFold() override
    {
        // The placeholder controller supplies the position and this callback carries out the move
        // by making the fold separator anew. It captures this adapter, so it must not run after
        // the adapter is gone.
        return m_bar.m_foldPlaceholder->reseatBesideFold(m_bar.currentPresentation(), [this](double position) {
            removeOwnItem(OwnItem::foldSeparator);
            // Written after the old item is removed and before the new one is created, so the
            // position is already stored under the fold's autosave name when an item is made
            // again.
            m_bar.m_env.defaults().set(
                platform::preferredPositionKey(MenuBarVisibilityPolicy::foldSeparatorAutosaveName),
                platform::PropertyValue(position));
            createOwnItem(OwnItem::foldSeparator);
            // Has to follow the creation, since it works on the items as they then stand;
            // visibility is applied last, to the finished set.
            ownItemsRecreated();
            m_bar.applyVisibilityNow();
        });
    }
    void releaseFoldForAppMenus() override { m_bar.releaseFoldForAppMenus(); }
    std::optional<bool> readOwnItemOrder() const override { return m_bar.readAlwaysVisibleAnchor(); }
    void applyVisibility() override { m_bar.applyVisibilityNow(); }
    void showFoldSeparatorBlank(double length) override { m_bar.setFoldLengthWhileMeasuring(length); }
    void collapseBar(std::string_view reason) override { m_bar.collapseBar(reason); }
    void stayExpandedBecauseFoldingFailed(std::string_view reason, bool offerAutomaticRepair) override
    {
        m_bar.stayExpandedBecauseFoldingFailed(reason, offerAutomaticRepair);
    }
    void keepOpenForSpentBudget() override
    {
        // A collapsed bar is left as it is. Otherwise the argument is true when the request is
        // deep or placement, or when a placement zone is highlighted even though the request is
        // neither.
        if (m_bar.currentPresentation() != MenuBarPresentation::collapsed)
            m_bar.dropToNormalExpandedShelf(
                m_bar.m_presentation.request().deepOrPlacement() || m_bar.m_placementZoneHighlight.has_value());
    }
    void logOwnItemFrames(std::string_view reason) override { m_bar.logOwnItemFrames(reason); }
    void resumeQueuedFrontmostChange() override
    {
        if (m_bar.m_presentation.takeQueuedFrontmostChange())
            m_bar.noteFrontmostApplication();
    }
    void startupCollapseFramesReady() override { m_bar.startupCollapseFramesReady(); }
    void publishAlwaysVisibleAnchorReady(bool ready) override { m_bar.m_alwaysVisibleAnchorReady.set(ready); }
    void setMenusReleaseBundle(std::optional<std::string> bundleID) override
    {
        m_bar.m_menusReleaseBundle = std::move(bundleID);
    }

    void removeOwnItem(OwnItem which) override
    {
        // A missing item is skipped. Nothing here resets the controller's pointer, so a removal is
        // meant to be followed by createOwnItem and then ownItemsRecreated.
        if (const auto& item = itemOf(which))
            m_bar.m_env.statusBar().removeStatusItem(item);
    }
    void createOwnItem(OwnItem which) override { m_bar.createOwnItem(which); }
    void ownItemsRecreated() override
    {
        m_bar.updateButtonAppearance();
        m_bar.labelSeparators();
        // The coach is handed the arrow item again because a recreated arrow is a different object
        // from the one it was bound to.
        FirstLaunchCoachSeam::shared().rebind(m_bar.m_statusItem);
        PlacementGuideSeam::shared().reposition();
        m_bar.paintPlacementHighlight();
    }
    bool ownItemPushedOff(OwnItem item) const override
    {
        const auto* own = item == OwnItem::arrow ? m_bar.m_statusItem.get()
            : item == OwnItem::foldSeparator     ? m_bar.m_separatorStatusItem.get()
                                                 : m_bar.m_alwaysHiddenSeparatorStatusItem.get();
        // A missing item counts as not pushed off. For a missing arrow arrowIsOnScreen is false
        // too, so neither answer can be read as the opposite of the other.
        return own && m_bar.statusItemIsPushedOff(*own);
    }
    bool arrowIsOnScreen() const override
    {
        return m_bar.m_statusItem && m_bar.statusItemIsOnScreen(*m_bar.m_statusItem);
    }
    bool startupCollapsePending() const override { return m_bar.m_startupCollapsePending; }
    bool startupCollapseAllowed() const override { return m_bar.m_startupCollapseAllowed; }
    bool firstLaunchCoachVisible() const override { return FirstLaunchCoachSeam::shared().isVisible(); }
    void publishFoldingEffective() override { m_bar.publishFoldingEffective(); }
    void openFullyAfterOrderRepair() override { m_bar.openFullyAfterOrderRepair(); }

private:
    // Returns the controller's own pointer by reference rather than a copy, so the reference
    // follows whatever item the controller puts there next.
    const std::shared_ptr<platform::StatusItem>& itemOf(OwnItem which) const
    {
        switch (which) {
        case OwnItem::arrow:
            return m_bar.m_statusItem;
        case OwnItem::foldSeparator:
            return m_bar.m_separatorStatusItem;
        case OwnItem::divider:
            // The divider leaves the switch for the return below, which gives every path a value,
            // even one outside the listed cases.
            break;
        }
        return m_bar.m_alwaysHiddenSeparatorStatusItem;
    }

    static double shelfLengthOf(const FoldPlaceholderController& placeholder)
    {
        // Asks for the expanded shelf's length whatever the current presentation is, so the
        // calibration can learn it while the bar is still collapsed.
        return FoldPlaceholderPolicy::length(
            MenuBarPresentation::shelfExpanded, placeholder.collapsedLength(), placeholder.placedBesideFold());
    }

    std::optional<platform::Rect> rectOf(const platform::StatusItem* item) const
    {
        // Accepts null, so callers can pass the raw pointer of an item that may not exist and get
        // an empty answer.
        return item ? m_bar.buttonScreenRect(*item) : std::nullopt;
    }

    /// The other windows the window list shows on screen in `window`'s row of the bar.
    std::vector<platform::Rect> windowsInRowOf(const platform::StatusBarWindow* window) const
    {
        std::vector<platform::Rect> rects;
        // Without a window the list is not queried at all; a failed query ends in the same empty
        // result.
        const auto windows = window ? onScreenWindows() : std::nullopt;
        if (!windows)
            return rects;
        // The row is read from this window's own list entry, so the entry must be on screen and
        // have bounds. If it is not found there is no row to compare with, and the result is empty
        // rather than a guess.
        const auto own = std::find_if(windows->begin(), windows->end(), [&](const platform::WindowInfo& w) {
            return w.windowNumber == window->windowNumber() && w.isOnScreen && w.bounds;
        });
        if (own == windows->end())
            return rects;
        for (const auto& w : *windows) {
            // Same row means that top and height each differ by less than 1. Beside a window at
            // top 0 and height 24, one at top 0.5 and height 24 is taken and one at top 1 is not.
            // Only the window itself is left out; the bar's other own items are not filtered.
            if (&w != &*own && w.isOnScreen && w.bounds && std::abs(w.bounds->minY() - own->bounds->minY()) < 1
                && std::abs(w.bounds->height() - own->bounds->height()) < 1)
                rects.push_back(*w.bounds);
        }
        return rects;
    }

    std::optional<std::vector<platform::WindowInfo>> onScreenWindows() const
    {
        // Each call fetches a new copy, so a caller comparing several items should fetch once and
        // pass it on. The null window ID means the request is not relative to a particular window.
        return m_bar.m_env.windowList().copyWindowInfo(
            platform::WindowListOptions::onScreenOnly, platform::kNullWindowID);
    }

    /// The item's frame while the window list shows it on screen: one pushed off the bar keeps
    /// the frame it had.
    std::optional<platform::Rect> shownRectOf(
        const platform::StatusItem* item, const std::optional<std::vector<platform::WindowInfo>>& windows) const
    {
        const auto* button = item && item->isVisible() ? item->button() : nullptr;
        const auto* window = button ? button->window() : nullptr;
        // The frame comes from the button and the window list only decides whether it counts, so
        // it can be compared directly with frames from rectOf.
        const auto rect = rectOf(item);
        // When the list could not be read the item is treated as not shown.
        if (!windows || !window || !rect)
            return std::nullopt;
        const bool onScreen = std::any_of(windows->begin(), windows->end(),
            [&](const platform::WindowInfo& w) { return w.windowNumber == window->windowNumber() && w.isOnScreen; });
        return onScreen ? rect : std::nullopt;
    }

    // Not owned. The controller itself holds this adapter, which therefore must not be used beyond
    // the controller's life.
    StatusBarController& m_bar;
};

std::unique_ptr<CollapseCalibration> StatusBarController::makeCalibration()
{
    // Stored before the calibration is built, because the calibration is given a reference to it.
    // A second call destroys the previous adapter, so a calibration built on that one must no
    // longer reach for it.
    m_calibrationHost = std::make_unique<CalibrationHosting>(*this);
    return std::make_unique<CollapseCalibration>(m_env, *m_calibrationHost);
}

} // namespace tovalin
