#pragma once

#include "statusbar/IconShelfSeam.h"

#include <optional>

namespace tovalin {

/// The Icon Shelf until it is built: it has no panel, but keeps the open state and borrows and
/// returns the bar exactly as the shelf does, so the arrow's notch routing works.
class IconShelfStandIn : public IconShelfSeam {
public:
    bool active() const override { return m_active; }
    /// The filter belongs to the shelf's panel, which this stand-in does not have.
    void show(std::optional<MenuBarAccessTier> tier) override;
    void close() override;

private:
    bool m_active = false;
};

} // namespace tovalin
