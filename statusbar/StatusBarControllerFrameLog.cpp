/*
 * Logs where the bar's own items really stand after a change, and uses those delayed measurements
 * to correct the layout. scheduleFrameLog queues two callbacks: one runs logOwnItemFrames, the
 * other remeasures the divider while the shelf is expanded. A shared generation counter makes a
 * newer request replace the older ones. Logging also feeds zone observation and, for the reason
 * "apply", start-up folding and the fold placeholder.
 */
#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CollapseCalibration.h"
#include "model/StatusItemManager.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/MenuBarVisibilityPlan.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

constexpr double kFrameLogDelay = 0.25;
// Longer than the log delay, so the frames are logged before a remeasure can change them.
constexpr double kDividerRemeasureDelay = 0.4;
/// A shelf length that moved by no more than this is not worth a new apply, points.
constexpr double kRemeasureTolerance = 1;
/// A separator whose button is this close to its length has caught up with it, points.
constexpr double kSettledTolerance = 0.5;

} // namespace

void StatusBarController::scheduleFrameLog(std::string reason)
{
    // Each callback keeps the number it was queued with. After two quick calls numbered 1 and 2,
    // the callbacks of the first find 2 in the counter and do nothing.
    const int generation = ++m_frameLogGeneration;
    auto& queue = m_env.mainQueue();
    const auto token = m_liveness.token();
    queue.asyncAfter(kFrameLogDelay, [this, token, generation, reason] {
        // The token is tested first because reading the counter goes through this, which may be
        // gone by then.
        if (token.alive() && m_frameLogGeneration == generation)
            logOwnItemFrames(reason);
    });
    if (currentPresentation() != MenuBarPresentation::shelfExpanded)
        return;
    queue.asyncAfter(kDividerRemeasureDelay, [this, token, generation] {
        // The presentation is tested again because the bar may have left the expanded shelf during
        // the delay.
        if (!token.alive() || m_frameLogGeneration != generation
            || currentPresentation() != MenuBarPresentation::shelfExpanded)
            return;
        if (!m_calibration->captureDividerDistanceIfShort() || !m_calibration->dividerDistance())
            return;
        auto& divider = m_calibration->shelfDivider();
        const double shelfLength = divider.cappedLength(divider.plannedLength(frontmostBundleID()));
        // With a present length of 120, a planned 120.8 is left alone, while 122 triggers a new
        // apply.
        if (std::abs(m_alwaysHiddenSeparatorStatusItem->length() - shelfLength) > kRemeasureTolerance)
            applyVisibilityNow();
    });
}

void StatusBarController::logOwnItemFrames(std::string_view reason)
{
    auto placeholderItem = m_foldPlaceholder->item();
    const auto placeholderRect = placeholderItem ? buttonScreenRect(*placeholderItem) : std::nullopt;
    MenuBarLog::log("frames " + std::string(reason) + " " + frameSummary("toggle", m_statusItem.get()) + " | "
        + frameSummary("separator", m_separatorStatusItem.get()) + " | "
        + frameSummary("hidden", m_alwaysHiddenSeparatorStatusItem.get()) + " | "
        + m_foldPlaceholder->frameSummary(placeholderRect));
    // Settled frames of an open bar show where every icon sits; frames still catching up with a
    // new length (a probe's stretch) may show the icons halfway.
    if (separatorFramesSettled())
        StatusItemManager::shared().observeZonesIfReadable();
    // The steps below change state or layout, so they run only for the log that follows an apply.
    if (reason != "apply")
        return;
    startupCollapseFramesReady();
    const auto presentation = currentPresentation();
    const auto foldRect = m_separatorStatusItem ? buttonScreenRect(*m_separatorStatusItem) : std::nullopt;
    const auto hiddenRect
        = m_alwaysHiddenSeparatorStatusItem ? buttonScreenRect(*m_alwaysHiddenSeparatorStatusItem) : std::nullopt;
    // A drag or a running probe moves the separators on purpose, so the placeholder check is told
    // not to trust their positions.
    const bool blocked = rearrangeDragActive() || m_calibration->cliffProbeInFlight();
    if (m_foldPlaceholder->check(placeholderRect, foldRect, hiddenRect, presentation, blocked)) {
        m_foldPlaceholder->apply(presentation);
        keepFoldedDividerBesidePlaceholder(std::nullopt);
    }
}

// Both separators must exist and have a button on a connected screen; a missing one counts as
// unsettled. For a length of 24, a width of 24.4 is settled and 24.6 is not.
bool StatusBarController::separatorFramesSettled() const
{
    for (const auto* item : {m_separatorStatusItem.get(), m_alwaysHiddenSeparatorStatusItem.get()}) {
        const auto rect = item ? buttonScreenRect(*item) : std::nullopt;
        if (!rect || std::abs(rect->width() - item->length()) > kSettledTolerance)
            return false;
    }
    return true;
}

std::string StatusBarController::frameSummary(std::string_view label, const platform::StatusItem* item) const
{
    std::string text(label);
    if (!item)
        return text + " nil";
    text += " length=" + std::to_string(LogNumber::truncated(item->length()));
    text += std::string(" visible=") + (item->isVisible() ? "true" : "false");
    const auto* button = item->button();
    // Read straight from the button, not through buttonScreenRect, so that a frame lying off the
    // connected screens still shows up in the log.
    const auto buttonRect = button ? button->screenRect() : std::nullopt;
    text += " button=" + (buttonRect ? rectText(*buttonRect) : std::string("nil"));
    const auto* window = button ? button->window() : nullptr;
    text += " window=" + (window ? rectText(window->frame()) : std::string("nil"));
    return text;
}

// Writes origin, then size: a 24 by 22 rectangle at 100, 878 becomes "100,878,24x22".
std::string StatusBarController::rectText(const platform::Rect& rect)
{
    auto n = [](double v) { return std::to_string(LogNumber::rounded(v)); };
    return n(rect.minX()) + "," + n(rect.minY()) + "," + n(rect.width()) + "x" + n(rect.height());
}

} // namespace tovalin
