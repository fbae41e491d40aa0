/*
 * Keeps the confirmed tiers and attention marks as one snapshot that is replaced whole, never
 * edited in place. Public changes normalise or copy their input, wrap a PlacementPolicy rule in a
 * transform and hand it to mutate, which brings it to the main thread. There apply computes the
 * next snapshot from the current one, publishes it and writes it to the defaults. Queries read the
 * snapshot directly, without a lock or a thread switch.
 */
#include "model/MenuBarPlacementLedger.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "app/SystemVersionGates.h"
#include "model/PlacementPolicy.h"
#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

MenuBarPlacementLedger::MenuBarPlacementLedger(Environment& env)
    : m_env(env)
{
    // Publishes what was loaded without writing it back, so malformed stored entries stay in the
    // store until the first change.
    m_snapshot.set(load());
}

MenuBarPlacementLedger& MenuBarPlacementLedger::shared()
{
    return Environment::current().shared<MenuBarPlacementLedger>();
}

// Confirmations and attention marks are read independently: a wrong type in one leaves the other
// intact, and an absent value gives an empty part.
PlacementLedgerSnapshot MenuBarPlacementLedger::load() const
{
    PlacementLedgerSnapshot loaded;
    const auto& defaults = m_env.defaults();

    // One value of another type must not cost the other confirmations: the next write would
    // otherwise erase them all from the store.
    auto seated = defaults.readStringMap(SettingsKeys::placementSeated.name);
    if (seated.ok()) {
        loaded.confirmed = std::move(seated.value);
        for (const auto& key : seated.skippedKeys)
            MenuBarLog::log("placement ledger skipped malformed confirmation bundle=" + key);
    } else if (seated.wrongType()) {
        MenuBarLog::log("placement ledger ignored stored confirmations of type "
            + std::string(platform::kindName(*defaults.object(SettingsKeys::placementSeated.name))));
    }

    if (auto stored = defaults.object(SettingsKeys::placementAttention.name)) {
        // Elements are checked one by one, so an array of two strings and a number yields both
        // strings and a skipped count of 1.
        if (const auto* array = stored->getIf<platform::PropertyValue::Array>()) {
            size_t skipped = 0;
            for (const auto& element : *array) {
                if (const auto* id = element.getIf<std::string>())
                    loaded.attention.insert(*id);
                else
                    ++skipped;
            }
            if (skipped)
                MenuBarLog::log(
                    "placement ledger skipped malformed attention entries count=" + std::to_string(skipped));
        } else {
            MenuBarLog::log(
                "placement ledger ignored stored attention of type " + std::string(platform::kindName(*stored)));
        }
    }
    return loaded;
}

// Writes both keys in full, so an entry missing from the snapshot also disappears from the store.
void MenuBarPlacementLedger::store(const PlacementLedgerSnapshot& snapshot)
{
    platform::PropertyValue::Dictionary seated;
    for (const auto& [id, tier] : snapshot.confirmed)
        seated.emplace(id, tier);
    m_env.defaults().set(SettingsKeys::placementSeated.name, std::move(seated));
    // The set is ordered, so the stored array is sorted and stable between writes.
    m_env.defaults().set(SettingsKeys::placementAttention.name,
        platform::PropertyValue::stringArray(
            std::vector<std::string>(snapshot.attention.begin(), snapshot.attention.end())));
}

// On the main thread the change is complete when this returns; from another thread it is only
// queued, and a query made right afterwards may still see the old snapshot.
void MenuBarPlacementLedger::mutate(Transform transform)
{
    auto& queue = m_env.mainQueue();
    if (queue.isMainThread()) {
        apply(transform);
        return;
    }
    // The job can outlive both the call and the ledger: the transform is moved into it, and the
    // token is checked before anything touches this.
    queue.async([this, token = m_liveness.token(), transform = std::move(transform)] {
        if (token.alive())
            apply(transform);
    });
}

void MenuBarPlacementLedger::apply(const Transform& transform)
{
    // The transform gets the snapshot as it is when the job runs, not when it was queued, so
    // changes queued one after another build on each other instead of overwriting.
    PlacementLedgerSnapshot next = transform(m_snapshot.get());
    // Observers are told before the write, so they can already see a value that the defaults do
    // not hold yet.
    m_snapshot.set(next);
    store(next);
}

