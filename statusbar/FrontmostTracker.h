#pragma once

#include "platform/Liveness.h"
#include "platform/WorkItem.h"
#include "statusbar/FrontmostPolicy.h"
#include "statusbar/MenuBarPresentation.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tovalin {

class Environment;

/// Follows the front application, whose menus decide how long the collapsed fold separator may
/// be (from macOS 27). An activation that changes the menu bar's owner is committed one second
/// later, after re-reading who is in front; the program itself, background applications and
/// transient panels are ignored. Also handles another application's launch or quit. Main thread.
class FrontmostTracker {
public:
    /// What the tracker reads of the bar and calibration, and what a commit does.
    class Host {
    public:
        virtual ~Host() = default;
        virtual MenuBarPresentation currentPresentation() const = 0;
        /// A calibration probe stretches the separator now; activations wait for its end.
        virtual bool cliffProbeInFlight() const = 0;
        /// Remembers that an activation arrived during a probe; calibration replays it.
        virtual void queueFrontmostChange() = 0;
        /// The application's fold length beside its menus as last read (`readFrontMenusEnd`).
        virtual double collapseLength(std::string_view bundleID) const = 0;
        /// Reads where the front application's menus end, so the collapse length chosen next fits
        /// beside them.
        virtual void readFrontMenusEnd() = 0;
        /// The fold separator's current length, points.
        virtual double foldSeparatorLength() const = 0;
        /// The application whose menus the last collapse gave room to.
        virtual std::optional<std::string> menusReleaseBundle() const = 0;
        /// Folded, the front application changed: its menus may end short of the room the fold
        /// was laid out for; the divider keeps the hidden items off beside them until the commit.
        /// Does nothing unless folded with the separators.
        virtual void holdHiddenItemsBesideFrontMenus() = 0;
        /// Folded: the front application's menus, read now, give way to the fold laid out for the
        /// previous application's.
        virtual bool frontMenusGiveWayToFold() = 0;
        /// Folded: the fold moved aside since the change began, or the menus as read stand over an
        /// own item held beside them; the menus gave way to it.
        virtual bool foldGaveWayWhileSettling() const = 0;
        /// Makes every scheduled layout check a no-op (bumps their generations).
        virtual void invalidateLayoutChecks() = 0;
        virtual void scheduleCollapsedCliffVerify() = 0;

        /// Commit "collapse": dismiss a notice about room made for menus, then collapse with
        /// reason "frontmost".
        virtual void collapseForFrontmost() = 0;
        /// Commit "apply": open a recovery session for `bundleID` and apply once at its length
        /// (`collapseLength`).
        virtual void applyFrontmostLength(std::string_view bundleID) = 0;
        /// Commit "hold": open a recovery session for `bundleID` and check the layout.
        virtual void holdFrontmostLength(std::string_view bundleID) = 0;
        /// A change, and its commit, on the expanded shelf: its divider was planned for the
        /// previous application's menus; plan it and check it again for the new one's.
        virtual void replanShelfForFrontmost() = 0;

        virtual bool nativeEngineAvailable() const = 0;
        /// Re-applies soon, so the allow-list covers the new applications.
        virtual void refreshNativeAllowList() = 0;
        /// Drops the collapse budget of a (lower-cased) bundle on every screen.
        virtual void forgetCollapseBudget(std::string_view lowercasedBundleID) = 0;
        /// Forgets the verification reference and lets the bar go quiet before it is judged again.
        virtual void rebaselineCollapse() = 0;
    };

    FrontmostTracker(Environment& env, Host& host);
    FrontmostTracker(const FrontmostTracker&) = delete;
    FrontmostTracker& operator=(const FrontmostTracker&) = delete;

    /// For every application activation, and when a probe ends with a change queued.
    void noteFrontmostApplication();
    /// The front application's bundle identifier; "none" without one.
    std::string frontmostBundleID() const;
    /// Another application launched or quit (its bundle identifier, absent when it has none).
    void noteMenuBarMembershipChanged(std::optional<std::string_view> bundleID);
    /// After each look at the folded bar: a change still settling is committed now when the
    /// menus gave way to the fold meanwhile.
    void noteFoldedLayoutLooked();

    /// The front application as last committed or being committed.
    const std::optional<std::string>& collapseFrontmostID() const { return m_collapseFrontmostID; }
    /// A collapse sets it when absent; calibration clears it when screens change.
    void setCollapseFrontmostID(std::optional<std::string> bundleID) { m_collapseFrontmostID = std::move(bundleID); }
    bool commitPending() const { return m_frontmostCommitWork.isPending(); }
    /// A layout check was dropped for an ignored activation and is owed when the bar holds.
    bool collapseVerifySkipped() const { return m_collapseVerifySkipped; }
    /// The verification skipped a layout laid out for another application.
    void noteCollapseVerifySkipped() { m_collapseVerifySkipped = true; }
    std::optional<double> menuBarMembershipChangedAt() const { return m_menuBarMembershipChangedAt; }

private:
    /// The application the collapse was laid out for quit: no settle will come for it.
    void forgetCollapseLaidOutForQuitApplication(const std::string& loweredBundleID);
    void debounce(const std::string& front, const std::string& from);
    void commit(const std::string& target, const std::string& from);
    MenuBarVisibilityPolicy::FrontmostCommitAction commitAction(const std::string& bundle, double length) const;
    bool tracksFrontmost() const;
    std::string ownBundleIDLowercased() const;
    void logChange(std::string_view from, std::string_view to, std::string_view action, double length) const;

    Environment& m_env;
    Host& m_host;
    std::optional<std::string> m_collapseFrontmostID;
    platform::WorkSlot m_frontmostCommitWork;
    /// The change the pending commit is for: the application coming to the front and the one
    /// the fold was laid out for.
    std::optional<std::pair<std::string, std::string>> m_pendingChange;
    bool m_collapseVerifySkipped = false;
    /// The shelf was planned at the change to this application, which the commit then leaves be.
    std::optional<std::string> m_shelfPlannedFor;
    std::optional<double> m_menuBarMembershipChangedAt;
    platform::Liveness m_liveness;
};

} // namespace tovalin
