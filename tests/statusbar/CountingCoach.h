#pragma once

#include "platform/StatusBar.h"
#include "statusbar/FirstLaunchCoachSeam.h"

namespace tovalin::testing {

/// A first-launch coach without a panel that counts its showings.
class CountingCoach final : public FirstLaunchCoachSeam {
public:
    void present(std::shared_ptr<platform::StatusItem> arrow) override
    {
        ++presented;
        lastArrow = std::move(arrow);
    }
    void relayout() override { }
    void rebind(std::shared_ptr<platform::StatusItem>) override { }
    bool isVisible() const override { return false; }
    int presented = 0;
    std::shared_ptr<platform::StatusItem> lastArrow;
};

} // namespace tovalin::testing