void MenuBarPlacementLedger::confirm(std::string_view bundleID, ItemCategory category)
{
    // Owned copies, because the transform may run after the caller's string view has gone.
    // Lower-casing here matches the lower-cased lookup in confirmedCategory.
    const std::string id = TextCase::lowercased(bundleID);
    const std::string tier(rawValue(category));
    mutate([id, tier](const PlacementLedgerSnapshot& current) {
        auto next = PlacementPolicy::confirm(current, id, tier);
        MenuBarLog::log("placement confirm bundle=" + id + " category=" + tier);
        return next;
    });
}

void MenuBarPlacementLedger::confirmAlwaysVisible(const std::vector<std::string>& bundleIDs)
{
    std::vector<std::string> ids;
    for (const auto& bundleID : bundleIDs) {
        std::string id = TextCase::lowercased(bundleID);
        if (!id.empty())
            ids.push_back(std::move(id));
    }
    // Sorting brings equal identifiers together, which unique needs. "B.App", "a.app" and "b.app"
    // become "a.app" and "b.app", so the logged count is 2.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    mutate([ids = std::move(ids)](const PlacementLedgerSnapshot& current) {
        auto next = PlacementPolicy::confirmAlwaysVisible(current, ids);
        std::string joined;
        for (const auto& id : ids) {
            if (!joined.empty())
                joined.push_back(',');
            joined.append(id);
        }
        // Logged even for an empty list, with count=0; the unchanged or changed snapshot is then
        // published and stored like any other.
        MenuBarLog::log(
            "placement confirm category=always_visible count=" + std::to_string(ids.size()) + " bundles=" + joined);
        return next;
    });
}

void MenuBarPlacementLedger::noteTerminated(std::optional<std::string_view> bundleID)
{
    // Copied for the queued case; an absent identifier stays absent and is left to the policy to
    // handle.
    std::optional<std::string> id = bundleID ? std::optional<std::string>(std::string(*bundleID)) : std::nullopt;
    mutate([id](const PlacementLedgerSnapshot& current) { return PlacementPolicy::noteTerminated(current, id); });
}

void MenuBarPlacementLedger::noteLaunched(std::optional<std::string_view> bundleID)
{
    std::optional<std::string> id = bundleID ? std::optional<std::string>(std::string(*bundleID)) : std::nullopt;
    mutate([id](const PlacementLedgerSnapshot& current) {
        auto next = PlacementPolicy::noteLaunched(current, id);
        if (id) {
            const std::string key = TextCase::lowercased(*id);
            // The policy does not report what it dropped, so the displacement is found by
            // comparing: the key was confirmed before and is not after.
            if (current.confirmed.count(key) && !next.confirmed.count(key))
                MenuBarLog::log("placement displace bundle=" + key + " reason=relaunch");
        }
        return next;
    });
}

// Returns a copy of the stored raw tier, which need not be a known category since load accepts
// whatever string it finds.
std::optional<std::string> MenuBarPlacementLedger::confirmedCategory(std::string_view bundleID) const
{
    const auto& confirmed = m_snapshot->confirmed;
    if (auto it = confirmed.find(TextCase::lowercased(bundleID)); it != confirmed.end())
        return it->second;
    return std::nullopt;
}

bool MenuBarPlacementLedger::isOutOfPlace(
    std::string_view bundleID, ItemCategory category, std::optional<std::string_view> observedZone) const
{
    std::optional<std::string> confirmed;
    bool relaunched = false;
    // Where the system hides items itself, both values keep their defaults, so the policy sees no
    // confirmation and no relaunch.
    if (!SystemVersionGates::systemHidesMenuBarItems(m_env.system().osMajorVersion())) {
        confirmed = confirmedCategory(bundleID);
        relaunched = m_snapshot->attention.count(TextCase::lowercased(bundleID)) > 0;
    }
    return PlacementPolicy::isOutOfPlace(rawValue(category), confirmed, relaunched, observedZone);
}

} // namespace tovalin
