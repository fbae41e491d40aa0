#include "statusbar/FrontmostTracker.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/SystemVersionGates.h"
#include "model/TextCase.h"

#include <cmath>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

/// How far the separator may stand from the wanted length and still count as right, points.
constexpr double lengthMatchTolerance = 1;
/// The program's identifier when its bundle reports none.
constexpr std::string_view fallbackOwnBundleID = "com.zellaklabs.tovalin";

} // namespace

FrontmostTracker::FrontmostTracker(Environment& env, Host& host)
    : m_env(env)
    , m_host(host)
{
}

std::string FrontmostTracker::frontmostBundleID() const
{
    return m_env.workspace().frontmostBundleIdentifier().value_or(std::string(Policy::noFrontmostBundleID));
}

bool FrontmostTracker::tracksFrontmost() const
{
    return SystemVersionGates::hasBoundedStatusRegion(m_env.system().osMajorVersion());
}

std::string FrontmostTracker::ownBundleIDLowercased() const
{
    return TextCase::lowercased(m_env.system().mainBundleIdentifier().value_or(std::string(fallbackOwnBundleID)));
}

void FrontmostTracker::logChange(
    std::string_view from, std::string_view to, std::string_view action, double length) const
{
    MenuBarLog::log("frontmost change from=" + std::string(from) + " to=" + std::string(to)
        + " action=" + std::string(action) + " length=" + std::to_string(LogNumber::truncated(length)));
}

Policy::FrontmostCommitAction FrontmostTracker::commitAction(const std::string& bundle, double length) const
{
    const auto released = m_host.menusReleaseBundle();
    const bool matches = std::abs(length - m_host.foldSeparatorLength()) <= lengthMatchTolerance;
    return Policy::frontmostCommitAction(released ? std::optional<std::string_view>(*released) : std::nullopt, bundle,
        m_host.currentPresentation() == MenuBarPresentation::collapsed, matches);
}

void FrontmostTracker::noteFrontmostApplication()
{
    if (!tracksFrontmost())
        return;
    if (m_host.cliffProbeInFlight()) {
        m_host.queueFrontmostChange();
        // The search laid the divider out beside the menus in front until now: shorter ones would
        // show the hidden items until its next length.
        m_host.holdHiddenItemsBesideFrontMenus();
        return;
    }
    const std::string front = frontmostBundleID();
    const std::string from = m_collapseFrontmostID.value_or(std::string(Policy::noFrontmostBundleID));
    const double shown = m_host.foldSeparatorLength();

    if (TextCase::lowercased(front) == ownBundleIDLowercased() || front == Policy::noFrontmostBundleID) {
        logChange(from, front, "ignore", shown);
        return;
    }

    const auto app = m_env.workspace().frontmostApplication();
    const bool regular = app && app->activationPolicy == platform::ActivationPolicy::regular;
    const auto owner = m_env.workspace().menuBarOwningApplication();
    const std::optional<std::string_view> ownerID
        = owner && owner->bundleIdentifier ? std::optional<std::string_view>(*owner->bundleIdentifier) : std::nullopt;
    const bool ownsMenuBar = Policy::frontmostOwnsMenuBar(front, ownerID);
    if (Policy::frontmostChangeIsTransient(front, false, regular, ownsMenuBar)) {
        logChange(from, front, "ignore", shown);
        // Checks scheduled for the layout before the panel came up would judge the wrong bar.
        m_host.invalidateLayoutChecks();
        m_collapseVerifySkipped = true;
        return;
    }

    if (m_collapseFrontmostID != front) {
        debounce(front, from);
        return;
    }

    const double length = m_host.collapseLength(front);
    const auto action = commitAction(front, length);
    if (action == Policy::FrontmostCommitAction::apply || action == Policy::FrontmostCommitAction::collapse) {
        debounce(front, from);
        return;
    }
    // The same application came back to a bar that already fits it: nothing to settle.
    logChange(from, front, Policy::text(action), length);
    if (m_collapseVerifySkipped && m_host.currentPresentation() == MenuBarPresentation::collapsed) {
        m_collapseVerifySkipped = false;
        m_host.scheduleCollapsedCliffVerify();
    }
}

