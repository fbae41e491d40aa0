/*
 * Carries the placement ledger from one state to the next: a snapshot comes in by value, is edited
 * as a copy and returned, so a change takes effect only if the caller keeps the result. Confirming
 * clears both marks; a noted quit marks an always-visible application, and its next launch trades
 * that mark and the confirmation for attention.
 */
#include "model/PlacementPolicy.h"

#include "model/TextCase.h"

namespace tovalin {

namespace {

std::string ledgerKey(std::optional<std::string_view> bundleID)
{
    return bundleID ? TextCase::lowercased(*bundleID) : std::string();
}

// A new confirmation cancels the pending mark as well, so a launch noted afterwards does not drop
// it.
void confirmOne(PlacementLedgerSnapshot& snapshot, const std::string& id, std::string_view category)
{
    snapshot.confirmed[id] = std::string(category);
    snapshot.attention.erase(id);
    snapshot.awaitingRelaunch.erase(id);
}

} // namespace

PlacementLedgerSnapshot PlacementPolicy::confirm(
    PlacementLedgerSnapshot snapshot, std::string_view bundleID, std::string_view category)
{
    const std::string id = ledgerKey(bundleID);
    if (!id.empty())
        confirmOne(snapshot, id, category);
    return snapshot;
}

PlacementLedgerSnapshot PlacementPolicy::confirmAlwaysVisible(
    PlacementLedgerSnapshot snapshot, const std::vector<std::string>& bundleIDs)
{
    for (const auto& bundleID : bundleIDs) {
        const std::string id = ledgerKey(bundleID);
        if (!id.empty())
            confirmOne(snapshot, id, alwaysVisibleRaw);
    }
    return snapshot;
}

PlacementLedgerSnapshot PlacementPolicy::noteTerminated(
    PlacementLedgerSnapshot snapshot, std::optional<std::string_view> bundleID)
{
    const std::string id = ledgerKey(bundleID);
    if (id.empty())
        return snapshot;
    // The confirmation stays until the relaunch. One for another tier gets no mark and so outlives
    // a restart.
    if (auto it = snapshot.confirmed.find(id); it != snapshot.confirmed.end() && it->second == alwaysVisibleRaw)
        snapshot.awaitingRelaunch.insert(id);
    return snapshot;
}

PlacementLedgerSnapshot PlacementPolicy::noteLaunched(
    PlacementLedgerSnapshot snapshot, std::optional<std::string_view> bundleID)
{
    const std::string id = ledgerKey(bundleID);
    // Without a noted quit a launch changes nothing, and neither does a second launch notice, as
    // the first one used up the mark.
    if (id.empty() || !snapshot.awaitingRelaunch.count(id))
        return snapshot;
    // The system places a relaunched application's icon anew, so the confirmation no longer
    // says where it is.
    snapshot.awaitingRelaunch.erase(id);
    snapshot.confirmed.erase(id);
    snapshot.attention.insert(id);
    return snapshot;
}

} // namespace tovalin
