/*
 * Keeps track of which applications have status items between the divider and the fold, and how
 * many each, so that their widths can be told while the items are out of view. `restore` takes the
 * last stored state and `read` updates it from the windows in view, storing it when it changed.
 * The width and position queries take a new window list on each call and combine it with that
 * remembered state. A window tells its application but not its zone, so where an application has
 * more windows than its count, the queries choose which to count by width or by position. An
 * absent member set means nothing is known, while an empty one means no application is folded.
 */
#include "calibration/FoldedZoneMembers.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "app/StoredFields.h"
#include "model/TextCase.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <map>

namespace tovalin {

using platform::PropertyValue;

namespace {

// Returns the absent set so that `load` can log and leave in one statement; other callers use it
// for the log line alone.
std::optional<std::set<std::string>> ignored(const std::string& what)
{
    MenuBarLog::log("folded applications ignored stored " + what + "; they are read again when the bar is next open");
    return std::nullopt;
}

} // namespace

// Takes the member list when there is one, even an empty one, and then does not look at the spans.
// Otherwise the members are derived from the two span dictionaries, where an application belongs
// if its span is a positive number. A field or list entry of the wrong kind makes the whole result
// absent.
std::optional<std::set<std::string>> FoldedZoneMembers::load(const platform::UserDefaults& defaults)
{
    const auto fields = storedDictionary(defaults, SettingsKeys::dividerDistance.name,
        [](std::string_view kind) { ignored("value of type " + std::string(kind)); });
    if (!fields)
        return std::nullopt;
    std::set<std::string> members;
    if (const auto list = fields->find(std::string(membersField)); list != fields->end()) {
        const auto* entries = list->second.getIf<PropertyValue::Array>();
        if (!entries)
            return ignored(std::string(membersField) + " of type " + platform::kindName(list->second));
        for (const auto& entry : *entries) {
            const auto* bundle = entry.getIf<std::string>();
            if (!bundle)
                return ignored(std::string(membersField) + " entry of type " + platform::kindName(entry));
            members.insert(TextCase::lowercased(*bundle));
        }
        return members;
    }
    bool spansStored = false;
    for (const auto field : {spansField, departedSpansField}) {
        const auto spans = fields->find(std::string(field));
        if (spans == fields->end())
            continue;
        const auto* entries = spans->second.getIf<PropertyValue::Dictionary>();
        if (!entries)
            return ignored(std::string(field) + " of type " + platform::kindName(spans->second));
        // Set for an empty dictionary too: stored spans without a positive one mean that no
        // application is folded, not that nothing is known.
        spansStored = true;
        for (const auto& [bundle, span] : *entries)
            if (const auto points = storedNumber(span); points && *points > 0)
                members.insert(TextCase::lowercased(bundle));
    }
    return spansStored ? std::optional(std::move(members)) : std::nullopt;
}

std::map<std::string, int> FoldedZoneMembers::loadItemCounts(const platform::UserDefaults& defaults)
{
    std::map<std::string, int> counts;
    // A stored value of another kind is told of by `load`.
    const auto fields = storedDictionary(defaults, SettingsKeys::dividerDistance.name, [](std::string_view) {});
    if (!fields)
        return counts;
    const auto stored = fields->find(std::string(itemCountsField));
    if (stored == fields->end())
        return counts;
    const auto* entries = stored->second.getIf<PropertyValue::Dictionary>();
    if (!entries) {
        ignored(std::string(itemCountsField) + " of type " + platform::kindName(stored->second));
        return counts;
    }
    // A count of one or less is skipped because a member without a count is taken to have one
    // item. The cap keeps the narrowing to int in range: a stored 5000 becomes 1000.
    for (const auto& [bundle, count] : *entries)
        if (const auto* items = count.getIf<int64_t>(); items && *items > 1)
            counts[TextCase::lowercased(bundle)] = static_cast<int>(std::min<int64_t>(*items, 1000));
    return counts;
}

FoldedZoneMembers::FoldedZoneMembers(Environment& env)
    : m_env(env)
{
}

void FoldedZoneMembers::restore()
{
    m_members = load(m_env.defaults());
    // Counts mean something only beside a member set, so they are dropped when the set could not
    // be loaded.
    m_itemsBetween = m_members ? loadItemCounts(m_env.defaults()) : std::map<std::string, int>{};
}

// Joins the window list with the running applications by process identifier. Windows of this
// process, of terminated applications and of those without a bundle identifier find no match and
// are left out. Windows off the screen stay in, marked by `inView`, since folded items are among
// them.
std::vector<FoldedZoneMembers::ItemWindow> FoldedZoneMembers::itemWindows() const
{
    const int own = m_env.workspace().currentApplication().processIdentifier;
    std::map<int, std::string> bundles;
    for (const auto& app : m_env.workspace().runningApplications())
        if (!app.isTerminated && app.bundleIdentifier && app.processIdentifier != own)
            bundles[app.processIdentifier] = TextCase::lowercased(*app.bundleIdentifier);
    const auto entries = m_env.windowList().copyWindowInfo(platform::WindowListOptions::all, platform::kNullWindowID);
    std::vector<ItemWindow> windows;
    for (const auto& entry : entries.value_or(std::vector<platform::WindowInfo>{})) {
        const auto bundle = bundles.find(entry.ownerProcessIdentifier);
        if (entry.layer == platform::WindowLayers::statusItem && entry.bounds && entry.bounds->width() > 0
            && bundle != bundles.end())
            windows.push_back({bundle->second, entry.bounds->minX(), entry.bounds->maxX(), entry.isOnScreen});
    }
    return windows;
}

// Call it while the folded items are in view: an application whose windows are all off the screen
// counts as having none inside and loses its membership.
void FoldedZoneMembers::read(double dividerMaxX, double rightEdge)
{
    std::map<std::string, int> between;
    for (const auto& window : itemWindows()) {
        // The own items all stand outside the range: the divider ends at its left end and the
        // placeholder or the fold separator begins at its right end.
        const bool inside = window.inView && window.minX >= dividerMaxX && window.maxX <= rightEdge;
        // Adding zero still creates the entry. That separates an application with windows but none
        // inside, which is removed below, from one with no windows at all, which keeps what was
        // remembered of it.
        between[window.bundle] += inside ? 1 : 0;
    }
    auto members = m_members.value_or(std::set<std::string>{});
    auto itemsBetween = m_itemsBetween;
    for (const auto& [bundle, inside] : between) {
        if (inside > 0) {
            members.insert(bundle);
            itemsBetween[bundle] = inside;
        } else {
            members.erase(bundle);
            itemsBetween.erase(bundle);
        }
    }
    // An absent set differs from an empty one, so the first read after a failed restore is stored
    // even if it finds no members.
    if (m_members == members && m_itemsBetween == itemsBetween)
        return;
    m_members = std::move(members);
    m_itemsBetween = std::move(itemsBetween);
    store();
}

// Needs a member set, as it dereferences it unchecked; `read` assigns one just before. The
// dictionary written replaces the stored one whole, and as it holds the member list, the next
// `load` no longer needs the spans.
void FoldedZoneMembers::store() const
{
    PropertyValue::Dictionary fields{{std::string(membersField),
        PropertyValue::stringArray(std::vector<std::string>(m_members->begin(), m_members->end()))}};
    // Only counts above one: the list alone reads as one item each, in this version and earlier.
    PropertyValue::Dictionary counts;
    for (const auto& [bundle, items] : m_itemsBetween)
        if (items > 1 && m_members->contains(bundle))
            counts[bundle] = PropertyValue(int64_t{items});
    if (!counts.empty())
        fields[std::string(itemCountsField)] = PropertyValue(std::move(counts));
    m_env.defaults().set(SettingsKeys::dividerDistance.name, PropertyValue(std::move(fields)));
}

// Splits the widths of the members' windows into those taken as folded items and the rest. Windows
// in view right of the fold are left out, as they cannot be folded items; windows off the screen
// are kept wherever their frames lie.
FoldedZoneMembers::MemberWidths FoldedZoneMembers::memberWidths(double foldMaxX) const
{
    std::map<std::string, std::vector<double>> byMember;
    for (const auto& window : itemWindows())
        if (m_members && m_members->contains(window.bundle) && !(window.inView && window.minX >= foldMaxX))
            byMember[window.bundle].push_back(window.maxX - window.minX);
    MemberWidths widths;
    for (auto& [bundle, own] : byMember) {
        const auto read = m_itemsBetween.find(bundle);
        const auto counted
            = std::min(own.size(), static_cast<std::size_t>(read == m_itemsBetween.end() ? 1 : read->second));
        // The narrowest windows are taken as the folded ones, so the counted widths add up to the
        // least the items can take. With widths 40, 24 and 30 and a count of 2, 24 and 30 are
        // counted and 40 is not.
        std::sort(own.begin(), own.end());
        widths.counted.insert(widths.counted.end(), own.begin(), own.begin() + static_cast<std::ptrdiff_t>(counted));
        widths.uncounted.insert(widths.uncounted.end(), own.begin() + static_cast<std::ptrdiff_t>(counted), own.end());
    }
    return widths;
}

std::optional<std::vector<double>> FoldedZoneMembers::itemWidths(double foldMaxX) const
{
    // Absent when the members are unknown; an empty list says that no member has a window to
    // count.
    if (!m_members)
        return std::nullopt;
    return memberWidths(foldMaxX).counted;
}

std::vector<double> FoldedZoneMembers::unplacedWidths(
    double foldMaxX, const std::map<std::string, std::string>& zonesSeen) const
{
    // A member's windows beyond its count may stand on either side too: the narrowest are counted.
    auto widths = memberWidths(foldMaxX).uncounted;
    for (const auto& window : itemWindows())
        if (!window.inView && !(m_members && m_members->contains(window.bundle)) && !zonesSeen.contains(window.bundle))
            widths.push_back(window.maxX - window.minX);
    return widths;
}

// Draws on the same surplus as `unplacedWidths`, but takes in the off-screen windows of every
// application that is no member, whether or not a zone is known for it. Absent when there is no
// such window.
std::optional<double> FoldedZoneMembers::narrowestUncountedOff(double foldMaxX) const
{
    const auto uncounted = memberWidths(foldMaxX).uncounted;
    std::optional<double> narrowest;
    if (!uncounted.empty())
        narrowest = *std::min_element(uncounted.begin(), uncounted.end());
    for (const auto& window : itemWindows())
        if (!window.inView && !(m_members && m_members->contains(window.bundle)))
            narrowest = std::min(narrowest.value_or(window.maxX - window.minX), window.maxX - window.minX);
    return narrowest;
}

FoldedZoneMembers::InView FoldedZoneMembers::inView(const std::map<std::string, std::string>& zonesSeen) const
{
    InView seen;
    auto windows = itemWindows();
    for (const auto& window : windows) {
        if (!window.inView)
            continue;
        const std::pair span{window.minX, window.maxX};
        const auto zone = zonesSeen.find(window.bundle);
        // Membership goes before the zone last seen, so a window lands in one list at most.
        // Windows with another zone or none are in no list.
        if (m_members && m_members->contains(window.bundle))
            seen.members.push_back(span);
        else if (zone != zonesSeen.end() && zone->second == "hidden")
            seen.seenBetween.push_back(span);
        else if (zone != zonesSeen.end() && zone->second == "always_hidden")
            seen.seenBeyond.push_back(span);
    }
    std::map<std::string, int> needed;
    for (const auto& window : windows)
        if (window.inView && m_members && m_members->contains(window.bundle)) {
            const auto read = m_itemsBetween.find(window.bundle);
            // The number of windows to find per member: those in view, capped at its count. Three
            // windows in view with a count of 2 go 1, 2, 2.
            needed[window.bundle]
                = std::min(needed[window.bundle] + 1, read == m_itemsBetween.end() ? 1 : read->second);
        }
    int remaining = 0;
    for (const auto& [bundle, count] : needed)
        remaining += count;
    // Walked from right to left, so that of a member's surplus windows the leftmost are the ones
    // passed over.
    std::sort(windows.begin(), windows.end(), [](const ItemWindow& a, const ItemWindow& b) { return a.minX > b.minX; });
    bool met = false;
    for (const auto& window : windows) {
        auto need = needed.find(window.bundle);
        if (!window.inView || remaining == 0 || need == needed.end() || need->second == 0)
            continue;
        // The first window taken is the rightmost and sets the right end; each later one moves the
        // left end on. With one item each for A at 700–730 and 900–930 and B at 800–820, the walk
        // takes 900 and 800 and stops, giving 800 to 930.
        if (!met)
            seen.membersMaxX = window.maxX;
        met = true;
        --need->second;
        --remaining;
        seen.membersMinX = window.minX;
    }
    return seen;
}

} // namespace tovalin
