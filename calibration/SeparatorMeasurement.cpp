/*
 * Reads where the separator sits from two frames, its button's and its window's, and decides which
 * to believe. `measureSeparator` fetches the frames from the status item and
 * `measureSeparatorFrames` judges them against the requested length and the arrow's frames. A
 * frame that coincides with the arrow's counterpart says nothing about the separator's own place,
 * so it settles neither the order nor the source.
 */
#include "calibration/SeparatorMeasurement.h"

#include "app/LogNumber.h"
#include "calibration/SeparatorLayoutPolicy.h"
#include "platform/StatusBar.h"

#include <cmath>

namespace tovalin {

namespace {

/// Frames closer than this on every edge and in width are one and the same host.
constexpr double kCoincidence = 1;
/// A separator counts as left of the arrow only when its right edge is clearly further left.
constexpr double kOrderMargin = 1;

} // namespace

std::string_view text(MeasurementSource source)
{
    switch (source) {
    case MeasurementSource::button:
        return "button";
    case MeasurementSource::window:
        return "window";
    case MeasurementSource::none:
        return "none";
    }
    return "none";
}

bool framesCoincide(const platform::Rect& a, const platform::Rect& b)
{
    // Height and vertical place are not compared. The width test adds to the edge tests: edges
    // each 0.6 further out pass those, but the width then differs by 1.2 and fails.
    return std::abs(a.minX() - b.minX()) < kCoincidence && std::abs(a.maxX() - b.maxX()) < kCoincidence
        && std::abs(a.width() - b.width()) < kCoincidence;
}

std::optional<SeparatorMeasurement> measureSeparatorFrames(const SeparatorFrames& frames, double requestedLength)
{
    const auto& button = frames.button;
    const auto& window = frames.window;
    // One positive width is enough to go on.
    if (!(button.width() > 0) && !(window.width() > 0))
        return std::nullopt;
    const bool buttonShared = frames.arrowButton && framesCoincide(button, *frames.arrowButton);
    const bool windowShared = frames.arrowWindow && framesCoincide(window, *frames.arrowWindow);

    SeparatorMeasurement m;
    // The button pair decides the order when it can; the window pair is used when the arrow's
    // button is absent or coincides with the separator's.
    if (frames.arrowButton && !buttonShared) {
        m.orderKnown = true;
        // Against an arrow edge at 930, a separator edge at 928 counts as left and one at 929 does
        // not.
        m.separatorLeftOfToggle = button.maxX() + kOrderMargin < frames.arrowButton->maxX();
    } else if (frames.arrowWindow && !windowShared) {
        m.orderKnown = true;
        m.separatorLeftOfToggle = window.maxX() + kOrderMargin < frames.arrowWindow->maxX();
    }

    // The button wins when both widths fit. For a request of 320 the tolerance is 40, so 280 to
    // 360 fits.
    if (MenuBarVisibilityPolicy::widthMatchesRequest(button.width(), requestedLength) && !buttonShared)
        m.source = MeasurementSource::button;
    else if (MenuBarVisibilityPolicy::widthMatchesRequest(window.width(), requestedLength) && !windowShared)
        m.source = MeasurementSource::window;

    // Without a believed source the edges are still filled, from the button if it has a width,
    // else from the window; `usable` tells callers the difference.
    const bool fromButton
        = m.source == MeasurementSource::button || (m.source == MeasurementSource::none && button.width() > 0);
    const platform::Rect& chosen = fromButton ? button : window;
    m.arrowFacingEdge = chosen.maxX();
    m.leadingEdge = chosen.minX();
    m.windowWidth = window.width();
    m.buttonWidth = button.width();
    m.usable = m.source != MeasurementSource::none;
    m.chosenWidth = m.usable ? chosen.width() : 0;
    // A shared frame counts only while the order is unknown: if the buttons coincide but the
    // windows differ, the windows give the order and this stays false.
    m.sharedHost = !m.orderKnown && (buttonShared || windowShared);
    // Taken from the arrow's button alone, even when shared; the arrow's window does not stand in
    // for it.
    if (frames.arrowButton)
        m.toggleAnchor = frames.arrowButton->minX();
    return m;
}

std::optional<SeparatorMeasurement> measureSeparator(const platform::StatusItem& item, double requestedLength,
    std::optional<platform::Rect> arrowButton, std::optional<platform::Rect> arrowWindow)
{
    const auto* button = item.button();
    // A missing button, window or screen rectangle gives an absent result, not a measurement of
    // zeros.
    if (!button)
        return std::nullopt;
    const auto* window = button->window();
    if (!window)
        return std::nullopt;
    const auto buttonRect = button->screenRect();
    if (!buttonRect)
        return std::nullopt;
    return measureSeparatorFrames(
        SeparatorFrames{*buttonRect, window->frame(), std::move(arrowButton), std::move(arrowWindow)}, requestedLength);
}

std::string sampleText(const SeparatorMeasurement& m)
{
    // An absent toggle anchor prints as -1, and `chosenW` is 0 whenever `usable` is false.
    return "src=" + std::string(text(m.source)) + " usable=" + boolText(m.usable) + " shared=" + boolText(m.sharedHost)
        + " orderKnown=" + boolText(m.orderKnown) + " leftOfToggle=" + boolText(m.separatorLeftOfToggle)
        + " edge=" + LogNumber::whole(m.arrowFacingEdge) + " leading=" + LogNumber::whole(m.leadingEdge)
        + " toggle=" + (m.toggleAnchor ? LogNumber::whole(*m.toggleAnchor) : std::string("-1"))
        + " buttonW=" + LogNumber::whole(m.buttonWidth) + " windowW=" + LogNumber::whole(m.windowWidth)
        + " chosenW=" + LogNumber::whole(m.chosenWidth);
}

} // namespace tovalin
