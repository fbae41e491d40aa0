#include "model/StatusItemManager.h"

#include "app/Environment.h"
#include "model/MenuBarAttribution.h"
#include "model/MenuBarWindowProbe.h"
#include "model/NativeVisibilityEngine.h"
#include "model/ObservedZonesStore.h"
#include "model/PlacementPolicy.h"
#include "model/StatusBarSeam.h"
#include "model/TextCase.h"

namespace tovalin {

namespace {

// The expanded fold separator's length the zone rules measure against.
constexpr double kExpandedLength = 16;

std::vector<ForeignMenuBarWindow> windowsOnScreen(const std::optional<platform::Rect>& frame)
{
    auto windows = MenuBarWindowProbe::snapshot();
    if (!frame)
        return windows;
    return PlacementPolicy::windowsOnStatusItemScreen(std::move(windows), frame->minX(), frame->maxX());
}

} // namespace

void StatusItemManager::refreshAttributedMenuBarApps()
{
    refreshAttributedMenuBarApps(windowsOnScreen(menuBarScreenFrame()));
}

void StatusItemManager::refreshAttributedMenuBarApps(std::vector<ForeignMenuBarWindow> windows)
{
    // Every expand rescans: when neither the applications nor the windows moved, the set is the
    // one published last time.
    if (m_attributionInputs && m_attributionInputs->windows == windows && attributionAppsUnchanged())
        return;
    std::vector<MenuBarAttribution::App> apps;
    apps.reserve(m_items->size() + m_otherRunningItems->size());
    for (const auto* list : {&m_items.get(), &m_otherRunningItems.get()}) {
        for (const auto& item : *list)
            apps.push_back({item->bundleId(), item->name()});
    }
    const auto ids = MenuBarAttribution::bundleIDs(apps, windows);
    publishIfChanged(m_attributedBundleIDs, BundleIDSet(ids.begin(), ids.end()));
    m_attributionInputs = AttributionInputs{std::move(apps), std::move(windows)};
}

bool StatusItemManager::attributionAppsUnchanged() const
{
    const auto& apps = m_attributionInputs->apps;
    if (apps.size() != m_items->size() + m_otherRunningItems->size())
        return false;
    size_t i = 0;
    for (const auto* list : {&m_items.get(), &m_otherRunningItems.get()}) {
        for (const auto& item : *list) {
            if (apps[i].bundleID != item->bundleId() || apps[i].name != item->name())
                return false;
            ++i;
        }
    }
    return true;
}

void StatusItemManager::refreshObservedZones()
{
    if (!m_menuBarScreenInstalled)
        return;
    auto windows = windowsOnScreen(menuBarScreenFrame());
    if (const auto anchors = readableAnchors())
        publishObservedZones(*anchors, windows);
    refreshAttributedMenuBarApps(std::move(windows));
}

void StatusItemManager::observeZonesIfReadable()
{
    if (!m_menuBarScreenInstalled)
        return;
    // The anchors first: a bar whose own items tell no zone costs no window-list read.
    if (const auto anchors = readableAnchors())
        publishObservedZones(*anchors, windowsOnScreen(menuBarScreenFrame()));
}

std::optional<PlacementAnchors> StatusItemManager::readableAnchors() const
{
    auto anchors = StatusBarSeam::shared().currentPlacementAnchors();
    if (!anchors)
        return std::nullopt;
    if (PlacementPolicy::anchorsUsable(*anchors, kExpandedLength)
        || PlacementPolicy::pinnedZoneReadable(*anchors, kExpandedLength))
        return anchors;
    // A long divider ejected for its length stands at the bar's left end or off it, and what it
    // should hide stands in view right of it: only one that begins right of that end tells.
    const auto screen = menuBarScreenFrame();
    if (screen && PlacementPolicy::shelfZonesReadable(*anchors, kExpandedLength)
        && anchors->hiddenMinX > screen->minX() + 1)
        return anchors;
    return std::nullopt;
}

void StatusItemManager::publishObservedZones(
    const PlacementAnchors& anchors, const std::vector<ForeignMenuBarWindow>& windows)
{
    // A reading sees only the icons on the bar: one pushed off beside long menus, or whose
    // application quit, says nothing about where it sits, so it keeps the zone last seen. The
    // other running applications are read too: one listed later, once Accessibility finds its
    // icon, then has the zone it was seen in.
    auto zones = m_observedZones.get();
    for (const auto* list : {&m_items.get(), &m_otherRunningItems.get()}) {
        for (const auto& item : *list) {
            auto zone
                = PlacementPolicy::observedZone(item->name(), item->bundleId(), windows, anchors, kExpandedLength);
            if (zone)
                zones[TextCase::lowercased(item->bundleId())] = std::move(*zone);
        }
    }
    if (publishIfChanged(m_observedZones, zones))
        ObservedZonesStore::store(m_env.defaults(), m_observedZones.get());
}

std::map<std::string, std::string> StatusItemManager::menuBarAssignments() const
{
    std::map<std::string, std::string> assignments;
    const bool native = NativeVisibilityEngine::shared().isAvailable();
    for (const auto& item : m_items.get()) {
        assignments.emplace(
            TextCase::lowercased(item->bundleId()), std::string(rawValue(displayedTier(*item, native))));
    }
    return assignments;
}

} // namespace tovalin
