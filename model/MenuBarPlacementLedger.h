#pragma once

#include "model/ItemCategory.h"
#include "model/PlacementLedgerSnapshot.h"
#include "platform/Liveness.h"
#include "platform/Published.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class Environment;

/// Remembers in which tier the placement guide last confirmed each application's icon, across
/// launches, and drops an always-visible confirmation when the application is relaunched (the
/// system then places its icon anew). State changes only on the main thread; every change is
/// published (also when nothing changed) and stored.
class MenuBarPlacementLedger {
public:
    /// Loads the stored confirmations and attention marks; malformed entries are skipped and
    /// logged, never allowed to cost the valid ones.
    explicit MenuBarPlacementLedger(Environment& env);
    MenuBarPlacementLedger(const MenuBarPlacementLedger&) = delete;
    MenuBarPlacementLedger& operator=(const MenuBarPlacementLedger&) = delete;

    static MenuBarPlacementLedger& shared();

    /// The guide saw the application's icon in `category`'s zone.
    void confirm(std::string_view bundleID, ItemCategory category);
    /// The end of a free-arrangement tour: these icons count as always visible.
    void confirmAlwaysVisible(const std::vector<std::string>& bundleIDs);
    void noteLaunched(std::optional<std::string_view> bundleID);
    void noteTerminated(std::optional<std::string_view> bundleID);

    std::optional<std::string> confirmedCategory(std::string_view bundleID) const;
    /// From system version 26 on the ledger's data is not consulted: only the observation counts.
    bool isOutOfPlace(
        std::string_view bundleID, ItemCategory category, std::optional<std::string_view> observedZone) const;

    const PlacementLedgerSnapshot& snapshot() const { return m_snapshot.get(); }
    /// Observers are told before the snapshot changes, with the new value.
    [[nodiscard]] platform::Subscription onSnapshotWillChange(std::function<void(const PlacementLedgerSnapshot&)> slot)
    {
        return m_snapshot.onWillChange(std::move(slot));
    }
    [[nodiscard]] platform::Subscription onSnapshotDidChange(std::function<void(const PlacementLedgerSnapshot&)> slot)
    {
        return m_snapshot.onDidChange(std::move(slot));
    }

private:
    using Transform = std::function<PlacementLedgerSnapshot(const PlacementLedgerSnapshot&)>;
    /// Runs inline on the main thread, otherwise queues itself there.
    void mutate(Transform transform);
    void apply(const Transform& transform);
    PlacementLedgerSnapshot load() const;
    void store(const PlacementLedgerSnapshot& snapshot);

    Environment& m_env;
    platform::Published<PlacementLedgerSnapshot> m_snapshot;
    platform::Liveness m_liveness;
};

} // namespace tovalin
