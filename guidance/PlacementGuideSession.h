#pragma once

#include "model/PlacementZone.h"

#include <optional>
#include <string>

namespace tovalin {

/// What a placement-guide session coaches: one application's icon into a tier (`app`, with the
/// tier's raw value), the own items' order (`anchor`), or a free arrangement (`tour`).
struct PlacementGuideSessionKind {
    enum class Case {
        app,
        anchor,
        tour,
    };

    Case value = Case::tour;
    /// The tier raw value of an app session ("always_visible", "hidden", "always_hidden");
    /// empty for the other kinds.
    std::string categoryRaw;

    static PlacementGuideSessionKind app(std::string categoryRaw) { return {Case::app, std::move(categoryRaw)}; }
    static PlacementGuideSessionKind anchor() { return {Case::anchor, {}}; }
    static PlacementGuideSessionKind tour() { return {Case::tour, {}}; }

    bool isApp() const { return value == Case::app; }
    bool isAnchor() const { return value == Case::anchor; }
    bool isTour() const { return value == Case::tour; }

    bool operator==(const PlacementGuideSessionKind&) const = default;
};

/// The running guide session.
struct PlacementGuideSession {
    PlacementGuideSessionKind kind;
    /// App sessions only.
    std::optional<std::string> bundleID;
    /// App sessions only; empty otherwise.
    std::string appName;
    /// The target was reached; the coach shows its done line.
    bool detected = false;
    /// The last poll found a menu-bar icon of the application.
    bool sawForeignIcon = false;

    bool operator==(const PlacementGuideSession&) const = default;
};

/// The zone a session teaches: an app session's tier zone; the pinned zone for the own items'
/// order, the tour, and without a session.
PlacementZone targetZone(const std::optional<PlacementGuideSession>& session);

} // namespace tovalin
