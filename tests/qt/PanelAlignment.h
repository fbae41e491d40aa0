#pragma once

#include "platform/Geometry.h"
#include "platform/qt/QtWindowSystem.h"
#include "tests/qt/PanelOverlaps.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::testing {

namespace detail {

/// Where the panel's content draws what a person sees (its mostly opaque pixels), in global
/// coordinates; a panel's transparent margins and the room a panel keeps below a short card do
/// not count. Absent for a panel that draws nothing.
inline std::optional<platform::Rect> drawnFrame(const qt::QtWindowSystem& windows, const platform::Window& panel)
{
    QWidget* content = windows.contentOf(panel);
    if (!content || content->width() <= 0 || content->height() <= 0)
        return std::nullopt;
    const QImage image = content->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 128)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return std::nullopt;
    const double scale = static_cast<double>(content->width()) / image.width();
    const auto frame = panel.frame();
    return platform::Rect(frame.minX() + left * scale, frame.maxY() - (bottom + 1) * scale, (right + 1 - left) * scale,
        (bottom + 1 - top) * scale);
}

inline std::string points(double value)
{
    return std::to_string(static_cast<long>(std::lround(value)));
}

} // namespace detail

/// The part of each of the program's windows that draws, judged by its pixels (a window that
/// draws nothing counts by its frame); for `panelClashes`.
inline DrawnPart drawnParts(const qt::QtWindowSystem& windows)
{
    return [&windows](
               const platform::Window& window) { return detail::drawnFrame(windows, window).value_or(window.frame()); };
}

/// What a person would see out of line among the program's panels that hang under the menu bar
/// (the marks drawn over the bar, which let the pointer through, do not count), judged by what
/// each panel draws: a panel near the screen's right edge whose right edge stands other than
/// `margin` from the visible frame's, and two panels stacked one under the other whose right
/// edges differ or that stand other than `margin` apart. Empty when every panel lines up.
/// Stacked panels of different widths line up on the right; their left edges follow their
/// widths.
inline std::vector<std::string> misalignedPanels(
    const qt::QtWindowSystem& windows, const platform::Rect& visibleFrame, double margin = 8)
{
    struct Drawn {
        std::string name;
        platform::Rect frame;
    };
    std::vector<Drawn> shown;
    for (const auto& window : windows.windows()) {
        const bool mark = window->ignoresMouseEvents() && window->frame().maxY() > visibleFrame.maxY();
        if (!window->isPanel() || !window->isVisible() || mark)
            continue;
        if (auto frame = detail::drawnFrame(windows, *window))
            shown.push_back({window->identifier(), *frame});
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.frame.maxY() > b.frame.maxY(); });

    std::vector<std::string> faults;
    // Within three margins of the edge a panel is meant to stand at the margin.
    for (const auto& panel : shown) {
        const double fromEdge = visibleFrame.maxX() - panel.frame.maxX();
        if (fromEdge < 3 * margin && std::abs(fromEdge - margin) > 0.5)
            faults.push_back(panel.name + " right edge " + detail::points(fromEdge) + " pt from the screen's");
    }
    const auto sideBySide
        = [](const platform::Rect& a, const platform::Rect& b) { return a.minX() < b.maxX() && b.minX() < a.maxX(); };
    for (size_t i = 0; i < shown.size(); ++i) {
        // The next panel down that shares some of this one's width stands under it.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const auto& upper = shown[i];
            const auto& lower = shown[j];
            if (!sideBySide(upper.frame, lower.frame))
                continue;
            const double gap = upper.frame.minY() - lower.frame.maxY();
            if (std::abs(gap - margin) > 0.5)
                faults.push_back(upper.name + " to " + lower.name + " gap " + detail::points(gap) + " pt");
            if (std::abs(upper.frame.maxX() - lower.frame.maxX()) > 0.5)
                faults.push_back(upper.name + " and " + lower.name + " right edges "
                    + detail::points(upper.frame.maxX() - lower.frame.maxX()) + " pt apart");
            break;
        }
    }
    return faults;
}

} // namespace tovalin::testing
