#pragma once

#include "model/PlacementGuideSeam.h"

namespace tovalin {

/// The placement guide until it is built: it opens no session, so a tier change that needs the
/// guide is reverted (`StatusItemManager::setCategory`), and it has no panels to move.
class PlacementGuideStandIn : public PlacementGuideSeam {
public:
    void startApp(std::string_view, std::string_view, ItemCategory) override { }
    std::optional<std::string> appSessionBundleID() const override { return std::nullopt; }
    bool hasSession() const override { return appSessionBundleID().has_value(); }
    void startSlotTour() override { }
    void noteBarCollapsed() override { }
    void reposition() override { }
};

} // namespace tovalin
