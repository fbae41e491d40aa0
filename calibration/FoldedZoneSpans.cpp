#include "calibration/FoldedZoneSpans.h"

#include "app/Environment.h"
#include "model/TextCase.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <map>

namespace tovalin {

std::map<std::string, double> FoldedZoneSpans::spansOf(std::vector<Window> windows, double rightEdge)
{
    std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.minX < b.minX; });
    std::map<std::string, double> spans;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const double next = i + 1 < windows.size() ? windows[i + 1].minX : rightEdge;
        spans[windows[i].bundle] += next - windows[i].minX;
    }
    return spans;
}

FoldedZoneSpans::FoldedZoneSpans(Environment& env)
    : m_env(env)
{
}

std::set<std::string> FoldedZoneSpans::running() const
{
    std::set<std::string> bundles;
    for (const auto& app : m_env.workspace().runningApplications())
        if (!app.isTerminated && app.bundleIdentifier)
            bundles.insert(TextCase::lowercased(*app.bundleIdentifier));
    return bundles;
}

void FoldedZoneSpans::record(double dividerMaxX, double rightEdge)
{
    m_recordedAt = m_env.clock().now();
    m_departed.clear();
    std::map<int, std::string> bundles;
    for (const auto& app : m_env.workspace().runningApplications())
        if (!app.isTerminated && app.bundleIdentifier)
            bundles[app.processIdentifier] = TextCase::lowercased(*app.bundleIdentifier);
    const auto entries
        = m_env.windowList().copyWindowInfo(platform::WindowListOptions::onScreenOnly, platform::kNullWindowID);
    std::vector<Window> windows;
    for (const auto& entry : entries.value_or(std::vector<platform::WindowInfo>{})) {
        const auto bundle = bundles.find(entry.ownerProcessIdentifier);
        // The own items all stand outside the range: the divider ends at its left end and the
        // placeholder or the fold separator begins at its right end.
        if (!entry.bounds || entry.layer != platform::WindowLayers::statusItem || bundle == bundles.end())
            continue;
        if (entry.bounds->minX() >= dividerMaxX && entry.bounds->maxX() <= rightEdge)
            windows.push_back({bundle->second, entry.bounds->minX()});
    }
    m_spans = spansOf(std::move(windows), rightEdge);
}

std::optional<FoldedZoneSpans::Derived> FoldedZoneSpans::derive(double distance)
{
    const auto now = running();
    std::string left;
    std::string came;
    auto move = [&](std::map<std::string, double>& from, std::map<std::string, double>& to, bool runs,
                    std::string& names, double sign) {
        for (auto it = from.begin(); it != from.end();) {
            if (now.contains(it->first) != runs) {
                ++it;
                continue;
            }
            distance += sign * it->second;
            names += (names.empty() ? "" : ",") + it->first;
            to.insert(*it);
            it = from.erase(it);
        }
    };
    move(m_spans, m_departed, false, left, -1);
    move(m_departed, m_spans, true, came, 1);
    if (left.empty() && came.empty())
        return std::nullopt;
    std::string changes;
    if (!left.empty())
        changes = "left=" + left;
    if (!came.empty())
        changes += (changes.empty() ? "came=" : " came=") + came;
    return Derived{distance, changes};
}

} // namespace tovalin