void FrontmostTracker::debounce(const std::string& front, const std::string& from)
{
    logChange(from, front, "debounce", m_host.collapseLength(front));
    m_collapseFrontmostID = front;
    m_host.invalidateLayoutChecks();
    // The shelf's divider stands beside the previous application's menus: until the change
    // settles it would show hidden items beside shorter ones, or cut longer ones.
    m_shelfPlannedFor.reset();
    // Folded, the fold's length reached the previous application's menus. Longer ones give way to
    // it: the change is committed now, not after the second. Shorter ones would show the hidden
    // items beside it for the whole second.
    if (m_host.currentPresentation() == MenuBarPresentation::collapsed) {
        if (m_host.frontMenusGiveWayToFold()) {
            m_frontmostCommitWork.cancel();
            commit(front, from);
            return;
        }
        m_host.holdHiddenItemsBesideFrontMenus();
    }
    if (m_host.currentPresentation() == MenuBarPresentation::shelfExpanded) {
        m_host.replanShelfForFrontmost();
        m_shelfPlannedFor = front;
    }
    auto token = m_liveness.token();
    m_pendingChange.emplace(front, from);
    m_frontmostCommitWork.replace(
        m_env.mainQueue().asyncAfter(Policy::frontmostSettleDelay, [this, token, front, from] {
            if (token.alive())
                commit(front, from);
        }));
}

void FrontmostTracker::noteFoldedLayoutLooked()
{
    // The new menus may lay out, or grow, after the change: cut by the fold laid out for the
    // previous application's, they would give way for the rest of the second. A search moves
    // the fold itself, which tells nothing of the menus.
    if (!m_frontmostCommitWork.isPending() || !m_pendingChange || m_host.cliffProbeInFlight()
        || m_host.currentPresentation() != MenuBarPresentation::collapsed || !m_host.foldGaveWayWhileSettling())
        return;
    const auto [front, from] = *m_pendingChange;
    m_frontmostCommitWork.cancel();
    commit(front, from);
}

void FrontmostTracker::commit(const std::string& target, const std::string& from)
{
    m_pendingChange.reset();
    // A newer activation has its own commit pending, or was ignored as transient.
    if (frontmostBundleID() != target)
        return;
    if (!tracksFrontmost())
        return;
    if (m_host.currentPresentation() == MenuBarPresentation::collapsed)
        m_host.readFrontMenusEnd();
    const double length = m_host.collapseLength(target);
    const auto action = commitAction(target, length);
    logChange(from, target, Policy::text(action), length);
    switch (action) {
    case Policy::FrontmostCommitAction::collapse:
        m_host.collapseForFrontmost();
        break;
    case Policy::FrontmostCommitAction::apply:
        m_host.applyFrontmostLength(target);
        break;
    case Policy::FrontmostCommitAction::hold:
        m_host.holdFrontmostLength(target);
        break;
    case Policy::FrontmostCommitAction::released:
    case Policy::FrontmostCommitAction::expanded:
        // Planned beside the previous application's menus, the divider would cut longer ones
        // for as long as the shelf stays; planned at the change, it is watched beside these.
        if (m_host.currentPresentation() == MenuBarPresentation::shelfExpanded && m_shelfPlannedFor != target)
            m_host.replanShelfForFrontmost();
        break;
    }
    m_shelfPlannedFor.reset();
}

void FrontmostTracker::noteMenuBarMembershipChanged(std::optional<std::string_view> bundleID)
{
    m_menuBarMembershipChangedAt = m_env.clock().now();
    if (m_host.nativeEngineAvailable())
        m_host.refreshNativeAllowList();
    if (bundleID) {
        const std::string lowered = TextCase::lowercased(*bundleID);
        m_host.forgetCollapseBudget(lowered);
        MenuBarLog::log("collapse budget cleared bundle=" + lowered);
        forgetCollapseLaidOutForQuitApplication(lowered);
    }
    if (m_host.currentPresentation() == MenuBarPresentation::collapsed)
        m_host.rebaselineCollapse();
}

void FrontmostTracker::forgetCollapseLaidOutForQuitApplication(const std::string& loweredBundleID)
{
    if (!m_collapseFrontmostID || TextCase::lowercased(*m_collapseFrontmostID) != loweredBundleID)
        return;
    for (const auto& app : m_env.workspace().runningApplications())
        if (!app.isTerminated && app.bundleIdentifier && TextCase::lowercased(*app.bundleIdentifier) == loweredBundleID)
            return;
    // Its menus left the bar with it: checks waiting for that application's layout would wait for
    // good while nothing else comes to the front.
    m_collapseFrontmostID.reset();
}

} // namespace tovalin
