#pragma once

#include "model/PlacementGuideSeam.h"

namespace tovalin::testing {

/// A guide that opens no session and has no panels: the base of the tests' doubles that record
/// or switch a few answers.
class IdlePlacementGuide : public PlacementGuideSeam {
public:
    void startApp(std::string_view, std::string_view, ItemCategory) override { }
    std::optional<std::string> appSessionBundleID() const override { return std::nullopt; }
    bool hasSession() const override { return appSessionBundleID().has_value(); }
    void startSlotTour() override { }
    void noteBarCollapsed() override { }
    void reposition() override { }
    void startAnchorRepair(bool, bool) override { }
    bool isShowingAnchorRepair() const override { return false; }
    void noteOwnOrderRepaired() override { }
    bool containsMouse(platform::Point) const override { return false; }
};

} // namespace tovalin::testing
