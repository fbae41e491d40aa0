#pragma once

#include "model/NewAppLaunchSeam.h"

namespace tovalin {

/// The new-application notices until they are built: no launch is announced (the next scan
/// still records the application as known and seen).
class NewAppNoticesStandIn final : public NewAppLaunchSeam {
public:
    void noteLaunch(std::optional<std::string>, std::optional<std::string>, NewAppActivationKind,
        std::optional<std::string>) override
    {
    }
};

} // namespace tovalin
