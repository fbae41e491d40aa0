#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseVerificationPolicy.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/FoldPlaceholderPolicy.h"
#include "statusbar/MenuBarVisibilityPlan.h"
#include "statusbar/OwnItemAnchorPolicy.h"
#include "statusbar/PresentationPolicy.h"

#include <cmath>

namespace tovalin {

namespace {

using MenuBarVisibilityPolicy::PublicCollapseSizing;

constexpr double kApplyDelay = 0.15;
/// A length closer than this to its target is left alone: rewriting it would only make the bar
/// lay out again.
constexpr double kLengthTolerance = 0.5;

void setLengthIfMoved(platform::StatusItem& item, double target)
{
    if (std::abs(item.length() - target) > kLengthTolerance)
        item.setLength(target);
}

} // namespace

bool StatusBarController::nativeEngineAvailable() const
{
    return NativeVisibilityEngine::shared().isAvailable();
}

std::vector<std::string> StatusBarController::ownBundleIDs() const
{
    std::vector<std::string> own{std::string(ownBundleID)};
    if (auto main = m_env.system().mainBundleIdentifier())
        own.push_back(*main);
    return own;
}

std::vector<std::string> StatusBarController::runningBundleIDs() const
{
    std::vector<std::string> running;
    for (const auto& app : m_env.workspace().runningApplications()) {
        if (app.bundleIdentifier)
            running.push_back(*app.bundleIdentifier);
    }
    return running;
}

std::string StatusBarController::frontmostBundleID() const
{
    return m_env.workspace().frontmostBundleIdentifier().value_or("none");
}

MenuBarPresentation StatusBarController::currentPresentation() const
{
    return readPresentation().presentation;
}

MenuBarPresentationReading StatusBarController::readPresentation() const
{
    MenuBarPresentationReading reading;
    // The engine is asked only when the order reads wrong: with any other reading nothing is
    // withheld whatever it answers, and the sampler takes the presentation five times a second.
    const auto order = readAlwaysVisibleAnchor(reading.foldFrame);
    const bool native = order == false && nativeEngineAvailable();
    reading.presentation
        = MenuBarVisibilityPolicy::currentPresentation(m_startupCollapseAllowed, m_onboardingFinished.isFinished(),
            native, order, m_manualPlacement, m_isExpanded.get(), m_isDeepExpanded.get());
    return reading;
}

void StatusBarController::scheduleApply()
{
    m_categorySyncWorkItem.replace(m_env.mainQueue().asyncAfter(kApplyDelay, [this, token = m_liveness.token()] {
        if (token.alive())
            applyVisibilityNow();
    }));
}

void StatusBarController::keepOwnItemsVisible()
{
    const bool native = nativeEngineAvailable();
    const bool highlighted = m_placementZoneHighlight.has_value();
    if (m_statusItem)
        m_statusItem->setVisible(true);
    const bool physical = MenuBarVisibilityPolicy::usesPhysicalDividers(native, m_manualPlacement, highlighted);
    if (m_separatorStatusItem)
        m_separatorStatusItem->setVisible(physical);
    if (m_alwaysHiddenSeparatorStatusItem)
        m_alwaysHiddenSeparatorStatusItem->setVisible(physical);
    if (!highlighted && native && !m_manualPlacement) {
        m_foldPlaceholder->setSuppressed(true);
        if (auto item = m_foldPlaceholder->item())
            item->setVisible(false);
    } else {
        m_foldPlaceholder->setSuppressed(false);
    }
}

std::optional<double> StatusBarController::placeholderFit(
    MenuBarPresentation presentation, PublicCollapseSizing sizing, double foldLength)
{
    if (presentation != MenuBarPresentation::collapsed || sizing != PublicCollapseSizing::statusRegion
        || !m_separatorStatusItem)
        return std::nullopt;
    // The fold separator keeps its right edge and grows to the left, so where its leading edge
    // will stand is known before the bar lays it out.
    const auto fold = buttonScreenRect(*m_separatorStatusItem);
    const auto menus = m_calibration->frontMenusEnd();
    if (!fold || !menus.read())
        return std::nullopt;
    const double leadingEdge = fold->maxX() - foldLength;
    const auto screen = screenForStatusItem();
    const double width = screen ? screen->frame.width() : MenuBarVisibilityPolicy::collapseFallbackScreenWidth;
    return FoldPlaceholderPolicy::fittedCollapsedLength(leadingEdge, menus.x, width);
}

void StatusBarController::refitFoldPlaceholder()
{
    if (!m_separatorStatusItem)
        return;
    const auto presentation = currentPresentation();
    const auto sizing
        = MenuBarVisibilityPolicy::publicCollapseSizing(nativeEngineAvailable(), m_env.system().osMajorVersion());
    m_foldPlaceholder->setCollapsedFit(placeholderFit(presentation, sizing, m_separatorStatusItem->length()));
    m_foldPlaceholder->apply(presentation);
}

void StatusBarController::applyVisibilityNow(std::function<void(bool)> completion)
{
    // A direct apply makes a pending coalesced one pointless; the field keeps the cancelled item.
    m_categorySyncWorkItem.item().cancel();
    auto& calibration = *m_calibration;

    const bool native = nativeEngineAvailable();
    const auto engine = native ? MenuBarHidingEngine::nativeAllowList : MenuBarHidingEngine::publicSpacer;

    // Only the allow-list engine's plan reads the applications, what runs and the own
    // identifiers; the spacers' lengths do not depend on them.
    auto& inventory = StatusItemManager::shared();
    std::vector<MenuBarTrackedApp> apps;
    std::vector<std::string> running;
    std::vector<std::string> own;
    if (native) {
        for (const auto* list : {&inventory.items(), &inventory.otherRunningItems()}) {
            for (const auto& item : *list)
                apps.push_back({item->bundleId(), item->category()});
        }
        running = runningBundleIDs();
        own = ownBundleIDs();
    }

    // First of all: a new divider distance may run a start-up collapse that waited for it.
    calibration.captureDividerDistanceIfShort();
    const auto presentation = currentPresentation();
    const auto sizing = MenuBarVisibilityPolicy::publicCollapseSizing(native, m_env.system().osMajorVersion());
    const bool open = presentation != MenuBarPresentation::collapsed;
    const CollapseCalibration::ApplyFacts facts{.collapsed = !open,
        .shelf = presentation == MenuBarPresentation::shelfExpanded,
        .calibratedSizing = sizing == PublicCollapseSizing::statusRegion,
        .nativeEngine = native,
        .frontmost = frontmostBundleID()};
    const auto& frontmost = facts.frontmost;

    const auto readings = calibration.beginApply(facts);
    if (open)
        m_collapseFrontmostQueued = false;

    const double collapsedLength = facts.calibratedSizing
        ? readings.collapseLength.length
        : MenuBarVisibilityPolicy::legacyCollapsedSeparatorLength(readings.widestScreenWidth);

    auto plan = MenuBarVisibilityPolicy::plan(apps, engine, presentation, expandedSeparatorLength, collapsedLength, own,
        running, sizing, readings.dividerDistance);
    if (native && (m_manualPlacement || m_placementZoneHighlight))
        MenuBarVisibilityPolicy::showSeparatorsForPlacement(plan, expandedSeparatorLength);

    if (native) {
        if (presentation == MenuBarPresentation::deepExpanded) {
            NativeVisibilityEngine::shared().expand();
            if (completion)
                completion(true);
        } else {
            auto allowed = plan.allowedBundleIDs.value_or(std::vector<std::string>{});
            if (m_externalMenuBundleID) {
                const auto extra
                    = MenuBarVisibilityPolicy::expandAllowedBundleIDs({*m_externalMenuBundleID}, own, running);
                allowed.insert(allowed.end(), extra.begin(), extra.end());
            }
            NativeVisibilityEngine::shared().collapse(std::move(allowed), std::move(completion));
        }
    } else if (completion) {
        // The separators change synchronously below; the caller may go on at once.
        completion(true);
    }

    keepOwnItemsVisible();

    // A running cliff probe owns the fold separator's length.
    const bool holdNormal = calibration.ownItemsShown(facts);

    // Worked out before the separators change their looks, which move nothing on the bar: read
    // after them, the frames would cost the bar a layout of its own before the lengths.
    double plannedDivider = plan.alwaysHiddenSeparatorLength;
    double dividerTarget = plannedDivider;
    if (facts.shelf && facts.calibratedSizing) {
        plannedDivider = calibration.shelfDivider().plannedLength(frontmost);
        dividerTarget = calibration.shelfDivider().cappedLength(plannedDivider);
    }

    auto* foldButton = m_separatorStatusItem ? m_separatorStatusItem->button() : nullptr;
    auto* dividerButton = m_alwaysHiddenSeparatorStatusItem ? m_alwaysHiddenSeparatorStatusItem->button() : nullptr;
    // Styling a separator labels both; the labels only need to be set once per apply.
    bool labelled = false;
    if (!holdNormal) {
        // The glyph's style sets every property the blank look would, so the blank look would
        // only cost the bar two layout passes.
        if (plan.normalSeparatorTitle == MenuBarVisibilityPolicy::foldSeparatorGlyph) {
            styleFoldSeparator(foldButton, false);
            labelled = foldButton != nullptr;
        } else
            showSeparatorButton(foldButton, plan.normalSeparatorTitle);
    }
    showSeparatorButton(dividerButton, "");

    auto& fold = *m_separatorStatusItem;
    auto& divider = *m_alwaysHiddenSeparatorStatusItem;
    if (open) {
        setLengthIfMoved(fold, plan.normalSeparatorLength);
        setLengthIfMoved(divider, dividerTarget);
    } else if (holdNormal) {
        setLengthIfMoved(divider, dividerTarget);
    } else {
        // Both move in one step, divider first, so the bar never lays out the fold separator's
        // long length beside a divider that is still short.
        m_env.animation().runAnimationGroup(0, false, [&] {
            setLengthIfMoved(divider, dividerTarget);
            setLengthIfMoved(fold, plan.normalSeparatorLength);
        });
    }

    if (dividerButton && plan.alwaysHiddenSeparatorTitle == MenuBarVisibilityPolicy::hiddenSeparatorSymbol) {
        styleHiddenSeparator(dividerButton, false);
    } else {
        if (dividerButton)
            dividerButton->setAlphaValue(1);
        if (!labelled)
            labelSeparators();
    }

    m_alwaysVisibleAnchorReady.set(MenuBarVisibilityPolicy::resolvedAnchorReady(readAlwaysVisibleAnchor()));
    publishFoldingEffective();

    calibration.lengthsSet(facts, plannedDivider, dividerTarget);

    if (m_placementZoneHighlight)
        paintPlacementHighlight();

    auto titleKind = [](const std::string& title) { return title.empty() ? "blank" : "glyph"; };
    // Why a calibrated fold has its length: the part of the choice that gave it.
    const std::string source = !open && facts.calibratedSizing
        ? " from=" + std::string(MenuBarVisibilityPolicy::text(readings.collapseLength.source))
        : std::string();
    MenuBarLog::log(std::string("apply presentation=") + std::string(text(presentation))
        + " sizing=" + std::string(MenuBarVisibilityPolicy::text(sizing)) + " requestedNormal="
        + LogNumber::whole(plan.normalSeparatorLength) + source + " readBackNormal=" + LogNumber::whole(fold.length())
        + " normalTitle=" + titleKind(plan.normalSeparatorTitle) + " requestedHidden=" + LogNumber::whole(dividerTarget)
        + " readBackHidden=" + LogNumber::whole(divider.length())
        + " hiddenTitle=" + titleKind(plan.alwaysHiddenSeparatorTitle)
        + " holdNormal=" + std::string(boolText(holdNormal)) + " frontmost=" + frontmost);
    const long allowedCount = plan.allowedBundleIDs ? static_cast<long>(plan.allowedBundleIDs->size()) : -1;
    Diag::log(std::string("applyVisibility engine=") + std::string(text(engine)) + " presentation="
        + std::string(text(presentation)) + " sizing=" + std::string(MenuBarVisibilityPolicy::text(sizing))
        + " collapsed=" + LogNumber::text(collapsedLength) + " allowed=" + std::to_string(allowedCount)
        + " bundlePolicy=" + std::string(boolText(plan.menuBarUsesAlwaysVisibleBundleIDs)));

    m_foldPlaceholder->setCollapsedFit(placeholderFit(presentation, sizing, plan.normalSeparatorLength));
    m_foldPlaceholder->apply(presentation);

    if (!calibration.cliffProbeInFlight())
        scheduleFrameLog("apply");
    calibration.endApply(facts);
}

} // namespace tovalin
