#pragma once

#include <map>
#include <set>
#include <string>

namespace tovalin {

/// The placement ledger's state. All keys are lower-cased bundle identifiers.
struct PlacementLedgerSnapshot {
    /// Tier raw value in which each application's icon was last confirmed.
    std::map<std::string, std::string> confirmed;
    /// Applications whose always-visible confirmation a relaunch dropped.
    std::set<std::string> attention;
    /// Applications confirmed always visible that have quit since; never stored.
    std::set<std::string> awaitingRelaunch;

    bool operator==(const PlacementLedgerSnapshot&) const = default;
};

} // namespace tovalin
