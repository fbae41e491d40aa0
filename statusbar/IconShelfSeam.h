#pragma once

#include "app/Environment.h"

#include <optional>

namespace tovalin {

/// The Icon Shelf's tier filter; the arrow opens the shelf on `all` for a reveal.
enum class MenuBarAccessTier {
    all,
    pinned,
    folded,
    hidden,
};

/// What the bar asks of the Icon Shelf: whether its panel is open, open it, close it. The shelf
/// implements it; the composition root installs it (program/Composition.cpp). Main thread.
class IconShelfSeam {
public:
    virtual ~IconShelfSeam() = default;

    /// The installed shelf.
    static IconShelfSeam& shared() { return Environment::current().shared<IconShelfSeam>(); }

    /// True while the shelf is open.
    virtual bool active() const = 0;
    /// Opens the shelf when the bar lets it (`StatusBarController::beginIconBarAccess`); with a
    /// tier it first switches its filter to that tier, without one it keeps its own filter.
    virtual void show(std::optional<MenuBarAccessTier> tier) = 0;
    /// Closes an open shelf, ending a pending external-menu access and, last, its hold on the
    /// bar; nothing when it is closed.
    virtual void close() = 0;
};

} // namespace tovalin
