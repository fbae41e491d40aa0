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
/// implements this and installs itself in the environment (`env.install<IconShelfSeam>(shelf)`).
/// Until then this default stands in: it has no panel, but keeps the open state and borrows and
/// returns the bar exactly as the shelf does, so the arrow's notch routing works. Main thread.
class IconShelfSeam {
public:
    explicit IconShelfSeam(Environment&) { }
    virtual ~IconShelfSeam() = default;
    IconShelfSeam(const IconShelfSeam&) = delete;
    IconShelfSeam& operator=(const IconShelfSeam&) = delete;

    /// The installed shelf, or the default.
    static IconShelfSeam& shared() { return Environment::current().shared<IconShelfSeam>(); }

    /// True while the shelf is open.
    virtual bool active() const { return m_active; }
    /// Opens the shelf when the bar lets it (`StatusBarController::beginIconBarAccess`); with a
    /// tier it first switches its filter to that tier, without one it keeps its own filter.
    virtual void show(std::optional<MenuBarAccessTier> tier);
    /// Closes an open shelf, ending a pending external-menu access and, last, its hold on the
    /// bar; nothing when it is closed.
    virtual void close();

protected:
    IconShelfSeam() = default;

private:
    bool m_active = false;
};

} // namespace tovalin
