/*
 * Divides the room between the divider and the fold separator among the applications whose item
 * windows fill it, and corrects a known distance as those applications quit or start. A reading
 * fills `m_spans` from the window list, and `derive` then moves entries between `m_spans` and
 * `m_departed` by comparing them with the running applications. Identifiers are lower-cased
 * wherever they enter from the workspace, so the keys of both maps match. A reading or a restore
 * has to come first: with both maps empty there is nothing to derive.
 */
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
    // Sorting by left edge makes the next element the right neighbour. Windows at 100, 130 and 170
    // with `rightEdge` 200 take 30, 40 and 30, which add up to the whole stretch from the leftmost
    // window to `rightEdge`.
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

std::vector<FoldedZoneSpans::ItemWindow> FoldedZoneSpans::itemWindows() const
{
    const int own = m_env.workspace().currentApplication().processIdentifier;
    // Keyed by process, since a window entry names its owner only by process identifier. Leaving
    // out the own process here drops the separators and other own items from every reading below.
    std::map<int, std::string> bundles;
    for (const auto& app : m_env.workspace().runningApplications())
        if (!app.isTerminated && app.bundleIdentifier && app.processIdentifier != own)
            bundles[app.processIdentifier] = TextCase::lowercased(*app.bundleIdentifier);
    const auto entries = m_env.windowList().copyWindowInfo(platform::WindowListOptions::all, platform::kNullWindowID);
    std::vector<ItemWindow> windows;
    for (const auto& entry : entries.value_or(std::vector<platform::WindowInfo>{})) {
        const auto bundle = bundles.find(entry.ownerProcessIdentifier);
        if (entry.bounds && entry.layer == platform::WindowLayers::statusItem && bundle != bundles.end())
            windows.push_back({bundle->second, *entry.bounds, entry.isOnScreen});
    }
    return windows;
}

void FoldedZoneSpans::record(double dividerMaxX, double rightEdge)
{
    m_recordedAt = m_env.clock().now();
    // A fresh reading replaces the whole picture: a span kept from before would be added a second
    // time when its application runs again.
    m_departed.clear();
    std::vector<Window> windows;
    std::set<std::string> elsewhere;
    for (const auto& window : itemWindows()) {
        // The own items all stand outside the range: the divider ends at its left end and the
        // placeholder or the fold separator begins at its right end.
        if (window.inView && window.bounds.minX() >= dividerMaxX && window.bounds.maxX() <= rightEdge)
            windows.push_back({window.bundle, window.bounds.minX()});
        else
            elsewhere.insert(window.bundle);
    }
    m_spans = spansOf(std::move(windows), rightEdge);
    // The applications with items only elsewhere are known to take none of it.
    for (const auto& bundle : elsewhere)
        m_spans.emplace(bundle, 0.0);
}

void FoldedZoneSpans::restore(std::map<std::string, double> spans, std::map<std::string, double> departed)
{
    m_recordedAt = m_env.clock().now();
    m_spans = std::move(spans);
    m_departed = std::move(departed);
}

std::map<std::string, bool> FoldedZoneSpans::itemsRightOf(double x) const
{
    std::map<std::string, bool> applications;
    for (const auto& window : itemWindows()) {
        const bool right = window.inView && window.bounds.minX() >= x;
        // The first window sets the answer and each later one can only turn it false: one item
        // left of `x` or out of view is enough.
        const auto [entry, added] = applications.emplace(window.bundle, right);
        if (!added)
            entry->second = entry->second && right;
    }
    return applications;
}

std::optional<FoldedZoneSpans::Derived> FoldedZoneSpans::derive(double distance)
{
    const auto now = running();
    std::string left;
    std::string came;
    auto move = [&](std::map<std::string, double>& from, std::map<std::string, double>& to, bool runs,
                    std::string& names, double sign) {
        // Moves each entry whose application's running state equals `runs`, adjusting the distance
        // by its span. `erase` hands back the next iterator, so only the skipping branch advances.
        for (auto it = from.begin(); it != from.end();) {
            if (now.contains(it->first) != runs) {
                ++it;
                continue;
            }
            distance += sign * it->second;
            // A span of 0 changes no distance, so its entry moves without being named, and on its
            // own does not count as a change.
            if (it->second > 0)
                names += (names.empty() ? "" : ",") + it->first;
            to.insert(*it);
            it = from.erase(it);
        }
    };
    // With a distance of 200, a running set without `a` (span 30) but with the departed `c` (span
    // 20) gives 200 - 30 + 20 = 190 and "left=a came=c". Both passes use the same running set, so
    // what the first moves out the second does not bring back.
    move(m_spans, m_departed, false, left, -1);
    move(m_departed, m_spans, true, came, 1);
    // The maps have already been updated, so each change is reported once: the caller has to keep
    // the returned distance, as a second call would not repeat it.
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
