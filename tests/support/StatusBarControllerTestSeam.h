/*
 * Gives tests a narrow way into a StatusBarController by forwarding each call to the controller it
 * was built with. The seam keeps no state but a reference to that controller, so two seams on the
 * same bar see the same effects. A test reads a value, drives a single step, then reads again
 * through the same object. The methods are const only because the seam itself does not change; the
 * steps still act on the live bar.
 */
#pragma once

#include "statusbar/StatusBarController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovalin {

/// What tests read and drive of the bar beyond what other folders use: its own separators, its
/// timed helpers, the state of its start-up, clicks and borrowing, and single steps of its
/// apply, menu and looks.
class StatusBarControllerTestSeam {
public:
    // The bar is borrowed, not owned, so it must outlive the seam.
    explicit StatusBarControllerTestSeam(StatusBarController& bar)
        : m_bar(bar)
    {
    }

    // The own items and the presentation.
    std::shared_ptr<platform::StatusItem> separatorStatusItem() const { return m_bar.separatorStatusItem(); }
    // The result shares ownership: a test that holds on to it keeps the item alive even after the
    // bar lets go of its own pointer.
    std::shared_ptr<platform::StatusItem> alwaysHiddenSeparatorStatusItem() const
    {
        return m_bar.alwaysHiddenSeparatorStatusItem();
    }
    FoldPlaceholderController& foldPlaceholder() const { return m_bar.foldPlaceholder(); }
    MenuBarPresentation currentPresentation() const { return m_bar.currentPresentation(); }
    // Three outcomes are possible, and empty is not the same as false. An optional holding false
    // still passes a plain `if`, so check for a value first and then compare it.
    std::optional<bool> readAlwaysVisibleAnchor() const { return m_bar.readAlwaysVisibleAnchor(); }
    std::string frontmostBundleID() const { return m_bar.frontmostBundleID(); }
    // Takes a reference, so a test must check a shared_ptr for null before dereferencing it into
    // this call.
    bool statusItemIsOnScreen(const platform::StatusItem& item) const { return m_bar.statusItemIsOnScreen(item); }
    std::optional<platform::Screen> toggleScreen() const { return m_bar.toggleScreen(); }
    // Static, so it can be called without a seam or a bar.
    static std::string rectText(const platform::Rect& rect) { return StatusBarController::rectText(rect); }

    // Flags of placement, borrowing, start-up and the pointer.
    bool manualPlacement() const { return m_bar.manualPlacement(); }
    bool iconBarAccessActive() const { return m_bar.iconBarAccessActive(); }
    bool externalMenuAccessActive() const { return m_bar.externalMenuAccessActive(); }
    // Returned by reference; copy the value before driving a step if the test compares before and
    // after.
    const std::optional<std::string>& externalMenuBundleID() const { return m_bar.externalMenuBundleID(); }
    bool startupCollapseAllowed() const { return m_bar.startupCollapseAllowed(); }
    bool startupCollapsePending() const { return m_bar.startupCollapsePending(); }
    int startupCollapseRetryAttempt() const { return m_bar.startupCollapseRetryAttempt(); }
    const std::optional<std::string>& startupCollapseWithheldReason() const
    {
        return m_bar.startupCollapseWithheldReason();
    }
    int menuTrackingCount() const { return m_bar.menuTrackingCount(); }
    std::optional<double> lastOutsideMouseDown() const { return m_bar.lastOutsideMouseDown(); }
    const StatusBarController::ArrowPress& arrowPress() const { return m_bar.arrowPress(); }

    // The timed helpers.
    AutoCollapseScheduler& autoCollapse() const { return m_bar.autoCollapse(); }
    FrontmostTracker& frontmostTracker() const { return m_bar.frontmostTracker(); }
    MenuBarSampler& menuBarSampler() const { return m_bar.menuBarSampler(); }

    // The preferences window.
    std::shared_ptr<platform::Window> preferencesWindow() const { return m_bar.preferencesWindow(); }
    bool keepPreferencesVisible() const { return m_bar.keepPreferencesVisible(); }
    void clampOnScreen(platform::Window& window) const { m_bar.clampOnScreen(window); }

    // Single steps.
    void applyVisibilityNow(std::function<void(bool)> completion = {}) const
    {
        // With no argument the bar receives an empty std::function, which throws
        // std::bad_function_call if invoked untested.
        m_bar.applyVisibilityNow(std::move(completion));
    }
    void dropToNormalExpandedShelf(bool armShelfTimer) const { m_bar.dropToNormalExpandedShelf(armShelfTimer); }
    std::shared_ptr<platform::Menu> makeContextMenu() const { return m_bar.makeContextMenu(); }
    void menuArrange() const { m_bar.menuArrange(); }
    void updateButtonAppearance() const { m_bar.updateButtonAppearance(); }
    void refreshPlacementMarker() const { m_bar.refreshPlacementMarker(); }
    void scheduleFrameLog(std::string reason) const { m_bar.scheduleFrameLog(std::move(reason)); }

private:
    // A reference member can't be reseated, so a seam can be copied but not assigned; build a new
    // one for another bar.
    StatusBarController& m_bar;
};

} // namespace tovalin
