#pragma once

#include "platform/Clock.h"

namespace tovalin::platform {

/// The real clock of the running program.
class SystemClock final : public Clock {
public:
    double now() const override;
    double uptime() const override;
    void sleep(double seconds) override;
    double localOffset(double date) const override;
};

} // namespace tovalin::platform
